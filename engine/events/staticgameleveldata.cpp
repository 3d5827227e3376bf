/*
 * Keeps one heap instance owning one data block; Load ignores the block already held, which would
 * otherwise be freed while still in use.
 */
#include "engine/events/staticgameleveldata.h"

ZStaticGameLevelData* ZStaticGameLevelData::m_Instance = nullptr;

ZStaticGameLevelData* ZStaticGameLevelData::Create()
{
    delete m_Instance;
    m_Instance = new ZStaticGameLevelData();
    return m_Instance;
}

void ZStaticGameLevelData::Destroy()
{
    delete m_Instance;
    m_Instance = nullptr;
}

void ZStaticGameLevelData::Load(unsigned char* data)
{
    if (data == m_pData)
        return;
    delete[] m_pData;
    m_pData = data;
}
