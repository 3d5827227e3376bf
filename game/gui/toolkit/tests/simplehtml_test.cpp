// Rich text laid out with a made-up font: white space, tags and their stacks, caps modes,
// comments, conditional passages, wrapping and justification, column blocks and images.
#include "engine/foundation/reftab.h"
#include "game/gui/toolkit/htmllayout.h"
#include "game/gui/toolkit/simplehtml.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SFakeImages : IHtmlImages {
    bool Find(const char* name, float* w, float* h) override
    {
        if (std::string(name) != "pic")
            return false;
        *w = 40.0f, *h = 60.0f;
        return true;
    }
    void Place(const char*, float x, float y) override { placed.push_back({x, y}); }
    std::vector<std::pair<float, float>> placed;
};

class SimpleHtml : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_pFont = Make<ZTTFONT>(m_pRoot, "Font");
        m_Font.Install(m_pFont);
        m_apFonts[0] = m_pFont;
    }
    void TearDown() override
    {
        m_pFont->m_Variant = SFontVariant{};
        GuiTest::TearDown();
    }
    std::vector<STempGlyph> Lay(const std::string& text, IHtmlImages* images = nullptr)
    {
        std::vector<STempGlyph> g;
        EXPECT_TRUE(HtmlLayout(text.c_str(), m_pFont, m_apFonts, images, g)) << text;
        return g;
    }
    std::string Codes(const std::vector<STempGlyph>& g)
    {
        std::string s;
        for (auto& x : g)
            s += char(x.m_pChar->m_lCode);
        return s;
    }
    kvntest::STestFont m_Font;
    ZTTFONT* m_pFont = nullptr;
    ZFONT* m_apFonts[6] = {};
};

TEST_F(SimpleHtml, TagsWhiteSpaceAndStacks)
{
    struct SCase {
        const char* text;
        const char* codes;
        std::vector<float> xs;
        const char* why;
    } cases[] = {
        {"  a  \n b", "ab", {0, 15}, "white space runs are one space; none at the start"},
        {"a ,b", "a,b", {0, 10, 12}, "a comma after a space hangs on the word"},
        {"a<TAB>b", "ab", {0, 50}, "tab stops of 50"},
        {"<TABS 30>aaaa<TAB>b", "aaaab", {0, 10, 20, 30, 60}, "tab size pushed"},
        {"</TAB>a<TAB>b", "ab", {0, 50}, "a pop of the tab size leaves the default"},
        {"<CAPS word>.ab", ".Ab", {}, "caps word: a mark before the word leaves the capital"},
        {"<FOO>a<a", "aa", {0, 10}, "an unknown tag yields nothing; an open '<' is dropped"},
        {"a<LT>b<GT>", "a<b>", {}, "LT and GT"},
        {"a<!-- hidden -->b", "ab", {0, 7}, "a comment (and the pair a-b is kerned by 3)"},
        {"<CAPS all>ab</CAPS>ab", "ABab", {}, "caps all"},
        {"<CAPS next>aa", "Aa", {}, "caps next: one letter"},
        {"<CAPS word>ab ab", "Ab Ab", {}, "caps word"},
        {"<CAPS line>ab<BR>ab<BR>ab", "abAbAb", {}, "caps line: the letter after each break"},
        {"a<BR>a<BR>a<BR><BEFO 3>bb</BEFO>a", "aaaa", {}, "BEFO 3 hides from line 4"},
        {"a<BR>a<BR><BEFO 3>b</BEFO>a", "aaba", {}, "BEFO 3 shows on line 3"},
        {"\xEF\xBB\xBF" "a", "a", {0}, "a byte-order mark"},
        {"\xFF\xFE" "a", "a", {0}, "a UTF-16 byte-order mark is skipped as well"},
        {"<FONT 7>a<FONT 2>a", "aa", {0, 10}, "fonts outside the table are ignored"},
    };
    for (const SCase& c : cases) {
        const auto g = Lay(c.text);
        std::string codes = Codes(g);
        for (char& ch : codes)
            if (ch == ' ')
                ch = '?';
        std::string want = c.codes;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(codes, want) << c.why;
        if (!c.xs.empty()) {
            std::vector<float> xs;
            for (auto& x : g)
                xs.push_back(x.m_fX);
            EXPECT_EQ(xs, c.xs) << c.why;
        }
    }
    // Colours: six digits get full alpha, eight keep theirs; a pop of the last leaves the default.
    auto g = Lay("</COLOR>a<COLOR FF0000>a<COLOR 80FF0000>a</COLOR>a");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].m_lColour, 0xFF000000u);
    EXPECT_EQ(g[1].m_lColour, 0xFFFF0000u);
    EXPECT_EQ(g[2].m_lColour, 0x80FF0000u);
    EXPECT_EQ(g[3].m_lColour, 0xFFFF0000u);
    // Caps spend their capital on letters only: not on an icon cell or a sign.
    g = Lay("<CAPS next>\xEE\x80\x80" "a<CAPS line><BR>\xC3\x97" "a");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[1].m_pChar->m_lCode, uint32_t('A'));
    EXPECT_EQ(g[3].m_pChar->m_lCode, uint32_t('A')) << "after the multiplication sign";
    g = Lay("a<!-- open");
    EXPECT_EQ(g.size(), 1u + 18u) << "an unterminated comment: 'Non-terminated <!--' instead";
    // The line height: 1.5 x 20 of the space cell, less 10 of the default spacing.
    g = Lay("a<BR>b<BR><BR>a");
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[1].m_fY, 20.0f);
    EXPECT_EQ(g[2].m_fY, 60.0f) << "an empty line advances as much";
    // A stack holds 16 values: the 17th push is ignored.
    SHtmlStack<> s;
    s.Reset(0);
    for (int i = 1; i <= 16; ++i)
        s.Push(i);
    EXPECT_EQ(s.Top(), 15);
    for (int i = 0; i < 20; ++i)
        s.Pop();
    EXPECT_EQ(s.Top(), 0);
}

TEST_F(SimpleHtml, WrappingAndJustification)
{
    // "aa aa" is 45 wide (last cell 8 wide at 35: 43 from the first); the positions stretch by
    // the distance from the first glyph's to the last's (35), so that the last moves by all of it.
    auto g = Lay("<WIDTH 30>aa aa");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[2].m_fX, 0.0f) << "the word that passes the width moves as a whole";
    EXPECT_EQ(g[2].m_fY, 20.0f);
    g = Lay("<JUST right>aa aa<BR>");
    const float free = 450.0f - (35.0f + 8.0f);
    EXPECT_FLOAT_EQ(g[0].m_fX, free);
    EXPECT_FLOAT_EQ(g[3].m_fX, 35.0f + free);
    g = Lay("<JUST center>aa aa<BR>");
    EXPECT_FLOAT_EQ(g[0].m_fX, free / 2.0f);
    g = Lay("<JUST fill>aa aa<BR>");
    EXPECT_FLOAT_EQ(g[0].m_fX, 0.0f);
    EXPECT_FLOAT_EQ(g[1].m_fX, 10.0f + 10.0f / 35.0f * 0.2f * free);
    EXPECT_FLOAT_EQ(g[2].m_fX, 25.0f + 0.8f * free + 25.0f / 35.0f * 0.2f * free);
    EXPECT_FLOAT_EQ(g[3].m_fX + 8.0f, 450.0f) << "the last cell ends on the margin";
    g = Lay("<JUST fill>aa<BR>");
    EXPECT_FLOAT_EQ(g[1].m_fX, 10.0f + (450.0f - 18.0f)) << "no gap: the whole space stretches";
    g = Lay("<JUST right>aa");
    EXPECT_FLOAT_EQ(g[0].m_fX, -20.0f) << "an unfinished last line aligns as text objects do";
    g = Lay("<JUST center>aaa");
    EXPECT_FLOAT_EQ(g[0].m_fX, -15.0f);
    // A line holds 128 words: the 129th starts the next line.
    std::string many = "<WIDTH 5000>";
    for (int i = 0; i < 129; ++i)
        many += "a ";
    g = Lay(many);
    ASSERT_EQ(g.size(), 129u);
    EXPECT_EQ(g[127].m_fY, 0.0f);
    EXPECT_EQ(g[128].m_fY, 20.0f);
    EXPECT_EQ(g[128].m_fX, 0.0f);
    // A word wider than the whole width stays on its own line.
    g = Lay("<WIDTH 50>MM");
    EXPECT_EQ(g.size(), 2u);
}

TEST_F(SimpleHtml, ColumnsAndImages)
{
    // Columns of 100 + gutter 10; lines 20 apart; a block 40 high holds two lines.
    auto g = Lay("<WIDTH 110><AUTO 40>a<BR>a<BR>a<BR>a</AUTO><BR>b");
    ASSERT_EQ(g.size(), 5u);
    const std::vector<std::pair<float, float>> want = {{0, 0}, {0, 20}, {110, 0}, {110, 20}, {0, 60}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(g[i].m_fX, want[i].first) << i;
        EXPECT_EQ(g[i].m_fY, want[i].second) << i;
    }
    // Borders: one to four numbers, or 8 all round for a word.
    struct SCase {
        const char* tag;
        float x, y;  // where the picture goes
        float textX;  // the next line's start
    } cases[] = {
        {"<IMG SRC=pic ALIGN=left>", 0, -16, 40},
        {"<IMG SRC=pic ALIGN=left BORDER=3>", 3, -13, 46},
        {"<IMG SRC=pic ALIGN=left BORDER=\"2,5\">", 2, -11, 47},
        {"<IMG SRC=pic ALIGN=left BORDER=\"1,2,3\">", 1, -13, 43},
        {"<IMG SRC=pic ALIGN=left BORDER=\"1,2,3,4\">", 1, -13, 43},
        {"<IMG SRC=pic ALIGN=left BORDER=wide>", 8, -8, 56},
        {"<IMG SRC=pic ALIGN=left BORDER=nan>", 8, -8, 56},
        {"<IMG SRC=pic BORDER=\"2,6\">", 404, -10, 0},
        {"<IMG SRC=pic ALIGN=Column BORDER=\"1,2,4\">", 205, -12, 0},
        {"<IMG SRC=pic>", 410, -16, 0},
        {"<IMG SRC=pic ALIGN=Column>", 205, -16, 0},
    };
    for (const SCase& c : cases) {
        SFakeImages images;
        g = Lay(std::string(c.tag) + "<BR>a", &images);
        ASSERT_EQ(images.placed.size(), 1u) << c.tag;
        EXPECT_EQ(images.placed[0].first, c.x) << c.tag;
        EXPECT_EQ(images.placed[0].second, c.y) << c.tag;
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].m_fX, c.textX) << c.tag << ": the line beside the picture";
    }
    {
        // A picture with no room beside it: the next line starts at the region's bottom (-16 + 60)
        // with the whole width, not beside the picture.
        SFakeImages images;
        g = Lay("<IMG SRC=pic ALIGN=Column><BR>aa aa aa", &images);
        ASSERT_EQ(g.size(), 6u);
        for (const STempGlyph& glyph : g)
            EXPECT_EQ(glyph.m_fY, 44.0f) << "one line below the picture";
        EXPECT_EQ(g[4].m_fX, 50.0f);
    }
    {
        // In a column block the line after a picture without room keeps to the column's line
        // grid: the picture ends at 4 + 60 = 64, the line starts at 80 (four advances of 20).
        SFakeImages images;
        g = Lay("<WIDTH 110><AUTO 200>a<BR><IMG SRC=pic ALIGN=Column><BR>a", &images);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[1].m_fY, 80.0f);
    }
    SFakeImages images;
    g = Lay("<IMG SRC=nothing>a", &images);
    EXPECT_TRUE(images.placed.empty()) << "an unknown source does nothing";
}

TEST_F(SimpleHtml, TheObjectBuildsQuads)
{
    auto* html = Make<ZSIMPLEHTML>(m_pRoot, "Page");
    EXPECT_TRUE(html->IsA<ZCHAROBJ>());
    EXPECT_EQ(html->SetTextRaw("<COLOR FF0000>ab"), 1);
    EXPECT_EQ(html->m_nElements, 0) << "no base font";
    html->SetFont(m_pFont);
    EXPECT_EQ(html->AddFont(m_pRoot), false) << "not a font";
    EXPECT_TRUE(html->AddFont(m_pFont));
    EXPECT_EQ(html->CreateGeometry(), 1);
    EXPECT_EQ(html->m_nElements, 2);
    EXPECT_EQ(html->m_nSpriteArrays, 1);
    EXPECT_EQ(html->SetTextRaw("<color ff0000>AB"), 0) << "the same text but for case";
    for (int i = 0; i < 5; ++i)
        html->AddFont(m_pFont);
    EXPECT_FALSE(html->AddFont(m_pFont)) << "a 7th font is refused";
    EXPECT_EQ(html->m_iFonts, 6);

    // The table keeps each entry's place: one that is no font stays empty, and FONT naming it
    // is ignored rather than taking the font after it.
    auto* second = Make<ZTTFONT>(m_pRoot, "Second");
    REFTAB32 table;
    table.Add(REF(m_pFont->GetRef()));
    table.Add(REF(m_pRoot->GetRef()));
    table.Add(REF(second->GetRef()));
    html->SetFonts(table);
    EXPECT_EQ(html->m_iFonts, 3);
    EXPECT_EQ(html->m_apFonts[0], m_pFont);
    EXPECT_EQ(html->m_apFonts[1], nullptr);
    EXPECT_EQ(html->m_apFonts[2], second);
    std::vector<STempGlyph> g;
    ASSERT_TRUE(HtmlLayout("<FONT 2>a", m_pFont, html->m_apFonts, nullptr, g));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].m_pChar->m_iAdvance, 10) << "the first font's cell";
}

TEST_F(SimpleHtml, PicturesGoWhereTheTextFlowsAroundThem)
{
    // A picture anchored at its centre, in the page's group: its box's top-left corner lands at
    // the place the layout gives (left margin 2, the line's top 16 above the pen, top margin 2),
    // in the frame the glyphs are drawn in (the page's anchor moved by its alignment offset:
    // top-left, so the first glyph's cell, at the indent 44 beside the picture plus its x offset
    // 1 and 2 down, lands on the anchor).
    auto* group = Make<ZWINGROUP>(m_pRoot, "Group");
    auto* pic = Make<ZWINOBJ>(group, "Pic");
    Quads(pic, {{0, 0, 40, 60}});
    pic->SetAlignment(0x44);
    pic->RecalcMaxMin();
    auto* html = Make<ZSIMPLEHTML>(group, "Page");
    html->SetFont(m_pFont);
    html->AddFont(m_pFont);
    html->SetPos(100.0f, 50.0f, 0.0f);
    html->SetText("<IMG SRC=Pic ALIGN=left BORDER=2>a");
    float pos[3], cen[3], size[3];
    pic->GetPos(pos);
    pic->GetCen(cen);
    pic->GetSize(size);
    ASSERT_EQ(html->GetAlignment(), 0x11);
    EXPECT_FLOAT_EQ(html->m_vAlignOffset[0], -45.0f);
    EXPECT_FLOAT_EQ(html->m_vAlignOffset[1], -2.0f);
    EXPECT_FLOAT_EQ(pos[0] + pic->m_vAlignOffset[0] + cen[0] - size[0], 100.0f - 45.0f + 2.0f);
    EXPECT_FLOAT_EQ(pos[1] + pic->m_vAlignOffset[1] + cen[1] - size[1], 50.0f - 2.0f - 16.0f + 2.0f);
}

}  // namespace

namespace {

TEST_F(SimpleHtml, JustifiedPagesAgreeWithTheirRulesWrittenInPython)
{
    std::mt19937 rng(106);
    // Words with marks after which a glued word may follow, hanging marks at line ends; pages
    // with an indent, letter spacing and a column block among them.
    const char* words[] = {"a", "ab", "ba", "aab", "W", "aWa", "bb", "a,", "ab.", "a.b", "b,ba", "aW."};
    const char* aligns[] = {"left", "right", "center", "fill"};
    std::string pages;
    std::vector<std::vector<STempGlyph>> ours;
    for (int p = 0; p < 50; ++p) {
        std::string page = std::string("<JUST ") + aligns[p % 4] + "><WIDTH " + std::to_string(60 + rng() % 200) + ">";
        if (p % 3 == 1)
            page += "<INDE " + std::to_string(4 + rng() % 20) + ">";
        if (p % 5 == 2)
            page += "<KERN " + std::to_string(int(rng() % 40) - 15) + ">";
        if (p % 7 == 3)
            page += "<GUTTER " + std::to_string(4 + rng() % 12) + "><AUTO " + std::to_string(40 + rng() % 60) + ">";
        const int n = 3 + int(rng() % 40);
        for (int i = 0; i < n; ++i) {
            page += words[rng() % 12];
            page += rng() % 9 == 0 ? "<BR>" : " ";
        }
        pages += page + "\n";
        ours.push_back(Lay(page));
    }
    kvntest::TempDir dir;
    kvntest::WriteFile(dir / "pages.txt", pages);
    std::string cells, kern;
    for (const SFontCharInfo& c : m_Font.chars)
        if (c.m_lCode < 128)
            cells += (cells.empty() ? "" : ",") + std::to_string(c.m_lCode) + ":" + std::to_string(c.m_iAdvance) + ":" +
                     std::to_string(c.m_nWidth) + ":" + std::to_string(c.m_iLineHeight);
    kvntest::SProcessOptions options;
    options.env = {{"KVN_CELLS", cells}, {"KVN_KERN", "97:98:3"}};
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("htmljustify.py"), dir / "pages.txt"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    size_t page = 0, i = 0;
    int compared = 0;
    while (std::getline(in, line)) {
        if (line.empty()) {
            EXPECT_EQ(i, ours[page].size()) << "page " << page;
            ++page, i = 0;
            continue;
        }
        ASSERT_LT(page, ours.size());
        ASSERT_LT(i, ours[page].size()) << "page " << page;
        float x = 0, y = 0;
        std::istringstream(line) >> x >> y;
        EXPECT_NEAR(ours[page][i].m_fX, x, 1e-3) << "page " << page << " glyph " << i;
        EXPECT_NEAR(ours[page][i].m_fY, y, 1e-3) << "page " << page << " glyph " << i;
        ++i, ++compared;
    }
    EXPECT_EQ(page, ours.size());
    EXPECT_GT(compared, 500);
}

}  // namespace
