/*
 * Finds writes past the end of a block by filling guard bytes behind it and comparing them when
 * the block is freed. ScriptRedZoneAdd files the block's size, script and call number in a hash
 * table keyed by address; ScriptRedZoneCheck looks the entry up, logs any damage and removes it. A
 * block that was never added is passed over.
 */
#include "engine/script/scriptredzone.h"

#include "engine/foundation/envswitch.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptrunning.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// A null m_pBlock marks a free slot. The script name is held as a pointer, so its text must last
// until the report.
struct SRedZoneEntry {
    const uint8_t* m_pBlock;
    uint32_t m_lSize;
    uint64_t m_lCall;
    const char* m_pScript;
};

// Equal to the range of uint16_t, so a slot number wraps from 65535 to 0 by itself while probing.
constexpr uint32_t kRedZoneEntries = 65536;
constexpr int kRedZoneReports = 64;
constexpr uint8_t kGuard = 0xFD;

SRedZoneEntry s_aRedZones[kRedZoneEntries];
int s_iRedZoneReports = 0;

uint16_t RedZoneHash(const uint8_t* block)
{
    uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) / 4u;
    return static_cast<uint16_t>((key * 0x9E3779B97F4A7C15ull) >> 48);
}

// Files a block's entry. An entry left at the same address (a block kept past its delivery's
// area, or never freed) belongs to a block that is gone: the new one takes its place.
void RedZoneInsert(const SRedZoneEntry& entry)
{
    uint16_t slot = RedZoneHash(entry.m_pBlock);
    // When no slot is free the entry is dropped, and that block simply goes unchecked.
    for (uint32_t probes = 0; probes < kRedZoneEntries; ++probes, ++slot) {
        if (!s_aRedZones[slot].m_pBlock || s_aRedZones[slot].m_pBlock == entry.m_pBlock) {
            s_aRedZones[slot] = entry;
            return;
        }
    }
}

uint32_t GuardWord(const uint8_t* guard, int word)
{
    uint32_t value;
    // Copied out because a block of odd size leaves its guard unaligned.
    std::memcpy(&value, guard + word * 4, sizeof value);
    return value;
}

}  // namespace

// -1 until ScriptRedZonesRead has looked at the environment, then 0 or 1.
int g_iScriptRedZonesOn = -1;

bool ScriptRedZonesRead()
{
    g_iScriptRedZonesOn = EnvSwitchValue("KELVANE_SCRIPT_REDZONE") ? 1 : 0;
    return g_iScriptRedZonesOn != 0;
}

// The allocation must have kScriptRedZoneBytes of room beyond size.
void ScriptRedZoneAdd(uint8_t* block, uint32_t size)
{
    std::memset(block + size, kGuard, kScriptRedZoneBytes);
    RedZoneInsert({block, size, g_ScriptCallCount, ScriptRunningName()});
}

void ScriptRedZoneCheck(const uint8_t* block)
{
    uint16_t slot = RedZoneHash(block);
    uint32_t probes = 0;
    while (probes < kRedZoneEntries && s_aRedZones[slot].m_pBlock && s_aRedZones[slot].m_pBlock != block) {
        ++slot;
        ++probes;
    }
    if (probes == kRedZoneEntries || s_aRedZones[slot].m_pBlock != block)
        return;
    const SRedZoneEntry entry = s_aRedZones[slot];
    const uint8_t* guard = block + entry.m_lSize;
    int first = -1;
    int last = -1;
    // Offsets count from the block's end, and first and last only bracket the damage: bytes 0 and
    // 3 changed reads as +0 to +3.
    for (int i = 0; i < static_cast<int>(kScriptRedZoneBytes); ++i) {
        if (guard[i] != kGuard) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0 && s_iRedZoneReports < kRedZoneReports) {
        ++s_iRedZoneReports;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "Scripts: red zone of a %u-byte block written at +%d to +%d (allocated by %s at call %llu, "
                     "freed by %s at call %llu): %08x %08x %08x %08x %08x %08x %08x %08x",
                     entry.m_lSize, first, last, entry.m_pScript, static_cast<unsigned long long>(entry.m_lCall),
                     ScriptRunningName(), static_cast<unsigned long long>(g_ScriptCallCount), GuardWord(guard, 0),
                     GuardWord(guard, 1), GuardWord(guard, 2), GuardWord(guard, 3), GuardWord(guard, 4),
                     GuardWord(guard, 5), GuardWord(guard, 6), GuardWord(guard, 7));
    }
    // Take the entry out and file the run after it again, so that probing still finds each one.
    s_aRedZones[slot] = {};
    // If A and B both hash to 10, B sits in 11; with 10 emptied, a search for B would stop there.
    // Refiling moves B to 10.
    for (uint16_t next = static_cast<uint16_t>(slot + 1); s_aRedZones[next].m_pBlock && next != slot; ++next) {
        SRedZoneEntry moved = s_aRedZones[next];
        // Emptied before the insert, or a copy would stay behind when the entry moves to an
        // earlier slot.
        s_aRedZones[next] = {};
        RedZoneInsert(moved);
    }
}

void ScriptRedZoneResetForTests()
{
    EnvSwitchForget();
    g_iScriptRedZonesOn = -1;
    s_iRedZoneReports = 0;
    std::memset(s_aRedZones, 0, sizeof s_aRedZones);
}
