// Shared by the wave fuzz targets: the engine's file object over one scratch file that stands
// for the console stream file, and a quiet log.
#pragma once

#include "fuzz/fuzzdispatch.h"
#include "host/sound/wavecache.h"
#include "host/sysfilesdl.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvnfuzz {

class SScratchFiles : public ZSysFileSDL {
public:
    // Opens the name as given. A size below 1 means the rest of the file: length 100, offset 40
    // and size 0 read 60 bytes, which the buffer must have room for. Returns the bytes read, or
    // -1.
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool) override
    {
        FILE* f = std::fopen(name, "rb");
        if (!f)
            return -1;
        std::fseek(f, 0, SEEK_END);
        const long length = std::ftell(f);
        // An offset equal to the length passes and reads nothing; a failed ftell gives -1 and also
        // ends here.
        if (offset < 0 || offset > length) {
            std::fclose(f);
            return -1;
        }
        std::fseek(f, offset, SEEK_SET);
        const size_t got = std::fread(buffer, 1, size_t(size < 1 ? length - offset : size), f);
        std::fclose(f);
        return int32_t(got);
    }
};

inline std::string ScratchStreamFile()
{
    static std::string path;
    if (path.empty()) {
        const char* made = FuzzTempFolder();
        path = std::string(made ? made : "/tmp") + "/stream.str";
    }
    return path;
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    // Opening for writing truncates, so nothing of a longer previous input remains.
    SDL_IOStream* file = SDL_IOFromFile(path.c_str(), "wb");
    if (!file)
        return;
    SDL_WriteIO(file, data, size);
    SDL_CloseIO(file);
}

inline uint8_t* CopyOf(const uint8_t* data, size_t size)
{
    // An empty input still gets one byte, so null means only a failed allocation. SDL_free must
    // release the copy.
    auto* copy = static_cast<uint8_t*>(SDL_malloc(size ? size : 1));
    if (copy && size)
        SDL_memcpy(copy, data, size);
    return copy;
}

static void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace kvnfuzz
