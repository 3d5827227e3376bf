// M01_M01_Levelcontrol: registers the mission's two targets, completes objective 1 or 2 at the
// death of its target (the agent told first when the son dies), shows the hidden exit's actions
// once both are dead (again at every later death), and at the plane completes objective 3, drops
// the event camera and starts the outro. The son's sniffing flips a flag. What it does not take
// goes on to the library's level control.
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M01 {

namespace {

SLevelcontrolVars* M1LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

void M1LcImports(_ScriptState* root)
{
    uint32_t refs[5] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SLevelcontrolVars* v = M1LcVars(root);
    v->m_rTargetOne = refs[0];
    v->m_rTargetTwo = refs[1];
    v->m_rMovieStarAgent = refs[2];
    v->m_rExitActionList = refs[3];
    v->m_rOutroCutSequence = refs[4];
}

void M1ExitList(_ScriptState* ctx, unsigned short event)
{
    PC_NATIVE(Zlist__Sendeventtolist)(M1LcVars(ctx)->m_rExitActionList, _ZSC_EVENT{event, nullptr});
}

void M1CharacterKilled(_ScriptState* ctx, uint32_t killed)
{
    SLevelcontrolVars* v = M1LcVars(ctx);
    // No character has the ref 0: a message without its word, or a scene without a target, names
    // no target.
    if (killed != 0 && killed == v->m_rTargetOne) {
        v->m_lMissionFlags |= kM1TargetOneDead;
        PC_NATIVE(Silevelcontrol__Completeobjective)(1);
    } else if (killed != 0 && killed == v->m_rTargetTwo) {
        ScriptSF::SendScriptCommand(v->m_rMovieStarAgent, kScriptMsg_m01_donsondead, nullptr, ctx->m_rGeom);
        v->m_lMissionFlags |= kM1TargetTwoDead;
        PC_NATIVE(Silevelcontrol__Completeobjective)(2);
    }
    if ((v->m_lMissionFlags & (kM1TargetOneDead | kM1TargetTwoDead)) == (kM1TargetOneDead | kM1TargetTwoDead)) {
        v->m_lMissionFlags |= kM1ExitShown;
        M1ExitList(ctx, kScriptMsg_actionshow);
    }
}

void M1LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_characterkilled:
        M1CharacterKilled(ctx, words ? words[0] : 0u);
        return;
    case kScriptMsg_m01_exitplane: {
        PC_NATIVE(Silevelcontrol__Completeobjective)(3);
        PC_NATIVE(Silevelcontrol__Remove_Existing_Eventcam)();
        uint32_t zero = 0;
        ScriptSF::SendCommand(M1LcVars(ctx)->m_rOutroCutSequence, kScriptMsg_cutsequence_startscene2, &zero,
                              ctx->m_rGeom);
        return;
    }
    case kScriptMsg_m01_donsonsniffscoke:
        M1LcVars(ctx)->m_lMissionFlags ^= kM1SonSniffing;
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

float M1LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // The base's root entry, then the class's own.
    M1LcVars(ctx)->m_Base.m_iLightDebugLine = -1;
    M1LcVars(ctx)->m_lMissionFlags &= ~(kM1TargetOneDead | kM1TargetTwoDead | kM1SonSniffing | kM1ExitShown);
    M1ExitList(ctx, kScriptMsg_actionhide);
    PC_NATIVE(Silevelcontrol__Settargetnum)(M1LcVars(ctx)->m_rTargetOne, 1);
    PC_NATIVE(Silevelcontrol__Settargetnum)(M1LcVars(ctx)->m_rTargetTwo, 2);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_Idle);
    KVN_END_RUN();
}

float M1LcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

#define KVN_M1_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M01) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, nullptr,
     &M1LcProcessMessage, nullptr, nullptr, &M1LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    KVN_M1_DESC_(M1LcRootRun, kKvMinCallee),
    {&g_Levelcontrol.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &g_Levelcontrol.m_Root, nullptr},
    KVN_M1_DESC_(M1LcIdleRun, KvFrameSize<KvNoLocals>()),
    {MissionProp(kMpRef, 5), kMpEnd},
    "M01_M01_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M01
