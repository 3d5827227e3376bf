#include "engine/events/staticgameleveldata.h"

ZStaticGameLevelData* ZStaticGameLevelData::s_pInstance = nullptr;

ZStaticGameLevelData* ZStaticGameLevelData::Create()
{
    if (!s_pInstance)
        s_pInstance = new ZStaticGameLevelData();
    return s_pInstance;
}

void ZStaticGameLevelData::Destroy()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}
