// Counts heap allocations made through the global operator new of this program. The counter is
// plain (the engine runs on one thread); read it before and after the code being measured.
#pragma once
#include <cstdint>

namespace sb::bench {
uint64_t AllocationCount();
}  // namespace sb::bench
