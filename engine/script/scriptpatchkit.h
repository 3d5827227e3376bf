// The patch records every module carries: the five patch rows, the places the replaced values
// are kept, the descriptors of the patch functions and the module's own patch variables. The
// patch functions' code is compiled once (scriptpatchfunctions.cpp, scriptpatchmissions.cpp) and
// reaches the attached module's records through ScriptPatchesUse, which the module's library
// entry calls.
//
// KVN_SCRIPT_PATCHES(level, perceptionClass, perceptionHandler, targetbunnyClass, knockedDescriptor,
//                    grothobunnyClass, grothobunnyHandler, sitDownState, levelcontrolClass,
//                    levelcontrolHandler, scientistRun, scientistRunCode, delayedSend, vars)
// places a module's records: per row the class (or for row 4 the run function's descriptor) and
// the compiled function the row expects there; row 2 expects the library descriptor at entry 65
// of the target bunny's function table. A module without a row's class names
// KelvaneScriptAbsent and null; such rows never apply to another module (their level names
// differ). `sitDownState` is the M02 bunny's sit-down state, `delayedSend` the module's
// descriptor of Alllevels_Basefunc_SendDelayedMessageInFork (null without them) and `vars` the
// SScriptPatchVars of the module's classes.
#pragma once

#include "engine/script/scriptpatches.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptsection.h"

// Where the members the mission patches read lie in their classes' instance variables (byte
// offsets; each class's module knows its own layout). A member past the instance's size is read
// as 0 and never written.
struct SScriptPatchVars {
    // M02_M02_Grothobunny: the human's flag word (u32, 0x100000 while seated), the stored
    // perception level (s32), the handle of the pending retry (u64).
    uint32_t m_lBunnyFlags;
    uint32_t m_lBunnyPerceptionLevel;
    uint32_t m_lBunnyRetryThread;
    // M03_M03_Levelcontrol: the singer (the first target), the exit object, the exit cut
    // sequence (REFs) and the objective bits (u32: bit 0 the second target, bit 1 the singer).
    uint32_t m_lSingerTarget;
    uint32_t m_lExitObject;
    uint32_t m_lExitCutSequence;
    uint32_t m_lObjectivesDone;
    // M10_M10_Scientist: the phone and its drop point (REFs).
    uint32_t m_lPhone;
    uint32_t m_lPhoneDropPoint;
    uint32_t m_lPad;
};

struct ScriptPatchRecords {
    SScriptPatchRow m_aRows[kScriptPatchRows];
    ScriptMessageHandler m_pPerceptionconverterMessages;
    ScriptMessageHandler m_pGrothobunnyMessages;
    ScriptMessageHandler m_pLevelcontrolM03Messages;
    ScriptFunction m_pInspectSuitcaseStateRun;
    _FUNCTIONCONTROLLER m_HandleBloodStainPerception;
    _FUNCTIONCONTROLLER m_TargetbunnyOnKnockedUnconscious;
    _FUNCTIONCONTROLLER m_GrothobunnyRetryGovsonRequest;
    _STATECONTROLLER* m_pGrothobunnySitDown;
    _FUNCTIONCONTROLLER* m_pSendDelayedMessageInFork;
    SScriptPatchVars m_Vars;
    // Game time (seconds) when the module last handled a decal.
    float m_fLastDecal;
    uint32_t m_lPad;
};

// The patch functions (code compiled once).
void PcPerceptionconverter_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float PcPerceptionconverter_HandleBloodStainPerception(_ScriptState* ctx);
float PcTargetbunny_OnKnockedUnconscious(_ScriptState* ctx);
void PcGrothobunny_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float PcGrothobunny_RetryGovsonRequest(_ScriptState* ctx);
void PcLevelcontrolM03_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float PcScientist_InspectSuitcaseState_run(_ScriptState* ctx);

// Points the patch functions at a module's records and import slots (its library entry calls
// it).
void ScriptPatchesUse(ScriptPatchRecords* records, void* const* imports);
ScriptPatchRecords* ScriptPatchesInUse();
void* const* ScriptPatchImportsInUse();

#define KVN_SCRIPT_PATCHES(level, perceptionClass, perceptionHandler, targetbunnyClass, knockedDescriptor,          \
                           grothobunnyClass, grothobunnyHandler, sitDownState, levelcontrolClass, levelcontrolHandler, \
                           scientistRun, scientistRunCode, delayedSend, vars)                                           \
    KVN_SCRIPT_DATA(level) char __kv_patch_m02[] = "M02";                                                         \
    KVN_SCRIPT_DATA(level) char __kv_patch_m03[] = "M03";                                                         \
    KVN_SCRIPT_DATA(level) char __kv_patch_m10[] = "M10";                                                         \
    KVN_SCRIPT_DATA(level) char __kv_patch_name0[] = "Alllevels_Perceptionconverter_on_decalvisible";           \
    KVN_SCRIPT_DATA(level) char __kv_patch_name1[] = "M02_M02_Grothobunny_on_evm02_trygovson";                  \
    KVN_SCRIPT_DATA(level) char __kv_patch_name2[] = "M02_M02_Targetbunny OnKnockedUnconscious";                \
    KVN_SCRIPT_DATA(level) char __kv_patch_name3[] =                                                               \
        "M03_M03_Levelcontrol_on_evm03_exitboxenter and _on_evm03_singerdead";                                     \
    KVN_SCRIPT_DATA(level) char __kv_patch_name4[] = "M10_M10_Scientist_InspectSuitcaseState_run";              \
    KVN_SCRIPT_DATA(level) ScriptPatchRecords __kv_patches = {                                                     \
        {{1, 0, nullptr, __kv_patch_name0, 1, 0, (perceptionClass), 0, 0, reinterpret_cast<void*>(perceptionHandler), \
          reinterpret_cast<void*>(&PcPerceptionconverter_ProcessMessage),                                          \
          reinterpret_cast<void**>(&__kv_patches.m_pPerceptionconverterMessages)},                                 \
         {1, 0, __kv_patch_m02, __kv_patch_name1, 1, 0, reinterpret_cast<void*>(grothobunnyClass), 0, 0,          \
          reinterpret_cast<void*>(grothobunnyHandler), reinterpret_cast<void*>(&PcGrothobunny_ProcessMessage),     \
          reinterpret_cast<void**>(&__kv_patches.m_pGrothobunnyMessages)},                                         \
         {1, 0, __kv_patch_m02, __kv_patch_name2, 2, 0, reinterpret_cast<void*>(targetbunnyClass), 65, 0,         \
          reinterpret_cast<void*>(knockedDescriptor),                                                              \
          reinterpret_cast<void*>(&__kv_patches.m_TargetbunnyOnKnockedUnconscious), nullptr},                      \
         {1, 0, __kv_patch_m03, __kv_patch_name3, 1, 0, reinterpret_cast<void*>(levelcontrolClass), 0, 0,         \
          reinterpret_cast<void*>(levelcontrolHandler), reinterpret_cast<void*>(&PcLevelcontrolM03_ProcessMessage), \
          reinterpret_cast<void**>(&__kv_patches.m_pLevelcontrolM03Messages)},                                     \
         {1, 0, __kv_patch_m10, __kv_patch_name4, 3, 0, reinterpret_cast<void*>(scientistRun), 0, 0,              \
          reinterpret_cast<void*>(scientistRunCode),                                                               \
          reinterpret_cast<void*>(&PcScientist_InspectSuitcaseState_run),                                          \
          reinterpret_cast<void**>(&__kv_patches.m_pInspectSuitcaseStateRun)}},                                    \
        nullptr,                                                                                                   \
        nullptr,                                                                                                   \
        nullptr,                                                                                                   \
        nullptr,                                                                                                   \
        {&PcPerceptionconverter_HandleBloodStainPerception, 96, 0, 0, nullptr},                                    \
        {&PcTargetbunny_OnKnockedUnconscious, 32, 0, 0, nullptr},                                                  \
        {&PcGrothobunny_RetryGovsonRequest, 32, 0, 0, nullptr},                                                    \
        (sitDownState),                                                                                            \
        (delayedSend),                                                                                             \
        vars,                                                                                                      \
        0.0f,                                                                                                      \
        0}
