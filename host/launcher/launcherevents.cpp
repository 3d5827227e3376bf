// The launcher loop's input: what blocks navigation, the SDL events, the gamepads it keeps open
// and the active one, the dialog's path taken over on the main thread, and the active gamepad's
// buttons and left stick fed to ImGui by hand.
#include "host/configfile.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/launcher/launcherbuttons.h"
#include "host/launcher/launcherrun.h"
#include "host/settings.h"

#include <SDL3/SDL.h>
#include <imgui_impl_sdl3.h>

namespace {

// SDL reports a stick axis from -32768 to 32767, so a push has to pass about half of its travel
// before it counts, both for making a pad active and for acting as a D-pad press.
constexpr int kStickThreshold = 16000;

// The pads held open: the first m_iCount slots are valid, m_iCapacity slots are allocated. Each
// stored handle came from InputOpenGamepad and is closed here exactly when it leaves the list.
struct SGamepads {
    int m_iCount;
    int m_iCapacity;
    SDL_Gamepad** m_ppPads;
};
SGamepads s_Gamepads;

// Frees the array at program exit.
struct SGamepadsAtExit {
    ~SGamepadsAtExit() { SDL_free(s_Gamepads.m_ppPads); }
} s_GamepadsAtExit;

// Adds an opened pad, growing the array first when it is full. On false the list is unchanged and
// the caller still owns the handle.
bool Append(SDL_Gamepad* pad)
{
    if (s_Gamepads.m_iCount == s_Gamepads.m_iCapacity) {
        // Starts at 8 and then grows by half: 8, 12, 18, 27.
        const int grown = s_Gamepads.m_iCapacity == 0 ? 8 : s_Gamepads.m_iCapacity + SDL_max(s_Gamepads.m_iCapacity / 2, 1);
        // The result goes to a local first, because a failed SDL_realloc returns null and leaves
        // the old array allocated; assigning it directly would lose the open handles.
        auto** pads = static_cast<SDL_Gamepad**>(SDL_realloc(s_Gamepads.m_ppPads, sizeof(SDL_Gamepad*) * size_t(grown)));
        if (!pads)
            return false;
        s_Gamepads.m_ppPads = pads;
        s_Gamepads.m_iCapacity = grown;
    }
    s_Gamepads.m_ppPads[s_Gamepads.m_iCount++] = pad;
    return true;
}

bool IsCaptureEvent(Uint32 type)
{
    // The gamepad range runs from axis motion over button down to button up, so it relies on SDL
    // numbering these three in a row.
    return type == SDL_EVENT_KEY_DOWN || type == SDL_EVENT_KEY_UP || type == SDL_EVENT_MOUSE_BUTTON_DOWN ||
           type == SDL_EVENT_MOUSE_BUTTON_UP || (type >= SDL_EVENT_GAMEPAD_AXIS_MOTION && type <= SDL_EVENT_GAMEPAD_BUTTON_UP);
}

bool IsRelease(Uint32 type)
{
    return type == SDL_EVENT_KEY_UP || type == SDL_EVENT_MOUSE_BUTTON_UP || type == SDL_EVENT_GAMEPAD_BUTTON_UP;
}

}  // namespace

// Brings the list in line with SDL: drops unplugged pads, opens new ones, then makes sure the
// active id names a pad in the list. Running it again without a change in hardware alters nothing.
void RefreshGamepads()
{
    // Runs backwards because a removal shifts the later entries down; those have already been
    // checked, so none is skipped.
    for (int i = s_Gamepads.m_iCount - 1; i >= 0; --i) {
        if (SDL_GamepadConnected(s_Gamepads.m_ppPads[i]))
            continue;
        SDL_CloseGamepad(s_Gamepads.m_ppPads[i]);
        for (int j = i; j + 1 < s_Gamepads.m_iCount; ++j)
            s_Gamepads.m_ppPads[j] = s_Gamepads.m_ppPads[j + 1];
        --s_Gamepads.m_iCount;
    }
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    for (int i = 0; ids && i < count; ++i) {
        bool open = false;
        for (int j = 0; j < s_Gamepads.m_iCount && !open; ++j)
            open = SDL_GetGamepadID(s_Gamepads.m_ppPads[j]) == ids[i];
        if (open)
            continue;
        // A pad that cannot be opened is left out, and one that cannot be stored is closed at
        // once, so no handle stays open outside the list.
        if (SDL_Gamepad* pad = InputOpenGamepad(ids[i]))
            if (!Append(pad))
                SDL_CloseGamepad(pad);
    }
    SDL_free(ids);
    SLauncherState* st = LauncherState();
    bool stays = false;
    // Id 0 means no active pad; SDL gives no real gamepad that id. The current choice is kept
    // while its pad is still listed, so plugging in a second pad does not take over.
    for (int j = 0; j < s_Gamepads.m_iCount && !stays; ++j)
        stays = st->m_iActiveGamepad != 0 && SDL_GetGamepadID(s_Gamepads.m_ppPads[j]) == st->m_iActiveGamepad;
    if (stays)
        return;
    if (s_Gamepads.m_iCount > 0) {
        st->m_iActiveGamepad = SDL_GetGamepadID(s_Gamepads.m_ppPads[0]);
        if (ImGui::GetCurrentContext())
            ImGui::SetNavCursorVisible(true);
    } else {
        st->m_iActiveGamepad = 0;
    }
}

SDL_Gamepad* LauncherActiveGamepad()
{
    const SDL_JoystickID id = LauncherState()->m_iActiveGamepad;
    // Looks the handle up by id on each call, so an id whose pad has gone gives null and not a
    // closed handle.
    for (int j = 0; id && j < s_Gamepads.m_iCount; ++j)
        if (SDL_GetGamepadID(s_Gamepads.m_ppPads[j]) == id)
            return s_Gamepads.m_ppPads[j];
    return nullptr;
}

int LauncherGamepadCount()
{
    return s_Gamepads.m_iCount;
}

void LauncherCloseGamepads()
{
    for (int i = 0; i < s_Gamepads.m_iCount; ++i)
        SDL_CloseGamepad(s_Gamepads.m_ppPads[i]);
    SDL_free(s_Gamepads.m_ppPads);
    // Clearing the pointer and both counts lets the list be filled again later, and leaves the
    // exit destructor only a null to free.
    s_Gamepads = SGamepads{};
}

// Decides whether the frame may read navigation. A binding capture blocks it outright; otherwise
// an open dialog, an active ImGui item or any popup does.
void LauncherUpdateInputBlock()
{
    SLauncherState* st = LauncherState();
    if (st->m_iCaptureRow >= 0) {
        // Set before the deadline test, so the call in which the capture times out still blocks;
        // the next call lifts it.
        st->m_bInputBlocked = true;
        if (SDL_GetTicks() >= st->m_lCaptureDeadline) {
            st->m_iCaptureRow = -1;
            st->m_iCaptureColumn = -1;
        }
    } else {
        st->m_bInputBlocked = st->m_bDialogOpen || (ImGui::GetCurrentContext() &&
                                                    (ImGui::IsAnyItemActive() ||
                                                     ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)));
    }
    st->m_bCapturePending = st->m_iCaptureRow >= 0;
}

void LauncherPumpEvents()
{
    SLauncherState* st = LauncherState();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_EVENT_QUIT:
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            // The launcher ends; a waiting binding capture is dropped.
            st->m_bRunning = false;
            st->m_iCaptureRow = -1;
            st->m_iCaptureColumn = -1;
            st->m_bCapturePending = false;
            break;
        case SDL_EVENT_GAMEPAD_ADDED:
        case SDL_EVENT_GAMEPAD_REMOVED:
            RefreshGamepads();
            break;
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
            // Only a firm push of the left stick makes a pad active. Small drift on an idle pad
            // would otherwise keep taking the role from the one in use.
            if ((e.gaxis.axis == SDL_GAMEPAD_AXIS_LEFTX || e.gaxis.axis == SDL_GAMEPAD_AXIS_LEFTY) &&
                (e.gaxis.value > kStickThreshold || e.gaxis.value < -kStickThreshold))
                st->m_iActiveGamepad = e.gaxis.which;
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
            st->m_iActiveGamepad = e.gbutton.which;
            break;
        default: break;
        }
        // While a binding capture waits, its key and button presses are the capture's (the
        // BUTTONS tab takes them) and do not reach ImGui. Releases still do: the Enter that
        // started the capture is let go during it, and a release ImGui never sees keeps the key
        // held there, so that its next press would be lost.
        if (st->m_iCaptureRow >= 0 && (LauncherCaptureBind(e) || IsCaptureEvent(e.type)) && !IsRelease(e.type))
            continue;
        if (ImGui::GetCurrentContext() && ImGui::GetIO().BackendPlatformUserData)
            ImGui_ImplSDL3_ProcessEvent(&e);
    }
}

// Takes over a finished dialog's result once. m_DialogDone is atomic because SDL may call a
// dialog's callback on another thread, so the strings are read only after it is set.
void LauncherApplyDialogResult()
{
    SLauncherState* st = LauncherState();
    if (!SDL_GetAtomicInt(&st->m_DialogDone))
        return;
    SDL_SetAtomicInt(&st->m_DialogDone, 0);
    st->m_bDialogOpen = false;
    if (st->m_szDialogError[0]) {
        st->m_bNoDialog = true;
        SDL_Log("launcher: no file dialog could open (%s); name the game's installation with --pc-install <path> or "
                "game.pc_install in kvn.config.json",
                st->m_szDialogError);
    }
    // An empty path means nothing was chosen, so the stored settings stay as they are.
    if (!st->m_szDialogPath[0])
        return;
    SSettingsSDL* s = Settings();
    // The numbers are the EDialogTarget values: folder (1) and ZIP (3) share one setting, texture
    // pack (2) has its own. They must change together with the enum.
    if (st->m_iDialogTarget == 1 || st->m_iDialogTarget == 3)
        SDL_strlcpy(s->m_szPcInstall, st->m_szDialogPath, sizeof s->m_szPcInstall);
    else if (st->m_iDialogTarget == 2)
        SDL_strlcpy(s->m_szTexturePack, st->m_szDialogPath, sizeof s->m_szTexturePack);
    SettingsSave();
}

void LauncherFeedGamepad()
{
    SLauncherState* st = LauncherState();
    ImGuiIO& io = ImGui::GetIO();
    SDL_Gamepad* pad = LauncherActiveGamepad();
    if (pad)
        io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    // Without a pad, or behind an open dialog, each key is still sent, but as up. Skipping the
    // calls would leave a button that was down at that moment held in ImGui.
    const bool released = !pad || st->m_bDialogOpen;
    const auto button = [&](SDL_GamepadButton b) { return !released && SDL_GetGamepadButton(pad, b); };
    io.AddKeyEvent(ImGuiKey_GamepadFaceDown, button(SDL_GAMEPAD_BUTTON_SOUTH));
    io.AddKeyEvent(ImGuiKey_GamepadFaceRight, button(SDL_GAMEPAD_BUTTON_EAST));
    io.AddKeyEvent(ImGuiKey_GamepadFaceLeft, button(SDL_GAMEPAD_BUTTON_WEST));
    io.AddKeyEvent(ImGuiKey_GamepadFaceUp, button(SDL_GAMEPAD_BUTTON_NORTH));
    io.AddKeyEvent(ImGuiKey_GamepadL1, button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER));
    io.AddKeyEvent(ImGuiKey_GamepadR1, button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER));
    io.AddKeyEvent(ImGuiKey_GamepadStart, button(SDL_GAMEPAD_BUTTON_START));
    const int x = released ? 0 : SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX);
    const int y = released ? 0 : SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY);
    // The longer axis wins, so a diagonal push gives one direction: x 20000, y -18000 is right
    // only. On a tie the vertical one is taken. SDL's y grows downwards, hence negative y for up.
    const bool across = SDL_abs(x) > SDL_abs(y);
    io.AddKeyEvent(ImGuiKey_GamepadDpadLeft, button(SDL_GAMEPAD_BUTTON_DPAD_LEFT) || (x < -kStickThreshold && across));
    io.AddKeyEvent(ImGuiKey_GamepadDpadRight, button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT) || (x > kStickThreshold && across));
    io.AddKeyEvent(ImGuiKey_GamepadDpadUp, button(SDL_GAMEPAD_BUTTON_DPAD_UP) || (y < -kStickThreshold && !across));
    io.AddKeyEvent(ImGuiKey_GamepadDpadDown, button(SDL_GAMEPAD_BUTTON_DPAD_DOWN) || (y > kStickThreshold && !across));
}
