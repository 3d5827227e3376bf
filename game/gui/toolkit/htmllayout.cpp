/*
 * Lays out a string of tagged text as a flat list of glyphs with positions, in a single pass. Run
 * takes one character at a time: a tag changes the stacks in SHtmlState or stands for a character,
 * white space only moves the pen, and anything else goes to Glyph, which appends it at the pen.
 * Words and lines are kept as indices into the output list, so glyphs are appended or moved but
 * never inserted or removed. A line is aligned once its last word is known, and this must happen
 * before the pen goes down, because margins depend on the pen's height.
 */
#include "game/gui/toolkit/htmllayout.h"

#include "engine/foundation/utf8.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/gamedata.h"
#include "game/gui/toolkit/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

bool ZSIMPLEHTML::IsWhiteSpace(uint32_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }
// Zero counts as a non-word character, so scans that look for the end of a word also stop at the
// end of the string.
bool ZSIMPLEHTML::IsNonWord(uint32_t c) { return IsWhiteSpace(c) || c == 0 || c == '=' || c == '>'; }
bool ZSIMPLEHTML::IsPunctuation(uint32_t c)
{
    return c == '"' || c == '\'' || c == ',' || c == '-' || c == '.' || c == ':' || c == ';';
}

// ---------------------------------------------------------------------------------------------
// State

void SHtmlState::SetDefault()
{
    m_Colour.Reset(int64_t(0xFF000000u));
    m_Width.Reset(450);
    m_Indent.Reset(0);
    m_Alignment.Reset(kLeft);
    m_ColumnHeight.Reset(0);
    m_ColumnTop.Reset(0.0f);
    m_Font.Reset(0);
    m_LineSpacing.Reset(-10);
    m_Kerning.Reset(0);
    m_Gutter.Reset(10);
    m_Caps.Push(kCapsNone);
    m_TabSize.Push(50);
}

// Tells whether a line dy below the pen runs beside the last placed picture. With a region from
// 100 to 180, a line at 179 is beside it and one at 180 is not; an empty region matches nothing.
bool SHtmlState::BesideImage(float dy) const
{
    // The region ends at its bottom: a line starting there (as after a picture with no room
    // beside it) lies below the picture.
    const float y = m_fPenY + dy;
    return m_fImageBottom > m_fImageTop && y >= m_fImageTop && y < m_fImageBottom;
}

// The picture's indent replaces the one on the stack rather than adding to it, since ParseImgTag
// has already counted the stack's indent in.
float SHtmlState::Indent(float dy) const { return BesideImage(dy) ? m_fImageIndent : float(m_Indent.Top()); }

// Gives the right edge of the text measured from the column's left, not the room after the indent;
// callers subtract Indent for that. With the default width 450 and gutter 10 it is 450, or 440
// inside a column block. A picture can only make it smaller.
float SHtmlState::Width(float dy) const
{
    float w = float(m_Width.Top() - (ColumnHeight() > 0 ? Gutter() : 0));
    if (BesideImage(dy) && m_fImageLimit < w)
        w = m_fImageLimit;
    return w;
}

ZFONT* SHtmlState::CurrentFont() const
{
    // An empty slot falls back to the first font, which HtmlLayout has checked to be there.
    ZFONT* f = m_ppFonts[Font()];
    return f ? f : m_ppFonts[0];
}

float SHtmlState::FontHeight() const
{
    // The height of a capital W (87) stands for the font's height.
    const SFontCharInfo* w = CurrentFont()->GetCharInfo(87);
    return w ? float(w->m_nHeight) : 0.0f;
}

namespace {

// The letters the caps modes act on: ASCII and Latin-1 letters (not the signs 0xD7 and 0xF7).
bool IsCapsLetter(uint32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

constexpr int kMaxName = 126;
constexpr int kMaxWords = 128;

// A fixed array that refuses entries beyond its size.
template <class T, int N>
class ZSafeStackArray {
public:
    bool Push(const T& value)
    {
        if (m_iCount >= N)
            return false;
        m_aItems[m_iCount++] = value;
        return true;
    }
    bool Full() const { return m_iCount >= N; }
    int Count() const { return m_iCount; }
    void Clear() { m_iCount = 0; }
    T& operator[](int i) { return m_aItems[i]; }
    const T& operator[](int i) const { return m_aItems[i]; }
    // Valid only while Count() is above zero.
    T& Last() { return m_aItems[m_iCount - 1]; }

private:
    T m_aItems[N];
    int m_iCount = 0;
};
// Glyph drops whatever comes after this many glyphs, while tags are still run.
constexpr uint32_t kMaxGlyphs = 0xFFFF;
// Laid out in place of the rest of the text when a comment has no end. The "<" is spelled as a tag
// because a literal one here would open an unended comment again, and Run would switch to this
// text forever.
const char kNonTerminated[] = "Non-terminated <lt>!--";

// A word of the current line. It runs from m_lFirst to the next word's m_lFirst, or to the end of
// the output. A glued word follows the one before without a space: the line may break ahead of it,
// but FillJustify puts no gap there.
struct STempWord {
    uint32_t m_lFirst;
    float m_fHeight;
    bool m_bGlued;
};

// Reads a word of s (up to a non-word character, or between double quotes) into out.
const char* ReadWord(const char* s, char* out, size_t room)
{
    // n counts only the characters kept. A word longer than the room is cut in out, yet the scan
    // goes on, so the returned pointer is past the whole word.
    size_t n = 0;
    if (*s == '"') {
        for (++s; *s && *s != '"'; ++s)
            if (n + 1 < room)
                out[n++] = *s;
        if (*s == '"')
            ++s;
    } else {
        for (; !ZSIMPLEHTML::IsNonWord(static_cast<unsigned char>(*s)); ++s)
            if (n + 1 < room)
                out[n++] = *s;
    }
    out[n] = 0;
    return s;
}

// The word after "name =" among the tag's arguments [args, end), as a whole word; false when
// the attribute is not there.
bool ReadAttribute(const char* args, const char* end, const char* name, char* out, size_t room)
{
    const size_t len = std::strlen(name);
    // A match needs a non-word character or the start of the arguments before the name and "="
    // after it, with blanks allowed between. SRC is therefore not found in "XSRC=a". Case is
    // ignored.
    for (const char* p = args; p + len <= end; ++p) {
        if ((p > args && !ZSIMPLEHTML::IsNonWord(static_cast<unsigned char>(p[-1]))) || strncasecmp(p, name, len) != 0)
            continue;
        const char* q = p + len;
        while (q < end && (*q == ' ' || *q == '\t'))
            ++q;
        if (q >= end || *q != '=')
            continue;
        ++q;
        while (q < end && (*q == ' ' || *q == '\t'))
            ++q;
        char word[128];
        ReadWord(q, word, sizeof word);
        // The word must not run past the tag.
        const size_t keep = std::min(std::strlen(word), size_t(end - q));
        const size_t n = std::min(keep, room - 1);
        std::memcpy(out, word, n);
        out[n] = 0;
        return true;
    }
    return false;
}

enum ETag {
    TAG_None, TAG_Comment, TAG_Colour, TAG_ColourEnd, TAG_Auto, TAG_AutoEnd, TAG_Width, TAG_WidthEnd,
    TAG_Indent, TAG_IndentEnd, TAG_Font, TAG_FontEnd, TAG_Line, TAG_LineEnd, TAG_Kern, TAG_KernEnd,
    TAG_Just, TAG_JustEnd, TAG_Gutter, TAG_GutterEnd, TAG_Caps, TAG_CapsEnd, TAG_Tabs, TAG_TabsEnd,
    TAG_Before, TAG_BeforeEnd, TAG_Tab, TAG_Img, TAG_Br, TAG_Lt, TAG_Gt
};

// Only the first four characters count, so COLOR and COLOUR are the same tag, and closing tags are
// told apart by the slash and three letters. Shorter names must match exactly: TAB is a tab, TABS
// sets the tab size. The name must already be in capitals.
ETag GetTagType(const char* name)
{
    static const struct {
        const char* key;
        ETag tag;
    } kTags[] = {{"!--", TAG_Comment}, {"COLO", TAG_Colour}, {"/COL", TAG_ColourEnd}, {"AUTO", TAG_Auto},
                 {"/AUT", TAG_AutoEnd}, {"WIDT", TAG_Width}, {"/WID", TAG_WidthEnd}, {"INDE", TAG_Indent},
                 {"/IND", TAG_IndentEnd}, {"FONT", TAG_Font}, {"/FON", TAG_FontEnd}, {"LINE", TAG_Line},
                 {"/LIN", TAG_LineEnd}, {"KERN", TAG_Kern}, {"/KER", TAG_KernEnd}, {"JUST", TAG_Just},
                 {"/JUS", TAG_JustEnd}, {"GUTT", TAG_Gutter}, {"/GUT", TAG_GutterEnd}, {"CAPS", TAG_Caps},
                 {"/CAP", TAG_CapsEnd}, {"TABS", TAG_Tabs}, {"/TAB", TAG_TabsEnd}, {"BEFO", TAG_Before},
                 {"/BEF", TAG_BeforeEnd}, {"TAB", TAG_Tab}, {"IMG", TAG_Img}, {"BR", TAG_Br}, {"LT", TAG_Lt},
                 {"GT", TAG_Gt}};
    char key[5] = {};
    std::memcpy(key, name, strnlen(name, 4));
    for (const auto& t : kTags)
        if (std::strcmp(key, t.key) == 0)
            return t.tag;
    return TAG_None;
}

// Holds the state of one run. m_Words describes the current line only, while m_Out keeps the
// glyphs of the whole text and belongs to the caller, so it must outlive this object.
class CLayout {
public:
    CLayout(ZFONT* base, ZFONT* const* fonts, IHtmlImages* images, std::vector<STempGlyph>& out)
        : m_pBase(base), m_pImages(images), m_Out(out)
    {
        m_S.m_ppFonts = fonts;
        m_S.SetDefault();
    }
    void Run(const char* text);

private:
    // One and a half times the line height of the font's space. A line height of 20 gives 30, and
    // the default line spacing of -10 then brings the advance to 20. A font without a space gives
    // 0.
    float SpaceLine(ZFONT* f) const
    {
        const SFontCharInfo* s = f->GetCharInfo(' ');
        return s ? 1.5f * float(s->m_iLineHeight) : 0.0f;
    }
    float LeftEdge(float dy) const { return m_S.Indent(dy) + m_S.m_fColumnX; }
    // Runs the tag at the cursor (on "<"); returns the character it stands for (0 none) and
    // moves the cursor past the tag.
    uint32_t ParseHtmlTag(const char*& cursor);
    // IMG with its arguments [args, end).
    void ParseImgTag(const char* args, const char* end);
    void Glyph(uint32_t c);
    // A finished line [first, end) of words by the top of the alignment stack.
    void Justify(uint32_t first, uint32_t end, int words);
    float FreeSpace(uint32_t first, uint32_t end) const;
    void RightJustify(uint32_t first, uint32_t end);
    void CenterJustify(uint32_t first, uint32_t end);
    void FillJustify(uint32_t first, uint32_t end, int words);
    // The unfinished last line, as text objects align theirs.
    void AlignFaces();
    void NewLine();
    void ColumnRule(float advance);
    void WrapWord();
    uint32_t Upper(uint32_t c);

    ZFONT* m_pBase;
    IHtmlImages* m_pImages;
    std::vector<STempGlyph>& m_Out;
    SHtmlState m_S;
    ZSafeStackArray<STempWord, kMaxWords> m_Words;
    // Index of the current line's first glyph; the glyphs before it are already aligned and no
    // longer move.
    uint32_t m_lLineFirst = 0;
    float m_fLineHeight = 0.0f;
    // Height taken for a line without glyphs, such as the second of two breaks in a row.
    float m_fEmptyLine = 0.0f;
    // The character to kern the next one against, 0 after a space, tab, break or break mark.
    uint32_t m_lPrevious = 0;
    // While this is false, m_Words holds at least one word, which Glyph relies on when it takes
    // the last one.
    bool m_bNewWord = true;
    bool m_bGlueNext = false;
    bool m_bAfterSpace = false;
    bool m_bAfterBreak = true;  // white space is dropped at the text start and after a break
    bool m_bWordStart = true;   // caps "word": the letter follows white space or starts the text
    // Text that Run goes on with instead of the rest of its own; null when there is none.
    const char* m_pSwitch = nullptr;
};

uint32_t CLayout::Upper(uint32_t c)
{
    // ASCII is handled directly. Other letters go through the game's string routine as UTF-8, and
    // an empty result leaves the letter as it was.
    if (c < 128)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    char utf8[5];
    UTC4ToUTF8(utf8, c);
    zstring up;
    ZGameData::ZStringToUpper(up, utf8);
    const char* p = up.c_str();
    const uint32_t u = GetNextUTC4Char(p);
    return u ? u : c;
}

uint32_t CLayout::ParseHtmlTag(const char*& p)
{
    const char* start = p + 1;
    // Comments are tested before the search for ">", because they may contain that character and
    // end only at "-->".
    if (std::strncmp(start, "!--", 3) == 0) {
        const char* close = std::strstr(start + 3, "-->");
        if (close) {
            p = close + 3;
        } else {
            m_pSwitch = kNonTerminated;
            p = start + std::strlen(start);
        }
        return 0;
    }
    const char* close = std::strchr(start, '>');
    // Without a closing ">" only the "<" is dropped, and what follows is laid out as ordinary
    // text.
    if (!close) {
        p = start;
        return 0;
    }
    char name[kMaxName + 1];
    int n = 0;
    const char* q = start;
    while (n < kMaxName && q < close &&
           ((*q >= 'A' && *q <= 'Z') || (*q >= 'a' && *q <= 'z') || *q == '!' || *q == '-' || *q == '/')) {
        name[n++] = char((*q >= 'a' && *q <= 'z') ? *q - 32 : *q);
        ++q;
    }
    name[n] = 0;
    // One character of any kind separates the name from its arguments, so "WIDTH 300" and
    // "WIDTH=300" both leave args on 300. The number parsers below stop by themselves at the ">".
    if (q < close)
        ++q;  // the character that ends the name
    const char* args = q;
    p = close + 1;
    char word[64];
    SHtmlState& s = m_S;
    switch (GetTagType(name)) {
    case TAG_Colour: {
        char* end = nullptr;
        const unsigned long v = std::strtoul(args, &end, 16);
        uint32_t colour = uint32_t(v);
        // Fewer than seven characters means that the top byte was not given, so it is filled in:
        // FF8000 becomes 0xFFFF8000, while 80FF8000 stays as written.
        if (end - args < 7)
            colour |= 0xFF000000u;
        s.m_Colour.Push(int64_t(colour));
        break;
    }
    case TAG_ColourEnd: s.m_Colour.Pop(); break;
    case TAG_Auto: {
        long h = std::strtol(args, nullptr, 10);
        // A missing or zero height means 200. Numbers from the text are clamped here and in the
        // tags below, so that absurd values don't reach the layout arithmetic.
        s.m_ColumnHeight.Push(h == 0 ? 200 : std::clamp(h, -100000L, 100000L));
        s.m_ColumnTop.Push(s.m_fPenY);
        s.m_fColumnX = s.Indent(0.0f);
        break;
    }
    case TAG_AutoEnd:
        // Without a block there is nothing to end.
        if (s.ColumnHeight() == 0)
            break;
        // Text goes on at the block's bottom, whichever column it had reached: a top of 100 and a
        // height of 200 give 300. Both values are read before their stacks are popped.
        s.m_fPenY = s.ColumnTop() + float(s.ColumnHeight());
        s.m_ColumnHeight.Pop();
        s.m_ColumnTop.Pop();
        s.m_fColumnX = 0.0f;
        s.m_fPenX = s.Indent(0.0f);
        m_bAfterBreak = true;
        break;
    case TAG_Width: s.m_Width.Push(std::clamp(std::strtol(args, nullptr, 10), -100000L, 100000L)); break;
    case TAG_WidthEnd: s.m_Width.Pop(); break;
    case TAG_Indent: s.m_Indent.Push(std::clamp(std::strtol(args, nullptr, 10), -100000L, 100000L)); break;
    case TAG_IndentEnd: s.m_Indent.Pop(); break;
    case TAG_Font: {
        const long f = std::strtol(args, nullptr, 10);
        // Fonts count from 1 in the text and from 0 in the table. A number out of range or an
        // empty slot pushes nothing.
        if (f >= 1 && f <= ZSIMPLEHTML::kFonts && s.m_ppFonts[f - 1])
            s.m_Font.Push(f - 1);
        break;
    }
    case TAG_FontEnd: s.m_Font.Pop(); break;
    case TAG_Line: s.m_LineSpacing.Push(std::clamp(std::strtol(args, nullptr, 10), -1000L, 1000L)); break;
    case TAG_LineEnd: s.m_LineSpacing.Pop(); break;
    case TAG_Kern: s.m_Kerning.Push(std::clamp(std::strtol(args, nullptr, 10), -10000L, 10000L)); break;
    case TAG_KernEnd: s.m_Kerning.Pop(); break;
    case TAG_Just:
        ReadWord(args, word, sizeof word);
        if (!strcasecmp(word, "left"))
            s.m_Alignment.Push(SHtmlState::kLeft);
        else if (!strcasecmp(word, "right"))
            s.m_Alignment.Push(SHtmlState::kRight);
        else if (!strcasecmp(word, "center"))
            s.m_Alignment.Push(SHtmlState::kCentre);
        else if (!strcasecmp(word, "fill"))
            s.m_Alignment.Push(SHtmlState::kFill);
        break;
    case TAG_JustEnd: s.m_Alignment.Pop(); break;
    case TAG_Gutter: s.m_Gutter.Push(std::clamp(std::strtol(args, nullptr, 10), -100000L, 100000L)); break;
    case TAG_GutterEnd: s.m_Gutter.Pop(); break;
    case TAG_Caps:
        ReadWord(args, word, sizeof word);
        if (!strcasecmp(word, "all"))
            s.m_Caps.Push(SHtmlState::kCapsAll);
        else if (!strcasecmp(word, "line"))
            s.m_Caps.Push(SHtmlState::kCapsLine);
        else if (!strcasecmp(word, "word"))
            s.m_Caps.Push(SHtmlState::kCapsWord);
        else if (!strcasecmp(word, "next"))
            s.m_Caps.Push(SHtmlState::kCapsNext);
        break;
    case TAG_CapsEnd: s.m_Caps.Pop(); break;
    case TAG_Tabs: s.m_TabSize.Push(std::clamp(std::strtol(args, nullptr, 10), -100000L, 100000L)); break;
    case TAG_TabsEnd: s.m_TabSize.Pop(); break;
    case TAG_Before:
        // The text is shown only up to the given line: with 3 it is dropped once m_iLine is 4. Run
        // skips characters while m_iHidden is above zero, but still runs the tags among them.
        if (std::strtol(args, nullptr, 10) < s.m_iLine)
            ++s.m_iHidden;
        break;
    case TAG_BeforeEnd: s.m_iHidden = s.m_iHidden > 0 ? s.m_iHidden - 1 : 0; break;
    // Run tells this from a tab typed in the text: the tag moves to the next tab stop, the typed
    // one is plain white space. The break below differs from a typed line feed in the same way.
    case TAG_Tab: return 9;
    case TAG_Img: ParseImgTag(args, close); break;
    case TAG_Br: return 10;
    case TAG_Lt: return '<';
    case TAG_Gt: return '>';
    case TAG_None:
    case TAG_Comment: break;
    }
    return 0;
}

void CLayout::ParseImgTag(const char* args, const char* end)
{
    char src[64], align[16], border[64];
    float w = 0.0f, h = 0.0f;
    // A picture that can't be found, or a layout without an image source, leaves the state
    // untouched.
    if (!m_pImages || !ReadAttribute(args, end, "SRC", src, sizeof src) || !m_pImages->Find(src, &w, &h))
        return;
    // Right is also what an unknown ALIGN word gives.
    int kind = 1;  // 0 left, 1 right, 2 column
    if (ReadAttribute(args, end, "ALIGN", align, sizeof align)) {
        if (!strcasecmp(align, "left"))
            kind = 0;
        else if (!strcasecmp(align, "column"))
            kind = 2;
    }
    float m[4] = {};  // left, right, top, bottom
    if (ReadAttribute(args, end, "BORDER", border, sizeof border)) {
        float v[4];
        int n = 0;
        const char* p = border;
        while (n < 4) {
            char* e = nullptr;
            const double x = std::strtod(p, &e);
            // "nan" and "inf" are no margins.
            if (e == p || !std::isfinite(x))
                break;
            v[n++] = float(std::clamp(x, -10000.0, 10000.0));
            p = e;
            if (*p != ',')
                break;
            ++p;
        }
        // The last number given fills the remaining margins: "12,4" means 12 on the left and 4 on
        // the other three sides. A BORDER without a readable number means 8 all round, and no
        // BORDER at all means 0.
        if (n == 0)
            m[0] = m[1] = m[2] = m[3] = 8.0f;
        else if (n == 1)
            m[0] = m[1] = m[2] = m[3] = v[0];
        else if (n == 2)
            m[0] = v[0], m[1] = m[2] = m[3] = v[1];
        else if (n == 3)
            m[0] = v[0], m[1] = v[1], m[2] = m[3] = v[2];
        else
            m[0] = v[0], m[1] = v[1], m[2] = v[2], m[3] = v[3];
    }
    SHtmlState& s = m_S;
    // The picture's top lies one capital's height above the pen, level with the top of the line's
    // capitals.
    const float top = s.m_fPenY - s.FontHeight();
    const float x0 = s.Indent(0.0f);
    const float avail = s.Width(0.0f);
    float x = 0.0f;
    // With indent 0, width 450, a picture 100 wide and margins of 8, a left picture stands at 8
    // and text runs from 116 to 450. A right one stands at 342 and text runs from 0 to 334.
    if (kind == 0) {
        x = x0 + m[0];
        s.m_fImageIndent = x0 + m[0] + w + m[1];
        s.m_fImageLimit = x0 + avail;
    } else if (kind == 1) {
        x = avail - w - m[1];
        s.m_fImageIndent = x0;
        s.m_fImageLimit = x0 + avail - w - m[0] - m[1];
    } else {
        // Centred between the indent and the right edge. The limit equals the indent, so there is
        // never room beside it and the following lines go below.
        x = (x0 + avail - w) / 2.0f;
        s.m_fImageIndent = x0;
        s.m_fImageLimit = x0;
    }
    const float y = top + m[2];
    // The indent and limit above are relative to the column, and LeftEdge adds the column's offset
    // later; the picture's own position needs it now.
    m_pImages->Place(src, x + s.m_fColumnX, y);
    s.m_fImageTop = top;
    s.m_fImageBottom = y + h + m[3];
    // Less than 30 units for text counts as no room; NewLine then takes the pen below the picture.
    s.m_bNoRoom = s.m_fImageLimit < s.m_fImageIndent + 30.0f;
    // A line that has no glyphs yet starts beside the picture.
    if (m_Out.size() == m_lLineFirst && !s.m_bNoRoom)
        s.m_fPenX = LeftEdge(0.0f);
}

// The room between the line's right end and the margin, negative when the line overruns. The range
// must not be empty. In a width of 450 with indent 0, a line from 0 to 395 has 55 left; if it ends
// in a full stop 5 wide, it gets 2 more.
float CLayout::FreeSpace(uint32_t first, uint32_t end) const
{
    const STempGlyph& a = m_Out[first];
    const STempGlyph& z = m_Out[end - 1];
    const float lastWidth = float(z.m_pChar->m_nWidth);
    float free = m_S.Width(0.0f) - (z.m_fX + lastWidth - a.m_fX) - m_S.Indent(0.0f);
    // A closing mark may hang into the margin.
    if (ZSIMPLEHTML::IsPunctuation(z.m_pChar->m_lCode))
        free += 0.4f * lastWidth;
    return free;
}

void CLayout::RightJustify(uint32_t first, uint32_t end)
{
    const float dx = FreeSpace(first, end);
    for (uint32_t i = first; i < end; ++i)
        m_Out[i].m_fX += dx;
}

void CLayout::CenterJustify(uint32_t first, uint32_t end)
{
    const float dx = FreeSpace(first, end) / 2.0f;
    for (uint32_t i = first; i < end; ++i)
        m_Out[i].m_fX += dx;
}

void CLayout::FillJustify(uint32_t first, uint32_t end, int words)
{
    const STempGlyph& a = m_Out[first];
    const STempGlyph& z = m_Out[end - 1];
    // A line without extent has nothing to spread.
    if (z.m_fX + float(z.m_pChar->m_nWidth) - a.m_fX <= 0.0f)
        return;
    const float free = FreeSpace(first, end);
    int gaps = 0;
    for (int w = 1; w < words; ++w)
        gaps += m_Words[w].m_bGlued ? 0 : 1;
    // Four fifths of the room go into the gaps between words and one fifth is spread over all
    // letters. With 50 free and 5 gaps, each gap grows by 8 and the last glyph moves by 5 * 8 + 10
    // = 50. A line without gaps takes everything between its letters.
    const float share = gaps > 0 ? 0.8f * free / float(gaps) : 0.0f;
    const float stretch = gaps > 0 ? 0.2f * free : free;
    // The positions stretch from the first glyph's so that the last one moves by the whole
    // stretch and the line ends on its margin.
    const float left = a.m_fX;
    const float reach = z.m_fX - left;
    int word = 0, passed = 0;
    for (uint32_t i = first; i < end; ++i) {
        // Steps to the word that holds glyph i, counting the real gaps passed so far; the words
        // are in glyph order.
        while (word + 1 < words && m_Words[word + 1].m_lFirst <= i) {
            ++word;
            passed += m_Words[word].m_bGlued ? 0 : 1;
        }
        const float x = m_Out[i].m_fX;
        m_Out[i].m_fX = x + float(passed) * share + (reach > 0.0f ? (x - left) / reach * stretch : 0.0f);
    }
}

void CLayout::Justify(uint32_t first, uint32_t end, int words)
{
    // FreeSpace reads the glyph at end - 1, so an empty line must stop here.
    if (end <= first)
        return;
    switch (m_S.Alignment()) {
    case SHtmlState::kRight: RightJustify(first, end); break;
    case SHtmlState::kCentre: CenterJustify(first, end); break;
    case SHtmlState::kFill: FillJustify(first, end, words); break;
    default: break;
    }
}

// Moves to the next column when the line after the coming one would pass the block's bottom. The
// caller must add the same advance right after, which is why the pen is left one advance above the
// top. In a block from 0 to 200 with an advance of 20, a pen at 160 stays; one at 180 goes to -20
// and then to 0.
void CLayout::ColumnRule(float advance)
{
    SHtmlState& s = m_S;
    if (s.ColumnHeight() <= 0 || s.m_fPenY + 2.0f * advance <= s.ColumnTop() + float(s.ColumnHeight()))
        return;
    float columnWidth = float(s.m_Width.Top() - s.Gutter());
    if (s.BesideImage(0.0f) && s.m_fImageLimit < columnWidth)
        columnWidth = s.m_fImageLimit;
    s.m_fColumnX += columnWidth + float(s.Gutter());
    s.m_fPenY = s.ColumnTop() - advance;
}

void CLayout::NewLine()
{
    SHtmlState& s = m_S;
    const float advance = (m_fLineHeight > 0.0f ? m_fLineHeight : m_fEmptyLine) + float(s.LineSpacing());
    // Aligned before the pen moves, because Width and Indent answer for the pen's present height
    // and could change beside a picture.
    Justify(m_lLineFirst, uint32_t(m_Out.size()), m_Words.Count());
    ColumnRule(advance);
    s.m_fPenY += advance;
    if (s.m_bNoRoom && s.m_fPenY < s.m_fImageBottom) {
        // In a column block with its top at 100, an advance of 20 and a picture ending at 170, the
        // pen goes to 180, four whole advances down.
        s.m_fPenY = s.m_fImageBottom;
        // In a column block the lines keep to whole advances from the column's top, so that
        // they stay level with the lines of the other columns.
        if (s.ColumnHeight() > 0 && advance > 0.0f)
            s.m_fPenY = s.ColumnTop() + std::ceil((s.m_fImageBottom - s.ColumnTop()) / advance) * advance;
        s.m_bNoRoom = false;
    }
    // Taken after the pen's final height is known, since the indent and the column may both have
    // changed.
    s.m_fPenX = LeftEdge(0.0f);
    ++s.m_iLine;
    m_lLineFirst = uint32_t(m_Out.size());
    m_Words.Clear();
    m_fLineHeight = 0.0f;
    m_lPrevious = 0;
    m_bNewWord = true;
    m_bGlueNext = false;
    m_bAfterSpace = false;
    m_bAfterBreak = true;
}

// Moves the last word to a new line. Glyph calls this at the glyph that crosses the edge, so only
// the word's beginning may exist yet; its remaining glyphs simply follow the moved pen.
void CLayout::WrapWord()
{
    SHtmlState& s = m_S;
    // The first word of a line stays where it is, however long it is.
    if (m_Words.Count() < 2)
        return;
    const STempWord word = m_Words.Last();
    // The count leaves out the word that is moving, so it takes no part in the old line's gaps.
    Justify(m_lLineFirst, word.m_lFirst, m_Words.Count() - 1);
    // The advance comes from the moved word's height, as that word is all the new line holds;
    // NewLine uses the height of the line it ends.
    const float advance = word.m_fHeight + float(s.LineSpacing());
    const float oldY = s.m_fPenY;
    ColumnRule(advance);
    s.m_fPenY += advance;
    // Too narrow beside an image: the word goes below it.
    if (s.BesideImage(0.0f) && s.Width(0.0f) - s.Indent(0.0f) <= 29.0f)
        s.m_fPenY = std::max(s.m_fPenY, s.m_fImageBottom);
    // Negative when ColumnRule has gone up to the top of the next column. The left edge below is
    // likewise read only after the pen and column have moved.
    const float dy = s.m_fPenY - oldY;
    const float left = s.Indent(0.0f) + s.m_fColumnX;
    const float dx = left - m_Out[word.m_lFirst].m_fX;
    for (uint32_t i = word.m_lFirst; i < m_Out.size(); ++i) {
        m_Out[i].m_fX += dx;
        m_Out[i].m_fY += dy;
    }
    s.m_fPenX += dx;
    ++s.m_iLine;
    m_lLineFirst = word.m_lFirst;
    m_Words.Clear();
    // The word keeps its glyph index and now opens the line, so it is no longer glued to anything.
    m_Words.Push({word.m_lFirst, word.m_fHeight, false});
    m_fLineHeight = word.m_fHeight;
}

void CLayout::Glyph(uint32_t c)
{
    SHtmlState& s = m_S;
    if (m_Out.size() >= kMaxGlyphs)
        return;
    ZFONT* font = s.CurrentFont();
    // Commas and full stops after a space hang on the word before them.
    if ((c == ',' || c == '.') && m_bAfterSpace && m_Words.Count() > 0 && m_Out.size() > m_lLineFirst) {
        const STempGlyph& prev = m_Out.back();
        // The pen returns to the end of the previous glyph, which drops the space, and the mark
        // joins that word. The size test above makes sure the previous glyph is on this line.
        s.m_fPenX = prev.m_fX + float(prev.m_pChar->m_iAdvance);
        m_bNewWord = false;
    }
    int caps = s.Caps();
    const bool letter = IsCapsLetter(c);
    if (letter) {
        if (caps == SHtmlState::kCapsAll || (caps == SHtmlState::kCapsWord && m_bWordStart)) {
            c = Upper(c);
        } else if (caps == SHtmlState::kCapsLineStart) {
            c = Upper(c);
            // This state serves one letter; Run pushes it again at the next break.
            s.m_Caps.Pop();
        } else if (caps == SHtmlState::kCapsNext) {
            c = Upper(c);
            s.m_Caps.Pop();
            // If another "next" lies beneath, the letter after this one would be capitalised too,
            // so a neutral state covers it.
            if (s.Caps() == SHtmlState::kCapsNext)
                s.m_Caps.Push(SHtmlState::kCapsNone);
        }
    }
    if (m_lPrevious && !m_bNewWord) {
        // Pairs are kerned by the base font, whichever font is current. The KERN tag's value is in
        // tenths, so 15 adds 1.5, and both apply only inside a word.
        s.m_fPenX -= float(m_pBase->GetKerning(m_lPrevious, c));
        s.m_fPenX += float(s.Kerning()) / 10.0f;
    }
    const SFontCharInfo* r = font->GetCharInfo(c);
    // A character the font lacks leaves no glyph and opens no word.
    if (!r)
        return;
    const float height = SpaceLine(font);
    if (m_bNewWord && !m_Words.Full()) {
        // The word's index is the size of the output now, so this must come before the glyph is
        // appended.
        m_Words.Push({uint32_t(m_Out.size()), 0.0f, m_bGlueNext});
    } else if (m_bNewWord) {
        // A full line breaks before the word that does not fit in its table.
        NewLine();
        m_Words.Push({uint32_t(m_Out.size()), 0.0f, false});
    }
    // These resets follow the possible NewLine above, which sets m_bNewWord and m_bAfterBreak
    // again.
    m_bNewWord = false;
    m_bGlueNext = false;
    m_bAfterSpace = false;
    m_bAfterBreak = false;
    // Marks before a word's first letter leave it its capital.
    if (letter)
        m_bWordStart = false;
    m_Out.push_back({s.Color(), r, s.m_fPenX, s.m_fPenY});
    s.m_fPenX += float(r->m_iAdvance);
    m_fLineHeight = std::max(m_fLineHeight, height);
    STempWord& word = m_Words.Last();
    word.m_fHeight = std::max(word.m_fHeight, height);
    m_lPrevious = c;
    // The line may break after these marks even without a space, so "well-known" can wrap behind
    // its hyphen.
    if (c == ',' || c == '.' || c == '-') {
        m_bNewWord = true;
        m_bGlueNext = true;
        m_lPrevious = 0;
    }
    if (s.m_fPenX > s.Width(0.0f) + s.m_fColumnX)
        WrapWord();
}

void CLayout::Run(const char* text)
{
    SHtmlState& s = m_S;
    const char* p = text;
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // A UTF-16 byte-order mark is skipped like the UTF-8 one.
    if ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))
        p += 2;
    // Refreshed after each tag as well, since a font tag may change the height of an empty line.
    m_fEmptyLine = SpaceLine(s.CurrentFont());
    bool first = true;
    for (;;) {
        if (m_pSwitch) {
            p = m_pSwitch;
            // Cleared at once, so that the replacement text is read a single time.
            m_pSwitch = nullptr;
        }
        uint32_t c = GetNextUTC4Char(p);
        if (!c)
            break;
        if (first && c == 0xFEFF) {
            first = false;
            continue;
        }
        first = false;
        bool fromTag = false;
        if (c == '<') {
            // "<" is one byte in UTF-8, so a step back puts the cursor on it, where ParseHtmlTag
            // expects it.
            --p;
            c = ParseHtmlTag(p);
            m_fEmptyLine = SpaceLine(s.CurrentFont());
            if (!c)
                continue;
            fromTag = true;
        }
        if (s.m_iHidden > 0)
            continue;
        // Runs of white space, line feeds included, shrink to one space, and those at the start of
        // a line's text vanish; only a tag breaks a line by hand.
        if (!fromTag && ZSIMPLEHTML::IsWhiteSpace(c)) {
            if (m_bAfterBreak || m_bAfterSpace)
                continue;
            c = ' ';
        }
        if (c == ' ') {
            const SFontCharInfo* sp = s.CurrentFont()->GetCharInfo(' ');
            // A space has no glyph of its own and is not tested against the right edge, so spaces
            // at a line's end never cause a wrap.
            s.m_fPenX += sp ? float(sp->m_iAdvance) : 0.0f;
            m_lPrevious = 0;
            m_bNewWord = true;
            m_bGlueNext = false;
            m_bAfterSpace = true;
            m_bWordStart = true;
            continue;
        }
        if (fromTag && c == 9) {
            // Keeps the division below from having a zero divisor.
            const int tab = s.TabSize() > 0 ? s.TabSize() : 1;
            // Stops are counted from x = 0: with a size of 50, a pen at 120 goes to 150, and one
            // already at 100 goes on to 150.
            s.m_fPenX += float(tab) - std::fmod(s.m_fPenX, float(tab));
            m_lPrevious = 0;
            m_bNewWord = true;
            m_bGlueNext = false;
            m_bWordStart = true;
            continue;
        }
        if (fromTag && c == 10) {
            NewLine();
            m_bWordStart = true;
            // Armed by a break tag only; lines made by wrapping don't get a capital.
            if (s.Caps() == SHtmlState::kCapsLine)
                s.m_Caps.Push(SHtmlState::kCapsLineStart);
            continue;
        }
        Glyph(c);
    }
    AlignFaces();
}

// The last line is aligned about x = 0 by the pen's position, not to the margins as Justify does.
// Right alignment ends it at 0; centring moves it left by half, rounded to a whole number, so a
// pen at 121 gives 60. Fill is left as it stands.
void CLayout::AlignFaces()
{
    const SHtmlState& s = m_S;
    if (m_Out.size() <= m_lLineFirst)
        return;
    const int alignment = s.Alignment();
    const float dx = alignment == SHtmlState::kRight    ? s.m_fPenX
                     : alignment == SHtmlState::kCentre ? float(int(s.m_fPenX) / 2)
                                                        : 0.0f;
    for (uint32_t i = m_lLineFirst; i < m_Out.size(); ++i)
        m_Out[i].m_fX -= dx;
}

}  // namespace

// Returns false with an empty list when the text, the base font or the first font is missing; an
// empty text succeeds without glyphs. Without images, IMG tags do nothing.
bool HtmlLayout(const char* text, ZFONT* base, ZFONT* const* fonts, IHtmlImages* images, std::vector<STempGlyph>& out)
{
    out.clear();
    if (!text || !base || !fonts || !fonts[0])
        return false;
    // A character gives at most one glyph, so the text's length plus the comment message covers
    // the worst case and the list need not grow during the run.
    out.reserve(std::min<size_t>(std::strlen(text) + sizeof kNonTerminated, kMaxGlyphs));
    CLayout layout(base, fonts, images, out);
    layout.Run(text);
    return true;
}
