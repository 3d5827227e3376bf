// The navigators that move between menu windows: open a window (or roll back to one), on a press
// or after a time; close the top window or all; show a window inside a component window; quit
// the game; and close a test window when nobody answers it.
#pragma once

#include "game/gui/xmlmenu/navigator.h"

class ZOpenWindow : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // With keyboard prompts, select counts as Start for an element that Start activates.
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // Opens Window, or rolls back to it, on the game's GUI system.
    virtual void Execute();

    zstring m_Window;
    bool m_bPushOnStack = true;
    bool m_bResetStack = false;
    bool m_bRollBack = false;
    zstring m_PushWindow;
    bool m_bKeepRollbackWindow = false;
};

// Opens its window once Time seconds of frame time have passed since its window was set up, and
// on every frame after that while the window is still updated; at once under the engine option
// DisableMenuTimers. It shows nothing and never holds the focus.
class ZOpenWindowTimer : public ZOpenWindow {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    bool SetFocus(bool) override { return false; }

    float m_fTime = 5.0f;
    float m_fElapsed = 0.0f;
};

class ZOpenRenderTestTimer : public ZOpenWindowTimer {};

class ZCloseWindow : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;

    bool m_bCloseAll = false;
    bool m_bCancel = false;
};

// The message windows' close buttons: they cancel when asked to and close nothing.
class ZCloseAndDeleteTextMessage : public ZCloseWindow {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZCloseAndDeleteVoiceMessage : public ZCloseAndDeleteTextMessage {};

class ZOpenSubwindow : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // Pushed look while its subwindow is the one shown.
    void Update(bool selected) override;
    const char* GetWindow() override { return m_szWindow; }

    char m_szWindow[kNameSize] = {};
    bool m_bResetStack = false;
};

class ZQuitGame : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

// Closes its window after Timeout seconds of frame time (at once under DisableMenuTimers), then
// counts again; select closes it too, other events only silence the button sound.
class ZCloseTestWindowTimeout : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Starts the count afresh each time the window is set up.
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;

    float m_fTimeout = 0.0f;
    float m_fElapsed = 0.0f;
    bool m_bCloseAll = false;
    bool m_bCancel = false;
};
