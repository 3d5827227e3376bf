/*
 * Builds Bezier curves from the knots in the object's primitive and answers questions along them
 * by a time from 0 to 1. PostLoad calls DefineBezierSpline, which fills a counted block of curves;
 * CopyData lets a copy share that block and ReleaseCurves lets go of it. The position and velocity
 * methods evaluate m_Shape, while the segment methods read the knots again through GetVertices.
 * The methods ending in Root carry their results from shape space to root space.
 */
#include "engine/objects/zshape.h"

#include "engine/render/primhandles.h"
#include "engine/scene/classregistry.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZSHAPE, 0x4000022, "ZGEOM")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZSHAPE>();

// Offsets of the spline's blocks in the primitive record.
constexpr uint32_t kVerticesField = 72;
constexpr uint32_t kIndicesField = 76;
// A spline with more knots than this is not editor data.
constexpr uint32_t kMaxKnots = 1u << 16;
constexpr int kMaxClosestSamples = 1 << 20;

float Dist(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

}  // namespace

ZSHAPE::~ZSHAPE()
{
    ReleaseCurves();
}

// m_Shape is built over the block's curves, so it is reset together with the pointer, even when
// other shapes keep the block alive.
void ZSHAPE::ReleaseCurves()
{
    if (m_pCurveBlock && --m_pCurveBlock->m_lRefCount == 0) {
        delete[] m_pCurveBlock->m_pCurves;
        delete m_pCurveBlock;
    }
    m_pCurveBlock = nullptr;
    m_Shape = BasicShape();
}

const uint32_t* ZSHAPE::GetIndices() const
{
    const uint32_t prim = m_pBaseGeom ? m_pBaseGeom->GetPrim() : 0;
    uint32_t size = 0;
    const unsigned char* block = PrimBlock(PrimField<uint32_t>(prim, kIndicesField), &size);
    return block && size >= 4 ? reinterpret_cast<const uint32_t*>(block) : nullptr;
}

const ZSHAPE::SKnot* ZSHAPE::GetVertices(uint32_t* count) const
{
    if (count)
        *count = 0;
    const uint32_t* indices = GetIndices();
    if (!indices || *indices == 0)
        return nullptr;
    const uint32_t k = *indices;
    const uint32_t prim = m_pBaseGeom->GetPrim();
    uint32_t size = 0;
    const unsigned char* block = PrimBlock(PrimField<uint32_t>(prim, kVerticesField), &size);
    // A knot takes 36 bytes, so 4 knots need a block of at least 144. The result points into the
    // primitive's own data and must not be freed.
    if (!block || k > kMaxKnots || uint64_t(k) * sizeof(SKnot) > size) {
        SDL_Log("scene: shape '%s': %u knots do not fit its spline data", GetName(), k);
        return nullptr;
    }
    if (count)
        *count = k;
    return reinterpret_cast<const SKnot*>(block);
}

// Curves join neighbouring knots, so 4 knots give 3 curves. The old block is released first, so a
// shape with fewer than 2 knots ends up with none.
void ZSHAPE::DefineBezierSpline()
{
    ReleaseCurves();
    uint32_t k = 0;
    const SKnot* knots = GetVertices(&k);
    if (!knots || k < 2)
        return;
    m_pCurveBlock = new SShapeCurveBlock;
    m_pCurveBlock->m_lCount = k - 1;
    m_pCurveBlock->m_pCurves = new ParametricCurve[k - 1];
    m_Shape.DefineBezierSpline(m_pCurveBlock->m_pCurves, &knots[0].m_vKnot[0], k - 1, 0.1f);
}

bool ZSHAPE::PostLoad(ISerializerStream&)
{
    DefineBezierSpline();
    return true;
}

void ZSHAPE::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (!source || source == this || !source->IsA<ZSHAPE>())
        return;
    const auto* other = static_cast<const ZSHAPE*>(source);
    if (!other->m_pCurveBlock)
        return;
    // The source holds its own count on the block, so releasing first cannot free it even when
    // both shapes already share it.
    ReleaseCurves();
    m_pCurveBlock = other->m_pCurveBlock;
    ++m_pCurveBlock->m_lRefCount;
    m_Shape = other->m_Shape;
}

float ZSHAPE::GetClosestPoint(const float* pos, float step) const
{
    if (!(step > 0.0f) || m_Shape.NumCurves() == 0)
        return 0.0f;
    float best = 0.0f;
    float bestDist = 0.0f;
    for (int i = 0; i < kMaxClosestSamples; ++i) {
        // The clamp puts the end among the samples: step 0.3 tries 0, 0.3, 0.6, 0.9 and 1. A step
        // too small to reach 1 within kMaxClosestSamples leaves the rest untried.
        const float t = std::min(static_cast<float>(i) * step, 1.0f);
        float p[3];
        GetSplinePosRoot(p, t);
        const float d = Dist(p, pos);
        if (i == 0 || d < bestDist) {
            best = t;
            bestDist = d;
        }
        if (t >= 1.0f)
            break;
    }
    return best;
}

float ZSHAPE::GetSplinePosVelocity(float* pos, float* vel, float t, const float* offset) const
{
    m_Shape.GetSplinePosVelocity(pos, vel, t);
    if (m_Shape.NumCurves() == 0)
        return t;
    const float reach = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    const float along = offset[0] * vel[0] + offset[1] * vel[1] + offset[2] * vel[2];
    // The time tried is t - s, so a negative s moves toward larger times.
    float s = along > 0.0f ? -0.001f : 0.001f;
    const float origin[3] = {pos[0], pos[1], pos[2]};
    float p[3];
    float result = t;
    bool done = false;
    // Doubles the step until the point lies farther than reach from the start: from t 0.5 going up
    // it tries 0.501, 0.502, 0.504 and so on. On a spline that never gets that far the time leaves
    // 0..1, which ends the loop with that end as the result.
    for (;;) {
        const float candidate = t - s;
        if (candidate < 0.0f) {
            result = 0.0f;
            done = true;
            break;
        }
        if (candidate > 1.0f) {
            result = 1.0f;
            done = true;
            break;
        }
        m_Shape.GetSplinePos(p, candidate);
        if (!(Dist(p, origin) <= reach))
            break;
        s *= 2.0f;
    }
    if (!done) {
        float c = t;
        // Narrows the time down by halving the step; a step is kept only if its point is less than
        // 0.1 beyond reach. It stops within 0.1 of reach or once the step is down to 1e-6.
        for (;;) {
            const float tried = c - s;
            m_Shape.GetSplinePos(p, std::clamp(tried, 0.0f, 1.0f));
            const float error = Dist(p, origin) - reach;
            if (error < 0.1f)
                c = tried;
            s *= 0.5f;
            if (std::fabs(error) < 0.1f || !(std::fabs(s) > 1e-6f))
                break;
        }
        result = std::clamp(c, 0.0f, 1.0f);
    }
    m_Shape.GetSplinePosVelocity(pos, vel, result);
    return result;
}

const ZSHAPE::SKnot* ZSHAPE::GetSegment(float t, float* local) const
{
    uint32_t k = 0;
    const SKnot* knots = GetVertices(&k);
    if (!knots || k < 2)
        return nullptr;
    t = std::clamp(t, 0.0f, 1.0f);
    const float d = 1.0f / static_cast<float>(k - 1);
    // Each segment takes an equal share of time whatever its length: 5 knots and t 0.6 give d
    // 0.25, segment 2 and local 0.4. The min keeps t 1 in the last segment, with local 1.
    const uint32_t i = std::min(k - 2, static_cast<uint32_t>(t / d));
    if (local)
        *local = (t - static_cast<float>(i) * d) / d;
    return &knots[i];
}

float ZSHAPE::GetSegmentStartTime(const SKnot* segment) const
{
    uint32_t k = 0;
    const SKnot* knots = GetVertices(&k);
    if (!knots || k < 2 || segment < knots || segment >= knots + k)
        return 0.0f;
    return static_cast<float>(segment - knots) / static_cast<float>(k - 1);
}

// A given segment alone decides the result and pos is ignored. Otherwise the knot whose point or
// handle lies nearest to pos, in the knots' own space, gives its time: index 3 of 5 knots gives
// 0.75.
float ZSHAPE::GetTimeFromPos(const float* pos, const SKnot* segment) const
{
    uint32_t k = 0;
    const SKnot* knots = GetVertices(&k);
    if (!knots || k < 2)
        return 0.0f;
    if (segment)
        return GetSegmentStartTime(segment);
    uint32_t nearest = 0;
    float bestDist = 0.0f;
    for (uint32_t j = 0; j < k; ++j) {
        for (const float* p : {knots[j].m_vKnot, knots[j].m_vHandle1, knots[j].m_vHandle2}) {
            const float d = Dist(p, pos);
            if ((j == 0 && p == knots[0].m_vKnot) || d < bestDist) {
                bestDist = d;
                nearest = j;
            }
        }
    }
    return static_cast<float>(nearest) / static_cast<float>(k - 1);
}

float ZSHAPE::GetDistToSegment(float* out, const SKnot* segment, const float* pos) const
{
    uint32_t k = 0;
    const SKnot* knots = GetVertices(&k);
    // A segment needs a following knot, so the last knot is refused and out stays unwritten.
    if (!knots || segment < knots || segment + 1 >= knots + k)
        return 0.0f;
    ParametricCurve curve;
    curve.DefineBezier(segment->m_vKnot, segment->m_vHandle1, segment->m_vHandle2, segment[1].m_vKnot, 0.1f);
    return curve.GetClosestPoint(pos, 0.0f, out, 10);
}

void ZSHAPE::GetSplinePosRoot(float* out, float t) const
{
    m_Shape.GetSplinePos(out, t);
    GetRootPoint(out);
}

void ZSHAPE::GetSplineVelocityRoot(float* out, float t) const
{
    m_Shape.GetSplineVelocity(out, t);
    GetRootVect(out);
}

void ZSHAPE::GetSplinePosVelocityRoot(float* pos, float* vel, float t) const
{
    m_Shape.GetSplinePosVelocity(pos, vel, t);
    GetRootPoint(pos);
    GetRootVect(vel);
}
