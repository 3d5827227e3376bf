/*
 * Runs the life of an event from construction to destruction and files it for the updates it asks
 * for. The constructor registers the event and takes its ref; DoInit or ChangeStatus then raises
 * the status through the virtual hooks in WalkStatus, and Call delivers DoEvent between
 * initialisation and running. Hooks may remove or destroy their own event, so callers keep the ref
 * and convert it again before they touch the event. Activation methods only set flags, which
 * ChangeEventActivity compares with what is already filed. An event buffer must exist for the
 * whole life of an event.
 */
#include "engine/scene/eventbase.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/skipsavegroup.h"

#include <cstddef>
#include <cstring>

int ZEventBase::m_DefaultStatus = 0;
int ZEventBase::m_DirectRef = 0;
const RTP::ZPropertyInfo ZEventBase::Info = {nullptr, &RTP::cBase::Info, "ZEventBase"};

namespace {

// The phase that staggers first time updates: 0, 0.1, ..., 0.9 in turn.
float TakeTimeUpdatePhase()
{
    float phase = g_pEngineData->m_fTimeUpdatePhase;
    float next = phase + 0.1f;
    g_pEngineData->m_fTimeUpdatePhase = next >= 1.0f ? 0.0f : next;
    return phase;
}

// Construction and destruction both need the buffer, so it has to outlive the events in it.
ZEventBuffer& Buffer()
{
    if (!ZEventBuffer::m_Instance)
        ZFatalTrap("scene: an event is made or destroyed without an event buffer");
    return *ZEventBuffer::m_Instance;
}

}  // namespace

// The event is registered while m_rEvent is still 0; the ref comes last but is valid before a
// derived constructor body runs. m_nRamWords is left out of the initialisers because the buffer
// has already written it.
ZEventBase::ZEventBase()
    : m_fTimeInterval(0.1f),
      m_tNextTimeUpdate(0),
      m_lEventFlags(0),
      m_bClassCall(0),
      m_eStatus(eStatusCreated),
      m_pGeom(nullptr)
{
    float phase = TakeTimeUpdatePhase();
    // A phase of 0.5 gives 0.5 * 0.1 * 1024 = 51.2, cut to 51, so events made in the same frame do
    // not all fall due together.
    m_tNextTimeUpdate = g_pSysInterface->m_FrameTime.secs + static_cast<int32_t>(phase * 0.1f * 1024.0f);
    g_pEngineData->NewEventClass(this);
    g_pEngineData->m_EventList.AddEvent(this);
    // m_DirectRef carries a saved index plus one, so index 0 can be told from no request. It is
    // cleared before use, so only one event takes the saved ref.
    if (m_DirectRef != 0) {
        uint32_t index = static_cast<uint32_t>(m_DirectRef - 1);
        m_DirectRef = 0;
        m_rEvent = Buffer().AllocRefDirect(this, index);
    } else {
        m_rEvent = Buffer().AllocRef(this);
    }
}

// Once the ref is freed it no longer converts to this event, which is how ChangeStatus, Delete and
// Call notice a destruction.
ZEventBase::~ZEventBase()
{
    if (m_pGeom)
        m_pGeom->RemoveEventFromList(this);
    Buffer().FreeRef(m_rEvent);
    g_pEngineData->m_EventList.RemoveEvent(this);
    g_pEngineData->DeleteEventClass(this);
    // FromLink computes an event from its node alone, so a node left in a list would lead into
    // freed memory.
    m_Link.Unlink();
}

// Member offsets of the event: fixed for the class (single inheritance from its bases).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
namespace {
constexpr size_t kLinkOffset = offsetof(ZEventBase, m_Link);
constexpr size_t kRamWordsOffset = offsetof(ZEventBase, m_nRamWords);
}  // namespace
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

ZEventBase* ZEventBase::FromLink(ZListNodeBase* link)
{
    return reinterpret_cast<ZEventBase*>(reinterpret_cast<char*>(link) - kLinkOffset);
}

void ZEventBase::StoreRamWords(void* memory, uint16_t words)
{
    // No event exists in this memory yet, so the count is copied in as bytes at the member's
    // offset rather than assigned through a pointer.
    std::memcpy(static_cast<char*>(memory) + kRamWordsOffset, &words, sizeof words);
}

void ZEventBase::Destroy(ZEventBase* event)
{
    // The word count is read first because the member is gone once the destructor has run, and
    // FreeEventRam needs it to find the block size.
    unsigned words = event->m_nRamWords;
    void* memory = event;
    event->~ZEventBase();
    Buffer().FreeEventRam(memory, words);
}

// Each hook runs while the status still has its old value, and the status rises by one afterwards.
// From 0 to 5 the calls are Init, Init2, nothing at status 2, PostInit and PostInit2. A target at
// or below the current status changes nothing.
void ZEventBase::WalkStatus(int target)
{
    // An event that never reached running is marked deleted at once, so End is not called for it.
    if (target >= eStatusEnding && m_eStatus <= eStatusPostInit) {
        m_eStatus = eStatusDeleted;
        return;
    }
    while (m_eStatus < target) {
        int current = m_eStatus;
        switch (current) {
        case eStatusCreated: Init(); break;
        case eStatusInit: Init2(); break;
        case eStatusBeforePostInit: PostInit(); break;
        case eStatusPostInit: PostInit2(); break;
        case eStatusEnding: End(); break;
        default: break;
        }
        if (m_eStatus > current) {
            // The hook moved the status itself (Remove): go on from there, and let an ending
            // that began below the running status complete.
            if (m_eStatus == eStatusEnding && target < eStatusEnding)
                target = eStatusDeleted;
            continue;
        }
        m_eStatus = static_cast<uint8_t>(current + 1);
    }
}

ZEventBase* ZEventBase::ChangeStatus(ZEventBase* event, EStatus target, bool free)
{
    if (!event)
        return nullptr;
    // The ref is copied while the event surely exists. Comparing by ref also tells this event from
    // a new one placed at the same address.
    uint32_t ref = event->m_rEvent;
    event->WalkStatus(target);
    // A hook that destroyed its own event leaves nothing to touch.
    if (Buffer().ConvEventRefToPtr(ref) != event)
        return nullptr;
    if (event->m_eStatus == eStatusDeleted && free) {
        Destroy(event);
        return nullptr;
    }
    return event;   // without the free flag a deleted event stays the caller's to free
}

// With m_DefaultStatus at 0 a new event stays created and no hook runs; an event already marked
// deleted is destroyed.
ZEventBase* ZEventBase::DoInit(ZEventBase* event)
{
    return ChangeStatus(event, static_cast<EStatus>(m_DefaultStatus), true);
}

// End runs for a running or ending event only; one in status 0-4 or already deleted goes straight
// to Destroy.
void ZEventBase::Delete(ZEventBase* event)
{
    if (!event)
        return;
    uint32_t ref = event->m_rEvent;
    if (event->m_eStatus <= eStatusPostInit) {
        event->m_eStatus = eStatusDeleted;
    } else if (event->m_eStatus < eStatusDeleted) {
        // The status moves to ending before End runs, so a Call made from inside End delivers
        // nothing.
        if (event->m_eStatus == eStatusRunning)
            event->m_eStatus = eStatusEnding;
        event->End();
        if (Buffer().ConvEventRefToPtr(ref) != event)
            return;
        event->m_eStatus = eStatusDeleted;
    }
    Destroy(event);
}

bool ZEventBase::Call(unsigned kind, void* data, int arg)
{
    // An event that is only created, is ending or is deleted gets no DoEvent, yet the result is
    // true because this call did not destroy it.
    if (m_eStatus < eStatusInit || m_eStatus > eStatusRunning)
        return true;
    uint32_t ref = m_rEvent;
    DoEvent(static_cast<int>(kind), arg, data);
    if (Buffer().ConvEventRefToPtr(ref) != this)
        return false;
    // DoEvent may have called Remove on a running event, which only marks it; the ending is
    // completed here.
    if (m_eStatus == eStatusEnding) {
        End();
        if (Buffer().ConvEventRefToPtr(ref) != this)
            return false;
        m_eStatus = eStatusDeleted;
    }
    if (m_eStatus == eStatusDeleted)
        Destroy(this);
    return true;
}

// Only the status changes, so a hook can call this on its own event and still use its members. An
// ending or deleted event is left as it is.
void ZEventBase::Remove()
{
    if (m_eStatus <= eStatusPostInit)
        m_eStatus = eStatusDeleted;
    else if (m_eStatus == eStatusRunning)
        m_eStatus = eStatusEnding;
}

void ZEventBase::ActivateFrameUpdate(bool alsoWhilePaused)
{
    // The pause choice is stored before the early return, so a repeated activation can change it
    // without filing the event again.
    if (alsoWhilePaused)
        m_lEventFlags |= kWhilePaused;
    else
        m_lEventFlags &= ~kWhilePaused;
    if (m_lEventFlags & kFrameUpdate)
        return;
    m_lEventFlags |= kFrameUpdate;
    ChangeEventActivity();
}

// The event stays in the list if it still wants time updates, since both kinds share one listing.
void ZEventBase::DeactivateFrameUpdate()
{
    m_lEventFlags &= ~kFrameUpdate;
    ChangeEventActivity();
}

void ZEventBase::DeactivateTimeUpdate()
{
    m_lEventFlags &= ~kTimeUpdate;
    ChangeEventActivity();
}

void ZEventBase::DeactivateScheduleUpdate()
{
    m_lEventFlags &= ~kSchedUpdate;
    ChangeEventActivity();
}

// An interval of zero or less keeps the previous one, 0.1 at first. A repeated activation still
// sets a new due time: interval 2 with phase 0.3 gives 614 added to the frame time.
void ZEventBase::ActivateTimeUpdate(float interval)
{
    if (interval > 0.0f)
        m_fTimeInterval = interval;
    float phase = TakeTimeUpdatePhase();
    m_tNextTimeUpdate = g_pSysInterface->m_FrameTime.secs + static_cast<int32_t>(m_fTimeInterval * phase * 1024.0f);
    if (m_lEventFlags & kTimeUpdate)
        return;
    m_lEventFlags |= kTimeUpdate;
    ChangeEventActivity();
}

// Only differences from m_lActiveFlags reach the lists, so repeated calls do not add an event
// twice. Adding kFrameUpdate to a filed kTimeUpdate just updates the record.
void ZEventBase::ChangeEventActivity()
{
    uint32_t wanted = m_lEventFlags;
    // An inactive object takes its events out of the lists, but m_lEventFlags keeps the requests;
    // another call after the control bit clears files them again.
    if (m_pGeom && m_pGeom->m_pBaseGeom && (m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive))
        wanted = 0;
    const uint32_t listed = kFrameUpdate | kTimeUpdate;
    if ((wanted & listed) && !(m_lActiveFlags & listed))
        g_pEngineData->m_EventList.ActivateFrameUpdate(this);
    else if (!(wanted & listed) && (m_lActiveFlags & listed))
        g_pEngineData->m_EventList.DeactivateFrameUpdate(this);
    if ((wanted & kSchedUpdate) && !(m_lActiveFlags & kSchedUpdate))
        g_pEngineData->GetEventScheduler()->AddEvent(this);
    else if (!(wanted & kSchedUpdate) && (m_lActiveFlags & kSchedUpdate))
        g_pEngineData->GetEventScheduler()->RemoveEvent(this);
    m_lActiveFlags = wanted & kActiveMask;
}

// Switching off clears the pointer only if it names this event, so another event's claim survives.
void ZEventBase::OnlyUpdateMe(bool on)
{
    if (on)
        g_pEngineData->m_pOnlyUpdateEvent = this;
    else if (g_pEngineData->m_pOnlyUpdateEvent == this)
        g_pEngineData->m_pOnlyUpdateEvent = nullptr;
}

bool ZEventBase::SkipSave() const
{
    // Before the class is registered it has no id; nothing is of it then.
    if (ZSkipSaveGroup::m_Mask == 0)
        return false;
    // The search starts at the event's own object and climbs through the parent groups; an event
    // without an object gives false.
    for (ZGEOM* geom = m_pGeom; geom; geom = geom->m_pBaseGeom ? geom->m_pBaseGeom->ParentGroup() : nullptr) {
        if ((geom->GetObjectId() & ZSkipSaveGroup::m_Mask) == ZSkipSaveGroup::m_Id)
            return true;
    }
    return false;
}
