// PC texture members (".TEX") and the PCTX blocks that carry their levels inside a converted
// console texture file, plus the decoding of those blocks to RGBA.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    kPcTexDxt1 = 1,
    kPcTexDxt3 = 2,
    kPcTexRgba = 3,
    kPcTexI8 = 4,
    kPcTexU8V8 = 5,
    kPcTexPalette = 6,
};

enum : uint32_t {
    kPcTexFlagNormalMap = 0x40,
    kPcTexFlagAnimated = 0x100,
    kPcTexFlagCubeMap = 0x400,
};

struct SPcTexturesReport {
    uint32_t lTextures;
    uint32_t alFormats[7];   // indexed by format, 0 unused
    uint32_t lLevels;
    uint32_t lNormalMaps;
    uint32_t lAnimated;
    uint32_t lBadFrames;
    uint32_t lCubeMaps;
    uint32_t lTexelBytes;
    uint32_t lOutputSize;
    char szError[160];
};

// A validated PCTX block; only ever used through pointers into the texture file.
struct SPcTextureBlock;

bool PcConvertTextures(const uint8_t* member, size_t size, uint8_t** out, size_t* outSize, SPcTexturesReport* report);
uint8_t* PcTexturesFindRecord(uint8_t* file, size_t size, unsigned id);
bool PcTexturesAppendRgba(uint8_t** file, size_t* size, unsigned id, const char* name, unsigned width,
                          unsigned height, unsigned levels, const uint8_t* rgba);

// `length` 0: the block's length is not known and nothing is checked against it.
const SPcTextureBlock* PcTextureBlock(uint32_t format, const void* block, size_t length);
bool PcTextureIsNormalMap(const SPcTextureBlock* block);
bool PcTextureDecodeLevel(const SPcTextureBlock* block, unsigned level, uint8_t* rgba);
void DecodeDxt(const uint8_t* data, unsigned width, unsigned height, bool alpha, uint8_t* rgba);
unsigned PcTextureLevelSize(unsigned format, unsigned width, unsigned height);

// The block's level-0 size and level count (for a block PcTextureBlock accepted).
unsigned PcTextureBlockWidth(const SPcTextureBlock* block);
unsigned PcTextureBlockHeight(const SPcTextureBlock* block);
unsigned PcTextureBlockLevels(const SPcTextureBlock* block);
