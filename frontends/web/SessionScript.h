// What came into the browser's game, frame by frame, written down as a window script that
// replays it: started from the same saved data and seed, the window steps the same frames and
// takes the same taps, slider moves and console lines before the same frames, so it reaches the
// same state (tests compare the two pictures of it). Only sessions of fixed steps replay so.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sb::web {

class SessionScript {
public:
    // The session starts after `frame` frames; what was written before is forgotten.
    void Begin(uint64_t frame);
    // `line` came in after `frame` frames; replayed, it steps `steps` frames itself (a window
    // script's `click` steps one: the tap lands in the next frame's input, as the page's does).
    void Add(uint64_t frame, std::string line, uint64_t steps);
    // Something came in that no script line replays (a list dragged by a finger, the page
    // hidden): the script is refused from then on, with the first reason.
    void Lose(std::string why);
    // The script of the session up to `frame`; false with the reason when it would not replay it.
    bool Write(uint64_t frame, std::vector<std::string>& lines, std::string& error) const;

private:
    struct Entry {
        uint64_t frame;
        std::string line;
        uint64_t steps;
    };
    uint64_t start = 0;
    std::vector<Entry> entries;
    std::string lost;
};

}  // namespace sb::web
