// What a PC installation lacks of the console's pad support: the text of the pad configuration
// file (served as "TK3GPAD.CFG") and a texture of five drawn button icons, appended to every
// converted scene texture file, with the font character records that show them.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr unsigned kPcPadIconsId = 2040;
constexpr unsigned kPcPadIconsWidth = 512;
constexpr unsigned kPcPadIconsHeight = 64;
constexpr unsigned kPcPadIconsLevels = 4;
constexpr size_t kPcPadIconsBytes = 174080;   // the four levels, 4 bytes a texel

struct SVec {
    float x;
    float y;
};

struct SColor {
    float r;
    float g;
    float b;
};

// The pad configuration text, built on the first call and kept.
const char* PcPadBindingsText(size_t* length);
// Draws the icons and appends them to a converted texture file as texture 2040.
bool PcPadGlyphsAddTexture(uint8_t** file, size_t* size);
// The font character record (20 bytes) of a pad glyph code while running from a PC
// installation, else null.
const void* PcPadGlyph(unsigned code);

// Distance from `point` to the nearest of the three edges of the triangle `corners`.
float TriangleOutline(SVec point, const SVec* corners);
// One sample of an icon: its coverage (0 or 1) and colour.
void Sample(unsigned icon, SVec point, SColor* colour, float* coverage);
// Draws all four levels into `texels` (kPcPadIconsBytes).
void PcPadDrawIcons(uint8_t* texels);
