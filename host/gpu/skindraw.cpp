/*
 * Prepares and emits draws of skinned meshes. BoneDrawSetup clears the draw, then fills in mesh,
 * texture, render state and matrices; bones or rigid matrix and lighting have to be set after it,
 * because it wipes them. BoneUsePixelLighting and BoneUsePcMaterial may then switch the draw to
 * lighting per pixel, for which the vertex colour carries the normal. EmitSkinnedMesh comes last:
 * it reserves space in the draw list and writes the vertices, through the shared skin cache where
 * the draw allows it and one by one otherwise.
 */
#include "host/gpu/skindraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/pcmaterial.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/skincache.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/texturecache.h"
#include "host/mods/modmodels.h"
#include "host/pcdata/pcdata.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads a field at a byte offset by copying, so the offset need not be aligned. Nothing checks it
// against the record's size.
template <class T>
T SkinRecordAt(const SPrimStripsPS2* record, uint32_t at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(record) + at, sizeof v);
    return v;
}

// Row-vector 4 x 4 product out = a x b.
void SkinMultiply4(const float* a, const float* b, float* out)
{
    // The result is written while the inputs are still being read, so out must not overlap a or b.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] +
                             a[r * 4 + 3] * b[12 + c];
}

uint8_t BonePixelProgram()
{
    // The shader is looked up on the first call only. BoneUsePixelLighting takes 0 to mean that
    // there is no such program.
    static const int32_t index = ShaderIndexSDL("bonepixel");
    return uint8_t(index);
}

}  // namespace

bool BoneDebugColors()
{
    return EnvSwitchValue("KELVANE_DEBUG_COLORS") != nullptr;
}

bool BoneDrawSetup(SBoneDrawSDL* draw, SDrawListSDL* list, const SBoneDrawSourceSDL* source,
                   const SPrimStripsPS2* drawSetup, const SPrimStripsPS2* meshRecord, float s, const ZMatrix* model)
{
    // Everything not set below starts as zero, including lighting, bones and flags. After a false
    // return the draw has no uniforms and must not be emitted.
    std::memset(draw, 0, sizeof *draw);
    draw->m_pSkinMesh = SkinMeshForDraw(meshRecord);
    draw->m_lMaterialColor = SkinRecordAt<uint32_t>(drawSetup, 20);
    if (!draw->m_pSkinMesh) {
        DrawTraceReason("bones: no skin mesh");
        return false;
    }
    if (!source || !source->m_pView || !source->m_pProjection) {
        DrawTraceReason("bones: no camera");
        return false;
    }
    SGsStateSDL gs;
    GsCalcMaterialState(&gs, GsRoomFogColor(), SkinRecordAt<uint32_t>(drawSetup, 16),
                        SkinRecordAt<uint16_t>(drawSetup, 2), SkinRecordAt<uint16_t>(drawSetup, 4),
                        SkinRecordAt<uint8_t>(meshRecord, 66), true);
    bool linear = true;
    ZTextureDrawEntry* texture = source->m_pInstance ? source->m_pInstance->TextureDrawEntry() : nullptr;
    // An untextured material skips the lookup, and linear then keeps its default of true for the
    // sampler choice below.
    if (texture && gs.m_bTextured)
        draw->m_pTexture = TextureForDraw(list, texture->m_pTexture, &linear);
    const auto* overridden = reinterpret_cast<const SPrims*>(meshRecord);
    if (!BoneDebugColors() && ModModelsHasOverride(overridden)) {
        // The replacing model's texture, or none: never the prim's own.
        draw->m_pTexture = ModModelsTextureForPrim(list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr, overridden);
        // The flag has to follow the replaced texture before GsSampler and GsToDrawState read the
        // state.
        gs.m_bTextured = draw->m_pTexture != nullptr;
    }
    if (BoneDebugColors()) {
        gs.m_bTextured = 0;
        draw->m_pTexture = nullptr;
        draw->m_bDebugColor = 1;
        // Hashes the record's address, so one record keeps its colour while it stays in place.
        // Each channel is forced into 64-127: a hash byte of 0xab becomes 0x2b | 0x40 = 0x6b, or
        // 107.
        const uint32_t h = uint32_t(uintptr_t(drawSetup) >> 4) * 0x9E3779B1u;
        draw->m_aDebugColor[0] = uint8_t(((h >> 24) & 0x3f) | 0x40);
        draw->m_aDebugColor[1] = uint8_t(((h >> 16) & 0x3f) | 0x40);
        draw->m_aDebugColor[2] = uint8_t(((h >> 8) & 0x3f) | 0x40);
        draw->m_aDebugColor[3] = 64;
    }
    draw->m_lSampler = GsSampler(&gs, linear);

    const float* v = source->m_pView;
    const float* p = source->m_pProjection;
    float biased[16];
    // Scaling all sixteen elements by s alone would cancel in the divide by w. Element 14, the z
    // translation, is instead blended between p and v, so depth moves while the screen position
    // stays. With p = 10, v = 30 and s = 0.5 it becomes 20, and s = 1 changes nothing.
    for (int i = 0; i < 16; ++i)
        biased[i] = v[i] * s;
    biased[14] = p[14] + (v[14] - p[14]) * s;
    float model4[16], world[16], clip[16];
    mload44(model4, model);
    // With row vectors the products run from left to right: model first, then the biased view,
    // then the step from screen to clip space.
    SkinMultiply4(model4, biased, world);
    GpuScreenToClip(clip, 1792.0f, 1824.0f);
    DrawUniformsDefault(&draw->m_Uniforms);
    SkinMultiply4(world, clip, draw->m_Uniforms.ObjectToClip);
    draw->m_Uniforms.FogDepth[0] = source->m_fFogScale;
    draw->m_Uniforms.FogDepth[1] = source->m_fFogOffset;
    // The vector from model to eye goes through the model's matrix into Material[1]. FogDepth[3]
    // is set to 1 only together with it; otherwise both keep their defaults.
    if (Settings()->m_lVersion == 0 && !source->m_bCameraSpace && source->m_pEye) {
        const float d[3] = {source->m_pEye[0] - model->m_Pos[0], source->m_pEye[1] - model->m_Pos[1],
                            source->m_pEye[2] - model->m_Pos[2]};
        vmtmul(draw->m_Uniforms.Material[1], d, model->m_Mat);
        draw->m_Uniforms.FogDepth[3] = 1.0f;
    }
    std::memset(&draw->m_Fragment, 0, sizeof draw->m_Fragment);
    GsToDrawState(&gs, &draw->m_State, &draw->m_Fragment, &draw->m_lBlendConstant);
    // The index returned here belongs to these uniforms. The two functions below change the blocks
    // and so add them again and replace the index.
    draw->m_lUniform = DrawListAddUniforms(list, &draw->m_Uniforms, &draw->m_Fragment);
    return true;
}

// Must run after the lighting is filled in, since it copies directions, colours and ambient into
// the fragment block. Rigid, pretty-lit and debug-coloured draws keep their colours per vertex.
void BoneUsePixelLighting(SBoneDrawSDL* draw, SDrawListSDL* list)
{
    if (!Settings()->m_bPixelLighting || draw->m_pRigid || draw->m_Lighting.m_pPrettyLights || draw->m_bDebugColor)
        return;
    const uint8_t program = BonePixelProgram();
    if (program == 0)
        return;
    const SBoneLightingSDL& l = draw->m_Lighting;
    for (int i = 0; i < 3; ++i) {
        std::memcpy(draw->m_Fragment.BoneDirection[i], l.m_aDirections[i], sizeof l.m_aDirections[i]);
        std::memcpy(draw->m_Fragment.BoneColor[i], l.m_aColours[i], sizeof l.m_aColours[i]);
    }
    std::memcpy(draw->m_Fragment.BoneAmbient, l.m_vAmbient, sizeof l.m_vAmbient);
    draw->m_State.program = program;
    draw->m_lUniform = DrawListAddUniforms(list, &draw->m_Uniforms, &draw->m_Fragment);
    draw->m_bPixelLit = 1;
}

void BoneUsePcMaterial(SBoneDrawSDL* draw, SDrawListSDL* list, const SPrimStripsPS2* meshRecord,
                       const ZMatrix* model, const ZCameraViewEntrySDL* camera)
{
    if (draw->m_pRigid || draw->m_Lighting.m_pPrettyLights || draw->m_bDebugColor || !PcDataActive() || !camera ||
        !meshRecord || !model)
        return;
    // The setup works on copies, so when PcSkinMaterialSetup declines, the draw keeps its earlier
    // state and can still be emitted.
    SDrawUniformsSDL uniforms = draw->m_Uniforms;
    SFragmentUniformsSDL fragment = draw->m_Fragment;
    SDrawStateSDL state = draw->m_State;
    SDL_GPUTexture* slots[8];
    uint32_t samplers[8];
    const auto* prim = reinterpret_cast<const SPrims*>(meshRecord);
    if (!PcSkinMaterialSetup(list, prim, model, camera->m_Pos, &uniforms, &fragment, &state, slots, samplers))
        return;
    const SBoneLightingSDL& l = draw->m_Lighting;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        std::memcpy(fragment.BoneDirection[i], l.m_aDirections[i], sizeof l.m_aDirections[i]);
        std::memcpy(fragment.BoneColor[i], l.m_aRawColours[i], sizeof l.m_aRawColours[i]);
        // Adds up the nine light channels and, during the first light only, the three ambient
        // ones.
        for (int k = 0; k < 3; ++k)
            sum += l.m_aRawColours[i][k] + (i == 0 ? l.m_vRawAmbient[k] : 0.0f);
    }
    std::memcpy(fragment.BoneAmbient, l.m_vRawAmbient, sizeof l.m_vRawAmbient);
    // The factor brings the sum into 0-1: 288 gives about 0.5, and from about 576 up the result
    // stays at 1.
    fragment.SkinTerms[0] = std::clamp(sum * 0.001736198f, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k)
        fragment.SkinTerms[1 + k] = float((draw->m_lMaterialColor >> (8 * k)) & 0xff) / 255.0f;
    // Bits 0-1 and 2-3 hold one address mode each, so 6 gives modes 2 and 1. Bit 0 of the current
    // sampler is carried over, and a value of zero leaves the sampler alone.
    if (const SPcMaterialExtension* ext = PcMaterialExtension(prim); ext && ext->m_lAddressModes != 0) {
        const uint32_t w = ext->m_lAddressModes;
        draw->m_lSampler = DrawSamplerMode((draw->m_lSampler & 1) != 0, int(w & 3), int((w >> 2) & 3));
    }
    draw->m_Uniforms = uniforms;
    draw->m_Fragment = fragment;
    draw->m_State = state;
    draw->m_lUniform = DrawListAddUniforms(list, &draw->m_Uniforms, &draw->m_Fragment);
    draw->m_bPixelLit = 1;
    draw->m_lExtraCount = kPcMaterialSlots;
    // The destination arrays set the copied size, so they must not be longer than the eight local
    // slots.
    std::memcpy(draw->m_apExtra, slots, sizeof draw->m_apExtra);
    std::memcpy(draw->m_alExtraSamplers, samplers, sizeof draw->m_alExtraSamplers);
}

// The order of the tests is the priority. Debug colour comes first, and a draw lit per pixel
// stores its normal in place of a colour whatever lights it has.
void SkinVertexColour(const SBoneDrawSDL* draw, const SPrimDecodeVertex* vertex, const float* position,
                      const float* normal, uint8_t* rgba)
{
    const SBoneLightingSDL& l = draw->m_Lighting;
    if (draw->m_bDebugColor) {
        std::memcpy(rgba, draw->m_aDebugColor, 4);
    } else if (draw->m_bPixelLit) {
        SkinEncodeNormal(rgba, normal);
        rgba[3] = l.m_bAlpha;
    } else if (draw->m_pRigid) {
        int lit[3];
        LightVertexSum(lit, normal, &l);
        const uint32_t c = draw->m_lMaterialColor;
        for (int k = 0; k < 3; ++k) {
            // Fixed-point product in which 128 * 128 >> 15 halves the light: lit 255 with vertex
            // and material at 128 gives 127. It is computed in 64 bits because lit is an unclamped
            // sum, and clamped only after the shift.
            const int64_t value = int64_t(lit[k]) * vertex->m_aColor[k] * ((c >> (8 * k)) & 0xff);
            rgba[k] = uint8_t(std::clamp<int64_t>(value >> 15, 0, 255));
        }
        const int64_t alpha = int64_t(vertex->m_aColor[3]) * 127 * (c >> 24);
        rgba[3] = uint8_t(std::clamp<int64_t>(alpha >> 15, 0, 255));
    } else if (l.m_pPrettyLights) {
        float rgb[3] = {0, 0, 0};
        LightsPrettyVertex(static_cast<const uint32_t*>(l.m_pPrettyLights), position, normal, rgb);
        for (int k = 0; k < 3; ++k) {
            const float value = rgb[k] * l.m_afMaterial[k];
            rgba[k] = value > 0.0f ? uint8_t(std::min(value, 255.0f)) : 0;
        }
        rgba[3] = l.m_bAlpha;
    } else {
        LightVertex(rgba, normal, &l);
    }
}

// Returns the first vertex of a run whose colour bytes hold normals, or kSkinNoVertexRun when
// there is none. The draw itself can succeed in either case.
unsigned EmitSkinnedMesh(SDrawListSDL* list, const SBoneDrawSDL* draw)
{
    const SSkinMeshSDL* mesh = draw->m_pSkinMesh;
    const uint32_t n = mesh->m_lVertexCount;
    uint32_t* indices = nullptr;
    SDrawVertexSDL* out = DrawListAddIndexed(list, &draw->m_State, draw->m_pTexture, draw->m_lSampler,
                                             draw->m_lUniform, draw->m_lBlendConstant, n, mesh->m_lIndexCount,
                                             &indices);
    if (!out)
        return kSkinNoVertexRun;
    // The call just added is the last one in the list, so its first vertex is where out begins.
    const uint32_t first = list->m_pCalls[list->m_lCallCount - 1].m_lFirstVertex;
    unsigned result = draw->m_bPixelLit && !draw->m_bDebugColor ? first : kSkinNoVertexRun;
    if (draw->m_lExtraCount)
        DrawListSetExtraTextures(list, draw->m_lExtraCount, draw->m_apExtra, draw->m_alExtraSamplers);
    SDrawVertexSDL* copy = nullptr;
    // A draw lit per pixel already has normals in its colour bytes, so its own vertices serve as
    // the run. Others need a second set, and if that cannot be reserved the mesh is still drawn.
    if (draw->m_bProjectionWanted && result == kSkinNoVertexRun) {
        uint32_t copyFirst = 0;
        copy = DrawListReserveVertices(list, n, &copyFirst);
        if (copy)
            result = copyFirst;
    }
    // Indices are copied as they are, counted from the mesh's own first vertex.
    for (uint32_t i = 0; i < mesh->m_lIndexCount; ++i)
        indices[i] = mesh->m_pIndices[i];
    const SBoneSkinCacheEntry* shared = nullptr;
    // Sharing is ruled out when a copy is wanted, because EmitSharedSkin fills only out. Rigid,
    // debug-coloured and pretty-lit draws need the loop below, and a null entry from the cache
    // falls through to it as well.
    if (!copy && draw->m_bSharedSkin && !draw->m_pRigid && !draw->m_bDebugColor && !draw->m_Lighting.m_pPrettyLights)
        shared = BoneSkinCacheFind(draw, list->m_lFrame);
    if (shared) {
        EmitSharedSkin(out, shared, draw);
        return result;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const SPrimDecodeVertex& v = mesh->m_pVertices[i];
        float p[3], nrm[3];
        if (draw->m_pRigid)
            SkinVertexRigid(p, nrm, &v, draw->m_pRigid);
        else
            SkinVertex(p, nrm, &v, draw->m_pBones, draw->m_lBoneCount);
        SDrawVertexSDL& o = out[i];
        o = SDrawVertexSDL{p[0], p[1], p[2], 1.0f, v.m_vTexture[0], v.m_vTexture[1], 0, 0, 0, 0};
        SkinVertexColour(draw, &v, p, nrm, &o.r);
        if (copy) {
            // Taken after the position and texture coordinates are set; the normal and an alpha of
            // 255 then replace the lit colour in the copy alone.
            copy[i] = o;
            SkinEncodeNormal(&copy[i].r, nrm);
            copy[i].a = 255;
        }
    }
    return result;
}
