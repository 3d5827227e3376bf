// Input devices for tests: a pad, a mouse and a keyboard with the desktop devices' control
// names and numbers, a registry that adds them in the desktop order (pad 0, mouse 1, keyboard
// 2), and helpers that press and move their controls at a given game time.
#pragma once

#include "host/input/gamecontroldevice.h"
#include "host/input/sysinput.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace inputtest {

// Pad: 16 buttons (controls 16 to 31 are the same buttons from sources other than the keys),
// four axes; rumble requests are recorded.
class TestPad : public ZGameControlDevice {
public:
    TestPad();
    int DigitalCount() override { return 16; }
    const char* DigitalName(int control) override;
    bool Connected() override { return true; }
    void RumbleSetPitch(int motor, float amount) override { m_Rumble.emplace_back(motor, amount); }

    std::vector<std::pair<int, float>> m_Rumble;
};

class TestMouse : public ZInputDevice {
public:
    TestMouse();
    bool Connected() override { return true; }
};

// 512 controls by scancode.
class TestKeyboard : public ZInputDevice {
public:
    TestKeyboard();
    bool Connected() override { return true; }
};

class TestSysInput : public ZSysInput {
public:
    void SetActiveController(int) override {}
    bool SetTimeoutCallback(void (*)(), int) override { return true; }
    void UnSetTimeoutCallback() override {}
    bool IsControllerConnected(uint8_t index) override { return index < m_iDeviceCount; }
};

// A registry with pad, mouse and keyboard, installed as SysInput::instance for its life.
class StandardInput {
public:
    StandardInput();
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    TestSysInput* m_pInput;
    TestPad* m_pPad;
    TestMouse* m_pMouse;
    TestKeyboard* m_pKeyboard;
};

// Sets a control's state at the given time.
void Press(ZInputDevice* device, int control, bool down, int32_t now);

}  // namespace inputtest
