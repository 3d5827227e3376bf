#include "engine/scene/enginedatabase.h"

ZEngineDataBase* g_pEngineData = nullptr;

float ZEngineDataBase::SetAllocSequencePercent(int status, const char*, float fraction)
{
    if (status == 6)
        return 0.0f;
    if (fraction > m_fLoadProgress + 0.002f)
        m_fLoadProgress = fraction > 1.0f ? 1.0f : fraction;
    return m_fLoadProgress;
}

void ZEngineDataBase::DeleteCheck(void* p)
{
    if (!p)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(p);
    if (m_pStaticBuffer && bytes >= m_pStaticBuffer && bytes < m_pStaticBuffer + m_lStaticSize)
        return;
    delete[] bytes;
}
