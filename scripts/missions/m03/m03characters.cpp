// What the M03 characters on the civilian share: their records' filling at attach, the bounded
// payload reads, the draw of a line, the stored perception and the messages they send.
#include "scripts/missions/m03/m03characters.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace M03 {

// Order matters. The class is filled from the civilian's first, then the root is moved to the
// character's own table, and only then are the state rows filled, since that step is handed the
// same table and the root's class level. The loop comes last and lays the parent, depth, handler
// and second table of each shape over what the rows gave.
void M3CharacterUse(SCivilianRecords& civ, _SCRIPTCREATOR* c, _STATECONTROLLER* root, SBfState* states, const SCvSubclassStateRow* rows,
                    const SM3StateShape* shapes, int count, _FUNCTIONCONTROLLER** table, uint32_t slots,
                    _FUNCTIONCONTROLLER** second, uint32_t secondSlots, _STATECONTROLLER** places,
                    uint32_t placeCount, uint16_t* props, size_t room, int owns)
{
    SCivilianRecords* cv = &civ;
    uint16_t own[kMissionOwnPropertyRoom] = {};
    for (int i = 0; i < owns && i < kMissionOwnPropertyRoom; ++i)
        own[i] = MissionProp(kMpRef);
    MissionClassFromBase(c, root, {}, &cv->m_Class, props, room, own, static_cast<size_t>(owns));
    root->m_ppFunctions = table;
    root->m_lFunctionCount = slots;
    CvFillStateRows(states, rows, count, table, root->m_nClassLevel, slots, root);
    for (int i = 0; i < count; ++i) {
        _STATECONTROLLER& s = states[i].m_State;
        const SM3StateShape& shape = shapes[i];
        // The parent's depth and handler are read here already resolved. A state under the root
        // gets the root's depth plus 1, its child plus 2; a child listed before its parent would
        // take values not yet set.
        _STATECONTROLLER* parent = shape.m_iParent < 0 ? root : &states[shape.m_iParent].m_State;
        s.m_pParent = parent;
        s.m_nDepth = static_cast<uint16_t>(parent->m_nDepth + 1);
        // With no dispatcher of its own a nested state takes its parent's, which may itself be
        // inherited; directly under the root it stays null.
        s.m_pfnHandler = shape.m_pfnHandler ? shape.m_pfnHandler : (parent == root ? nullptr : parent->m_pfnHandler);
        if (shape.m_bSecondTable && second) {
            s.m_ppFunctions = second;
            s.m_lFunctionCount = secondSlots;
        }
    }
    // Places past the civilian's are cleared, so a character's own have to be set after this call.
    for (uint32_t i = 0; i < placeCount; ++i)
        places[i] = i < kCvPlaces ? cv->m_apPlaces[i] : nullptr;
    c->m_ppStates = places;
}

uint32_t M3Word(unsigned short id, const void* payload, int i)
{
    // Word i needs 4 * (i + 1) bytes: word 2 is refused unless the body has at least 12.
    if (!payload || i < 0 || GetMessageBodySize(id) < 4 * (i + 1))
        return 0;
    uint32_t w = 0;
    std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * i, 4);
    return w;
}

uint8_t M3Byte(unsigned short id, const void* payload)
{
    if (!payload || GetMessageBodySize(id) < 1)
        return 0;
    return *static_cast<const uint8_t*>(payload);
}

int M3Pick(int n)
{
    const float r = PC_NATIVE(Engine__Random)() * static_cast<float>(n);
    for (int k = 0; k < n - 1; ++k)
        if (r < static_cast<float>(k + 1))
            return k;
    return n - 1;
}

uint32_t M3Player()
{
    // 0 stands for no player while no perception converter is in use.
    return PerceptionconverterInUse() ? PerceptionconverterInUse()->m_Statics.m_rTesker : 0u;
}

uint32_t M3StoredLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

void M3Store(_ScriptState* ctx, uint32_t priority, uint32_t level)
{
    PcVars(ctx)->m_StoredPerception.m_lKind = priority;
    PcVars(ctx)->m_StoredPerception.m_lLevel = level;
}

void M03_ClearPriorityOverride(_ScriptState* ctx)
{
    Alllevels_Perceptionconverter_ClearPriorityOverride(ctx);
}

void M3Tell(_ScriptState* ctx, uint32_t to, unsigned short id)
{
    ScriptSF::SendScriptCommand(to, id, nullptr, ctx->m_rGeom);
}

void M3TellByte(_ScriptState* ctx, uint32_t to, unsigned short id, int value)
{
    // Only the low eight bits go out: -1 arrives as 255.
    uint8_t byte = static_cast<uint8_t>(value);
    ScriptSF::SendScriptCommand(to, id, &byte, ctx->m_rGeom);
}

void M3TellGeom(_ScriptState* ctx, uint32_t to, unsigned short id)
{
    uint32_t geom = ctx->m_rGeom;
    ScriptSF::SendScriptCommand(to, id, &geom, ctx->m_rGeom);
}

}  // namespace M03
