// Input-script replay: a text file of timed inputs (named by KELVANE_INPUT_SCRIPT) that the game
// controller plays, one tick per controller update, for automated runs. Each line is
// "start end name [value [period duty]]"; the entry is active on ticks start <= t < end (with a
// period, only for the first `duty` ticks of every `period`).
#pragma once

#include <SDL3/SDL_events.h>

#include <cstddef>
#include <cstdint>

struct SInputScriptEntrySDL {
    uint32_t m_lStart;
    uint32_t m_lEnd;
    int32_t m_iPadButton;         // 0..15, -1
    int32_t m_iPadAxis;           // 0..3, -1
    int32_t m_iDeviceMode;        // 1 "keyboard", 2 "pad", 0 none
    int32_t m_iKey;               // SDL scancode 1..511, 0 none
    int32_t m_iMouseButtons;      // 1 left, 2 middle, 4 right
    int32_t m_iMouseMotionAxis;   // 1 x, 2 y, 0 none
    int32_t m_iMousePositionAxis; // 1 x, 2 y, 0 none
    uint8_t m_bWheel;
    float m_fValue;               // 1.0 when the line gives none
    uint32_t m_lPeriod;
    uint32_t m_lDuty;
};

struct SInputScriptSDL {
    static constexpr int kMaxEntries = 128;
    static constexpr int kScancodes = 512;

    uint8_t m_bLoaded = 0;        // loading was tried (once per program run)
    int32_t m_iCount = 0;
    SInputScriptEntrySDL m_aEntries[kMaxEntries] = {};
    uint32_t m_lTick = 0;         // the next tick; never reset
    // What the entries of the current tick hold.
    uint8_t m_abKeys[kScancodes] = {};
    uint8_t m_abKeysBefore[kScancodes] = {};   // what the tick before held
    int32_t m_iMouseButtons = 0;
    int32_t m_iMouseButtonsBefore = 0;
    float m_afMouseMotion[2] = {};
    float m_afMousePosition[2] = {};
    float m_afMousePositionBefore[2] = {};
    uint8_t m_bPositionSet = 0;
    uint8_t m_bPositionThisTick = 0;   // an entry of the current tick set the position
    float m_fWheel = 0.0f;        // taken by the next input frame
    // Key and mouse events of the ticks played since the main loop last took them (InputScriptTakeEvent).
    static constexpr int kPendingEvents = 16;
    SDL_Event m_aPending[kPendingEvents] = {};
    int32_t m_iPending = 0;
};

// The program's script player.
SInputScriptSDL& InputScript();

// Parses a script text into at most `capacity` entries (lines that resolve to nothing, comments
// and lines of fewer than three fields are skipped); the number kept.
int InputScriptParse(const char* text, size_t length, SInputScriptEntrySDL* entries, int capacity);
// Loads KELVANE_INPUT_SCRIPT the first time it is called; later calls do nothing.
void InputScriptLoadOnce();

// What one tick of the script does to the pad it is building.
struct SInputScriptPadSDL {
    uint8_t* m_pButtons;    // 16
    float* m_pAxes;         // 4
};
// Plays the current tick into the pad and the shared script state, then advances the tick.
void InputScriptPlayTick(SInputScriptSDL& script, const SInputScriptPadSDL& pad);

// The keyboard and the mouse that the script's events name (SDL numbers real ones from 1 up).
constexpr SDL_KeyboardID kInputScriptKeyboard = 0xFFFFFFF0u;
constexpr SDL_MouseID kInputScriptMouse = 0xFFFFFFF0u;
// The key events of the tick just played, so scripted keys also take the event path (the overlay's
// keys, bindings): a key-down for each key the tick holds and the tick before did not, a key-up for
// each it let go, with the modifiers the tick holds, never a repeat. At most `capacity`; the count.
int InputScriptKeyEvents(const SInputScriptSDL& script, SDL_WindowID window, SDL_Event* events, int capacity);
// The mouse events of the tick just played, so the scripted pointer reaches what reads SDL's mouse
// events (the overlay): a motion to the position when an entry of the tick sets it, then a
// button-down or button-up for each button the tick changed, at the position. At most `capacity`;
// the count. Motion and wheel entries stay with the game's mouse device only.
int InputScriptMouseEvents(const SInputScriptSDL& script, SDL_WindowID window, SDL_Event* events, int capacity);
// Queues the key and mouse events of the program's script's tick just played (at most
// kPendingEvents wait; more are dropped with a log line) for the main loop, which handles them as
// it handles SDL's.
void InputScriptQueueEvents();
// Drops the events still waiting (an engine run ends; the next one starts with none).
void InputScriptDropEvents();
// Takes the oldest queued event; false when none waits.
bool InputScriptTakeEvent(SDL_Event* event);

// The number of the next tick.
uint32_t InputScriptTick();
// True when the script holds the key (scancodes 1 to 511).
bool InputScriptKeyDown(int scancode);
// The keys the script holds this tick, one byte per scancode (kScancodes).
const uint8_t* InputScriptHeldKeys();
// The mouse buttons the script holds this tick (1 left, 2 middle, 4 right).
int InputScriptMouseButtons();
// False until an entry has set a position; then the last position set.
bool InputScriptMousePosition(float* x, float* y);

// True for the key and mouse events the script queued itself.
bool InputScriptEventIsOwn(const SDL_Event& event);

// True in a deterministic run that plays an input script (KELVANE_INPUT_SCRIPT): only the
// script's input counts, and whatever real keyboards, mice, pads and touch screens report (the
// pointer moved on a shared display, a key) is left out, so the run repeats.
bool InputScriptOnly();
// True when InputScriptOnly() holds and `event` comes from a keyboard, mouse, pad, touch screen
// or pen, other than the script's own key and mouse events: the main loop drops it.
bool InputScriptDropsEvent(const SDL_Event& event);
