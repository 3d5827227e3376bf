// Red zones of script heap blocks (KELVANE_SCRIPT_REDZONE, read once). Each block then gets 32
// guard bytes of 0xFD after it and an entry in a table of 65,536 {address, size, call count,
// allocating script}, open addressing on a 16-bit hash of the address with linear probing. When
// the block is freed its guard bytes are checked and a written zone is reported (at most 64
// reports in the process life). Main thread only.
#pragma once

#include <cstdint>

inline constexpr uint32_t kScriptRedZoneBytes = 32;

// The switch: -1 until the environment was read, then 0 or 1.
extern int g_iScriptRedZonesOn;
// Reads the environment into the switch; true when KELVANE_SCRIPT_REDZONE is set.
bool ScriptRedZonesRead();
// True when KELVANE_SCRIPT_REDZONE is set (every heap block asks, so the cached test is inline).
inline bool ScriptRedZonesOn()
{
    return g_iScriptRedZonesOn < 0 ? ScriptRedZonesRead() : g_iScriptRedZonesOn != 0;
}
// Fills the guard bytes after a block of `size` bytes and records the block.
void ScriptRedZoneAdd(uint8_t* block, uint32_t size);
// Checks and forgets the block's entry; logs one line when its guard bytes were written.
void ScriptRedZoneCheck(const uint8_t* block);
// For tests: forgets the cached switch (the environment is read again), every entry and the
// report count.
void ScriptRedZoneResetForTests();
