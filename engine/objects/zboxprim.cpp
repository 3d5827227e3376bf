/*
 * Keeps the three half extents of a box and answers containment, nearest point and random point
 * queries from them. Setscale is the path by which both the property accessors and CopyData write
 * the extents, so size and radius are refreshed with them. The two point queries compute in the
 * box's own frame and convert to world space as their last step.
 */
#include "engine/objects/zboxprim.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zdummy.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZBoxPrimitive, 0x2000e1, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZBoxPrimitive>();

void GetX(ZBoxPrimitive& o, float& v) { o.GetscaleX(v); }
void SetX(ZBoxPrimitive& o, const float& v) { o.SetscaleX(v); }
void GetY(ZBoxPrimitive& o, float& v) { o.GetscaleY(v); }
void SetY(ZBoxPrimitive& o, const float& v) { o.SetscaleY(v); }
void GetZ(ZBoxPrimitive& o, float& v) { o.GetscaleZ(v); }
void SetZ(ZBoxPrimitive& o, const float& v) { o.SetscaleZ(v); }

// Stream kinds 0 and 2: the scene property stream and the third kind.
constexpr unsigned kScaleStreams = RTP::kSceneStream | (1u << 2);
const RTP::ZPropertyBase s_Z = {nullptr, nullptr, kScaleStreams, RTP::kAccessor<GetZ, SetZ>};
const RTP::ZPropertyBase s_Y = {&s_Z, nullptr, kScaleStreams, RTP::kAccessor<GetY, SetY>};
const RTP::ZPropertyBase s_X = {&s_Y, nullptr, kScaleStreams, RTP::kAccessor<GetX, SetX>};

float Random()
{
    // Without a system interface this is 0, and CalcPositionInBox then yields the corner at minus
    // the half extents.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

}  // namespace

const RTP::ZPropertyInfo ZBoxPrimitive::Info = {&s_X, &ZSTDOBJ::Info, "ZBoxPrimitive"};

bool ZBoxPrimitive::PostLoad(ISerializerStream&)
{
    Display(true);
    return true;
}

void ZBoxPrimitive::Setscale(float x, float y, float z)
{
    m_vHalf[0] = x;
    m_vHalf[1] = y;
    m_vHalf[2] = z;
    CalcCenSize();
}

void ZBoxPrimitive::Getscale(float* out) const
{
    out[0] = m_vHalf[0];
    out[1] = m_vHalf[1];
    out[2] = m_vHalf[2];
}

void ZBoxPrimitive::CalcCenSize()
{
    // Extents may be set before the base geom exists. They stay stored, and the bounds have to
    // wait for a later call.
    if (!m_pBaseGeom)
        return;
    SetSize(m_vHalf);
    float size[3];
    GetSize(size);
    // Half diagonal plus 1: the default extents of 10 give about 18.3.
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

bool ZBoxPrimitive::CheckPointInside(const float* point, float margin)
{
    return PointInsideHalfExtents(point, m_vHalf, margin);
}

bool ZBoxPrimitive::CheckBoxInside(const float* matrix, const float* centre, const float* halfSize)
{
    return BoxOverlapsHalfExtents(m_vHalf, matrix, centre, halfSize);
}

bool ZBoxPrimitive::GetClosestPosDirInBox(const float* position, float margin, float* outPosition,
                                          float* outDirection)
{
    // The position must already be in the box's frame, as it is compared directly with the
    // extents. Each axis is clamped by itself: with extent 10 and margin 1, a coordinate of 12
    // gives 9 and direction 1, -12 gives -9 and -1, and 4 stays 4 with direction 0.
    for (int i = 0; i < 3; ++i) {
        const float s = position[i] < 0.0f ? -1.0f : 1.0f;
        const float limit = m_vHalf[i] - margin;
        if (position[i] * s > limit) {
            outPosition[i] = limit * s;
            outDirection[i] = s;
        } else {
            outPosition[i] = position[i];
            outDirection[i] = 0.0f;
        }
    }
    const float length = std::sqrt(outDirection[0] * outDirection[0] + outDirection[1] * outDirection[1] +
                                   outDirection[2] * outDirection[2]);
    // Inside the shrunk box all three components are 0 and must not be divided by the length. Past
    // two faces, 1, 1, 0 becomes about 0.71, 0.71, 0.
    if (length > 0.0f) {
        for (int i = 0; i < 3; ++i)
            outDirection[i] /= length;
    }
    GetRootPoint(outPosition);
    GetRootVect(outDirection);
    return true;
}

void ZBoxPrimitive::CalcPositionInBox(float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = (2.0f * Random() - 1.0f) * m_vHalf[i];
    GetRootPoint(out);
}

void ZBoxPrimitive::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (source && source->IsA<ZBoxPrimitive>()) {
        const auto* box = static_cast<const ZBoxPrimitive*>(source);
        // Goes through Setscale instead of copying the array, so that the bounds follow the new
        // extents.
        Setscale(box->m_vHalf[0], box->m_vHalf[1], box->m_vHalf[2]);
    }
    Display(true);
}
