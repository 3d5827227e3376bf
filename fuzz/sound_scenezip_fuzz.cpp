// The PC scene archive reader on arbitrary bytes: members are read by a few name endings.
#include "fuzz/fuzzdispatch.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <string>

namespace {

// Writes each input to one scratch file and reads members back from it as an archive, with SDL's
// log silenced; the results are freed unchecked.
void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path;
    if (path.empty()) {
        const char* made = FuzzTempFolder();
        path = std::string(made ? made : "/tmp") + "/scene.zip";
    }
    // Opening with "wb" empties the file, so no bytes of a longer earlier input remain.
    SDL_IOStream* file = SDL_IOFromFile(path.c_str(), "wb");
    if (!file)
        return 0;
    SDL_WriteIO(file, data, size);
    SDL_CloseIO(file);
    for (const char* suffix : {".snd", ".whd", "", "a"}) {
        uint32_t length = 0;
        // SDL_free accepts null, so a failed read needs no test.
        SDL_free(ReadZipMember(path.c_str(), suffix, &length));
    }
    return 0;
}
