/*
 * Keeps a table of users with one channel each and turns a send call into commands to the
 * receivers that pass that call's filter. The radio sends walk the table in registration order or
 * by distance, the ranged and second box sends walk the list of tracked link objects, and the
 * first box send asks the entity tracker. CalculateDistances fills an array parallel to the table,
 * which TakeNearest then uses up one candidate at a time. Init must run before Level can find the
 * object, and Init2 before SendRangedMessage reaches anyone. The user count is saved as a
 * property, the user records by hand and in save games only.
 */
#include "game/actors/actorcommunication.h"

#include "engine/actors/entitytracker.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgeomref.h"
#include "engine/objects/zboxprim.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

const ZRoutineRegistration<ZActorCommunication> s_RelayRegistration("ZBoxPrimitive_ActorCommunication",
                                                                    "ActorCommunication", "ZBoxPrimitive", 0);

// PostLoad takes the number of records to read from this count, so it has to be loaded by then.
const RTP::ZPropertyBase s_RelayCount = {nullptr, nullptr, RTP::kSaveStream,
                                         RTP::kMember<&ZActorCommunication::m_nUsers>};

bool RelaySaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// The saving test comes first because the cast to the input type holds only for a loading stream.
bool RelayStreamFailed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// References are kept in 64 bits but looked up as unsigned long. One with any upper bit set gives
// null instead of being cut down to another object's reference, as 0x100000005 would be to 5 where
// unsigned long has 32 bits.
ZGEOM* RelayGeom(uint64_t ref)
{
    return ref && !(ref >> 32) ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

float RelayDistance(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void Deliver(ZGEOM* geom, unsigned short id, void* payload)
{
    geom->SendCommand(id, payload, nullptr);
}

ZBoxPrimitive* BoxOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZBoxPrimitive>() ? static_cast<ZBoxPrimitive*>(geom) : nullptr;
}

// Only the root point counts, so a body that merely reaches into the box is outside. GetLocalPoint
// rewrites the point in place and must come before the test, which works in the box's own space.
bool InsideBox(ZBoxPrimitive* box, ZGEOM* geom)
{
    float point[3] = {};
    geom->GetRootPoint(point);
    box->GetLocalPoint(point);
    return box->CheckPointInside(point, 0.0f);
}

}  // namespace

const RTP::ZPropertyInfo ZActorCommunication::Info = {&s_RelayCount, &ZBaseConRout::Info, "ZActorCommunication"};

// Resolves the stored reference anew on each call. Missing game data, a zero reference, a missing
// event buffer or an event of another class all end in null.
ZActorCommunication* ZActorCommunication::Level()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZEventBase* event = game && game->m_rActorCommunication && ZEventBuffer::m_Instance
                            ? ZEventBuffer::m_Instance->ConvEventRefToPtr(game->m_rActorCommunication)
                            : nullptr;
    return dynamic_cast<ZActorCommunication*>(event);
}

// Overwrites whatever reference was there, so of two such objects the one initialised last is the
// one Level returns.
void ZActorCommunication::Init()
{
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_rActorCommunication = m_rEvent;
}

void ZActorCommunication::Init2()
{
    m_pTrackLinkObjects = ZLIST::m_TrackLinkObjectsInstance;
}

void ZActorCommunication::PostSave(ISerializerStream& stream)
{
    ZBaseConRout::PostSave(stream);
    if (!RelaySaveGame(stream))
        return;
    // Keeps the loop inside the table: a count of 130 writes 100 records. PostLoad cuts the count
    // in the same way, so both sides agree on how many records follow.
    const int n = m_nUsers < 0 ? 0 : m_nUsers > kMaxUsers ? kMaxUsers : m_nUsers;
    for (int i = 0; i < n; ++i) {
        ZGEOMREF user(static_cast<unsigned long>(m_aUsers[i].m_rUser));
        RTP::Exchanger<ZGEOMREF>::Save(stream, "rUser", user);
        char channel = char(m_aUsers[i].m_iChannel);
        stream.Exchange("iChannel", channel);
    }
}

bool ZActorCommunication::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // Done before the save game test, so the count is brought into range for streams of any
    // content.
    if (m_nUsers < 0 || m_nUsers > kMaxUsers) {
        SDL_Log("actor communication: saved user count %d cut to %d", int(m_nUsers),
                m_nUsers < 0 ? 0 : kMaxUsers);
        m_nUsers = m_nUsers < 0 ? 0 : kMaxUsers;
    }
    if (!RelaySaveGame(stream))
        return ok;
    int i = 0;
    for (; i < m_nUsers; ++i) {
        ZGEOMREF user;
        RTP::Exchanger<ZGEOMREF>::Load(stream, "rUser", user);
        char channel = 0;
        stream.Exchange("iChannel", channel);
        // Tested before the table is touched, so a record whose channel could not be read is not
        // stored with a made-up one.
        if (RelayStreamFailed(stream))
            break;
        m_aUsers[i].m_rUser = static_cast<unsigned long>(user);
        m_aUsers[i].m_iChannel = int8_t(channel);
    }
    // A stream cut short keeps the users read whole.
    m_nUsers = i;
    for (; i < kMaxUsers; ++i)
        m_aUsers[i] = SRadioUser();
    return ok;
}

// Null counts as dead. An object that is no ZTK3Actor is never reported dead and goes on
// receiving.
bool ZActorCommunication::IsReceiverDead(ZGEOM* geom)
{
    if (!geom)
        return true;
    return geom->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(geom)->IsDead();
}

// Channels must lie in -128 to 127. The stored value has eight bits while the sends compare it
// with a full int, so 200 would be kept as -56 and never match. A user registered twice on a
// channel gets each channel message twice.
void ZActorCommunication::RegisterRadioUser(unsigned long user, int channel)
{
    if (m_nUsers >= kMaxUsers || m_nUsers < 0)
        return;
    m_aUsers[m_nUsers].m_rUser = user;
    m_aUsers[m_nUsers].m_iChannel = int8_t(channel);
    ++m_nUsers;
}

// The array needs room for kMaxUsers values and shares its index with m_aUsers, which lets callers
// go from a slot back to its user. A real distance is never below 0, so -1 is free to mark the
// rest.
void ZActorCommunication::CalculateDistances(unsigned long sender, int channel, const float* from, float* distances)
{
    for (int i = 0; i < m_nUsers && i < kMaxUsers; ++i) {
        distances[i] = -1.0f;
        const SRadioUser& u = m_aUsers[i];
        if (u.m_iChannel != channel || u.m_rUser == sender)
            continue;
        ZGEOM* geom = RelayGeom(u.m_rUser);
        if (!geom || IsReceiverDead(geom))
            continue;
        float at[3] = {};
        geom->GetRootPoint(at);
        distances[i] = RelayDistance(from, at);
    }
}

// Marking the slot it found makes repeated calls work outward: distances of 40, -1 and 15 give
// index 2, then 0, then -1.
int ZActorCommunication::TakeNearest(float* distances, int count)
{
    int best = -1;
    float nearest = 1e20f;
    for (int i = 0; i < count; ++i)
        if (distances[i] != -1.0f && distances[i] < nearest) {
            nearest = distances[i];
            best = i;
        }
    if (best >= 0)
        distances[best] = -1.0f;
    return best;
}

void ZActorCommunication::SendRadioMessage(unsigned long sender, int channel, unsigned short id, void* payload)
{
    // The count is read again on each pass, so a user added to this channel by a receiver's
    // handler still gets the message.
    for (int i = 0; i < m_nUsers && i < kMaxUsers; ++i) {
        const SRadioUser& u = m_aUsers[i];
        if (u.m_iChannel != channel || u.m_rUser == sender)
            continue;
        ZGEOM* geom = RelayGeom(u.m_rUser);
        if (geom && !IsReceiverDead(geom))
            Deliver(geom, id, payload);
    }
}

void ZActorCommunication::SendRadioMessageToClosestN(unsigned long sender, int channel, int count, unsigned short id,
                                                     void* payload)
{
    ZGEOM* from = RelayGeom(sender);
    if (!from)
        return;
    float at[3] = {};
    from->GetRootPoint(at);
    float distances[kMaxUsers];
    // Distances are taken once, before the first delivery, so a handler that moves bodies does not
    // change the order.
    CalculateDistances(sender, channel, at, distances);
    const int n = m_nUsers < kMaxUsers ? m_nUsers : kMaxUsers;
    for (int k = 0; k < count; ++k) {
        const int i = TakeNearest(distances, n);
        if (i < 0)
            return;
        if (ZGEOM* geom = RelayGeom(m_aUsers[i].m_rUser))
            Deliver(geom, id, payload);
    }
}

float ZActorCommunication::SendRadioMessageToNeededForce(unsigned long sender, int channel, float need,
                                                         unsigned short id, void* payload)
{
    ZGEOM* from = RelayGeom(sender);
    // The negated comparison also turns away a need that is NaN.
    if (!(need > 0.0f) || !from)
        return 0.0f;
    float at[3] = {};
    from->GetRootPoint(at);
    float distances[kMaxUsers];
    CalculateDistances(sender, channel, at, distances);
    const int n = m_nUsers < kMaxUsers ? m_nUsers : kMaxUsers;
    float summoned = 0.0f;
    // With a need of 10 and strengths of 4, 0, 5 and 3 from near to far, the second user is passed
    // over, the other three are called and 12 is returned. Each pass uses up one candidate, so the
    // loop ends even if no strength is found.
    while (summoned < need) {
        const int i = TakeNearest(distances, n);
        if (i < 0)
            break;
        ZGEOM* geom = RelayGeom(m_aUsers[i].m_rUser);
        if (!geom || !geom->IsA<ZTK3Actor>())
            continue;
        const float strength = static_cast<ZTK3Actor*>(geom)->GetCombatStrength();
        if (strength == 0.0f)
            continue;
        summoned += strength;
        Deliver(geom, id, payload);
    }
    return summoned;
}

// Works from the tracked list and ignores channels and registration. A body exactly at the range
// is not reached.
void ZActorCommunication::SendRangedMessage(unsigned long sender, float range, unsigned short id, void* payload)
{
    ZGEOM* from = RelayGeom(sender);
    if (!from || !m_pTrackLinkObjects || !m_pTrackLinkObjects->m_pMembers)
        return;
    float at[3] = {};
    from->GetRootPoint(at);
    REFTAB* members = m_pTrackLinkObjects->m_pMembers;
    for (int i = 0; i < members->Count(); ++i) {
        ZGEOM* geom = RelayGeom(members->GetRefNr(i));
        if (!geom || geom == from || IsReceiverDead(geom))
            continue;
        float there[3] = {};
        geom->GetRootPoint(there);
        if (RelayDistance(at, there) < range)
            Deliver(geom, id, payload);
    }
}

// Has no channel test, so a user registered on two channels gets the event twice.
void ZActorCommunication::SendGlobalEvent(unsigned long sender, unsigned short id, void* payload)
{
    for (int i = 0; i < m_nUsers && i < kMaxUsers; ++i) {
        const SRadioUser& u = m_aUsers[i];
        if (u.m_rUser == sender)
            continue;
        ZGEOM* geom = RelayGeom(u.m_rUser);
        if (geom && !IsReceiverDead(geom))
            Deliver(geom, id, payload);
    }
}

void ZActorCommunication::SendEventToActorsInBox(unsigned long box, unsigned short id, void* payload)
{
    ZBoxPrimitive* b = BoxOf(box);
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    if (!b || !tracker || !tracker->m_pInterface)
        return;
    b->CalcCenSize();
    const float* h = b->m_vHalf;
    // Half the box's diagonal, so the search reaches its corners: halves of 20, 30 and 60 give 70.
    // The sphere also takes in bodies beside the box, which InsideBox sorts out below.
    const float radius = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    float centre[3] = {};
    b->GetRootPoint(centre);
    PF4::ZLocation location;
    tracker->m_pInterface->MapLocation(centre, location);
    // The results are this call's own: a receiver's handler may send a box message of its own
    // before the walk is done.
    PF4::ZInterface::ZResult found[kMaxBoxEntities];
    const int n = tracker->GetClosest(location, found, kMaxBoxEntities, radius, -1);
    for (int i = 0; i < n && i < kMaxBoxEntities; ++i) {
        const PF4::ZMetaNode* node = found[i].m_pNode;
        if (!node || !node->m_lOwner)
            continue;
        // The owner is a plain number that is cast to an object without a further check, so this
        // type test has to come before the cast.
        if (node->m_lType != tracker->m_alMetaIds[0] && node->m_lType != tracker->m_alMetaIds[1])
            continue;
        auto* geom = reinterpret_cast<ZGEOM*>(node->m_lOwner);
        if (InsideBox(b, geom))
            Deliver(geom, id, payload);
    }
}

// Tests each member of the list against the box, so it also reaches bodies that are not on the
// navigation mesh, at a cost that grows with the list.
void ZActorCommunication::SendEventToActorsInBox2(unsigned long box, unsigned short id, void* payload)
{
    ZBoxPrimitive* b = BoxOf(box);
    ZLIST* list = ZLIST::m_TrackLinkObjectsInstance;
    if (!b || !list || !list->m_pMembers)
        return;
    REFTAB* members = list->m_pMembers;
    for (int i = 0; i < members->Count(); ++i)
        if (ZGEOM* geom = RelayGeom(members->GetRefNr(i)); geom && InsideBox(b, geom))
            Deliver(geom, id, payload);
}
