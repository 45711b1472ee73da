/*
 * Every level goes through Write, which trims the capture if it is full, appends the line and then
 * echoes it. The state is one thread_local object, so threads share neither lines nor the echo
 * switch. Drain only moves a mark forward and leaves the lines in place for Lines.
 */
#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace sb {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    // Index in `lines` of the first line Drain has not returned yet; it never exceeds
    // lines.size().
    size_t drained = 0;
    uint64_t dropped = 0;
    bool echo = true;
};
LogState& State() {
    thread_local LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Plain:
            return "plain";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "plain";
}

void Log::Info(std::string_view text) { Write(LogLevel::Plain, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (s.lines.size() >= 2 * kKeptLines) {
        // The oldest lines go in one batch, so that a long run keeps at most twice kKeptLines
        // at a cost of one move per line written.
        const size_t drop = s.lines.size() - kKeptLines;
        // At 8192 lines the oldest 4096 go. The mark shifts with them: 5000 becomes 904, while
        // 1000 becomes 0, and the undrained lines among those erased are never returned.
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
        s.dropped += drop;
        s.drained = s.drained > drop ? s.drained - drop : 0;
    }
    s.lines.push_back({level, std::string(text)});
    if (s.echo) {
        // The precision bounds the read, since a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

std::vector<LogLine> Log::Drain() {
    auto& s = State();
    std::vector<LogLine> out(s.lines.begin() + static_cast<std::ptrdiff_t>(s.drained), s.lines.end());
    s.drained = s.lines.size();
    return out;
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }

void Log::Clear() {
    State().lines.clear();
    State().drained = 0;
    State().dropped = 0;
}

uint64_t Log::Dropped() { return State().dropped; }

void Log::SetEcho(bool echo) { State().echo = echo; }

}  // namespace sb
