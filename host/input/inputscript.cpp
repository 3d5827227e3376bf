/*
 * Turns a text of timed control lines into entries, then replays them tick by tick as held keys,
 * mouse state, pad values and SDL events. InputScriptLoadOnce fills the shared s_Script;
 * InputScriptPlayTick rebuilds the held state from the entries whose range covers the tick
 * counter, then advances the counter. InputScriptQueueEvents has to run after a tick and before
 * the next one, because it compares that tick's state with the state before it. The main loop
 * empties the queue through InputScriptTakeEvent, while the query functions read the held state
 * directly.
 */
#include "host/input/inputscript.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "host/frametiming.h"
#include "host/gpu/gpuwindow.h"
#include "host/input/keyboarddevicesdl.h"
#include "host/input/padnames.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_video.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

SInputScriptSDL s_Script;

// A control name that belongs to neither the pad nor the keyboard. m_iField picks the entry field
// that Resolve fills and m_iValue what goes into it; for the wheel the value is ignored and just a
// flag is set.
struct SNamedField {
    const char* m_pszName;
    int m_iField;   // 0 device mode, 1 mouse buttons, 2 position axis, 3 wheel, 4 motion axis
    int m_iValue;
};

// The mouse button values are bits, so held buttons combine: mouseleft and mouseright together
// give 1 | 4 = 5.
const SNamedField kNames[] = {
    {"keyboard", 0, 1},    {"pad", 0, 2},         {"mouseleft", 1, 1},  {"mouseright", 1, 4},
    {"mousemiddle", 1, 2}, {"mouseposx", 2, 1},   {"mouseposy", 2, 2},  {"mousewheel", 3, 1},
    {"mousex", 4, 1},      {"mousey", 4, 2},
};

// Resolves a control name into the entry; false when it names nothing.
bool Resolve(const char* name, SInputScriptEntrySDL* e)
{
    // Pad names are tried first, then kNames, then SDL's key names, then the engine's, and the
    // first match wins. One name therefore selects one control, which the else-if chain in
    // InputScriptPlayTick relies on.
    e->m_iPadButton = PadButtonFromName(name);
    if (e->m_iPadButton >= 0)
        return true;
    e->m_iPadAxis = PadAxisFromName(name);
    if (e->m_iPadAxis >= 0)
        return true;
    for (const SNamedField& n : kNames) {
        if (SDL_strcasecmp(name, n.m_pszName) != 0)
            continue;
        switch (n.m_iField) {
        case 0: e->m_iDeviceMode = n.m_iValue; break;
        case 1: e->m_iMouseButtons = n.m_iValue; break;
        case 2: e->m_iMousePositionAxis = n.m_iValue; break;
        case 3: e->m_bWheel = 1; break;
        default: e->m_iMouseMotionAxis = n.m_iValue; break;
        }
        return true;
    }
    const SDL_Scancode key = SDL_GetScancodeFromName(name);
    // SDL answers an unknown name with scancode 0, and the upper bound keeps the value a valid
    // index into m_abKeys.
    if (key > SDL_SCANCODE_UNKNOWN && key < SInputScriptSDL::kScancodes) {
        e->m_iKey = key;
        return true;
    }
    // The keyboard's own control names ("lshift", "lctrl"), which hold no space.
    for (const ZInputDevice::CtrlInfo* k = ZKeyboardDeviceSDL::KeyNames(); k && k->name; ++k) {
        if (SDL_strcasecmp(name, k->name) == 0 && k->number > 0 && k->number < SInputScriptSDL::kScancodes) {
            e->m_iKey = k->number;
            return true;
        }
    }
    return false;
}

// One line (terminated) into an entry; false when the line is skipped.
bool ParseLine(const char* line, SInputScriptEntrySDL* e)
{
    if (line[0] == '#')
        return false;
    unsigned start = 0;
    unsigned end = 0;
    char name[32] = {};
    float value = 1.0f;
    unsigned period = 0;
    unsigned duty = 0;
    // The result counts the leading fields that converted: "10 20 space" gives 3 and "10 20 space
    // 0.5" gives 4. An empty line gives EOF, which is negative and fails the test below too. The
    // width 31 leaves room for the terminator in name.
    const int fields = std::sscanf(line, "%u %u %31s %f %u %u", &start, &end, name, &value, &period, &duty);
    if (fields < 3)
        return false;
    // A value that is not a finite number would make the wheel and mouse arithmetic meaningless.
    if (!std::isfinite(value))
        return false;
    // Zero means "none" for the other controls, but 0 is a real pad button and a real axis, so
    // those two start at -1. The clearing has to come before Resolve, whose result it would wipe.
    std::memset(e, 0, sizeof *e);
    e->m_lStart = start;
    e->m_lEnd = end;
    e->m_iPadButton = -1;
    e->m_iPadAxis = -1;
    e->m_fValue = fields >= 4 ? value : 1.0f;
    e->m_lPeriod = fields >= 5 ? period : 0;
    e->m_lDuty = fields >= 6 ? duty : 0;
    return Resolve(name, e);
}

bool TraceOn()
{
    return EnvSwitchValue("KELVANE_TRACE_INPUT_SCRIPT") != nullptr;
}

}  // namespace

SInputScriptSDL& InputScript()
{
    return s_Script;
}

// The text need not be terminated and is left unchanged. Parsing stops quietly once capacity
// entries are kept; null pointers, a capacity of zero or less and a failed allocation give 0.
int InputScriptParse(const char* text, size_t length, SInputScriptEntrySDL* entries, int capacity)
{
    if (!text || !entries || capacity <= 0)
        return 0;
    // A terminated copy, split at line feeds in place.
    char* copy = static_cast<char*>(SDL_malloc(length + 1));
    if (!copy) {
        SDL_Log("input script: out of memory for %zu bytes", length);
        return 0;
    }
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    int count = 0;
    char* line = copy;
    char* const stop = copy + length;
    // A text that ends in a line feed leaves line equal to stop. The search then covers zero
    // bytes, the terminator is parsed as an empty line, and the loop ends.
    while (line <= stop && count < capacity) {
        char* feed = static_cast<char*>(std::memchr(line, '\n', size_t(stop - line)));
        if (feed)
            *feed = '\0';
        // A skipped line may leave its slot half written. The count does not move then, so the
        // next line reuses the slot.
        if (ParseLine(line, &entries[count]))
            ++count;
        if (!feed)
            break;
        line = feed + 1;
    }
    SDL_free(copy);
    return count;
}

void InputScriptLoadOnce()
{
    SInputScriptSDL& s = s_Script;
    if (s.m_bLoaded)
        return;
    // Set before the attempt, so a missing switch or an unreadable file is not tried again.
    s.m_bLoaded = 1;
    const char* path = EnvSwitchValue("KELVANE_INPUT_SCRIPT");
    if (!path || !*path)
        return;
    size_t size = 0;
    void* data = SDL_LoadFile(path, &size);
    if (!data) {
        SDL_Log("input script %s: %s", path, SDL_GetError());
        return;
    }
    s.m_iCount = InputScriptParse(static_cast<const char*>(data), size, s.m_aEntries, SInputScriptSDL::kMaxEntries);
    SDL_free(data);
    SDL_Log("input script %s: %d lines", path, s.m_iCount);
}

// Everything except the position and the wheel is rebuilt from nothing, so a key or button is
// released simply because no active entry names it. The position stays where it was last set, and
// wheel amounts add up until they are taken.
void InputScriptPlayTick(SInputScriptSDL& s, const SInputScriptPadSDL& pad)
{
    // The old state has to be saved before it is cleared, since the event functions find presses
    // and releases by comparing the two.
    std::memcpy(s.m_abKeysBefore, s.m_abKeys, sizeof s.m_abKeys);
    std::memset(s.m_abKeys, 0, sizeof s.m_abKeys);
    s.m_iMouseButtonsBefore = s.m_iMouseButtons;
    s.m_afMousePositionBefore[0] = s.m_afMousePosition[0];
    s.m_afMousePositionBefore[1] = s.m_afMousePosition[1];
    s.m_bPositionThisTick = 0;
    s.m_iMouseButtons = 0;
    s.m_afMouseMotion[0] = 0.0f;
    s.m_afMouseMotion[1] = 0.0f;
    const uint32_t t = s.m_lTick;
    const bool trace = TraceOn();
    for (int i = 0; i < s.m_iCount && i < SInputScriptSDL::kMaxEntries; ++i) {
        const SInputScriptEntrySDL& e = s.m_aEntries[i];
        if (t < e.m_lStart || t >= e.m_lEnd)
            continue;
        // With start 10, period 5 and duty 2 the entry plays on ticks 10, 11, 15 and 16. A period
        // given without a duty leaves the duty at 0, so the entry plays on no tick.
        if (e.m_lPeriod != 0 && (t - e.m_lStart) % e.m_lPeriod >= e.m_lDuty)
            continue;
        if (t == e.m_lStart && trace)
            SDL_Log("input script: tick %u, line %d starts", t, i + 1);
        // Button bits from several entries combine and wheel values add up, but for a position, a
        // motion or a pad axis the later line in the script replaces the earlier one.
        if (e.m_iMouseButtons) {
            s.m_iMouseButtons |= e.m_iMouseButtons;
        } else if (e.m_iMousePositionAxis >= 1 && e.m_iMousePositionAxis <= 2) {
            s.m_afMousePosition[e.m_iMousePositionAxis - 1] = e.m_fValue;
            s.m_bPositionSet = 1;
            s.m_bPositionThisTick = 1;
        } else if (e.m_bWheel) {
            s.m_fWheel += e.m_fValue;
        } else if (e.m_iMouseMotionAxis >= 1 && e.m_iMouseMotionAxis <= 2) {
            s.m_afMouseMotion[e.m_iMouseMotionAxis - 1] = e.m_fValue;
        } else if (e.m_iDeviceMode) {
            // The switch outlasts the entry: nothing here restores the former device when the
            // entry ends.
            if (g_pSysInterface)
                g_pSysInterface->m_bGamepadActive = e.m_iDeviceMode == 2 ? 1 : 0;
        } else if (e.m_iKey > 0 && e.m_iKey < SInputScriptSDL::kScancodes) {
            s.m_abKeys[e.m_iKey] = 1;
        } else if (e.m_iPadButton >= 0 && e.m_iPadButton < 16) {
            // Buttons are pressed but not cleared, so what the caller already put into the pad
            // stays.
            if (pad.m_pButtons)
                pad.m_pButtons[e.m_iPadButton] = 1;
        } else if (e.m_iPadAxis >= 0 && e.m_iPadAxis < 4) {
            if (pad.m_pAxes)
                pad.m_pAxes[e.m_iPadAxis] = e.m_fValue;
        }
    }
    // Advanced last, so from here on InputScriptTick names the tick to come, and the one just
    // played is m_lTick - 1.
    ++s.m_lTick;
}

int InputScriptKeyEvents(const SInputScriptSDL& s, SDL_WindowID window, SDL_Event* events, int capacity)
{
    static constexpr struct {
        SDL_Scancode m_Key;
        SDL_Keymod m_Mod;
    } kModifiers[] = {{SDL_SCANCODE_LSHIFT, SDL_KMOD_LSHIFT}, {SDL_SCANCODE_RSHIFT, SDL_KMOD_RSHIFT},
                      {SDL_SCANCODE_LCTRL, SDL_KMOD_LCTRL},   {SDL_SCANCODE_RCTRL, SDL_KMOD_RCTRL},
                      {SDL_SCANCODE_LALT, SDL_KMOD_LALT},     {SDL_SCANCODE_RALT, SDL_KMOD_RALT},
                      {SDL_SCANCODE_LGUI, SDL_KMOD_LGUI},     {SDL_SCANCODE_RGUI, SDL_KMOD_RGUI}};
    if (std::memcmp(s.m_abKeys, s.m_abKeysBefore, sizeof s.m_abKeys) == 0)
        return 0;   // most ticks change no key
    // The modifiers are gathered from the whole tick before any event is built. If left Shift
    // (225) and A (4) go down together, A's event comes first in scancode order but still carries
    // Shift.
    SDL_Keymod mod = SDL_KMOD_NONE;
    for (const auto& m : kModifiers)
        if (s.m_abKeys[m.m_Key])
            mod |= m.m_Mod;
    int count = 0;
    // Starts at 1 because scancode 0 is SDL's unknown key. When capacity runs out, the keys with
    // the lowest scancodes are the ones reported.
    for (int key = 1; key < SInputScriptSDL::kScancodes && count < capacity; ++key) {
        if (s.m_abKeys[key] == s.m_abKeysBefore[key])
            continue;
        SDL_Event& event = events[count++];
        SDL_zero(event);
        const bool down = s.m_abKeys[key] != 0;
        event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        event.key.windowID = window;
        event.key.which = kInputScriptKeyboard;
        event.key.scancode = SDL_Scancode(key);
        event.key.key = SDL_GetKeyFromScancode(SDL_Scancode(key), mod, true);   // as SDL's key events carry it
        event.key.mod = mod;
        event.key.down = down;
        event.key.repeat = false;
    }
    return count;
}

// The motion is written before the button changes, so a press on the tick that moves the pointer
// comes after the move to that place.
int InputScriptMouseEvents(const SInputScriptSDL& s, SDL_WindowID window, SDL_Event* events, int capacity)
{
    static constexpr struct {
        int32_t m_iBit;
        uint8_t m_Button;
        SDL_MouseButtonFlags m_Flag;
    } kButtons[] = {{1, SDL_BUTTON_LEFT, SDL_BUTTON_LMASK},
                    {2, SDL_BUTTON_MIDDLE, SDL_BUTTON_MMASK},
                    {4, SDL_BUTTON_RIGHT, SDL_BUTTON_RMASK}};
    // The script's bits and SDL's button numbers differ: the right button is bit 4 here but button
    // 3 in SDL, hence the table.
    SDL_MouseButtonFlags held = 0;
    for (const auto& b : kButtons)
        if (s.m_iMouseButtons & b.m_iBit)
            held |= b.m_Flag;
    const float x = s.m_afMousePosition[0];
    const float y = s.m_afMousePosition[1];
    int count = 0;
    if (s.m_bPositionThisTick && count < capacity) {
        SDL_Event& event = events[count++];
        SDL_zero(event);
        event.type = SDL_EVENT_MOUSE_MOTION;
        event.motion.windowID = window;
        event.motion.which = kInputScriptMouse;
        event.motion.state = held;
        event.motion.x = x;
        event.motion.y = y;
        // Relative motion is the step from the previous tick's position: 100 to 130 gives 30.
        // Setting the same position again still sends a motion, with 0.
        event.motion.xrel = x - s.m_afMousePositionBefore[0];
        event.motion.yrel = y - s.m_afMousePositionBefore[1];
    }
    for (const auto& b : kButtons) {
        const bool down = (s.m_iMouseButtons & b.m_iBit) != 0;
        if (down == ((s.m_iMouseButtonsBefore & b.m_iBit) != 0) || count >= capacity)
            continue;
        SDL_Event& event = events[count++];
        SDL_zero(event);
        event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        event.button.windowID = window;
        event.button.which = kInputScriptMouse;
        event.button.button = b.m_Button;
        event.button.down = down;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    return count;
}

void InputScriptQueueEvents()
{
    SInputScriptSDL& s = s_Script;
    // Like SDL's own events, key events name the window that has the keyboard focus; the scripted
    // pointer is always over the game's window.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    const SDL_WindowID window = focus ? SDL_GetWindowID(focus) : 0;
    SDL_Window* game = GpuWindow();
    // Without a game window the pointer events fall back to the focused window, or to 0 when
    // nothing has the focus.
    const SDL_WindowID pointer = game ? SDL_GetWindowID(game) : window;
    SDL_Event events[SInputScriptSDL::kPendingEvents];
    int count = InputScriptKeyEvents(s, window, events, SInputScriptSDL::kPendingEvents);
    // The mouse events go behind the key events and get just the space those left in the array.
    count += InputScriptMouseEvents(s, pointer, events + count, SInputScriptSDL::kPendingEvents - count);
    // With 14 events waiting and 5 new ones, room is 2: the first 2 are kept and 3 are logged as
    // dropped. Older events are not pushed out.
    const int room = SInputScriptSDL::kPendingEvents - s.m_iPending;
    if (count > room)
        SDL_Log("input script: %d events dropped at tick %u, %d wait already", count - room,
                unsigned(s.m_lTick - 1), int(s.m_iPending));
    const int kept = SDL_min(count, room);
    std::memcpy(s.m_aPending + s.m_iPending, events, sizeof(SDL_Event) * size_t(kept));
    s.m_iPending += kept;
}

void InputScriptDropEvents()
{
    s_Script.m_iPending = 0;
}

// The rest of the queue moves down one place, so the oldest event stays at index 0 and
// InputScriptQueueEvents can append at m_iPending.
bool InputScriptTakeEvent(SDL_Event* event)
{
    SInputScriptSDL& s = s_Script;
    if (s.m_iPending <= 0)
        return false;
    *event = s.m_aPending[0];
    --s.m_iPending;
    std::memmove(s.m_aPending, s.m_aPending + 1, sizeof(SDL_Event) * size_t(s.m_iPending));
    return true;
}

uint32_t InputScriptTick()
{
    return s_Script.m_lTick;
}

bool InputScriptKeyDown(int scancode)
{
    return scancode >= 1 && scancode < SInputScriptSDL::kScancodes && s_Script.m_abKeys[scancode];
}

// Points at the live array, which is always valid but changes in place with each played tick.
const uint8_t* InputScriptHeldKeys()
{
    return s_Script.m_abKeys;
}

int InputScriptMouseButtons()
{
    return s_Script.m_iMouseButtons;
}

// Either pointer may be null when the caller needs one coordinate.
bool InputScriptMousePosition(float* x, float* y)
{
    if (!s_Script.m_bPositionSet)
        return false;
    if (x)
        *x = s_Script.m_afMousePosition[0];
    if (y)
        *y = s_Script.m_afMousePosition[1];
    return true;
}

bool InputScriptEventIsOwn(const SDL_Event& event)
{
    // SDL_Event is a union, so the type has to be checked before the matching member's device id
    // is read.
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        return event.key.which == kInputScriptKeyboard;
    case SDL_EVENT_MOUSE_MOTION:
        return event.motion.which == kInputScriptMouse;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        return event.button.which == kInputScriptMouse;
    default:
        return false;
    }
}

// Looks at the switch and not at the loaded entries, so the answer is the same before loading and
// when the script holds no usable line.
bool InputScriptOnly()
{
    if (!DeterministicSDL())
        return false;
    const char* path = EnvSwitchValue("KELVANE_INPUT_SCRIPT");
    return path && *path;
}

bool InputScriptDropsEvent(const SDL_Event& event)
{
    const uint32_t type = event.type;
    // SDL's ranges: keyboards and text from 0x300, mice 0x400, joysticks and pads 0x600, touch
    // 0x700 (the clipboard starts the next at 0x900); pens 0x1300.
    const bool device = (type >= SDL_EVENT_KEY_DOWN && type < SDL_EVENT_CLIPBOARD_UPDATE) ||
                        (type >= SDL_EVENT_PEN_PROXIMITY_IN && type < SDL_EVENT_CAMERA_DEVICE_ADDED);
    const bool scripted = InputScriptEventIsOwn(event);
    return device && !scripted && InputScriptOnly();
}
