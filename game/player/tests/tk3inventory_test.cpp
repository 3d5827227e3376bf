// The inventory's item kinds: any kind the item tool knows, by the template's name in any case.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tk3inventory.h"

#include <gtest/gtest.h>

namespace {

// Builds items whose templates carry a chosen name and checks what the inventory's static helpers
// make of them: the kind number, and whether the item may be dropped under either value of the
// flag.
class TK3Inventory : public kvntest::GeomTest {
protected:
    ZItem* Item(const char* templateName)
    {
        // The kind name goes on the template while the item is always called "Item", so a matching
        // kind can only have come through the template reference.
        ZGEOM* t = m_pRoot->CreateGeom(templateName, ZItemTemplate::m_OldClassInfo.m_lKey, false);
        auto* item = static_cast<ZItem*>(m_pRoot->CreateGeom("Item", ZItem::m_OldClassInfo.m_lKey, false));
        item->SetItemTemplate(t->GetRef());
        return item;
    }
};

TEST_F(TK3Inventory, KindsComeFromTheWholeKindTableAndDecideWhatMayBeDropped)
{
    // The lower-case gun name must still find its kind. The coin is the one row where the flag
    // changes the answer, and an unknown name gives kNoType, which is not droppable.
    const struct {
        const char* name;
        int kind;
        bool droppable, droppableLeft;
    } cases[] = {
        {"Gun_Browning_01", Gun_Browning_01, true, true},
        {"gun_snubnosed_01", Gun_SnubNosed_01, true, true},
        {"Custom_Pistol", ZTK3Inventory::kCustomPistol, true, true},
        {"Item_Coin_01", ZTK3Inventory::kCoin, true, false},
        {"CC_FiberWire_01", ZTK3Inventory::kFiberWire, false, false},
        {"Equip_BombRemote_01", ZTK3Inventory::kBombRemote, false, false},
        {"Equip_Binoculars_01", ZTK3Inventory::kBinoculars, false, false},
        {"NoSuchKind", ZTK3Inventory::kNoType, false, false},
    };
    for (const auto& c : cases) {
        ZItem* item = Item(c.name);
        EXPECT_EQ(ZTK3Inventory::GetItemType(item), c.kind) << c.name;
        EXPECT_EQ(ZTK3Inventory::IsDroppable(item, false), c.droppable) << c.name;
        EXPECT_EQ(ZTK3Inventory::IsDroppable(item, true), c.droppableLeft) << c.name;
    }
    EXPECT_EQ(ZTK3Inventory::GetItemType(nullptr), ZTK3Inventory::kNoType);
}

}  // namespace
