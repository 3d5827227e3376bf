// The main menu: the title, the entries and their actions, the game source's warning line and
// the version; and whether the configured source is a PC installation.
#include "host/disc.h"
#include "host/launcher/launcher.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/launcherwidgets.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"
#include "host/settings.h"

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Builds the main menu anew each frame from the game source and the mod state, then handles its
// input and drawing. DrawMainMenu asks PcGameAvailable, has BuildEntries fill a local array, lays
// out the buttons, settles the focus from mouse and keys, draws the labels and hands a chosen
// entry to Run at the end. Run acts through the launcher state or the screen entry functions. The
// focus slot in LauncherScreens and the answer in s_PcCache carry over between frames; the entries
// do not.
enum EEntryAction { ENTRY_PLAY, ENTRY_QUICKPLAY, ENTRY_CONTRACTS, ENTRY_MODS, ENTRY_SETTINGS, ENTRY_QUIT };

struct SEntry {
    char m_szLabel[64];
    bool m_bEnabled;
    EEntryAction m_eAction;
};

struct SPcCache {
    char m_szPath[1024];
    bool m_bKnown;
    bool m_bAnswer;
};
SPcCache s_PcCache;

// Fills `entries`, which needs room for six, and returns how many were written: six with contracts
// enabled, five without.
int BuildEntries(SEntry* entries)
{
    const bool pc = PcGameAvailable();
    int n = 0;
    const auto add = [&](const char* label, bool enabled, EEntryAction action) {
        SDL_strlcpy(entries[n].m_szLabel, label, sizeof entries[n].m_szLabel);
        entries[n].m_bEnabled = enabled;
        entries[n].m_eAction = action;
        ++n;
    };
    // Enabled without an installation too, because Run then opens the file dialog instead of
    // starting the game.
    add(pc ? "PLAY" : "SELECT PC ZIP", true, ENTRY_PLAY);
    add("QUICK PLAY", pc, ENTRY_QUICKPLAY);
    // This entry is optional and shifts those after it by one, so an index does not identify an
    // entry; its action does.
    if (ModManagerContractsEnabled()) {
        char label[64];
        const int count = ModContractsCount();
        if (count > 0)
            SDL_snprintf(label, sizeof label, "CONTRACTS (%d)", count);
        else
            SDL_strlcpy(label, "CONTRACTS", sizeof label);
        add(label, pc, ENTRY_CONTRACTS);
    }
    char mods[64];
    const int user = ModManagerUserActiveCount();
    if (ModManagerSafeMode())
        SDL_strlcpy(mods, "MODS (SAFE)", sizeof mods);
    else if (user > 0)
        SDL_snprintf(mods, sizeof mods, "MODS (%d)", user);
    else
        SDL_strlcpy(mods, "MODS", sizeof mods);
    add(mods, true, ENTRY_MODS);
    add("SETTINGS", true, ENTRY_SETTINGS);
    add("QUIT", true, ENTRY_QUIT);
    return n;
}

void Run(const SEntry& entry)
{
    SLauncherState* st = LauncherState();
    switch (entry.m_eAction) {
    case ENTRY_PLAY:
        if (PcGameAvailable()) {
            LauncherStartGame(false);
        } else if (!st->m_bDialogOpen) {
            // Static because SDL may read the filter after this call has returned, until the
            // dialog's callback runs.
            static const SDL_DialogFileFilter filter = {"ZIP archives", "zip"};
            // Set before the dialog is shown, so choosing the entry again meanwhile does not open
            // a second one.
            st->m_bDialogOpen = true;
            st->m_iDialogTarget = 3;
            const char* source = LauncherGameSource();
            SDL_ShowOpenFileDialog(DialogDone, st, static_cast<SDL_Window*>(st->m_pWindow), &filter, 1,
                                   source && *source ? source : nullptr, false);
        }
        break;
    case ENTRY_QUICKPLAY: LauncherToQuickPlay(); break;
    case ENTRY_CONTRACTS: LauncherToContracts(); break;
    case ENTRY_MODS: LauncherToMods(); break;
    case ENTRY_SETTINGS: LauncherToSettings(); break;
    case ENTRY_QUIT: st->m_bRunning = false; break;
    }
}

}  // namespace

// Keyed on the configured text, so a source that is not an installation (a ZIP without one is
// remembered by nobody else) is opened once, not every time a frame asks.
bool PcGameAvailable()
{
    const char* path = Settings()->m_szPcInstall;
    if (s_PcCache.m_bKnown && SDL_strcmp(path, s_PcCache.m_szPath) == 0)
        return s_PcCache.m_bAnswer;
    SDL_strlcpy(s_PcCache.m_szPath, path, sizeof s_PcCache.m_szPath);
    s_PcCache.m_bKnown = true;
    // Stored before the source is opened, so a failed open and an empty path are both remembered
    // as a no.
    s_PcCache.m_bAnswer = false;
    if (*path && DiscOpen(path)) {
        s_PcCache.m_bAnswer = DiscIsPcInstall();
        DiscClose();
    }
    return s_PcCache.m_bAnswer;
}

bool LauncherSourceSet()
{
    return Settings()->m_szPcInstall[0] != '\0';
}

void DrawMainMenu()
{
    SLauncherState* st = LauncherState();
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    const float height = L.m_vMax.y - L.m_vMin.y;
    const bool pc = PcGameAvailable();
    // Without an installation the null source drops a loaded model. A capture loads on this
    // thread, so the load has ended before the menu is drawn.
    LauncherModelEnsureLoaded(pc ? LauncherGameSource() : nullptr, st->m_pszCapturePath != nullptr);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float left = L.m_vMin.x + L.m_fMargin;
    TrackedTextAt(list, 19.0f * S, ImVec2(left, L.m_vMin.y + SDL_max(0.088f * height, 44.0f * S)), LauncherColour::kInk,
                  "KELVANE", 3.4f * S, 1);

    SEntry entries[6];
    const int count = BuildEntries(entries);
    // Six entries get smaller rows, so the list keeps about the same height: 6 x 84 = 504 against
    // 5 x 96 = 480, before scaling.
    const float fontSize = (count == 6 ? 78.0f : 92.0f) * S;
    const float rowHeight = (count == 6 ? 84.0f : 96.0f) * S;
    const float top = L.m_vMin.y + SDL_max(0.165f * height, 108.0f * S);
    int& focus = LauncherScreens()->m_alFocus[LSCREEN_MENU];
    // The list can shrink between frames: focus 5 on QUIT becomes 4 when the contracts entry goes.
    focus = SDL_clamp(focus, 0, count - 1);
    ImFont* heavy = LauncherHeavyFont();
    int run = -1;
    ImVec2 textAt[6], textSize[6], boxMin[6], boxMax[6];
    for (int i = 0; i < count; ++i) {
        textSize[i] = heavy->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, entries[i].m_szLabel);
        boxMin[i] = ImVec2(left - 16.0f * S, top + rowHeight * float(i));
        boxMax[i] = ImVec2(boxMin[i].x + SDL_max(textSize[i].x + 40.0f * S, 360.0f * S), boxMin[i].y + rowHeight);
        textAt[i] = ImVec2(left, boxMin[i].y + (rowHeight - textSize[i].y) / 2.0f);
        ImGui::SetCursorScreenPos(boxMin[i]);
        ImGui::PushID(i);
        const bool clicked = ImGui::InvisibleButton("##entry", ImVec2(boxMax[i].x - boxMin[i].x, rowHeight));
        ImGui::PopID();
        if (!entries[i].m_bEnabled)
            continue;
        // A pointer at rest must not pull the focus back from the keys, so hovering counts when
        // the mouse moved or clicked.
        if (ImGui::IsItemHovered() && (s_Input.m_bMouseMoved || clicked))
            focus = i;
        if (clicked)
            run = i;
    }
    const auto step = [&](int dir) {
        for (int n = 1; n <= count; ++n) {
            // Wraps at both ends and passes over disabled entries: up from 0 of 6 gives -1, then
            // 5. Without an installation but with contracts listed, down from 0 skips 1 and 2 and
            // lands on MODS at 3.
            const int i = ((focus + dir * n) % count + count) % count;
            if (entries[i].m_bEnabled) {
                focus = i;
                return;
            }
        }
    };
    if (s_Input.m_bDown)
        step(1);
    if (s_Input.m_bUp)
        step(-1);
    // A click wins over the accept key. The focused entry is checked because it may have been
    // disabled since it got the focus.
    if (run < 0 && s_Input.m_bAccept && entries[focus].m_bEnabled)
        run = focus;

    SetFocusTarget(boxMin[focus], boxMax[focus], false, ImVec2(), ImVec2());
    const bool plain = st->m_pszCapturePath != nullptr;
    for (int i = 0; i < count; ++i) {
        ImU32 colour = entries[i].m_bEnabled ? LauncherColour::kInk : LauncherColour::kRule;
        if (entries[i].m_bEnabled) {
            const float v = plain ? (i == focus ? 1.0f : 0.0f)
                                  : LauncherFocusCoverage(textAt[i], ImVec2(textAt[i].x + textSize[i].x, textAt[i].y + textSize[i].y));
            colour = LauncherLerpWhite(colour, v);
        }
        list->AddText(heavy, fontSize, textAt[i], colour, entries[i].m_szLabel);
    }

    if (!pc) {
        // A dialog that could not open is reported first, then a source that is set but
        // unsuitable, then a missing source.
        const char* warning = st->m_bNoDialog ? "No file dialog could open here. Name the installation with "
                                                "--pc-install <path> or game.pc_install in kvn.config.json."
                              : LauncherSourceSet() ? "Selected source is not a Ashen Tally PC installation."
                                                    : "No Ashen Tally PC installation found.";
        ImFont* bold = LauncherBoldFont();
        const float size = 16.0f * S;
        const ImVec2 box = bold->CalcTextSizeA(size, FLT_MAX, L.m_fLeftWidth, warning);
        list->AddText(bold, size, ImVec2(left, L.m_vMax.y - 52.0f * S - box.y / 2.0f), LauncherColour::kRed, warning, nullptr,
                      L.m_fLeftWidth);
    }
    ImFont* font = ImGui::GetIO().Fonts->Fonts.Size > 0 ? ImGui::GetIO().Fonts->Fonts[0] : ImGui::GetFont();
    const ImVec2 version = font->CalcTextSizeA(11.5f * S, FLT_MAX, 0.0f, "v0.1.1");
    list->AddText(font, 11.5f * S, ImVec2(L.m_vMax.x - L.m_fMargin - version.x, L.m_vMax.y - 18.0f * S - version.y),
                  LauncherColour::kGrey, "v0.1.1");
    // Acts once everything is drawn, so an action cannot change state halfway through the menu's
    // layout.
    if (run >= 0)
        Run(entries[run]);
}
