#include "engine/scene/scheduler.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"

#include <SDL3/SDL_log.h>

#include <cstring>

ZScheduledUpdate* ZScheduledUpdate::s_pScheduler = nullptr;
unsigned long ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
bool ZScheduledUpdate::s_bSleeperChanged = false;
bool ZScheduledUpdate::s_bPriorityChange[kPriorities] = {};
bool ZScheduledUpdate::s_bReported = false;

namespace {

int32_t FrameTimeNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

uint64_t CycleCounter()
{
    return g_pSysInterface->TimeStampCounter(__FILE__, __LINE__);
}

}  // namespace

ZScheduledUpdate::ZScheduledUpdate()
{
    s_pScheduler = this;
}

ZScheduledUpdate::~ZScheduledUpdate()
{
    // Pending entries are filed first: a thread stopped meanwhile leaves the lists, one that
    // changed its list is reaped from the new one.
    FilePending(m_Sleepers, false, -1);
    FilePending(m_NextFrame, false, -1);
    for (ZScheduledEventList& list : m_RunLists)
        FilePending(list, false, -1);
    while (!m_Sleepers.IsEmpty())
        Reap(m_Sleepers.RemoveFront());
    while (!m_NextFrame.IsEmpty())
        Reap(m_NextFrame.RemoveFront());
    for (ZScheduledEventList& list : m_RunLists) {
        while (!list.IsEmpty())
            Reap(list.RemoveFront());
    }
    if (s_pScheduler == this)
        s_pScheduler = nullptr;
}

void ZScheduledUpdate::AddEvent(ZEventBase* event)
{
    if (event->m_pScheduled)
        ZFatalTrap("scheduler: event %u is scheduled twice", event->m_rEvent);
    const char* name = event->EventName();
    ZScheduledEvent* entry = name && std::strcmp(name, "ScriptC") == 0
                                 ? static_cast<ZScheduledEvent*>(new ZScheduledScript(event->m_rEvent))
                                 : new ZScheduledEvent(event->m_rEvent);
    event->m_pScheduled = entry;
    m_RunLists[0].Insert(entry);
}

void ZScheduledUpdate::RemoveEvent(ZEventBase* event)
{
    ZScheduledEvent* entry = event->m_pScheduled;
    if (!entry)
        ZFatalTrap("scheduler: event %u has no thread to remove", event->m_rEvent);
    entry->m_tSleep = ZScheduledEvent::kTerminated;
    if (!entry->IsRunning())
        entry->m_lFlags |= ZScheduledEvent::kPending;
    event->m_pScheduled = nullptr;
}

void ZScheduledUpdate::SetEvent(ZEventBase* event, ZScheduledEvent* entry)
{
    if (event) {
        event->m_pScheduled = entry;
    } else if (!s_bReported) {
        s_bReported = true;
        SDL_Log("scheduledevent: a reaped fork outlived its event");
    }
}

void ZScheduledUpdate::Reap(ZScheduledEvent* entry)
{
    if (ZEventBuffer::m_Instance) {
        ZScheduledEvent* predecessor = nullptr;
        if (entry->m_pNextThread) {
            predecessor = entry->m_pNextThread;
            while (predecessor->m_pNextThread != entry)
                predecessor = predecessor->m_pNextThread;
            predecessor->m_pNextThread = entry->m_pNextThread == predecessor ? nullptr : entry->m_pNextThread;
        }
        ZEventBase* event = ZEventBuffer::m_Instance->ConvEventRefToPtr(entry->m_rEvent);
        // The event keeps pointing at a live thread: the reaped one hands it on only when the
        // event pointed at it (an event may have been given a new thread meanwhile). An event
        // gone with its last thread (a script that ended in its run removes its event before
        // the thread is reaped) leaves nothing to hand on; only a thread that goes on running
        // without its event is worth a word.
        if (event ? event->m_pScheduled == entry
                  : predecessor && predecessor->m_tSleep != ZScheduledEvent::kTerminated)
            SetEvent(event, predecessor);
    }
    delete entry;
}

void ZScheduledUpdate::AttachEvent(ZScheduledEvent* entry)
{
    if (!entry->IsPending())
        return;
    entry->m_lFlags &= ~ZScheduledEvent::kPending;
    if (entry->m_tSleep == 0)
        m_RunLists[entry->GetPriority()].Insert(entry);
    else if (entry->m_tSleep > 0)
        m_Sleepers.InsertSorted(entry, FrameTimeNow());
    else if (entry->m_tSleep == ZScheduledEvent::kNextFrame)
        m_NextFrame.Insert(entry);
    else if (entry->m_tSleep == ZScheduledEvent::kTerminated)
        Reap(entry);
    // Stopped: in no list until Sleep files it again.
}

void ZScheduledUpdate::FilePending(ZScheduledEventList& list, bool onlyChangedPriority, int listPriority)
{
    if (list.IsEmpty())
        return;
    // The entries to file are taken out first and filed after the walk: a filed entry may come
    // back into this very list (a changed sleep goes back into the sleep list), and the walk
    // must meet every entry once.
    ZScheduledEvent* taken = nullptr;
    ZScheduledEvent** tail = &taken;
    ZScheduledEvent* previous = list.Last();
    while (!list.IsEmpty()) {
        ZScheduledEvent* entry = previous->m_pNext;
        const bool last = entry == list.Last();
        if (!entry->IsPending()) {
            previous = entry;
        } else if (onlyChangedPriority && entry->m_tSleep == 0 &&
                   static_cast<int>(entry->GetPriority()) == listPriority) {
            // Only its priority changed, back to this list: it stays where it is. An entry
            // removed or told to sleep meanwhile is filed by its new state below.
            entry->m_lFlags &= ~ZScheduledEvent::kPending;
            previous = entry;
        } else {
            list.RemoveEntry(previous);
            *tail = entry;
            tail = &entry->m_pNext;
        }
        if (last)
            break;
    }
    while (taken) {
        ZScheduledEvent* entry = taken;
        taken = entry->m_pNext;
        entry->m_pNext = nullptr;
        AttachEvent(entry);
    }
}

void ZScheduledUpdate::WakeSleepingThreads(int32_t now)
{
    while (!m_Sleepers.IsEmpty()) {
        ZScheduledEvent* first = m_Sleepers.Front();
        if (first->IsPending()) {
            AttachEvent(m_Sleepers.RemoveFront());
            continue;
        }
        if (first->m_tSleep <= now) {
            m_Sleepers.RemoveFront();
            first->m_tSleep = 0;
            m_RunLists[first->GetPriority()].Insert(first);
            continue;
        }
        if (s_bSleeperChanged) {
            s_bSleeperChanged = false;
            FilePending(m_Sleepers, false, -1);
            for (int p = 0; p < kPriorities; ++p) {
                if (s_bPriorityChange[p]) {
                    s_bPriorityChange[p] = false;
                    FilePending(m_RunLists[p], true, p);
                }
            }
        }
        return;
    }
}

void ZScheduledUpdate::WakeNextFrameThreads()
{
    // The list is taken whole first: an entry filed again below may come back into it.
    ZScheduledEvent* last = m_NextFrame.m_pLast;
    m_NextFrame.m_pLast = nullptr;
    if (!last)
        return;
    ZScheduledEvent* entry = last->m_pNext;
    for (;;) {
        ZScheduledEvent* next = entry->m_pNext;
        const bool end = entry == last;
        entry->m_pNext = nullptr;
        if (entry->m_tSleep == ZScheduledEvent::kNextFrame) {
            entry->m_lFlags &= ~ZScheduledEvent::kPending;
            entry->m_tSleep = 0;
            m_RunLists[entry->GetPriority()].Insert(entry);
        } else {
            entry->m_lFlags |= ZScheduledEvent::kPending;
            AttachEvent(entry);
        }
        if (end)
            break;
        entry = next;
    }
}

void ZScheduledUpdate::AdvancePriority()
{
    if (++m_iPriority >= kPriorities) {
        m_iPriority = 0;
        m_iCredit = kFullCredit;
    }
}

bool ZScheduledUpdate::DoesPriorityRun()
{
    int p = m_iPriority;
    unsigned credit = m_Credits[p] + static_cast<unsigned>(m_iCredit);
    m_iCredit >>= 1;
    bool run = credit >= kFullCredit;
    if (run)
        credit -= kFullCredit;
    m_Credits[p] = static_cast<uint16_t>(credit);
    AdvancePriority();
    return run;
}

void ZScheduledUpdate::AfterRun(ZScheduledEvent* entry, int listPriority, int32_t now)
{
    ZScheduledEventList& list = m_RunLists[listPriority];
    int32_t sleep = entry->m_tSleep;
    if (sleep == 0 && static_cast<int>(entry->GetPriority()) == listPriority)
        return;
    // The entry leaves the list (it is still the front unless its run reordered the list) and
    // is filed by its state now.
    ZScheduledEvent* previous = list.Last();
    while (previous->m_pNext != entry) {
        previous = previous->m_pNext;
        if (previous == list.Last())
            ZFatalTrap("scheduler: a thread left its run list while it ran");
    }
    list.RemoveEntry(previous);
    entry->m_lFlags &= ~ZScheduledEvent::kPending;
    if (sleep == 0)
        m_RunLists[entry->GetPriority()].Insert(entry);
    else if (sleep > 0)
        m_Sleepers.InsertSorted(entry, now);
    else if (sleep == ZScheduledEvent::kNextFrame)
        m_NextFrame.Insert(entry);
    else if (sleep == ZScheduledEvent::kTerminated)
        Reap(entry);
}

ZScheduledEventList* ZScheduledUpdate::ListOf(const ZScheduledEvent* entry, ZScheduledEvent** previous)
{
    if (!entry->m_pNext)
        return nullptr;
    for (int l = 0; l <= kSleepList; ++l) {
        ZScheduledEventList& list = List(l);
        ZScheduledEvent* at = list.Last();
        if (!at)
            continue;
        do {
            if (at->m_pNext == entry) {
                *previous = at;
                return &list;
            }
            at = at->m_pNext;
        } while (at != list.Last());
    }
    return nullptr;
}

ZScheduledUpdate::SPlace ZScheduledUpdate::PlaceOf(const ZScheduledEvent* entry,
                                                   bool (*counts)(const ZScheduledEvent*)) const
{
    SPlace place;
    place.m_bPending = entry->IsPending();
    place.m_bSleeperChanged = s_bSleeperChanged;
    ZScheduledEvent* previous = nullptr;
    const ZScheduledEventList* list = const_cast<ZScheduledUpdate*>(this)->ListOf(entry, &previous);
    if (!list)
        return place;
    place.m_iList = list == &m_NextFrame ? kNextFrameList
                    : list == &m_Sleepers ? kSleepList
                                          : static_cast<int>(list - m_RunLists);
    if (place.m_iList < kPriorities)
        place.m_bPriorityChange = s_bPriorityChange[place.m_iList];
    uint32_t turn = 1;
    for (const ZScheduledEvent* e = list->Front(); e != entry; e = e->m_pNext)
        turn += counts(e) ? 1u : 0u;
    place.m_lTurn = turn;
    return place;
}

void ZScheduledUpdate::PutAt(ZScheduledEvent* entry, int list, uint32_t turn,
                             uint32_t (*turnOf)(const ZScheduledEvent*))
{
    ZScheduledEvent* previous = nullptr;
    if (ZScheduledEventList* holder = ListOf(entry, &previous))
        holder->RemoveEntry(previous);
    if (list < 0 || list > kSleepList) {
        AttachEvent(entry);
        return;
    }
    ZScheduledEventList& into = List(list);
    const bool sorted = list == kSleepList && !entry->IsPending();
    ZScheduledEvent* after = nullptr;
    if (ZScheduledEvent* last = into.Last()) {
        for (ZScheduledEvent* e = last->m_pNext;; e = e->m_pNext) {
            const uint32_t other = turnOf(e);
            if (other > turn || (sorted && other == 0 && !e->IsPending() && e->m_tSleep > entry->m_tSleep))
                break;
            after = e;
            if (e == last)
                break;
        }
    }
    into.InsertAfter(after, entry);
}

void ZScheduledUpdate::FileAfterTurn(ZScheduledEvent* entry, int priority)
{
    AfterRun(entry, priority, FrameTimeNow());
}

void ZScheduledUpdate::ScheduleEvents()
{
    if (g_pEngineData && g_pEngineData->m_bPaused)
        return;
    int32_t now = FrameTimeNow();
    uint64_t start = CycleCounter();
    WakeNextFrameThreads();
    WakeSleepingThreads(now);
    if (CycleCounter() - start >= m_lMaxCyclesToRun)
        return;
    int emptyInRow = 0;
    for (;;) {
        int p = m_iPriority;
        ZScheduledEventList& list = m_RunLists[p];
        ZScheduledEvent* entry = list.First();
        if (!entry) {
            AdvancePriority();
            if (++emptyInRow >= kPriorities)
                return;
        } else if (!DoesPriorityRun()) {
            emptyInRow = 0;
        } else {
            entry->Run();
            AfterRun(entry, p, now);
            list.First();
            list.Rotate();
            emptyInRow = 0;
        }
        if (CycleCounter() - start >= m_lMaxCyclesToRun)
            return;
    }
}
