// kvn.player, the equipment part of kvn.world and kvn.weapons through a fixture mod on a small
// scene of a player, a guard, weapon and item templates and outfits: stats by name, ref and weapon
// item, spawning, disguises, money and the inventory with the queued give-item.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include <memory>
#include <string>

namespace kvntest {
namespace {

using luatest::LuaRuntime;

// Drives the equipment calls of the Lua API against real scene objects and checks both the
// returned text and the C++ state behind it. The fixture builds the actor scene, resolves the
// messages and only then starts the Lua runtime. Tests create templates, outfits and actors under
// the scene root, pass them to Lua by name or by numeric ref, and evaluate one expression at a
// time through the mod's global r. Items that Lua spawns come back as refs, which ModRefToGeom
// turns into pointers.
class ModEquipment : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("e.mod", "-- equipment"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the Lua runtime first, while the scene
        // it works on still exists, then the resolvers, then the scene.
        m_Lua.reset();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // Stores the expression in the global r and returns it as text, so results are compared as
    // strings, such as "true" or "33.0". Only an expression fits after "r = ", which is why tests
    // with loops wrap them in a function called on the spot. After a Lua error the test fails and
    // r still holds its earlier value.
    static std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(LuaRuntime::Call("e.mod", "r = " + expression), "") << expression;
        return LuaRuntime::Global("e.mod", "r");
    }
    static std::string Ref(const ZGEOM* geom) { return std::to_string(geom->GetRef()); }
    ZTK3ItemTemplateWeapon* Weapon(const char* name)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        return t;
    }
    // Unlike Weapon, this does not call DoInit. Lua lists such a template with is_weapon false,
    // and set_actor_weapon refuses it.
    ZItemTemplate* Template(const char* name)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        return t;
    }
    ZTK3TkAs* Outfit(const char* name)
    {
        return static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom(name, ActorClassIds::kTK3TkAs, false));
    }

    // Held by pointer so that the runtime can start after the base fixture's scene is built and
    // end before it is torn down.
    std::unique_ptr<LuaRuntime> m_Lua;
};

TEST_F(ModEquipment, SetStatsByNameRefAndWeaponItemAndTheListLeavesTwoStatsOut)
{
    ZTK3ItemTemplateWeapon* pistol = Weapon("Pistol_Brassling_01");
    ZTK3ItemTemplateWeapon* rifle = Weapon("Rifle_01");
    // The name matches a part of Pistol_Brassling_01 in any letter case. The numeric string '12'
    // is converted to 12, while 'wide' is no number and is passed over without failing the call.
    EXPECT_EQ(Eval("kvn.weapons.set_stats('brassLING', {damage = '12', velocity = 900, spread = 'wide'})"), "true");
    EXPECT_FLOAT_EQ(pistol->m_fDamageMultiplier, 12.0f);
    EXPECT_FLOAT_EQ(pistol->m_fMuzzleVelocity, 900.0f);
    EXPECT_EQ(Eval("kvn.weapons.set_stats('cannon', {damage = 1})"), "false");
    // Two guns of one template: the change is the template's.
    auto* one = static_cast<ZItemWeapon*>(rifle->CreateItem(m_pRoot, 'ITEM', false, false));
    auto* two = static_cast<ZItemWeapon*>(rifle->CreateItem(m_pRoot, 'ITEM', false, false));
    // A ref to a weapon item leads to its template. The range is set through the first gun and
    // read back through the second, which proves that they share it.
    EXPECT_EQ(Eval("kvn.weapons.set_stats(" + Ref(one) + ", {range = 5000, near_range = 10})"), "true");
    EXPECT_FLOAT_EQ(two->GetWeaponTemplate()->m_fFarRange, 5000.0f);
    EXPECT_EQ(Eval("kvn.weapons.set_stats(" + Ref(rifle) + ", {shot_time = 0.25})"), "true");
    EXPECT_FLOAT_EQ(rifle->m_fTimeBetweenShot, 0.25f);
    // 1.5 is neither a whole-number ref nor a name, so it raises an error, whereas the unknown
    // name 'cannon' above only returned false.
    EXPECT_NE(LuaRuntime::Call("e.mod", "kvn.weapons.set_stats(1.5, {})").find("integer or string expected"),
              std::string::npos);
    // Infinity raises an error instead of being skipped as 'wide' was, and the rifle keeps its
    // damage of 1.
    EXPECT_NE(LuaRuntime::Call("e.mod", "kvn.weapons.set_stats('rifle', {damage = 1/0})").find("finite number expected"),
              std::string::npos);
    EXPECT_FLOAT_EQ(rifle->m_fDamageMultiplier, 1.0f);
    // near_range was set on the rifle and velocity on the pistol, yet both read as nil because the
    // list does not carry them. The rifle comes first although it was created second, so the
    // expected text depends on the order in which the scene is walked.
    EXPECT_EQ(Eval("(function() local s = '' for _, w in ipairs(kvn.weapons.list()) do s = s .. w.name .. string.format("
                   "' %.0f %.0f ', w.damage, w.range) .. tostring(w.near_range) .. tostring(w.velocity) .. ';' end"
                   " return s end)()"),
              "Rifle_01 1 5000 nilnil;Pistol_Brassling_01 12 0 nilnil;");
}

TEST_F(ModEquipment, SpawnItemFindsItsTemplateInAnyCaseAndTurnsItByYaw)
{
    Template("Cup");
    EXPECT_EQ(Eval("tostring(kvn.world.spawn_item('Saucer', 0, 0, 0))"), "nil");
    // The ref arrives as decimal text, so it goes through std::stoll before ModRefToGeom can look
    // the object up.
    const std::string ref = Eval("kvn.world.spawn_item('cUP', 10, 20, 30, 90)");
    auto* item = static_cast<ZItem*>(ModRefToGeom(std::stoll(ref)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetState(), IS_NORMAL);
    EXPECT_TRUE(item->IsA<ZItem>());
    EXPECT_NE(LuaRuntime::Call("e.mod", "kvn.world.spawn_item('Cup', 0, 0/0, 0)").find("finite number expected"),
              std::string::npos);
    EXPECT_EQ(Eval("(function() local t = kvn.world.item_templates()[1] return t.name .. tostring(t.is_weapon) end)()"),
              "Cupfalse");
}

// An item whose template has its ground object (the item's main object) stands where it is
// spawned, turned by the yaw about the vertical: its rows are (cos a, 0, -sin a), (0, 1, 0),
// (sin a, 0, cos a); a yaw beyond a turn is the same turn.
TEST_F(ModEquipment, SpawnItemPlacesItsMainObjectWithTheYawRows)
{
    ZItemTemplate* cup = Template("Cup");
    // This child gives spawned cups a main object; the loop below needs GetMain to be non-null
    // before it can compare a pose.
    cup->CreateGeom("Ground_Cup", ZGROUP::m_OldClassInfo.m_lKey, false);
    // yaw is the text pasted into the Lua call, and degrees is the angle that the expected matrix
    // is built from. That lets 450 be checked against the matrix for 90.
    const struct {
        const char* yaw;
        float degrees;
    } cases[] = {{"0", 0.0f}, {"90", 90.0f}, {"30", 30.0f}, {"-45", -45.0f}, {"450", 90.0f}};
    for (const auto& c : cases) {
        const std::string ref = Eval(std::string("kvn.world.spawn_item('Cup', 10, 20, 30, ") + c.yaw + ")");
        auto* item = static_cast<ZItem*>(ModRefToGeom(std::stoll(ref)));
        ASSERT_NE(item, nullptr) << c.yaw;
        ASSERT_NE(item->GetMain(), nullptr) << c.yaw;
        float m[9], p[3];
        item->GetMatPos(m, p);
        const float a = c.degrees * 0.017453292f;
        // For 90 degrees the cosine is 0 and the sine 1, giving the rows (0, 0, -1), (0, 1, 0),
        // (1, 0, 0). The factor above turns degrees into radians, and the tolerance absorbs the
        // rounding, since the float cosine of 90 degrees is not exactly 0.
        const float want[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m[i], want[i], 1e-5f) << c.yaw << " " << i;
        EXPECT_NEAR(p[0], 10.0f, 1e-4f) << c.yaw;
        EXPECT_NEAR(p[1], 20.0f, 1e-4f) << c.yaw;
        EXPECT_NEAR(p[2], 30.0f, 1e-4f) << c.yaw;
        // The cups of earlier rounds are not removed, so the item is picked from the list by its
        // ref and not by name or position.
        EXPECT_EQ(Eval("(function() for _, i in ipairs(kvn.world.items()) do if i.ref == " + ref +
                       " then return string.format('%.0f %.0f %.0f', i.x, i.y, i.z) end end end)()"),
                  "10 20 30")
            << c.yaw;
    }
}

TEST_F(ModEquipment, ANewWeaponTemplateRemakesAnArmedActorsWeaponAndHidesTheOld)
{
    ZTK3ItemTemplateWeapon* pistol = Weapon("Pistol_01");
    ZTK3ItemTemplateWeapon* rifle = Weapon("Rifle_01");
    Template("Cup");
    auto* guard = Actor<ZTK3Actor>("Guard");
    auto* unarmed = Actor<ZTK3Actor>("Cook");
    // SetWeaponTemplate only records which template to use; CreateWeapon makes the item and
    // returns its ref, with 0 standing for no weapon.
    guard->SetWeaponTemplate(pistol->GetRef());
    const unsigned long old = guard->CreateWeapon();
    ASSERT_NE(old, 0u);
    EXPECT_EQ(Eval("kvn.world.set_actor_weapon(" + Ref(guard) + ", 'cup')"), "false") << "no weapon template";
    EXPECT_EQ(Eval("kvn.world.set_actor_weapon(" + Ref(pistol) + ", 'Rifle_01')"), "false") << "no actor";
    EXPECT_EQ(Eval("kvn.world.set_actor_weapon(" + Ref(guard) + ", 'rifle_01')"), "true");
    EXPECT_EQ(guard->GetWeaponTemplate(), rifle->GetRef());
    ZGEOM* made = ZGEOM::RefToPtr(guard->GetWeapon());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(guard->GetWeapon(), old);
    EXPECT_EQ(static_cast<ZItem*>(made)->GetItemTemplate(), rifle);
    // The replaced weapon is hidden and not deleted: its old ref still resolves to an item.
    EXPECT_EQ(static_cast<ZItem*>(ZGEOM::RefToPtr(old))->GetState(), IS_HIDE);
    // Not armed yet: only the template changes, the weapon comes when it is made.
    EXPECT_EQ(Eval("kvn.world.set_actor_weapon(" + Ref(unarmed) + ", 'Pistol_01')"), "true");
    EXPECT_EQ(unarmed->GetWeapon(), 0u);
    EXPECT_EQ(unarmed->GetWeaponTemplate(), pistol->GetRef());
}

TEST_F(ModEquipment, DisguisesByNameAndDonorButNotWhileChangingClothes)
{
    Player();
    ZTK3TkAs* chef = Outfit("Chef");
    ZTK3TkAs* guardSuit = Outfit("GuardSuit");
    m_pPlayer->m_pDefaultOutfit = chef;
    auto* guard = Actor<ZTK3Actor>("Guard");
    // The guard names his outfit by ref. Passing the guard to set_disguise makes him the donor,
    // and the player ends up in this outfit.
    guard->m_rTeskerAs = guardSuit->GetRef();
    // The suit flag is true only for the player's default outfit, here the chef's. As with the
    // weapon list, the outfit created last comes first.
    EXPECT_EQ(Eval("(function() local s = '' for _, o in ipairs(kvn.world.outfits()) do s = s .. o.name .. tostring(o.suit)"
                   " .. ' ' end return s end)()"),
              "GuardSuitfalse Cheftrue ");
    EXPECT_EQ(Eval("kvn.player.set_disguise('nobody')"), "false");
    // The scene root is a valid object but neither an actor nor an outfit, so the call returns
    // false and raises no error.
    EXPECT_EQ(Eval("kvn.player.set_disguise(" + Ref(m_pRoot) + ")"), "false");
    // The same call is refused with the flag set and accepted once it is cleared, so nothing but
    // the flag can be the cause.
    m_pPlayer->m_bChangingClothes = true;
    EXPECT_EQ(Eval("kvn.player.set_disguise(" + Ref(guard) + ")"), "false");
    m_pPlayer->m_bChangingClothes = false;
    EXPECT_EQ(Eval("kvn.player.set_disguise(" + Ref(guard) + ")"), "true");
    EXPECT_EQ(m_pPlayer->m_pCurrentOutfit, guardSuit) << "the donor's outfit";
    EXPECT_EQ(Eval("kvn.player.set_disguise('chef')"), "true");
    EXPECT_EQ(m_pPlayer->m_pCurrentOutfit, chef) << "by name, in any case";
    EXPECT_EQ(Eval("kvn.player.set_disguise(" + Ref(guardSuit) + ")"), "true");
    EXPECT_EQ(m_pPlayer->m_pCurrentOutfit, guardSuit) << "by the outfit's ref";
}

TEST_F(ModEquipment, MoneyHealthAndTheInventoryWithItsQueuedGift)
{
    // The safe point runs from the overlay host's start (here without a window: no context).
    DebugUiInitialize(nullptr, nullptr, SDL_GPU_TEXTUREFORMAT_INVALID);
    // A local object's destructor shuts the overlay down even when a failed ASSERT leaves the test
    // early.
    struct SOverlayEnd {
        ~SOverlayEnd() { DebugUiShutdown(); }
    } overlayEnd;
    // The player does not exist yet, and the call answers false where it could have raised an
    // error.
    EXPECT_EQ(Eval("kvn.player.set_health(10)"), "false");
    Player();
    m_pPlayer->AddEvent("ZGEOM_Inventory");
    // give_money returns the new total, held between 0 and INT_MAX: 0 - 1000000 gives 0, then
    // 1500, then 1500 plus the largest 64-bit integer gives INT_MAX, then adding the smallest
    // gives 0. A plain 64-bit addition would overflow in the third step.
    EXPECT_EQ(Eval("kvn.player.give_money(-1000000)"), "0");
    EXPECT_EQ(Eval("kvn.player.give_money(1500)"), "1500");
    EXPECT_EQ(Eval("kvn.player.give_money(math.maxinteger)"), std::to_string(INT_MAX));
    EXPECT_EQ(Eval("kvn.player.give_money(math.mininteger)"), "0");
    EXPECT_EQ(Eval("kvn.player.set_health(33)"), "true");
    EXPECT_EQ(Eval("kvn.player.get_health()"), "33.0");
    EXPECT_NE(LuaRuntime::Call("e.mod", "kvn.player.set_health(0/0)").find("finite number expected"), std::string::npos);
    Template("Keycard");
    EXPECT_EQ(Eval("kvn.player.give_item('')"), "false");
    // True means that the request was queued, not that the item was found: 'Saucer' below also
    // returns true, and its failure shows only in the status text once the queue runs.
    EXPECT_EQ(Eval("kvn.player.give_item('KEYCARD')"), "true");
    EXPECT_EQ(Eval("#kvn.player.inventory()"), "0") << "given at the next safe point";
    {
        hosttest::LogCapture log;
        // Runs the queued request by hand, since no frame loop is running here. Until this call
        // the inventory stays empty.
        DebugUiApplyPending();
        EXPECT_STREQ(DebugUiStatus(), "gave KEYCARD");
        EXPECT_EQ(log.Count("debug ui:"), 0) << "logged only while tracing";
    }
    EXPECT_EQ(Eval("(function() local i = kvn.player.inventory() return #i .. i[1].name end)()"), "1Keycard");
    const std::string held = Eval("kvn.player.inventory()[1].ref");
    // This second keycard comes from the same template but lies in the world. remove_item must
    // refuse it, which shows that it goes by what the player holds and not by the item's kind.
    ZItem* floor = static_cast<ZItem*>(ModRefToGeom(std::stoll(Eval("kvn.world.spawn_item('Keycard', 0, 0, 0)"))));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(Eval("kvn.player.remove_item(" + Ref(floor) + ")"), "false");
    EXPECT_EQ(Eval("kvn.player.remove_item(" + held + ")"), "true");
    EXPECT_EQ(Eval("#kvn.player.inventory()"), "0");
    EXPECT_EQ(Eval("kvn.player.give_item('Saucer')"), "true");
    DebugUiApplyPending();
    EXPECT_STREQ(DebugUiStatus(), "no item template named Saucer in this scene");
}

TEST_F(ModEquipment, ForwardIsTheRootPoseUnderMovedTurnedParents)
{
    // The player turned and away from the origin, inside a group that sits turned inside
    // another moved, turned group: the forward axis is the x row of the player's root pose.
    Player();
    auto* outer = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Outer", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* inner = static_cast<ZGROUP*>(outer->CreateGeom("Inner", ZGROUP::m_OldClassInfo.m_lKey, false));
    const float quarter[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float half[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    const float outerPos[3] = {500, 0, -300}, innerPos[3] = {100, 20, 0}, ownPos[3] = {30, 0, 40};
    outer->SetMatPos(quarter, outerPos);
    inner->SetMatPos(half, innerPos);
    // The player's parent is remembered and put back at the end, so the base fixture tears down
    // the scene in the shape it built.
    ZBaseGeom* before = m_pPlayer->m_pBaseGeom->m_pParent;
    m_pPlayer->m_pBaseGeom->SetParent(inner->m_pBaseGeom);
    // The third row of this matrix is (-1, 0, 0). Composed with the half turn it becomes (1, 0,
    // 0), and with the quarter turn (0, 0, -1), so code that read the local pose, or left out a
    // parent, would give a different axis.
    const float own[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    m_pPlayer->m_pBaseGeom->SetMatPos(own, ownPos);
    float m[9], p[3];
    m_pPlayer->GetRootMatPos(m, p);
    char want[64];
    // m[6] to m[8] are the third row of the matrix. The expected text is printed from
    // GetRootMatPos in the same format, so both sides round alike.
    std::snprintf(want, sizeof want, "%.3f %.3f %.3f", m[6], m[7], m[8]);
    EXPECT_EQ(Eval("string.format('%.3f %.3f %.3f', kvn.player.get_forward())"), want);
    m_pPlayer->m_pBaseGeom->SetParent(before);
}

}  // namespace
}  // namespace kvntest
