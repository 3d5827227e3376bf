// The quick play screen's card in the left column: the mission's number and twelve clickable
// ticks, its title, the difficulty, the gamemode and the loadout's lines.
#include "host/configfile.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherquickplay.h"
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/loadout.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modmanager.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Draws the card from the top down with a running y: each block adds its own height and gap, so a
// wrapped title or the optional gamemode block pushes the rest lower. DrawMissionCard reads the
// quick start record and the settings; Ticks writes a clicked mission to both and saves, and the
// click is passed on as the return value. QuickPlayLoadoutLines builds the loadout text without
// drawing it.
constexpr ImU32 kTick = IM_COL32(207, 204, 194, 255);  // 0.81, 0.80, 0.76

int UpgradesOn(int weapon)
{
    int n = 0;
    for (int i = 0; i < LoadoutUpgradeCount(weapon); ++i)
        n += LoadoutUpgradeOn(weapon, i) ? 1 : 0;
    return n;
}

// "%s  ·  %s" with the gamemode's title and its "preset" choice when it has a valid one.
void GamemodeLine(const SModInfo* mod, char* out, size_t size)
{
    SDL_strlcpy(out, Upper(mod->m_szGamemodeTitle), size);
    const SModSettingDef* preset = ModManagerFindSetting(mod->m_szId, "preset");
    // The index is checked against both the declared count and the array's size; outside either,
    // the title written above stands alone.
    if (preset && preset->m_iType == MODSETTING_CHOICE && preset->m_iValueChoice >= 0 &&
        preset->m_iValueChoice < SDL_min(preset->m_iChoiceCount, SModSettingDef::kMaxChoices))
        SDL_snprintf(out, size, "%s  \xC2\xB7  %s", Upper(mod->m_szGamemodeTitle), Upper(preset->m_aszChoices[preset->m_iValueChoice]));
}

// Twelve ticks, one per campaign mission; a click selects that mission. True when one was clicked.
bool Ticks(ImDrawList* list, ImVec2 at, float width, int mission)
{
    const float S = s_Page.m_fScale;
    // Twelve ticks and eleven gaps of 5 share the width, with a tick capped at 22: a width of 300
    // at scale 1 gives (300 - 55) / 12 = 20.4, and from 319 up the cap holds. The 12 and the 55
    // depend on the number of campaign missions and must change with kQuickPlayCampaignMissions.
    const float tick = SDL_min(22.0f * S, (width - 55.0f * S) / 12.0f);
    bool clicked = false;
    for (int i = 0; i < kQuickPlayCampaignMissions; ++i) {
        const float x = at.x + float(i) * (tick + 5.0f * S);
        const bool current = mission == i + 1;
        // Reaches half a gap to each side, so neighbouring areas meet without a dead strip, and
        // extends above and below the thin bar to make it easier to hit.
        const bool hovered = ImGui::IsMouseHoveringRect(ImVec2(x - 2.5f * S, at.y - 8.0f * S),
                                                        ImVec2(x + tick + 2.5f * S, at.y + 12.0f * S), false);
        const float height = current || hovered ? 4.0f * S : 2.5f * S;
        const ImU32 colour = current ? LauncherColour::kRed : hovered ? LauncherColour::kInk : kTick;
        list->AddRectFilled(ImVec2(x, at.y), ImVec2(x + tick, at.y + height), colour);
        if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            QuickStart()->m_iMission = i + 1;
            Settings()->m_lMission = i + 1;
            SettingsSave();
            clicked = true;
        }
    }
    return clicked;
}

}  // namespace

// Writes at most `capacity` lines and returns how many; further lines are dropped, and each is cut
// to 95 characters.
int QuickPlayLoadoutLines(char (*lines)[96], int capacity)
{
    int n = 0;
    const auto add = [&](const char* format, auto... args) {
        if (n < capacity)
            SDL_snprintf(lines[n++], sizeof lines[0], format, args...);
    };
    // A mission with a fixed loadout returns here, before the player's own choices are read.
    if (!QuickPlayOffersLoadout()) {
        add("%s", "Fixed loadout");
        return n;
    }
    if (*LoadoutCarryBrassling()) {
        const int on = UpgradesOn(0);
        add("Brassling  \xC2\xB7  %d upgrade%s", on, on == 1 ? "" : "s");
    }
    const int gun = *LoadoutLongGun();
    // Index 0 is the Brassling, handled above, so long guns count from 1; 0 or an index past the
    // table adds no line.
    if (gun > 0 && gun < LoadoutWeaponCount()) {
        const int on = UpgradesOn(gun);
        add("%s  \xC2\xB7  %d upgrade%s", SentenceCase(LoadoutWeaponName(gun)), on, on == 1 ? "" : "s");
    }
    const int extra = *LoadoutExtraWeapon();
    if (extra > 0 && extra < LoadoutExtraWeaponCount())
        add("%s", LoadoutExtraWeaponName(extra));
    for (int i = 0; i < LoadoutEquipmentCount(); ++i)
        if (LoadoutEquipmentOn(i))
            add("%s", SentenceCase(LoadoutEquipmentName(i)));
    // With nothing chosen above, this keeps the list from being blank.
    if (n == 0)
        add("%s", "Fibre wire and coin only");
    return n;
}

bool DrawMissionCard()
{
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    const float width = L.m_fLeftWidth;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const SQuickStart* q = QuickStart();
    const int mission = q->m_iMission;
    const float x = L.m_vMin.x + L.m_fMargin;
    float y = L.m_vMin.y + 148.0f * S;
    char line[192];
    // Numbers past the campaign are mod missions and light no tick. A mission below 1 is shown as
    // 01.
    if (mission > kQuickPlayCampaignMissions)
        SDL_strlcpy(line, "MOD MISSION", sizeof line);
    else
        SDL_snprintf(line, sizeof line, "MISSION %02d OF %02d", SDL_max(mission, 1), kQuickPlayCampaignMissions);
    TrackedTextAt(list, 14.0f * S, ImVec2(x, y), LauncherColour::kRed, line, 2.4f * S, 1);
    y += 26.0f * S;
    const bool clicked = Ticks(list, ImVec2(x, y), width, QuickStart()->m_iMission);
    y += 22.0f * S;

    ImFont* heavy = LauncherHeavyFont();
    // Read again after Ticks, so a click shows the new title in the same frame.
    const char* title = QuickPlayMissionTitle(QuickStart()->m_iMission);
    // Measured with the wrap width, since a title of two lines moves everything below it.
    const ImVec2 titleSize = heavy->CalcTextSizeA(30.0f * S, FLT_MAX, width, title);
    list->AddText(heavy, 30.0f * S, ImVec2(x, y), LauncherColour::kInk, title, nullptr, width);
    y += titleSize.y + 24.0f * S;
    list->AddLine(ImVec2(x, y), ImVec2(x + width, y), LauncherColour::kRule, 1.0f);
    y += 20.0f * S;

    ImFont* bold = LauncherBoldFont();
    TrackedTextAt(list, 13.0f * S, ImVec2(x, y), LauncherColour::kGrey, "DIFFICULTY", 2.2f * S, 1);
    y += 13.0f * S + 8.0f * S;
    list->AddText(bold, 19.0f * S, ImVec2(x, y), LauncherColour::kInk, s_Difficulties[SDL_clamp(q->m_iDifficulty, 0, 3)]);
    y += 19.0f * S + 20.0f * S;

    if (const SModInfo* mod = ModManagerActiveGamemodeMod()) {
        TrackedTextAt(list, 13.0f * S, ImVec2(x, y), LauncherColour::kRed, "GAMEMODE", 2.2f * S, 1);
        y += 13.0f * S + 8.0f * S;
        GamemodeLine(mod, line, sizeof line);
        list->AddText(bold, 18.0f * S, ImVec2(x, y), LauncherColour::kInk, line);
        y += 18.0f * S + 20.0f * S;
    }

    // Slots are stored from 0 and shown from 1: a stored 2 gives SLOT 3, and a stored 7 is clamped
    // to 2 first.
    if (QuickPlayOffersLoadout())
        SDL_snprintf(line, sizeof line, "LOADOUT  \xC2\xB7  SLOT %d", SDL_clamp(Settings()->m_lLoadoutSlot, 0, 2) + 1);
    else
        SDL_strlcpy(line, "LOADOUT", sizeof line);
    TrackedTextAt(list, 13.0f * S, ImVec2(x, y), LauncherColour::kGrey, line, 2.2f * S, 1);
    y += 13.0f * S + 10.0f * S;
    char lines[8][96];
    // The 8 is the number of rows in `lines` and must stay in step with it.
    const int n = QuickPlayLoadoutLines(lines, 8);
    for (int i = 0; i < n; ++i)
        list->AddText(bold, 17.5f * S, ImVec2(x, y + 26.0f * S * float(i)), LauncherColour::kBody, lines[i]);
    return clicked;
}
