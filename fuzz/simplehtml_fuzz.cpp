// The rich-text layout and FormatText on arbitrary markup and widths, with a small font of a
// few cells: both end, every glyph is a cell of the font at a finite position, and the wrapped
// text keeps every character that is not a blank.
#include "fuzz/scenefuzzsupport.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/htmllayout.h"
#include "game/gui/toolkit/lineobj.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
        kerning.push_back({uint32_t('b') ^ ((uint32_t('a') >> 16) | (uint32_t('a') << 16)), 3});
        font = static_cast<ZTTFONT*>(scene.m_pRoot->CreateGeom("Font", ZTTFONT::kClass, false));
        if (!font)
            std::abort();
        font->m_Variant.m_pChars = chars.data();
        font->m_Variant.m_lChars = uint32_t(chars.size());
        font->m_Variant.m_pKerning = kerning.data();
        font->m_Variant.m_lKerning = 1;
        table[0] = table[2] = font;
    }
    bool IsCell(const SFontCharInfo* c) const { return c >= chars.data() && c < chars.data() + chars.size(); }
    kvnfuzz::SFuzzScene scene;
    std::vector<SFontCharInfo> chars;
    std::vector<SFontKerning> kerning;
    ZTTFONT* font = nullptr;
    ZFONT* table[6] = {};
};

struct SImages : IHtmlImages {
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
    const int width = int(int16_t(uint16_t(data[0] | (data[1] << 8))));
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
    zstring out;
    int lines = 0;
    if (FormatText(out, text.c_str(), lines, f.font, width) && width > 0) {
        if (Stripped(out.c_str()) != Stripped(text.c_str()) || lines < 1)
            std::abort();
    }
    return 0;
}
