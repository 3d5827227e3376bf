// The scene name of a scene ZIP on the emulated disc, read from arbitrary bytes: the end
// record, the central directory and its lengths all come from the input.
#include "fuzz/fuzzdispatch.h"
#include "host/disc.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string s_Root;

bool WriteAll(const std::string& path, const void* data, size_t size)
{
    SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "wb");
    if (!io)
        return false;
    const bool ok = SDL_WriteIO(io, data, size) == size;
    return SDL_CloseIO(io) && ok;
}

bool Setup()
{
    const char* dir = FuzzTempFolder();
    if (!dir)
        return false;
    s_Root = std::string(dir) + "/install";
    return SDL_CreateDirectory((s_Root + "/Scenes").c_str()) &&
           WriteAll(s_Root + "/Scenes/TeskerAshenTally.ZIP", "x", 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = Setup();
    if (!s_bReady || size > (1u << 18))
        return 0;
    if (!WriteAll(s_Root + "/Scenes/Fuzz.ZIP", data, size) || !DiscOpen(s_Root.c_str()))
        return 0;
    char name[32];
    DiscArchiveSceneName("cdrom0:\\SCENES\\FUZZ.ZIP;1", name, sizeof name);
    DiscClose();
    return 0;
}
