// The elevator programs: an actor whose path crosses a car asks for it and waits (state 1), is
// let in by the car (2), reserves a cell and walks in (3), asks for its destination floor and
// stands while the car travels, is told of the arrival (4), walks out to a reachable point and
// clears its elevator-use record (0). Nothing of this is taken up while a saved game is being
// restored: the record read from the save goes on as it was.
#include "game/actors/tk3actorlocomotion.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "game/objects/elevatorrecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace Locomotion {

// These three ids come from resolvers; the cell messages are looked up by name through Named()
// when they are sent.
ZMessageResolver ZEnterElevator::m_msgRequestFloorDef("RequestFloorDef");
ZMessageResolver ZEnterElevator::m_msgActorRequestElevator("ActorRequestElevator");
ZMessageResolver ZEnterElevator::m_msgGetHatchGeom("GetHatchGeom");

namespace {

constexpr int kEnterProgram = 7;
constexpr int kExitProgram = 8;
constexpr int kTravelProgram = 9;
// Compared with an entry's m_PathAction, not with its m_Program, so sharing the number 9 with
// kTravelProgram causes no mix-up.
constexpr int kExitAction = 9;
// Both distances are measured in x and z alone, so a difference in height does not keep an actor
// from counting as arrived.
constexpr float kInsideCell = 30.0f;
constexpr float kAtExit = 10.0f;

// Gives null for a null actor and for an actor of another type; the program methods below test the
// result before they touch the elevator record.
ZTK3Actor* GameActor(ZActor* actor)
{
    return actor && actor->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(actor) : nullptr;
}

bool Restoring()
{
    return g_pEngineData && g_pEngineData->m_bRestoringGame;
}

// Without a system interface the time reads 0, which in tRequest also means that no cell was asked
// for. UpdatePosition therefore stores 1 when the clock gives 0.
int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

unsigned short Named(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The program entry running `program` (the next one while the actor walks up to it), or -1.
int EntryOf(const ZActor* actor, int program)
{
    // The next entry is tried before the current one: with m_iQuePos 2 the order is 3, then 2, so
    // if both run the program the result is 3. Each index is checked against the queue's fill and
    // its capacity before it is read.
    for (int entry : {actor->m_iQuePos + 1, int(actor->m_iQuePos)}) {
        if (entry >= 0 && entry < actor->m_iProgramQueSize && entry < ZActor::kProgramQueue &&
            actor->m_ProgramQue[entry].m_Program == program)
            return entry;
    }
    return -1;
}

// The path position of an entry's first vertex.
bool NodeOf(const ZActor* actor, int entry, float* out)
{
    // On failure out is left untouched, so callers have to supply their own fallback position.
    if (entry < 0 || entry >= actor->m_iProgramQueSize || entry >= ZActor::kProgramQueue)
        return false;
    const int vertex = actor->m_ProgramQue[entry].m_StartIndex;
    if (vertex >= actor->m_Path.Size())
        return false;
    actor->m_Path.GetPosition(vertex, out);
    return true;
}

void Root(const ZActor* actor, float* matrix, float* position)
{
    actor->GetActorRootTM(matrix, position);
}

uint64_t FloorOf(ZTK3Actor* actor, unsigned long elevator, const float* position)
{
    // The elevator answers in the query itself. It starts zeroed, so a query that nobody fills in
    // yields floor 0.
    SFloorDefQuery query{};
    std::memcpy(query.m_vPosition, position, sizeof query.m_vPosition);
    actor->SendCommand(elevator, ZEnterElevator::m_msgRequestFloorDef.Id(), &query);
    return query.m_rTarget;
}

void RequestElevator(ZTK3Actor* actor, unsigned long elevator, uint64_t floor)
{
    SActorElevatorRequest request{floor, uint64_t(actor->GetRef())};
    actor->SendCommand(elevator, ZEnterElevator::m_msgActorRequestElevator.Id(), &request);
}

unsigned long ClosestElevator(ZTK3Actor* actor)
{
    // The huge range works as no limit, unlike the 1000 units used when tracking whether the actor
    // stands in a car. 0 means no elevator.
    return g_pGameData ? g_pGameData->FindClosestElevator(actor->GetRef(), 1e38f) : 0;
}

// One step toward the target at 170 units a second; the boid waits on the target.
void StepToward(ZTK3Actor* actor, const float* target, float dt)
{
    float matrix[9], root[3];
    Root(actor, matrix, root);
    // The step is level and cut to the distance walkable in this frame: at 170 units a second and
    // dt 0.1 it is at most 17 units. A target 10 units away is not scaled and is reached exactly,
    // without overshoot.
    float step[3] = {target[0] - root[0], 0.0f, target[2] - root[2]};
    const float length = vlen(step);
    const float reach = dt * ZEnterElevator::kWalkSpeed;
    if (length > reach && length > 0.0f)
        vscalar(step, reach / length);
    const float boidAt[3] = {target[0], root[1], target[2]};
    if (actor->m_pBoid)
        actor->m_pBoid->TeleportPositionBoidOnly(boidAt);
    // The first matrix row, negated, serves as the forward direction here and in the standing
    // code.
    const float forward[3] = {-matrix[0], -matrix[1], -matrix[2]};
    const float to[3] = {root[0] + step[0], root[1], root[2] + step[2]};
    float out[3];
    actor->LocoFromMotion(root, forward, to, out, true, dt);
}

}  // namespace

// Passes the root as both start and target with the moving flag off, and puts the boid back on the
// root so that it does not stay ahead of an actor that waits.
void ZEnterElevator::StandActorStill(ZTK3Actor* actor, float dt)
{
    if (!actor)
        return;
    float matrix[9], root[3], out[3];
    Root(actor, matrix, root);
    actor->m_fPreferredSpeed = actor->m_fMoveSetSpeed;
    if (actor->m_pBoid)
        actor->m_pBoid->TeleportPositionBoidOnly(root);
    const float forward[3] = {-matrix[0], -matrix[1], -matrix[2]};
    actor->LocoFromMotion(root, forward, root, out, false, dt);
}

void ZEnterElevator::UnreserveCellInElevator(unsigned long elevator, ZTK3Actor* actor)
{
    // A negative index means that no cell is held, so a second call sends nothing. Cell 0 is valid
    // and travels as a null data pointer.
    if (!actor || !elevator || actor->m_UseElevatorInfo.nCellIdx < 0)
        return;
    // The cell index travels as the data value itself.
    void* cell = reinterpret_cast<void*>(uintptr_t(uint32_t(actor->m_UseElevatorInfo.nCellIdx)));
    actor->SendCommand(elevator, Named("UNRESERVECELL"), cell);
    // Must follow the send, which still needs the index; from here on the record holds no cell.
    actor->m_UseElevatorInfo.nCellIdx = -1;
}

// Starts the wait for a car. Unforced, it needs a boid with less than 40 left to go;
// UpdatePosition calls it with force to repeat a request, which skips that test.
bool ZEnterElevator::TakeControl(ZActor* base, bool force)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor || Restoring())
        return false;
    if (!force && !(actor->m_pBoid && actor->m_pBoid->Remaining() < 40.0f))
        return false;
    const unsigned long elevator = ClosestElevator(actor);
    if (!elevator)
        return false;
    const int entry = EntryOf(actor, kEnterProgram);
    float from[3], to[3], matrix[9], root[3];
    Root(actor, matrix, root);
    // The enter entry's node falls back to the actor's root, and the next entry's node falls back
    // to that first point, so both are filled in either way.
    if (!NodeOf(actor, entry, from))
        std::memcpy(from, root, sizeof from);
    if (!NodeOf(actor, entry + 1, to))
        std::memcpy(to, from, sizeof to);
    float target[3];
    uint64_t hatch = 0;
    actor->SendCommand(elevator, m_msgGetHatchGeom.Id(), &hatch);
    ZGEOM* hatchGeom = hatch ? ZGEOM::RefToPtr(static_cast<unsigned long>(hatch)) : nullptr;
    if (hatchGeom) {
        float at[3];
        hatchGeom->GetWorldPosition(at);
        target[0] = at[0];
        target[2] = at[2];
    } else {
        // Without a hatch the target lies half a link beyond the next node: from x 0 to x 100
        // gives x 150. The height is taken from the node in both cases.
        target[0] = to[0] + 0.5f * (to[0] - from[0]);
        target[2] = to[2] + 0.5f * (to[2] - from[2]);
    }
    target[1] = to[1];
    // The floor is asked for at the actor's own root, so the car is called to where the actor
    // stands and not to its destination.
    const uint64_t floor = FloorOf(actor, elevator, root);
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    // The record is complete before the request goes out, so whatever changes in it while the
    // message is handled is not overwritten here. A zero tRequest and cell -1 mean that no cell
    // has been asked for yet.
    info.eAEState = 1;
    info.rElevator = elevator;
    info.rFrom = info.rTo = static_cast<unsigned long>(floor);
    std::memcpy(info.vLinkEndPos, target, sizeof info.vLinkEndPos);
    info.tRequest = TIMETYPE();
    info.nCellIdx = -1;
    info.bMoving = false;
    RequestElevator(actor, elevator, floor);
    actor->m_fCyclePhase = 0.0f;
    return true;
}

// Runs the enter program by state: 1 waits, 3 stands inside, and the rest obtains a cell first and
// then walks to it.
void ZEnterElevator::UpdatePosition(ZActor* base, float dt)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor)
        return;
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    info.bMoving = false;
    if (info.eAEState == 1) {
        // A nonzero tRequest in state 1 stems from a cell request made further down that gave no
        // cell. After kRequestAgainTicks the car is called again from the start; until then, and
        // when no cell was asked for, the actor just stands.
        if (info.tRequest.secs != 0 && Now() - info.tRequest.secs > kRequestAgainTicks) {
            info.tRequest = TIMETYPE();
            TakeControl(actor, true);
        }
        StandActorStill(actor, dt);
        return;
    }
    // Inside already: nothing more to walk (the travel program takes over).
    if (info.eAEState == 3) {
        StandActorStill(actor, dt);
        return;
    }
    if (info.nCellIdx < 0) {
        // A cell was already asked for and none was given. Going back to state 1 allows one
        // REQCELL per record, until TakeControl clears the time.
        if (info.tRequest.secs != 0) {
            info.eAEState = 1;
            return;
        }
        SCellRequest cell{};
        // Preset to -1 so that an unanswered request reads as no cell and not as cell 0.
        cell.m_iCell = -1;
        actor->SendCommand(static_cast<unsigned long>(info.rElevator), Named("REQCELL"), &cell);
        // Stored as at least 1, because 0 would read as not asked and the repeat in state 1 would
        // not start.
        info.tRequest = TIMETYPE(Now() != 0 ? Now() : 1);
        info.nCellIdx = cell.m_iCell;
        // From here vLinkEndPos is the cell's position; the hatch point set by TakeControl is
        // replaced.
        std::memcpy(info.vLinkEndPos, cell.m_vPosition, sizeof info.vLinkEndPos);
        if (info.nCellIdx < 0) {
            info.eAEState = 1;
            return;
        }
    }
    MoveActorIntoElevator(actor, dt);
}

void ZEnterElevator::MoveActorIntoElevator(ZTK3Actor* actor, float dt)
{
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    // With no car, or a reference that no longer resolves, nothing moves and the state stays as it
    // is.
    if (!info.rElevator || !ZGEOM::RefToPtr(info.rElevator))
        return;
    float matrix[9], root[3];
    Root(actor, matrix, root);
    const float dx = info.vLinkEndPos[0] - root[0], dz = info.vLinkEndPos[2] - root[2];
    // Example: a cell at x 100, z 0 and a root at x 80, z 20 are about 28.3 apart, below 30, so
    // the actor counts as inside without standing exactly on the cell.
    if (std::sqrt(dx * dx + dz * dz) < kInsideCell) {
        // The boid goes to the cell's x and z at the actor's own height; the actor's root is not
        // moved.
        const float at[3] = {info.vLinkEndPos[0], root[1], info.vLinkEndPos[2]};
        if (actor->m_pBoid)
            actor->m_pBoid->TeleportPositionBoidOnly(at);
        // State 3 is what an unforced ReleaseControl and the travel program's TakeControl wait
        // for. The cell is given back at the same time, so later releases find none to return.
        info.eAEState = 3;
        info.tRequest = TIMETYPE();
        UnreserveCellInElevator(info.rElevator, actor);
        info.bMoving = false;
        return;
    }
    StepToward(actor, info.vLinkEndPos, dt);
    info.bMoving = true;
}

bool ZEnterElevator::ReleaseControl(ZActor* base, bool force)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor)
        return force;
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    // Unforced, the program ends once the actor is inside. A forced end can come in the middle of
    // the walk, and the cell still held then has to go back to the car, or it would stay reserved
    // for an actor that is no longer coming.
    if (!force && info.eAEState != 3)
        return false;
    if (info.nCellIdx >= 0 && info.rElevator) {
        UnreserveCellInElevator(info.rElevator, actor);
        if (force)
            info.bMoving = false;
    }
    return true;
}

bool ZEnterElevator::Interruptable(ZActor* base)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor)
        return true;
    const uint32_t state = actor->m_UseElevatorInfo.eAEState;
    // In states 1 and 3 the actor stands, so it may be interrupted freely; in the others, such as
    // the walk to the cell, the running action decides.
    return state == 1 || state == 3 || CanActorActionInterruptLocoPrg(actor);
}

bool ZTravelInElevator::TakeControl(ZActor* base, bool)
{
    ZTK3Actor* actor = GameActor(base);
    // State 3 is required, so travel cannot begin before the actor is inside a car.
    if (!actor || Restoring() || actor->m_UseElevatorInfo.eAEState != 3)
        return false;
    if (actor->m_pBoid)
        actor->m_pBoid->m_eState = ZBoid::BOID_ANIMATED;
    const int entry = EntryOf(actor, kTravelProgram);
    int exit = entry;
    // Looks for the entry where the ride ends: the travel entry itself if it carries the exit
    // action, else the first later one that does. With travel at 3 and the exit action at 5 the
    // result is 5; with none it stays 3.
    if (entry >= 0 && actor->m_ProgramQue[entry].m_PathAction != kExitAction) {
        for (int e = entry + 1; e < actor->m_iProgramQueSize && e < ZActor::kProgramQueue; ++e) {
            if (actor->m_ProgramQue[e].m_PathAction == kExitAction) {
                exit = e;
                break;
            }
        }
    }
    float at[3], matrix[9];
    if (!NodeOf(actor, exit, at))
        Root(actor, matrix, at);
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    // Here the floor is that of the exit node, which makes it the destination. Without a usable
    // node it is the floor at the actor's root.
    const uint64_t floor = FloorOf(actor, info.rElevator, at);
    // The state stays 3 during the ride; ReleaseControl holds the program until it becomes 4.
    info.eAEState = 3;
    info.rFrom = info.rTo = static_cast<unsigned long>(floor);
    std::memcpy(info.vLinkEndPos, at, sizeof info.vLinkEndPos);
    info.tRequest = TIMETYPE();
    RequestElevator(actor, info.rElevator, floor);
    actor->m_fCyclePhase = 0.0f;
    return true;
}

// Stands like StandActorStill but leaves the boid where it is.
void ZTravelInElevator::UpdatePosition(ZActor* base, float dt)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor)
        return;
    actor->m_UseElevatorInfo.bMoving = false;
    float matrix[9], root[3], out[3];
    Root(actor, matrix, root);
    actor->m_fPreferredSpeed = actor->m_fMoveSetSpeed;
    const float forward[3] = {-matrix[0], -matrix[1], -matrix[2]};
    actor->LocoFromMotion(root, forward, root, out, false, dt);
}

bool ZTravelInElevator::ReleaseControl(ZActor* base, bool force)
{
    ZTK3Actor* actor = GameActor(base);
    if (force || !actor)
        return true;
    if (actor->m_UseElevatorInfo.eAEState != 4)
        return false;
    const int last = std::min<int>(actor->m_iProgramQueSize, ZActor::kProgramQueue) - 1;
    for (int e = actor->m_iQuePos + 1; e <= last; ++e) {
        if (actor->m_ProgramQue[e].m_PathAction == kExitAction) {
            // Makes the exit entry the next one, which EntryOf tries first: an exit at 6 sets
            // m_iQuePos to 5, and the entries before it are skipped. A forced release returns
            // earlier and leaves the queue position alone.
            actor->m_iQuePos = int16_t(e - 1);
            break;
        }
    }
    return true;
}

bool ZExitElevator::TakeControl(ZActor* base, bool)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor || Restoring())
        return false;
    if (actor->m_pBoid)
        actor->m_pBoid->m_eState = ZBoid::BOID_ANIMATED;
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    const int entry = EntryOf(actor, kExitProgram);
    float matrix[9], root[3], next[3];
    Root(actor, matrix, root);
    // The way out leads to the node after the exit entry, else to the exit entry's own node, else
    // to where the actor stands.
    if (!NodeOf(actor, entry + 1, next) && !NodeOf(actor, entry, next))
        std::memcpy(next, root, sizeof next);
    // The car has already arrived, so no floor is requested; only the record is set up for the
    // walk out.
    if (info.eAEState == 4) {
        const uint64_t floor = FloorOf(actor, info.rElevator, root);
        info.rFrom = info.rTo = static_cast<unsigned long>(floor);
        std::memcpy(info.vLinkEndPos, next, sizeof info.vLinkEndPos);
        info.tRequest = TIMETYPE();
        actor->m_fCyclePhase = 0.0f;
        return true;
    }
    // The actor has not been told of an arrival. The recorded car, or else the closest one, is
    // asked for the floor of the target point, and UpdatePosition lets the actor stand until the
    // state is 4.
    const unsigned long elevator = info.rElevator ? info.rElevator : ClosestElevator(actor);
    const uint64_t floor = FloorOf(actor, elevator, next);
    info.eAEState = 3;
    info.rElevator = elevator;
    info.rFrom = info.rTo = static_cast<unsigned long>(floor);
    std::memcpy(info.vLinkEndPos, next, sizeof info.vLinkEndPos);
    info.tRequest = TIMETYPE();
    RequestElevator(actor, elevator, floor);
    return true;
}

void ZExitElevator::UpdatePosition(ZActor* base, float dt)
{
    ZTK3Actor* actor = GameActor(base);
    if (!actor)
        return;
    actor->m_UseElevatorInfo.bMoving = false;
    if (actor->m_UseElevatorInfo.eAEState == 4)
        MoveActorOutElevator(actor, dt);
    else
        StandActorStill(actor, dt);
}

void ZExitElevator::MoveActorOutElevator(ZTK3Actor* actor, float dt)
{
    sUseElevatorInfo& info = actor->m_UseElevatorInfo;
    float matrix[9], root[3];
    Root(actor, matrix, root);
    PF4::ZInterface* nav = actor->GetPathFinder4();
    ZHumanBoid* boid = actor->m_pBoid;
    // A point is reachable if it maps onto the navigation data and the boid has a direct path to
    // it.
    auto reachable = [&](const float* point) {
        PF4::ZLocation location;
        return nav && boid && nav->MapLocation(point, location) && boid->HasDirectPathToPFLocation(location);
    };
    if (nav && boid && !reachable(info.vLinkEndPos)) {
        float dir[3] = {info.vLinkEndPos[0] - root[0], 0.0f, info.vLinkEndPos[2] - root[2]};
        vnorm(dir);
        // Tries points one unit apart, further along the level direction from the actor to the
        // exit: an exit 100 units ahead is tried at 100, 101, 102 and so on. The first reachable
        // one is kept in the record, so later frames start from it; if none is, the old target
        // stays.
        for (int extra = 0; extra < kExitTries; ++extra) {
            float tried[3];
            vaddscalar(tried, info.vLinkEndPos, dir, float(extra));
            if (reachable(tried)) {
                std::memcpy(info.vLinkEndPos, tried, sizeof tried);
                break;
            }
        }
    }
    const float dx = info.vLinkEndPos[0] - root[0], dz = info.vLinkEndPos[2] - root[2];
    if (std::sqrt(dx * dx + dz * dz) < kAtExit) {
        if (boid)
            boid->TeleportPositionBoidOnly(info.vLinkEndPos);
        actor->SetActorRootTM(matrix, info.vLinkEndPos);
        // The reset ends the program, since ReleaseControl waits for state 0. It comes after both
        // teleports because they still read vLinkEndPos.
        info = sUseElevatorInfo();
        info.bMoving = false;
        return;
    }
    StepToward(actor, info.vLinkEndPos, dt);
    info.bMoving = true;
}

bool ZExitElevator::ReleaseControl(ZActor* base, bool force)
{
    ZTK3Actor* actor = GameActor(base);
    return force || !actor || actor->m_UseElevatorInfo.eAEState == 0;
}

bool ZExitElevator::Interruptable(ZActor* base)
{
    ZTK3Actor* actor = GameActor(base);
    // Only the walk out, state 4, asks the running action; in the other states the program can be
    // interrupted at once.
    if (!actor || actor->m_UseElevatorInfo.eAEState != 4)
        return true;
    return CanActorActionInterruptLocoPrg(actor);
}

}  // namespace Locomotion
