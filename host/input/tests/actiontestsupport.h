// Shared set-up of the action tests: a system object whose game time the test sets, the
// standard test devices, and an action manager made without the program's default texts
// (or with them), installed as Action::instance.
#pragma once

#include "host/input/actionmanager.h"
#include "host/input/tests/inputtestdevices.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>

namespace inputtest {

// Takes the program's default texts out of the registration list for its life.
class NoStaticTexts {
public:
    NoStaticTexts() : m_pSaved(Action::ZStaticBinds::First()) { Action::ZStaticBinds::First() = nullptr; }
    ~NoStaticTexts() { Action::ZStaticBinds::First() = m_pSaved; }
    NoStaticTexts(const NoStaticTexts&) = delete;
    NoStaticTexts& operator=(const NoStaticTexts&) = delete;

private:
    Action::ZStaticBinds* m_pSaved;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_System.SetTime(10000);
        NoStaticTexts none;
        Action::Initialize();
    }
    void TearDown() override { Action::Free(); }

    ZActionManager* Manager() { return Action::instance; }
    void At(int32_t now) { m_System.m_SystemTime.secs = now; }
    void Pad(int control, bool down, int32_t now) { Press(m_Input.m_pPad, control, down, now); }
    void Key(int scancode, bool down, int32_t now) { Press(m_Input.m_pKeyboard, scancode, down, now); }
    bool Digital(const char* action, int32_t now)
    {
        At(now);
        return Action::ZHandle(action).Digital();
    }
    float Analog(const char* action, int32_t now)
    {
        At(now);
        return Action::ZHandle(action).Analog();
    }

    kvntest::TestSysInterface m_System;
    StandardInput m_Input;
};

// The tree as text: one line per node, indented by depth: name, kind, device, control and
// flags (and the name a reference reads).
std::string DumpTree(const ZActionMapTree* node, int depth = 0);

}  // namespace inputtest
