// M10_M10_Staffsittobekilled, a staff member of the level who keeps his upper-body hold animations
// and his interest level when he sits down and stands up: the level civilian with the library's
// two seat steps that change them replaced by ones that do nothing.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"

namespace M10 {

static_assert(kStaffDisableUbSlot == HmDisableUpperBodyHoldAnimations::kIndex && kStaffOnStandUpSlot == HmOnStandUp::kIndex,
              "the staff member replaces the library's two seat steps in their own slots");

namespace {

float M10StRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_Staffsittobekilled.m_Base.m_RootEnter, CvState(kCv_IdleState));
}

float M10StRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(g_Civilian.m_RootEnter);
    KVN_RETURN();
    KVN_END();
}

// DisableUpperBodyHoldAnimations and OnStandUp: the hold animations and the minimum interest level
// stay as they are.
float M10StKeepAsItIs(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M10) SStaffRecords g_Staffsittobekilled = {
    {{g_Staffsittobekilled.m_Base.m_szName, sizeof(SCivilianVars), 0, &g_Staffsittobekilled.m_Base.m_Root, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, g_Staffsittobekilled.m_Base.m_aProperties},
     {&g_Staffsittobekilled.m_Base.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 6, 0, nullptr, nullptr},
     {&M10StRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
     {&M10StRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
     {},
     "M10_M10_Staffsittobekilled"},
    {&M10StKeepAsItIs, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr},
    {&M10StKeepAsItIs, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr},
    {}};

// The civilian's table with the two seat steps replaced.
void StaffsittobekilledUse(SLibraryRecords&)
{
    SStaffRecords& r = g_Staffsittobekilled;
    BaseUse(r.m_Base, &g_Civilian.m_Class, {});
    r.m_Base.m_Class.m_pfnImports = g_Civilian.m_Class.m_pfnImports;
    const _STATECONTROLLER& base = g_Civilian.m_Root;
    for (uint32_t i = 0; i < kCvSlots; ++i)
        r.m_apFunctions[i] = base.m_ppFunctions && i < base.m_lFunctionCount ? base.m_ppFunctions[i] : nullptr;
    r.m_apFunctions[kStaffDisableUbSlot] = &r.m_DisableUpperBodyHoldAnimations;
    r.m_apFunctions[kStaffOnStandUpSlot] = &r.m_OnStandUp;
    r.m_Base.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Base.m_Root.m_lFunctionCount = kCvSlots;
}

}  // namespace M10
