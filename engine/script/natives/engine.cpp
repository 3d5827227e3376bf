#include "engine/script/natives/engine.h"

#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"

#include <cstdint>

float Engine__Random() { return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f; }

int Engine__Randomrange(int low, int high)
{
    const float r = Engine__Random() * float(int64_t(high) - int64_t(low)) + float(low);
    // Truncation toward zero; the float may round past the 32-bit range at its ends.
    if (r >= 2147483648.0f)
        return INT32_MAX;
    if (r < -2147483648.0f)
        return INT32_MIN;
    return int32_t(r);
}

float Engine__Gettime()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) * (1.0f / 1024.0f) : 0.0f;
}

REF Engine__Getsceneval(const char* name)
{
    if (!name || !g_pEngineData)
        return 0;
    // A value the store cannot serve as an integer (a text, a float, a block) answers 0: the
    // store would stop the program on such a read.
    CSharedCom* store = g_pEngineData->GetSceneCom();
    const ComValueInfo* record = store->GetpVal(name, 0);
    if (!record || !record->m_pTypeCast || !(record->m_pTypeCast->m_lFormats & eCOMFormatInt))
        return 0;
    int value = 0;
    if (!store->GetVal(name, &value))
        value = 0;
    return REF(uint32_t(value));
}

void Engine__Setsceneval(const char* name, int value)
{
    if (name && g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal(name, value, eCOMTypeRef);
}

int Engine__Localeexists(const char* key)
{
    if (!key || !g_pEngineData || !g_pEngineData->m_pResources)
        return 0;
    return g_pEngineData->m_pResources->HasResource(key) ? 1 : 0;
}

int Engine__Isvalidvector(void*) { return 1; }
