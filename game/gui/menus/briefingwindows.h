// The game's own window types: the stand-alone briefing, which plays the mission's spoken
// briefing the first time it opens, and the online mission debrief, a standard window.
#pragma once

#include "game/gui/xmlmenu/standardwindow.h"

class ZBriefingStandalone : public ZStandardWindow {
public:
    void OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus) override;
    // The flag stops the briefing speech before the window closes.
    void CloseWindow(ZResourceManager* resources, bool stopSpeech) override;

    bool m_bSpeechStarted = false;
};

class ZWindowOnlineMissionDebrief : public ZStandardWindow {};
