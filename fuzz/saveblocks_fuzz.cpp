// The block decoding of saved games from arbitrary text and a declared size taken from the
// input; and any bytes encoded and decoded again give the same bytes.
#include "game/campaign/saves/profilefile.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 20))
        return 0;
    const uint32_t declared = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2] & 0x7f) << 16;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    unsigned char* block = nullptr;
    if (DecodeProfileBlock(text.c_str(), declared, &block) && !block)
        __builtin_trap();
    SDL_free(block);
    char* encoded = CompressToBase64(data + 3, size - 3);
    if (!encoded)
        return 0;
    if (size > 3) {
        block = nullptr;
        if (!DecodeProfileBlock(encoded, uint32_t(size - 3), &block) || std::memcmp(block, data + 3, size - 3) != 0)
            __builtin_trap();
        SDL_free(block);
    }
    SDL_free(encoded);
    return 0;
}
