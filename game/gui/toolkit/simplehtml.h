// ZSIMPLEHTML: rich text for formatted pages. Its text is a small tag language (colours, up to
// six fonts, widths, indents, line and letter spacing, justification, gutters, automatic upper
// case, tab stops, column blocks, images from sibling geoms with text beside them, conditional
// passages, comments), laid out into the same quads and sprite arrays as ZCHAROBJ.
#pragma once

#include "game/gui/toolkit/charobj.h"

#include <cstdint>

class REFTAB32;
class ZFONT;
struct SFontCharInfo;

// A value stack of the layout: at most 16 values; a pop never removes the last. It starts
// empty (its top 0) until the defaults are set.
template <class T = int64_t>
struct SHtmlStack {
    static constexpr int kDepth = 16;
    void Reset(T value) { m_aValues[0] = value, m_iCount = 1; }
    // A push beyond the depth is ignored.
    void Push(T value)
    {
        if (m_iCount < kDepth)
            m_aValues[m_iCount++] = value;
    }
    void Pop()
    {
        if (m_iCount > 1)
            --m_iCount;
    }
    T Top() const { return m_iCount > 0 ? m_aValues[m_iCount - 1] : T(); }
    T m_aValues[kDepth] = {};
    int m_iCount = 0;
};

struct SHtmlState {
    enum : int { kLeft = 1, kRight = 2, kCentre = 4, kFill = 0x800 };
    enum : int { kCapsNone, kCapsAll, kCapsLine, kCapsWord, kCapsNext, kCapsLineStart };

    void SetDefault();
    uint32_t Color() const { return uint32_t(m_Colour.Top()); }
    int Font() const { return int(m_Font.Top()); }
    int LineSpacing() const { return int(m_LineSpacing.Top()); }
    int Kerning() const { return int(m_Kerning.Top()); }
    int Alignment() const { return int(m_Alignment.Top()); }
    int Caps() const { return int(m_Caps.Top()); }
    int TabSize() const { return int(m_TabSize.Top()); }
    int Gutter() const { return int(m_Gutter.Top()); }
    float ColumnTop() const { return m_ColumnTop.Top(); }
    int ColumnHeight() const { return int(m_ColumnHeight.Top()); }
    bool BesideImage(float dy) const;
    float Indent(float dy) const;
    float Width(float dy) const;
    // The font of the current index (the first entry when that one is empty).
    ZFONT* CurrentFont() const;
    float FontHeight() const;

    SHtmlStack<> m_Colour, m_Width, m_Indent, m_Alignment, m_ColumnHeight, m_Font, m_LineSpacing, m_Kerning,
        m_Gutter, m_Caps, m_TabSize;
    SHtmlStack<float> m_ColumnTop;
    float m_fImageTop = 0.0f, m_fImageBottom = 0.0f;
    float m_fImageIndent = 0.0f, m_fImageLimit = 0.0f;
    bool m_bNoRoom = false;
    float m_fPenX = 0.0f, m_fPenY = 0.0f;
    float m_fColumnX = 0.0f;
    int m_iLine = 1;
    int m_iHidden = 0;
    ZFONT* const* m_ppFonts = nullptr;
};

class ZSIMPLEHTML : public ZCHAROBJ {
public:
    static constexpr unsigned kClass = 0x20004A;
    static constexpr int kFonts = 6;

    using ZCHAROBJ::ZCHAROBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int CreateGeometry() override;
    // Null or equal to the text but for case: nothing (0). Empty: the geometry and the text id go.
    int SetTextRaw(const char* text);
    // The font table from the listed geoms, in order, at most 6; an entry that is no font stays
    // empty.
    void SetFonts(const REFTAB32& table);
    // Appends a font to the table; false when it is full or the geom is no font.
    bool AddFont(ZGEOM* font);

    // The classifiers of the tag reader: tab, line feed, carriage return and space; those, NUL,
    // "=" and ">"; the marks " ' , - . : ;.
    static bool IsWhiteSpace(uint32_t c);
    static bool IsNonWord(uint32_t c);
    static bool IsPunctuation(uint32_t c);

    static void GetFontsProperty(ZSIMPLEHTML&, REFTAB32&);
    static void SetFontsProperty(ZSIMPLEHTML& o, const REFTAB32& table) { o.SetFonts(table); }

    ZFONT* m_apFonts[kFonts] = {};
    int m_iFonts = 0;

    static const RTP::ZPropertyInfo Info;
};

