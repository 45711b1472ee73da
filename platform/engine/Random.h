// The one seedable random source, one per thread like the engine. Integer draws from a to b
// never yield b; float draws may yield both bounds. The draws are our own arithmetic, so a seed
// gives the same game on every standard library.
#pragma once
#include <cstdint>

namespace sb {

class Random {
public:
    static void Seed(uint64_t seed);
    // a <= result < b; returns a when b <= a.
    static int32_t Range(int32_t a, int32_t b);
    // a <= result <= b (either order of bounds).
    static float Range(float a, float b);
    static uint32_t NextU32();
};

}  // namespace sb
