// M04_M04_Civilian: the level's plain civilian, the library's with four switches a scene sets per
// character. At the start they decide four library flags (whatever the library's own start set);
// from then on the library's civilian idle behaviour drives the character.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"

namespace M04 {

namespace {

SCivilianVars* M4CvVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCivilianVars*>(ctx->m_pInstanceVars);
}

// The civilian's properties, then the four switches, one byte each, bit 0 counting:
// ignoresTrespassing (bit 3), warnsTrespassers (bit 1), isDeaf (bit 2), ignoresSight (bit 0).
void M4CvImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    constexpr uint32_t kBits[4] = {kSwitchIgnoresTrespassing, kSwitchWarnsTrespassers, kSwitchIsDeaf,
                                   kSwitchIgnoresSight};
    uint32_t switches = 0;
    for (uint32_t bit : kBits) {
        uint8_t b = 0;
        ScriptSF::PortScriptInput(&b, 1);
        if (b & 1u)
            switches |= bit;
    }
    if (root && root->m_pInstanceVars)
        M4CvVars(root)->m_lCivilianSwitches = switches;
}

float M4CvRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_Civilian.m_RootEnter, CvState(kCv_IdleState));
}

// The civilian's enter, then the four flags from the switches, each set or cleared.
float M4CvRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SCivilianVars* v = M4CvVars(ctx);
        ApplyCivilianSwitches(v->m_lCivilianSwitches, &PcVars(ctx)->m_lPerceptionFlags,
                              &v->m_Civilian.m_nCivilianFlags);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void ApplyCivilianSwitches(uint32_t switches, uint32_t* perceptionFlags, uint8_t* civilianFlags)
{
    auto put = [](uint32_t word, uint32_t bit, bool on) { return on ? (word | bit) : (word & ~bit); };
    uint32_t flags = *perceptionFlags;
    flags = put(flags, kPcIgnoreZones, (switches & kSwitchIgnoresTrespassing) != 0);
    flags = put(flags, kPcDeaf, (switches & kSwitchIsDeaf) != 0);
    flags = put(flags, kPcBlind, (switches & kSwitchIgnoresSight) != 0);
    *perceptionFlags = flags;
    *civilianFlags = static_cast<uint8_t>(put(*civilianFlags, kCvWarnsTrespassers, (switches & kSwitchWarnsTrespassers) != 0));
}

KVN_SCRIPT_DATA(M04) SCivilianRecords g_Civilian = {
    {g_Civilian.m_szName, sizeof(SCivilianVars), sizeof(UCvStateVars), &g_Civilian.m_Root, nullptr, nullptr, nullptr,
     nullptr, nullptr, &M4CvImports, nullptr, nullptr, nullptr, g_Civilian.m_aProperties},
    {&g_Civilian.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 5, 0, nullptr, nullptr},
    {&M4CvRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M4CvRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    "M04_M04_Civilian"};

// The civilian's table, virtual states and pointer map; its property list with the four bytes
// after it.
void CivilianUse(SLibraryRecords& lib)
{
    _SCRIPTCREATOR& c = g_Civilian.m_Class;
    const uint16_t own[] = {MissionProp(kMpFlag, 4)};
    MissionClassFromBase(&c, &g_Civilian.m_Root, {}, &lib.m_Civilian.m_Class, g_Civilian.m_aProperties,
                         sizeof g_Civilian.m_aProperties / sizeof(uint16_t), own, 1);
}

}  // namespace M04
