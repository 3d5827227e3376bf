/*
 * Turns a packed block of points, texts and tangents into a spline and walks movers along it by
 * arc length. SetPointData checks the block and builds the arrays, GetTangent derives a direction
 * at a point from the spline type, and GetCurve joins two points and their tangents into the curve
 * held by a mover. MoveToPoint or ResetMover places a mover first; MoveForward then swaps in the
 * neighbouring curve whenever the mover crosses an end. The spline itself keeps no state about its
 * movers.
 */
#include "engine/objects/zspline.h"

#include "engine/foundation/proptypes.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZEditorSpline, 0x2000CF, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZEditorSpline>();

void GetPointData(ZEditorSpline&, ZRawData&)
{
    RTP::WriteOnlyProperty("the point data of an editor spline");
}
void SetPointData(ZEditorSpline& spline, const ZRawData& data)
{
    spline.SetPointData(data);
}

// Scene property stream and the third stream kind.
constexpr unsigned kSplineStreams = RTP::kSceneStream | (1u << 2);
const RTP::ZPropertyBase s_Debug = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZEditorSpline::m_rDebugObject>};
const RTP::ZPropertyBase s_Points = {&s_Debug, nullptr, kSplineStreams, RTP::kAccessor<GetPointData, SetPointData>};

constexpr float kCurveStep = 0.1f;
// The data holds 24 bytes per point, of which SetPointData reads 20. SPoint ends in a pointer and
// takes 32 bytes where pointers have 8, so records are read field by field, not copied whole.
constexpr uint32_t kRecordBytes = 24;
// Point counts above this are not editor data.
constexpr uint32_t kMaxPoints = 1u << 16;

float Len(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void Unit(const float* v, float* out)
{
    const float l = Len(v);
    for (int k = 0; k < 3; ++k)
        out[k] = l > 0.0f ? v[k] / l : 0.0f;
}

uint32_t ReadU32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

const RTP::ZPropertyInfo ZEditorSpline::Info = {&s_Points, &ZSTDOBJ::Info, "ZEditorSpline"};

void SSplineMover::LoadSave(ISerializerStream& stream)
{
    stream.Exchange("t", t);
    stream.Exchange("fDone", fDone);
    stream.Exchange("fLen", fLen);
    stream.Exchange("iCurve", iCurve);
    curve.LoadSave(stream);
}

ZEditorSpline::~ZEditorSpline()
{
    FreePoints();
}

// Leaves m_lType as it is. The texts share the block with the points, so an m_pText obtained
// earlier dies here too; the block was made as unsigned char and is deleted as such.
void ZEditorSpline::FreePoints()
{
    delete[] reinterpret_cast<unsigned char*>(m_pPoints);
    delete[] m_pTangents;
    m_pPoints = nullptr;
    m_pTangents = nullptr;
    m_lPointCount = 0;
}

// Layout: a 12-byte header with the count at 4 and the type at 8, the records, one zero-ended text
// per point and, for the explicit type, the tangents. All checks come before FreePoints, so a
// refused block leaves the old points in use. Three explicit points put the texts at 12 + 3 * 24 =
// 84 and need 2 * 3 - 2 = 4 tangents, 48 bytes, after the last text.
bool ZEditorSpline::SetPointData(const ZRawData& data)
{
    if (!data.m_pData || data.m_lSize == 0)
        return true;
    const unsigned char* p = data.m_pData;
    const uint32_t size = data.m_lSize;
    if (size < 12) {
        SDL_Log("scene: editor spline '%s': point data of %u bytes is too short", m_pBaseGeom ? GetName() : "", size);
        return false;
    }
    const uint32_t n = ReadU32(p + 4);
    const uint32_t type = ReadU32(p + 8);
    // The count is bounded first, so the 32-bit offset below cannot wrap: 65536 points end at
    // 1572876.
    if (n > kMaxPoints || uint64_t(12) + uint64_t(n) * kRecordBytes > size) {
        SDL_Log("scene: editor spline '%s': %u points do not fit %u bytes", m_pBaseGeom ? GetName() : "", n, size);
        return false;
    }
    uint32_t cursor = 12 + n * kRecordBytes;
    const uint32_t textStart = cursor;
    for (uint32_t i = 0; i < n; ++i) {
        const void* end = std::memchr(p + cursor, 0, size - cursor);
        if (!end) {
            SDL_Log("scene: editor spline '%s': point text %u runs past the data", m_pBaseGeom ? GetName() : "", i);
            return false;
        }
        cursor = static_cast<uint32_t>(static_cast<const unsigned char*>(end) - p) + 1;
    }
    const uint32_t textBytes = cursor - textStart;
    const uint32_t tangents = (type == eExplicit && n > 0) ? 2 * n - 2 : 0;
    if (uint64_t(cursor) + uint64_t(tangents) * 12 > size) {
        SDL_Log("scene: editor spline '%s': its tangents do not fit the data", m_pBaseGeom ? GetName() : "");
        return false;
    }
    FreePoints();
    auto* block = new unsigned char[n * sizeof(SPoint) + textBytes + 1];
    m_pPoints = reinterpret_cast<SPoint*>(block);
    char* texts = reinterpret_cast<char*>(block + n * sizeof(SPoint));
    std::memcpy(texts, p + textStart, textBytes);
    uint32_t textCursor = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* record = p + 12 + i * kRecordBytes;
        SPoint& point = m_pPoints[i];
        std::memcpy(point.m_vPos, record, 12);
        point.m_lValue0 = ReadU32(record + 12);
        point.m_lValue1 = ReadU32(record + 16);
        point.m_pText = texts + textCursor;
        textCursor += static_cast<uint32_t>(std::strlen(texts + textCursor)) + 1;
    }
    m_lPointCount = n;
    m_lType = type;
    if (tangents) {
        m_pTangents = new float[tangents][3];
        std::memcpy(m_pTangents, p + cursor, tangents * 12);
    }
    return true;
}

// The copy takes its own point block and texts, so it does not depend on the source's life.
void ZEditorSpline::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    // A copy from itself must stop here, since FreePoints would destroy the points about to be
    // read.
    if (!source || !source->IsA<ZEditorSpline>() || source == this)
        return;
    const auto* other = static_cast<const ZEditorSpline*>(source);
    FreePoints();
    const uint32_t n = other->m_lPointCount;
    if (n && other->m_pPoints) {
        size_t textBytes = 0;
        for (uint32_t i = 0; i < n; ++i)
            textBytes += std::strlen(other->m_pPoints[i].m_pText) + 1;
        auto* block = new unsigned char[n * sizeof(SPoint) + textBytes + 1];
        m_pPoints = reinterpret_cast<SPoint*>(block);
        char* texts = reinterpret_cast<char*>(block + n * sizeof(SPoint));
        for (uint32_t i = 0; i < n; ++i) {
            m_pPoints[i] = other->m_pPoints[i];
            const size_t l = std::strlen(other->m_pPoints[i].m_pText) + 1;
            std::memcpy(texts, other->m_pPoints[i].m_pText, l);
            m_pPoints[i].m_pText = texts;
            texts += l;
        }
        m_lPointCount = n;
    }
    m_lType = other->m_lType;
    if (m_lType == eExplicit && other->m_pTangents && n > 0) {
        m_pTangents = new float[2 * n - 2 + 1][3];
        std::memcpy(m_pTangents, other->m_pTangents, (2 * n - 2) * 12);
    }
}

// A closed spline counts its first point again at the end: 4 points answer 5, and GetPointPtr(4)
// gives point 0.
uint32_t ZEditorSpline::GetNumPoints() const
{
    return m_lPointCount + (m_lType == eClosed && m_lPointCount ? 1 : 0);
}

const ZEditorSpline::SPoint* ZEditorSpline::GetPointPtr(uint32_t i) const
{
    if (!m_pPoints || !m_lPointCount)
        return nullptr;
    if (m_lType == eClosed && i == m_lPointCount)
        return &m_pPoints[0];
    return i < m_lPointCount ? &m_pPoints[i] : nullptr;
}

// The pointer must come from this spline's own block, as the index is a plain pointer difference.
// For the repeated end of a closed spline the answer is 0, not the point count.
int ZEditorSpline::GetPointIndex(const SPoint* point) const
{
    return m_pPoints && point ? static_cast<int>(point - m_pPoints) : -1;
}

int ZEditorSpline::NumCurves() const
{
    if (!m_lPointCount)
        return 0;
    return static_cast<int>(m_lType == eClosed ? m_lPointCount : m_lPointCount - 1);
}

// With both neighbours the two results lie on one line through the point, so the path has no kink
// there; each is as long as the distance to its neighbour. For prev (0,0,0), point (2,0,0) and
// next (2,4,0), d is (-0.71,-0.71,0), entering (-1.41,-1.41,0) and leaving (2.83,2.83,0).
// Neighbours in the same direction cancel out and give zero for both. Without prev, entering is
// not written.
void ZEditorSpline::CalculateBezierHelpers2(const float* point, const float* prev, const float* next, float* entering,
                                            float* leaving)
{
    if (prev && next) {
        float a[3], b[3], ua[3], ub[3], diff[3], d[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = prev[k] - point[k];
            b[k] = next[k] - point[k];
        }
        Unit(a, ua);
        Unit(b, ub);
        for (int k = 0; k < 3; ++k)
            diff[k] = ua[k] - ub[k];
        Unit(diff, d);
        const float la = Len(a), lb = Len(b);
        for (int k = 0; k < 3; ++k) {
            entering[k] = d[k] * la;
            leaving[k] = -d[k] * lb;
        }
    } else if (prev) {
        for (int k = 0; k < 3; ++k) {
            entering[k] = (prev[k] - point[k]) * 0.5f;
            leaving[k] = 0.0f;
        }
    } else if (next) {
        for (int k = 0; k < 3; ++k)
            leaving[k] = (next[k] - point[k]) * 0.5f;
    } else {
        for (int k = 0; k < 3; ++k)
            leaving[k] = 0.0f;
    }
}

// Gives the tangent at the start of curve i when leaving is set, otherwise at the end of curve i -
// 1. An index out of range or an unknown type can leave out unwritten, so GetCurve zeroes it
// beforehand.
void ZEditorSpline::GetTangent(float* out, int i, bool leaving) const
{
    const int n = static_cast<int>(m_lPointCount);
    switch (m_lType) {
    case eStraight:
        out[0] = out[1] = out[2] = 0.0f;
        return;
    case eExplicit: {
        // Tangents are stored in path order: for 3 points, index 0 leaves point 0, 1 enters and 2
        // leaves point 1, and 3 enters point 2.
        const int index = leaving ? 2 * i : 2 * i - 1;
        if (m_pTangents && index >= 0 && index <= 2 * n - 3) {
            std::memcpy(out, m_pTangents[index], 12);
        } else if (leaving) {
            out[0] = out[1] = out[2] = 0.0f;
        }
        return;
    }
    case eOpen:
    case eClosed: {
        if (i < 0 || i > n || n == 0 || (i == n && m_lType != eClosed))
            return;
        const float* point = m_pPoints[i == n ? 0 : i].m_vPos;
        const float* prev = nullptr;
        const float* next = nullptr;
        if (m_lType == eClosed) {
            if (i == n) {
                prev = m_pPoints[n - 1].m_vPos;
                next = n > 1 ? m_pPoints[1].m_vPos : nullptr;
            } else {
                prev = m_pPoints[i > 0 ? i - 1 : n - 1].m_vPos;
                next = m_pPoints[i < n - 1 ? i + 1 : 0].m_vPos;
            }
        } else {
            prev = i > 0 ? m_pPoints[i - 1].m_vPos : nullptr;
            next = i < n - 1 ? m_pPoints[i + 1].m_vPos : nullptr;
        }
        float entering[3] = {out[0], out[1], out[2]};
        float leave[3] = {0.0f, 0.0f, 0.0f};
        CalculateBezierHelpers2(point, prev, next, entering, leave);
        std::memcpy(out, leaving ? leave : entering, 12);
        return;
    }
    default:
        return;
    }
}

// An index outside the curves leaves curve unchanged; the check also keeps the modulo from
// dividing by zero without points. The modulo joins the last curve of a closed spline to point 0.
void ZEditorSpline::GetCurve(ParametricCurve& curve, int i) const
{
    const int n = static_cast<int>(m_lPointCount);
    if (i < 0 || i >= NumCurves())
        return;
    const float* p0 = m_pPoints[i % n].m_vPos;
    const float* p1 = m_pPoints[(i + 1) % n].m_vPos;
    float t0[3] = {0.0f, 0.0f, 0.0f};
    float t1[3] = {0.0f, 0.0f, 0.0f};
    GetTangent(t0, i, true);
    GetTangent(t1, i + 1, false);
    // The entering tangent points backwards, against the walk, while a Hermite curve takes both
    // tangents in the direction of travel.
    for (float& v : t1)
        v = -v;
    curve.DefineHermite(p0, p1, t0, t1, kCurveStep);
}

void ZEditorSpline::MoveToPoint(SSplineMover& mover, int index) const
{
    mover.t = mover.fDone = mover.fLen = 0.0f;
    mover.iCurve = index;
    GetCurve(mover.curve, index);
}

void ZEditorSpline::ResetMover(SSplineMover& mover) const
{
    MoveToPoint(mover, 0);
}

void ZEditorSpline::GetPos(const SSplineMover& mover, float (&out)[3]) const
{
    mover.curve.GetSplinePos(out, mover.t);
}

void ZEditorSpline::GetSpeed(const SSplineMover& mover, float (&out)[3]) const
{
    mover.curve.GetSplineVelocity(out, mover.t);
}

float ZEditorSpline::MoveForward(SSplineMover& mover, float distance) const
{
    const int curves = NumCurves();
    if (distance == 0.0f || !std::isfinite(distance) || mover.iCurve < 0 || mover.iCurve >= curves)
        return 0.0f;
    const float sign = distance > 0.0f ? 1.0f : -1.0f;
    float remaining = distance;
    // Every pass finishes the move or changes the curve; the bound only stops walks over
    // curves whose numbers are not finite.
    for (int guard = 0; guard < 4096; ++guard) {
        if (mover.curve.m_fLen > 0.0f) {
            // c is the rest of the move as a share of this curve. A rest of at most 1/8192 is
            // dropped, about 0.012 on a length of 100; the negated test also ends the loop when c
            // is not a number.
            const float c = remaining / mover.curve.m_fLen;
            if (!(sign * c > 1.0f / 8192.0f))
                break;
            const float before = mover.fLen;
            mover.t = mover.curve.ToSplineTimeFrom(mover.fDone + c, mover.fDone, mover.t, mover.fLen, 0.01f);
            mover.fDone += c;
            remaining -= mover.fLen - before;
        } else {
            // A curve of no length (two points in one place) is passed at once in the direction
            // of the move.
            mover.t = mover.fDone = sign > 0.0f ? 1.0f : 0.0f;
            mover.fLen = 0.0f;
        }
        if (mover.t <= 0.0f && sign < 0.0f) {
            if (mover.iCurve == 0) {
                // -1 here and the curve count at the far end mark the mover as off the spline, so
                // the entry check refuses later moves until it is placed again.
                mover.iCurve = -1;
                mover.t = 0.0f;
                break;
            }
            // What went past the start is carried over as a length: t = -0.1 on a curve of 20 is
            // -2, which on a previous curve of 10 gives t = 0.8 and fLen = 8.
            const float overshoot = mover.t * mover.curve.m_fLen;
            --mover.iCurve;
            GetCurve(mover.curve, mover.iCurve);
            const float length = mover.curve.m_fLen;
            mover.fDone = mover.t = 1.0f + (length > 0.0f ? overshoot / length : 0.0f);
            mover.fLen = length * mover.fDone;
        } else if (mover.t >= 1.0f) {
            bool ranOff = false;
            // The overshoot can be longer than the next curve: t = 1.5 on a curve of 20 leaves 10,
            // which passes a curve of 5 with t = 2 and lands on one of 20 with t = 0.25.
            while (mover.t >= 1.0f) {
                if (mover.iCurve + 1 >= curves) {
                    mover.iCurve = curves;
                    mover.t = 1.0f;
                    ranOff = true;
                    break;
                }
                const float overshoot = (mover.t - 1.0f) * mover.curve.m_fLen;
                ++mover.iCurve;
                GetCurve(mover.curve, mover.iCurve);
                const float length = mover.curve.m_fLen;
                mover.fLen = overshoot;
                mover.t = mover.fDone = length > 0.0f ? overshoot / length : 1.0f;
            }
            if (ranOff)
                break;
        }
    }
    // Also after running off an end: the distance covered up to it (later moves answer 0).
    return std::fabs(distance - remaining);
}
