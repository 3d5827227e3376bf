/*
 * Computes how open an opening is for sound and passes it to AdjustOpenness, first from the closed
 * flag and a door event in PostInit2, later from the figure a message brings.
 */
#include "game/objects/window.h"

#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

namespace {

const ZRoutineRegistration<ZWindowNormal> s_Registration("ZGEOM_WindowNormal", "WindowNormal", "ZGEOM",
                                                         ZEventBase::kCommand);

ZMessageResolver s_msgAdjustSoundGraph("MsgAdjustSoundGraph");

const RTP::ZPropertyBase p1 = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZWindowNormal::m_bClosed>};

}  // namespace

const RTP::ZPropertyInfo ZWindowNormal::Info = {&p1, &ZBaseConRout::Info, "ZWindowNormal"};

void ZWindowNormal::PostInit2()
{
    ZGEOM* host = GetBaseGeom();
    if (!host)
        return;
    ZEventBase* event = host->FindEvent("SingleDoor");
    if (!event)
        event = host->FindEvent("MultiDoor");
    // With neither event found the cast of null gives null, and the share falls back to 1.
    auto* door = dynamic_cast<CDoorBase*>(event);
    const bool doorOpen = door && door->m_eDoorState == DS_OPEN;
    const float share = door ? door->m_fSoundOpenness : 1.0f;
    // A closed window gives 1 with an open door, and 0 with a door in another state or none.
    AdjustOpenness(doorOpen || !m_bClosed ? 1.0f : 0.0f, share);
}

int ZWindowNormal::Command(unsigned short id, void* data)
{
    if (id != 0 && id == s_msgAdjustSoundGraph.Id() && data)
        AdjustOpenness(*static_cast<const float*>(data), 1.0f);
    return 0;
}
