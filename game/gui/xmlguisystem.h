// The GUI system as input sees it: the open windows by name, the top one, and opening windows
// and menus. It keeps only the names of the open windows; no window is loaded, laid out or
// drawn yet.
#pragma once

#include <cstdint>

class IWindowInterface {
public:
    const char* GetName() const { return m_szName; }

    char m_szName[32] = {};
};

class ZXMLGUISystem {
public:
    static constexpr int kMaxWindows = 16;

    ZXMLGUISystem() = default;
    virtual ~ZXMLGUISystem();
    ZXMLGUISystem(const ZXMLGUISystem&) = delete;
    ZXMLGUISystem& operator=(const ZXMLGUISystem&) = delete;

    // The most recently opened window, or null.
    virtual const IWindowInterface* GetTopWindow() const;
    // Puts a window of that name on top; false without a name or with 16 windows open.
    virtual bool OpenWindow(const char* name, bool activate, bool modal);
    virtual bool ActivateMenu(const char* name, bool showMouse);
    int OpenWindowCount() const { return m_iOpenWindows; }

    // The GUI system of the running game, or null.
    static ZXMLGUISystem* Instance() { return s_pInstance; }
    // Makes this system the one Instance() answers (when none is); its destructor undoes it.
    void Register();

private:
    static ZXMLGUISystem* s_pInstance;
    IWindowInterface m_aWindows[kMaxWindows];
    int32_t m_iOpenWindows = 0;
};
