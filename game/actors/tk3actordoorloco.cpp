// The door program: an actor walking a path through a door registers with the door, waits behind
// another user, opens the door (or stops at a closed one it may not open) and takes control for
// the door's path entry once it is close enough; the actor's frame keeps the door informed while
// it passes and forgets it afterwards (tk3actordooruse.cpp).
#include "game/actors/tk3actorlocomotion.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/moveset.h"
#include "engine/actors/pathfinder.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/doorrecords.h"
#include "game/objects/doortrace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace Locomotion {

// Brings an actor up to a door on its path and decides when the door's path entry may take over.
// TakeControl drives the approach: it finds the door, registers with it, queues behind other users
// and opens it, and a call that answers false leaves the rest to a later one. What must last
// between calls lies in the actor: the door geom and normal, the ping and query times, the paused
// seconds and the bits of m_lDoorLoadSaveMask. Questions to the door are messages whose records
// are read back after sending. Once kInControl is set TakeControl refuses, and UpdateDoorUse looks
// after the door.
ZMessageResolver ZUseDoor::m_msgDoorStatus("DoorStatus");
ZMessageResolver ZUseDoor::m_msgRequestDoorInfo("RequestDoorInfo");
ZMessageResolver ZUseDoor::m_msgRegisterNearbyUser("RegisterNearbyUser");
ZMessageResolver ZUseDoor::m_msgGetUserInFrontOfMe("GetUserInFrontOfMe");
ZMessageResolver ZUseDoor::m_msgPathClosedDoor("PathClosedDoor");

namespace {

constexpr int kDoorProgram = 6;
constexpr int kLevelWithLockedMultiDoors = 12;
// Frame time after which a report to the door is due again. UpdateDoorUse measures from the same
// m_LastDoorPing with an equal constant of its own, so the two belong together.
constexpr int32_t kPingTicks = 1024;
// Spacing of the direct path test in TakeControl. A failed test counts too, so the path query does
// not run on every call.
constexpr int32_t kDirectPathTicks = 512;
constexpr int kMaxDoorCandidates = 50;

// -1 until the first approach of the run asks the campaign.
int s_iLevelAnswer = -1;

// Null for no actor and for an actor of another class; the cast is made only after the type check.
ZTK3Actor* GameActor(ZActor* actor)
{
    return actor && actor->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(actor) : nullptr;
}

// Without a system interface the time stays 0, so no ping falls due for a new door and the steps
// that need m_LastDoorPing >= 1 are passed over.
int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

bool Has(const ZTK3Actor* actor, uint8_t bit)
{
    return (actor->m_lDoorLoadSaveMask & bit) != 0;
}

void Set(ZTK3Actor* actor, uint8_t bit, bool on)
{
    actor->m_lDoorLoadSaveMask = uint8_t(on ? (actor->m_lDoorLoadSaveMask | bit) : (actor->m_lDoorLoadSaveMask & ~bit));
}

uint8_t Status(const ZTK3Actor* actor)
{
    return uint8_t((actor->m_lDoorLoadSaveMask & ZUseDoor::kStatusMask) >> ZUseDoor::kStatusShift);
}

// The old status is masked out before the new one is or-ed in; otherwise bits of both would mix.
void SetStatus(ZTK3Actor* actor, uint8_t status)
{
    actor->m_lDoorLoadSaveMask =
        uint8_t((actor->m_lDoorLoadSaveMask & ~ZUseDoor::kStatusMask) | (status << ZUseDoor::kStatusShift));
}

// The path position of the door entry's first vertex (B) and of the one before it (A; the
// actor's root point when there is none).
bool DoorSegment(const ZTK3Actor* actor, float* a, float* b)
{
    const int entry = ZUseDoor::DoorEntry(actor);
    if (entry < 0)
        return false;
    // The path may hold fewer vertices than the entry names, so the index is checked before any
    // position is read.
    const int start = actor->m_ProgramQue[entry].m_StartIndex;
    if (start >= actor->m_Path.Size())
        return false;
    actor->m_Path.GetPosition(start, b);
    if (start > 0) {
        actor->m_Path.GetPosition(start - 1, a);
    } else {
        float matrix[9];
        actor->GetActorRootTM(matrix, a);
    }
    return true;
}

// The first link vertex of the door entry: its position and the geom its link names.
bool DoorLink(const ZTK3Actor* actor, float* position, ZGEOM*& geom)
{
    geom = nullptr;
    const int entry = ZUseDoor::DoorEntry(actor);
    // The interface the path itself holds comes first; the actor's own pathfinder is only the
    // fallback.
    PF4::ZInterface* nav = actor->m_Path.m_pInterface ? actor->m_Path.m_pInterface : actor->GetPathFinder4();
    if (entry < 0 || !nav)
        return false;
    const ZActor::SProgramEntry& run = actor->m_ProgramQue[entry];
    // Both ends of the entry's range count. The first LINK vertex settles the answer: if its door
    // ref is 0 or leads to no geom the result is false, and later links are not tried.
    for (int i = run.m_StartIndex; i <= run.m_EndIndex && i < actor->m_Path.Size(); ++i) {
        const PF4::ZDataRef ref = actor->m_Path.GetRef(i);
        if (ref.Type() != PF4::ZDataRef::LINK)
            continue;
        float normal[3] = {};
        PF4::EPathWayActions action = PF4::PATHWAY_NONE;
        unsigned long door = 0;
        nav->MapNodeIdx(ref, position, normal, action, door);
        geom = door ? ZGEOM::RefToPtr(door) : nullptr;
        return geom != nullptr;
    }
    return false;
}

void TraceUser(ZTK3Actor* actor, const char* what)
{
    ZHumanBoid* boid = actor->m_pBoid;
    DoorUserTrace(actor, what, boid ? boid->Remaining() : 0.0f, actor->m_fMoveSetSpeed, boid ? boid->GetSpeed() : 0.0f);
}

// The record lives on the stack and is valid only during the send. The direction bit comes from
// kThroughAlongNormal, so FindOurMoveThroughDirection must have run for this door first.
void SendUser(ZTK3Actor* actor, bool keepOpen)
{
    SDoorUserInfo info{};
    info.m_pUser = actor;
    info.m_lFlags = uint8_t((Has(actor, ZUseDoor::kThroughAlongNormal) ? SDoorUserInfo::kDirection : 0) |
                            (keepOpen ? SDoorUserInfo::kKeepDoorOpen : 0));
    TraceUser(actor, "registernearbyuser");
    actor->SendCommand(actor->m_CurrentDoorGeom, ZUseDoor::m_msgRegisterNearbyUser.Id(), &info);
}

void SendDoorOpen(ZTK3Actor* actor)
{
    uint64_t ref = actor->GetRef();
    TraceUser(actor, "dooropen");
    actor->SendCommand(actor->m_CurrentDoorGeom, ZUseDoor::kMsgDoorOpen, &ref);
}

// The record is zeroed first, so fields the door does not fill read as 0: not locked, and a null
// normal. Without a door it stays all zero.
bool RequestDoorInfo(ZTK3Actor* actor, SDoorInfo& info)
{
    std::memset(&info, 0, sizeof info);
    if (!actor->m_CurrentDoorGeom)
        return false;
    actor->SendCommand(actor->m_CurrentDoorGeom, ZUseDoor::m_msgRequestDoorInfo.Id(), &info);
    return true;
}

}  // namespace

// Makes the next TakeControl ask for the level number again. The answer is kept across actors and
// doors, also when no game data was there to ask, so it goes stale if the level changes without
// this call.
void ZUseDoor::ResetLevelAnswer()
{
    s_iLevelAnswer = -1;
}

// Looks at the queue entry after the current one first, then at the current one, so the coming
// door wins if both are door entries. With m_iQuePos at -1 the first try is entry 0 and the second
// is rejected. -1 means no door entry.
int ZUseDoor::DoorEntry(const ZTK3Actor* actor)
{
    if (!actor)
        return -1;
    for (int entry : {actor->m_iQuePos + 1, int(actor->m_iQuePos)}) {
        if (entry >= 0 && entry < actor->m_iProgramQueSize && entry < ZActor::kProgramQueue &&
            actor->m_ProgramQue[entry].m_Program == kDoorProgram)
            return entry;
    }
    return -1;
}

// Keeps a geom that already answers to a door event, and otherwise searches near the path's door
// link. On success geom holds the door; on failure it is left as it came in.
bool ZUseDoor::CheckSetDoor(ZTK3Actor* actor, ZGEOM*& geom)
{
    if (geom && ((geom->IsA<ZGROUP>() && geom->FindEvent("MultiDoor")) || geom->FindEvent("SingleDoor")))
        return true;
    float at[3];
    ZGEOM* named = nullptr;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!actor || !collision || !DoorLink(actor, at, named))
        return false;
    // The box is a cube of side 50 centred 75 above the link: for a link at height 0 it spans 50
    // to 100.
    at[1] += 75.0f;
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float half[3] = {25.0f, 25.0f, 25.0f};
    ZBaseGeom* found[kMaxDoorCandidates] = {};
    const struct {
        int tree;
        const char* event;
    } passes[] = {{3, "MultiDoor"}, {0, "SingleDoor"}};
    // Multi doors are tried before single ones, each kind in its own collision tree, so a multi
    // door wins where both lie in the box.
    for (const auto& pass : passes) {
        unsigned n = collision->GetGeomsInBox(found, found + kMaxDoorCandidates, pass.tree, matrix, at, half, ~0u,
                                              true, true, false);
        // The count is capped at the array's size, so the loop cannot read past found whatever
        // number comes back.
        n = std::min(n, unsigned(kMaxDoorCandidates));
        for (unsigned i = 0; i < n; ++i) {
            ZGEOM* candidate = found[i] ? found[i]->m_pGeom : nullptr;
            if (candidate && candidate->FindEvent(pass.event)) {
                geom = candidate;
                return true;
            }
        }
    }
    return false;
}

// A door without the "SingleDoor" event counts as a multi door.
void ZUseDoor::FindDoorType(ZTK3Actor* actor)
{
    if (actor && actor->m_CurrentDoorGeom)
        Set(actor, kMultiDoor, actor->m_CurrentDoorGeom->FindEvent("SingleDoor") == nullptr);
}

// The normal has to be stored before the direction is worked out, because
// FindOurMoveThroughDirection reads it from the actor.
void ZUseDoor::FetchDoorInfo(ZTK3Actor* actor)
{
    if (!actor || !actor->m_CurrentDoorGeom)
        return;
    SDoorInfo info;
    RequestDoorInfo(actor, info);
    std::memcpy(actor->m_DoorNormal, info.m_vRootNormal, sizeof actor->m_DoorNormal);
    FindDoorType(actor);
    FindOurMoveThroughDirection(actor);
}

// Takes the dot product of the path step A to B with the door normal. With normal (0, 0, 1) and a
// step from z 100 to z 200 it is 100 and the bit is set; the way back gives -100 and leaves it
// clear. The bit is cleared first, so a missing door or segment also leaves it clear.
void ZUseDoor::FindOurMoveThroughDirection(ZTK3Actor* actor)
{
    if (!actor)
        return;
    Set(actor, kThroughAlongNormal, false);
    float a[3], b[3];
    if (!actor->m_CurrentDoorGeom || !DoorSegment(actor, a, b))
        return;
    const float* n = actor->m_DoorNormal;
    Set(actor, kThroughAlongNormal, (b[0] - a[0]) * n[0] + (b[1] - a[1]) * n[1] + (b[2] - a[2]) * n[2] > 0.0f);
}

// True for a single door crossed against its normal, judged in x and z only. TakeControl uses the
// answer to mirror the opening animation.
bool ZUseDoor::IsLeftHingeDoor(ZTK3Actor* actor)
{
    float a[3], b[3];
    if (!actor || !actor->m_CurrentDoorGeom || Has(actor, kMultiDoor) || !DoorSegment(actor, a, b))
        return false;
    const float* n = actor->m_DoorNormal;
    return (b[0] - a[0]) * n[0] + (b[2] - a[2]) * n[2] < 0.0f;
}

// Asks the door only while the stored status is unknown, then keeps the answer. TakeControl resets
// the status on each approach call, so an answer is not carried over from an earlier one.
bool ZUseDoor::IsDoorOpen(ZTK3Actor* actor)
{
    if (!actor)
        return true;
    const uint8_t status = Status(actor);
    if (status != kStatusUnknown)
        return status == kStatusOpen;
    if (!actor->m_CurrentDoorGeom)
        return true;
    // Preset to open, so a door that does not write an answer counts as open.
    int32_t state = DS_OPEN;
    actor->SendCommand(actor->m_CurrentDoorGeom, m_msgDoorStatus.Id(), &state);
    // The bit of value 2 is dropped before the comparison, so two states that differ only in it
    // are judged alike.
    const bool open = (state & ~2) != DS_CLOSED;
    SetStatus(actor, open ? kStatusOpen : kStatusClosed);
    return open;
}

// Decides whether another user goes first. The paused seconds add up over all pauses at this door,
// and from ten on the actor waits no more, which ends a deadlock. A pause under one second old is
// simply continued.
bool ZUseDoor::WaitForOtherActor(ZTK3Actor* actor)
{
    if (!actor || !actor->m_CurrentDoorGeom || actor->m_HasPausedSecs >= 10.0f)
        return false;
    ZHumanBoid* boid = actor->m_pBoid;
    if (actor->m_HasPausedSecs < 1.0f && boid && boid->m_fPauseMovementAtDistance >= 0.0f)
        return true;
    SDoorUserInfo info{};
    // The actor puts itself in the record; getting itself or null back means nobody is ahead.
    info.m_pUser = actor;
    actor->SendCommand(actor->m_CurrentDoorGeom, m_msgGetUserInFrontOfMe.Id(), &info);
    if (!info.m_pUser || info.m_pUser == actor)
        return false;
    float mine[3], door[3];
    actor->GetWorldPosition(mine);
    actor->m_CurrentDoorGeom->GetWorldPosition(door);
    const float own = vdist(mine, door);
    const float theirs = info.m_fDistance;
    if (own < theirs)
        return false;
    const bool theirDirection = (info.m_lFlags & SDoorUserInfo::kDirection) != 0;
    // Users heading opposite ways keep a wider gap than those going the same way. At move speed
    // 100 the actor waits if it is less than 150 farther from the door than an oncoming user, but
    // less than 40 for one ahead of it. The gap is capped at 300.
    const float share = theirDirection != Has(actor, kThroughAlongNormal) ? 1.5f : 0.4f;
    return own - theirs < std::min(actor->m_fMoveSetSpeed * share, 300.0f);
}

bool ZUseDoor::TakeControl(ZActor* base, bool force)
{
    ZTK3Actor* actor = GameActor(base);
    // An actor that is not the game's, or has no boid, cannot make the approach: only a forced
    // call succeeds.
    if (!actor || !actor->m_pBoid)
        return force;
    ZHumanBoid* boid = actor->m_pBoid;
    if (s_iLevelAnswer < 0) {
        const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
        s_iLevelAnswer = game && game->GetCurrentLevelNum() == kLevelWithLockedMultiDoors ? 1 : 0;
    }
    if (Has(actor, kInControl))
        return false;
    if (!actor->m_CurrentDoorGeom) {
        Set(actor, kOpenAnimStarted, false);
        Set(actor, kInControl, false);
        float at[3];
        ZGEOM* geom = nullptr;
        if (DoorLink(actor, at, geom) && CheckSetDoor(actor, geom)) {
            // ResetDoorUse clears m_CurrentDoorGeom, so it must run before the new door is stored,
            // and FetchDoorInfo after, since it asks that door.
            actor->ResetDoorUse();
            actor->m_CurrentDoorGeom = geom;
            actor->m_LastDoorPing = 0;
            Set(actor, kInControl, false);
            FetchDoorInfo(actor);
        }
    }
    ZGEOM* door = actor->m_CurrentDoorGeom;
    const bool multi = Has(actor, kMultiDoor);
    bool mayOpen = (actor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagCanOpenDoors) != 0;
    // Only on the level checked above does a locked multi door override the actor's own right to
    // open doors.
    if (door && s_iLevelAnswer == 1 && multi) {
        SDoorInfo info;
        RequestDoorInfo(actor, info);
        if (info.m_bLocked)
            mayOpen = false;
    }
    const float speed = boid->GetSpeed();
    const float moveSpeed = actor->m_fMoveSetSpeed;
    // Distances grow with speed. At 100 a single door's animation may start 60 before it and the
    // door opens at 50; a multi door has 100 and 60. From speed 200 up both kinds use the first
    // factors, giving 120 and 100 at 200.
    float animDistance = speed * 0.6f, openDistance = speed * 0.5f;
    if (multi && speed < 200.0f) {
        animDistance = speed * 1.0f;
        openDistance = speed * 0.6f;
    }
    const float remaining = boid->Remaining();
    // The door's state is asked at most once in this call.
    SetStatus(actor, kStatusUnknown);
    const int32_t now = Now();

    // A fast actor, 200 or more, is stopped within 250 of the closed door, a slower one within
    // 100. IsDoorOpen stands last so the door is asked only when the other tests pass.
    if (door && !mayOpen && boid->BoidRemaining() <= (speed >= 200.0f ? 250.0f : 100.0f) && !IsDoorOpen(actor)) {
        actor->CancelPathWhenPossible();
        actor->SendCommand(actor, m_msgPathClosedDoor.Id(), nullptr);
        const float here[3] = {boid->m_kPosition[0], boid->m_kPosition[1], boid->m_kPosition[2]};
        boid->TeleportPosition(here);
    }
    if (door && remaining <= 3.0f * moveSpeed && now - actor->m_LastDoorPing >= kPingTicks) {
        actor->m_LastDoorPing = now;
        SendUser(actor, false);
    }
    if (boid->m_fPauseMovementAtDistance >= 0.0f)
        actor->m_HasPausedSecs += FrameSeconds();
    // Queueing starts only after the actor has registered. A pause is set within three seconds'
    // travel and looked at again after one second in all; an open multi door neither starts a
    // pause nor keeps one.
    if (door && actor->m_LastDoorPing >= 1) {
        if (boid->m_fPauseMovementAtDistance < 0.0f && remaining <= 3.0f * moveSpeed) {
            if ((!multi || !IsDoorOpen(actor)) && WaitForOtherActor(actor))
                boid->m_fPauseMovementAtDistance = moveSpeed * 0.3f;
        } else if (boid->m_fPauseMovementAtDistance >= 0.0f && actor->m_HasPausedSecs >= 1.0f) {
            if (!WaitForOtherActor(actor) || (multi && IsDoorOpen(actor)))
                boid->m_fPauseMovementAtDistance = -1.0f;
        }
    }
    // A shortcut through an open multi door: if the way to the door vertex is direct, control is
    // taken at once, with no opening animation or open message.
    bool direct = false;
    if (door && multi && remaining >= 20.0f && remaining <= std::min(2.0f * speed, 300.0f) &&
        actor->m_LastDoorPing >= 1 && boid->m_fSpeedMultiplier != 0.0f && IsDoorOpen(actor) &&
        now - actor->m_LastDirectPathQuery >= kDirectPathTicks) {
        actor->m_LastDirectPathQuery = now;
        float a[3], b[3], at[3];
        PF4::ZInterface* nav = actor->m_Path.m_pInterface ? actor->m_Path.m_pInterface : actor->GetPathFinder4();
        if (DoorSegment(actor, a, b) && nav) {
            actor->GetWorldPosition(at);
            float dir[3] = {b[0] - at[0], 0.0f, b[2] - at[2]};
            vnorm(dir);
            const float* n = actor->m_DoorNormal;
            // The node of a door link is a gate on its component's edge, which the mapping
            // reports as not inside: the component it finds is what counts.
            PF4::ZLocation location;
            // The heading must lie within about 45 degrees of the door's normal, from either side.
            // The cheap angle test runs before the two pathfinder queries.
            if (std::fabs(dir[0] * n[0] + dir[1] * n[1] + dir[2] * n[2]) >= 0.7f &&
                (nav->MapLocation(b, location) || location.m_iComponent >= 0) &&
                boid->HasDirectPathToPFLocation(location)) {
                actor->m_LastDoorPing = now;
                SendUser(actor, true);
                direct = true;
            }
        }
    }
    if (!direct) {
        if (mayOpen && door) {
            // Upper-body animations already running or scripted are not interrupted; while one
            // runs, the bit stays clear and the next call tries again.
            if (!Has(actor, kOpenAnimStarted) && remaining <= animDistance && !actor->HasRunningUBAnim() &&
                !actor->HasScriptUBAnim()) {
                bool restricted = false;
                Animation::Header* held =
                    actor->GetCurrentUBAnim(actor->GetRHandItem(), actor->GetLHandItem(), restricted);
                Locomotion::ZSet* set = ZMoveSets::Get(actor->m_MoveSetNr);
                if (!held && set) {
                    if (!IsDoorOpen(actor)) {
                        const bool run = speed >= 200.0f;
                        const int slot = multi ? (run ? 3 : 1) : (run ? 2 : 0);
                        const bool mirrored = !multi && IsLeftHingeDoor(actor);
                        if (Animation::Header* open = actor->GetAnimHeaderFromVariation(set->m_DoorAnims[slot]))
                            actor->SetScriptUBAnimToPlay(open, 1.0f, mirrored);
                    }
                    // Set even if the door was open or no animation was found, so the choice is
                    // made once per approach.
                    Set(actor, kOpenAnimStarted, true);
                }
            }
            if (remaining <= openDistance)
                SendDoorOpen(actor);
        }
        if (!force && !(remaining <= openDistance && remaining <= animDistance))
            return false;
        // A forced call can get here from beyond the opening distance, where the door has not yet
        // been told to open.
        if (mayOpen && door)
            SendDoorOpen(actor);
    }
    Set(actor, kOpenAnimStarted, false);
    Set(actor, kMultiDoor, false);
    // Any pause still set is lifted, or the boid would stay held back after control has passed.
    if (boid->m_fPauseMovementAtDistance >= 0.0f)
        boid->m_fPauseMovementAtDistance = -1.0f;
    Set(actor, kInControl, true);
    return true;
}

// Only these two link action ids allow an interruption; no actor means no.
bool CanActorActionInterruptLocoPrg(ZActor* actor)
{
    if (!actor)
        return false;
    const uint32_t id = actor->CurrentLnkActionId();
    return id == 0x2000000Au || id == 0x2000000Cu;
}

void PrintActorState(ZActor*) {}

}  // namespace Locomotion
