// The kissing couple: its records in use and what KissingcoupleUse fills in them, Imports, the
// start (the partner's script, the girls' animations written into the partner, the partner's kiss
// point), the states from the walk to the kiss point to the end of the kiss, the turn to the
// player, the footsteps it does not hear and the class message handler.
#include "scripts/library/civilian/kissingcouple.h"

#include "engine/script/scriptruntime.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humanslots.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>
#include <iterator>

namespace {

// Set by KissingcoupleUse and null until then. The accessors below return null in that case, and
// the root enter and the message handler test it before doing couple work.
SKissingcoupleRecords* s_pCouple = nullptr;

float Alllevels_Kissingcouple_WalkToKissPointState_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_WalkToKissPointState_enter(_ScriptState* ctx);
float Alllevels_Kissingcouple_TurnToTeskerState_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_KissingState_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_KissingState_enter(_ScriptState* ctx);
float Alllevels_Kissingcouple_KissingState_destroy(_ScriptState* ctx);
float Alllevels_Kissingcouple_FinishKissState_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_FinishKissState_enter(_ScriptState* ctx);
float Alllevels_Kissingcouple_FinishKissState_destroy(_ScriptState* ctx);
float Alllevels_Kissingcouple_InterpolateToKissPointState_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_SetWaitingFlag_enter(_ScriptState* ctx);
float Alllevels_Kissingcouple_ClearWaitingFlag_destroy(_ScriptState* ctx);
float Alllevels_Kissingcouple_WaitForKissGoState_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_WaitForKissGoState_enter(_ScriptState* ctx);

void KcFillStates(SKissingcoupleRecords* r)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // The rows must stand in the order of EKissingcoupleState, since KcState uses the enum value
    // as an index into the filled array. Only the interpolating state keeps locals over its call,
    // so it alone asks for a larger frame.
    const SCvSubclassStateRow rows[kKcStates] = {
        {&Alllevels_Kissingcouple_WalkToKissPointState_run, &Alllevels_Kissingcouple_WalkToKissPointState_enter, nullptr,
         none},
        {&Alllevels_Kissingcouple_TurnToTeskerState_run, nullptr, nullptr, none},
        {&Alllevels_Kissingcouple_KissingState_run, &Alllevels_Kissingcouple_KissingState_enter,
         &Alllevels_Kissingcouple_KissingState_destroy, none},
        {&Alllevels_Kissingcouple_FinishKissState_run, &Alllevels_Kissingcouple_FinishKissState_enter,
         &Alllevels_Kissingcouple_FinishKissState_destroy, none},
        {&Alllevels_Kissingcouple_InterpolateToKissPointState_run, &Alllevels_Kissingcouple_SetWaitingFlag_enter,
         &Alllevels_Kissingcouple_ClearWaitingFlag_destroy, KvFrameSize<SBfInterpolatedArgs>()},
        {&Alllevels_Kissingcouple_WaitForKissGoState_run, &Alllevels_Kissingcouple_WaitForKissGoState_enter,
         &Alllevels_Kissingcouple_ClearWaitingFlag_destroy, none},
    };
    CvFillStateRows(r->m_aStates, rows, kKcStates, r->m_apFunctions, 5, kCvSlots, &r->m_Root);
}

void KcFillPointerMap(SKissingcoupleRecords* r, const SHumanRecords* human)
{
    size_t n = 0;
    // The map is a list of triples closed by a zero. The human's triples are copied first and the
    // couple's own follows: with two inherited triples n ends at 6, the new one takes 6 to 8 and
    // the closing zero goes to 9.
    while (n + 3 <= std::size(human->m_aPointerMap) && human->m_aPointerMap[n] != 0) {
        for (int k = 0; k < 3; ++k)
            r->m_aPointerMap[n + k] = human->m_aPointerMap[n + k];
        n += 3;
    }
    r->m_aPointerMap[n] = 3;  // resumeState, as a module offset
    r->m_aPointerMap[n + 1] = static_cast<uint16_t>(offsetof(SKissingcoupleVars, m_pResumeState));
    // The second and third values are the start of the pointer field and the offset 8 bytes on,
    // just past it.
    r->m_aPointerMap[n + 2] = static_cast<uint16_t>(offsetof(SKissingcoupleVars, m_pResumeState) + 8);
    r->m_aPointerMap[n + 3] = 0;
}

bool KcLeads(_ScriptState* ctx)
{
    // Only the member that was given a partner kiss point leads. The leader places that point,
    // gives the signal to start and restarts both loops; the led member only reacts.
    return KcVars(ctx)->m_rPartnerKissPoint != 0;
}

bool KcCalm(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel == 0;
}

// The partner's instance, when its script is one (not only when it was found at the start).
_ScriptState* KcPartner(_ScriptState* ctx)
{
    // The handle is resolved on each call instead of keeping a pointer, so a partner that has gone
    // gives null. Callers have to test the result again after every sleep.
    const uint32_t script = KcVars(ctx)->m_hPartnerScript;
    _ScriptState* partner = script ? ScriptSF::GetAlienScriptState(script) : nullptr;
    return partner && partner->m_pInstanceVars ? partner : nullptr;
}

void KcTell(_ScriptState* ctx, unsigned short id)
{
    // The own geom goes along as the sender and there is no payload, so the receiving handler must
    // not rely on one for these messages.
    ScriptSF::SendScriptCommand(KcVars(ctx)->m_rPartner, id, nullptr, BfOwnGeom(ctx));
}

void KcFreeMovement(_ScriptState* ctx)
{
    // Undoes what the walk to the kiss point sets up: ignored reservations, a move pool weight of
    // 2 and the movement lock on arrival. A member that skipped this could stay fixed at the kiss
    // point.
    const uint32_t geom = BfOwnGeom(ctx);
    BF_NATIVE(Zactor__Usereservations)(geom);
    BF_NATIVE(Zactor__Unlockmovement)(geom);
    BF_NATIVE(Zactor__Setmovepoolweight)(geom, 1.0f);
}

void KcSetVision(_ScriptState* ctx, bool kissing)
{
    // Only the relaxed range changes, to 500 during the kiss. The alert range and both fields of
    // view come from the difficulty settings either way, so calling this with false restores
    // everything.
    const sDifficultySettings& d = PerceptionconverterInUse()->m_Statics.m_DifficultySettings;
    BF_NATIVE(Ztk3Actor__Setvisionrangesandfovs)(BfOwnGeom(ctx), kissing ? 500.0f : d.ActorRelaxedVisionRange,
                                                 d.ActorRelaxedFOV, d.ActorAlertVisionRange, d.ActorAlertFOV);
}

// Both loops started in the same run: the partner's first, then the own.
void KcRestartBothLoops(_ScriptState* ctx)
{
    // Starting both in one run keeps the two clips in step. If the partner is gone, the own loop
    // still starts.
    if (_ScriptState* partner = KcPartner(ctx))
        Alllevels_Kissingcouple_PlayKissLoop(partner);
    Alllevels_Kissingcouple_PlayKissLoop(ctx);
}

uint32_t KcWord(const void* payload, size_t at)
{
    // Copied bytewise because the payload need not be aligned for a 4-byte read. The caller must
    // have checked the payload for null and know that it reaches at + 4 bytes.
    uint32_t w = 0;
    std::memcpy(&w, static_cast<const uint8_t*>(payload) + at, 4);
    return w;
}

_FUNCTIONCONTROLLER* KissingcoupleRootEnter()
{
    // Looked up when called, because the records do not exist yet when the template in root_run
    // takes this function as its argument.
    return s_pCouple ? &s_pCouple->m_RootEnter : nullptr;
}

}  // namespace

void KcPartnerKissPoint(uint32_t placement, const float* p, const float* d, float* outPosition, float* outDirection)
{
    // Placement 0 shifts the partner along the direction only, 1 also to the side, and any other
    // value leaves him on the same spot.
    const float forward = placement == 0 ? -54.632f : placement == 1 ? -56.632f : 0.0f;
    const float side = placement == 1 ? 15.0f : 0.0f;
    // The side axis is the direction turned a quarter about the vertical. With p at the origin, d
    // = (0, 0, 1) and placement 1, the side is (1, 0, 0), the position (15, 0, -56.632) and the
    // direction (0, 0, -1).
    const float s[3] = {d[2], d[1], -d[0]};
    for (int i = 0; i < 3; ++i) {
        outPosition[i] = p[i] + forward * d[i] + side * s[i];
        // The reversed direction makes the two members face opposite ways.
        outDirection[i] = -d[i];
    }
}

SKissingcoupleRecords* KissingcoupleInUse()
{
    return s_pCouple;
}

SKissingcoupleVars* KcVars(_ScriptState* ctx)
{
    // The caller must make sure that m_pInstanceVars is set; the entry points test it and the
    // states rely on that.
    return reinterpret_cast<SKissingcoupleVars*>(ctx->m_pInstanceVars);
}

SKcKissVars* KcKissVars(_ScriptState* ctx)
{
    // Only the Kissing state's own functions use this view of the state variables, and its enter
    // zeroes both counters before the run reads them.
    return reinterpret_cast<SKcKissVars*>(CvStateVars(ctx));
}

_STATECONTROLLER* KcState(EKissingcoupleState state)
{
    // Gives null before KissingcoupleUse has run or for a value outside the enum, so a bad state
    // cannot index past the array.
    return s_pCouple && state >= 0 && state < kKcStates ? &s_pCouple->m_aStates[state].m_State : nullptr;
}

const char* KcStateName(int state)
{
    static const char* const kNames[kKcStates] = {
#define KVN_KISSINGCOUPLE_STATE_NAME_(n) #n,
        KVN_KISSINGCOUPLE_STATES(KVN_KISSINGCOUPLE_STATE_NAME_)
#undef KVN_KISSINGCOUPLE_STATE_NAME_
    };
    // The same range rule as KcState, but without the need for records in use.
    return state >= 0 && state < kKcStates ? kNames[state] : nullptr;
}

void KissingcoupleUse(SKissingcoupleRecords* records, SCivilianRecords* civilian, SHumanRecords* human)
{
    // Set before the tables are filled, because the KcState calls at the end of this function read
    // it. Passing null records takes the class out of use.
    s_pCouple = records;
    if (!records || !civilian || !human)
        return;
    // The order matters: the civilian's functions are copied first, then the couple's own one
    // replaces its slot, and only then is the table handed to the state rows.
    for (uint32_t i = 0; i < kCvSlots; ++i)
        records->m_apFunctions[i] = civilian->m_apFunctions[i];
    records->m_apFunctions[KvAdjustSoundPerceptionLevel::kIndex] = &records->m_AdjustSoundPerceptionLevel;
    KcFillStates(records);
    KcFillPointerMap(records, human);
    // Starts from the civilian's places and puts the couple's states into three of them.
    KvStateTable(records->m_apPlaces, civilian->m_apPlaces,
                 {{kKcPlaceWaitForKissGo, KcState(kKc_WaitForKissGoState)},
                  {kKcPlaceKissing, KcState(kKc_KissingState)},
                  {kKcPlaceTurnToTesker, KcState(kKc_TurnToTeskerState)}});
}

void Alllevels_Kissingcouple_Initialize() {}

// The civilian's properties, then kissPoint, partnerKissPoint, partner, kissLoops and
// kissPlacement (4 bytes each).
void Alllevels_Kissingcouple_Imports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint32_t words[5] = {};
    // All five words are read before the instance is checked, so the input is used up by the right
    // amount even when there is nowhere to store the values.
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SKissingcoupleVars* v = KcVars(root);
    v->m_rKissPoint = words[0];
    v->m_rPartnerKissPoint = words[1];
    v->m_rPartner = words[2];
    // Copied as bits to keep the sign. In KissingState_run 0 means kissing without end, a positive
    // value is the number of loops, and a negative one ends the kiss before the first loop.
    std::memcpy(&v->m_iKissLoops, &words[3], 4);
    v->m_lKissPlacement = words[4];
}

void Alllevels_Kissingcouple_PlayKissLoop(_ScriptState* ctx)
{
    // The check is here because the leader also calls this on the partner's state.
    if (ctx && ctx->m_pInstanceVars)
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, KcVars(ctx)->m_nKissLoopAnim);
}

void Alllevels_Kissingcouple_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without an instance or records the couple has nothing to decide on, so the message goes to
    // the class handler unchanged.
    if (!ctx || !ctx->m_pInstanceVars || !s_pCouple) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SKissingcoupleVars* v = KcVars(ctx);
    _STATECONTROLLER* current = ctx->m_pCurrent;
    // A case that breaks lets the class handler see the message as well; a case that returns keeps
    // it from there.
    switch (id) {
    case kScriptMsg_objectvisible: {
        // The player close while kissing: the kiss breaks off and the member turns to him.
        const uint32_t player = PcStatics().m_rTesker;
        // Applies only to a calm member in the Kissing state. An alarmed one is left to the
        // class's own reaction, which gets the message in any case.
        if (payload && current == KcState(kKc_KissingState) && player != 0 && KcWord(payload, 0) == player &&
            KcCalm(ctx) && BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), player) < kKcTurnDistance) {
            // kKcEndingFromHere is not set here, so KissingState_destroy takes this as a broken
            // kiss and sends the partner an interrupt.
            v->m_lKissFlags &= ~kKcWaitingOrKissing;
            KcFreeMovement(ctx);
            KvHandlerChangeState(ctx, KcState(kKc_TurnToTeskerState));
        }
        break;
    }
    case kScriptMsg_evkissinterrupt:
        // The interrupt counts only during the start clip or the kiss. In those two states it is
        // consumed even when there is no state to resume.
        if (current == KcState(kKc_KissingState) || current == KcState(kKc_InterpolateToKissPointState)) {
            v->m_lKissFlags &= ~kKcWaitingOrKissing;
            if (v->m_pResumeState)
                KvHandlerChangeState(ctx, v->m_pResumeState);
            return;
        }
        break;
    case kScriptMsg_evkissgo:
        // Only a waiting member follows the signal; in another state it goes on to the class
        // handler.
        if (current == KcState(kKc_WaitForKissGoState)) {
            KvHandlerChangeState(ctx, KcState(kKc_InterpolateToKissPointState));
            return;
        }
        break;
    case kScriptMsg_perception:
        // Above level 1 the member has to be able to move, so the lock from the kiss point is
        // lifted before the class handler reacts to the same message.
        if (payload && KcWord(payload, offsetof(PerceptionRecord, m_lLevel)) > 1)
            KcFreeMovement(ctx);
        break;
    case kScriptMsg_waypointnotify:
        // Only a calm member sets off for the kiss point; otherwise the notice goes to the class
        // handler as usual.
        if (payload && KcCalm(ctx) && KcWord(payload, 4) == 1) {
            KvHandlerChangeState(ctx, KcState(kKc_WalkToKissPointState));
            return;
        }
        break;
    case kScriptMsg_evkissgoonpathfollow:
        // Only the leader acts on this: it passes the order to the partner and then falls into the
        // next case to carry it out itself. For the led member it is an ordinary class message.
        if (!KcLeads(ctx))
            break;
        KcTell(ctx, kScriptMsg_evkisspathfollow);
        [[fallthrough]];
    case kScriptMsg_evkisspathfollow:
        if (KcCalm(ctx)) {
            // The flag must be set before the state change, or leaving the Kissing state would
            // send the partner an interrupt while he is finishing the kiss too.
            v->m_lKissFlags |= kKcEndingFromHere;
            KvHandlerChangeState(ctx, KcState(kKc_FinishKissState));
        }
        // Consumed even when the member is not calm, in which case nothing happens.
        return;
    default: break;
    }
    KvPassToClass(ctx, id, payload);
}

float Alllevels_Kissingcouple_root_run(_ScriptState* ctx)
{
    // The shared subclass root does the running; the couple only supplies its own enter through
    // the function above.
    return CvSubclassRootRun<&KissingcoupleRootEnter>(ctx);
}

float Alllevels_Kissingcouple_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pCouple || !CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's start comes first because the lines below change what it set up, such as the
    // warning flag and the idle state. The instance is checked again afterwards, since it may not
    // have outlived the call.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        // A leader that started first has written its set into this member already: it stays.
        SKissingcoupleVars* v = KcVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        // Zero means not set yet. Only empty ids get the default clips, so the order in which the
        // two members start does not matter.
        if (!v->m_nKissStartAnim)
            v->m_nKissStartAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kiss_Start"));
        if (!v->m_nKissLoopAnim)
            v->m_nKissLoopAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kiss_Loop"));
        if (!v->m_nKissEndAnim)
            v->m_nKissEndAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kiss_End"));
        v->m_pResumeState = nullptr;
        v->m_lKissFlags &= ~(kKcEndingFromHere | kKcWaitingOrKissing);
        // The partner is found by reference and script name. The handle can still fail to resolve,
        // which is why later code goes through KcPartner.
        v->m_hPartnerScript = ScriptSF::FindScriptStateByRef(v->m_rPartner, "alllevels.kissingcouple");
        PcVars(ctx)->m_lPerceptionFlags |= kPcIgnoreZones;
        // A member of the couple does not take up the trespass warning, which would pull it away
        // from the kiss.
        v->m_Civilian.m_nCivilianFlags &= ~kCvWarnsTrespassers;
        // Idle and resume state both point to the walk, so a member that calms down or is
        // interrupted goes back to the kiss point and starts again from there.
        PcVars(ctx)->m_pIdleState = KcState(kKc_WalkToKissPointState);
        v->m_pResumeState = KcState(kKc_WalkToKissPointState);
    }
    // The rest is the leader's work: the clips for two girls and the partner's kiss point.
    if (!KcLeads(ctx)) {
        KVN_RETURN();
    }
    // This leader writes into the partner's variables just below, so without a partner the script
    // ends here instead.
    if (KcVars(ctx)->m_Civilian.m_lGender == 1 && !KcPartner(ctx)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    if (KcVars(ctx)->m_Civilian.m_lGender == 1) {
        _ScriptState* partner = KcPartner(ctx);
        SKissingcoupleVars* v = KcVars(ctx);
        SKissingcoupleVars* other = KcVars(partner);
        const uint32_t geom = BfOwnGeom(ctx);
        // Replaces the default clips set above. Both sets are looked up on the leader's geom: the
        // 01 clips are for the leader, the 02 clips for the partner.
        v->m_nKissStartAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kissing_Start_Girl_Girl_01"));
        v->m_nKissLoopAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kissing_Loop_Girl_Girl_01"));
        v->m_nKissEndAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kissing_End_Girl_Girl_01"));
        other->m_nKissStartAnim =
            static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kissing_Start_Girl_Girl_02"));
        other->m_nKissLoopAnim =
            static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kissing_Loop_Girl_Girl_02"));
        other->m_nKissEndAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Kissing_End_Girl_Girl_02"));
    }
    {
        SKissingcoupleVars* v = KcVars(ctx);
        float p[3] = {}, d[3] = {}, q[3] = {}, e[3] = {};
        // The partner's point is worked out from the leader's own and overwritten, so where it
        // stood before has no effect.
        BF_NATIVE(Zgeom__Getposdir)(v->m_rKissPoint, p, d);
        KcPartnerKissPoint(v->m_lKissPlacement, p, d, q, e);
        BF_NATIVE(Zgeom__Setposdir)(v->m_rPartnerKissPoint, q, e);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 9: footsteps at level 0 or 1 are not heard.
float Alllevels_Kissingcouple_AdjustSoundPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SKvSoundLevelArgs, 0);
    {
        SKvSoundLevelArgs& a = self->m_Locals;
        const bool footsteps = a.m_pPerception && a.m_pPerception->m_lKind == HeardFootsteps;
        // Footsteps at level 1 become 0, footsteps at level 2 stay 2, and another sound at level 1
        // stays 1. Without a perception record the level passes through unchanged.
        a.m_lResult = footsteps && a.m_lLevel <= 1 ? 0 : a.m_lLevel;
    }
    KVN_RETURN();
    KVN_END();
}

namespace {

float Alllevels_Kissingcouple_WalkToKissPointState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // This and the move pool weight stay in force beyond this state; KcFreeMovement takes them
    // back when the kiss is finished, broken off by the player or disturbed by a perception.
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 2.0f);
    // A stored level of 0 is what KcCalm tests, so without this reset a member returning after an
    // alarm would ignore the path and waypoint messages.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    // A flag left from an earlier ending would keep a later broken kiss from being reported to the
    // partner.
    KcVars(ctx)->m_lKissFlags &= ~kKcEndingFromHere;
    PcVars(ctx)->m_pIdleState = KcState(kKc_WalkToKissPointState);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Kissingcouple_WalkToKissPointState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {KcVars(ctx)->m_rKissPoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Locked only once the walk has returned, since the member must stay on the spot while waiting
    // and kissing.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    KVN_CHANGE_STATE(KcState(kKc_WaitForKissGoState));
    KVN_END_RUN();
}

float Alllevels_Kissingcouple_SetWaitingFlag_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Each state that waits or kisses sets the flag on entering, because the destroy of the state
    // before it clears it.
    KcVars(ctx)->m_lKissFlags |= kKcWaitingOrKissing;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Kissingcouple_ClearWaitingFlag_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The leader reads this flag in the partner, so a member that leaves the wait must not look
    // ready any longer.
    KcVars(ctx)->m_lKissFlags &= ~kKcWaitingOrKissing;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Kissingcouple_WaitForKissGoState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Tells the leader that this member has arrived; the run below polls for it.
    KcVars(ctx)->m_lKissFlags |= kKcWaitingOrKissing;
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(
                                                         BfOwnGeom(ctx), "/Movement/Ambient/Stand_Relaxed")));
    KVN_RETURN();
    KVN_END();
}

// Every second: the partner read; the leader, once the partner waits too, gives the signal a
// second later. The led member waits for it (the handler).
float Alllevels_Kissingcouple_WaitForKissGoState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (true) {
        KVN_SLEEP(1.0f);
        // Both members test this every second, so neither waits on for a partner whose script has
        // ended.
        if (!KcPartner(ctx)) {
            KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
        }
        // The partner was checked just above with no sleep between, so it can be read here. The
        // led member never passes this test and leaves the loop only through a message or the
        // missing partner.
        if (KcLeads(ctx) && (KcVars(KcPartner(ctx))->m_lKissFlags & kKcWaitingOrKissing))
            break;
    }
    KVN_SLEEP(1.0f);
    // Sent before the own state change, so both members begin the start clip at about the same
    // time.
    KcTell(ctx, kScriptMsg_evkissgo);
    KVN_CHANGE_STATE(KcState(kKc_InterpolateToKissPointState));
    KVN_END_RUN();
}

float Alllevels_Kissingcouple_InterpolateToKissPointState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, kBfCallee);
    {
        SBfInterpolatedArgs& a = self->m_Locals;
        a = {};
        a.m_lMode = 1;
        a.m_nAnim = KcVars(ctx)->m_nKissStartAnim;
        float p[3] = {}, d[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(KcVars(ctx)->m_rKissPoint, p, d);
        // The member is to face against the direction of the kiss point, so the vector is negated
        // before it is copied.
        BF_NATIVE(Math__Vneg)(d);
        std::memcpy(a.m_afDirection, d, sizeof d);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        // Asks where the body has to be for this clip in relation to the kiss point and writes
        // that into the target position.
        BF_NATIVE(Zlink__Getanimendpoint)(BfOwnGeom(ctx), a.m_nAnim, KcVars(ctx)->m_rKissPoint, a.m_afPosition);
        // The whole start clip, arriving at the kiss point on its last frame.
        a.m_fArrival = -1.0f;
        a.m_fFirst = 0.0f;
        a.m_fLast = -1.0f;
        a.m_fSpeed = 1.0f;
        // The block is put together in the frame's locals and handed over whole once every field
        // is set.
        BF_ARGS(SBfInterpolatedArgs) = a;
    }
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_CHANGE_STATE(KcState(kKc_KissingState));
    KVN_END_RUN();
}

float Alllevels_Kissingcouple_KissingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KcVars(ctx)->m_lKissFlags |= kKcWaitingOrKissing;
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    *KcKissVars(ctx) = {0, 0};
    // Looking at what was perceived would turn the head away from the partner; destroy switches it
    // on again.
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcLookAtPerceived;
    KcSetVision(ctx, true);
    // Only the leader starts the loops, and does so for both, so the led member does not start its
    // own here.
    if (KcLeads(ctx))
        KcRestartBothLoops(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Kissingcouple_KissingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (true) {
        {
            SKissingcoupleVars* v = KcVars(ctx);
            // With 3 loops the count goes 0, 1, 2, 3 and the test ends the kiss after the third
            // wait. With 0 the left side fails and the kiss lasts until a message ends it.
            if (v->m_iKissLoops != 0 && KcKissVars(ctx)->m_iKissCycles >= v->m_iKissLoops)
                break;
            // Cleared on each round so that a kiss broken off during the coming wait is reported
            // to the partner.
            v->m_lKissFlags &= ~kKcEndingFromHere;
        }
        KVN_SLEEP(kKcLoopSeconds);
        {
            SKcKissVars* k = KcKissVars(ctx);
            // An endless kiss does not count, so the counter cannot overflow however long it
            // lasts.
            if (KcVars(ctx)->m_iKissLoops > 0)
                ++k->m_iKissCycles;
            // Counting stops at kKcSyncCycles, so this counter is bounded as well.
            if (k->m_iCyclesSinceSync < kKcSyncCycles)
                ++k->m_iCyclesSinceSync;
            if (k->m_iCyclesSinceSync >= kKcSyncCycles && KcLeads(ctx))
                KcRestartBothLoops(ctx);
        }
    }
    // Whichever member reaches its count first tells the other, who then goes to the end of the
    // kiss by way of the handler.
    KcTell(ctx, kScriptMsg_evkisspathfollow);
    // Marks a regular ending, so that destroy does not also send an interrupt.
    KcVars(ctx)->m_lKissFlags |= kKcEndingFromHere;
    KVN_CHANGE_STATE(KcState(kKc_FinishKissState));
    KVN_END_RUN();
}

float Alllevels_Kissingcouple_KissingState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SKissingcoupleVars* v = KcVars(ctx);
        // Without the flag the kiss was broken off, by the player or an alarm for instance, and
        // the partner has to be told or he would go on kissing alone.
        if (!(v->m_lKissFlags & kKcEndingFromHere))
            KcTell(ctx, kScriptMsg_evkissinterrupt);
        // Cleared only after the test above, which needs the old value.
        v->m_lKissFlags &= ~(kKcEndingFromHere | kKcWaitingOrKissing);
        PcVars(ctx)->m_lPerceptionFlags |= kPcLookAtPerceived;
        // After a broken kiss the member's idle state is the one to resume; a regular ending
        // replaces it with the path in FinishKissState_run.
        PcVars(ctx)->m_pIdleState = v->m_pResumeState;
        KcSetVision(ctx, false);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Kissingcouple_FinishKissState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KcVars(ctx)->m_lKissFlags &= ~kKcWaitingOrKissing;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Kissingcouple_FinishKissState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfAnimArgs) = {1, KcVars(ctx)->m_nKissEndAnim, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // The idle state is moved to the path as well, so a member that is alarmed later and calms
    // down walks on instead of returning to the kiss point.
    PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

float Alllevels_Kissingcouple_FinishKissState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Done on leaving and not after the clip, so the member gets its movement back even when the
    // end clip is cut short.
    KcFreeMovement(ctx);
    KVN_RETURN();
    KVN_END();
}

// The player within 150: turned to and stood at; farther, back to where the couple was.
float Alllevels_Kissingcouple_TurnToTeskerState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (true) {
        // The distance is measured anew each round, so the member keeps turning with the player
        // for as long as he stays near.
        if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), PcStatics().m_rTesker) < kKcResumeDistance) {
            BF_ARGS(SBfCopyArgs) = {0, 10.0f, PcStatics().m_rTesker, 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
            BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
            KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        } else if (KcVars(ctx)->m_pResumeState) {
            // The resume state is the walk set in the root enter, so the member goes through the
            // walk and the wait again before another kiss. Without one it stays in this loop.
            KVN_CHANGE_STATE(KcVars(ctx)->m_pResumeState);
        }
        // A turn and stand that end at once would spin within the run: one round a frame.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

}  // namespace
