// The whole run from outside: the skyguard program with the ads demo scene,
// driven through the automation protocol. The player presses the reward
// button; the desktop host shows the rewarded video (or, without fill, the
// "暂无广告资源" toast) and the scene's reward label shows the outcome.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Json = nlohmann::json;

// skyguard --automation with its standard input and output on pipes.
class Session {
public:
    explicit Session(std::vector<std::string> args) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), {SKYGUARD_BINARY, "--automation"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, SKYGUARD_BINARY, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Session() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    [[nodiscard]] bool Started() const { return pid_ > 0; }

    // Sends one request and reads its answer (null after 10 s without one).
    Json Ask(const Json& request) {
        const std::string line = request.dump() + "\n";
        if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return nullptr;
        for (;;) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                Json j = Json::parse(buffer_.substr(0, nl), nullptr, false);
                buffer_.erase(0, nl + 1);
                return j.is_discarded() ? Json(nullptr) : j;
            }
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return nullptr;
            char chunk[4096];
            const ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;
};

class AdsDemoRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyguard-ads-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    static Json Step(Session& s, int frames) {
        return s.Ask({{"cmd", "step"}, {"frames", frames}});
    }
    static std::string RewardLabel(Session& s) {
        Json a = s.Ask({{"cmd", "get"},
                        {"path", "Canvas/Panel/Reward/Text"},
                        {"component", "Text"},
                        {"field", "text"}});
        return a.value("value", std::string("<none>"));
    }
    static Json Screen(Session& s) { return s.Ask({{"cmd", "host"}}).value("screen", Json()); }
    static Json Click(Session& s) {
        return s.Ask({{"cmd", "click"}, {"path", "Canvas/Panel/WatchButton"}});
    }
    std::string dataDir;
};

TEST_F(AdsDemoRun, WatchedRewardVideoGrantsTheReward) {
    Session s({"--scene", "AdsDemo", "--ads", "live", "--data-dir", dataDir});
    ASSERT_TRUE(s.Started());
    Step(s, 10);
    EXPECT_EQ(RewardLabel(s), "奖励: 0");
    ASSERT_EQ(Click(s)["ok"], true);
    Step(s, 2);
    Json screen = Screen(s);
    EXPECT_EQ(screen["ad"], "reward");
    EXPECT_EQ(screen["adParam"], 101);
    EXPECT_EQ(RewardLabel(s), "奖励: 0");  // not before the video ends

    ASSERT_EQ(s.Ask({{"cmd", "ad"}, {"action", "finish"}})["ok"], true);
    Step(s, 1);
    EXPECT_EQ(RewardLabel(s), "奖励: 1");
    EXPECT_TRUE(Screen(s)["ad"].is_null());
    Json calls = s.Ask({{"cmd", "host"}})["calls"];
    EXPECT_NE(
        std::find(calls.begin(), calls.end(),
                  Json{{"target", "activity"}, {"method", "showRewardVideo"}, {"args", {101}}}),
        calls.end());

    // A video closed early grants nothing; the next watched one does.
    Click(s);
    Step(s, 2);
    ASSERT_EQ(s.Ask({{"cmd", "ad"}, {"action", "close"}})["ok"], true);
    Step(s, 1);
    EXPECT_EQ(RewardLabel(s), "奖励: 1");
    Click(s);
    Step(s, 6 * 60 + 2);  // the host's video plays out by itself
    EXPECT_EQ(RewardLabel(s), "奖励: 2");
}

TEST_F(AdsDemoRun, NoFillShowsTheToastAndGrantsNothing) {
    Session s({"--scene", "AdsDemo", "--ads", "nofill", "--data-dir", dataDir});
    ASSERT_TRUE(s.Started());
    Step(s, 10);
    ASSERT_EQ(Click(s)["ok"], true);
    Step(s, 2);
    Json screen = Screen(s);
    EXPECT_TRUE(screen["ad"].is_null());
    EXPECT_EQ(screen["toast"], "暂无广告资源");
    Step(s, 60);
    EXPECT_EQ(RewardLabel(s), "奖励: 0");
    Json lines = s.Ask({{"cmd", "log"}})["lines"];
    bool failed = false;
    for (const Json& l : lines)
        failed |= l["text"].get<std::string>().rfind("Torvik_onAdFailed:", 0) == 0;
    EXPECT_TRUE(failed);
    Step(s, 3 * 60);
    EXPECT_EQ(Screen(s)["toast"], "");  // a short toast
}

}  // namespace
