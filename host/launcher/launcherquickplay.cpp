// The quick play screen: Mission, Difficulty, Gamemode and Loadout rows, the "Loadout" region
// with the gamemode's settings, weapons, upgrades and equipment, and START MISSION (also the
// start key anywhere on the screen) while the game source is a PC installation.
#include "host/cli.h"
#include "host/configfile.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherquickplay.h"
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "game/campaign/levellinking.h"
#include "host/mods/modmanager.h"
#include "host/mods/modsettings.h"
#include "host/session.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

// Draws the quick play screen and applies each choice as it is made. DrawQuickPlayScreen settles
// mission, difficulty and gamemode first, because whether the loadout rows appear is asked of
// QuickPlayOffersLoadout afterwards. Mission and difficulty live in QuickStart() and are copied to
// Settings(), while the loadout being edited is reached through the Loadout functions and written
// back as text to the chosen slot. The settings are saved when something changed and again just
// before a start.
const char* const s_Difficulties[4] = {"ROOKIE", "NORMAL", "EXPERT", "PROFESSIONAL"};

namespace {

// One buffer for each mission the row can show; QuickPlayListedLevels caps the custom levels at
// the same limit.
constexpr int kMissionChoices = kQuickPlayCampaignMissions + kQuickPlayMaxCustomLevels;
const char* const s_apszSlots[3] = {"SLOT 1", "SLOT 2", "SLOT 3"};

// The choice texts, formatted into fixed buffers every frame (the shown one of each row).
char s_aszMissionChoices[kMissionChoices][96];
char s_aszGamemodeChoices[64][64];
// The row count is capped at 8 in LoadoutRows to match this array, and the extra weapons likewise
// at 32.
char s_aszSecondWeapons[8][48];
char s_aszExtraWeapons[32][48];

// Steps through a list and wraps at both ends. With a count of 12, stepping back from 0 gives -1,
// then 11; stepping forward from 11 gives 0. The count must be above zero.
int Cycle(int current, int step, int count)
{
    return ((current + step) % count + count) % count;
}

// Returns the step the player made on the value, or 0 when it was left alone; callers feed it to
// Cycle.
int Row(const char* label, const char* help, const char* value)
{
    const float S = s_Page.m_fScale;
    const SRow row = BeginRow(label, help, 52.0f * S, 19.0f * S, true);
    return RowValue(row, value, -1.0f, true, -1.0f, false, nullptr);
}

// A choice row of the screen's top rows, placed in the content column.
int TopRow(const char* label, const char* help, const char* value)
{
    // Sets only x and keeps the y that the row before left, so the top rows stack up in the
    // content column.
    ImGui::SetCursorScreenPos(ImVec2(LauncherLayout().m_fContentLeft, ImGui::GetCursorScreenPos().y));
    return Row(label, help, value);
}

// The Mission row's choice `i` (0-11 the campaign, then the listed custom levels), formatted
// into its buffer. Only the shown choice is formatted: a step moves by index, and the others
// are never drawn.
const char* MissionChoice(int i)
{
    // The clamp guards the buffer index alone; i itself still decides which title is looked up.
    char* out = s_aszMissionChoices[SDL_clamp(i, 0, kMissionChoices - 1)];
    if (i < kQuickPlayCampaignMissions) {
        // Choices count from 0 but mission titles from 1, so choice 0 reads "01" and its title.
        // Choice 12, the first after the campaign, is custom level 0.
        const char* title = CliMissionTitle(i + 1);
        SDL_snprintf(out, sizeof s_aszMissionChoices[0], "%02d  %s", i + 1, Upper(title ? title : ""));
    } else {
        const SModLevelDef* level = ModManagerLevelGet(i - kQuickPlayCampaignMissions);
        SDL_snprintf(out, sizeof s_aszMissionChoices[0], "MOD  %s", level ? Upper(level->m_szTitle) : "CUSTOM");
    }
    return out;
}

// The active gamemode mod's settings that no settings tab shows.
bool GamemodeSettings()
{
    const SModInfo* mod = ModManagerActiveGamemodeMod();
    if (!mod)
        return false;
    // The settings functions take an index, so the active mod is found in the list by its address.
    // If it is not there the index stays -1 and no rows are drawn.
    int index = -1;
    for (int m = 0; m < ModManagerCount() && index < 0; ++m)
        if (ModManagerGet(m) == mod)
            index = m;
    bool untabbed = false;
    for (int s = 0; s < mod->m_iSettingCount && s < kModMaxSettings; ++s)
        untabbed = untabbed || !mod->m_aSettings[s].m_szTab[0];
    // Checked before the heading, so a gamemode whose settings all have tabs leaves no empty group
    // behind.
    if (index < 0 || !untabbed)
        return false;
    GroupLabelActions(Upper(mod->m_szGamemodeTitle), nullptr);
    for (int s = 0; s < mod->m_iSettingCount && s < kModMaxSettings; ++s)
        if (!mod->m_aSettings[s].m_szTab[0] && ModManagerSettingVisible(index, s))
            ModSettingRow(index, s, mod->m_szDescription);
    return true;
}

// WEAPONS, the upgrade rows and EQUIPMENT; whether anything changed.
bool LoadoutRows()
{
    const float S = s_Page.m_fScale;
    bool changed = false;
    GroupLabelActions("WEAPONS", nullptr);
    // Points at the loadout's own value, so a change takes effect without a separate store.
    bool* carry = LoadoutCarryBrassling();
    {
        const SRow row = BeginRow("Brassling", "Carry Vestro's pistol.", 52.0f * S, 19.0f * S, true);
        if (RowValue(row, *carry ? "ON" : "OFF", -1.0f, true, -1.0f, !*carry, nullptr) != 0) {
            *carry = !*carry;
            changed = true;
        }
    }
    const int weapons = SDL_min(LoadoutWeaponCount(), 8);
    int* gun = LoadoutLongGun();
    // The clamped copy serves for display and stepping; the stored value is written only when the
    // player steps.
    const int gunChoice = SDL_clamp(*gun, 0, weapons - 1);
    // Entry 0 means no second weapon, so it reads NONE instead of a weapon name.
    SDL_strlcpy(s_aszSecondWeapons[gunChoice], gunChoice == 0 ? "NONE" : Upper(LoadoutWeaponName(gunChoice)),
                sizeof s_aszSecondWeapons[0]);
    if (const int step = Row("Second weapon", "A shotgun, SMG, assault rifle or sniper rifle in the briefcase, or none.",
                             s_aszSecondWeapons[gunChoice])) {
        *gun = Cycle(gunChoice, step, weapons);
        changed = true;
    }
    const int extras = SDL_min(LoadoutExtraWeaponCount(), 32);
    int* extra = LoadoutExtraWeapon();
    const int extraChoice = SDL_clamp(*extra, 0, extras - 1);
    SDL_strlcpy(s_aszExtraWeapons[extraChoice], Upper(LoadoutExtraWeaponName(extraChoice)), sizeof s_aszExtraWeapons[0]);
    if (const int step = Row("Extra weapon", "Take any collectible weapon from the game (such as the Desert Eagle or MP5).",
                             s_aszExtraWeapons[extraChoice])) {
        *extra = Cycle(extraChoice, step, extras);
        changed = true;
    }
    // Reads the switch after the row above may have flipped it, so the upgrades come and go in the
    // same frame. UpgradeRows stands first because || would skip the call, and so the rows, once
    // changed is true.
    if (*carry)
        changed = UpgradeRows(0) || changed;
    // Choice 0 is no weapon and has no upgrades. The second weapon's choice number is also the one
    // its upgrade rows are asked for.
    if (*gun > 0 && *gun < LoadoutWeaponCount())
        changed = UpgradeRows(*gun) || changed;
    // The heading's action gives a positive step to switch all the equipment on, a negative one to
    // switch it off, and 0 when it was not used.
    if (const int all = GroupLabelActions("EQUIPMENT", "equip_quick")) {
        LoadoutSetAllEquipment(all > 0);
        changed = true;
    }
    for (int i = 0; i < LoadoutEquipmentCount(); ++i) {
        const SRow row = BeginRow(SentenceCase(LoadoutEquipmentName(i)),
                                  "Equipment upgrades. Only one vest and one lockpick can be taken.", 52.0f * S, 19.0f * S, true);
        // Asked again for each row, so a change made by an earlier row or by the heading's action
        // shows in the rows after it.
        const bool on = LoadoutEquipmentOn(i);
        if (RowValue(row, on ? "ON" : "OFF", -1.0f, true, -1.0f, !on, nullptr) != 0) {
            LoadoutSetEquipment(i, !on);
            changed = true;
        }
    }
    return changed;
}

void StartMission()
{
    if (!PcGameAvailable())
        return;
    // The settings go to disk before the launch, whatever was saved earlier in the frame.
    SettingsSave();
    LauncherStartGame(true);
}

// The START MISSION bar; true when it was activated.
bool StartRow(ImVec2 at, float width, bool enabled)
{
    const float S = s_Page.m_fScale;
    ImGui::SetCursorScreenPos(at);
    // Rows take their width from the page, so it is changed for this one and put back for whatever
    // is drawn next.
    const float saved = s_Page.m_fWidth;
    s_Page.m_fWidth = width;
    // The label is empty because the text is drawn centred below; the help text still belongs to
    // the row.
    const SRow row = BeginRow("", "Play this mission now with this loadout.", 54.0f * S, 19.0f * S, enabled);
    s_Page.m_fWidth = saved;
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (!row.m_bFocused)
        list->AddRectFilled(row.m_vMin, row.m_vMax, enabled ? LauncherColour::kInk : LauncherColour::kPale);
    const char* text = "START MISSION";
    float textWidth = 0.0f;
    ImFont* bold = LauncherBoldFont();
    // Measures letter by letter, since the spacing is not part of the font's own width. The 13
    // characters, space included, add 41.6 units of spacing at scale 1. The 3.2 has to match the
    // one given to TrackedTextAt, or the text would sit off centre.
    for (const char* p = text; *p; ++p)
        textWidth += bold->CalcTextSizeA(19.0f * S, FLT_MAX, 0.0f, p, p + 1).x + 3.2f * S;
    const float textHeight = bold->CalcTextSizeA(19.0f * S, FLT_MAX, 0.0f, text).y;
    TrackedTextAt(list, 19.0f * S,
                  ImVec2((row.m_vMin.x + row.m_vMax.x - textWidth) / 2.0f, (row.m_vMin.y + row.m_vMax.y - textHeight) / 2.0f),
                  IM_COL32(255, 255, 255, 255), text, 3.2f * S, 1);
    // A click counts without focus, while the accept key needs it, as it would otherwise fire from
    // other rows. Neither works on a disabled bar.
    return enabled && (row.m_bClicked || (row.m_bFocused && s_Input.m_bAccept));
}

}  // namespace

int QuickPlayListedLevels()
{
    // Levels past the limit are not offered, which keeps the choice numbers within the Mission
    // row's buffers.
    return SDL_clamp(ModManagerLevelCount(), 0, kQuickPlayMaxCustomLevels);
}

int QuickPlayMissionCount()
{
    return kQuickPlayCampaignMissions + QuickPlayListedLevels();
}

int QuickPlayLevelRow()
{
    return QuickStartLevelRow();
}

bool QuickPlayOffersLoadout()
{
    // The loadout column is a flag: text in it means the loadout can be chosen, and null or empty
    // means it is fixed.
    const char* flag = ZLevelLinking::s_asLevelname[QuickPlayLevelRow()][ZLevelLinking::kColLoadout];
    return flag && *flag;
}

// Takes a mission number counted from 1, unlike MissionChoice. Numbers below 1 give the first
// campaign mission.
const char* QuickPlayMissionTitle(int mission)
{
    if (mission <= kQuickPlayCampaignMissions) {
        const char* title = CliMissionTitle(SDL_clamp(mission, 1, kQuickPlayCampaignMissions));
        return Upper(title ? title : "");
    }
    // Twelve campaign missions come first, so mission 13 is custom level 0. A number without a
    // level reads CUSTOM.
    const SModLevelDef* level = ModManagerLevelGet(mission - 13);
    return level ? Upper(level->m_szTitle) : "CUSTOM";
}

void DrawQuickPlayScreen()
{
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    SLauncherScreens* screens = LauncherScreens();
    SQuickStart* q = QuickStart();
    SSettingsSDL* s = Settings();
    s_Page.m_fWidth = L.m_fContentWidth;
    s_Page.m_iRowCount = 0;
    s_Page.m_bRowsFocused = true;
    s_Page.m_iFocusedRow = screens->m_alFocus[LSCREEN_QUICKPLAY];
    ImGui::SetCursorScreenPos(ImVec2(L.m_fContentLeft, L.m_vMin.y + 112.0f * S));

    const int listed = QuickPlayListedLevels();
    const int count = kQuickPlayCampaignMissions + listed;
    // A kept custom mission can lie past the end once fewer levels are listed. With 2 listed the
    // count is 14, so mission 15 falls back to 12, the last of the campaign.
    if (q->m_iMission > count)
        q->m_iMission = kQuickPlayCampaignMissions;
    const int mission = q->m_iMission;
    // Turns the mission, counted from 1, into a choice counted from 0. A mission below 1 shows the
    // first choice without being changed.
    const int shown = SDL_min(mission < 1 ? 0 : mission - 1, count - 1);
    bool missionChanged = false, changed = false;
    if (const int step = TopRow("Mission", "The mission to play, in campaign order, plus custom levels added by active mods.",
                                MissionChoice(shown))) {
        // Cycle works from 0, so 1 is added back. With 14 missions, stepping on from mission 14
        // takes choice 13 to 0, which is mission 1.
        q->m_iMission = Cycle(shown, step, count) + 1;
        missionChanged = true;
    }
    // Keeps the value inside the four names before it is used as an index.
    q->m_iDifficulty = SDL_clamp(q->m_iDifficulty, 0, 3);
    if (const int step = TopRow("Difficulty", "Rookie and Normal show guards on the map; Expert and Professional allow fewer saves.",
                             s_Difficulties[q->m_iDifficulty])) {
        q->m_iDifficulty = Cycle(q->m_iDifficulty, step, 4);
        missionChanged = true;
    }
    const int choices = ModManagerGamemodeChoiceCount();
    if (choices >= 2) {
        const int n = SDL_min(choices, 64);
        const int current = SDL_clamp(ModManagerActiveGamemodeChoice(), 0, n - 1);
        SDL_strlcpy(s_aszGamemodeChoices[current], Upper(ModManagerGamemodeChoiceTitle(current)), sizeof s_aszGamemodeChoices[0]);
        if (const int step = TopRow("Gamemode",
                                 "Select Campaign, a built-in gamemode, or an enabled gamemode mod. Only one gamemode runs at a time.",
                                 s_aszGamemodeChoices[current]))
            ModManagerSetActiveGamemodeChoice(Cycle(current, step, n));
    }
    // Copied on each call, but SettingsSave runs only after a change or at a start.
    s->m_lMission = q->m_iMission;
    s->m_lDifficulty = q->m_iDifficulty;

    // Asked after the Mission row, so a step there decides at once whether the loadout rows
    // appear.
    const bool loadout = QuickPlayOffersLoadout();
    // A reference, so the clamp and the step below write straight into the settings.
    int& slot = s->m_lLoadoutSlot;
    slot = SDL_clamp(slot, 0, kLoadoutCount - 1);
    if (loadout) {
        if (const int step = TopRow("Loadout",
                                 "Three saved loadouts. Changes are kept in the chosen slot; choose another slot to swap the whole "
                                 "loadout.",
                                 s_apszSlots[slot])) {
            // The loadout in use is stored in its old slot before slot moves on, then the new slot
            // is read. In another order the edits would be lost or would overwrite the slot just
            // chosen.
            LoadoutToText(s->m_aszLoadouts[slot], sizeof s->m_aszLoadouts[slot]);
            slot = Cycle(slot, step, kLoadoutCount);
            LoadoutFromText(s->m_aszLoadouts[slot]);
            changed = true;
        }
    }

    const float bottom = L.m_vMax.y - 120.0f * S;
    const float top = ImGui::GetCursorScreenPos().y;
    // Leaves room for the 54 units of the start bar and a gap of 22 above it.
    const float regionBottom = bottom - 54.0f * S - 22.0f * S;
    ImGui::SetCursorScreenPos(ImVec2(L.m_fContentLeft, top));
    // ImGui reads a child size of zero or less as relative to the space left, so the height is
    // kept at 1 or more.
    ImGui::BeginChild("Loadout", ImVec2(L.m_fContentWidth, SDL_max(regionBottom - top, 1.0f)), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    s_Page.m_bInsideScrollList = true;
    s_Page.m_vClipMin = ImGui::GetWindowPos();
    s_Page.m_vClipMax = ImVec2(s_Page.m_vClipMin.x + ImGui::GetWindowSize().x, s_Page.m_vClipMin.y + ImGui::GetWindowSize().y);
    // Drawn before the loadout is considered, so a mission with a fixed loadout still offers its
    // gamemode's settings.
    GamemodeSettings();
    if (loadout) {
        // The call comes first, as || would leave the rows out whenever changed is already true.
        changed = LoadoutRows() || changed;
        // The slot's text is refreshed before the save below, so what is written includes this
        // frame's changes.
        LoadoutToText(s->m_aszLoadouts[slot], sizeof s->m_aszLoadouts[slot]);
        if (changed || missionChanged)
            SettingsSave();
    } else {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddText(LauncherBoldFont(), 17.0f * S, ImVec2(at.x + 18.0f * S, at.y + 8.0f * S),
                                            LauncherColour::kGrey, "This mission has a fixed loadout.");
        ImGui::Dummy(ImVec2(0.0f, 40.0f * S));
        if (missionChanged)
            SettingsSave();
    }
    // Ends the scrolling region, so the failure text and the start bar below stay in place while
    // the rows scroll.
    EndScrollList();

    const bool enabled = PcGameAvailable();
    // Why the last start came back here: its scene did not load.
    if (const char* failure = SessionLastFailure(); failure[0]) {
        ImFont* bold = LauncherBoldFont();
        const float size = 16.0f * S;
        // Measured first so that the text can grow upwards: its last line stays 10 units above the
        // start bar however many lines it wraps to.
        const ImVec2 box = bold->CalcTextSizeA(size, FLT_MAX, L.m_fContentWidth, failure);
        ImGui::GetWindowDrawList()->AddText(bold, size, ImVec2(L.m_fContentLeft, bottom - 54.0f * S - 10.0f * S - box.y),
                                            LauncherColour::kRed, failure, nullptr, L.m_fContentWidth);
    }
    // StartRow stands first in the condition, so the bar is drawn even when the start key is
    // pressed. That key works from any row, but needs the game to be available.
    if (StartRow(ImVec2(L.m_fContentLeft, bottom - 54.0f * S), L.m_fContentWidth, enabled) || (s_Input.m_bStart && enabled))
        StartMission();
    // Comes after StartRow, so the start bar is among the rows that focus can move to.
    LauncherMoveRowFocus(&screens->m_alFocus[LSCREEN_QUICKPLAY]);
    DrawMissionCard();
}
