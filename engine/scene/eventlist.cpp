/*
 * Moves events between the idle list and the priority lists and runs their updates once per frame.
 * FrameUpdate keeps its place in m_pCursor and m_pCurrent, and the methods that remove or move a
 * single event adjust these before relinking it, so handlers can do so during the walk. DoInit
 * works from a copied list of refs instead.
 */
#include "engine/scene/eventlist.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"

ZEventList::~ZEventList()
{
    m_Idle.UnlinkAll();
    for (int p = kPriorities - 1; p >= 0; --p)
        m_Lists[p].UnlinkAll();
}

void ZEventList::AddEvent(ZEventBase* event)
{
    ++m_nEvents;
    m_Idle.AddPrev(&event->m_Link);
}

// Must run while the event is still linked, since it steps the cursor to the event's next
// neighbour. Clearing m_pCurrent makes FrameUpdate skip the time update of an event that left
// during its own frame update.
void ZEventList::Unhook(ZEventBase* event)
{
    if (m_pCursor == &event->m_Link)
        m_pCursor = m_pCursor->m_pNext;
    if (m_pCurrent == event)
        m_pCurrent = nullptr;
}

void ZEventList::RemoveEvent(ZEventBase* event)
{
    Unhook(event);
    --m_nEvents;
    event->m_Link.Unlink();
}

void ZEventList::ActivateFrameUpdate(ZEventBase* event)
{
    int priority = event->GetEventPriority();
    if (priority < 0 || priority >= kPriorities)
        ZFatalTrap("event list: priority %d of event %u is out of range", priority, event->m_rEvent);
    // m_pCurrent stays set, so an event that activates itself still gets its time update check.
    // The front of a list lies behind the cursor, so an event put into the list being walked waits
    // for the next frame.
    if (m_pCursor == &event->m_Link)
        m_pCursor = m_pCursor->m_pNext;
    event->m_Link.Unlink();
    m_Lists[priority].AddNext(&event->m_Link);
}

void ZEventList::DeactivateFrameUpdate(ZEventBase* event)
{
    Unhook(event);
    event->m_Link.Unlink();
    m_Idle.AddPrev(&event->m_Link);
}

void ZEventList::Clear()
{
    for (ZListBase& list : m_Lists)
        list.UnlinkAll();
    m_Idle.UnlinkAll();
    m_nEvents = 0;
}

void ZEventList::FrameUpdate()
{
    ZSysInterface* sys = g_pSysInterface;
    sys->m_FurtherTime = sys->m_FrameTime;
    bool paused = g_pEngineData->m_bPaused;
    ZEventBase* only = g_pEngineData->m_pOnlyUpdateEvent;
    for (int p = kPriorities - 1; p >= 0; --p) {
        ZListBase& list = m_Lists[p];
        m_pCursor = list.First();
        while (m_pCursor != &list) {
            ZEventBase* event = ZEventBase::FromLink(m_pCursor);
            m_pCurrent = event;
            m_pCursor = m_pCursor->m_pNext;
            if (only && only != event)
                continue;
            if (paused && !(event->m_lEventFlags & ZEventBase::kWhilePaused))
                continue;
            if (event->m_lActiveFlags & ZEventBase::kFrameUpdate) {
                if (event->m_bClassCall)
                    event->m_pGeom->ClassFrameUpdate();
                else
                    event->Call(ZEventBase::kFrameUpdate, nullptr, 0);
            }
            event = m_pCurrent;
            if (event && (event->m_lActiveFlags & ZEventBase::kTimeUpdate) &&
                sys->m_FrameTime.secs >= event->m_tNextTimeUpdate) {
                // Adds to the due time, not to the current time, so the rhythm does not drift: an
                // interval of 0.5 adds 512. An event several intervals late gets one call per
                // frame until it has caught up.
                event->m_tNextTimeUpdate += static_cast<int32_t>(event->m_fTimeInterval * 1024.0f);
                if (event->m_bClassCall)
                    event->m_pGeom->ClassTimeUpdate();
                else
                    event->Call(ZEventBase::kTimeUpdate, nullptr, 0);
            }
        }
    }
    m_pCursor = nullptr;
    m_pCurrent = nullptr;
}

void ZEventList::DoInit()
{
    if (m_nEvents <= 0)
        return;
    // Refs are copied first so that initialisation may move or destroy events. Each is resolved
    // again just before use, and one that no longer resolves is skipped.
    uint32_t* refs = new uint32_t[static_cast<unsigned>(m_nEvents)];
    int n = 0;
    auto collect = [&](ZListBase& list) {
        for (ZListNodeBase* node = list.First(); node != &list && n < m_nEvents; node = node->m_pNext)
            refs[n++] = ZEventBase::FromLink(node)->m_rEvent;
    };
    for (ZListBase& list : m_Lists)
        collect(list);
    collect(m_Idle);
    for (int i = 0; i < n; ++i) {
        if (ZEventBase* event = ZEventBuffer::m_Instance->ConvEventRefToPtr(refs[i]))
            ZEventBase::DoInit(event);
    }
    delete[] refs;
}
