// ZGUIEdit: a typed line of text on a button with a blinking cursor graphic. The desktop text
// input feeds it characters (Latin-1 codes); code 12 deletes the last one. The text is kept in a
// 255-byte buffer, so a TextLimit above 255 is taken as 255.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

class ZBUTTON;
class ZLINEOBJ;

class ZGUIEdit : public IGUIElement {
public:
    static constexpr int kMaxText = 255;
    static constexpr int kCursorNameSize = 128;   // 127 characters and the terminator
    static constexpr int kMaxLines = 8;
    static constexpr int kAllowedChars = 129;
    // The characters a UseCharList edit accepts (Latin-1 codes).
    static const unsigned char ALLOWED_CHAR[kAllowedChars];

    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // Blinks the cursor while the element has the focus; Done once when it loses it.
    void Update(bool selected) override;
    // A character (0-255) or a user event.
    void Click(int code, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool on) override;
    // Called once when the element loses the focus.
    virtual void Done() {}

    zstring GetText() const { return zstring(m_szText); }
    // Shows the text's tail within PixelLimit (stars for a password) and moves the cursor after it.
    void UpdateText();
    // Whether the code would be appended to the text as it is now.
    bool Accepts(int code) const;

    char m_szText[kMaxText + 1] = {};
    int m_iLength = 0;
    int m_iTextLimit = 32;
    int m_iPixelLimit = 0;
    char m_szCursor[kCursorNameSize] = {};
    bool m_bPassword = false;
    zstring m_InfoText;
    bool m_bDisableAnimateAlpha = true;
    bool m_bUseCharList = false;

    ZBUTTON* m_pButton = nullptr;
    ZWINGROUP* m_pCursor = nullptr;
    ZLINEOBJ* m_apLines[kMaxLines] = {};
    float m_fBlink = 0.0f;
    bool m_bCursorShown = false;
    bool m_bFocused = false;
};
