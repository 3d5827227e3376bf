/*
 * Holds the one quick start request and turns it into changes to the campaign. Missions from 13 up
 * are looked up as custom levels, and a level with a scene code borrows a row of the shared level
 * name table. The row picked when the request is applied follows the same clamp as the row that
 * was overwritten, so the two must change together. Applying consumes the request, so it takes
 * effect once for each arming.
 */
#include "host/launcher/quickstart.h"

#include "game/campaign/levellinking.h"
#include "host/launcher/loadout.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

SQuickStart s_QuickStart;

// What SetCustomLevelRow replaced, to be put back.
struct SCustomLevelSlot {
    // -1 means the table holds its own entries and there is nothing to put back.
    int m_iSavedRow = -1;
    const char* m_apszSaved[2] = {};
    // The level table keeps pointers into these two buffers while a row is borrowed, so they need
    // static lifetime.
    char m_szCode[8] = {};
    char m_szPremission[32] = {};
};

SCustomLevelSlot s_Slot;

int Clamp(int value, int lo, int hi)
{
    return value < lo ? lo : value > hi ? hi : value;
}

bool SkipBriefing()
{
    const char* value = SDL_getenv("KELVANE_EDITOR_SKIP_BRIEFING");
    return value && SDL_strcmp(value, "1") == 0;
}

}  // namespace

SQuickStart* QuickStart()
{
    return &s_QuickStart;
}

const SModLevelDef* QuickStartCustomLevel()
{
    if (s_QuickStart.m_iMission < 13)
        return nullptr;
    return ModManagerLevelGet(s_QuickStart.m_iMission - 13);
}

int QuickStartLevelRow()
{
    if (s_QuickStart.m_iMission < 13)
        return Clamp(s_QuickStart.m_iMission, 1, 12);
    const SModLevelDef* level = QuickStartCustomLevel();
    // A level that can no longer be found falls back to row 12.
    if (!level)
        return 12;
    return level->m_szSceneCode[0] ? Clamp(level->m_iMissionIndex, 1, 11) : Clamp(level->m_iMissionIndex, 0, 12);
}

void SetCustomLevelRow(const SModLevelDef* level)
{
    const char** table = &ZLevelLinking::s_asLevelname[0][0];
    constexpr int kColumns = ZLevelLinking::kLevelColumns;
    // Restoring comes first: otherwise a second call on the same row would save pointers to this
    // slot's own buffers as the originals, and those would be lost.
    if (s_Slot.m_iSavedRow >= 0) {
        table[s_Slot.m_iSavedRow * kColumns + ZLevelLinking::kColLevel] = s_Slot.m_apszSaved[0];
        table[s_Slot.m_iSavedRow * kColumns + ZLevelLinking::kColFirstScene] = s_Slot.m_apszSaved[1];
        s_Slot.m_iSavedRow = -1;
    }
    if (!level || !level->m_szSceneCode[0])
        return;
    const int slot = Clamp(level->m_iMissionIndex, 1, 11);
    SDL_strlcpy(s_Slot.m_szCode, level->m_szSceneCode, sizeof s_Slot.m_szCode);
    // A code of the full 7 characters gives 7 + 1 + 7 + 11 = 26 characters, which fits the 32-byte
    // buffer.
    SDL_snprintf(s_Slot.m_szPremission, sizeof s_Slot.m_szPremission, "%s/%s_Premission", s_Slot.m_szCode, s_Slot.m_szCode);
    s_Slot.m_iSavedRow = slot;
    s_Slot.m_apszSaved[0] = table[slot * kColumns + ZLevelLinking::kColLevel];
    s_Slot.m_apszSaved[1] = table[slot * kColumns + ZLevelLinking::kColFirstScene];
    table[slot * kColumns + ZLevelLinking::kColLevel] = s_Slot.m_szCode;
    table[slot * kColumns + ZLevelLinking::kColFirstScene] = s_Slot.m_szPremission;
    SDL_Log("launcher: level %s plays in slot %d as %s (briefing %s)", level->m_szId, slot, s_Slot.m_szCode,
            s_Slot.m_szPremission);
}

void LauncherApplyQuickStart(ZLevelLinking& campaign)
{
    if (!s_QuickStart.m_bArmed)
        return;
    s_QuickStart.m_bArmed = false;
    campaign.SetDifficulty(s_QuickStart.m_iDifficulty);
    const int row = QuickStartLevelRow();
    campaign.SetCurrentLevel(row);
    const SModLevelDef* level = QuickStartCustomLevel();
    if (level && level->m_szSceneCode[0] && !SkipBriefing() && !ModContractsActive()) {
        campaign.Active().next_scene_name_type = ZLevelLinking::kSceneBriefing;
        campaign.WriteGlobals();
    }
    // A null or empty loadout entry means the row takes no loadout, so the launcher's is not
    // applied.
    const char* loadoutFlag = ZLevelLinking::s_asLevelname[row][ZLevelLinking::kColLoadout];
    if (loadoutFlag && *loadoutFlag)
        ApplyLauncherLoadout(campaign);
}
