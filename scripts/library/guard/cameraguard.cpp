// The camera guard: its records in use and what CameraguardUse fills in them, Imports, the start,
// the sit-down and the watch at the monitors, the seat hooks and the class message handler that
// turns the cameras' messages into perceptions.
#include "scripts/library/guard/cameraguard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace {

// The one records block this code works from, null until CameraguardUse sets it. Most entry points
// test it: without records CgState gives null, messages go straight to the class and the root
// enter returns at once.
SCameraguardRecords* s_pCameraguard = nullptr;

// Paired by position with m_aSlots[1] to m_aSlots[3] in CgFillSlots: 144 gets the seated
// animation, 145 the upper-body hold, 146 the stand-up. Reordering one side alone would swap the
// functions.
constexpr uint32_t kCgOverrideSlots[kCgOverrides] = {144, 145, 146};

_FUNCTIONCONTROLLER CgDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// The guard's table is copied first and the four replacements go in after it; the other way round
// the copy would overwrite 144 to 146. The guard's own table must therefore be filled before this
// runs.
void CgFillSlots(SCameraguardRecords* r, SGuardRecords* guard)
{
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r->m_apFunctions[i] = guard->m_apFunctions[i];
    // One frame size serves all four, since each of these functions begins with a SHmAnyArgs
    // record. A function given a larger record needs its own size here.
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    r->m_aSlots[0] = CgDesc(&Alllevels_Cameraguard_PlayStandAnimation, any);
    r->m_aSlots[1] = CgDesc(&Alllevels_Cameraguard_PlaySeatedAnimation, any);
    r->m_aSlots[2] = CgDesc(&Alllevels_Cameraguard_DisableUpperBodyHoldAnimations, any);
    r->m_aSlots[3] = CgDesc(&Alllevels_Cameraguard_OnStandUp, any);
    r->m_apFunctions[CgPlayStandAnimation::kIndex] = &r->m_aSlots[0];
    for (int i = 0; i < kCgOverrides; ++i)
        r->m_apFunctions[kCgOverrideSlots[i]] = &r->m_aSlots[1 + i];
}

void CgFillStates(SCameraguardRecords* r)
{
    // Rows stand in ECameraguardState order, because CgState indexes m_aStates with the enum. Each
    // holds run, enter, destroy and the run's frame size, which must match the record named in
    // that run's KVN_BEGIN: the sit-down run keeps its seat result there.
    const SCvSubclassStateRow rows[kCgStates] = {
        {&Alllevels_Cameraguard_SitDownState_run, &Alllevels_Cameraguard_SitDownState_enter, nullptr,
         KvFrameSize<SHmSitDownArgs>()},
        {&Alllevels_Cameraguard_MonitorCameraState_run, &Alllevels_Cameraguard_MonitorCameraState_enter,
         &Alllevels_Cameraguard_MonitorCameraState_destroy, KvFrameSize<KvNoLocals>()},
    };
    // The 6 and kCgSlots repeat what KVN_CAMERAGUARD_RECORDS_INIT gives the root, so the values
    // must change together.
    CvFillStateRows(r->m_aStates, rows, kCgStates, r->m_apFunctions, 6, kCgSlots, &r->m_Root);
}

uint32_t& CgFlags(_ScriptState* ctx)
{
    return CgVars(ctx)->m_lCameraGuardFlags;
}

// Monitoring and not alerted.
bool CgWatching(_ScriptState* ctx)
{
    // Bit 3 says the guard is at the monitors; a stored perception of any level above 0 makes it
    // ignore its cameras until the level is 0 again.
    return (CgFlags(ctx) & kCgMonitoring) && PcVars(ctx)->m_StoredPerception.m_lLevel == 0;
}

uint32_t CgWord(const void* payload, size_t at)
{
    // Copied bytewise, so the offset needs no alignment. The caller vouches for a payload that is
    // not null and holds at least at + 4 bytes.
    uint32_t w = 0;
    std::memcpy(&w, static_cast<const uint8_t*>(payload) + at, 4);
    return w;
}

// To the own geom as a perception, or on the camera's channel to the other guards.
void CgSendReport(_ScriptState* ctx, uint32_t camera, PerceptionRecord& report)
{
    // A report sent to the own geom comes back through ProcessMessage as a RadioReport, which is
    // let through there only while this same flag is set.
    if (CgFlags(ctx) & kCgReportToSelf) {
        ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_perception, &report, BfOwnGeom(ctx));
        return;
    }
    const int channel = BF_NATIVE(Ztk3Securitycamera__Getradiochannel)(camera);
    BF_NATIVE(Actorcommunication__Sendradiomessage)(BfOwnGeom(ctx), channel,
                                                     _ZSC_EVENT{kScriptMsg_perception, &report});
}

// Calls the human's own function of a seat slot with the caller's record.
#define KVN_CG_HUMAN_SLOT_(Slot)                                  \
    BF_ARGS(SHmAnyArgs) = self->m_Locals;                         \
    KVN_CALL(*HumanInUse()->m_apFunctions[Slot::kIndex])

// A function and not a stored pointer, because root_run takes it as a template argument while the
// records are known only at run time.
_FUNCTIONCONTROLLER* CameraguardRootEnter()
{
    return s_pCameraguard ? &s_pCameraguard->m_RootEnter : nullptr;
}

}  // namespace

SCameraguardRecords* CameraguardInUse()
{
    return s_pCameraguard;
}

SCameraguardVars* CgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCameraguardVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* CgState(ECameraguardState state)
{
    // Null for an index out of range or before CameraguardUse; callers that store the result as
    // the idle state then store null.
    return s_pCameraguard && state >= 0 && state < kCgStates ? &s_pCameraguard->m_aStates[state].m_State : nullptr;
}

const char* CgStateName(int state)
{
    static const char* const kNames[kCgStates] = {
#define KVN_CAMERAGUARD_STATE_NAME_(n) #n,
        KVN_CAMERAGUARD_STATES(KVN_CAMERAGUARD_STATE_NAME_)
#undef KVN_CAMERAGUARD_STATE_NAME_
    };
    return state >= 0 && state < kCgStates ? kNames[state] : nullptr;
}

bool CgIsCameraguard(const _ScriptState* ctx)
{
    // Climbs from the instance's class through its bases, so a class derived from the camera guard
    // counts too. A null ctx or no records starts the walk at null and gives false.
    for (const _SCRIPTCREATOR* c = ctx && s_pCameraguard ? ctx->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c == &s_pCameraguard->m_Class)
            return true;
    }
    return false;
}

PerceptionRecord CgSightingReport(const SCgCameraPerception& sighting, uint32_t player)
{
    PerceptionRecord r{};
    r.m_lKind = RadioReport;
    std::memcpy(r.m_afPosition, sighting.m_afPosition, sizeof r.m_afPosition);
    r.m_rSource = sighting.m_rObject;
    r.m_lReason = ReasonNone;
    // With the player at level 5, level 5 and the suit are kept; the player at level 3, or another
    // object at level 5, gives level 3 and suit 0. The test for player != 0 stops an unknown
    // player from matching a sighting whose object is 0.
    const bool keep = sighting.m_lLevel > 3 && player != 0 && sighting.m_rObject == player;
    r.m_lLevel = keep ? sighting.m_lLevel : 3;
    r.m_lSuit = keep ? sighting.m_lSuit : 0;
    r.m_fTime = sighting.m_fTime;
    return r;
}

PerceptionRecord CgBrokenCameraReport(uint32_t camera, const float* footPoint, float now)
{
    PerceptionRecord r{};
    r.m_lKind = RadioReport;
    r.m_fDistance = 0.0f;
    std::memcpy(r.m_afPosition, footPoint, sizeof r.m_afPosition);
    r.m_rSource = camera;
    r.m_lLevel = 3;
    r.m_lSuit = 0;
    r.m_fTime = now;
    r.m_lReason = ReasonCameraReport;
    return r;
}

void Alllevels_Cameraguard_ReportBrokenCamera(_ScriptState* ctx, uint32_t camera)
{
    float at[3] = {};
    BF_NATIVE(Ztk3Securitycamera__Getfootpoint)(at, camera);
    PerceptionRecord report = CgBrokenCameraReport(camera, at, BF_NATIVE(Engine__Gettime)());
    // Set before the report goes out: when it is addressed to this guard, the state to return to
    // is already the sit-down.
    PcVars(ctx)->m_pIdleState = CgState(kCg_SitDownState);
    CgSendReport(ctx, camera, report);
}

void CameraguardUse(SCameraguardRecords* records, SGuardRecords* guard)
{
    // Must come before the fills, as CgState reads this pointer for the places table. Null records
    // leave the class without any; a null guard keeps the records but fills nothing.
    s_pCameraguard = records;
    if (!records || !guard)
        return;
    CgFillSlots(records, guard);
    CgFillStates(records);
    KvStateTable(records->m_apPlaces, guard->m_apPlaces,
                 {{kCgPlaceMonitorCamera, CgState(kCg_MonitorCameraState)}});
}

void Alllevels_Cameraguard_Initialize() {}

// The guard's properties, then chairWaypoint, standWaypoint, standFacingTarget (4 bytes each),
// two bytes whose bit 0 become sitWithoutWalkAnimations and reportToSelf, and chair.
void Alllevels_Cameraguard_Imports(_ScriptState* root)
{
    // Inputs are read in sequence, so the guard's must be taken first and the order of the reads
    // below must match the property list.
    Alllevels_Guard_Imports(root);
    uint32_t refs[3] = {};
    uint8_t bytes[2] = {};
    uint32_t chair = 0;
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    ScriptSF::PortScriptInput(&bytes[0], 1);
    ScriptSF::PortScriptInput(&bytes[1], 1);
    ScriptSF::PortScriptInput(&chair, 4);
    // Tested only after all reads, so the inputs are consumed even when there is no block to store
    // them in.
    if (!root || !root->m_pInstanceVars)
        return;
    SCameraguardVars* v = CgVars(root);
    v->m_rChairWaypoint = refs[0];
    v->m_rStandWaypoint = refs[1];
    v->m_rStandFacingTarget = refs[2];
    v->m_rChair = chair;
    // Only bit 0 of each byte counts: bytes 0 and 3 give 0 | (1 << 1) = 2, which is
    // kCgReportToSelf alone. The state bits above these two are left as they were.
    v->m_lCameraGuardFlags = (v->m_lCameraGuardFlags & ~(kCgSitWithoutWalkAnimations | kCgReportToSelf)) |
                             (bytes[0] & 1u) | ((bytes[1] & 1u) << 1);
}

void Alllevels_Cameraguard_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || !s_pCameraguard || !payload) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_securitycamera_objectvisible:
    case kScriptMsg_securitycamera_objectvisibleupdate:
        // The payload's two values are the camera's: handed on unread.
        if (CgWatching(ctx))
            Alllevels_Perceptionconverter_ClassifyVisualPerception(ctx, CgWord(payload, 4), CgWord(payload, 8),
                                                                   CgWord(payload, 12), CgWord(payload, 0));
        return;
    // Swallowed on purpose of the return: neither message makes a perception, and neither reaches
    // the class's handler.
    case kScriptMsg_securitycamera_objectnotvisible:
    case kScriptMsg_securitycamera_activate: return;
    case kScriptMsg_securitycamera_deactivate:
        if (CgWatching(ctx))
            Alllevels_Cameraguard_ReportBrokenCamera(ctx, CgWord(payload, 0));
        return;
    case kScriptMsg_perception: {
        const uint32_t kind = CgWord(payload, 0);
        // Radio and dead-body reports are dropped unless the guard reports to itself; every other
        // kind goes on to the class.
        if ((kind == RadioReport || kind == DeadBodyReported) && !(CgFlags(ctx) & kCgReportToSelf))
            return;
        break;
    }
    case kScriptMsg_cameraperception: {
        SCgCameraPerception sighting;
        std::memcpy(&sighting, payload, sizeof sighting);
        // Levels 0 and 1 are ignored. Level 2 passes and is raised to 3 by CgSightingReport.
        if (!CgWatching(ctx) || sighting.m_lLevel < 2)
            return;
        // Without the perception converter's records the player is 0, and every sighting is then
        // reported at level 3 with suit 0.
        const uint32_t player = PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
        PerceptionRecord report = CgSightingReport(sighting, player);
        CgSendReport(ctx, sighting.m_rCamera, report);
        return;
    }
    default: break;
    }
    KvPassToClass(ctx, id, payload);
}

float Alllevels_Cameraguard_root_run(_ScriptState* ctx)
{
    return CvSubclassRootRun<&CameraguardRootEnter>(ctx);
}

float Alllevels_Cameraguard_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pCameraguard || !GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // Tested again because the guard's root enter has run since the first test.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SCameraguardVars* v = CgVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        v->m_nGetUpAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Sit/GetUpFront"));
        v->m_nSitDownAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Sit/SitDownFront"));
        v->m_nSeatedAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Sit/SitRelaxed"));
        v->m_nAlertStandAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Movement/Ambient/Stand_Alert"));
        v->m_nTenseStandAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Movement/Ambient/Stand_Tense"));
        // Clears just the three state bits; the two property bits set by Imports must survive the
        // start.
        v->m_lCameraGuardFlags &= ~(kCgAtPost | kCgMonitoring | kCgSeatedAtMonitors);
        // After the guard's root enter, so that this choice of idle state is the one that stands.
        PcVars(ctx)->m_pIdleState = CgState(kCg_SitDownState);
    }
    KVN_RETURN();
    KVN_END();
}

// Makes `state` the idle state; in the old one at that moment, the new one starts at once.
float Alllevels_Cameraguard_ChangeIdleState(_ScriptState* ctx)
{
    KVN_BEGIN(SCgIdleArgs, kBfCallee);
    {
        SPerceptionconverterVars* pc = PcVars(ctx);
        // Must be worked out before the next line replaces the idle state, or the current state
        // would be compared with the new one. A null idle state counts as not being in it.
        const bool inIdle = pc->m_pIdleState && ctx->m_pCurrent == pc->m_pIdleState;
        pc->m_pIdleState = self->m_Locals.m_pState;
        if (!inIdle) {
            KVN_RETURN();
        }
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Cameraguard_PlaySeatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Takes the function from the human's table. The instance's own slot 144 holds this very
    // function, so a call through it would come back here.
    KVN_CG_HUMAN_SLOT_(HmPlaySeatedAnimation);
    KVN_RETURN();
    KVN_END();
}

// Called when the guard has sat down: it watches the monitors from now on.
float Alllevels_Cameraguard_DisableUpperBodyHoldAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Set before the human's function is called, so camera messages that arrive while it is still
    // running are already handled.
    CgFlags(ctx) |= kCgAtPost | kCgMonitoring | kCgSeatedAtMonitors;
    KVN_CG_HUMAN_SLOT_(HmDisableUpperBodyHoldAnimations);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Cameraguard_OnStandUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    CgFlags(ctx) &= ~(kCgAtPost | kCgMonitoring | kCgSeatedAtMonitors);
    KVN_CG_HUMAN_SLOT_(HmOnStandUp);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Cameraguard_PlayStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Unlike the seat slots, this one does not pass the caller's record on: the human's stand
    // function gets a fresh one of zeros.
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Cameraguard_SitDownState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = CgState(kCg_SitDownState);
    KVN_RETURN();
    KVN_END();
}

// To the chair and onto it (the human's sit-down states take over), or to the standing post.
// SitDownWithAnimations gives no answer: the seat was found when it set the stand-up time.
float Alllevels_Cameraguard_SitDownState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSitDownArgs, kBfCallee);
    // Without a chair waypoint the loop is skipped and the guard takes the standing post below.
    while (CgVars(ctx)->m_rChairWaypoint) {
        BF_ARGS(SBfWaypointArgs) = {CgVars(ctx)->m_rChairWaypoint, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        if (CgFlags(ctx) & kCgSitWithoutWalkAnimations) {
            BF_ARGS(SHmSitDownArgs) = {0, 0, 0, 0};
            KVN_CALL(*BfSlot<HmSitDown>(ctx));
            self->m_Locals.m_lResult = BF_ARGS(SHmSitDownArgs).m_lResult;
        } else {
            // A marker for the seat test: if the call leaves -2 in place, the result is 0 and the
            // guard watches standing; any other value gives 1.
            HmVars(ctx)->m_nStandUpTime = -2;
            BF_ARGS(SHmSitWithAnimsArgs) = {0, static_cast<int32_t>(CgVars(ctx)->m_rChair), 0, 0};
            KVN_CALL(HumanEverydayInUse()->m_SitDownWithAnimations);
            self->m_Locals.m_lResult = HmVars(ctx)->m_nStandUpTime != -2;
        }
        if (!self->m_Locals.m_lResult) {
            KVN_CHANGE_STATE(CgState(kCg_MonitorCameraState));
        }
        // Gives up the frame after a successful sit-down, so the loop cannot walk and sit again
        // within one run.
        KVN_SLEEP(kBfWaitFrame);
    }
    BF_ARGS(SBfWaypointArgs) = {CgVars(ctx)->m_rStandWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    if (CgVars(ctx)->m_rStandFacingTarget) {
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, CgVars(ctx)->m_rStandFacingTarget, 0};
        KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    }
    CgFlags(ctx) |= kCgAtPost;
    // The enter function made SitDownState the idle state and it is still the current one, so
    // ChangeIdleState finds the guard in idle and enters MonitorCameraState at once.
    BF_ARGS(SCgIdleArgs) = {CgState(kCg_MonitorCameraState)};
    KVN_CALL(s_pCameraguard->m_ChangeIdleState);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Cameraguard_MonitorCameraState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    CgFlags(ctx) |= kCgMonitoring;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Cameraguard_MonitorCameraState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (true) {
        // Called through the slot, so a derived class can put its own stand animation in the loop.
        KVN_CALL(*BfSlot<CgPlayStandAnimation>(ctx));
        KVN_CHECK_TIMEOUT();
        // A stand that ends at once would spin within the run: one a frame at most.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Cameraguard_MonitorCameraState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Leaving the monitors makes the sit-down the idle state again, so the guard next returns to
    // its chair or post before it watches. The seated bit is not touched here; OnStandUp clears
    // it.
    PcVars(ctx)->m_pIdleState = CgState(kCg_SitDownState);
    CgFlags(ctx) &= ~(kCgAtPost | kCgMonitoring);
    KVN_RETURN();
    KVN_END();
}
