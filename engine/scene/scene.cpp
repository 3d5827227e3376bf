/*
 * Keeps a pending request, a loaded flag and a name, from which GetToDo derives the next action.
 * The request stays pending until the matching notify call clears it.
 */
#include "engine/scene/scene.h"

ZScene::~ZScene()
{
    delete[] m_pLoadData;
}

void ZScene::Load(const char* name)
{
    m_bRequest = true;
    int i = 0;
    for (; name && name[i] && i < kNameSize - 1; ++i)
        m_szName[i] = name[i] == '/' ? '\\' : name[i];
    m_szName[i] = '\0';
}

void ZScene::Unload()
{
    // With nothing loaded this cancels a pending load.
    m_bRequest = m_bLoaded;
    m_szName[0] = '\0';
}

void ZScene::LoadDoneNotify(char* data)
{
    m_pLoadData = data;
    m_bRequest = false;
    m_bLoaded = true;
}

void ZScene::UnloadDoneNotify()
{
    m_bRequest = false;
    m_bLoaded = false;
    delete[] m_pLoadData;
    m_pLoadData = nullptr;
}

ZScene::EToDo ZScene::GetToDo() const
{
    if (!m_bRequest)
        return eNothing;
    if (!m_bLoaded)
        return eLoad;
    // Unload empties the name, so a name left here means a change of scene.
    return m_szName[0] ? eChange : eUnload;
}
