// GpuWritePNG: RGBA pixels as a PNG file of one IDAT chunk (zlib level 6).
#include "host/gpu/gpudevice.h"

#include <SDL3/SDL_stdinc.h>

#include <zlib.h>

#include <cstdio>

namespace {

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Writes one chunk: length, type, data, CRC-32 of type and data.
bool WriteChunk(FILE* file, const char* type, const uint8_t* data, uint32_t length)
{
    uint8_t head[8];
    PutU32(head, length);
    SDL_memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (length)
        crc = crc32(crc, data, length);
    uint8_t tail[4];
    PutU32(tail, uint32_t(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (length == 0 || std::fwrite(data, 1, length, file) == length) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

}  // namespace

bool GpuWritePNG(const char* path, const void* pixels, uint32_t width, uint32_t height, bool keepAlpha)
{
    if (!path || !pixels || width == 0 || height == 0 || width > 0x7fffffffu / 4)
        return false;
    const uint64_t rowBytes = uint64_t(width) * 4 + 1;
    const uint64_t rawBytes = rowBytes * height;
    if (rawBytes > 0x7fffffffu)
        return false;
    uint8_t* raw = static_cast<uint8_t*>(SDL_malloc(size_t(rawBytes)));
    const uLong bound = compressBound(uLong(rawBytes));
    uint8_t* packed = static_cast<uint8_t*>(SDL_malloc(bound));
    if (!raw || !packed) {
        SDL_free(raw);
        SDL_free(packed);
        return false;
    }
    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw + y * rowBytes;
        row[0] = 0;
        SDL_memcpy(row + 1, src + uint64_t(y) * width * 4, size_t(width) * 4);
        if (!keepAlpha) {
            for (uint32_t x = 0; x < width; ++x)
                row[1 + x * 4 + 3] = 255;
        }
    }
    uLongf packedLength = bound;
    const bool compressed = compress2(packed, &packedLength, raw, uLong(rawBytes), 6) == Z_OK;
    SDL_free(raw);
    if (!compressed) {
        SDL_free(packed);
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        SDL_free(packed);
        return false;
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13];
    PutU32(header, width);
    PutU32(header + 4, height);
    header[8] = 8;    // bit depth
    header[9] = 6;    // RGBA
    header[10] = 0;
    header[11] = 0;
    header[12] = 0;
    bool ok = std::fwrite(kSignature, 1, 8, file) == 8;
    ok = ok && WriteChunk(file, "IHDR", header, 13);
    ok = ok && WriteChunk(file, "IDAT", packed, uint32_t(packedLength));
    ok = ok && WriteChunk(file, "IEND", nullptr, 0);
    ok = (std::fclose(file) == 0) && ok;
    SDL_free(packed);
    return ok;
}
