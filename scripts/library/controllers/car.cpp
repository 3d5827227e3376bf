// The car's class frame and its side of the car-seat protocol: the seats' objects and door
// animations looked up at the start, a seat given to the first who asks, the actor attached to
// and detached from its seat, and the door animations played without locking the car.
#include "scripts/library/controllers/car.h"

#include "engine/script/scriptservices.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace {

// Sets a car up once and then serves its seats by index. The root run fills the instance record
// with pose objects, exit objects and animation numbers and clears the seat marks; the seat
// functions later read that record, so the root run has to come first. Both door functions hand
// their animation number to one play function, which stores the handle and clears the ended flag
// that the class's message handler sets again. CarUse must have supplied the records before a door
// animation is played.
SCarRecords* s_pCar = nullptr;
SCarDriveRecords* s_pCarDrive = nullptr;

// The four tables share the seat index, so an entry keeps its place in all of them: index 2 is the
// back left in each.
const char* const kSeatPoses[kCarSeats] = {"Pose_In_Front_Left", "Pose_In_Front_Right", "Pose_In_Back_Left",
                                           "Pose_In_Back_Right"};
const char* const kSeatExits[kCarSeats] = {"Pose_Out_Front_Left", "Pose_Out_Front_Right", "Pose_Out_Back_Left",
                                           "Pose_Out_Back_Right"};
const char* const kEnterAnims[kCarSeats] = {"/Movement/Limo_In_Left_Front", "/Movement/Limo_In_Right_Front",
                                            "/Movement/Limo_In_Left_Back", "/Movement/Limo_In_Right_Back"};
const char* const kExitAnims[kCarSeats] = {"/Movement/Limo_Out_Left_Front", "/Movement/Limo_Out_Right_Front",
                                           "/Movement/Limo_Out_Left_Back", "/Movement/Limo_Out_Right_Back"};

// Guards the seat-indexed arrays: 0 to 3 pass, and the -1 of a failed reservation is refused.
bool Seat(int32_t seat)
{
    return seat >= 0 && seat < kCarSeats;
}

}  // namespace

void CarUse(SCarRecords* records)
{
    s_pCar = records;
}

SCarRecords* CarInUse()
{
    return s_pCar;
}

void CarDriveUse(SCarDriveRecords* drive)
{
    s_pCarDrive = drive;
}

SCarDriveRecords* CarDriveInUse()
{
    return s_pCarDrive;
}

// A plain cast with no null test, so a caller that may run without an instance has to check
// m_pInstanceVars first.
SCarVars* CarVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCarVars*>(ctx->m_pInstanceVars);
}

// carProperty, then warningSound (4 bytes each).
void Alllevels_Vehicles_Car_Imports(_ScriptState* root)
{
    uint32_t values[2] = {};
    ScriptSF::PortScriptInput(values, sizeof values);
    if (root && root->m_pInstanceVars) {
        CarVars(root)->m_lCarProperty = values[0];
        CarVars(root)->m_rWarningSound = values[1];
    }
}

// The root enter, then IdleState (a module without the drive's records keeps the car waiting here).
float Alllevels_Vehicles_Car_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (ctx->m_pInstanceVars) {
        SCarVars* v = CarVars(ctx);
        const uint32_t car = ctx->m_rGeom;
        v->m_hWarningSoundRef = 0;
        // Four bits are cleared and the start-at-path-start bit is left alone, so 0x1F becomes
        // 0x12. The ended bit is then set again, which lets a wait for the car's animation return
        // at once when none has been played.
        v->m_nCarFlags = static_cast<uint8_t>(
            (v->m_nCarFlags & ~(kCarInWarningZone | kCarPathPending | kCarPathFinished | kCarAnimationEnded)) |
            kCarAnimationEnded);
        for (int i = 0; i < kCarSeats; ++i) {
            v->m_arSeatPoses[i] = PC_NATIVE(Zcar__Getposobj)(car, kSeatPoses[i]);
            v->m_arSeatExits[i] = PC_NATIVE(Zcar__Getposobj)(car, kSeatExits[i]);
            v->m_anSeatEnterAnimations[i] = static_cast<int16_t>(PC_NATIVE(Zlink__Getanim)(car, kEnterAnims[i]));
            v->m_anSeatExitAnimations[i] = static_cast<int16_t>(PC_NATIVE(Zlink__Getanim)(car, kExitAnims[i]));
        }
        for (int i = 0; i < kCarSeats; ++i)
            v->m_anSeatTaken[i] = 0;
    }
    if (s_pCarDrive) {
        KVN_CHANGE_STATE(&s_pCarDrive->m_Idle);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The first free seat, taken; -1 when all four are.
float Alllevels_Vehicles_Car_ReserveCarSeat(_ScriptState* ctx)
{
    KVN_BEGIN(SCarReserveArgs, 0);
    KvHold(ctx, true);
    self->m_Locals.m_iResult = -1;
    for (int i = 0; i < kCarSeats; ++i) {
        if (CarVars(ctx)->m_anSeatTaken[i] == 0) {
            // With marks 1, 0, 0, 0 the result is 1 and the marks become 1, 1, 0, 0. The break
            // leaves only the loop, so the hold is still released below.
            CarVars(ctx)->m_anSeatTaken[i] = 1;
            self->m_Locals.m_iResult = i;
            break;
        }
    }
    KvHold(ctx, false);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_AttachToCarSeat(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSeatArgs, 0);
    PC_NATIVE(Zcar__Attachactortoseat)(ctx->m_rGeom, self->m_Locals.m_rActor, static_cast<uint32_t>(self->m_Locals.m_iSeat));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_DetachFromCarSeat(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSeatArgs, 0);
    PC_NATIVE(Zcar__Detachactorfromseat)(ctx->m_rGeom, self->m_Locals.m_rActor, static_cast<uint32_t>(self->m_Locals.m_iSeat));
    KVN_RETURN();
    KVN_END();
}

// A seat outside 0-3 has no pose (0).
float Alllevels_Vehicles_Car_GetCarSeatPose(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSeatArgs, 0);
    self->m_Locals.m_rResult = Seat(self->m_Locals.m_iSeat) ? CarVars(ctx)->m_arSeatPoses[self->m_Locals.m_iSeat] : 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_GetCarSeatExit(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSeatArgs, 0);
    self->m_Locals.m_rResult = Seat(self->m_Locals.m_iSeat) ? CarVars(ctx)->m_arSeatExits[self->m_Locals.m_iSeat] : 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_PlaySeatEnterAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSeatArgs, kKvMinCallee);
    if (!Seat(self->m_Locals.m_iSeat)) {
        KVN_RETURN();
    }
    // The argument is written into the callee's frame before the call, because the called function
    // reads it there as its own local.
    reinterpret_cast<KvFrame<SCarAnimArgs>*>(self->m_Header.m_pCallee)->m_Locals = {
        CarVars(ctx)->m_anSeatEnterAnimations[self->m_Locals.m_iSeat]};
    KVN_CALL(s_pCar->m_PlayUnlockedAnimationSegment);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_PlaySeatExitAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSeatArgs, kKvMinCallee);
    if (!Seat(self->m_Locals.m_iSeat)) {
        KVN_RETURN();
    }
    reinterpret_cast<KvFrame<SCarAnimArgs>*>(self->m_Header.m_pCallee)->m_Locals = {
        CarVars(ctx)->m_anSeatExitAnimations[self->m_Locals.m_iSeat]};
    KVN_CALL(s_pCar->m_PlayUnlockedAnimationSegment);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_PlayUnlockedAnimationSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SCarAnimArgs, 0);
    ctx->m_nFlags = static_cast<uint16_t>(ctx->m_nFlags | 0x0001u);
    // Cleared before the play call, so a wait begun afterwards lasts until the new animation ends.
    // The message handler sets the bit only when the reported animation equals the stored handle,
    // so the end of a different one does not cut the wait short.
    CarVars(ctx)->m_nCarFlags &= static_cast<uint8_t>(~kCarAnimationEnded);
    CarVars(ctx)->m_hCurrentAnimation =
        PC_NATIVE(Zlink__Playanimsegment)(ctx->m_rGeom, self->m_Locals.m_nAnim, 0x800, 0.0f, -1.0f, 1.0f);
    // Clears the bit whatever it was on entry; no sleep lies between setting and clearing it.
    ctx->m_nFlags = static_cast<uint16_t>(ctx->m_nFlags & ~0x0001u);
    KVN_RETURN();
    KVN_END();
}
