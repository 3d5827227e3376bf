#include "host/input/tests/inputtestdevices.h"

#include "host/hostalloc.h"

#include <cstdio>

namespace inputtest {

namespace {

const ZInputDevice::CtrlInfo kPadButtons[] = {
    {"left2", 0}, {"right2", 1}, {"left1", 2}, {"right1", 3}, {"triangle", 4}, {"circle", 5},
    {"cross", 6}, {"square", 7}, {"select", 8}, {"leftstick", 9}, {"rightstick", 10},
    {"start", 11}, {"up", 12}, {"right", 13}, {"down", 14}, {"left", 15}, {nullptr, 0}};
const ZInputDevice::CtrlInfo kPadAxes[] = {
    {"leftx", 0}, {"lefty", 1}, {"rightx", 2}, {"righty", 3}, {nullptr, 0}};
// Two names may share a number: wheeldown and wheeldn both give 6.
const ZInputDevice::CtrlInfo kMouseButtons[] = {
    {"left", 0}, {"right", 1}, {"middle", 2}, {"mb4", 3}, {"mb5", 4},
    {"wheelup", 5}, {"wheeldown", 6}, {"wheeldn", 6}, {nullptr, 0}};
const ZInputDevice::CtrlInfo kMouseAxes[] = {{"x", 0}, {"y", 1}, {"z", 2}, {"wheel", 2}, {nullptr, 0}};

// Fills the table on the first call and returns the same one afterwards; a non-null first name
// marks it as built.
const ZInputDevice::CtrlInfo* KeyNames()
{
    // Static because the table keeps pointers into this text. The loops below use 57 of the 80
    // rows, and the table takes 85 entries plus its end marker.
    static char s_aText[80][12];
    static ZInputDevice::CtrlInfo s_aTable[160];
    if (s_aTable[0].name)
        return s_aTable;
    int n = 0;
    int t = 0;
    auto add = [&](const char* name, int code) { s_aTable[n++] = {name, code}; };
    auto addf = [&](const char* format, int value, int code) {
        std::snprintf(s_aText[t], sizeof s_aText[t], format, value);
        add(s_aText[t++], code);
    };
    for (int c = 0; c < 26; ++c) {
        s_aText[t][0] = char('a' + c);
        s_aText[t][1] = '\0';
        add(s_aText[t++], 4 + c);
    }
    // Digits 1 to 9 become 30 to 38; 0 comes after 9, at 39, so it is added separately.
    for (int d = 1; d <= 9; ++d)
        addf("%d", d, 29 + d);
    add("0", 39);
    for (int f = 1; f <= 12; ++f)
        addf("f%d", f, 57 + f);
    for (int d = 1; d <= 9; ++d)
        addf("num%d", d, 88 + d);
    // Keypad zero likewise follows num9, which is 88 + 9 = 97.
    addf("num%d", 0, 98);
    const ZInputDevice::CtrlInfo named[] = {
        {"space", 44}, {"spc", 44}, {"esc", 41}, {"escape", 41}, {"return", 40}, {"enter", 40},
        {"tab", 43}, {"backspace", 42}, {"lctrl", 224}, {"rctrl", 228}, {"lshift", 225},
        {"rshift", 229}, {"lalt", 226}, {"ralt", 230}, {"up", 82}, {"down", 81}, {"left", 80},
        {"right", 79}, {"pause", 72}, {"insert", 73}, {"delete", 76}, {"home", 74}, {"end", 77},
        {"pgup", 75}, {"pgdn", 78}, {"numenter", 88}, {"capslock", 57}};
    for (const auto& e : named)
        s_aTable[n++] = e;
    s_aTable[n] = {nullptr, 0};
    return s_aTable;
}

}  // namespace

TestPad::TestPad()
{
    std::snprintf(m_szName, sizeof m_szName, "PS2GameController");
    // State is kept for 32 buttons although DigitalCount reports 16.
    setControlCount(32, 4);
    m_pDigitalNames = kPadButtons;
    m_pAnalogNames = kPadAxes;
}

const char* TestPad::DigitalName(int control)
{
    // The upper half reuses the lower half's names: control 22 looks up 6, "cross".
    return lookupName(m_pDigitalNames, control >= 16 ? control - 16 : control);
}

TestMouse::TestMouse()
{
    m_lType = SysInput::eMouse;
    std::snprintf(m_szName, sizeof m_szName, "SDLMouse");
    setControlCount(7, 3);
    m_pDigitalNames = kMouseButtons;
    m_pAnalogNames = kMouseAxes;
}

TestKeyboard::TestKeyboard()
{
    m_lType = SysInput::eKeyboard;
    std::snprintf(m_szName, sizeof m_szName, "SDLKeyboard");
    setControlCount(512, 0);
    m_pDigitalNames = KeyNames();
}

StandardInput::StandardInput()
{
    m_pInput = HostNew<TestSysInput>();
    m_pPad = HostNew<TestPad>();
    m_pMouse = HostNew<TestMouse>();
    m_pKeyboard = HostNew<TestKeyboard>();
    m_pInput->AddDevice(m_pPad);
    m_pInput->AddDevice(m_pMouse);
    m_pInput->AddDevice(m_pKeyboard);
    SysInput::instance = m_pInput;
}

StandardInput::~StandardInput()
{
    // A test may have installed another registry meanwhile; that one stays. Otherwise the pointer
    // is cleared before the delete so that it never dangles.
    if (SysInput::instance == m_pInput)
        SysInput::instance = nullptr;
    HostDelete(m_pInput);
}

void Press(ZInputDevice* device, int control, bool down, int32_t now)
{
    device->buttonSample(control, down, TIMETYPE(now));
}

}  // namespace inputtest
