// The mods screen: the active gamemode, the installed mods switched on and off and reordered,
// the settings of built-in gamemodes and enabled mods, the network switch, and the focused mod's
// card (or the help card with the mods folder).
#include "host/configfile.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherwidgets.h"
#include "host/mods/modmanager.h"
#include "host/mods/modsettings.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Draws the mods screen anew on each call and applies what the player changes on it at once. Rows
// take their numbers from s_Page.m_iRowCount in drawing order, and the one whose number equals
// m_iFocusedRow is focused. DrawModsScreen resets that page state, draws the gamemode row, then
// fills a scrolling child with settings, installed mods and the network switch. A focused row that
// belongs to a mod stores its index in m_lSelectedMod, which is why the card comes last. Mod
// indices are positions in the load order, so a reorder must carry both focus and selection along.
constexpr const char* kDash = "\xE2\x80\x94";
constexpr const char* kToggleHelp = "Toggle this mod on or off. Use Q / E (or LB / RB) to change load order.";
constexpr const char* kNetworkHelp =
    "Let mods send and receive UDP datagrams on this computer and the local network. Off by default.";

// The row values point into these buffers. Each title is cut to 63 bytes plus the terminator, and
// DrawModsScreen offers at most 64 choices to match.
char s_aszGamemodeChoices[64][64];
const char* s_apszGamemodeChoices[64];

// An empty tab name marks a setting that no settings tab shows. The caller uses this to leave out
// the heading of a gamemode whose settings all have tabs.
bool HasUntabbedSetting(const SModInfo* mod)
{
    for (int s = 0; s < mod->m_iSettingCount && s < kModMaxSettings; ++s)
        if (!mod->m_aSettings[s].m_szTab[0])
            return true;
    return false;
}

// The rows of one mod's settings without a tab; a focused one selects the mod.
void SettingRows(int m, const SModInfo* mod, bool untabbedOnly)
{
    // The second bound keeps a count above kModMaxSettings from reading past the settings array.
    for (int s = 0; s < mod->m_iSettingCount && s < kModMaxSettings; ++s) {
        if (untabbedOnly && mod->m_aSettings[s].m_szTab[0])
            continue;
        if (!ModManagerSettingVisible(m, s))
            continue;
        // The number the next row will take. With 5 rows drawn it is 5; if ModSettingRow adds one
        // the count becomes 6, and focus on row 5 selects this mod. If the count does not grow, no
        // row was added and the selection stays as it was.
        const int before = s_Page.m_iRowCount;
        ModSettingRow(m, s, mod->m_szDescription);
        if (s_Page.m_iRowCount > before && s_Page.m_bRowsFocused && s_Page.m_iFocusedRow == before)
            LauncherScreens()->m_lSelectedMod = m;
    }
}

void Heading(const char* prefix, const char* name)
{
    char text[160];
    // The two escaped bytes are the UTF-8 middle dot. A long name is cut to fit the buffer,
    // terminator included.
    SDL_snprintf(text, sizeof text, "%s  \xC2\xB7  %s", prefix, Upper(name));
    GroupLabelActions(text, nullptr);
}

// The installed mods' rows, with reordering by the previous and next keys.
void InstalledRows()
{
    const float S = s_Page.m_fScale;
    GroupLabelActions("INSTALLED MODS", nullptr);
    if (ModManagerUserCount() == 0) {
        // Without spacing the Dummy below takes exactly 40 scaled units.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddText(LauncherBoldFont(), 17.5f * S, ImVec2(at.x + 18.0f * S, at.y + 8.0f * S),
                                            LauncherColour::kGrey,
                                            "No mods found. Drop .zip archives or mod folders into the mods folder.");
        // Text put straight on the draw list does not move the cursor, so this reserves its height
        // and keeps the next group from being drawn over it.
        ImGui::Dummy(ImVec2(0.0f, 40.0f * S));
        ImGui::PopStyleVar();
        return;
    }
    const bool safe = ModManagerSafeMode();
    const int count = ModManagerCount();
    // The ends of the user mods' range, which stop a reorder from going past the first or last of
    // them. Built-in mods are passed over, so these need not be 0 and count - 1.
    int firstUser = -1, lastUser = -1;
    for (int m = 0; m < count; ++m)
        if (const SModInfo* mod = ModManagerGet(m); mod && !mod->m_bBuiltIn) {
            if (firstUser < 0)
                firstUser = m;
            lastUser = m;
        }
    // The loop only notes the wanted move. Applying it there would shift the mod indices while the
    // rows are still being drawn from them.
    int move = 0, moveIndex = -1, moveRow = -1;
    for (int m = 0; m < count; ++m) {
        const SModInfo* mod = ModManagerGet(m);
        // A skipped mod takes no row number, so m and the row number differ and have to be tracked
        // apart.
        if (!mod || mod->m_bBuiltIn)
            continue;
        char label[128];
        if (mod->m_bHasGamemode)
            SDL_snprintf(label, sizeof label, "%s  [MODE]", mod->m_szName);
        else
            SDL_strlcpy(label, mod->m_szName, sizeof label);
        // Read before BeginRow, so it is the number of the row about to be drawn.
        const int index = s_Page.m_iRowCount;
        // A mod that failed to load shows its status as the help text. The result of RowValue is
        // dropped here, so the row cannot be switched on.
        if (mod->m_bErrorEntry) {
            const SRow row = BeginRow(label, mod->m_szStatus, 52.0f * S, 19.0f * S, true);
            RowValue(row, "ERROR", -1.0f, false, -1.0f, false, nullptr);
        } else {
            const char* help = mod->m_szDescription[0] ? mod->m_szDescription : kToggleHelp;
            const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, !safe);
            const bool on = mod->m_bEnabled != 0;
            // A step in either direction flips the switch, as there are just two states. In safe
            // mode the value is a dash and the step is ignored.
            const int step = RowValue(row, safe ? kDash : on ? "ON" : "OFF", -1.0f, true, -1.0f, !on, nullptr);
            if (!safe && step != 0)
                ModManagerToggle(m);
        }
        // This stands outside the branches above, so error entries can be selected and reordered
        // too.
        if (s_Page.m_bRowsFocused && s_Page.m_iFocusedRow == index) {
            LauncherScreens()->m_lSelectedMod = m;
            // The previous key wins when both are pressed in one frame. On the first user mod it
            // does nothing, and the next key does nothing on the last.
            if (s_Input.m_bPrevious && m != firstUser)
                move = -1, moveIndex = m, moveRow = index;
            else if (s_Input.m_bNext && m != lastUser)
                move = 1, moveIndex = m, moveRow = index;
        }
    }
    if (move != 0) {
        // Focus and selection follow only when the manager reports a move; otherwise they would
        // land on a neighbour that stayed in place.
        const bool moved = move < 0 ? ModManagerMoveUp(moveIndex) : ModManagerMoveDown(moveIndex);
        if (moved) {
            // The neighbouring user mod's row is one row away.
            s_Page.m_iFocusedRow = moveRow + move;
            s_Page.m_bScrollToFocus = true;
            // The loop stored the old index, and the card is drawn later in this frame. A mod at
            // index 4 on row 7 that moves up ends with index 3 selected and row 6 focused.
            LauncherScreens()->m_lSelectedMod = moveIndex + move;
        }
    }
}

void NetworkRow()
{
    const float S = s_Page.m_fScale;
    GroupLabelActions("NETWORK", nullptr);
    SSettingsSDL* s = Settings();
    const SRow row = BeginRow("Allow Mod Networking", kNetworkHelp, 52.0f * S, 19.0f * S, true);
    const bool on = s->m_bAllowModNetworking;
    // A step in either direction flips the setting, and it is saved at once rather than when the
    // screen is left.
    if (RowValue(row, on ? "ON" : "OFF", -1.0f, true, -1.0f, !on, nullptr) != 0) {
        s->m_bAllowModNetworking = !on;
        SettingsSave();
    }
}

// The position of a user mod among the mods that are not built in, from 1.
int OrderNumber(int index)
{
    int n = 0;
    // The range includes index itself, so a user mod counts itself. With built-in, user, built-in,
    // user in the list, index 3 gives 2.
    for (int m = 0; m <= index && m < ModManagerCount(); ++m)
        if (const SModInfo* mod = ModManagerGet(m); mod && !mod->m_bBuiltIn)
            ++n;
    return n;
}

// The tests run from the strongest state down: an error hides the rest, and an active mod is not
// also reported as merely enabled.
const char* StatusWord(const SModInfo* mod)
{
    if (mod->m_bErrorEntry)
        return "NOT LOADED";
    if (ModManagerIsModActive(mod))
        return "ACTIVE";
    if (mod->m_bEnabled) {
        const char* active = ModManagerActiveGamemodeId();
        // Reached by a mod that is enabled but not active. A mod without a gamemode, or the one
        // whose gamemode is chosen, is waiting to be loaded; another gamemode mod first has to be
        // selected. The ids are compared without regard to case, and a null active id counts as no
        // match.
        if (!mod->m_bHasGamemode || (active && SDL_strcasecmp(active, mod->m_szGamemodeId) == 0))
            return "ENABLED, NOT LOADED";
        return "ENABLED (SELECT IN GAMEMODE)";
    }
    return "DISABLED";
}

// Lays the card out from the top down: y is the top of the next block and grows by the block's
// height plus a gap. An index without a mod draws nothing.
void ModCard(int index, ImVec2 at, float width)
{
    const SModInfo* mod = ModManagerGet(index);
    if (!mod)
        return;
    const float S = s_Page.m_fScale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Refilled for three lines in turn, so each has to be drawn before the next is formatted.
    char line[256];
    if (mod->m_bBuiltIn)
        SDL_snprintf(line, sizeof line, "%s  \xC2\xB7  BUILT-IN", ModCategoryName(mod->m_eCategory));
    else
        SDL_snprintf(line, sizeof line, "%s  \xC2\xB7  ORDER #%d  \xC2\xB7  %s", ModCategoryName(mod->m_eCategory),
                     OrderNumber(index), mod->m_bIsArchive ? "ZIP" : "FOLDER");
    float y = at.y;
    TrackedTextAt(list, 13.0f * S, ImVec2(at.x, y), LauncherColour::kRed, line, 2.0f * S, 1);
    // The line's height plus the gap below it: 27 units at scale 1.
    y += 13.0f * S + 14.0f * S;
    ImFont* heavy = LauncherHeavyFont();
    const char* name = Upper(mod->m_szName);
    // Measured with the same font, size and wrap width as it is drawn, so a name that wraps onto a
    // second line pushes the rest of the card down.
    const ImVec2 nameSize = heavy->CalcTextSizeA(28.0f * S, FLT_MAX, width, name);
    list->AddText(heavy, 28.0f * S, ImVec2(at.x, y), LauncherColour::kInk, name, nullptr, width);
    y += nameSize.y + 10.0f * S;
    // The first font of the atlas is the body font; the current font stands in while the atlas is
    // empty.
    ImFont* body = ImGui::GetIO().Fonts->Fonts.Size > 0 ? ImGui::GetIO().Fonts->Fonts[0] : ImGui::GetFont();
    SDL_snprintf(line, sizeof line, "Version %s  \xC2\xB7  by %s", mod->m_szVersion, mod->m_szAuthor);
    list->AddText(body, 16.5f * S, ImVec2(at.x, y), LauncherColour::kBody, line);
    y += 16.5f * S + 8.0f * S;
    SDL_snprintf(line, sizeof line, "%s  \xC2\xB7  %s", StatusWord(mod), mod->m_szId);
    // Green is kept for mods that are active now; an enabled mod that is not active stays grey
    // like a disabled one.
    const ImU32 statusColour = ModManagerIsModActive(mod) ? IM_COL32(23, 130, 61, 255) : LauncherColour::kGrey;
    list->AddText(LauncherBoldFont(), 14.5f * S, ImVec2(at.x, y), statusColour, line);
    y += 14.5f * S + 16.0f * S;
    list->AddLine(ImVec2(at.x, y), ImVec2(at.x + width, y), LauncherColour::kRule, 1.0f);
    y += 16.0f * S;
    const char* description = mod->m_szDescription[0] ? mod->m_szDescription : "No description provided.";
    const ImVec2 descSize = body->CalcTextSizeA(17.0f * S, FLT_MAX, width, description);
    list->AddText(body, 17.0f * S, ImVec2(at.x, y), LauncherColour::kBody, description, nullptr, width);
    y += descSize.y + 14.0f * S;
    if (mod->m_szStatus[0]) {
        // Leaves 10 units of padding on both sides: a width of 400 at scale 1 wraps at 380. The
        // box is 16 units taller than the text, which starts 8 below its top.
        const float wrap = width - 20.0f * S;
        const ImVec2 size = body->CalcTextSizeA(15.5f * S, FLT_MAX, wrap, mod->m_szStatus);
        // The box goes on the list before the text, since later items are drawn over earlier ones.
        list->AddRectFilled(ImVec2(at.x, y), ImVec2(at.x + width, y + size.y + 16.0f * S), LauncherColour::kRed);
        list->AddText(body, 15.5f * S, ImVec2(at.x + 10.0f * S, y + 8.0f * S), IM_COL32(255, 255, 255, 255), mod->m_szStatus,
                      nullptr, wrap);
    }
}

}  // namespace

// The order here matters: the page state is reset before the first row, focus is moved after the
// last one, and the card is drawn once the rows have set the selection.
void DrawModsScreen()
{
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    SLauncherScreens* screens = LauncherScreens();
    // Cleared on each call, so the help card returns as soon as focus leaves the mods' rows.
    screens->m_lSelectedMod = -1;
    s_Page.m_fWidth = L.m_fContentWidth;
    s_Page.m_iRowCount = 0;
    s_Page.m_bRowsFocused = true;
    s_Page.m_iFocusedRow = screens->m_alFocus[LSCREEN_MODS];
    float top = L.m_vMin.y + 112.0f * S;
    ImGui::SetCursorScreenPos(ImVec2(L.m_fContentLeft, top));

    const int choices = ModManagerGamemodeChoiceCount();
    // A single choice leaves nothing to pick, so the row is left out and the list starts higher.
    if (choices >= 2) {
        const int count = SDL_min(choices, 64);
        for (int i = 0; i < count; ++i) {
            SDL_strlcpy(s_aszGamemodeChoices[i], Upper(ModManagerGamemodeChoiceTitle(i)), sizeof s_aszGamemodeChoices[i]);
            s_apszGamemodeChoices[i] = s_aszGamemodeChoices[i];
        }
        const SRow row = BeginRow("Active gamemode",
                                  "Select Campaign, a built-in gamemode, or an enabled gamemode mod. Only one gamemode runs at a time.",
                                  52.0f * S, 19.0f * S, true);
        const int current = SDL_clamp(ModManagerActiveGamemodeChoice(), 0, count - 1);
        const int step = RowValue(row, s_apszGamemodeChoices[current], -1.0f, true, -1.0f, false, nullptr);
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one. With 3 choices, stepping back from 0 gives -1, then 2, the last choice.
        if (step != 0)
            ModManagerSetActiveGamemodeChoice(((current + step) % count + count) % count);
        // The list starts below the gamemode row when there is one.
        top = ImGui::GetCursorScreenPos().y;
    }

    const float bottom = L.m_vMax.y - 120.0f * S;
    ImGui::SetCursorScreenPos(ImVec2(L.m_fContentLeft, top));
    // The lower bound keeps the list usable, and its height positive, in a very short window.
    ImGui::BeginChild("Mods", ImVec2(L.m_fContentWidth, SDL_max(bottom - top, 120.0f * S)), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    s_Page.m_bInsideScrollList = true;
    s_Page.m_vClipMin = ImGui::GetWindowPos();
    s_Page.m_vClipMax = ImVec2(s_Page.m_vClipMin.x + ImGui::GetWindowSize().x, s_Page.m_vClipMin.y + ImGui::GetWindowSize().y);

    const int count = ModManagerCount();
    for (int m = 0; m < count; ++m) {
        const SModInfo* mod = ModManagerGet(m);
        // A built-in gamemode gets a settings group only while it is active and has a setting
        // without a tab.
        if (!mod || !mod->m_bBuiltIn || !mod->m_bHasGamemode || !ModManagerIsModActive(mod) || !HasUntabbedSetting(mod))
            continue;
        Heading("GAMEMODE", mod->m_szName);
        SettingRows(m, mod, true);
    }
    InstalledRows();
    // Runs after InstalledRows and fetches the mods again, so it works on the order a move has
    // just left.
    for (int m = 0; m < count; ++m) {
        const SModInfo* mod = ModManagerGet(m);
        if (!mod || mod->m_bBuiltIn || mod->m_bErrorEntry || !mod->m_bEnabled || mod->m_iSettingCount <= 0)
            continue;
        Heading("SETTINGS", mod->m_szName);
        // Settings with a tab are listed here too, unlike those of the built-in gamemodes above.
        SettingRows(m, mod, false);
    }
    NetworkRow();
    ImGui::Dummy(ImVec2(0.0f, 16.0f * S));
    EndScrollList();
    LauncherMoveRowFocus(&screens->m_alFocus[LSCREEN_MODS]);

    const ImVec2 card(L.m_vMin.x + L.m_fMargin, L.m_vMin.y + 148.0f * S);
    if (screens->m_lSelectedMod >= 0) {
        ModCard(screens->m_lSelectedMod, card, L.m_fLeftWidth);
    } else {
        // Zeroed, so the text below stays well formed if nothing is written into it.
        char folder[1024] = {};
        ModManagerModsFolder(folder, sizeof folder);
        // The focused row may have no help or an empty one; the general text then takes its place.
        const char* help = s_Page.m_pszFocusedHelp && *s_Page.m_pszFocusedHelp ? s_Page.m_pszFocusedHelp
                                                                                 : "Manage Lua gameplay, HUD, and asset mods.";
        char text[1600];
        SDL_snprintf(text, sizeof text, "%s\n\nMods folder:\n%s\n\nHot-reload unpacked mods in game with F6.", help, folder);
        DrawHelpCard(card, L.m_fLeftWidth, "MODS", text);
    }
}
