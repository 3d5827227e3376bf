#include "scripts/library/kvlibmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"

#include <cstring>

namespace KvLib {

SReactionNote g_aNotes[64];
int g_iNotes = 0;

namespace {

// Notes the slot (found by its descriptor's place in the module's recorder row) and the record.
float RecordReaction(_ScriptState* ctx);

}  // namespace

}  // namespace KvLib

#define KVN_KVLIB_RECORDERS(level, name)                                                         \
    KVN_SCRIPT_DATA(level) _FUNCTIONCONTROLLER name[kPcSlots] = {                                 \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr},                   \
        {&KvLib::RecordReaction, KvFrameSize<SPcFilterArgs>(), 0, 0, nullptr}}

namespace KvLib {

namespace One {
KVN_SCRIPT_RUNTIME(KVLIB);
KVN_LIBRARY_RECORDS(KVLIB, s_Library);
KVN_KVLIB_RECORDERS(KVLIB, s_aRecorders);
struct SCreatorList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[2];
};
KVN_SCRIPT_DATA(KVLIB) SCreatorList s_Creators = {952, {&s_Library.m_Perceptionconverter.m_Class, nullptr}};
KVN_SCRIPT_DATA(KVLIB) void* s_apImports[716];
KVN_SCRIPT_DATA(KVLIB) void* s_apServices[27];
KVN_SCRIPT_DATA(KVLIB) ScriptLibraryTables s_Tables = {716, 27, nullptr, s_apImports, s_apServices, nullptr, 0};
}  // namespace One

namespace Two {
KVN_SCRIPT_RUNTIME(KVLIB2);
KVN_LIBRARY_RECORDS(KVLIB2, s_Library);
KVN_KVLIB_RECORDERS(KVLIB2, s_aRecorders);
struct SCreatorList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[2];
};
KVN_SCRIPT_DATA(KVLIB2) SCreatorList s_Creators = {953, {&s_Library.m_Perceptionconverter.m_Class, nullptr}};
KVN_SCRIPT_DATA(KVLIB2) void* s_apImports[716];
KVN_SCRIPT_DATA(KVLIB2) void* s_apServices[27];
KVN_SCRIPT_DATA(KVLIB2) ScriptLibraryTables s_Tables = {716, 27, nullptr, s_apImports, s_apServices, nullptr, 0};
}  // namespace Two

namespace {

_FUNCTIONCONTROLLER* s_pRecordersInUse = nullptr;

float RecordReaction(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, 0);
    if (s_pRecordersInUse && g_iNotes < 64) {
        SReactionNote& n = g_aNotes[g_iNotes++];
        n = {};
        n.m_lSlot = static_cast<uint32_t>(self->m_Header.m_pFunction - s_pRecordersInUse);
        if (self->m_Locals.m_pRecord && n.m_lSlot != 9 && n.m_lSlot != 0 && n.m_lSlot != 2 && n.m_lSlot != 10 &&
            n.m_lSlot != 3)
            std::memcpy(&n.m_Record, self->m_Locals.m_pRecord, sizeof n.m_Record);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

ScriptLibraryTables* KelvaneScriptLibrary()
{
    if (!One::s_Tables.m_ppCreators)
        One::s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&One::s_Creators);
    ScriptRuntimeUse(&One::__kv_rt_records);
    LibraryUse(&One::s_Library, One::s_apImports);
    s_pRecordersInUse = One::s_aRecorders;
    return &One::s_Tables;
}

ScriptLibraryTables* KelvaneScriptLibrary2()
{
    if (!Two::s_Tables.m_ppCreators)
        Two::s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&Two::s_Creators);
    ScriptRuntimeUse(&Two::__kv_rt_records);
    LibraryUse(&Two::s_Library, Two::s_apImports);
    s_pRecordersInUse = Two::s_aRecorders;
    return &Two::s_Tables;
}

SModule Module1()
{
    return {&One::s_Library, One::s_aRecorders};
}

SModule Module2()
{
    return {&Two::s_Library, Two::s_aRecorders};
}

}  // namespace KvLib
