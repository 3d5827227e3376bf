// The key-binding row (key, alternate key and controller cells) and the controller buttons'
// names in the Xbox or PlayStation style.
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/sysinputsdl.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherrun.h"
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>

namespace {

constexpr int kHelpRows = 542;
// The selected column: 0 key, 1 alternate key, 2 controller. All rows share it, so the column is
// kept as the focus moves up and down.
int s_lBindingCell = 0;
// Static, so a row's help text outlives the call that wrote it. Each row id within range has its
// own buffer.
char s_aszHelp[kHelpRows][320];

// Indexed by SDL's gamepad button numbers, 0 to 25, with the two triggers added as 26 and 27. Both
// tables must keep this order: index 0 is A here and CROSS in the other.
const char* const kXbox[28] = {
    "A", "B", "X", "Y", "VIEW", "GUIDE", "MENU", "LS", "RS", "LB", "RB", "D-PAD UP", "D-PAD DOWN", "D-PAD LEFT",
    "D-PAD RIGHT", "MISC 1", "PADDLE R1", "PADDLE L1", "PADDLE R2", "PADDLE L2", "TOUCHPAD", "MISC 2", "MISC 3",
    "MISC 4", "MISC 5", "MISC 6", "LT", "RT"};
const char* const kPlayStation[28] = {
    "CROSS", "CIRCLE", "SQUARE", "TRIANGLE", "SELECT", "PS", "START", "L3", "R3", "L1", "R1", "D-PAD UP",
    "D-PAD DOWN", "D-PAD LEFT", "D-PAD RIGHT", "MISC 1", "PADDLE R1", "PADDLE L1", "PADDLE R2", "PADDLE L2",
    "TOUCHPAD", "MISC 2", "MISC 3", "MISC 4", "MISC 5", "MISC 6", "L2", "R2"};

// Returns null for an unbound key and also for one SDL has no name for, so callers have a single
// case to test.
const char* KeyName(int scancode)
{
    if (scancode <= 0)
        return nullptr;
    switch (scancode) {
    case SDL_SCANCODE_RETURN: return "ENTER";
    case SDL_SCANCODE_ESCAPE: return "ESC";
    case SDL_SCANCODE_BACKSPACE: return "BKSP";
    default: break;
    }
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    return name && *name ? name : nullptr;
}

// A dashed rectangle: dashes 4 S long every 8 S on all four sides.
void DashedBox(ImDrawList* list, ImVec2 min, ImVec2 max, ImU32 colour, float S)
{
    const float dash = 4.0f * S, every = 8.0f * S;
    for (float x = min.x; x < max.x; x += every) {
        // The last dash is cut at the corner: with S at 1 and a width of 42, it starts at 40 and
        // ends at 42.
        const float end = SDL_min(x + dash, max.x);
        list->AddLine(ImVec2(x, min.y), ImVec2(end, min.y), colour, 1.2f);
        list->AddLine(ImVec2(x, max.y), ImVec2(end, max.y), colour, 1.2f);
    }
    for (float y = min.y; y < max.y; y += every) {
        const float end = SDL_min(y + dash, max.y);
        list->AddLine(ImVec2(min.x, y), ImVec2(min.x, end), colour, 1.2f);
        list->AddLine(ImVec2(max.x, y), ImVec2(max.x, end), colour, 1.2f);
    }
}

// Records which cell waits for input and gives it five seconds, as SDL_GetTicks counts
// milliseconds. BindingRowCells compares the row and column with its own to show PRESS... in that
// cell.
void StartCapture(int rowId, int column)
{
    SLauncherState* st = LauncherState();
    st->m_iCaptureRow = rowId;
    st->m_iCaptureColumn = column;
    st->m_bCapturePending = true;
    st->m_lCaptureDeadline = SDL_GetTicks() + 5000;
}

}  // namespace

// Gives out the variable itself, so a caller can move the selection. A value outside a row's
// columns is pulled back when that row is drawn with the focus.
int* LauncherBindingCell()
{
    return &s_lBindingCell;
}

const char* GamepadText(int button)
{
    // Asked before the range check, so a button number beyond the tables can still get a name.
    if (const char* extra = InputGamepadExtraButtonLabel(LauncherActiveGamepad(), button))
        return extra;
    if (button < 0 || button > 27)
        return nullptr;
    bool playStation = false;
    switch (Settings()->m_eButtonIcons) {
    case ICONS_PLAYSTATION: playStation = true; break;
    case ICONS_XBOX: playStation = false; break;
    default: {
        SDL_Gamepad* pad = LauncherActiveGamepad();
        // Without a fixed style the connected pad decides: a cross on its south button means
        // PlayStation names. With no pad the Xbox names are used.
        playStation = pad && SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_SOUTH) == SDL_GAMEPAD_BUTTON_LABEL_CROSS;
        break;
    }
    }
    return playStation ? kPlayStation[button] : kXbox[button];
}

// Draws one row and returns the column the user asked to clear, or -1. Clearing is left to the
// caller, while rebinding starts here through StartCapture. Without a keyboard a keyboard-only row
// is not drawn at all.
int BindingRowCells(int rowId, const char* label, const char* prefix, int key, int key2, int button, bool keyboardOnly,
                    const char* pcText)
{
    const bool keyboard = InputHasKeyboard();
    if (keyboardOnly && !keyboard)
        return -1;
    const float S = s_Page.m_fScale;
    const SLauncherState* st = LauncherState();
    const char* name1 = KeyName(key);
    const char* name2 = KeyName(key2);
    const char* pad = GamepadText(button);
    char* help = s_aszHelp[rowId >= 0 && rowId < kHelpRows ? rowId : 0];
    const char* pre = prefix ? prefix : "";
    if (keyboard) {
        char sentence[96];
        // With keys E and F and button A this gives "Key E or F, controller A."
        SDL_snprintf(sentence, sizeof sentence, "%s %s%s%s%s%s.", !name1 && pcText ? "PC:" : "Key",
                     name1 ? name1 : pcText ? pcText : "none", name2 ? " or " : "", name2 ? name2 : "",
                     keyboardOnly ? "" : ", controller ", keyboardOnly ? "" : pad ? pad : "none");
        SDL_snprintf(help, 320, "%s%s%s %s", pre, *pre ? " " : "", sentence,
                     keyboardOnly ? "Left and Right choose the key or the alternate, Enter rebinds it, Delete clears it."
                                  : "Left and Right choose the column, Enter rebinds it, Delete or Triangle / Y clears it.");
    } else {
        SDL_snprintf(help, 320, "%s%sController: %s. Confirm to rebind or press Triangle / Y to clear.", pre, *pre ? " " : "",
                     pad ? pad : "none");
    }

    const SRow row = BeginRow(SentenceCase(label), help, 52.0f * S, 19.0f * S, true);
    // The columns in use: 0 to 2 normally, 0 to 1 for a keyboard-only row, and just 2 without a
    // keyboard.
    const int first = keyboard ? 0 : 2;
    const int last = keyboardOnly ? 1 : 2;
    if (row.m_bFocused) {
        LauncherScreens()->m_bFocusedBindingRow = true;
        if (s_Input.m_bLeft)
            s_lBindingCell = SDL_max(s_lBindingCell - 1, first);
        if (s_Input.m_bRight)
            s_lBindingCell = SDL_min(s_lBindingCell + 1, last);
        // Needed even when no direction is pressed, since the column may come from another row: 2
        // becomes 1 on a keyboard-only row.
        s_lBindingCell = SDL_clamp(s_lBindingCell, first, last);
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* bold = LauncherBoldFont();
    const float right = row.m_vMax.x - 22.0f * S;
    const float mid = (row.m_vMin.y + row.m_vMax.y) / 2.0f;
    const float mouseX = ImGui::GetIO().MousePos.x;
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    for (int j = first; j <= last; ++j) {
        // Centres lie 138 apart at scale 1: the controller column 64 left of `right`, the
        // alternate 202 and the key 340.
        const float centre = right - 138.0f * S * float(2 - j) - 64.0f * S;
        const bool pending = st->m_iCaptureRow == rowId && st->m_iCaptureColumn == j;
        const char* text = pending ? "PRESS..." : j == 2 ? pad : j == 0 ? (name1 ? Upper(name1) : nullptr) : (name2 ? Upper(name2) : nullptr);
        const bool selected = row.m_bFocused && s_lBindingCell == j;
        const float size = text && SDL_strlen(text) == 1 ? 16.0f * S : 14.0f * S;
        const ImVec2 textSize = text ? bold->CalcTextSizeA(size, FLT_MAX, 0.0f, text) : ImVec2(0, 0);
        // The minimum width keeps one-letter names from getting a narrow box.
        const float w = SDL_max(textSize.x + 16.0f * S, 42.0f * S);
        const ImVec2 min(centre - w / 2.0f, mid - 13.0f * S), max(centre + w / 2.0f, mid + 13.0f * S);
        if (text && *text) {
            ImU32 textColour;
            if (selected || pending) {
                list->AddRectFilled(min, max, white, 3.0f * S);
                textColour = LauncherColour::kRed;
            } else {
                list->AddRect(min, max, row.m_bFocused ? IM_COL32(255, 255, 255, 210) : LauncherColour::kGrey, 3.0f * S,
                              ImDrawFlags_None, 1.4f * S);
                textColour = row.m_bFocused ? white : LauncherColour::kInk;
            }
            list->AddText(bold, size, ImVec2(centre - textSize.x / 2.0f, mid - textSize.y / 2.0f), textColour, text);
        } else if (j == 0 && pcText && !selected) {
            // The fixed PC text stands in an empty key column until that cell is selected; then
            // the dash and dashed box show that a key can be set.
            ImFont* font = ImGui::GetFont();
            const ImVec2 pcSize = font->CalcTextSizeA(13.5f * S, FLT_MAX, 0.0f, pcText);
            list->AddText(font, 13.5f * S, ImVec2(centre - pcSize.x / 2.0f, mid - pcSize.y / 2.0f),
                          row.m_bFocused ? IM_COL32(255, 255, 255, 190) : LauncherColour::kGrey, pcText);
        } else {
            const ImU32 dash = selected ? white : row.m_bFocused ? IM_COL32(255, 255, 255, 130) : LauncherColour::kPale;
            list->AddLine(ImVec2(centre - 5.0f * S, mid), ImVec2(centre + 5.0f * S, mid), dash, 1.5f * S);
            if (row.m_bFocused)
                DashedBox(list, min, max, selected ? IM_COL32(255, 255, 255, 210) : IM_COL32(255, 255, 255, 130), S);
        }
        // The whole column takes the click, not just the drawn box. At scale 1 the controller
        // column starts 128 left of `right` and the alternate ends at 130, so no click hits two
        // cells.
        if (row.m_bClicked && mouseX >= right - 138.0f * S * float(3 - j) + 10.0f * S &&
            mouseX <= right - 138.0f * S * float(2 - j) + 8.0f * S) {
            s_lBindingCell = j;
            StartCapture(rowId, j);
        }
    }
    if (!row.m_bFocused)
        return -1;
    // Enter is ignored while a capture runs, because starting again would move its target and its
    // deadline. A click has no such test and does replace it.
    if (s_Input.m_bAccept && st->m_iCaptureRow < 0)
        StartCapture(rowId, s_lBindingCell);
    // Reached by the focused row alone, so other rows don't claim these inputs for the page.
    s_Page.m_bLeftRightClaimed = true;
    s_Page.m_bClearClaimed = true;
    return s_Input.m_bClear ? s_lBindingCell : -1;
}
