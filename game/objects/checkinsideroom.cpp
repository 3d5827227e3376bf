/*
 * Follows the current room of one actor or player and turns room changes into one enter or leave
 * message per receiver. PostInit must run first, as it picks which of the two pointers CurrentRoom
 * reads. m_pLastRoom filters out passes without a room change, and m_bInside filters out changes
 * that don't cross the border of the listed set.
 */
#include "game/objects/checkinsideroom.h"

#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

namespace {

const ZRoutineRegistration<ZCheckInsideRoom> s_RoomCheckRegistration("ZGEOM_CheckInsideRoom", "CheckInsideRoom",
                                                                     "ZGEOM", 8);

using RTP::kMember;
using R = ZCheckInsideRoom;

// In list order, linked from the last.
const RTP::ZPropertyBase s_CrInside = {nullptr, nullptr, RTP::kSaveStream, kMember<&R::m_bInside>};
const RTP::ZPropertyBase s_CrLastRoom = {&s_CrInside, nullptr, RTP::kSaveStream, kMember<&R::m_pLastRoom>};
const RTP::ZPropertyBase s_CrLeave = {&s_CrLastRoom, nullptr, RTP::kSceneStream, kMember<&R::m_msgLeave>};
const RTP::ZPropertyBase s_CrEnter = {&s_CrLeave, nullptr, RTP::kSceneStream, kMember<&R::m_msgEnter>};
const RTP::ZPropertyBase s_CrReceivers = {&s_CrEnter, nullptr, RTP::kSceneStream, kMember<&R::m_Receivers>};
const RTP::ZPropertyBase s_CrWatched = {&s_CrReceivers, nullptr, RTP::kSceneStream, kMember<&R::m_rWatched>};
const RTP::ZPropertyBase s_CrRooms = {&s_CrWatched, nullptr, RTP::kSceneStream, kMember<&R::m_Rooms>};

}  // namespace

const RTP::ZPropertyInfo ZCheckInsideRoom::Info = {&s_CrRooms, &ZBaseConRout::Info, "ZCheckInsideRoom"};

void ZCheckInsideRoom::PostInit()
{
    // At most one of m_pActor and m_pPlayer is set here; an empty watched ref also ends in Remove.
    ZGEOM* watched = ZGEOM::RefToPtr(m_rWatched);
    if (watched && watched->IsA<ZTK3Actor>())
        m_pActor = static_cast<ZTK3Actor*>(watched);
    else if (watched && watched->IsA<ZTesker3>())
        m_pPlayer = static_cast<ZTesker3*>(watched);
    else
        Remove();
}

ZROOM* ZCheckInsideRoom::CurrentRoom() const
{
    if (m_pActor)
        return m_pActor->m_pCurrentRoom;
    return m_pPlayer ? m_pPlayer->m_pCurrentRoom : nullptr;
}

void ZCheckInsideRoom::SendMessage(unsigned short msg)
{
    if (!m_pGeom)
        return;
    // The receivers are addressed by ref through the geom, and empty entries are skipped.
    for (int i = 0; i < m_Receivers.Count(); ++i)
        if (const REF ref = m_Receivers.GetRefNr(i))
            m_pGeom->SendCommand(ref, msg, nullptr);
}

void ZCheckInsideRoom::TimeUpdate()
{
    ZROOM* room = CurrentRoom();
    if (room == m_pLastRoom)
        return;
    // Stored before any message goes out, so a nested TimeUpdate in the same room returns early.
    m_pLastRoom = room;
    // With rooms A and B listed, going from A to B sends nothing, and going on to C sends the
    // leave message. Having no room at all counts as outside.
    if (room && m_Rooms.Exists(room->GetRef())) {
        if (!m_bInside) {
            m_bInside = true;
            SendMessage(m_msgEnter);
        }
    } else if (m_bInside) {
        m_bInside = false;
        SendMessage(m_msgLeave);
    }
}
