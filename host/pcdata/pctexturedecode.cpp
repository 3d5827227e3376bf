// Validation of PCTX blocks and their decoding to RGBA, one level at a time.
#include "host/pcdata/pctextures.h"
#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cmath>
#include <cstring>

namespace {

// Checks a texture block's header and unpacks one of its levels to four bytes per texel.
// PcTextureBlock is the gate: it holds the sizes, offsets and palette against the format and
// returns the block or null. The other readers take the header at its word, so they need a block
// that passed it. PcTextureDecodeLevel finds the level's data by its offset in the block and picks
// the unpacking by format; the caller's buffer must hold width * height * 4 bytes of that level.
constexpr uint32_t kMagic = 0x58544350;   // "PCTX"
constexpr size_t kHead = 128;

const uint8_t* Bytes(const SPcTextureBlock* block)
{
    return reinterpret_cast<const uint8_t*>(block);
}

// Sides halve per level and stop at 1: a side of 5 gives 5, 2, 1, 1.
unsigned LevelSide(unsigned side, unsigned level)
{
    const unsigned s = side >> level;
    return s ? s : 1;
}

// The top bits are repeated in the low ones so that the full range is reached: red 31 becomes 248
// | 7 = 255, red 16 becomes 128 | 4 = 132. The fourth byte is left to the caller.
void Expand565(unsigned c, uint8_t* rgb)
{
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = static_cast<uint8_t>(r << 3 | r >> 2);
    rgb[1] = static_cast<uint8_t>(g << 2 | g >> 4);
    rgb[2] = static_cast<uint8_t>(b << 3 | b >> 2);
}

// Maps 0..255 to -1..1 and back to a byte centred on 128. Both 127 and 128 come out as 128, 255
// stays 255, and 0 becomes 1.
uint8_t NormalChannel(uint8_t c)
{
    const double x = (c - 127.5) / 127.5;
    double v = x * 127 + 128 + 0.5;
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return static_cast<uint8_t>(v);
}

// Rebuilds a normal from the two stored channels `a` (x) and `b` (y).
void Normal(uint8_t a, uint8_t b, uint8_t* out)
{
    const double x = (a - 127.5) / 127.5, y = (b - 127.5) / 127.5;
    // This is the square of the third component, from unit length. With a = b = 128 it is almost 1
    // and gives 255; with a = b = 255 it is -1, which has no root, and the component becomes 128,
    // meaning zero.
    const double z = 1 - x * x - y * y;
    out[0] = NormalChannel(a);
    out[1] = NormalChannel(b);
    if (z > 0) {
        double v = std::sqrt(z) * 127 + 128 + 0.5;
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        out[2] = static_cast<uint8_t>(v);
    } else {
        out[2] = 128;
    }
    out[3] = 255;
}

}  // namespace

unsigned PcTextureLevelSize(unsigned format, unsigned width, unsigned height)
{
    // Compressed levels are stored in whole 4x4 blocks: 5x3 texels need 2x1 blocks, 16 bytes in
    // kPcTexDxt1. For kPcTexPalette only the indices are counted, not the colours.
    const unsigned bw = (width + 3) / 4, bh = (height + 3) / 4;
    switch (format) {
    case kPcTexDxt1:
        return bw * bh * 8;
    case kPcTexDxt3:
        return bw * bh * 16;
    case kPcTexRgba:
        return width * height * 4;
    case kPcTexI8:
    case kPcTexPalette:
        return width * height;
    case kPcTexU8V8:
        return width * height * 2;
    default:
        return 0;
    }
}

void DecodeDxt(const uint8_t* data, unsigned width, unsigned height, bool alpha, uint8_t* rgba)
{
    const unsigned blockBytes = alpha ? 16 : 8;
    const unsigned bw = (width + 3) / 4, bh = (height + 3) / 4;
    for (unsigned by = 0; by < bh; ++by) {
        for (unsigned bx = 0; bx < bw; ++bx) {
            const uint8_t* block = data + (size_t(by) * bw + bx) * blockBytes;
            const uint8_t* colour = alpha ? block + 8 : block;
            const unsigned c0 = ReadLE16(colour), c1 = ReadLE16(colour + 2);
            const uint32_t indices = ReadLE32(colour + 4);
            uint8_t palette[4][4];
            Expand565(c0, palette[0]);
            Expand565(c1, palette[1]);
            palette[0][3] = palette[1][3] = 255;
            for (int ch = 0; ch < 3; ++ch) {
                const unsigned a = palette[0][ch], b = palette[1][ch];
                // Channel ends 255 and 0 give 170 and 85 here. Otherwise the third entry is the
                // plain average and the fourth is transparent black. Blocks with separate alpha
                // use the four-colour form whatever the order of c0 and c1.
                if (c1 < c0 || alpha) {
                    palette[2][ch] = static_cast<uint8_t>((2 * a + b) / 3);
                    palette[3][ch] = static_cast<uint8_t>((a + 2 * b) / 3);
                } else {
                    palette[2][ch] = static_cast<uint8_t>((a + b) >> 1);
                    palette[3][ch] = 0;
                }
            }
            palette[2][3] = 255;
            palette[3][3] = (c1 < c0 || alpha) ? 255 : 0;
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // Blocks on the right and bottom edges can reach past the level; those texels have
                // no place in the output.
                if (x >= width || y >= height)
                    continue;
                uint8_t* p = rgba + (size_t(y) * width + x) * 4;
                SDL_memcpy(p, palette[(indices >> (2 * i)) & 3], 4);
                if (alpha) {
                    const unsigned nibble = (i & 1) ? block[i / 2] >> 4 : block[i / 2] & 15;
                    // Times 17 spreads 0..15 over 0..255: 8 becomes 136, 15 becomes 255.
                    p[3] = static_cast<uint8_t>(nibble * 17);
                }
            }
        }
    }
}

const SPcTextureBlock* PcTextureBlock(uint32_t format, const void* block, size_t length)
{
    // A length of 0 means the length is not known: the header is still read and checked, but the
    // tests against the end of the block are skipped.
    if ((format >> 16) != 0x5043 || !block || (length != 0 && length < kHead))
        return nullptr;
    const uint8_t* b = static_cast<const uint8_t*>(block);
    const uint32_t kind = ReadLE32(b + 4);
    const unsigned w = ReadLE16(b + 8), h = ReadLE16(b + 10);
    const uint32_t levels = ReadLE32(b + 12);
    if (ReadLE32(b) != kMagic || kind != (format & 0xFFFF) || w == 0 || w > 4096 || h == 0 || h > 4096 ||
        levels < 1 || levels > 12)
        return nullptr;
    for (unsigned k = 0; k < levels; ++k) {
        const uint32_t offset = ReadLE32(b + 32 + 8 * k), size = ReadLE32(b + 36 + 8 * k);
        if (size != PcTextureLevelSize(kind, LevelSide(w, k), LevelSide(h, k)) || offset < kHead)
            return nullptr;
        // The offset is compared first, so the subtraction cannot wrap.
        if (length != 0 && (offset > length || size > length - offset))
            return nullptr;
    }
    if (kind == kPcTexPalette) {
        const uint32_t offset = ReadLE32(b + 20), colours = ReadLE32(b + 24);
        if (colours < 1 || colours > 256 || offset < kHead)
            return nullptr;
        if (length != 0 && (offset > length || 4 * size_t(colours) > length - offset))
            return nullptr;
    }
    return reinterpret_cast<const SPcTextureBlock*>(block);
}

bool PcTextureIsNormalMap(const SPcTextureBlock* block)
{
    const uint8_t* b = Bytes(block);
    const uint32_t kind = ReadLE32(b + 4);
    return (ReadLE32(b + 16) & kPcTexFlagNormalMap) && (kind == kPcTexDxt3 || kind == kPcTexU8V8);
}

unsigned PcTextureBlockWidth(const SPcTextureBlock* block)
{
    return ReadLE16(Bytes(block) + 8);
}

unsigned PcTextureBlockHeight(const SPcTextureBlock* block)
{
    return ReadLE16(Bytes(block) + 10);
}

unsigned PcTextureBlockLevels(const SPcTextureBlock* block)
{
    return ReadLE32(Bytes(block) + 12);
}

bool PcTextureDecodeLevel(const SPcTextureBlock* block, unsigned level, uint8_t* rgba)
{
    const uint8_t* b = Bytes(block);
    if (level >= PcTextureBlockLevels(block))
        return false;
    const uint32_t kind = ReadLE32(b + 4);
    const unsigned w = LevelSide(PcTextureBlockWidth(block), level);
    const unsigned h = LevelSide(PcTextureBlockHeight(block), level);
    const uint8_t* data = b + ReadLE32(b + 32 + 8 * level);
    const size_t texels = size_t(w) * h;
    const bool normal = PcTextureIsNormalMap(block);
    switch (kind) {
    case kPcTexDxt1:
        DecodeDxt(data, w, h, false, rgba);
        return true;
    case kPcTexDxt3:
        DecodeDxt(data, w, h, true, rgba);
        if (normal) {
            // Runs after the whole level is unpacked: x sits in alpha and y in green. Both are
            // passed by value, so the texel can be overwritten in place.
            for (size_t i = 0; i < texels; ++i)
                Normal(rgba[4 * i + 3], rgba[4 * i + 1], rgba + 4 * i);
        }
        return true;
    case kPcTexRgba:
        SDL_memcpy(rgba, data, texels * 4);
        return true;
    case kPcTexI8:
        for (size_t i = 0; i < texels; ++i) {
            rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = data[i];
            rgba[4 * i + 3] = 255;
        }
        return true;
    case kPcTexU8V8:
        for (size_t i = 0; i < texels; ++i) {
            const uint8_t b0 = data[2 * i], b1 = data[2 * i + 1];
            // In a normal map the second byte is x and the first is y; otherwise the first is grey
            // and the second alpha.
            if (normal) {
                Normal(b1, b0, rgba + 4 * i);
            } else {
                rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = b0;
                rgba[4 * i + 3] = b1;
            }
        }
        return true;
    case kPcTexPalette: {
        const uint8_t* palette = b + ReadLE32(b + 20);
        const uint32_t colours = ReadLE32(b + 24);
        for (size_t i = 0; i < texels; ++i) {
            // An index past the stored colours gives transparent black instead of a read beyond
            // the palette.
            if (data[i] < colours)
                SDL_memcpy(rgba + 4 * i, palette + 4 * size_t(data[i]), 4);
            else
                SDL_memset(rgba + 4 * i, 0, 4);
        }
        return true;
    }
    default:
        return false;
    }
}
