// The steps every sprite routine shares: resolving its sort entry, the material state, the
// uniform block, the texture, the transforms and the colour forms.
#include "host/gpu/spritedraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/stripdraw.h"
#include "host/gpu/texturecache.h"
#include "host/pcdata/pcdata.h"

#include <cmath>
#include <cstring>

namespace {

// Holds the caller's pointer, not a copy of the text, so a reason must outlive the call; the
// callers here pass string literals.
const char* s_pLastReason = nullptr;

// An engine matrix (rows kept z, y, x) as a row-vector 4 x 4: rows x, y, z, position.
void WidenModel(const float mat[9], const float pos[3], float out[16])
{
    // Row 0 of the result, the x axis, comes from mat[6..8] and row 2, the z axis, from mat[0..2].
    // Copying the nine floats straight through would swap x and z.
    const float* rows[3] = {mat + 6, mat + 3, mat};
    for (int r = 0; r < 3; ++r) {
        out[r * 4 + 0] = rows[r][0];
        out[r * 4 + 1] = rows[r][1];
        out[r * 4 + 2] = rows[r][2];
        out[r * 4 + 3] = 0.0f;
    }
    // The position goes in the fourth row because points are row vectors: SpriteColumn adds m[12 +
    // c] as the translation.
    out[12] = pos[0];
    out[13] = pos[1];
    out[14] = pos[2];
    out[15] = 1.0f;
}

template <class T>
T PrimField(const unsigned char* prim, uint32_t at)
{
    // Copied byte by byte because the prim is a raw record: a field may be read at any offset
    // without alignment or aliasing trouble.
    T v;
    std::memcpy(&v, prim + at, sizeof v);
    return v;
}

}  // namespace

void SpriteTraceReason(const char* text)
{
    s_pLastReason = text;
    DrawTraceReason(text);
}

const char* SpriteLastReason()
{
    return s_pLastReason;
}

void SpriteForgetReason()
{
    s_pLastReason = nullptr;
}

uint32_t SpriteType(const unsigned char* prim)
{
    // A null prim gives 0, which is none of the kSpriteType values, so a switch on the type falls
    // to its default.
    return prim ? PrimField<uint32_t>(prim, 12) : 0;
}

bool SpriteEntryOf(const SDrawSortEntry* sortEntry, SSpriteEntrySDL* out)
{
    *out = SSpriteEntrySDL{};
    // Each pointer is tested before the next is followed, so a break anywhere in the chain leaves
    // the later fields null and is caught by the single check below.
    const ZPrimInstViewEntry* instance = sortEntry ? sortEntry->m_pEntry : nullptr;
    out->m_pInstance = instance;
    out->m_pDraw = instance ? instance->m_pDrawEntry : nullptr;
    const ZPrimDrawEntry* primEntry = out->m_pDraw ? out->m_pDraw->m_pPrimEntry : nullptr;
    out->m_pPrim = primEntry ? reinterpret_cast<const unsigned char*>(primEntry->m_pPrim) : nullptr;
    const ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
    out->m_pCamera = owner ? static_cast<const ZCameraViewEntrySDL*>(owner->m_pCamera) : nullptr;
    // When both are missing, the prim is the one reported.
    if (!out->m_pPrim || !out->m_pCamera) {
        SpriteTraceReason(!out->m_pPrim ? "sprites: no prim" : "sprites: no camera");
        return false;
    }
    // Past the check, a prim implies an instance and a camera implies an owner, so neither needs
    // another null test. Either flag alone is enough.
    out->m_bCameraSpace =
        (instance->m_nFlags & kSpriteInstanceCameraSpace) != 0 || (owner->m_nFlags & kGeomViewCameraSpace) != 0;
    // The instance's own matrix wins, then the geom's matrix entry, then the matrix held in the
    // geom entry itself; without a geom entry the model sits at the origin.
    if (const ZMatrix* own = instance->m_pMatrix) {
        WidenModel(own->m_Mat, own->m_Pos, out->m_Model);
    } else if (const ZGeomDrawEntry* geom = owner->m_pDrawEntry) {
        const ZMatrix* m = geom->m_pMatrixEntry;
        WidenModel(m ? m->m_Mat : geom->m_Mat, m ? m->m_Pos : geom->m_Pos, out->m_Model);
    } else {
        float identity[9];
        mreset(identity);
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        WidenModel(identity, zero, out->m_Model);
    }
    return true;
}

void SpriteState(const SSpriteEntrySDL& entry, uint32_t arrayMask, uint32_t defaultMask, SGsStateSDL* gs)
{
    const unsigned char* prim = entry.m_pPrim;
    GsCalcMaterialState(gs, entry.m_pCamera ? entry.m_pCamera->m_lFogColor : 0u, PrimField<uint32_t>(prim, 16),
                        PrimField<uint16_t>(prim, 2), PrimField<uint16_t>(prim, 4), 255, true);
    // A zero mask stands for the default, so an array cannot ask for a mask of 0 itself.
    gs->m_lFrameMask = arrayMask ? arrayMask : defaultMask;
    // Must follow the mask choice above, since it replaces the array's own mask as well as the
    // default. Byte 19 is the last byte of the word read from offset 16.
    if (PcDataActive() && (prim[19] & 1)) {
        gs->m_bBlendPreset = 4;
        gs->m_lFrameMask = 0xff000000u;
    }
}

void SpriteTransforms(const SSpriteEntrySDL& entry, float matrix[16], float right[3], float up[3])
{
    // Both the matrix and the axes hang on m_bCameraSpace: a camera-space model is already
    // relative to the view, so the view matrix must be left out of both.
    const ZCameraViewEntrySDL* camera = entry.m_pCamera;
    CameraMul44(matrix, entry.m_Model, entry.m_bCameraSpace ? camera->m_Projection : camera->m_ViewProjection);
    // Row i is model axis i; turned into view space, its x and y parts say how far that axis
    // points along the camera's right and up. With identity model and view this gives right (1, 0,
    // 0) and up (0, 1, 0).
    for (int i = 0; i < 3; ++i) {
        const float* row = entry.m_Model + i * 4;
        float r[3] = {row[0], row[1], row[2]};
        if (!entry.m_bCameraSpace) {
            const float* v = camera->m_ViewMatrix4;
            for (int c = 0; c < 3; ++c)
                r[c] = row[0] * v[c] + row[1] * v[4 + c] + row[2] * v[8 + c];
        }
        // Takes the model's scale out of the axes, because the matrix applies it to the corners
        // again. At a model scale of 2 the row length is 2 and k is 0.5, so a sprite grows by 2;
        // unscaled axes would make it grow by 4.
        const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        const float k = length > 0.0f ? 1.0f / length : 0.0f;
        right[i] = r[0] * k;
        up[i] = r[1] * k;
    }
}

uint32_t SpriteUniforms(SDrawListSDL* list, const SGsStateSDL& gs, SDrawStateSDL* state, uint32_t* blendConstant)
{
    // Sprite vertices are divided by w before they reach the list, so the object matrix only maps
    // GS screen positions to clip space. The defaults go in first so that this matrix stays.
    SDrawUniformsSDL vertex;
    DrawUniformsDefault(&vertex);
    GpuScreenToClip(vertex.ObjectToClip, 1792.0f, 1824.0f);
    SFragmentUniformsSDL fragment;
    GsToDrawState(&gs, state, &fragment, blendConstant);
    return DrawListAddUniforms(list, &vertex, &fragment);
}

bool SpriteDebugColours()
{
    return EnvSwitchValue("KELVANE_DEBUG_COLORS") != nullptr;
}

SDL_GPUTexture* SpriteTexture(SDrawListSDL* list, const SSpriteEntrySDL& entry, const SGsStateSDL& gs,
                              bool allowDebugColours, uint32_t* sampler)
{
    // Stays true unless TextureForDraw changes it; without a texture the sampler is chosen as
    // linear whatever was written here.
    bool linear = true;
    SDL_GPUTexture* texture = nullptr;
    ZTextureDrawEntry* textureEntry = entry.m_pDraw ? entry.m_pDraw->TextureDrawEntry() : nullptr;
    if (textureEntry && gs.m_bTextured && !(allowDebugColours && SpriteDebugColours()))
        texture = TextureForDraw(list, textureEntry->m_pTexture, &linear);
    *sampler = GsSampler(&gs, texture ? linear : true);
    return texture;
}

bool BeginSpriteBatch(ZOldViewSDL* view, const SSpriteEntrySDL& entry, uint32_t arrayMask, SSpriteBatchSDL* batch)
{
    // The order matters: SpriteState fills m_Gs, which both the texture choice and the uniform
    // block then read. Debug colours are refused here, so these sprites keep their texture.
    SDrawListSDL* list = view->DrawList();
    SpriteState(entry, arrayMask, view->m_lDefaultSpriteMask, &batch->m_Gs);
    batch->m_pTexture = SpriteTexture(list, entry, batch->m_Gs, false, &batch->m_lSampler);
    batch->m_lUniform = SpriteUniforms(list, batch->m_Gs, &batch->m_State, &batch->m_lBlendConstant);
    return batch->m_lUniform != kDrawUniformNone;
}

void SpriteDebugColour(const void* array, uint8_t out[4])
{
    // The address loses its low four bits and is spread by a multiply, and each channel is then
    // held to 64..127. An array at 0x10 gives (0x5e, 0x77, 0x79, 0x40).
    const uint32_t t = uint32_t(uintptr_t(array) >> 4) * 0x9E3779B1u;
    out[0] = uint8_t(((t >> 24) & 0x3f) | 0x40);
    out[1] = uint8_t(((t >> 16) & 0x3f) | 0x40);
    out[2] = uint8_t(((t >> 8) & 0x3f) | 0x40);
    out[3] = 0x40;
}

void SpriteColourHalved(uint32_t colour, uint8_t out[4])
{
    // The word holds alpha, red, green, blue from the top byte down. 0x80ff8040 becomes r 0x7f, g
    // 0x40, b 0x20, a 0x20.
    out[0] = uint8_t(((colour >> 16) & 0xff) >> 1);
    out[1] = uint8_t(((colour >> 8) & 0xff) >> 1);
    out[2] = uint8_t((colour & 0xff) >> 1);
    out[3] = uint8_t((colour >> 24) >> 2);
}

void SpriteColourFull(uint32_t colour, uint8_t out[4])
{
    // Same byte order as the halved form, but the colour channels stay whole: 0x80ff8040 becomes r
    // 0xff, g 0x80, b 0x40, a 0x40.
    out[0] = uint8_t((colour >> 16) & 0xff);
    out[1] = uint8_t((colour >> 8) & 0xff);
    out[2] = uint8_t(colour & 0xff);
    out[3] = uint8_t((colour >> 24) >> 1);
}
