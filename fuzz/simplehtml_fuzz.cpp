// The rich-text layout and FormatText on arbitrary markup and widths, with a small font of a
// few cells: both end, every glyph is a cell of the font at a finite position, and the wrapped
// text keeps every character that is not a blank. The same markup also goes through a
// ZSIMPLEHTML object in a window group beside a picture "pic": its quads are the layout's
// glyphs, at finite places, and the picture stays at a finite place.
#include "fuzz/scenefuzzsupport.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/htmllayout.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/simplehtml.h"
#include "game/gui/toolkit/spriteholder.h"
#include "game/gui/toolkit/wingroup.h"
#include "tests/support/testprimbuffer.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one lasting fixture, a hand-made font and a page holding a picture and a text object, and
// runs each input's markup through it. The markup goes first to HtmlLayout directly, with SImages
// answering its picture requests, then to the page's text object, and both must give the same
// number of glyphs. FormatText then wraps the same text at a width taken from the input. A broken
// expectation aborts the process. The fixture is shared by all inputs, so the text object starts
// each run with the state the previous one left.
struct SFonts {
    SFonts()
    {
        const struct {
            uint32_t code;
            int advance, width, line;
        } cells[] = {{' ', 5, 0, 20}, {',', 2, 1, 20}, {'.', 1, 1, 20}, {'<', 6, 5, 20}, {'A', 11, 9, 20},
                     {'W', 16, 14, 22}, {'a', 10, 8, 20}, {'b', 10, 8, 20}, {0xE000, 12, 12, 20}};
        for (const auto& c : cells) {
            SFontCharInfo r{};
            r.m_lCode = c.code;
            r.m_lTexture = c.code == 0xE000 ? 2 : 1;
            r.m_iAdvance = int8_t(c.advance);
            r.m_nWidth = uint8_t(c.width);
            r.m_nHeight = 12;
            r.m_iLineHeight = int8_t(c.line);
            r.m_bOwnColour = c.code == 0xE000;
            chars.push_back(r);
        }
        // The key has 'a' in its high half and 'b' in its low half: 0x62 ^ 0x610000 = 0x610062.
        kerning.push_back({uint32_t('b') ^ ((uint32_t('a') >> 16) | (uint32_t('a') << 16)), 3});
        font = static_cast<ZTTFONT*>(scene.m_pRoot->CreateGeom("Font", ZTTFONT::kClass, false));
        if (!font)
            std::abort();
        // The font borrows the vectors' storage, so both must be filled before this point; a later
        // push_back could move the data and leave the font pointing at freed memory.
        font->m_Variant.m_pChars = chars.data();
        font->m_Variant.m_lChars = uint32_t(chars.size());
        font->m_Variant.m_pKerning = kerning.data();
        font->m_Variant.m_lKerning = 1;
        // The other four slots stay null, so the layout is also handed missing fonts.
        table[0] = table[2] = font;
        if (!kvntest::InstallEmptyPrimBuffer(8u << 20))
            std::abort();
        scene.m_pRoot->CreateGeom("Sprites", ZWINOBJSPRITEHOLDER::kClass, false);
        auto* group = static_cast<ZWINGROUP*>(scene.m_pRoot->CreateGeom("Page", ZWINGROUP::kClass, false));
        picture = static_cast<ZWINOBJ*>(group->CreateGeom("pic", ZWINOBJ::kClass, false));
        html = static_cast<ZSIMPLEHTML*>(group->CreateGeom("Text", ZSIMPLEHTML::kClass, false));
        if (!group || !picture || !html)
            std::abort();
        // The picture's one quad, 40 x 60, in memory of its own (never rebuilt).
        quad = SSpriteArrayElementUV{{0, 0, 0}, 0, 1, 0, 1, 40, 60, 0xFFFFFFFF};
        array = SSpriteArray{1, 0, &quad, 0, 0};
        picture->m_nFlags |= ZWINOBJ::kFlagStaticSprites;
        // The picture points at members of this object, so the object must keep its address; the
        // one instance is on the heap and is never copied.
        picture->m_pElements = &quad;
        picture->m_nElements = 1;
        picture->m_pSpriteArrays = &array;
        picture->m_pPrimList = &prim;
        picture->m_nSpriteArrays = 1;
        picture->SetAlignment(0x44);
        picture->RecalcMaxMin();
        html->SetFont(font);
        html->m_apFonts[0] = html->m_apFonts[2] = font;
        html->m_iFonts = 3;
    }
    // Compares addresses, not contents: a copy of a cell would fail.
    bool IsCell(const SFontCharInfo* c) const { return c >= chars.data() && c < chars.data() + chars.size(); }
    kvnfuzz::SFuzzScene scene;
    std::vector<SFontCharInfo> chars;
    std::vector<SFontKerning> kerning;
    ZTTFONT* font = nullptr;
    ZFONT* table[6] = {};
    ZWINOBJ* picture = nullptr;
    ZSIMPLEHTML* html = nullptr;
    SSpriteArrayElementUV quad{};
    SSpriteArray array{};
    uint32_t prim = 0;
};

struct SImages : IHtmlImages {
    // The size depends only on the name's length, so runs repeat: "pic" gives 21 x 39, and 43
    // characters wrap round to 1 x 159. A name starting with 'x' is reported as not found, though
    // its size is still written.
    bool Find(const char* name, float* w, float* h) override
    {
        *w = float(std::strlen(name) * 7 % 300);
        *h = float(std::strlen(name) * 13 % 200);
        return name[0] != 'x';
    }
    void Place(const char*, float x, float y) override
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            std::abort();
    }
};

SFonts* s_pFonts = nullptr;

// Applied to both sides of the comparison, so a blank turned into a line break makes no
// difference: "a b" and "a\nb" both become "ab".
std::string Stripped(const char* s)
{
    std::string out;
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r')
            out += *s;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    new kvntest::TestSysInterface();
    s_pFonts = new SFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 16))
        return 0;
    // Little-endian and signed: bytes FF FF give -1, so zero and negative widths occur too.
    const int width = int(int16_t(uint16_t(data[0] | (data[1] << 8))));
    // The input may contain zero bytes; everything below takes c_str() and so sees the text only
    // up to the first one.
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    SFonts& f = *s_pFonts;
    std::vector<STempGlyph> glyphs;
    SImages images;
    if (!HtmlLayout(text.c_str(), f.font, f.table, &images, glyphs))
        std::abort();
    if (glyphs.size() > 0xFFFF)
        std::abort();
    for (const STempGlyph& g : glyphs)
        if (!f.IsCell(g.m_pChar) || !std::isfinite(g.m_fX) || !std::isfinite(g.m_fY))
            std::abort();
    // The object lays the same markup out into as many quads.
    f.html->SetText(text.c_str());
    if (f.html->m_nElements != (glyphs.empty() ? 0 : glyphs.size()))
        std::abort();
    for (unsigned i = 0; i < f.html->m_nElements; ++i)
        if (!std::isfinite(f.html->m_pElements[i].m_vPos[0]) || !std::isfinite(f.html->m_pElements[i].m_vPos[1]))
            std::abort();
    float at[3];
    f.picture->GetPos(at);
    if (!std::isfinite(at[0]) || !std::isfinite(at[1]))
        std::abort();
    f.html->SetTextRaw(text.c_str());
    zstring out;
    int lines = 0;
    // The call comes first in the condition, so it also runs for widths of zero or less; its
    // result is compared only when it succeeds with a positive width.
    if (FormatText(out, text.c_str(), lines, f.font, width) && width > 0) {
        if (Stripped(out.c_str()) != Stripped(text.c_str()) || lines < 1)
            std::abort();
    }
    return 0;
}
