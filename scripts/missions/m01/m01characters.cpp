// The M01 characters' shared filling and small helpers.
#include "scripts/missions/m01/m01characters.h"

#include "engine/script/scriptservices.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M01 {

void M1CharacterUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, SBfState* states, const SCvSubclassStateRow* rows,
                    const SM1StateShape* shapes, int count, _SCRIPTCREATOR* base, _FUNCTIONCONTROLLER** table,
                    uint32_t slots, uint16_t* props, int owns)
{
    uint16_t own[kMissionOwnPropertyRoom] = {};
    for (int i = 0; i < owns && i < kMissionOwnPropertyRoom; ++i)
        own[i] = MissionProp(kMpRef);
    MissionClassFromBase(c, root, {}, base, props, kM1PropertyRoom, own, static_cast<size_t>(owns));
    // With no table given, the root keeps what the filling from the base left there, and `slots`
    // is not read.
    if (table) {
        root->m_ppFunctions = table;
        root->m_lFunctionCount = slots;
    }
    // The rows take the table, class level and slot count from the root, so this has to follow the
    // lines that settle them.
    CvFillStateRows(states, rows, count, root->m_ppFunctions, root->m_nClassLevel, root->m_lFunctionCount, root);
    for (int i = 0; i < count; ++i) {
        _STATECONTROLLER& s = states[i].m_State;
        const SM1StateShape& shape = shapes[i];
        // A parent is read in the same pass that fills it, so it must stand at a lower index than
        // its children: a state under 5, itself under 0, gets the root's depth + 3.
        _STATECONTROLLER* parent = shape.m_iParent < 0 ? root : &states[shape.m_iParent].m_State;
        s.m_pParent = parent;
        s.m_nDepth = static_cast<uint16_t>(parent->m_nDepth + 1);
        // The handler is copied here, not looked up later. A state directly under the root with
        // none of its own keeps null instead of the root's.
        s.m_pfnHandler = shape.m_pfnHandler ? shape.m_pfnHandler : (parent == root ? nullptr : parent->m_pfnHandler);
    }
}

void M1ReadRefs(_ScriptState* root, void (*baseImports)(_ScriptState*), uint32_t* out, int count)
{
    MissionReadWords(root, baseImports, out, count);
}

void M1StandRelaxed(_ScriptState* ctx)
{
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
}

SHmDialogueArgs M1Dialogue(const char* name, const char* own, const char* other, uint32_t partnerGeom)
{
    return MissionDialogue(name, own, other, partnerGeom);
}

uint32_t M1Player()
{
    // Gives 0 while no perception converter is in use.
    return PerceptionconverterInUse() ? PerceptionconverterInUse()->m_Statics.m_rTesker : 0u;
}

}  // namespace M01
