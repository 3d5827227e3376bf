/*
 * Puts a message-driven routine in front of the event camera's shot stack. Activate pushes one
 * shot and keeps its id, FrameUpdate counts game time against the duration, and Deactivate pops
 * that same id. Frame updates run only while a shot is held, and an id of 0 stands for none. A
 * second Activate replaces the running shot and starts the time again.
 */
#include "game/player/cameras/tk3eventcameraatgeom.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3eventcamera.h"

namespace {

const ZRoutineRegistration<ZEventCameraAtGeom> s_AtGeomRegistration("ZGEOM_EventCameraAtGeom", "EventCameraAtGeom",
                                                                    "ZGEOM", ZEventBase::kCommand);

using RTP::kMember;
using A = ZEventCameraAtGeom;

// In list order, linked from the last.
const RTP::ZPropertyBase s_AgEventId = {nullptr, nullptr, RTP::kSaveStream, kMember<&A::m_iEventId>};
const RTP::ZPropertyBase s_AgElapsed = {&s_AgEventId, nullptr, RTP::kSaveStream, kMember<&A::m_fElapsed>};
const RTP::ZPropertyBase s_AgDuration = {&s_AgElapsed, nullptr, RTP::kSceneStream, kMember<&A::m_iDuration>};
const RTP::ZPropertyBase s_AgLookAt = {&s_AgDuration, nullptr, RTP::kSceneStream, kMember<&A::m_rLookAtGeom>};
const RTP::ZPropertyBase s_AgCamera = {&s_AgLookAt, nullptr, RTP::kSceneStream, kMember<&A::m_rCameraGeom>};

}  // namespace

ZMessageResolver ZEventCameraAtGeom::m_msgActivate("Activate");
const RTP::ZPropertyInfo ZEventCameraAtGeom::Info = {&s_AgCamera, &ZBaseConRout::Info, "ZEventCameraAtGeom"};

// The saved id alone is not enough: the camera's stack can leave a shot out on loading, so the id
// must still be found there.
void ZEventCameraAtGeom::Init()
{
    // A loaded shot that ran keeps its frame updates.
    if (m_iEventId != 0 && ZTK3CameraEventCameraClass::Find(m_iEventId))
        ActivateFrameUpdate(false);
}

void ZEventCameraAtGeom::Activate()
{
    DeactivateFrameUpdate();
    ZTK3CameraEventCameraClass::PopEvent(m_iEventId);
    m_iEventId = 0;
    ActivateFrameUpdate(false);
    m_fElapsed = 0.0f;
    const int type = m_rLookAtGeom ? ZTK3CameraEventCameraClass::kEventAttachedLookAt
                                   : ZTK3CameraEventCameraClass::kEventAttached;
    m_iEventId = ZTK3CameraEventCameraClass::PushEvent(m_rCameraGeom, type, m_rLookAtGeom);
    // The field of view belongs to the whole camera class, so it is set only once a shot was
    // taken.
    if (m_iEventId != 0)
        ZTK3CameraEventCameraClass::m_fFov = 90.0f;
    else
        DeactivateFrameUpdate();
}

void ZEventCameraAtGeom::Deactivate()
{
    DeactivateFrameUpdate();
    ZTK3CameraEventCameraClass::PopEvent(m_iEventId);
    m_iEventId = 0;
}

void ZEventCameraAtGeom::FrameUpdate()
{
    m_fElapsed += g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // A duration of 3 with steps of 0.5 ends on the sixth update; zero or less never ends here.
    if (m_iDuration > 0 && m_fElapsed >= float(m_iDuration))
        Deactivate();
}

void ZEventCameraAtGeom::End()
{
    Deactivate();
}

int ZEventCameraAtGeom::Command(unsigned short id, void* /*data*/)
{
    if (id == m_msgActivate.Id())
        Activate();
    return 0;
}
