#include "scripts/kvtest/scripttestmodule2.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"

namespace KvTest2 {

KVN_SCRIPT_RUNTIME(KVTEST2);
KVN_TEST_LIBRARY_RECORDS(KVTEST2, g_LibCounter);

namespace {

// The creator list: a leading word the host does not read, the classes, a null end.
struct SCreatorList2 {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[2];
};
KVN_SCRIPT_DATA(KVTEST2) SCreatorList2 s_Creators2 = {949, {&g_LibCounter.m_Class, nullptr}};
KVN_SCRIPT_DATA(KVTEST2) void* s_apImports2[716];
KVN_SCRIPT_DATA(KVTEST2) void* s_apServices2[27];
KVN_SCRIPT_DATA(KVTEST2) ScriptLibraryTables s_Tables2 = {716, 27, nullptr, s_apImports2, s_apServices2, nullptr, 0};

}  // namespace

ScriptLibraryTables* KelvaneScriptLibrary()
{
    if (!s_Tables2.m_ppCreators)
        s_Tables2.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&s_Creators2);
    ScriptRuntimeUse(&__kv_rt_records);
    KvLibUse(&g_LibCounter);
    return &s_Tables2;
}

}  // namespace KvTest2
