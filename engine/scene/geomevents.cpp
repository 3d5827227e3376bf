// The events attached to a scene object: their list, activity, calls and commands. Every walk
// goes over the list in order of attachment and drops refs that no longer name an event.
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/messagetrace.h"
#include "engine/script/scriptmsgtrace.h"

#include <vector>

namespace {

// A work list of events that lives on the stack for the common sizes.
class SEventBatch {
public:
    // Up to 32 events use the inline array; a capacity of 33 allocates on the heap. The entries
    // start uninitialized, so only the count returned by CollectEvents may be read.
    explicit SEventBatch(unsigned capacity)
        : m_pEvents(capacity <= kInline ? m_aInline : new ZEventBase*[capacity]), m_nCapacity(capacity)
    {
    }
    ~SEventBatch()
    {
        if (m_pEvents != m_aInline)
            delete[] m_pEvents;
    }
    // A copied batch would point into the other's inline array or delete the same heap block
    // twice.
    SEventBatch(const SEventBatch&) = delete;
    SEventBatch& operator=(const SEventBatch&) = delete;
    ZEventBase** Data() { return m_pEvents; }
    unsigned Capacity() const { return m_nCapacity; }

private:
    static constexpr unsigned kInline = 32;
    ZEventBase* m_aInline[kInline];
    ZEventBase** m_pEvents;
    unsigned m_nCapacity;
};

}  // namespace

// Refs are turned into pointers only through the event buffer. Callers must expect null, both for
// a ref that no longer names an event and when no buffer exists.
ZEventBase* ZGEOM::EventOf(unsigned ref) const
{
    return ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
}

// Writes the live events to out and returns how many were written. Callers size the batch from the
// list's count just before, which suffices because this walk only shrinks the list. Past the
// capacity it still removes stale refs.
unsigned ZGEOM::CollectEvents(ZEventBase** out, unsigned capacity)
{
    if (!m_pExData)
        return 0;
    ZGeomEventList& list = m_pExData->m_EventList;
    unsigned n = 0;
    for (unsigned i = 0; i < list.Count();) {
        unsigned ref = list.GetValueNr(i);
        ZEventBase* event = EventOf(ref);
        if (!event) {
            list.Remove(ref);
            // The index stays put because the next ref has moved into this place. With refs 5, 7,
            // 9 and 7 stale, i stays 1 and finds 9 next; advancing would skip it.
            continue;
        }
        if (n < capacity)
            out[n++] = event;
        ++i;
    }
    return n;
}

ZEventBase* ZGEOM::FindClassCallEvent()
{
    if (!m_pExData)
        return nullptr;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i) {
        if (batch.Data()[i]->m_bClassCall)
            return batch.Data()[i];
    }
    return nullptr;
}

void ZGEOM::ChangeEventsActivity()
{
    if (!m_pExData)
        return;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i)
        batch.Data()[i]->ChangeEventActivity();
}

// Switching on initializes the events before their activity is updated; switching off only updates
// the activity.
void ZGEOM::Activate(bool on)
{
    if (on && ChkEvents()) {
        SEventBatch batch(m_pExData->m_EventList.Count());
        unsigned n = CollectEvents(batch.Data(), batch.Capacity());
        std::vector<uint32_t> refs;
        for (unsigned i = 0; i < n; ++i)
            refs.push_back(batch.Data()[i]->m_rEvent);
        // Initializing one event may delete others, so each ref is looked up again instead of
        // using the pointers gathered above.
        for (uint32_t ref : refs) {
            if (ZEventBase* event = EventOf(ref))
                ZEventBase::DoInit(event);
        }
    }
    ChangeEventsActivity();
}

// Makes this object the event's owner and lists it. The owner and the list entry are in place
// before ChangeEventActivity runs, so it can rely on both. Loading a saved game uses this too, for
// events that already exist.
void ZGEOM::AttachEvent(ZEventBase& event)
{
    event.m_pGeom = this;
    CreateExData();
    m_pExData->m_EventList.Add(event.m_rEvent);
    event.ChangeEventActivity();
}

ZEventBase* ZGEOM::AddEvent(const char* name)
{
    ZROUTCLASSINFO* info = ZBaseConRout::GetFactory().Find(name);
    if (!info || !info->m_pfnCreate)
        return nullptr;
    ZBaseConRout* event = info->m_pfnCreate(*info);
    if (!event)
        return nullptr;
    AttachEvent(*event);
    // Initialization comes after attaching, so the event already knows its object. The result is
    // whatever DoInit returns, null on failure.
    return ZEventBase::DoInit(event);
}

ZEventBase* ZGEOM::FindEvent(const char* name)
{
    if (!m_pExData || !name)
        return nullptr;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i) {
        const char* eventName = batch.Data()[i]->EventName();
        // Events without a name, such as class call events, can never match.
        if (eventName && striwcmp(eventName, name) == 0)
            return batch.Data()[i];
    }
    return nullptr;
}

// Deletes the event only if this object's list holds its ref, so another object's event is left
// alone. The pointer must still be valid, as its ref is read from it.
void ZGEOM::FreeEvent(ZEventBase* event)
{
    if (event && m_pExData && m_pExData->m_EventList.Exists(event->m_rEvent))
        ZEventBase::Delete(event);
}

void ZGEOM::FreeEvent(const char* name)
{
    if (ZEventBase* event = FindEvent(name))
        FreeEvent(event);
}

// Only takes the ref out of the list; the event itself lives on.
void ZGEOM::RemoveEventFromList(ZEventBase* event)
{
    if (event && m_pExData)
        m_pExData->m_EventList.Remove(event->m_rEvent);
}

void ZGEOM::FreeEvents()
{
    if (!m_pExData)
        return;
    ZGeomEventList& list = m_pExData->m_EventList;
    while (list.Count()) {
        // The ref is kept before the delete because the event can't be asked for it afterwards.
        // Each pass gets rid of the front ref one way or the other, which is what ends the loop.
        unsigned ref = list.GetValueNr(0);
        ZEventBase* event = EventOf(ref);
        if (event)
            ZEventBase::Delete(event);
        // An event whose destructor did not take its ref out (or a stale ref) leaves here.
        if (list.Count() && list.GetValueNr(0) == ref)
            list.Remove(ref);
    }
}

// Replaces this object's events with copies of the source's. The source must be another object,
// since the own events are freed before its list is read.
void ZGEOM::CopyEvents(const ZGEOM* source)
{
    FreeEvents();
    // Collecting drops stale refs from the source's list, hence the cast.
    ZGEOM* from = const_cast<ZGEOM*>(source);
    if (!from->m_pExData)
        return;
    SEventBatch batch(from->m_pExData->m_EventList.Count());
    unsigned n = from->CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i)
        CopyEvent(*batch.Data()[i]);
}

void ZGEOM::CopyEvent(ZEventBase& event)
{
    // A class call event is not cloned: its flags are enabled on this object, which has its own
    // event for that.
    if (event.m_bClassCall) {
        EnableClassCall(event.m_lEventFlags);
        return;
    }
    ZBaseConRout* routine = dynamic_cast<ZBaseConRout*>(&event);
    if (!routine || !routine->m_pClassInfo)
        return;
    ZROUTCLASSINFO* info = ZBaseConRout::GetFactory().Find(routine->m_pClassInfo->m_pName);
    if (!info || !info->m_pfnCreate)
        return;
    ZBaseConRout* copy = info->m_pfnCreate(*info);
    if (!copy)
        return;
    AttachEvent(*copy);
    // The data is copied before DoInit, so the copy initializes with the source's settings and not
    // with its defaults.
    copy->CopyData(&event);
    ZEventBase::DoInit(copy);
}

// Turns on class calls for the given kinds, using one class call event per object: an existing one
// gains the new bits, otherwise one is allocated. Bits outside 0x1118 are dropped, so flags of
// 0x38 give 0x18.
void ZGEOM::EnableClassCall(unsigned flags)
{
    CreateExData();
    const unsigned wanted = flags & 0x1118;
    if (ZEventBase* event = FindClassCallEvent()) {
        // The next update is set to the current frame time, or to 0 without a system interface, so
        // the event does not wait out an older schedule.
        event->m_tNextTimeUpdate = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
        event->m_lEventFlags |= wanted;
        event->ChangeEventActivity();
        return;
    }
    if (!g_pEngineData)
        return;
    ZEventBase* event = g_pEngineData->AllocGeomCallEvent(this);
    if (!event)
        return;
    event->m_lEventFlags = wanted;
    m_pExData->m_EventList.Add(event->m_rEvent);
    event->m_pGeom = this;
    event->ChangeEventActivity();
}

void ZGEOM::DisableClassCall(unsigned flags)
{
    if (!m_pExData)
        return;
    const unsigned bits = flags & 0x1018;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i) {
        ZEventBase* event = batch.Data()[i];
        if (!event->m_bClassCall || !(event->m_lEventFlags & bits))
            continue;
        event->m_lEventFlags &= ~bits;
        event->ChangeEventActivity();
        ZEventBase::Delete(event);
    }
}

// Acts on the first class call event with bit 0x08 set. Without one the interval is not stored
// anywhere, so EnableClassCall with that bit has to come first.
void ZGEOM::SetClassTimerInterval(float seconds)
{
    if (!m_pExData)
        return;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i) {
        ZEventBase* event = batch.Data()[i];
        if (event->m_bClassCall && (event->m_lEventFlags & 0x08)) {
            event->m_fTimeInterval = seconds;
            return;
        }
    }
}

// Calls the attached events for one kind of event or for a command. Returns false only when this
// object ceased to exist during a call; the caller must not touch it after that.
bool ZGEOM::CallEvents(int kind, void* data, int arg, ZGEOM*)
{
    if (!ChkEvents())
        return true;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    std::vector<uint32_t> refs;
    refs.reserve(n);
    // Handlers can delete events, so the round runs over refs. An event attached during the round
    // is not called until the next one.
    for (unsigned i = 0; i < n; ++i)
        refs.push_back(batch.Data()[i]->m_rEvent);
    const unsigned long self = GetRef();
    for (uint32_t ref : refs) {
        ZEventBase* event = EventOf(ref);
        // Class call events are left out: for commands, the object itself is reached through
        // ClassCommand in SendCommand.
        if (!event || event->m_bClassCall)
            continue;
        if (event->m_eStatus < 1 || event->m_eStatus > 5)
            continue;
        // A command reaches events whatever their flags; other kinds need their bit. Kind 0x10
        // calls an event with flags 0x18 and passes over one with 0x08.
        if (kind != kCallCommand && !(event->m_lEventFlags & static_cast<unsigned>(kind)))
            continue;
        event->DoEvent(kind, arg, data);
        // The handler may have deleted this object. Comparing the pointer found through the saved
        // ref detects that without reading any member.
        if (RefToPtr(self) != this)
            return false;
        // The event may be gone too, so it is looked up again. A status above 5 after the call
        // means it is finished and is deleted here.
        event = EventOf(ref);
        if (event && event->m_eStatus > 5)
            ZEventBase::Delete(event);
    }
    return true;
}

// Sends from this object to the target: the target's class handles the command first, then its
// events. A null target is ignored, which also covers the overload below when its ref no longer
// names an object.
void ZGEOM::SendCommand(ZGEOM* target, unsigned short id, void* data)
{
    if (!target)
        return;
    MessageTrace(this, target, id);
    ScriptTraceMessage(target, id, data);
    target->ClassCommand(id, data);
    target->CallEvents(kCallCommand, data, id, this);
}

void ZGEOM::SendCommand(unsigned long ref, unsigned short id, void* data)
{
    SendCommand(RefToPtr(ref), id, data);
}

// Here this object is the receiver; the sender is passed on only for the trace and the events.
void ZGEOM::SendCommand(unsigned short id, void* data, ZGEOM* sender)
{
    MessageTrace(sender, this, id);
    ScriptTraceMessage(this, id, data);
    ClassCommand(id, data);
    CallEvents(kCallCommand, data, id, sender);
}

// At this level there are no children to visit, so the command goes to this object alone.
void ZGEOM::SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender)
{
    SendCommand(id, data, sender);
}

void ZGEOM::SendCommandRecursive(unsigned long ref, unsigned short id, void* data)
{
    if (ZGEOM* target = RefToPtr(ref))
        target->SendCommandRecursive(id, data, this);
}

void ZGEOM::PreSaveGame()
{
    if (!m_pExData)
        return;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i)
        batch.Data()[i]->PreSaveGame();
}

// Each event gets the same min and max in turn, so a later one sees what earlier ones made of
// them. Without extra data the bounds stay as they are.
void ZGEOM::ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record)
{
    if (!m_pExData)
        return;
    SEventBatch batch(m_pExData->m_EventList.Count());
    unsigned n = CollectEvents(batch.Data(), batch.Capacity());
    for (unsigned i = 0; i < n; ++i)
        batch.Data()[i]->ExpandBounds(min, max, extra, record);
}
