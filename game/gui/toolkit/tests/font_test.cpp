// Fonts over blocks made from a real face: the variant for the screen width, the records and
// kerning amounts PIL measured, the kerning font's adjustment, unknown characters, pad glyphs
// with and without a PC installation, damaged blocks, and the font geom over a prim.
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "game/gui/toolkit/tests/guitestsupport.h"

#include "host/pcdata/pcdata.h"
#include "host/tests/disctestsupport.h"

#include <cstring>

namespace {

using kvntest::FontBlock;
using kvntest::SAlignedBlock;
using kvntest::SFontFixture;

// Checks font lookups against the advances and kerning amounts that the Python fixture prints
// while it builds each block, so expected values come from the face instead of being written here.
// The first tests call the block functions directly on aligned copies; later ones go through
// ZKerningFont over a stored prim and through a started PC installation. A variant has to be
// selected from a block before characters or kerning can be looked up. These six characters are
// the usual content of a block.
const char kChars[] = " AVTo.";

TEST(FontBlocks, TheVariantForTheScreenWidth)
{
    const SFontFixture two = FontBlock({"--chars", kChars, "--variants", "1.0,0.8"});
    ASSERT_EQ(two.variants.size(), 2u);
    SAlignedBlock block(two.block);
    // Of the variants 1.0 and 0.8, a 512 wide screen takes the second; 640 and anything wider
    // shown here take the first.
    struct {
        const SFontFixture* font;
        unsigned width;
        int variant;
    } cases[] = {{&two, 512, 1}, {&two, 640, 0}, {&two, 1280, 0}};
    for (auto& c : cases) {
        SFontVariant v;
        ASSERT_TRUE(FontBlockVariant(block.data(), block.size, c.width, &v));
        const SFontFixture::SVariant& want = c.font->variants[c.variant];
        // Equal counts plus a lookup of each expected code means the variant has no extra records
        // and lacks none.
        EXPECT_EQ(v.m_lChars, want.advance.size());
        for (auto& [code, advance] : want.advance) {
            const SFontCharInfo* info = FontCharInfo(v, code);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->m_lCode, code);
            EXPECT_EQ(info->m_iAdvance, advance) << c.width << " " << code;
            EXPECT_EQ(info->m_lTexture, 7u);
        }
    }
    // One variant, tagged 0.8, is used on any screen.
    const SFontFixture one = FontBlock({"--chars", kChars, "--variants", "0.8"});
    SAlignedBlock single(one.block);
    for (unsigned width : {512u, 640u}) {
        SFontVariant v;
        ASSERT_TRUE(FontBlockVariant(single.data(), single.size, width, &v));
        EXPECT_EQ(FontCharInfo(v, 'A')->m_iAdvance, one.variants[0].advance.at('A'));
    }
}

TEST(FontBlocks, KerningAsTheFaceHasIt)
{
    const SFontFixture f = FontBlock({"--chars", kChars});
    SAlignedBlock block(f.block);
    SFontVariant v;
    ASSERT_TRUE(FontBlockVariant(block.data(), block.size, 640, &v));
    ASSERT_FALSE(f.variants[0].kerning.empty()) << "the face kerns pairs such as AV";
    // Tries all 36 ordered pairs of the block's characters. Order matters, as AV and VA are
    // separate keys, and a pair the fixture did not list must give 0 rather than a neighbour's
    // amount.
    for (uint32_t a : {' ', 'A', 'V', 'T', 'o', '.'}) {
        for (uint32_t b : {' ', 'A', 'V', 'T', 'o', '.'}) {
            auto it = f.variants[0].kerning.find({a, b});
            EXPECT_EQ(FontBlockKerning(v, a, b), it == f.variants[0].kerning.end() ? 0 : it->second)
                << char(a) << char(b);
        }
    }
}

TEST(FontBlocks, UnknownCharactersAndDamagedBlocks)
{
    const SFontFixture f = FontBlock({"--chars", kChars});
    SAlignedBlock block(f.block);
    SFontVariant v;
    ASSERT_TRUE(FontBlockVariant(block.data(), block.size, 640, &v));
    EXPECT_EQ(FontCharInfo(v, 'Q')->m_lCode, uint32_t(' ')) << "the space stands in";
    EXPECT_EQ(FontCharInfo(v, 0xE005)->m_lCode, uint32_t(' ')) << "no PC installation: no pad glyph";
    // The characters are passed as V then A, yet A is the first record, so the order of the
    // argument does not decide the order in the block.
    const SFontFixture noSpace = FontBlock({"--chars", "VA"});
    SAlignedBlock b2(noSpace.block);
    ASSERT_TRUE(FontBlockVariant(b2.data(), b2.size, 640, &v));
    EXPECT_EQ(FontCharInfo(v, 'Q')->m_lCode, uint32_t('A')) << "else the first record";
    // Every cut of a two-variant block short of its end, a variant offset beyond it or not on a
    // word, and record counts past it: no variant.
    const SFontFixture two = FontBlock({"--chars", kChars, "--variants", "1.0,0.8"});
    // Stops one byte short of the full size, so each length tried is a damaged block. Length 0 is
    // included.
    for (size_t cut = 0; cut < two.block.size(); ++cut) {
        SAlignedBlock part(two.block.substr(0, cut));
        EXPECT_FALSE(FontBlockVariant(part.data(), part.size, 512, &v)) << cut;
        // v still held a good variant before the loop, so a null here shows that a failed call
        // clears the result.
        EXPECT_EQ(v.m_pChars, nullptr);
    }
    // Overwrites one word, at a byte offset, in a fresh copy of the good block, so each case below
    // has a single fault.
    auto patched = [&](size_t at, uint32_t word) {
        std::string s = two.block;
        std::memcpy(&s[at], &word, 4);
        SAlignedBlock b(s);
        return FontBlockVariant(b.data(), b.size, 640, &v);
    };
    // The block opens with the variant count, followed by one offset per variant: the first at
    // byte 4, the second at byte 8.
    uint32_t first;
    std::memcpy(&first, two.block.data() + 4, 4);
    EXPECT_FALSE(patched(0, 0)) << "no variant";
    // Four bytes per offset makes 0x40000000 * 4 = 2^32, which wraps to 0 in 32 bits and would
    // pass a careless size check.
    EXPECT_FALSE(patched(0, 0x40000000)) << "more offsets than the block holds";
    // Width 640 uses the first variant, so the refusal shows that offsets of variants not chosen
    // are checked too.
    EXPECT_FALSE(patched(8, uint32_t(two.block.size()))) << "the second variant beyond";
    EXPECT_FALSE(patched(4, first + 2)) << "an offset off a word";
    // 0x0CCCCCCD * 20 is 2^32 + 4, which wraps to 4. The size check must be done without that
    // wrap.
    EXPECT_FALSE(patched(first + 8, 0x0CCCCCCD)) << "20 c overflows 32 bits";
    // Here 0x20000000 * 8 is exactly 2^32 and would wrap to 0.
    EXPECT_FALSE(patched(first + 16, 0x20000000)) << "8 k overflows 32 bits";
    EXPECT_TRUE(patched(first + 12, 99)) << "the maximum height is not a count";
}

class Fonts : public kvntest::GuiTest {};

TEST_F(Fonts, TheFontGeomOverAPrim)
{
    const SFontFixture f = FontBlock({"--chars", kChars, "--variants", "1.0,0.8"});
    const uint32_t prim = m_pStore->AddPrimDataUnique(f.block.data(), unsigned(f.block.size()), false);
    ASSERT_NE(prim, 0u);
    auto* font = Make<ZKerningFont>(m_pRoot, "Font");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsA<ZFONT>());
    EXPECT_EQ(ZGEOM::GetFactory().FindById(ZFONT::kClass)->m_pfnCreate(*ZGEOM::GetFactory().FindById(ZFONT::kClass)),
              nullptr)
        << "the interface makes nothing";
    font->ClassInit();
    EXPECT_TRUE(font->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) << "fonts are never drawn";
    // Asked before a data handle is set, the font must answer false instead of reading a missing
    // variant.
    EXPECT_FALSE(font->ContainsChar('A')) << "no data handle, no variant";
    font->SetDataHandle(prim);
    uint32_t handle = 0;
    font->GetDataHandle(handle);
    EXPECT_EQ(handle, prim);
    EXPECT_EQ(font->GetCharInfo('A')->m_iAdvance, f.variants[1].advance.at('A')) << "the 0.8 variant on 512";
    EXPECT_EQ(font->GetNumTextures(), 1u);
    EXPECT_GT(font->GetMaxHeight(), 0u);
    // The adjustment is taken off every pair, with or without a record.
    font->m_iAdjustment = 2;
    EXPECT_EQ(font->GetKerning('o', 'o'), -2);
    const auto& kerning = f.variants[1].kerning;
    // Has to stop the test when it fails, because the next check dereferences begin(), which an
    // empty map does not allow.
    ASSERT_FALSE(kerning.empty());
    EXPECT_EQ(font->GetKerning(kerning.begin()->first.first, kerning.begin()->first.second),
              kerning.begin()->second - 2);
    // Handle 0 detaches the font from its prim, and the variant chosen earlier must go with it.
    font->SetDataHandle(0);
    EXPECT_FALSE(font->HasVariant());
}

class FontPadGlyphs : public hosttest::DiscSandbox {};

TEST_F(FontPadGlyphs, APcInstallationSuppliesThePadGlyphs)
{
    const SFontFixture f = FontBlock({"--chars", kChars});
    SAlignedBlock block(f.block);
    SFontVariant v;
    ASSERT_TRUE(FontBlockVariant(block.data(), block.size, 640, &v));
    // Started after the variant was selected: the pad glyph lookup consults the installation at
    // the time of the call, so v need not be fetched again.
    PcDataStart(m_install.c_str());
    ASSERT_TRUE(PcDataActive());
    const SFontCharInfo* glyph = FontCharInfo(v, 0xE005);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->m_lCode, 0xE005u);
    EXPECT_EQ(glyph->m_lTexture, 2040u);
    // A code in the same range but without a glyph still falls back to the space while an
    // installation is active.
    EXPECT_EQ(FontCharInfo(v, 0xE008)->m_lCode, uint32_t(' ')) << "not a pad glyph";
    EXPECT_EQ(FontCharInfo(v, 'A')->m_lCode, uint32_t('A')) << "the font's own records first";
}

}  // namespace
