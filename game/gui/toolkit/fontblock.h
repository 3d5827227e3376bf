// The font data block of the GUI fonts (a renderer prim): size variants, each with character
// records ascending by code and kerning records ascending by key, read in place. Every count
// and offset is checked against the block before any record is looked at.
#pragma once

#include <cstdint>

// One character cell (20 bytes, as the block holds it).
struct SFontCharInfo {
    uint32_t m_lCode;
    uint32_t m_lTexture;
    int8_t m_iU0, m_iV0, m_iU1, m_iV1;  // texture coordinates x 128
    uint8_t m_nWidth, m_nHeight;
    int8_t m_iOffsetX, m_iOffsetY;
    int8_t m_iAdvance;
    int8_t m_iLineHeight;
    uint8_t m_bOwnColour;  // a coloured icon, drawn untinted
    uint8_t m_nPad;
};
static_assert(sizeof(SFontCharInfo) == 20, "a character record is 20 bytes");

struct SFontKerning {
    uint32_t m_lKey;  // second ^ rotr16(first)
    int32_t m_iAmount;
};
static_assert(sizeof(SFontKerning) == 8, "a kerning record is 8 bytes");

// The chosen variant of a block.
struct SFontVariant {
    const SFontCharInfo* m_pChars = nullptr;
    uint32_t m_lChars = 0;
    const SFontKerning* m_pKerning = nullptr;
    uint32_t m_lKerning = 0;
    uint32_t m_lMaxHeight = 0;
    uint32_t m_lPages = 0;
};

// Chooses the variant for the 2-D screen width: with two or more, the first tagged 0.8 on a
// 512-wide screen (1.0 on others), else the first. False, logging one line, for a block whose
// header, variant offsets or records do not fit in it (or are not 4-byte aligned).
bool FontBlockVariant(const void* block, uint32_t size, unsigned screenWidth, SFontVariant* out);
// The record of a code (binary search), or null.
const SFontCharInfo* FontBlockFindChar(const SFontVariant& variant, uint32_t code);
// The kerning amount of a pair, or 0.
int32_t FontBlockKerning(const SFontVariant& variant, uint32_t first, uint32_t second);
