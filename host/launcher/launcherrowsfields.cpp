// Rows that edit text, show a value, act, or pick a file or folder.
#include "host/launcher/launcherrows.h"

#include "host/launcher/launcherwidgets.h"
#include "host/pcdata/pczip.h"
#include "host/settings.h"

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Keeps one text edit alive across frames and lets the other rows answer a click or Accept.
// s_szEdit holds the text of the field whose ID is in s_EditId, since TextRow's own buffer lasts
// one frame; s_FocusId carries an Accept press to the next frame, where it focuses the field.
// FileRow only starts a dialog: the chosen path comes back through LauncherState, not through the
// row's path argument.
char s_szEdit[1024];
ImGuiID s_EditId = 0;
ImGuiID s_FocusId = 0;

void RightChevron(ImDrawList* list, const SRow& row)
{
    const float S = s_Page.m_fScale;
    const float g = row.m_vMax.x - 26.0f * S;
    const float d = 6.5f * S;
    const float m = (row.m_vMin.y + row.m_vMax.y) / 2.0f;
    const ImVec2 points[3] = {ImVec2(g - 0.45f * d, m - d), ImVec2(g + 0.55f * d, m), ImVec2(g - 0.45f * d, m + d)};
    list->AddPolyline(points, 3, row.m_bFocused ? IM_COL32(255, 255, 255, 255) : LauncherColour::kGrey, ImDrawFlags_None,
                      1.7f * S);
}

}  // namespace

bool TextRow(const char* label, const char* help, const char* current, int maxLength, char* out, size_t outSize,
             bool enabled, const char* hint)
{
    const float S = s_Page.m_fScale;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // The row count is the index BeginRow will give this row further down, so the ID is unique on
    // the page and stable while the rows keep their order.
    ImGui::PushID(s_Page.m_iRowCount);
    const ImGuiID id = ImGui::GetID("##text");
    char shown[1024];
    const int bufferSize = SDL_clamp(maxLength + 1, 1, int(sizeof shown));
    // A stored text longer than the field is shown (and edited) cut to the field's length.
    SDL_strlcpy(shown, s_EditId == id ? s_szEdit : (current ? current : ""), size_t(bufferSize));
    if (id == s_FocusId) {
        ImGui::SetKeyboardFocusHere();
        s_FocusId = 0;
    }
    // The field is submitted before the row's invisible button, which covers the same strip, so
    // that the field gets the mouse first.
    ImGui::SetCursorScreenPos(ImVec2(start.x + s_Page.m_fWidth - 42.0f * S - 250.0f * S,
                                     start.y + (52.0f * S - ImGui::GetFrameHeight()) / 2.0f));
    ImGui::SetNextItemWidth(250.0f * S);
    ImGui::BeginDisabled(!enabled);
    // An empty field shows, greyed, what it stands for (the default directory).
    if (hint && hint[0])
        ImGui::InputTextWithHint("##text", hint, shown, size_t(bufferSize));
    else
        ImGui::InputText("##text", shown, size_t(bufferSize));
    ImGui::EndDisabled();
    const bool active = ImGui::IsItemActive();
    bool committed = false;
    if (ImGui::IsItemActivated() && s_EditId != id) {
        SDL_strlcpy(s_szEdit, shown, sizeof s_szEdit);
        s_EditId = id;
    } else if (active && s_EditId == id) {
        SDL_strlcpy(s_szEdit, shown, sizeof s_szEdit);
    }
    // Leaving the field commits only text that differs from current. The next frame shows current
    // again, so the caller has to store out there or the edit vanishes from view.
    if (ImGui::IsItemDeactivated()) {
        if (s_EditId == id && SDL_strcmp(shown, current ? current : "") != 0 && out && outSize) {
            SDL_strlcpy(out, shown, outSize);
            committed = true;
        }
        s_EditId = 0;
    }
    ImGui::PopID();
    // Goes back to the row's start so that BeginRow lays its strip over the field rather than
    // below it.
    ImGui::SetCursorScreenPos(start);
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, enabled);
    if (row.m_bFocused && !active && s_Input.m_bAccept)
        s_FocusId = id;
    return committed;
}

// Takes no index from the page, so it can't be focused and the rows after it number on as if it
// weren't there. The value is centred 160 S from the right edge, as in RowValue's plain form.
void InfoRow(const char* label, const char* value)
{
    const float S = s_Page.m_fScale;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + s_Page.m_fWidth, min.y + 52.0f * S);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddLine(ImVec2(min.x, max.y - 0.5f), ImVec2(max.x, max.y - 0.5f), LauncherColour::kRule, 1.0f);
    ImFont* font = LauncherBoldFont();
    const float mid = (min.y + max.y) / 2.0f;
    if (label) {
        const ImVec2 size = font->CalcTextSizeA(19.0f * S, FLT_MAX, 0.0f, label);
        list->AddText(font, 19.0f * S, ImVec2(min.x + 18.0f * S, mid - size.y / 2.0f), LauncherColour::kGrey, label);
    }
    if (value) {
        const ImVec2 size = font->CalcTextSizeA(17.5f * S, FLT_MAX, 0.0f, value);
        const float centre = max.x - 22.0f * S - 138.0f * S;
        list->AddText(font, 17.5f * S, ImVec2(centre - size.x / 2.0f, mid - size.y / 2.0f), LauncherColour::kGrey, value);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::Dummy(ImVec2(s_Page.m_fWidth, 52.0f * S));
    ImGui::PopStyleVar();
}

// path must not be null. The result lasts until the next call and is cut to 255 bytes. A lone "/"
// gives an empty name, as that separator is kept and nothing follows it.
const char* LauncherPathName(const char* path)
{
    // The last component, a trailing separator left out: "/games/Kit/" gives "Kit".
    static char s_szName[256];
    size_t end = SDL_strlen(path);
    while (end > 1 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
        --start;
    const size_t n = SDL_min(end - start, sizeof s_szName - 1);
    SDL_memcpy(s_szName, path + start, n);
    s_szName[n] = '\0';
    return s_szName;
}

bool ActionRow(const char* label, const char* help, const char* value)
{
    const float S = s_Page.m_fScale;
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
    if (value)
        RowValue(row, value, -1.0f, false, -1.0f, false, nullptr);
    else
        RightChevron(ImGui::GetWindowDrawList(), row);
    return row.m_bClicked || (row.m_bFocused && s_Input.m_bAccept);
}

void FileRow(const char* label, const char* help, char* path, int kind)
{
    const float S = s_Page.m_fScale;
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
    // The ZIP row names a ZIP only: a folder source is shown on the folder row.
    const bool shown = path[0] && (kind != 3 || PcZipSource(path));
    RowValue(row, shown ? Upper(LauncherPathName(path)) : "NONE", -1.0f, false, -1.0f, false, nullptr);
    RightChevron(ImGui::GetWindowDrawList(), row);

    SLauncherState* state = LauncherState();
    // m_bDialogOpen is set before the dialog is shown, so further presses open no second one while
    // it stays set.
    if ((row.m_bClicked || (row.m_bFocused && s_Input.m_bAccept)) && !state->m_bDialogOpen) {
        state->m_bDialogOpen = true;
        auto* window = static_cast<SDL_Window*>(state->m_pWindow);
        if (kind == 3) {
            // SDL may read the filter until the callback has run, which can be after this function
            // has returned, hence static.
            static const SDL_DialogFileFilter s_Filter = {"ZIP archives", "zip"};
            state->m_iDialogTarget = 3;
            const char* source = Settings()->m_szPcInstall;
            SDL_ShowOpenFileDialog(DialogDone, state, window, &s_Filter, 1, *source ? source : nullptr, false);
        } else {
            state->m_iDialogTarget = kind;
            SDL_ShowOpenFolderDialog(DialogDone, state, window, path[0] ? path : nullptr, false);
        }
    }
    if (row.m_bFocused) {
        // Claimed even when path is already empty. Clearing edits the caller's buffer after the
        // value was drawn, so NONE shows from the next frame.
        s_Page.m_bClearClaimed = true;
        if (s_Input.m_bClear)
            path[0] = '\0';
    }
}
