// Timeline spawning and jets: the waits of an entry, the spawns of one entry
// and of two side by side, an entry with no interval or a negative amount,
// the spawn handler's log line; the jet's placement on both sides of the
// view, its flight, and the operations a simple jet does not support.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "../support/game_fixture.h"
#include "enemies/jet.h"
#include "enemies/time_line.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace time_line_test {

std::string TimelineScene(const std::string& entries) {
    return R"({"objects":[
      {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
      {"name":"TimeLine","components":[{"type":"TimeLine","spawnings":[)" +
           entries + "]}]}]}";
}

std::string Entry(int start, int end, int amount, const char* enemy) {
    return R"({"start":)" + std::to_string(start) + R"(,"end":)" + std::to_string(end) +
           R"(,"amount":)" + std::to_string(amount) + R"(,"enemy":"template:)" + enemy + R"("})";
}

class TimeLineTest : public testsupport::GameFixture {
protected:
    int Alive(const std::string& name) {
        int n = 0;
        for (GameObject* r : world.Roots()) n += r->name == name && !r->IsDestroyed();
        return n;
    }
    // The game times at which copies of `name` appeared, over `seconds`, frame by frame.
    std::vector<double> SpawnTimes(const std::string& name, float seconds) {
        std::vector<double> times;
        for (int f = 0; f < std::lround(seconds * kFps); ++f) {
            const int before = Alive(name);
            Frames(1);
            for (int k = before; k < Alive(name); ++k) times.push_back(Time::GameTime());
        }
        return times;
    }
    int LinesExactly(const std::string& text, LogLevel level) {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text == text && l.level == level;
        return n;
    }
};

TEST_F(TimeLineTest, TheWaitsOfAnEntry) {
    struct Case {
        int start, end, amount;
    };
    for (const Case& c :
         {Case{5, 15, 4}, Case{0, 12, 1}, Case{2, 2, 3}, Case{7, 30, 9}, Case{10, 4, 2}}) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end) + ", amount " +
                         std::to_string(c.amount) + ", seed " + std::to_string(seed));
            Random::InitState(seed);
            Spawning s;
            s.start = c.start;
            s.end = c.end;
            s.amount = c.amount;
            const std::vector<float> w = TimeLine::Waits(s);
            ASSERT_EQ(w.size(), static_cast<std::size_t>(c.amount) + 1);
            EXPECT_EQ(w[0], static_cast<float>(c.start));
            EXPECT_NEAR(std::accumulate(w.begin() + 1, w.end(), 0.0f),
                        static_cast<float>(c.end - c.start), 1e-4f);
        }
    }
    Spawning once;
    once.start = 4;
    once.end = 9;
    EXPECT_EQ(TimeLine::Waits(once), std::vector<float>{4}) << "amount 0: one spawn at start";
}

// Start 5, end 15, amount 4: five jets, the first at 5 s, the last at about
// 15 s; each spawn says the jet's name at error level.
TEST_F(TimeLineTest, AnEntrySpawnsAmountPlusOneEnemiesFromStartToEnd) {
    Random::InitState(11);
    LoadText(TimelineScene(Entry(5, 15, 4, "Jet")));
    const std::vector<double> times = SpawnTimes("Jet", 16);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times.front(), 5, 1.5 / kFps);
    EXPECT_NEAR(times.back(), 15, 5.0 / kFps)
        << "a negative wait may push the later spawns back a frame";
    EXPECT_EQ(LinesExactly("Jet", LogLevel::Error), 5);
    for (GameObject* r : world.Roots()) {
        if (r->name == "Jet") {
            EXPECT_TRUE(r->GetComponent<SimpleJet>()->spawned);
        }
    }
}

TEST_F(TimeLineTest, EntriesRunSideBySideAndBadOnesSpawnNothing) {
    Random::InitState(3);
    LoadText(TimelineScene(Entry(2, 4, 1, "JetRed") + "," + Entry(1, 9, -2, "Jet") + "," +
                           Entry(3, 3, 0, "Jet") + R"(,{"start":1,"end":2,"amount":1})"));
    std::vector<double> red, grey;
    for (int f = 0; f < 6 * kFps; ++f) {
        const int r = Alive("JetRed"), g = Alive("Jet");
        Frames(1);
        if (Alive("JetRed") > r) red.push_back(Time::GameTime());
        if (Alive("Jet") > g) grey.push_back(Time::GameTime());
    }
    EXPECT_TRUE(log.Contains("has amount -2", LogLevel::Error));
    EXPECT_TRUE(log.Contains("has no enemy template", LogLevel::Error));
    ASSERT_EQ(red.size(), 2u);
    EXPECT_NEAR(red[0], 2, 1.5 / kFps);
    EXPECT_NEAR(red[1], 4, 1.5 / kFps);
    ASSERT_EQ(grey.size(), 1u) << "the entry of amount -2 has no schedule";
    EXPECT_NEAR(grey[0], 3, 1.5 / kFps);
    EXPECT_EQ(LinesExactly("JetRed", LogLevel::Error), 2);
    EXPECT_EQ(LinesExactly("Jet", LogLevel::Error), 1);
}

// The shipped scene: jets of both kinds come in on its schedule, and the
// only error lines are the timeline's spawn lines with their names.
TEST_F(TimeLineTest, TheTimelineSceneSendsJetsAcross) {
    Random::InitState(5);
    Load("Timeline");
    Seconds(6);
    EXPECT_GE(Alive("Jet"), 2);
    EXPECT_GE(Alive("JetRed"), 1);
    for (const auto& l : log.Lines()) {
        if (l.level == LogLevel::Error) {
            EXPECT_TRUE(l.text == "Jet" || l.text == "JetRed") << l.text;
        }
    }
}

class JetTest : public testsupport::GameFixture {
protected:
    SimpleJet* MakeJet(float minSpeed = 1, float maxSpeed = 1) {
        auto* jet = world.CreateObject("Jet")->AddComponent<SimpleJet>();
        jet->size = {1.2f, 0.5f};
        jet->minHeight = 0.2f;
        jet->maxHeight = 0.6f;
        jet->minSpeed = minSpeed;
        jet->maxSpeed = maxSpeed;
        return jet;
    }
};

// A jet facing left comes in beyond the right edge, unmirrored, and flies
// left; one facing right comes in beyond the left edge, mirrored, and flies
// right. Both at exactly 1 unit a second with the default speeds.
TEST_F(JetTest, PlacedBeyondEitherEdgeAndFlyingAcross) {
    const Vec2 view{20, 10};
    bool sawLeft = false, sawRight = false;
    for (std::uint64_t seed = 1; seed < 20 && !(sawLeft && sawRight); ++seed) {
        Random::InitState(seed);
        SimpleJet* jet = MakeJet();
        jet->transform->localScale = {2, 3, 1};
        jet->Spawn(view);
        const Vec3 p = jet->transform->Position();
        SCOPED_TRACE(jet->facingLeft ? "facing left" : "facing right");
        EXPECT_TRUE(jet->spawned);
        EXPECT_FLOAT_EQ(p.x, jet->facingLeft ? 11.2f : -11.2f);
        EXPECT_GE(p.y, 10 * 0.2f * 0.5f - 0.5f);
        EXPECT_LE(p.y, 10 * 0.6f * 0.5f - 0.5f);
        EXPECT_FLOAT_EQ(jet->transform->localScale.x, jet->facingLeft ? 2 : -2);
        EXPECT_FLOAT_EQ(jet->transform->localScale.y, 3);
        Frames(60);
        EXPECT_NEAR(jet->transform->Position().x - p.x, jet->facingLeft ? -1 : 1, 1e-3f);
        EXPECT_FLOAT_EQ(jet->transform->Position().y, p.y);
        (jet->facingLeft ? sawLeft : sawRight) = true;
        world.Destroy(jet->gameObject);
        Frames(1);
    }
    EXPECT_TRUE(sawLeft && sawRight);
}

TEST_F(JetTest, AnUnplacedJetStaysAndItsSpeedIsDrawnEveryFrame) {
    SimpleJet* still = MakeJet();
    still->transform->SetPosition({3, 4, 0});
    SimpleJet* fast = MakeJet(2, 6);
    fast->Spawn(Vec2{20, 10});
    const float x0 = fast->transform->Position().x;
    std::vector<float> steps;
    for (int f = 0; f < 30; ++f) {
        const float before = fast->transform->Position().x;
        Frames(1);
        steps.push_back(std::abs(fast->transform->Position().x - before) * kFps);
    }
    EXPECT_EQ(still->transform->Position().x, 3);
    EXPECT_NE(fast->transform->Position().x, x0);
    for (float s : steps) {
        EXPECT_GE(s, 2 - 1e-2f);
        EXPECT_LE(s, 6 + 1e-2f);
    }
    EXPECT_NE(*std::min_element(steps.begin(), steps.end()),
              *std::max_element(steps.begin(), steps.end()));
}

// The jet's events carry it (and the damage); a simple jet supports none of
// Spawn(), Die(), Hurt() and Attack(): one error line for the object, however
// often and in whatever mix they are called, and nothing else happens.
TEST_F(JetTest, EventsAndTheOperationsASimpleJetDoesNotSupport) {
    auto* plain = world.CreateObject("Plain")->AddComponent<Jet>();
    std::vector<std::string> raised;
    auto note = [&](const char* what) {
        return [&raised, what](AbstractEnemy* e) {
            raised.push_back(std::string(what) + " " + e->gameObject->name);
        };
    };
    plain->SpawnEvent = note("spawn");
    plain->DieEvent = note("die");
    plain->AttackEvent = note("attack");
    plain->ExecuteEvent = note("execute");
    plain->HurtEvent = [&](AbstractEnemy* e, float d) {
        raised.push_back("hurt " + e->gameObject->name + " " + std::to_string(static_cast<int>(d)));
    };
    plain->Spawn();
    plain->Spawn(Vec2{1, 1});
    plain->Die();
    plain->Hurt(7);
    plain->Attack();
    plain->Execute();
    EXPECT_EQ(raised, (std::vector<std::string>{"spawn Plain", "spawn Plain", "die Plain",
                                                "hurt Plain 7", "attack Plain", "execute Plain"}));

    raised.clear();
    SimpleJet* a = MakeJet();
    SimpleJet* b = MakeJet();
    b->gameObject->name = "Other";
    for (SimpleJet* j : {a, b}) {
        j->SpawnEvent = note("spawn");
        j->DieEvent = note("die");
        j->ExecuteEvent = note("execute");
    }
    const Vec3 at = a->transform->Position();
    for (int frame = 0; frame < 3; ++frame) {
        a->Die();
        a->Hurt(3);
        a->Attack();
        a->Spawn();
        Frames(1);
    }
    b->Attack();
    a->Execute();
    EXPECT_EQ(raised, std::vector<std::string>{"execute Jet"});
    EXPECT_FALSE(a->spawned);
    EXPECT_EQ(a->transform->Position().x, at.x);
    int lines = 0;
    for (const auto& l : log.Lines())
        lines += l.level == LogLevel::Error && l.text.find("not implemented") != std::string::npos;
    EXPECT_EQ(lines, 2) << "one for each jet";
    EXPECT_TRUE(log.Contains("SimpleJet on \"Jet\": Die() is not implemented", LogLevel::Error));
    EXPECT_TRUE(
        log.Contains("SimpleJet on \"Other\": Attack() is not implemented", LogLevel::Error));
}

}  // namespace time_line_test
