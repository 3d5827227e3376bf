// What disturbs the crowd from outside: panic sources and explosions over a square of cells
// around a point, line tests (shots, throws, sights, blows) against the bone boxes of the
// people drawn this frame, and the pushes that keep people apart and out of the way of actors,
// obstacles and the player.
#include "game/actors/hflow.h"

#include "engine/actors/actor.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowlnkobj.h"
#include "game/actors/hflowvisibility.h"

#include <cmath>
#include <cstring>

using ZHFlowState::DEAD;
using ZHFlowState::PANIC;

namespace {

// Callers' arrays must have this many entries, because GatherSquare and PushInstancesAway fill up
// to this number without being told a size.
constexpr int kGather = 64;

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Copied bytewise because a record in the buffer need not be aligned for a float.
float ReadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Collects people cell by cell through the lookup chains. The result is in scan order, not by
// distance, and when kGather is reached the remaining cells are not visited.
int ZHFlow::GatherSquare(ZFlowInstance** out, const float* worldPoint, float radius) const
{
    if (!m_pLookupMap || !(m_fMapSizeX > 0.0f))
        return 0;
    float p[3];
    RootToMap(p, worldPoint);
    // Turns the radius into flow cells: with m_fMapSizeX = 50 and 100 cells across, a radius of
    // 1000 is 1000 / 5000 * 100 = 20 cells, and the offsets run from -19 to 19.
    const float cells = radius / (m_fMapSizeX * 100.0f) * float(m_Flow.m_lWidth);
    // Written as negated comparisons so that NaN is refused too; the limits keep the conversions
    // to int below in range.
    if (!(std::fabs(cells) < 65536.0f) || !(std::fabs(p[0]) < 1e6f) || !(std::fabs(p[1]) < 1e6f))
        return 0;
    const int r = int(cells);
    int count = 0;
    for (int i = 1 - r; i <= r - 1; ++i) {
        for (int j = 1 - r; j <= r - 1; ++j) {
            const int x = int(p[0] + float(i)), y = int(p[1] + float(j));
            if (x < 0 || y < 0 || uint32_t(x) >= m_Flow.m_lWidth || uint32_t(y) >= m_Flow.m_lHeight)
                continue;
            for (ZFlowInstance* f = FlowInstancesLookup(x, y); f; f = f->m_pLookupNext) {
                if (count >= kGather)
                    return count;
                // The band applies to the person's own map height, not to its distance from the
                // point.
                if (f->m_vPos[2] > -100.0f && f->m_vPos[2] < 100.0f)
                    out[count++] = f;
            }
        }
    }
    return count;
}

// People are gathered before any state changes, so no lookup chain is being walked while
// ChangeState runs. Those already in panic are not made to enter it again, and the dead stay dead.
void ZHFlow::AddPanicSource(const float* worldPoint, float radius)
{
    ZFlowInstance* found[kGather];
    const int n = GatherSquare(found, worldPoint, radius);
    for (int i = 0; i < n; ++i)
        if (found[i]->m_eState != PANIC && found[i]->m_eState != DEAD)
            ChangeState(*found[i], PANIC);
}

void ZHFlow::ExplodeBomb(const float* worldPoint, float radius)
{
    ZFlowInstance* found[kGather];
    const int n = GatherSquare(found, worldPoint, radius);
    for (int i = 0; i < n; ++i)
        if (found[i]->m_eState != DEAD)
            ChangeState(*found[i], DEAD);
    // Runs after the deaths so that the DEAD test there passes over the people just killed. Its
    // radius is fixed and does not follow the blast's.
    AddPanicSource(worldPoint, 1000.0f);
}

// Splits a map line into steps along its longer axis, one for each whole cell boundary between the
// ends. From 2.7 to 6.1 that is 6 - 2 = 4 steps of 0.85 each; the other axis and the height are
// divided by the same count.
void ZHFlow::CalcLineSteps(SLineSteps& out, const float* p, const float* q)
{
    const float dx = q[0] - p[0], dy = q[1] - p[1];
    out.m_bAlongX = std::fabs(dx) >= std::fabs(dy);
    const float a = out.m_bAlongX ? p[0] : p[1], b = out.m_bAlongX ? q[0] : q[1];
    const float steps = std::fabs(std::trunc(b) - std::trunc(a));
    // NaN and very long lines fail the comparison and give no steps.
    out.m_lSteps = steps < 65536.0f ? int(steps) : 0;
    // Keeps the divisions defined when both ends share a cell on the longer axis.
    const float h = out.m_lSteps > 0 ? float(out.m_lSteps) : 1.0f;
    out.m_vStep[0] = dx / h;
    out.m_vStep[1] = dy / h;
    out.m_vStep[2] = (q[2] - p[2]) / h;
}

// Returns how far along the line the nearest bone box is met, from 0 at the start to 1 at the end;
// 1 also stands for no hit and for a person that cannot be tested. Both ends must already be in
// the person's own space.
float ZHFlow::FlowInstanceLineColi(const float* localStart, const float* localEnd, const ZFlowInstance& f,
                                   const float* bones) const
{
    if (!bones || f.m_nTemplate >= m_nTemplates)
        return 1.0f;
    ZHFlowLnkObj* templ = m_apTemplates[f.m_nTemplate];
    ZPrimControlBase* control = templ->PrimControl();
    const uint32_t prim = templ->Prim();
    const float* inverseBind = templ->GetGlobalPrimToDeformBones();
    const auto* defs = control ? static_cast<const uint8_t*>(control->GetBoneDefinitions(prim)) : nullptr;
    int n = control ? control->GetNrBones(prim) : 0;
    if (!inverseBind || !defs)
        return 1.0f;
    // A bone set holds ten bones; the skeleton's further bones have no box here.
    n = n < kHFlowBoneSetBones ? n : kHFlowBoneSetBones;
    float best = 1.0f;
    // Bone 0 is left out, so only the bones hanging below it can be hit.
    for (int b = 1; b < n; ++b) {
        float model[kHFlowBoneFloats];
        GetLocalBone(model, bones, inverseBind, b);
        // Definitions are 64 bytes apart; the box centre is read from bytes 0 to 11 and the half
        // extents from 16 to 27.
        const uint8_t* def = defs + 64 * size_t(b);
        float s[3], e[3];
        for (int k = 0; k < 3; ++k) {
            const float centre = ReadFloat(def + 4 * k);
            // Subtracting the bone's position and dotting with its rows undoes the bone transform
            // without a matrix inverse, which holds as long as the rows are orthonormal.
            const float ds[3] = {localStart[0] - model[9], localStart[1] - model[10], localStart[2] - model[11]};
            const float de[3] = {localEnd[0] - model[9], localEnd[1] - model[10], localEnd[2] - model[11]};
            // The rotation's rows are x first: a point's bone coordinate k is its dot with row k.
            s[k] = Dot(ds, model + 3 * k) - centre;
            e[k] = Dot(de, model + 3 * k) - centre;
        }
        const float hx = ReadFloat(def + 16), hy = ReadFloat(def + 20), hz = ReadFloat(def + 24);
        float t = 1.0f;
        // The centre was already subtracted from both ends, so the box is symmetric about the
        // origin. The line goes in as a start and a difference, not as two points.
        if (LineVS_AABB(&t, -hx, -hy, -hz, hx, hy, hz, s[0], s[1], s[2], e[0] - s[0], e[1] - s[1], e[2] - s[2]) &&
            t < best)
            best = t;
    }
    return best;
}

// Walks the line from its start and returns the first person met whose hit lies below *fraction,
// without comparing the people in later cells. The caller must therefore set *fraction beforehand,
// 1 for the whole line; it is left unchanged when nobody is hit.
ZHFlow::ZFlowInstance* ZHFlow::LineColi(float* fraction, const float* start, const float* end)
{
    if (!m_pLookupMap)
        return nullptr;
    float a[3], b[3];
    RootToMap(a, start);
    RootToMap(b, end);
    if (!(std::fabs(a[0]) < 1e6f && std::fabs(a[1]) < 1e6f && std::fabs(b[0]) < 1e6f && std::fabs(b[1]) < 1e6f))
        return nullptr;
    SLineSteps steps;
    CalcLineSteps(steps, a, b);
    float p[3] = {a[0], a[1], a[2]};
    for (int k = 0; k < steps.m_lSteps; ++k) {
        if (p[2] > 0.0f && p[2] < 200.0f) {
            // Looks one cell to either side across the main direction, because a body can reach
            // out of the cell its owner is listed in. For a line along x at cell (10, 5) these are
            // (10, 4), (10, 5) and (10, 6).
            for (int o = -1; o <= 1; ++o) {
                const int x = int(p[0]) + (steps.m_bAlongX ? 0 : o);
                const int y = int(p[1]) + (steps.m_bAlongX ? o : 0);
                if (x < 0 || y < 0 || uint32_t(x) >= m_Flow.m_lWidth || uint32_t(y) >= m_Flow.m_lHeight)
                    continue;
                for (ZFlowInstance* f = FlowInstancesLookup(x, y); f; f = f->m_pLookupNext) {
                    // The range test has to come before m_apStates is indexed.
                    if (f->m_eState == DEAD || f->m_eState >= ZHFlowState::kStates || !m_apStates[f->m_eState])
                        continue;
                    // A temporary record, filled by the same VisibleUpdate that fills the drawing
                    // records, so the line is tested against the pose and place the state gives
                    // for drawing.
                    SFlowBoneInstance record{};
                    m_apStates[f->m_eState]->VisibleUpdate(*this, *f, record);
                    if (!record.m_pBones)
                        continue;   // its animation was not drawn this frame
                    float ls[3], le[3];
                    const float ds[3] = {start[0] - record.m_vPos[0], start[1] - record.m_vPos[1],
                                         start[2] - record.m_vPos[2]};
                    const float de[3] = {end[0] - record.m_vPos[0], end[1] - record.m_vPos[1], end[2] - record.m_vPos[2]};
                    // Takes both ends into the person's space. The transform is linear, so a
                    // fraction found there is equally valid on the world line.
                    vmtmul(ls, ds, record.m_mMatrix);
                    vmtmul(le, de, record.m_mMatrix);
                    const float t = FlowInstanceLineColi(ls, le, *f, record.m_pBones);
                    if (t < *fraction) {
                        *fraction = t;
                        return f;
                    }
                }
            }
        }
        for (int i = 0; i < 3; ++i)
            p[i] += steps.m_vStep[i];
    }
    return nullptr;
}

// Shared by both line queries; kill decides whether the person hit dies. The query is written only
// on a hit, so a miss keeps whatever it held before.
bool ZHFlow::FillLineHit(COLI& coli, bool kill)
{
    const float* start = coli.m_vStart;
    const float end[3] = {start[0] + coli.m_vSegment[0], start[1] + coli.m_vSegment[1], start[2] + coli.m_vSegment[2]};
    float fraction = 1.0f;
    ZFlowInstance* f = LineColi(&fraction, start, end);
    if (!f)
        return false;
    coli.m_uHitPart = 2;
    for (int k = 0; k < 3; ++k)
        coli.m_vHit[k] = start[k] + (end[k] - start[k]) * fraction;
    coli.m_fFraction = fraction;
    // Bone boxes have no triangles, so a constant one is reported; it says nothing about the
    // surface that was hit.
    static const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(coli.m_Triangle, kTriangle, sizeof kTriangle);
    ZHFlowLnkObj* templ = m_apTemplates[f->m_nTemplate];
    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    // Without a collision module the material falls back to 1.
    coli.m_iMaterial = module ? int32_t(module->FindMaterialDescriptor(templ->Prim())) : 1;
    coli.m_rGeom = templ->GetRef();
    if (kill)
        ChangeState(*f, DEAD);
    return true;
}

bool ZHFlow::ChkLineColi(void* query, bool)
{
    return query && FillLineHit(*static_cast<COLI*>(query), true);
}

bool ZHFlow::ChkLineColiNoStateChange(COLI* query)
{
    return query && FillLineHit(*query, false);
}

// Moves people near a map position out to a circle round it and returns how many were moved. Only
// the centre's cell and its eight neighbours are searched, whatever the radius. A factor of 1 puts
// a person on the circle at once, a smaller one covers that share of the way per call.
int ZHFlow::PushInstancesAway(const float* center, float radius, float factor, const ZFlowInstance* exclude,
                              ZFlowInstance** out)
{
    if (!m_pLookupMap || !(std::fabs(center[0]) < 1e6f) || !(std::fabs(center[1]) < 1e6f))
        return 0;
    ZFlowInstance* found[kGather];
    int n = 0;
    const int cx = int(center[0]), cy = int(center[1]);
    for (int i = -1; i <= 1 && n < kGather; ++i)
        for (int j = -1; j <= 1 && n < kGather; ++j) {
            const int x = cx + i, y = cy + j;
            if (x < 0 || y < 0 || uint32_t(x) >= m_Flow.m_lWidth || uint32_t(y) >= m_Flow.m_lHeight)
                continue;
            for (ZFlowInstance* f = FlowInstancesLookup(x, y); f && n < kGather; f = f->m_pLookupNext)
                if (f != exclude && std::fabs(f->m_vPos[2] - center[2]) < 100.0f)
                    found[n++] = f;
        }
    int moved = 0;
    for (int i = 0; i < n; ++i) {
        ZFlowInstance& f = *found[i];
        if (f.m_eState == DEAD)
            continue;
        float d[2] = {f.m_vPos[0] - center[0], f.m_vPos[1] - center[1]};
        const float m = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        if (m > 0.0f) {
            d[0] /= m;
            d[1] /= m;
        } else {
            // Someone standing exactly on the centre has no direction away from it, so +x is taken
            // instead of dividing by zero.
            d[0] = 1.0f;
            d[1] = 0.0f;
        }
        // A full turn is 65536 heading units, so 16384 is a quarter turn.
        const float h = float(f.m_nHeading) * 6.2831855f / 65536.0f;
        // Turning begins at one and a half radii, before any pushing, and only for people who face
        // the centre, since d points away from it. Each call turns by 256 units, about 1.4
        // degrees.
        if (m <= 1.5f * radius && d[0] * std::cos(h) + d[1] * std::sin(h) < 0.0f) {
            // Chooses the shorter way round towards d. With heading 0 and d = (-0.8, 0.6) the
            // expression is -0.6, so 256 is added and the person turns towards +y.
            const bool right = std::sin(h) * d[0] - std::cos(h) * d[1] > 0.0f;
            // The sum goes through uint16_t so that it wraps round the circle: 32700 + 256 becomes
            // -32580.
            f.m_nHeading = int16_t(uint16_t(uint16_t(f.m_nHeading) + (right ? -256 : 256)));
        }
        if (m > radius)
            continue;
        // With the centre at (10, 10), radius 2 and a person at (11, 10), the goal is (12, 10);
        // factor 0.1 moves them to x = 11.1.
        const float to[2] = {f.m_vPos[0] + (center[0] + d[0] * radius - f.m_vPos[0]) * factor,
                             f.m_vPos[1] + (center[1] + d[1] * radius - f.m_vPos[1]) * factor};
        // Must precede the Cell call, which expects coordinates inside the plane.
        if (!(to[0] >= 0.0f && to[1] >= 0.0f && to[0] < float(m_Flow.m_lWidth) && to[1] < float(m_Flow.m_lHeight)))
            continue;
        // Nobody is pushed into a cell whose value is 0. The person stays in place, but a turn
        // made above is kept.
        if (m_Flow.Cell(uint32_t(to[0]), uint32_t(to[1])) == 0)
            continue;
        f.m_vPos[0] = to[0];
        f.m_vPos[1] = to[1];
        if (out && moved < kGather)
            out[moved] = &f;
        ++moved;
    }
    return moved;
}

// Applies the gentle pushes between people first and the full ones from actors, obstacles and the
// player afterwards, so a later push can override an earlier one.
void ZHFlow::FlowInstanceCollision()
{
    if (!Active())
        return;
    const float s = GetRootToMapScale();
    // m_apNear is filled while a view is drawn, so only those people push others apart. Each is
    // excluded from its own push, where its distance would be zero.
    for (int i = 0; i < m_nNear; ++i)
        PushInstancesAway(m_apNear[i]->m_vPos, 40.0f * s, 0.1f, m_apNear[i], nullptr);
    FlowInstanceActorCollision();
    for (uint32_t i = 0; i < m_Flow.m_lObstacles; ++i) {
        const uint8_t* record = m_Flow.m_pObstacles + size_t(i) * SHFlowData::kObstacleSize;
        // An obstacle's world position is read from bytes 36 to 47 and its radius from byte 48.
        // The radius is widened by 30 world units before being scaled to the map.
        const float world[3] = {ReadFloat(record + 36), ReadFloat(record + 40), ReadFloat(record + 44)};
        float at[3];
        RootToMap(at, world);
        PushInstancesAway(at, (ReadFloat(record + 48) + 30.0f) * s, 1.0f, nullptr, nullptr);
    }
    // A position of exactly zero in all three coordinates counts as no player.
    if (m_vPlayerMapPos[0] != 0.0f || m_vPlayerMapPos[1] != 0.0f || m_vPlayerMapPos[2] != 0.0f) {
        ZFlowInstance* pushed[kGather];
        PushInstancesAway(m_vPlayerMapPos, 60.0f * s, 1.0f, nullptr, pushed);
    }
}

// Pushes people away from the actors among the drawn bone objects; without a ZRenderDrawBase
// drawer it does nothing.
void ZHFlow::FlowInstanceActorCollision()
{
    auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance());
    if (!draw)
        return;
    ZBaseGeom* drawn[128];
    const uint32_t n = draw->GetVisibleBoneObjects(drawn, 128);
    const float s = GetRootToMapScale();
    // The second bound keeps the index inside drawn whatever count was returned.
    for (uint32_t i = 0; i < n && i < 128; ++i) {
        ZGEOM* geom = drawn[i] ? drawn[i]->m_pGeom : nullptr;
        if (!geom || !geom->IsA<ZActor>())
            continue;
        float world[3], at[3];
        geom->GetWorldPosition(world);
        RootToMap(at, world);
        // The map's far edges are let through here, because PushInstancesAway checks each cell
        // itself and people just inside the edge still have to give way.
        if (at[2] >= -100.0f && at[2] <= 100.0f && at[0] >= 0.0f && at[0] <= float(m_Flow.m_lWidth) &&
            at[1] >= 0.0f && at[1] <= float(m_Flow.m_lHeight))
            PushInstancesAway(at, 50.0f * s, 1.0f, nullptr, nullptr);
    }
}
