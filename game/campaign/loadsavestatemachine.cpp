/*
 * Drives a menu text block that steps through up to three messages (check, action, complete) while
 * a save or load runs, and then moves on to a window or scene. Setup picks the first state that
 * has a message, and Update advances it call by call: show the text, start the state's action,
 * poll the save device, finish the action after a wait. NextState follows the links between states
 * and calls Complete once they run out. System dialogs are disallowed from Setup on, and the paths
 * that end the machine allow them again.
 */
#include "game/campaign/loadsavestatemachine.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "host/input/sysinput.h"

void ZLoadSaveStateMachine::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTK3FormatTextBlock::readParams(attributes, elements);
    ReadText(m_Window, "Window", attributes);
    ReadText(m_Scene, "Scene", attributes);
    ReadText(m_ReplayScene, "ReplayScene", attributes);
    ReadText(m_aStates[kCheck].m_Message, "CheckMessage", attributes);
    ReadText(m_aStates[kAction].m_Message, "ActionMessage", attributes);
    ReadText(m_aStates[kComplete].m_Message, "CompleteMessage", attributes);
    ReadBool(m_bPushOnStack, attributes, "PushOnStack");
}

void ZLoadSaveStateMachine::ReadWindows(const char** attributes,
                                        std::initializer_list<std::pair<zstring*, const char*>> windows)
{
    for (const auto& [text, name] : windows)
        ReadText(*text, name, attributes);
}

bool ZLoadSaveStateMachine::EngineOption(const char* name)
{
    return g_pSysInterface && g_pSysInterface->GetOption(name);
}

void ZLoadSaveStateMachine::AllowDialogs(bool allowed)
{
    if (SysInput::instance)
        SysInput::instance->IsDialogAllowed(allowed);
}

ZGUIElementLink ZLoadSaveStateMachine::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    AllowDialogs(false);
    m_bFinished = false;
    m_bFirstUpdate = true;
    m_iFrames = 0;
    m_fElapsed = 0.0f;
    m_iStatus = 0;
    // Both pending flags are armed here and NextState does not re-arm them, so a state shows its
    // text and starts its action once per Setup. States without a message are skipped when
    // choosing the start; with no message at all it stays kCheck.
    for (int i = 0; i < kStates; ++i) {
        m_aStates[i].m_bShowPending = true;
        m_aStates[i].m_bActionPending = true;
        m_aStates[i].m_iNext = i + 1;
    }
    m_iState = kCheck;
    for (int i = 0; i < kStates; ++i)
        if (!m_aStates[i].m_Message.empty()) {
            m_iState = i;
            break;
        }
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    m_pDevice = store ? store->SaveDevice() : nullptr;
    m_Shown = "";
    return ZTK3FormatTextBlock::Setup(position, resources, parent);
}

void ZLoadSaveStateMachine::ReleaseResources(ZResourceManager* resources)
{
    ZTK3FormatTextBlock::ReleaseResources(resources);
    // Also covers a window torn down before the machine has finished, which would otherwise leave
    // dialogs disallowed.
    AllowDialogs(true);
}

void ZLoadSaveStateMachine::SetText()
{
    Show(m_Shown.c_str());
}

// One step per call: the first runs InitCheck, the second shows the message, the third and fourth
// only count frames, and the fifth starts the action. The message thus has time to appear before
// the action begins.
void ZLoadSaveStateMachine::Update(bool)
{
    if (m_bFinished || m_iState < 0 || m_iState >= kDone)
        return;
    if (m_bFirstUpdate) {
        m_bFirstUpdate = false;
        InitCheck();
        return;
    }
    m_fElapsed += MenuFrameTime();
    SState& state = m_aStates[m_iState];
    if (state.m_bShowPending) {
        Show(MenuLocalText("AllLevels/Interface", state.m_Message.c_str()));
        state.m_bShowPending = false;
        return;
    }
    if (state.m_bActionPending) {
        if (m_iFrames >= 2) {
            state.m_bActionPending = false;
            DoStateAction(EState(m_iState), true);
        } else {
            ++m_iFrames;
        }
        return;
    }
    SaveDeviceUpdate();
    // m_fElapsed runs from the start of the state, not of the action, so the frames spent showing
    // the text count towards kWait. The DisableMenuTimers option drops the wait.
    if (!(m_fElapsed > kWait) && !EngineOption("DisableMenuTimers"))
        return;
    // True ends the machine here, without NextState or Complete. The result overwrites
    // m_bFinished, so an action that has called RouteNow or CompleteNow in this phase must return
    // true, or the machine carries on.
    m_bFinished = DoStateAction(EState(m_iState), false);
    if (m_bFinished) {
        AllowDialogs(true);
        return;
    }
    NextState();
}

void ZLoadSaveStateMachine::NextState()
{
    m_fElapsed = 0.0f;
    m_iFrames = 0;
    // States with an empty message are passed over together with their action: without an
    // ActionMessage, kAction is never entered from here.
    do
        m_iState = m_aStates[m_iState].m_iNext;
    while (m_iState >= 0 && m_iState < kDone && m_aStates[m_iState].m_Message.empty());
    if (m_iState == kComplete)
        AllowDialogs(true);
    if (m_iState < 0 || m_iState >= kDone) {
        m_iState = kDone;
        AllowDialogs(true);
        Complete();
    }
}

// Window wins over Scene, and with neither the current window closes. ReplayScene matters only
// when Scene is set too: it replaces Scene for a level completed before, after the suitcase is
// emptied.
void ZLoadSaveStateMachine::Complete()
{
    if (!m_Window.empty()) {
        RollBackIfOnStack(m_Window.c_str(), m_bPushOnStack, false);
        return;
    }
    if (m_Scene.empty()) {
        CloseWindow(false);
        return;
    }
    zstring scene = m_Scene;
    ZLevelLinking* linking = MenuLevelLinking();
    if (!m_ReplayScene.empty() && linking && linking->Active().current_level_completed_before) {
        linking->ClearSuitcase();
        scene = m_ReplayScene;
    }
    LoadNextScene(scene.c_str());
}

bool ZLoadSaveStateMachine::Named(const zstring* window)
{
    return window && !window->empty();
}

// Opens the window but leaves the machine running; RouteNow also finishes it. A null or empty name
// opens nothing and returns false.
bool ZLoadSaveStateMachine::Route(const zstring* window)
{
    if (!Named(window))
        return false;
    OpenWindow(window->c_str(), true, false);
    return true;
}

void ZLoadSaveStateMachine::RouteNow(const zstring* window)
{
    if (!Route(window))
        return;
    m_bFinished = true;
    AllowDialogs(true);
}

void ZLoadSaveStateMachine::CompleteNow()
{
    m_bFinished = true;
    AllowDialogs(true);
    Complete();
}

// Without a named window, the ending falls back to the Window, Scene or close choice in Complete.
void ZLoadSaveStateMachine::RouteOrComplete(const zstring* window)
{
    if (Named(window))
        RouteNow(window);
    else
        CompleteNow();
}
