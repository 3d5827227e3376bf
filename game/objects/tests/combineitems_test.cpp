// Combined items: the result groups a combination group collects (itself, then its siblings
// named after it), results brought out one by one at the first item, the source items taken out
// of play, and combinations beyond the last result or without both items ignored.
#include "game/objects/combineitems.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace combineitemstest {

// Makes its items from one shared template and releases the scene, resolvers and items again after
// each test.
class CombineItems : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // Paired with ClearAll in TearDown, so each test resolves the messages afresh before it
        // sends one by id.
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pTemplate = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Part", ZItemTemplate::m_OldClassInfo.m_lKey, false));
        // Only the template goes inactive; items made from it start active, or the check on the
        // fourth result below would fail.
        m_pTemplate->m_pBaseGeom->MakeInactive();
        m_pTemplate->SetItemHands(IH_ONEHANDED);
    }
    void TearDown() override
    {
        // The scene goes first, while the resolvers still stand; NukeIt comes last, when the
        // scene's items are gone.
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        GeomTest::TearDown();
        ZItem::NukeIt();
    }
    ZItem* Item(ZGROUP* parent, const char* name)
    {
        ZItem* item = m_pTemplate->CreateItem(parent, 'ITEM', false, false);
        if (item)
            item->m_pBaseGeom->SetName(name);
        return item;
    }
    // The masked bit converts to bool, so any nonzero value means inactive.
    static bool Inactive(const ZGEOM* geom) { return geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive; }
    ZItemTemplate* m_pTemplate = nullptr;
};

TEST_F(CombineItems, KitAndItsSiblingsGiveThreeResultsAndTheFourthIsIgnored)
{
    ZGROUP* level = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Level", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* kit = static_cast<ZTK3CombineItems*>(level->CreateGeom("Kit", ZTK3CombineItems::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kit && kit->IsA<ZTK3CombineItems>());
    // The count includes the group itself: 3 means Kit, Kit_0 and Kit_1, which leaves Kit_2 out.
    kit->m_iNumInstances = 3;
    std::vector<ZItem*> results;
    // Results are pushed in the order the kit hands them out, so results[i] belongs to instance i
    // and to round i below.
    results.push_back(Item(kit, "ResultKit"));
    for (const char* name : {"Kit_0", "Kit_1", "Kit_2"}) {
        auto* group = static_cast<ZGROUP*>(level->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
        results.push_back(Item(group, (std::string("Result") + name).c_str()));
    }
    // Count, results and siblings must all be in place by now, as this call does the collecting.
    kit->ClassInit2();
    ASSERT_EQ(kit->m_pInstances->Count(), 3);
    EXPECT_EQ(kit->m_pInstances->GetRefNr(0), kit->GetRef());
    // Instances are kept as reference numbers, so each is turned back into a pointer to read its
    // name.
    EXPECT_STREQ(ZGEOM::RefToPtr(static_cast<unsigned long>(kit->m_pInstances->GetRefNr(1)))->GetName(), "Kit_0");
    EXPECT_STREQ(ZGEOM::RefToPtr(static_cast<unsigned long>(kit->m_pInstances->GetRefNr(2)))->GetName(), "Kit_1");
    // Until its turn comes, a collected result is inactive and owned by the kit.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Inactive(results[i])) << i;
        EXPECT_EQ(results[i]->GetItemOwner(), kit) << i;
    }
    EXPECT_FALSE(Inactive(results[3])) << "Kit_2 is beyond the count";

    const unsigned short combine = ZTK3CombineItems::m_msgCombineItems.Id();
    for (int round = 0; round < 4; ++round) {
        ZItem* a = Item(m_pRoot, "A");
        ZItem* b = Item(m_pRoot, "B");
        // The place moves each round, x being 100, 200, 300, then 400, so a result left at an
        // earlier spot fails. Only the first item is put there, which shows that it, not the
        // second, decides the place.
        const float at[3] = {100.0f * float(round + 1), 0.0f, 50.0f};
        a->SetWorldPosition(at);
        ZTK3CombineItems::SCombine record{a, b};
        kit->ClassCommand(combine, &record);
        if (round < 3) {
            EXPECT_FALSE(Inactive(results[round])) << round;
            EXPECT_EQ(results[round]->GetItemOwner(), nullptr) << round;
            float m[9], p[3];
            results[round]->GetRootTM(m, p);
            EXPECT_FLOAT_EQ(p[0], at[0]) << round;
            EXPECT_FLOAT_EQ(p[2], at[2]) << round;
            EXPECT_TRUE(a->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) << round;
            EXPECT_TRUE(b->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) << round;
        } else {
            // By the fourth round all three results are used, so the source item must stay
            // visible.
            EXPECT_FALSE(a->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) << "the fourth is ignored";
        }
        // Counts 1, 2, 3 and then stays at 3, since an ignored combination uses up nothing.
        EXPECT_EQ(kit->m_iNumUsed, round < 3 ? round + 1 : 3);
    }
}

TEST_F(CombineItems, ARecordWithoutBothItemsIsIgnored)
{
    auto* kit = static_cast<ZTK3CombineItems*>(m_pRoot->CreateGeom("Kit", ZTK3CombineItems::m_OldClassInfo.m_lKey, false));
    // One instance is the kit itself, so no siblings are needed.
    kit->m_iNumInstances = 1;
    ZItem* result = Item(kit, "Result");
    kit->ClassInit2();
    ZItem* a = Item(m_pRoot, "A");
    // The record exists but its second item is null; the next command passes no record at all.
    ZTK3CombineItems::SCombine record{a, nullptr};
    kit->ClassCommand(ZTK3CombineItems::m_msgCombineItems.Id(), &record);
    kit->ClassCommand(ZTK3CombineItems::m_msgCombineItems.Id(), nullptr);
    EXPECT_EQ(kit->m_iNumUsed, 0);
    EXPECT_TRUE(Inactive(result));
    EXPECT_FALSE(a->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
}

}  // namespace combineitemstest
