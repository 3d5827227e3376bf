// The contracts screen: the contract store's contracts as rows that start the game with the
// chosen contract active, the refresh action, and the focused contract's card (or a help card).
#include "host/configfile.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherquickplay.h"
#include "host/launcher/launcherwidgets.h"
#include "host/mods/modcontracts.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Lists the contracts, remembers which one was last focused and starts the game with the one
// clicked. DrawContractsScreen sets up the shared page state, draws the rows inside a scrolling
// child, then acts on the click and draws the card beside the list. The selection is a contract
// index, with -1 for none, and outlives the frame; LauncherSelectedContract lends it out for
// reading and writing. A refresh can change the store halfway through a frame, so later steps look
// contracts up again by index instead of keeping pointers.
int s_lSelectedContract = -1;

// Draws from top to bottom with y as the running pen position. Nothing is clipped or scrolled
// here, so a long briefing simply runs further down.
void ContractCard(const SModContract* c, ImVec2 at, float width)
{
    const float S = s_Page.m_fScale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    char line[320];
    SDL_snprintf(line, sizeof line, "CONTRACT  \xC2\xB7  %s  \xC2\xB7  BY %s", Upper(c->m_szScene), Upper(c->m_szAuthor));
    float y = at.y;
    TrackedTextAt(list, 13.0f * S, ImVec2(at.x, y), LauncherColour::kRed, line, 2.0f * S, 1);
    y += 26.0f * S;
    ImFont* heavy = LauncherHeavyFont();
    const char* title = Upper(c->m_szTitle);
    // Measured with the same font, size and wrap width as the draw call, so a title that wraps
    // pushes the rest down by its real height.
    const ImVec2 titleSize = heavy->CalcTextSizeA(28.0f * S, FLT_MAX, width, title);
    list->AddText(heavy, 28.0f * S, ImVec2(at.x, y), LauncherColour::kInk, title, nullptr, width);
    y += titleSize.y + 14.0f * S;
    // The body text uses the first font of the atlas, or the current font when the atlas has none.
    ImFont* body = ImGui::GetIO().Fonts->Fonts.Size > 0 ? ImGui::GetIO().Fonts->Fonts[0] : ImGui::GetFont();
    SDL_snprintf(line, sizeof line, "Kill: %s  \xC2\xB7  Disguise: %s", c->m_szKillMethod, c->m_szDisguise);
    list->AddText(body, 16.5f * S, ImVec2(at.x, y), LauncherColour::kBody, line);
    y += 32.0f * S;
    TrackedTextAt(list, 13.0f * S, ImVec2(at.x, y), LauncherColour::kGrey, "TARGETS", 2.2f * S, 1);
    // The clamp bounds the index into m_aszTargets whatever count the contract carries.
    const int targets = SDL_clamp(c->m_iTargetCount, 0, kModContractTargetMax);
    for (int i = 0; i < targets; ++i) {
        // The first target sits 22 S below the heading and later ones 25 S apart, so three targets
        // take 22 + 25 + 25 = 72 S.
        y += i == 0 ? 22.0f * S : 25.0f * S;
        SDL_snprintf(line, sizeof line, "\xE2\x80\xA2  %s", c->m_aszTargets[i]);
        list->AddText(LauncherBoldFont(), 17.5f * S, ImVec2(at.x, y), LauncherColour::kInk, line);
    }
    y += 17.5f * S + 12.0f * S;
    list->AddLine(ImVec2(at.x, y), ImVec2(at.x + width, y), LauncherColour::kRule, 1.0f);
    y += 16.0f * S;
    list->AddText(body, 17.0f * S, ImVec2(at.x, y), LauncherColour::kBody, c->m_szBriefing, nullptr, width);
}

}  // namespace

int* LauncherSelectedContract()
{
    return &s_lSelectedContract;
}

void DrawContractsScreen()
{
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    SLauncherScreens* screens = LauncherScreens();
    const int count = ModContractsCount();
    // The list may have shrunk since the last frame: with 3 contracts left, index 5 falls back to
    // 0, and an empty list gives -1.
    if (s_lSelectedContract >= count)
        s_lSelectedContract = count == 0 ? -1 : 0;
    // The row helpers work from this shared page state, so it has to be reset before the first row
    // is drawn.
    s_Page.m_fWidth = L.m_fContentWidth;
    s_Page.m_iRowCount = 0;
    s_Page.m_bRowsFocused = true;
    s_Page.m_iFocusedRow = screens->m_alFocus[LSCREEN_CONTRACTS];

    const float top = L.m_vMin.y + 112.0f * S;
    const float bottom = L.m_vMax.y - 120.0f * S;
    ImGui::SetCursorScreenPos(ImVec2(L.m_fContentLeft, top));
    // The minimum height matters because ImGui reads a zero or negative child size as relative to
    // the space left, not as a literal height.
    ImGui::BeginChild("Contracts", ImVec2(L.m_fContentWidth, SDL_max(bottom - top, 120.0f * S)), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    s_Page.m_bInsideScrollList = true;
    s_Page.m_vClipMin = ImGui::GetWindowPos();
    s_Page.m_vClipMax = ImVec2(s_Page.m_vClipMin.x + ImGui::GetWindowSize().x, s_Page.m_vClipMin.y + ImGui::GetWindowSize().y);

    GroupLabelActions("COMMUNITY CONTRACTS", nullptr);
    // A click is only noted here and acted on once the list is closed, so the game is not started
    // halfway through the child window.
    int start = -1;
    for (int i = 0; i < count; ++i) {
        const SModContract* c = ModContractsGet(i);
        // A skipped entry draws no row, so row numbers and contract indices can drift apart; that
        // is why the selection below stores i.
        if (!c)
            continue;
        char label[192];
        SDL_snprintf(label, sizeof label, "%s  [%s]", c->m_szTitle, c->m_szScene);
        const char* help = c->m_szBriefing[0] ? c->m_szBriefing : "Click to launch this custom contract.";
        const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
        if (RowValue(row, c->m_bSuitOnly ? "SUIT ONLY" : "ANY DISGUISE", -1.0f, false, -1.0f, false, nullptr) != 0)
            start = i;
        // The last focused contract stays selected while focus is on the refresh row, which keeps
        // its card on screen.
        if (row.m_bFocused)
            s_lSelectedContract = i;
    }
    if (count == 0)
        ActionRow("No contracts found", "Create contracts in-game via the [F12] Mod Inspector or Contracts mod.", nullptr);
    GroupLabelActions("MANAGE", nullptr);
    // This may replace the store after the rows were drawn, leaving count out of date for the rest
    // of the function.
    if (ActionRow("Refresh contracts", "Reload contract JSON files from your user contracts directory.", nullptr))
        ModContractsRefresh();
    ImGui::Dummy(ImVec2(0.0f, 16.0f * S));
    EndScrollList();
    // Focus moves after the rows are drawn, when the page knows how many there are.
    LauncherMoveRowFocus(&screens->m_alFocus[LSCREEN_CONTRACTS]);

    if (start >= 0 && PcGameAvailable()) {
        if (const SModContract* c = ModContractsGet(start)) {
            // The contract is made active before the settings are saved and the game started, so
            // both steps see the choice.
            ModContractsSetActive(c->m_szId);
            SettingsSave();
            LauncherStartGame(true);
        }
    }

    const ImVec2 card(L.m_vMin.x + L.m_fMargin, L.m_vMin.y + 148.0f * S);
    // Checked against a fresh count because a refresh above may have shortened the list in this
    // same frame.
    const SModContract* selected = s_lSelectedContract >= 0 && s_lSelectedContract < ModContractsCount()
                                       ? ModContractsGet(s_lSelectedContract)
                                       : nullptr;
    if (selected)
        ContractCard(selected, card, L.m_fLeftWidth);
    else
        DrawHelpCard(card, L.m_fLeftWidth, "CONTRACTS",
                     "Browse and launch custom Tesker: Ashen Tally contracts.\n\nCreate new contracts in-game by opening the "
                     "[F12] Mod Inspector and clicking 'Add to Contract' on any NPC.");
}
