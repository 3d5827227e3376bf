// M01_M01_Moviestar: walks to her waiting place and stands there until her agent says he is
// leaving, then tells the film crew's boss that she can be filmed and follows her path. Every
// return through her idle state after that walks her back, tells the crew again and resumes the
// path. Her own FollowPathState (handing her path list to her path follower) stays in the
// records, reached by no transition.
#include "scripts/missions/m01/m01characters.h"
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M01 {

namespace {

// Ties one character to the civilian library: MoviestarUse fills her class, root and state
// records, and from then on the functions here run through those records. Two instance variables
// steer her, the idle state pointer, which says where she goes back to, and one flag bit, set by a
// message and polled by the waiting loop. The three references read by the imports must be in
// place before her states run, as the walk and the message to the boss use them directly.
SMoviestarVars* M1StVars(_ScriptState* ctx)
{
    return reinterpret_cast<SMoviestarVars*>(ctx->m_pInstanceVars);
}

void M1StImports(_ScriptState* root)
{
    // The order is fixed: word 0 is the path, word 1 the boss, word 2 the waiting place. The count
    // of 3 has to agree with the property count passed in MoviestarUse.
    uint32_t w[3] = {};
    M1ReadRefs(root, &Alllevels_Civilian_Imports, w, 3);
    if (!root || !root->m_pInstanceVars)
        return;
    SMoviestarVars* v = M1StVars(root);
    v->m_rPathWaypointList = w[0];
    v->m_rFilmCrewBoss = w[1];
    v->m_rWaitWaypoint = w[2];
}

void M1StWalkAndWaitMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The handler sets a bit and leaves the change of state to the run. A message that comes while
    // she is still walking is therefore kept, and the wait ends as soon as she arrives.
    if (id == kScriptMsg_m01_agentisleaving && ctx->m_pInstanceVars) {
        M1StVars(ctx)->m_lStarFlags |= kM1StarAgentLeaving;
        return;
    }
    KvPassOn(ctx, &g_Moviestar.m_aStates[kM1St_WalkAndWaitState].m_State, id, payload);
}

_FUNCTIONCONTROLLER* M1StRootEnterOf()
{
    return &g_Moviestar.m_RootEnter;
}

float M1StRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M1StRootEnterOf>(ctx);
}

float M1StRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's own root enter goes first, so that the idle state set below replaces whatever
    // it chose.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        PcVars(ctx)->m_pIdleState = MoviestarState(kM1St_WalkAndWaitState);
        M1StVars(ctx)->m_lStarFlags &= ~kM1StarAgentLeaving;
    }
    KVN_RETURN();
    KVN_END();
}

float M1StWalkAndWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = MoviestarState(kM1St_WalkAndWaitState);
    KVN_RETURN();
    KVN_END();
}

float M1StWalkAndWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M1_WALK(M1StVars(ctx)->m_rWaitWaypoint, nullptr, 1);
    M1StandRelaxed(ctx);
    // The bit is cleared in the root enter and not here. Once the agent has left, a later pass
    // through this state skips the loop without sleeping; the first time, she notices up to a
    // second late.
    while (!(M1StVars(ctx)->m_lStarFlags & kM1StarAgentLeaving)) {
        KVN_SLEEP(1.0f);
    }
    KVN_CALL(*BfSlot<HmPlayWaitingIdle>(ctx));
    CV_STAND();
    KVN_CHANGE_STATE(MoviestarState(kM1St_AgentLeavingState));
    KVN_END_RUN();
}

float M1StAgentLeavingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // This state has no enter function and does not name itself as the idle state, so a return to
    // idle still leads to the waiting place and from there to this message again.
    ScriptSF::SendScriptCommand(M1StVars(ctx)->m_rFilmCrewBoss, kScriptMsg_m01_startfilmingstar, nullptr, BfOwnGeom(ctx));
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

float M1StFollowPathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = MoviestarState(kM1St_FollowPathState);
    {
        const uint32_t follower = BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower");
        BF_NATIVE(Pathfollower__Setexternalwaypointlist)(follower, M1StVars(ctx)->m_rPathWaypointList);
    }
    KVN_RETURN();
    KVN_END();
}

float M1StFollowPathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M01) SMoviestarRecords g_Moviestar = KVN_M1_CHARACTER_INIT(
    g_Moviestar, SMoviestarVars, nullptr, &M1StImports, M1StRootRun, M1StRootEnter, "M01_M01_Moviestar");

_STATECONTROLLER* MoviestarState(EM1MoviestarState state)
{
    // Values outside 0 to kM1StStates - 1 give null instead of an address past the array.
    return state >= 0 && state < kM1StStates ? &g_Moviestar.m_aStates[state].m_State : nullptr;
}

void MoviestarUse(SLibraryRecords& lib)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // Row i belongs to enum value i, so the order must follow EM1MoviestarState. The last entry is
    // the frame size and has to fit the locals named in the run's KVN_BEGIN.
    const SCvSubclassStateRow rows[kM1StStates] = {
        {&M1StWalkAndWaitRun, &M1StWalkAndWaitEnter, nullptr, none},
        {&M1StAgentLeavingRun, nullptr, nullptr, none},
        {&M1StFollowPathRun, &M1StFollowPathEnter, nullptr, none}};
    const SM1StateShape shapes[kM1StStates] = {{-1, &M1StWalkAndWaitMessages}, {0, nullptr}, {0, nullptr}};
    M1CharacterUse(&g_Moviestar.m_Class, &g_Moviestar.m_Root, g_Moviestar.m_aStates, rows, shapes, kM1StStates,
                   &lib.m_Civilian.m_Class, nullptr, 0, g_Moviestar.m_aProperties, 3);
}

}  // namespace M01
