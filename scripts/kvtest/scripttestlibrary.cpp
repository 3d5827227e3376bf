/*
 * Keeps one compiled class body working for several modules: KvLibUse selects the records, and the
 * static counts go to whichever module was selected last, so it must be called before the code
 * runs for another module.
 */
#include "scripts/kvtest/scripttestlibrary.h"

namespace {

KvLibRecords* s_pLibRecords = nullptr;
const _FUNCTIONCONTROLLER* s_pLastRun = nullptr;

}  // namespace

void KvLibUse(KvLibRecords* records)
{
    s_pLibRecords = records;
}

const _FUNCTIONCONTROLLER* KvLibLastRunDescriptor()
{
    return s_pLastRun;
}

KvLibRecords* KvLibInUse()
{
    return s_pLibRecords;
}

void KvLibInitialize()
{
    if (s_pLibRecords)
        ++s_pLibRecords->m_aStatics[0];
}

float KvLibRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvLibLocals, 0);
    ++self->m_Locals.m_iRuns;
    s_pLastRun = self->m_Header.m_pFunction;
    if (s_pLibRecords)
        ++s_pLibRecords->m_aStatics[1];
    // An instance without variables skips this count; otherwise their first word is the counter.
    if (ctx->m_pInstanceVars)
        ++*reinterpret_cast<uint32_t*>(ctx->m_pInstanceVars);
    KVN_SLEEP(0.0f);
    KVN_END_RUN();
}
