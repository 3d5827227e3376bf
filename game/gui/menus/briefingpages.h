// The briefing's long texts: a target's page (its picture, who or what it is, its details and a
// scrolling description), the handler's spoken briefing as a scrolling subtitle, and the arrows
// that page either of them.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/navigator.h"

class ZTextSlider;

// An element that shows its text through the text slider nested in it, a page at a time.
class ZTK3GuiElementContainingTextSlider : public IGUIElement {
public:
    enum EDirection { kDownwards = 0, kUpwards = 1 };

    // The first nested GuiElement that is a text slider becomes the element's slider.
    void addElement(const char* elementName, ZGUIBase* child) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // Turns one page in the direction it is going; at the top or the bottom the direction turns.
    // Nothing when the whole text shows.
    virtual void FlipPage();
    // The slider holds more lines than it shows.
    bool Pages() const;
    // Sets the slider up at a position in a colour set with a line count and shows the text.
    void ShowInSlider(const float* position, const char* colorSet, int lines, const char* text,
                      ZResourceManager* resources, ZWINGROUP* parent);

    ZTextSlider* m_pSlider = nullptr;
    int m_iDirection = kDownwards;
};

// A target's page; the sub-window it opens in is named by the objective's number.
class ZTK3BriefingDetail : public ZTK3GuiElementContainingTextSlider {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // "<localized name> <text>\n" upper-cased for an objective's field that exists, else empty.
    static zstring AppendDetail(const char* objective, const char* name);
    // The picture's graphic name for an objective of the current level.
    static zstring PictureName(int number, const char* objective);

    zstring m_Objective;
    zstring m_Picture;
    zstring m_Name;
    zstring m_Details;
    ZWINGROUP* m_pPicture = nullptr;
    ZWINGROUP* m_pNameGroup = nullptr;
    ZWINGROUP* m_pDetailsGroup = nullptr;
    ZResourceManager* m_pResources = nullptr;
};

// The handler's spoken briefing: plays it and shows its subtitles joined in the slider.
class ZTK3VelisseSpeech : public ZTK3GuiElementContainingTextSlider {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // The speech's subtitles 1, 2, ... up to the first missing one, each followed by a blank.
    static zstring JoinedSpeech();

    zstring m_Speech;
};

// The arrows beside a target page or the speech: shown while there is more to see that way.
class ZTK3DetailUpDown : public ZNavigator {
public:
    enum EPaging { kNoPaging = 0, kPagingDown = 1, kPagingUp = 2 };

    void readParams(const char** attributes, ZMenuElements* elements) override;
    // The element TargetName names ("BriefingDetail" in the top sub-window, "VelisseSpeech" in
    // the top window); none for another name.
    void SetupMembers();
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    void ShowArrow(bool on);

    zstring m_TargetName;
    ZTK3GuiElementContainingTextSlider* m_pTarget = nullptr;
    bool m_bShown = false;
    static int m_iCurrentIdx;
};

class ZTK3DetailDown : public ZTK3DetailUpDown {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
};

class ZTK3DetailUp : public ZTK3DetailUpDown {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
};
