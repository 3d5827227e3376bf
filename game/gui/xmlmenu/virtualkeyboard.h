// ZGUIVirtualKeyboard: the on-screen keyboard a gamepad types with. A cursor moves over a grid of
// 10 x 8 characters (a normal and a capitals page of Latin-1 letters) and a column of four
// special keys between the grid's last and first columns: capitals, space, delete and done. It
// takes every key through the GUI system's receive-all-input list. It keeps at most 256
// characters, so a TextLimit above 256 is taken as 256.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

class ZGUIVirtualKeyboard : public IGUIElement {
public:
    static constexpr int kColumns = 10;
    static constexpr int kRows = 8;
    static constexpr int kMaxChars = 256;
    enum ESpecialKey { KEY_Caps = 0, KEY_Space = 1, KEY_Delete = 2, KEY_Done = 3, kSpecialKeys = 4 };
    static const unsigned short TEXTMAP_NORMAL[kColumns * kRows];
    static const unsigned short TEXTMAP_CAPS[kColumns * kRows];
    // The graphics of the layout, in the order of kGraphicNames.
    enum EGraphic {
        GFX_Normal, GFX_Caps, GFX_Password, GFX_Small, GFX_SmallHighLight, GFX_Big, GFX_BigHighLight,
        GFX_BigHighLightCaps, GFX_Cursor, kGraphics
    };
    static const char* const kGraphicNames[kGraphics];

    ~ZGUIVirtualKeyboard() override = default;
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // Runs the press highlights down and blinks the text cursor.
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // Called when done is pressed.
    virtual void Done(ZXMLGUISystem*) {}

    void UpdateText();
    // Appends while fewer than TextLimit characters are typed.
    void AddChar(unsigned code);
    void DelChar();
    // The characters as UTF-8, at most 255 bytes.
    zstring GetText() const;
    // Cursor, page, timers and characters back to their start.
    void Init();

    zstring m_Title;
    int m_iTextLimit = 16;
    int m_iPixelLimit = 0;
    unsigned m_alChars[kMaxChars] = {};
    int m_iChars = 0;
    int m_iColumn = 0;
    int m_iRow = 0;
    bool m_bSpecial = false;
    int m_iSpecialKey = KEY_Caps;
    bool m_bCaps = false;
    float m_fSmallTimer = 0.0f;
    float m_fBigTimer = 0.0f;
    float m_fBlink = 0.0f;
    bool m_bCursorShown = false;

    ZWINGROUP* m_pGroup = nullptr;
    ZWINGROUP* m_apGraphics[kGraphics] = {};
    ZWINGROUP* m_pText = nullptr;
    ZWINGROUP* m_pTitleText = nullptr;
    bool m_bRegistered = false;

private:
    void PlaceFrames();
    void ShowPage();
};
