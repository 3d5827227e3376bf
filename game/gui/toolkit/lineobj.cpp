#include "game/gui/toolkit/lineobj.h"

#include "engine/foundation/utf8.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/guiwindows.h"

KVN_GEOM_CLASS_DEFINE(ZLINEOBJ, ZLINEOBJ::kClass, "ZCHAROBJ")

namespace {

const bool s_bLineObjRegistered = ZRegisterGeomClass<ZLINEOBJ>();

const RTP::ZPropertyBase s_LineWidth = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZLINEOBJ::m_iWidth>};

// How many characters back a blank is looked for before a line is broken hard.
constexpr int kLookBack = 26;
constexpr int kRing = 32;

bool IsLineBreak(unsigned char c) { return c == '\n' || c == '\r'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

float UiScale()
{
    const ZWINDOWS* windows = ZWINDOWS::SceneWindows();
    return windows ? windows->m_fUIScale : 1.0f;
}

}  // namespace

const RTP::ZPropertyInfo ZLINEOBJ::Info = {&s_LineWidth, &ZCHAROBJ::Info, "ZLINEOBJ"};

int GetCharWidth(const char*& p, ZFONT* font)
{
    const uint32_t c = GetNextUTC4Char(p);
    if (!c || !font)
        return 0;
    const SFontCharInfo* r = font->GetCharInfo(c);
    return r ? r->m_iAdvance : 0;
}

int GetStringWidth(const char* text, int n, ZFONT* font)
{
    int sum = 0;
    for (const char* p = text; p && *p && n != 0; n = n > 0 ? n - 1 : n)
        sum += GetCharWidth(p, font);
    return sum;
}

bool FormatText(zstring& out, const char* text, int& lines, ZFONT* font, int width)
{
    if (!text || width == 0)
        return true;
    out.clear();
    lines = 1;
    const int limit = int(UiScale() * float(width));
    const char* p = text;
    while (*p) {
        const char* lineStart = p;
        const char* end = p;      // where the line's bytes end
        bool hard = false;
        if (limit < 0) {
            if (!IsLineBreak(static_cast<unsigned char>(*p)))
                return false;
        } else {
            int sum = 0, j = -1;
            // Where the last characters began, for the look back over them.
            const char* starts[kRing];
            bool ended = false;
            const char* q = p;
            while (*q) {
                const char* at = q;
                const unsigned char c = static_cast<unsigned char>(*q);
                if (IsLineBreak(c)) {
                    end = at;
                    ended = true;
                    break;
                }
                sum += GetCharWidth(q, font);
                ++j;
                starts[j % kRing] = at;
                if (sum > limit) {
                    ended = true;
                    const int reach = j < kLookBack ? j : kLookBack;
                    const char* blank = nullptr;
                    // From the overflowing character itself (a blank there is the break).
                    for (int i = 0; i < reach; ++i) {
                        const char* back = starts[(j - i) % kRing];
                        if (IsBlank(static_cast<unsigned char>(*back))) {
                            blank = back;
                            break;
                        }
                    }
                    if (blank) {
                        end = blank;
                    } else {
                        hard = true;
                        // A character wider than the whole width still takes a line of its own.
                        end = j == 0 ? q : at;
                    }
                    break;
                }
                end = q;
            }
            if (!ended)
                end = q;
        }
        out.append(lineStart, size_t(end - lineStart));
        p = end;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!c)
            break;
        // Every line break written counts a line. A line feed is one break of its own; a
        // carriage return, space or tab takes a line feed right after it into its break.
        if (IsBlank(c)) {
            out.append("\n");
            ++lines;
            ++p;
            if (c != '\n' && *p == '\n')
                ++p;
        } else if (hard) {
            out.append("\n");
            ++lines;
        }
    }
    return true;
}

int ZLINEOBJ::SetText(const char* text)
{
    if (!text)
        return 0;
    m_Source = text;
    Wrap();
    return text[0] ? 1 : 0;
}

void ZLINEOBJ::Clear()
{
    ZCHAROBJ::Clear();
    m_Source = "";
}

void ZLINEOBJ::Wrap()
{
    zstring out;
    int lines = 0;
    // Without a width there is nothing to wrap to: the source is shown as it is.
    if (!m_iWidth) {
        m_iLines = 0;
        ZCHAROBJ::SetText(m_Source.c_str());
        return;
    }
    if (FormatText(out, m_Source.c_str(), lines, m_pFont, m_iWidth)) {
        m_iLines = lines;
        ZCHAROBJ::SetText(out.c_str());
    } else {
        m_iLines = 0;
        ZCHAROBJ::SetText("");
    }
}

int ZLINEOBJ::GetCharWidth(const char*& p) { return ::GetCharWidth(p, m_pFont); }

int ZLINEOBJ::GetStringWidth(const char* text, int n) { return ::GetStringWidth(text, n, m_pFont); }

void ZLINEOBJ::SetWidth(int width)
{
    m_iWidth = width;
    if (!m_Source.empty())
        Wrap();
}

int ZLINEOBJ::GetLineHeight()
{
    const SFontCharInfo* space = m_pFont ? m_pFont->GetCharInfo(' ') : nullptr;
    return int(1.5f * float(space ? space->m_iLineHeight : 0) + float(m_iLineSpacing));
}
