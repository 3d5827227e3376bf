/*
 * Answers script questions about an actor's neighbours, light switches, doors and elevators, and
 * sends messages to them. The two group messages work in two passes, first collecting REFs and
 * then resolving each again just before sending, because a handler may delete objects. The search
 * for the closest character takes candidates from the entity tracker and does its own filtering
 * and scoring. The escort is kept on the player object, where one native sets it and another reads
 * it.
 */
#include "game/natives/ztk3actorsurroundings.h"

#include "engine/actors/entitytracker.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/lightswitch.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

namespace {

// An actor above this tension is not asked.
constexpr float kCalmTension = 60.0f;
constexpr int kClosestResults = 32;
constexpr float kElevatorSearch = 1000.0f;
constexpr int kCalmActorState = 1;

unsigned short SurroundingsMessage(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

const ZTK3GameData* GameData() { return dynamic_cast<const ZTK3GameData*>(g_pGameData); }

}  // namespace

void Ztk3Actor__Togglelightswitch(REF actor, REF lightSwitch, int on)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    ZGEOM* target = a && lightSwitch ? ZGEOM::RefToPtr(static_cast<unsigned long>(lightSwitch)) : nullptr;
    // Only the low byte of the flag counts, so 0x100 sends "ToggleOff".
    if (target)
        target->SendCommand(SurroundingsMessage((on & 0xFF) ? "ToggleOn" : "ToggleOff"), nullptr, a);
}

int Ztk3Actor__Getlightswitchstate(int, REF lightSwitch)
{
    ZGEOM* geom = lightSwitch ? ZGEOM::RefToPtr(static_cast<unsigned long>(lightSwitch)) : nullptr;
    // A REF that resolves to nothing ends like a geom without the routine: the pointer is null and
    // the switch reads as on.
    auto* routine = geom ? dynamic_cast<ZLightSwitch*>(geom->FindEvent("LightSwitch")) : nullptr;
    return routine ? (routine->m_bOn ? 1 : 0) : 1;
}

void Ztk3Actor__Settkescort(int, REF actor)
{
    // A REF that names no game actor stores null here, which clears the escort.
    if (ZTesker3* player = TK3Player())
        player->m_pEscort = ref_cast<ZTK3Actor>(actor);
}

REF Ztk3Actor__Gettkescort(int)
{
    ZTesker3* player = TK3Player();
    return player && player->m_pEscort ? REF(player->m_pEscort->GetRef()) : 0;
}

void Ztk3Actor__Sendeventtoactorswithinbox(REF actor, unsigned short id, void* payload, REF box)
{
    // Only the box has to resolve. With an actor REF that does not, self is null and nobody in the
    // box is left out.
    ZGEOM* self = actor ? ZGEOM::RefToPtr(static_cast<unsigned long>(actor)) : nullptr;
    ZGEOM* area = box ? ZGEOM::RefToPtr(static_cast<unsigned long>(box)) : nullptr;
    if (!area)
        return;
    float matrix[9], position[3], size[3];
    area->GetRootTM(matrix, position);
    area->GetSize(size);
    ZBaseGeom* found[kActorBoxReceivers] = {};
    const int n = ZTK3Actor::GetListOfActorsWithinBox(found, found + kActorBoxReceivers, position, matrix, size);
    // The receivers are resolved before the first message: a handler may delete a neighbour.
    unsigned long receivers[kActorBoxReceivers] = {};
    int count = 0;
    for (int i = 0; i < n && i < kActorBoxReceivers; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        if (geom && geom != self)
            receivers[count++] = geom->GetRef();
    }
    // Resolving again skips a character that an earlier handler deleted.
    for (int i = 0; i < count; ++i)
        if (ZGEOM* geom = ZGEOM::RefToPtr(receivers[i]))
            geom->SendCommand(id, payload, nullptr);
}

REF Ztk3Actor__Findclosestcharactertype(REF actor, int mask, void* direction, float distance)
{
    ZGEOM* self = actor ? ZGEOM::RefToPtr(static_cast<unsigned long>(actor)) : nullptr;
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    if (!self || !tracker || !tracker->m_pInterface)
        return 0;
    float dir[3] = {};
    if (direction)
        std::memcpy(dir, direction, sizeof dir);
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // A null, very short or non-finite direction is ignored, and the distance alone decides. A
    // usable one is scaled to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    const bool useDirection = std::isfinite(length) && length > 0.5f;
    if (useDirection)
        for (float& v : dir)
            v /= length;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    self->GetRootPoint(origin);
    PF4::ZLocation location;
    tracker->m_pInterface->MapLocation(origin, location);
    PF4::ZInterface::ZResult results[kClosestResults];
    const unsigned kind = tracker->m_alMetaIds[0];
    const int n = tracker->GetClosest(location, results, kClosestResults, distance, int(kind));
    REF best = 0;
    // Starting at the search distance means a candidate must score strictly below it; between
    // equal scores the earlier result stays.
    float bestScore = distance;
    for (int i = 0; i < n && i < kClosestResults; ++i) {
        const PF4::ZMetaNode* node = results[i].m_pNode;
        // The owner is a ZGEOM address kept as an integer, so the node's type must match the
        // tracker's first meta id before the cast back; IsA then narrows it to a game actor.
        if (!node || !node->m_lOwner || node->m_lType != kind)
            continue;
        auto* geom = reinterpret_cast<ZGEOM*>(node->m_lOwner);
        if (geom == self || !geom->IsA<ZTK3Actor>())
            continue;
        auto* other = static_cast<ZTK3Actor*>(geom);
        const uint32_t type = other->m_eCharacterType;
        // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
        // Mask 5 (binary 101) admits types 0 and 2.
        if (type > 5 || !((uint32_t(mask) >> type) & 1u) || other->GetActorState() != kCalmActorState ||
            other->m_fTension >= kCalmTension || (other->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagIgnoreHelpRequests))
            continue;
        float score = results[i].m_fDistance;
        if (useDirection) {
            float at[3] = {0.0f, 0.0f, 0.0f}, to[3];
            other->GetRootPoint(at);
            for (int k = 0; k < 3; ++k)
                to[k] = at[k] - origin[k];
            // A negative dot product means the actor lies behind. With distance 500, one found at
            // 100 behind scores 600, which is not below the starting best of 500.
            if (to[0] * dir[0] + to[1] * dir[1] + to[2] * dir[2] < 0.0f)
                score += distance;
        }
        if (score < bestScore) {
            bestScore = score;
            best = REF(other->GetRef());
        }
    }
    return best;
}

int Ztk3Actor__Isenteringorleavingelevator(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return 0;
    const uint32_t state = a->m_UseElevatorInfo.eAEState;
    return (state == 2 || state == 4) && a->m_UseElevatorInfo.bMoving ? 1 : 0;
}

int Ztk3Actor__Isinorusingelevator(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // Wider than the entering-or-leaving test: a non-zero use state is enough without movement,
    // and so is being in a car.
    return a && (a->m_rInElevator != 0 || a->m_UseElevatorInfo.eAEState != 0) ? 1 : 0;
}

int Ztk3Actor__Isinoutsidelocation(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a && a->m_bOutside ? 1 : 0;
}

REF Ztk3Actor__Isinelevator(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? REF(static_cast<unsigned long>(a->m_rInElevator)) : 0;
}

REF Ztk3Actor__Getelevatorhatchgeom(REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || a->m_rInElevator == 0)
        return 0;
    // The elevator writes its answer through this pointer; starting at 0 makes an unanswered
    // message return 0.
    uint64_t hatch = 0;
    a->SendCommand(static_cast<unsigned long>(a->m_rInElevator), ZTK3Actor::s_msgGetHatchGeom.Id(), &hatch);
    return REF(hatch);
}

void Ztk3Actor__Broadcasttoothersinelevator(REF actor, REF elevator, unsigned short id, void* payload)
{
    ZGEOM* self = actor ? ZGEOM::RefToPtr(static_cast<unsigned long>(actor)) : nullptr;
    ZGEOM* car = elevator ? ZGEOM::RefToPtr(static_cast<unsigned long>(elevator)) : nullptr;
    // Unlike the box message, this one also needs the sending actor to resolve, else nobody is
    // told.
    if (!self || !car || !car->m_pBaseGeom)
        return;
    // Collected first: a receiver may leave the car or delete itself while the messages go.
    constexpr int kMaxRiders = 64;
    unsigned long riders[kMaxRiders] = {};
    int count = 0;
    const ZBaseGeom* cursor = car->m_pBaseGeom;
    // Walks the car's tree from its own record on and stops once 64 riders are held; further ones
    // get no message.
    for (const ZBaseGeom* record = cursor; record && count < kMaxRiders; record = car->RecurGetNext(&cursor)) {
        ZGEOM* geom = record->m_pGeom;
        if (geom && geom != self && geom->IsA<ZTK3Actor>())
            riders[count++] = geom->GetRef();
    }
    for (int i = 0; i < count; ++i)
        if (ZGEOM* geom = ZGEOM::RefToPtr(riders[i]))
            geom->SendCommand(id, payload, nullptr);
}

int Ztk3Actor__Ispointinsideelevatorarea(REF geom, void* point)
{
    const ZTK3GameData* game = GameData();
    if (!game || !point || !geom || !ZGEOM::RefToPtr(static_cast<unsigned long>(geom)))
        return 0;
    // The car is picked by its closeness to the geom, not to the point, and must be within 1000.
    ZGEOM* car = ZGEOM::RefToPtr(game->FindClosestElevator(static_cast<unsigned long>(geom), kElevatorSearch));
    if (!car)
        return 0;
    float matrix[9], origin[3], size[3], p[3], local[3];
    car->GetRootTM(matrix, origin);
    car->GetSize(size);
    // Working on a copy leaves the script's vector unchanged. The point is taken relative to the
    // car's root and turned into the car's axes, where the sizes serve as half extents: with
    // size[0] = 100, local x from -100 to 100 is inside, edges included.
    std::memcpy(p, point, sizeof p);
    for (int k = 0; k < 3; ++k)
        p[k] -= origin[k];
    vmtmul(local, p, matrix);
    return std::fabs(local[0]) <= size[0] && std::fabs(local[2]) <= size[2] ? 1 : 0;
}

int Ztk3Actor__Isteskerhidingbehindnextdoor(REF actor, REF& door, void* position)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a || !position)
        return 0;
    unsigned long ref = static_cast<unsigned long>(door);
    const bool hiding = a->IsTeskerHidingBehindNextDoor(ref, static_cast<float*>(position));
    // The door is written back whether or not the player is hiding, so the script also sees a door
    // the call changed before answering no.
    door = REF(ref);
    return hiding ? 1 : 0;
}
