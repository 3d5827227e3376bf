/*
 * Unpacks one palette from the scene's block in two passes. The stream decoder first writes byte
 * differences to the output and reports how many it produced, then the caller turns them into
 * running sums in place. The palette count guards the offset table, while the decoder checks every
 * stream read and write itself, so a bad offset ends in a logged failure.
 */
#include "engine/render/postfilterpalettes.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

uint32_t PaletteBlockU16(const uint8_t* block, uint32_t at)
{
    return uint32_t(block[at]) | (uint32_t(block[at + 1]) << 8);
}

// The differences of one stream; false (with the reason) on a damaged stream.
bool DecodePaletteStream(const uint8_t* block, uint32_t size, uint32_t pos, uint8_t* out, const char** why,
                         uint32_t& n)
{
    n = 0;
    for (;;) {
        if (pos >= size) {
            *why = "runs off the block";
            return false;
        }
        const int c = static_cast<int8_t>(block[pos++]);
        if (c == 0)
            return true;
        if (c > 0) {
            const uint32_t count = uint32_t(c);
            // The earlier check keeps pos at or below size, so this subtraction cannot wrap,
            // whereas pos + count might.
            if (count > size - pos) {
                *why = "runs off the block";
                return false;
            }
            if (count > 256 - n) {
                *why = "decodes more than 256 bytes";
                return false;
            }
            std::memcpy(out + n, block + pos, count);
            pos += count;
            n += count;
        } else {
            if (pos >= size) {
                *why = "runs off the block";
                return false;
            }
            const uint32_t distance = block[pos++];
            const uint32_t count = uint32_t(-c);
            if (distance == 0 || distance > n) {
                *why = "copies from before its start";
                return false;
            }
            if (count > 256 - n) {
                *why = "decodes more than 256 bytes";
                return false;
            }
            // Source and output may overlap, so memcpy would not do here: after a single byte 5,
            // control -3 with distance 1 reads bytes just written and gives 5, 5, 5, 5.
            for (uint32_t i = 0; i < count; ++i, ++n)
                out[n] = out[n - distance];
        }
    }
}

}  // namespace

uint32_t PostFilterPaletteCount(const uint8_t* block, uint32_t blockSize)
{
    if (!block || blockSize < 2)
        return 0;
    // A first offset of 8 means four palettes, but a block of 6 bytes has room for three offsets
    // and gives 3.
    uint32_t count = PaletteBlockU16(block, 0) / 2;
    // Only offsets inside the block count.
    if (count * 2 > blockSize)
        count = blockSize / 2;
    return count;
}

bool PostFilterUnpackPalette(const uint8_t* block, uint32_t blockSize, uint32_t palette, uint8_t* out)
{
    // Clearing all 256 bytes first supplies the zero differences after an early end, which repeat
    // the last value.
    std::memset(out, 0, 256);
    if (palette >= PostFilterPaletteCount(block, blockSize)) {
        SDL_Log("render: post-filter palette %u is not in the palette block", palette);
        return false;
    }
    const char* why = nullptr;
    uint32_t decoded = 0;
    const bool ok = DecodePaletteStream(block, blockSize, PaletteBlockU16(block, palette * 2), out, &why, decoded);
    if (!ok)
        SDL_Log("render: post-filter palette %u %s; the rest of it is 0", palette, why);
    // A stream that ended early adds nothing more; a damaged one leaves the rest 0.
    const uint32_t summed = ok ? 256 : decoded;
    // The sum wraps at 8 bits, so a difference of 255 steps down by one: 5, 3, 255 become 5, 8, 7.
    uint8_t sum = 0;
    for (uint32_t i = 0; i < summed; ++i) {
        sum = uint8_t(sum + out[i]);
        out[i] = sum;
    }
    return ok;
}
