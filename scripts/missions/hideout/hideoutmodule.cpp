// The HIDEOUT module's section: its runtime records, patch rows, library records, import and
// service tables and its class list, and the entry every attach calls.
#include "scripts/missions/hideout/hideoutmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptpatchkit.h"
#include "engine/script/scriptsection.h"
#include "scripts/missions/missionframe.h"

namespace Hideout {

namespace {

KVN_SCRIPT_RUNTIME(HIDEOUT);
KVN_LIBRARY_RECORDS(HIDEOUT, s_Library);
KVN_SCRIPT_DATA(HIDEOUT) void* s_apImports[716];
KVN_SCRIPT_DATA(HIDEOUT) void* s_apServices[kScriptServiceCount];

struct SClassList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[kClasses + 1];
};
// The level's own order (it decides the order of Initialize and of the statics in a save).
KVN_SCRIPT_DATA(HIDEOUT) SClassList s_Classes = {
    kMissionClassListTag,
    {&s_Library.m_Baseboid.m_Class, &s_Library.m_Bird.m_Class, &s_Library.m_Rat.m_Class, &g_Levelcontrol.m_Class, &g_Canary.m_Class,
     &g_Happyrat.m_Class,
     &s_Library.m_Levelcontrol.m_Class, &s_Library.m_Perceptionconverter.m_Class, &s_Library.m_Basefunc.m_Class,
     &s_Library.m_Car.m_Class, &s_Library.m_Human.m_Class, &s_Library.m_Civilian.m_Class, &s_Library.m_Armed.m_Class,
     &s_Library.m_Guard.m_Class, nullptr}};
KVN_SCRIPT_DATA(HIDEOUT) ScriptLibraryTables s_Tables = {716, kScriptServiceCount, nullptr, s_apImports,
                                                         s_apServices, nullptr, 0};
// The patch rows every module carries; only the perception converter's has its class here.
KVN_SCRIPT_PATCHES(HIDEOUT, &s_Library.m_Perceptionconverter.m_Class, &Alllevels_Perceptionconverter_ProcessMessage,
                   static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<ScriptMessageHandler>(nullptr),
                   static_cast<_STATECONTROLLER*>(nullptr), static_cast<_SCRIPTCREATOR*>(nullptr),
                   static_cast<ScriptMessageHandler>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   static_cast<ScriptFunction>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr), SScriptPatchVars{});

}  // namespace

SLibraryRecords& Library()
{
    return s_Library;
}

const uint64_t* ClassList()
{
    return &s_Classes.m_lTag;
}

ScriptLibraryTables* KelvaneScriptLibrary()
{
    if (!s_Tables.m_ppCreators) {
        s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&s_Classes);
        s_Tables.m_pPatches = __kv_patches.m_aRows;
        s_Tables.m_lPatchCount = kScriptPatchRows;
    }
    ScriptRuntimeUse(&__kv_rt_records);
    ScriptPatchesUse(&__kv_patches, s_apImports);
    LibraryUse(&s_Library, s_apImports);
    LevelcontrolUse(s_Library);
    CanaryUse(s_Library);
    HappyratUse(s_Library);
    static const bool s_bChecked = MissionClassListCheck(kLibModHideout, s_Library, &s_Classes.m_lTag, kClasses);
    (void)s_bChecked;
    return &s_Tables;
}

}  // namespace Hideout
