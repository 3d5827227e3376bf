// The game actor's locomotion programs for the places where a path crosses a door or an elevator
// car (slots 6 to 9 of the locomotion table): using a door, entering a car, travelling in it and
// leaving it. They keep no state of their own: door use lives in the actor's door members, car
// use in its elevator-use record, and they speak to doors and cars only by messages.
#pragma once

#include "engine/actors/locomotionstate.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>

class ZGEOM;
class ZTK3Actor;

namespace Locomotion {

class ZUseDoor : public ZState {
public:
    // Door-use flag bits (the actor's m_lDoorLoadSaveMask).
    enum : uint8_t {
        kOpenAnimStarted = 0x01,
        kMultiDoor = 0x02,
        kThroughAlongNormal = 0x04,
        kInControl = 0x08,
        kStatusShift = 4,
        kStatusMask = 0x30,
    };
    // The door status cache: closed, open, unknown.
    enum : uint8_t { kStatusClosed = 0, kStatusOpen = 1, kStatusUnknown = 2 };

    // The door entry's approach, polled while the actor walks towards the door: true hands
    // control to this program (at once with `force`).
    bool TakeControl(ZActor* actor, bool force) override;
    bool ReleaseControl(ZActor*, bool) override { return true; }
    // Moves nothing.
    void UpdatePosition(ZActor*, float) override {}
    float ApproachSpeed(ZActor*) override { return 700.0f; }

    static bool CheckSetDoor(ZTK3Actor* actor, ZGEOM*& geom);
    static void FetchDoorInfo(ZTK3Actor* actor);
    static void FindDoorType(ZTK3Actor* actor);
    static void FindOurMoveThroughDirection(ZTK3Actor* actor);
    static bool IsLeftHingeDoor(ZTK3Actor* actor);
    static bool IsDoorOpen(ZTK3Actor* actor);
    static bool WaitForOtherActor(ZTK3Actor* actor);
    // The program entry of the door (the next one while the actor walks towards it), or -1.
    static int DoorEntry(const ZTK3Actor* actor);
    // The campaign level's answer, taken on the first approach of the run; forgotten at every
    // engine start.
    static void ResetLevelAnswer();

    static ZMessageResolver m_msgDoorStatus, m_msgRequestDoorInfo, m_msgRegisterNearbyUser, m_msgGetUserInFrontOfMe,
        m_msgPathClosedDoor;
    static constexpr unsigned short kMsgDoorOpen = 2095;
};

// Entering a car: the car is asked for, the actor waits for it (asking again every 10 s), then
// reserves a cell and walks into it at 170 units a second.
class ZEnterElevator : public ZState {
public:
    bool TakeControl(ZActor* actor, bool force) override;
    bool ReleaseControl(ZActor* actor, bool force) override;
    void UpdatePosition(ZActor* actor, float dt) override;
    bool Interruptable(ZActor* actor) override;
    bool Breakable(ZActor* actor) override { return Interruptable(actor); }

    static void MoveActorIntoElevator(ZTK3Actor* actor, float dt);
    static void StandActorStill(ZTK3Actor* actor, float dt);
    static void UnreserveCellInElevator(unsigned long elevator, ZTK3Actor* actor);

    static ZMessageResolver m_msgRequestFloorDef, m_msgActorRequestElevator, m_msgGetHatchGeom;
    // A request unanswered this long is made again (1/1024 s).
    static constexpr int32_t kRequestAgainTicks = 10240;
    static constexpr float kWalkSpeed = 170.0f;
};

// Riding: the destination floor is asked for and the actor stands until the car arrives.
class ZTravelInElevator : public ZState {
public:
    bool TakeControl(ZActor* actor, bool force) override;
    bool ReleaseControl(ZActor* actor, bool force) override;
    void UpdatePosition(ZActor* actor, float dt) override;
    bool Interruptable(ZActor*) override { return false; }
};

// Leaving: the actor walks out to a reachable point beyond the car's door.
class ZExitElevator : public ZState {
public:
    bool TakeControl(ZActor* actor, bool force) override;
    bool ReleaseControl(ZActor* actor, bool force) override;
    void UpdatePosition(ZActor* actor, float dt) override;
    bool Interruptable(ZActor* actor) override;
    bool Breakable(ZActor* actor) override { return Interruptable(actor); }

    static void MoveActorOutElevator(ZTK3Actor* actor, float dt);
    static void StandActorStill(ZTK3Actor* actor, float dt) { ZEnterElevator::StandActorStill(actor, dt); }
    // Points farther along the way out tried when the first cannot be reached: +0 to +14.
    static constexpr int kExitTries = 15;
};

// Whether the actor's current link action may break into an elevator program: being pushed or
// strangled in a car; false for none.
bool CanActorActionInterruptLocoPrg(ZActor* actor);
void PrintActorState(ZActor* actor);

}  // namespace Locomotion
