// The log: info, warning and error lines, to standard error and to sinks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);
void Write(LogLevel level, std::string_view msg);
using Sink = std::function<void(LogLevel, const std::string&)>;
// Sinks receive every line; returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
// Whether lines also go to standard error (on by default).
void SetEcho(bool on);
[[nodiscard]] const char* LevelName(LogLevel level);
}  // namespace Log

// Records log lines for as long as it lives (tests read them back).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line {
        LogLevel level;
        std::string text;
    };
    [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
    [[nodiscard]] bool Contains(std::string_view text, std::optional<LogLevel> level = {}) const;
    [[nodiscard]] int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int id_;
};
