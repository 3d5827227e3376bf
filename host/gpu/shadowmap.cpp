// Character shadow maps, the recording side: caster draws and caster-light requests of a frame,
// and the flush that turns them into atlas tiles with their mask uniforms and screen rectangles.
#include "host/gpu/shadowmap.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/render/pclighting.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/shadowmapstate.h"
#include "host/gpu/staticprojection.h"
#include "host/settings.h"

#include <SDL3/SDL_atomic.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Gathers a frame's caster draws and caster-light requests, then turns them into passes on the
// draw list. Records and requests may arrive in either order, because ShadowMapFlush matches them
// by draw data pointer only when it runs. For each request BuildPass copies the caster's records,
// frames the light, fills the mask uniforms and bounds the screen area; the passes of one flush
// form one batch. The counts in s_ShadowFrame say how much of the fixed arrays is in use and start
// over when a list with another frame number is seen.
SShadowFrameSDL s_ShadowFrame;
SShadowMeshRecordSDL s_aShadowMeshes[kShadowMeshRecordsMax];
SShadowPassSDL s_aShadowPasses[kShadowPassesMax];
SShadowBatchSDL s_aShadowBatches[kShadowBatchesMax];

namespace {

constexpr uint32_t kLightType = 12;
constexpr uint32_t kLightShadowColour = 28;
constexpr uint32_t kLightNear = 32;
constexpr uint32_t kLightFar = 36;

SDL_AtomicInt s_Requests;
SShadowRequestSDL s_aShadowRequests[kShadowRequestsMax];
// Mesh records at or past this index are copies made by the flush for its passes.
bool s_abCopy[kShadowMeshRecordsMax];
bool s_bFlushed = false;   // this frame was flushed at least once

bool MapsOn()
{
    const SSettingsSDL* s = Settings();
    return s->m_bCharacterShadows && s->m_lShadowDetail != 0;
}

// Starts the counts over for a new frame but carries three things across: the kept frame number,
// its matrix and the suspend flag. The flag may have been set before the new frame's first record,
// and losing it would let a mirror or reflection draw set the frame's camera.
void ResetFrame(uint32_t frame)
{
    const uint32_t kept = s_ShadowFrame.m_lKeptFrame;
    float keptMatrix[16];
    std::memcpy(keptMatrix, s_ShadowFrame.m_afStaticRootToClip, sizeof keptMatrix);
    const bool suspended = s_ShadowFrame.m_bSuspended;
    s_ShadowFrame = SShadowFrameSDL{};
    s_ShadowFrame.m_lFrame = frame;
    s_ShadowFrame.m_lKeptFrame = kept;
    std::memcpy(s_ShadowFrame.m_afStaticRootToClip, keptMatrix, sizeof keptMatrix);
    s_ShadowFrame.m_bSuspended = suspended;
    s_bFlushed = false;
}

void TouchFrame(const SDrawListSDL* list)
{
    if (s_ShadowFrame.m_lFrame != list->m_lFrame)
        ResetFrame(list->m_lFrame);
}

bool SameMatrix(const float* a, const float* b)
{
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

template <class T>
T LightField(const ZBaseGeom* light, uint32_t at, T fallback)
{
    return light->m_lPrim ? PrimField<T>(light->m_lPrim & 0x7fffffffu, at, fallback) : fallback;
}

// The fade of a caster by its nearest visible distance, kept by a link object's bone modifier;
// 1 without one. Below 0: no shadow.
float CasterFade(const ZBaseGeom* caster, bool pcLighting)
{
    ZGEOM* geom = caster->m_pGeom;
    if (!geom || !geom->IsA<ZLNKOBJ>())
        return 1.0f;
    const SLnkObjRender* data = LnkObjRenderFind(static_cast<ZLNKOBJ*>(geom));
    if (!data || !data->m_pBoneModifier)
        return 1.0f;
    // Full until the last 300 units, then falling: without PC lighting 700 gives 1, 850 gives 0.5,
    // and past 1,000 the result is negative, which BuildPass takes as no shadow.
    const float g = ((pcLighting ? 2000.0f : 1000.0f) - data->m_pBoneModifier->m_fCameraDistance) / 300.0f;
    return std::min(g, 1.0f);
}

// Multiplies row-major matrices so that a row vector goes through a first and then b. The result
// is written while both inputs are still being read, so out must not overlap either.
void Mul44(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k)
                v += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = v;
        }
    }
}

// Light-space w - K of every vertex of the meshes; false when a range lies past the draw
// list's vertices or there are none.
bool DepthRange(const SDrawListSDL* list, uint32_t first, uint32_t count, const SShadowLightFrameSDL& light,
                float* lo, float* hi)
{
    *lo = 1e30f;
    *hi = -1e30f;
    bool any = false;
    for (uint32_t i = first; i < first + count; ++i) {
        const SShadowMeshRecordSDL& m = s_aShadowMeshes[i];
        // The middle test keeps the subtraction in the last one from wrapping; adding first and
        // count instead could overflow.
        if (!list->m_pVertices || m.m_lFirstVertex > list->m_lVertexCount ||
            m.m_lVertexCount > list->m_lVertexCount - m.m_lFirstVertex)
            return false;
        float objectToLight[16];
        Mul44(m.m_afModel, light.m_afRootToLight, objectToLight);
        for (uint32_t v = 0; v < m.m_lVertexCount; ++v) {
            const SDrawVertexSDL& p = list->m_pVertices[m.m_lFirstVertex + v];
            const float w = p.x * objectToLight[3] + p.y * objectToLight[7] + p.z * objectToLight[11] + objectToLight[15];
            *lo = std::min(*lo, w - light.m_fDistance);
            *hi = std::max(*hi, w - light.m_fDistance);
            any = true;
        }
    }
    return any;
}

// One request into a pass; false when it gives none.
bool BuildPass(SDrawListSDL* list, const SShadowRequestSDL& r, const uint32_t* viewport, bool pcLighting)
{
    SShadowFrameSDL& s = s_ShadowFrame;
    // The caster's draws, copied after the records.
    const uint32_t first = s.m_lMeshes;
    uint32_t count = 0;
    // The copies give the pass one contiguous range while the originals stay for another light on
    // the same caster. With records A, B, A a request for A copies to 3 and 4; the next request
    // for A starts at 5 and must skip those two, or the caster would be drawn twice over. The mesh
    // count is not raised yet, so an early return discards the copies.
    for (uint32_t i = 0; i < first && s.m_lMeshes + count < kShadowMeshRecordsMax; ++i) {
        if (!s_abCopy[i] && s_aShadowMeshes[i].m_pDrawData == r.m_pDrawData) {
            s_aShadowMeshes[first + count] = s_aShadowMeshes[i];
            ++count;
        }
    }
    if (count == 0)
        return false;
    const float g = CasterFade(r.m_pCaster, pcLighting);
    if (g < 0.0f)
        return false;
    float centre[3];
    r.m_pCaster->GetCen(centre);
    r.m_pCaster->GetRootPoint(centre);
    float size[3];
    r.m_pCaster->GetSize(size);
    const float radius = std::max(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]), 60.0f);
    float lightMatrix[9], lightPosition[3];
    r.m_pLight->GetRootTM(lightMatrix, lightPosition);
    const uint8_t type = LightField<uint8_t>(r.m_pLight, kLightType, 255);
    const bool directional = type == 3 || type == 4;
    // Lights of types 3 and 4 get a position made up 3,000 units from the caster's centre, against
    // the direction in the first three matrix elements, so the framing below works as it does for
    // a placed light.
    if (directional) {
        for (int k = 0; k < 3; ++k)
            lightPosition[k] = centre[k] - 3000.0f * lightMatrix[k];
    }
    SShadowLightFrameSDL light;
    if (!ShadowLightFrame(lightPosition, centre, radius, &light))
        return false;
    // The slot is claimed only when the pass count rises at the end, so a return before that
    // leaves it for the next request. The caller must have checked that a slot is free.
    SShadowPassSDL& pass = s_aShadowPasses[s.m_lPasses];
    pass = SShadowPassSDL{};
    SShadowMaskUniformsSDL& u = pass.m_Mask;
    if (!ShadowInvert(s.m_afRootToClip, u.ClipToRoot))
        return false;
    const float k = light.m_fDistance;
    std::memcpy(u.RootToLight, light.m_afRootToLight, sizeof u.RootToLight);
    const SGpuViewSDL& view = GpuView();
    const float width = float(view.m_lPictureWidth), height = float(view.m_lPictureHeight);
    const float target[4] = {width, height, 1.0f / width, 1.0f / height};
    std::memcpy(u.Target, target, sizeof target);
    const uint32_t i = s.m_lPasses;
    // Four tiles to a row: pass 6 gets column 2 of row 1, so its offset is 0.5, 0.25, and each
    // tile spans a quarter of the atlas both ways.
    u.Tile[0] = float(i % 4) / 4.0f;
    u.Tile[1] = float(i / 4) / 4.0f;
    u.Tile[2] = u.Tile[3] = 0.25f;
    for (int c = 0; c < 3; ++c) {
        u.Light[c] = lightPosition[c];
        u.LightAxis[c] = light.m_afDir[c];
        u.Camera[c] = s.m_afCamera[c];
    }
    u.Light[3] = directional ? 1.0f : 0.0f;
    u.LightAxis[3] = k;
    u.AtlasSize[0] = u.AtlasSize[1] = 1.0f / float(kShadowAtlasSize);
    if (pcLighting) {
        const uint32_t colour = LightField<uint32_t>(r.m_pLight, kLightShadowColour, 0);
        u.Color[0] = 1.0f - float((colour >> 16) & 0xff) / 255.0f;
        u.Color[1] = 1.0f - float((colour >> 8) & 0xff) / 255.0f;
        u.Color[2] = 1.0f - float(colour & 0xff) / 255.0f;
        // The kept frame number survives resets, so it is checked as well as the matrix; otherwise
        // a copy from an earlier frame could be used under a camera that has not moved.
        u.Color[3] = s.m_lKeptFrame == s.m_lFrame && SameMatrix(s.m_afStaticRootToClip, s.m_afRootToClip) ? 1.0f : 0.0f;
        u.Shadow[0] = r.m_fStrength;
    } else {
        u.Color[0] = u.Color[1] = u.Color[2] = 1.0f;
        // Without PC lighting the request's own strength plays no part; half the distance fade is
        // used, such as 0.25 for a fade of 0.5. With PC lighting the fade serves only to refuse
        // casters that are too far.
        u.Shadow[0] = 0.5f * g;
    }
    const SSettingsSDL* settings = Settings();
    u.Shadow[1] = 2.0f;
    u.Shadow[2] = settings->m_bSoftShadows ? 2.5f : 0.0f;
    u.Shadow[3] = settings->m_bSelfShadows ? (pcLighting ? 0.35f : 0.7f) : 0.0f;
    if (type <= 2) {
        const float lightNear = LightField<float>(r.m_pLight, kLightNear, 0.0f);
        const float lightFar = LightField<float>(r.m_pLight, kLightFar, 0.0f);
        if (lightFar > lightNear) {
            u.Fade[0] = lightNear;
            u.Fade[1] = lightFar;
        }
    }
    u.Fade[2] = pcLighting ? 0.0f : 600.0f;
    u.Fade[3] = radius;
    // Screen rectangles from the casters' depth range.
    int32_t viewportPixels[4];
    ShadowViewportPixels(viewport, viewportPixels);
    float lo, hi;
    if (!DepthRange(list, first, count, light, &lo, &hi)) {
        if (viewportPixels[2] <= 0 || viewportPixels[3] <= 0)
            return false;
        std::memcpy(pass.m_alBounds, viewportPixels, sizeof viewportPixels);
        std::memcpy(pass.m_aalScissors[0], viewportPixels, sizeof viewportPixels);
        pass.m_lScissorCount = 1;
    } else {
        // Pads the nearest vertex toward the light by 8 units plus 1%, and never goes below 1.
        // With k 500 and lo -50 this is 450 - 8 - 5.5 = 436.5.
        const float nearDistance = std::max(k + lo - 8.0f - 0.01f * (k + std::fabs(lo)), 1.0f);
        // Without PC lighting the far end starts 600 past the farthest vertex: k 500 and hi 50
        // give 1,150. A light that ends at 900 pulls that in to 900, padded to 917; one ending at
        // 2,000 leaves it alone. Zero means no far limit and skips the order test.
        float far0 = u.Fade[2] > 0.0f ? k + hi + u.Fade[2] : 0.0f;
        if (u.Fade[1] > u.Fade[0] && !(far0 > 0.0f && far0 < u.Fade[1]))
            far0 = u.Fade[1];
        const float farDistance = far0 > 0.0f ? far0 + 0.01f * far0 + 8.0f : 0.0f;
        if (farDistance > 0.0f && farDistance <= nearDistance)
            return false;
        if (!ShadowScreenRect(light, lightPosition, nearDistance, farDistance, s.m_afRootToClip,
                              view.m_lPictureWidth, view.m_lPictureHeight, viewportPixels, pass.m_alBounds,
                              pass.m_aalScissors, &pass.m_lScissorCount))
            return false;
    }
    if (pass.m_alBounds[2] < 1 || pass.m_alBounds[3] < 1)
        return false;
    UniteRect(s.m_alApplyRect, &s.m_bApplyRect, pass.m_alBounds);
    pass.m_pList = list;
    pass.m_lIndex = i;
    pass.m_lFirstMesh = first;
    pass.m_lMeshCount = count;
    std::memcpy(pass.m_afRootToLight, light.m_afRootToLight, sizeof pass.m_afRootToLight);
    pass.m_fCasterDepth = k;
    for (uint32_t m = first; m < first + count; ++m)
        s_abCopy[m] = true;
    s.m_lMeshes += count;
    ++s.m_lPasses;
    return true;
}

}  // namespace

void ShadowFrameForget()
{
    s_ShadowFrame = SShadowFrameSDL{};
    s_bFlushed = false;
}

void ShadowViewportPixels(const uint32_t* viewport, int32_t out[4])
{
    int rect[4];
    GpuScissorRect(float(viewport[0]), float(viewport[1]), float(viewport[2]), float(viewport[3]), true, rect);
    for (int i = 0; i < 4; ++i)
        out[i] = rect[i];
}

void ShadowMapRecordMesh(SDrawListSDL* list, const void* drawData, const float* model, unsigned firstIndex,
                         unsigned indexCount, unsigned firstVertex, unsigned vertexCount, const float* worldToClip,
                         const float* cameraPosition, const unsigned* viewport)
{
    if (!list || indexCount == 0 || !drawData || !model || !worldToClip || !cameraPosition || !viewport ||
        !MapsOn() || s_ShadowFrame.m_bSuspended)
        return;
    TouchFrame(list);
    SShadowFrameSDL& s = s_ShadowFrame;
    // The first record of a frame fixes the camera; draws seen through another matrix are ignored
    // until the next frame, so a caster is not recorded again for each view.
    if (s.m_bCamera && !SameMatrix(s.m_afRootToClip, worldToClip))
        return;
    if (!s.m_bCamera) {
        s.m_bCamera = true;
        std::memcpy(s.m_afRootToClip, worldToClip, sizeof s.m_afRootToClip);
        std::memcpy(s.m_afCamera, cameraPosition, sizeof s.m_afCamera);
        std::memcpy(s.m_alViewport, viewport, sizeof s.m_alViewport);
    }
    if (s.m_lMeshes >= kShadowMeshRecordsMax)
        return;
    SShadowMeshRecordSDL& m = s_aShadowMeshes[s.m_lMeshes];
    // The flag array is not cleared with the frame, so a slot that held a copy earlier would still
    // be marked and BuildPass would pass over this record.
    s_abCopy[s.m_lMeshes] = false;
    ++s.m_lMeshes;
    m.m_pDrawData = drawData;
    std::memcpy(m.m_afModel, model, sizeof m.m_afModel);
    m.m_lFirstIndex = firstIndex;
    m.m_lIndexCount = indexCount;
    m.m_lFirstVertex = firstVertex;
    m.m_lVertexCount = vertexCount;
}

void ShadowMapDraw(SDrawListSDL* list, const ZBaseGeom* light, const ZBaseGeom* caster, const void* drawData,
                   float strength)
{
    SDL_AddAtomicInt(&s_Requests, 1);
    if (!list || !light || !caster || !drawData || !MapsOn())
        return;
    TouchFrame(list);
    SShadowFrameSDL& s = s_ShadowFrame;
    if (s.m_lRequests >= kShadowRequestsMax)
        return;
    // Only the pointers are kept, and the light and caster are first followed at the flush, so
    // both must live until then.
    s_aShadowRequests[s.m_lRequests++] = {light, caster, drawData, strength};
}

unsigned ShadowMapRequests()
{
    return unsigned(SDL_GetAtomicInt(&s_Requests));
}

void ShadowMapSuspendRecording(bool suspend)
{
    s_ShadowFrame.m_bSuspended = suspend;
}

void ShadowMapKeepStaticShadows(SDrawListSDL* list, const float* worldToClip)
{
    if (!list || !worldToClip || Settings()->m_lShadowDetail == 0 || !PcLightingActive() || !ShadowOpen(list->m_pGpu))
        return;
    TouchFrame(list);
    s_ShadowFrame.m_lKeptFrame = list->m_lFrame;
    std::memcpy(s_ShadowFrame.m_afStaticRootToClip, worldToClip, sizeof s_ShadowFrame.m_afStaticRootToClip);
    DrawListAddPass(list, RunKeepStatic, nullptr, nullptr, false);
}

unsigned ShadowMapKeptStaticFrame(float* worldToClip)
{
    if (worldToClip)
        std::memcpy(worldToClip, s_ShadowFrame.m_afStaticRootToClip, sizeof s_ShadowFrame.m_afStaticRootToClip);
    return s_ShadowFrame.m_lKeptFrame;
}

void ShadowMapFlush(SDrawListSDL* list, const float* worldToClip, const unsigned* viewport)
{
    if (!list || !worldToClip || !viewport)
        return;
    TouchFrame(list);
    SShadowFrameSDL& s = s_ShadowFrame;
    const bool sameCamera = s.m_bCamera && SameMatrix(s.m_afRootToClip, worldToClip);
    const bool projections = StaticProjectionPending(list, worldToClip);
    if (s.m_lRequests == 0 && !sameCamera && !projections)
        return;
    if (!ShadowOpen(list->m_pGpu))
        return;
    // Done once a frame: a second view's flush must leave these alone, or it would lose the area
    // gathered for the first.
    if (!s_bFlushed) {
        s_bFlushed = true;
        s.m_bAtlasCleared = s.m_bMaskCleared = false;
        s.m_bApplyRect = s.m_bApplyWhole = false;
    }
    const bool pcLighting = PcLightingActive();
    const uint32_t firstNew = s.m_lPasses;
    for (uint32_t i = 0; i < s.m_lRequests && s.m_lPasses < kShadowPassesMax && s.m_lMeshes < kShadowMeshRecordsMax;
         ++i) {
        if (s.m_bCamera)
            BuildPass(list, s_aShadowRequests[i], viewport, pcLighting);
    }
    // Each flush hands its own passes over as a range, such as 3 to 5 for two passes after three
    // earlier ones. The list is given the batch's address, so the batch lies in the static array
    // and not on the stack.
    if (s.m_lPasses > firstNew && s.m_lBatches < kShadowBatchesMax) {
        SShadowBatchSDL& batch = s_aShadowBatches[s.m_lBatches++];
        batch = {firstNew, s.m_lPasses};
        DrawListAddPass(list, RunShadows, &batch, nullptr, false);
    } else {
        s.m_lPasses = firstNew;   // no batch to draw them
    }
    // Requests are used up here, so a later view does not build the same pairs again.
    s.m_lRequests = 0;
    bool whole = false;
    // Projections are flushed before the apply is added below, because they draw into the mask
    // that it darkens the picture by.
    if (projections && StaticProjectionFlush(list, worldToClip)) {
        whole = true;
        s.m_bApplyWhole = true;
    }
    std::memcpy(s.m_alApplyViewport, viewport, sizeof s.m_alApplyViewport);
    // The apply darkens what this flush added; an earlier view's passes were applied already.
    if (s.m_lPasses > firstNew || whole)
        DrawListAddPass(list, RunApply, nullptr, nullptr, false);
}

// After a flush has built its passes the request count reads 0, and the mesh count includes the
// copies made for them.
SShadowMapStatsSDL ShadowMapStats()
{
    const SShadowFrameSDL& s = s_ShadowFrame;
    return {s.m_lMeshes, s.m_lRequests, s.m_lPasses, s.m_lBatches, s.m_bApplyRect || s.m_bApplyWhole,
            s.m_bApplyWhole};
}
