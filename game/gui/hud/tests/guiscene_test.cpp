// The in-game GUI manager as a scene object: its class in the factory, the message it registers
// when the scene builds it, the frame update it asks for, and the inventory post filters it finds
// through the scene values.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/sharedcom.h"
#include "engine/render/zpostfilters.h"
#include "game/gui/gui.h"

#include <gtest/gtest.h>

namespace {

using kvntest::EventsTest;

class GuiSceneObject : public EventsTest {
protected:
    ZGui* MakeGui()
    {
        return static_cast<ZGui*>(m_pRoot->CreateGeom("Gui", ZGui::kClass, false));
    }
};

TEST_F(GuiSceneObject, TheSceneBuildsItByClassKeyAndItBecomesTheGamesGui)
{
    const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(HudClassIds::kGui);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->m_pName, "ZGui");
    EXPECT_STREQ(info->m_pParentName, "ZSTDOBJ");
    // A standard object like the display, not a group.
    EXPECT_EQ(HudClassIds::kGui & 0x300000u, HudClassIds::kOSD & 0x300000u);

    ZGui* gui = MakeGui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->IsA<ZGui>());
    EXPECT_EQ(ZGui::Instance(), gui);
    EXPECT_NE(gui->m_nMsgGetInventoryListPtr, 0);
    EXPECT_EQ(gui->m_nMsgGetInventoryListPtr, m_pDb->RegisterZMsg("MSG_GETINVENTORYLISTPTR", 0, nullptr, 0));
    gui->Delete();
    EXPECT_EQ(ZGui::Instance(), nullptr);
}

TEST_F(GuiSceneObject, ItFindsTheInventoryFiltersThroughTheSceneValues)
{
    ZGEOM* owner = Object(m_pRoot, "Filters");
    auto* collection = Add<ZPostFilterCollectionEvent>(owner, "PostFilterCollection");
    auto* set = Add<ZPostFilterSetEvent>(owner, "PostFilterSet");
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(set, nullptr);
    set->SetPriority(5);
    ZGui* gui = MakeGui();
    ASSERT_NE(gui, nullptr);

    // Without the scene values nothing is found and nothing is touched.
    gui->m_fBlend = 0.5f;
    gui->SetupPostFilters();
    EXPECT_EQ(gui->m_pPFCollection, nullptr);
    EXPECT_EQ(gui->m_pPFSet, nullptr);
    EXPECT_EQ(gui->m_fBlend, 0.0f);
    EXPECT_EQ(set->m_Contribution.m_ePriority, 5u);

    // A value naming a geom without the event leaves that pointer null.
    ZGEOM* bare = Object(m_pRoot, "Bare");
    m_pDb->GetSceneCom()->SetVal("InventoryPFCollection", int(bare->GetRef()), eCOMTypeLong);
    m_pDb->GetSceneCom()->SetVal("InventoryPFSet", int(owner->GetRef()), eCOMTypeLong);
    gui->SetupPostFilters();
    EXPECT_EQ(gui->m_pPFCollection, nullptr);
    EXPECT_EQ(gui->m_pPFSet, set);
    EXPECT_EQ(set->m_Contribution.m_ePriority, 2u);
    int32_t prim = -1;
    set->GetiPrim(prim);
    EXPECT_EQ(prim, 0);

    m_pDb->GetSceneCom()->SetVal("InventoryPFCollection", int(owner->GetRef()), eCOMTypeLong);
    gui->SetupPostFilters();
    EXPECT_EQ(gui->m_pPFCollection, collection);
    gui->Delete();
}

}  // namespace
