// kvn.scene and kvn.world through a fixture mod on a small scene of game actors, a player, plain
// objects, items and (where the ray needs it) a wall answered by a collision double: the scene
// path limit and a path that climbs out, refs by path and by name, explosions, the ray's three
// passes, swapping items, finite coordinates and roles with their map icons and target slots.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicons.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modaistate.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/pathguard.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

namespace kvntest {

// A game actor that notes the push of its death by force.
class SApiBlastActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003B4;

    void DieByForce(const float* position, const float* direction, float force, unsigned long attacker) override
    {
        for (int i = 0; i < 3; ++i) {
            m_vAt[i] = position[i];
            m_vDirection[i] = direction[i];
        }
        m_fForce = force;
        m_lAttacker = attacker;
        ++m_iDeaths;
        ZTK3Actor::DieByForce(position, direction, force, attacker);
    }
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Heard.push_back(id);
        return ZTK3Actor::ClassCommand(id, data);
    }
    std::vector<unsigned short> m_Heard;
    float m_vAt[3] = {};
    float m_vDirection[3] = {};
    float m_fForce = 0.0f;
    unsigned long m_lAttacker = 0;
    int m_iDeaths = 0;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SApiBlastActor, kvntest::SApiBlastActor::kClass, "ZTK3Actor")

namespace {

const bool s_bBlastActorRegistered = ZRegisterGeomClass<kvntest::SApiBlastActor>();

using kvntest::SApiBlastActor;
using luatest::LuaRuntime;

// A wall across the ray's path: the plane z = m_fZ, seen from either side, facing -z.
class SApiWall : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        if (dir[2] == 0.0f)
            return 0;
        const float f = (m_fZ - start[2]) / dir[2];
        if (f < 0.0f || f >= hit.m_fFraction)
            return 0;
        hit.m_fFraction = f;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = start[i] + dir[i] * f;
        hit.m_pRecord = m_pRecord;
        // Corners whose (c - a) x (b - a) faces -z.
        const float corners[9] = {0, 0, m_fZ, 1, 0, m_fZ, 0, 1, m_fZ};
        for (int i = 0; i < 9; ++i)
            hit.m_Triangle[i] = corners[i];
        return 1;
    }
    float m_fZ = 0.0f;
    ZBaseGeom* m_pRecord = nullptr;
};

class ModWorldApi : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ASSERT_TRUE(s_bBlastActorRegistered);
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("w.mod", "-- world"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    void TearDown() override
    {
        m_Lua.reset();
        ZCollisionBase::s_pCollisionBase = m_pSavedCollision;
        m_Game.m_pLevelControl = nullptr;
        m_Game.m_pIngameMap = nullptr;
        if (m_pDb->m_pScene == &m_Scene)
            m_pDb->m_pScene = m_pSavedScene;
        TK3ActorTest::TearDown();
    }
    std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(LuaRuntime::Call("w.mod", "r = " + expression), "") << expression;
        return LuaRuntime::Global("w.mod", "r");
    }
    // The console line of the error the code raises, "" when it raises none.
    static std::string Error(const std::string& code) { return LuaRuntime::Call("w.mod", code); }
    static std::string Ref(const ZGEOM* geom) { return std::to_string(geom->GetRef()); }

    std::unique_ptr<LuaRuntime> m_Lua;
    ZScene m_Scene;
    ZScene* m_pSavedScene = nullptr;
    ZCollisionBase* m_pSavedCollision = ZCollisionBase::s_pCollisionBase;
};

TEST_F(ModWorldApi, SceneLoadTakesPathsBelow260BytesAndTheDiscGuardRefusesOneThatClimbsOut)
{
    m_pSavedScene = m_pDb->m_pScene;
    m_pDb->m_pScene = &m_Scene;
    const std::string longest(259, 'a');
    EXPECT_EQ(Error("kvn.scene.load('" + longest + "')"), "");
    EXPECT_TRUE(m_Scene.m_bRequest);
    EXPECT_EQ(std::string(m_Scene.Name()), longest);
    m_Scene.m_bRequest = false;
    const std::string error = Error("kvn.scene.load('" + longest + "a')");
    EXPECT_NE(error.find("scene path too long"), std::string::npos) << error;
    EXPECT_FALSE(m_Scene.m_bRequest);
    EXPECT_EQ(Error("kvn.scene.load('')"), "");
    EXPECT_FALSE(m_Scene.m_bRequest);
    // A mod may name any path; the request keeps it and the disc's open refuses it.
    EXPECT_EQ(Error("kvn.scene.load('../../outside/M01_main.scene')"), "");
    EXPECT_TRUE(m_Scene.m_bRequest);
    EXPECT_FALSE(PathStaysInside(m_Scene.Name())) << m_Scene.Name();
    EXPECT_TRUE(PathStaysInside("Scenes\\M01_main.scene"));
}

TEST_F(ModWorldApi, RefsByPathAndByNameInAnyCaseAndFindGeomByPart)
{
    auto* hall = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hall", ZGROUP::m_OldClassInfo.m_lKey, false));
    kvntest::STestGeom* hallDesk = Object(hall, "Desk");
    kvntest::STestGeom* desk = Object(m_pRoot, "Desk");
    // The name finds the first Desk of the scene walk (here the hall's), the path the one it names.
    const ZBaseGeom* cursor = m_pRoot->m_pBaseGeom;
    const ZGEOM* first = nullptr;
    while (ZBaseGeom* record = m_pRoot->RecurGetNext(&cursor)) {
        if (!first && record->GetName() && std::string(record->GetName()) == "Desk")
            first = record->m_pGeom;
    }
    ASSERT_EQ(first, hallDesk);
    EXPECT_EQ(Eval("kvn.world.ref('dESK')"), Ref(hallDesk));
    EXPECT_NE(Ref(desk), Ref(hallDesk));
    EXPECT_EQ(Eval("kvn.world.ref('Hall\\\\Desk')"), Ref(hallDesk));
    EXPECT_EQ(Eval("kvn.world.ref('Hall\\\\Nothing')"), "nil");
    EXPECT_EQ(Eval("kvn.world.ref('')"), "nil");
    EXPECT_EQ(Eval("kvn.world.ref('Des')"), "nil");
    EXPECT_EQ(Eval("kvn.world.find_geom('ALL')"), Ref(hall));
    EXPECT_EQ(Eval("kvn.world.find_geom('no such part')"), "nil");
    EXPECT_EQ(Eval("select('#', kvn.world.get_pos(0))"), "0");
}

TEST_F(ModWorldApi, ExplodeHurtsByFalloffPushesOneAtThePointAndShakesOnlyWhenItHappens)
{
    auto* near = Actor<SApiBlastActor>("Near");
    auto* far = Actor<ZTK3Actor>("Far");
    Player();
    Place(m_pPlayer, 0, 0, 2000);
    Place(near, 100, 0, 200);
    Place(far, 100, 0, 500);
    near->InitializeHitpoints(50.0f);
    far->InitializeHitpoints(500.0f);
    EXPECT_EQ(Eval("kvn.world.explode(100, 0, 200, 0)"), "0");
    EXPECT_EQ(g_ModLua.m_Present.m_fShakeStrength, 0.0f);
    EXPECT_EQ(g_ModLua.m_Present.m_fShakeTime, 0.0f);
    EXPECT_EQ(near->m_iDeaths, 0);
    // Near sits on the point: f = 1, 120 >= 50 kills it, pushed along (0, 0.45, 1) with 1.4 x 35.
    // Far is 300 away of 450: f = 1/3, 40 damage.
    EXPECT_EQ(Eval("kvn.world.explode(100, 0, 200)"), "2");
    ASSERT_EQ(near->m_iDeaths, 1);
    EXPECT_FLOAT_EQ(near->m_vDirection[0], 0.0f);
    EXPECT_FLOAT_EQ(near->m_vDirection[1], 0.45f);
    EXPECT_FLOAT_EQ(near->m_vDirection[2], 1.0f);
    EXPECT_FLOAT_EQ(near->m_fForce, 1.4f * 35.0f);
    EXPECT_EQ(near->m_lAttacker, m_pPlayer->GetRef());
    EXPECT_NEAR(far->GetHitpoints(), 460.0f, 1e-3f);
    EXPECT_FALSE(far->IsDead());
    EXPECT_EQ(g_ModLua.m_Present.m_fShakeStrength, 10.0f);
    EXPECT_FLOAT_EQ(g_ModLua.m_Present.m_fShakeTime, 0.45f);
    const std::string error = Error("kvn.world.explode(0, 0, 1/0)");
    EXPECT_NE(error.find("finite number expected"), std::string::npos) << error;
    EXPECT_NE(Error("kvn.world.explode(0, 0, 0, 0/0)").find("finite number expected"), std::string::npos);
}

// Away from the point the push is the horizontal direction from it, lifted by 0.45, with the
// falloff's share of the force.
TEST_F(ModWorldApi, ABlastPushesTheKilledAwayFromItsPoint)
{
    auto* off = Actor<SApiBlastActor>("Off");
    Place(off, 130, 20, 240);
    off->InitializeHitpoints(10.0f);
    // 30, 20, 40 from the point: 53.85 of 450.
    EXPECT_EQ(Eval("kvn.world.explode(100, 0, 200)"), "1");
    ASSERT_EQ(off->m_iDeaths, 1);
    const float dist = std::sqrt(30.0f * 30.0f + 20.0f * 20.0f + 40.0f * 40.0f);
    EXPECT_FLOAT_EQ(off->m_vDirection[0], 30.0f / dist);
    EXPECT_FLOAT_EQ(off->m_vDirection[1], 0.45f);
    EXPECT_FLOAT_EQ(off->m_vDirection[2], 40.0f / dist);
    EXPECT_FLOAT_EQ(off->m_fForce, (1.0f - dist / 450.0f + 0.4f) * 35.0f);
    EXPECT_EQ(off->m_lAttacker, 0u) << "no player";
}

// Around the player: named records with a mesh within the radius (1500 by default), at most 64;
// a position asked for the centre reads the record's stored bounds centre in world space; new
// hit points are the initial ones too.
TEST_F(ModWorldApi, NearbyMeshesCentresAndInitialHitPoints)
{
    EXPECT_EQ(Eval("#kvn.world.nearby_geoms()"), "0") << "no player";
    Player();
    Place(m_pPlayer, 0, 0, 0);
    auto at = [](ZGEOM* geom, float x, float y, float z, bool mesh) {
        const float p[3] = {x, y, z};
        geom->SetWorldPosition(p);
        geom->m_pBaseGeom->m_lPrim = mesh ? 1u : 0u;
    };
    at(Object(m_pRoot, "Near"), 300, 0, 400, true);
    at(Object(m_pRoot, "Far"), 2000, 0, 0, true);
    at(Object(m_pRoot, "Bare"), 10, 0, 0, false);
    EngineGeomControl.UpdateMovedGeoms();
    const char* list = "(function(r) local s = '' for _, g in ipairs(kvn.world.nearby_geoms(r)) do"
                       " s = s .. string.format('%s:%.0f:%.0f ', g.name, g.dist, g.z) end return s end)";
    // The player's own figure is a named mesh too.
    EXPECT_EQ(Eval(std::string(list) + "()"), "hero:0:0 Near:500:400 ");
    EXPECT_EQ(Eval(std::string(list) + "(2500)"), "hero:0:0 Near:500:400 Far:2000:0 ");
    // The radius is any number: an endless one takes every mesh, a NaN none.
    EXPECT_EQ(Eval(std::string(list) + "(math.huge)"), "hero:0:0 Near:500:400 Far:2000:0 ");
    EXPECT_EQ(Eval(std::string(list) + "(-math.huge)"), "");
    EXPECT_EQ(Eval(std::string(list) + "(0/0)"), "");
    for (int i = 0; i < 70; ++i)
        at(Object(m_pRoot, ("Crate" + std::to_string(i)).c_str()), 1, 0, 0, true);
    EngineGeomControl.UpdateMovedGeoms();
    EXPECT_EQ(Eval("#kvn.world.nearby_geoms()"), "64");

    kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
    at(lamp, 100, 0, 0, false);
    const float centre[3] = {0.0f, 50.0f, 20.0f};
    lamp->m_pBaseGeom->SetCenSimple(centre);
    EngineGeomControl.UpdateMovedGeoms();
    EXPECT_EQ(Eval("string.format('%.0f %.0f %.0f', kvn.world.get_pos(" + Ref(lamp) + ", true))"), "100 50 20");
    EXPECT_EQ(Eval("string.format('%.0f %.0f %.0f', kvn.world.get_pos(" + Ref(lamp) + "))"), "100 0 0");

    auto* guard = Actor<ZTK3Actor>("Guard");
    guard->InitializeHitpoints(200.0f);
    guard->SetHitpoints(20.0f);
    EXPECT_EQ(Eval("kvn.world.set_actor_hp(" + Ref(guard) + ", 80)"), "true");
    EXPECT_FLOAT_EQ(guard->GetHitpoints(), 80.0f);
    EXPECT_FLOAT_EQ(guard->GetHealth(), 1.0f) << "the initial hit points are 80 too";
}

TEST_F(ModWorldApi, DistractSendsInvestigateToTheLivingWithinItsRadius)
{
    auto* near = Actor<SApiBlastActor>("Near");
    auto* far = Actor<SApiBlastActor>("Far");
    auto* dead = Actor<SApiBlastActor>("Dead");
    Place(near, 0, 0, 700);
    Place(far, 0, 0, 900);
    Place(dead, 0, 0, 100);
    dead->Die();
    EXPECT_EQ(Eval("kvn.world.distract(0, 0, 0)"), "1");
    const unsigned short investigate = g_pEngineData->RegisterZMsg("Investigate", 0, nullptr, 0);
    ASSERT_NE(investigate, 0);
    auto heard = [&](const SApiBlastActor* actor) {
        return std::count(actor->m_Heard.begin(), actor->m_Heard.end(), investigate);
    };
    EXPECT_EQ(heard(near), 1);
    EXPECT_EQ(heard(far), 0);
    EXPECT_EQ(heard(dead), 0);
    EXPECT_EQ(Eval("kvn.world.distract(0, 0, 0, 1000)"), "2");
    EXPECT_EQ(heard(far), 1);
}

TEST_F(ModWorldApi, TheRayTakesTheNearerOfWallAndActorAndSkipsActorsCloserThanTen)
{
    kvntest::STestGeom* wallGeom = Object(m_pRoot, "Wall");
    SApiWall wall;
    wall.m_fZ = 600.0f;
    wall.m_pRecord = wallGeom->m_pBaseGeom;
    ZCollisionBase::s_pCollisionBase = &wall;
    auto* guard = Actor<ZTK3Actor>("Guard");
    Place(guard, 0, 0, 300);
    EXPECT_EQ(Eval("kvn.world.raycast(0, 95, 0, 0, 95, 0.005)"), "nil");
    const char* fields = "(function(h) return h and string.format('%s %.1f %.1f %.1f %.2f %.2f %.2f %s', h.name, h.x, h.y,"
                         " h.z, h.nx, h.ny, h.nz, tostring(h.is_actor)) end)";
    // The actor's capsule, 42 across at chest height, comes before the wall behind it.
    EXPECT_EQ(Eval(std::string(fields) + "(kvn.world.raycast(0, 95, 0, 0, 95, 1000))"),
              "Guard 0.0 95.0 300.0 -0.00 0.00 -1.00 true");
    EXPECT_EQ(Eval("kvn.world.raycast(0, 95, 0, 0, 95, 1000).ref"), Ref(guard));
    // 40 to the side misses the capsule; the wall answers with its own normal.
    EXPECT_EQ(Eval(std::string(fields) + "(kvn.world.raycast(45, 95, 0, 45, 95, 1000))"),
              "Wall 45.0 95.0 600.0 0.00 0.00 -1.00 false");
    // Starting 5 units before the chest the actor is skipped.
    EXPECT_EQ(Eval("kvn.world.raycast(0, 95, 295, 0, 95, 1000).name"), "Wall");
    // Squeezed vertically: 80 above the chest is still inside (0.45 x 80 = 36 < 42).
    EXPECT_EQ(Eval("kvn.world.raycast(0, 175, 0, 0, 175, 1000).name"), "Guard");
    EXPECT_EQ(Eval("kvn.world.raycast(0, 195, 0, 0, 195, 1000).name"), "Wall");
    EXPECT_NE(Error("kvn.world.raycast(0, 0, 0, 0/0, 0, 1)").find("finite number expected"), std::string::npos);
    // A ray whose squared length passes the float range still has its length.
    for (const char* far : {"2e19", "1e30", "3.4e38"})
        EXPECT_EQ(Eval(std::string("kvn.world.raycast(0, 95, 0, 0, 95, ") + far + ").name"), "Guard") << far;
    EXPECT_EQ(Eval("kvn.world.raycast(0, 95, 0, 0, 95, 3.4e38).dist"), "300.0");
}

TEST_F(ModWorldApi, SwapItemsRefusesAHeldItemAndSwapsTwoLooseOnes)
{
    auto* guard = Actor<ZTK3Actor>("Guard");
    auto item = [&](const char* name, float x) {
        auto* made = static_cast<ZItem*>(m_pRoot->CreateGeom(name, ZItem::kClass, false));
        // An item is placed through its main object.
        made->SetMain(Object(made, "Body")->GetRef());
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float at[3] = {x, 0, 0};
        made->Place(m, at);
        return made;
    };
    ZItem* cup = item("Cup", 100);
    ZItem* vase = item("Vase", 300);
    ZItem* held = item("Knife", 500);
    held->SetItemOwner(guard->GetRef(), nullptr, false, true);
    EXPECT_EQ(Eval("kvn.world.swap_items(" + Ref(cup) + ", " + Ref(held) + ")"), "false");
    EXPECT_EQ(Eval("kvn.world.swap_items(" + Ref(cup) + ", " + Ref(guard) + ")"), "false");
    EXPECT_EQ(Eval("kvn.world.swap_items(" + Ref(cup) + ", " + Ref(vase) + ")"), "true");
    float m[9], p[3];
    cup->GetItemRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 300.0f);
    vase->GetItemRootTM(m, p);
    EXPECT_FLOAT_EQ(p[0], 100.0f);
    std::string list = Eval("(function() local s = '' for _, i in ipairs(kvn.world.items()) do s = s .. i.name .. ':' .."
                            " tostring(i.owned) .. ':' .. string.format('%.0f', i.x) .. ' ' end return s end)()");
    // Walk order: the newest child first.
    EXPECT_EQ(list, "Knife:true:500 Vase:false:100 Cup:false:300 ");
}

TEST_F(ModWorldApi, SetPosMovesAnActorAndAnInfiniteCoordinateRaises)
{
    auto* guard = Actor<ZTK3Actor>("Guard");
    Player();
    EXPECT_EQ(Eval("kvn.world.set_pos(" + Ref(guard) + ", 10, 20, 30)"), "true");
    EXPECT_EQ(Eval("string.format('%.0f %.0f %.0f', kvn.world.get_pos(" + Ref(guard) + "))"), "10 20 30");
    const std::string error = Error("kvn.world.set_pos(" + Ref(guard) + ", 1/0, 0, 0)");
    EXPECT_NE(error.find("finite number expected"), std::string::npos) << error;
    EXPECT_EQ(Eval("string.format('%.0f', kvn.world.get_pos(" + Ref(guard) + "))"), "10");
    EXPECT_EQ(Eval("kvn.world.set_pos(0, 1, 2, 3)"), "false");
    EXPECT_NE(Error("kvn.world.set_actor_hp(" + Ref(guard) + ", 0/0)").find("finite number expected"),
              std::string::npos);
    EXPECT_EQ(Eval("kvn.world.set_actor_hp(" + Ref(guard) + ", 75)"), "true");
    EXPECT_FLOAT_EQ(guard->GetHitpoints(), 75.0f);
    EXPECT_EQ(Eval("kvn.world.set_actor_hp(" + Ref(m_pPlayer) + ", 75)"), "false");
    EXPECT_EQ(Eval("#kvn.world.actors() .. kvn.world.actors()[1].name .. tostring(kvn.world.actor(" + Ref(m_pPlayer) +
                   "))"),
              "1Guardnil");
}

TEST_F(ModWorldApi, ThePlayerTableHasItsTwentySixFieldsAndIsAlsoPlayerGet)
{
    EXPECT_EQ(Eval("tostring(kvn.world.player())"), "nil");
    Player();
    // Rows z, y, x: the local z axis along -x, so the facing (local -z) is +x.
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    Place(m_pPlayer, 100, 0, 50, turned);
    m_pPlayer->m_fHealth = 42.0f;
    const char* names = "ref alive trespassing recorded health health_frac tension tension_level suspicion_level weapon"
                        " firearm weapon_detectable weapon_disallowed ammo_mag ammo_reserve ammo_capacity suit_only outfit"
                        " money difficulty x y z fx fz room";
    EXPECT_EQ(Eval(std::string("(function() local p = kvn.world.player() local n, missing = 0, '' for _ in pairs(p) do n = n + 1"
                               " end for f in ('") +
                   names + "'):gmatch('%S+') do if p[f] == nil then missing = missing .. f end end return n .. missing end)()"),
              "26");
    EXPECT_EQ(Eval("(function() local p = kvn.player.get() return string.format('%s %s %.0f %s %s %s %.0f %.0f %.2f %.2f',"
                   " tostring(p.alive), tostring(p.weapon_disallowed), p.health, p.weapon, tostring(p.suit_only),"
                   " p.suspicion_level, p.x, p.z, p.fx, p.fz) end)()"),
          "true false 42  true neutral 100 50 1.00 0.00");
    EXPECT_EQ(Eval("kvn.player.get().ref"), Ref(m_pPlayer));
}

TEST_F(ModWorldApi, SetActorRoleMovesTargetSlotsAndMapIcons)
{
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    CIngameMap map;
    m_Game.m_pIngameMap = &map;
    auto* cook = Actor<ZTK3Actor>("Cook");
    auto* guard = Actor<ZTK3Actor>("Guard");
    EXPECT_EQ(Eval("kvn.world.set_actor_role(" + Ref(cook) + ", 'TARGET')"), "true");
    EXPECT_EQ(cook->m_eCharacterType, 3u);
    EXPECT_EQ(level.GetTargetNum(cook->GetRef()), 0);
    ASSERT_NE(map.GetIcon(cook->GetRef()), nullptr);
    EXPECT_EQ(map.GetIcon(cook->GetRef())->m_eType, 13);
    EXPECT_EQ(Eval("kvn.world.set_actor_role(" + Ref(guard) + ", 'optional_target')"), "true");
    EXPECT_EQ(level.GetTargetNum(guard->GetRef()), 1);
    EXPECT_EQ(map.GetIcon(guard->GetRef())->m_eType, 28);
    // Leaving the target role gives the slot up; the icon follows the new role.
    EXPECT_EQ(Eval("kvn.world.set_actor_role(" + Ref(cook) + ", 'enemy')"), "true");
    EXPECT_EQ(cook->m_eCharacterType, 1u);
    EXPECT_EQ(level.GetTargetNum(cook->GetRef()), -1);
    EXPECT_EQ(map.GetIcon(cook->GetRef())->m_eType, 11);
    EXPECT_EQ(level.GetTargetNum(guard->GetRef()), 1);
    EXPECT_EQ(Eval("kvn.world.set_actor_role(" + Ref(cook) + ", 'chef')"), "false");
    EXPECT_EQ(cook->m_eCharacterType, 1u);
}

// The level control's caught-on-tape record (1 disguised, 2 not) is what `recorded` reads.
TEST_F(ModWorldApi, RecordedReadsTheLevelControlsCaughtOnTapeRecord)
{
    Player();
    ZTK3LevelControl::m_stats.caught_on_tape = 2;
    EXPECT_EQ(Eval("tostring(kvn.world.player().recorded)"), "false") << "no level control";
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    for (uint32_t tape : {0u, 1u, 2u}) {
        ZTK3LevelControl::m_stats.caught_on_tape = tape;
        EXPECT_EQ(Eval("tostring(kvn.world.player().recorded)"), tape ? "true" : "false") << tape;
    }
    ZTK3LevelControl::m_stats.caught_on_tape = 0;
}

// The table's money is the current difficulty's money to spend: what give_money changes and
// answers, not the sum the missions earned.
TEST_F(ModWorldApi, ThePlayersMoneyIsWhatGiveMoneyChanges)
{
    Player();
    // The campaign starts with money of its own: every figure is read against give_money's answers.
    EXPECT_EQ(Eval("(function() local a = kvn.player.give_money(1500) local b = kvn.world.player().money"
                   " local c = kvn.player.give_money(-500) local d = kvn.player.get().money"
                   " return (b - a) .. ' ' .. (d - c) .. ' ' .. (a - c) end)()"),
              "0 0 500");
}

// A number beyond float range would reach the engine as an infinity: every float argument of the
// world, AI and physics calls refuses it, and nothing is changed.
TEST_F(ModWorldApi, NumbersBeyondFloatRangeRaiseAndChangeNothing)
{
    auto* guard = Actor<SApiBlastActor>("Guard");
    Player();
    Place(m_pPlayer, 0, 0, 5000);
    Place(guard, 0, 0, 0);
    guard->InitializeHitpoints(10.0f);
    const std::string g = Ref(guard);
    const std::string patrol = "{{x = 0, z = 0}, {x = 100, z = 0}}";
    const std::vector<std::string> calls = {
        "kvn.world.set_actor_hp(" + g + ", X)",
        "kvn.world.set_pos(" + g + ", X, 0, 0)",
        "kvn.world.set_pos(" + g + ", 0, X, 0)",
        "kvn.world.set_pos(" + g + ", 0, 0, X)",
        "kvn.ai.teleport(" + g + ", X, 0, 0)",
        "kvn.ai.teleport(" + g + ", 0, 0, X)",
        "kvn.world.explode(X, 0, 0)",
        "kvn.world.explode(0, 0, 0, X)",
        "kvn.world.explode(0, 0, 0, 450, X)",
        "kvn.world.explode(0, 0, 0, 450, 120, X)",
        "kvn.world.distract(0, X, 0)",
        "kvn.world.distract(0, 0, 0, X)",
        "kvn.world.raycast(X, 0, 0, 0, 0, 1)",
        "kvn.world.raycast(0, 0, 0, 0, 0, X)",
        "kvn.ai.set_patrol(" + g + ", " + patrol + ", X)",
        "kvn.ai.set_patrol(" + g + ", {{x = 0, z = X}, {x = 100, z = 0}})",
        "kvn.physics.ragdoll(" + g + ", X, 1, 0)",
        "kvn.physics.ragdoll(" + g + ", 0, 1, 0, X)",
    };
    for (const std::string& call : calls) {
        for (const char* value : {"1e39", "-1e39"}) {
            std::string code = call;
            code.replace(code.find('X'), 1, value);
            // Caught in Lua: the console keeps only its last lines, and this table raises many.
            const std::string error = Eval("select(2, pcall(function() return " + code + " end))");
            EXPECT_NE(error.find("finite number expected"), std::string::npos) << code << ": " << error;
        }
    }
    EXPECT_FLOAT_EQ(guard->GetHitpoints(), 10.0f);
    EXPECT_EQ(guard->m_iDeaths, 0);
    EXPECT_FALSE(guard->IsDead());
    EXPECT_EQ(Eval("string.format('%.0f %.0f %.0f', kvn.world.get_pos(" + g + "))"), "0 0 0");
    EXPECT_TRUE(std::isfinite(guard->m_fForce));
    for (const SModPatrol& set : g_ModLua.m_Ai.m_aPatrols)
        EXPECT_FALSE(set.m_bActive);
    // The largest float still goes through.
    EXPECT_EQ(Eval("kvn.world.set_actor_hp(" + g + ", 3.4e38)"), "true");
    EXPECT_TRUE(std::isfinite(guard->GetHitpoints()));
}

// A tool in the right hand is no weapon: without an outfit it is not a disallowed one.
TEST_F(ModWorldApi, ANonWeaponInTheRightHandIsNotADisallowedWeapon)
{
    Player();
    auto* key = static_cast<ZItem*>(m_pRoot->CreateGeom("Key", ZItem::kClass, false));
    key->SetMain(Object(key, "Body")->GetRef());
    m_pPlayer->AttachRHandItem(key->GetRef());
    ASSERT_EQ(m_pPlayer->GetRHandItem(), key);
    ASSERT_EQ(m_pPlayer->m_pCurrentOutfit, nullptr);
    EXPECT_EQ(Eval("tostring(kvn.world.player().weapon_disallowed)"), "false");
}

// A dead actor given a role keeps a dead one's icon, of the new role's kind.
TEST_F(ModWorldApi, ARoleGivenToTheDeadShowsTheDeadIcon)
{
    CIngameMap map;
    m_Game.m_pIngameMap = &map;
    auto* body = Actor<ZTK3Actor>("Body");
    body->Die();
    ASSERT_TRUE(body->IsDead());
    EXPECT_EQ(Eval("kvn.world.set_actor_role(" + Ref(body) + ", 'target')"), "true");
    ASSERT_NE(map.GetIcon(body->GetRef()), nullptr);
    EXPECT_NE(map.GetIcon(body->GetRef())->m_eType, 13);
    EXPECT_EQ(map.GetIcon(body->GetRef())->m_eType, body->GetDeadIcon());
}

}  // namespace
