// The M00 characters' shared filling and small calls.
#include "scripts/missions/m00/m00characters.h"

#include "engine/script/scriptservices.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M00 {

// Fills a character's records from its base class, then offers the small calls its states make for
// animation, speech, messages and perception data. The order of filling matters: the function
// table and its count are finished on the root first, because every state copies both from there.
// The records keep pointers into the arrays passed in, so those must live as long as the class.
void M0CharacterUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, SBfState* states, const SM0StateRow* rows, int count,
                    _FUNCTIONCONTROLLER* rootEnter, _SCRIPTCREATOR* base, _FUNCTIONCONTROLLER** table, uint32_t slots,
                    std::initializer_list<SM0Override> overrides, _FUNCTIONCONTROLLER* own,
                    _STATECONTROLLER** places, uint32_t basePlaces, std::initializer_list<_STATECONTROLLER*> added,
                    uint16_t* props, std::initializer_list<uint16_t> ownProps)
{
    MissionClassFromBase(c, root, {}, base, props, kMissionPropertyRoom, ownProps.begin(), ownProps.size());
    // The base's slots with the overrides in theirs, then the root's run and enter.
    const _STATECONTROLLER* baseRoot = base->m_pRootState;
    const uint32_t baseSlots = baseRoot ? baseRoot->m_lFunctionCount : 0u;
    // With 10 base slots and room for 12, slots 0 to 9 are copied and 10 and 11 start as null.
    for (uint32_t i = 0; i < slots; ++i)
        table[i] = baseRoot && i < baseSlots ? baseRoot->m_ppFunctions[i] : nullptr;
    // An override aimed past the base's slots is skipped, so it cannot land where the root's own
    // pair goes.
    for (const SM0Override& o : overrides)
        if (o.m_lSlot < baseSlots)
            table[o.m_lSlot] = &own[o.m_iOwn];
    // The pair goes in whole or not at all: 10 base slots need room for 12, and with 11 neither is
    // added.
    if (baseSlots + 2 <= slots) {
        table[baseSlots] = root->m_pRun;
        table[baseSlots + 1] = rootEnter;
    }
    root->m_ppFunctions = table;
    root->m_lFunctionCount = baseSlots + 2 <= slots ? baseSlots + 2 : baseSlots;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    for (int i = 0; i < count; ++i) {
        SBfState& s = states[i];
        const SM0StateRow& r = rows[i];
        s.m_Run = {r.m_pRun, kBfCallee, 0, 0, nullptr};
        s.m_Enter = r.m_pEnter ? _FUNCTIONCONTROLLER{r.m_pEnter, kBfCallee, 0, 0, nullptr} : _FUNCTIONCONTROLLER{};
        s.m_Destroy = r.m_pDestroy ? _FUNCTIONCONTROLLER{r.m_pDestroy, none, 0, 0, nullptr} : _FUNCTIONCONTROLLER{};
        // An absent enter or destroy is a null pointer here, not a pointer to the empty
        // descriptor.
        s.m_State = {&s.m_Run,           r.m_pEnter ? &s.m_Enter : nullptr, r.m_pDestroy ? &s.m_Destroy : nullptr,
                     r.m_pfnHandler,     root->m_ppFunctions,               2,
                     root->m_nClassLevel, root->m_lFunctionCount,           root,
                     nullptr};
    }
    // Base states keep their indices and the added ones follow: with basePlaces 3 the first added
    // is at 3. The array needs room for both groups; with nothing added, m_ppStates is not touched
    // here.
    if (added.size() != 0) {
        for (uint32_t i = 0; i < basePlaces; ++i)
            places[i] = base->m_ppStates ? base->m_ppStates[i] : nullptr;
        uint32_t at = basePlaces;
        for (_STATECONTROLLER* s : added)
            places[at++] = s;
        c->m_ppStates = places;
    }
}

void M0StandRelaxed(_ScriptState* ctx)
{
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
}

void M0Say(_ScriptState* ctx, const char* line)
{
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), line);
}

void M0SendScript(_ScriptState* ctx, uint32_t to, unsigned short id)
{
    ScriptSF::SendScriptCommand(to, id, nullptr, BfOwnGeom(ctx));
}

void M0SendLevelControl(_ScriptState* ctx, unsigned short id)
{
    // The level control is looked up anew for each message.
    ScriptSF::SendCommand(BF_NATIVE(Silevelcontrol__Getlevelcontrol)(), id, nullptr, BfOwnGeom(ctx));
}

uint32_t M0StoredLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

uint32_t M0Player()
{
    // Gives 0 while no converter is in use, so callers must expect it.
    return PerceptionconverterInUse() ? PerceptionconverterInUse()->m_Statics.m_rTesker : 0u;
}

}  // namespace M00
