// The game's text button: state colours from the game's graphics handler, texts coloured by
// state only while the button is visible (the shared selection frame hidden then), the frame
// sized and placed by the button's dimensions, its mouse hit test in the camera's projection,
// and a text button that cannot be made leaving nothing behind.
#include "game/gui/hud/gfxhandlertesker3.h"
#include "game/gui/hud/tk3button.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/tests/controltestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"

#include "engine/objects/zcamera.h"
#include "engine/scene/geombuffer.h"

#include <algorithm>

namespace {

class TK3Button : public kvntest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pHandler = Make<CGfxHandlerTesker3>(m_pWindows, "Handler");
        const uint32_t colours[6] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203};
        std::copy(colours, colours + 6, m_pHandler->m_alStateColours);
        m_pWindows->m_pGfxHandler = m_pHandler;
        m_pFrame = Make<ZFRAME>(m_pWindows, "Selection");
        m_pHandler->m_rSelectionFrame = m_pFrame->GetRef();
        m_pButton = Make<ZTK3Button>(m_pWindows, "Button");
        m_pText = Make<ZCHAROBJ>(m_pButton, "Label");
        m_pButton->ClassInit();
        m_pButton->ClassInit2();
    }
    static bool Shown(ZGEOM* g) { return !(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden); }

    CGfxHandlerTesker3* m_pHandler = nullptr;
    ZFRAME* m_pFrame = nullptr;
    ZTK3Button* m_pButton = nullptr;
    ZCHAROBJ* m_pText = nullptr;
};

TEST_F(TK3Button, StateColoursTheSelectionFrameAndAnInvisibleButton)
{
    EXPECT_EQ(m_pButton->m_lAvailableStates, ZTK3Button::kStates);
    EXPECT_EQ(m_pButton->GetSelectionFrame(), m_pFrame);
    EXPECT_EQ(m_pButton->GetStateColor(4), 0xFF445566u) << "the handler's second colour";
    EXPECT_EQ(m_pButton->GetStateColor(0x20), 0xFFDDEEFFu);
    EXPECT_EQ(m_pButton->GetStateColor(0x40), 0xffff9988u);

    m_pFrame->Hide(false);
    m_pButton->UpdateStateGraphics(ZCONTROL::kFocused);
    EXPECT_EQ(m_pText->m_lColor, 0xFF778899u) << "the focused colour";
    EXPECT_FALSE(Shown(m_pFrame)) << "the selection frame is hidden";
    m_pButton->m_lFlags &= ~ZCONTROL::kFlagVisible;
    m_pButton->UpdateStateGraphics(ZCONTROL::kPushed);
    EXPECT_EQ(m_pText->m_lColor, 0xFF778899u) << "an invisible button keeps its colours";

    // The frame takes the button's size, placed at the UI-scaled border and 2 down.
    m_pButton->SetDimensions(120, 24, 5);
    EXPECT_EQ(m_pButton->m_iBorder, 5);
    float pos[3];
    m_pFrame->GetPos(pos);
    EXPECT_FLOAT_EQ(pos[0], m_pWindows->m_fUIScale * 5.0f);
    EXPECT_FLOAT_EQ(pos[1], 2.0f);
    ZTK3Button* copy = Make<ZTK3Button>(m_pWindows, "Copy");
    copy->CopyData(m_pButton);
    EXPECT_EQ(copy->m_lWidth, 120u);
    EXPECT_EQ(copy->m_lHeight, 24u);
    EXPECT_EQ(copy->m_iBorder, 0) << "the border is not copied";
}

TEST_F(TK3Button, MouseHitsInTheCamerasProjection)
{
    ZCAMERA* camera = Make<ZCAMERA>(m_pRoot, "Cam");
    m_pButton->SetDimensions(100, 20, 0);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const struct {
        float m_afPos[3];
        bool m_bHit;
    } kCases[] = {
        {{230.0f, 210.0f, 0.0f}, true},   // x 230 - 256 = -26 within the half width, y -14 within 3 x 10
        {{100.0f, 210.0f, 0.0f}, false},  // too far left of the screen's centre
        {{230.0f, 230.0f, 0.0f}, false},  // below the centre
    };
    for (const auto& c : kCases) {
        m_pButton->SetPos(c.m_afPos);
        SMouseColi hit;
        hit.m_pCamera = camera;
        m_pButton->GetMouseColi(&hit, origin, identity);
        EXPECT_EQ(hit.m_rHit != 0, c.m_bHit) << c.m_afPos[0] << ", " << c.m_afPos[1];
        if (c.m_bHit) {
            EXPECT_EQ(hit.m_rHit, m_pText->GetRef()) << "the first window object child";
            EXPECT_EQ(hit.m_fX, c.m_afPos[0]);
            EXPECT_EQ(hit.m_fY, c.m_afPos[1]);
        }
    }
}

TEST_F(TK3Button, ATextButtonThatCannotBeMadeLeavesNothing)
{
    const unsigned before = m_pBuffer->UsedRecords();
    EXPECT_EQ(m_pHandler->CreateTextButton(m_pOwner, "%ab", 3, 0x21, 100, 20, 2), nullptr);
    EXPECT_EQ(m_pBuffer->UsedRecords(), before);
}

TEST_F(TK3Button, ATextButtonIsMadeWithItsLabelSizeIdAndState)
{
    kvntest::STestFont cells;
    ZTTFONT* font = Make<ZTTFONT>(m_pRoot, "Font");
    cells.Install(font);
    m_pHandler->m_rFont = font->GetRef();
    ZTK3Button* button = m_pHandler->CreateTextButton(m_pOwner, "%ab", 3, 0x21, 100, 20, 2);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetControlId(), 3);
    EXPECT_EQ(button->GetState(), uint32_t(ZCONTROL::kNormal));
    EXPECT_EQ(button->m_lWidth, 100u);
    EXPECT_EQ(button->m_lHeight, 20u);
    EXPECT_EQ(button->m_iBorder, 2);
    // Its label: the text without the percent sign, of the button's text type and alignment, in
    // the normal state's colour.
    ZWINOBJ* sub = button->GetSubObject();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->IsA<ZCHAROBJ>());
    auto* label = static_cast<ZCHAROBJ*>(sub);
    EXPECT_STREQ(label->GetText(), "ab");
    EXPECT_EQ(label->m_nType, 0x2F);
    EXPECT_EQ(label->GetAlignment(), 0x21);
    EXPECT_EQ(button->GetStateColor(ZCONTROL::kNormal), 0xFF112233u);
    font->m_Variant = SFontVariant{};
}

}  // namespace
