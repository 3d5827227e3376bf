// The window graphics handler: texts without their leading "%", text buttons in the
// state-colour mode, frames copied from the templates, and the simple dialog's layout; a call
// whose child cannot be made leaves no geom behind.
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/gfxhandler.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/panel.h"
#include "game/gui/toolkit/tests/controltestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "game/gui/toolkit/winpic.h"

#include "engine/scene/geombuffer.h"

#include <algorithm>
#include <vector>

namespace {

// The fixture leaves the handler's m_rFont unset on purpose, so a test can first watch the calls
// fail; a test that wants texts sets the reference itself.
class GfxHandler : public kvntest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pFont = Make<ZTTFONT>(m_pRoot, "Font");
        m_Font.Install(m_pFont);
        m_pHandler = Make<ZWinGfxHandler>(m_pWindows, "Handler");
        m_pHandler->ClassInit();
        // Six different values, so a check can tell which entry was used: the first is expected on
        // new texts, the last proves that the whole table reached a button.
        const uint32_t colours[6] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203};
        std::copy(colours, colours + 6, m_pHandler->m_alStateColours);
        m_pHandler->m_pButtonText = "%ab";
        auto* piece = Make<ZWINPIC>(m_pHandler, "Piece");
        Quads(piece, {{0, 0, 16, 16}});
        piece->m_lPicSize = 8;
        // One picture fills all places of the template, which is enough for a frame with a border
        // of 8. The handler finds the template through its kNormalFrame slot.
        m_pTemplate = Make<ZFRAME>(m_pHandler, "FrameTemplate");
        for (auto& ref : m_pTemplate->m_arPieces)
            ref = piece->GetRef();
        m_pHandler->m_arGeoms[ZWinGfxHandler::kNormalFrame] = m_pTemplate->GetRef();
        m_pTarget = Make<ZWINGROUP>(m_pWindows, "Target");
    }
    // Comparing this count before and after a failing call shows whether a half-built object was
    // left in the scene.
    unsigned Geoms() const { return m_pBuffer->UsedRecords(); }
    static bool Shown(ZGEOM* g) { return !(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden); }

    kvntest::STestFont m_Font;
    ZTTFONT* m_pFont = nullptr;
    ZWinGfxHandler* m_pHandler = nullptr;
    ZFRAME* m_pTemplate = nullptr;
    ZWINGROUP* m_pTarget = nullptr;
};

TEST_F(GfxHandler, TextsAndButtonsNeedTheFont)
{
    EXPECT_FALSE(Shown(m_pHandler)) << "the handler hides itself";
    const unsigned before = Geoms();
    EXPECT_EQ(m_pHandler->CreateText(m_pTarget, "ab", ZCHAROBJ::kClass), nullptr);
    EXPECT_EQ(m_pHandler->CreateMultiLineText(m_pTarget, "ab", 100), nullptr);
    EXPECT_EQ(m_pHandler->CreateTextButton(m_pTarget, "ab", 3, 0x21), nullptr);
    EXPECT_EQ(m_pHandler->CreateSimpleDialog(m_pTarget, nullptr, "ab", 3, 0, 200), nullptr);
    EXPECT_EQ(Geoms(), before) << "nothing is left behind";
    // From here on the same kinds of call succeed, so the missing font was what made them answer
    // null above.
    m_pHandler->m_rFont = m_pFont->GetRef();
    auto* text = static_cast<ZCHAROBJ*>(m_pHandler->CreateText(m_pTarget, "%msg", ZCHAROBJ::kClass));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetName(), "Text");
    EXPECT_STREQ(text->GetText(), "msg");
    EXPECT_EQ(text->m_lColor, 0xFF112233u);
    EXPECT_EQ(text->GetFont(), m_pFont);
    auto* lines = m_pHandler->CreateMultiLineText(m_pTarget, "%a b", 40);
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->IsA<ZLINEOBJ>());
    EXPECT_STREQ(lines->GetName(), "MultiLineText");
    EXPECT_EQ(static_cast<ZLINEOBJ*>(lines)->m_iWidth, 40);
    EXPECT_STREQ(static_cast<ZLINEOBJ*>(lines)->m_Source.c_str(), "a b");
    // The control id is 7 and the flags are 0x122. The label below ends up with alignment 0x22, so
    // the 0x100 bit does not become part of the alignment.
    auto* button = static_cast<ZBUTTON*>(m_pHandler->CreateTextButton(m_pTarget, "ba", 7, 0x122));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->GetName(), "TextButton");
    EXPECT_TRUE(button->m_bStateColours);
    EXPECT_EQ(button->m_alStateColours[5], 0xFF010203u);
    EXPECT_EQ(button->GetControlId(), 7);
    EXPECT_EQ(button->GetState(), ZCONTROL::kNormal);
    // The label is reached as the button's first child; the cast is unchecked and relies on the
    // button having been given its text.
    auto* label = static_cast<ZCHAROBJ*>(button->m_pFirstChild->m_pGeom);
    EXPECT_EQ(label->m_nType, 0x2F);
    EXPECT_EQ(label->GetAlignment(), 0x22);
    EXPECT_EQ(label->m_lColor, 0xFF112233u) << "state 1 takes the first colour";
}

TEST_F(GfxHandler, ADialogOfWidth200HasAFrame220Wide)
{
    m_pHandler->m_rFont = m_pFont->GetRef();
    auto* dialog = static_cast<ZPANEL*>(m_pHandler->CreateSimpleDialog(m_pTarget, nullptr, "%ab", 5, 0, 200));
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetName(), "Dialog");
    ZLINEOBJ* text = nullptr;
    ZFRAME* frame = nullptr;
    std::vector<ZBUTTON*> buttons;
    int n = 0;
    // The children are told apart by class, so their order does not matter. The count n also
    // includes children of other classes, so 4 means one text, one frame, two buttons and nothing
    // else.
    for (ZBaseGeom* r = dialog->m_pFirstChild; r; r = r->Next(), ++n) {
        ZGEOM* g = r->m_pGeom;
        if (g->IsA<ZLINEOBJ>())
            text = static_cast<ZLINEOBJ*>(g);
        else if (g->IsA<ZFRAME>())
            frame = static_cast<ZFRAME*>(g);
        else if (g->IsA<ZBUTTON>())
            buttons.push_back(static_cast<ZBUTTON*>(g));
    }
    ASSERT_EQ(n, 4);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(buttons.size(), 2u);
    // Sorted by x, index 0 is the left button and index 1 the right one, as the position and
    // alignment checks below expect.
    std::sort(buttons.begin(), buttons.end(), [](ZBUTTON* a, ZBUTTON* b) {
        float pa[3], pb[3];
        a->GetPos(pa);
        b->GetPos(pb);
        return pa[0] < pb[0];
    });
    // GetSize answers half extents, hence the doubling. The frame's inner size is the text width
    // 200 + 20 and the text height + 40.
    float half[3];
    text->GetSize(half);
    EXPECT_EQ(frame->m_iInnerWidth, 220);
    EXPECT_EQ(frame->m_iInnerHeight, int(2.0f * half[1]) + 40);
    EXPECT_EQ(text->GetAlignment(), 0x44);
    float size[3], p[3];
    frame->GetSize(size);
    // W and H are the frame's full size, from which the layout follows. With W = 236, for example,
    // the text would be at x 118, the buttons at 110 and 126, and the dialog at (512 - 236) / 2 =
    // 138.
    const int W = int(2.0f * size[0]), H = int(2.0f * size[1]);
    frame->GetPos(p);
    EXPECT_EQ(p[2], 100.0f);
    text->GetPos(p);
    EXPECT_EQ(p[0], float(W / 2));
    EXPECT_EQ(p[1], float(H / 2 - 8));
    const float xs[2] = {float(W / 2 - 8), float(W / 2 + 8)};
    for (int i = 0; i < 2; ++i) {
        ZBUTTON* b = buttons[size_t(i)];
        EXPECT_EQ(b->GetControlId(), 5);
        b->GetPos(p);
        EXPECT_EQ(p[0], xs[i]);
        EXPECT_EQ(p[1], float(H - 12));
        auto* label = static_cast<ZCHAROBJ*>(b->m_pFirstChild->m_pGeom);
        EXPECT_STREQ(label->GetText(), "ab");
        EXPECT_EQ(label->GetAlignment(), i == 0 ? 0x21 : 0x22);
    }
    dialog->GetPos(p);
    EXPECT_EQ(p[0], float((512 - W) / 2));
    EXPECT_EQ(p[1], float((448 - H) / 2));
    // Without a frame template the dialog goes again.
    m_pHandler->m_arGeoms[ZWinGfxHandler::kNormalFrame] = 0;
    // Counted while the first dialog still exists. The font is set now, so the dialog gets past
    // its font check and must remove itself when the frame cannot be made.
    const unsigned before = Geoms();
    EXPECT_EQ(m_pHandler->CreateSimpleDialog(m_pTarget, nullptr, "ab", 5, 0, 200), nullptr);
    EXPECT_EQ(Geoms(), before);
    EXPECT_EQ(m_pHandler->CreateFrame(m_pTarget, 10, 10, true), nullptr) << "no alternative template";
}

}  // namespace
