// ZEditControl: a one-line text entry. It builds its text line and the caret-text line at class
// init (with a font), shows a blinking caret while it has the focus and keeps its text when the
// focus goes. The caret blinks on the frame clock, which stands still while the scene is paused.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/toolkit/control.h"

class ZCHAROBJ;
class ZFONT;
class ZWINOBJ;

class ZEditControl : public ZCONTROL {
public:
    static constexpr unsigned kClass = 0x100042;
    // Frame-clock ticks (1/1024 s) between two blinks.
    static constexpr int kBlinkTicks = 307;
    // Keys of the text-input path.
    enum : unsigned { kKeyUp = 5, kKeyDown = 6, kKeyLeft = 7, kKeyRight = 8, kKeyTab = 9, kKeyDelete = 12,
                      kKeyEnter = 13, kKeyIgnored = 14 };

    using ZCONTROL::ZCONTROL;

    KVN_GEOM_CLASS_IDENTITY()
    bool OnKeyDown(uint32_t key) override { return KeyPress(key); }
    bool OnKeyRepeat(uint32_t key) override { return KeyPress(key); }
    bool OnFocusReceived(uint32_t sender) override;
    bool OnFocusLost(uint32_t sender) override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    // The state rule for the other children; the caret-text line and the caret keep their
    // visibility, which follows the focus and the blink.
    void UpdateStateGraphics(uint32_t state) override;
    void CopyData(const ZGEOM* source) override;

    // Appends a character that the font has and that fits; others are dropped.
    virtual void AddChar(unsigned code);
    virtual const char* GetText() const { return m_Text.c_str(); }
    void SetText(const char* text) override;
    virtual void SetCaretPos(int position);
    virtual void CreateCaret(int height);
    virtual void Clear();
    // Whether there is a text line (nothing happens without one).
    virtual bool KeyPress(unsigned key);

    zstring m_Text;
    ZCHAROBJ* m_pTextLine = nullptr;
    ZCHAROBJ* m_pCaretText = nullptr;
    ZWINOBJ* m_pCaret = nullptr;
    ZFONT* m_pFont = nullptr;
    int32_t m_iTextColour = 0;
    int32_t m_iCaretColour = 0;
    float m_fNextBlink = 0.0f;
    int32_t m_iCaretPos = 0;
    int32_t m_iMaxWidth = 0;

private:
    ZCHAROBJ* MakeLine(const char* name, uint32_t colour, bool shown);
    void ShowText();
};
