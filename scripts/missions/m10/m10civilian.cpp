// M10_M10_Civilian, the level's plain civilian: the library's, with four switches a scene sets per
// character. At the start they decide four library flags over whatever the library's own start
// set; from then on the library's idle behaviour drives the character. Also the switches' setters
// and the fill at attach that every base of the level shares.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"

namespace M10 {

namespace {

// Builds the level's civilian on the library's and supplies the flag setters and BaseUse that the
// level's guard and armed classes call as well. Scene switches travel from M10CvImports into the
// instance, wait there until M10CvRootEnter has run the library's enter, and then become bits in
// the perception and civilian flag words. M10CvRootRun names that enter and the idle state that
// follows it. BaseUse has to run on a record's base before it runs on the record itself.
SCivilianVars* M10CvVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCivilianVars*>(ctx->m_pInstanceVars);
}

void M10CvImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    // One switch more than the guard has: the warns switch comes second, so deaf and blind are
    // bytes 2 and 3 here but 1 and 2 there.
    uint8_t b[4] = {};
    for (uint8_t& x : b)
        ScriptSF::PortScriptInput(&x, 1);
    if (!root || !root->m_pInstanceVars)
        return;
    SCivilianVars* v = M10CvVars(root);
    v->m_bInitIgnoresTrespassing = b[0];
    v->m_bInitWarnsTrespassers = b[1];
    v->m_bInitDeaf = b[2];
    v->m_bInitBlind = b[3];
}

float M10CvRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_Civilian.m_RootEnter, CvState(kCv_IdleState));
}

float M10CvRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    // The instance is tested again because the library's enter has run since the first test.
    if (ctx->m_pInstanceVars) {
        const SCivilianVars* v = M10CvVars(ctx);
        BaseSetIgnoresTrespassing(ctx, v->m_bInitIgnoresTrespassing != 0);
        BaseSetWarnsTrespassers(ctx, v->m_bInitWarnsTrespassers != 0);
        BaseSetDeaf(ctx, v->m_bInitDeaf != 0);
        BaseSetBlind(ctx, v->m_bInitBlind != 0);
    }
    KVN_RETURN();
    KVN_END();
}

// Touches one bit and leaves the others: a word of 5 with bit 2 switched on becomes 7, and with
// bit 4 switched off becomes 1.
void M10PutBit(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}

}  // namespace

void BaseSetIgnoresTrespassing(_ScriptState* ctx, bool on)
{
    M10PutBit(PcVars(ctx)->m_lPerceptionFlags, kPcIgnoreZones, on);
}
void BaseSetDeaf(_ScriptState* ctx, bool on)
{
    M10PutBit(PcVars(ctx)->m_lPerceptionFlags, kPcDeaf, on);
}
void BaseSetBlind(_ScriptState* ctx, bool on)
{
    M10PutBit(PcVars(ctx)->m_lPerceptionFlags, kPcBlind, on);
}
void BaseSetWarnsTrespassers(_ScriptState* ctx, bool on)
{
    // The leading :: picks the library's struct, not this namespace's of the same name. Guards and
    // armed characters come through here too, so their variables must have m_nCivilianFlags at the
    // same place. The instance must exist; callers test for it.
    auto* cv = reinterpret_cast<::SCivilianVars*>(ctx->m_pInstanceVars);
    cv->m_nCivilianFlags =
        static_cast<uint8_t>(on ? (cv->m_nCivilianFlags | kCvWarnsTrespassers) : (cv->m_nCivilianFlags & ~kCvWarnsTrespassers));
}

void BaseUse(SBaseRecords& r, _SCRIPTCREATOR* base, std::initializer_list<uint16_t> own)
{
    // Codes beyond kMissionOwnPropertyRoom are dropped without a sign, so a longer list needs a
    // larger room.
    uint16_t codes[kMissionOwnPropertyRoom] = {};
    size_t n = 0;
    for (uint16_t code : own)
        if (n < kMissionOwnPropertyRoom)
            codes[n++] = code;
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, base, r.m_aProperties,
                         sizeof r.m_aProperties / sizeof r.m_aProperties[0], codes, n);
    // Takes the place of the state size in the record's initialiser, which is 0 for the guard and
    // armed records. The base must therefore be non-null and already have its final size.
    r.m_Class.m_lStateSize = base->m_lStateSize;
}

KVN_SCRIPT_DATA(M10) SBaseRecords g_Civilian = {
    {g_Civilian.m_szName, sizeof(SCivilianVars), sizeof(UCvStateVars), &g_Civilian.m_Root, nullptr, nullptr, nullptr,
     nullptr, nullptr, &M10CvImports, nullptr, nullptr, nullptr, g_Civilian.m_aProperties},
    {&g_Civilian.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 5, 0, nullptr, nullptr},
    {&M10CvRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M10CvRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    "M10_M10_Civilian"};

void CivilianUse(SLibraryRecords& lib)
{
    BaseUse(g_Civilian, &lib.m_Civilian.m_Class, {MissionProp(kMpFlag, 4)});
}

}  // namespace M10
