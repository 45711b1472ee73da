#include "frontends/web/SessionScript.h"

#include <algorithm>

#include "frontends/common/Console.h"

namespace sb::web {

void SessionScript::Begin(uint64_t frame) {
    start = frame;
    entries.clear();
    lost.clear();
}

void SessionScript::Add(uint64_t frame, std::string line, uint64_t steps) {
    entries.push_back({frame, std::move(line), steps});
}

void SessionScript::Lose(std::string why) {
    if (lost.empty()) lost = std::move(why);
}

bool SessionScript::Write(uint64_t frame, std::vector<std::string>& lines, std::string& error) const {
    if (!lost.empty()) return error = "the session cannot be replayed: " + lost, false;
    lines.clear();
    uint64_t at = start;  // frames the replay has stepped
    auto stepTo = [&](uint64_t to) {
        for (; at < to; at += std::min<uint64_t>(to - at, Console::kMaxFrames))
            lines.push_back("frames " + std::to_string(std::min<uint64_t>(to - at, Console::kMaxFrames)));
    };
    for (const Entry& e : entries) {
        // The line before stepped past the frame this one came in before: in the replay it
        // would land a frame late.
        if (e.frame < at)
            return error = "the session cannot be replayed: `" + e.line + "` came in before frame " +
                           std::to_string(e.frame + 1) + ", which the line before it steps",
                   false;
        stepTo(e.frame);
        lines.push_back(e.line);
        at += e.steps;
    }
    stepTo(std::max(frame, at));
    return true;
}

}  // namespace sb::web
