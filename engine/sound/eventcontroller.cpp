/*
 * Stores reported noises, picks which registered geoms listen in a frame, and delivers to each the
 * events that reach it. ZDllSound::AddEvent turns a game event into a record with a hearing
 * radius; DispatchSoundEvents then runs NotifyReceivers, which moves the two turn cursors on and
 * calls NotifyActors for each. NotifyActors filters by time, origin and distance, TraceSound
 * decides what gets through the rooms, and the result goes to the listener. Every time stamp comes
 * from Clock(), and comparing the stamps decides both what a listener still has to hear and when
 * an event can be dropped.
 */
#include "engine/sound/eventcontroller.h"

#include "engine/actors/actor.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundgraph.h"

#include <SDL3/SDL_log.h>

#include <cstring>

// The message by which geoms that are not ZActor receive their heard table; a ZActor gets it
// through OnSound instead.
ZMessageResolver CEVENTCONTROLLER::m_msgEvent("Msg_SoundEvent");

namespace {

// The record overlays the whole table entry, starting at its ref word, so the ref word holds event
// data and not a ref.
SSoundEvent* SoundEventOf(REF* entry)
{
    return reinterpret_cast<SSoundEvent*>(entry);
}

SHeardEvent* SoundHeardOf(REF* entry)
{
    return reinterpret_cast<SHeardEvent*>(entry);
}

// m_pGeom holds a ref number in a pointer's place and must never be dereferenced; it is resolved
// anew on every use, and the result may be null.
ZGEOM* EventActorGeom(const CEVENTCONTROLLER::SActor* actor)
{
    return actor ? ZGEOM::RefToPtr(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(actor->m_pGeom))) : nullptr;
}

ZROOM* EventOwnerRoom(ZGEOM* geom)
{
    ZGEOM* room = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetOwnerRoom() : nullptr;
    return room && room->IsA<ZROOM>() ? static_cast<ZROOM*>(room) : nullptr;
}

}  // namespace

// Event stamps and notify times are compared with each other, so both have to be taken from this
// one clock. It stays at 0 without a system interface.
int32_t CEVENTCONTROLLER::Clock()
{
    return g_pSysInterface ? g_pSysInterface->m_FurtherTime.secs : 0;
}

CEVENTCONTROLLER::CEVENTCONTROLLER() = default;
CEVENTCONTROLLER::~CEVENTCONTROLLER() = default;

SSoundEvent* CEVENTCONTROLLER::AddEvent()
{
    REF* extra = m_Events.Add(0);
    if (!extra)
        return nullptr;
    // Add hands back the first extra word, so the entry itself starts one word earlier. The memset
    // then clears the ref word along with the rest, which leaves the position, source and refs at
    // zero for a caller that does not set them.
    SSoundEvent* event = SoundEventOf(extra - 1);
    std::memset(event, 0, sizeof *event);
    event->m_iTime = Clock();
    return event;
}

// The actor table keeps the geom's ref in the geom word: a geom deleted without ActorRemove
// reads as gone instead of leaving a dangling pointer.
CEVENTCONTROLLER::SActor* CEVENTCONTROLLER::FindActor(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    const uintptr_t ref = geom->GetRef();
    for (REF* entry = m_Actors.FirstEntry(); entry; entry = m_Actors.GetNextRefPtr(entry)) {
        auto* actor = reinterpret_cast<SActor*>(entry);
        if (reinterpret_cast<uintptr_t>(actor->m_pGeom) == ref)
            return actor;
    }
    return nullptr;
}

// A geom that is already registered keeps its place and its notify time. A new one starts at the
// current clock, so it does not hear events stamped before it registered.
void CEVENTCONTROLLER::AddActor(ZGEOM* geom)
{
    if (!geom || FindActor(geom))
        return;
    REF* extra = m_Actors.AddEnd(geom->IsA<ZActor>() ? 1 : 2);
    if (!extra)
        return;
    auto* actor = reinterpret_cast<SActor*>(extra - 1);
    actor->m_pGeom = reinterpret_cast<ZGEOM*>(uintptr_t(geom->GetRef()));
    actor->m_iLastNotify = Clock();
}

void CEVENTCONTROLLER::RemoveActor(ZGEOM* geom)
{
    SActor* actor = FindActor(geom);
    if (!actor)
        return;
    REF* entry = reinterpret_cast<REF*>(actor);
    REF* next = m_Actors.GetNextRefPtr(entry);
    if (!next)
        next = m_Actors.FirstEntry();
    // Either cursor may stand on the entry about to be deleted. It is moved to the following
    // entry, wrapping to the first, or to null when this is the only one; this has to happen
    // before DelRefPtr, or the cursor would point at a deleted entry.
    if (m_pFirstClass == actor)
        m_pFirstClass = reinterpret_cast<SActor*>(next == entry ? nullptr : next);
    if (m_pSecondClass == actor)
        m_pSecondClass = reinterpret_cast<SActor*>(next == entry ? nullptr : next);
    m_Actors.DelRefPtr(entry);
}

// The class depends on two control bits: 0x1000 must be set and 0x800 clear. It is read afresh
// each time, so an actor can change class between turns.
bool CEVENTCONTROLLER::IsFirstClass(const SActor* actor)
{
    ZGEOM* geom = EventActorGeom(actor);
    return geom && (geom->m_pBaseGeom->m_lControl & 0x1800) == 0x1000;
}

bool CEVENTCONTROLLER::Skipped(const SActor* actor) const
{
    ZGEOM* geom = EventActorGeom(actor);
    if (!geom)
        return true;
    return actor->m_lKind == 1 && geom->IsA<ZActor>() && static_cast<ZActor*>(geom)->SkipsSoundEvents();
}

// The search starts after the given entry and wraps, looking at no more entries than the table
// holds. The starting entry is therefore tried last, and a class with a single member gets the
// turn every time. A null start begins at the first entry.
CEVENTCONTROLLER::SActor* CEVENTCONTROLLER::GetNextActor(SActor* from, bool firstClass)
{
    const int n = m_Actors.Count();
    REF* entry = from ? reinterpret_cast<REF*>(from) : nullptr;
    for (int i = 0; i < n; ++i) {
        entry = entry ? m_Actors.GetNextRefPtr(entry) : nullptr;
        if (!entry)
            entry = m_Actors.FirstEntry();
        if (!entry)
            return nullptr;
        auto* actor = reinterpret_cast<SActor*>(entry);
        if (!Skipped(actor) && IsFirstClass(actor) == firstClass)
            return actor;
    }
    return nullptr;
}

int32_t CEVENTCONTROLLER::GetOldestNotifyTime()
{
    int32_t oldest = Clock();
    for (REF* entry = m_Actors.FirstEntry(); entry; entry = m_Actors.GetNextRefPtr(entry)) {
        auto* actor = reinterpret_cast<SActor*>(entry);
        // An entry whose geom is gone is passed over, so it cannot hold old events in the table
        // for ever.
        if (EventActorGeom(actor) && actor->m_iLastNotify < oldest)
            oldest = int32_t(actor->m_iLastNotify);
    }
    return oldest;
}

void CEVENTCONTROLLER::NotifyReceivers()
{
    m_pFirstClass = GetNextActor(m_pFirstClass, true);
    m_pSecondClass = GetNextActor(m_pSecondClass, false);
    NotifyActors(m_pSecondClass);
    NotifyActors(m_pFirstClass);
    // Without a sound graph nobody hears: the events are dropped every frame instead of
    // waiting for turns that never deliver them.
    ZDllSound* module = Audio::Module();
    const int32_t oldest = GetOldestNotifyTime();
    // The oldest time equals the clock when every live actor was notified in this tick, and also
    // when there is no live actor, since the search starts from the clock.
    if (oldest == Clock() || !module || !module->GetGraph()) {
        m_Events.Clear();
        return;
    }
    RefRun run;
    m_Events.RunInitNxtRef(run);
    while (REF* entry = m_Events.RunNxtRefPtr(run)) {
        // Events stamped exactly at the oldest time stay, matching the test in NotifyActors, which
        // still accepts them. With notify times 90, 95 and 100, an event of 89 goes and one of 90
        // is kept.
        if (SoundEventOf(entry)->m_iTime < oldest)
            m_Events.RunDelRef(run);
    }
}

bool CEVENTCONTROLLER::NotifyActors(SActor* actor)
{
    ZDllSound* module = Audio::Module();
    ZGEOM* geom = EventActorGeom(actor);
    if (!geom || !module || !module->GetGraph())
        return false;
    const int32_t now = Clock();
    ZActor* body = actor->m_lKind == 1 && geom->IsA<ZActor>() ? static_cast<ZActor*>(geom) : nullptr;
    float point[3] = {0.0f, 0.0f, 0.0f};
    if (body) {
        float matrix[9];
        const int head = body->HeadBoneIndex();
        // A head bone that cannot be read falls back to the zero point, the same start that other
        // geoms use before GetRootPoint.
        if (head >= 0 && !body->GetIKBoneMatPos(head, matrix, point))
            point[0] = point[1] = point[2] = 0.0f;
    }
    geom->m_pBaseGeom->GetRootPoint(point);
    ZROOM* room = EventOwnerRoom(geom);
    if (!room || (room->RoomControl() & ZROOM::kAudioEventsOff)) {
        // The turn counts although nothing is heard. Otherwise this actor's old notify time would
        // keep events in the table while it stays in such a room.
        actor->m_iLastNotify = now;
        return true;
    }
    const uint64_t self = geom->GetRef();
    REFTAB candidates(32, 11);
    RefRun run;
    m_Events.RunInitNxtRef(run);
    while (REF* entry = m_Events.RunNxtRefPtr(run)) {
        SSoundEvent* event = SoundEventOf(entry);
        // Besides events from before the last turn, a listener ignores those that name it as
        // source or as either ref, so it does not react to its own noise.
        if (event->m_iTime < actor->m_iLastNotify || event->m_lFirstRef == self || event->m_lSecondRef == self ||
            event->m_rSource == self)
            continue;
        const float distance = vdist(point, event->m_vPosition);
        // Written as a negated comparison so that a distance that is not a number is rejected too.
        if (!(distance <= event->m_fLoudness))
            continue;
        event->m_fDistance = distance;
        REF* extra = candidates.Add(0);
        // Candidates are copies: TraceSound may delete from this table without taking the event
        // away from the other listeners.
        if (extra)
            std::memcpy(extra - 1, event, sizeof *event);
    }
    actor->m_iLastNotify = now;
    if (candidates.Count() == 0)
        return true;
    REFTAB heard(32, 7);
    TraceSound(room, &candidates, &heard, point, body ? body->GetAudibleRoomList() : nullptr);
    if (heard.Count() == 0)
        return true;
    if (body)
        body->OnSound(&heard);
    else
        geom->SendCommand(m_msgEvent.Id(), &heard, nullptr);
    return true;
}

// Moves the candidates that can be heard into the heard table. A listener with a non-empty list of
// audible rooms hears what lies inside one of them, and the sound graph is not asked; for others
// the graph decides. Without either, nothing is reached.
void CEVENTCONTROLLER::TraceSound(ZROOM* room, REFTAB* candidates, REFTAB* heard, const float* point,
                                  REFTAB* audibleRooms)
{
    ZDllSound* module = Audio::Module();
    ZSoundGraph* graph = module ? module->GetGraph() : nullptr;
    RefRun run;
    candidates->RunInitNxtRef(run);
    while (REF* entry = candidates->RunNxtRefPtr(run)) {
        SSoundEvent* event = SoundEventOf(entry);
        ZGEOM* source = ZGEOM::RefToPtr(static_cast<unsigned long>(event->m_rSource));
        if (!source) {
            candidates->RunDelRef(run);
            continue;
        }
        bool reached = false;
        if (audibleRooms && audibleRooms->Count() > 0) {
            RefRun rooms;
            audibleRooms->RunInitNxtRef(rooms);
            while (const REF* roomRef = audibleRooms->RunNxtRefPtr(rooms)) {
                ZGEOM* hearing = ZGEOM::RefToPtr(static_cast<unsigned long>(*roomRef));
                if (!hearing || !hearing->IsA<ZGROUP>())
                    continue;
                float matrix[9];
                // Each room needs a fresh copy of the position, because GetLocalMatPos works on
                // the array it is given.
                float local[3] = {event->m_vPosition[0], event->m_vPosition[1], event->m_vPosition[2]};
                hearing->m_pBaseGeom->GetLocalMatPos(matrix, local);
                if (hearing->CheckPointInside(local, 10.0f)) {
                    reached = true;
                    break;
                }
            }
        } else if (graph) {
            ZROOM* sourceRoom = EventOwnerRoom(source);
            float out = 0.0f;
            reached = graph->TestRooms(point, event->m_vPosition, unsigned(room->m_iSoundGraphNode),
                                       sourceRoom ? unsigned(sourceRoom->m_iSoundGraphNode) : 0xFFFFFFFFu,
                                       event->m_lTraceFlags, out);
        }
        if (!reached)
            continue;
        SHeardEvent record{};
        std::memcpy(record.m_vPosition, event->m_vPosition, sizeof record.m_vPosition);
        record.m_lKind = event->m_lKind;
        record.m_fDistance = event->m_fDistance;
        record.m_lFirstRef = event->m_lFirstRef;
        record.m_lSecondRef = event->m_lSecondRef;
        // One record is kept for each pair of kind and first ref, the nearest. If a kind 3 event
        // at distance 400 is followed by another with the same first ref at 250, the second
        // overwrites the first; in the opposite order the 400 is discarded.
        REF* same = nullptr;
        RefRun walk;
        heard->RunInitNxtRef(walk);
        while (REF* h = heard->RunNxtRefPtr(walk)) {
            if (SoundHeardOf(h)->m_lKind == record.m_lKind && SoundHeardOf(h)->m_lFirstRef == record.m_lFirstRef) {
                same = h;
                break;
            }
        }
        if (same) {
            if (SoundHeardOf(same)->m_fDistance > record.m_fDistance)
                std::memcpy(same, &record, sizeof record);
        } else if (REF* extra = heard->Add(0)) {
            std::memcpy(extra - 1, &record, sizeof record);
        }
    }
}

// Only the refs are written, in table order. Load registers them through AddActor, so notify times
// start again at the clock of loading.
void CEVENTCONTROLLER::Save(IOutputSerializerStream& stream)
{
    int count = m_Actors.Count();
    stream.Exchange("ActorCount", count);
    for (REF* entry = m_Actors.FirstEntry(); entry; entry = m_Actors.GetNextRefPtr(entry)) {
        unsigned ref = static_cast<unsigned>(reinterpret_cast<uintptr_t>(reinterpret_cast<SActor*>(entry)->m_pGeom));
        stream.Exchange(ZToken::Void, ref);
    }
}

void CEVENTCONTROLLER::Load(IInputSerializerStream& stream)
{
    // The saved actors replace those the loading scene registered: an actor that had stopped
    // hearing (a dead one) stays deaf, and the list keeps its saved order.
    m_Actors.Clear();
    m_pFirstClass = m_pSecondClass = nullptr;
    int count = 0;
    stream.Exchange("ActorCount", count);
    // A count beyond what the stream can hold is damage: the refs stop with the stream.
    for (int i = 0; i < count && !stream.IsFailed(); ++i) {
        unsigned ref = 0;
        stream.Exchange(ZToken::Void, ref);
        // The ref has been read by now even if its geom no longer exists, which keeps the stream
        // in step with the count.
        if (ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr)
            AddActor(geom);
    }
}

// The module's side.

void ZDllSound::RegisterAudioEvents(const SAudioEvent* events, uint32_t eventCount,
                                    const SAudioEventNoiseLevel* levels, uint32_t levelCount)
{
    m_pAudioEvents = events;
    m_lAudioEventCount = events ? eventCount : 0;
    m_pNoiseLevels = levels;
    m_lNoiseLevelCount = levels ? levelCount : 0;
}

bool ZDllSound::AddEvent(ZGEOM* source, const float* position, int kind, uint64_t /*ignored*/, uint64_t firstRef,
                         uint64_t secondRef)
{
    if (kind == 0 || !m_pAudioEvents)
        return false;
    // Kinds index the game's table: one outside it names nothing.
    if (kind < 0 || uint32_t(kind) >= m_lAudioEventCount)
        return false;
    // Without a controller a valid kind still answers true: false is reserved for kinds the game's
    // table does not offer.
    if (!m_pEventController)
        return true;
    const SAudioEvent& type = m_pAudioEvents[kind];
    float factor = 1.0f;
    if (m_pNoiseLevels) {
        ZROOM* room = EventOwnerRoom(source);
        // -1 stands for no room or no level, and leaves the factor at 1.
        const int32_t level = room ? room->m_eNoiseLevel : -1;
        if (level >= 0 && uint32_t(level) < m_lNoiseLevelCount)
            factor = m_pNoiseLevels[level].m_fFactor;
    }
    SSoundEvent* event = m_pEventController->AddEvent();
    if (!event)
        return true;
    event->m_lKind = uint32_t(kind);
    event->m_rSource = source ? source->GetRef() : 0;
    event->m_lFirstRef = firstRef;
    event->m_lSecondRef = secondRef;
    if (position)
        std::memcpy(event->m_vPosition, position, sizeof event->m_vPosition);
    event->m_lValue = type.m_lValue;
    event->m_lTraceFlags = type.m_lTraceFlags;
    const bool help = type.m_pName && std::strncmp(type.m_pName, "HelpRequest", 11) == 0;
    // A name starting with HelpRequest is never damped by the room, but can still be amplified.
    // For a table loudness of 5 and a factor of 0.5, an ordinary event gets a radius of 250 and a
    // help request 500.
    event->m_fLoudness = type.m_fLoudness * (help && factor < 1.0f ? 1.0f : factor) * 100.0f;
    return true;
}

void ZDllSound::ActorRegister(ZGEOM* geom)
{
    if (m_pEventController)
        m_pEventController->AddActor(geom);
}

void ZDllSound::ActorRemove(ZGEOM* geom)
{
    if (m_pEventController)
        m_pEventController->RemoveActor(geom);
}

void ZDllSound::DispatchSoundEvents()
{
    if (m_pEventController)
        m_pEventController->NotifyReceivers();
}
