/*
 * Keeps a camera on the chosen member of a list. Command only records the chosen index;
 * FrameUpdate turns it into a reference, compares it with m_rCurrent and tells the camera when
 * they differ. Init must run first, because it reads the camera references from the scene and
 * registers both messages.
 */
#include "engine/events/selectnotify.h"

#include "engine/actors/player.h"
#include "engine/events/basecamera.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"

namespace {

const ZRoutineRegistration<ZSelectNotify> s_Registration("ZLIST_SelectNotify", "SelectNotify", "ZLIST",
                                                         ZEventBase::kFrameUpdate | ZEventBase::kCommand);

using RTP::kMember;
using RTP::kSaveStream;

const RTP::ZPropertyBase s_Current = {nullptr, nullptr, kSaveStream, kMember<&ZSelectNotify::m_rCurrent>};
const RTP::ZPropertyBase s_Selected = {&s_Current, nullptr, kSaveStream, kMember<&ZSelectNotify::m_iSelected>};

int SceneInt(const char* name)
{
    int value = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal(name, &value);
    return value;
}

ZLIST* ListOf(ZGEOM* geom)
{
    return geom && geom->IsA<ZLIST>() ? static_cast<ZLIST*>(geom) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZSelectNotify::Info = {&s_Selected, &ZEventBase::Info, "ZSelectNotify"};

void ZSelectNotify::Init()
{
    // SceneInt gives 0 without the engine database, and a list reference of 0 makes FrameUpdate
    // use the single camera event instead.
    m_rCameraControlList = static_cast<uint32_t>(SceneInt("CameraControlList"));
    m_rCameraControl = static_cast<uint32_t>(SceneInt("CameraControl"));
    m_msgCamFollowGeom = g_pEngineData ? g_pEngineData->RegisterZMsg("CamFollowGeom", 0, nullptr, 0) : 0;
    m_iSelected = kNoSelection;
    m_msgChoiceMade = g_pEngineData ? g_pEngineData->RegisterZMsg("MSG_CHOICEMADE", 0, nullptr, 0) : 0;
    m_rCurrent = 0;
}

int ZSelectNotify::Command(unsigned short id, void* data)
{
    // The message id stays 0 when it could not be registered, so id 0 is refused. The data must
    // point to an int32_t.
    if (id != 0 && id == m_msgChoiceMade && data)
        m_iSelected = *static_cast<const int32_t*>(data);
    return 0;
}

void ZSelectNotify::FrameUpdate()
{
    ZLIST* own = ListOf(m_pGeom);
    if (!own)
        return;
    // The player becomes both selection and current, which normally leaves the camera alone until
    // a choice is made.
    if (!m_rCurrent) {
        int counted = 0;
        for (int i = 0; i < own->Script_GetCount(); ++i) {
            ZGEOM* member = ZGEOM::RefToPtr(own->Script_GetRefNr(i));
            if (!member)
                continue;
            if (member->IsA<ZPlayer>()) {
                m_rCurrent = member->GetRef();
                m_iSelected = counted;
                break;
            }
            ++counted;
        }
    }
    unsigned long selection = m_iSelected >= 0 ? own->Script_GetRefNr(m_iSelected) : 0;
    if (selection == m_rCurrent)
        return;
    if (m_rCameraControlList) {
        ZLIST* cameras = ListOf(ZGEOM::RefToPtr(m_rCameraControlList));
        if (!cameras || cameras->Script_GetCount() == 0)
            return;
        for (int i = 0; i < cameras->Script_GetCount(); ++i) {
            if (ZGEOM* controller = ZGEOM::RefToPtr(cameras->Script_GetRefNr(i))) {
                // Each controller gets its own copy, so one that writes through the pointer cannot
                // change what the next receives.
                unsigned long ref = selection;
                controller->CallEvents(ZGEOM::kCallCommand, &ref, m_msgCamFollowGeom, m_pGeom);
            }
        }
        return;
    }
    ZEventBase* event = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(m_rCameraControl) : nullptr;
    if (event) {
        // The cast is unchecked, so the scene's value must refer to a ZBaseCamera. Without an
        // event m_rCurrent stays unchanged and the next update tries again.
        static_cast<ZBaseCamera*>(event)->SetFollowGeom(selection);
        m_rCurrent = selection;
    }
}
