/*
 * Ties each difficulty name to a value kind and a byte offset in the game's settings record, and
 * uses that table to copy overridden values into a record. The table's order is shared: the same
 * index picks the key in ModDifficultyKey and the flag in m_abSet. The override holds a record of
 * the same type, so one offset serves for both reading and writing.
 */
#include "host/mods/moddifficulty.h"

#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>

namespace {

// Words count from 1 and are 4 bytes wide: Word(1) is offset 0 and Word(30) is 116.
constexpr uint16_t Word(int number)
{
    return uint16_t((number - 1) * 4);
}

using K = EModDifficultyKind;

// A new key goes here and in kModDifficultyKeys, and moves the m_abSet index of the keys after it.
// The boolean sits in the second byte of its word: 32 * 4 + 1 = 129.
const SModDifficultyKey s_aKeys[kModDifficultyKeys] = {
    {"stand_down_time", K::kNumber, Word(1)},
    {"see_through_disguise_distance", K::kNumber, Word(4)},
    {"see_through_disguise_speed", K::kNumber, Word(5)},
    {"run_suspicious_range", K::kNumber, Word(7)},
    {"accuracy_modifier", K::kNumber, Word(8)},
    {"rof_multiplier", K::kNumber, Word(10)},
    {"aim_speed", K::kNumber, Word(11)},
    {"shot_hearing_range", K::kNumber, Word(13)},
    {"scream_hearing_range", K::kNumber, Word(14)},
    {"footsteps_behind_range", K::kNumber, Word(15)},
    {"relaxed_vision_range", K::kNumber, Word(16)},
    {"relaxed_fov", K::kNumber, Word(17)},
    {"alert_vision_range", K::kNumber, Word(18)},
    {"alert_fov", K::kNumber, Word(19)},
    {"lockpick_time_multiplier", K::kNumber, Word(25)},
    {"tesker_hp", K::kInteger, Word(29)},
    {"guard_hp", K::kInteger, Word(30)},
    {"civilian_hp", K::kInteger, Word(31)},
    {"target_hp", K::kInteger, Word(32)},
    {"headshots_against_tesker", K::kBoolean, uint16_t(Word(33) + 1)},
    {"money_multiplier", K::kNumber, Word(34)},
};

// These stop the build if one of the seven fields moves away from its number in the table. The
// other offsets must be checked by hand when the record changes.
static_assert(offsetof(sDifficultySettings, StandDownTime) == Word(1));
static_assert(offsetof(sDifficultySettings, AimSpeed) == Word(11));
static_assert(offsetof(sDifficultySettings, ActorAlertFOV) == Word(19));
static_assert(offsetof(sDifficultySettings, LockPickTimeMultiplier) == Word(25));
static_assert(offsetof(sDifficultySettings, GuardHitpoints) == Word(30));
static_assert(offsetof(sDifficultySettings, TargetHitpoints) == Word(32));
static_assert(offsetof(sDifficultySettings, MoneyMultiplier) == Word(34));

// A boolean copies one byte, so the rest of its word keeps the game's values.
size_t KeyBytes(const SModDifficultyKey& key)
{
    return key.m_eKind == K::kBoolean ? 1 : 4;
}

}  // namespace

const SModDifficultyKey* ModDifficultyKey(int index)
{
    return index >= 0 && index < kModDifficultyKeys ? &s_aKeys[index] : nullptr;
}

void PortModApplyDifficulty(sDifficultySettings& record)
{
    const SDifficultyOverride& override = g_ModLua.m_Difficulty;
    if (!override.m_bActive)
        return;
    auto* to = reinterpret_cast<uint8_t*>(&record);
    const auto* from = reinterpret_cast<const uint8_t*>(&override.m_Values);
    for (int i = 0; i < kModDifficultyKeys; ++i) {
        // Fields without a set flag keep what the record already held.
        if (override.m_abSet[i])
            SDL_memcpy(to + s_aKeys[i].m_nOffset, from + s_aKeys[i].m_nOffset, KeyBytes(s_aKeys[i]));
    }
}
