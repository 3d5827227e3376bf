// The pier guard and the guard he alarms. M02_M02_Pierguard keeps his start spot and facing on
// the pier; the first type-4 perception he gets while reacting to nothing, and every hunt he
// starts, tell his alarm guard of the trespass. M02_M02_Friskalarmguard, told, runs to his post
// and keeps watch there, making the player visible to himself whenever he sees him.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M02 {

namespace {

SFriskalarmVars* M2FaVars(_ScriptState* ctx)
{
    return reinterpret_cast<SFriskalarmVars*>(ctx->m_pInstanceVars);
}

SPierVars* M2PgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPierVars*>(ctx->m_pInstanceVars);
}

_FUNCTIONCONTROLLER* M2FaRootEnterOf()
{
    return &g_Friskalarmguard.m_RootEnter;
}

_FUNCTIONCONTROLLER* M2PgRootEnterOf()
{
    return &g_Pierguard.m_RootEnter;
}

// --- the friskalarm guard -----------------------------------------------------------------------

void M2FaImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    // The base guard's words come first in the input, so they must be read before these two. They
    // fill the post and the word after it, matching the two references declared in DoorGuardsUse.
    ReadWords(root, offsetof(SFriskalarmVars, m_rTrespassPost), 2);
}

void M2FaProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The message ends here and the base class does not see it. Nothing checks whether he is
    // already responding, so a repeat asks for the same state again.
    if (id == kScriptMsg_m02_teskertrespass && ctx->m_pInstanceVars) {
        KvHandlerChangeState(ctx, &g_Friskalarmguard.m_aStates[0].m_State);
        return;
    }
    KvPassToClass(ctx, id, payload);
}

// Every sighting is swallowed here; the player's makes him visible to the guard.
void M2FaRespondMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_objectvisible) {
        const uint32_t player = Player();
        // Without the test for 0, a null payload would match while there is no player, since both
        // would read as 0.
        if (player != 0 && Word(payload, 0) == player)
            MakePlayerVisible(ctx);
        return;
    }
    KvPassOn(ctx, &g_Friskalarmguard.m_aStates[0].m_State, id, payload);
}

float M2FaRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2FaRootEnterOf>(ctx);
}

float M2FaRootEnter(_ScriptState* ctx)
{
    // He adds nothing on entering, so he begins as an ordinary guard; within this file only the
    // trespass message leads to his own state.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(GuardInUse()->m_RootEnter);
    KVN_RETURN();
    KVN_END();
}

// The loop has no exit of its own: after each watch he is sent to the post again, which brings him
// back if he has moved off it.
float M2FaRespondRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {M2FaVars(ctx)->m_rTrespassPost, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        KVN_SLEEP(kFriskWatchSeconds);
    }
    KVN_END_RUN();
}

// --- the pier guard -----------------------------------------------------------------------------

void M2PgImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    ReadWords(root, offsetof(SPierVars, m_rPierAlarmGuard), 1);
}

void M2PgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && ctx->m_pInstanceVars) {
        SPierVars* v = M2PgVars(ctx);
        // This is tested before the base class gets the message, so the level is the one from
        // before this perception. The flag makes it a single alarm: the first type-4 perception at
        // level 0 sends it and clears bit 0, and a second at level 0 finds the bit clear and sends
        // nothing.
        if (StoredLevel(ctx) == 0 && Word(payload, 0) == 4 && (v->m_lPierFlags & 1u)) {
            Tell(ctx, v->m_rPierAlarmGuard, kScriptMsg_m02_teskertrespass);
            v->m_lPierFlags &= ~1u;
        }
    }
    // The perception is only observed above; the base guard still reacts to it, whether or not the
    // alarm was sent.
    KvPassToClass(ctx, id, payload);
}

float M2PgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2PgRootEnterOf>(ctx);
}

float M2PgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The base's enter runs first, so the idle state set below replaces whatever the base chose.
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        PcVars(ctx)->m_pIdleState = &g_Pierguard.m_aStates[0].m_State;
        // Arms the single perception alarm. Returning to his spot does not arm it again, as
        // M2PgSpotEnter leaves the flags alone.
        M2PgVars(ctx)->m_lPierFlags |= 1u;
    }
    KVN_RETURN();
    KVN_END();
}

// Every hunt tells the alarm guard, whatever the perception path did.
float M2PgStartHuntingTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kKvMinCallee);
    // The flag is neither tested nor cleared here, so one intrusion can reach the alarm guard
    // twice, once by perception and once by the hunt.
    Tell(ctx, M2PgVars(ctx)->m_rPierAlarmGuard, kScriptMsg_m02_teskertrespass);
    KVN_CHANGE_STATE(HmState(kHm_HuntTargetState));
    KVN_RETURN();
    KVN_END();
}

float M2PgSpotEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Clearing the level on each entry makes him count as reacting to nothing again, which
    // M2PgProcessMessage tests for.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

// Back to the start spot when more than 50 away, the start facing, one stand; for good.
struct SPgSpotLocals {
    uint32_t m_lFar;
};

// Each pass measures afresh, so a guard moved off his spot walks back on a later pass, and one
// still in place only turns and stands.
float M2PgSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(SPgSpotLocals, kBfCallee);
    for (;;) {
        {
            float here[3] = {};
            BF_NATIVE(Scene__Getobjectposition)(here, BfOwnGeom(ctx));
            // The comparison is strict: at exactly 50 he stays where he is, at 50.5 he walks back.
            self->m_Locals.m_lFar = BF_NATIVE(Math__Vdist)(here, HmVars(ctx)->m_afHomePosition) > kPierSpotDistance;
        }
        if (self->m_Locals.m_lFar) {
            BF_ARGS(SBfPositionFollowArgs) = {{}, 0, nullptr};
            std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, HmVars(ctx)->m_afHomePosition, sizeof(float) * 3);
            KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        }
        BF_ARGS(SHmFaceDirectionArgs) = {0, 10.0f, {}, 0};
        std::memcpy(BF_ARGS(SHmFaceDirectionArgs).m_afDirection, HmVars(ctx)->m_afHomeDirection, sizeof(float) * 3);
        // The turn goes through his class's function slot, so an override would be used; the stand
        // below is called straight from the human library.
        KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        // Gives up the frame on each pass, so the endless loop can't spin within one frame even if
        // the calls above finish at once.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M02) SFriskalarmRecords g_Friskalarmguard =
    KVN_M02_CLASS_INIT(g_Friskalarmguard, sizeof(SFriskalarmVars), &M2FaProcessMessage, &M2FaImports, M2FaRootRun,
                       M2FaRootEnter, "M02_M02_Friskalarmguard");
KVN_SCRIPT_DATA(M02) SPierRecords g_Pierguard = KVN_M02_CLASS_INIT(g_Pierguard, sizeof(SPierVars), &M2PgProcessMessage,
                                                                   &M2PgImports, M2PgRootRun, M2PgRootEnter,
                                                                   "M02_M02_Pierguard");

// The library's guard records must be complete before this call, because both classes copy their
// tables from them.
void DoorGuardsUse(SLibraryRecords& lib)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const uint16_t ref = MissionProp(kMpRef);
    {
        SFriskalarmRecords& r = g_Friskalarmguard;
        const SCvSubclassStateRow rows[1] = {{&M2FaRespondRun, nullptr, nullptr, none}};
        // The count of 2 must agree with the words M2FaImports reads; the pier guard's single
        // reference is tied to M2PgImports in the same way.
        const uint16_t own[] = {MissionProp(kMpRef, 2)};
        ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kGuardTable, {}, r.m_aStates,
                 rows, 1, &lib.m_Guard.m_Class, sizeof(SFriskalarmVars), r.m_aProperties, own, 1);
        // Set after ClassUse, which fills the state records, so that the filling can't overwrite
        // the handler.
        r.m_aStates[0].m_State.m_pfnHandler = &M2FaRespondMessages;
        KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces, {});
    }
    {
        SPierRecords& r = g_Pierguard;
        // The function table will hold this record's address, so it lives in the class's records
        // rather than on the stack. Its frame size must be that of the type the function names in
        // KVN_BEGIN.
        r.m_aOwn[0] = {&M2PgStartHuntingTarget, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
        const SCvSubclassStateRow rows[1] = {{&M2PgSpotRun, &M2PgSpotEnter, nullptr, KvFrameSize<SPgSpotLocals>()}};
        ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kGuardTable,
                 {{HmStartHuntingTarget::kIndex, &r.m_aOwn[0]}}, r.m_aStates, rows, 1, &lib.m_Guard.m_Class,
                 sizeof(SPierVars), r.m_aProperties, &ref, 1);
        KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces, {});
    }
}

}  // namespace M02
