/*
 * Samples the keyboard into the device's digital controls and builds the table of key names.
 * Update merges the real keys from the input seam with the script's held keys, hides those that
 * must not reach the game, and passes changes to buttonSample. Because a hidden key counts as up,
 * a key that is held when the overlay takes the keyboard is released, not frozen.
 */
#include "host/input/keyboarddevicesdl.h"

#include "engine/foundation/sysinterface.h"
#include "host/input/gameplaykeys.h"
#include "host/input/inputscript.h"
#include "host/input/inputseam.h"
#include "host/input/inputshared.h"

#include <SDL3/SDL_scancode.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kEscape = SDL_SCANCODE_ESCAPE;

// SDL numbers the arrows in one run, right 79, left 80, down 81 and up 82, so one range covers
// them.
bool TextInputKey(int scancode)
{
    return (scancode >= SDL_SCANCODE_RIGHT && scancode <= SDL_SCANCODE_UP) || scancode == kEscape;
}

}  // namespace

ZKeyboardDeviceSDL::ZKeyboardDeviceSDL()
{
    m_lType = SysInput::eKeyboard;
    std::snprintf(m_szName, sizeof m_szName, "SDLKeyboard");
    setControlCount(kInputScancodes, 0);
    m_pDigitalNames = KeyNames();
}

const ZInputDevice::CtrlInfo* ZKeyboardDeviceSDL::KeyNames()
{
    static char s_aText[64][8];
    static CtrlInfo s_aTable[128];
    // The first entry's name doubles as the "already built" mark, so later calls return the same
    // table.
    if (s_aTable[0].name)
        return s_aTable;
    int n = 0;
    int t = 0;
    // Formats a name into its own row of s_aText, which the table entry points to. The loops below
    // make 58 names for the 64 rows; with the 27 fixed names and the terminator, 86 of the 128
    // entries are used.
    auto addf = [&](const char* format, int value, int code) {
        std::snprintf(s_aText[t], sizeof s_aText[t], format, value);
        s_aTable[n++] = {s_aText[t++], code};
    };
    for (int c = 0; c < 26; ++c)
        addf("%c", 'a' + c, SDL_SCANCODE_A + c);
    for (int d = 1; d <= 9; ++d)
        addf("%d", d, SDL_SCANCODE_1 + d - 1);
    // SDL places 0 after 9, both in the top row and on the keypad, so it cannot be part of the 1
    // to 9 loop.
    addf("%d", 0, SDL_SCANCODE_0);
    for (int f = 1; f <= 12; ++f)
        addf("f%d", f, SDL_SCANCODE_F1 + f - 1);
    for (int d = 1; d <= 9; ++d)
        addf("num%d", d, SDL_SCANCODE_KP_1 + d - 1);
    addf("num%d", 0, SDL_SCANCODE_KP_0);
    static const CtrlInfo kNamed[] = {
        {"space", 44}, {"spc", 44}, {"esc", 41}, {"escape", 41}, {"return", 40}, {"enter", 40},
        {"tab", 43}, {"backspace", 42}, {"lctrl", 224}, {"rctrl", 228}, {"lshift", 225},
        {"rshift", 229}, {"lalt", 226}, {"ralt", 230}, {"up", 82}, {"down", 81}, {"left", 80},
        {"right", 79}, {"pause", 72}, {"insert", 73}, {"delete", 76}, {"home", 74}, {"end", 77},
        {"pgup", 75}, {"pgdn", 78}, {"numenter", 88}, {"capslock", 57}};
    for (const CtrlInfo& e : kNamed)
        s_aTable[n++] = e;
    // The null name ends the table for loops such as the one in the script's Resolve.
    s_aTable[n] = {nullptr, 0};
    return s_aTable;
}

void ZKeyboardDeviceSDL::Update()
{
    const SInputSeamSDL& seam = InputSeam();
    SInputSharedSDL& shared = InputShared();
    const TIMETYPE now = g_pSysInterface ? g_pSysInterface->m_SystemTime : TIMETYPE();
    const bool blocked = seam.m_pfnOverlayWantsKeyboard();
    const bool textInput = seam.m_pfnMenuTextInputActive();
    int count = 0;
    const bool* keys = seam.m_pfnKeyboardState(&count);
    const int real = keys ? count : 0;
    // The tables are read in place: this runs for every scancode a few times a frame.
    const uint8_t* remapped = InputRemappedKeys();
    const uint8_t* script = InputScriptHeldKeys();
    static_assert(SInputScriptSDL::kScancodes >= kInputScancodes);
    bool any = false;
    for (int sc = 0; sc < kInputScancodes; ++sc) {
        bool down = false;
        if (!blocked && !(textInput && !TextInputKey(sc)) && !remapped[sc])
            down = (sc < real && keys[sc]) || (sc >= 1 && script[sc]);
        // A suppressed Escape reads as up for as long as it is held. The first sample that finds
        // it up ends the suppression, so the next press counts.
        if (sc == kEscape && shared.m_bSuppressedEscape) {
            if (down)
                down = false;
            else
                shared.m_bSuppressedEscape = 0;
        }
        // (buttonSample records only a change)
        if (!m_pDigital || sc >= m_iDigitalCount || m_pDigital[sc] != uint8_t(down))
            buttonSample(sc, down, now);
        any = any || down;
    }
    m_bAnyKeyDown = any ? 1 : 0;
}
