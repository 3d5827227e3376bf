// M12_M12_Sprinklercontroller: activated, it deactivates every sprinkler of its list in order.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M12 {

namespace {

// Turns one activate message into a deactivate command for each listed sprinkler. The import fills
// the list reference, the root state waits for the instance block and then idles, and the message
// handler moves the script to the sending state, which returns to idle. Activating it again
// therefore sends the commands again.
SSprinklerVars* SpVars(_ScriptState* ctx)
{
    return reinterpret_cast<SSprinklerVars*>(ctx->m_pInstanceVars);
}

// The value is read before the root is checked, so the input is consumed even when there is no
// instance block to store it in.
void SpImports(_ScriptState* root)
{
    uint32_t list = 0;
    ScriptSF::PortScriptInput(&list, 4);
    if (root && root->m_pInstanceVars)
        SpVars(root)->m_rSprinklerList = list;
}

void SpProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_activate)
        KvHandlerChangeState(ctx, &g_Sprinkler.m_DeactivateSprinklers);
}

float SpRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The later states read the block through SpVars without a check, so idle is not entered until
    // it exists.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    KVN_CHANGE_STATE(&g_Sprinkler.m_Idle);
    KVN_END_RUN();
}

float SpIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kSprinklerIdleSleep);
    }
    KVN_END_RUN();
}

float SpDeactivateSprinklersRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    {
        // There is no sleep in this block, so the locals need no place in the frame. A list of
        // three sends to refs 0, 1 and 2 in one run; an empty one goes straight back to idle.
        const uint32_t list = SpVars(ctx)->m_rSprinklerList;
        const int32_t n = PC_NATIVE(Zlist__Getcount)(list);
        for (int32_t i = 0; i < n; ++i)
            ScriptSF::SendCommand(PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(i)), kScriptMsg_deactivate,
                                  nullptr, ctx->m_rGeom);
    }
    KVN_CHANGE_STATE(&g_Sprinkler.m_Idle);
    KVN_END_RUN();
}

#define KVN_M12_SP_DESC_(fn) {&fn, KvFrameSize<KvNoLocals>(), 0, 0, nullptr}
#define KVN_M12_SP_STATE_(run) {&g_Sprinkler.run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Sprinkler.m_Root, nullptr}

}  // namespace

// The initializers follow the member order of SSprinklerRecords. The single reference property
// matches the one value SpImports reads.
KVN_SCRIPT_DATA(M12) SSprinklerRecords g_Sprinkler = {
    {g_Sprinkler.m_szName, sizeof(SSprinklerVars), 0, &g_Sprinkler.m_Root, nullptr, nullptr, &SpProcessMessage,
     nullptr, nullptr, &SpImports, nullptr, nullptr, nullptr, g_Sprinkler.m_aProperties},
    {&g_Sprinkler.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M12_SP_DESC_(SpRootRun),
    KVN_M12_SP_STATE_(m_IdleRun),
    KVN_M12_SP_DESC_(SpIdleRun),
    KVN_M12_SP_STATE_(m_DeactivateSprinklersRun),
    KVN_M12_SP_DESC_(SpDeactivateSprinklersRun),
    {MissionProp(kMpRef), kMpEnd},
    "M12_M12_Sprinklercontroller"};

}  // namespace M12
