// Text layout: FormatText on 4 KB of words against a plain greedy wrap of the same text by the
// same advances (the reference), and the rich-text layout of 4 KB of markup against FormatText
// and a glyph walk of the same text without tags. One made-up font of a few cells.
#include <benchmark/benchmark.h>

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/htmllayout.h"
#include "game/gui/toolkit/lineobj.h"
#include "tests/support/testsysinterface.h"

#include <string>
#include <vector>

namespace {

struct STextScene {
    STextScene()
    {
        new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("bench");
        m_pBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 1u << 16, 1u << 18);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        for (uint32_t c = 32; c < 127; ++c) {
            SFontCharInfo r{};
            r.m_lCode = c;
            r.m_lTexture = 1;
            r.m_iAdvance = int8_t(c == ' ' ? 5 : 6 + c % 7);
            r.m_nWidth = uint8_t(r.m_iAdvance - 1);
            r.m_nHeight = 12;
            r.m_iLineHeight = 20;
            m_Chars.push_back(r);
        }
        m_pFont = static_cast<ZTTFONT*>(m_pRoot->CreateGeom("Font", ZTTFONT::kClass, false));
        m_pFont->m_Variant.m_pChars = m_Chars.data();
        m_pFont->m_Variant.m_lChars = uint32_t(m_Chars.size());
        m_apFonts[0] = m_pFont;
        const char* words[] = {"the", "safe", "house", "lies", "behind", "an", "old", "market,", "quiet."};
        for (int i = 0; m_Plain.size() < 4096; ++i)
            m_Plain += std::string(words[i % 9]) + " ";
        for (int i = 0; m_Markup.size() < 4096; ++i)
            m_Markup += i % 10 == 0 ? "<JUST fill><COLOR FF2020>" + std::string(words[i % 9]) + "</COLOR> "
                                    : std::string(words[i % 9]) + (i % 17 == 0 ? "<BR>" : " ");
    }
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZROOM* m_pRoot;
    std::vector<SFontCharInfo> m_Chars;
    ZTTFONT* m_pFont;
    ZFONT* m_apFonts[6] = {};
    std::string m_Plain, m_Markup;
};

STextScene& Scene()
{
    static STextScene* s = new STextScene();
    return *s;
}

// The reference: a greedy wrap at blanks by the font's advances, no look-back limit.
void GreedyWrap(std::string& out, const std::string& text, ZFONT* font, int width)
{
    out.clear();
    int sum = 0;
    size_t lastBlank = std::string::npos;
    for (char ch : text) {
        const int w = font->GetCharInfo(uint8_t(ch))->m_iAdvance;
        out += ch;
        if (ch == ' ')
            lastBlank = out.size() - 1;
        sum += w;
        if (sum > width && lastBlank != std::string::npos) {
            out[lastBlank] = '\n';
            sum = 0;
            for (size_t i = lastBlank + 1; i < out.size(); ++i)
                sum += font->GetCharInfo(uint8_t(out[i]))->m_iAdvance;
            lastBlank = std::string::npos;
        }
    }
}

void BM_FormatText(benchmark::State& state)
{
    STextScene& s = Scene();
    zstring out;
    int lines = 0;
    for (auto _ : state) {
        FormatText(out, s.m_Plain.c_str(), lines, s.m_pFont, 300);
        benchmark::DoNotOptimize(out.c_str());
    }
}
BENCHMARK(BM_FormatText);

void BM_GreedyWrapReference(benchmark::State& state)
{
    STextScene& s = Scene();
    std::string out;
    for (auto _ : state) {
        GreedyWrap(out, s.m_Plain, s.m_pFont, 300);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GreedyWrapReference);

void BM_RichTextLayout(benchmark::State& state)
{
    STextScene& s = Scene();
    std::vector<SHtmlGlyph> glyphs;
    for (auto _ : state) {
        HtmlLayout(s.m_Markup.c_str(), s.m_pFont, s.m_apFonts, nullptr, glyphs);
        benchmark::DoNotOptimize(glyphs.data());
    }
}
BENCHMARK(BM_RichTextLayout);

// The line object's work on the text without tags: the wrap and a walk placing every glyph.
void BM_WrappedLineReference(benchmark::State& state)
{
    STextScene& s = Scene();
    zstring out;
    int lines = 0;
    std::vector<SHtmlGlyph> glyphs;
    glyphs.reserve(s.m_Plain.size());
    for (auto _ : state) {
        FormatText(out, s.m_Plain.c_str(), lines, s.m_pFont, 450);
        glyphs.clear();
        float x = 0.0f, y = 0.0f;
        for (const char* p = out.c_str(); *p; ++p) {
            if (*p == '\n') {
                x = 0.0f, y += 30.0f;
                continue;
            }
            const SFontCharInfo* r = s.m_pFont->GetCharInfo(uint8_t(*p));
            if (*p != ' ')
                glyphs.push_back({0xFF000000u, r, x, y});
            x += float(r->m_iAdvance);
        }
        benchmark::DoNotOptimize(glyphs.data());
    }
}
BENCHMARK(BM_WrappedLineReference);

}  // namespace
