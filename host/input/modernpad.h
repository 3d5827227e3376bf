// The modern pad layout: an alternative gamepad scheme between the physical gamepad and the
// emulated console pad. Each physical press is passed through (in menus and outside play) or
// turned into console inputs by rules that depend on the game state: short and long presses,
// 50 ms pulses of other buttons, a held toggle, an aim hold on the d-pad and requests to the
// game's GUI. Step is pure: it depends only on its arguments and the layout's own state.
#pragma once

#include <cstdint>

// Game-state flags the layout steps with (all false outside play).
struct SModernPadContextSDL {
    enum : int {
        eInPlay = 0,          // all menus closed
        eInventory,           // the inventory menu is open
        ePickupOrAction,      // the pickup or the action menu is open
        eContainer,           // the container menu is open
        eMap,                 // the in-game map is open
        eKeyhole,             // looking through a keyhole
        eScope,               // the camera is in its scope mode
        eBinoculars,          // the camera is in its binocular mode
        eSniperWeapon,        // the right-hand weapon has a sniper mode
        eFiresProjectiles,    // the right-hand weapon fires projectiles
        eDragOrShield,        // dragging a body or holding a human shield
        eSeveralActions,      // the action menu lists more than one entry
        ePickupChoice,        // the pickup menu lists two entries or more, the first not clothes
        eAttackAction,        // the action menu lists a strangle, push, shield or release entry
        eCount
    };
    bool m_abFlag[eCount];
};

// Requests to the game's GUI.
enum : uint32_t {
    kModernRequestCloseMenu = 1,
    kModernRequestDragBody = 2,
    kModernRequestChangeClothes = 4,
    kModernRequestAttack = 8,
    kModernRequestPlaceRetrieve = 16,
    kModernRequestScope = 32,
    kModernRequestLeaveScope = 64,
};

struct SModernPadOutputSDL {
    uint8_t m_abButtons[16];
    uint32_t m_lRequests;
    uint8_t m_bFocus;
    uint8_t m_bInstinct;
    uint8_t m_bInPlay;
    uint8_t m_bSprint;
};

struct SModernPadSDL {
    enum EPhase : uint8_t { ePhaseIdle = 0, ePhasePassed = 1, ePhaseTaken = 2, ePhaseCancelled = 3 };

    struct SSlot {
        uint8_t m_bDown;
        uint8_t m_nPhase;
        uint8_t m_bLongDone;
        int32_t m_iOutput;      // a button the slot emits while held, -1 none
        uint64_t m_lPressTime;  // ms
    };

    void Step(const bool* physical, const SModernPadContextSDL& context, uint64_t nowMs, SModernPadOutputSDL* out);
    void Press(int button, const SModernPadContextSDL& context, uint64_t nowMs, SModernPadOutputSDL* out);
    void Release(int button, const SModernPadContextSDL& context, uint64_t nowMs, SModernPadOutputSDL* out);
    // Schedules a pulse of an output button (see the .cpp).
    void Pulse(int button, uint64_t nowMs, uint64_t lengthMs = 50);
    void ClearPulses();
    // The whole state back to its start.
    void Clear();

    SSlot m_aSlots[16];
    uint64_t m_alPulseStart[16];
    uint64_t m_alPulseEnd[16];
    uint8_t m_abPulseActive[16];
    // A pulse asked for while one of the same button runs waits here until that one ends.
    uint64_t m_alQueuedStart[16];
    uint64_t m_alQueuedEnd[16];
    uint8_t m_nAimHold;         // 0 off, 1 armed, 2 held while the inventory menu is open
    uint64_t m_lAimStart;
    uint8_t m_nRepeat;          // 0 off, 1 inventory, 2 pickup, action or container menu
    int32_t m_iRepeatButton;
    uint64_t m_lRepeatTime;
    uint8_t m_bToggle;          // holds "left1"
};
