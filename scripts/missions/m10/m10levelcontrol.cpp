// M10_M10_Levelcontrol: tells the level control the three targets and reports each target's death
// as its objective, sends the three arrival cars along their two paths with the scientist, the
// two tourists and the sheik, publishes the player's disguise flags for the other classes, opens
// the exit once all three targets are dead and offers the escape while the player is in the exit
// zone, pauses the scripts of one box while the player is in one zone, and ends the mission on
// m10_exit. Its delayed command sends one message from a thread of its own after a delay.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M10 {

namespace {

// Runs the level's controller, in which a message handler and a main thread work together through
// the bits of m_lFlags. M10LcProcessMessage sets bits for arrivals, deaths, the exit zone and the
// disguise; the arrival sequence polls the two arrival bits and clears each once it has been used.
// M10LcRootRun prepares the instance and then changes to that sequence, which never ends. Delayed
// commands run in forked threads that carry their own copy of the command. The suit queries read
// the instance's suit refs and lists afresh and leave m_lFlags alone.
constexpr float kFrame = -7.0f;  // the runtime's one-frame wait

// Copies the refs as one block starting at m_rSheik, so the kLcImports fields from there on must
// lie side by side in import order. The inputs are taken even without an instance.
void M10LcImports(_ScriptState* root)
{
    uint32_t refs[kLcImports] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (root && root->m_pInstanceVars)
        std::memcpy(&LcVars(root)->m_rSheik, refs, sizeof refs);
}

// The sender is the controller's own geom. Car and teleport payloads are locals of the calling
// code, so their pointers hold only for the length of the call.
void M10LcSend(_ScriptState* ctx, uint32_t to, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(to, id, payload, ctx->m_rGeom);
}

// car_follow_path to a car: the path, speed 1.0, the start byte, the controller as the reply ref.
void M10LcFollow(_ScriptState* ctx, uint32_t car, uint32_t path, bool fromStart)
{
    SCarFollowPathMsg m{path, kLcFollowSpeedMultiplier, static_cast<uint8_t>(fromStart ? 1 : 0), {}, ctx->m_rGeom};
    M10LcSend(ctx, car, kScriptMsg_car_follow_path, &m);
}

// A wait that no frame can end: the runtime is delivering a message to this thread.
bool M10LcInDelivery(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & _ScriptState::kHandler) != 0;
}

// Counting a delivery as an arrival keeps the wait from looping without end when frames cannot
// pass.
bool M10LcCarArrived(_ScriptState* ctx)
{
    return (LcVars(ctx)->m_lFlags & kLcCarPathFinished) || M10LcInDelivery(ctx);
}

// A passenger who is dead or unconscious will not report getting out, so one who is not awake
// counts as arrived and the cars keep moving.
bool M10LcPassengerArrived(_ScriptState* ctx, uint32_t passenger)
{
    return (LcVars(ctx)->m_lFlags & kLcPassengerArrived) || !PC_NATIVE(Zactor__Isawake)(passenger);
}

bool M10LcInList(uint32_t list, uint32_t suit)
{
    return PC_NATIVE(Zlist__Contains)(list, suit) != 0;
}

// Passes the death on to the listeners first, whoever died, and only then checks for a target. The
// killed ref is the first four bytes of the payload.
void M10LcKilled(_ScriptState* ctx, void* payload)
{
    SLevelcontrolVars* v = LcVars(ctx);
    const uint32_t listeners = v->m_rKilledListeners;
    const uint32_t n = PC_NATIVE(Zlist__Getcount)(listeners);
    for (uint32_t i = 0; i < n; ++i)
        M10LcSend(ctx, PC_NATIVE(Zlist__Getref)(listeners, i), kScriptMsg_characterkilled, payload);
    uint32_t killed = 0;
    if (payload)
        std::memcpy(&killed, payload, sizeof killed);
    // A missing payload leaves killed at 0. The test against 0 keeps that from matching a target
    // ref that was never set.
    if (killed != 0 && killed == v->m_rSheik) {
        v->m_lFlags |= kLcSheikKilled;
        M10LcSend(ctx, v->m_rLevelControl, kScriptMsg_m10_killed_sheik);
        // The objective numbers 1, 2 and 3 are the target numbers given out in M10LcRootRun and
        // have to change together with them.
        PC_NATIVE(Silevelcontrol__Completeobjective)(1);
    } else if (killed != 0 && killed == v->m_rScientist) {
        v->m_lFlags |= kLcScientistKilled;
        M10LcSend(ctx, v->m_rLevelControl, kScriptMsg_m10_killed_scientist);
        PC_NATIVE(Silevelcontrol__Completeobjective)(2);
    } else if (killed != 0 && killed == v->m_rAfrikaaner) {
        v->m_lFlags |= kLcAfrikaanerKilled;
        M10LcSend(ctx, v->m_rLevelControl, kScriptMsg_m10_killed_afrikaaner);
        PC_NATIVE(Silevelcontrol__Completeobjective)(3);
    }
    // The comparison asks for all three bits; a plain test with & would already pass after the
    // first death.
    if ((v->m_lFlags & kLcAllTargetsKilled) == kLcAllTargetsKilled) {
        PC_NATIVE(Zgeom__Makeactive)(v->m_rGate);
        M10LcSend(ctx, v->m_rLevelControl, kScriptMsg_m10_opengate);
        // The player may have entered the exit zone before the last target died. M10LcZone only
        // noted it then, so the exit is offered from here.
        if (v->m_lFlags & kLcTeskerInExitZone)
            M10LcSend(ctx, v->m_rLevelControl, kScriptMsg_m10_activateexit);
    }
}

// Sorts zones by exclusion: what is neither the pause zone nor the ignored one is treated as the
// exit zone. A further zone reporting to this controller needs its own branch ahead of the flag
// change.
void M10LcZone(_ScriptState* ctx, bool enter, void* payload)
{
    SLevelcontrolVars* v = LcVars(ctx);
    uint32_t zone = 0;
    if (payload)
        std::memcpy(&zone, payload, sizeof zone);
    if (zone == v->m_rPauseZone) {
        PC_NATIVE(Actorcommunication__Sendeventtoactorsinbox2)(
            v->m_rPauseBox, _ZSC_EVENT{enter ? kScriptMsg_pausescript : kScriptMsg_unpausescript, nullptr});
        return;
    }
    if (zone == v->m_rIgnoredZone)
        return;
    const bool allDead = (v->m_lFlags & kLcAllTargetsKilled) == kLcAllTargetsKilled;
    // The bit is kept up to date even while targets live, because M10LcKilled reads it later. The
    // level control hears of it only once all three are dead.
    v->m_lFlags = enter ? (v->m_lFlags | kLcTeskerInExitZone) : (v->m_lFlags & ~kLcTeskerInExitZone);
    if (allDead)
        M10LcSend(ctx, v->m_rLevelControl, enter ? kScriptMsg_m10_activateexit : kScriptMsg_m10_deactivateexit);
}

// Messages handled in the switch end here and do not reach the base class; the default branch
// passes the others on. Without an instance everything is passed on.
void M10LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = LcVars(ctx);
    switch (id) {
    case kScriptMsg_teskerchangeclothes:
        // The old flags go in and come back with only the disguise bits renewed, so deaths,
        // arrivals and the exit zone survive a change of clothes.
        v->m_lFlags = LcDisguiseFlags(*v, PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)(), v->m_lFlags);
        return;
    case kScriptMsg_characterkilled: M10LcKilled(ctx, payload); return;
    case kScriptMsg_checkinsideenter: M10LcZone(ctx, true, payload); return;
    case kScriptMsg_checkinsideleave: M10LcZone(ctx, false, payload); return;
    // Only a note for the arrival sequence, which sees the bit at its next poll and clears it
    // itself.
    case kScriptMsg_car_path_finished: v->m_lFlags |= kLcCarPathFinished; return;
    case kScriptMsg_m10_passengerarrived: v->m_lFlags |= kLcPassengerArrived; return;
    case kScriptMsg_m10_tkmeetingsheik: return;
    case kScriptMsg_m10_exit: PC_NATIVE(Silevelcontrol__Missioncompleted)(); return;
    default: KvPassToClass(ctx, id, payload); return;
    }
}

// Waits until the instance exists, since the whole set-up below writes to it, then runs that
// set-up once and moves on to the cars.
float M10LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    {
        // The base's root enter, then the class's own.
        SLevelcontrolVars* v = LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        // A plain assignment, so all other bits start at 0. The player counts as wearing the
        // matching suit until the first teskerchangeclothes.
        v->m_lFlags = kLcSuitMatchingOrInList | kLcSuitMatching;
        // Must be fetched before the m10_start message below and before any death or zone report,
        // which are sent to this ref.
        v->m_rLevelControl = PC_NATIVE(Silevelcontrol__Getlevelcontrol)();
        PC_NATIVE(Zgeom__Makeinactive)(v->m_rHiddenAtStart);
        M10LcSend(ctx, v->m_rActivateAtStart, kScriptMsg_activate);
        // Stays inactive until M10LcKilled finds the third target dead.
        PC_NATIVE(Zgeom__Makeinactive)(v->m_rGate);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rSheik, 1);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rScientist, 2);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rAfrikaaner, 3);
        M10LcSend(ctx, v->m_rLevelControl, kScriptMsg_m10_start);
    }
    KVN_CHANGE_STATE(&g_Levelcontrol.m_SendCarsAlongPaths);
    KVN_END_RUN();
}

// Clearing the bit after the wait makes the next wait need an arrival of its own; left set, it
// would let the next car's wait pass at once. The variables are fetched again on each pass, not
// held in a local over the sleep.
#define KVN_M10_WAIT_CAR_()                                    \
    while (!M10LcCarArrived(ctx)) {                            \
        KVN_SLEEP(kFrame);                                     \
    }                                                          \
    LcVars(ctx)->m_lFlags &= ~kLcCarPathFinished
// The argument is the name of a field in the level control's variables, not a ref, so the
// passenger is looked up anew on each pass.
#define KVN_M10_WAIT_PASSENGER_(who)                           \
    while (!M10LcPassengerArrived(ctx, LcVars(ctx)->who)) {    \
        KVN_SLEEP(kFrame);                                     \
    }                                                          \
    LcVars(ctx)->m_lFlags &= ~kLcPassengerArrived

// The arrival sequence, once; then the state rests for the rest of the mission.
float M10LcSendCarsRun(_ScriptState* ctx)
{
    // One bit serves all three cars and does not say which one arrived. That works because each
    // drive is waited for before the next one starts; two cars under way at once could not be told
    // apart.
    KVN_BEGIN(KvNoLocals, 0);
    // 1. The first car is put at the departure path's start and drives it.
    M10LcFollow(ctx, LcVars(ctx)->m_rCar1, LcVars(ctx)->m_rDeparturePath, true);
    KVN_M10_WAIT_CAR_();
    KVN_SLEEP(kLcWaits[0]);
    // 2-3. The scientist's car.
    M10LcFollow(ctx, LcVars(ctx)->m_rCar2, LcVars(ctx)->m_rArrivalPath, false);
    // The camera message goes out while the car is still driving. Should the car arrive during
    // this sleep, the bit stays set and the wait after the message passes at once.
    KVN_SLEEP(kLcWaits[1]);
    M10LcSend(ctx, LcVars(ctx)->m_rScientist, kScriptMsg_evm10_showeventcam);
    KVN_M10_WAIT_CAR_();
    M10LcSend(ctx, LcVars(ctx)->m_rScientist, kScriptMsg_m10_getoutofcar);
    // Holds the car until the scientist is out or no longer awake, as the same car is sent away
    // next.
    KVN_M10_WAIT_PASSENGER_(m_rScientist);
    KVN_SLEEP(kLcWaits[2]);
    // 4.
    M10LcFollow(ctx, LcVars(ctx)->m_rCar2, LcVars(ctx)->m_rDeparturePath, false);
    KVN_M10_WAIT_CAR_();
    KVN_SLEEP(kLcWaits[3]);
    // 5. The first tourist in the first car.
    {
        // Sent before the car gets its path, so the tourist is told to board while the car still
        // stands where its last drive ended.
        STeleportIntoCarMsg m{LcVars(ctx)->m_rCar1};
        M10LcSend(ctx, LcVars(ctx)->m_rTourist1, kScriptMsg_m10_teleportintocar, &m);
    }
    M10LcFollow(ctx, LcVars(ctx)->m_rCar1, LcVars(ctx)->m_rArrivalPath, false);
    KVN_M10_WAIT_CAR_();
    M10LcSend(ctx, LcVars(ctx)->m_rTourist1, kScriptMsg_m10_getoutofcar);
    KVN_M10_WAIT_PASSENGER_(m_rTourist1);
    KVN_SLEEP(kLcWaits[4]);
    // 6.
    M10LcFollow(ctx, LcVars(ctx)->m_rCar1, LcVars(ctx)->m_rDeparturePath, false);
    // The first car also brings the second tourist, so its departure has to be finished before it
    // is used again.
    KVN_M10_WAIT_CAR_();
    KVN_SLEEP(kLcWaits[5]);
    // 7. The second tourist.
    {
        STeleportIntoCarMsg m{LcVars(ctx)->m_rCar1};
        M10LcSend(ctx, LcVars(ctx)->m_rTourist2, kScriptMsg_m10_teleportintocar, &m);
    }
    M10LcFollow(ctx, LcVars(ctx)->m_rCar1, LcVars(ctx)->m_rArrivalPath, false);
    KVN_M10_WAIT_CAR_();
    M10LcSend(ctx, LcVars(ctx)->m_rTourist2, kScriptMsg_m10_getoutofcar);
    KVN_M10_WAIT_PASSENGER_(m_rTourist2);
    KVN_SLEEP(kLcWaits[6]);
    // 8.
    M10LcFollow(ctx, LcVars(ctx)->m_rCar1, LcVars(ctx)->m_rDeparturePath, false);
    KVN_M10_WAIT_CAR_();
    KVN_SLEEP(kLcWaits[7]);
    // 9-11. The sheik.
    M10LcSend(ctx, LcVars(ctx)->m_rAfrikaaner, kScriptMsg_evm10_sheikarrivalimminent);
    // Sets how far ahead of the third car's start the Afrikaaner hears of the arrival.
    KVN_SLEEP(kLcWaits[8]);
    M10LcFollow(ctx, LcVars(ctx)->m_rCar3, LcVars(ctx)->m_rArrivalPath, false);
    KVN_SLEEP(kLcWaits[9]);
    M10LcSend(ctx, LcVars(ctx)->m_rSheik, kScriptMsg_evm10_showeventcam);
    KVN_M10_WAIT_CAR_();
    // No wait for the passenger follows, because the third car is not sent off again and no later
    // step depends on the sheik being out.
    M10LcSend(ctx, LcVars(ctx)->m_rSheik, kScriptMsg_m10_getoutofcar);
    // 12. The state rests for good.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}
#undef KVN_M10_WAIT_CAR_
#undef KVN_M10_WAIT_PASSENGER_

// Gives null unless the thread has state variables and its class reserves enough room for the
// block, so callers must test the result before using it.
SDelayedCommandBlock* M10LcBlock(_ScriptState* ctx)
{
    return ctx->m_pStateVars && ctx->m_pClass && ctx->m_pClass->m_lStateSize >= sizeof(SDelayedCommandBlock)
               ? reinterpret_cast<SDelayedCommandBlock*>(ctx->m_pStateVars)
               : nullptr;
}

// Waits the thread's own delay, sends its own copy of the command and ends the thread.
float M10LcDelayedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // A thread without a block waits 0 seconds, sends nothing and ends. The block is looked up
    // again after the sleep, and a stored payload size of 0 is sent as a null payload.
    KVN_SLEEP_DELAY(M10LcBlock(ctx) ? M10LcBlock(ctx)->m_fDelay : 0.0f);
    if (SDelayedCommandBlock* b = M10LcBlock(ctx))
        M10LcSend(ctx, b->m_rTarget, b->m_iMessage, b->m_nPayloadSize ? b->m_aPayload : nullptr);
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

// Ends the waiting thread before it has sent its command. The handle is the address of the
// thread's state, as returned by M10LcStartDelayedCommandFork, so a killthread meant for another
// thread is ignored.
void M10LcDelayedMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_killthread || !payload)
        return;
    const auto* kill = static_cast<const SScriptKillThread*>(payload);
    if (kill->m_lHandle == reinterpret_cast<uintptr_t>(ctx))
        KvHandlerChangeState(ctx, ScriptRuntimeRecordsInUse()->m_pTerminate);
}

// Stores the command in the instance, forks the delayed-command thread (again next frame when the
// runtime gives none) and gives the new thread its own copy of the command with up to 64 bytes of
// the payload, so the caller's payload may be gone before the delay is over.
float M10LcStartDelayedCommandFork(_ScriptState* ctx)
{
    KVN_BEGIN(SLcDelayedArgs, 0);
    // Without an instance no thread is forked and m_lHandle is not written here.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SLevelcontrolVars* v = LcVars(ctx);
        v->m_fDelay = self->m_Locals.m_fDelay;
        v->m_rCommandTarget = self->m_Locals.m_rTarget;
        v->m_iCommandMessage = self->m_Locals.m_iMessage;
        v->m_lCommandPayload = self->m_Locals.m_lPayload;
    }
    for (;;) {
        KVN_FORK(&g_Levelcontrol.m_SendDelayedCommand);
        if (KvForkedState())
            break;
        KVN_SLEEP(kFrame);
    }
    {
        _ScriptState* forked = KvForkedState();
        if (SDelayedCommandBlock* b = M10LcBlock(forked)) {
            const SLevelcontrolVars* v = LcVars(ctx);
            *b = {};
            b->m_fDelay = v->m_fDelay;
            b->m_rTarget = v->m_rCommandTarget;
            b->m_iMessage = v->m_iCommandMessage;
            // The block was cleared just before, so a null payload leaves the size at 0 and the
            // thread later sends null. The payload is read only after the fork has succeeded, so
            // it must stay valid through any frames spent retrying.
            if (const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(self->m_Locals.m_lPayload))) {
                const uint16_t size = BasefuncDelayedPayloadSize(b->m_iMessage);
                // The size follows from the message id, as the pointer carries no length, and is
                // cut to the block's room: with a limit of 64, a payload of 80 bytes loses its
                // last 16 and one of 12 is kept whole.
                b->m_nPayloadSize = static_cast<uint16_t>(size < kLcDelayedPayloadMax ? size : kLcDelayedPayloadMax);
                std::memcpy(b->m_aPayload, p, b->m_nPayloadSize);
            }
        }
        // This is the value a killthread message must carry to stop the command.
        self->m_Locals.m_lHandle = reinterpret_cast<uintptr_t>(forked);
    }
    KVN_RETURN();
    KVN_END();
}

float M10LcIsSuitMatching(_ScriptState* ctx)
{
    KVN_BEGIN(SLcSuitArgs, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars && self->m_Locals.m_rSuit == LcVars(ctx)->m_rMatchingSuit;
    KVN_RETURN();
    KVN_END();
}
// Uses LcDisguiseFlags with no flags set, so the answer for any suit follows the same rule as the
// published bit, and m_lFlags is not changed.
float M10LcIsSuitMatchingOrInList(_ScriptState* ctx)
{
    KVN_BEGIN(SLcSuitArgs, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars && (LcDisguiseFlags(*LcVars(ctx), self->m_Locals.m_rSuit, 0) &
                                                        kLcSuitMatchingOrInList) != 0;
    KVN_RETURN();
    KVN_END();
}
// Each of these looks a given suit up in its list at the time of the call, while the bits in
// m_lFlags describe the suit worn at the last change of clothes. Without an instance the answer is
// 0.
#define KVN_M10_LC_LIST_(name, member)                                                                          \
    float name(_ScriptState* ctx)                                                                               \
    {                                                                                                           \
        KVN_BEGIN(SLcSuitArgs, 0);                                                                              \
        self->m_Locals.m_lResult = ctx->m_pInstanceVars && M10LcInList(LcVars(ctx)->member, self->m_Locals.m_rSuit); \
        KVN_RETURN();                                                                                           \
        KVN_END();                                                                                              \
    }
KVN_M10_LC_LIST_(M10LcIsSuitInListA, m_rSuitListA)
KVN_M10_LC_LIST_(M10LcIsSuitInListB, m_rSuitListB)
KVN_M10_LC_LIST_(M10LcIsSuitInListC, m_rSuitListC)
#undef KVN_M10_LC_LIST_

#define KVN_M10_LC_DESC_(fn, Locals, callee) {&fn, KvFrameSize<Locals>() < (callee) ? (callee) : KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// Adding a field ahead of m_lHandle in SLcDelayedArgs, or growing the head of the frame, stops the
// build here instead of moving the handle unnoticed.
static_assert(offsetof(KvFrame<SLcDelayedArgs>, m_Locals.m_lHandle) == 56);

SLevelcontrolVars* LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// Lets other classes reach the controller's variables from a state ref. It gives null for ref 0,
// for a state that is not found or has no instance, and for a state of another class. The class
// must be exactly this one; a derived class would be refused.
SLevelcontrolVars* LcFromState(uint32_t state)
{
    _ScriptState* s = state ? ScriptSF::GetAlienScriptState(state) : nullptr;
    return s && s->m_pInstanceVars && s->m_pClass == &g_Levelcontrol.m_Class ? LcVars(s) : nullptr;
}

// In their order: matching; matching or in the suit list; list A; list C; list B.
uint32_t LcDisguiseFlags(const SLevelcontrolVars& v, uint32_t suit, uint32_t flags)
{
    // Clears as well as sets, so nothing of the previous suit is left over. It works on the
    // function's own copy of the flags, and the caller has to store the result.
    auto put = [&flags](uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
    const bool matching = suit == v.m_rMatchingSuit;
    put(kLcSuitMatching, matching);
    // The matching suit sets both bits even if m_rSuitList lacks it; a suit found only in that
    // list sets just this one.
    put(kLcSuitMatchingOrInList, matching || M10LcInList(v.m_rSuitList, suit));
    put(kLcSuitInListA, M10LcInList(v.m_rSuitListA, suit));
    put(kLcSuitInListC, M10LcInList(v.m_rSuitListC, suit));
    put(kLcSuitInListB, M10LcInList(v.m_rSuitListB, suit));
    return flags;
}

// The root, the car sequence and the delayed command share one function table, so the suit queries
// in it can be called in any of the three states. M10LcDelayedMessages belongs to the delayed
// command's state alone. The class's state size is that of the delayed command block, which
// M10LcBlock checks before it hands the block out.
KVN_SCRIPT_DATA(M10) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), sizeof(SDelayedCommandBlock), &g_Levelcontrol.m_Root, nullptr,
     g_Levelcontrol.m_apPlaces, &M10LcProcessMessage, nullptr, nullptr, &M10LcImports, nullptr, nullptr, nullptr,
     g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 1, 2, kLcSlots, nullptr,
     nullptr},
    KVN_M10_LC_DESC_(M10LcRootRun, KvNoLocals, kKvMinCallee),
    {&g_Levelcontrol.m_SendCarsAlongPathsRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2, kLcSlots,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M10_LC_DESC_(M10LcSendCarsRun, KvNoLocals, 0),
    {&g_Levelcontrol.m_SendDelayedCommandRun, nullptr, nullptr, &M10LcDelayedMessages, g_Levelcontrol.m_apFunctions, 2,
     2, kLcSlots, &g_Levelcontrol.m_Root, nullptr},
    KVN_M10_LC_DESC_(M10LcDelayedRun, KvNoLocals, kKvMinCallee),
    {KVN_M10_LC_DESC_(M10LcIsSuitMatching, SLcSuitArgs, 0), KVN_M10_LC_DESC_(M10LcIsSuitInListA, SLcSuitArgs, 0),
     KVN_M10_LC_DESC_(M10LcIsSuitInListB, SLcSuitArgs, 0)},
    {&g_Levelcontrol.m_aSlots[0], &g_Levelcontrol.m_aSlots[1], &g_Levelcontrol.m_aSlots[2]},
    KVN_M10_LC_DESC_(M10LcIsSuitMatchingOrInList, SLcSuitArgs, 0),
    KVN_M10_LC_DESC_(M10LcIsSuitInListC, SLcSuitArgs, 0),
    {&M10LcStartDelayedCommandFork, KvFrameSize<SLcDelayedArgs>(), 0, 0, g_Levelcontrol.m_aForkMap},
    {&g_Levelcontrol.m_SendCarsAlongPaths},
    {MissionProp(kMpRef, kLcImports), kMpEnd},
    {2, 56, 64, 0},
    "M10_M10_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    // The initialiser fills in the rest of the record; only the base is left null there, because
    // the library's records are handed in here.
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M10
#undef KVN_M10_LC_DESC_
