// KVTEST's look-alikes of the mission classes the patches of rows 1, 3 and 4 name, with the members
// those patches read. "M02_M02_Grothobunny" and "M03_M03_Levelcontrol": their compiled message
// handlers note every message they get; their root states enter an idle state that stops; the
// bunny has a sit-down state that notes its run and stops. "M10_M10_Scientist": the descriptor of
// its inspect-suitcase run function, whose code notes the resume label it was run at.
#pragma once

#include "engine/script/scriptpatchkit.h"
#include "engine/script/scriptrecords.h"

#include <cstddef>
#include <cstdint>

namespace KvTest {

struct SGrothobunnyVars {
    uint32_t m_lHumanFlags;
    int32_t m_iPerceptionLevel;
    uint64_t m_lRetryThread;
};

struct SLevelcontrolM03Vars {
    uint32_t m_rSecondTarget;
    uint32_t m_rSingerTarget;
    uint32_t m_rExitObject;
    uint32_t m_rExitCutSequence;
    uint32_t m_lObjectivesDone;
};

struct SScientistVars {
    uint32_t m_rPhone;
    uint32_t m_rPhoneDropPoint;
};

inline constexpr SScriptPatchVars kMissionPatchVars = {
    offsetof(SGrothobunnyVars, m_lHumanFlags),
    offsetof(SGrothobunnyVars, m_iPerceptionLevel),
    offsetof(SGrothobunnyVars, m_lRetryThread),
    offsetof(SLevelcontrolM03Vars, m_rSingerTarget),
    offsetof(SLevelcontrolM03Vars, m_rExitObject),
    offsetof(SLevelcontrolM03Vars, m_rExitCutSequence),
    offsetof(SLevelcontrolM03Vars, m_lObjectivesDone),
    offsetof(SScientistVars, m_rPhone),
    offsetof(SScientistVars, m_rPhoneDropPoint),
    0};

// What the look-alikes' compiled code saw: "grothobunny <id>", "levelcontrol <id>",
// "sitdown-run", "inspect-run <label>".
extern const char* g_apMissionNotes[16];
extern unsigned short g_anMissionNoteIds[16];
extern int g_iMissionNotes;

extern _SCRIPTCREATOR g_Grothobunny;
extern _STATECONTROLLER g_GrothobunnySitDown;
void GrothobunnyMessages(_ScriptState* ctx, unsigned short id, void* payload);

extern _SCRIPTCREATOR g_LevelcontrolM03;
void LevelcontrolM03Messages(_ScriptState* ctx, unsigned short id, void* payload);

extern _SCRIPTCREATOR g_Scientist;
extern _FUNCTIONCONTROLLER g_InspectSuitcaseStateRun;
float InspectSuitcaseStateRun(_ScriptState* ctx);

}  // namespace KvTest
