/*
 * Routes commands from one object to others. A command that matches an event's message ids goes
 * out through the owning geom, at once or, for a list with a delay, from a later FrameUpdate.
 * Every send is bracketed by m_bSending, which stops a receiver's reply from starting an endless
 * loop. A receiver may also remove the event, so its reference is saved before sending and looked
 * up again before the event is touched by DoneSending.
 */
#include "engine/events/relaymessage.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"

#include <vector>

namespace {

const ZRoutineRegistration<ZMsgForward> s_Forward("ZGEOM_MsgForward", "MsgForward", "ZGEOM", ZEventBase::kCommand);
const ZRoutineRegistration<ZRelayMessage> s_Relay("ZGEOM_RelayMessage", "RelayMessage", "ZGEOM", ZEventBase::kCommand);
const ZRoutineRegistration<ZRelayMessageList> s_RelayList("ZGEOM_RelayMessageList", "RelayMessageList", "ZGEOM",
                                                           ZEventBase::kCommand);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Each entry links to the one declared before it, and Info starts at the last one. A new entry
// must be linked into this chain, and Info must point to it if it becomes the last.
const RTP::ZPropertyBase s_FwFilter = {nullptr, nullptr, kSceneStream, kMember<&ZMsgForward::m_msgFilter>};
const RTP::ZPropertyBase s_FwTarget = {&s_FwFilter, nullptr, kSceneStream, kMember<&ZMsgForward::m_rTarget>};

const RTP::ZPropertyBase s_RmRecursive = {nullptr, nullptr, kSceneStream, kMember<&ZRelayMessage::m_bRecursive>};
const RTP::ZPropertyBase s_RmTarget = {&s_RmRecursive, nullptr, kSceneStream, kMember<&ZRelayMessage::m_rTarget>};
const RTP::ZPropertyBase s_RmOut = {&s_RmTarget, nullptr, kSceneStream, kMember<&ZRelayMessage::m_msgOut>};
const RTP::ZPropertyBase s_RmIn = {&s_RmOut, nullptr, kSceneStream, kMember<&ZRelayMessage::m_msgIn>};

// The start time belongs to the save stream and not the scene stream, because PostLoad needs it to
// resume a waiting relay.
const RTP::ZPropertyBase s_RlStart = {nullptr, nullptr, kSaveStream, kMember<&ZRelayMessageList::m_fStartTime>};
const RTP::ZPropertyBase s_RlDelay = {&s_RlStart, nullptr, kSceneStream, kMember<&ZRelayMessageList::m_fDelay>};
const RTP::ZPropertyBase s_RlTargets = {&s_RlDelay, nullptr, kSceneStream, kMember<&ZRelayMessageList::m_Targets>};
const RTP::ZPropertyBase s_RlOut = {&s_RlTargets, nullptr, kSceneStream, kMember<&ZRelayMessageList::m_msgOut>};
const RTP::ZPropertyBase s_RlIn = {&s_RlOut, nullptr, kSceneStream, kMember<&ZRelayMessageList::m_msgIn>};

// Clears the sending mark unless the event went away while it was sending.
template <class T>
void DoneSending(T* event, uint32_t ref)
{
    // The pointer may already be stale here, so it is only compared; it is dereferenced once the
    // lookup has returned the same address.
    if (ZEventBuffer::m_Instance && ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) == event)
        event->m_bSending = false;
}

int32_t Ticks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// The tick a delayed relay is due at. Times from a saved game are bounded before the conversion
// (a NaN is due at once).
int32_t DueTicks(float start, float delay)
{
    // There are 1024 ticks to one unit of delay: start 2.0 and delay 1.5 are due at tick 3584.
    float due = (start + delay) * 1024.0f;
    if (!(due >= -2147483648.0f))
        due = -2147483648.0f;
    // This is the largest float below 2 to the power 31; converting anything above it to int32_t
    // would be undefined.
    if (due > 2147483520.0f)
        due = 2147483520.0f;
    return static_cast<int32_t>(due);
}

}  // namespace

const RTP::ZPropertyInfo ZMsgForward::Info = {&s_FwTarget, &ZEventBase::Info, "ZMsgForward"};
const RTP::ZPropertyInfo ZRelayMessage::Info = {&s_RmIn, &ZEventBase::Info, "ZRelayMessage"};
const RTP::ZPropertyInfo ZRelayMessageList::Info = {&s_RlIn, &ZEventBase::Info, "ZRelayMessageList"};

// A target set in the level data is kept; without one, messages go to the parent group.
void ZMsgForward::Init()
{
    if (!m_rTarget && m_pGeom) {
        ZGEOM* parent = m_pGeom->ParentGroup();
        m_rTarget = parent ? parent->GetRef() : 0;
    }
}

int ZMsgForward::Command(unsigned short id, void* data)
{
    if (m_eStatus > eStatusRunning || !m_pGeom)
        return 0;
    ZGEOM* target = ZGEOM::RefToPtr(m_rTarget);
    if (!target || target == m_pGeom)
        return 0;
    // A filter of 0 passes every message. A target equal to the owner was refused above, as the
    // message would come straight back.
    if ((m_msgFilter == 0 || m_msgFilter == id) && !m_bSending) {
        m_bSending = true;
        const uint32_t self = m_rEvent;
        m_pGeom->SendCommand(target, id, data);
        DoneSending(this, self);
    }
    return 0;
}

int ZRelayMessage::Command(unsigned short id, void* data)
{
    unsigned short out;
    // With both ids 0 everything passes unchanged. With 5 in and 9 out, message 5 leaves as 9 and
    // others are ignored.
    if (m_msgIn == 0 && m_msgOut == 0)
        out = id;
    else if (id == m_msgIn)
        out = m_msgOut;
    else
        return 0;
    if (!m_pGeom || m_bSending)
        return 0;
    m_bSending = true;
    const uint32_t self = m_rEvent;
    ZGEOM* target = ZGEOM::RefToPtr(m_rTarget);
    // Only a group can be told recursively; any other target gets the single message even when
    // m_bRecursive is set.
    if (m_bRecursive && target && target->IsA<ZGROUP>())
        target->SendCommandRecursive(out, data, nullptr);
    else
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rTarget), out, data);
    DoneSending(this, self);
    return 0;
}

void ZRelayMessage::CopyData(ZEventBase* source)
{
    if (!source)
        return;
    const auto* from = static_cast<const ZRelayMessage*>(source);
    m_msgIn = from->m_msgIn;
    m_msgOut = from->m_msgOut;
    m_rTarget = from->m_rTarget;
}

void ZRelayMessageList::RelayMessage(void* data)
{
    if (!m_pGeom || m_bSending)
        return;
    m_bSending = true;
    const uint32_t self = m_rEvent;
    ZGEOM* geom = m_pGeom;
    // The receivers as they are now, taken before any is told.
    std::vector<REF> refs;
    for (int i = 0; i < m_Targets.Count(); ++i)
        refs.push_back(m_Targets.GetRefNr(i));
    for (size_t i = 0; i < refs.size(); ++i) {
        // Checked before each send, since the previous receiver may have removed this event and
        // m_msgOut is read from it. The list and the geom pointer are locals for the same reason.
        if (!ZEventBuffer::m_Instance || ZEventBuffer::m_Instance->ConvEventRefToPtr(self) != this)
            return;
        geom->SendCommand(static_cast<unsigned long>(refs[i]), m_msgOut, data);
    }
    DoneSending(this, self);
}

int ZRelayMessageList::Command(unsigned short id, void* data)
{
    if (id != m_msgIn)
        return 0;
    if (m_fDelay == 0.0f) {
        RelayMessage(data);
    } else {
        // The caller's data is not kept for a delayed relay, so FrameUpdate sends null. Another
        // m_msgIn during the wait sets the start time again and so begins the delay anew.
        m_fStartTime = static_cast<float>(Ticks()) * (1.0f / 1024.0f);
        ActivateFrameUpdate(false);
    }
    return 0;
}

void ZRelayMessageList::FrameUpdate()
{
    if (Ticks() < DueTicks(m_fStartTime, m_fDelay))
        return;
    RelayMessage(nullptr);
    DeactivateFrameUpdate();
}

bool ZRelayMessageList::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The start time is not reset after sending, so the due test is what tells a waiting relay
    // from a finished one.
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME && m_fDelay != 0.0f && m_fStartTime > 0.0f &&
        Ticks() < DueTicks(m_fStartTime, m_fDelay))
        ActivateFrameUpdate(false);
    return ok;
}

void ZRelayMessageList::CopyData(ZEventBase* source)
{
    if (!source)
        return;
    auto* from = static_cast<ZRelayMessageList*>(source);
    m_msgIn = from->m_msgIn;
    m_msgOut = from->m_msgOut;
    // Receivers are added to those already in this list.
    for (int i = 0; i < from->m_Targets.Count(); ++i)
        m_Targets.Add(from->m_Targets.GetRefNr(i));
    m_fDelay = from->m_fDelay;
    m_fStartTime = from->m_fStartTime;
}
