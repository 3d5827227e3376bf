// Game templates and items: kinds from names, the classes templates make, kinds through the item
// tool and the items' own, bites, the pick-up lock, finding templates, and an item's saved
// properties read back.
#include "engine/events/action.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include <string>

namespace {

using kvntest::TK3ItemTest;

// Follows game items from template to item: a template's name gives the kind, its class decides
// which item class it makes, and the item then answers for its kind, bites, pick-up state and
// infections. Templates and items come from the shared fixture's Template and Make helpers, under
// one root and with the fixture's game data as the global one. Kinds are read both from the item
// itself and through ZTK3ItemTool, because the two can differ. The last test writes an item to
// saved-game bytes and reads them into a second item to show which values travel.
class TK3ItemTemplates : public TK3ItemTest {};

TEST_F(TK3ItemTemplates, EveryGameTemplateTakesItsKindFromItsNameAndMakesItsOwnItemClass)
{
    struct SCase {
        ZItemTemplate* from;
        int kind;
        unsigned itemClass;
    };
    auto* item = Template<ZTK3ItemTemplate>("item_MONEY_01");
    // Without its number suffix the name matches no kind, so the template gets 0 but still makes
    // an ordinary item. The names with odd letter case around it do match.
    auto* noKind = Template<ZTK3ItemTemplate>("Gun_Browning");
    auto* weapon = Template<ZTK3ItemTemplateWeapon>("GUN_browning_01");
    auto* custom = Template<ZTK3ItemWeaponCustomTemplate>("Custom_Pistol");
    auto* bomb = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    auto* ammo = Template<ZTK3ItemTemplateAmmo>("Ammo_Pistol_01");
    auto* customAmmo = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_Pistol_01");
    auto* box = Template<ZTK3ItemTemplateContainer>("Container_Briefcase_01");
    const SCase cases[] = {
        {item, 160, ZTK3Item::kClass},
        {noKind, 0, ZTK3Item::kClass},
        {weapon, 10, ZTK3ItemWeapon::kClass},
        {custom, 2, ZTK3ItemWeaponCustom::kClass},
        {bomb, 8, ZTK3ItemBomb::kClass},
        {ammo, 73, ZTK3ItemAmmo::kClass},
        {customAmmo, 80, ZTK3ItemAmmo::kClass},
        {box, 105, ZTK3ItemContainer::kClass},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.from->GetName());
        EXPECT_EQ(c.from->GetItemClassId(), c.itemClass);
        ZItem* made = Make<ZItem>(c.from);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetGeomType(), c.itemClass);
        EXPECT_EQ(made->GetItemTemplate(), c.from);
        // Ammunition has no kind through the tool, though it knows its own.
        const bool isAmmo = c.itemClass == ZTK3ItemAmmo::kClass;
        EXPECT_EQ(ZTK3ItemTool::GetTK3Type(made), isAmmo ? 0 : c.kind);
        if (isAmmo)
            EXPECT_EQ(static_cast<ZTK3ItemAmmo*>(made)->GetTK3ItemType(), c.kind);
    }
    // The game data lists the item and container templates (the others are not asked to join).
    const REFTAB& list = m_GameData.GetItemTemplates();
    EXPECT_EQ(list.Count(), 3);
    for (ZItemTemplate* t : {static_cast<ZItemTemplate*>(item), static_cast<ZItemTemplate*>(noKind),
                             static_cast<ZItemTemplate*>(box)})
        EXPECT_TRUE(list.Exists(t->GetRef())) << t->GetName();
    // The tool answers by template class, not by name: a weapon's template is no ZTK3ItemTemplate,
    // while a custom weapon's template derives from ZTK3ItemTemplateWeapon and so is found as one.
    EXPECT_EQ(ZTK3ItemTool::GetTK3ItemTemplate(Make<ZItem>(item)), item);
    EXPECT_EQ(ZTK3ItemTool::GetTK3ItemTemplate(Make<ZItem>(weapon)), nullptr);
    EXPECT_EQ(ZTK3ItemTool::GetTK3ItemTemplateWeapon(Make<ZItem>(custom)), custom);
    EXPECT_EQ(ZTK3ItemTool::GetTK3ItemTemplateWeapon(Make<ZItem>(item)), nullptr);
}

TEST_F(TK3ItemTemplates, AnOverrideChangesTheItemsKindAndNameButNotTheTools)
{
    auto* t = Template<ZTK3ItemTemplate>("Item_Money_01");
    auto* item = Make<ZTK3Item>(t);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTK3ItemType(), Item_Money_01);
    EXPECT_STREQ(item->Name(), "Item_Money_01");
    // The override lives in the item alone. The tool takes the kind from the template, so it still
    // reports money after this call.
    item->OverrideItemType(Item_PhotoTesker_01);
    EXPECT_EQ(item->GetTK3ItemType(), Item_PhotoTesker_01);
    EXPECT_STREQ(item->Name(), "Item_PhotoTesker_01");
    EXPECT_EQ(ZTK3ItemTool::GetTK3Type(item), Item_Money_01);
    // With no template to fall back on and no override, the item has to report NoType.
    item->m_rTemplate = 0;
    item->OverrideItemType(NoType);
    EXPECT_EQ(item->GetTK3ItemType(), NoType);
}

TEST_F(TK3ItemTemplates, BitesAreCountedWithinTheTemplatesBites)
{
    auto* t = Template<ZTK3ItemTemplate>("Food_Burger_01");
    t->m_nBites = 3;
    auto* item = Make<ZTK3Item>(t);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetNumBites(), 3);
    // RemoveBite returns how many bites are gone so far. The fourth call on a three-bite item
    // stays at 3, and GetNumBites, which counts what is left, stops at 0.
    const unsigned taken[] = {1, 2, 3, 3};
    for (unsigned expected : taken)
        EXPECT_EQ(item->RemoveBite(), expected);
    EXPECT_EQ(item->GetNumBites(), 0);
    // Counts from 0 to the template's 3 are taken as given, and larger ones reset the item to no
    // bites taken. The 4 comes straight after a 3, so its 0 shows that the old value is replaced
    // and not kept.
    const struct {
        unsigned n, taken;
    } restores[] = {{2, 2}, {0, 0}, {3, 3}, {4, 0}, {1, 1}, {0xFFFFFFFFu, 0}};
    for (const auto& r : restores) {
        item->RestoreBites(r.n);
        EXPECT_EQ(item->m_lBitesTaken, r.taken) << r.n;
    }
}

TEST_F(TK3ItemTemplates, ALockedItemIsNeverMadePickable)
{
    auto* item = Make<ZTK3Item>(Template<ZTK3ItemTemplate>("Item_KeyCard_01"));
    ASSERT_NE(item, nullptr);
    ZAction* pickup = item->GetAction(0);
    ASSERT_NE(pickup, nullptr);
    item->EnablePickup(false);
    EXPECT_TRUE(pickup->IsHidden());
    // The lock only stops a later enable. Once it is lifted, EnablePickup has to be called again
    // before the action is expected to show.
    item->m_bPickupLocked = true;
    item->EnablePickup(true);
    EXPECT_TRUE(pickup->IsHidden());
    item->m_bPickupLocked = false;
    item->EnablePickup(true);
    EXPECT_FALSE(pickup->IsHidden());
    EXPECT_FALSE(item->VerifyItemTemplate(nullptr));
}

TEST_F(TK3ItemTemplates, FindInGroupLooksInTheGroupThenInEachChildGroup)
{
    ZGROUP* weapons = Group(m_pRoot, "Weapons");
    ZGROUP* pistols = Group(weapons, "Pistols");
    ZGROUP* rifles = Group(weapons, "Rifles");
    // It shares its name with the rifle template and sits in the group searched earlier, so the
    // search must check the class as well as the name and carry on to the next group.
    Object(pistols, "Gun_Mauser_01");  // not a template
    auto* deep = static_cast<ZItemTemplate*>(rifles->CreateGeom("Gun_Mauser_01", ZTK3ItemTemplateWeapon::kClass, false));
    auto* near = static_cast<ZItemTemplate*>(weapons->CreateGeom("Item_Money_01", ZTK3ItemTemplate::kClass, false));
    EXPECT_EQ(ZTK3ItemTemplate::FindInGroup(weapons, "Item_Money_01"), near);
    EXPECT_EQ(ZTK3ItemTemplate::FindInGroup(weapons, "Gun_Mauser_01"), deep);
    EXPECT_EQ(ZTK3ItemTemplate::FindInGroup(weapons, "Gun_Taurus_01"), nullptr);
    EXPECT_EQ(ZTK3ItemTemplate::FindInGroup(nullptr, "Item_Money_01"), nullptr);
}

// The writer is ended and destroyed in the inner scope, before the bytes are handed back.
std::string SaveProperties(ZSerializable& object)
{
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Item", object);
        writer.End();
    }
    return out.data;
}

// PostLoad is not run here, unlike in the shared Load helper, so the values seen afterwards come
// from the constructed item and the stream alone.
void LoadProperties(const std::string& bytes, ZSerializable& object)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Item", object);
    reader.End();
}

TEST_F(TK3ItemTemplates, AnItemsInfectionsAreSavedAndItsSceneValuesAreNot)
{
    auto* t = Template<ZTK3ItemTemplate>("Food_Burger_01");
    auto* item = Make<ZTK3Item>(t);
    auto* copy = Make<ZTK3Item>(t);
    ASSERT_TRUE(item && copy);
    item->m_nInfection = ZTK3Item::kPoisoned | ZTK3Item::kAphrodisiac;
    item->m_lBitesTaken = 2;
    item->m_bPickupLocked = true;
    const std::string saved = SaveProperties(*item);
    LoadProperties(saved, *copy);
    EXPECT_EQ(copy->m_nInfection, ZTK3Item::kPoisoned | ZTK3Item::kAphrodisiac);
    EXPECT_TRUE(copy->IsPoisoned() && copy->IsAphrodisiac() && !copy->IsSedated());
    EXPECT_EQ(copy->m_lBitesTaken, 0u);  // scene values stay out of saved games
    // The copy differs from the item in bites and lock at this point, yet saves to the same bytes,
    // which shows that neither value is written.
    EXPECT_EQ(SaveProperties(*copy), saved);
    EXPECT_FALSE(copy->m_bPickupLocked);
    copy->ClearInfection();
    EXPECT_EQ(copy->m_nInfection, 0);
}

}  // namespace
