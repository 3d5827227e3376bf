// The staff welcome guard and the studio guard, both on their paths. M02_M02_Staffwelcomeguard,
// told of a trespass by the laser-beam guard, runs to his post and stands tense a while,
// attacking a player he sees while the player's last sighting carries bit 27; while a trespass
// is signalled and the player is in his box, the player he sees is made visible to him.
// M02_M02_Studioguard shouts at a player who picks up a watched item in front of him.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M02 {

namespace {

// Drives two guards who follow their paths when idle and differ in what pulls them away. The
// welcome guard collects two conditions in his flags, a signalled trespass and the player being in
// his box, and CheckCanWelcomeTesker tests them whenever the box is entered or a perception of
// kind 2 arrives. The trespass message also starts his response state, which has a message handler
// of its own and ends by returning him to his path. The studio guard keeps no data beyond the
// guard's and has a single reaction state. PostGuardsUse fills the records of both, and must do so
// before either can run.
SWelcomeVars* M2WgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SWelcomeVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* M2WgState(EWelcomeState s)
{
    return &g_Staffwelcomeguard.m_aStates[s].m_State;
}

_FUNCTIONCONTROLLER* M2WgRootEnterOf()
{
    return &g_Staffwelcomeguard.m_RootEnter;
}

_FUNCTIONCONTROLLER* M2SgRootEnterOf()
{
    return &g_Studioguard.m_RootEnter;
}

// Used by both guards; it tells whether this guard sees the player now, not whether he has seen
// him before.
bool M2Sees(_ScriptState* ctx)
{
    return BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) != 0;
}

// --- the staff welcome guard --------------------------------------------------------------------

void M2WgImports(_ScriptState* root)
{
    // The guard's properties come first, then the post and the route waypoint, in the order of the
    // fields in SWelcomeVars.
    Alllevels_Guard_Imports(root);
    ReadWords(root, offsetof(SWelcomeVars, m_rStaffPostWaypoint), 2);
}

void M2WgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SWelcomeVars* v = M2WgVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        v->m_lWelcomeFlags |= kWelcomeInBox;
        // The result is not needed, as the message is used up either way. The call is made for its
        // effect, since the player may already be in view as he enters.
        CheckCanWelcomeTesker(ctx);
        return;
    case kScriptMsg_checkinsideleave:
        v->m_lWelcomeFlags &= ~kWelcomeInBox;
        return;
    case kScriptMsg_perception:
        // When the welcome succeeds, the perception stops here and the guard's usual reaction to
        // it does not happen. In every other case it goes on to the class handler.
        if (Word(payload, 0) == 2 && CheckCanWelcomeTesker(ctx))
            return;
        break;
    case kScriptMsg_m02_trespass:
        // The bit stays set after the response has ended, so the player can still be welcomed
        // later; in this code the root's enter is what clears it.
        v->m_lWelcomeFlags |= kWelcomeTrespass;
        KvHandlerChangeState(ctx, M2WgState(kWelcome_RespondToTrespass));
        return;
    default: break;
    }
    KvPassToClass(ctx, id, payload);
}

// A sighting while the player's last one carries bit 27 and he is seen: the attack.
void M2WgRespondMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_objectvisible) {
        const bool k = Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 27);
        // Both are required: a player in view without bit 27 on the last sighting is not attacked,
        // nor is one who carried the bit but is out of view now.
        if (M2Sees(ctx) && k)
            KvHandlerChangeState(ctx, GdPlace(ctx, kHmPlaceAttackTarget));
    }
    // The message is passed on even when the attack was just chosen, so the remaining handlers
    // still learn of the sighting.
    KvPassOn(ctx, M2WgState(kWelcome_RespondToTrespass), id, payload);
}

float M2WgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2WgRootEnterOf>(ctx);
}

float M2WgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The guard's enter runs first, so that following the path is set as the idle state after it.
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
        // Just these two bits are cleared, so he starts with no trespass known and the player
        // counted as outside the box.
        M2WgVars(ctx)->m_lWelcomeFlags &= ~(kWelcomeTrespass | kWelcomeInBox);
    }
    KVN_RETURN();
    KVN_END();
}

float M2WgReturnToPostEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = M2WgState(kWelcome_ReturnToPost);
    KVN_RETURN();
    KVN_END();
}

// No code of the module changes to it; kept as the level has it.
float M2WgReturnToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // At a distance of 250 he walks back; at 80 he counts as being at his post and plays the
        // stand animation. The test is repeated each pass, so he returns if something moved him
        // away.
        if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M2WgVars(ctx)->m_rStaffPostWaypoint) > kWelcomeNear) {
            BF_ARGS(SBfWaypointArgs) = {M2WgVars(ctx)->m_rStaffPostWaypoint, 0, nullptr, 0, 0};
            KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        }
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float M2WgRespondEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // While this state is idle, a reaction that interrupts the response leads back to it, and the
    // run then starts from its beginning.
    PcVars(ctx)->m_pIdleState = M2WgState(kWelcome_RespondToTrespass);
    KVN_RETURN();
    KVN_END();
}

// The counter lives in the script frame because the run is suspended inside its calls, and an
// ordinary C++ local would not keep its value across them.
struct SWgRespondLocals {
    int32_t m_iStands;
};

float M2WgRespondRun(_ScriptState* ctx)
{
    KVN_BEGIN(SWgRespondLocals, kBfCallee);
    // The route waypoint is a stop on the way to the post. If he is already within 100 of it, he
    // skips it and runs straight to the post.
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M2WgVars(ctx)->m_rStaffRouteWaypoint) > kWelcomeNear) {
        BF_ARGS(SBfWaypointArgs) = {M2WgVars(ctx)->m_rStaffRouteWaypoint, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    }
    BF_ARGS(SBfWaypointArgs) = {M2WgVars(ctx)->m_rStaffPostWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    // Three tense stands, then three chosen by his tension, make up the wait at the post before he
    // takes up his path again.
    for (self->m_Locals.m_iStands = 0; self->m_Locals.m_iStands < 3; ++self->m_Locals.m_iStands) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlayTenseStandAnimation>(ctx));
    }
    for (self->m_Locals.m_iStands = 0; self->m_Locals.m_iStands < 3; ++self->m_Locals.m_iStands) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    }
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

// --- the studio guard ---------------------------------------------------------------------------

void M2SgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // With an instance record the message ends here, whether or not he reacts; without one it goes
    // to the class handler.
    if (id == kScriptMsg_itemwatch && ctx->m_pInstanceVars) {
        // The second payload word must be 0, which is also what Word gives when there is no
        // payload. A stored level of 3 still lets him react; at 4 he is already busy with
        // something stronger and ignores the item.
        if (Word(payload, 1) == 0 && StoredLevel(ctx) <= 3 && M2Sees(ctx))
            KvHandlerChangeState(ctx, &g_Studioguard.m_aStates[0].m_State);
        return;
    }
    KvPassToClass(ctx, id, payload);
}

float M2SgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2SgRootEnterOf>(ctx);
}

float M2SgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars)
        PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    KVN_RETURN();
    KVN_END();
}

// The shout and a type-2 perception of the player at level word 4 to himself, over and over
// until the library's reaction to it ends the state. A pass whose perception changed nothing
// would repeat within the frame: each pass waits a frame.
float M2SgReactRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        {
            // A draw above 0.5 plays the first line; 0.5 or less plays the second.
            const float r = BF_NATIVE(Engine__Random)();
            BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(
                BfOwnGeom(ctx), r > 0.5f ? "/AllLevels/Oneliners/Generic/Guards/Extras/TKStealsItem/Male03/All_G_G_E_TKSI_M3_01G"
                                         : "/AllLevels/Oneliners/Generic/Guards/Extras/TKStealsItem/Male03/All_G_G_E_TKSI_M3_02G");
        }
        // Level 4 is just above the limit of 3 in the message handler, so once it is stored,
        // further item messages do not start the shout again.
        BF_ARGS(SBfSendPerceptionArgs) = {Player(), 0, 4, 2, {}};
        KVN_CALL(BasefuncInUse()->m_SendPerception);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

}  // namespace

// Needs an instance record, as the flags are read without a test; the message handler checks for
// one before calling. A true result means that the player has already been made visible to the
// guard.
bool CheckCanWelcomeTesker(_ScriptState* ctx)
{
    const uint32_t both = kWelcomeTrespass | kWelcomeInBox;
    // With flags of 1 (trespass alone) or 2 (in the box alone) the masked value differs from 3 and
    // the answer is false, without asking whether the player is seen.
    if ((M2WgVars(ctx)->m_lWelcomeFlags & both) != both || !M2Sees(ctx))
        return false;
    MakePlayerVisible(ctx);
    return true;
}

KVN_SCRIPT_DATA(M02) SWelcomeRecords g_Staffwelcomeguard =
    KVN_M02_CLASS_INIT(g_Staffwelcomeguard, sizeof(SWelcomeVars), &M2WgProcessMessage, &M2WgImports, M2WgRootRun,
                       M2WgRootEnter, "M02_M02_Staffwelcomeguard");
// With no fields or properties of its own, the class uses the guard's instance size and the
// guard's Imports directly.
KVN_SCRIPT_DATA(M02) SStudioRecords g_Studioguard =
    KVN_M02_CLASS_INIT(g_Studioguard, sizeof(SGuardVars), &M2SgProcessMessage, &Alllevels_Guard_Imports, M2SgRootRun,
                       M2SgRootEnter, "M02_M02_Studioguard");

void PostGuardsUse(SLibraryRecords& lib)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    {
        SWelcomeRecords& r = g_Staffwelcomeguard;
        // Rows follow EWelcomeState. The response needs the larger frame for its counter, while
        // the other state has no locals.
        const SCvSubclassStateRow rows[kWelcomeStates] = {
            {&M2WgReturnToPostRun, &M2WgReturnToPostEnter, nullptr, none},
            {&M2WgRespondRun, &M2WgRespondEnter, nullptr, KvFrameSize<SWgRespondLocals>()},
        };
        // Two refs, matching the two words M2WgImports reads after the guard's.
        const uint16_t own[] = {MissionProp(kMpRef, 2)};
        ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kGuardTable, {}, r.m_aStates,
                 rows, kWelcomeStates, &lib.m_Guard.m_Class, sizeof(SWelcomeVars), r.m_aProperties, own, 1);
        // The rows have no column for a handler, so it is set once ClassUse has filled the states.
        // Without it, a sighting during the response would not lead to this attack.
        r.m_aStates[kWelcome_RespondToTrespass].m_State.m_pfnHandler = &M2WgRespondMessages;
        KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces,
                     {{kWelcomePlaceRespond, M2WgState(kWelcome_RespondToTrespass)}});
    }
    {
        SStudioRecords& r = g_Studioguard;
        // With no enter function the idle state stays the path set by the root, so he returns to
        // it after the reaction.
        const SCvSubclassStateRow rows[1] = {{&M2SgReactRun, nullptr, nullptr, none}};
        ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kGuardTable, {}, r.m_aStates,
                 rows, 1, &lib.m_Guard.m_Class, sizeof(SGuardVars), r.m_aProperties, nullptr, 0);
        // The empty list adds no places: the class has just the guard's virtual states, and its
        // reaction is reached by address.
        KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces, {});
    }
}

}  // namespace M02
