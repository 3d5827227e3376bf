#include "host/input/gameplaykeys.h"

#include <cstdint>

namespace {

constexpr int kScancodes = 512;
uint8_t s_aGameplayKeys[kScancodes];

}  // namespace

void InputRegisterGameplayKey(int scancode)
{
    if (scancode >= 0 && scancode < kScancodes)
        s_aGameplayKeys[scancode] = 1;
}

bool InputIsNativeGameplayKey(int scancode)
{
    return scancode >= 1 && scancode < kScancodes && s_aGameplayKeys[scancode];
}
