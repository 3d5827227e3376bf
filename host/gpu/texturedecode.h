// Console texture records turned into RGBA8 mip levels: console indexed or 32-bit data (in the
// graphics chip's arrangement or linear) and PC texture blocks; plus the mip-chain operations
// of the texture cache.
#pragma once

#include <cstddef>
#include <cstdint>

// The console texture record as it lies in an installed texture file (data fields are offsets
// from the start of the texture buffer). Copy it out of the buffer before use.
struct STextureRecordPS2 {
    uint16_t nWidth;
    uint16_t nHeight;
    uint32_t alWords[4];
    char szName[24];
    uint32_t lImage;
    uint32_t lFrames;
    uint32_t lPcFormat;     // 0x5043 in the upper half: the pixel data is a PC texture block
    uint32_t lBlockLength;  // length of that block
    uint32_t lWord60;
    uint16_t nTextureNumber;
    uint16_t nWord66;
    uint32_t lFormat;
    uint32_t lPalette;      // 0: no palette (32-bit texels)
    uint32_t lPixels;
    uint32_t lSurface;
    uint8_t bLevels;        // 0 is read as 1
    uint8_t abPad[11];
};
static_assert(sizeof(STextureRecordPS2) == 96, "console texture record");

struct STextureLevel {
    uint32_t lWidth;
    uint32_t lHeight;
    uint32_t lOffset;
};

struct STextureDecoded {
    uint32_t lWidth;
    uint32_t lHeight;
    uint32_t lLevels;
    uint32_t lBytes;
    uint32_t lStorage;   // 0 for 32-bit and PC data, 19 for 8-bit and 20 for 4-bit indices
    STextureLevel aLevels[12];
    uint8_t bMagLinear;
    uint8_t bMinLinear;
    uint32_t lMipFilter;   // 0 none, 1 nearest, 2 linear
    uint32_t lAddressMode;
    float fBias;
    uint8_t bNoGeneratedMips;
};

struct STextureImageSDL {
    uint32_t lWidth;
    uint32_t lHeight;
    uint32_t lLevels;
    uint32_t alWidths[12];
    uint32_t alHeights[12];
    uint32_t alOffsets[12];
    uint32_t lBytes;
    uint8_t bMagLinear;
};

uint32_t TextureDecodedSize(const STextureRecordPS2* record);
// `fileData` is the texture buffer of `fileSize` bytes that the record's offsets point into;
// `out` holds TextureDecodedSize bytes. Every read is checked against the buffer.
bool DecodeTexture(const STextureRecordPS2* record, const char* fileData, size_t fileSize, STextureDecoded* decoded,
                   uint8_t* out);

uint32_t TextureMipLayout(uint32_t width, uint32_t height, STextureImageSDL* image);
void TextureBuildMips(uint8_t* pixels, const STextureImageSDL* image, bool keepCoverage);
bool TextureIsCutout(const uint8_t* pixels, uint32_t width, uint32_t height);
// A one-level image (not 1 x 1) gets its full chain in a new SDL_malloc buffer, the old one
// freed; otherwise, or when the allocation fails, the buffer is returned unchanged.
uint8_t* TextureGenerateMips(uint8_t* pixels, STextureImageSDL* image);
