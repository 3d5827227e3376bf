// The GUI's text objects as the movie subtitles use them: texts set directly or by folder and
// id, opacity in the colour word, and the overlay that draws them placed by their alignment.
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/simplehtml.h"
#include "game/gui/textoverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class TextObjects : public kvntest::GeomTest {
protected:
    ZCHAROBJ* Text(const char* name)
    {
        return static_cast<ZCHAROBJ*>(m_pRoot->CreateGeom(name, ZCHAROBJ::kClass, false));
    }
};

TEST_F(TextObjects, TextsIdsAndOpacity)
{
    ZCHAROBJ* text = Text("Line");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsA<ZWINOBJ>());
    EXPECT_EQ(text->GetAlignment(), 0x11);
    EXPECT_EQ(text->SetText("hello"), 1);
    EXPECT_EQ(text->SetText(nullptr), 0);
    EXPECT_STREQ(text->GetText(), "hello") << "a null text changes nothing";
    text->SetTextId("", "");
    EXPECT_STREQ(text->GetText(), "hello") << "an empty id changes nothing";
    text->SetTextId("Subs", "0001-0002");
    EXPECT_STREQ(text->GetText(), "0001-0002") << "no scene texts: the id itself";
    text->Clear();
    EXPECT_STREQ(text->GetText(), "");
    // Opacity ends up in two places: its own byte and the top byte of the colour word, here 0x40
    // above the unchanged white FFFFFF. The overlay takes opacity from the first and only the low
    // 24 bits from the second.
    text->SetAlpha(0x40);
    EXPECT_EQ(text->m_nAlpha, 0x40);
    EXPECT_EQ(text->m_lColor, 0x40FFFFFFu);
    auto* line = static_cast<ZLINEOBJ*>(m_pRoot->CreateGeom("Wide", ZLINEOBJ::kClass, false));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsA<ZCHAROBJ>());
    line->SetWidth(416);
    EXPECT_EQ(line->GetWidth(), 416.0f);
}

TEST_F(TextObjects, TheOverlayPlacesTextsByTheirAlignment)
{
    ZCHAROBJ* text = Text("Line");
    text->SetText("HH\nHH");
    text->SetPos(200.0f, 200.0f, 0.0f);
    // The low four bits place the text across (1 left, 2 right, 4 centre) and the high four place
    // it down (1 top, 2 bottom, 4 middle), so 0x24 is centred with its foot on the anchor.
    struct SCase {
        uint8_t alignment;
        bool right;    // all lit pixels left of the anchor (else right of it, or around it)
        bool centre;
        bool above;
        bool middle;
    } cases[] = {
        {0x11, false, false, false, false}, {0x12, true, false, false, false}, {0x24, false, true, true, false},
        {0x44, false, true, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        text->SetAlignment(c.alignment);
        text->SetAlpha(255);
        // This is the overlay's fallback screen size. At that size both factors are 1, so the
        // anchor at 200 is pixel 200 and glyphs are drawn at twice their size.
        std::vector<uint8_t> picture(512 * 448 * 4, 0);
        GuiTextDrawOnto(picture.data(), 512, 448);
        // The box starts inside out, so right stays -1 when no pixel is lit and the assertion
        // below stops before an empty box is compared.
        int left = 512, right = -1, top = 448, bottom = -1;
        for (int y = 0; y < 448; ++y) {
            for (int x = 0; x < 512; ++x) {
                // White text on black makes the red byte enough to tell a lit pixel; about half
                // coverage or more counts.
                if (picture[(size_t(y) * 512 + size_t(x)) * 4] < 128)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, 0) << "something was drawn";
        EXPECT_GT(bottom - top, 30) << "two lines";
        if (c.right)
            EXPECT_LT(right, 200);
        else if (c.centre)
            EXPECT_NEAR((left + right) / 2.0, 200.0, 3.0);
        else
            EXPECT_GE(left, 200);
        if (c.above)
            EXPECT_LT(bottom, 200);
        else if (c.middle)
            EXPECT_NEAR((top + bottom) / 2.0, 200.0, 12.0);
        else
            EXPECT_GE(top, 200);
    }
    // Transparent or empty texts, and rich-text pages (markup), draw nothing.
    auto* page = static_cast<ZSIMPLEHTML*>(m_pRoot->CreateGeom("Page", ZSIMPLEHTML::kClass, false));
    // The page has text in both passes, so a blank picture also depends on the overlay passing
    // over its class.
    page->SetText("<COLOR FF0000>HH");
    page->SetPos(100.0f, 100.0f, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 keeps the text but makes it transparent; pass 1 makes it opaque but empty, so
        // each condition is tested alone. The void cast gives both arms the same type.
        pass == 0 ? text->SetAlpha(0) : (text->SetAlpha(255), void(text->SetText("")));
        std::vector<uint8_t> picture(512 * 448 * 4, 0);
        GuiTextDrawOnto(picture.data(), 512, 448);
        EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), ptrdiff_t(picture.size())) << pass;
    }
}

}  // namespace
