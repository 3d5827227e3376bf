// Decoding of console texture records into RGBA8 levels.
#include "host/gpu/texturedecode.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pctextures.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Turns a console texture record and the buffer behind it into packed RGBA8 levels plus sampler
// settings. DecodeTexture checks the record through TextureDecodedSize, has Layout place the
// levels, fills them from a PC texture block or from console data, and reads the sampler fields
// last. Console texels are read linearly or in chip order, where DecodeChipLevel works from tables
// and ChipIndex is the slower fallback. After a failure, `out` and `decoded` may be partly filled.
constexpr uint8_t kMinLinear[8] = {0, 1, 0, 0, 1, 1, 1, 1};
constexpr uint8_t kMipFilter[8] = {0, 0, 1, 2, 1, 2, 0, 0};

// Stops at 1, so level 3 of a 16 x 4 texture is 2 x 1 and not empty.
uint32_t Side(uint32_t side, uint32_t level)
{
    const uint32_t s = side >> level;
    return s ? s : 1;
}

uint32_t Bit(uint32_t v, int n)
{
    return (v >> n) & 1;
}

uint32_t LevelCount(const STextureRecordPS2* r)
{
    return r->bLevels ? r->bLevels : 1;
}

void SamplerFields(uint32_t format, uint32_t levels, STextureDecoded* d)
{
    // The top three bits index both filter tables: mode 4 gives linear minification with the
    // nearest mip, mode 3 nearest minification with linear mip blending.
    const uint32_t mode = format >> 29;
    d->bMagLinear = static_cast<uint8_t>(Bit(format, 28));
    d->bMinLinear = kMinLinear[mode];
    d->lMipFilter = levels > 1 ? kMipFilter[mode] : 0;
    d->lAddressMode = (format >> 14) & 3;
    // The bias is a signed 12-bit number of sixteenths: 0xFF0 is 4080, has its top bit set,
    // becomes -16 and yields -1.0.
    int32_t bias = static_cast<int32_t>((format >> 16) & 0xFFF);
    if (bias & 0x800)
        bias -= 0x1000;
    d->fBias = float(bias) / 16.0f;
}

// The offset cannot wrap and aLevels cannot overrun, because TextureDecodedSize has already
// refused totals beyond 32 bits and more than 12 levels.
void Layout(const STextureRecordPS2* r, STextureDecoded* d)
{
    d->lWidth = r->nWidth;
    d->lHeight = r->nHeight;
    d->lLevels = LevelCount(r);
    uint32_t offset = 0;
    for (uint32_t i = 0; i < d->lLevels; ++i) {
        d->aLevels[i] = {Side(r->nWidth, i), Side(r->nHeight, i), offset};
        offset += d->aLevels[i].lWidth * d->aLevels[i].lHeight * 4;
    }
    d->lBytes = offset;
}

bool DecodePcBlock(const STextureRecordPS2* r, const SPcTextureBlock* block, STextureDecoded* d, uint8_t* out)
{
    // Layout spaced the levels from the record, so a block of another size would not fit those
    // offsets.
    if (PcTextureBlockWidth(block) != r->nWidth || PcTextureBlockHeight(block) != r->nHeight ||
        PcTextureBlockLevels(block) != LevelCount(r))
        return false;
    d->lStorage = 0;
    d->bNoGeneratedMips = PcTextureIsNormalMap(block) ? 1 : 0;
    for (uint32_t i = 0; i < d->lLevels; ++i) {
        if (!PcTextureDecodeLevel(block, i, out + d->aLevels[i].lOffset))
            return false;
    }
    return true;
}

// The palette as RGBA entries; false when it does not lie inside the buffer.
bool ReadPalette(const uint8_t* file, size_t size, uint32_t at, uint32_t entries, bool channels, uint8_t* palette)
{
    auto word = [&](uint32_t index, uint8_t* four) {
        const size_t offset = size_t(at) + 4 * size_t(index);
        // The first test keeps the subtraction in the second from wrapping.
        if (offset > size || size - offset < 4)
            return false;
        SDL_memcpy(four, file + offset, 4);
        return true;
    };
    for (uint32_t j = 0; j < entries; ++j) {
        if (!channels) {
            // A 256-entry palette is stored with index bits 3 and 4 exchanged: entry 8 is read
            // from word 16 and entry 16 from word 8. Sixteen entries lie in plain order.
            const uint32_t swapped = entries == 256 ? (j & ~0x18u) | Bit(j, 3) << 4 | Bit(j, 4) << 3 : j;
            if (!word(swapped, palette + 4 * j))
                return false;
            continue;
        }
        // Here each colour byte is the last byte of a different word in a grid 48 or 40 words
        // wide. With 16 entries, entry 9 lies in row 1 at columns 1, 9, 17 and 25, so its four
        // channels come from words 41, 49, 57 and 65.
        const uint32_t width = entries == 256 ? 48 : 40;
        const uint32_t v = Bit(j, 4) + 2 * Bit(j, 7);
        static constexpr uint32_t kWide[4] = {0, 4, 8, 12}, kNarrow[4] = {0, 1, 4, 5};
        for (int c = 0; c < 4; ++c) {
            const uint32_t V = v + (entries == 256 ? kWide[c] : kNarrow[c]);
            const uint32_t row = Bit(j, 3) | Bit(j, 5) << 1 | Bit(j, 6) << 2 | Bit(V, 1) << 3 | Bit(V, 3) << 4;
            const uint32_t col = Bit(j, 0) | Bit(j, 1) << 1 | Bit(j, 2) << 2 | Bit(V, 0) << 3 | Bit(V, 2) << 4;
            uint8_t four[4];
            if (!word(row * width + col, four))
                return false;
            palette[4 * j + c] = four[3];
        }
    }
    return true;
}

// Bit depth, level and size alone decide the order; sizes that fail the tests are read linearly. A
// 4-bit 64 x 32 first level is in chip order, a 4-bit 16 x 16 one is not, and 32-bit texels never
// are.
bool ChipOrder(uint32_t bits, uint32_t level, uint32_t w, uint32_t h)
{
    const bool large = level == 0 || (w >= 8 && h >= 8);
    if (bits == 8)
        return large && w % 16 == 0 && h % 4 == 0;
    if (bits == 4) {
        const bool width = w == 32 || w == 64 || w == 96 || w % 128 == 0;
        const bool height = (h % 16 == 0 && h < 128) || h % 128 == 0;
        return large && width && height;
    }
    return false;
}

// The index of texel (x, y) of a chip-order level of `bits`-bit indices.
uint32_t ChipIndex(const uint8_t* data, uint32_t bits, uint32_t w, uint32_t h, uint32_t x, uint32_t y)
{
    // C and R are the chip image's width and height in 32-bit words. P counts 128-texel pages
    // across the texture, E 64-word pages across the chip image.
    const uint32_t C = bits == 8 ? w / 2 : h / 2, R = bits == 8 ? h / 2 : w / 4;
    const uint32_t P = (w + 127) / 128, E = (C + 63) / 64;
    // Column halves swap on rows where y bits 1 and 2 differ. In a 128 x 64 8-bit level, texel (0,
    // 2) gets c = 2, low = 4 and part 1 in chip row 0, which is byte 17.
    const uint32_t c = ((x >> 1) + 2 * (((y >> 1) ^ (y >> 2)) & 1)) & 3;
    const uint32_t low = Bit(x, 0) + 2 * Bit(c, 0) + 4 * Bit(c, 1);
    const uint32_t rowLow = Bit(y, 0) + 2 * Bit(y, 2) + 4 * Bit(y, 3);
    uint32_t cx, cy, part;
    if (bits == 8) {
        const uint32_t page = (x >> 7) + (y >> 6) * P;
        cx = (page % E) * 64 + (Bit(x, 4) + 2 * Bit(x, 5) + 4 * Bit(x, 6)) * 8 + low;
        cy = (page / E) * 32 + (Bit(y, 4) + 2 * Bit(y, 5)) * 8 + rowLow;
        part = Bit(y, 1) + 2 * Bit(x, 3);
    } else {
        // For 4-bit data the axes are exchanged: y bits 4 to 6 choose the block's chip column, x
        // bits 5 and 6 its chip row.
        const uint32_t page = (x >> 7) + (y >> 7) * P;
        cx = (page % E) * 64 + (Bit(y, 4) + 2 * Bit(y, 5) + 4 * Bit(y, 6)) * 8 + low;
        cy = (page / E) * 32 + (Bit(x, 5) + 2 * Bit(x, 6)) * 8 + rowLow;
        part = Bit(y, 1) + 2 * Bit(x, 3) + 4 * Bit(x, 4);
    }
    // A position outside the chip image takes index 0 instead of reading past the level.
    if (cx >= C || cy >= R)
        return 0;
    const uint8_t* word = data + 4 * (size_t(cy) * C + cx);
    if (bits == 8)
        return word[part];
    return (part & 1) ? word[part / 2] >> 4 : word[part / 2] & 15;
}

// Texels of one row and page: their indices at the nibble offsets `xo` (from `base`), through
// the palette.
template <uint32_t kBits>
void ExpandRun(const uint8_t* data, const uint32_t* xo, const uint32_t* colours, uint8_t* out, uint32_t count,
               size_t base = 0)
{
    uint32_t* texels = reinterpret_cast<uint32_t*>(out);
    for (uint32_t i = 0; i < count; ++i) {
        // 8-bit offsets are even, so halving gives the byte and `data` can already point at the
        // page. A 4-bit base may be odd, so it stays in nibbles until the sum is known; an even
        // sum picks the low half.
        if constexpr (kBits == 8) {
            texels[i] = colours[data[xo[i] / 2]];
        } else {
            const size_t nibble = base + xo[i];
            texels[i] = colours[(data[nibble / 2] >> (4 * (nibble & 1))) & 15];
        }
    }
}

// A chip-order level decoded row by row. The chip position splits into parts of x alone, of y
// alone and of the page (x >> 7 with the row's page row), so each texel costs a few table
// reads; the result equals ChipIndex for every texel. False when the tables cannot be had.
bool DecodeChipLevel(const uint8_t* data, uint32_t bits, uint32_t w, uint32_t h, const uint8_t* palette, uint8_t* dst)
{
    const uint32_t C = bits == 8 ? w / 2 : h / 2, R = bits == 8 ? h / 2 : w / 4;
    const uint32_t P = (w + 127) / 128, E = (C + 63) / 64;
    uint32_t* tables = static_cast<uint32_t*>(SDL_malloc((size_t(w) * 5 + size_t(P) * 2) * 4));
    if (!tables)
        return false;
    uint32_t* ax = tables;        // chip x of x alone
    uint32_t* bx = ax + w;        // chip y of x alone
    uint32_t* px = bx + w;        // byte or nibble of x alone
    uint32_t* offset[2] = {px + w, px + 2 * w};   // nibble offset of x alone, bit 2 of chip x as is / flipped
    uint32_t* pageCx = px + 3 * w;
    uint32_t* pageCy = pageCx + P;
    const uint32_t unit = bits == 8 ? 2 : 1;       // offsets count nibbles
    uint32_t axMax = 0;
    uint32_t bxMax = 0;
    for (uint32_t x = 0; x < w; ++x) {
        const uint32_t low = Bit(x, 0) + 2 * Bit(x, 1) + 4 * Bit(x, 2);
        if (bits == 8) {
            ax[x] = (Bit(x, 4) + 2 * Bit(x, 5) + 4 * Bit(x, 6)) * 8 + low;
            bx[x] = 0;
            px[x] = 2 * Bit(x, 3);
        } else {
            ax[x] = low;
            bx[x] = (Bit(x, 5) + 2 * Bit(x, 6)) * 8;
            px[x] = 2 * Bit(x, 3) + 4 * Bit(x, 4);
        }
        // The row flip can set bit 2 of a column, so the limit is taken with that bit set.
        axMax = SDL_max(axMax, ax[x] | 4);
        bxMax = SDL_max(bxMax, bx[x]);
        offset[0][x] = 8 * (bx[x] * C + ax[x]) + unit * px[x];
        // Both variants are prepared so that a row only has to choose one. For x = 0 the flipped
        // offset is 8 x 4 = 32 nibbles; row 2 of an 8-bit level adds 2, giving byte 17 as in
        // ChipIndex.
        offset[1][x] = 8 * (bx[x] * C + (ax[x] ^ 4)) + unit * px[x];
    }
    uint32_t colours[256];
    SDL_memcpy(colours, palette, (bits == 8 ? 256 : 16) * 4);
    const uint32_t pageRowShift = bits == 8 ? 6 : 7;
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t pageRow = y >> pageRowShift;
        uint32_t pageCxMax = 0;
        uint32_t pageCyMax = 0;
        for (uint32_t p = 0; p < P; ++p) {
            const uint32_t page = p + pageRow * P;
            pageCx[p] = (page % E) * 64;
            pageCy[p] = (page / E) * 32;
            pageCxMax = SDL_max(pageCxMax, pageCx[p]);
            pageCyMax = SDL_max(pageCyMax, pageCy[p]);
        }
        // The column term adds 2 x ((y1 ^ y2) & 1) to x >> 1: it flips bit 2 of the chip x.
        const uint32_t flip = (Bit(y, 1) ^ Bit(y, 2)) & 1;
        const uint32_t rowLow = Bit(y, 0) + 2 * Bit(y, 2) + 4 * Bit(y, 3);
        const uint32_t ay = bits == 8 ? 0 : (Bit(y, 4) + 2 * Bit(y, 5) + 4 * Bit(y, 6)) * 8;
        const uint32_t by = bits == 8 ? (Bit(y, 4) + 2 * Bit(y, 5)) * 8 + rowLow : rowLow;
        const uint32_t py = Bit(y, 1);
        uint8_t* row = dst + size_t(y) * w * 4;
        // The largest terms are summed even if no texel has them all, so a row that fits may be
        // refused. An 8-bit level 144 texels wide has C = 72, but 64 + 63 = 127 sends its rows to
        // the checked loop.
        if (uint64_t(pageCxMax) + axMax + ay < C && uint64_t(pageCyMax) + bxMax + by < R) {
            // Every texel of the row lies inside the chip image: no checks.
            const uint32_t* xo = offset[flip];
            const uint32_t rowOffset = 8 * (by * C + ay) + unit * py;
            for (uint32_t p = 0; p < P; ++p) {
                const size_t pageOffset = 8 * (size_t(pageCy[p]) * C + pageCx[p]) + rowOffset;
                const uint32_t first = 128 * p;
                const uint32_t count = SDL_min(w, first + 128) - first;
                if (bits == 8)
                    ExpandRun<8>(data + pageOffset / 2, xo + first, colours, row + size_t(first) * 4, count);
                else
                    ExpandRun<4>(data, xo + first, colours, row + size_t(first) * 4, count, pageOffset);
            }
            continue;
        }
        for (uint32_t x = 0; x < w; ++x) {
            // Flipping the sum works because the page and `ay` terms are multiples of 8 and leave
            // bit 2 to ax.
            const uint32_t cx = (pageCx[x >> 7] + ax[x] + ay) ^ (4 * flip);
            const uint32_t cy = pageCy[x >> 7] + bx[x] + by;
            uint32_t index = 0;
            if (cx < C && cy < R) {
                const uint8_t* word = data + 4 * (size_t(cy) * C + cx);
                const uint32_t part = px[x] + py;
                index = bits == 8 ? word[part] : ((part & 1) ? word[part / 2] >> 4 : word[part / 2] & 15);
            }
            SDL_memcpy(row + size_t(x) * 4, palette + 4 * index, 4);
        }
    }
    SDL_free(tables);
    return true;
}

bool DecodeConsole(const STextureRecordPS2* r, const uint8_t* file, size_t size, STextureDecoded* d, uint8_t* out)
{
    const bool channels = Bit(r->lFormat, 13) != 0;
    // A palette offset of 0 means 32-bit texels. Otherwise the low 13 format bits choose 256
    // entries above 16, else 16, and that fixes the index width.
    const uint32_t entries = r->lPalette == 0 ? 0 : ((r->lFormat & 0x1FFF) > 16 ? 256 : 16);
    const uint32_t bits = entries == 0 ? 32 : (entries == 256 ? 8 : 4);
    const uint32_t shift = bits == 32 ? 2 : (bits == 8 ? 4 : 5);
    uint8_t palette[256 * 4];
    if (entries && !ReadPalette(file, size, r->lPalette, entries, channels, palette))
        return false;
    d->lStorage = bits == 32 ? 0 : (bits == 8 ? 19 : 20);
    d->bNoGeneratedMips = channels ? 1 : 0;
    const uint64_t w0 = r->nWidth, h0 = r->nHeight;
    uint64_t source = r->lPixels;
    for (uint32_t i = 0; i < d->lLevels; ++i) {
        const uint32_t w = d->aLevels[i].lWidth, h = d->aLevels[i].lHeight;
        const bool chip = ChipOrder(bits, i, w, h);
        // A level read linearly needs all its texels; one in chip order its whole chip image.
        const uint64_t need = (uint64_t(w) * h * bits + 7) / 8;
        if (source > size || size - source < need)
            return false;
        const uint8_t* data = file + source;
        uint8_t* dst = out + d->aLevels[i].lOffset;
        // If the tables cannot be allocated, the loop below decodes the level through ChipIndex
        // with the same result.
        if (chip && DecodeChipLevel(data, bits, w, h, palette, dst)) {
            // The step comes from the first level's area, quartered per level and rounded down to
            // 16 bytes, not from the clamped sides. A 64 x 64 8-bit texture steps by 4096, then
            // 1024, then 256.
            source += 16 * (((w0 * h0) >> shift) >> (2 * i));
            continue;
        }
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = dst + (size_t(y) * w + x) * 4;
                const size_t n = size_t(y) * w + x;
                if (bits == 32) {
                    SDL_memcpy(p, data + 4 * n, 4);
                    continue;
                }
                uint32_t index;
                if (chip)
                    index = ChipIndex(data, bits, w, h, x, y);
                else if (bits == 8)
                    index = data[n];
                else
                    index = (n & 1) ? data[n / 2] >> 4 : data[n / 2] & 15;
                SDL_memcpy(p, palette + 4 * index, 4);
            }
        }
        source += 16 * (((w0 * h0) >> shift) >> (2 * i));
    }
    return true;
}

}  // namespace

uint32_t TextureDecodedSize(const STextureRecordPS2* record)
{
    if (!record->nWidth || !record->nHeight || !record->lPixels || record->bLevels > 12)
        return 0;
    // Sides of up to 65,535 can need more than a u32 holds: such a texture has no size.
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < LevelCount(record); ++i)
        bytes += uint64_t(Side(record->nWidth, i)) * Side(record->nHeight, i) * 4;
    // A single-level 32768 x 32768 texture is refused: its 4,294,967,296 bytes are one more than a
    // u32 holds.
    return bytes > UINT32_MAX ? 0 : uint32_t(bytes);
}

bool DecodeTexture(const STextureRecordPS2* record, const char* fileData, size_t fileSize, STextureDecoded* decoded,
                   uint8_t* out)
{
    if (!record || !fileData || !decoded || !out || TextureDecodedSize(record) == 0)
        return false;
    SDL_memset(decoded, 0, sizeof *decoded);
    Layout(record, decoded);
    const uint8_t* file = reinterpret_cast<const uint8_t*>(fileData);
    bool ok;
    const SPcTextureBlock* block = nullptr;
    // Keeps the subtraction below from wrapping. With the pixel offset outside the buffer,
    // DecodeConsole's range check refuses the texture.
    if (record->lPixels < fileSize) {
        // The block may not reach past the buffer; a record without a length gets the rest of it.
        const size_t rest = fileSize - record->lPixels;
        const size_t length = record->lBlockLength ? record->lBlockLength : rest;
        // A length beyond the rest leaves `block` null, and the bytes are then tried as console
        // data.
        if (length <= rest)
            block = PcTextureBlock(record->lPcFormat, file + record->lPixels, length);
    }
    if (block)
        ok = DecodePcBlock(record, block, decoded, out);
    else
        ok = DecodeConsole(record, file, fileSize, decoded, out);
    if (!ok)
        return false;
    SamplerFields(record->lFormat, decoded->lLevels, decoded);
    return true;
}
