// Text objects laid out with a made-up font: tab stops, line feeds, kerning, fixed pitch, line
// alignment, text ids and own-colour icon cells; the wrapping of ZLINEOBJ and FormatText.
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "engine/foundation/propenums.h"
#include "engine/scene/tests/propstreamsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives each test a root, a made-up font and helpers to build texts and read their quads back. The
// glyph numbers the tests share: 'a' and 'b' advance by 10, a space by 5, and the pair a-b is
// drawn 3 closer.
class CharObj : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The name matters: the scene stream test refers to the font as "Font".
        m_pFont = Make<ZTTFONT>(m_pRoot, "Font");
        m_Font.Install(m_pFont);
    }
    void TearDown() override
    {
        // The font works on the fixture's own character records, as the icon test shows by
        // changing one in place, so its variant is emptied before the base tears the scene down.
        m_pFont->m_Variant = SFontVariant{};
        GuiTest::TearDown();
    }
    template <class T = ZCHAROBJ>
    T* Text(const char* name = "Text")
    {
        T* t = Make<T>(m_pRoot, name);
        t->SetFont(m_pFont);
        return t;
    }
    // The element centres (x, y), left to right, a column top to bottom.
    static std::vector<std::pair<float, float>> Centres(const ZCHAROBJ* t)
    {
        std::vector<std::pair<float, float>> out;
        for (unsigned i = 0; i < t->m_nElements; ++i)
            out.push_back({t->m_pElements[i].m_vPos[0], t->m_pElements[i].m_vPos[1]});
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) {
            // y is negative downwards, so within a column the larger y is the upper glyph.
            return a.first != b.first ? a.first < b.first : a.second > b.second;
        });
        return out;
    }
    kvntest::STestFont m_Font;
    ZTTFONT* m_pFont = nullptr;
};

// Checks where the pen stands for each glyph by reading the cell centres. In the kerned case 'b'
// starts at 10 - 3 = 7 and is centred at 12; across a space it starts at 10 + 5 = 15 and is
// centred at 20.
TEST_F(CharObj, PenPositionsOfTheBuild)
{
    // x of a cell = width / 2 + pen + x offset; for 'a' (width 8, offset 1) pen + 5, for 'b' pen + 5.
    struct SCase {
        const char* text;
        int8_t fixed;
        std::vector<float> xs;
        const char* why;
    } cases[] = {
        {"a\tb", -1, {5, 69}, "a tab after advance 10 reaches 64"},
        {"aaaaaaa\tb", -1, {5, 15, 25, 35, 45, 55, 65, 133}, "a tab at pen 70 reaches 128"},
        {"ab", -1, {5, 12}, "the pair a-b is kerned by 3"},
        {"a b", -1, {5, 20}, "no kerning across a space"},
        {"a\r\r b", -1, {5, 20}, "carriage returns are skipped"},
        {"ii", 10, {5, 15}, "fixed pitch: narrow cells centred in 10-pixel cells"},
        {"a b", 10, {5, 25}, "a space advances by the fixed pitch"},
    };
    ZCHAROBJ* t = Text();
    for (const SCase& c : cases) {
        // Set before SetText, which builds the geometry. -1 leaves each glyph its own advance.
        t->m_iFixedAdvance = c.fixed;
        EXPECT_EQ(t->SetText(c.text), 1) << c.why;
        std::vector<float> xs;
        for (auto& p : Centres(t))
            xs.push_back(p.first);
        EXPECT_EQ(xs, c.xs) << c.why;
    }
}

TEST_F(CharObj, LinesTexturesAndAlignment)
{
    ZCHAROBJ* t = Text();
    t->m_iLineSpacing = 3;
    t->SetText("a\nb");
    ASSERT_EQ(t->m_nElements, 2);
    // Both glyphs are centred at x = 5, so the order comes from y and the first line is c[0].
    auto c = Centres(t);
    EXPECT_FLOAT_EQ(c[0].second, -(6.0f + 2.0f)) << "height / 2 + y offset, y turned";
    EXPECT_FLOAT_EQ(c[1].second, -(7.0f + 30.0f + 3.0f)) << "1.5 x the space's line height + spacing";
    EXPECT_FLOAT_EQ(t->m_pElements[0].m_fV0, 32.0f / 128.0f) << "v0 and v1 exchanged";
    EXPECT_FLOAT_EQ(t->m_pElements[0].m_fV1, 1.0f / 128.0f);
    EXPECT_EQ(t->m_nSpriteArrays, 1);

    // "aaaaaaaaaa." is 101 wide: centred it moves left by 50, right-aligned by 101; each line of
    // a text on its own.
    for (auto [alignment, shift] : {std::pair{ZWINOBJ::kCentre, 50.0f}, {ZWINOBJ::kRight, 101.0f}}) {
        t->SetAlignment(uint8_t(alignment | ZWINOBJ::kTop));
        t->SetText("aaaaaaaaaa.\na");
        // The leftmost glyph is the start of the long first line. Half of 101 is cut to 50, so the
        // centred line starts at 5 - 50 = -45.
        c = Centres(t);
        EXPECT_FLOAT_EQ(c[0].first, 5.0f - shift);
        // The lowest glyph is the only one on the second line. That line is 10 wide, so it moves
        // by 5 when centred and by 10 when right-aligned.
        const auto second = *std::min_element(c.begin(), c.end(), [](auto& x, auto& y) { return x.second < y.second; });
        EXPECT_FLOAT_EQ(second.first, 5.0f - (alignment == ZWINOBJ::kRight ? 10.0f : 5.0f)) << "the second line";
    }
    // Blanks after the last glyph belong to the last line's width too: "ab" 17 (kerned) + 10.
    t->SetAlignment(uint8_t(ZWINOBJ::kRight | ZWINOBJ::kTop));
    t->SetText("ab  ");
    EXPECT_FLOAT_EQ(Centres(t)[0].first, 5.0f - 27.0f);
    // The second line is 17 wide and puts its 'a' at -12, so the leftmost glyph at -22 is still
    // that of the first line with its blanks.
    t->SetText("ab  \nab");
    EXPECT_FLOAT_EQ(Centres(t)[0].first, 5.0f - 27.0f) << "as a line ended by a line feed";
    // The return value says that the text was taken, not that there is something to draw;
    // CreateGeometry below returns 0 for the same text.
    EXPECT_EQ(t->SetText(" \n\t \r"), 1);
    EXPECT_EQ(t->m_nElements, 0) << "blanks only: no geometry";
    EXPECT_EQ(t->m_nSpriteArrays, 0);
    EXPECT_EQ(t->CreateGeometry(), 0);
    t->SetFont(nullptr);
    EXPECT_EQ(t->SetText("ab"), 1);
    EXPECT_STREQ(t->GetText(), "ab") << "without a font the text is kept for the overlay";
    EXPECT_EQ(t->m_nElements, 0);
}

TEST_F(CharObj, IconCellsKeepTheirColour)
{
    Holder();  // rebuilds take their prims back from the pool
    ZCHAROBJ* t = Text();
    t->SetColor(0xFF0000u);
    // The three bytes are the UTF-8 form of U+E000, the icon's code in the test font. The literal
    // is split because 'b' is a hex digit and would otherwise be read as part of the escape.
    t->SetText("a\xEE\x80\x80" "b");
    ASSERT_EQ(t->m_nSpriteArrays, 2) << "one sprite array per texture";
    ASSERT_GE(t->m_iIconPrim, 0);
    // Collects the element colours of the icon array for 2 and of the other arrays for any other
    // number. The choice goes by m_iIconPrim and not by the real texture, so it still works after
    // the icon's texture number is changed below.
    auto colours = [&](uint32_t texture) {
        std::vector<uint32_t> out;
        for (unsigned a = 0; a < t->m_nSpriteArrays; ++a) {
            const bool icon = t->m_pPrimList[a] == uint32_t(t->m_iIconPrim);
            if (icon != (texture == 2))
                continue;
            for (unsigned i = 0; i < t->m_pSpriteArrays[a].m_lCount; ++i)
                out.push_back(static_cast<SSpriteArrayElementUV*>(t->m_pSpriteArrays[a].m_pElements)[i].m_lColor);
        }
        return out;
    };
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // Puts an expected colour through the same conversion as the elements, or leaves it alone when
    // there is no prim control.
    const auto word = [&](uint32_t c) { return prims ? prims->ColorUTOIU(c) : c; };
    EXPECT_EQ(colours(1), (std::vector<uint32_t>{word(0xFFFF0000u), word(0xFFFF0000u)}));
    EXPECT_EQ(colours(2), std::vector<uint32_t>{word(0xFFFFFFFFu)});
    t->SetColor(0x00FF00u);
    EXPECT_EQ(colours(1), (std::vector<uint32_t>{word(0xFF00FF00u), word(0xFF00FF00u)}));
    EXPECT_EQ(colours(2), std::vector<uint32_t>{word(0xFFFFFFFFu)}) << "SetColor leaves icons white";
    // The new alpha reaches both arrays, while the green set before stays on the letters only.
    t->SetAlpha(0x40);
    EXPECT_EQ(colours(1), (std::vector<uint32_t>{word(0x4000FF00u), word(0x4000FF00u)}));
    EXPECT_EQ(colours(2), std::vector<uint32_t>{word(0x40FFFFFFu)}) << "SetAlpha: white with the alpha";

    // The icon cells on a texture whose number is that of the prim their array gets: a rebuild
    // takes the same two prims back from the pool in the same order.
    t->SetAlpha(255);
    const uint32_t prim = t->m_pPrimList[1];
    auto icon = std::find_if(m_Font.chars.begin(), m_Font.chars.end(), [](auto& c) { return c.m_lCode == 0xE000; });
    // Texture number and prim number are now the same, so confusing the two could pick the wrong
    // array.
    icon->m_lTexture = prim;
    t->SetText("a\xEE\x80\x80" "b");
    // The case holds only if the rebuild got the same prims in the same order, so the test stops
    // here otherwise.
    ASSERT_EQ(t->m_pPrimList[1], prim);
    EXPECT_EQ(t->m_iIconPrim, int32_t(prim)) << "the icon array is found by its texture";
    t->SetColor(0x0000FFu);
    EXPECT_EQ(colours(2), std::vector<uint32_t>{word(0xFFFFFFFFu)});
}

TEST_F(CharObj, TextIdsPositionsAndParts)
{
    ZCHAROBJ* t = Text();
    // Sets the id directly, as loading would; PostClassInit then turns it into the shown text.
    t->m_TextId = "%word";
    t->PostClassInit();
    EXPECT_STREQ(t->GetText(), "word") << "a percent id is shown as written";
    // GetText may give null for an empty id, and a std::string must not be built from null.
    EXPECT_EQ(t->m_TextId.GetText() ? std::string(t->m_TextId.GetText()) : std::string(), "");
    t->SetText("ab a");
    // Positions are the pen before the glyph at that index: 10 after 'a', 10 - 3 + 10 = 17 after
    // the kerned 'b', 22 after the space and 32 at the end.
    EXPECT_FLOAT_EQ(t->GetCharPosition(1), 10.0f);
    EXPECT_FLOAT_EQ(t->GetCharPosition(2), 17.0f) << "kerned pair";
    EXPECT_FLOAT_EQ(t->GetCharPosition(4), 32.0f) << "a space resets the pair";
    EXPECT_FLOAT_EQ(t->GetCharPosition(99), 32.0f) << "stops at the end";
    EXPECT_EQ(t->SetText("abab", 2), 1);
    EXPECT_EQ(t->m_nElements, 2) << "the first two bytes";
    EXPECT_STREQ(t->GetText(), "ab") << "the cut text is the text";
    // The icon takes bytes two to four, so a limit of three bytes falls inside it and the whole
    // character is dropped.
    t->SetText("a\xEE\x80\x80" "b", 3);
    EXPECT_STREQ(t->GetText(), "a") << "cut on a character's first byte";
    t->Clear();
    EXPECT_STREQ(t->GetText(), "");
    EXPECT_EQ(t->m_nElements, 0);
}

// Adds a wrapper that expects FormatText to succeed. The cases of zero and negative width call
// FormatText directly, because they check its result or what it leaves untouched.
class FormatTextTest : public CharObj {
protected:
    std::string Wrap(const char* text, int width, int* lines = nullptr)
    {
        zstring out;
        int n = 0;
        EXPECT_TRUE(FormatText(out, text, n, m_pFont, width));
        if (lines)
            *lines = n;
        return out.c_str();
    }
};

TEST_F(FormatTextTest, SoftAndHardBreaks)
{
    int lines = 0;
    // The whole text measures 10 + 5 + 10 = 25, so 24 forces the break at the space and 25 does
    // not.
    EXPECT_EQ(Wrap("a b", 24, &lines), "a\nb") << "one pixel short of the whole";
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(Wrap("a b", 25, &lines), "a b");
    EXPECT_EQ(lines, 1);
    // Two glyphs take 20 and a third would reach 30, so each line holds two.
    EXPECT_EQ(Wrap("aaaaa", 25, &lines), "aa\naa\na") << "a word longer than the width breaks hard";
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(Wrap("a\nb", 100, &lines), "a\nb");
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(Wrap("a\r\nb", 100, &lines), "a\nb") << "a carriage return and its line feed";
    EXPECT_EQ(Wrap("a\n\nb", 100, &lines), "a\n\nb") << "a blank line stays";
    EXPECT_EQ(lines, 3);
    // "aa bb" takes 45 and the next space would reach 50, so that space is replaced by the line
    // feed.
    EXPECT_EQ(Wrap("aa bb aa", 47, &lines), "aa bb\naa") << "the overflowing space is the break";
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(Wrap("MM", 50, &lines), "M\nM") << "a glyph wider than the width still takes a line";
    EXPECT_EQ(lines, 2);
    zstring out("kept");
    // An arbitrary count, so that an untouched one can be told from a computed one.
    int n = 7;
    EXPECT_TRUE(FormatText(out, "a b", n, m_pFont, 0));
    EXPECT_STREQ(out.c_str(), "kept") << "width 0 changes nothing";
    EXPECT_EQ(n, 7);
    // No glyph can be placed in a negative width, which makes the call fail; the next check shows
    // that a line feed alone needs no room.
    EXPECT_FALSE(FormatText(out, "ab", n, m_pFont, -5)) << "a negative width";
    EXPECT_TRUE(FormatText(out, "\n", n, m_pFont, -5)) << "a line break is copied";
    EXPECT_STREQ(out.c_str(), "\n");

    // The UI scale of the window manager named by "rWindows".
    auto* windows = Make<ZWINDOWS>(m_pRoot, "Windows");
    ASSERT_EQ(ZWINDOWS::SceneWindows(), windows);
    windows->m_fUIScale = 0.8f;
    EXPECT_EQ(Wrap("a b", 31), "a\nb") << "int(0.8 x 31) = 24";
    EXPECT_EQ(Wrap("a b", 32), "a b") << "int(0.8 x 32) = 25";
}

// Checks two rules on random input: wrapping loses or adds nothing but blanks and line breaks, and
// a line of more than one character fits the width.
TEST_F(FormatTextTest, RandomTextsEndFitAndKeepTheirCharacters)
{
    // A fixed seed, with plain remainders instead of a library distribution, gives the same texts
    // on each run, so a failing round can be repeated.
    std::mt19937 rng(125);
    const char alphabet[] = {'a', 'b', 'i', 'W', 'M', ' ', ' ', '\t', '\n', '.', ','};
    // Wrapping may replace or drop blanks, so only the other characters are compared.
    auto stripped = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                out += c;
        return out;
    };
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int length = int(rng() % 80);
        for (int i = 0; i < length; ++i)
            text += alphabet[rng() % sizeof alphabet];
        // From 1 to 200; width 0 is left out because it would leave the output empty.
        const int width = 1 + int(rng() % 200);
        const std::string out = Wrap(text.c_str(), width);
        ASSERT_EQ(stripped(out), stripped(text)) << "text '" << text << "' width " << width;
        size_t start = 0;
        // The comparison includes the size so that an empty piece after a final line feed is
        // visited too; the last piece then sets start one past the size and ends the loop.
        while (start <= out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos)
                end = out.size();
            // Lines of one character are exempt from the check below, since a glyph wider than the
            // width still takes a line of its own.
            const std::string line = out.substr(start, end - start);
            // Tabs measure as the font's tab cell (none here: the space's).
            if (line.size() > 1)
                ASSERT_LE(GetStringWidth(line.c_str(), -1, m_pFont), width)
                    << "line '" << line << "' of '" << text << "' width " << width;
            start = end + 1;
        }
    }
}

// The object keeps the text it was given apart from the wrapped text it shows, so SetWidth can
// wrap again without a new SetText.
TEST_F(CharObj, LineObjectWrapsItsSource)
{
    auto* line = Text<ZLINEOBJ>("Line");
    line->SetText("a b");
    EXPECT_STREQ(line->GetText(), "a b") << "no width: shown as given";
    line->SetWidth(24);
    EXPECT_STREQ(line->GetText(), "a\nb");
    EXPECT_EQ(line->m_iLines, 2);
    EXPECT_EQ(line->m_nElements, 2);
    // This width adds up plain advances, 10 + 10, without the kerning that makes the drawn pair
    // 17.
    EXPECT_EQ(line->GetStringWidth("ab", -1), 20);
    EXPECT_EQ(line->GetStringWidth("ab", 1), 10);
    EXPECT_EQ(line->GetLineHeight(), 30);
    // With a negative width wrapping fails, and the object shows nothing and counts no lines.
    line->SetWidth(-3);
    EXPECT_STREQ(line->GetText(), "");
    EXPECT_EQ(line->m_iLines, 0);
    line->Clear();
    EXPECT_TRUE(line->m_Source.empty());
}

// Writes a scene stream by hand, reads it into a new text and checks the result. The values carry
// no names, so they have to be put in the order in which the properties are read.
TEST_F(CharObj, SceneStreamSetsTextIdFontAndColour)
{
    // The scene entries after the scene-object base: invisible flag; alpha, priority,
    // alignment, draw mode and type; text id, font, colour as three floats.
    using S = ISerializerStream;
    const unsigned type = S::TYPE_TAGS | S::TYPE_NAMES | S::TYPE_STRINGTABLE;
    const std::string bytes = kvntest::WritePropertyStream(S::CONTENT_SCENEPROPERTIES, [](S& out) {
        const char* unnamed = nullptr;
        auto put = [&](auto value) { out.Exchange(unnamed, value); };
        auto putEnum = [&](int value, const ZEnumInfo& info) { out.ExchangeEnum(out.GetToken(unnamed), &value, 1, info); };
        kvntest::PutGeomBase(out);
        put(false);
        put(uint8_t(255)), put(uint8_t(16));
        putEnum(0, g_EnumInfoZWINOBJ_EAlignment);
        putEnum(0, g_EnumInfoZWINOBJ_EDrawMode);
        putEnum(0, g_EnumInfoZWINOBJ_EType);
        put(static_cast<const char*>("%ab"));
        put(static_cast<const char*>("Font"));
        out.BeginArray(out.GetToken(unnamed), 3);
        // The fractions are cut off when the colour is packed: 200, 100 and 50 become C8, 64 and
        // 32.
        put(200.5f), put(100.5f), put(50.5f);
        out.EndArray();
    }, type);
    auto* t = Make<ZCHAROBJ>(m_pRoot, "Read");
    ASSERT_TRUE(kvntest::ReadPropertyStream(bytes, [&](ZPackedInput& in) { kvntest::LoadProperties(*t, in); }));
    EXPECT_EQ(t->GetFont(), m_pFont);
    EXPECT_EQ(t->m_lColor, 0xFFC86432u) << "red, green, blue packed with the alpha kept";
    // Reading only stores the id; the text and its quads come from this call.
    t->PostClassInit();
    EXPECT_STREQ(t->GetText(), "ab");
    ASSERT_EQ(t->m_nElements, 2);
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    EXPECT_EQ(t->m_pElements[1].m_lColor, prims ? prims->ColorUTOIU(0xFFC86432u) : 0xFFC86432u);
}

}  // namespace
