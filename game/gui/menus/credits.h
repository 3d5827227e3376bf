// The menus' long texts: ZTextCredits rolls the credits up the screen (a 4-second wait, 2 lines
// a second in real time, a fade-in, and at the end a 2-second fade that completes the last
// mission or closes the window); ZTextSlider shows a window of lines of a text and scrolls it.
// Both take the text "Text" under "AllLevels/Interface", wrapped to "Width".
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

#include <cstdint>

class ZFONT;
class ZGEOM;

// The start and length of each line (a line ends at a line feed) of a formatted text.
struct SCreditsLine {
    uint32_t m_uStart;
    uint32_t m_uLength;
};

// Fills at most max entries; the count of lines. A text with more lines fills max and sets
// *dropped (when given).
int CreditsLineTable(const char* text, SCreditsLine* table, int max, bool* dropped);

// One row of the roll at a moment.
struct SCreditsRow {
    int m_iLine = -1;        // the line shown, -1 for none
    bool m_bStar = false;    // the line began with "*" (shown without it)
    int m_iGrey = 246;       // 176 for "*" lines
    float m_fFactor = 0.0f;  // brightness factor (fade-in included)
    int m_iColour = 0;       // the grey times the factor, whole
    int m_iY = 0;            // the row's y, rounded
    float m_fDrop = 0.0f;    // (k + 1 - f) line distances below the element, not rounded
};

// The rows of a roll scrolled by `scroll` seconds (negative: still waiting) with fade-in
// `fadeIn`, at element y `y` with line distance `distance`. `lineEmpty(n)` says whether line n
// is empty; lines at or past `total` are not shown.
void CreditsRows(float scroll, float fadeIn, int total, int visible, float y, float distance,
                 const char* text, const SCreditsLine* table, SCreditsRow* rows);

// Where the credits' rows go on the desktop HUD: the scale of their text, the pixel origin of
// the roll's centre line and the menu scale's offset. For a HUD area W HUD units wide of
// Pw x Ph pixels and the menu scale (mx, my) (no scale unless both are above 0).
struct SCreditsHudPlacement {
    float m_vScale[2] = {1.0f, 1.0f};
    float m_vOrigin[2] = {0.0f, 0.0f};
    float m_vOffset[2] = {0.0f, 0.0f};
};
SCreditsHudPlacement CreditsHudPlacement(float hudWidth, float pixelWidth, float pixelHeight, float menuScaleX,
                                         float menuScaleY);
// The window's HUD placement; false without the desktop HUD size or a HUD area.
bool CreditsHudArea(SCreditsHudPlacement* placement);
// The position of a row `halfWidth` wide on each side of the centre, `drop` below the origin.
void CreditsHudRowPos(const SCreditsHudPlacement& placement, float halfWidth, float drop, float out[3]);
// Where the origin of a geom's parent lies on the GUI screen: the places of the parent and of
// every group above it added up (window groups are not turned or scaled).
void CreditsParentScreenOrigin(const ZGEOM* geom, float out[2]);

class ZTextLines : public IGUIElement {
public:
    static constexpr int kGroups = 13;
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // The text formatted with the font and width and its line table rebuilt; a text over
    // kMaxLines lines keeps the first ones (one log line).
    virtual void SetText(const char* text);
    int GetTotalNumOfLines() const { return m_iTotal; }
    // Line n of the formatted text, empty past the end.
    zstring GetTextLine(int n) const;
    void ReleaseResources(ZResourceManager* resources) override;

    static constexpr int kMaxLines = 500;
    zstring m_Text;
    float m_fWidth = 400.0f;
    int m_iLineCount = 13;
    int m_iLineSpace = -5000;
    bool m_bReceiveAllInput = true;
    ZFONT* m_pFont = nullptr;
    zstring m_Formatted;
    SCreditsLine m_aLines[kMaxLines] = {};
    int m_iTotal = 0;
    int m_iVisible = 0;
    float m_fLineDistance = 0.0f;
    float m_vPos[2] = {};
    ZWINGROUP* m_apGroups[kGroups] = {};
    ZResourceManager* m_pResources = nullptr;

protected:
    // Takes the 13 line groups one line distance apart below the element's position, at its x
    // whatever the alignment: a centred line stands centred on its position.
    void TakeGroups(ZResourceManager* resources, ZWINGROUP* parent);
    void FindLineDistance();
    void ShowRow(int row, const char* text, uint32_t length);
};

class ZTextCredits : public ZTextLines {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    // One step of the roll by a frame time and a time multiplier (0 stops the roll); false once
    // finished.
    bool Step(float frameTime, float multiplier);
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    void ReleaseResources(ZResourceManager* resources) override;

    bool m_bEndCreditsM13 = false;
    bool m_bStartCreditsM13 = false;
    bool m_bFrontEndCredits = false;
    float m_fScroll = -4.0f;
    bool m_bStarted = false;
    float m_fFadeIn = 0.0f;
    float m_fEndTimer = 0.0f;
    bool m_bEndSignalled = false;
    // The geom (a ref) told "CreditsEnd" once the roll nears its end, with "StartCreditsM13".
    unsigned long m_pEndTarget = 0;
    SCreditsRow m_aRows[kGroups];
    // For the tests: what the end did (1 mission completed, 2 window closed) and the last alpha.
    int m_iEnded = 0;
    int m_iEndAlpha = 255;
};

class ZTextSlider : public ZTextLines {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void UpdateText();
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool ScrollUp(bool page);
    bool ScrollDown(bool page);
    int m_iFirstLine = 0;
    // The line each row shows, -1 for none.
    int m_aiShown[kGroups] = {};
};

class ZTextSliderGeneric : public ZTextSlider {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool) override {}
    zstring m_ID;
};
