// CElevatorHouse ("ZGEOM_ElevatorHouse", "ElevatorHouse"): the routine of an elevator car. The
// car queues the trips asked of it (characters' before the player's), closes the shaft's doors,
// travels to its target at its speed and slows down near it, lands exactly, opens the doors and
// waits; it hands out standing cells inside the car and answers what riders ask of it.
// CRequestElevatorManager is the queue it carries.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"
#include "game/objects/elevatorrecords.h"

#include <cstdint>

class ZAction;
class ZGEOM;
struct ZEnumInfo;

extern const ZEnumInfo g_ElevatorStateInfo;

// The trips asked of a car: at most 50 characters' and one of the player's.
struct CRequestElevatorManager : ZSerializableBase {
    static constexpr int kMaxActorRequests = 50;

    // An actor that already has a request gets the new target and kind; a 51st actor is refused
    // (false, one line).
    bool PlaceActorRequest(ZGEOM* actor, uint64_t target);
    // The player's request, replacing an earlier one.
    void PlaceTeskerRequest(uint64_t target);
    // The first actor request, the last taking its place; false when there is none.
    bool GetNextActorRequest(sRequest& out);
    // The player's request, copied and cleared; false when there is none.
    bool GetTeskerRequest(sRequest& out);
    void RemoveTeskerRequest() { m_TeskerRequest = sRequest{}; }
    bool IsActorRequestPresent() const { return m_ActorRequests.m_iCount > 0; }
    bool IsTeskerRequestPresent() const { return m_TeskerRequest.m_rTarget != 0; }
    void SetElevatorHouse(uint64_t ref) { m_rHouse = ref; }
    // The kind of a request of that actor: 1 when its elevator state is 1, else 2; 0 when the
    // actor no longer exists.
    static int32_t DecideDirection(ZGEOM* actor);

    ZStackArray<kMaxActorRequests, sRequest> m_ActorRequests;
    sRequest m_TeskerRequest;
    ZGEOMREF m_rHouse;

    static const RTP::ZPropertyInfo Info;
};

class CElevatorHouse : public ZBaseConRout {
public:
    static constexpr int kMaxCells = 64;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 2; }
    void Init() override;
    void Init2() override;
    void PostInit2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    // After a saved game is read: counts, indices and states that no car can hold are dropped or
    // cut (one line each), and frame updates follow the loaded state.
    bool PostLoad(ISerializerStream& stream) override;

    // The first child of the car, in child order, that is not a link object and whose name holds
    // the text (without regard to case), or null.
    ZGEOM* LookForNamedGeom(const char* text) const;

    // The height of the floor below the car's pivot: a line 150 down from 100 above it, at
    // least 0; 5 when it meets nothing.
    void CalcPivotDelta();
    // The nearest room above the car, unless the scene's root, gets the shaft routine naming it.
    void InitShaftController();
    // The panel's first floor target within 50 of that height, or 0.
    uint64_t ReqFloorDefFromPos(const float* pos) const;

    // Trips.
    void OnReqMoveTo(uint64_t target);
    void ElevatorStoppedAtFloor(uint64_t target);
    // The car's height in its parent's frame.
    float CarHeight() const;
    void MoveCar(float dy);
    bool DepartureAllowed();

    // Doors.
    void CloseDoors();
    void OpenDoors();
    bool DoorsClosed();
    bool DoorsOpen();
    void CreateLinkDoors();
    void SendToDoors(unsigned short id, void* data);

    // People inside.
    void InitCells();
    bool ActorsEnteringExitingElevator();
    // A free cell's index, the hatch cell first; -1 when all are taken.
    int GetFreeCell();
    void RequestCell(SCellRequest& request);

    // Sounds at the sound geom (its ref, 0 without a sound module, sound or sound geom), the
    // moving sound started once and freed, the sparks, and rumble for a riding player.
    uint64_t PlayCarSound(uint32_t id);
    void StartMoveSound();
    void StopMoveSound();
    void Sparks(bool on);
    static void PadRumble(unsigned effect);

    void SendToButtons(unsigned short id, void* data);
    void SendToObservers(unsigned short id, uint64_t value);

    // Level data.
    float m_fSpeed = 1.0f;
    int32_t m_iSlowDownDistance = 0;
    REFTAB m_Doors{3, 0};
    REFTAB m_Buttons{3, 0};
    ZMsg m_msgMoveTo;
    ZMsg m_msgStop;
    uint32_t m_rStartSound = 0;
    uint32_t m_rMoveSound = 0;
    uint32_t m_rArriveSound = 0;
    ZGEOMREF m_rSoundGeom;
    EElevatorType m_eElevatorType = E_NORMAL;
    // Saved state.
    float m_fDoorWaitTime = 2.0f;
    ZGEOMREF m_rMoveSoundObj;
    REFTAB m_Observers{2, 0};
    ZGEOMREF m_rPanel;
    ZGEOMREF m_rHiddenAction;   // an event ref
    ZGEOMREF m_rTarget;
    float m_vTargetPos[3] = {};
    ZAction* m_pHatchAction = nullptr;
    CRequestElevatorManager m_Requests;
    sRequest m_CurRequest;
    int32_t m_tStopped = 0;
    ZStackArray<kMaxCells, sElevCell> m_Cells;
    int32_t m_iHatchCell = -1;
    float m_fPivotDelta = -1.0f;
    bool m_bSlowDownPending = false;
    ZGEOM* m_pBound = nullptr;
    ZGEOMREF m_rLastActor;
    ZGEOMREF m_rLastActorTarget;
    float m_fDeltaY = 0.0f;
    ZGEOMREF m_rCarDoor;
    EELEVATORSTATE m_eState = ES_STOPPED;
    EELEVATORSTATE m_ePausedState = ES_STOPPED;
    bool m_bActive = true;
    bool m_bCellsMade = false;
    float m_fLastHeight = 0.0f;   // the car's height at the end of the last frame update
    bool m_bHeightKnown = false;

    static const RTP::ZPropertyInfo Info;
};
