/*
 * Turns the position of a watched object into enter and leave messages. Init fills in missing
 * references and removes the event when there is nothing to watch; after that each TimeUpdate
 * picks the object, tests it against the own geom and hands any change to SendMessage. m_bInside
 * holds the last reported state, so a message goes out on a change and not on every update.
 * m_bJustActivated overrides that for one evaluation after activation, which lets a receiver learn
 * the present state.
 */
#include "engine/events/checkinside.h"

#include "engine/actors/player.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zcubegrid.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"

// Shared by all instances and 0 until an Init has run to its end; Command depends on 0 meaning
// "not registered yet".
unsigned short CCheckInside::s_msgActivate = 0;
unsigned short CCheckInside::s_msgDeActivate = 0;

namespace {

const ZRoutineRegistration<CCheckInside> s_CheckInsideRegistration("ZGEOM_CheckInside", "CheckInside", "ZGEOM",
                                                                   ZEventBase::kTimeUpdate);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
// The third stream kind (bit 2 of a property's mask).
constexpr unsigned kThirdStream = 1u << 2;

// In order: tracked object, receiver, enter and leave messages, hide, camera tracking, receiver
// is a list, once, leave on activation, inside, just activated.
const RTP::ZPropertyBase s_JustActivated = {nullptr, nullptr, kSaveStream, kMember<&CCheckInside::m_bJustActivated>};
// Both state flags go to the save stream, while the settings below come from the scene stream.
// With them restored, an object already inside at the time of the save is not announced a second
// time.
const RTP::ZPropertyBase s_Inside = {&s_JustActivated, nullptr, kSaveStream, kMember<&CCheckInside::m_bInside>};
const RTP::ZPropertyBase s_LeaveOnActivate = {&s_Inside, nullptr, kSceneStream,
                                              kMember<&CCheckInside::m_bLeaveOnActivate>};
const RTP::ZPropertyBase s_Once = {&s_LeaveOnActivate, nullptr, kSceneStream, kMember<&CCheckInside::m_bOnce>};
const RTP::ZPropertyBase s_TargetIsList = {&s_Once, nullptr, kSceneStream, kMember<&CCheckInside::m_bTargetIsList>};
const RTP::ZPropertyBase s_TrackCamera = {&s_TargetIsList, nullptr, kSceneStream,
                                          kMember<&CCheckInside::m_bTrackCameraFollow>};
const RTP::ZPropertyBase s_HideGeom = {&s_TrackCamera, nullptr, kSceneStream, kMember<&CCheckInside::m_bHideGeom>};
const RTP::ZPropertyBase s_Leave = {&s_HideGeom, nullptr, kSceneStream, kMember<&CCheckInside::m_msgLeave>};
const RTP::ZPropertyBase s_Enter = {&s_Leave, nullptr, kSceneStream, kMember<&CCheckInside::m_msgEnter>};
const RTP::ZPropertyBase s_Target = {&s_Enter, nullptr, kSceneStream | kThirdStream,
                                     kMember<&CCheckInside::m_rTarget>};
const RTP::ZPropertyBase s_TrackObj = {&s_Target, nullptr, kSceneStream | kThirdStream,
                                       kMember<&CCheckInside::m_rTrackObj>};

unsigned short InsideMsg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

ZGEOM* ThePlayer()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player;
}

}  // namespace

// The chain starts at the entry defined last: each entry points to the one defined before it, so a
// new property must be linked in at both sides.
const RTP::ZPropertyInfo CCheckInside::Info = {&s_TrackObj, &ZEventBase::Info, "CCheckInside"};

CCheckInside::CCheckInside()
{
    m_msgGetFollowGeom = InsideMsg("MainCameraControl_GetFollowGeom");
}

bool CCheckInside::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The value is read as an int and passed through uint32_t before it widens to 64 bits. A
    // direct conversion would sign-extend: 0x80000001 would become 0xFFFFFFFF80000001 and name no
    // camera.
    int camera = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal("MainCamera", &camera);
    m_rMainCamera = static_cast<uint32_t>(camera);
    // With no "MainCamera" value the first camera of the render list stands in. Failing to find
    // either does not fail the load; Init deals with a zero ref.
    if (m_rMainCamera == 0 && g_pSysInterface && g_pSysInterface->m_pRenderList) {
        if (ZCAMERA* first = g_pSysInterface->m_pRenderList->GetCamera(0))
            m_rMainCamera = first->GetRef();
    }
    return ok;
}

void CCheckInside::Init()
{
    if (m_rTrackObj == 0) {
        if (ZGEOM* player = ThePlayer())
            m_rTrackObj = player->GetRef();
    }
    if (m_rTarget == 0 && m_bTargetIsList && ZLIST::m_TrackLinkObjectsInstance)
        m_rTarget = ZLIST::m_TrackLinkObjectsInstance->GetRef();
    // Hiding comes before the check below, so the volume is hidden even when the event then
    // removes itself.
    if (m_bHideGeom && m_pGeom)
        m_pGeom->Hide(true);
    // Only the object that the chosen mode needs must exist: the camera when following it,
    // otherwise the tracked object.
    const bool found = m_bTrackCameraFollow ? ZGEOM::RefToPtr(m_rMainCamera) != nullptr
                                            : ZGEOM::RefToPtr(m_rTrackObj) != nullptr;
    if (!found) {
        Remove();
        return;
    }
    if (m_pGeom)
        m_pGeom->DispBound(true);
    s_msgActivate = InsideMsg("Activate");
    s_msgDeActivate = InsideMsg("DeActivate");
}

int CCheckInside::Command(unsigned short id, void*)
{
    // Id 0 is dropped first because both statics are 0 before registration; message 0 would
    // otherwise match s_msgActivate and start the updates.
    if (id == 0)
        return 0;
    if (id == s_msgActivate) {
        ActivateTimeUpdate(0.0f);
        // Makes the next evaluation report an object that is inside even if m_bInside is already
        // set.
        m_bJustActivated = true;
    } else if (id == s_msgDeActivate) {
        DeactivateTimeUpdate();
    }
    return 0;
}

bool CCheckInside::LocalPoint(ZGEOM* geom, float* point) const
{
    if (!geom || !m_pGeom)
        return false;
    // The one buffer is converted in place: bound centre, then root space, then the own geom's
    // space. The three calls only work in this order.
    geom->GetCen(point);
    geom->GetRootPoint(point);
    m_pGeom->GetLocalPoint(point);
    return true;
}

bool CCheckInside::IsInside(ZGEOM* geom)
{
    float point[3];
    if (!LocalPoint(geom, point))
        return false;
    if (m_pGeom->IsA<ZCubeGrid>())
        return static_cast<ZCubeGrid*>(m_pGeom)->IsLocalPointInside(point);
    return m_pGeom->CheckPointInside(point, -10.0f);
}

bool CCheckInside::IsInsideVolume(ZGEOM* geom)
{
    float point[3];
    return LocalPoint(geom, point) && m_pGeom->CheckPointInside(point, -10.0f);
}

void CCheckInside::TimeUpdate()
{
    ZGEOM* watched = nullptr;
    if (m_bTrackCameraFollow) {
        // Stays 0 when the camera is gone or nobody answers the message; the lookup then finds no
        // geom and the player is watched instead.
        uint64_t answer = 0;
        if (ZGEOM* camera = ZGEOM::RefToPtr(m_rMainCamera)) {
            if (m_pGeom)
                m_pGeom->SendCommand(camera, m_msgGetFollowGeom, &answer);
        }
        watched = ZGEOM::RefToPtr(answer);
        if (!watched)
            watched = ThePlayer();
    } else {
        watched = ZGEOM::RefToPtr(m_rTrackObj);
    }
    // Leaves before m_bJustActivated is cleared, so the activation report waits until there is an
    // object to test.
    if (!watched)
        return;
    if (watched->IsA<ZLIST>())
        CheckList(watched);
    else
        CheckSingle(watched);
    m_bJustActivated = false;
}

void CCheckInside::CheckSingle(ZGEOM* geom)
{
    if (IsInside(geom)) {
        if (m_bInside && !m_bJustActivated)
            return;
        m_bInside = true;
        SendMessage(m_msgEnter);
        return;
    }
    // With m_bLeaveOnActivate an object found outside right after activation yields a leave
    // message although no enter came before it.
    if (m_bInside || (m_bJustActivated && m_bLeaveOnActivate)) {
        m_bInside = false;
        SendMessage(m_msgLeave);
    }
}

// The list counts as one object: it is inside while at least one member is. With two members
// inside, the first to walk out causes no message and the second causes the leave. An empty list,
// or one whose refs are all dead, counts as outside. m_bLeaveOnActivate plays no part here.
void CCheckInside::CheckList(ZGEOM* list)
{
    auto* members = static_cast<ZLIST*>(list);
    const int n = members->Script_GetCount();
    for (int i = 0; i < n; ++i) {
        if (!IsInsideVolume(ZGEOM::RefToPtr(members->Script_GetRefNr(i))))
            continue;
        if (m_bInside && !m_bJustActivated)
            return;
        m_bInside = true;
        SendMessage(m_msgEnter);
        return;
    }
    if (m_bInside) {
        m_bInside = false;
        SendMessage(m_msgLeave);
    }
}

void CCheckInside::SendMessage(unsigned short msg)
{
    ZGEOM* target = ZGEOM::RefToPtr(m_rTarget);
    if (!target || !m_pGeom)
        return;
    SInsideMsg payload{m_pGeom->GetRef(), 0};
    if (m_bTargetIsList && target->IsA<ZLIST>()) {
        auto* list = static_cast<ZLIST*>(target);
        const int n = list->Script_GetCount();
        for (int i = 0; i < n; ++i)
            m_pGeom->SendCommand(list->Script_GetRefNr(i), msg, &payload);
    } else {
        m_pGeom->SendCommand(target, msg, &payload);
    }
    // A report made during the activation evaluation does not use up the single shot. If the
    // object is inside at activation, enter is sent and the updates go on until the leave; if it
    // starts outside, the first enter ends them. A missing target returns earlier and leaves the
    // shot unused.
    if (m_bOnce && !m_bJustActivated)
        DeactivateTimeUpdate();
}
