// The "CheckBox" element read from a menu text: made by the reader as the desktop's own kind, its
// range forced to 0 and 1, the label without a value, and the checked or the unchecked graphic
// beside it as a click flips the value.
#include "game/gui/desktop/portcheckbox.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/tests/menuscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two graphics take the same picture at different places, so the place tells which is shown.
const char* const kCheckBoxMenu = R"(
<ColorSetDefinition Name="Default" />
<ButtonGraphicDefinition Name="BoxOn" W="16" H="16"><GraphicElement Name="Arrow" X="4" /></ButtonGraphicDefinition>
<ButtonGraphicDefinition Name="BoxOff" W="16" H="16"><GraphicElement Name="Arrow" X="40" /></ButtonGraphicDefinition>
<Window Name="Options">
  <GuiElement Type="CheckBox" Name="Hints" Text="%Hints" UpperBound="5" Step="2" BGChecked="BoxOn" BGUnchecked="BoxOff" />
  <GuiElement Type="CheckBox" Name="Bare" Text="%Bare" BGChecked="NoSuchGraphic" />
</Window>
)";

class PortCheckBox : public kvntest::MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        ReadMenu(kCheckBoxMenu);
        ASSERT_TRUE(m_pSystem->OpenWindow("Options", true, false));
    }
    // The places of the pictures on the box's button.
    static std::vector<float> Pictures(ZPortCheckBox* box)
    {
        std::vector<float> at;
        for (ZBaseGeom* r = box->m_pButton ? box->m_pButton->m_pFirstChild : nullptr; r; r = r->Next())
            if (r->m_pGeom && r->m_pGeom->IsA<ZWINPIC>())
                at.push_back(r->m_Pos[0]);
        return at;
    }
};

TEST_F(PortCheckBox, AClickSwapsTheCheckedAndUncheckedGraphic)
{
    auto* box = Element<ZPortCheckBox>("Hints");
    ASSERT_NE(box, nullptr) << "the reader makes the desktop's check box";
    ASSERT_NE(box->m_pButton, nullptr);
    EXPECT_EQ(box->m_iLowerBound, 0);
    EXPECT_EQ(box->m_iUpperBound, 1);
    EXPECT_EQ(box->m_iStep, 1);
    EXPECT_EQ(box->GetOptionValue(), 0);
    EXPECT_EQ(Text(box->m_pButton), "Hints") << "no value after the label";
    EXPECT_EQ(Pictures(box), std::vector<float>{40.0f});
    box->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(box->GetOptionValue(), 1);
    EXPECT_EQ(Text(box->m_pButton), "Hints");
    EXPECT_EQ(Pictures(box), std::vector<float>{4.0f});
    box->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(box->GetOptionValue(), 0) << "1 wraps to 0";
    EXPECT_EQ(Pictures(box), std::vector<float>{40.0f});
}

TEST_F(PortCheckBox, AnUnknownGraphicShowsNothing)
{
    auto* bare = Element<ZPortCheckBox>("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_pChecked, nullptr);
    EXPECT_TRUE(Pictures(bare).empty());
    bare->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(bare->GetOptionValue(), 1);
    EXPECT_TRUE(Pictures(bare).empty());
    EXPECT_EQ(Text(bare->m_pButton), "Bare");
}

}  // namespace
