// ZGUIList: a column of row buttons over the rows of a list data object, scrolled by the focus
// running past its ends or by arrow buttons, optionally entered through a border button. Each
// row is a text button, or in item-line mode a button with one text line per element of the
// list's ItemLine. ZGUITable: a row of column headers over a grid of text cells with two scroll
// buttons below. Both find their data by name through the menu definitions' factories.
//
// At most 17 rows, 8 item-line elements, 8 pictures of a check state on a row and 5 table columns
// are shown; a list or table whose data cannot be found shows nothing.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guigroup.h"

class ZBUTTON;
class ZLINEOBJ;
class ZListDataInterface;
class ZTableDataInterface;
class ZWINOBJ;

class ZGUIList : public IGUIElement {
public:
    static constexpr int kMaxRows = 17;
    static constexpr int kMaxItemElements = 8;
    static constexpr int kMaxPictures = 8;
    static constexpr int kMaxLines = 8;
    enum ESubId { SUB_Border = 17, SUB_Up = 3333, SUB_Down = 3334 };

    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Takes the first ItemLine.
    void addElement(const char* elementName, ZGUIBase* child) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool on) override;
    void Cancel() override;
    // Rebuilds in place, keeping the scroll offset and the focused row.
    void Invalidate() override;
    // The rows' texts, looks and check marks from the data; the arrows hidden at the ends.
    virtual void SetupTextOnButtons();

    ZListDataInterface* GetData() const { return m_pData; }
    int RowCount() const { return m_iButtons; }
    int Top() const { return m_iTop; }
    ZBUTTON* RowButton(int row) const { return row >= 0 && row < m_iButtons ? m_apButtons[row] : nullptr; }

    char m_szInterface[kNameSize] = {};
    zstring m_Window;
    char m_szBorder[kNameSize] = {};
    ZButtonGraphic* m_pButtonGraphicBorder = nullptr;
    ZButtonGraphic* m_pButtonGraphicUp = nullptr;
    ZButtonGraphic* m_pButtonGraphicDown = nullptr;
    int m_iLineDistance = -1;
    int m_iNumVisibleButtons = -1;
    bool m_bListFocus = false;
    bool m_bDisabled = false;
    bool m_bLinkOut = false;
    bool m_bPlaceArrowsButtonRight = false;
    float m_vArrowsPos[2] = {};
    float m_vArrowsPos2[2] = {};
    bool m_bUseDoubleArrowPos = false;
    ZColorSet* m_pIconColorSet = nullptr;
    ZGUIGroup m_ItemLine;
    bool m_bHasItemLine = false;

    ZListDataInterface* m_pData = nullptr;
    ZBUTTON* m_apButtons[kMaxRows] = {};
    int m_iButtons = 0;
    int m_iTop = 0;
    int m_iFocusRow = -1;
    int m_iFocusVisible = -1;
    ZWINGROUP* m_pBorderGraphic = nullptr;
    ZBUTTON* m_pBorderButton = nullptr;
    ZBUTTON* m_pUp = nullptr;
    ZBUTTON* m_pDown = nullptr;
    ZWINOBJ* m_apChecked[kMaxRows][kMaxPictures] = {};
    ZWINOBJ* m_apUnchecked[kMaxRows][kMaxPictures] = {};
    ZLINEOBJ* m_apItemLines[kMaxRows][kMaxItemElements][kMaxLines] = {};
    float m_vSetupPos[2] = {};
    ZWINGROUP* m_pParent = nullptr;
    ZResourceManager* m_pResources = nullptr;
    bool m_bInvalidating = false;

private:
    int LineDistance() const;
    bool HasFocus(ZBUTTON* button) const;
    void Focus(ZBUTTON* button) const;
    void ScrollBy(int rows, bool sound);
};

class ZGUITable : public IGUIElement {
public:
    static constexpr int kMaxColumns = 5;
    static constexpr int kMaxVisibleRows = 5;
    static constexpr int kButtons = kMaxColumns + 2;

    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // Select on a header activates it; Up and Down scroll one row.
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool on) override;
    virtual void SetTextOnTable();

    ZTableDataInterface* m_pData = nullptr;
    int m_iRows = 0;
    int m_iColumns = 0;
    int m_iVisibleRows = 0;
    int m_iTop = 0;
    float m_afColumnWidths[kMaxColumns] = {80.0f, 80.0f, 80.0f, 80.0f, 80.0f};
    int m_iLineDistance = -1;
    // The headers, then Up and Down.
    ZBUTTON* m_apButtons[kButtons] = {};
    ZWINGROUP* m_apCells[kMaxVisibleRows * kMaxColumns] = {};
};
