/*
 * Gives three marker classes their bounds, copying and containment tests. The tests end in two
 * shared helpers, which take the marker as a box centred on the origin of its own frame and
 * described by half extents; the classes differ in whether these come from stored dimensions, a
 * fixed size, or a radius and height. CalcCenSize sets the object's size and radius, and for the
 * box and the arrow it also moves the object, so it is not a plain refresh.
 */
#include "engine/objects/zdummy.h"

#include "engine/foundation/collide.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZDummy, 0x200109, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZDummyArrow, 0x20010A, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZDummyCylinder, 0x20010E, "ZSTDOBJ")

namespace {

const bool s_bRegistered =
    ZRegisterGeomClass<ZDummy>() && ZRegisterGeomClass<ZDummyArrow>() && ZRegisterGeomClass<ZDummyCylinder>();

const ZEnumItem kType[] = {{nullptr, 0, "COVERBOX"}, {&kType[0], 1, "COVERCYLINDER"}};
const ZEnumInfo s_TypeInfo = {&kType[1], "eType", 4};

using RTP::kEnum;
using RTP::kMember;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_DummyType = {nullptr, nullptr, kSceneStream, kEnum<&ZDummy::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_DummyDims = {&s_DummyType, nullptr, kSceneStream, kMember<&ZDummy::m_vDimensions>};
const RTP::ZPropertyBase s_ArrowType = {nullptr, nullptr, kSceneStream, kEnum<&ZDummyArrow::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_CylType = {nullptr, nullptr, kSceneStream, kEnum<&ZDummyCylinder::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_CylRadius = {&s_CylType, nullptr, kSceneStream, kMember<&ZDummyCylinder::m_fRadius>};
const RTP::ZPropertyBase s_CylHeight = {&s_CylRadius, nullptr, kSceneStream, kMember<&ZDummyCylinder::m_fHeight>};

// The root position raised by `rise`, then the size and a radius of the size's length + 1.
void RaiseAndSize(ZGEOM& object, float rise, const float* size)
{
    float matrix[9];
    float position[3];
    object.GetRootTM(matrix, position);
    position[1] += rise;
    object.SetRootTM(matrix, position);
    object.SetSize(size);
    object.SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

}  // namespace

const RTP::ZPropertyInfo ZDummy::Info = {&s_DummyDims, &ZSTDOBJ::Info, "ZDummy"};
const RTP::ZPropertyInfo ZDummyArrow::Info = {&s_ArrowType, &ZSTDOBJ::Info, "ZDummyArrow"};
const RTP::ZPropertyInfo ZDummyCylinder::Info = {&s_CylHeight, &ZSTDOBJ::Info, "ZDummyCylinder"};


bool PointInsideHalfExtents(const float* point, const float* half, float margin)
{
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that a NaN coordinate fails. With half 10 and margin 2 a
        // point at 8 passes and one at 8.5 fails; a margin above the half extent rejects every
        // point, and a negative one widens the box.
        if (!(std::fabs(point[i]) <= half[i] - margin))
            return false;
    }
    return true;
}

// The marker is the first box, unturned and at the origin, so matrix and centre must be given in
// the marker's frame.
bool BoxOverlapsHalfExtents(const float* half, const float* matrix, const float* centre, const float* halfSize)
{
    // Matrices keep their rows z, y, x.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    static const float kOrigin[3] = {0, 0, 0};
    return rectBoxColi(kIdentity, kOrigin, half, matrix, centre, halfSize);
}

void ZDummy::CalcCenSize()
{
    const float size[3] = {m_vDimensions[0] * 0.5f, m_vDimensions[1] * 0.5f, m_vDimensions[2] * 0.5f};
    RaiseAndSize(*this, m_vDimensions[1] * 0.5f, size);
}

bool ZDummy::CheckPointInside(const float* point, float margin)
{
    return PointInsideHalfExtents(point, m_vDimensions, margin);
}

bool ZDummy::CheckBoxInside(const float* matrix, const float* centre, const float* halfSize)
{
    return BoxOverlapsHalfExtents(m_vDimensions, matrix, centre, halfSize);
}

// Size and radius are derived from the dimensions, so a change made here keeps them in step. The
// call also raises the root by half the new height.
void ZDummy::SetDimensions(const float* dimensions)
{
    std::memcpy(m_vDimensions, dimensions, sizeof m_vDimensions);
    CalcCenSize();
}

void ZDummy::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    // A null source or one of another class adds nothing beyond the base data; the class check has
    // to come before the cast.
    if (source && source->IsA<ZDummy>()) {
        const auto* dummy = static_cast<const ZDummy*>(source);
        SetDimensions(dummy->m_vDimensions);
        m_eType = dummy->m_eType;
    }
    Display(true);
}

void ZDummyArrow::CalcCenSize()
{
    const float size[3] = {5.0f, 5.0f, 5.0f};
    RaiseAndSize(*this, 5.0f, size);
}

bool ZDummyArrow::CheckPointInside(const float* point, float margin)
{
    static const float kHalf[3] = {10.0f, 10.0f, 10.0f};
    return PointInsideHalfExtents(point, kHalf, margin);
}

bool ZDummyArrow::CheckBoxInside(const float* matrix, const float* centre, const float* halfSize)
{
    static const float kHalf[3] = {10.0f, 10.0f, 10.0f};
    return BoxOverlapsHalfExtents(kHalf, matrix, centre, halfSize);
}

void ZDummyArrow::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (source && source->IsA<ZDummyArrow>())
        m_eType = static_cast<const ZDummyArrow*>(source)->m_eType;
    Display(true);
}

// There is no rise here, so unlike the other two markers this can be called again without moving
// the object.
void ZDummyCylinder::CalcCenSize()
{
    const float size[3] = {m_fRadius, m_fHeight, m_fRadius};
    SetSize(size);
    SetRadius(m_fRadius + 1.0f);
}

bool ZDummyCylinder::CheckPointInside(const float* point, float margin)
{
    // The height counts from the centre, so 50 covers y from -50 to 50. Corners of the enclosing
    // box count as inside: with radius 10 and margin 0, (9, 0, 9) passes although it is about 12.7
    // from the axis.
    const float half[3] = {m_fRadius, m_fHeight, m_fRadius};
    return PointInsideHalfExtents(point, half, margin);
}

bool ZDummyCylinder::CheckBoxInside(const float* matrix, const float* centre, const float* halfSize)
{
    const float half[3] = {m_fRadius, m_fHeight, m_fRadius};
    return BoxOverlapsHalfExtents(half, matrix, centre, halfSize);
}

void ZDummyCylinder::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (source && source->IsA<ZDummyCylinder>()) {
        const auto* cylinder = static_cast<const ZDummyCylinder*>(source);
        m_fHeight = cylinder->m_fHeight;
        m_fRadius = cylinder->m_fRadius;
        m_eType = cylinder->m_eType;
    }
    Display(true);
}
