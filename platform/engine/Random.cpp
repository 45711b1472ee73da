/*
 * Both Range overloads and NextU32 advance the same per-thread generator, so the order of calls
 * decides what each one gets. An integer draw may consume several outputs, a float draw exactly
 * one.
 */
#include "platform/engine/Random.h"

namespace sb {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and of good quality.
struct Xoshiro {
    // A thread that never calls Seed starts from these words, and so repeats the same sequence on
    // each run.
    uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu};
    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};
Xoshiro& Gen() {
    thread_local Xoshiro gen;
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    auto& g = Gen();
    for (auto& word : g.s) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = static_cast<uint32_t>(z ^ (z >> 31));
    }
    // An all-zero state would yield zeros for ever, since Next only shifts, rotates and xors it.
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
}

uint32_t Random::NextU32() { return Gen().Next(); }

int32_t Random::Range(int32_t a, int32_t b) {
    if (b <= a) return a;
    // Widened first, because b - a can exceed int32_t.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    // For span 10 the limit is 4294967290; the six draws above would favour remainders 0 to 5, so
    // they are redrawn.
    do {
        r = Gen().Next();
    } while (r >= limit);
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

float Random::Range(float a, float b) {
    const double unit = static_cast<double>(Gen().Next()) / 4294967295.0;  // 0..1 inclusive
    return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

}  // namespace sb
