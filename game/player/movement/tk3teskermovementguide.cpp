// The movement guide's properties, list membership, frame conversions and point queries.
#include "game/player/movement/tk3teskermovementguide.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "engine/scene/listgroup.h"
#include "game/player/movement/tk3movementbase.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <iterator>

// Ties a movement guide to the scene and answers questions about points near it. The type and four
// corners are its source data; the frame, origin and limits are derived from them or from the
// geom's bounds during ClassInit2. The conversions read m_mGuide and m_vOrigin, so they and the
// queries built on them give meaningful results only after that set-up. Queries on flat guides
// move a world point into the guide's frame, clamp it to m_vLimits and move it back, while windows
// and scale walls clamp against the bounds instead.
KVN_GEOM_CLASS_DEFINE(ZTK3TeskerMovementGuide, ZTK3TeskerMovementGuide::kClass, "ZSTDOBJ")

namespace {

// The initialiser runs the registration during static initialisation; the value itself is only a
// carrier for that call.
const bool s_bMovementGuideRegistered = ZRegisterGeomClass<ZTK3TeskerMovementGuide>();

using G = ZTK3TeskerMovementGuide;
// Each item links to the one before it, so the array is a list read from its last element back to
// the first. A new item must link to its predecessor.
const ZEnumItem kGuideTypes[] = {
    {nullptr, G::eClimbWall, "eClimbWall"},           {&kGuideTypes[0], G::eLedge, "eLedge"},
    {&kGuideTypes[1], G::eClimbBox, "eClimbBox"},     {&kGuideTypes[2], G::ePassObstacle, "ePassObstacle"},
    {&kGuideTypes[3], G::eWindow, "eWindow"},         {&kGuideTypes[4], G::eScaleWall, "eScaleWall"},
    {&kGuideTypes[5], G::eLadder, "eLadder"},         {&kGuideTypes[6], G::eDrainPipe, "eDrainPipe"},
    {&kGuideTypes[7], G::eJumpBalcony, "eJumpBalcony"}, {&kGuideTypes[8], G::eNoGuide, "eNoGuide"},
    {&kGuideTypes[9], G::eAnyGuide, "eAnyGuide"}};

// The scene's list of guides and its class.
constexpr const char* kGuideListName = "MovementGuideList";
constexpr unsigned kGuideListClass = 0x800001a;
// A normal shorter than this (squared length of the corners' cross product) spans no plane.
constexpr float kZeroNormal = 1.0f / 8192.0f;

}  // namespace

// The head is the last item, index 10. An item appended to the array stays out of reach until this
// index moves with it.
const ZEnumInfo g_GuideTypeInfo = {&kGuideTypes[10], "ETK3GuideType", 4};

template <>
const ZEnumInfo& GetEnumInfo<ZTK3TeskerMovementGuide::ETK3GuideType>()
{
    return g_GuideTypeInfo;
}

namespace {

using RTP::kEnum;
using RTP::kMember;
using RTP::kSceneStream;

// The scene's list: the type, then the four corners.
const RTP::ZPropertyBase s_Guide2 = {nullptr, nullptr, kSceneStream, kMember<&G::m_vCorners>};
const RTP::ZPropertyBase s_Guide1 = {&s_Guide2, nullptr, kSceneStream, kEnum<&G::m_eGuideType, g_GuideTypeInfo>};

// The cross product of (corner 1 - corner 0) and (corner 2 - corner 0) in the geom's frame.
void CornerCross(const float* c, float* out)
{
    // Only the first three corners count, and their order decides which way the result points.
    // Corners (0,0,0), (100,0,0) and (0,180,0) give (0,0,18000).
    const float a[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]};
    const float b[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
    vcross(out, a, b);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3TeskerMovementGuide::Info = {&s_Guide1, &ZSTDOBJ::Info, "ZTK3TeskerMovementGuide"};

// Corners 0, 1 and 2 on one line, or two of them equal, give a zero cross product and fail,
// wherever the fourth lies.
bool ZTK3TeskerMovementGuide::HasValidCorners() const
{
    for (float c : m_vCorners)
        if (!std::isfinite(c))
            return false;
    float n[3];
    CornerCross(m_vCorners, n);
    const float len2 = vlen2(n);
    // Finite but huge corners can still overflow in the products, so the squared length is tested
    // for finiteness again.
    return std::isfinite(len2) && len2 >= kZeroNormal;
}

// The corner test applies to every type, so a box or window guide that takes its shape from its
// bounds also needs corners that make a plane to be listed.
void ZTK3TeskerMovementGuide::ClassInit()
{
    ZSTDOBJ::ClassInit();
    if (!HasValidCorners()) {
        SDL_Log("movement: guide %s has corners that make no plane; left out", m_pBaseGeom->DisplayName());
        return;
    }
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return;
    // The first guide that finds no list creates it, and later ones find that one. If the name
    // belongs to a geom that is not a ZLIST, the guide stays unlisted.
    ZGEOM* list = root->FindGeom(kGuideListName);
    if (!list)
        list = root->CreateGeom(kGuideListName, kGuideListClass, false);
    if (list && list->IsA<ZLIST>())
        static_cast<ZLIST*>(list)->AddGeom(this);
}

void ZTK3TeskerMovementGuide::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    // Must come first: the mount and dismount tests place their lines with the frame, size and
    // limits that Initialize sets.
    Initialize();
    InitializeMountDismountPoints();
}

bool ZTK3TeskerMovementGuide::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZSTDOBJ::PostLoad(stream);
    // Hidden even when the base load reports failure; the result is passed on unchanged.
    Hide(true);
    return ok;
}

// Only source data is copied. Frame, limits and flags are not, so the copy must go through
// ClassInit2 to get its own. A source of another class gives just the base part.
void ZTK3TeskerMovementGuide::CopyData(const ZGEOM* source)
{
    ZSTDOBJ::CopyData(source);
    if (!source || !source->IsA<ZTK3TeskerMovementGuide>())
        return;
    const auto* other = static_cast<const ZTK3TeskerMovementGuide*>(source);
    m_eGuideType = other->m_eGuideType;
    std::copy(std::begin(other->m_vCorners), std::end(other->m_vCorners), m_vCorners);
}

void ZTK3TeskerMovementGuide::GetRootNormal(float* out) const
{
    float n[3];
    CornerCross(m_vCorners, n);
    GetRootVect(n);
    vnorm(n);
    // The result opposes the corners' cross product: in an unrotated geom a cross product along +z
    // gives a normal along -z. Initialize builds the guide's frame from this sign.
    vneg(out, n);
}

void ZTK3TeskerMovementGuide::GuideToWorldPos(float* point) const
{
    float w[3];
    // Points are row vectors, so the rows of m_mGuide are the guide's axes in the world. The
    // result goes through a temporary because the argument is both input and output.
    vmmul(w, point, m_mGuide);
    for (int i = 0; i < 3; ++i)
        point[i] = w[i] + m_vOrigin[i];
}

// Reverses GuideToWorldPos: the origin comes off first, then the transpose undoes the rotation.
// The transpose is the inverse only while the matrix rows are perpendicular and of unit length.
void ZTK3TeskerMovementGuide::WorldToGuidePos(float* point) const
{
    float d[3] = {point[0] - m_vOrigin[0], point[1] - m_vOrigin[1], point[2] - m_vOrigin[2]};
    vmtmul(point, d, m_mGuide);
}

void ZTK3TeskerMovementGuide::GuideToWorldVect(float* vector) const { vmmul(vector, m_mGuide); }

void ZTK3TeskerMovementGuide::WorldToGuideVect(float* vector) const { vmtmul(vector, m_mGuide); }

// The distance from the plane, p[2], is not tested, so callers must check it themselves where it
// matters.
bool ZTK3TeskerMovementGuide::IsLocalGuidePosValid(const float* p, float margin) const
{
    if (p[0] < m_vLimits[0] - margin || p[0] > m_vLimits[2] + margin || p[1] < m_vLimits[1] - margin)
        return false;
    // A climb wall's top limit is lowered by the same 190 that SetupGuideMoveLimits takes off. At
    // 400 high with a margin of 10, y may reach 220. Under 190 high with no margin, no point is
    // valid.
    if (m_eGuideType == eClimbWall)
        return p[1] - margin <= m_vLimits[3] - 190.0f;
    return p[1] <= m_vLimits[3] + margin;
}

float ZTK3TeskerMovementGuide::GetAttachDist() const
{
    switch (m_eGuideType) {
    case eClimbWall:
        return 31.0f;
    case eLedge:
    case eDrainPipe:
        return 15.0f;
    case eLadder:
        return 30.0f;
    default:
        return 0.0f;
    }
}

void ZTK3TeskerMovementGuide::GetNearestMountPos(const float* point, float* out, bool attach) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = point[i];
    // Only the flat types use this z; for boxes, obstacles, windows and scale walls `attach`
    // changes nothing.
    const float z = attach ? GetAttachDist() : 0.0f;
    switch (m_eGuideType) {
    case eClimbBox:
    case ePassObstacle:
        ZTK3MovementBaseMove::GetNearestWorldPosToGeom(const_cast<ZTK3TeskerMovementGuide*>(this), out);
        return;
    case eWindow:
    case eScaleWall: {
        // These types clamp in the geom's own frame, and y is always the top face. With centre
        // (0,90,0) and half size (100,90,10), local (150,20,-40) becomes (100,180,-10).
        float c[3], s[3];
        GetCen(c);
        GetSize(s);
        GetLocalPoint(out);
        out[0] = std::clamp(out[0], c[0] - s[0], c[0] + s[0]);
        out[1] = c[1] + s[1];
        out[2] = std::clamp(out[2], c[2] - s[2], c[2] + s[2]);
        GetRootPoint(out);
        return;
    }
    case eLadder:
    case eDrainPipe:
        WorldToGuidePos(out);
        // Ladders and pipes are mounted on their middle line, so only the height follows the given
        // point.
        out[0] = (m_vLimits[0] + m_vLimits[2]) * 0.5f;
        out[1] = std::clamp(out[1], m_vLimits[1], m_vLimits[3]);
        out[2] = z;
        GuideToWorldPos(out);
        return;
    case eLedge:
        WorldToGuidePos(out);
        out[0] = std::clamp(out[0], m_vLimits[0], m_vLimits[2]);
        // The origin is the minimum corner, so y = 0 is the lower edge of the ledge's plane.
        out[1] = 0.0f;
        out[2] = z;
        GuideToWorldPos(out);
        return;
    case eClimbWall:
        WorldToGuidePos(out);
        out[0] = std::clamp(out[0], m_vLimits[0], m_vLimits[2]);
        out[1] = std::clamp(out[1], m_vLimits[1], m_vLimits[3]);
        out[2] = z;
        GuideToWorldPos(out);
        return;
    default:
        // The types not handled above, jump balconies among them, get the world's zero point,
        // which says nothing about where the guide is.
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
}

bool ZTK3TeskerMovementGuide::CheckColi(const float* start, const float* delta)
{
    return ZTK3MovementBaseMove::CheckColi(start, delta, nullptr);
}

// Needs m_vLimits filled in and leaves it as it is. A climb wall 300 wide and 400 high has limits
// (0, 0, 300, 400) and gets move limits (30, 30, 270, 210). Types outside the four listed keep a
// plain copy.
void ZTK3TeskerMovementGuide::SetupGuideMoveLimits()
{
    std::copy(std::begin(m_vLimits), std::end(m_vLimits), m_vMoveLimits);
    switch (m_eGuideType) {
    case eClimbWall:
    case eLedge:
    case eLadder:
    case eDrainPipe:
        m_vMoveLimits[0] += 30.0f;
        m_vMoveLimits[1] += 30.0f;
        m_vMoveLimits[2] -= 30.0f;
        m_vMoveLimits[3] -= 190.0f;
        break;
    default:
        break;
    }
}
