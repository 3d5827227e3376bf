// The in-game list of the info display's messages: a short list of the last few on the pause
// screen (a button to the full list) and the full list, each message in the colours of its kind.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/xmlmenu/windowactions.h"

class ZTK3InfoList : public ZOpenWindow {
public:
    static constexpr int kGroups = 20;
    static constexpr int kShortLimit = 4;
    static constexpr int kFullLimit = 13;

    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // The full list only silences the click; the short list opens its window.
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // Only the short list shows its own label.
    void SetText() override;

    // The info display's messages now; tests stand in for it.
    virtual int MessageCount();
    virtual const ZInfoDisplay::sInfoStruct* Message(int i);
    // The lines a message's text wrapped to in its group.
    virtual int WrappedLines(ZWINGROUP* group);

    // The line count after one message that wrapped to `lines` lines was placed at line `count`;
    // *clear tells whether a short list has no room left for it and shows it empty.
    static int NextLine(bool shortList, int count, int lines, bool* clear);
    // The colour set's name for a message kind.
    static const char* KindColors(int kind);

    bool m_bShortList = false;
    int m_iShown = 0;
    zstring m_aTexts[kGroups];
    float m_afY[kGroups] = {};
    ZWINGROUP* m_apGroups[kGroups] = {};
    ZResourceManager* m_pResources = nullptr;
};
