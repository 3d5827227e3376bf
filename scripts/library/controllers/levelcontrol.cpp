// The level-control base class: its start, its idle state, the mission-ending functions and the
// light-switch fan-out to the listed characters of the human class.
#include "scripts/library/controllers/levelcontrol.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Passes a light-switch change on to characters that can react to it, and forwards mission endings
// to the engine. The states only sleep; the work is done in the class's message handler, which
// copies the message and walks its paired character and switch lists. One debug line per
// controller is shared by all deliveries through the instance record, and the root run must mark
// it as absent before the first one.
SLevelcontrolRecords* s_pLevelcontrol = nullptr;

// lightswitchchanged (2137) and lightbroken (2139) as the human class reads them.
struct SLcSwitchChanged {
    uint32_t m_rSwitch;
    uint8_t m_nMode;
};
struct SLcSwitchBroken {
    uint32_t m_rSwitch;
};

// The character's instance of the human class, or null.
_ScriptState* LcHuman(uint32_t character)
{
    // Both lookups can come back empty, and a state without instance variables also counts as
    // none, since LcAvailable reads through them.
    const uint32_t script = ScriptSF::FindScriptStateByRef(character, "alllevels.human");
    _ScriptState* state = script ? ScriptSF::GetAlienScriptState(script) : nullptr;
    return state && state->m_pInstanceVars ? state : nullptr;
}

// Both tests must hold: the ignore flag is clear and the stored perception level is below 3, so
// level 2 is told and level 3 is passed over.
bool LcAvailable(_ScriptState* human)
{
    return !(BfVars(human)->m_lHumanFlags & kLcIgnoresLightSwitches) &&
           PcVars(human)->m_StoredPerception.m_lLevel < 3;
}

// The list ends at the first character 0 or when the array is full, and the switch at the same
// index belongs to that character.
void LcLightSwitchChanged(_ScriptState* ctx, const SLcLightSwitchMsg& m)
{
    SLevelcontrolVars* v = LevelcontrolVars(ctx);
    for (int i = 0; i < kLcLightCharacters && m.m_arCharacters[i] != 0; ++i) {
        const uint32_t character = m.m_arCharacters[i];
        const uint32_t lightSwitch = m.m_arSwitches[i];
        _ScriptState* human = LcHuman(character);
        if (!human) {
            // The controller (and every mission's controller derived from it) goes on.
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: level control: character %u has no human script, skipped",
                         static_cast<unsigned>(character));
            continue;
        }
        if (!LcAvailable(human))
            continue;
        // The first delivery creates the line and keeps its number; later ones move that same
        // line, so it shows the last character told.
        if (v->m_iLightDebugLine == -1)
            v->m_iLightDebugLine = PC_NATIVE(Debugfunctions__Displaypermanentscriptline)(character, lightSwitch,
                                                                                         kLcDebugLineColour);
        else
            PC_NATIVE(Debugfunctions__Modifypermanentscriptline)(v->m_iLightDebugLine, character, lightSwitch,
                                                                 kLcDebugLineColour);
        if (m.m_lMode == kLcModeBroken) {
            SLcSwitchBroken broken{lightSwitch};
            ScriptSF::SendCommand(character, kScriptMsg_lightbroken, &broken, ctx->m_rGeom);
            return;
        }
        SLcSwitchChanged changed{};
        changed.m_rSwitch = lightSwitch;
        changed.m_nMode = static_cast<uint8_t>(m.m_lMode);
        ScriptSF::SendCommand(character, kScriptMsg_lightswitchchanged, &changed, ctx->m_rGeom);
        // Outside the every mode the first available character ends the walk: if the first listed
        // has no human script and the second is available, the second is told and a third is not
        // reached.
        if (m.m_lMode != kLcModeEvery)
            return;
    }
}

}  // namespace

void LevelcontrolUse(SLevelcontrolRecords* records)
{
    s_pLevelcontrol = records;
}

SLevelcontrolRecords* LevelcontrolInUse()
{
    return s_pLevelcontrol;
}

SLevelcontrolVars* LevelcontrolVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// The root enter (no debug line yet), then IdleState.
float Alllevels_Levelcontrol_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Zero would be taken for an existing line and modified, so -1 stands for none.
    if (ctx->m_pInstanceVars)
        LevelcontrolVars(ctx)->m_iLightDebugLine = -1;
    if (s_pLevelcontrol) {
        KVN_CHANGE_STATE(&s_pLevelcontrol->m_Idle);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float Alllevels_Levelcontrol_IdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

void Alllevels_Levelcontrol_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_levelctrl_lightswitchchanged || !ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    // Zeroed so that a null payload gives an empty list: the first character is 0 and nothing is
    // sent.
    SLcLightSwitchMsg m{};
    if (payload)
        std::memcpy(&m, payload, sizeof m);
    LcLightSwitchChanged(ctx, m);
}

void Alllevels_Levelcontrol_MissionCompleted(_ScriptState*)
{
    PC_NATIVE(Silevelcontrol__Missioncompleted)();
}

void Alllevels_Levelcontrol_MissionFailed(_ScriptState*, const char* reason)
{
    PC_NATIVE(Silevelcontrol__Missionfailed)(reason);
}
