// The event bus: listeners by (target, method), posting in order, removal of
// the first equal callback, and the clean-up after each scene load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shop/event_manager.h"
#include "support/game_fixture.h"

namespace {

class Listener : public Component {
public:
    std::vector<std::string>* calls = nullptr;
    void OnEvent(GameEvent e, Component* sender, const std::any& param) {
        std::string s = name + ":" + std::to_string(static_cast<int>(e));
        if (sender) s += " from " + sender->gameObject->name;
        if (param.has_value()) s += " " + std::to_string(std::any_cast<int>(param));
        calls->push_back(s);
    }
    void Other(GameEvent, Component*, const std::any&) { calls->push_back(name + ":other"); }
    std::string name;
};

class EventManagerTest : public testsupport::GameFixture {
protected:
    std::vector<std::string> calls;
    EventManager* Bus() { return EventManager::Instance(); }
    Listener* Make(const std::string& name) {
        auto* l = world.CreateObject(name)->AddComponent<Listener>();
        l->name = name;
        l->calls = &calls;
        return l;
    }
    static EventManager::OnEvent On(Listener* l) { return {l, &Listener::OnEvent}; }
    static EventManager::OnEvent Other(Listener* l) { return {l, &Listener::Other}; }
};

TEST_F(EventManagerTest, ListenersRunInOrderAndTwiceWhenAddedTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Bus()->AddListener(GameEvent::OnCoinChange, On(a));
    Bus()->AddListener(GameEvent::OnCoinChange, On(b));
    Bus()->AddListener(GameEvent::OnCoinChange, On(a));
    Bus()->AddListener(GameEvent::OnLevelEnd, On(b));
    Bus()->PostNotification(GameEvent::OnCoinChange, a, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:0 from a 7", "b:0 from a 7", "a:0 from a 7"}));
    calls.clear();
    Bus()->PostNotification(GameEvent::OnPreviewCoin, a);  // no list: nothing
    EXPECT_TRUE(calls.empty());
}

// A newly bound callback equals one of the same target and method; the
// first equal one goes, and a callback never added changes nothing.
TEST_F(EventManagerTest, RemovingTakesTheFirstEqualCallback) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    struct Case {
        const char* what;
        EventManager::OnEvent removed;
        std::vector<std::string> after;
    } cases[] = {
        {"a's OnEvent", On(a), {"b:4", "a:4"}},
        {"never added: a's Other", Other(a), {"a:4", "b:4", "a:4"}},
        {"never added: another target", On(Make("c")), {"a:4", "b:4", "a:4"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bus()->RemoveEvent(GameEvent::OnLevelEnd);
        for (Listener* l : {a, b, a}) Bus()->AddListener(GameEvent::OnLevelEnd, On(l));
        Bus()->RemoveEvent(GameEvent::OnLevelEnd, c.removed);
        calls.clear();
        Bus()->PostNotification(GameEvent::OnLevelEnd, nullptr);
        EXPECT_EQ(calls, c.after);
    }
    Bus()->RemoveEvent(GameEvent::OnLevelStart, On(a));  // an event without a list
    EXPECT_EQ(Bus()->Listeners.count(GameEvent::OnLevelStart), 0u);
}

TEST_F(EventManagerTest, RemovingAnEventDropsItsWholeList) {
    Listener* a = Make("a");
    Bus()->AddListener(GameEvent::OnLevelWarmup, On(a));
    Bus()->AddListener(GameEvent::OnLevelWarmup, Other(a));
    Bus()->RemoveEvent(GameEvent::OnLevelWarmup);
    Bus()->PostNotification(GameEvent::OnLevelWarmup, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Bus()->Listeners.count(GameEvent::OnLevelWarmup), 0u);
}

// After a scene load only the events with a live listener stay; the
// listeners of the unloaded scene are gone and never called.
TEST_F(EventManagerTest, ASceneLoadDropsEmptyAndDeadLists) {
    LoadText(R"({"objects":[]})");
    EventManager* bus = Bus();
    Listener* keeper = Make("keeper");
    world.DontDestroyOnLoad(keeper->gameObject);
    Listener* gone = Make("gone");
    bus->AddListener(GameEvent::OnCoinChange, On(keeper));
    bus->AddListener(GameEvent::OnLevelStart, On(gone));
    bus->AddListener(GameEvent::OnLevelEnd, On(keeper));
    bus->RemoveEvent(GameEvent::OnLevelEnd, On(keeper));  // an empty list remains
    EXPECT_EQ(bus->Listeners.size(), 3u);
    LoadText(R"({"objects":[]})");
    ASSERT_EQ(EventManager::Instance(), bus);
    EXPECT_EQ(bus->Listeners.size(), 1u);
    EXPECT_EQ(bus->Listeners.count(GameEvent::OnCoinChange), 1u);
    bus->PostNotification(GameEvent::OnLevelStart, nullptr);
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"keeper:0"}));
}

}  // namespace
