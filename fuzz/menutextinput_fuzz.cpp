// The menus' text input on random event streams: key presses (Return, keypad Enter, Backspace,
// others, repeated or not), text events of arbitrary bytes, frames, the gamepad flag switched and
// scene changes, against a name entry and its gamepad variant read from a menu text. The GUI
// system has no window manager or widget pools, so the elements run without their graphics.
#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menuinput.h"
#include "game/gui/desktop/menumousescene.h"
#include "game/gui/desktop/menutextinput.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char kTextInputMenus[] = R"(
<ColorSetDefinition Name="Default" />
<Window Name="ProfileMenu">
  <GuiElement Type="OpenWindow" Name="ToEntry" Text="%Entry" />
</Window>
<Window Name="EnterProfileNameMenu">
  <GuiElement Type="ZGuiEdit" Name="EnterProfileName" TextLimit="16" />
  <GuiElement Type="OpenWindow" Name="Accept" Text="%Accept" />
</Window>
<Window Name="EnterProfileNamePadMenu">
  <GuiElement Type="ZGUIVirtualKeyboard" Name="PadKeys" TextLimit="16" />
</Window>
<Window Name="EmptyProfileNameMenu">
  <GuiElement Type="OpenWindow" Name="Ok" Text="%Ok" />
</Window>
)";

void QuietTextInputLog(void*, int, SDL_LogPriority, const char*) {}
bool TextInputNoOverlay() { return false; }
bool TextInputAccepted(bool) { return true; }

struct STextInputWorld {
    kvntest::SPlainMenuElements m_Defs;
    kvntest::SMenuSystem m_Menus{&m_Defs};
    STextInputWorld()
    {
        m_Defs.m_pGUISystem = m_Menus.Get();
        std::string text = kTextInputMenus;
        ZGUIXMLReader2 reader;
        reader.ParseText(text.data(), int(text.size()), "fuzz", &m_Defs, "fuzz");
        MenuInputSeam().m_pfnOverlayOpen = TextInputNoOverlay;
        MenuInputSeam().m_pfnOverlayWantsKeyboard = TextInputNoOverlay;
        MenuInputSeam().m_pfnTextInput = TextInputAccepted;
    }
};

const SDL_Scancode kTextInputKeys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_BACKSPACE,
                                       SDL_SCANCODE_A, SDL_SCANCODE_ESCAPE};
const char* const kTextInputWindows[] = {"EnterProfileNameMenu", "EnterProfileNamePadMenu", "ProfileMenu",
                                         "EmptyProfileNameMenu"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietTextInputLog, nullptr), true);
    (void)quiet;
    static STextInputWorld* s_pWorld = new STextInputWorld;
    ZXMLGUISystem* system = s_pWorld->m_Menus.Get();
    MenuMouseSceneUnload();
    g_pSysInterface->m_bGamepadActive = 0;
    system->OpenWindow("EnterProfileNameMenu", false, true);

    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        switch (op & 7) {
        case 0:
            e.type = SDL_EVENT_KEY_DOWN;
            e.key.scancode = kTextInputKeys[((op >> 3) & 15) % 5];
            e.key.repeat = (op & 0x80) != 0;
            MenuTextInputHandleEvent(e);
            break;
        case 1: {
            // A text of up to 31 arbitrary bytes (SDL hands over NUL-terminated text).
            const size_t n = std::min<size_t>(op >> 3, size - i);   // 0 to 31
            char text[32] = {};
            std::memcpy(text, data + i, n);
            i += n;
            e.type = SDL_EVENT_TEXT_INPUT;
            e.text.text = text;
            MenuTextInputHandleEvent(e);
            break;
        }
        case 2:
            MenuTextInputFrame();
            break;
        case 3:
            g_pSysInterface->m_bGamepadActive = uint8_t((op >> 3) & 1);
            break;
        case 4:
            system->OpenWindow(kTextInputWindows[(op >> 3) & 3], (op & 0x80) != 0, false);
            break;
        default:
            system->FrameUpdate();
            break;
        }
    }
    MenuTextInputFrame();
    return 0;
}
