// The key configuration menu on the desktop's own keyboard, mouse and pad devices, driven by built
// SDL events and a virtual pad of SDL: each event goes through the program's event router and
// lands in the keyboard and mouse state the devices read (as the window system would set it), the
// pad's buttons are read from SDL, and each frame runs as the main loop runs it (the menu mouse
// included, reading the same buttons); one table row per case, then the profile's stored pairs.
#include "game/gui/menus/tests/menuflowtest.h"

#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/menumouse.h"
#include "game/gui/menus/buttonconfig.h"
#include "game/gui/toolkit/guiwindows.h"
#include "host/hostalloc.h"
#include "host/input/actionmanager.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/padnames.h"
#include "host/input/sysinputsdl.h"
#include "host/input/tests/actiontestsupport.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/settings.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_mouse.h>

#include <string>
#include <vector>

namespace {

// One step of a case: open the capture for a row, or send an event (or press a button of the
// virtual pad) and run a frame.
struct SKeyEventStep {
    enum EKind { eOpen, eKey, eMouse, ePad } m_eKind;
    int m_iValue;   // row, scancode, mouse button or pad button
    bool m_bDown;
};

struct SKeyEventCase {
    const char* m_pszName;
    bool m_bPcMouse;
    std::vector<SKeyEventStep> m_Steps;
    bool m_bStillCapturing;
    // Rows and the key names they show afterwards.
    std::vector<std::pair<int, const char*>> m_Texts;
};

class KeyConfigurationEvents : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        SettingsDefaults(Settings());
        inputtest::InstallFakeSeam();
        inputtest::ResetInputState();
        // A focused window whose menu shows the mouse cursor.
        inputtest::FakeWorld().m_pFocus = inputtest::FakeWindow();
        inputtest::FakeWorld().m_bMenuMouse = true;
        // The menu mouse reads the buttons the built events hold, as it reads SDL's in the program.
        MenuInputSeam().m_pfnMouseState = [](float*, float*, bool* have) -> SDL_MouseButtonFlags {
            *have = false;
            return SDL_MouseButtonFlags(inputtest::FakeWorld().m_lMouseButtons);
        };
        MenuMouseMenusReset();
        MenuMouseMapReset();
        // A real pad of SDL, made as its virtual joystick, opened by the input when it is added.
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        m_pInput = HostNew<ZSysInputSDL>();
        SysInput::instance = m_pInput;
        {
            inputtest::NoStaticTexts none;
            Action::Initialize();
        }
        ASSERT_TRUE(Action::instance->AddBindings(
            "Run=|tap(kb,e) tap(kb,q);UseAction=tap(kb,u);Holster=tap(kb,h);InventoryMenuOpen=tap(kb,i);"
            "ZW_DOWN=tap(kb,down);ZW_CANCEL=tap(kb,x);FireWeapon=tap(ms,left);"));
        ASSERT_TRUE(inputtest::AttachVirtualPad("kelvane key test pad", &m_Pad)) << SDL_GetError();
        inputtest::PumpThroughRouter();
        ASSERT_NE(m_pInput->m_pGameControl->m_pGamepad, nullptr);
        AddWindow("NewButtonMenu", false);
        AddWindow("KeyListMenu", false);
        m_List.SetWindow("NewButtonMenu");
        m_List.Setup();
        for (auto& pair : Linking().m_Profile.button_config)
            pair = {-1, -1};
    }
    void TearDown() override
    {
        Action::Free();
        SysInput::instance = nullptr;
        HostDelete(m_pInput);
        inputtest::DetachVirtualPad(&m_Pad);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        inputtest::ResetInputState();
        InputSeamReset();
        MenuInputSeamReset();
        MenuMouseMenusReset();
        MenuMouseMapReset();
        SettingsDefaults(Settings());
        MenuFlow::TearDown();
    }
    // A built event through the router; its state lands where the devices read it.
    void Send(const SDL_Event& e)
    {
        inputtest::SFakeInputWorld& world = inputtest::FakeWorld();
        if (e.type == SDL_EVENT_KEY_DOWN || e.type == SDL_EVENT_KEY_UP)
            world.m_abKeys[e.key.scancode] = e.key.down;
        if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_UP) {
            if (e.button.down)
                world.m_lMouseButtons |= SDL_BUTTON_MASK(e.button.button);
            else
                world.m_lMouseButtons &= ~SDL_BUTTON_MASK(e.button.button);
        }
        InputHandleEvent(e);
    }
    // One frame as the main loop runs it: the input's frame start (the mouse sampled, the menu
    // mouse's frame queueing its presses on the window manager), the device update, then the
    // window manager's queue (its focused control hands each press to the GUI), the GUI's frame
    // and the capture window's element.
    void Frame()
    {
        m_pInput->BeginFrame();
        m_pInput->Update();
        std::vector<int> presses;
        for (int i = 0; i < m_pWindows->QueuedInputs(); ++i)
            if (m_pWindows->m_alQueue[i] >> 16 == uint32_t(ZWINDOWS::kPressed))
                presses.push_back(int(m_pWindows->m_alQueue[i] & 0xFFFF));
        m_pWindows->ClassFrameUpdate();
        for (int code : presses)
            m_pSystem->OnKeyPress(code);
        m_pSystem->FrameUpdate();
        if (Capturing())
            m_Capture.Update(false);
    }
    bool Capturing() { return !Stack().empty() && Stack().back() == "NewButtonMenu"; }
    void Run(const SKeyEventStep& step)
    {
        SDL_Event e{};
        switch (step.m_eKind) {
        case SKeyEventStep::eOpen:
            // The capture opens from the key list.
            if (Stack().empty())
                m_pSystem->OpenWindow("KeyListMenu", true, false);
            m_List.Click(step.m_iValue);
            ASSERT_TRUE(Capturing());
            for (int i = 0; i < 3; ++i)
                MenuMouseMapFrame(false, false);
            Frame();
            return;
        case SKeyEventStep::eKey:
            e.type = step.m_bDown ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
            e.key.scancode = SDL_Scancode(step.m_iValue);
            e.key.down = step.m_bDown;
            e.key.which = 1;
            break;
        case SKeyEventStep::eMouse:
            e.type = step.m_bDown ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
            e.button.button = Uint8(step.m_iValue);
            e.button.down = step.m_bDown;
            e.button.which = 1;
            break;
        case SKeyEventStep::ePad:
            SDL_SetJoystickVirtualButton(m_Pad.m_pJoystick, step.m_iValue, step.m_bDown);
            inputtest::PumpThroughRouter();
            Frame();
            return;
        }
        Send(e);
        Frame();
    }
    // The text the list shows for a row, read again from the bindings (`reread`) or as the list
    // shows it when it is shown again.
    std::string Text(int row, bool reread = true)
    {
        m_List.m_bChanged = m_List.m_bChanged || reread;
        m_List.Setup();
        zstring text;
        m_List.GetText(row, 1, text);
        return text.c_str();
    }

    ZSysInputSDL* m_pInput = nullptr;
    ZButtonConfigurationList m_List;
    ZNewButton m_Capture;
    inputtest::SVirtualPad m_Pad;
};

using S = SKeyEventStep;
constexpr int kE = SDL_SCANCODE_E, kH = SDL_SCANCODE_H, kQ = SDL_SCANCODE_Q;
constexpr int kCross = SDL_GAMEPAD_BUTTON_SOUTH;

TEST_F(KeyConfigurationEvents, BuiltEventsThroughTheRouter)
{
    const SKeyEventCase cases[] = {
        {"the clicking button waits while held", true,
         {{S::eMouse, SDL_BUTTON_RIGHT, true}, {S::eOpen, 9, true}, {S::eKey, kE, false}, {S::eKey, kE, false}},
         true, {{9, "u"}}},
        {"released and pressed again the button is taken", true,
         {{S::eMouse, SDL_BUTTON_RIGHT, true}, {S::eOpen, 9, true}, {S::eMouse, SDL_BUTTON_RIGHT, false},
          {S::eMouse, SDL_BUTTON_RIGHT, true}, {S::eMouse, SDL_BUTTON_RIGHT, false}},
         false, {{9, "mouse right"}}},
        {"the clicking pad button waits while held", true,
         {{S::ePad, kCross, true}, {S::eOpen, 9, true}, {S::ePad, kCross, true}}, true, {{9, "u"}}},
        {"released and pressed again the pad button is taken", true,
         {{S::ePad, kCross, true}, {S::eOpen, 9, true}, {S::ePad, kCross, false}, {S::ePad, kCross, true},
          {S::ePad, kCross, false}},
         false, {{9, "cross"}}},
        {"the clicking key waits while held", true,
         {{S::eKey, kH, true}, {S::eOpen, 9, true}, {S::eKey, kQ, false}}, true, {{9, "u"}}},
        {"released and pressed again the key is taken", true,
         {{S::eKey, kH, true}, {S::eOpen, 9, true}, {S::eKey, kH, false}, {S::eKey, kH, true}, {S::eKey, kH, false}},
         false, {{9, "h"}, {15, "i"}}},
        {"an ingame conflict moves the key", true,
         {{S::eOpen, 9, true}, {S::eKey, kE, true}, {S::eKey, kE, false}}, false, {{9, "e"}, {4, "q"}}},
        {"a shared desktop action keeps it", true,
         {{S::eOpen, 15, true}, {S::eKey, kH, true}, {S::eKey, kH, false}}, false, {{15, "h"}, {14, "h"}}},
        {"row 28 takes from nobody", true,
         {{S::eOpen, 28, true}, {S::eKey, kE, true}, {S::eKey, kE, false}}, false, {{28, "e"}, {4, "e"}}},
        {"a menu row never takes from ingame", true,
         {{S::eOpen, 23, true}, {S::eKey, kE, true}, {S::eKey, kE, false}}, false, {{23, "e"}, {4, "e"}}},
        {"without pc_mouse nothing is given up", false,
         {{S::eOpen, 0, true}, {S::eKey, kH, true}, {S::eKey, kH, false}}, false, {{14, "h"}}},
    };
    for (const SKeyEventCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        Action::instance->RevertToDefault();
        PortResetButtons(MenuLevelLinking());
        for (auto& pair : Linking().m_Profile.button_config)
            pair = {-1, -1};
        Settings()->m_bPcMouse = c.m_bPcMouse;
        for (const SKeyEventStep& step : c.m_Steps)
            Run(step);
        // The list stays open under the capture, and a taken button does not also go back.
        std::vector<std::string> stack = {"KeyListMenu"};
        if (c.m_bStillCapturing)
            stack.push_back("NewButtonMenu");
        EXPECT_EQ(Stack(), stack);
        for (const auto& [row, text] : c.m_Texts)
            EXPECT_EQ(Text(row), text) << "row " << row;
        // Leave nothing held and no capture open for the next case.
        Run({S::eMouse, SDL_BUTTON_RIGHT, false});
        Run({S::eKey, kH, false});
        Run({S::ePad, kCross, false});
        while (!Stack().empty())
            m_pSystem->PopWindow();
    }
    // A stored pair naming a device the desktop does not have (or a control past its count) is
    // ignored.
    Linking().m_Profile.button_config[9] = {7, kE};
    Linking().m_Profile.button_config[15] = {2, 100000};
    Linking().ReassignButtons();
    EXPECT_EQ(Text(9), "u");
    EXPECT_EQ(Text(15), "i");
    // Pairs naming the desktop's own devices bind: the keyboard's E on row 28, with row 4 keeping
    // its own E (re-applying takes from no row), and the pad's cross on row 9. The list, already
    // set up, shows them without being told.
    Linking().m_Profile.button_config[28] = {m_pInput->GetPrimaryDevice(SysInput::eKeyboard), kE};
    Linking().m_Profile.button_config[9] = {m_pInput->GetPrimaryDevice(SysInput::eGameController),
                                            PadButtonFromName("cross")};
    Linking().ReassignButtons();
    EXPECT_EQ(Text(28, false), "e");
    EXPECT_EQ(Text(9, false), "cross");
    EXPECT_EQ(Text(4), "e");

    // Defaults clear every override the cases left.
    ZDefaultButton defaults;
    defaults.Click(ZW_SELECT, 0, m_pSystem);
    for (int row = 0; row < ZButtonConfigurationList::kRows; ++row)
        EXPECT_EQ(Linking().m_Profile.button_config[row].device, -1) << row;
    EXPECT_EQ(Text(9), "u");
    EXPECT_EQ(Text(4), "e");
}

}  // namespace
