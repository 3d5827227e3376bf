/*
 * Keeps a crowd dancing and repaints its light plane from the scene's spot lights. SetLightList
 * stores the lights; VisibleUpdateBegin calls PaintLightPlane, which has CollectSpots turn them
 * into flow-map spots and HFlowPaintSpots add those to the plane. The painter clears the plane
 * first, so no light carries over from one view to the next, and without spots it stays dark.
 */
#include "game/actors/hflowm11.h"

#include "engine/foundation/reftab.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primlight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZHFlowM11, ZHFlowM11::kClass, "ZHFlow")

namespace {

const bool s_bHFlowM11Registered = ZRegisterGeomClass<ZHFlowM11>();

// Cells of the plane painted per spot: at most 16 flow cells of radius either way.
constexpr float kMaxSpotRadius = 16.0f;

}  // namespace

void HFlowPaintSpots(uint8_t* plane, uint32_t width, uint32_t height, float scaleX, float scaleY,
                     const SHFlowSpot* spots, int count)
{
    if (!plane || width == 0 || height == 0)
        return;
    // Cleared before the scale check, so a bad scale leaves a dark plane and not the previous
    // picture.
    SDL_memset(plane, 0, size_t(width) * height);
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f))
        return;
    for (int s = 0; s < count; ++s) {
        const SHFlowSpot& spot = spots[s];
        const float outer = spot.m_fOuter, inner = spot.m_fInner;
        // The negated comparisons also catch a NaN radius, which fails every comparison.
        if (!(outer >= 0.0f) || !(outer <= kMaxSpotRadius) || !std::isfinite(spot.m_fX) || !std::isfinite(spot.m_fY))
            continue;
        const float cx = spot.m_fX * scaleX, cy = spot.m_fY * scaleY;
        const float rx = outer * scaleX, ry = outer * scaleY;
        // Far-off centres are dropped before the casts to int, which are undefined for values int
        // cannot hold.
        if (!(std::fabs(cx) < 1e6f) || !(std::fabs(cy) < 1e6f))
            continue;
        int j0 = int(cy - ry), j1 = int(cy + ry);
        int i0 = int(cx - rx), i1 = int(cx + rx);
        j0 = j0 < 0 ? 0 : j0;
        i0 = i0 < 0 ? 0 : i0;
        j1 = j1 > int(height) ? int(height) : j1;
        i1 = i1 > int(width) ? int(width) : i1;
        // With outer 16 and inner 12, a cell 14 away gets (16 - 14) / 4 = 0.5, so strength 128
        // adds 64. If inner is not below outer, each cell that passes the outer test has f = 1 and
        // the 0 is never used.
        const float falloff = outer > inner ? 1.0f / (outer - inner) : 0.0f;
        for (int j = j0; j < j1; ++j) {
            const float dy = (float(j) - cy) / scaleY;
            uint8_t* row = plane + size_t(j) * width;
            for (int i = i0; i < i1; ++i) {
                const float dx = (float(i) - cx) / scaleX;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > outer)
                    continue;
                const float f = d <= inner ? 1.0f : (outer - d) * falloff;
                const int sum = int(row[i]) + int(spot.m_fStrength * f);
                row[i] = uint8_t(sum < 255 ? sum : 255);
            }
        }
    }
}

void ZHFlowM11::SetLightList(const REFTAB32& list)
{
    // A new list replaces the old one; entries that are not spot lights take up no slot.
    m_nSpotLights = 0;
    for (int i = 0; i < list.Count() && m_nSpotLights < kMaxSpotLights; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        if (geom && geom->IsA<ZSPOTLIGHT>())
            m_apSpotLights[m_nSpotLights++] = static_cast<ZSPOTLIGHT*>(geom);
    }
}

void ZHFlowM11::CreateStates()
{
    // Created only while the slot is empty, so a second call does not allocate another.
    if (!m_apStates[ZHFlowState::DANCE])
        m_apStates[ZHFlowState::DANCE] = new ZStateDanceM11();
    ZHFlow::CreateStates();
}

void ZHFlowM11::CalculateNewState(ZFlowInstance& instance)
{
    ChangeState(instance, ZHFlowState::DANCE);
}

void ZHFlowM11::VisibleUpdateBegin()
{
    ZHFlow::VisibleUpdateBegin();
    PaintLightPlane();
}

int ZHFlowM11::CollectSpots(SHFlowSpot* out) const
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    if (!control)
        return 0;
    const float scale = GetRootToMapScale();
    int n = 0;
    for (int i = 0; i < m_nSpotLights; ++i) {
        ZSPOTLIGHT* light = m_apSpotLights[i];
        const uint32_t prim = light->m_pBaseGeom->GetPrim();
        SPrimLightSpot record;
        if (prim == 0 || !control->GetSpotLightData(prim, record))
            continue;
        // Multiplier 1 gives 1.5 / 1.5 * 128 = 128; multiplier 2.5 gives 256, held at 255.
        float v = (record.m_fMultiplier + 0.5f) / 1.5f * 128.0f;
        v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
        float outer = scale * record.m_fFar;
        outer = outer < kMaxSpotRadius ? outer : kMaxSpotRadius;
        float inner = scale * record.m_fNear;
        // Held to three quarters of the outer radius, 12 for an outer of 16, which leaves a rim to
        // fade over.
        inner = inner < 0.75f * outer ? inner : 0.75f * outer;
        float m[9], pos[3], map[3];
        light->GetRootTM(m, pos);
        RootToMap(map, pos);
        out[n++] = SHFlowSpot{map[0], map[1], v, outer, inner};
    }
    return n;
}

// The plane lives in the scene's static buffer; what the block brought is never used.
void ZHFlowM11::PaintLightPlane()
{
    const SHFlowData& d = m_Flow;
    if (!m_pFlowData || !d.m_pLightPlane || d.m_lWidth == 0 || d.m_lHeight == 0)
        return;
    SHFlowSpot spots[kMaxSpotLights];
    const int count = CollectSpots(spots);
    // The scales are plane cells per flow cell: 128 over 64 gives 2, so a spot at x 10 with radius
    // 3 lands at 20 with radius 6.
    HFlowPaintSpots(const_cast<uint8_t*>(d.m_pLightPlane), d.m_lLightWidth, d.m_lLightHeight,
                    float(d.m_lLightWidth) / float(d.m_lWidth), float(d.m_lLightHeight) / float(d.m_lHeight), spots,
                    count);
}

int ZHFlowM11::ZStateDanceM11::ScheduledUpdate(ZHFlow&, ZFlowInstance&, uint8_t, float)
{
    // No new state is chosen here; each dancer gets the same 60, whatever the random byte.
    return 60;
}

const float* ZHFlowM11::ZStateDanceM11::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    return GetBones(ZHFlowState::DANCE, 0, flow, f);
}
