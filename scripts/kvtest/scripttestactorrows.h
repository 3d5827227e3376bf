// Kvtest_ActorRows: a class of the KVTEST module that calls the game actor's natives of state,
// mood and perception, of animation, posture and movement, and of damage, blood, ragdolls and
// bodies (116 rows) once each, in row order, through the module's import slots as a compiled
// behaviour script does, on its own geom and a second REF (its one import, "other"). Its root
// state makes the calls in its first run, keeps each answer in g_aActorRows and then sleeps.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SActorRowsVars {
    uint32_t m_rOther;
};
#pragma pack(pop)

struct SActorRowAnswer {
    uint16_t m_nRow;
    uint32_t m_lWord;   // a word row's answer (0 for the others)
    float m_fReal;      // a float row's answer (0.0 for the others)
};

constexpr int kActorRows = 116;
extern SActorRowAnswer g_aActorRows[kActorRows];
// Rows called since the last reset; the answers of one run, in row order.
extern int g_iActorRows;

// One row of a rows class: its number and the call, given the instance's own geom and the other
// REF; a word or float answer goes into the answer record.
using FActorRowCall = void (*)(uint32_t self, uint32_t other, SActorRowAnswer& answer);
struct SActorRowCall {
    uint16_t m_nRow;
    FActorRowCall m_pCall;
};

// The rows classes' one import ("other", a REF).
void ActorRowsImports(_ScriptState* root);
// Calls each row once, in order, keeping its answer in answers[*called] and counting *called up
// from 0.
void ActorRowsCall(const _ScriptState* ctx, const SActorRowCall* rows, int count, SActorRowAnswer* answers,
                   int* called);

extern _SCRIPTCREATOR g_ActorRows;

}  // namespace KvTest
