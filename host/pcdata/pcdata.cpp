// PC-data support of a session: start-up (the built-in option file, the forced settings), the
// save prefix, and the character-model members (not merged yet: every such member is read as
// the archive holds it).
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcdatalock.h"
#include "host/pcdata/pcdrawsetup.h"
#include "host/pcdata/pcpad.h"

#include "host/disc.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// Prepares a session that plays from a PC installation: two in-memory files go to the disc layer,
// a few settings are forced and the shading setting is passed to the material code. PcDataStart
// does nothing beyond creating the mutex unless the disc layer already reports a PC installation,
// so that must be settled first.
const char s_szPcMainIni[] =
    "ProjectPath host0:\r\n"
    "DefaultScene=TeskerAshenTally.gms\r\n"
    "ConfigFile=tk3gpad.cfg\r\n"
    "\r\n"
    "PS2VideoConfigPAL 1\r\n";
// The array ends in a NUL that the registered size leaves out.
static_assert(sizeof s_szPcMainIni - 1 == kPcMainIniSize, "the built-in option file has 102 bytes");

namespace {

SDL_InitState s_LockInit;
SDL_Mutex* s_pCacheMutex = nullptr;

}  // namespace

SDL_Mutex* PcDataLock()
{
    // SDL_ShouldInit is true for one thread and holds others until SDL_SetInitialized, so racing
    // first calls share one mutex.
    if (SDL_ShouldInit(&s_LockInit)) {
        s_pCacheMutex = SDL_CreateMutex();
        SDL_SetInitialized(&s_LockInit, true);
    }
    return s_pCacheMutex;
}

void PcDataStart(const char* path)
{
    PcDataLock();
    if (!DiscIsPcInstall())
        return;
    DiscAddMemoryFile("MAIN.INI", s_szPcMainIni, kPcMainIniSize);
    size_t padLength = 0;
    const char* pad = PcPadBindingsText(&padLength);
    DiscAddMemoryFile("TK3GPAD.CFG", pad, unsigned(padLength));
    SSettingsSDL* settings = Settings();
    // A path that is the settings buffer itself is skipped, because the copy must not overlap.
    if (path && path != settings->m_szPcInstall)
        SDL_strlcpy(settings->m_szPcInstall, path, sizeof settings->m_szPcInstall);
    settings->m_lVersion = 0;
    settings->m_bPcAudio = true;
    PcPrimsSetPcShading(settings->m_bPcShading);
    SDL_Log("pc data: playing from the PC installation at %s", path ? path : "");
}

bool PcDataActive()
{
    return DiscIsPcInstall();
}

const char* PcDataSaveFolder()
{
    return DiscIsPcInstall() ? "pc/" : "";
}

const uint8_t* PcModelsMember(IOLegacyFilesystem_t*, const char*, size_t*)
{
    return nullptr;
}

void PcModelsReleaseMember(IOLegacyFilesystem_t*, const char*) {}
