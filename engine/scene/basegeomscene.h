// What scene object records and objects ask of the loaded scene: the scene database's states
// and stores, the geom buffer and the first render target. Every helper gives the neutral
// answer when the piece it asks does not exist (no database, no buffer, no render target).
#pragma once

#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"

#include <cstdint>

class CListUser;
class ZGEOM;

inline bool SceneRunTime()
{
    return g_pEngineData && g_pEngineData->RunTime();
}

inline bool SceneMinMaxLocked()
{
    return g_pEngineData && g_pEngineData->MinMaxLocked();
}

inline bool SceneRestoringGame()
{
    return g_pEngineData && g_pEngineData->m_bRestoringGame;
}

inline bool SceneResourcesDisabled()
{
    return g_pEngineData && g_pEngineData->ResourcesDisabled();
}

inline CListUser* SceneLightTable()
{
    return g_pEngineData ? g_pEngineData->m_pLightTable : nullptr;
}

inline bool SceneInStaticBuffer(const void* p)
{
    if (!g_pEngineData || !g_pEngineData->m_pStaticBuffer || !p)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    return bytes >= g_pEngineData->m_pStaticBuffer && bytes < g_pEngineData->m_pStaticBuffer + g_pEngineData->m_lStaticSize;
}

// Frees text or data unless it lies inside the scene's static buffer.
inline void SceneDeleteCheck(const void* p)
{
    if (g_pEngineData) {
        g_pEngineData->DeleteCheck(const_cast<void*>(p));
        return;
    }
    delete[] static_cast<const uint8_t*>(p);
}

// The scene's root object (a room), or null.
ZGEOM* SceneRoot();

inline ZRender* SceneRenderTarget()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}
