/*
 * Adds parade floats, beer drinkers and the parade itself to the generic crowd. The float list,
 * filled through the property accessor, feeds two users: the start-position list, which drops
 * cells under a float, and CollideWithFloats, which runs after the base set-up and again after the
 * base collision pass. Both get a float's outline from CalcProjectedFloat as four map corners in
 * order round the rectangle. Beer drinkers are flagged once the base class has placed the crowd,
 * and CalculateNewState tests that flag before it draws at random.
 */
#include "game/actors/hflowmardigrass.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/hflowlnkobj.h"
#include "game/actors/hflowstates.h"
#include "game/actors/mardigrassfloat.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <memory>

KVN_GEOM_CLASS_DEFINE(ZMardiGrassHFlow, ZMardiGrassHFlow::kClass, "ZHFlow")

namespace {

const bool s_bMardiGrassRegistered = ZRegisterGeomClass<ZMardiGrassHFlow>();

using MG = ZMardiGrassHFlow;

void GetFloats(MG& f, REFTAB32& v) { f.GetFloatList(v); }
void SetFloats(MG& f, const REFTAB32& v) { f.SetFloatList(v); }

const RTP::ZPropertyBase s_MgFloats = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                       RTP::kAccessor<GetFloats, SetFloats>};

float CarnivalRand()
{
    // Without a system interface the draw is 0, which fails both "> 0.5" tests in
    // CalculateNewState, so anyone who is not a beer drinker then walks.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// Turns the heading towards the target by at most `step`, the shorter way round.
int16_t TurnHeading(int16_t heading, int target, int step)
{
    // The 16-bit wrap picks the shorter way: from 32000 to -32000 the raw difference is -64000,
    // which wraps to 1536, so a step of 1024 turns upwards across the seam to -32512.
    const int diff = int(int16_t(uint16_t(target - int(heading))));
    if (diff < step && diff > -step)
        return int16_t(uint16_t(target));
    return int16_t(uint16_t(int(heading) + (diff > 0 ? step : -step)));
}

}  // namespace

const RTP::ZPropertyInfo ZMardiGrassHFlow::Info = {&s_MgFloats, &ZHFlow::Info, "ZMardiGrassHFlow"};

void ZMardiGrassHFlow::GetFloatList(REFTAB32& out) const
{
    for (int i = 0; i < m_nFloats; ++i)
        out.Add(m_apFloats[i]->GetRef());
}

void ZMardiGrassHFlow::SetFloatList(const REFTAB32& list)
{
    // Replaces the whole list. References that do not resolve or name another class are dropped
    // without leaving a gap, so entries below m_nFloats are non-null, which the loops over the
    // floats rely on.
    m_nFloats = 0;
    for (int i = 0; i < list.Count() && m_nFloats < kMaxFloats; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        if (geom && geom->IsA<ZMardiGrassFloat>())
            m_apFloats[m_nFloats++] = static_cast<ZMardiGrassFloat*>(geom);
    }
}

void ZMardiGrassHFlow::ClassInit2()
{
    if (!m_pFlowData)
        return;
    ZHFlow::ClassInit2();
    // Has to follow the base set-up, since it does nothing while the crowd is not Active().
    CollideWithFloats();
}

void ZMardiGrassHFlow::ClassFrameUpdate()
{
    ZHFlow::ClassFrameUpdate();
}

void ZMardiGrassHFlow::CreateStates()
{
    // The null test keeps a state that is already installed, so a second call neither leaks nor
    // replaces it.
    if (!m_apStates[ZHFlowState::BEERSTAND])
        m_apStates[ZHFlowState::BEERSTAND] = new ZStateBeerStand();
    if (!m_apStates[ZHFlowState::DANCE])
        m_apStates[ZHFlowState::DANCE] = new ZStateBalconyDance();
    ZHFlow::CreateStates();
}

void ZMardiGrassHFlow::CreateInitialFlowInstances()
{
    ZHFlow::CreateInitialFlowInstances();
    // The base placement returns without allocating instances when it finds no start position.
    if (!m_pInstances)
        return;
    for (uint32_t i = 0; i < m_lInstanceCount; ++i) {
        ZFlowInstance& f = m_pInstances[i];
        const int number = AccessoryNumber(f);
        if (f.m_nTemplate >= m_nTemplates || number < 0)
            continue;
        const ZHFlowLnkObj* t = m_apTemplates[f.m_nTemplate];
        // The count test must come first, because the number indexes the template's accessory
        // table. The flag is set after PlaceAtRandom has chosen the first state, so it counts from
        // the next state choice on.
        if (uint32_t(number) < t->AccessoryCount() &&
            SDL_strcmp(t->m_Setup.m_aAccessories[number].m_pName, "Male_Beer") == 0)
            f.m_nFlags |= kBeerDrinker;
    }
}

int ZMardiGrassHFlow::CreateListOfAvaibleStartPositions(uint16_t* out, int max)
{
    const uint32_t w = m_Flow.m_lWidth, h = m_Flow.m_lHeight;
    if (!m_pFlowData || w == 0 || h == 0)
        return 0;
    // A scratch copy with 1 for each usable cell. Floats clear cells here and leave m_Flow
    // untouched, so the ground under a parked float stays walkable once it drives off.
    std::unique_ptr<uint8_t[]> mask(new uint8_t[size_t(w) * h]);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            mask[size_t(y) * w + x] = m_Flow.Cell(x, y) != 0 ? 1 : 0;
    for (int i = 0; i < m_nFloats; ++i) {
        float footprint[8];
        CalcProjectedFloat(footprint, *m_apFloats[i]);
        MarkPolygonCells(mask.get(), 0, footprint, 4);
    }
    int count = 0;
    for (uint32_t x = 0; x < w; ++x) {
        for (uint32_t y = 0; y < h; ++y) {
            if (count >= max)
                return count;
            if (mask[size_t(y) * w + x]) {
                out[2 * count] = uint16_t(x);
                out[2 * count + 1] = uint16_t(y);
                ++count;
            }
        }
    }
    return count;
}

void ZMardiGrassHFlow::FlowInstanceCollision()
{
    ZHFlow::FlowInstanceCollision();
    // Floats come last, so the positions tested are those the base pass leaves behind.
    CollideWithFloats();
}

void ZMardiGrassHFlow::CalcProjectedFloat(float* out, const ZMardiGrassFloat& vehicle) const
{
    float m[9], pos[3];
    vehicle.GetRootTM(m, pos);
    const float* up = m_mRoot;   // the crowd's z row: the map's height axis
    const float* axes[3] = {m + 6, m + 3, m + 0};   // x, y, z rows
    float dot[3];
    // The absolute value makes an axis count as vertical whether it points up or down.
    for (int k = 0; k < 3; ++k)
        dot[k] = std::fabs(axes[k][0] * up[0] + axes[k][1] * up[1] + axes[k][2] * up[2]);
    // There is no half length for y, so if y lies flat the footprint is just the margin, 40 to
    // each side, along it.
    const float halves[3] = {vehicle.m_fHalfLengthX, 0.0f, vehicle.m_fHalfLengthZ};
    int vertical = 0;
    if (dot[2] > dot[0] && dot[2] > dot[1])
        vertical = 2;
    else if (dot[1] > dot[0])
        vertical = 1;
    // The two axes left over span the footprint: vertical 0 gives y and z, 1 gives x and z, 2
    // gives x and y.
    const int ia = vertical == 0 ? 1 : 0;
    const int ib = vertical == 2 ? 1 : 2;
    const float a = halves[ia] + kFootprintMargin, b = halves[ib] + kFootprintMargin;
    // The signs go round the rectangle, so consecutive corners share an edge. CollideWithFloats
    // builds its edges from consecutive corners and would get diagonals from a crossed order.
    static const float kSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
        float world[3], map[3];
        for (int k = 0; k < 3; ++k)
            world[k] = pos[k] + kSigns[c][0] * a * axes[ia][k] + kSigns[c][1] * b * axes[ib][k];
        RootToMap(map, world);
        out[2 * c] = map[0];
        out[2 * c + 1] = map[1];
    }
}

void ZMardiGrassHFlow::CollideWithFloats()
{
    if (!Active())
        return;
    for (int fi = 0; fi < m_nFloats; ++fi) {
        float c[8];
        CalcProjectedFloat(c, *m_apFloats[fi]);
        const float centre[2] = {0.25f * (c[0] + c[2] + c[4] + c[6]), 0.25f * (c[1] + c[3] + c[5] + c[7])};
        float n[4][2];
        bool usable = true;
        for (int k = 0; k < 4; ++k) {
            const int p = (k + 3) & 3;
            const float e[2] = {c[2 * k] - c[2 * p], c[2 * k + 1] - c[2 * p + 1]};
            const float l = std::sqrt(e[0] * e[0] + e[1] * e[1]);
            // A zero-length or non-finite edge has no normal to divide out; written this way the
            // test catches NaN too, and the float is skipped for this pass.
            if (!(l > 0.0f) || !std::isfinite(l)) {
                usable = false;
                break;
            }
            n[k][0] = e[1] / l;
            n[k][1] = -e[0] / l;
            // The normals point into the footprint whatever the handedness of the float's and
            // the map's axes.
            if (n[k][0] * (centre[0] - c[2 * k]) + n[k][1] * (centre[1] - c[2 * k + 1]) < 0.0f) {
                n[k][0] = -n[k][0];
                n[k][1] = -n[k][1];
            }
        }
        if (!usable)
            continue;
        ZFlowInstance* cells[kFloatCells];
        const int found = CollectFlowInstances(cells, kFloatCells, c, 4);
        for (int i = 0; i < found; ++i) {
            for (ZFlowInstance* f = cells[i]; f; f = f->m_pLookupNext) {
                if (f->m_eState == ZHFlowState::DANCE || f->m_eState == ZHFlowState::DEAD)
                    continue;
                int nearest = -1;
                float least = 0.0f;
                bool inside = true;
                for (int k = 0; k < 4 && inside; ++k) {
                    // Signed distance from edge k, positive towards the centre. The footprint is
                    // convex, so a point is inside when no distance is negative; a NaN position
                    // counts as outside.
                    const float d = n[k][0] * (f->m_vPos[0] - c[2 * k]) + n[k][1] * (f->m_vPos[1] - c[2 * k + 1]);
                    if (!(d >= 0.0f))
                        inside = false;
                    else if (nearest < 0 || d < least) {
                        nearest = k;
                        least = d;
                    }
                }
                if (!inside)
                    continue;
                // Moves the person out through the closest edge and exactly onto it: with an
                // inward normal of (1, 0), an edge at x = 10 and a person at 12.5, least is 2.5
                // and x becomes 10.
                f->m_vPos[0] -= n[nearest][0] * least;
                f->m_vPos[1] -= n[nearest][1] * least;
                const float angle = GetAngle(-n[nearest][0], -n[nearest][1]);
                // A full turn is 65536, so an angle of pi/2 becomes 16384. The limit of 1024 is
                // 5.625 degrees a call, so people swing round to face outwards over several calls.
                f->m_nHeading = TurnHeading(f->m_nHeading, int(angle / (2.0f * float(M_PI)) * 65536.0f), 1024);
                ChangeState(*f, ZHFlowState::WALK);
            }
        }
    }
}

void ZMardiGrassHFlow::CalculateNewState(ZFlowInstance& f)
{
    if (f.m_nFlags & kBeerDrinker) {
        ChangeState(f, ZHFlowState::BEERSTAND);
        return;
    }
    // Someone already standing skips this draw, so standing is not chosen twice running. With even
    // draws a walker on a parade cell stands half the time and joins the parade or walks on a
    // quarter each.
    if (f.m_eState != ZHFlowState::STAND && CarnivalRand() > 0.5f) {
        ChangeState(f, ZHFlowState::STAND);
        return;
    }
    const int parade = m_Flow.ParadeAt(f.m_vPos[0], f.m_vPos[1]);
    if (parade < 0 || f.m_eState == ZHFlowState::PARADE) {
        ChangeState(f, ZHFlowState::WALK);
        return;
    }
    ChangeState(f, CarnivalRand() > 0.5f ? ZHFlowState::PARADE : ZHFlowState::WALK);
}

// Balcony dancers dance on the spot until the end.
int ZHFlow::ZStateBalconyDance::ScheduledUpdate(ZHFlow&, ZFlowInstance&, uint8_t, float)
{
    return 60;
}

const float* ZHFlow::ZStateBalconyDance::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    return GetBones(ZHFlowState::DANCE, 0, flow, f);
}
