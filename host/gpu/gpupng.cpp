// GpuWritePNG: RGBA pixels as a PNG file of one IDAT chunk (zlib level 6). The rows are deflated
// one by one straight into the file, so no buffer of the whole image is needed; the IDAT length
// is written once the stream has ended.
#include "host/gpu/gpudevice.h"

#include <SDL3/SDL_stdinc.h>

#include <zlib.h>

#include <cstdio>

namespace {

constexpr size_t kOutBytes = 1 << 16;

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

bool WriteU32(FILE* file, uint32_t v)
{
    uint8_t b[4];
    PutU32(b, v);
    return std::fwrite(b, 1, 4, file) == 4;
}

// Writes one whole chunk: length, type, data, CRC-32 of type and data.
bool WriteChunk(FILE* file, const char* type, const uint8_t* data, uint32_t length)
{
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (length)
        crc = crc32(crc, data, length);
    return WriteU32(file, length) && std::fwrite(type, 1, 4, file) == 4 &&
           (length == 0 || std::fwrite(data, 1, length, file) == length) && WriteU32(file, uint32_t(crc));
}

// The IDAT chunk: the rows (filter byte 0, then R, G, B, A) deflated into the file.
bool WriteImageData(FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height, bool keepAlpha,
                    uint8_t* row, uint8_t* out)
{
    const long lengthAt = std::ftell(file);
    if (lengthAt < 0 || !WriteU32(file, 0) || std::fwrite("IDAT", 1, 4, file) != 4)
        return false;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>("IDAT"), 4);
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK)
        return false;
    const size_t rowBytes = size_t(width) * 4 + 1;
    uint64_t total = 0;
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        const uint8_t* in = pixels + uint64_t(y) * width * 4;
        row[0] = 0;
        if (keepAlpha) {
            SDL_memcpy(row + 1, in, size_t(width) * 4);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = row + 1 + size_t(x) * 4;
                p[0] = in[x * 4];
                p[1] = in[x * 4 + 1];
                p[2] = in[x * 4 + 2];
                p[3] = 255;
            }
        }
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = row;
        z.avail_in = uInt(rowBytes);
        int result = Z_OK;
        do {
            z.next_out = out;
            z.avail_out = uInt(kOutBytes);
            result = deflate(&z, flush);
            const size_t n = kOutBytes - z.avail_out;
            if (result == Z_STREAM_ERROR || (n && std::fwrite(out, 1, n, file) != n)) {
                ok = false;
                break;
            }
            crc = crc32(crc, out, uInt(n));
            total += n;
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }
    deflateEnd(&z);
    if (!ok || total > 0x7fffffffu || !WriteU32(file, uint32_t(crc)))
        return false;
    const long end = std::ftell(file);
    return end >= 0 && std::fseek(file, lengthAt, SEEK_SET) == 0 && WriteU32(file, uint32_t(total)) &&
           std::fseek(file, end, SEEK_SET) == 0;
}

}  // namespace

bool GpuWritePNG(const char* path, const void* pixels, uint32_t width, uint32_t height, bool keepAlpha)
{
    if (!path || !pixels || width == 0 || height == 0 || width > 0x7fffffffu / 4)
        return false;
    uint8_t* row = static_cast<uint8_t*>(SDL_malloc(size_t(width) * 4 + 1));
    uint8_t* out = static_cast<uint8_t*>(SDL_malloc(kOutBytes));
    if (!row || !out) {
        SDL_free(row);
        SDL_free(out);
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        SDL_free(row);
        SDL_free(out);
        return false;
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13];
    PutU32(header, width);
    PutU32(header + 4, height);
    header[8] = 8;    // bit depth
    header[9] = 6;    // RGBA
    header[10] = 0;   // deflate
    header[11] = 0;   // adaptive filtering (every row uses filter 0)
    header[12] = 0;   // no interlace
    bool ok = std::fwrite(kSignature, 1, 8, file) == 8;
    ok = ok && WriteChunk(file, "IHDR", header, 13);
    ok = ok && WriteImageData(file, static_cast<const uint8_t*>(pixels), width, height, keepAlpha, row, out);
    ok = ok && WriteChunk(file, "IEND", nullptr, 0);
    ok = (std::fclose(file) == 0) && ok;
    SDL_free(row);
    SDL_free(out);
    return ok;
}
