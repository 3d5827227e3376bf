// The zipped-installation index on arbitrary bytes: the input is written to a file that is
// opened as an installation; when it indexes, its root is listed and every top-level child
// looked up (files are extracted into a scratch user folder). The same bytes are read as a PC
// scene archive, one member picked by its name's ending.
#include "fuzz/fuzzdispatch.h"
#include "host/pcdata/pczip.h"
#include "host/sound/pcscenezip.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <SDL3/SDL_log.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Scratch()
{
    static std::string folder;
    if (folder.empty()) {
        const char* made = FuzzTempFolder();
        folder = made ? made : "/tmp";
        UserSetRoot(folder.c_str());
    }
    return folder;
}

void Collect(void* user, const char* name, bool)
{
    static_cast<std::vector<std::string>*>(user)->push_back(name);
}

}  // namespace

static void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string zip = Scratch() + "/input.zip";
    SDL_IOStream* file = SDL_IOFromFile(zip.c_str(), "wb");
    if (!file)
        return 0;
    SDL_WriteIO(file, data, size);
    SDL_CloseIO(file);
    PcZipClose();
    const std::string root = PcZipRoot(zip.c_str());
    if (!root.empty()) {
        std::vector<std::string> names;
        PcZipList(root.c_str(), Collect, &names);
        char out[kUserPathMax];
        for (size_t i = 0; i < names.size() && i < 8; ++i) {
            if (PcInstallFind(root.c_str(), names[i].c_str(), out, sizeof out))
                PcZipList(out, Collect, &names);
        }
        PcInstallFind(root.c_str(), "*", out, sizeof out);
        SDL_RemovePath(out);
    }
    PcZipClose();
    uint32_t length = 0;
    SDL_free(PcSceneZipMember(zip.c_str(), ".anm", &length));
    return 0;
}
