// ZLINEOBJ: a text object wrapped to a width in pixels. It keeps its own copy of the source
// text and shows FormatText's wrapping of it. The free functions measure and wrap with any font.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/toolkit/charobj.h"

class ZLINEOBJ : public ZCHAROBJ {
public:
    static constexpr unsigned kClass = 0x200038;

    using ZCHAROBJ::ZCHAROBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Keeps a copy as the source and wraps it.
    int SetText(const char* text) override;
    using ZCHAROBJ::SetText;
    void Clear() override;

    // Wraps the source to the width; a failed wrap shows an empty text with 0 lines.
    virtual void Wrap();
    virtual int GetCharWidth(const char*& p);
    virtual int GetStringWidth(const char* text, int n);
    virtual void SetWidth(int width);
    virtual float GetWidth() const { return float(m_iWidth); }
    int GetLineHeight();

    zstring m_Source;
    int32_t m_iWidth = 0;
    int32_t m_iLines = 0;

    static const RTP::ZPropertyInfo Info;
};

// The advance of the character at p (p moves past it; 0 at the end or without a font).
int GetCharWidth(const char*& p, ZFONT* font);
// The advances of at most n characters of text (all when n is -1).
int GetStringWidth(const char* text, int n, ZFONT* font);
// Wraps text into out at width pixels times the window manager's UI scale: a line ends at the
// last blank before the overflowing character (within 26 characters), else there, and every
// line holds at least one character. lines counts the lines. False when the scaled width is
// negative and the text does not start with a line break.
bool FormatText(zstring& out, const char* text, int& lines, ZFONT* font, int width);
