// The draw state of every draw: 15 bytes modelled on the console's GS registers (blend fields,
// depth test codes, colour mask, program, stencil, alpha-fail mode, cull, vertex layout, blend
// preset), the key of the pipeline cache; the 18 samplers; and the console material state
// (SGsStateSDL) with its conversion into a draw state.
#pragma once

#include <cstdint>

struct SFragmentUniformsSDL;

struct SDrawStateSDL {
    uint8_t blend;        // 1 blends
    uint8_t blendA;       // GS field A: 0 source colour, 1 destination colour, 2 zero
    uint8_t blendB;       // GS field B, same codes
    uint8_t blendC;       // GS field C: 0 source alpha, 1 destination alpha, 2 the blend constant
    uint8_t blendD;       // GS field D, codes as A
    uint8_t depthTest;    // 0 never, 1 always, 2 greater or equal, 3 greater, 4 less; above: always
    uint8_t depthWrite;
    uint8_t colorMask;    // bit 0 red, 1 green, 2 blue, 3 alpha
    uint8_t lines;        // 1 line list, else triangle list
    uint8_t program;      // 0..24
    uint8_t stencil;      // 0 none, 1 write, 2 test, 3 test and clear
    uint8_t alphaFail;    // 0 none, 1 frame buffer only, 2 depth only, 3 colour only (not in the key)
    uint8_t cull;         // 1 front faces, 2 back faces
    uint8_t extVertex;    // 1: the 84-byte vertex
    uint8_t blendPreset;  // 0 bytes 1-4; 1 premultiplied; 2 times one minus source colour; 3 max; 4 multiply
};
static_assert(sizeof(SDrawStateSDL) == 15);

// The console material state the drawing modules keep per material.
struct SGsStateSDL {
    uint64_t m_lTest;      // GS TEST: alpha test on, code, reference, fail mode, depth test on, code
    uint64_t m_lAlpha;     // GS ALPHA: A, B, C, D (two bits each), FIX in bits 32-39
    uint8_t m_bBlend;
    uint8_t m_bDepthWrite;
    uint8_t m_bFog;
    uint8_t m_bTextured;
    uint8_t m_bClampU;
    uint8_t m_bClampV;
    uint8_t m_bLines;
    uint32_t m_lFogColor;  // 0x00RRGGBB
    uint32_t m_lFrameMask; // a byte of 0xFF masks that channel (byte 0 red .. 3 alpha)
    uint8_t m_bBlendPreset;
};

constexpr uint32_t kDrawSamplerCount = 18;

void DrawStateOpaque(SDrawStateSDL* state);
// Sampler index for clamp flags / for address modes 0 repeat, 1 clamp, 2 mirror.
uint32_t DrawSampler(bool linear, bool clampU, bool clampV);
uint32_t DrawSamplerMode(bool linear, int modeU, int modeV);

void GsCalcMaterialState(SGsStateSDL* gs, uint32_t fogColour, uint32_t flags, uint32_t kind, uint32_t textureId,
                         uint32_t alphaRef, bool visible);
void GsToDrawState(const SGsStateSDL* gs, SDrawStateSDL* state, SFragmentUniformsSDL* fragment,
                   uint32_t* blendConstant);
uint32_t GsSampler(const SGsStateSDL* gs, bool linear);
// The fog colour of the current environment, red and blue exchanged; 0 without one.
uint32_t GsRoomFogColor();

// The 32-bit key hash of the pipeline cache (FNV-1a over bytes 0-11, then bytes 12-14 by 403).
uint32_t DrawStateHash(const SDrawStateSDL* state);

inline uint32_t DrawStateHashInline(const SDrawStateSDL* state)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(state);
    uint32_t h = 0x811c9dc5u;
    for (int i = 0; i < 12; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    for (int i = 12; i < 15; ++i)
        h = (h ^ bytes[i]) * 403u;
    return h;
}

// Whether two states have the same 15 bytes (two overlapping 8-byte words).
inline bool DrawStateEqual(const SDrawStateSDL* a, const SDrawStateSDL* b)
{
    uint64_t a0, a1, b0, b1;
    __builtin_memcpy(&a0, a, 8);
    __builtin_memcpy(&a1, reinterpret_cast<const uint8_t*>(a) + 7, 8);
    __builtin_memcpy(&b0, b, 8);
    __builtin_memcpy(&b1, reinterpret_cast<const uint8_t*>(b) + 7, 8);
    return a0 == b0 && a1 == b1;
}
