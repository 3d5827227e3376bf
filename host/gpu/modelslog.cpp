/*
 * Gathers per-geom draw statistics in one static table and writes them to the SDL log.
 * ModelsTraceDraw fills the table and notices frame changes; the first draw reported in a later
 * frame triggers ModelsLogFlush and then empties the table. There is no end-of-frame call, so the
 * last logged frame appears only if another draw follows it.
 */
#include "host/gpu/modelslog.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/drawlist.h"

#include <SDL3/SDL.h>

#include <cmath>

namespace {

// One entry per pair of geom and camera. Distance and LOD mask come from the first draw reported;
// triangles and sub-prims add up over later ones.
struct SModelsLogEntry {
    const ZGeomDrawEntry* m_pGeom;
    const void* m_pCamera;
    float m_fDistance;
    uint8_t m_bLodMask;
    uint32_t m_lTriangles;
    uint32_t m_lSubPrims;
};

struct SModelsLog {
    SModelsLogEntry m_aEntries[kModelsLogMax];
    uint32_t m_lCount = 0;
    uint32_t m_lFrame = 0;
    bool m_bFrameKnown = false;
};

SModelsLog s_ModelsLog;

const char* ModelsLogName(const ZGeomDrawEntry* geom)
{
    const ZBaseGeom* g = geom ? geom->m_pGeom : nullptr;
    if (!g || !g->m_pName)
        return "<NONAME>";
    // A geom called "Ground", in any letter case, is logged under its parent's name if the parent
    // has one.
    if (SDL_strcasecmp(g->m_pName, "Ground") == 0 && g->m_pParent && g->m_pParent->m_pName)
        return g->m_pParent->m_pName;
    return g->m_pName;
}

// The lines of the logged frame: the camera with the most geoms (the first on ties).
void ModelsLogFlush()
{
    const SModelsLog& log = s_ModelsLog;
    const void* best = nullptr;
    uint32_t bestCount = 0;
    // Counts the entries sharing each entry's camera, at most 64 x 64 comparisons. The strict
    // comparison below is what keeps the first camera on a tie.
    for (uint32_t i = 0; i < log.m_lCount; ++i) {
        uint32_t count = 0;
        for (uint32_t j = 0; j < log.m_lCount; ++j)
            count += log.m_aEntries[j].m_pCamera == log.m_aEntries[i].m_pCamera ? 1 : 0;
        if (count > bestCount) {
            best = log.m_aEntries[i].m_pCamera;
            bestCount = count;
        }
    }
    for (uint32_t i = 0; i < log.m_lCount; ++i) {
        const SModelsLogEntry& e = log.m_aEntries[i];
        if (e.m_pCamera != best)
            continue;
        const uint8_t mask = e.m_bLodMask;
        // Clearing the lowest set bit leaves zero only for a one-bit mask: 0x04 is single and
        // prints LOD 2, while 0x06 leaves 0x04 and prints "any 0". The loop depends on this test,
        // since a zero mask would never end it.
        const bool single = mask != 0 && (mask & (mask - 1)) == 0;
        uint32_t bit = 0;
        while (single && !(mask & (1u << bit)))
            ++bit;
        const uint32_t prim = e.m_pGeom && e.m_pGeom->m_pGeom ? e.m_pGeom->m_pGeom->m_lPrim : 0;
        SDL_Log("models: frame %u %-24s prim %5u %6.0f cm LOD %s%u (mask %02x) %5u triangles in %u sub-prims",
                unsigned(log.m_lFrame), ModelsLogName(e.m_pGeom), unsigned(prim), double(e.m_fDistance),
                single ? "" : "any ", unsigned(single ? bit : 0), unsigned(mask), unsigned(e.m_lTriangles),
                unsigned(e.m_lSubPrims));
    }
}

}  // namespace

void ModelsTraceDraw(const ZGeomDrawEntry* geom, const ZGeomViewEntry* view, const void* cameraView,
                     const float* cameraPosition, uint32_t triangles)
{
    const long every = EnvSwitchInt("KELVANE_MODELS_LOG", 0);
    if (every <= 0 || !geom)
        return;
    SModelsLog& log = s_ModelsLog;
    const uint32_t frame = s_DrawList.m_lFrame;
    // Runs before the interval test, so with N = 10 the lines of frame 20 are written when frame
    // 21 draws. The flush reads names through the stored geom pointers, which must still be valid
    // then.
    if (!log.m_bFrameKnown || frame != log.m_lFrame) {
        if (log.m_bFrameKnown && log.m_lCount)
            ModelsLogFlush();
        log.m_lCount = 0;
        log.m_lFrame = frame;
        log.m_bFrameKnown = true;
    }
    // The table was already emptied above, so ModelsTraceCount gives 0 during frames that are not
    // logged.
    if (frame % uint32_t(every) != 0)
        return;
    for (uint32_t i = 0; i < log.m_lCount; ++i) {
        SModelsLogEntry& e = log.m_aEntries[i];
        if (e.m_pGeom == geom && e.m_pCamera == cameraView) {
            e.m_lTriangles += triangles;
            ++e.m_lSubPrims;
            return;
        }
    }
    // When the table is full new geoms are left out, while those already entered keep adding up.
    if (log.m_lCount >= kModelsLogMax)
        return;
    SModelsLogEntry& e = log.m_aEntries[log.m_lCount++];
    e.m_pGeom = geom;
    e.m_pCamera = cameraView;
    float d = 0.0f;
    if (cameraPosition) {
        // The matrix entry's position takes precedence over the geom's own when there is one.
        const float* p = geom->m_pMatrixEntry ? geom->m_pMatrixEntry->m_Pos : geom->m_Pos;
        const float dx = p[0] - cameraPosition[0], dy = p[1] - cameraPosition[1], dz = p[2] - cameraPosition[2];
        d = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    e.m_fDistance = d;
    e.m_bLodMask = view ? view->m_nLod : 0;
    e.m_lTriangles = triangles;
    e.m_lSubPrims = 1;
}

uint32_t ModelsTraceCount()
{
    return s_ModelsLog.m_lCount;
}
