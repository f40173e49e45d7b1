// The game-state scaffolding: the keyed state holder's changes (the first
// one, a re-entry, an unregistered key), its Execute on demand and its
// registrations; the initial state dressing the scenery, and its Execute and
// Exit, which say once that they are not implemented.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "enemies/game_state.h"
#include "enemies/state_manager.h"

namespace game_state_test {

enum class Flow { Intro, Play, Outro };
// Declared in the same namespace as Flow, so argument-dependent lookup can find it for a Flow
// value. The strings returned here appear word for word in the log lines the tests expect, so
// renaming one means changing those expectations too.
[[maybe_unused]] std::string_view StateKeyName(Flow f) {
    switch (f) {
        case Flow::Intro:
            return "Intro";
        case Flow::Play:
            return "Play";
        case Flow::Outro:
            return "Outro";
    }
    // Reached only by a value outside the three enumerators, since each of them returns from its
    // own case.
    return "?";
}
// Has no StateKeyName overload, so its key is logged as a number. The explicit 4 lies outside
// Flow's 0 to 2, so "State 4" in the log cannot be mistaken for a Flow key.
enum class Unnamed { First = 4 };

// Writes what is done to it into a shared list.
class Recorder : public GameStateBase {
public:
    // The list is held by reference and shared between recorders, which puts the calls of
    // different states into one sequence. It must outlive every call made on a recorder.
    Recorder(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)), calls_(calls) {}
    void Enter(const std::any& data) override {
        // The pointer form of any_cast gives null for empty data or another type instead of
        // throwing, and "-" is then recorded. The match is exact: a const char* would also read as
        // "-".
        const auto* owner = std::any_cast<std::string>(&data);
        calls_.push_back(name_ + ".enter(" + (owner ? *owner : "-") + ")");
    }
    void Exit() override { calls_.push_back(name_ + ".exit"); }
    void Execute() override { calls_.push_back(name_ + ".execute"); }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

class GameStateTest : public testsupport::GameFixture {
protected:
    std::vector<std::string> calls;
    StateManager* holder = nullptr;
    // Kept beside the registrations so that tests can compare the holder's raw state pointers with
    // these by identity.
    std::shared_ptr<State> intro, play;

    void SetUp() override {
        GameFixture::SetUp();
        holder = world.CreateObject("Flow")->AddComponent<StateManager>();
        intro = std::make_shared<Recorder>("intro", calls);
        play = std::make_shared<Recorder>("play", calls);
        ASSERT_TRUE(holder->AddState(Flow::Intro, intro));
        ASSERT_TRUE(holder->AddState(Flow::Play, play));
        // Wrapped in std::string because Recorder::Enter looks for exactly that type; this is
        // where the "game" in "enter(game)" comes from.
        holder->Configure(std::string("game"));
    }
};

TEST_F(GameStateTest, ChangesEnterWithTheOwnerAndExitTheStateBefore) {
    holder->UpdateExecute();
    EXPECT_TRUE(calls.empty()) << "nothing to execute before the first change";
    EXPECT_EQ(holder->CurrentState(), nullptr);

    ASSERT_TRUE(holder->ChangeState(Flow::Intro));
    holder->UpdateExecute();
    ASSERT_TRUE(holder->ChangeState(Flow::Play));
    // Comparing the whole list pins the order as well as the calls: no exit precedes the first
    // enter, intro exits before play enters, and play has no execute because UpdateExecute was not
    // called after the second change.
    EXPECT_EQ(calls, (std::vector<std::string>{"intro.enter(game)", "intro.execute", "intro.exit",
                                               "play.enter(game)"}));
    EXPECT_EQ(holder->CurrentStateKey(), StateKey(Flow::Play));
    EXPECT_EQ(holder->CurrentState(), play.get());
    EXPECT_EQ(holder->LastState(), intro.get());
    EXPECT_TRUE(log.Contains("Change state to: Intro", LogLevel::Info));
    EXPECT_TRUE(log.Contains("Change state to: Play", LogLevel::Info));
}

TEST_F(GameStateTest, ReenteringTheCurrentKeyExitsAndEntersIt) {
    ASSERT_TRUE(holder->ChangeState(Flow::Play));
    // Drops the enter from the first change, leaving only what the re-entry does.
    calls.clear();
    ASSERT_TRUE(holder->ChangeState(Flow::Play));
    EXPECT_EQ(calls, (std::vector<std::string>{"play.exit", "play.enter(game)"}));
    EXPECT_EQ(holder->LastState(), play.get());
    EXPECT_EQ(log.Count("Change state to: Play"), 2);
}

TEST_F(GameStateTest, AnUnregisteredKeyChangesNothing) {
    // Two changes first, so that the current and last states are both set and differ; a refused
    // change that shifted either would show.
    ASSERT_TRUE(holder->ChangeState(Flow::Intro));
    ASSERT_TRUE(holder->ChangeState(Flow::Play));
    calls.clear();
    for (StateKey key : {StateKey(Flow::Outro), StateKey(Unnamed::First)}) {
        EXPECT_FALSE(holder->ChangeState(key));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(holder->CurrentStateKey(), StateKey(Flow::Play));
        EXPECT_EQ(holder->CurrentState(), play.get());
        EXPECT_EQ(holder->LastState(), intro.get());
    }
    EXPECT_TRUE(log.Contains("State Outro selectionMode exist in state stack", LogLevel::Error));
    EXPECT_TRUE(log.Contains("State 4 selectionMode exist in state stack", LogLevel::Error))
        << "a key of an enumeration without names reads as its number";
    EXPECT_FALSE(log.Contains("Change state to: Outro"));
}

TEST_F(GameStateTest, AKeyIsRegisteredOnce) {
    auto other = std::make_shared<Recorder>("other", calls);
    EXPECT_FALSE(holder->AddState(Flow::Intro, other));
    EXPECT_TRUE(log.Contains("State Intro is registered already", LogLevel::Error));
    // Outro is still unregistered here, so this refusal is due to the null state and not to a
    // duplicate key.
    EXPECT_FALSE(holder->AddState(Flow::Outro, nullptr));
    ASSERT_TRUE(holder->ChangeState(Flow::Intro));
    EXPECT_EQ(holder->CurrentState(), intro.get()) << "the first registration stays";
    EXPECT_FALSE(StateKey(Flow::Intro) == StateKey(Unnamed::First));
}

// The objects refer to each other by name: Init to Game, and Game to Background. The child names
// double as the paths the test looks up, such as "Background/Sky".
const char* kScenery = R"({"objects":[
  {"name":"Background","components":[{"type":"BackgroundController","skySprite":"Background/Sky",
    "backSprite1":"Background/B1","backSprite2":"Background/B2","midSprite1":"Background/M1",
    "midSprite2":"Background/M2","frontSprite1":"Background/F1","frontSprite2":"Background/F2"}],
   "children":[{"name":"Sky","components":[{"type":"SpriteRenderer"}]},
     {"name":"B1","components":[{"type":"SpriteRenderer"}]},{"name":"B2","components":[{"type":"SpriteRenderer"}]},
     {"name":"M1","components":[{"type":"SpriteRenderer"}]},{"name":"M2","components":[{"type":"SpriteRenderer"}]},
     {"name":"F1","components":[{"type":"SpriteRenderer"}]},{"name":"F2","components":[{"type":"SpriteRenderer"}]}]},
  {"name":"Game","components":[{"type":"Game","levelData":"day","backgroundController":"Background"}],
   "active":false},
  {"name":"Init","components":[{"type":"InitState","game":"Game"}]}]})";

TEST_F(GameStateTest, TheInitialStateDressesTheSceneryAndSaysOnceWhatItLacks) {
    LoadText(kScenery);
    auto* init = Get<InitState>("Init");
    init->Enter();
    // Both tiles of a layer share one sprite, so seven tiles need only four sprite names.
    const std::vector<std::pair<const char*, const char*>> dressed = {
        {"Sky", "sky"},  {"B1", "mountains"},    {"B2", "mountains"},   {"M1", "hills"},
        {"M2", "hills"}, {"F1", "ground_front"}, {"F2", "ground_front"}};
    for (const auto& [tile, sprite] : dressed)
        EXPECT_EQ(Get<SpriteRenderer>(std::string("Background/") + tile)->sprite.Path(), sprite)
            << tile;

    // These frames run before the direct calls, so the single line counted below covers 30 frames
    // plus one Exit and one further Execute.
    Frames(30);  // a GameState runs its Execute every frame
    init->Exit();
    init->Execute();
    int lines = 0;
    // The comparison adds 1 for a line containing the text and 0 otherwise, so repeats from either
    // method would raise the count.
    for (const auto& l : log.Lines()) lines += l.text.find("not implemented") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(
        log.Contains("InitState on \"Init\": Execute() is not implemented", LogLevel::Error));
}

}  // namespace game_state_test
