// The kit's ItemScene loaded by the scene loader: the template's state table fills from its
// children's state events, the plain template left active is gone while the weapon template
// stays, both items are built from the template with their normal geometry, a timed state shows
// and drops its geometry under the clock, and a saved game restores the items without
// rebuilding them from the template.
#include "engine/events/action.h"
#include "engine/foundation/ccom.h"
#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ItemScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("scenekit.py' items", "ItemScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZItem::NukeIt();
    }
    template <class T>
    T* Find(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
    }
    static std::vector<std::string> Names(const ZGROUP* group)
    {
        std::vector<std::string> names;
        for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next())
            names.push_back(r->DisplayName());
        std::sort(names.begin(), names.end());
        return names;
    }
    void SetTime(float seconds) { m_System.m_FrameTime = TIMETYPE(static_cast<int32_t>(seconds * 1024.0f)); }
};

TEST_F(ItemScene, TemplatesAndItemsLoadAndBuildFromTheirStates)
{
    auto* crate = Find<ZItemTemplate>("Yard\\Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetItemHands(), IH_ONEHANDED);
    EXPECT_EQ(crate->GetMaterial(), 3u);
    EXPECT_TRUE(crate->m_bSendImpactEvent);
    REFTAB* available = crate->GetAvailableStates();
    std::vector<unsigned> states;
    for (int i = 0; i < available->Count(); ++i)
        states.push_back(static_cast<unsigned>(available->GetRefNr(i)));
    delete available;
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<unsigned>{IS_NORMAL, IS_ACTIVATE, IS_ACTIVATE2, IS_EXTRA1}));
    EXPECT_EQ(Find<ZItemTemplate>("Yard\\Stray"), nullptr) << "an active plain template deletes itself";
    EXPECT_NE(Find<ZItemTemplateWeapon>("Yard\\Rifle"), nullptr) << "a weapon template stays";

    auto* box1 = Find<ZItem>("Yard\\Box1");
    auto* box2 = Find<ZItem>("Yard\\Box2");
    ASSERT_TRUE(box1 && box2);
    for (ZItem* item : {box1, box2}) {
        EXPECT_EQ(item->GetItemTemplate(), crate);
        EXPECT_EQ(item->GetState(), IS_NORMAL);
        EXPECT_EQ(Names(item), (std::vector<std::string>{"Gun", "Model"})) << item->GetName();
        EXPECT_EQ(item->GetMain(), crate->FindGeom("PosBox_Hand"));
        EXPECT_FALSE(item->m_bCreateFromTemplate);
        ASSERT_NE(item->GetAction(0), nullptr);
        EXPECT_FALSE(item->GetAction(0)->IsHidden()) << "lying on the ground";
    }
    EXPECT_TRUE(box1->GetVisibleToNPCs());
    EXPECT_FALSE(box2->GetVisibleToNPCs());
}

TEST_F(ItemScene, ATimedStateShowsAndDropsItsGeometry)
{
    auto* box = Find<ZItem>("Yard\\Box1");
    ASSERT_NE(box, nullptr);
    SetTime(1.0f);
    ASSERT_TRUE(box->SetState(IS_ACTIVATE, nullptr));
    EXPECT_EQ(Names(box), std::vector<std::string>{"Gun"}) << "Model is removed, Gun is not; Flash waits";
    SetTime(1.5f);
    box->ClassFrameUpdate();
    EXPECT_EQ(Names(box), (std::vector<std::string>{"Flash", "Gun"}));
    SetTime(3.5f);
    box->ClassFrameUpdate();
    EXPECT_EQ(Names(box), std::vector<std::string>{"Gun"});
    // The caller's value store comes back with the state's animation name.
    CCom values;
    ASSERT_TRUE(box->SetState(IS_EXTRA1, &values));
    EXPECT_EQ(Names(box), (std::vector<std::string>{"Gun", "Model"}));
    const char* anim = values.GetVal("strAnimName");
    EXPECT_STREQ(anim ? anim : "", "hold");
}

TEST_F(ItemScene, ASavedGameRestoresTheItemsWithoutRebuildingThem)
{
    auto* box = Find<ZItem>("Yard\\Box1");
    ASSERT_NE(box, nullptr);
    const int remove = box->m_pStateRemove->Count();
    const int reuse = box->m_pStateReuse->Count();
    ASSERT_EQ(reuse, 1);
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    const int before = g_DebugItemStateRefs;
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    box = Find<ZItem>("Yard\\Box1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Names(box), (std::vector<std::string>{"Gun", "Model"})) << "not built again";
    EXPECT_EQ(box->m_pStateRemove->Count(), remove);
    EXPECT_EQ(box->m_pStateReuse->Count(), reuse);
    EXPECT_GE(g_DebugItemStateRefs, before + remove + reuse);
    EXPECT_EQ(box->GetState(), IS_NORMAL);
    EXPECT_EQ(box->GetItemTemplate(), Find<ZItemTemplate>("Yard\\Crate"));
    // The first save differs from later ones only in the moved-geom queue mark of the copies
    // made at load (no frame has worked the queue off yet), a mark loading drops: what the first
    // save restores saves to the same bytes as what the second restores.
    const kvntest::SImage second = Save();
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, second));
    const kvntest::SImage third = Save();
    EXPECT_TRUE(second.data == third.data) << "data block";
}

TEST_F(ItemScene, UnloadingTheSceneLeavesTheItemPoolEmpty)
{
    ASSERT_NE(Find<ZItem>("Yard\\Box1"), nullptr);
    EXPECT_GT(g_ItemMemoryPool.m_lUsed, 0u);
    m_pDb->FreeSceneMemory();
    delete m_pDb;
    m_pDb = nullptr;
    EXPECT_EQ(g_ItemMemoryPool.m_lUsed, 0u);
    EXPECT_EQ(g_DebugLiveItems, 0);
}

}  // namespace
