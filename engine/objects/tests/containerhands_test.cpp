// Containers carried in a hand: putting an item in lets the container go from the hand (its
// carrier hears it leave the inventory) and forces it back into the same hand; giving an item
// inside a new owner takes it out of the container.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/messageresolver.h"

#include <vector>

namespace containerhandstest {

// A body with hands that notes the items leaving its inventory.
class SCarrier : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007DF;  // a class number no other test uses
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id && id == ZItem::m_msgRemoveItemFromInventory.Id() && data)
            m_Removed.push_back(*static_cast<unsigned long*>(data));
        return ZLNKWHANDS::ClassCommand(id, data);
    }
    std::vector<unsigned long> m_Removed;
};

}  // namespace containerhandstest

KVN_GEOM_CLASS_DEFINE(containerhandstest::SCarrier, containerhandstest::SCarrier::kClass, "ZLNKWHANDS")

namespace containerhandstest {

const bool s_bCarrierRegistered = ZRegisterGeomClass<SCarrier>();

class ContainerHands : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, 20, "lhand", o);
        human.Add(0, 25, "rhand", o);
        ZLNKWHANDS::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        IkBodyTest::TearDown();
        ZItem::NukeIt();
        ZLNKWHANDS::StaticReset();
    }
    template <class T>
    T* Template(const char* name, unsigned key)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, key, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eItemHands = IH_ONEHANDED;
        t->CreateGeom("PosBox_Hand", kvntest::STestGeom::kClass, false);
        return t;
    }
};

TEST_F(ContainerHands, ACarriedContainerLeavesTheHandAndComesBackToIt)
{
    SCarrier* body = Make<SCarrier>(3);
    ASSERT_NE(body, nullptr);
    auto* bagT = Template<ZItemTemplateContainer>("Bag", ZItemTemplateContainer::m_OldClassInfo.m_lKey);
    const float placeAt[3] = {3.0f, 4.0f, 5.0f};
    bagT->CreateGeom("Pos_Place", kvntest::STestGeom::kClass, false)->SetPos(placeAt);
    auto* coinT = Template<ZItemTemplate>("Coin", ZItemTemplate::m_OldClassInfo.m_lKey);
    bagT->m_ContainableItems.Add(coinT->GetRef());
    bagT->ClassInit();
    bagT->m_lMaxItems = -1;  // more items than places: the rest go to the bag's origin
    auto* bag = static_cast<ZItemContainer*>(bagT->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(bag, nullptr);

    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        left ? body->ForceLHandItem(bag, true) : body->ForceRHandItem(bag, true);
        ASSERT_EQ(left ? body->GetLHandItem() : body->GetRHandItem(), bag);
        body->m_Removed.clear();
        ZItem* coin = coinT->CreateItem(m_pRoot, 'ITEM', false, false);
        bag->InsertItem(coin->GetRef(), false);
        EXPECT_EQ(coin->GetItemOwner(), bag);
        EXPECT_EQ(body->m_Removed, std::vector<unsigned long>{bag->GetRef()}) << "the bag left the inventory";
        EXPECT_EQ(body->GetLHandItem(), left ? bag : nullptr);
        EXPECT_EQ(body->GetRHandItem(), left ? nullptr : bag);
        EXPECT_EQ(bag->GetItemOwner(), body);
        body->EmptyHands();
    }
    ASSERT_EQ(bag->GetContainedItems()->Count(), 2);

    // A new owner for the item in the bag's one place: the bag hears of it, lets it go and
    // frees the place for the next item.
    auto coinRef = static_cast<unsigned long>(bag->GetContainedItems()->GetRefNr(0));
    auto* coin = static_cast<ZItem*>(ZGEOM::RefToPtr(coinRef));
    coin->SetItemOwner(body->GetRef(), nullptr, true, true);
    EXPECT_EQ(bag->GetContainedItems()->Count(), 1);
    EXPECT_EQ(coin->GetItemOwner(), body);
    ZItem* third = coinT->CreateItem(m_pRoot, 'ITEM', false, false);
    bag->InsertItem(third->GetRef(), false);
    float at[3];
    third->GetPos(at);
    EXPECT_EQ(third->ParentGroup(), bag);
    EXPECT_FLOAT_EQ(at[0], 3.0f);
    EXPECT_FLOAT_EQ(at[2], 5.0f);
}

}  // namespace containerhandstest
