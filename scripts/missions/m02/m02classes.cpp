// What the M02 module's own classes share: their records filled from their base at attach, the
// reading of their property words, and the few calls every guard of the level makes.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/human.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M02 {

// The base class must be filled before this runs, since its function table, property list, pointer
// map and class level are read here. The order inside matters too: inherited slots first,
// overrides over them, the root's own pair last, and then the states, which are handed the
// finished table.
void ClassUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, _FUNCTIONCONTROLLER* rootRun, _FUNCTIONCONTROLLER* rootEnter,
              _FUNCTIONCONTROLLER** table, uint32_t slots, std::initializer_list<SSlotOverride> overrides,
              SBfState* states, const SCvSubclassStateRow* rows, int count, _SCRIPTCREATOR* base, uint32_t size,
              uint16_t* props, const uint16_t* own, size_t owns)
{
    const _STATECONTROLLER* b = base->m_pRootState;
    c->m_pBase = base;
    c->m_lInstanceSize = size;
    c->m_lStateSize = base->m_lStateSize;
    // The last two slots are kept for this class's root run and enter. With 40 slots, a base of 45
    // functions gives its first 38; a base of 30 gives 30, and slots 30 to 37 stay null unless
    // overridden. slots must be at least 2, or the unsigned subtraction wraps.
    const uint32_t inherited = b->m_lFunctionCount < slots - 2 ? b->m_lFunctionCount : slots - 2;
    for (uint32_t i = 0; i < slots; ++i)
        table[i] = i < inherited ? b->m_ppFunctions[i] : nullptr;
    // An override changes only this class's copy of the table, not the base's. One aimed at either
    // of the last two slots is dropped silently.
    for (const SSlotOverride& o : overrides) {
        if (o.m_lSlot < slots - 2)
            table[o.m_lSlot] = o.m_pFunction;
    }
    table[slots - 2] = rootRun;
    table[slots - 1] = rootEnter;
    root->m_pRun = rootRun;
    root->m_nDepth = 1;
    root->m_nClassLevel = static_cast<uint16_t>(b->m_nClassLevel + 1);
    root->m_ppFunctions = table;
    root->m_lFunctionCount = slots;
    root->m_pPointerMap = b->m_pPointerMap;
    root->m_pParent = nullptr;
    if (count > 0)
        CvFillStateRows(states, rows, count, table, root->m_nClassLevel, slots, root);
    MissionPropertiesAfter(props, kMissionPropertyRoom, base->m_pProperties, own, owns, c->m_pName);
}

// at is a byte offset into the instance, and the n words land one after another from there, in the
// order the input gives them.
void ReadWords(_ScriptState* root, size_t at, int n)
{
    for (int i = 0; i < n; ++i) {
        uint32_t w = 0;
        ScriptSF::PortScriptInput(&w, 4);
        // The word has already been taken from the input, so one with nowhere to go is dropped
        // without shifting those after it. With at 100 and an instance of 104 bytes, the first
        // word ends at 104 and is stored; a second would end at 108 and is not.
        if (root && root->m_pInstanceVars && root->m_pClass && at + 4 * (i + 1) <= root->m_pClass->m_lInstanceSize)
            std::memcpy(root->m_pInstanceVars + at + 4 * i, &w, 4);
    }
}

// Gives 0 while no perception converter is in use, so callers must test for 0 before comparing it
// with a reference.
uint32_t Player()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

uint32_t StoredLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

void Tell(_ScriptState* ctx, uint32_t target, unsigned short id)
{
    ScriptSF::SendCommand(target, id, nullptr, BfOwnGeom(ctx));
}

void MakePlayerVisible(_ScriptState* ctx)
{
    SHmActorArgs args{Player()};
    PcCallSlot<HmMakeActorVisible>(ctx, args);
}

// i counts four-byte words, not bytes. A null payload reads as 0, which can't be told from a
// stored 0, and the payload's length is not checked, so i must lie within what the message
// carries.
uint32_t Word(const void* payload, int i)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * i, 4);
    return w;
}

}  // namespace M02
