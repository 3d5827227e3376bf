// What the classes below the civilian share in their frames: the start of a character whose most
// derived class is one of them, and their states filled from a row each.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/civilian/civilian.h"

#include <cstdint>

// The start: the class's own table installed, its root enter (the class's records in use give
// it; none, and the start sleeps), a yield, then the civilian's IdleState, which leads through
// EnterIdle to the class's idle state.
template <_FUNCTIONCONTROLLER* (*RootEnter)()>
float CvSubclassRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!RootEnter() || !CivilianInUse()) {
        KVN_SLEEP(-1.0f);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(*RootEnter());
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(CvState(kCv_IdleState));
    ScriptFree(self->m_Header.m_pCallee);
    self->m_Header.m_pCallee = nullptr;
    self->m_Header.m_nCalleeSize = 0;
    return -2.0f;
    KVN_END_RUN();
}

// One state of a class: its run (with its frame's record size), enter and destroy (none: null).
struct SCvSubclassStateRow {
    ScriptFunction m_pRun, m_pEnter, m_pDestroy;
    uint16_t m_nRunFrame;
};
// Fills `count` states below `root` from their rows, each with the class's table of `slots`
// entries at `classLevel`.
inline void CvFillStateRows(SBfState* states, const SCvSubclassStateRow* rows, int count, _FUNCTIONCONTROLLER** table,
                            uint16_t classLevel, uint32_t slots, _STATECONTROLLER* root)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    for (int i = 0; i < count; ++i) {
        SBfState& s = states[i];
        const SCvSubclassStateRow& r = rows[i];
        s.m_Run = {r.m_pRun, r.m_nRunFrame, 0, 0, nullptr};
        s.m_Enter = r.m_pEnter ? _FUNCTIONCONTROLLER{r.m_pEnter, none, 0, 0, nullptr} : _FUNCTIONCONTROLLER{};
        s.m_Destroy = r.m_pDestroy ? _FUNCTIONCONTROLLER{r.m_pDestroy, none, 0, 0, nullptr} : _FUNCTIONCONTROLLER{};
        s.m_State = {&s.m_Run, r.m_pEnter ? &s.m_Enter : nullptr, r.m_pDestroy ? &s.m_Destroy : nullptr, nullptr, table,
                     2, classLevel, slots, root, nullptr};
    }
}
