// Kvlib_TestGuard (KVLIB): a guard-like class derived from the human class for the human tests.
// Its root runs the human start and settles in its own post state, whose handler takes only
// reloaddone; its class handler notes every message it sees and takes only reload. Its table is
// the human's with slots 3, 123 and 138-140 replaced by recorders (139 answers from a list).
#include "scripts/library/kvlibmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/human.h"

namespace KvLib {

STestGuardHooks g_TestGuard;

namespace {

float GuardRootRun(_ScriptState* ctx);
float GuardPostRun(_ScriptState* ctx);
float GuardRecorder(_ScriptState* ctx);
void GuardPostMessages(_ScriptState* ctx, unsigned short id, void* payload);
void GuardClassMessages(_ScriptState* ctx, unsigned short id, void* payload);

KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_GuardRootRun = {&GuardRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_GuardPostRun = {&GuardPostRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER s_aGuardRecorders[5] = {
    {&GuardRecorder, 96, 0, 0, nullptr}, {&GuardRecorder, 96, 0, 0, nullptr}, {&GuardRecorder, 96, 0, 0, nullptr},
    {&GuardRecorder, 96, 0, 0, nullptr}, {&GuardRecorder, 96, 0, 0, nullptr}};
KVN_SCRIPT_DATA(KVLIB) _FUNCTIONCONTROLLER* s_apGuardTable[kHmSlots];
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_GuardRoot = {&s_GuardRootRun, nullptr, nullptr, nullptr, s_apGuardTable,
                                                       1, 4, kHmSlots, nullptr, nullptr};
KVN_SCRIPT_DATA(KVLIB) _STATECONTROLLER s_GuardPost = {&s_GuardPostRun, nullptr, nullptr, &GuardPostMessages,
                                                       s_apGuardTable, 2, 4, kHmSlots, &s_GuardRoot, nullptr};
KVN_SCRIPT_DATA(KVLIB) uint16_t s_aGuardProperties[6] = {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, 6, 0};
KVN_SCRIPT_DATA(KVLIB) char s_szGuard[] = "Kvlib_TestGuard";

constexpr uint32_t kRecordedSlots[5] = {3, 123, 138, 139, 140};

float GuardRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 256);
    ctx->m_ppFunctions = s_apGuardTable;
    if (HumanInUse()) {
        KVN_CALL(HumanInUse()->m_RootEnter);
    }
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(&s_GuardPost);
    ScriptFree(self->m_Header.m_pCallee);
    self->m_Header.m_pCallee = nullptr;
    self->m_Header.m_nCalleeSize = 0;
    return -2.0f;
    KVN_END_RUN();
}

float GuardPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Notes its slot; slot 139 answers the next of the list (0 past it) in the record's first word.
float GuardRecorder(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    {
        const uint32_t slot = kRecordedSlots[self->m_Header.m_pFunction - s_aGuardRecorders];
        if (g_TestGuard.m_iCalls < 64)
            g_TestGuard.m_alCalls[g_TestGuard.m_iCalls++] = slot;
        if (slot == 139)
            self->m_Locals.m_alWords[0] =
                g_TestGuard.m_iVisibleAt < 16 ? g_TestGuard.m_alVisible[g_TestGuard.m_iVisibleAt++] : 0u;
    }
    KVN_RETURN();
    KVN_END();
}

void GuardPostMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_reloaddone) {
        ++g_TestGuard.m_iPostTook;
        return;
    }
    KvPassOn(ctx, &s_GuardPost, id, payload);
}

void GuardClassMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (g_TestGuard.m_iClassMessages < 32)
        g_TestGuard.m_anClassMessages[g_TestGuard.m_iClassMessages++] = id;
    if (id == kScriptMsg_reload)
        return;
    KvPassToClass(ctx, id, payload);
}

}  // namespace

KVN_SCRIPT_DATA(KVLIB) _SCRIPTCREATOR g_TestGuardClass = {
    s_szGuard,           sizeof(SHumanVars), sizeof(SBasefuncStateVars), &s_GuardRoot, nullptr, nullptr,
    &GuardClassMessages, nullptr,            nullptr,                    &Alllevels_Human_Imports, nullptr,
    nullptr,             nullptr,            s_aGuardProperties};

_STATECONTROLLER* TestGuardPostState()
{
    return &s_GuardPost;
}

_FUNCTIONCONTROLLER* TestGuardRecorder(uint32_t slot)
{
    for (int i = 0; i < 5; ++i) {
        if (kRecordedSlots[i] == slot)
            return &s_aGuardRecorders[i];
    }
    return nullptr;
}

void TestGuardUse(SHumanRecords* human)
{
    g_TestGuardClass.m_pBase = human ? &human->m_Class : nullptr;
    // Its block is the human's: the human's pointer map describes it.
    s_GuardRoot.m_pPointerMap = human ? human->m_aPointerMap : nullptr;
    for (uint32_t i = 0; i < kHmSlots; ++i)
        s_apGuardTable[i] = human ? human->m_apFunctions[i] : nullptr;
    for (int i = 0; i < 5; ++i)
        s_apGuardTable[kRecordedSlots[i]] = &s_aGuardRecorders[i];
}

}  // namespace KvLib
