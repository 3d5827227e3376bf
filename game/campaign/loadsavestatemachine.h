// ZLoadSaveStateMachine: the base of the menu elements that run one save-device operation while
// they show a message. A step runs its check, action and complete states in order, each only when
// it has a message (the check state also when none has one): it shows the state's message, acts
// on the third frame, waits at least two seconds (not under the engine option
// "DisableMenuTimers") and then either opens the follow-up window for the device's status
// (finished) or goes on. Input dialogs stay forbidden from Setup until the step finishes, reaches
// its complete state or is released.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/menus/menutextblocks.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class ZTK3SaveBase;

class ZLoadSaveStateMachine : public ZTK3FormatTextBlock {
public:
    enum EState : int { kStart = 0, kCheck = 0, kAction = 1, kComplete = 2, kDone = 3 };
    static constexpr int kStates = 3;
    // The least time a state stays current, in seconds of frame time.
    static constexpr float kWait = 2.0f;

    struct SState {
        zstring m_Message;   // a key of "AllLevels/Interface"; empty skips the state
        bool m_bShowPending = true;
        bool m_bActionPending = true;
        int32_t m_iNext = kDone;
    };

    // "Window", "Scene", "ReplayScene", "CheckMessage", "ActionMessage", "CompleteMessage" and
    // "PushOnStack" (exactly "True" or "False").
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    void Update(bool selected) override;
    // Shows the current state's message again (the group is new after each Setup).
    void SetText() override;

    // The state's operation: `start` on its third frame, then once after the wait; true when the
    // step opened its follow-up window and is finished.
    virtual bool DoStateAction(EState state, bool start) = 0;
    // Rolls back to "Window", else closes this window when there is no "Scene", else loads the
    // scene (the replay scene, with the suitcase emptied, for a level completed before).
    virtual void Complete();
    virtual void InitCheck() {}
    virtual void SaveDeviceUpdate() {}

    // Whether `window` names a follow-up window: a status whose window the menu data leave unset
    // has no route, and the step goes on as for a status without one.
    static bool Named(const zstring* window);
    // Opens `window` with push and marks the step finished; false (nothing opened) when unnamed.
    bool Route(const zstring* window);
    // Route at InitCheck time: the step ends there, dialogs allowed again.
    void RouteNow(const zstring* window);
    // Complete at InitCheck time: the step ends there.
    void CompleteNow();
    // RouteNow for a window, else CompleteNow.
    void RouteOrComplete(const zstring* window);
    // Reads each window attribute of the list into its text.
    static void ReadWindows(const char** attributes, std::initializer_list<std::pair<zstring*, const char*>> windows);
    // Whether the engine option is set.
    static bool EngineOption(const char* name);
    static void AllowDialogs(bool allowed);

    SState m_aStates[kStates];
    int32_t m_iState = kCheck;
    float m_fElapsed = 0.0f;
    int32_t m_iStatus = 0;
    int32_t m_iFrames = 0;
    zstring m_Window;
    zstring m_Scene;
    zstring m_ReplayScene;
    ZTK3SaveBase* m_pDevice = nullptr;
    bool m_bPushOnStack = true;
    bool m_bFinished = false;
    bool m_bFirstUpdate = true;

private:
    void NextState();
};
