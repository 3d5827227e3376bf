// Reading a saved game into an item and deleting it gives its geom slot back.
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"

#include <cstdio>

#include <random>

namespace {

using kvntest::STestGeom;
using kvntest::TK3ItemTest;

// Guards against geoms that keep their buffer slot after being deleted. Each test counts the used
// slots, makes objects, reads saved bytes into them, deletes them and expects the same count
// again. The bytes range from a plain round trip to unusual control flags, random damage and a
// stream cut short, since loading can overwrite the state that deletion relies on.
class TK3ItemSaveSlots : public TK3ItemTest {
protected:
    unsigned UsedSlots() const
    {
        unsigned used = 0;
        for (unsigned slot = 0; slot < kSlots; ++slot)
            used += m_pBuffer->SlotUsed(slot) ? 1u : 0u;
        return used;
    }
};

TEST_F(TK3ItemSaveSlots, ALoadedObjectFreesItsSlotWhenDeleted)
{
    const unsigned before = UsedSlots();
    for (int i = 0; i < 3; ++i) {
        ZGEOM* plain = m_pRoot->CreateGeom("Plain", STestGeom::kClass, false);
        const std::string saved = kvntest::Save(*plain);
        kvntest::Load(saved, *plain);
        plain->Delete();
        EXPECT_EQ(UsedSlots(), before) << "plain " << i;
        auto* t = Template<ZTK3ItemWeaponCustomTemplate>("Custom_Pistol");
        t->DoInit();
        // The template brings a Model child with it, so the count below also shows that the child
        // went with its parent.
        kvntest::Load(kvntest::Save(*t), *t);
        t->Delete();
        EXPECT_EQ(UsedSlots(), before) << "template " << i;
    }
}

TEST_F(TK3ItemSaveSlots, AnyLoadedControlFlagLeavesTheSlotFreeable)
{
    const unsigned before = UsedSlots();
    for (int bit = 0; bit < 32; ++bit) {
        ZGEOM* source = m_pRoot->CreateGeom("Source", STestGeom::kClass, false);
        // The flag is set only while saving and cleared before Delete, so the source is deleted in
        // its ordinary state and just the target meets the odd flag.
        source->m_pBaseGeom->m_lControl |= 1u << bit;
        const std::string saved = kvntest::Save(*source);
        source->m_pBaseGeom->m_lControl &= ~(1u << bit);
        source->Delete();
        ZGEOM* target = m_pRoot->CreateGeom("Target", STestGeom::kClass, false);
        kvntest::Load(saved, *target);
        target->Delete();
        EXPECT_EQ(UsedSlots(), before) << "control bit " << bit;
    }
}

TEST_F(TK3ItemSaveSlots, DamagedStreamsLeaveTheSlotFreeable)
{
    const unsigned before = UsedSlots();
    ZGEOM* source = m_pRoot->CreateGeom("Source", STestGeom::kClass, false);
    const std::string saved = kvntest::Save(*source);
    source->Delete();
    // A fixed seed gives the same 400 damaged streams on each run, so the stream number in a
    // failure can be reproduced. Up to three bytes are overwritten and the length stays the same.
    std::mt19937 rng(5);
    for (int i = 0; i < 400; ++i) {
        std::string bytes = saved;
        for (int k = 0; k < 3; ++k)
            bytes[rng() % bytes.size()] = char(rng());
        ZGEOM* target = m_pRoot->CreateGeom("Target", STestGeom::kClass, false);
        kvntest::Load(bytes, *target);
        target->Delete();
        ASSERT_EQ(UsedSlots(), before) << "stream " << i;
    }
}

// A saved game that ends after its header, read into a group of the tree: the group keeps its
// children (it used to lose them all, so that deleting the tree left them in their slots).
TEST_F(TK3ItemSaveSlots, ASavedGameCutShortLeavesAGroupsChildrenInPlace)
{
    const unsigned before = UsedSlots();
    auto* control = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Upgrades", ZTK3WeaponUpgradeControl::kClass, false));
    auto* set = static_cast<ZGROUP*>(control->CreateGeom("CustomSmg", ZTK3WeaponUpgradeWeapon::kClass, false));
    ZGEOM* upgrade = set->CreateGeom("Upgrade", ZTK3WeaponUpgrade::kClass, false);
    const unsigned char bytes[] = {'I', 'O', 'P', 'a', 'c', 'k', 'e', 'd', ' ', 'v', '0', '.', '1', 0,
                                   0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    {
        ZMemoryInputStream in(bytes, sizeof bytes);
        ZPackedInput reader(in, nullptr);
        // The set already has a parent and a child when it is read into, unlike the fresh objects
        // above. The child's parent link must be checked before control is deleted, as that takes
        // the whole branch away.
        reader.Exchange("Object", *set);
        reader.End();
    }
    EXPECT_EQ(upgrade->m_pBaseGeom->m_pParent, set->m_pBaseGeom);
    control->Delete();
    EXPECT_EQ(UsedSlots(), before);
}

}  // namespace
