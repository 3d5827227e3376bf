// The message windows for a lost game controller and a lost network cable, events on window
// groups of the menu scenes. A cable lost while the controller window shows waits until the
// player has dismissed that window with Start. They do not centre themselves on the screen or
// fill in their message texts yet.
#pragma once

#include "game/gui/xmlmenu/winevent.h"

class ZNewsPaperMissingCable : public CWinEvent<ZWINGROUP> {
public:
    void Init() override;
    // Any command closes the window.
    bool OnCommand(uint32_t command) override;
};

class ZNewsPaperMissingController : public CWinEvent<ZWINGROUP> {
public:
    void Init() override;
    bool OnWindowOpen(uint32_t, bool) override;
    bool OnWindowClose(uint32_t, bool) override;
    // Start makes its device the active controller and closes the window, then opens a pending
    // cable window. Every key is taken.
    bool OnKeyPress(uint32_t key) override;
    // "MissingCable": the cable window opens now, or after this one while it shows.
    int Command(unsigned short id, void* data) override;

    bool m_bShown = false;
    bool m_bCablePending = false;

private:
    void PushCableWindow();
};
