// "actor_killed" for a game actor killed through the level control: the actor table and the kill
// info for a fiber-wire kill recorded in the ring, a recorded weapon whose ref does not resolve
// (then no weapon: "unknown"), and an accident (the player's, by bit 27); the player's disguise
// at the kill.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3tkas.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tk3weaponscontrol.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/api/apihooks.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts the deaths and weapon uses the level control hears of, beside its own counting.
class SCountingLevelControl : public ZTK3LevelControl {
public:
    void WeaponUsed(unsigned long weapon, unsigned long victim) override
    {
        ++m_iWeaponsUsed;
        ZTK3LevelControl::WeaponUsed(weapon, victim);
    }
    void CharacterKilled(unsigned long actor) override
    {
        ++m_iKilled;
        ZTK3LevelControl::CharacterKilled(actor);
    }
    int m_iWeaponsUsed = 0;
    int m_iKilled = 0;
};


using luatest::LuaRuntime;

class ModActorKilled : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_Game.m_pLevelControl = &m_Level;
        ModLuaEquipmentReset();
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("kills.mod", "kvn.on('actor_killed', function(a, k) last = a.name .. '|' .. tostring(a.dead)"
                                            " .. '|' .. a.species .. '|' .. a.role .. '|' .. a.room .. '|' .. a.outfit .. '|' .. k.cause .. '|' .. k.weapon .. '|' .. k.weapon_class"
                                            " .. '|' .. tostring(k.accident) .. '|' .. tostring(k.by_vestro) end)"));
        m_Lua->Start();
    }
    void TearDown() override
    {
        m_Lua.reset();
        ModLuaEquipmentReset();
        m_Game.m_pLevelControl = nullptr;
        TK3ActorTest::TearDown();
    }
    static std::string Last() { return LuaRuntime::Global("kills.mod", "last"); }

    kvntest::STestLevelControl<SCountingLevelControl> m_LevelHolder;
    SCountingLevelControl& m_Level = *m_LevelHolder;
    std::unique_ptr<LuaRuntime> m_Lua;
};

TEST_F(ModActorKilled, TheRingThenNoWeaponThenAnAccident)
{
    ZTK3Actor* guard = Actor<ZTK3Actor>("Guard");
    ASSERT_NE(guard, nullptr);
    ZTK3Actor* cook = Actor<ZTK3Actor>("Cook");
    // Neither was hurt by the player: by_vestro follows bit 31 or an accident.
    guard->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagDamageFromPlayer;
    cook->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagDamageFromPlayer;
    guard->m_eCharacterType = 1;
    kvntest::STestGeom* wire = Object(m_pRoot, "CC_FiberWire_01");
    m_Level.WeaponUsed(wire->GetRef(), guard->GetRef());
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(Last(), "Guard|false|human|guard|ROOT||fiber_wire|CC_FiberWire_01|fiber_wire|false|false");

    // The recorded weapon's ref no longer resolves: no weapon at all.
    m_Level.WeaponUsed(999999, cook->GetRef());
    m_Level.CharacterKilled(cook->GetRef());
    EXPECT_EQ(Last(), "Cook|false|human|civilian|ROOT||unknown|||false|true");

    guard->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagAccidentKilled;
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(Last(), "Guard|false|human|guard|ROOT||accident|CC_FiberWire_01|fiber_wire|true|true");
    EXPECT_EQ(m_Level.m_iKilled, 3);
}

// A mod's ragdoll and explosion kill by force; the level control hears of each death once, and
// a second ragdoll of the dead changes nothing.
TEST_F(ModActorKilled, ADeathByForceIsAKillTheLevelControlHearsOnce)
{
    ZTK3Actor* guard = Actor<ZTK3Actor>("Guard");
    ZTK3Actor* cook = Actor<ZTK3Actor>("Cook");
    ASSERT_TRUE(guard && cook);
    const std::string ragdoll = "kvn.physics.ragdoll(" + std::to_string(guard->GetRef()) + ")";
    ASSERT_EQ(LuaRuntime::Call("kills.mod", "done = " + ragdoll), "");
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "done"), "true");
    EXPECT_TRUE(guard->IsDead());
    EXPECT_EQ(m_Level.m_iKilled, 1);
    EXPECT_EQ(Last().rfind("Guard|true|", 0), 0u) << Last();
    ASSERT_EQ(LuaRuntime::Call("kills.mod", ragdoll), "");
    EXPECT_EQ(m_Level.m_iKilled, 1) << "the dead die once";

    float at[3] = {0.0f, 0.0f, 0.0f};
    cook->GetRootPoint(at);
    char blast[160];
    SDL_snprintf(blast, sizeof(blast), "kvn.world.explode(%.3f, %.3f, %.3f, 1, 100000)", double(at[0]), double(at[1]),
                 double(at[2]));
    ASSERT_EQ(LuaRuntime::Call("kills.mod", blast), "");
    EXPECT_TRUE(cook->IsDead());
    EXPECT_EQ(m_Level.m_iKilled, 2);
    EXPECT_EQ(Last().rfind("Cook|true|", 0), 0u) << Last();
}

TEST_F(ModActorKilled, TheKillInfoNamesThePlayersDisguise)
{
    ASSERT_EQ(LuaRuntime::Call("kills.mod", "kvn.on('actor_killed', function(a, k) dress = k.disguise .. '|' .. tostring(k.disguise_suit) end)"), "");
    ZTK3Actor* guard = Actor<ZTK3Actor>("Guard");
    ASSERT_NE(guard, nullptr);
    // No player: no disguise, and no suit.
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "dress"), "|false");

    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    auto* chef = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Chef", ActorClassIds::kTK3TkAs, false));
    ZGEOM* suit = m_pRoot->CreateGeom("TeskerTemplate", ActorClassIds::kTK3TkAs, false);
    ASSERT_TRUE(chef && suit);
    player->m_pDefaultOutfit = suit;
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "dress"), "|false") << "a player wearing nothing";
    player->m_pCurrentOutfit = chef;
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "dress"), "Chef|false");
    player->m_pCurrentOutfit = suit;
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "dress"), "TeskerTemplate|true");
    player->m_pCurrentOutfit = nullptr;
    player->m_pDefaultOutfit = nullptr;
}

TEST_F(ModActorKilled, TheLiveRatingCountsTheLivingWitnesses)
{
    ZTK3Actor* guard = Actor<ZTK3Actor>("Guard");
    ZTK3Actor* cook = Actor<ZTK3Actor>("Cook");
    ASSERT_TRUE(guard && cook);
    m_Level.AddWitness(guard->GetRef());
    m_Level.AddWitness(cook->GetRef());
    m_Level.AddWitness(999999);   // a witness removed from the scene
    ASSERT_EQ(LuaRuntime::Call("kills.mod", "seen = kvn.rating.live().witnesses"), "");
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "seen"), "2");
    cook->SetActorState(ZActor::ACTORSTATE_DEAD);
    ASSERT_EQ(LuaRuntime::Call("kills.mod", "seen = kvn.rating.live().witnesses"), "");
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "seen"), "1");
}

// The name rule, the last damaging weapon when the ring has none, and the head shot of this frame.
TEST_F(ModActorKilled, NameRuleLastDamageAndHeadShot)
{
    ASSERT_EQ(LuaRuntime::Call("kills.mod", "kvn.on('actor_killed', function(a, k) seen = a.name .. '|' .. k.cause .. '|'"
                                            " .. k.weapon .. '|' .. tostring(k.headshot) end)"),
              "");
    // "Actor" inside "Guards" inside "Characters" reads "Guards".
    ZGROUP* guards = Group(Group(m_pRoot, "Characters"), "Guards");
    auto* nameless = static_cast<ZTK3Actor*>(guards->CreateGeom("Actor", ZTK3Actor::kClass, false));
    ASSERT_TRUE(nameless && nameless->IsA<ZTK3Actor>());
    nameless->m_pBaseGeom->SetPrim(3);
    nameless->ClassInit();
    nameless->m_nInitStage = 5;
    ModLuaEquipmentFrameBegin();
    m_Level.CharacterKilled(nameless->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "seen"), "Guards|unknown||false");

    // No ring entry: the weapon that last hurt the actor; a head shot counted in this frame.
    ZTK3Actor* guard = Actor<ZTK3Actor>("Guard");
    ASSERT_NE(guard, nullptr);
    auto* rifle = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("rifle", ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(rifle, nullptr);
    guard->m_rLastDamageWeapon = rifle->GetRef();
    ++m_Level.m_stats.head_shots;
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "seen"), "Guard|none|rifle|true");
    // The next frame takes the count again; the ring beats the last damage.
    ModLuaEquipmentFrameBegin();
    kvntest::STestGeom* wire = Object(m_pRoot, "CC_FiberWire_01");
    m_Level.WeaponUsed(wire->GetRef(), guard->GetRef());
    m_Level.CharacterKilled(guard->GetRef());
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "seen"), "Guard|fiber_wire|CC_FiberWire_01|false");
}

// Every round the player fires reaches the mods with the weapon's ref.
TEST_F(ModActorKilled, ARoundFiredIsAnEvent)
{
    ASSERT_EQ(LuaRuntime::Call("kills.mod", "fired = '' kvn.on('weapon_fired', function(w) fired = fired .. w .. ';' end)"), "");
    auto* rifle = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("rifle", ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(rifle, nullptr);
    ZTK3WeaponsControl control;
    control.WeaponRoundFire(rifle);
    control.WeaponRoundFire(nullptr);
    EXPECT_EQ(LuaRuntime::Global("kills.mod", "fired"), std::to_string(rifle->GetRef()) + ";0;");
    EXPECT_EQ(m_Level.m_stats.shots_fired, 2);
}

// The item identity fields, and the "Ammo_" rule for items of no listed class.
TEST_F(ModActorKilled, ItemIdentityAndTheAmmoRule)
{
    struct SRow {
        const char* name;
        const char* cls;
    };
    const SRow rows[] = {{"Ammo_Rifle", "ammo"}, {"ammo_x", "ammo"}, {"Ammunition", "none"}, {"CC_FiberWire_01", "fiber_wire"}};
    lua_State* L = g_ModLua.m_pState;
    ASSERT_NE(L, nullptr);
    for (const SRow& row : rows) {
        kvntest::STestGeom* geom = Object(m_pRoot, row.name);
        lua_newtable(L);
        ModPushItemIdentity(L, geom);
        lua_getfield(L, -1, "class");
        EXPECT_STREQ(lua_tostring(L, -1), row.cls) << row.name;
        lua_getfield(L, -2, "template");
        EXPECT_STREQ(lua_tostring(L, -1), row.name);
        lua_getfield(L, -3, "ref");
        EXPECT_EQ(lua_tointeger(L, -1), lua_Integer(geom->GetRef()));
        lua_pop(L, 4);
    }
}

}  // namespace
