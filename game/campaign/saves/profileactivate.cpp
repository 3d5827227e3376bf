// The command line's profile: read (or made) once per run before the first scene's menus, its
// options applied once the menus exist.
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/profilefile.h"

#include "engine/scene/gamedata.h"
#include "engine/foundation/sysinterface.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_log.h>

// The file is read into a separate record and copied into the linking only on success, so a failed
// load without create leaves the profile in play as it was. s_How describes the load and picks the
// log message.
bool SaveProfileActivate(ZLevelLinking* linking, const char* name, bool create, int difficulty)
{
    if (!linking || !name || !*name)
        return false;
    sProfileHeader& record = linking->m_Profile;
    static sProfileHeader s_Read;
    static SProfileRead s_How;
    if (SaveProfileLoadByName(name, s_Read, &s_How)) {
        record = s_Read;
        record.profile_slot = 0;
        // The options wait for SaveProfileFrame, which applies them once the sound module and the
        // menus exist. A newly created profile does not set this flag.
        s_bPendingLoadOptions = true;
        linking->WriteGlobals();
        if (s_How.m_bFromBackup)
            SDL_Log("save: loaded profile \"%s\" (difficulty %d, level %d) from its backup %s.bak: %s does not read "
                    "as a profile; it is kept aside as damaged at the next save",
                    record.profile_name, record.difficulty, record.difficulties[record.difficulty].current_level,
                    s_How.m_szPath, s_How.m_szPath);
        else
            SDL_Log("save: loaded profile \"%s\" (difficulty %d, level %d)", record.profile_name, record.difficulty,
                    record.difficulties[record.difficulty].current_level);
        return true;
    }
    if (!create) {
        if (s_How.m_bFileExists)
            SDL_Log("save: profile \"%s\" is damaged: %s does not read as a profile and has no usable backup "
                    "(--create-profile keeps it aside and starts a new one)",
                    name, s_How.m_szPath);
        else
            SDL_Log("save: profile \"%s\" not found (pass --create-profile to create it)", name);
        return false;
    }
    // A difficulty of -1 becomes 0 and 7 becomes 3.
    difficulty = difficulty < 0 ? 0 : difficulty > 3 ? 3 : difficulty;
    linking->Init(difficulty, name, true);
    record.profile_slot = 0;
    // When this write fails the linking is already initialised for the new profile, but the
    // globals are not written.
    if (!SaveProfileWriteHeader(record))
        return false;
    linking->WriteGlobals();
    SDL_Log("save: created profile \"%s\" (difficulty %d)", record.profile_name, difficulty);
    return true;
}

void SaveProfileFrame()
{
    // Until all of these exist the request stays pending and is tried again at the next call.
    if (!s_bPendingLoadOptions || !g_pSysInterface || !g_pSysInterface->m_pSoundModule || !g_pGameData || !g_pGameData->m_pMenuElements)
        return;
    // Cleared before the cast, so one load applies its options at most once, and game data of
    // another type drops the request.
    s_bPendingLoadOptions = false;
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_LevelLinking.m_Profile.LoadOptions();
}
