// M12_M12_Suitcasebasementcontroller, the basement camera: an entry into its zone shows an event
// camera at its spot looking at its target for 5 s. An entry while one shows starts a new one;
// leaving the state (so also that restart) ends the camera it shows, so none is left running.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M12 {

namespace {

// Runs a small state machine that reacts to a zone-entry message. The imports fill the instance
// variables with two references, the root state waits for those variables and hands over to idle,
// and the message handler switches to the camera state. That state stores its camera handle in the
// instance variables, where both its run and destroy functions reach it, and then returns to idle.
SBasementCameraVars* BcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBasementCameraVars*>(ctx->m_pInstanceVars);
}

void BcImports(_ScriptState* root)
{
    // Both inputs are read before the null check, so they are consumed even when there is nowhere
    // to store them.
    uint32_t refs[2] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    BcVars(root)->m_rCameraSpot = refs[0];
    BcVars(root)->m_rCameraTarget = refs[1];
    BcVars(root)->m_hCamera = 0;
}

void BcProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_checkinsideenter)
        KvHandlerChangeState(ctx, &g_BasementCamera.m_SuitcaseCamera);
}

float BcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    KVN_CHANGE_STATE(&g_BasementCamera.m_Idle);
    KVN_END_RUN();
}

float BcIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kBasementIdleSleep);
    }
    KVN_END_RUN();
}

// Clearing the handle makes a second call do nothing. After a full run the camera is ended here
// once, and the destroy function then finds 0 and returns.
void BcEndCamera(_ScriptState* ctx)
{
    if (!BcVars(ctx)->m_hCamera)
        return;
    PC_NATIVE(Silevelcontrol__Endeventcamera)(BcVars(ctx)->m_hCamera);
    BcVars(ctx)->m_hCamera = 0;
}

float BcSuitcaseCameraRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // If either reference is 0, no camera starts and the state goes straight back to idle.
    if (BcVars(ctx)->m_rCameraSpot && BcVars(ctx)->m_rCameraTarget) {
        // The target goes first here, the reverse of the import order.
        BcVars(ctx)->m_hCamera = PC_NATIVE(Silevelcontrol__Starteventcameralookatgeom)(
            BcVars(ctx)->m_rCameraTarget, BcVars(ctx)->m_rCameraSpot, 0);
        KVN_SLEEP(kBasementCameraSeconds);
        BcEndCamera(ctx);
    }
    KVN_CHANGE_STATE(&g_BasementCamera.m_Idle);
    KVN_END_RUN();
}

// Covers an exit during the sleep, when the run function never reaches its own call to
// BcEndCamera.
float BcSuitcaseCameraDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars)
        BcEndCamera(ctx);
    KVN_RETURN();
    KVN_END();
}

// The frame size comes from KvNoLocals, so a function that gains locals needs its own frame type
// here too.
#define KVN_M12_BC_DESC_(fn) {&fn, KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
#define KVN_M12_BC_STATE_(run, destroy) \
    {&g_BasementCamera.run, nullptr, destroy, nullptr, nullptr, 2, 1, 0, &g_BasementCamera.m_Root, nullptr}

}  // namespace

// Initialisers are positional and must follow the member order of the struct. The 2 in the
// property list matches the two references read by BcImports.
KVN_SCRIPT_DATA(M12) SBasementCameraRecords g_BasementCamera = {
    {g_BasementCamera.m_szName, sizeof(SBasementCameraVars), 0, &g_BasementCamera.m_Root, nullptr, nullptr,
     &BcProcessMessage, nullptr, nullptr, &BcImports, nullptr, nullptr, nullptr, g_BasementCamera.m_aProperties},
    {&g_BasementCamera.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_BC_DESC_(BcRootRun),
    KVN_M12_BC_STATE_(m_IdleRun, nullptr),
    KVN_M12_BC_DESC_(BcIdleRun),
    KVN_M12_BC_STATE_(m_SuitcaseCameraRun, &g_BasementCamera.m_SuitcaseCameraDestroy),
    KVN_M12_BC_DESC_(BcSuitcaseCameraRun),
    KVN_M12_BC_DESC_(BcSuitcaseCameraDestroy),
    {MissionProp(kMpRef, 2), kMpEnd},
    "M12_M12_Suitcasebasementcontroller"};

}  // namespace M12
