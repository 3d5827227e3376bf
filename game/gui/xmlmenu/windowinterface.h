// IWindowInterface: one menu window of the menu files, the base of the standard and component
// windows. It keeps the window's attributes, places the window in an area, and lays out and links
// a run of elements: each element is set up below (or beside) the one before, and the controls
// the elements return are chained so that the direction keys move the focus through the run and
// on to the runs before it.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

#include <cstdint>

class ZFRAME;
class ZResourceManager;
class ZWINGROUP;

class IWindowInterface : public ZGUIBase {
public:
    // The most elements a window sets up at once, and the links a run keeps (the previous run's
    // link and that many elements).
    static constexpr int kMaxElements = 44;
    static constexpr int kMaxLinks = kMaxElements + 1;
    static constexpr unsigned kAlignBorder = 0x100;

    // An element of the window with its navigation (low 16 bits) and navigation group (high).
    struct ZElementExtraInfo {
        IGUIElement* m_pElement = nullptr;
        uint32_t m_lInfo = 0;
        int GetNavigation() const { return int(m_lInfo & 0xFFFF); }
    };

    // Name, X, Y, PopOnBack, Background, RollBackWindow, the alignment, W, H, Frame,
    // UseBackgroundIngame, LineSpace, Navigation, RollBackMark, PauseEngine.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Shows the background (a frame of the window's size with Frame, else a graphic).
    virtual void OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus);
    virtual void CloseWindow(ZResourceManager* resources, bool all);
    virtual void PushSubWindow(const char*, IGUIElement*, bool, bool) {}
    virtual bool PopSubWindow() { return false; }
    virtual bool Update(int /*focusId*/) { return false; }
    virtual IWindowInterface* GetTopSubWindow() { return nullptr; }
    virtual IWindowInterface* GetButtomSubWindow() { return nullptr; }
    virtual IGUIElement* const* GetCurrentElements(int* count) const
    {
        *count = 0;
        return nullptr;
    }
    virtual void Cancel() {}
    virtual void Invalidate() {}
    virtual void GrapFocus() {}
    virtual bool IsDialog() const { return false; }
    virtual bool IsTRC() const { return false; }
    virtual int GetTRCPriority() const { return 0; }
    virtual void Click(IGUIElement*, int /*event*/, unsigned /*subId*/) {}

    // The top-left corner of the window inside an area of the given size: the position is an
    // anchor, or with the border bit an offset from the area's borders.
    void GetTopLeftPos(float* out, const float* area) const;
    // SetFocus(false) on the elements in order until one takes it.
    static void SetFirstFocus(IGUIElement* const* elements, int count);
    static void CallCancel(IGUIElement* const* elements, int count);
    // The bottom control of the nearest valid link before i, wrapping from the end down to i;
    // the top control of the nearest valid link after i, wrapping from the start up to i.
    static ZCONTROL* GetUpLink(int i, const ZGUIElementLink* links, int count);
    static ZCONTROL* GetDownLink(int i, const ZGUIElementLink* links, int count);
    // Sets up one run of elements from the cursor (whose y carries on below the run) and links
    // their controls, to each other and to the previous run's link; the run's link.
    ZGUIElementLink SetupGUIElements(float* cursor, int navigation, IGUIElement* const* elements, int count,
                                     ZResourceManager* resources, ZWINGROUP* parent,
                                     const ZGUIElementLink* previous);

    bool IsOpen() const { return m_bOpen; }
    // The GUI system of the menu definitions the window was read from (or given), or null.
    ZXMLGUISystem* GetGUISystem() const;

    ZMenuElements* m_pDefinitions = nullptr;

    bool m_bPopOnBack = true;
    zstring m_Background;
    zstring m_RollBackWindow;
    unsigned m_lAlignment = kAlignBorder;
    float m_vSize[2] = {640.0f, 480.0f};
    bool m_bFrame = false;
    bool m_bUseBackgroundIngame = false;
    int m_iLineSpace = 3;
    int m_eNavigation = NAVIGATION_Vertical;
    bool m_bRollBackMark = false;
    bool m_bPauseEngine = true;
    bool m_bOpen = false;
    ZWINGROUP* m_pBackgroundGraphic = nullptr;
    ZFRAME* m_pBackgroundFrame = nullptr;
};
