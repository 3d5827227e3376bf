/*
 * Runs the modern pad layout: physical buttons and the game's state go into m_Pad.Step, and its
 * output becomes engine buttons, requests, focus and stick limits. ModernPadUpdate drives this and
 * keeps the result in s_Shared, where the query functions and ModernPadLimitStick read it until
 * the next step. Requests wait there until they are taken or grow too old. ModernPadReset ends
 * held states when the pad's run is broken off.
 */
#include "host/input/moderninput.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/gamedatainput.h"
#include "game/player/tk3action.h"
#include "host/input/inputseam.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cmath>
#include <cstring>

namespace {

using C = SModernPadContextSDL;

constexpr uint64_t kRequestLifeMs = 250;
constexpr uint64_t kStepIntervalMs = 100;

SModernSharedSDL s_Shared = [] {
    SModernSharedSDL s{};
    s.m_Pad.Clear();
    return s;
}();

// Cleared first, so a field that the game's function does not fill reads as zero.
bool ReadGameState(SGameInputStateSDL* state)
{
    std::memset(state, 0, sizeof *state);
    return InputSeam().m_pfnGameState(state);
}

// New requests join the waiting ones and renew the time stamp for all of them.
void AddRequests(uint32_t requests, uint64_t nowMs)
{
    if (!requests)
        return;
    s_Shared.m_lRequests |= requests;
    s_Shared.m_lRequestMs = nowMs;
}

}  // namespace

SModernSharedSDL& ModernShared()
{
    return s_Shared;
}

bool InputModernLayout()
{
    return InputSeam().m_pfnAimOption("modern");
}

bool InputModernInstinctHeld()
{
    return InputModernLayout() && s_Shared.m_Out.m_bInstinct;
}

bool InputShoulderFocusHeld()
{
    return s_Shared.m_bFocusHeld != 0;
}

// Taking clears the requests even when they are too old to return. Requests stamped at 1000 ms are
// still returned at 1250 and discarded at 1251.
uint32_t ModernTakeRequestsAt(uint64_t nowMs)
{
    const uint32_t requests = s_Shared.m_lRequests;
    s_Shared.m_lRequests = 0;
    if (nowMs - s_Shared.m_lRequestMs > kRequestLifeMs)
        return 0;
    return requests;
}

uint32_t InputModernTakeRequests()
{
    return ModernTakeRequestsAt(SDL_GetTicks());
}

// Swaps slots 1 and 3 under the modern layout; applying it twice gives the first slot back.
int InputPadBindingSlot(int button)
{
    if (InputModernLayout() && (button == 1 || button == 3))
        return button == 1 ? 3 : 1;
    return button;
}

// Without a living player, a HUD and a GUI, or during a cut sequence, every flag stays false.
SModernPadContextSDL ModernPadContext(const SGameInputStateSDL& s, bool valid)
{
    C c{};
    if (!valid || !s.m_bPlayer || !s.m_bHud || !s.m_bXmlGui || s.m_bDead || s.m_bDeathSequence || s.m_bCutSequence)
        return c;
    bool* f = c.m_abFlag;
    f[C::eInPlay] = s.m_bMenusClosed;
    f[C::eInventory] = (s.m_wMenuState & 0x1) != 0;
    f[C::ePickupOrAction] = (s.m_wMenuState & (0x2 | 0x40)) != 0;
    f[C::eContainer] = (s.m_wMenuState & 0x80) != 0;
    f[C::eMap] = (s.m_wMenuState & 0x8) != 0;
    f[C::eKeyhole] = s.m_bKeyhole;
    f[C::eScope] = s.m_iCameraMode == 3;
    f[C::eBinoculars] = s.m_iCameraMode == 9;
    f[C::eSniperWeapon] = s.m_bSniperMode;
    f[C::eFiresProjectiles] = s.m_bFiresProjectiles;
    f[C::eDragOrShield] = s.m_bDragsBody || s.m_bHumanShield;
    f[C::eSeveralActions] = s.m_iActionCount > 1;
    f[C::ePickupChoice] = s.m_iPickupCount >= 2 && s.m_iPickupFirstKind != eActionChangeClothes;
    // The count may exceed the array of kinds, so the loop is clamped; eSeveralActions above uses
    // the full count.
    const int actions = s.m_iActionCount < SGameInputStateSDL::kMaxMenuEntries ? s.m_iActionCount
                                                                               : SGameInputStateSDL::kMaxMenuEntries;
    for (int i = 0; i < actions; ++i) {
        const int k = s.m_aiActionKinds[i];
        if (k == eActionStrangle || k == eActionPush || k == eActionHumanShield || k == eActionRelease)
            f[C::eAttackAction] = true;
    }
    return c;
}

void ModernPadUpdate(const bool* physical, uint8_t* buttons)
{
    const int32_t gameTime = g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
    const uint64_t nowMs = SDL_GetTicks();
    SModernSharedSDL& m = s_Shared;
    // Calls at the same game time share one step. If the game time stands still, a step still
    // comes every 100 ms: after one at 5000, a call at 5099 reuses the output and one at 5100
    // steps again.
    if (!m.m_bStepped || gameTime != m.m_lStepGameTime || nowMs - m.m_lStepMs >= kStepIntervalMs) {
        if (!g_pSysInterface || !g_pSysInterface->m_bGamepadActive)
            m.m_Pad.m_bToggle = 0;
        SGameInputStateSDL state;
        const bool valid = ReadGameState(&state);
        const C context = ModernPadContext(state, valid);
        m.m_Pad.Step(physical, context, nowMs, &m.m_Out);
        m.m_bStepped = 1;
        m.m_lStepGameTime = gameTime;
        m.m_lStepMs = nowMs;
        AddRequests(m.m_Out.m_lRequests, nowMs);
        if (m.m_Out.m_bFocus) {
            // Focus begins only with a weapon that fires projectiles, but once held it lasts until
            // a step reports no focus or the pad is reset. With no valid game state the context is
            // empty, so this branch is not entered.
            if (context.m_abFlag[C::eFiresProjectiles]) {
                m.m_bFocusHeld = 1;
                if (context.m_abFlag[C::eInPlay] && !state.m_bLinkActions && !state.m_bAwaitsAim)
                    GameDataStampAimStart();
            }
        } else {
            m.m_bFocusHeld = 0;
        }
    }
    // Only presses are added; buttons that the caller already set stay set.
    for (int k = 0; k < 16; ++k) {
        if (m.m_Out.m_abButtons[k])
            buttons[k] = 1;
    }
}

void ModernPadLimitStick(float* x, float* y, float deadZone)
{
    if (!s_Shared.m_Out.m_bInPlay)
        return;
    const float m = std::sqrt(*x * *x + *y * *y);
    // Inside the dead zone the stick is left alone. The zero test prevents a division by zero
    // below.
    if (!(m > deadZone) || m == 0.0f)
        return;
    float c;
    // Sprinting stretches a shorter push to full length, so 0.5 becomes 1. Otherwise the length is
    // capped: with a dead zone of 0.2 the cap is 0.2 + 0.8 * 0.58 = 0.664. Scaling both axes by c
    // / m keeps the direction.
    if (s_Shared.m_Out.m_bSprint)
        c = m >= 1.0f ? m : 1.0f;
    else
        c = SDL_min(m, deadZone + (1.0f - deadZone) * 0.58f);
    *x *= c / m;
    *y *= c / m;
}

void ModernPadReset()
{
    SModernSharedSDL& m = s_Shared;
    // Has to be read before Clear wipes it. The request is kept outside m_Pad and m_Out, so it
    // survives the reset.
    if (m.m_Pad.m_nAimHold == 2)
        AddRequests(kModernRequestCloseMenu, SDL_GetTicks());
    m.m_Pad.Clear();
    std::memset(&m.m_Out, 0, sizeof m.m_Out);
    // Makes the next ModernPadUpdate step at once, whatever the game time.
    m.m_bStepped = 0;
    m.m_bFocusHeld = 0;
}

bool ModernPadStepped()
{
    return s_Shared.m_bStepped != 0;
}

// Gives the pad slot whose label a prompt should show, or -1 when the modern layout has no answer.
// During play, for example, button 1 gives slot 3 and button 3 gives slot 1.
int InputModernPromptSlot(int button, const char* action)
{
    if (button < 0 || button > 15 || !InputModernLayout())
        return -1;
    SGameInputStateSDL s;
    if (!ReadGameState(&s) || !s.m_bPlayer || s.m_bDead || s.m_bCutSequence)
        return -1;
    const uint16_t menus = s.m_wMenuState;
    const bool inventory = menus & 0x1;
    const bool pickup = menus & 0x2;
    const bool actionMenu = menus & 0x40;
    const bool container = menus & 0x80;
    const bool map = menus & 0x8;
    // An open inventory, pickup or action menu goes straight to the table below. A map without a
    // container changes just buttons 4 and 0, and any other open menu except a container gives -1.
    if (!inventory && !pickup && !actionMenu) {
        if (map && !container)
            return button == 4 ? 5 : button == 0 ? 8 : button;
        if (!container && !s.m_bMenusClosed)
            return -1;
    }
    switch (button) {
    case 0:
    case 8:
        return 8;
    case 1:
        return 3;
    case 2:
        return 10;
    case 3:
        return 1;
    case 4:
        // One engine button serves several actions, so the action's name decides: DropItem gives
        // 14, unless a body is dragged or a human shield is held, when it gives 5 like the rest.
        return (action && SDL_strcmp(action, "DropItem") == 0 && !s.m_bDragsBody && !s.m_bHumanShield) ? 14 : 5;
    case 5:
    case 6:
        return 6;
    case 7:
        return (action && (SDL_strcmp(action, "InventoryMenuOpen") == 0 || SDL_strcmp(action, "InventoryMenuClose") == 0))
                   ? 15
                   : 12;
    default:
        return button;
    }
}
