// The scene database, ZEngineDataBase: one per engine run, reached through g_pEngineData.
// So far only what the system and file objects read of it: the pause flag and the load
// progress. Scene loading, the frame and the registries are not here yet.
#pragma once

#include "engine/foundation/serializer.h"

class ZEngineDataBase : public ZSerializable {
public:
    ZEngineDataBase() = default;
    ~ZEngineDataBase() override = default;

    // Load progress of the scene being loaded (0 to 1); never moves backwards. Status 6 changes
    // nothing and gives 0. The text is not used.
    float SetAllocSequencePercent(int status, const char* text, float fraction);

    bool m_bPaused = false;        // the game is paused; the frame clock stands still
    float m_fLoadProgress = 0.0f;  // load progress last shown
};

extern ZEngineDataBase* g_pEngineData;
