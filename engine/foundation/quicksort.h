// In-place quicksorts over key arrays (not stable). The pivot comes from a process-wide
// pseudo-random seed that both forms share. Main thread only.
#pragma once

#include <cstdint>

extern unsigned uSeed;  // starts at 0x026065CA

// Sorts keys[first..last] ascending.
void QuickSort(std::uint64_t* keys, int first, int last);
// Sorts keys[first..last] ascending, applying every swap to the parallel values as well.
void QuickSort(unsigned* keys, unsigned* values, int first, int last);
