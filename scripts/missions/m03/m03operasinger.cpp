// M03_M03_Operasinger off the stage: she walks her path and complains about her dressing room at
// its marked waypoints; the player coming close is warned (from 100 up to 300 away) and, when he
// stays very close or comes back after two warnings, reported by radio before she hides. The
// stage controller calls her to the stage (unless she reacts to something); her class handler
// keeps the box bits and the play's flags for the stage states, which are in their own file.
#include "scripts/missions/m03/m03characters.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M03 {

namespace {

// Turns messages and perceptions into state changes for a civilian subclass, and holds the states
// she uses away from the stage. SgProcessMessage decides first and hands what it does not use to
// the inherited class handler. The states then run as script functions that wait for walks, turns
// and animations. Handler and states share m_nSingerFlags: the busy and stage-way bits, set and
// cleared by states, keep the handler from starting a warning. The warning count carries over from
// one approach to the next. OperasingerUse must have filled the state and function tables before
// any of this can run.
uint16_t& Flags(_ScriptState* ctx)
{
    return SgVars(ctx)->m_nSingerFlags;
}
// The index is not checked, so pass only enumerators below kSgStates; OperasingerState is the
// checked way in.
_STATECONTROLLER* St(EOperasingerState s)
{
    return &g_Operasinger.m_aStates[s].m_State;
}
// Only records the pointer; she stays in her present state.
void SetIdle(_ScriptState* ctx, EOperasingerState s)
{
    PcVars(ctx)->m_pIdleState = St(s);
}

void SgImports(_ScriptState* root)
{
    // The inputs are read without an index, so the sequence alone decides which value is which.
    // The civilian's inputs come first, then her own 13 words.
    Alllevels_Civilian_Imports(root);
    uint32_t w[13] = {};
    // All words are read into a local array before the check for instance variables, so the same
    // amount of input is taken whether or not there is somewhere to store it.
    for (uint32_t& r : w)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SOperasingerVars* v = SgVars(root);
    // The order here is the input order: w[0] becomes the singing mark, w[12] the level control. A
    // further input needs a place here, a larger count in both arrays and in the loop, and the
    // matching 13 at the end of OperasingerUse.
    uint32_t* fields[13] = {&v->m_rSingingMark,    &v->m_rChoreographer, &v->m_rSecretary,     &v->m_rSingingSpeech,
                            &v->m_rStageController, &v->m_rStageWaypoint, &v->m_rStageAreaBox,  &v->m_rActorPlaceBox,
                            &v->m_rSingerSpaceBox,  &v->m_rStagePistol,   &v->m_rCameraLookAt,  &v->m_rBodyguard,
                            &v->m_rLevelControl};
    for (int i = 0; i < 13; ++i)
        *fields[i] = w[i];
}

// Her calls to the stage are taken only while she does not react to something (stored level 0 or 1)
// and is not dead.
bool MayBeCalled(_ScriptState* ctx)
{
    return !(Flags(ctx) & kSgDead) && M3StoredLevel(ctx) <= 1;
}

void BitTo(_ScriptState* ctx, uint16_t bit, bool on)
{
    // The operators work in int, where ~bit also sets the upper bits; the cast brings the result
    // back to the 16 bits of the field.
    Flags(ctx) = static_cast<uint16_t>(on ? (Flags(ctx) | bit) : (Flags(ctx) & ~bit));
}

}  // namespace

SOperasingerVars* SgVars(_ScriptState* ctx)
{
    // There is no null check: where the instance variables may be missing, the caller tests
    // m_pInstanceVars first.
    return reinterpret_cast<SOperasingerVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* OperasingerState(EOperasingerState state)
{
    // A number outside the table, negative ones included, gives nullptr instead of an address
    // beyond the array.
    return state >= 0 && state < kSgStates ? St(state) : nullptr;
}

void SgSayReadyToRehearse(_ScriptState* ctx)
{
    static const char* const kLines[4] = {"/M03/Oneliners/OperaSingerReadyToRehearse/M03_OSRTR_01OpSing",
                                          "/M03/Oneliners/OperaSingerReadyToRehearse/M03_OSRTR_02OpSing",
                                          "/M03/Oneliners/OperaSingerReadyToRehearse/M03_OSRTR_03OpSing",
                                          "/M03/Oneliners/OperaSingerReadyToRehearse/M03_OSRTR_04OpSing"};
    // The number given to M3Pick has to equal the length of kLines. The line starts even if she is
    // already speaking, so SgComeToStageRun asks about that beforehand.
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kLines[M3Pick(4)]);
}

void SgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cases below read and write her variables, so without them every message goes to the
    // class. With them, a message handled here ends here: only unused perceptions and ids without
    // a case are passed on.
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SOperasingerVars* v = SgVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
    case kScriptMsg_checkinsideleave: {
        // After her death the two box bits keep their last values, even if the body is carried out
        // of a box.
        if (v->m_nSingerFlags & kSgDead)
            return;
        const uint32_t box = M3Word(id, payload, 0);
        const bool in = id == kScriptMsg_checkinsideenter;
        if (box == v->m_rActorPlaceBox)
            BitTo(ctx, kSgInActorPlace, in);
        else if (box == v->m_rSingerSpaceBox)
            BitTo(ctx, kSgInSingerSpace, in);
        return;
    }
    case kScriptMsg_evm03_legalfortktoshootnow: {
        // A payload of 1 sets the bit and passes 0 to both blood calls, so she leaves no blood
        // while the shot is allowed; a payload of 0 clears the bit and passes 1 to both.
        const bool open = M3Byte(id, payload) & 1u;
        BitTo(ctx, kSgMayShoot, open);
        BF_NATIVE(Ztk3Actor__Wantbloodstain)(BfOwnGeom(ctx), M3Byte(id, payload) == 0);
        BF_NATIVE(Ztk3Actor__Setwantbloodonhit)(BfOwnGeom(ctx), M3Byte(id, payload) == 0);
        return;
    }
    case kScriptMsg_evm03_tkplayingmauseractor:
        BitTo(ctx, kSgPlayerActor, M3Byte(id, payload) & 1u);
        return;
    case kScriptMsg_evm03_tkplayingoneoftheactors:
        BitTo(ctx, kSgPlayerOtherActor, M3Byte(id, payload) & 1u);
        return;
    case kScriptMsg_evm03_cometostage:
        if (MayBeCalled(ctx)) {
            BitTo(ctx, kSgHurry, M3Byte(id, payload) & 1u);
            BitTo(ctx, kSgDead, false);
            KvHandlerChangeState(ctx, St(kSg_ComeToStageState));
        }
        return;
    case kScriptMsg_evm03_cometostageagain:
        if (MayBeCalled(ctx))
            KvHandlerChangeState(ctx, St(kSg_ReturnToStageState));
        return;
    case kScriptMsg_evm03_actorleavestage:
    case kScriptMsg_evm03_actorgobackyouarelate:
        // Being sent away and being told she is late have the same effect.
        if (MayBeCalled(ctx)) {
            // With the player's two actor bits gone, SgAdjustFinalPerceptionLevel no longer turns
            // her angry until a new message sets kSgPlayerActor again.
            v->m_nSingerFlags &= static_cast<uint16_t>(~(kSgDead | kSgPlayerOtherActor | kSgPlayerActor));
            KvHandlerChangeState(ctx, St(kSg_LeaveStageState));
        }
        return;
    case kScriptMsg_perception: {
        const uint32_t player = M3Player();
        const uint32_t level = M3Word(id, payload, 6);
        // She deals with the player herself only at level 0 or 1, while she is neither busy, dead
        // nor on her stage way, and while the count is at most 2. Once the count is 3, each
        // perception goes straight to the class.
        if (player != 0 && M3Word(id, payload, 5) == player && level <= 1 &&
            !(v->m_nSingerFlags & (kSgBusy | kSgDead | kSgOnStageWay)) && v->m_cWarningCount <= 2) {
            const float d = BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), player);
            // The nearer limit is tested first. At 99 she reports him at once, at 100 and at 250
            // she warns him, and at 300 the perception falls through to the class. A report made
            // from here does not raise the warning count.
            if (d < 100.0f) {
                KvHandlerChangeState(ctx, St(kSg_ReportTeskerState));
                return;
            }
            if (d < 300.0f) {
                KvHandlerChangeState(ctx, St(kSg_WarnTeskerState));
                return;
            }
        }
        KvPassToClass(ctx, id, payload);
        return;
    }
    case kScriptMsg_waypointnotify:
        // Needs stored level 0, stricter than the 0 or 1 that is enough for a call to the stage. A
        // notification that fails the test is dropped and does not reach the class.
        if (M3StoredLevel(ctx) == 0 && M3Word(id, payload, 1) == 1)
            KvHandlerChangeState(ctx, St(kSg_DressingRoomComplaintState));
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

namespace {

_FUNCTIONCONTROLLER* RootEnterOf()
{
    // Passed to CvSubclassRootRun as a template argument, which is how the shared root run finds
    // this class's own enter record.
    return &g_Operasinger.m_RootEnter;
}

float SgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&RootEnterOf>(ctx);
}

float SgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's enter runs first, so the settings below are made on top of its own and win
    // over them. The instance variables are tested again once it has returned.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        // The position in this table is the index into m_anAnims, so it must follow the constants
        // used there, such as kSgDenyAccess in SgWarnTeskerRun and kSgStandScared in
        // SgReportTeskerRun. A shifted entry plays the wrong animation without any error.
        static const char* const kAnims[kSgAnims] = {
            "/_Special/Angry_01",           "/_Special/Angry_02",           "/_Special/BoundAmbient",
            "/_Special/Sing_GetIn_01",      "/_Special/Sing_GetIn_02",      "/_Special/Sing_GetOut_01",
            "/_Special/Sing_GetOut_02",     "/_Special/Sing_Loop_01",       "/_Special/Sing_Loop_02",
            "/_Special/TheatricalDeath_GetUp", "/_Special/TheatricalDeath_Die", "/_Special/TheatricalDeath_Loop",
            "/_Special/Die_On_Knee",        "/AI/Deny_Access_01",           "/UpperBody/LookLeftRight",
            "/Movement/Ambient/Stand_Scared"};
        SOperasingerVars* v = SgVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        for (int i = 0; i < kSgAnims; ++i)
            v->m_anAnims[i] = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, kAnims[i]));
        v->m_hSpeech = 0;
        // Switches off the civilian's own warning of trespassers; she warns by distance and count
        // instead.
        CvVars(ctx)->m_nCivilianFlags &= static_cast<uint8_t>(~kCvWarnsTrespassers);
        v->m_cWarningCount = 0;
        v->m_nPerformanceNumber = 0;
        PcVars(ctx)->m_lPerceptionFlags = (PcVars(ctx)->m_lPerceptionFlags & ~kPcIgnoreZones) | kPcNoRecognitionRoll;
        SetIdle(ctx, kSg_StartFollowPathState);
        // Keeps only the bits in kSgKeptAtStart and starts with the stage-way bit set. Until a
        // state clears that bit, as SgComeToStageDestroy does, the player's approach brings
        // neither warning nor report from SgProcessMessage.
        v->m_nSingerFlags = static_cast<uint16_t>((v->m_nSingerFlags & kSgKeptAtStart) | kSgOnStageWay);
        BF_NATIVE(Ztk3Actor__Setmaybebodybagged)(geom, 0);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 11: a perception with kind bit 17 while the player plays the actor and she is free angers
// her, and it counts for nothing.
float SgAdjustFinalPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, 0);
    // The level is copied to the result first, so a perception that fails the test below, or comes
    // when there are no instance variables, passes unchanged.
    self->m_Locals.m_lResult = self->m_Locals.m_lLevel;
    if (ctx->m_pInstanceVars && (self->m_Locals.m_lFlags & 0x20000u) && (Flags(ctx) & kSgPlayerActor) &&
        !(Flags(ctx) & kSgBusy)) {
        // The busy bit holds this off, so a warning in progress is not cut short by the angry
        // state.
        KvHandlerChangeState(ctx, St(kSg_AngryAtTeskerState));
        self->m_Locals.m_lResult = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 9 of the second table: an explosion heard counts for nothing; other sounds keep their level.
float SgReportTeskerStateF9(_ScriptState* ctx)
{
    KVN_BEGIN(SKvSoundLevelArgs, 0);
    {
        SKvSoundLevelArgs& a = self->m_Locals;
        // The pointer is tested before its kind is read; without a perception record the level
        // stays as it came.
        a.m_lResult = a.m_pPerception && a.m_pPerception->m_lKind == HeardExplosion ? 0u : a.m_lLevel;
    }
    KVN_RETURN();
    KVN_END();
}

float SgStopSpeech(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// A line she says and waits for (the complaint and the angry line).
#define KVN_SG_LINE_(name)                                                                                           \
    BF_ARGS(SHmLineArgs) = {(name), 0};                                                                              \
    KVN_CALL(HumanInUse()->m_PlaySpeechLine)

float SgSayComplaint(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // If she is already speaking, the function returns at once: nothing is queued and the caller
    // does not wait.
    if (BF_NATIVE(Ztk3Actor__Isspeechplaying)(BfOwnGeom(ctx)) == 0) {
        static const char* const kLines[3] = {"/M03/Oneliners/OperaSingerComplains/M03_OSC_01OpSing",
                                              "/M03/Oneliners/OperaSingerComplains/M03_OSC_02OpSing",
                                              "/M03/Oneliners/OperaSingerComplains/M03_OSC_03OpSing"};
        KVN_SG_LINE_(kLines[M3Pick(3)]);
    }
    KVN_RETURN();
    KVN_END();
}

// Unlike SgSayComplaint, this does not ask whether she is already speaking. It returns only when
// the line call is done.
float SgSayAngryLine(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        static const char* const kLines[4] = {"/M03/Oneliners/OperaSingerGetsMad/M03_OSGM_01OpSing",
                                              "/M03/Oneliners/OperaSingerGetsMad/M03_OSGM_02OpSing",
                                              "/M03/Oneliners/OperaSingerGetsMad/M03_OSGM_03OpSing",
                                              "/M03/Oneliners/OperaSingerGetsMad/M03_OSGM_04OpSing"};
        KVN_SG_LINE_(kLines[M3Pick(4)]);
    }
    KVN_RETURN();
    KVN_END();
}
#undef KVN_SG_LINE_

// A plain function, not a script function: it starts the line and returns without waiting, so
// SgDressingRoomComplaintRun can send her back to her path while she talks.
void SayDressingRoomComplaint(_ScriptState* ctx)
{
    if (BF_NATIVE(Ztk3Actor__Isspeechplaying)(BfOwnGeom(ctx)) != 0)
        return;
    static const char* const kLines[3] = {
        "/M03/Oneliners/OperaSingerComplainsDressingRoom/M03_OSCDR_01OpSing",
        "/M03/Oneliners/OperaSingerComplainsDressingRoom/M03_OSCDR_02OpSing",
        "/M03/Oneliners/OperaSingerComplainsDressingRoom/M03_OSCDR_03OpSing"};
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kLines[M3Pick(3)]);
}

void SayWarningToTesker(_ScriptState* ctx)
{
    static const char* const kLines[3] = {"/M03/Oneliners/OperaSingerWarnsTK/M03_OSWTK_01OpSing",
                                          "/M03/Oneliners/OperaSingerWarnsTK/M03_OSWTK_02OpSing",
                                          "/M03/Oneliners/OperaSingerWarnsTK/M03_OSWTK_03OpSing"};
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kLines[M3Pick(3)]);
}

// The singing speech, its sound paused with the game's pauses (no state plays it).
float SgPlayPausableSpeech(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KvHold(ctx, true);
    // The handle is stored first because the next call registers that same handle for pausing.
    SgVars(ctx)->m_hSpeech = BF_NATIVE(Ztk3Actor__Playresourceasspeech)(BfOwnGeom(ctx), SgVars(ctx)->m_rSingingSpeech);
    BF_NATIVE(Silevelcontrol__Audioaddpauseobject)(SgVars(ctx)->m_hSpeech);
    KvHold(ctx, false);
    KVN_RETURN();
    KVN_END();
}

// A state row holds a bare function pointer with no room for an argument, so the idle state is a
// template parameter and each value gives its own function.
template <EOperasingerState idle>
float SgIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    SetIdle(ctx, idle);
    KVN_RETURN();
    KVN_END();
}

float SgStartFollowPathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // This state only passes through: its enter records it as the idle state, then control goes on
    // to the library's path state.
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

float SgDressingRoomComplaintRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    SayDressingRoomComplaint(ctx);
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

float SgWarnTeskerEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    SetIdle(ctx, kSg_StartFollowPathState);
    // While this bit is set, further perceptions of the player start neither a second warning nor
    // a report by distance. SgWarnTeskerDestroy takes it back, so the run does not have to clear
    // it on each way out.
    Flags(ctx) |= kSgBusy;
    KVN_RETURN();
    KVN_END();
}

float SgWarnTeskerDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Flags(ctx) &= static_cast<uint16_t>(~kSgBusy);
    KVN_RETURN();
    KVN_END();
}

float SgWarnTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, M3Player(), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    // Counted only after the turn has finished, so a turn broken off by another state change does
    // not use up a warning.
    SgVars(ctx)->m_cWarningCount = static_cast<int8_t>(SgVars(ctx)->m_cWarningCount + 1);
    // The first two approaches bring the count to 1 and 2, and she speaks. The third still passes
    // the handler's test for at most 2, makes it 3 here and goes to the report without a warning
    // line.
    if (SgVars(ctx)->m_cWarningCount >= 3) {
        KVN_CHANGE_STATE(St(kSg_ReportTeskerState));
    }
    // The line is started without waiting, so it plays together with the gesture; only the gesture
    // holds up the return to her path.
    SayWarningToTesker(ctx);
    BF_ARGS(SBfAnimArgs) = {1, SgVars(ctx)->m_anAnims[kSgDenyAccess], 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_CHANGE_STATE(St(kSg_StartFollowPathState));
    KVN_END_RUN();
}

float SgReportTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const uint32_t player = M3Player();
        // The record is a local and is sent by address, so it must be filled and sent within this
        // block, before the first call that can suspend the function.
        PerceptionRecord r{};
        r.m_lKind = RadioReport;
        r.m_fDistance = 0.0f;
        BF_NATIVE(Scene__Getobjectposition)(r.m_afPosition, player);
        r.m_rSource = player;
        r.m_lLevel = Strange;
        r.m_lSuit = BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
        r.m_fTime = BF_NATIVE(Engine__Gettime)();
        r.m_lReason = 0;
        BF_NATIVE(Actorcommunication__Sendradiomessage)(BfOwnGeom(ctx), 3, _ZSC_EVENT{kScriptMsg_perception, &r});
    }
    BF_ARGS(SBfAnimArgs) = {1, SgVars(ctx)->m_anAnims[kSgStandScared], 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // The radio message says Strange, but what she stores for herself is Threatening. It is stored
    // after the scared animation and before the hiding state starts.
    Alllevels_Perceptionconverter_StorePerception(ctx, M3Player(), 0, Threatening, 2);
    KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    KVN_END_RUN();
}

float SgComeToStageEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The idle state is this state itself and not the start of her path, so the call to the stage
    // remains her current business.
    SetIdle(ctx, kSg_ComeToStageState);
    Flags(ctx) |= kSgOnStageWay;
    KVN_RETURN();
    KVN_END();
}

float SgComeToStageDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Takes back what the enter and the run have set: the look target, the stage-way bit and the
    // footstep setting. It is done here because a message such as the one to leave the stage can
    // end the walk before the run reaches its last lines.
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    Flags(ctx) &= static_cast<uint16_t>(~kSgOnStageWay);
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcFootstepCheckOff;
    KVN_RETURN();
    KVN_END();
}

float SgComeToStageRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (BF_NATIVE(Ztk3Actor__Isspeechplaying)(BfOwnGeom(ctx)) == 0)
        SgSayReadyToRehearse(ctx);
    // The bodyguard is told before the walk begins, since the walk call returns only when she is
    // done walking.
    M3Tell(ctx, SgVars(ctx)->m_rBodyguard, kScriptMsg_evm03_bodyguardfollowme);
    PcVars(ctx)->m_lPerceptionFlags |= kPcFootstepCheckOff;
    BF_ARGS(SBfWaypointArgs) = {SgVars(ctx)->m_rStageWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Sent only after the walk call has returned, so a walk that is broken off reports no arrival
    // to the stage controller.
    M3TellGeom(ctx, SgVars(ctx)->m_rStageController, kScriptMsg_evm03_actorarrived);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, SgVars(ctx)->m_rChoreographer);
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(St(kSg_LookForLastActorState));
    KVN_END_RUN();
}

}  // namespace

// Walks to her singing mark, turning to its facing.
float SgMoveToTargetIfEnabled(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // No flag is tested here: whoever calls this has already decided that she should go.
    BF_ARGS(SBfWaypointArgs) = {SgVars(ctx)->m_rSingingMark, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_RETURN();
    KVN_END();
}

// The initialisers must follow the member order of SOperasingerRecords. The empty ones stand for
// the arrays that OperasingerUse fills at run time, so the record is not usable before that. The
// root run's frame is the larger of its own size and kBfCallee, because it calls library
// functions.
KVN_SCRIPT_DATA(M03) SOperasingerRecords g_Operasinger = {
    {g_Operasinger.m_szName, sizeof(SOperasingerVars), sizeof(UCvStateVars), &g_Operasinger.m_Root, nullptr, nullptr,
     &SgProcessMessage, nullptr, nullptr, &SgImports, nullptr, nullptr, nullptr, g_Operasinger.m_aProperties},
    {&g_Operasinger.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    {&SgRootRun, KvFrameSize<KvNoLocals>() < kBfCallee ? kBfCallee : KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SgRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {&SgAdjustFinalPerceptionLevel, KvFrameSize<SPcFinalLevelArgs>(), 0, 0, nullptr},
    {&SgStopSpeech, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SgSayComplaint, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SgSayAngryLine, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SgReportTeskerStateF9, KvFrameSize<SKvSoundLevelArgs>(), 0, 0, nullptr},
    {&SgReportTeskerStateF184, KvFrameSize<SSgSingArgs>(), 0, 0, nullptr},
    {&SgMoveToTargetIfEnabled, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SgPlayPausableSpeech, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&SgPlaySingingAnimationForDuration, KvFrameSize<SSgSingArgs>(), 0, 0, nullptr},
    {&SgPlayAmbientAnimationForDuration, KvFrameSize<SSgAmbientArgs>(), 0, 0, nullptr},
    {},
    {},
    {},
    {},
    "M03_M03_Operasinger"};

void OperasingerUse(SLibraryRecords& lib)
{
    SOperasingerRecords& r = g_Operasinger;
    SCivilianRecords& cv = lib.m_Civilian;
    // Starts from the civilian's functions; slots beyond kCvSlots are her own and begin as null.
    // The overrides below must come after this loop, which would otherwise write over them.
    for (uint32_t i = 0; i < kSgSlots; ++i)
        r.m_apFunctions[i] = i < kCvSlots ? cv.m_apFunctions[i] : nullptr;
    r.m_apFunctions[PcAdjustFinalPerceptionLevel::kIndex] = &r.m_AdjustFinalPerceptionLevel;
    r.m_apFunctions[SgStopSpeechSlot::kIndex] = &r.m_StopSpeech;
    r.m_apFunctions[SgSayComplaintSlot::kIndex] = &r.m_SayComplaint;
    r.m_apFunctions[SgSayAngryLineSlot::kIndex] = &r.m_SayAngryLine;
    // The second table is copied after the overrides and so includes them; it then differs from
    // the first in two slots only.
    for (uint32_t i = 0; i < kSgSlots; ++i)
        r.m_apSecond[i] = r.m_apFunctions[i];
    r.m_apSecond[KvAdjustSoundPerceptionLevel::kIndex] = &r.m_ReportTeskerStateF9;
    r.m_apSecond[SgF184Slot::kIndex] = &r.m_ReportTeskerStateF184;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const uint16_t counted = KvFrameSize<SSgCountLocals>();
    // The position of a row is the state's number, and shapes below is read by the same number, so
    // a new state needs an entry at the same place in both. The last member is the frame size:
    // runs that keep a counter need counted, as none leaves no room for their locals. SgParkRun
    // serves two states that differ in enter, destroy and message handler.
    const SCvSubclassStateRow rows[kSgStates] = {
        {&SgStartFollowPathRun, &SgIdleEnter<kSg_StartFollowPathState>, nullptr, none},
        {&SgDressingRoomComplaintRun, &SgIdleEnter<kSg_StartFollowPathState>, nullptr, none},
        {&SgWarnTeskerRun, &SgWarnTeskerEnter, &SgWarnTeskerDestroy, none},
        {&SgReportTeskerRun, &SgIdleEnter<kSg_StartFollowPathState>, nullptr, none},
        {&SgComeToStageRun, &SgComeToStageEnter, &SgComeToStageDestroy, none},
        {&SgParkRun, &SgLeaveStagePerceptionEnter, &SgLeaveStagePerceptionDestroy, none},
        {&SgReturnToStageRun, nullptr, &SgReturnToStageDestroy, none},
        {&SgLeaveStageRun, &SgLeaveStageEnter, nullptr, none},
        {&SgLookForLastActorRun, nullptr, nullptr, counted},
        {&SgStageControllerStandRun, nullptr, nullptr, counted},
        {&SgTheatricalDeathRun, &SgTheatricalDeathEnter, nullptr, none},
        {&SgFinishDeathRun, nullptr, nullptr, none},
        {&SgAccidentKillRun, &SgAccidentKillEnter, nullptr, none},
        {&SgParkRun, nullptr, nullptr, none},
        {&SgSingRehearsalRun, &SgSingRehearsalEnter, nullptr, none},
        {&SgAngryRun, &SgAngryEnter, &SgAngryDestroy, none},
        {&SgActBoysRun, &SgActBoysEnter, nullptr, counted},
    };
    // The first member names another of her states, or is -1 for none; the second is the state's
    // own message handler, if it has one. Entry 12, for example, belongs to SgAccidentKillRun and
    // names kSg_TheatricalDeathState and SgAccidentMessages.
    const SM3StateShape shapes[kSgStates] = {
        {-1, nullptr, false},
        {kSg_StartFollowPathState, nullptr, false},
        {kSg_StartFollowPathState, nullptr, false},
        {-1, nullptr, true},
        {-1, nullptr, false},
        {-1, &SgStageMessages, false},
        {kSg_LeaveStagePerceptionState, nullptr, false},
        {kSg_LeaveStagePerceptionState, nullptr, false},
        {kSg_LeaveStagePerceptionState, &SgLookOutMessages, true},
        {kSg_LeaveStagePerceptionState, nullptr, true},
        {kSg_LeaveStagePerceptionState, &SgDeathMessages, true},
        {kSg_TheatricalDeathState, &SgFinishMessages, true},
        {kSg_TheatricalDeathState, &SgAccidentMessages, true},
        {kSg_LeaveStagePerceptionState, &SgStageAreaMessages, false},
        {kSg_state7, &SgRehearsalMessages, true},
        {kSg_state7, &SgStageAreaMessages, true},
        {kSg_state7, &SgActMessages, true},
    };
    // rows and shapes are locals of this function, so they can be read only during this call. The
    // closing 13 is the number of inputs that SgImports reads.
    M3CharacterUse(cv, &r.m_Class, &r.m_Root, r.m_aStates, rows, shapes, kSgStates, r.m_apFunctions, kSgSlots, r.m_apSecond,
                   kSgSecondSlots, r.m_apPlaces, kSgPlaces, r.m_aProperties, kM3PropertyRoom, 13);
    // Set after the call above, which is handed the same array, so these two entries are the ones
    // that last.
    r.m_apPlaces[kSgPlaceComeToStage] = St(kSg_ComeToStageState);
    r.m_apPlaces[kSgPlaceReportTesker] = St(kSg_ReportTeskerState);
}

}  // namespace M03
