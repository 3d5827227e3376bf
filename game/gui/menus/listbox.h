// ZListBox: a box that shows a window of at most MaxNumberOfLines of its item lines, evenly
// spaced over its height, and scrolls it with the up and down events.
#pragma once

#include "game/gui/xmlmenu/guielement.h"

class ZBUTTON;
class ZGUIGroup;

class ZListBox : public IGUIElement {
public:
    static constexpr int kMaxLines = 16;

    // The element attributes, then Size and MaxNumberOfLines.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Keeps ItemLine definitions while fewer than sixteen are held.
    void addElement(const char* elementName, ZGUIBase* child) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // Sets up the visible lines from the scroll index, spaced by height / (visible + 1).
    void SetupGraphic();
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool on) override;
    void Clear();
    void ReleaseResources(ZResourceManager* resources) override;

    ZGUIGroup* m_apLines[kMaxLines] = {};
    int m_iLines = 0;
    float m_vSize[2] = {100.0f, 100.0f};
    int m_iMaxNumberOfLines = 3;
    int m_iVisible = 0;
    int m_iScroll = 0;
    float m_vPosition[2] = {};
    ZWINGROUP* m_pParent = nullptr;
    ZResourceManager* m_pResources = nullptr;
    ZBUTTON* m_pButton = nullptr;

private:
    void ReleaseLines();
    bool m_bLinesSetUp = false;
};
