/*
 * Stores the event's own ref as a scene value at Init, so that other code can find the list by
 * name, and describes which of its fields go to the scene and save streams.
 */
#include "engine/events/teleportlist.h"

#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"

namespace {

const ZRoutineRegistration<CTelePortList> s_Registration("ZLIST_TeleportList", "TeleportList", "ZLIST", 0x10);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_Geom = {nullptr, nullptr, kSceneStream | kSaveStream, kMember<&CTelePortList::m_rGeom>};
const RTP::ZPropertyBase s_Value = {&s_Geom, nullptr, kSceneStream | kSaveStream, kMember<&CTelePortList::m_lValue>};
const RTP::ZPropertyBase s_Current = {&s_Value, nullptr, kSaveStream, kMember<&CTelePortList::m_iCurrent>};

}  // namespace

const RTP::ZPropertyInfo CTelePortList::Info = {&s_Current, &ZEventBase::Info, "CTelePortList"};

void CTelePortList::Init()
{
    m_iCurrent = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rTeleportList", static_cast<int>(m_rEvent));
}

// m_iCurrent is left out: a copy keeps its own. The cast needs source to be a CTelePortList.
void CTelePortList::CopyData(ZEventBase* source)
{
    if (!source)
        return;
    const auto* from = static_cast<const CTelePortList*>(source);
    m_lValue = from->m_lValue;
    m_rGeom = from->m_rGeom;
}
