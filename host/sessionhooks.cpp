/*
 * Answers the engine's and the game's questions about a scene or module by searching names,
 * without regard to case, in fixed tables. The Vesprin functions read mod settings instead, and
 * VesprinApplyFrameOptions writes them into live engine state. It remembers in file-level statics
 * what it has forced, so that the earlier state is put back once when an option goes off. That
 * release happens inside the same function, so it has to keep being called after the option
 * changes.
 */
#include "host/sessionhooks.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbase.h"
#include "game/player/tesker3.h"
#include "host/mods/modmanager.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Draw-buffer base sizes of the main scenes of missions 5 to 12.
const uint32_t kMissionDrawSizes[8] = {0x360000, 0x300000, 0x310000, 0x310000,
                                       0x388000, 0x2E0000, 0x2F0000, 0x340000};

struct SScriptExtraSize {
    const char* m_pszModule;
    uint32_t m_lBytes;
};

// Searched from the top, and the first row whose name occurs in the file name wins. "M07.ps2" has
// no row and so gets 0.
const SScriptExtraSize s_ScriptExtraSizes[] = {
    {"Hideout.ps2", 102400}, {"M00.ps2", 112640}, {"M01.ps2", 112640}, {"M02.ps2", 153600},
    {"M03.ps2", 128000},     {"M04.ps2", 102400}, {"M05.ps2", 81920},  {"M06.ps2", 184320},
    {"M08.ps2", 204800},     {"M09.ps2", 143360}, {"M10.ps2", 194560}, {"M11.ps2", 157696},
    {"M12.ps2", 120832},     {"M13.ps2", 204800},
};

// Indexed by difficulty; the four entries go with the 0 to 3 check in VesprinLastStandKills.
const float s_afKills[4] = {1.0f, 2.0f, 3.0f, 3.0f};

// True while the mod's option holds blood off. Without it the restore below would run each frame
// and overwrite whatever else had set m_bWantBlood.
bool s_bBloodForcedOff = false;
// The player's auto-crouch for the fibre wire as it was before the simple wire forced it on.
// Kept with the ref of the player it was taken from: another player starts again.
bool s_bCrouchBefore = false;
bool s_bCrouchForced = false;
unsigned long s_rCrouchPlayer = 0;

// The game data keeps no campaign difficulty yet, so it is never known.
int GameDifficulty()
{
    return -1;
}

// The first case-insensitive (ASCII) occurrence of needle in haystack, or null.
const char* FindNoCase(const char* haystack, const char* needle)
{
    size_t n = SDL_strlen(needle);
    for (const char* p = haystack; *p; ++p) {
        if (SDL_strncasecmp(p, needle, n) == 0)
            return p;
    }
    return nullptr;
}

}  // namespace

// For "M05_MAIN" the mission is 5, entry 0 gives 0x360000, and PC data makes that 0xD80000, other
// data 0x6C0000. "M13_MAIN" lies outside the table and keeps the base of 0x310000, as does any
// name containing "hideout_".
uint32_t DrawBufferSize(const char* sceneName, bool pcData)
{
    uint32_t size = 0x310000;
    const char* name = sceneName ? sceneName : "";
    if (!FindNoCase(name, "hideout_")) {
        // The mission number starts two characters before "_MAIN" ("M05_MAIN" gives 5).
        const char* main = FindNoCase(name, "_MAIN");
        // The distance check keeps `main - 2` inside the string when "_MAIN" stands at its very
        // start. Base 10 is given explicitly so that "08" and "09" are not taken as octal.
        if (main && main - name >= 2) {
            long mission = SDL_strtol(main - 2, nullptr, 10);
            if (mission >= 5 && mission <= 12)
                size = kMissionDrawSizes[mission - 5];
        }
        // Tested after the mission table, so a news scene gets its smaller size even when its name
        // also holds a mission number.
        if (FindNoCase(name, "_news"))
            size = 0x168000;
    }
    return size << (pcData ? 2 : 1);
}

void SetupMemoryBuffers(const char* sceneName)
{
    if (IDraw* draw = IDraw::Instance())
        draw->SetMemorySize(DrawBufferSize(sceneName, PcDataActive()));
}

uint32_t GetLevelScriptExtraSize(const char* moduleFileName)
{
    if (!moduleFileName)
        return 0;
    for (const SScriptExtraSize& row : s_ScriptExtraSizes) {
        // A match anywhere in the text counts, so a folder in front of the module name does no
        // harm.
        if (FindNoCase(moduleFileName, row.m_pszModule))
            return row.m_lBytes;
    }
    return 0;
}

void* GetGlobalTexture()
{
    return nullptr;
}

void DisableSoftConversions(bool /*flag*/) {}

bool VesprinGraphicsOption(const char* key)
{
    const SModSettingDef* setting = ModManagerFindSetting("kelvane.vesprin_graphics", key);
    if (!setting || setting->m_iType != 0)
        return true;
    return setting->m_bValueBool;
}

float VesprinLastStandKills(float kills)
{
    int difficulty = GameDifficulty();
    if (BuiltinModOption("kelvane.vesprin_weapons", "last_stand") && difficulty >= 0 && difficulty <= 3)
        return s_afKills[difficulty];
    return kills;
}

void VesprinApplyFrameOptions(ZTesker3* player)
{
    if (player) {
        const unsigned long self = player->GetRef();
        if (BuiltinModOption("kelvane.vesprin_weapons", "simple_wire")) {
            // The old value is saved only on the first forced frame for a given player. Saving it
            // again on the next frame would store the forced true. A player who had false gets
            // false saved, then true set, and false back when the option goes off.
            if (!s_bCrouchForced || s_rCrouchPlayer != self) {
                s_bCrouchBefore = player->m_bAutoCrouchFiberWire;
                s_bCrouchForced = true;
                s_rCrouchPlayer = self;
            }
            player->m_bAutoCrouchFiberWire = true;
        } else if (s_bCrouchForced) {
            // The saved value is written back only to the player it came from; another player's
            // flag is left alone.
            s_bCrouchForced = false;
            if (s_rCrouchPlayer == self)
                player->m_bAutoCrouchFiberWire = s_bCrouchBefore;
            s_rCrouchPlayer = 0;
        }
    }
    ZSysInterface* system = g_pSysInterface;
    if (!system)
        return;
    const SModSettingDef* blood = ModManagerFindSetting("kelvane.vesprin_graphics", "show_blood");
    // A missing setting, or one that is not yes/no, counts as blood allowed and falls through to
    // the restore.
    if (blood && blood->m_iType == 0 && !blood->m_bValueBool) {
        s_bBloodForcedOff = true;
        system->m_bWantBlood = false;
        return;
    }
    if (!s_bBloodForcedOff)
        return;
    // Cleared first, so the restore happens once. A "WantBlood" entry in the configuration decides
    // when there is one; otherwise blood is on unless the "NoBlood" option is set.
    s_bBloodForcedOff = false;
    CConfiguration* configuration = system->GetConfiguration();
    if (configuration && configuration->GetGenericOption("WantBlood"))
        system->m_bWantBlood = configuration->GetGenericBool("WantBlood", true);
    else
        system->m_bWantBlood = !system->GetOption("NoBlood");
}
