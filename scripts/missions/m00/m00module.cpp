// The M00 module's section: its runtime records, patch rows, library records, import and service
// tables and its class list, and the entry every attach calls.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptpatchkit.h"
#include "engine/script/scriptsection.h"

namespace M00 {

KVN_LIBRARY_RECORDS(M00, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M00);
KVN_SCRIPT_DATA(M00) void* s_apImports[716];
KVN_SCRIPT_DATA(M00) void* s_apServices[kScriptServiceCount];

struct SClassList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[kClasses + 1];
};
#define KVN_M00_LEAST_(i) &g_aLeastForms[i].m_Class
// The level's own order (it decides the order of Initialize and of the statics in a save).
KVN_SCRIPT_DATA(M00) SClassList s_Classes = {
    kMissionClassListTag,
    {&g_Library.m_Baseboid.m_Class,
     &g_Library.m_Bird.m_Class,
     &g_Library.m_Useable.m_aClasses[kUseObject].m_Class,
     &g_Library.m_Useable.m_aClasses[kUsePiss].m_Class,
     &g_Library.m_Useable.m_aClasses[kUseSitdown].m_Class,
     &g_Library.m_Useable.m_aClasses[kUseSmoking].m_Class,
     &g_Library.m_Useable.m_aClasses[kUseWait].m_Class,
     &g_Library.m_Useable.m_aClasses[kUsePlayanim].m_Class,
     &g_Library.m_Useable.m_aClasses[kUseWaypointnotify].m_Class,
     &g_Levelcontrol.m_Class,
     KVN_M00_LEAST_(kM00Basebird),
     KVN_M00_LEAST_(kM00Peckingbird),
     KVN_M00_LEAST_(kM00Entrancebird),
     KVN_M00_LEAST_(kM00Entrancebirdsgroundbox),
     KVN_M00_LEAST_(kM00Gangstabase),
     KVN_M00_LEAST_(kM00Talkinggangstac),
     KVN_M00_LEAST_(kM00Talkinggangstab),
     KVN_M00_LEAST_(kM00Friskguard),
     KVN_M00_LEAST_(kM00Torturegangster),
     KVN_M00_LEAST_(kM00Lawyer),
     KVN_M00_LEAST_(kM00Testergangster01),
     KVN_M00_LEAST_(kM00Sittinggangster),
     KVN_M00_LEAST_(kM00Playinggangster),
     KVN_M00_LEAST_(kM00Tensiongangster),
     KVN_M00_LEAST_(kM00Pissinggangster),
     KVN_M00_LEAST_(kM00Gateguard),
     KVN_M00_LEAST_(kM00Sniper),
     KVN_M00_LEAST_(kM00Chemist),
     KVN_M00_LEAST_(kM00Druggirl),
     KVN_M00_LEAST_(kM00Druglabgangster),
     KVN_M00_LEAST_(kM00Swingking),
     KVN_M00_LEAST_(kM00Secretary),
     KVN_M00_LEAST_(kM00Flirtingguard),
     KVN_M00_LEAST_(kM00Outsidepatrol),
     KVN_M00_LEAST_(kM00Guardinelevator),
     KVN_M00_LEAST_(kM00Scoop),
     KVN_M00_LEAST_(kM00Scoopsvictim),
     KVN_M00_LEAST_(kM00Scoopsguards),
     KVN_M00_LEAST_(kM00Scoopsbiatch),
     &g_Library.m_Levelcontrol.m_Class,
     &g_Library.m_Perceptionconverter.m_Class,
     &g_Library.m_Basefunc.m_Class,
     &g_Library.m_Car.m_Class,
     &g_Library.m_Human.m_Class,
     &g_Library.m_Civilian.m_Class,
     &g_Library.m_Armed.m_Class,
     &g_Library.m_Guard.m_Class,
     nullptr}};
#undef KVN_M00_LEAST_
KVN_SCRIPT_DATA(M00) ScriptLibraryTables s_Tables = {716, kScriptServiceCount, nullptr, s_apImports, s_apServices,
                                                     nullptr, 0};
// The patch rows every module carries; only the perception converter's has its class here.
KVN_SCRIPT_PATCHES(M00, &g_Library.m_Perceptionconverter.m_Class, &Alllevels_Perceptionconverter_ProcessMessage,
                   static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   static_cast<_SCRIPTCREATOR*>(nullptr), static_cast<ScriptMessageHandler>(nullptr),
                   static_cast<_STATECONTROLLER*>(nullptr), static_cast<_SCRIPTCREATOR*>(nullptr),
                   static_cast<ScriptMessageHandler>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   static_cast<ScriptFunction>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr), SScriptPatchVars{});

}  // namespace

SLibraryRecords& Library()
{
    return g_Library;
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
    LibraryUse(&g_Library, s_apImports);
    LevelcontrolUse(g_Library);
    LeastFormsUse(g_Library);
    static const bool s_bChecked = MissionClassListCheck(kLibModM00, g_Library, &s_Classes.m_lTag, kClasses);
    (void)s_bChecked;
    return &s_Tables;
}

}  // namespace M00
