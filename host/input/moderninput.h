// The modern pad layout as the rest of the program sees it: whether it is on, what it asks of
// the GUI, how prompts find its physical buttons, and its stepping inside the game controller's
// update.
#pragma once

#include "host/input/modernpad.h"

#include <cstdint>

struct SGameInputStateSDL;

// The built-in mod option "kelvane.vesprin_aim" "modern".
bool InputModernLayout();
// The last output's instinct byte, when the layout is on.
bool InputModernInstinctHeld();
// The shoulder-focus flag.
bool InputShoulderFocusHeld();
// The pending requests, cleared; 0 when they were added more than 250 ms ago.
uint32_t InputModernTakeRequests();
// With the layout on, buttons 1 and 3 change places; otherwise the button itself.
int InputPadBindingSlot(int button);
// The physical slot whose label a prompt for a console button should show; -1 when none.
int InputModernPromptSlot(int button, const char* action);

// The layout's flags for a game state (all false without a player, GUI, display and menus,
// or with the player dead, dying or in a cut sequence).
SModernPadContextSDL ModernPadContext(const SGameInputStateSDL& state, bool valid);
// One game-controller update with the layout on: steps it when due and presses the last
// output's buttons into `buttons`.
void ModernPadUpdate(const bool* physical, uint8_t* buttons);
// Limits the left stick while in play (unless sprinting).
void ModernPadLimitStick(float* x, float* y, float deadZone);
// The layout was turned off, the gamepad closed or the device destroyed.
void ModernPadReset();
// True once the layout has stepped since its last reset.
bool ModernPadStepped();

// The layout's shared state.
struct SModernSharedSDL {
    SModernPadSDL m_Pad;
    SModernPadOutputSDL m_Out;
    uint8_t m_bStepped;
    int32_t m_lStepGameTime;
    uint64_t m_lStepMs;
    uint32_t m_lRequests;
    uint64_t m_lRequestMs;
    uint8_t m_bFocusHeld;
};
SModernSharedSDL& ModernShared();
// The request clock, split out so that tests can give their own time.
uint32_t ModernTakeRequestsAt(uint64_t nowMs);
