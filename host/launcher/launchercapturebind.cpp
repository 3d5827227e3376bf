// The binding capture's second half: the next key, gamepad button or trigger pull of the fitting
// kind is bound to the captured cell and taken from every other action and mod binding; a mouse
// click cancels; the deadline is checked by the launcher loop.
#include "host/launcher/launcherbuttons.h"
#include "host/launcher/launcherrows.h"
#include "host/mods/modsettings.h"

namespace {

// Completes a capture begun elsewhere, whose row and column are kept in the launcher state.
// LauncherCaptureBind sorts events by the captured column, where 0 and 1 take keys and 2 takes pad
// controls, and passes a fitting one to BindKey or BindPad. These first remove the control
// wherever it is bound, then store it in the target cell, so it has one owner. EndCapture then
// sets row and column to -1, after which events pass through again.
constexpr float kTriggerPull = 0.6f;

void EndCapture(SLauncherState* st)
{
    st->m_iCaptureRow = -1;
    st->m_iCaptureColumn = -1;
    st->m_bCapturePending = false;
}

// Reverses LauncherModBindingRow: row 47 gives 47 - 30 = 17, so mod 2, binding 1. For a game
// action it returns false and leaves both outputs alone.
bool ModRow(int row, int* mod, int* binding)
{
    if (row < kSettingsActionCount)
        return false;
    *mod = (row - kSettingsActionCount) / kLauncherBindingsPerMod;
    *binding = (row - kSettingsActionCount) % kLauncherBindingsPerMod;
    return true;
}

void BindKey(int row, int cell, int scancode)
{
    SSettingsSDL* s = Settings();
    for (int a = 0; a < kSettingsActionCount; ++a)
        for (int k = 0; k < 2; ++k)
            if (s->m_alKeys[a][k] == scancode)
                s->m_alKeys[a][k] = 0;
    // Clearing must come before the store below, or the new binding would be wiped along with the
    // old ones.
    ModManagerBindingsClearKey(scancode);
    int mod = 0, binding = 0;
    if (ModRow(row, &mod, &binding))
        ModManagerBindingSetKey(mod, binding, cell, scancode);
    else
        s->m_alKeys[row][cell] = scancode;
}

void BindPad(int row, int control)
{
    SSettingsSDL* s = Settings();
    // This loop visits slots by raw index; the mapping from action to slot matters only for the
    // store at the end.
    for (int a = 0; a < kSettingsActionCount; ++a)
        if (s->m_alPad[a] == control)
            s->m_alPad[a] = kPadNone;
    ModManagerBindingsClearPad(control);
    int mod = 0, binding = 0;
    if (ModRow(row, &mod, &binding))
        ModManagerBindingSetPad(mod, binding, control);
    else
        *LauncherActionPadSlot(s, row) = control;
}

}  // namespace

bool LauncherCaptureBind(const SDL_Event& e)
{
    SLauncherState* st = LauncherState();
    const int row = st->m_iCaptureRow, cell = st->m_iCaptureColumn;
    if (row < 0 || cell < 0)
        return false;
    switch (e.type) {
    case SDL_EVENT_KEY_DOWN:
        // Repeats are skipped so that a key still held down does not bind itself. Escape has no
        // special role here and is bound like other keys.
        if (!e.key.repeat && cell <= 1 && e.key.scancode > SDL_SCANCODE_UNKNOWN) {
            BindKey(row, cell, int(e.key.scancode));
            EndCapture(st);
        }
        return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        EndCapture(st);
        return true;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        if (cell == 2) {
            BindPad(row, int(e.gbutton.button));
            EndCapture(st);
        }
        return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        // The pull must exceed 0.6 of 32768: an axis value of 19661 binds, 19660 does not. Stick
        // motion is swallowed without binding.
        if (cell == 2 && (e.gaxis.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || e.gaxis.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) &&
            float(e.gaxis.value) / 32768.0f > kTriggerPull) {
            BindPad(row, e.gaxis.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ? kPadLeftTrigger : kPadRightTrigger);
            EndCapture(st);
        }
        return true;
    // Releases are swallowed while the capture waits. The release that follows a successful bind
    // arrives after EndCapture and is passed on.
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        return true;
    default: return false;
    }
}
