// The log from many threads at once: the host's threads write error lines
// while the game's thread writes its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace {

TEST(LogThreads, LinesFromManyThreadsReachEverySinkWholeAndOnce) {
    constexpr int kThreads = 6;
    constexpr int kLines = 3000;
    Log::SetEcho(false);
    std::vector<std::string> second;  // a plain sink of its own, without a lock
    const int sink =
        Log::AddSink([&second](LogLevel, const std::string& t) { second.push_back(t); });
    {
        LogCapture log;
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i)
                    Log::Error("writer " + std::to_string(t) + " line " + std::to_string(i));
            });
        for (auto& w : writers) w.join();
        Log::RemoveSink(sink);
        Log::Error("after the sink was removed");
        Log::SetEcho(true);

        ASSERT_EQ(log.Lines().size(), std::size_t{kThreads * kLines + 1});
        ASSERT_EQ(second.size(), std::size_t{kThreads * kLines});
        // Both sinks saw the same lines in the same order, each line once.
        std::set<std::string> distinct;
        for (std::size_t i = 0; i < second.size(); ++i) {
            EXPECT_EQ(log.Lines()[i].text, second[i]);
            distinct.insert(second[i]);
        }
        EXPECT_EQ(distinct.size(), second.size());
        EXPECT_EQ(log.Lines().back().text, "after the sink was removed");
    }
}

}  // namespace
