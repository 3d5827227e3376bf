/*
 * Translates material flags into draw states in two steps. GsCalcMaterialState turns flags, kind
 * and alpha reference into packed test and alpha words, and GsToDrawState unpacks these into the
 * pipeline state, the fragment uniforms and the blend constant. Between the two calls a caller can
 * still adjust the packed form. The sampler helpers compute indices that must agree with the order
 * in which DrawSamplersCreate fills its table. Nothing here keeps state between calls.
 */
#include "host/gpu/drawstate.h"

#include "host/gpu/drawuniforms.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Two bits each for A, B, C and D, and the blend constant from bit 32 up. In A, B and D, 0 is
// source, 1 destination and 2 zero; kStandardAlpha comes to 0x44.
constexpr uint64_t Alpha(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t fix)
{
    return a | (b << 2) | (c << 4) | (d << 6) | (fix << 32);
}

constexpr uint64_t kStandardAlpha = Alpha(0, 1, 0, 1, 0);

}  // namespace

void DrawUniformsDefault(SDrawUniformsSDL* block)
{
    SDL_zerop(block);
    for (float& c : block->ColorScale)
        c = 1.0f;
}

void DrawStateOpaque(SDrawStateSDL* state)
{
    SDL_zerop(state);
    // The blend equation is filled in although blend stays 0, so setting blend alone gives
    // ordinary alpha blending.
    state->blendA = 0;
    state->blendB = 1;
    state->blendC = 0;
    state->blendD = 1;
    state->depthTest = 2;
    state->depthWrite = 1;
    state->colorMask = 15;
}

uint32_t DrawSampler(bool linear, bool clampU, bool clampV)
{
    const uint32_t l = linear ? 1 : 0;
    if (clampU && clampV)
        return 2 + l;
    if (clampU)
        return 4 + l;
    if (clampV)
        return 6 + l;
    return l;
}

// Covers all 18 samplers, where DrawSampler reaches only the first 8. Modes out of range are
// clamped; linear with U=2, V=1 gives 2 x 5 + 1 = 11.
uint32_t DrawSamplerMode(bool linear, int modeU, int modeV)
{
    // Pairs by (U, V) mode: 0 repeat, 1 clamp, 2 mirror.
    static const uint8_t kPair[3][3] = {{0, 3, 6}, {2, 1, 7}, {4, 5, 8}};
    const int u = SDL_clamp(modeU, 0, 2);
    const int v = SDL_clamp(modeV, 0, 2);
    return 2u * kPair[u][v] + (linear ? 1u : 0u);
}

void GsCalcMaterialState(SGsStateSDL* gs, uint32_t fogColour, uint32_t flags, uint32_t kind, uint32_t textureId,
                         uint32_t alphaRef, bool visible)
{
    SDL_zerop(gs);
    // Bit 16 enables the depth test and bits 17 and 18 hold its code, here 2 (greater or equal).
    // Bit 0 enables the alpha test, with its code from bit 1, the reference from bit 4 and the
    // fail action from bit 12.
    uint64_t test = 0x50000;
    uint64_t alpha = Alpha(2, 2, 2, 0, 0x80);
    uint32_t fog = fogColour;
    const bool textured = (textureId & 0x7ff) != 0;
    if (flags & 0x01402603) {
        if (kind == 1 && (flags & 0x2)) {
            alpha = Alpha(0, 2, 2, 1, 0x80);
            fog = 0;
        } else {
            // A reference of 64 gives 0x5340d, which GsToDrawState turns into a threshold of 0.5.
            // From 128 up there is no alpha test.
            if (alphaRef < 128)
                test = 0x5300d | (uint64_t(alphaRef) << 4);
            if (flags & 0x2000) {
                alpha = Alpha(1, 0, 2, 2, 0x80);
            } else if (flags & 0x200) {
                alpha = kStandardAlpha;
            } else if (flags & 0x2) {
                alpha = Alpha(0, 2, 0, 1, 0);
                fog = 0;
            } else if (flags & 0x01000000) {
                alpha = Alpha(1, 2, 0, 2, 0x80);
                test = 0x30000;
                fog = 0;
            } else {
                alpha = kStandardAlpha;
            }
        }
    }
    if (flags & 0x8) {
        flags |= 0x40000;
        fog = 0;
        alpha = Alpha(0, 2, 0, 1, 0);
        if (textured)
            test = 0x5302d;
    }
    if (flags & 0x20) {
        alpha = Alpha(1, 0, 1, 0, 0);
        test = 0x50000;
    }
    gs->m_bBlend = (flags & 0x01402623) ? 1 : 0;
    if (flags & 0x20000)
        test = (test & ~uint64_t(3 << 17)) | (uint64_t(1) << 17);
    // Alpha test code 0 fails every pixel, and fail action 2 then leaves only the depth write.
    // This replaces whatever test was chosen above.
    if (flags & 0x10000)
        test = 0x3e001;
    gs->m_bDepthWrite = (!(flags & 0x40100) || (flags & 0x10000)) ? 1 : 0;
    if (!visible) {
        gs->m_bBlend = 0;
        alpha = Alpha(0, 2, 2, 2, 0x80);
        gs->m_bDepthWrite = 1;
        test = 0x3e001;
    }
    // Comes last so that it also overrides the invisible case, which then writes neither colour
    // nor depth.
    if (flags & 0x10000000)
        gs->m_bDepthWrite = 0;
    gs->m_lTest = test;
    gs->m_lAlpha = alpha;
    gs->m_lFogColor = fog;
    gs->m_bFog = (!(flags & 0x100000) && kind != 2) ? 1 : 0;
    gs->m_bTextured = textured ? 1 : 0;
    gs->m_bClampU = (flags & 0x4000) ? 1 : 0;
    gs->m_bClampV = (flags & 0x8000) ? 1 : 0;
    gs->m_bLines = (kind == 3 || kind == 4) ? 1 : 0;
    gs->m_lFrameMask = 0xFF000000u;
    gs->m_bBlendPreset = 0;
}

void GsToDrawState(const SGsStateSDL* gs, SDrawStateSDL* state, SFragmentUniformsSDL* fragment,
                   uint32_t* blendConstant)
{
    SDL_zerop(state);
    state->blend = gs->m_bBlend;
    state->blendPreset = gs->m_bBlendPreset;
    state->blendA = uint8_t(gs->m_lAlpha & 3);
    state->blendB = uint8_t((gs->m_lAlpha >> 2) & 3);
    state->blendC = uint8_t((gs->m_lAlpha >> 4) & 3);
    state->blendD = uint8_t((gs->m_lAlpha >> 6) & 3);
    state->depthTest = (gs->m_lTest & 0x10000) ? uint8_t((gs->m_lTest >> 17) & 3) : 1;
    state->depthWrite = gs->m_bDepthWrite;
    const uint32_t mask = gs->m_lFrameMask;
    uint8_t colorMask = 0;
    if ((mask & 0xff) != 0xff)
        colorMask |= 1;
    if (((mask >> 8) & 0xff) != 0xff)
        colorMask |= 2;
    if (((mask >> 16) & 0xff) != 0xff)
        colorMask |= 4;
    // The top byte is full from 0xFF000000 upwards, so the default mask gives 7: colour without
    // alpha. A partly masked channel is still written whole.
    if (mask < 0xFF000000u)
        colorMask |= 8;
    state->colorMask = colorMask;
    state->lines = gs->m_bLines;
    SDL_zerop(fragment);
    fragment->Modulate[0] = gs->m_bTextured ? 1.0f : 0.0f;
    if (gs->m_lTest & 1) {
        const uint32_t code = uint32_t(gs->m_lTest >> 1) & 7;
        const uint32_t ref = uint32_t(gs->m_lTest >> 4) & 0xff;
        const uint32_t fail = uint32_t(gs->m_lTest >> 12) & 3;
        if (code != 0) {
            fragment->AlphaTest[0] = float(code);
            fragment->AlphaTest[1] = float(ref) / 128.0f;
            // Code 1 passes every pixel, so its fail action has no effect and alphaFail stays 0.
            if (code != 1)
                state->alphaFail = uint8_t(fail);
        } else if (fail == 1) {
            state->depthWrite = 0;
        } else if (fail == 3) {
            state->depthWrite = 0;
            state->colorMask &= 7;
        } else {
            state->colorMask = 0;
        }
    }
    if (gs->m_bFog) {
        fragment->FogColor[0] = float((gs->m_lFogColor >> 16) & 0xff) / 255.0f;
        fragment->FogColor[1] = float((gs->m_lFogColor >> 8) & 0xff) / 255.0f;
        fragment->FogColor[2] = float(gs->m_lFogColor & 0xff) / 255.0f;
        fragment->FogColor[3] = 1.0f;
    }
    if (blendConstant)
        *blendConstant = uint32_t(gs->m_lAlpha >> 32) & 0xff;
}

uint32_t GsSampler(const SGsStateSDL* gs, bool linear)
{
    return DrawSampler(linear, gs->m_bClampU != 0, gs->m_bClampV != 0);
}

uint32_t GsRoomFogColor()
{
    // The scene database keeps no current environment record yet, so there is no room fog.
    return 0;
}

uint32_t DrawStateHash(const SDrawStateSDL* state)
{
    return DrawStateHashInline(state);
}
