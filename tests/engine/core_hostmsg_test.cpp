// Host messages: posted from any thread, delivered on the main thread at the
// start of the next frame to the handler the named object registered.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/world.h"
#include "test_components.h"

namespace {

// Holds one world with an object "SDKManager" whose handler notes what it receives. A test posts
// to the world's queue, or through PostToGame, then steps a HeadlessDriver, because delivery
// happens inside a frame. After that it compares what the handler noted.
class CoreHostMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // The event list lives outside the fixture, so entries from an earlier test would
        // otherwise still be in it.
        coretest::ClearEvents();
        rec = world.CreateObject("SDKManager")->AddComponent<TestRecorder>();
        // The object is active, so the recorder woke as it was added, before it had this label.
        // Later events such as "SDK:Start" carry it.
        rec->label = "SDK";
        // Notes each message three ways: the text for content and order, the thread for where the
        // handler ran, and a shared event for its place among the hooks.
        rec->OnHostMessage("onAdComplete", [this](const std::string& text) {
            received.push_back(text);
            threads.push_back(std::this_thread::get_id());
            coretest::Events().push_back("message " + text);
        });
    }
    void TearDown() override { coretest::ClearEvents(); }
    World world;
    TestRecorder* rec = nullptr;
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
};

TEST_F(CoreHostMessages, PostedFromAnotherThreadArriveAtStartOfNextFrame) {
    // The thread gets a pointer to the queue and touches nothing else of the world. The texts run
    // from {"param":"100"} to {"param":"102"}.
    std::thread host([q = &world.HostMessages()] {
        for (int i = 0; i < 3; ++i)
            q->Post("SDKManager", "onAdComplete", R"({"param":"10)" + std::to_string(i) + "\"}");
    });
    // After the join all three messages are in the queue, so the empty list below shows that
    // posting alone delivers nothing.
    host.join();
    EXPECT_TRUE(received.empty());  // nothing is delivered off the frame
    // Drops the events from waking up, so that the three messages take places 0 to 2 and Start
    // takes place 3.
    coretest::ClearEvents();
    HeadlessDriver(world).Step();
    ASSERT_EQ(received, (std::vector<std::string>{R"({"param":"100"})", R"({"param":"101"})",
                                                  R"({"param":"102"})"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    ASSERT_GE(coretest::Events().size(), 4u);
    EXPECT_EQ(coretest::Events()[3], "SDK:Start");  // the messages came first
    // A second frame must not deliver the same messages again. The new driver works on the same
    // world, which keeps the queue.
    HeadlessDriver(world).Step();
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(CoreHostMessages, ManyThreadsPostingAreAllDelivered) {
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t)
        hosts.emplace_back([q = &world.HostMessages()] {
            for (int i = 0; i < 100; ++i) q->Post("SDKManager", "onAdComplete", "x");
        });
    // The frames below race with the posts on purpose. The list of received texts needs no lock,
    // since the handler runs on this thread.
    HeadlessDriver driver(world);
    for (int i = 0; i < 5; ++i) driver.Step();  // frames run while the hosts post
    for (auto& h : hosts) h.join();
    // Picks up what was posted after the last of the five frames. Together that makes 4 × 100 =
    // 400 messages, none lost and none doubled.
    driver.Step();
    EXPECT_EQ(received.size(), 400u);
}

TEST_F(CoreHostMessages, PostToGameReachesTheNewestGameFromAnyThread) {
    // The thread writes queued and this one reads it after the join, so the two never touch it at
    // the same time.
    auto postFromThread = [](const char* text) {
        bool queued = false;
        std::thread host(
            [&] { queued = HostMessageQueue::PostToGame("SDKManager", "onAdComplete", text); });
        host.join();
        return queued;
    };
    EXPECT_TRUE(postFromThread("to the game"));
    std::vector<std::string> inner;
    {
        // A second game made while this one lives takes the messages until it ends.
        World second;
        second.CreateObject("SDKManager")
            ->AddComponent<TestRecorder>()
            ->OnHostMessage("onAdComplete",
                            [&inner](const std::string& text) { inner.push_back(text); });
        EXPECT_TRUE(postFromThread("to the second game"));
        HeadlessDriver(second).Step();
    }
    // With the second world gone, messages go to the first one again.
    EXPECT_TRUE(postFromThread("to the game again"));
    HeadlessDriver(world).Step();
    EXPECT_EQ(inner, std::vector<std::string>{"to the second game"});
    // The first world had no frame until now, so "to the game" waited in its own queue through the
    // whole life of the second world.
    EXPECT_EQ(received, (std::vector<std::string>{"to the game", "to the game again"}));
    // The limits of the queue hold on this way in as well.
    LogCapture log;
    EXPECT_FALSE(HostMessageQueue::PostToGame(
        "SDKManager", "onAdComplete", std::string(HostMessageQueue::kMaxTextBytes + 1, 'x')));
    EXPECT_TRUE(log.Contains("dropped: oversized", LogLevel::Error));
}

// Does without the fixture, whose world would count as a running game. Making and ending a world
// first shows that an ended one is no longer a target.
TEST(CoreHostMessagesNoGame, PostToGameWithoutAGameIsRefusedWithAnError) {
    { World ended; }
    LogCapture log;
    EXPECT_FALSE(HostMessageQueue::PostToGame("SDKManager", "onAdComplete", "{}"));
    EXPECT_TRUE(log.Contains("host message onAdComplete to SDKManager dropped: no game is running",
                             LogLevel::Error));
}

TEST(CoreHostMessagesNoGame, MessagesAGameTookAndNeverDeliveredAreCountedWhenItEnds) {
    // Stands outside the block so that it still captures when the world ends, which is when the
    // count is logged.
    LogCapture log;
    {
        World ending;
        for (const char* method : {"onAdShow", "onAdComplete", "onAdClose"})
            EXPECT_TRUE(HostMessageQueue::PostToGame("SDKManager", method, "{}"));
        // A message posted straight to the queue counts like the others: 3 + 1 = 4. No object
        // "Shop" exists, but that would be noticed at delivery.
        EXPECT_TRUE(ending.HostMessages().Post("Shop", "onAdReady", "{}"));
    }
    EXPECT_EQ(log.Count("4 host messages taken but never delivered: the game ended before its "
                        "next frame (onAdShow to SDKManager, onAdComplete to SDKManager, "
                        "onAdClose to SDKManager, onAdReady to Shop)"),
              1);
    // A game that delivered everything ends without a word.
    log.Clear();
    {
        World delivered;
        EXPECT_TRUE(HostMessageQueue::PostToGame("SDKManager", "onAdShow", "{}"));
        // This world has no "SDKManager", so the frame drops the message. That still takes it off
        // the queue, and nothing is counted at the end.
        HeadlessDriver(delivered).Step();
    }
    EXPECT_EQ(log.Count("never delivered"), 0);
}

TEST_F(CoreHostMessages, UndeliverableMessagesAreLoggedAndDropped) {
    struct Case {
        const char* object;
        const char* method;
        const char* log;
    };
    const Case cases[] = {
        {"Nobody", "onAdComplete",
         "host message \"onAdComplete\" to unknown object \"Nobody\" dropped"},
        {"SDKManager", "onAdVanished",
         "host message \"onAdVanished\" to \"SDKManager\" dropped: no such method"},
        {"SDKManager/Child", "onAdComplete", "to unknown object \"SDKManager/Child\" dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        LogCapture log;
        // Post returns true even for a name nobody has, as object and method are looked up when
        // the frame delivers.
        EXPECT_TRUE(world.HostMessages().Post(c.object, c.method, "{}"));
        HeadlessDriver(world).Step();
        EXPECT_TRUE(log.Contains(c.log, LogLevel::Warning));
        EXPECT_TRUE(received.empty());
    }
    // A removed handler owner no longer receives.
    world.Destroy(rec);
    // Removal happens at the end of a frame, so the handler is gone after this step. The object
    // itself stays, which is why the warning below says "no such method" and not "unknown object".
    HeadlessDriver(world).Step();
    LogCapture log;
    world.HostMessages().Post("SDKManager", "onAdComplete", "late");
    HeadlessDriver(world).Step();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log.Contains("no such method", LogLevel::Warning));
}

TEST_F(CoreHostMessages, QueueBoundAndOversizedTextDropWithError) {
    LogCapture log;
    HostMessageQueue& q = world.HostMessages();
    // Fills the queue to its exact limit, so the next post is the first one refused.
    for (std::size_t i = 0; i < HostMessageQueue::kMaxPending; ++i)
        ASSERT_TRUE(q.Post("SDKManager", "onAdComplete", "n"));
    EXPECT_FALSE(q.Post("SDKManager", "onAdComplete", "one too many"));
    EXPECT_TRUE(log.Contains("dropped: queue full", LogLevel::Error));
    // The frame empties the queue and makes room again. The count equals the limit, so the refused
    // message did not slip in.
    HeadlessDriver(world).Step();
    EXPECT_EQ(received.size(), HostMessageQueue::kMaxPending);

    EXPECT_FALSE(q.Post("SDKManager", "onAdComplete",
                        std::string(HostMessageQueue::kMaxTextBytes + 1, 'x')));
    EXPECT_TRUE(log.Contains("dropped: oversized", LogLevel::Error));
    // The object name has a length limit as well, and 300 characters exceed it.
    EXPECT_FALSE(q.Post(std::string(300, 'o'), "onAdComplete", "x"));
    EXPECT_TRUE(
        q.Post("SDKManager", "onAdComplete", std::string(HostMessageQueue::kMaxTextBytes, 'x')));
    HeadlessDriver(world).Step();
    // Of the last three posts one got through: a text of exactly kMaxTextBytes is allowed, one
    // byte more is not.
    EXPECT_EQ(received.size(), HostMessageQueue::kMaxPending + 1);
}

}  // namespace
