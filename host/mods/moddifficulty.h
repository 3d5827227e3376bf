// The mods' overrides of the difficulty settings: kvn.difficulty fills the record, and every
// difficulty record the game reads gets the overridden fields written into it.
#pragma once

#include "game/campaign/difficultysettings.h"

#include <cstdint>

constexpr int kModDifficultyKeys = 21;

struct SDifficultyOverride {
    uint8_t m_bActive;
    uint8_t m_abSet[kModDifficultyKeys];   // in the key order of ModDifficultyKey
    sDifficultySettings m_Values;
};

enum class EModDifficultyKind : uint8_t { kNumber, kInteger, kBoolean };

struct SModDifficultyKey {
    const char* m_pName;
    EModDifficultyKind m_eKind;
    uint16_t m_nOffset;   // byte offset in the settings record
};

// Key 0 to 20 (stand_down_time … money_multiplier), null outside.
const SModDifficultyKey* ModDifficultyKey(int index);

// Writes the active overrides into a copy of a record.
void PortModApplyDifficulty(sDifficultySettings& record);
