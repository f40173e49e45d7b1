// The skyguard program run from outside, with its standard input and output
// on pipes: for tests that drive it through the automation protocol or check
// its exit codes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

using Json = nlohmann::json;

// How a program is started beyond its arguments.
struct Spawn {
    std::vector<std::string> env;  // "NAME=VALUE" set for the program (or "NAME=" cleared)
    std::string stderrFile;        // where its standard error goes; empty: nowhere
    bool logWithAnswers = false;   // its log (standard error) comes in with its answers
};

// The program (SKYGUARD_BINARY) started with `args`.
class Program {
public:
    explicit Program(std::vector<std::string> args, const Spawn& how = {}) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        if (how.logWithAnswers)
            posix_spawn_file_actions_adddup2(&fa, out[1], 2);
        else if (how.stderrFile.empty())
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_addopen(&fa, 2, how.stderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        args.insert(args.begin(), SKYGUARD_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The test's environment, with the names of `how.env` replaced.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& o : how.env)
                replaced = replaced || o.substr(0, o.find('=')) == name;
            if (!replaced) envText.push_back(entry);
        }
        for (const std::string& o : how.env)
            if (o.find('=') + 1 < o.size()) envText.push_back(o);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, SKYGUARD_BINARY, &fa, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Program() {
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ >= 0) ::close(fromChild_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] bool Started() const { return pid_ > 0; }
    // Sends the program a signal.
    void Signal(int sig) const {
        if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
    }
    // Reads lines until one holds `text`; false after 10 s without a line.
    bool ReadUntil(const std::string& text) {
        for (;;) {
            const std::string line = ReadLine();
            if (line.empty()) return false;
            if (line.find(text) != std::string::npos) return true;
        }
    }

    void Send(const std::string& line) {
        std::string l = line + "\n";
        ASSERT_EQ(::write(toChild_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    // The next answer line, or "" after 10 s without one.
    std::string ReadLine() {
        for (;;) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return "";
            char chunk[4096];
            ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    Json Ask(const Json& request) { return Ask(request.dump()); }
    Json Ask(const char* line) { return Ask(std::string(line)); }
    Json Ask(const std::string& line) {
        Send(line);
        std::string answer = ReadLine();
        Json j = Json::parse(answer, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "answer to " << line << ": \"" << answer << "\"";
        return j;
    }
    // Closes input (unless told not to) and waits for the exit code (-1 if
    // killed or still running after 10 s).
    int Wait(bool closeInput = true) {
        if (closeInput && toChild_ >= 0) {
            ::close(toChild_);
            toChild_ = -1;
        }
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

// The answer to `request`, which must be an "ok" one.
inline Json Ok(Program& p, const Json& request) {
    Json a = p.Ask(request);
    EXPECT_EQ(a["ok"], true) << request.dump() << " -> " << a.dump();
    return a;
}
// A component field's value, by the automation's "get".
inline Json FieldOf(Program& p, const std::string& path, const char* component, const char* field) {
    return Ok(
        p, {{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
}
// The live objects with `key` ("name" or "tag") equal to `value`.
inline Json Objects(Program& p, const char* key, const char* value) {
    return Ok(p, {{"cmd", "objects"}, {key, value}})["objects"];
}

}  // namespace testsupport
