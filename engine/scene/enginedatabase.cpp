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
