/*
 * Turns a furniture type into a capacity and an AddUser result, and for sofas into a seat bit with
 * a sideways offset. Init2 has to run first, because it sets the capacity that IsOccupied compares
 * with and the home position that Command restores. AddUser does not test for room, so asking
 * IsOccupied beforehand is left to its caller. A pulled-in chair goes home in two steps:
 * RemoveUser arms kCommand and the camera messages, and Command later moves the chair.
 */
#include "game/objects/furniture.h"

#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

const ZRoutineRegistration<ZFurniture> s_FurnitureRegistration("ZGEOM_Furniture", "Furniture", "ZGEOM", 0);

using RTP::kMember;
using F = ZFurniture;
using B = ZFurniture::ZBits;

// Each item links to the one before it and s_TypeInfo holds the last. A new type has to be linked
// here and also needs Known and both tables below extended.
const ZEnumItem kTypes[] = {{nullptr, CHAIR, "CHAIR"},
                            {&kTypes[0], MOVEABLECHAIR, "MOVEABLECHAIR"},
                            {&kTypes[1], BARCHAIR, "BARCHAIR"},
                            {&kTypes[2], SOFA_2PERS, "SOFA_2PERS"},
                            {&kTypes[3], SOFA_3PERS, "SOFA_3PERS"},
                            {&kTypes[4], BED, "BED"}};
const ZEnumInfo s_TypeInfo = {&kTypes[5], "EFurnitureType", 4};

// In list order, linked from the last.
const RTP::ZPropertyBase s_BitsMiddle = {nullptr, nullptr, RTP::kSaveStream, kMember<&B::m_bMiddleUsed>};
const RTP::ZPropertyBase s_BitsRight = {&s_BitsMiddle, nullptr, RTP::kSaveStream, kMember<&B::m_bRightUsed>};
const RTP::ZPropertyBase s_BitsLeft = {&s_BitsRight, nullptr, RTP::kSaveStream, kMember<&B::m_bLeftUsed>};
const RTP::ZPropertyBase s_BitsPulled = {&s_BitsLeft, nullptr, RTP::kSaveStream, kMember<&B::m_bPulledIn>};

// Users and seat bits go to the save stream and the type comes from the scene. Capacity and home
// position are in neither list, as Init2 works them out.
const RTP::ZPropertyBase s_FuBits = {nullptr, nullptr, RTP::kSaveStream, kMember<&F::m_Bits>};
const RTP::ZPropertyBase s_FuUsers = {&s_FuBits, nullptr, RTP::kSaveStream, kMember<&F::m_nUsers>};
const RTP::ZPropertyBase s_FuType = {&s_FuUsers, nullptr, RTP::kSceneStream, RTP::kEnum<&F::m_eType, s_TypeInfo>};

// Both tables are indexed directly by EFurnitureType, so their order must follow the enum:
// SOFA_3PERS is 4 and finds capacity 3. Known keeps other values away from them.
constexpr uint8_t kCapacity[] = {1, 1, 1, 2, 3, 1};
constexpr int32_t kAddResult[] = {1, 1, 2, 1, 1, 3};

bool Known(int32_t type)
{
    return type >= CHAIR && type <= BED;
}

}  // namespace

const RTP::ZPropertyInfo ZFurniture::ZBits::Info = {&s_BitsPulled, &RTP::cBase::Info, "ZBits"};
const RTP::ZPropertyInfo ZFurniture::Info = {&s_FuType, &ZBaseConRout::Info, "ZFurniture"};

uint8_t ZFurniture::Capacity(int32_t type)
{
    return Known(type) ? kCapacity[type] : 0;
}

void ZFurniture::Init2()
{
    if (!m_pGeom)
        return;
    ZGEOM* room = m_pGeom->m_pBaseGeom->GetOwnerRoom();
    if (room && room->IsA<ZROOM>())
        static_cast<ZROOM*>(room)->m_Furniture.AddUnique(m_pGeom->GetRef());
    // An unknown type gets 0, and 0 users >= 0 already reads as occupied.
    m_nMaxUsers = Capacity(m_eType);
    if (!Known(m_eType))
        SDL_Log("furniture: %s: type %d unknown, always occupied", m_pGeom->m_pBaseGeom->DisplayName(), int(m_eType));
    m_vOrgPos[0] = m_vOrgPos[1] = m_vOrgPos[2] = 0.0f;
    m_pGeom->GetRootPoint(m_vOrgPos);
    if (m_eType == MOVEABLECHAIR)
        m_pGeom->MakeDynamic(true);
}

bool ZFurniture::IsOccupied() const
{
    // The collision query comes last, so it runs only when the count and the pulled-in bit leave
    // the answer open.
    return m_nUsers >= m_nMaxUsers || m_Bits.m_bPulledIn || IsDeadActorInsideBounds();
}

bool ZFurniture::IsDeadActorInsideBounds() const
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!m_pGeom || !collision)
        return false;
    float mat[9], pos[3], size[3];
    m_pGeom->GetRootTM(mat, pos);
    m_pGeom->GetSize(size);
    // Lifts the query box by its half height so that it covers what lies on top: for an upright
    // piece with half height 40 it spans from the pivot's height to 80 above it.
    pos[1] += size[1];
    ZBaseGeom* found[32];
    const unsigned n = collision->GetGeomsInBox(found, found + 32, 0, mat, pos, size, 2, false, true, true);
    for (unsigned i = 0; i < n && i < 32; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        if (!geom || !geom->IsA<ZTK3Actor>() || static_cast<ZTK3Actor*>(geom)->m_ActorState == ZActor::ACTORSTATE_AWAKE)
            continue;
        float p[3] = {0.0f, 0.0f, 0.0f};
        geom->GetRootPoint(p);
        for (int k = 0; k < 3; ++k)
            p[k] -= pos[k];
        // Turns the offset into the furniture's axes, so the limits hold however the piece is
        // turned; a body may lie up to 5 units past the edge.
        vmtmul(p, mat);
        if (std::fabs(p[0]) <= size[0] + 5.0f && std::fabs(p[1]) <= size[1] + 5.0f)
            return true;
    }
    return false;
}

int32_t ZFurniture::AddUser(ZTK3Actor* actor, float& offset)
{
    ++m_nUsers;
    uint8_t seat = kNoSeat;
    if (m_eType == SOFA_2PERS) {
        if (!m_Bits.m_bLeftUsed) {
            m_Bits.m_bLeftUsed = true;
            // The offset is added to what the caller passed in: 10 becomes -25 for the left seat.
            offset += -35.0f;
            seat = kLeftSeat;
        } else if (!m_Bits.m_bRightUsed) {
            m_Bits.m_bRightUsed = true;
            offset += 35.0f;
            seat = kRightSeat;
        }
    } else if (m_eType == SOFA_3PERS) {
        if (!m_Bits.m_bLeftUsed) {
            m_Bits.m_bLeftUsed = true;
            offset += -60.0f;
            seat = kLeftSeat;
        } else if (!m_Bits.m_bRightUsed) {
            m_Bits.m_bRightUsed = true;
            offset += 60.0f;
            seat = kRightSeat;
        } else if (!m_Bits.m_bMiddleUsed) {
            m_Bits.m_bMiddleUsed = true;
            seat = kMiddleSeat;
        }
    }
    if (actor)
        actor->m_nFurnitureSeat = seat;
    return Known(m_eType) ? kAddResult[m_eType] : 0;
}

void ZFurniture::RemoveUser(ZTK3Actor* actor)
{
    // The count is unsigned, so stepping down from 0 would wrap to 255 and read as full.
    if (m_nUsers > 0)
        --m_nUsers;
    if (m_eType == MOVEABLECHAIR && m_nUsers == 0 && m_Bits.m_bPulledIn && m_pGeom) {
        float now[3] = {0.0f, 0.0f, 0.0f};
        m_pGeom->GetRootPoint(now);
        // An exact comparison: a chair still standing on its home position needs no move and is
        // not armed.
        if (now[0] != m_vOrgPos[0] || now[1] != m_vOrgPos[1] || now[2] != m_vOrgPos[2]) {
            m_lEventFlags |= kCommand;
            m_pGeom->CameraMessages(true);
        }
    }
    const uint8_t seat = actor ? actor->m_nFurnitureSeat : kNoSeat;
    if (m_eType == SOFA_2PERS || m_eType == SOFA_3PERS) {
        if (seat == kLeftSeat)
            m_Bits.m_bLeftUsed = false;
        else if (seat == kRightSeat)
            m_Bits.m_bRightUsed = false;
        else if (seat == kMiddleSeat && m_eType == SOFA_3PERS)
            m_Bits.m_bMiddleUsed = false;
    }
    if (actor)
        actor->m_nFurnitureSeat = kNoSeat;
}

int ZFurniture::Command(unsigned short id, void* /*data*/)
{
    // With a body in the way kCommand stays set, so a later camera message tries again.
    if (id != kMsgCamLeaveCamera || !(m_lEventFlags & kCommand) || !m_pGeom || IsDeadActorInsideBounds())
        return 0;
    m_pGeom->SetWorldPosition(m_vOrgPos);
    m_lEventFlags &= ~unsigned(kCommand);
    // Until this is cleared IsOccupied reports the chair as taken, even with no users.
    m_Bits.m_bPulledIn = false;
    m_pGeom->CameraMessages(false);
    return 0;
}
