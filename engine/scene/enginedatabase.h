// The scene database, ZEngineDataBase: one per engine run, reached through g_pEngineData.
// So far only what the system and file objects and the main loop use of it: the pause flag,
// the load progress, the scene's name and the scene change (a restart with the next scene).
// Scene loading, the frame and the registries are not here yet.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/foundation/serializer.h"

class ZEngineDataBase : public ZSerializable {
public:
    ZEngineDataBase() = default;
    // The scene database for a start scene.
    explicit ZEngineDataBase(const char* sceneName);
    ~ZEngineDataBase() override = default;

    const char* GetSceneName() const { return m_SceneName.GetText(); }
    // Loads the start scene (does not load anything yet).
    void StartUp();
    // Asks for a change to the named scene; ControlSceneChange carries it out.
    void LoadScene(const char* name);
    // Carries out a pending scene change: the engine restarts with the next scene
    // (NukeAndRestart), and the caller must return to the main loop at once.
    void ControlSceneChange();
    // One engine frame (does nothing yet).
    void MainLoop(bool render);

    // Load progress of the scene being loaded (0 to 1); never moves backwards. Status 6 changes
    // nothing and gives 0. The text is not used.
    float SetAllocSequencePercent(int status, const char* text, float fraction);

    bool m_bPaused = false;        // the game is paused; the frame clock stands still
    float m_fLoadProgress = 0.0f;  // load progress last shown
    MYSTR m_SceneName;
    MYSTR m_NextScene;
    bool m_bSceneChangePending = false;
};

extern ZEngineDataBase* g_pEngineData;
