// The sprite arrays game code hands to a draw buffer (ZDrawBuffer::DrawSpriteArray), as the
// sprite routines read them: a common head (element count, colour write mask, elements), then
// per sprite type the element records. Particle arrays (type 7) are SParticleSpriteArray and
// weather arrays (types 3 and 4) SWeatherSpriteArray, both kept by their world objects.
#pragma once

#include <cstdint>

// The head every sprite array begins with.
struct SSpriteArrayHead {
    uint32_t m_lCount;
    uint32_t m_lWriteMask;   // 0: the view's default sprite write mask
    const void* m_pElements;
};

// Type 1: a camera-facing square.
struct SSpriteQuadElement {
    float m_vPos[3];
    float m_fSize;
    uint32_t m_lUnused;
    uint32_t m_lColour;
};
static_assert(sizeof(SSpriteQuadElement) == 24);

// Type 5: a camera-facing rectangle with its own texture range.
struct SSpriteQuadElementUV {
    float m_vPos[3];
    float m_fUA, m_fUB, m_fVA, m_fVB;
    float m_fWidth, m_fHeight;
    uint32_t m_lColour;
};
static_assert(sizeof(SSpriteQuadElementUV) == 40);

// Type 6: a quad of four free corners around a centre; corners, offsets and texture pairs go
// round the quad, the colours are in drawing order.
struct SSpriteRawElement {
    float m_vCentre[3];
    float m_aUV[4][2];
    float m_aOffset[4][3];
    float m_fScaleX, m_fScaleY;
    uint32_t m_alColour[4];
};
static_assert(sizeof(SSpriteRawElement) == 116);

// Sprite types (the sprite prim's word at byte 12).
enum : uint32_t {
    kSpriteTypeQuad = 1,
    kSpriteTypeSnow = 3,
    kSpriteTypeRain = 4,
    kSpriteTypeQuadUV = 5,
    kSpriteTypeRaw = 6,
    kSpriteTypeParticles = 7,
};
