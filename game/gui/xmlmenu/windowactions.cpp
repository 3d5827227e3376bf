/*
 * Turns a button press, or the passing of frame time, into a change of menu windows. A press
 * reaches Click, which hands the event to ZNavigator::Click and then, on the activate button,
 * opens, rolls back, closes, cancels, pushes a subwindow or raises the quit flag; the test
 * window's timeout answers to select alone. The two timed elements add up frame time in Update
 * from a count that Setup clears, then send themselves a select through their own Click, so a
 * timeout and a press take the same path. When the GUI system or the system interface is null, the
 * action is skipped.
 */
#include "game/gui/xmlmenu/windowactions.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/inputprompts.h"

namespace {

// Without a system interface the option counts as off and the timers run their full time.
bool MenuTimersDisabled()
{
    return g_pSysInterface && g_pSysInterface->GetOption("DisableMenuTimers");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ZOpenWindow::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadText(m_Window, "Window", attributes);
    ReadBool(m_bPushOnStack, attributes, "PushOnStack");
    ReadBool(m_bResetStack, attributes, "ResetStack");
    ReadBool(m_bRollBack, attributes, "RollBack");
    ReadText(m_PushWindow, "PushWindow", attributes);
    ReadBool(m_bKeepRollbackWindow, attributes, "KeepRollbackWindow");
}

void ZOpenWindow::Click(int event, int subId, ZXMLGUISystem* system)
{
    // The key that stands for Start on the keyboard is the select key.
    if (event == ZW_SELECT && m_iActivateButton == ZW_START && InputKeyboardPrompts())
        event = ZW_START;
    // The event is already translated here, so the navigator and the test below see the same
    // button.
    ZNavigator::Click(event, subId, system);
    if (event == m_iActivateButton)
        Execute();
}

// Takes the game's GUI system itself, not the one passed to Click. PushOnStack and ResetStack
// matter only for a plain open, and KeepRollbackWindow only for a rollback that also names a
// PushWindow.
void ZOpenWindow::Execute()
{
    ZXMLGUISystem* system = GameGUISystem();
    if (!system)
        return;
    if (!m_bRollBack)
        system->OpenWindow(m_Window.c_str(), m_bPushOnStack, m_bResetStack);
    else if (m_PushWindow.empty())
        system->RollBack(m_Window.c_str(), nullptr, false);
    else
        system->RollBack(m_Window.c_str(), m_PushWindow.c_str(), m_bKeepRollbackWindow);
}

// ---------------------------------------------------------------------------------------------

void ZOpenWindowTimer::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    ReadFloat(m_fTime, attributes, "Time");
}

ZGUIElementLink ZOpenWindowTimer::Setup(const float*, ZResourceManager*, ZWINGROUP*)
{
    // The element builds no controls, so the arguments go unused; clearing the count is all the
    // setup it needs.
    m_fElapsed = 0.0f;
    return ZGUIElementLink();
}

void ZOpenWindowTimer::Update(bool)
{
    m_fElapsed += MenuFrameTime();
    // The comparison is strict: with Time 5 and frames of 0.5 seconds, the tenth update reaches
    // 5.0 and does nothing, and the eleventh opens the window. Going through Click means the
    // window opens only if the activate button is select, or Start while keyboard prompts are
    // shown.
    if (m_fElapsed > m_fTime || MenuTimersDisabled())
        Click(ZW_SELECT, 0, GameGUISystem());
}

// ---------------------------------------------------------------------------------------------

void ZCloseWindow::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadBool(m_bCloseAll, attributes, "CloseAll");
    ReadBool(m_bCancel, attributes, "Cancel");
}

void ZCloseWindow::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    if (event != m_iActivateButton || !system)
        return;
    // Cancel goes out before the close; in the other order the system would get it with the window
    // already closed.
    if (m_bCancel)
        system->Cancel();
    system->CloseWindow(m_bCloseAll);
}

void ZCloseAndDeleteTextMessage::Click(int event, int subId, ZXMLGUISystem* system)
{
    // Calls the navigator directly and passes over ZCloseWindow::Click, which would also close the
    // window.
    ZNavigator::Click(event, subId, system);
    if (event == m_iActivateButton && system && m_bCancel)
        system->Cancel();
}

// ---------------------------------------------------------------------------------------------

void ZOpenSubwindow::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadText(m_szWindow, sizeof m_szWindow, "Window", attributes);
    ReadBool(m_bResetStack, attributes, "ResetStack");
}

void ZOpenSubwindow::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    if (event != m_iActivateButton || !system)
        return;
    // The subwindow goes into whichever window is on top at the time of the press; with no window
    // open, nothing happens.
    if (IWindowInterface* top = system->GetTopWindow())
        top->PushSubWindow(m_szWindow, this, true, m_bResetStack);
}

void ZOpenSubwindow::Update(bool selected)
{
    if (!m_pButton)
        return;
    // Only a pushed button is put back to normal. Setting normal without this check would wipe out
    // any other state of the button on every frame.
    if (selected)
        m_pButton->SetState(ZCONTROL::kPushed);
    else if (m_pButton->GetState() == ZCONTROL::kPushed)
        m_pButton->SetState(ZCONTROL::kNormal);
}

// ---------------------------------------------------------------------------------------------

void ZQuitGame::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    // Only raises a flag, so the click returns normally.
    if (event == m_iActivateButton && g_pSysInterface)
        g_pSysInterface->m_bQuit = true;
}

// ---------------------------------------------------------------------------------------------

void ZCloseTestWindowTimeout::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadFloat(m_fTimeout, attributes, "Timeout");
    ReadBool(m_bCloseAll, attributes, "CloseAll");
    ReadBool(m_bCancel, attributes, "Cancel");
}

ZGUIElementLink ZCloseTestWindowTimeout::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_fElapsed = 0.0f;
    // Unlike ZOpenWindowTimer, this element gets the navigator's own setup, since it can also be
    // pressed.
    return ZNavigator::Setup(position, resources, parent);
}

void ZCloseTestWindowTimeout::Update(bool)
{
    m_fElapsed += MenuFrameTime();
    if (m_fElapsed > m_fTimeout || MenuTimersDisabled()) {
        Click(ZW_SELECT, 0, GameGUISystem());
        // Cleared after the click, so if the window stays up, for instance because there is no GUI
        // system, a full Timeout passes before the next try.
        m_fElapsed = 0.0f;
    }
}

void ZCloseTestWindowTimeout::Click(int event, int subId, ZXMLGUISystem* system)
{
    // Tests for select itself and not for the activate button, because Update sends select. Other
    // events stop here and do not reach the navigator.
    if (event != ZW_SELECT) {
        ControlSetButtonSoundOff(true);
        return;
    }
    if (!system)
        return;
    if (ZWINDOWS* windows = system->GetSystem())
        windows->InvalidateView();
    ZNavigator::Click(event, subId, system);
    if (m_bCancel)
        system->Cancel();
    system->CloseWindow(m_bCloseAll);
}
