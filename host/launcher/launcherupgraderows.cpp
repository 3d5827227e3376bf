// The weapon-upgrade rows of the quick play loadout: a heading with ALL ON and CLEAR, and one
// ON/OFF row per upgrade in table order.
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/loadout.h"

#include <SDL3/SDL_stdinc.h>

// Returns whether anything changed in this frame. A weapon number outside the loadout's table
// draws nothing and gives false.
bool UpgradeRows(int weapon)
{
    if (weapon < 0 || weapon >= LoadoutWeaponCount())
        return false;
    const float S = s_Page.m_fScale;
    char heading[96];
    char id[16];
    SDL_snprintf(heading, sizeof heading, "%s UPGRADES", Upper(LoadoutWeaponName(weapon)));
    // The weapon number in the id keeps the heading buttons of different weapons apart in ImGui.
    SDL_snprintf(id, sizeof id, "upg_%d", weapon);
    bool changed = false;
    const int all = GroupLabelActions(heading, id);
    if (all != 0) {
        // Applied before the rows are drawn, so they show the new state in the same frame.
        LoadoutSetAllUpgrades(weapon, all > 0);
        changed = true;
    }
    const int count = LoadoutUpgradeCount(weapon);
    for (int i = 0; i < count; ++i) {
        const SRow row = BeginRow(SentenceCase(LoadoutUpgradeName(weapon, i)),
                                  "Upgrades are free. Required parts are fitted for you; parts that cannot go together "
                                  "replace each other.",
                                  52.0f * S, 19.0f * S, true);
        // Read again for each row, because switching one upgrade can fit or remove others, and
        // later rows should show that.
        const bool on = LoadoutUpgradeOn(weapon, i);
        if (RowValue(row, on ? "ON" : "OFF", -1.0f, true, -1.0f, !on, nullptr) != 0) {
            LoadoutSetUpgrade(weapon, i, !on);
            changed = true;
        }
    }
    return changed;
}
