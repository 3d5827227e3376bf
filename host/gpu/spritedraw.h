// What every sprite routine shares: the sort entry's sprite prim, camera and model matrix, the
// material state and uniform block of its draws, the matrix that takes its points to the
// console's GS screen with the camera's right and up axes, and the colour forms of its vertices.
// The routines themselves: spritequads.h (types 1, 5, 6), particledraw.h (type 7) and
// weatherdraw.h (types 3, 4); ZOldViewSDL::DrawSprites picks one by the sprite type.
#pragma once

#include "host/gpu/drawstate.h"
#include "host/gpu/drawuniforms.h"

#include <cstdint>

struct SDL_GPUTexture;
struct SDrawListSDL;
struct SDrawSortEntry;
struct ZCameraViewEntrySDL;
struct ZPrimInstViewEntry;
struct ZPrimInstDrawEntry;
class ZOldViewSDL;

// Flag of a prim-instance view entry: its matrices are camera-space ones (the draw buffer's
// list flag, set by objects that hand over camera-relative transforms).
constexpr uint8_t kSpriteInstanceCameraSpace = 0x04;

// One sprite sort entry, resolved.
struct SSpriteEntrySDL {
    const ZPrimInstViewEntry* m_pInstance = nullptr;
    const ZPrimInstDrawEntry* m_pDraw = nullptr;
    const unsigned char* m_pPrim = nullptr;        // the sprite prim record
    const ZCameraViewEntrySDL* m_pCamera = nullptr;
    bool m_bCameraSpace = false;
    float m_Model[16] = {};                        // row-vector: rows x, y, z, position
};

// The draw state, texture, sampler, uniform block and blend constant of a run of sprite draws.
struct SSpriteBatchSDL {
    SGsStateSDL m_Gs;
    SDrawStateSDL m_State;
    SDL_GPUTexture* m_pTexture;
    uint32_t m_lSampler;
    uint32_t m_lUniform;
    uint32_t m_lBlendConstant;
};

// The sort entry's instance, prim record, camera and model matrix; false (with the reason
// traced) without an attached array, prim or camera.
bool SpriteEntryOf(const SDrawSortEntry* sortEntry, SSpriteEntrySDL* out);
// The sprite prim's type word (byte 12).
uint32_t SpriteType(const unsigned char* prim);

// The console material state: the prim's, writing through the array's mask (the view's default
// when 0); on PC data a prim with bit 0 of byte 19 multiplies the picture by its colour.
void SpriteState(const SSpriteEntrySDL& entry, uint32_t arrayMask, uint32_t defaultMask, SGsStateSDL* gs);
// M = model x (projection for camera-space entries, else view-projection); right and up: the
// camera's axes in model space (zero rows stay zero).
void SpriteTransforms(const SSpriteEntrySDL& entry, float matrix[16], float right[3], float up[3]);
// The uniform block of GS-screen positions; the draw state and blend constant of the state.
uint32_t SpriteUniforms(SDrawListSDL* list, const SGsStateSDL& gs, SDrawStateSDL* state, uint32_t* blendConstant);
// State, texture, sampler and uniforms in one step (particles and weather): false when the
// draw list takes no more uniform blocks.
bool BeginSpriteBatch(ZOldViewSDL* view, const SSpriteEntrySDL& entry, uint32_t arrayMask, SSpriteBatchSDL* batch);
// The texture of a textured state (null otherwise, or when debug colours are asked for) and its
// sampler.
SDL_GPUTexture* SpriteTexture(SDrawListSDL* list, const SSpriteEntrySDL& entry, const SGsStateSDL& gs,
                              bool allowDebugColours, uint32_t* sampler);

// KELVANE_DEBUG_COLORS is set.
bool SpriteDebugColours();
// The colour of an array's address when debug colours are on (r, g, b, a).
void SpriteDebugColour(const void* array, uint8_t out[4]);
// A colour word in halved form (channels / 2, alpha / 4) or full form (alpha / 2).
void SpriteColourHalved(uint32_t colour, uint8_t out[4]);
void SpriteColourFull(uint32_t colour, uint8_t out[4]);

// Records a reason a sprite was not drawn for the drop trace; the last one is kept for tests.
void SpriteTraceReason(const char* text);
const char* SpriteLastReason();
void SpriteForgetReason();

// Row-vector helpers: p (x, y, z, 1) through column c of a 4 x 4 matrix.
inline float SpriteColumn(const float m[16], const float p[3], int c)
{
    return p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}
