// The log: info, warning and error lines to standard error and to any sinks.
#include <cstdio>
#include <mutex>

#include "platform/engine.h"

namespace {
struct LogState {
    std::mutex mutex;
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

void Write(LogLevel level, std::string_view msg) {
    auto& s = State();
    std::string line(msg);
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
        for (auto& [id, fn] : s.sinks) sinks.push_back(fn);
    }
    for (auto& fn : sinks) fn(level, line);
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
