// Text objects, each against a reference in the same iteration (ratio = ours / reference):
// - SetText of a 32-character counter line on a warm ZCHAROBJ (its sprite arrays come back from
//   the scene's pool) against filling the same 32 elements from the same character records and
//   kerning pairs alone;
// - FormatText of 4 KB of words against a plain greedy wrap of the same text by the same
//   advances;
// - ZSIMPLEHTML laying out 4 KB of markup (colours, fill justification, line breaks) into its
//   quads against a ZLINEOBJ wrapping and building the same text without tags at the same width.
// One made-up font of 95 cells with a few kerning pairs on one texture page.
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/utf8.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/simplehtml.h"
#include "game/gui/toolkit/spriteholder.h"
#include "tests/support/testprimbuffer.h"
#include "tests/support/testsysinterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Rotr16(uint32_t v) { return (v >> 16) | (v << 16); }

struct STextScene : SBenchGeomScene {
    STextScene() : SBenchGeomScene(64, 1u << 20, 1u << 16, 1u << 18)
    {
        if (!kvntest::InstallEmptyPrimBuffer(1u << 20))
            std::fprintf(stderr, "gui_text: the prim buffer was refused\n");
        m_pRoot->CreateGeom("Sprites", ZWINOBJSPRITEHOLDER::kClass, false);

        for (uint32_t c = 32; c < 127; ++c) {
            SFontCharInfo r{};
            r.m_lCode = c;
            r.m_lTexture = 1;
            r.m_iAdvance = int8_t(c == ' ' ? 5 : 6 + c % 7);
            r.m_nWidth = uint8_t(r.m_iAdvance - 1);
            r.m_nHeight = 12;
            r.m_iU1 = 8, r.m_iV1 = 12;
            r.m_iLineHeight = 20;
            m_Chars.push_back(r);
        }
        for (const char* pair : {"AV", "Te", "To", "Wa", "ye", "r.", "0:", ":1"})
            m_Kerning.push_back({uint32_t(uint8_t(pair[1])) ^ Rotr16(uint8_t(pair[0])), 1});
        std::sort(m_Kerning.begin(), m_Kerning.end(),
                  [](const SFontKerning& a, const SFontKerning& b) { return a.m_lKey < b.m_lKey; });
        m_pFont = static_cast<ZTTFONT*>(m_pRoot->CreateGeom("Font", ZTTFONT::kClass, false));
        m_pFont->m_Variant.m_pChars = m_Chars.data();
        m_pFont->m_Variant.m_lChars = uint32_t(m_Chars.size());
        m_pFont->m_Variant.m_pKerning = m_Kerning.data();
        m_pFont->m_Variant.m_lKerning = uint32_t(m_Kerning.size());
        m_pFont->m_Variant.m_lPages = 1;

        // The markup and the same text without tags: a colour every tenth word, a line break
        // (a line feed in the plain text) after every 17th.
        const char* words[] = {"the", "safe", "house", "lies", "behind", "an", "old", "market,", "quiet."};
        m_Markup = "<JUST fill>";
        for (int i = 0; m_Markup.size() < 4096; ++i) {
            const std::string word = words[i % 9];
            const bool coloured = i % 10 == 0, broken = i % 17 == 16;
            m_Markup += coloured ? "<COLOR FF2020>" + word + "</COLOR>" : word;
            m_Markup += broken ? "<BR>" : " ";
            m_Plain += word + (broken ? "\n" : " ");
        }
    }
    std::vector<SFontCharInfo> m_Chars;
    std::vector<SFontKerning> m_Kerning;
    ZTTFONT* m_pFont;
    std::string m_Plain, m_Markup;
};

STextScene& Scene()
{
    static STextScene* s = new STextScene();   // lives to the end of the run
    return *s;
}

// A counter line rebuilt every frame: two texts of 32 characters taken in turn.
struct SSetTextScene {
    SSetTextScene() : s(Scene())
    {
        m_pText = static_cast<ZCHAROBJ*>(s.m_pRoot->CreateGeom("Counter", ZCHAROBJ::kClass, false));
        m_pText->SetFont(s.m_pFont);
        m_pText->SetColor(0x20C0F0u);
        m_Elements.resize(32);
        Ours();   // warm: the object's sprite array now waits in the pool between builds
        if (m_pText->m_nElements != 25)
            std::fprintf(stderr, "gui_text: the counter line has %u quads\n", unsigned(m_pText->m_nElements));
    }
    void Ours()
    {
        m_pText->SetText(kTexts[m_iTurn ^= 1]);
        benchmark::DoNotOptimize(m_pText->m_pElements);
    }
    // The elements the build writes, from the same records and pairs, into a block in hand
    // (kept out of line, so that instruction counts show it on its own).
    [[gnu::noinline]] void Reference()
    {
        ZFONT* font = s.m_pFont;
        const SFontCharInfo* space = font->GetCharInfo(' ');
        float x = 0.0f;
        uint32_t previous = 0, n = 0;
        for (const char* p = kTexts[m_iTurn ^= 1]; *p;) {
            // ASCII inline, as the build reads it.
            const uint32_t c = uint8_t(*p) < 0x80 ? uint8_t(*p++) : GetNextUTC4Char(p);
            if (c == ' ') {
                x += float(space->m_iAdvance);
                previous = 0;
                continue;
            }
            if (previous)
                x -= float(font->GetKerning(previous, c));
            const SFontCharInfo* r = font->GetCharInfo(c);
            SSpriteArrayElementUV& e = m_Elements[n++];
            e.m_fWidth = float(r->m_nWidth);
            e.m_fHeight = float(r->m_nHeight);
            e.m_vPos[0] = float(r->m_nWidth) / 2.0f + x + float(r->m_iOffsetX);
            e.m_vPos[1] = -(float(r->m_nHeight) / 2.0f + float(r->m_iOffsetY));
            e.m_vPos[2] = 0.0f;
            e.m_fU0 = float(r->m_iU0) / 128.0f;
            e.m_fU1 = float(r->m_iU1) / 128.0f;
            e.m_fV0 = float(r->m_iV1) / 128.0f;
            e.m_fV1 = float(r->m_iV0) / 128.0f;
            e.m_lColor = 0xFF20C0F0u;
            x += float(r->m_iAdvance);
            previous = c;
        }
        benchmark::DoNotOptimize(m_Elements.data());
    }
    static constexpr const char* kTexts[2] = {"Time 00:12:34  Alarms 3  Kills 0", "Time 00:12:35  Alarms 3  Kills 1"};
    STextScene& s;
    ZCHAROBJ* m_pText;
    std::vector<SSpriteArrayElementUV> m_Elements;
    int m_iTurn = 0;
};

// The reference: a greedy wrap at blanks by the font's advances, no look-back limit.
void GreedyWrap(std::string& out, const std::string& text, ZFONT* font, int width)
{
    out.clear();
    int sum = 0;
    size_t lastBlank = std::string::npos;
    for (char ch : text) {
        const int w = font->GetCharInfo(uint8_t(ch))->m_iAdvance;
        out += ch;
        if (ch == ' ' || ch == '\n')
            lastBlank = out.size() - 1;
        sum += w;
        if (ch == '\n') {
            sum = 0;
            lastBlank = std::string::npos;
        } else if (sum > width && lastBlank != std::string::npos) {
            out[lastBlank] = '\n';
            sum = 0;
            for (size_t i = lastBlank + 1; i < out.size(); ++i)
                sum += font->GetCharInfo(uint8_t(out[i]))->m_iAdvance;
            lastBlank = std::string::npos;
        }
    }
}

struct SWrapScene {
    SWrapScene() : s(Scene()) {}
    void Ours()
    {
        FormatText(m_Out, s.m_Plain.c_str(), m_iLines, s.m_pFont, 300);
        benchmark::DoNotOptimize(m_Out.c_str());
    }
    void Reference()
    {
        GreedyWrap(m_Reference, s.m_Plain, s.m_pFont, 300);
        benchmark::DoNotOptimize(m_Reference.data());
    }
    STextScene& s;
    zstring m_Out;
    std::string m_Reference;
    int m_iLines = 0;
};

struct SRichTextScene {
    SRichTextScene() : s(Scene())
    {
        m_pHtml = static_cast<ZSIMPLEHTML*>(s.m_pRoot->CreateGeom("Page", ZSIMPLEHTML::kClass, false));
        m_pHtml->SetFont(s.m_pFont);
        m_pHtml->AddFont(s.m_pFont);
        m_pLine = static_cast<ZLINEOBJ*>(s.m_pRoot->CreateGeom("Line", ZLINEOBJ::kClass, false));
        m_pLine->SetFont(s.m_pFont);
        m_pLine->m_iWidth = 450;   // the rich text's default width; no window manager, scale 1
        Ours();
        Reference();
        if (m_pHtml->m_nElements != m_pLine->m_nElements)
            std::fprintf(stderr, "gui_text: the page has %u quads, the line object %u\n",
                         unsigned(m_pHtml->m_nElements), unsigned(m_pLine->m_nElements));
    }
    void Ours()
    {
        m_pHtml->SetText(s.m_Markup.c_str());
        benchmark::DoNotOptimize(m_pHtml->m_pElements);
    }
    void Reference()
    {
        m_pLine->SetText(s.m_Plain.c_str());
        benchmark::DoNotOptimize(m_pLine->m_pElements);
    }
    STextScene& s;
    ZSIMPLEHTML* m_pHtml;
    ZLINEOBJ* m_pLine;
};

void BM_CharObjSetText32(benchmark::State& state)
{
    static SSetTextScene* scene = new SSetTextScene();
    kvnbench::TimeAgainstReference(state, *scene, 32, "char");
}
BENCHMARK(BM_CharObjSetText32)->UseManualTime()->Unit(benchmark::kNanosecond);

void BM_FormatText4K(benchmark::State& state)
{
    static SWrapScene* scene = new SWrapScene();
    kvnbench::TimeAgainstReference(state, *scene, double(Scene().m_Plain.size()), "byte");
}
BENCHMARK(BM_FormatText4K)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SimpleHtml4K(benchmark::State& state)
{
    static SRichTextScene* scene = new SRichTextScene();
    kvnbench::TimeAgainstReference(state, *scene, double(Scene().m_Plain.size()), "byte");
}
BENCHMARK(BM_SimpleHtml4K)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
