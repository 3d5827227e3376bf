// The message windows for a lost game controller and a lost network cable, events on window
// groups of the menu scenes. Each centres itself on the screen by its frame's outer size as it
// opens and fills in its message. A cable lost while the controller window shows waits until the
// player has dismissed that window with Start.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/gui/xmlmenu/winevent.h"

// Places the window group so that the frame's outer size stands in the middle of the screen.
void MissingWindowCentre(ZWINGROUP* group, const ZGEOMREF& frame);

class ZNewsPaperMissingCable : public CWinEvent<ZWINGROUP> {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    // Centred, with the continue prompt in its text line.
    bool OnWindowOpen(uint32_t, bool) override;
    // Any command closes the window.
    bool OnCommand(uint32_t command) override;

    ZGEOMREF m_rFrame;  // a custom frame
    ZGEOMREF m_rText;   // the text line
};

class ZNewsPaperMissingController : public CWinEvent<ZWINGROUP> {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    bool OnWindowOpen(uint32_t, bool) override;
    bool OnWindowClose(uint32_t, bool) override;
    // Start makes its device the active controller and closes the window, then opens a pending
    // cable window. Every key is taken.
    bool OnKeyPress(uint32_t key) override;
    // "MissingCable": the cable window opens now, or after this one while it shows.
    int Command(unsigned short id, void* data) override;

    ZGEOMREF m_rFrame;  // a custom frame
    bool m_bShown = false;
    bool m_bCablePending = false;

private:
    void PushCableWindow();
};
