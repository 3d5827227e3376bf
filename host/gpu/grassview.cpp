// The view's grass routine: a scatter entry's set-up from its geom and camera (the eye, the
// object-to-screen matrix, blade sizes, cull slopes, colours, atlas and lights), both passes'
// states, and the field placed and sent in batches (grassfield.cpp).
#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawentries.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/grassfield.h"
#include "host/gpu/grasslights.h"
#include "host/gpu/grassrecord.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/stripdraw.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Draws one scatter entry of the view. The entry's pointers lead to its primitive record, geom and
// camera; the record is read, the eye and lights are moved into the geom's space, and matrix,
// blade sizes and colours go into one set-up. Two draw states and their uniforms are then added to
// the draw list, the field is placed, and a flush closes the entry. The batch and the point buffer
// are statics that entries take turns with, so one entry must be finished before the next begins.
constexpr uint32_t kTracedGeomsMax = 64;

// The batch and the point buffer are shared by every scatter entry.
SGrassBatchSDL s_Batch;
SGrassVertexSDL s_Points[kGrassBlockPoints];

bool TraceScatter()
{
    return EnvSwitchValue("KELVANE_TRACE_SCATTER") != nullptr;
}

// The scatter geoms already traced this run.
const void* s_apTraced[kTracedGeomsMax];
uint32_t s_lTraced = 0;

// True once for each geom address, which keeps the log to one line per geom. When the table is
// full the answer is false, so geoms beyond the 64th are not logged.
bool FirstTrace(const void* geom)
{
    for (uint32_t i = 0; i < s_lTraced; ++i)
        if (s_apTraced[i] == geom)
            return false;
    if (s_lTraced >= kTracedGeomsMax)
        return false;
    s_apTraced[s_lTraced++] = geom;
    return true;
}

// The size of the handle-table block that starts at `record`, 0 when none does.
uint32_t RecordSize(const void* record)
{
    // Remembers the last handle found, so a record drawn again skips the scan. The pointer is
    // compared again each time, since the handle may by then hold another block. 0 means nothing
    // is remembered, which is why the scan starts at 1.
    static uint32_t s_lLast = 0;
    if (s_lLast && g_apPrimHandleToPointerTable[s_lLast] == record)
        return g_alPrimHandleToSizeTable[s_lLast];
    for (uint32_t h = 1; h < kPrimHandleCount; ++h) {
        if (g_apPrimHandleToPointerTable[h] == record) {
            s_lLast = h;
            return g_alPrimHandleToSizeTable[h];
        }
    }
    return 0;
}

// An engine matrix widened to 4 x 4 (rows x, y, z, position).
void Widen(const float mat[9], const float pos[3], float out[16])
{
    // The engine matrix holds its rows in the opposite order, so mat[6..8] comes first. With a
    // position of (5, 0, 0), the point (1, 0, 0, 1) becomes mat[6..8] plus (5, 0, 0).
    const float rows[4][3] = {{mat[6], mat[7], mat[8]}, {mat[3], mat[4], mat[5]}, {mat[0], mat[1], mat[2]},
                              {pos[0], pos[1], pos[2]}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            out[r * 4 + c] = rows[r][c];
        out[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

// For row vectors: the product applies a first, then b. out must not be a or b, because its
// elements are written while both are still being read.
void Multiply4(const float a[16], const float b[16], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] +
                             a[r * 4 + 3] * b[12 + c];
}

// A world point in the geom's space.
void WorldToObject(const ZMatrix& model, const float p[3], float out[3])
{
    const float d[3] = {p[0] - model.m_Pos[0], p[1] - model.m_Pos[1], p[2] - model.m_Pos[2]};
    vmtmul(out, d, model.m_Mat);
}

ZMatrix GeomMatrix(const ZGeomDrawEntry* geom)
{
    if (geom->m_pMatrixEntry)
        return *geom->m_pMatrixEntry;
    ZMatrix m;
    std::memcpy(m.m_Mat, geom->m_Mat, sizeof m.m_Mat);
    std::memcpy(m.m_Pos, geom->m_Pos, sizeof m.m_Pos);
    return m;
}

// The camera's first three lights that the prim store describes, in the geom's space.
uint32_t CameraLights(const ZCameraViewEntrySDL* camera, const ZMatrix& model, SGrassLightSDL* out)
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    uint32_t count = 0;
    // The clamp keeps the loop inside m_apLights. Lights that are null or not described take no
    // slot: if light 1 of 0, 1 and 2 is null, lights 0 and 2 land in out[0] and out[1].
    const uint32_t lights = SDL_min(camera->m_lLights, uint32_t(ZCameraViewEntry::kMaxLights));
    for (uint32_t i = 0; i < lights && count < kGrassLightsMax; ++i) {
        const ZBaseGeom* light = camera->m_apLights[i];
        SPrimLightOmni data;
        if (!light || !store || !store->GetOmniLightData(light->GetPrim(), data))
            continue;
        float world[3] = {0.0f, 0.0f, 0.0f};
        light->GetRootPoint(world);
        SGrassLightSDL& l = out[count++];
        WorldToObject(model, world, l.m_afPosition);
        l.m_fStart = data.m_fNear;
        l.m_fInverseLength = data.m_fInvRange;
        // Bits 16-23 go to element 0, and the multiplier may lift a channel above 1. 0x804020 with
        // a multiplier of 2 gives about 1.00, 0.50 and 0.25.
        const uint32_t c = data.m_lColor;
        l.m_afColour[0] = float((c >> 16) & 255) * data.m_fMultiplier / 255.0f;
        l.m_afColour[1] = float((c >> 8) & 255) * data.m_fMultiplier / 255.0f;
        l.m_afColour[2] = float(c & 255) * data.m_fMultiplier / 255.0f;
    }
    return count;
}

uint32_t Word(const uint8_t* p, uint32_t at)
{
    uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

// The console state of a pass: pass 1 alpha-tested greater-than with depth write, pass 2
// less-or-equal without.
void GrassState(const SGrassRecordSDL& r, bool textured, int pass, SGsStateSDL* gs)
{
    SDL_zerop(gs);
    // The two methods are complements, so a pixel passes in exactly one pass. With a reference of
    // 128, alpha 129 is drawn in the first pass and writes depth, while alpha 128 waits for the
    // second and only blends.
    const uint64_t method = pass == 0 ? 6 : 3;
    // Alpha test on, method, reference; depth test on, greater.
    gs->m_lTest = 1 | (method << 1) | (uint64_t(r.m_bAlphaRef) << 4) | (1u << 16) | (3u << 17);
    gs->m_lAlpha = 0x44;
    gs->m_bBlend = 1;
    gs->m_bDepthWrite = pass == 0 ? 1 : 0;
    gs->m_bFog = 1;
    gs->m_lFogColor = GsRoomFogColor();
    gs->m_bTextured = textured ? 1 : 0;
    gs->m_bClampU = (r.m_lFlags >> 14) & 1;
    gs->m_bClampV = (r.m_lFlags >> 15) & 1;
    gs->m_lFrameMask = 0xFF000000u;
}

}  // namespace

void ZOldViewSDL::DrawGrass(const SDrawSortEntry* entry)
{
    // Each link turns null when the one before it is null, so the single test below covers the
    // whole chain.
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    const ZPrimInstDrawEntry* instance = view ? view->m_pDrawEntry : nullptr;
    const SPrims* prim = instance && instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    const ZGeomViewEntry* owner = view ? view->m_pOwner : nullptr;
    const ZGeomDrawEntry* geom = owner ? owner->m_pDrawEntry : nullptr;
    const auto* camera = owner ? static_cast<const ZCameraViewEntrySDL*>(owner->m_pCamera) : nullptr;
    if (!prim || !geom || !camera)
        return;
    SGrassRecordSDL r;
    const auto* bytes = reinterpret_cast<const uint8_t*>(prim);
    if (!GrassReadRecord(bytes, RecordSize(prim), GrassResolveReference, &r))
        return;
    const float drawDistance = r.m_fDrawDistance * camera->m_fDrawDistance;
    const ZMatrix model = GeomMatrix(geom);

    // The switch is tested first, so the table of traced geoms fills only while tracing is on.
    // Fields without tiles are logged too, as their test comes later.
    if (TraceScatter() && FirstTrace(geom)) {
        const ZGEOM* g = geom->m_pGeom ? geom->m_pGeom->m_pGeom : nullptr;
        const char* name = g ? (g->GetName() ? g->GetName() : "<NONAME>") : "?";
        SDL_Log("scatter: %s at %.0f %.0f %.0f, %u x %u tiles, %u objects, texture %u, draw distance %.0f, colours "
                "%06x %06x, alpha reference %u, %d lights",
                name, double(model.m_Pos[0]), double(model.m_Pos[1]), double(model.m_Pos[2]), r.m_bTilesX,
                r.m_bTilesZ, r.m_lBlades, r.m_nTexture, double(r.m_fDrawDistance), Word(bytes, 148), Word(bytes, 152),
                r.m_bAlphaRef, int(camera->m_lLights));
    }
    if (r.m_bTilesZ == 0 || r.m_bTilesX == 0)
        return;

    // Set-up.
    float eye[3];
    WorldToObject(model, camera->m_Pos, eye);
    float model4[16];
    Widen(model.m_Mat, model.m_Pos, model4);
    float toScreen[16];
    Multiply4(model4, camera->m_ViewProjection, toScreen);
    SGrassSetupSDL setup;
    SDL_zero(setup);
    // The set-up keeps a pointer to the local record, so placing and flushing must both be done
    // before this routine returns.
    setup.m_pRecord = &r;
    // Rows of the placement matrix are the columns of the row-vector product.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            setup.m_afToScreen[row * 4 + c] = toScreen[c * 4 + row];
    const float px = camera->m_Projection[0];
    const float py = camera->m_Projection[5];
    setup.m_fHalfWidth = px * r.m_fWidth * 0.5f;
    setup.m_fHeightA = -py * r.m_fHeight;
    setup.m_fHeightB = -py * r.m_fRange;
    // Half the view width over the projection scale: a width of 512 and a px of 1024 give 0.25. A
    // zero scale falls back to 1 instead of dividing by zero.
    const float sx = px != 0.0f ? GpuView().m_fWidth * 0.5f / std::fabs(px) : 1.0f;
    const float sy = py != 0.0f ? 224.0f / std::fabs(py) : 1.0f;
    for (int k = 0; k < 3; ++k) {
        setup.m_afColourA[k] = r.m_abColourA[k] / 255.0f;
        setup.m_afColourB[k] = r.m_abColourB[k] / 255.0f;
    }
    GrassAtlasRanges(r.m_bColumns, setup.m_afAtlas);
    SGrassLightSDL lights[kGrassLightsMax];
    const uint32_t lightCount = CameraLights(camera, model, lights);

    // Batch set-up: both passes' states and uniforms.
    SDrawListSDL* list = DrawList();
    SGsStateSDL gs[2];
    GrassState(r, (r.m_nTexture & 0x7ff) != 0, 0, &gs[0]);
    uint32_t sampler = 1;
    SDL_GPUTexture* texture = EntryTexture(list, instance, &gs[0], &sampler);
    // The first state was built from the record's texture number, but what counts is the texture
    // EntryTexture returned. Both passes follow it, so without a texture both are drawn
    // untextured.
    gs[0].m_bTextured = texture ? 1 : 0;
    GrassState(r, texture != nullptr, 1, &gs[1]);
    SDrawStateSDL states[2];
    SGrassPassesSDL passes{list, {&states[0], &states[1]}, {0, 0}, texture, sampler, PcDataActive()};
    for (int p = 0; p < 2; ++p) {
        SDrawUniformsSDL uniforms;
        DrawUniformsDefault(&uniforms);
        // The set-up's matrix already takes the blades to screen space, so only the step from
        // screen to clip is left for the uniforms.
        GpuScreenToClip(uniforms.ObjectToClip, 1792.0f, 1824.0f);
        uniforms.FogDepth[0] = camera->m_fFogScale;
        uniforms.FogDepth[1] = camera->m_fFogOffset;
        SFragmentUniformsSDL fragment;
        uint32_t fixedAlpha = 0;
        GsToDrawState(&gs[p], &states[p], &fragment, &fixedAlpha);
        passes.m_alUniforms[p] = DrawListAddUniforms(list, &uniforms, &fragment);
    }
    s_Batch.m_lBlades = 0;

    SGrassCullSDL cull;
    // The cull matrices are copied in row-vector layout, unlike the transposed one in the set-up.
    std::memcpy(cull.m_afModel, model4, sizeof model4);
    std::memcpy(cull.m_afWorldToView, camera->m_ViewMatrix4, sizeof cull.m_afWorldToView);
    cull.m_fSlopeX = sx;
    cull.m_fSlopeY = sy;
    GrassPlaceField(passes, &s_Batch, setup, eye, drawDistance, lights, lightCount, &cull, s_Points);
    GrassFlush(passes, &s_Batch);
}
