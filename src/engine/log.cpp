// The log: info, warning and error lines to standard error (Android's log on
// a phone) and to any sinks. Any thread may write: each line reaches the
// echo and every sink whole, one line at a time, in one order for all.
#include <cstdio>
#include <mutex>

#include "platform/log.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {
struct LogState {
    // Held while a line goes out, sinks included; recursive, so that a sink
    // may write a line of its own.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

namespace Log {
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

#ifdef __ANDROID__
static int AndroidPriority(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return ANDROID_LOG_INFO;
        case LogLevel::Warning: return ANDROID_LOG_WARN;
        case LogLevel::Error: return ANDROID_LOG_ERROR;
    }
    return ANDROID_LOG_INFO;
}
#endif

void Write(LogLevel level, std::string_view msg) {
    auto& s = State();
    const std::string line(msg);
    // Sinks are called under the lock: a sink removed on one thread is never
    // called afterwards from another, and a sink sees one line at a time.
    std::lock_guard lock(s.mutex);
    if (s.echo) {
#ifdef __ANDROID__
        __android_log_write(AndroidPriority(level), "skyguard", line.c_str());
#else
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
#endif
    }
    const auto sinks = s.sinks;  // a sink may add or remove sinks
    for (auto& [id, fn] : sinks) fn(level, line);
}
void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
void Error(std::string_view msg) { Write(LogLevel::Error, msg); }

int AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}
void RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}
void SetEcho(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}
}  // namespace Log

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](LogLevel l, const std::string& t) { lines_.push_back({l, t}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text, std::optional<LogLevel> level) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos && (!level || *level == l.level)) return true;
    return false;
}
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}
