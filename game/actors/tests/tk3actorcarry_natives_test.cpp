// The game actor's natives for weapons, items, inventory and clothes called through their
// interface rows (ScriptDispatch and the thunks) on game actors, real game items and the
// player: the weapon made from a template, the magazine, holstering, bites, infections, the
// inventory, dumping it, dressing and the frisk.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/objects/itemammo.h"
#include "game/natives/ztk3actorcarry.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptrefs.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/objects/inventory.h"
#include "game/objects/objectclassids.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvntest {

// A game item that notes every state it is given.
class SCarryFood : public ZTK3Item {
public:
    using ZTK3Item::ZTK3Item;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x20014A;
    bool SetState(ITEMSTATE state, CCom* values) override
    {
        m_States.push_back(int(state));
        return ZTK3Item::SetState(state, values);
    }
    std::vector<int> m_States;
};

// A game actor that notes the messages it gets.
class SCarryDresser : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x200149;
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Messages.push_back(id);
        return ZTK3Actor::ClassCommand(id, data);
    }
    std::vector<unsigned short> m_Messages;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SCarryFood, kvntest::SCarryFood::kClass, "ZTK3Item")
KVN_GEOM_CLASS_DEFINE(kvntest::SCarryDresser, kvntest::SCarryDresser::kClass, "ZTK3Actor")

namespace {

const bool s_bFoodRegistered = ZRegisterGeomClass<kvntest::SCarryFood>();
const bool s_bDresserRegistered = ZRegisterGeomClass<kvntest::SCarryDresser>();

uint32_t CarryWord(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    ScriptCall call{};
    int w = 0, f = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (float v : floats)
        call.m_afFloats[f++] = v;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return uint32_t(call.m_lWordResult);
        }
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
}

class TK3ActorCarryNatives : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_TRUE(s_bFoodRegistered && s_bDresserRegistered);
        m_pGuard = Actor<kvntest::SCarryDresser>("carrier");
        ASSERT_TRUE(m_pGuard);
        m_pGuard->SetActorState(ZActor::ACTORSTATE_AWAKE);
        m_lGuard = m_pGuard->GetRef();
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    template <class T>
    T* Hidden(const std::string& name, unsigned kind)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name.c_str(), kind, false));
        if (t)
            t->m_pBaseGeom->MakeInactive();
        return t;
    }
    // A game weapon template of a kind with 12-round magazines.
    ZTK3ItemTemplateWeapon* Kind(const std::string& name, ETK3ItemType type)
    {
        auto* w = Hidden<ZTK3ItemTemplateWeapon>(name, ZTK3ItemTemplateWeapon::kClass);
        w->m_eTK3ItemType = type;
        w->m_bCanFireProjectiles = true;
        auto* ammo = Hidden<ZItemTemplateAmmo>(name + "ammo", ZItemTemplateAmmo::kClass);
        ammo->m_lProjectilesPerMagazine = 12;
        w->m_AmmoTemplates.Add(ammo->GetRef());
        return w;
    }
    ZTK3ItemWeapon* MakeWeapon(const std::string& name, ETK3ItemType type)
    {
        return geom_cast<ZTK3ItemWeapon>(Kind(name, type)->CreateItem(m_pRoot, 'ITEM', false, false));
    }
    // A game item of a template with so many bites, edible or drinkable.
    kvntest::SCarryFood* Food(const std::string& name, int bites, bool edible, bool drinkable)
    {
        auto* t = Hidden<ZTK3ItemTemplate>(name + "kind", ZTK3ItemTemplate::kClass);
        t->m_nBites = uint8_t(bites);
        t->m_bEdible = edible;
        t->m_bDrinkable = drinkable;
        auto* item = static_cast<kvntest::SCarryFood*>(m_pRoot->CreateGeom(name.c_str(), kvntest::SCarryFood::kClass, false));
        if (item)
            item->m_rTemplate = t->GetRef();
        if (item)
            item->m_States.clear();
        return item;
    }
    // A plain game item of a template of its own name.
    ZTK3Item* Plain(const std::string& name)
    {
        auto* t = Hidden<ZTK3ItemTemplate>(name, ZTK3ItemTemplate::kClass);
        return t ? geom_cast<ZTK3Item>(t->CreateItem(m_pRoot, 'ITEM', false, false)) : nullptr;
    }

    kvntest::SCarryDresser* m_pGuard = nullptr;
    unsigned long m_lGuard = 0;
};

// A new template replaces the weapon; the same one changes nothing. The magazine takes a count
// up to its size and no more; a negative count changes nothing.
TEST_F(TK3ActorCarryNatives, TemplateWeaponAndMagazine)
{
    ZTK3ItemTemplateWeapon* pistol = Kind("Pistol", Gun_SixShooter_01);
    ZTK3ItemTemplateWeapon* rifle = Kind("Rifle", Rifle_Remington_01);
    CarryWord("Ztk3Actor__Setweapontemplate", {m_lGuard, pistol->GetRef()});
    const unsigned long first = m_pGuard->GetWeapon();
    ASSERT_NE(first, 0u) << "made from the template";
    CarryWord("Ztk3Actor__Setweapontemplate", {m_lGuard, pistol->GetRef()});
    EXPECT_EQ(m_pGuard->GetWeapon(), first) << "the same template neither resets nor remakes";
    EXPECT_EQ(CarryWord("Ztk3Actor__Ownsownweapon", {m_lGuard}), 1u);
    auto* gun = ref_cast<ZItemWeapon>(REF(first));
    ASSERT_TRUE(gun);
    const struct {
        int count;
        int after;
    } counts[] = {{5, 5}, {13, 5}, {-1, 5}, {12, 12}, {0, 0}};
    for (const auto& c : counts) {
        CarryWord("Ztk3Actor__Setammoinweapon", {m_lGuard, uint64_t(int64_t(c.count))});
        EXPECT_EQ(gun->GetProjectilesInMagazine(), c.after) << c.count;
        EXPECT_EQ(CarryWord("Ztk3Actor__Numberofshotsleft", {m_lGuard}), uint32_t(c.after));
    }
    CarryWord("Ztk3Actor__Setweapontemplate", {m_lGuard, rifle->GetRef()});
    EXPECT_NE(m_pGuard->GetWeapon(), first) << "another template: a new weapon";
    EXPECT_EQ(m_pGuard->GetWeaponTemplate(), rifle->GetRef());
}

// The aim in position is the body with hands' bit, whatever the actor's own mask of the same
// name holds (its third bit a ground probe's).
TEST_F(TK3ActorCarryNatives, AimInPositionReadsTheBodysAimBit)
{
    const struct {
        bool aimed;
        bool probeFullBody;
        uint32_t answer;
    } rows[] = {{true, false, 1u}, {false, true, 0u}, {true, true, 1u}, {false, false, 0u}};
    for (const auto& r : rows) {
        m_pGuard->SetAimInPosition(r.aimed);
        m_pGuard->ZActor::m_Mask1 = r.probeFullBody ? (m_pGuard->ZActor::m_Mask1 | ZActor::kMaskProbeFullBody)
                                                    : (m_pGuard->ZActor::m_Mask1 & ~uint32_t(ZActor::kMaskProbeFullBody));
        EXPECT_EQ(CarryWord("Ztk3Actor__Isaiminposition", {m_lGuard}), r.answer) << r.aimed << r.probeFullBody;
    }
}

// Holstering while the right hand's put-away runs answers 1 and starts nothing; the pulls from a
// pocket answer 1 on failure and while their own take runs.
TEST_F(TK3ActorCarryNatives, HolsterAndPocketsDuringLinkActions)
{
    ZTK3ItemWeapon* gun = MakeWeapon("Sidearm", Gun_SixShooter_01);
    ASSERT_TRUE(gun);
    gun->SetItemOwner(m_lGuard, nullptr, true, true);
    m_pGuard->ForceRHandItem(gun, true);
    ASSERT_EQ(CarryWord("Ztk3Actor__Isholdingitem", {m_lGuard}), 1u);
    EXPECT_EQ(CarryWord("Ztk3Actor__Hasfreehand", {m_lGuard}), 1u);
    // The put-away held running, as between two frames of it.
    ZLnkAction* putAway = m_pGuard->CreateLnkAction(kActorPutAwayRight);
    ASSERT_TRUE(putAway);
    m_pGuard->m_ActionDispatcher.m_pCurrent = putAway;
    EXPECT_EQ(CarryWord("Ztk3Actor__Holsterweapon", {m_lGuard}), 1u);
    EXPECT_EQ(m_pGuard->GetCurrentLnkAction(), putAway) << "nothing else started";
    CarryWord("Ztk3Actor__Putiteminrightpocket", {m_lGuard, gun->GetRef()});
    EXPECT_EQ(m_pGuard->GetCurrentLnkAction(), putAway) << "the put-away goes on";
    EXPECT_EQ(CarryWord("Ztk3Actor__Pullitemfromrightpocket", {0, gun->GetRef()}), 1u) << "no actor";
    EXPECT_EQ(CarryWord("Ztk3Actor__Pullitemfromleftpocket", {m_lGuard, 0}), 0u) << "another action stops, no item";
    EXPECT_EQ(m_pGuard->CurrentLnkActionId(), 0u);
    ZLnkAction* take = m_pGuard->CreateLnkAction(kActorTakeRight);
    ASSERT_TRUE(take);
    m_pGuard->m_ActionDispatcher.m_pCurrent = take;
    EXPECT_EQ(CarryWord("Ztk3Actor__Pullitemfromrightpocket", {m_lGuard, gun->GetRef()}), 1u) << "its own take runs";
    EXPECT_EQ(m_pGuard->GetCurrentLnkAction(), take);
    m_pGuard->RemoveCurrentLnkAction();
}

// A three-bite sandwich in the left hand: 2 (state 0x20), 1 (0x40), 0 and out of the hand,
// hidden and unpickable; then 0. Restoring 0 or too many bites takes none.
TEST_F(TK3ActorCarryNatives, BitesOfASandwichAndTheirRestore)
{
    kvntest::SCarryFood* sandwich = Food("Sandwich", 3, true, false);
    ASSERT_TRUE(sandwich);
    sandwich->SetItemOwner(m_lGuard, nullptr, true, true);
    m_pGuard->ForceLHandItem(sandwich, true);
    const unsigned long ref = sandwich->GetRef();
    EXPECT_EQ(CarryWord("Ztk3Actor__Isitemedible", {0, ref}), 1u);
    EXPECT_EQ(CarryWord("Ztk3Actor__Isitemdrinkable", {0, ref}), 0u);
    EXPECT_EQ(CarryWord("Ztk3Actor__Getitemnumbitestotal", {0, ref}), 3u);
    const struct {
        uint32_t left;
        int state;  // the state given, 0 for none
        bool inHand;
    } bites[] = {{2, 0x20, true}, {1, 0x40, true}, {0, 2, false}, {0, 0, false}};
    for (const auto& b : bites) {
        sandwich->m_States.clear();
        EXPECT_EQ(CarryWord("Ztk3Actor__Removeitembite", {m_lGuard, ref}), b.left);
        EXPECT_EQ(sandwich->m_States, b.state ? std::vector<int>{b.state} : std::vector<int>{}) << b.left;
        EXPECT_EQ(m_pGuard->GetLHandItem() == sandwich, b.inHand) << b.left;
        EXPECT_EQ(CarryWord("Ztk3Actor__Getitemnumbites", {0, ref}), b.left);
    }
    EXPECT_TRUE(sandwich->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) << "eaten: hidden";
    for (int count : {0, 4, -2}) {
        sandwich->m_lBitesTaken = 2;
        CarryWord("Ztk3Actor__Restoreitembites", {0, ref, uint64_t(int64_t(count))});
        EXPECT_EQ(sandwich->m_lBitesTaken, 0u) << count;
    }
    CarryWord("Ztk3Actor__Restoreitembites", {0, ref, 3});
    EXPECT_EQ(sandwich->m_lBitesTaken, 3u);
    // A drink keeps its state on its last sip.
    kvntest::SCarryFood* soda = Food("Soda", 1, false, true);
    m_pGuard->ForceLHandItem(soda, true);
    soda->m_States.clear();
    EXPECT_EQ(CarryWord("Ztk3Actor__Removeitembite", {m_lGuard, soda->GetRef()}), 0u);
    EXPECT_TRUE(soda->m_States.empty());
    EXPECT_EQ(m_pGuard->GetLHandItem(), soda) << "a drink stays in the hand";
}

// The infection answers: poison first, then the anaesthetic, then the aphrodisiac.
TEST_F(TK3ActorCarryNatives, InfectionTypes)
{
    ZTK3Item* drink = Food("Drink", 1, false, true);
    const struct {
        uint8_t flags;
        uint32_t type;
    } cases[] = {{0, 0}, {ZTK3Item::kPoisoned | ZTK3Item::kSedated, 13}, {ZTK3Item::kSedated, 14},
                 {ZTK3Item::kSedated | ZTK3Item::kAphrodisiac, 14}, {ZTK3Item::kAphrodisiac, 17}};
    for (const auto& c : cases) {
        drink->m_nInfection = c.flags;
        EXPECT_EQ(CarryWord("Ztk3Actor__Getiteminfectiontype", {0, drink->GetRef()}), c.type) << int(c.flags);
    }
    EXPECT_EQ(CarryWord("Ztk3Actor__Getiteminfectiontype", {0, m_lGuard}), 0u) << "no game item";
}

// The inventory: names ignore case; removal answers whether the item stayed; dumping five items
// leaves none behind (each owner change takes the item out of the list being walked).
TEST_F(TK3ActorCarryNatives, InventoryFindRemoveAndDumpAll)
{
    EXPECT_EQ(CarryWord("Ztk3Actor__Additemtoinventory", {m_lGuard, 1}), 0u) << "no inventory yet";
    auto* inventory = static_cast<CInventory*>(m_pGuard->AddEvent("ZGEOM_Inventory"));
    ASSERT_TRUE(inventory);
    std::vector<ZTK3Item*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(Plain("Apple" + std::to_string(i)));
        EXPECT_EQ(CarryWord("Ztk3Actor__Additemtoinventory", {m_lGuard, items.back()->GetRef()}), 1u);
    }
    EXPECT_EQ(CarryWord("Ztk3Actor__Isitemininventory", {m_lGuard, uint64_t(uintptr_t("aPPLE2"))}), items[2]->GetRef());
    EXPECT_EQ(CarryWord("Ztk3Actor__Isitemininventory", {m_lGuard, uint64_t(uintptr_t("Pear"))}), 0u);
    EXPECT_EQ(CarryWord("Ztk3Actor__Removeitemfrominventory", {m_lGuard, items[4]->GetRef()}), 0u);
    EXPECT_EQ(CarryWord("Ztk3Actor__Isitemininventory", {m_lGuard, uint64_t(uintptr_t("apple4"))}), 0u);
    CarryWord("Ztk3Actor__Additemtoinventory", {m_lGuard, items[4]->GetRef()});
    Place(m_pGuard, 300.0f, 0.0f, -40.0f);
    CarryWord("Ztk3Actor__Dumpinventorytoground", {m_lGuard});
    EXPECT_EQ(inventory->GetInventoryList()->Count(), 0) << "all five leave";
    for (ZTK3Item* item : items) {
        EXPECT_EQ(item->GetItemOwner(), nullptr);
        EXPECT_EQ(int(item->GetState()), 1);
        float m[9], p[3];
        item->GetRootTM(m, p);
        EXPECT_NEAR(p[0], 300.0f, 1e-3f);
        EXPECT_NEAR(p[2], -40.0f, 1e-3f);
    }
}

// Dressing from a bundle on the level sends the change of clothes and retires it; a retired
// bundle dresses nothing and sends nothing; undressing needs a disguise with a bundle.
TEST_F(TK3ActorCarryNatives, DressAndUndress)
{
    auto* suit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Overalls", ActorClassIds::kTK3TkAs, false));
    auto* bundle = static_cast<ZTK3ClothBundle*>(m_pRoot->CreateGeom("Pile", ObjectClassIds::kClothBundle, false));
    ASSERT_TRUE(suit && bundle);
    EXPECT_EQ(CarryWord("Ztk3Actor__Undress", {m_lGuard}), 0u) << "no disguise";
    bundle->m_rTkAs = suit->GetRef();
    const unsigned short change = g_pEngineData->RegisterZMsg("MSG_ChangeNormalCloth", 0, nullptr, 0);
    m_pGuard->m_Messages.clear();
    EXPECT_EQ(CarryWord("Ztk3Actor__Dress", {m_lGuard, bundle->GetRef()}), 1u);
    EXPECT_EQ(bundle->m_rTkAs, 0u) << "retired";
    EXPECT_EQ(m_pGuard->m_Messages, std::vector<unsigned short>{change}) << "the change of clothes was sent";
    m_pGuard->m_Messages.clear();
    EXPECT_EQ(CarryWord("Ztk3Actor__Dress", {m_lGuard, bundle->GetRef()}), 0u) << "a retired bundle";
    EXPECT_TRUE(m_pGuard->m_Messages.empty()) << "and sends nothing";
    EXPECT_EQ(CarryWord("Ztk3Actor__Dress", {m_lGuard, m_lGuard}), 0u) << "no bundle";
    EXPECT_EQ(CarryWord("Ztk3Actor__Getoriginalsuit", {0, m_lGuard}), m_pGuard->GetTeskerAs());
}

// A frisk passes over the fibre wire and the syringes; a detectable pistol is found, and the
// hand-over leaves the player only what the frisk lets pass.
TEST_F(TK3ActorCarryNatives, TheFriskIgnoresWireAndSyringes)
{
    kvntest::STestTesker* player = Player();
    ASSERT_TRUE(player);
    auto* pocket = static_cast<CInventory*>(player->AddEvent("ZGEOM_Inventory"));
    ASSERT_TRUE(pocket);
    for (ETK3ItemType type : {CC_FiberWire_01, CC_Syringe_Anastetic_01, CC_Syringe_Poison_01, CC_Syringe_Antidote_01}) {
        ZTK3ItemWeapon* w = MakeWeapon("quiet" + std::to_string(int(type)), type);
        ASSERT_TRUE(w);
        pocket->AddItem(w->GetRef());
    }
    EXPECT_EQ(CarryWord("Ztk3Actor__Isweaponfoundattesker", {m_lGuard}), 0u);
    ZTK3ItemWeapon* pistol = MakeWeapon("loud", Gun_SixShooter_01);
    pocket->AddItem(pistol->GetRef());
    EXPECT_EQ(CarryWord("Ztk3Actor__Isweaponfoundattesker", {m_lGuard}), 1u);
    EXPECT_EQ(CarryWord("Ztk3Actor__Transferteskerweaponstoactor", {m_lGuard}), 0u) << "no suitcase";
    auto* taken = dynamic_cast<CInventory*>(m_pGuard->FindEvent("Inventory"));
    ASSERT_TRUE(taken) << "the guard got an inventory";
    bool found = false;
    taken->IsItemInInventory(pistol->GetRef(), &found);
    EXPECT_TRUE(found) << "the pistol went to the guard";
    pocket->IsItemInInventory(pistol->GetRef(), &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(pocket->GetInventoryList()->Count(), 4) << "wire and syringes stay";
    EXPECT_EQ(CarryWord("Ztk3Actor__Isweaponfoundattesker", {m_lGuard}), 0u);
}

}  // namespace
