// The bird's frame: the records in use and what BirdUse fills in them (states, function table,
// virtual place), Imports, the root, and the class functions shared by flight and ground.
#include "scripts/library/animals/bird.h"

#include "script/scriptmsgids.h"

namespace {

// Stays null until BirdUse sets it. BirdState and the root's run test it for null, while the
// ground runs dereference BirdInUse() directly, so they depend on BirdUse having been called with
// real records.
SBirdRecords* s_pBird = nullptr;

// One row per state. The row's position is the state's number, since BirdFillStates, BirdState and
// BirdStateName index this table and m_aStates with the same value.
struct SBirdStateRow {
    int m_iParent;      // -1: the root
    int m_iMessagesAs;  // the state whose handler it carries; -1: the class handlers
    const char* m_pName;
};

constexpr int kBirdRoot = -1;
// The state argument only becomes the name string; it does not place the row. A row moved out of
// enum order would still compile and give its parent and handler to another state.
#define R_(st, parent, as) {parent, as, #st}
constexpr SBirdStateRow kBirdRows[kBirdStates] = {
    R_(StartFlyingState, kBirdRoot, kBird_StartFlyingState),
    R_(ShotDownFallState, kBird_StartFlyingState, kBird_ShotDownFallState),
    R_(CruiseFlightState, kBird_StartFlyingState, kBird_StartFlyingState),
    R_(FlockingFlightState, kBird_StartFlyingState, kBird_StartFlyingState),
    R_(DescendingApproachState, kBird_StartFlyingState, kBird_StartFlyingState),
    R_(FlyToLandingSpotState, kBird_StartFlyingState, kBird_StartFlyingState),
    R_(FlyToPositionState, kBird_StartFlyingState, kBird_StartFlyingState),
    R_(WatchForPlayerState, kBirdRoot, kBird_WatchForPlayerState),
    R_(LandedState, kBirdRoot, kBird_LandedState),
    R_(DieAndLandState, kBird_LandedState, kBird_DieAndLandState),
    R_(LandedWatchState, kBird_LandedState, kBird_LandedWatchState),
    R_(StandingIdleState, kBird_LandedState, kBird_StandingIdleState),
};
#undef R_

// BirdFillStates works in one pass and reads the parent's depth while filling a child. A parent
// with a higher number, or a state that is its own parent, would hand over a depth that has not
// been computed yet.
constexpr bool BirdRowsInOrder()
{
    for (int i = 0; i < kBirdStates; ++i) {
        if (kBirdRows[i].m_iParent >= i)
            return false;
    }
    return true;
}
static_assert(BirdRowsInOrder(), "every state follows its parent in the list");

_FUNCTIONCONTROLLER BirdDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

void BirdFillSlots(SBirdRecords* r)
{
    // Slot numbers are a contract: the ground code picks entries of m_aSlots by the kIndex of
    // types such as BirdConfigureBoidFlocking, so a function moved here must keep matching its
    // index.
    const uint16_t none = KvFrameSize<KvNoLocals>();
    r->m_aSlots[0] = BirdDesc(&Alllevels_Bird_PlayProximitySound, none);
    r->m_aSlots[1] = BirdDesc(&Alllevels_Bird_ActivateListedObjectsAtOwnPosition, none);
    // The one slot with its own locals: the chance goes in and the result comes out through the
    // frame, so its size must come from the same struct that the function names in KVN_BEGIN.
    r->m_aSlots[2] = BirdDesc(&Alllevels_Bird_WaitThenChooseNextBehavior, KvFrameSize<SBirdChanceArgs>());
    r->m_aSlots[3] = BirdDesc(&Alllevels_Bird_DieAndLand, none);
    r->m_aSlots[4] = BirdDesc(&Alllevels_Bird_FallWhenShotDown, none);
    r->m_aSlots[5] = BirdDesc(&Alllevels_Bird_FlyToNewPosition, none);
    r->m_aSlots[6] = BirdDesc(&Alllevels_Bird_PlayRandomStandingAnimation, none);
    r->m_aSlots[7] = BirdDesc(&Alllevels_Bird_ConfigureBoidFlocking, none);
    r->m_aSlots[8] = BirdDesc(&Alllevels_Bird_Land, none);
    // The table holds addresses inside the same records, as do the state controllers filled later.
    // Copied or moved records would still point at the old place.
    for (uint32_t i = 0; i < kBirdSlots; ++i)
        r->m_apFunctions[i] = &r->m_aSlots[i];
}

void BirdFillStates(SBirdRecords* r)
{
    for (int i = 0; i < kBirdStates; ++i) {
        const SBirdStateRow& row = kBirdRows[i];
        SBoidState& s = r->m_aStates[i];
        // One frame size serves the runs of all states, so SBirdRunLocals has to be large enough
        // for the locals of the largest run.
        s.m_Run = BirdDesc(BirdRunOf(i), KvFrameSize<SBirdRunLocals>());
        s.m_Enter = BirdDesc(BirdEnterOf(i), KvFrameSize<KvNoLocals>());
        s.m_Exit = BirdDesc(BirdExitOf(i), KvFrameSize<KvNoLocals>());
        // The root is only read here, never filled. With a root depth of d, LandedState gets d + 1
        // and its child DieAndLandState d + 2.
        _STATECONTROLLER* parent = row.m_iParent < 0 ? &r->m_Root : &r->m_aStates[row.m_iParent].m_State;
        // Enter and exit are linked only where the state has such a function; otherwise the
        // pointer is null, though the unused descriptor is still filled.
        s.m_State = {&s.m_Run,
                     BirdEnterOf(i) ? &s.m_Enter : nullptr,
                     BirdExitOf(i) ? &s.m_Exit : nullptr,
                     row.m_iMessagesAs < 0 ? nullptr : BirdHandlerOf(row.m_iMessagesAs),
                     r->m_apFunctions,
                     static_cast<uint16_t>(parent->m_nDepth + 1),
                     2,
                     kBirdSlots,
                     parent,
                     nullptr};
    }
}

int16_t BirdAnim(_ScriptState* ctx, const char* path)
{
    return static_cast<int16_t>(BB_NATIVE(Zlink__Getanim)(ctx->m_rGeom, path));
}

void BirdRootEnter(_ScriptState* ctx)
{
    // The base entry comes first, so what is set below has the last word over anything it writes
    // to the same fields.
    Alllevels_Baseboid_RootEnter(ctx);
    SBirdVars* v = BirdVars(ctx);
#define KVN_BIRD_RESOLVE_(field, path) v->m_nAnim##field = BirdAnim(ctx, path);
    KVN_BIRD_ANIMS(KVN_BIRD_RESOLVE_)
#undef KVN_BIRD_RESOLVE_
    v->m_hFlightSound = 0;
    // Doubles as the mark that the entry has run: the root's run compares this field with 0, so
    // the default must not be zero.
    v->m_fPlayerNearDistance = 350.0f;
    v->m_lBirdFlags |= kBirdMayLand | kBirdReturnsToFlightArea;
    v->m_pWatchThread = nullptr;
    // Uses the imported maximum speed, so Imports must have run before: a speed of 400 gives a
    // range of 600, and a speed of 0 a range of 0.
    BB_NATIVE(Ztk3Boid__Setvisionrangeandangle)(ctx->m_rGeom, v->m_fMaxSpeed * 1.5f, 270.0f);
    // Without a list of spots the flag set above is taken back, which keeps
    // WaitThenChooseNextBehavior from picking FlyToLandingSpotState.
    if (v->m_rLandingSpots == 0)
        v->m_lBirdFlags &= ~kBirdMayLand;
    // A clip id of 0 counts as not found. The head shot then uses the ordinary death clip, so
    // DieAndLandState needs no test of its own.
    if (v->m_nAnimHeadShot == 0)
        v->m_nAnimHeadShot = v->m_nAnimDie;
}

}  // namespace

void Alllevels_Bird_RootEnter(_ScriptState* ctx)
{
    BirdRootEnter(ctx);
}

SBirdRecords* BirdInUse()
{
    return s_pBird;
}

SBirdVars* BirdVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBirdVars*>(ctx->m_pInstanceVars);
}

UBirdStateVars* BirdStateVars(_ScriptState* ctx)
{
    return reinterpret_cast<UBirdStateVars*>(ctx->m_pStateVars);
}

_STATECONTROLLER* BirdState(EBirdState state)
{
    // Gives null when no records are in use or the number is out of range.
    return s_pBird && state >= 0 && state < kBirdStates ? &s_pBird->m_aStates[state].m_State : nullptr;
}

const char* BirdStateName(int state)
{
    return state >= 0 && state < kBirdStates ? kBirdRows[state].m_pName : nullptr;
}

void BirdUse(SBirdRecords* records, SBaseboidRecords* base)
{
    // Set before the filling because BirdState, called below for the place table, reads this
    // pointer. Null records clear it, and BirdState then gives null for every state.
    s_pBird = records;
    if (!records || !base)
        return;
    BirdFillSlots(records);
    BirdFillStates(records);
    KvStateTable(records->m_apPlaces, {{kBirdPlaceLanded, BirdState(kBird_LandedState)}});
}

// flightArea, reservedValueA, landingSpots, flocks, minSpeed, maxSpeed, maxForce, watchesForPlayer,
// callSound, flightSound, reservedValueB, shotActivationList. A shorter stream reads zeros.
void Alllevels_Bird_Imports(_ScriptState* root)
{
    uint32_t area = 0, reservedA = 0, spots = 0, callSound = 0, flightSound = 0, reservedB = 0, shotList = 0;
    uint8_t flocks = 0, watches = 0;
    float minSpeed = 0.0f, maxSpeed = 0.0f, maxForce = 0.0f;
    // The order and widths of these reads are the stream's format, 42 bytes in full. The locals
    // start at zero so that a value the stream does not supply stays zero.
    ScriptSF::PortScriptInput(&area, 4);
    ScriptSF::PortScriptInput(&reservedA, 4);
    ScriptSF::PortScriptInput(&spots, 4);
    ScriptSF::PortScriptInput(&flocks, 1);
    ScriptSF::PortScriptInput(&minSpeed, 4);
    ScriptSF::PortScriptInput(&maxSpeed, 4);
    ScriptSF::PortScriptInput(&maxForce, 4);
    ScriptSF::PortScriptInput(&watches, 1);
    ScriptSF::PortScriptInput(&callSound, 4);
    ScriptSF::PortScriptInput(&flightSound, 4);
    ScriptSF::PortScriptInput(&reservedB, 4);
    ScriptSF::PortScriptInput(&shotList, 4);
    // Tested only after the reads, so the stream is consumed even when there is nowhere to store
    // the values.
    if (!root || !root->m_pInstanceVars)
        return;
    SBirdVars* v = BirdVars(root);
    v->m_rFlightArea = area;
    v->m_lReservedValueA = reservedA;
    v->m_rLandingSpots = spots;
    // Only bit 0 counts: 3 sets the flag, 2 clears it. The other flags in the word are kept.
    v->m_lBirdFlags = (flocks & 1) ? (v->m_lBirdFlags | kBirdFlocks) : (v->m_lBirdFlags & ~kBirdFlocks);
    v->m_fMinSpeed = minSpeed;
    v->m_fMaxSpeed = maxSpeed;
    v->m_fMaxForce = maxForce;
    v->m_lBirdFlags =
        (watches & 1) ? (v->m_lBirdFlags | kBirdWatchesForPlayer) : (v->m_lBirdFlags & ~kBirdWatchesForPlayer);
    v->m_rCallSound = callSound;
    v->m_rFlightSound = flightSound;
    v->m_lReservedValueB = reservedB;
    v->m_rShotActivationList = shotList;
}

// The entry, then (on the next run) into flight; back at the root the script ends.
float Alllevels_Bird_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Sleeps here before BirdVars is used, since the code below reads through the instance
    // variables without a test.
    if (!s_pBird || !ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    // The entry sets playerNearDistance: a bird that has started and comes back ends.
    if (BirdVars(ctx)->m_fPlayerNearDistance == 0.0f) {
        BirdRootEnter(ctx);
        KVN_SLEEP(kBbWaitFrame);
        KVN_CHANGE_STATE(BirdState(kBird_StartFlyingState));
    }
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

float Alllevels_Bird_EmptyFunction(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Bird_PlayProximitySoundNow(_ScriptState* ctx)
{
    SBirdVars* v = BirdVars(ctx);
    // A non-zero handle means the sound was already started, so repeated calls do not stack
    // copies. If the start returns 0, the next call within range tries again.
    if (BB_NATIVE(Zgeom__Getdistancetoobject)(ctx->m_rGeom, BaseboidTesker()) < 3000.0f && v->m_hFlightSound == 0)
        v->m_hFlightSound = BB_NATIVE(Audio__Playsound3D)(v->m_rFlightSound, ctx->m_rGeom);
}

void Alllevels_Bird_ActivateListedObjectsNow(_ScriptState* ctx)
{
    const uint32_t list = BirdVars(ctx)->m_rShotActivationList;
    // The count is read again on each pass, because the activated objects may change the list
    // while it is being walked.
    for (int32_t i = 0; i < BB_NATIVE(Zlist__Getcount)(list); ++i) {
        float at[3] = {};
        BB_NATIVE(Zgeom__Getposition)(at, ctx->m_rGeom);
        const uint32_t object = BB_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i));
        // The object is moved before it is activated, so its activation already finds it at the
        // bird's position.
        BB_NATIVE(Zgeom__Setposition)(object, at[0], at[1], at[2]);
        ScriptSF::SendCommand(object, kScriptMsg_activate, nullptr, ctx->m_rGeom);
    }
}

void Alllevels_Bird_AddDestinationToList(_ScriptState* ctx)
{
    const SBirdVars* v = BirdVars(ctx);
    const uint32_t spot = v->m_rLandingSpot;
    // The test for 0 comes first, so the natives never see an empty spot. Boxes are kept out of
    // the list, and a spot already in it is not added twice.
    if (spot != 0 && !BB_NATIVE(Scene__Isbox)(spot) && !BB_NATIVE(Zlist__Contains)(v->m_rLandingSpots, spot))
        BB_NATIVE(Zlist__Add)(v->m_rLandingSpots, spot);
}

void Alllevels_Bird_PlaySecondSound(_ScriptState* ctx)
{
    // The handle is not kept, so StopSound cannot end this sound; it ends the flight sound only.
    BB_NATIVE(Audio__Playsound3D)(BirdVars(ctx)->m_rCallSound, ctx->m_rGeom);
}

void Alllevels_Bird_StopSound(_ScriptState* ctx)
{
    SBirdVars* v = BirdVars(ctx);
    if (v->m_hFlightSound != 0) {
        BB_NATIVE(Audio__Stopsound)(v->m_hFlightSound);
        // Clearing the handle lets PlayProximitySoundNow start the sound again and keeps a second
        // call from stopping it twice.
        v->m_hFlightSound = 0;
    }
}

float Alllevels_Bird_PlayProximitySound(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The work sits in a plain function so that code without a script frame to spare can call it
    // directly; this wrapper makes it callable through the table.
    Alllevels_Bird_PlayProximitySoundNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_ActivateListedObjectsAtOwnPosition(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Bird_ActivateListedObjectsNow(ctx);
    KVN_RETURN();
    KVN_END();
}

// Waits 3 to 5 s; then leaves cruising with the chance given (a change abandons the caller), or
// returns the chance raised by 0.1.
float Alllevels_Bird_WaitThenChooseNextBehavior(_ScriptState* ctx)
{
    KVN_BEGIN(SBirdChanceArgs, kKvMinCallee);
    KVN_SLEEP(3.0f + 2.0f * BB_NATIVE(Engine__Random)());
    if (BB_NATIVE(Engine__Random)() < self->m_Locals.m_fChance) {
        // With a chance of 0.3, about 30% of calls leave: some 3% for a landing spot and 27% for
        // the descending approach. A bird that may not land always takes the approach.
        if ((BirdVars(ctx)->m_lBirdFlags & kBirdMayLand) && BB_NATIVE(Engine__Random)() >= 0.9f) {
            KVN_CHANGE_STATE(BirdState(kBird_FlyToLandingSpotState));
        } else {
            KVN_CHANGE_STATE(BirdState(kBird_DescendingApproachState));
        }
    }
    // Not capped at 1. A caller that passes each result back in, starting from 0, is tested
    // against 0, 0.1, 0.2 and so on, so leaving becomes ever more likely.
    self->m_Locals.m_fResult = self->m_Locals.m_fChance + 0.1f;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_DieAndLand(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Must come before the change of state, which abandons the rest of this call.
    Alllevels_Bird_AddDestinationToList(ctx);
    // Die stores the hit zone in the state variables before calling this slot, and DieAndLandState
    // reads it there to choose its clip, so the value has to survive the change.
    KVN_CHANGE_STATE(BirdState(kBird_DieAndLandState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_FallWhenShotDown(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(BirdState(kBird_ShotDownFallState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_FlyToNewPosition(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The spot left behind is offered again before the bird departs; FlyOff and the landed bird's
    // own decision to leave both come through this slot.
    Alllevels_Bird_AddDestinationToList(ctx);
    KVN_CHANGE_STATE(BirdState(kBird_FlyToPositionState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_Land(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // LandedState is only a junction: its run goes on to LandedWatchState when the spot is a box
    // and to StandingIdleState otherwise, so m_rLandingSpot must be set by then.
    KVN_CHANGE_STATE(BirdState(kBird_LandedState));
    KVN_RETURN();
    KVN_END();
}
