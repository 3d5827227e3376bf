// The patch records every module carries: the five patch rows, the places the replaced values
// are kept, the descriptors of the patch functions and the module's own patch variables. The
// patch functions' code is compiled once (scriptpatchfunctions.cpp) and reaches the attached
// module's records through ScriptPatchesUse, which the module's library entry calls.
//
// KVN_SCRIPT_PATCHES(level, perceptionClass, perceptionHandler, targetbunnyClass, knockedDescriptor)
// places a module's records: the class of the shared perception converter and the compiled
// handler row 0 expects there; the M02 target bunny's class and the library descriptor row 2
// expects at entry 65 of its function table (a module without the class names
// KelvaneScriptAbsent and null). Rows 1, 3 and 4 name KelvaneScriptAbsent until their modules
// come; such rows never apply to another module (their level names differ).
#pragma once

#include "engine/script/scriptpatches.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptsection.h"

struct ScriptPatchRecords {
    SScriptPatchRow m_aRows[kScriptPatchRows];
    ScriptMessageHandler m_pPerceptionconverterMessages;
    ScriptMessageHandler m_pGrothobunnyMessages;
    ScriptMessageHandler m_pLevelcontrolM03Messages;
    ScriptFunction m_pInspectSuitcaseStateRun;
    _FUNCTIONCONTROLLER m_HandleBloodStainPerception;
    _FUNCTIONCONTROLLER m_TargetbunnyOnKnockedUnconscious;
    // Game time (seconds) when the module last handled a decal.
    float m_fLastDecal;
    uint32_t m_lPad;
};

// The patch functions (code compiled once).
void PcPerceptionconverter_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float PcPerceptionconverter_HandleBloodStainPerception(_ScriptState* ctx);
float PcTargetbunny_OnKnockedUnconscious(_ScriptState* ctx);

// Points the patch functions at a module's records and import slots (its library entry calls
// it).
void ScriptPatchesUse(ScriptPatchRecords* records, void* const* imports);
ScriptPatchRecords* ScriptPatchesInUse();

#define KVN_SCRIPT_PATCHES(level, perceptionClass, perceptionHandler, targetbunnyClass, knockedDescriptor)                                           \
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
         {1, 0, __kv_patch_m02, __kv_patch_name1, 1, 0, reinterpret_cast<void*>(&KelvaneScriptAbsent), 0, 0,      \
          nullptr, reinterpret_cast<void*>(&KelvaneScriptAbsent),                                                  \
          reinterpret_cast<void**>(&__kv_patches.m_pGrothobunnyMessages)},                                         \
         {1, 0, __kv_patch_m02, __kv_patch_name2, 2, 0, reinterpret_cast<void*>(targetbunnyClass), 65, 0,         \
          reinterpret_cast<void*>(knockedDescriptor),                                                              \
          reinterpret_cast<void*>(&__kv_patches.m_TargetbunnyOnKnockedUnconscious), nullptr},                      \
         {1, 0, __kv_patch_m03, __kv_patch_name3, 1, 0, reinterpret_cast<void*>(&KelvaneScriptAbsent), 0, 0,      \
          nullptr, reinterpret_cast<void*>(&KelvaneScriptAbsent),                                                  \
          reinterpret_cast<void**>(&__kv_patches.m_pLevelcontrolM03Messages)},                                     \
         {1, 0, __kv_patch_m10, __kv_patch_name4, 3, 0, reinterpret_cast<void*>(&KelvaneScriptAbsent), 0, 0,      \
          nullptr, reinterpret_cast<void*>(&KelvaneScriptAbsent),                                                  \
          reinterpret_cast<void**>(&__kv_patches.m_pInspectSuitcaseStateRun)}},                                    \
        nullptr,                                                                                                   \
        nullptr,                                                                                                   \
        nullptr,                                                                                                   \
        nullptr,                                                                                                   \
        {&PcPerceptionconverter_HandleBloodStainPerception, 96, 0, 0, nullptr},                                    \
        {&PcTargetbunny_OnKnockedUnconscious, 32, 0, 0, nullptr},                                                  \
        0.0f,                                                                                                      \
        0}
