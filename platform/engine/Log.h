// The diagnostic log: plain, warning and error lines to standard error and into a capture
// that tests and the console drain; the capture is per thread, like the engine. The capture
// keeps the latest lines only (at least kKeptLines, at most twice as many), so that a long run
// does not grow with its log; standard error gets every line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

enum class LogLevel { Plain, Warning, Error };
const char* ToString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static constexpr size_t kKeptLines = 4096;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines written since the last Drain, oldest first.
    static std::vector<LogLine> Drain();
    // Every captured line since the last Clear (tests search it without draining).
    static const std::vector<LogLine>& Lines();
    static void Clear();
    // Lines the capture has let go since the last Clear (the oldest, undrained or not).
    static uint64_t Dropped();
    // Whether lines are echoed to standard error (on by default).
    static void SetEcho(bool echo);
};

}  // namespace sb
