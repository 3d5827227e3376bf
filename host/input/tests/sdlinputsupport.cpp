/*
 * Backs the desktop input tests with one world of plain variables: a test writes it, and the
 * functions installed in the input seam answer from it when the input code asks for keys, mouse,
 * focus, overlay, menus or game state. SetUp restores the settings, installs the seam and clears
 * the shared state before a test builds the input system; TearDown deletes that system first and
 * then resets the rest. Wheel events and the events of virtual gamepads do not pass through the
 * world but go to InputHandleEvent.
 */
#include "host/input/tests/sdlinputsupport.h"

#include "host/hostalloc.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/inputscript.h"
#include "host/input/inputshared.h"
#include "host/input/moderninput.h"
#include "host/settings.h"

#include <cstring>

namespace inputtest {

namespace {

SFakeInputWorld s_World;

const bool* FakeKeys(int* count)
{
    *count = 512;
    // Points into the world itself, so a key changed later shows through a pointer fetched
    // earlier.
    return s_World.m_abKeys;
}

SDL_MouseButtonFlags FakeRelative(float* x, float* y)
{
    *x = s_World.m_afMouseMotion[0];
    *y = s_World.m_afMouseMotion[1];
    // Motion is handed out once, as SDL counts it since the last call: a motion of 5 reads 5, then
    // 0.
    s_World.m_afMouseMotion[0] = s_World.m_afMouseMotion[1] = 0.0f;
    return s_World.m_lMouseButtons;
}

SDL_MouseButtonFlags FakeGlobal(float* x, float* y)
{
    *x = *y = 0.0f;
    return s_World.m_lMouseButtons;
}

SDL_Window* FakeFocus()
{
    return s_World.m_pFocus;
}

bool FakeRelativeMode(SDL_Window*, bool on)
{
    // Only switching on can be refused; switching off succeeds either way.
    return !on || !s_World.m_bRelativeRefused;
}

bool FakeOverlayOpen()
{
    return s_World.m_bOverlayOpen;
}

bool FakeOverlayKeyboard()
{
    return s_World.m_bOverlayKeyboard;
}

bool FakeTextInput()
{
    return s_World.m_bTextInput;
}

bool FakeMenuMouse()
{
    return s_World.m_bMenuMouse;
}

bool FakeAimOption(const char* key)
{
    // Any key other than these two reads as off.
    return std::strcmp(key, "modern") == 0 ? s_World.m_bModern : std::strcmp(key, "gyro") == 0 && s_World.m_bGyro;
}

bool FakeGameState(SGameInputStateSDL* state)
{
    *state = s_World.m_Game;
    return s_World.m_bGame;
}

}  // namespace

SFakeInputWorld& FakeWorld()
{
    return s_World;
}

SDL_Window* FakeWindow()
{
    static char s_cWindow;
    // The address of a static byte is non-null and the same on every call, which is enough for
    // comparing focus.
    return reinterpret_cast<SDL_Window*>(&s_cWindow);
}

void InstallFakeSeam()
{
    s_World = SFakeInputWorld{};
    SInputSeamSDL& seam = InputSeam();
    seam.m_pfnKeyboardState = FakeKeys;
    seam.m_pfnRelativeMouseState = FakeRelative;
    seam.m_pfnGlobalMouseState = FakeGlobal;
    seam.m_pfnKeyboardFocus = FakeFocus;
    seam.m_pfnSetRelativeMode = FakeRelativeMode;
    seam.m_pfnOverlayOpen = FakeOverlayOpen;
    seam.m_pfnOverlayWantsKeyboard = FakeOverlayKeyboard;
    seam.m_pfnMenuTextInputActive = FakeTextInput;
    seam.m_pfnMenuMouseWanted = FakeMenuMouse;
    seam.m_pfnAimOption = FakeAimOption;
    seam.m_pfnGameState = FakeGameState;
}

void ResetInputState()
{
    SInputScriptSDL& script = InputScript();
    script = SInputScriptSDL{};
    script.m_bLoaded = 1;
    InputShared() = SInputSharedSDL{};
    ModernPadReset();
    ModernShared().m_lRequests = 0;
}

void DesktopInputTest::SetUp()
{
    SettingsDefaults(Settings());
    InstallFakeSeam();
    ResetInputState();
    m_System.SetTime(m_lNow);
}

void DesktopInputTest::TearDown()
{
    if (m_pInput) {
        // Clears the global pointer only if it still names the system about to be deleted, so it
        // is not left dangling and another instance stays in place.
        if (SysInput::instance == m_pInput)
            SysInput::instance = nullptr;
        HostDelete(m_pInput);
        m_pInput = nullptr;
    }
    ResetInputState();
    InputSeamReset();
    SettingsDefaults(Settings());
}

void DesktopInputTest::MakeInput()
{
    m_pInput = HostNew<ZSysInputSDL>();
    SysInput::instance = m_pInput;
}

void DesktopInputTest::UpdateAt(int32_t now)
{
    // Needs MakeInput first, as m_pInput is null until then.
    m_lNow = now;
    m_System.SetTime(now);
    m_pInput->Update();
}

void DesktopInputTest::Wheel(float amount)
{
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.y = amount;
    e.wheel.which = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    InputHandleEvent(e);
}

SDL_VirtualJoystickDesc VirtualPadDesc(const char* name)
{
    SDL_VirtualJoystickDesc desc;
    // Clears the struct and fills in its version, so it has to come before the other fields are
    // set.
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = name;
    return desc;
}

bool AttachVirtualPad(const SDL_VirtualJoystickDesc& desc, SVirtualPad* pad)
{
    pad->m_lId = SDL_AttachVirtualJoystick(&desc);
    // An id of 0 means SDL refused the pad. If only the opening fails, the id is kept and
    // DetachVirtualPad can still remove the pad.
    pad->m_pJoystick = pad->m_lId ? SDL_OpenJoystick(pad->m_lId) : nullptr;
    return pad->m_pJoystick != nullptr;
}

bool AttachVirtualPad(const char* name, SVirtualPad* pad)
{
    return AttachVirtualPad(VirtualPadDesc(name), pad);
}

bool DetachVirtualPad(SVirtualPad* pad)
{
    if (pad->m_pJoystick)
        SDL_CloseJoystick(pad->m_pJoystick);
    const bool detached = !pad->m_lId || SDL_DetachVirtualJoystick(pad->m_lId);
    *pad = SVirtualPad{};
    return detached;
}

void PumpThroughRouter()
{
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        InputHandleEvent(e);
}

void DesktopInputTest::Script(const char* text)
{
    SInputScriptSDL& s = InputScript();
    s.m_iCount = InputScriptParse(text, std::strlen(text), s.m_aEntries, SInputScriptSDL::kMaxEntries);
    s.m_bLoaded = 1;
    // Back to tick 0, so a second call in one test replaces the earlier script and starts over.
    s.m_lTick = 0;
}

}  // namespace inputtest
