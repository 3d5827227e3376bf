/*
 * Runs script threads and keeps them in circular lists. A list stores only its last entry, whose
 * m_pNext is the front. Sleep times count 1/1024 seconds and are relative while a thread is
 * pending; InsertSorted turns them into absolute wake times. Changing a listed thread's sleep or
 * priority only flags it, and the list hands it to the scheduler's AttachEvent once it comes to
 * the front.
 */
#include "engine/scene/scheduledevent.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduler.h"

namespace {

// Gives null without an event buffer, as after NukeSceneStatics; Run then calls nothing and Fork
// makes no thread.
ZEventBase* EventOf(uint32_t ref)
{
    return ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
}

}  // namespace

ZPoolAllocator& ZScheduledEvent::s_PoolAllocator = g_ScheduledEventPool;
// The event whose script is being called, 0 between calls.
uint32_t ZScheduledEvent::s_rEvent = 0;

ZScheduledEvent::ZScheduledEvent(uint32_t eventRef) : m_rEvent(eventRef) {}

void* ZScheduledEvent::operator new(size_t size)
{
    void* p = s_PoolAllocator.Alloc(static_cast<uint32_t>(size));
    if (!p)
        ZFatalTrap("scheduler: no room for another script thread");
    return p;
}

void ZScheduledEvent::operator delete(void* p)
{
    s_PoolAllocator.Free(p);
}

void ZScheduledEvent::Run()
{
    m_lFlags &= ~kRunning;
    s_rEvent = 0;
}

void ZScheduledScript::Run()
{
    // The flag covers the whole call, so a script that changes its own priority is not marked
    // pending by SetPriority.
    m_lFlags |= kRunning;
    if (ZEventBase* event = EventOf(m_rEvent)) {
        event->m_pScheduled = this;
        s_rEvent = m_rEvent;
        event->Call(ZEventBase::kSchedUpdate, nullptr, 0);
        s_rEvent = 0;
    }
    // The thread is still used after the call, so the script must not delete it while it runs.
    m_lFlags &= ~kRunning;
}

void ZScheduledEvent::Fork(ZScheduledEvent* other)
{
    // The threads of one event form a ring. When A forks B, each points to the other; when A then
    // forks C, the ring runs A, C, B and back to A.
    other->m_pNextThread = m_pNextThread ? m_pNextThread : this;
    m_pNextThread = other;
    other->m_lFlags = (other->m_lFlags & ~kPriorityMask) | GetPriority() | kPending;
    if (ZScheduledUpdate* scheduler = ZScheduledUpdate::s_pScheduler)
        scheduler->m_RunLists[GetPriority()].Insert(other);
}

ZScheduledEvent* ZScheduledEvent::Fork()
{
    if (!EventOf(m_rEvent))
        return nullptr;
    ZScheduledEvent* entry = new ZScheduledEvent(m_rEvent);
    Fork(entry);
    return entry;
}

ZScheduledEvent* ZScheduledScript::Fork()
{
    if (!EventOf(m_rEvent))
        return nullptr;
    ZScheduledEvent* entry = new ZScheduledScript(m_rEvent);
    ZScheduledEvent::Fork(entry);
    return entry;
}

void ZScheduledEvent::Sleep(float seconds)
{
    // Half a second becomes 512; any negative time stops the thread.
    int32_t sleep = seconds < 0.0f ? kStopped : static_cast<int32_t>(seconds * 1024.0f);
    if (sleep != m_tSleep) {
        m_tSleep = sleep;
        m_lFlags |= kPending;
        ZScheduledUpdate::s_bSleeperChanged = true;
    }
    // A null m_pNext means the thread is on no list, since even a lone entry points to itself. A
    // listed thread stays where it is until its list files it.
    if (!m_pNext) {
        m_lFlags |= kPending;
        if (ZScheduledUpdate::s_pScheduler)
            ZScheduledUpdate::s_pScheduler->AttachEvent(this);
    }
}

unsigned ZScheduledEvent::SetPriority(unsigned priority)
{
    unsigned old = GetPriority();
    m_lFlags = (m_lFlags & ~kPriorityMask) | (priority & kPriorityMask);
    // Only a thread that is ready but not running is flagged, along with the run list of its old
    // priority.
    if (!IsRunning() && m_tSleep == 0) {
        m_lFlags |= kPending;
        ZScheduledUpdate::s_bPriorityChange[old] = true;
        ZScheduledUpdate::s_bSleeperChanged = true;
    }
    return old;
}

float ZScheduledEvent::GetSleepTimeLeft() const
{
    // A wait for the next frame has no time left to tell: the thread is due at the next pass.
    if (m_tSleep == kNextFrame)
        return 0.0f;
    // A pending time is still relative, so 512 reads as 0.5 seconds; negative marks are converted
    // the same way and stay negative.
    if (m_tSleep < 0 || IsPending())
        return static_cast<float>(m_tSleep) / 1024.0f;
    // Here m_tSleep is a wake time: 3072 at frame time 2048 leaves 1 second. An overdue thread
    // gives 0.
    float left = static_cast<float>(m_tSleep - g_pSysInterface->m_FrameTime.secs) / 1024.0f;
    return left > 0.0f ? left : 0.0f;
}

void ZScheduledEventList::Insert(ZScheduledEvent* entry)
{
    if (!m_pLast) {
        entry->m_pNext = entry;
    } else {
        entry->m_pNext = m_pLast->m_pNext;
        m_pLast->m_pNext = entry;
    }
    m_pLast = entry;
}

void ZScheduledEventList::InsertSorted(ZScheduledEvent* entry, int32_t time)
{
    entry->m_tSleep += time;
    const int32_t wake = entry->m_tSleep;
    ZScheduledEvent* finger = m_pFinger;
    // The finger is the last sorted insertion and saves walking from the front. It serves only if
    // it still has the wake time recorded for it and does not wake after the new entry.
    const bool fromFinger =
        finger && !finger->IsPending() && finger->m_tSleep == m_tFinger && m_tFinger <= wake;
    m_pFinger = entry;
    m_tFinger = wake;
    // Pending entries hold a relative time or a mark, not a wake time: they are passed over, so
    // an entry removed or re-slept at the tail cannot hold a new sleeper behind later ones. The
    // walk from the front would pass every entry up to a usable finger.
    if (m_pLast) {
        ZScheduledEvent* previous = fromFinger ? finger : m_pLast;
        bool first = !fromFinger;
        // Starting at the last entry makes the front the first one examined, and the flag lets
        // that first step happen. If the finger is itself the last entry, the walk is skipped and
        // the new one is appended.
        while (first || previous != m_pLast) {
            first = false;
            ZScheduledEvent* next = previous->m_pNext;
            // The strict comparison puts equal wake times in order of arrival: a new 200 among
            // 100, 200, 300 goes just before 300.
            if (!next->IsPending() && next->m_tSleep > wake) {
                entry->m_pNext = next;
                previous->m_pNext = entry;
                return;
            }
            previous = next;
        }
    }
    Insert(entry);
}

void ZScheduledEventList::InsertAfter(ZScheduledEvent* previous, ZScheduledEvent* entry)
{
    // The finger stands for a sorted insertion's place; one put in by hand may stand before it.
    m_pFinger = nullptr;
    if (!m_pLast || previous == m_pLast) {
        Insert(entry);
        return;
    }
    // A null previous means the front, which follows the last entry in the ring.
    if (!previous)
        previous = m_pLast;
    entry->m_pNext = previous->m_pNext;
    previous->m_pNext = entry;
}

// Takes the entry before the one to remove, because the links run one way. The removed entry is
// unlinked, not deleted.
ZScheduledEvent* ZScheduledEventList::RemoveEntry(ZScheduledEvent* previous)
{
    ZScheduledEvent* entry = previous->m_pNext;
    if (entry == m_pFinger)
        m_pFinger = nullptr;
    if (entry == previous) {
        m_pLast = nullptr;
    } else {
        previous->m_pNext = entry->m_pNext;
        if (entry == m_pLast)
            m_pLast = previous;
    }
    // Sleep relies on this null to see that the thread must be attached again.
    entry->m_pNext = nullptr;
    return entry;
}

void ZScheduledEventList::FilePendingFront()
{
    while (m_pLast && m_pLast->m_pNext->IsPending()) {
        ZScheduledUpdate* scheduler = ZScheduledUpdate::s_pScheduler;
        // The entry must be off this list before AttachEvent links it elsewhere, as it has a
        // single m_pNext. Without a scheduler it just leaves the list.
        ZScheduledEvent* entry = RemoveFront();
        if (scheduler)
            scheduler->AttachEvent(entry);
        else
            entry->m_lFlags &= ~ZScheduledEvent::kPending;
    }
}

ZScheduledEvent* ZScheduledEventList::First()
{
    FilePendingFront();
    return Front();
}

ZScheduledEvent* ZScheduledEventList::Remove()
{
    FilePendingFront();
    return RemoveFront();
}

// Walks the whole ring, pending entries included.
int ZScheduledEventList::Count() const
{
    if (!m_pLast)
        return 0;
    int n = 0;
    const ZScheduledEvent* entry = m_pLast;
    do {
        ++n;
        entry = entry->m_pNext;
    } while (entry != m_pLast);
    return n;
}
