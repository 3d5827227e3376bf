// IGUIElement: the base of every GuiElement of the menu files. An element owns no window objects:
// it borrows them from the resource manager's pools in Setup and gives them back in
// ReleaseResources. Its controls carry ids made from the element's id (its index in the menu
// definitions) and a sub-index: control id = element id + sub-index * 65536.
#pragma once

#include "game/gui/xmlmenu/guibase.h"

class ZButtonGraphic;
class ZCONTROL;
class ZLINEOBJ;
class ZColorSet;
class ZResourceManager;
class ZWINGROUP;
class ZXMLGUISystem;
class zstring;

// What Setup gives the window: the element's size and, per focus move (left, right, up, down),
// the control through which the focus enters or leaves it.
struct ZGUIElementLink {
    ZGUIElementLink() = default;
    ZGUIElementLink(const float* size, ZCONTROL* control)
        : m_fWidth(size[0]), m_fHeight(size[1]), m_apControls{control, control, control, control},
          m_bHasControl(control != nullptr)
    {
    }

    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    ZCONTROL* m_apControls[4] = {};
    bool m_bHasControl = false;
};

class IGUIElement : public ZGUIBase {
public:
    enum EFontType { FONT_Header = 0, FONT_Menu = 1, FONT_Text = 2 };

    // Name, X, Y, ColorSet (else the set named "Default"), Font, Alignment, ButtonGraphic, Shadow.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    virtual void Update(bool /*selected*/) {}
    virtual void Click(int /*event*/, int /*subId*/, ZXMLGUISystem* /*system*/) {}
    virtual void OpenSubwindow() {}
    virtual void SetValue(int) {}
    virtual bool Use() { return true; }
    virtual void FocusUpdate() {}
    virtual ZGUIElementLink Setup(const float* /*position*/, ZResourceManager* /*resources*/, ZWINGROUP* /*parent*/)
    {
        return ZGUIElementLink();
    }
    virtual void ReleaseResources(ZResourceManager*) {}
    virtual bool SetFocus(bool) { return false; }
    virtual void Cancel() {}
    virtual void Invalidate() {}
    virtual const char* GetWindow() { return nullptr; }

    // Operations on the window objects (the direct children that are ZWINOBJs) of a group.
    static void SetColor(unsigned colour, ZWINGROUP* group, unsigned stateMask);
    static void ChangeColorSet(ZWINGROUP* group, ZColorSet* colorSet);
    static void ChangeColor(ZWINGROUP* group, ZColorSet* colorSet, int colorIndex);
    static void ChangeType(ZWINGROUP* group, unsigned stateMask);
    static void SetAnimateAlpha(ZWINGROUP* group, bool on);
    static void SetAnimateAlphaRecur(ZWINGROUP* group, bool on);
    static void Fade(ZWINGROUP* group, int alpha);
    static void FadeRecur(ZWINGROUP* group, int alpha);
    static void SetLineSpace(ZWINGROUP* group, int space);
    static void SetLineWidth(ZWINGROUP* group, int width);
    static int GetNumberOfLines(ZWINGROUP* group);
    static ZLINEOBJ* GetFirstLineObj(ZWINGROUP* group);
    // The group's position into position, its x moved right by the gap and the farthest end of
    // the group's lines that hold a text; the new x (0 for a null group, position unchanged).
    static float GetRightPosOfTextGroup(ZWINGROUP* group, float* position, float gap);

    // The GUI system that the game data's menu definitions hold, or null.
    static ZXMLGUISystem* GameGUISystem();
    // A label as the menus show it: "%text" as written without the percent sign, an empty text
    // as empty, anything else the text of that key of "AllLevels/Interface"; button and icon
    // names in braces become their prompts.
    static void InterfaceText(zstring& out, const char* label);

    // Window requests on the GUI system that the game data's menu definitions hold; nothing
    // happens while there is none.
    static void OpenWindow(const char* name, bool push, bool resetStack);
    static void CloseWindow(bool all);
    // Rolls the stack back to the named window when it is on the stack, else opens it.
    static void RollBackIfOnStack(const char* name, bool push, bool resetStack);

    int GenerateSubId(int n) const { return static_cast<int>(static_cast<unsigned>(m_iId) + static_cast<unsigned>(n) * 65536u); }
    static int GetId(int controlId) { return controlId >> 16; }
    static int GetIndexFromId(int controlId) { return controlId & 0xFFFF; }

    ZColorSet* m_pColorSet = nullptr;
    int m_iId = 0;
    int m_eFont = FONT_Menu;
    int m_eAlignment = 1;   // ZResourceManager::EAlignment: 0 right, 1 left, 2 centre
    ZButtonGraphic* m_pButtonGraphic = nullptr;
    bool m_bShadow = true;
};

// Three colours of a look: normal, focused, disabled; opaque white until set.
class ZColorSet : public ZGUIBase {
public:
    enum EColorIndex { COLOR_Normal = 0, COLOR_Focus = 1, COLOR_Disabled = 2 };

    void readParams(const char** attributes, ZMenuElements* elements) override;
    unsigned GetColor(int index) const { return index >= 0 && index < 3 ? m_alColors[index] : 0xFFFFFFFFu; }

    unsigned m_alColors[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

// One state of a graphic element: a state mask read from the attribute Value.
class ZButtonGraphicPartType : public ZGUIBase {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;

    unsigned m_lMask = 0;
};

// One picture (or frame) of a button graphic; its Name names the resource.
class ZButtonGraphicPart : public ZGUIBase {
public:
    enum ECheckStatus { CHECK_Checked = 0, CHECK_Unchecked = 1, CHECK_Both = 2 };

    ZButtonGraphicPart() { m_vPos[0] = m_vPos[1] = 0.0f; }
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Takes the state masks of its Type children.
    void addElement(const char* elementName, ZGUIBase* child) override;

    float m_vSize[2] = {};
    unsigned m_lMask = 0;
    int m_iPriority = 8;
    bool m_bAnimateAlpha = false;
    bool m_bFrame = false;
    int m_eStatus = CHECK_Both;
};

// The look of a button: up to eight parts, whether it shows only graphics, the text's alignment
// and offset, and the button's size.
class ZButtonGraphic : public ZGUIBase {
public:
    static constexpr int kMaxParts = 8;

    void readParams(const char** attributes, ZMenuElements* elements) override;
    void addElement(const char* elementName, ZGUIBase* child) override;
    void GetTextOffSet(float* out) const { out[0] = m_vTextOffset[0], out[1] = m_vTextOffset[1]; }
    void GetButtonSize(float* out) const { out[0] = m_vSize[0], out[1] = m_vSize[1]; }

    ZButtonGraphicPart* m_apParts[kMaxParts] = {};
    int m_iParts = 0;
    bool m_bGraphicsOnly = false;
    int m_eTextAlignment = 1;
    float m_vTextOffset[2] = {};
    float m_vSize[2] = {};
};
