/*
 * Keeps two flag tables indexed by scancode, one filled by registration and one rebuilt from the
 * settings; a key is native when it is in the first but not the second.
 */
#include "host/input/gameplaykeys.h"

#include "host/settings.h"

#include <cstdint>
#include <cstring>

namespace {

uint8_t s_aGameplayKeys[kInputScancodes];
uint8_t s_aRemappedKeys[kInputScancodes];

}  // namespace

void InputRegisterGameplayKey(int scancode)
{
    if (scancode >= 0 && scancode < kInputScancodes)
        s_aGameplayKeys[scancode] = 1;
}

bool InputIsNativeGameplayKey(int scancode)
{
    return scancode >= 1 && scancode < kInputScancodes && s_aGameplayKeys[scancode] && !s_aRemappedKeys[scancode];
}

void InputRebuildRemappedKeys()
{
    // Clearing first lets a key that has returned to its default lose its mark.
    std::memset(s_aRemappedKeys, 0, sizeof s_aRemappedKeys);
    const SSettingsSDL* settings = Settings();
    for (int action = 0; action < 24; ++action) {
        for (int k = 0; k < 2; ++k) {
            const int32_t key = settings->m_alKeys[action][k];
            // One non-default use is enough to mark a key, even if it is also the default of
            // another action.
            if (key > 0 && key < kInputScancodes && !SettingsIsDefaultKey(action, key))
                s_aRemappedKeys[key] = 1;
        }
    }
}

bool InputIsRemappedKey(int scancode)
{
    return scancode >= 0 && scancode < kInputScancodes && s_aRemappedKeys[scancode];
}

const uint8_t* InputRemappedKeys()
{
    return s_aRemappedKeys;
}
