// mod.json on arbitrary bytes: the input is the one file of a folder package whose manifest is
// parsed into a mod record.
#include "fuzz/fuzzdispatch.h"
#include "host/mods/modmanifest.h"
#include "host/mods/modpackage.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string& Folder()
{
    // One folder serves the whole run, so each input replaces the last mod.json in it.
    static std::string path;
    if (path.empty()) {
        const char* made = FuzzTempFolder();
        path = made ? made : "/tmp";
    }
    return path;
}

void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

SModInfo s_Info;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string manifest = Folder() + "/mod.json";
    SDL_IOStream* file = SDL_IOFromFile(manifest.c_str(), "wb");
    if (!file)
        return 0;
    SDL_WriteIO(file, data, size);
    // Closing flushes the bytes to disk before the package is opened on the folder.
    SDL_CloseIO(file);
    SModPackage* package = ModPackageOpen(Folder().c_str());
    if (!package)
        return 0;
    // Starts uninitialised, so a failing parse has to write a terminated message before SDL_strlen
    // reads it below.
    char error[128];
    const bool ok = ParseManifest(package, &s_Info, error, sizeof error);
    // An accepted manifest must carry a valid id, and its counts may equal their limits but not
    // pass them.
    if (ok && (!ModIdIsValid(s_Info.m_szId) || s_Info.m_iSettingCount > kModMaxSettings ||
               s_Info.m_iBindingCount > kModMaxBindings || s_Info.m_iLevelCount > kModMaxLevels))
        std::abort();
    // 127 characters and the terminator fill the 128 bytes, so a longer length means the text ran
    // past the buffer.
    if (!ok && SDL_strlen(error) > 127)
        std::abort();
    ModPackageClose(package);
    return 0;
}
