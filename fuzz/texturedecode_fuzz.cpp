// Console texture decoding on a fuzzed record (the first 96 bytes) and texture buffer (the rest,
// an exact-size copy): every read must stay inside the buffer.
#include "host/gpu/texturedecode.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdint>
#include <vector>

static void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(STextureRecordPS2))
        return 0;
    STextureRecordPS2 record;
    SDL_memcpy(&record, data, sizeof record);
    const uint32_t bytes = TextureDecodedSize(&record);
    if (bytes == 0 || bytes > (16u << 20))
        return 0;
    std::vector<char> buffer(data + sizeof record, data + size);
    std::vector<uint8_t> out(bytes);
    STextureDecoded decoded;
    DecodeTexture(&record, buffer.data(), buffer.size(), &decoded, out.data());
    return 0;
}
