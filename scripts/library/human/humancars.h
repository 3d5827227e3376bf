// A person's ride in a scripted car: a seat reserved and walked (or run) to, the get-in with the
// seat's animation (the even seat's mirrored where the odd one has none), the ride, and the
// get-out. The functions called by name sit in a record of their own at the end of the
// library's records (SHumanCarRecords), so the records before it keep their places.
#pragma once

#include "scripts/library/human/human.h"

#include <cstdint>

struct SHmWalkToCarArgs {  // slot 82 StartWalkingToCar
    uint32_t m_lRun;
    uint32_t m_rCar;
    int32_t m_iSeat;
    _STATECONTROLLER* m_pAfterState;
};
struct SHmReserveSeatArgs {  // ReserveSeatAndEnterCar: StartWalkingToCar's record, the seat its own
    uint32_t m_lRun;
    uint32_t m_rCar;
    int32_t m_iSeat;  // not read: the seat the car gives, or -1
    _STATECONTROLLER* m_pAfterState;
};
struct SHmExitCarArgs {  // ExitCar
    _STATECONTROLLER* m_pAfterState;
};
struct SHmCarRunLocals {  // WalkToCarState's and ExitCarState's runs
    uint32_t m_rPose;
};
using HmStartWalkingToCar = KvSlot<82, SHmWalkToCarArgs>;

struct SHumanCarRecords {
    _FUNCTIONCONTROLLER m_ReserveSeatAndEnterCar;
    _FUNCTIONCONTROLLER m_ExitCar;
    _FUNCTIONCONTROLLER m_ReturnToPreviousState;  // a state helper (humanoutofcontrol.h) called by name
};
// Fills a module's descriptors and points the class's code at them (LibraryUse, after HumanUse).
void HumanCarUse(SHumanCarRecords* records);
SHumanCarRecords* HumanCarInUse();

// The seat a person holds when it can index the car's four seats, else -1.
int HmCarSeatIndex(int32_t seat);
// A reservation asked from a message handler (or while the thread's own alien call runs) is
// refused by the runtime with a zeroed result, which would read as seat 0: true, with a log line.
bool HmCarReserveRefused(const _ScriptState* ctx);

float Alllevels_Human_ReserveSeatAndEnterCar(_ScriptState* ctx);
float Alllevels_Human_StartWalkingToCar(_ScriptState* ctx);
float Alllevels_Human_ExitCar(_ScriptState* ctx);
float Alllevels_Human_WalkToCarState_run(_ScriptState* ctx);
float Alllevels_Human_EnterCarState_run(_ScriptState* ctx);
float Alllevels_Human_ExitCarState_run(_ScriptState* ctx);
void Alllevels_Human_EnterCarState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_SeatedInCarState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ExitCarState_messages(_ScriptState* ctx, unsigned short id, void* payload);
