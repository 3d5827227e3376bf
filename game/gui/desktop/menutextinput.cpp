/*
 * Gathers Return, Backspace and typed characters into a fixed queue and plays them once per frame
 * as clicks on the name entry. MenuTextInputHandleEvent fills the queue while an entry accepts the
 * keyboard. MenuTextInputFrame then swaps between the keyboard and gamepad windows if needed,
 * hands the queue to the edit or else to the on-screen keyboard, and empties it. The shared state
 * also keeps the last top window's name, which tells an entry just opened from ProfileMenu from
 * one that was already open.
 */
#include "game/gui/desktop/menutextinput.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "game/gui/desktop/menuinput.h"
#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

constexpr int kTextSelect = 127;
constexpr int kTextDelete = 12;
constexpr int kTextConfirm = 9;
// Sizes both the remembered window name and the saved profile text, as Keep writes to either with
// this limit.
constexpr size_t kTopNameSize = 64;

struct STextInputState {
    uint32_t m_alEvents[kMenuTextMaxEvents] = {};
    uint32_t m_lEvents = 0;
    bool m_bStarted = false;
    char m_szPrevTop[kTopNameSize] = {};
};

STextInputState& TextState()
{
    static STextInputState s_State;
    return s_State;
}

// Events beyond the 64th in one frame are dropped.
void Queue(uint32_t event)
{
    STextInputState& s = TextState();
    if (s.m_lEvents < uint32_t(kMenuTextMaxEvents))
        s.m_alEvents[s.m_lEvents++] = event;
}

bool PadNavigation()
{
    return g_pSysInterface && g_pSysInterface->m_bGamepadActive;
}

ZMenuElements* MenuDefinitions()
{
    return g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
}

// The GUI system with at least one open window.
ZXMLGUISystem* OpenSystem()
{
    ZXMLGUISystem* system = ZXMLGUISystem::Instance();
    return system && system->OpenWindowCount() > 0 ? system : nullptr;
}

const char* TopName(ZXMLGUISystem* system)
{
    const IWindowInterface* top = system ? system->GetTopWindow() : nullptr;
    return top ? top->GetName() : "";
}

// Compares pointers against the window's current elements, because an element can exist in the
// definitions without being on show.
bool InTopWindow(ZXMLGUISystem* system, const IGUIElement* element)
{
    IWindowInterface* top = system->GetTopWindow();
    if (!top || !element)
        return false;
    int count = 0;
    IGUIElement* const* elements = top->GetCurrentElements(&count);
    for (int i = 0; elements && i < count; ++i)
        if (elements[i] == element)
            return true;
    return false;
}

// While the overlay wants the keyboard, SDL's text input is left running for it. The flag is
// cleared either way, so the menus start it again when they next need it.
void StopTextInput()
{
    STextInputState& s = TextState();
    if (s.m_bStarted && !MenuInputSeam().m_pfnOverlayWantsKeyboard())
        MenuInputSeam().m_pfnTextInput(false);
    s.m_bStarted = false;
}

// Keeps the result of the call, so a refused start is tried again on the next frame.
void StartTextInput()
{
    STextInputState& s = TextState();
    if (!s.m_bStarted)
        s.m_bStarted = MenuInputSeam().m_pfnTextInput(true);
}

// Copies text cut to 63 bytes.
void Keep(char* out, const char* text)
{
    SDL_strlcpy(out, text ? text : "", kTopNameSize);
}

// Types one code into the on-screen keyboard by choosing its key and selecting it; false when
// the code is on neither page. Enter chooses done.
bool TypeOnKeyboard(ZGUIVirtualKeyboard* keys, uint32_t code, ZXMLGUISystem* system)
{
    if (code == kMenuTextBackspace || code == kMenuTextEnter || code == ' ') {
        keys->m_bSpecial = true;
        keys->m_iSpecialKey = code == kMenuTextBackspace ? ZGUIVirtualKeyboard::KEY_Delete
                              : code == kMenuTextEnter   ? ZGUIVirtualKeyboard::KEY_Done
                                                         : ZGUIVirtualKeyboard::KEY_Space;
    } else {
        // Both pages are laid out row by row, so index kColumns is column 0 of row 1. The normal
        // page is searched first, and a character found on both is typed without caps.
        constexpr int kKeys = ZGUIVirtualKeyboard::kColumns * ZGUIVirtualKeyboard::kRows;
        int index = -1;
        bool caps = false;
        for (int i = 0; i < kKeys && index < 0; ++i)
            if (ZGUIVirtualKeyboard::TEXTMAP_NORMAL[i] == code)
                index = i;
        for (int i = 0; i < kKeys && index < 0; ++i)
            if (ZGUIVirtualKeyboard::TEXTMAP_CAPS[i] == code)
                index = i, caps = true;
        // Leaves before the keyboard's selection is touched.
        if (index < 0)
            return false;
        keys->m_bSpecial = false;
        keys->m_bCaps = caps;
        keys->m_iColumn = index % ZGUIVirtualKeyboard::kColumns;
        keys->m_iRow = index / ZGUIVirtualKeyboard::kColumns;
    }
    keys->Click(kTextSelect, 0, system);
    return true;
}

// The swap between the keyboard and the gamepad name entry; true when this frame swapped back to
// the keyboard entry, with the saved text in saved.
bool SwapNameEntry(char* saved)
{
    // Cleared first so that every early return leaves an empty string for the caller.
    saved[0] = '\0';
    ZXMLGUISystem* system = OpenSystem();
    ZMenuElements* definitions = MenuDefinitions();
    if (!system || !g_pSysInterface || !definitions || MenuInputSeam().m_pfnOverlayWantsKeyboard())
        return false;
    const char* top = TopName(system);
    // An entry opened from ProfileMenu starts empty, so text left in it from before is not carried
    // across. The name is still the one stored by the previous frame.
    const bool fresh = std::strcmp(TextState().m_szPrevTop, "ProfileMenu") == 0;
    if (PadNavigation() && std::strcmp(top, "EnterProfileNameMenu") == 0 &&
        definitions->GetWindow("EnterProfileNamePadMenu")) {
        // The text has to be read before OpenWindow changes the top window. The keyboard is looked
        // up after it, so that it is the new window's. Characters on neither page are lost.
        ZGUIEdit* edit = ActiveProfileEdit(nullptr);
        if (!fresh && edit)
            Keep(saved, edit->m_szText);
        system->OpenWindow("EnterProfileNamePadMenu", false, false);
        ZGUIVirtualKeyboard* keys = saved[0] ? ActiveVirtualKeyboard(nullptr) : nullptr;
        for (const char* c = saved; keys && *c; ++c)
            TypeOnKeyboard(keys, uint8_t(*c), system);
        // False, because the text has already been typed and the edit has nothing to restore.
        return false;
    }
    if (!PadNavigation() && std::strcmp(top, "EnterProfileNamePadMenu") == 0 &&
        definitions->GetWindow("EnterProfileNameMenu")) {
        // The other direction only saves the text; EditFrame types it back once the edit is found.
        ZGUIVirtualKeyboard* keys = ActiveVirtualKeyboard(nullptr);
        if (!fresh && keys)
            Keep(saved, keys->GetText().c_str());
        system->OpenWindow("EnterProfileNameMenu", false, false);
        return true;
    }
    return false;
}

// Types the queue into the on-screen keyboard, or stops text input when the overlay wants the
// keys, the gamepad is in use or no keyboard is open.
void KeyboardFrame()
{
    STextInputState& s = TextState();
    ZXMLGUISystem* system = nullptr;
    Keep(s.m_szPrevTop, TopName(OpenSystem()));
    ZGUIVirtualKeyboard* keys = nullptr;
    if (MenuInputSeam().m_pfnOverlayWantsKeyboard() || PadNavigation() || !(keys = ActiveVirtualKeyboard(&system))) {
        StopTextInput();
        return;
    }
    StartTextInput();
    for (uint32_t i = 0; i < s.m_lEvents; ++i) {
        TypeOnKeyboard(keys, s.m_alEvents[i], system);
        // Codes queued after Enter are not typed, and the caller discards them.
        if (s.m_alEvents[i] == kMenuTextEnter)
            break;
    }
}

void EditFrame(ZGUIEdit* edit, ZXMLGUISystem* system, bool swappedBack, const char* saved)
{
    STextInputState& s = TextState();
    // Clears old text after a swap or on a fresh entry, then retypes the saved text after a swap.
    // It needs the previous window's name, so it must run before Keep replaces it below; on the
    // next frame the ProfileMenu test no longer holds.
    if (swappedBack || std::strcmp(s.m_szPrevTop, "ProfileMenu") == 0) {
        // Each delete takes one character; the bound keeps a refusing edit from looping.
        for (int i = 0; edit->m_szText[0] && i <= ZGUIEdit::kMaxText; ++i)
            edit->Click(kTextDelete, 0, system);
        for (const char* c = swappedBack ? saved : ""; *c; ++c)
            edit->Click(uint8_t(*c), 0, system);
    }
    Keep(s.m_szPrevTop, TopName(system));
    StartTextInput();
    for (uint32_t i = 0; i < s.m_lEvents; ++i) {
        const uint32_t event = s.m_alEvents[i];
        // Read again for each event, since the clicks before it can move the focus.
        IGUIElement* focused = system->GetElementInFocus();
        if (event == kMenuTextEnter) {
            // Enter on another focused element selects that element, after Done on an edit with
            // text. With the edit focused or no focus, a filled edit is confirmed and selected,
            // and an empty one opens the empty-name window.
            if (focused && focused != edit) {
                if (edit->m_szText[0])
                    edit->Done();
                focused->Click(kTextSelect, 0, system);
            } else if (edit->m_szText[0]) {
                edit->Click(kTextConfirm, 0, system);
                edit->Click(kTextSelect, 0, system);
            } else {
                system->OpenWindow("EmptyProfileNameMenu", true, false);
            }
            break;
        }
        // Typing takes the focus back to the edit, for instance after the pointer moved it to a
        // button.
        if (focused != edit)
            edit->SetFocus(true);
        // The edit takes single-byte codes: 233 is typed, while 8364 is dropped.
        if (event == kMenuTextBackspace)
            edit->Click(kTextDelete, 0, system);
        else if (event < 256)
            edit->Click(int(event), 0, system);
    }
}

}  // namespace

ZGUIEdit* ActiveProfileEdit(ZXMLGUISystem** out)
{
    ZXMLGUISystem* system = OpenSystem();
    ZMenuElements* definitions = MenuDefinitions();
    if (!system || !definitions || std::strcmp(TopName(system), "EnterProfileNameMenu") != 0)
        return nullptr;
    // The lookup goes by name through all definitions, so the type and the presence in the top
    // window are both checked.
    auto* edit = dynamic_cast<ZGUIEdit*>(definitions->GetGUIElement("EnterProfileName"));
    if (!edit || !InTopWindow(system, edit))
        return nullptr;
    if (out)
        *out = system;
    return edit;
}

// Searches the current layer's list of receive-all elements, bounded by both its count and the
// array size. The output is written only on success.
ZGUIVirtualKeyboard* ActiveVirtualKeyboard(ZXMLGUISystem** out)
{
    ZXMLGUISystem* system = OpenSystem();
    if (!system)
        return nullptr;
    const char* top = TopName(system);
    if (std::strcmp(top, "EnterProfileNameMenu") != 0 && std::strcmp(top, "EnterProfileNamePadMenu") != 0)
        return nullptr;
    const int layer = int(system->CurrentLayer());
    if (layer < 0 || layer >= ZXMLGUISystem::kLayers)
        return nullptr;
    const ZXMLGUISystem::SMenuLayer& l = system->Layer(ZXMLGUISystem::EMenuLayer(layer));
    for (uint32_t i = 0; i < l.m_lRecieveAllCount && i < uint32_t(ZXMLGUISystem::kMaxRecieveAll); ++i) {
        if (InTopWindow(system, l.m_apRecieveAll[i])) {
            auto* keys = dynamic_cast<ZGUIVirtualKeyboard*>(l.m_apRecieveAll[i]);
            if (!keys)
                continue;
            if (out)
                *out = system;
            return keys;
        }
    }
    return nullptr;
}

// The edit accepts text even in gamepad mode, but the on-screen keyboard only outside it.
bool MenuTextInputActive()
{
    if (MenuInputSeam().m_pfnOverlayWantsKeyboard())
        return false;
    if (ActiveProfileEdit(nullptr))
        return true;
    return ActiveVirtualKeyboard(nullptr) && !PadNavigation();
}

bool MenuTextInputHandleEvent(const SDL_Event& event)
{
    if (!MenuTextInputActive())
        return false;
    if (event.type == SDL_EVENT_KEY_DOWN) {
        const SDL_Scancode code = event.key.scancode;
        if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
            // Key repeats of Enter are ignored, so holding it confirms once, while a held
            // Backspace keeps deleting.
            if (event.key.repeat)
                return false;
            Queue(kMenuTextEnter);
            return true;
        }
        if (code == SDL_SCANCODE_BACKSPACE) {
            Queue(kMenuTextBackspace);
            return true;
        }
        return false;
    }
    if (event.type == SDL_EVENT_TEXT_INPUT) {
        const char* text = event.text.text;
        if (!text)
            return true;
        // Each step decodes one code point and moves the text and the remaining length on: the
        // bytes C3 A9 queue the single value 233.
        size_t left = SDL_strlen(text);
        while (left > 0) {
            const Uint32 code = SDL_StepUTF8(&text, &left);
            if (code == 0)
                break;
            Queue(code);
        }
        return true;
    }
    return false;
}

// The swap runs first so the lookup finds the window it opened. When the overlay wants the
// keyboard the edit is passed over, and KeyboardFrame stops the text input.
void MenuTextInputFrame()
{
    STextInputState& s = TextState();
    char saved[kTopNameSize];
    const bool swappedBack = SwapNameEntry(saved);
    ZXMLGUISystem* system = nullptr;
    ZGUIEdit* edit = MenuInputSeam().m_pfnOverlayWantsKeyboard() ? nullptr : ActiveProfileEdit(&system);
    if (edit)
        EditFrame(edit, system, swappedBack, saved);
    else
        KeyboardFrame();
    // Emptied on every path, so events that found no target are not played later.
    s.m_lEvents = 0;
}

// Copies without removing anything and returns the number copied, the smaller of the queue length
// and the capacity.
int MenuTextInputQueued(uint32_t* out, int capacity)
{
    const STextInputState& s = TextState();
    int n = 0;
    for (; n < int(s.m_lEvents) && n < capacity; ++n)
        out[n] = s.m_alEvents[n];
    return n;
}

void MenuTextInputReset()
{
    TextState().m_lEvents = 0;
    StopTextInput();
}
