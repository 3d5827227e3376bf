// PC-data support of a session: the built-in option file and the save prefix. Members are not
// converted yet (every member is read as the archive holds it), and zipped installations are
// not served as discs yet.
#include "host/pcdata/pcdata.h"

#include "host/disc.h"

#include <SDL3/SDL_log.h>

const char s_szPcMainIni[] =
    "ProjectPath host0:\r\n"
    "DefaultScene=TeskerAshenTally.gms\r\n"
    "ConfigFile=tk3gpad.cfg\r\n"
    "\r\n"
    "PS2VideoConfigPAL 1\r\n";
static_assert(sizeof s_szPcMainIni - 1 == kPcMainIniSize, "the built-in option file has 102 bytes");

void PcDataStart(const char* path)
{
    if (!DiscIsPcInstall())
        return;
    DiscAddMemoryFile("MAIN.INI", s_szPcMainIni, kPcMainIniSize);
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

const uint8_t* PcDataMember(IOLegacyFilesystem_t*, const char*, size_t*)
{
    return nullptr;
}

const uint8_t* PcModelsMember(IOLegacyFilesystem_t*, const char*, size_t*)
{
    return nullptr;
}

void PcDataReleaseMember(IOLegacyFilesystem_t*, const char*) {}

void PcModelsReleaseMember(IOLegacyFilesystem_t*, const char*) {}

void PcDataReleaseArchive(IOLegacyFilesystem_t*) {}

bool PcInstallFind(const char*, const char*, char* out, size_t size)
{
    if (out && size)
        out[0] = '\0';
    return false;
}

bool PcZipList(const char*, FnPcZipListEntry, void*)
{
    return false;
}

void PcZipClose() {}
