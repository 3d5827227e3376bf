// The scene database, ZEngineDataBase: one per engine run, reached through g_pEngineData.
// So far only what the system and file objects and the scene object records read of it: the
// pause flag, the load progress, the scene's object memory, root, static buffer and light lists,
// the run-time and bounds-lock states. Scene loading, the frame and the registries are not here
// yet.
#pragma once

#include "engine/foundation/serializer.h"

#include <cstdint>

class ZGeomBuffer;
class ZROOM;
class CListUser;

class ZEngineDataBase : public ZSerializable {
public:
    ZEngineDataBase() = default;
    ~ZEngineDataBase() override = default;

    // Load progress of the scene being loaded (0 to 1); never moves backwards. Status 6 changes
    // nothing and gives 0. The text is not used.
    float SetAllocSequencePercent(int status, const char* text, float fraction);

    uint8_t* GetStaticBuffer() const { return m_pStaticBuffer; }
    void LockMinMax() { ++m_iMinMaxLock; }
    void UnlockMinMax() { --m_iMinMaxLock; }
    bool MinMaxLocked() const { return m_iMinMaxLock > 0; }
    bool RunTime() const { return m_bRunTime; }
    void MarkRunTime() { m_bRunTime = true; }
    void MarkNonRunTime() { m_bRunTime = false; }
    void EnableResources()
    {
        if (m_iResourcesDisabled > 0)
            --m_iResourcesDisabled;
    }
    void DisableResources() { ++m_iResourcesDisabled; }
    bool ResourcesDisabled() const { return m_iResourcesDisabled != 0; }
    // Frees p unless it is null or lies inside the static buffer.
    void DeleteCheck(void* p);

    bool m_bRestoringGame = false;  // a saved game is being restored
    ZGeomBuffer* m_pGeomBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
    bool m_bPaused = false;        // the game is paused; the frame clock stands still
    bool m_bRunTime = false;
    int m_iMinMaxLock = 0;
    uint8_t* m_pStaticBuffer = nullptr;
    uint32_t m_lStaticSize = 0;
    CListUser* m_pLightTable = nullptr;
    int m_iResourcesDisabled = 0;
    float m_fLoadProgress = 0.0f;  // load progress last shown
};

extern ZEngineDataBase* g_pEngineData;
