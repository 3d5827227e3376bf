// ZWinInput: the GUI's input actions. Once a frame it turns the state changes of the bound
// actions ZW_DOWN .. ZW_MWHEELDOWN into user events 123-140 on its window manager, feeds the
// mouse motion and button to it, installs the manager's handler on the keyboard while a
// control listens for keys, and turns the left stick into repeated direction presses.
#pragma once

#include "host/input/actionmanager.h"

#include <cstdint>

class ZWINDOWS;

// User events.
enum eZWUserEvents : int {
    ZW_DOWN = 123, ZW_UP, ZW_LEFT, ZW_RIGHT, ZW_SELECT, ZW_SELECT2, ZW_SELECT3, ZW_SELECT4, ZW_START, ZW_L1, ZW_R1,
    ZW_CANCEL, ZW_MISC1, ZW_LBUTTON, ZW_RBUTTON, ZW_MBUTTON, ZW_MWHEELUP, ZW_MWHEELDOWN
};

class ZWinInput {
public:
    static constexpr int kFirstCode = ZW_DOWN;
    static constexpr int kCodes = 18;
    // A stick held further than this repeats its direction.
    static constexpr float kStickThreshold = 0.3f;

    // The stick's repeat record of one axis.
    struct SRepeat {
        float m_fTimer = 0.0f;
        int m_iPositive = 0;
        int m_iNegative = 0;
        uint8_t m_bPending = 0;
        int m_iLast = 18;
    };

    ZWinInput();
    ~ZWinInput();
    ZWinInput(const ZWinInput&) = delete;
    ZWinInput& operator=(const ZWinInput&) = delete;

    // Resets the sampled states and both repeat records.
    void Initialize();
    void Update();
    // The device that last activated the action of a user-event code, or -1.
    int GetActivatedBy(int code);

    ZWINDOWS* m_pOwner = nullptr;
    Action::ZHandle m_aHandles[kCodes];
    int m_aiStates[kCodes] = {};
    uint8_t m_bInitialized = 0;
    uint8_t m_bHandlerInstalled = 0;
    Action::ZHandle m_Horizontal{"Analog_Horizontal"};
    Action::ZHandle m_Vertical{"Analog_Vertical"};
    SRepeat m_aRepeat[2];

private:
    void Repeat(SRepeat& repeat, Action::ZHandle& axis, float dt);
    void UpdateKeyboardHandler();
};
