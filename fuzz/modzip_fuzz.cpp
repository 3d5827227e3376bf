// Mod archive packages on arbitrary bytes: the input is written to a file that is opened as a
// package; every accepted member is sized and read, and a few folders are tested.
#include "fuzz/fuzzdispatch.h"
#include "host/mods/modpackage.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string& ArchivePath()
{
    static std::string path;
    if (path.empty()) {
        const char* made = FuzzTempFolder();
        path = std::string(made ? made : "/tmp") + "/input.kvmod";
    }
    return path;
}

void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ArchivePath();
    SDL_IOStream* file = SDL_IOFromFile(path.c_str(), "wb");
    if (!file)
        return 0;
    SDL_WriteIO(file, data, size);
    SDL_CloseIO(file);
    SModPackage* package = ModPackageOpen(path.c_str());
    if (!package)
        return 0;
    for (uint32_t i = 0; i < package->m_uEntryCount; ++i) {
        const char* name = package->m_pEntries[i].m_pszName;
        const char* inner = name + SDL_strlen(package->m_szInnerPrefix);
        uint64_t claimed = 0;
        ModPackageFileSize(package, inner, &claimed);
        size_t length = 0;
        uint8_t* bytes = ModPackageReadFile(package, inner, &length);
        if (bytes && (length != claimed || bytes[length] != 0))
            std::abort();
        SDL_free(bytes);
    }
    ModPackageHasPrefix(package, "scripts");
    ModPackageHasPrefix(package, "assets/sounds");
    ModPackageHasFile(package, "mod.json");
    ModPackageClose(package);
    return 0;
}
