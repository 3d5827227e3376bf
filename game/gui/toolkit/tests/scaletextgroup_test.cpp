// Scaling a text group: every window object of the group takes the scale, the second one is also
// moved to (x, y, 0); other children and objects further down are left alone.
#include "game/gui/toolkit/scaletextgroup.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winobj.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using kvntest::GuiTest;

class ScaleTextGroupTest : public GuiTest {};

TEST_F(ScaleTextGroupTest, EveryObjectTakesTheScaleAndTheSecondTheOffset)
{
    const float start[3] = {5.0f, 6.0f, 7.0f};
    const struct {
        float x, y;
    } cases[] = {{2.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, -3.0f}};
    for (const auto& c : cases) {
        auto* group = Make<ZWINGROUP>(m_pRoot, "Text");
        auto* inner = Make<ZWINGROUP>(group, "Inner");   // not a window object
        std::vector<ZWINOBJ*> objects;
        for (const char* name : {"Line", "Shadow", "Third"}) {
            objects.push_back(Make<ZWINOBJ>(group, name));
            objects.back()->SetPos(start);
        }
        auto* nested = Make<ZWINOBJ>(inner, "Nested");
        ScaleTextGroup(group, c.x, c.y);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i]->m_vScale[0], c.x) << i;
            EXPECT_EQ(objects[i]->m_vScale[1], c.y) << i;
            std::array<float, 3> at{};
            objects[i]->GetPos(at.data());
            const std::array<float, 3> want =
                i == 1 ? std::array<float, 3>{c.x, c.y, 0.0f} : std::array<float, 3>{5.0f, 6.0f, 7.0f};
            EXPECT_EQ(at, want) << i;
        }
        EXPECT_EQ(nested->m_vScale[0], 1.0f) << "only the group's own children";
        group->Delete();
    }
    ScaleTextGroup(nullptr, 2.0f, 2.0f);
}

}  // namespace
