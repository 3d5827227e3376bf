// Kvlib_Counter: a library class shared by the KVTEST and KVTEST2 test modules, written the way
// the behaviour scripts' shared classes are. Its code (scripttestlibrary.cpp) is compiled once;
// each module that carries the class places its own copy of the class's records in its data
// section (KVN_TEST_LIBRARY_RECORDS) and its library entry points the code at that copy
// (KvLibUse) in the same call that sets the runtime's route. Its run function counts its runs in
// the instance and in the module's statics, then sleeps 0.
#pragma once

#include "engine/script/scriptkit.h"

#include <cstdint>

struct KvLibLocals {
    int32_t m_iRuns;
    int32_t m_iPad;
};

// One module's records of the class.
struct KvLibRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_Run;
    uint16_t m_aProperties[4];
    // [0] Initialize calls, [1] runs of any instance, since the module's data was last restored.
    uint32_t m_aStatics[2];
    char m_szName[16];
};

float KvLibRun(_ScriptState* ctx);
// The descriptor the frame of the last run named (kept outside the modules' data).
const _FUNCTIONCONTROLLER* KvLibLastRunDescriptor();
void KvLibInitialize();
// Points the class's code at a module's records (the module's library entry calls it).
void KvLibUse(KvLibRecords* records);
KvLibRecords* KvLibInUse();

// The class's records in `level`'s data section, under the name `name`.
#define KVN_TEST_LIBRARY_RECORDS(level, name)                                                                   \
    KVN_SCRIPT_DATA(level) KvLibRecords name = {                                                                \
        {name.m_szName, 8, 0, &name.m_Root, nullptr, nullptr, nullptr, &KvLibInitialize, nullptr, nullptr,     \
         nullptr, nullptr, nullptr, name.m_aProperties},                                                        \
        {&name.m_Run, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                           \
        {&KvLibRun, KvFrameSize<KvLibLocals>(), 0, 0, nullptr},                                                 \
        {6, 0, 0, 0},                                                                                           \
        {0, 0},                                                                                                 \
        "Kvlib_Counter"}
