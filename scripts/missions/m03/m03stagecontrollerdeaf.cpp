// M03_M03_Stagecontrollerdeaf: on the stage controller's word makes every character of its list
// deaf, or hearing again; otherwise it waits.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M03 {

namespace {

SStagecontrollerdeafVars* M3DfVars(_ScriptState* ctx)
{
    return reinterpret_cast<SStagecontrollerdeafVars*>(ctx->m_pInstanceVars);
}

void M3DfImports(_ScriptState* root)
{
    uint32_t list = 0;
    ScriptSF::PortScriptInput(&list, 4);
    if (root && root->m_pInstanceVars)
        M3DfVars(root)->m_rDeafList = list;
}

// MakeObjectsDeaf and MakeObjectsUndeaf: the list's count is read again before every element.
void M3DfTellList(_ScriptState* ctx, unsigned short id)
{
    const uint32_t list = M3DfVars(ctx)->m_rDeafList;
    for (int32_t k = 0; k < PC_NATIVE(Zlist__Getcount)(list); ++k)
        ScriptSF::SendScriptCommand(PC_NATIVE(Zlist__Getref)(list, static_cast<uint32_t>(k)), id, nullptr,
                                    ctx->m_rGeom);
}

void M3DfMessages(_ScriptState* ctx, unsigned short id, void*)
{
    if (!ctx->m_pInstanceVars)
        return;
    if (id == kScriptMsg_evm03_makedeaf)
        M3DfTellList(ctx, kScriptMsg_makedeaf);
    else if (id == kScriptMsg_evm03_makeundeaf)
        M3DfTellList(ctx, kScriptMsg_unmakedeaf);
}

float M3DfRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(&g_Stagecontrollerdeaf.m_State1);
    KVN_END_RUN();
}

float M3DfState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M03) SStagecontrollerdeafRecords g_Stagecontrollerdeaf = {
    {g_Stagecontrollerdeaf.m_szName, sizeof(SStagecontrollerdeafVars), 0, &g_Stagecontrollerdeaf.m_Root, nullptr,
     nullptr, &M3DfMessages, nullptr, nullptr, &M3DfImports, nullptr, nullptr, nullptr,
     g_Stagecontrollerdeaf.m_aProperties},
    {&g_Stagecontrollerdeaf.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    {&M3DfRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Stagecontrollerdeaf.m_State1Run, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Stagecontrollerdeaf.m_Root,
     nullptr},
    {&M3DfState1Run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {MissionProp(kMpRef), kMpEnd},
    "M03_M03_Stagecontrollerdeaf"};

void StagecontrollerdeafUse(SLibraryRecords&) {}

}  // namespace M03
