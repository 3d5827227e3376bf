/*
 * Runs three scene routines that use geoms as security areas. A monitor stamps its own ref into
 * the cameras of its list, notes every frame which watchers stand in its box, and passes incoming
 * messages on to those watchers while it is active. A zone tests player 0 against its host geom
 * every frame and tells him of entering and leaving. A zone control reduces its list to rooms at
 * Init, so that later lookups are plain membership tests. World points are first brought into the
 * host's frame, which lets the inside tests work on unrotated boxes.
 */
#include "game/objects/securityzones.h"

#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zcubegrid.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/objects/securitycamera.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZSecurityMonitor> s_MonitorRegistration("ZGEOM_SecurityMonitor", "SecurityMonitor", "ZGEOM",
                                                                   48);
const ZRoutineRegistration<ZSecurityZone> s_ZoneRegistration("ZGEOM_SecurityZone", "SecurityZone", "ZGEOM", 48);
const ZRoutineRegistration<ZZoneControl> s_ZoneControlRegistration("ZGEOM_ZoneControl", "ZoneControl", "ZGEOM", 0);

ZMessageResolver s_msgZoneActivate("Activate");
ZMessageResolver s_msgZoneDeactivate("Deactivate");
ZMessageResolver s_msgCameraNotification("SecurityCameraNotification");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using Mon = ZSecurityMonitor;
using Zone = ZSecurityZone;
using Ctl = ZZoneControl;

// The zone ordinal is written through SetZone; reading it back has no meaning.
template <class C>
void GetZone(C&, ESecurityZone_PATCH& value)
{
    value = eZoneUNDEFINED_PATCH;
}
template <class C>
void SetZoneOrdinal(C& owner, const ESecurityZone_PATCH& value)
{
    owner.SetZone(value);
}
template <class C>
struct SZoneOps {
    // Reads the zone as an enum ordinal, but the owner keeps only the flag bits SetZone derives
    // from it. That is why the ordinal nodes below belong to the scene stream, while m_Zone itself
    // goes to saved games.
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        int32_t ordinal = 0;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &ordinal, 1, g_SecurityZonePatchInfo);
        SetZoneOrdinal(RTP::PropertyOwner<C>(object), ESecurityZone_PATCH(ordinal));
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        ESecurityZone_PATCH value;
        GetZone(RTP::PropertyOwner<C>(object), value);
        int32_t ordinal = value;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &ordinal, 1, g_SecurityZonePatchInfo);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

const RTP::ZPropertyBase s_SeerInfo1 = {nullptr, nullptr, kSaveStream, RTP::kMember<&SMonSeerInfo::m_lFlags>};

const RTP::ZPropertyBase s_Monitor5 = {nullptr, nullptr, kSaveStream, kMember<&Mon::m_SeerInfo>};
const RTP::ZPropertyBase s_Monitor4 = {&s_Monitor5, nullptr, kSaveStream, kMember<&Mon::m_bReserved>};
const RTP::ZPropertyBase s_Monitor3 = {&s_Monitor4, nullptr, kSaveStream, kMember<&Mon::m_bActive>};
const RTP::ZPropertyBase s_Monitor2 = {&s_Monitor3, nullptr, kSceneStream, kMember<&Mon::m_Cameras>};
const RTP::ZPropertyBase s_Monitor1 = {&s_Monitor2, nullptr, kSceneStream, kMember<&Mon::m_Watchers>};

const RTP::ZPropertyBase s_Zone4 = {nullptr, nullptr, kSceneStream, &SZoneOps<Zone>::s_Ops};
const RTP::ZPropertyBase s_Zone3 = {&s_Zone4, nullptr, kSceneStream | kSaveStream, kMember<&Zone::m_bReportLeave>};
const RTP::ZPropertyBase s_Zone2 = {&s_Zone3, nullptr, kSaveStream, kMember<&Zone::m_Zone>};
const RTP::ZPropertyBase s_Zone1 = {&s_Zone2, nullptr, kSaveStream, kMember<&Zone::m_bInside>};

const RTP::ZPropertyBase s_Control3 = {nullptr, nullptr, kSceneStream, kMember<&Ctl::m_Rooms>};
const RTP::ZPropertyBase s_Control2 = {&s_Control3, nullptr, kSceneStream, &SZoneOps<Ctl>::s_Ops};
const RTP::ZPropertyBase s_Control1 = {&s_Control2, nullptr, kSaveStream, kMember<&Ctl::m_Zone>};

// Id 0 matches nothing, so a resolver whose own id is 0 cannot claim a message.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

// A world point in a geom's frame.
void ToLocal(ZGEOM* geom, const float* world, float* local)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    const float d[3] = {world[0] - p[0], world[1] - p[1], world[2] - p[2]};
    // The position must come off before the rotation is undone. For an unrotated geom at (100, 0,
    // 0), the world point (130, 0, 0) becomes (30, 0, 0).
    vmtmul(local, d, m);
}

// Walks the tree depth first and descends into rooms as well, so a room nested in another is added
// too. AddUnique keeps a room that is already listed from appearing twice.
void AddRoomsBelow(ZGEOM* group, REFTAB& rooms)
{
    if (!group->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom)
            continue;
        if (geom->IsA<ZROOM>())
            rooms.AddUnique(geom->GetRef());
        AddRoomsBelow(geom, rooms);
    }
}

}  // namespace

const RTP::ZPropertyInfo SMonSeerInfo::Info = {&s_SeerInfo1, nullptr, "SMonSeerInfo"};
const RTP::ZPropertyInfo ZSecurityMonitor::Info = {&s_Monitor1, &ZBaseConRout::Info, "ZSecurityMonitor"};
const RTP::ZPropertyInfo ZSecurityZone::Info = {&s_Zone1, &ZBaseConRout::Info, "ZSecurityZone"};
const RTP::ZPropertyInfo ZZoneControl::Info = {&s_Control1, &ZBaseConRout::Info, "ZZoneControl"};

bool ZSecurityMonitor::PostLoad(ISerializerStream& stream)
{
    ZBaseConRout::PostLoad(stream);
    LinkCameras();
    return true;
}

// Can run repeatedly, since it only overwrites the camera's monitor ref. A camera listed by two
// monitors therefore belongs to whichever linked it last. Refs without a geom or without a camera
// routine are skipped.
void ZSecurityMonitor::LinkCameras()
{
    if (!m_pGeom)
        return;
    for (int i = 0; i < m_Cameras.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_Cameras.GetRefNr(i));
        if (auto* camera = geom ? dynamic_cast<ZSecurityCamera*>(geom->FindEvent("SecurityCamera")) : nullptr)
            camera->m_rMonitor = m_pGeom->GetRef();
    }
}

// Tests the actor's centre, taken to world space and then into the monitor's frame, not his root
// point as the zone does. A host that is not a box primitive contains nobody.
bool ZSecurityMonitor::IsActorInside(unsigned long ref) const
{
    ZGEOM* actor = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!actor || !m_pGeom || !m_pGeom->IsA<ZBoxPrimitive>())
        return false;
    float centre[3];
    actor->GetCen(centre);
    actor->m_pBaseGeom->GetRootPoint(centre);
    float local[3];
    ToLocal(m_pGeom, centre, local);
    return m_pGeom->CheckPointInside(local, kMargin);
}

void ZSecurityMonitor::FrameUpdate()
{
    const bool box = m_pGeom && m_pGeom->IsA<ZBoxPrimitive>();
    for (int i = 0; i < kWatchers; ++i) {
        const bool inside = box && i < m_Watchers.Count() && IsActorInside(m_Watchers.GetRefNr(i));
        // Only bit 0 changes: flags of 6 become 7 inside and go back to 6 outside. Slots past the
        // end of the watcher list have the bit cleared.
        m_SeerInfo[i].m_lFlags = uint8_t(inside ? m_SeerInfo[i].m_lFlags | 1u : m_SeerInfo[i].m_lFlags & ~1u);
    }
}

// Relies on the bits from the last FrameUpdate rather than testing positions again. Slot i of
// m_SeerInfo describes entry i of m_Watchers, so the two must keep the same order.
void ZSecurityMonitor::RelayMessageToTargets(unsigned short id, void* data)
{
    // Watchers beyond the 32 the monitor keeps are never told.
    const int count = m_Watchers.Count() < kWatchers ? m_Watchers.Count() : kWatchers;
    for (int i = 0; i < count; ++i) {
        if (!(m_SeerInfo[i].m_lFlags & 1u))
            continue;
        if (ZGEOM* watcher = ZGEOM::RefToPtr(m_Watchers.GetRefNr(i)))
            watcher->SendCommand(id, data, m_pGeom);
    }
}

int ZSecurityMonitor::Command(unsigned short id, void* data)
{
    if (id == 0)
        return 0;
    // Activate is relayed even if the monitor was inactive, whereas Deactivate stops the relay
    // without being passed on. Other messages are dropped while inactive.
    if (Is(id, s_msgZoneActivate)) {
        m_bActive = true;
        RelayMessageToTargets(id, data);
    } else if (Is(id, s_msgZoneDeactivate)) {
        m_bActive = false;
    } else if (m_bActive) {
        RelayMessageToTargets(id, data);
    }
    return 0;
}

// Needs a host geom and a player, both of which FrameUpdate checks first. The grid test precedes
// the box test so that a host answering to both types is judged by its sub-boxes.
bool ZSecurityZone::IsPlayerInside(ZGEOM* player) const
{
    float at[3] = {0.0f, 0.0f, 0.0f}, local[3];
    player->GetRootPoint(at);
    ToLocal(m_pGeom, at, local);
    if (m_pGeom->IsA<ZCubeGrid>())
        return static_cast<ZCubeGrid*>(m_pGeom)->IsLocalPointInside(local);
    if (m_pGeom->IsA<ZBoxPrimitive>())
        return m_pGeom->CheckPointInside(local, kMargin);
    float centre[3], size[3];
    m_pGeom->m_pBaseGeom->GetCen(centre);
    m_pGeom->m_pBaseGeom->GetSize(size);
    // The size counts to each side of the centre, limits included: centre 10 and size 50 accept
    // -40 to 60. The negated comparison also puts a NaN coordinate outside.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(local[k] - centre[k]) <= size[k]))
            return false;
    return true;
}

// Entering is reported on every update while the player is inside, leaving only on the first
// update after he is out. m_bInside carries that edge and is cleared even when m_bReportLeave
// suppresses the report.
void ZSecurityZone::FrameUpdate()
{
    if (!m_pGeom || m_pGeom->IsA<ZROOM>())
        return;
    ZGEOM* geom = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!geom || !geom->IsA<ZTesker3>())
        return;
    auto* player = static_cast<ZTesker3*>(geom);
    if (IsPlayerInside(player)) {
        player->OnEnterCustomSecurityZone(m_Zone.m_lBits, m_pGeom);
        m_bInside = true;
    } else if (m_bInside) {
        if (m_bReportLeave)
            player->OnLeaveCustomSecurityZone(m_Zone.m_lBits, m_pGeom);
        m_bInside = false;
    }
}

int ZSecurityZone::Command(unsigned short id, void*)
{
    if (Is(id, s_msgZoneActivate)) {
        ActivateFrameUpdate(false);
    } else if (Is(id, s_msgZoneDeactivate)) {
        // One last test before updates stop, so a player who has left since the previous frame
        // still gets his leave report.
        FrameUpdate();
        DeactivateFrameUpdate();
    }
    return 0;
}

// Restarts after each removal and ends because AddRoomsBelow appends nothing but rooms. With room
// A, a group holding rooms B and C, and a crate, the group goes first, giving A, crate, B, C;
// removing the crate then leaves A, C, B. A listed room is kept as it is, without adding rooms
// nested in it.
void ZZoneControl::Init()
{
    // Entries appended for a group are examined in their turn.
    for (int i = 0; i < m_Rooms.Count();) {
        const REF ref = m_Rooms.GetRefNr(i);
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        if (geom && geom->IsA<ZROOM>()) {
            ++i;
            continue;
        }
        m_Rooms.Remove(ref);
        if (geom && geom->IsA<ZGROUP>())
            AddRoomsBelow(geom, m_Rooms);
        i = 0;  // removal moved the last entry into the hole
    }
}

// Rooms of a listed group are found only once Init has expanded the list. A null room is in no
// list.
bool ZZoneControl::IsRoomInList(ZROOM* room) const
{
    return room && m_Rooms.Exists(room->GetRef());
}
