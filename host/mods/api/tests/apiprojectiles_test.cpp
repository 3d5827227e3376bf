// kvn.projectiles and kvn.ghost through a fixture mod on a small scene: a wall answered by a
// collision double and a guard whose chest the ray meets; the full tables, removal at a hit,
// a callback that empties its own slot, and ghost playback.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actor.h"
#include "host/mods/api/apiprojectiles.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/lua/luaframe.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvntest {
namespace {

using luatest::LuaRuntime;

// A wall across z = m_fZ facing -z.
class SProjectileWall : public ZCollisionBase {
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
        const float corners[9] = {0, 0, m_fZ, 1, 0, m_fZ, 0, 1, m_fZ};
        for (int i = 0; i < 9; ++i)
            hit.m_Triangle[i] = corners[i];
        return 1;
    }
    float m_fZ = 0.0f;
    ZBaseGeom* m_pRecord = nullptr;
};

class ModProjectiles : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("p.mod", "hits = {}"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
        m_Wall.m_fZ = 200.0f;
        m_Wall.m_pRecord = Object(m_pRoot, "Wall")->m_pBaseGeom;
        ZCollisionBase::s_pCollisionBase = &m_Wall;
    }
    void TearDown() override
    {
        m_Lua.reset();
        ZCollisionBase::s_pCollisionBase = m_pSavedCollision;
        TK3ActorTest::TearDown();
    }
    static std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(LuaRuntime::Call("p.mod", "r = " + expression), "") << expression;
        return LuaRuntime::Global("p.mod", "r");
    }
    static const SModProjectile& Slot(int n) { return g_ModLua.m_Sim.m_aProjectiles[n]; }
    static const SModGhost& Ghost(int n) { return g_ModLua.m_Sim.m_aGhosts[n]; }

    std::unique_ptr<LuaRuntime> m_Lua;
    SProjectileWall m_Wall;
    ZCollisionBase* m_pSavedCollision = ZCollisionBase::s_pCollisionBase;
};

TEST_F(ModProjectiles, TheThirtyThirdSpawnFailsAndKeepsNoReferenceToItsCallback)
{
    EXPECT_EQ(Eval("(function() for i = 1, 32 do if not kvn.projectiles.spawn({x = i, on_hit = function() end}) then"
                   " return i end end return 'all' end)()"),
              "all");
    EXPECT_EQ(Eval("(function() local seen = setmetatable({}, {__mode = 'k'}) local f = function() end seen[f] = true"
                   " local ok = kvn.projectiles.spawn({on_hit = f}) f = nil collectgarbage() collectgarbage()"
                   " return tostring(ok) .. ' ' .. tostring(next(seen) == nil) end)()"),
              "false true");
    // A wrong field is Lua's argument error on the options table, naming the field.
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({x = 'left'})")
                  .find("bad argument #1 to 'spawn' (field 'x': number expected, got string)"),
              std::string::npos);
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({vz = 0/0})").find("(field 'vz': finite number expected)"),
              std::string::npos);
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({glb = string.rep('m', 124) .. '.glb'})")
                  .find("(field 'glb': at most 127 characters)"),
              std::string::npos);
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({color = 1.5})")
                  .find("(field 'color': number has no integer representation)"),
              std::string::npos);
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({id = {}})").find("(field 'id': string expected, got table)"),
              std::string::npos);
    LuaRuntime::Call("p.mod", "kvn.projectiles.clear()");
    for (int i = 0; i < kModProjectiles; ++i)
        EXPECT_FALSE(Slot(i).m_bUsed) << i;
    EXPECT_EQ(Eval("kvn.projectiles.spawn({bounce = 3}) and string.format('%.2f', 0)"), "0.00");
    EXPECT_FLOAT_EQ(Slot(0).m_fBounce, 0.95f);
    EXPECT_FLOAT_EQ(Slot(0).m_fGravity, -680.0f);
    EXPECT_EQ(Slot(0).m_uColour, 0xFFAA20u);
    EXPECT_STREQ(Slot(0).m_szOwner, "p.mod");

    // Fields are taken as Lua's own checks take arguments: numeric strings, integral floats and
    // numbers as texts; the colour keeps all 32 bits.
    LuaRuntime::Call("p.mod", "kvn.projectiles.clear()");
    EXPECT_EQ(Eval("kvn.projectiles.spawn({id = 7, x = '5', radius = 16.0, life = ' 2.5 ', color = 16.0})"), "true");
    EXPECT_STREQ(Slot(0).m_szId, "7");
    EXPECT_FLOAT_EQ(Slot(0).m_fX, 5.0f);
    EXPECT_FLOAT_EQ(Slot(0).m_fRadius, 16.0f);
    EXPECT_FLOAT_EQ(Slot(0).m_fLife, 2.5f);
    EXPECT_EQ(Slot(0).m_uColour, 16u);
    EXPECT_EQ(Eval("kvn.projectiles.spawn({color = '0x7F1020FF'})"), "true");
    EXPECT_EQ(Slot(1).m_uColour, 0x7F1020FFu);
    EXPECT_EQ(Eval("kvn.projectiles.spawn({color = 0xFF112233})"), "true");
    EXPECT_EQ(Slot(2).m_uColour, 0xFF112233u);
}

// A projectile's own ray counts an actor from its very start: a slow one (300 a second at 60
// frames a second, 5 units a frame) meets the chest it comes to, where the player's look passes
// the first 10 units.
TEST_F(ModProjectiles, ASlowProjectileHitsTheActorItReaches)
{
    auto* guard = Actor<ZTK3Actor>("Guard");
    Place(guard, 0, 0, 100);
    ASSERT_EQ(LuaRuntime::Call("p.mod", "hits = {} kvn.projectiles.spawn({id = 'slow', y = 95, z = 42, vz = 300,"
                                        " gravity = 0, on_hit = function(h) hits[#hits + 1] = h.name end})"),
              "");
    for (int frame = 0; frame < 60 && Slot(0).m_bUsed; ++frame)
        ModLuaProjectilesStep(1.0f / 60.0f);
    EXPECT_EQ(Eval("table.concat(hits, ' ')"), "Guard");
    EXPECT_FALSE(Slot(0).m_bUsed);
    EXPECT_EQ(Eval("kvn.world.raycast(0, 95, 95, 0, 95, 300).name"), "Wall") << "the look keeps its 10 units";
}

TEST_F(ModProjectiles, ALowBounceGoesAtItsFirstHitAHigherOneReflectsAndAnActorEndsAny)
{
    ASSERT_EQ(LuaRuntime::Call("p.mod",
                               "local function note(h) hits[#hits + 1] = h.id .. ':' .. h.name .. ':' .. tostring(h.is_actor)"
                               " .. string.format(':%.0f', h.z) end"
                               " kvn.projectiles.spawn({id = 'dull', x = -100, y = 95, z = 150, vz = 100, gravity = 0,"
                               " bounce = 0.01, on_hit = note})"
                               " kvn.projectiles.spawn({id = 'ball', x = 100, y = 95, z = 150, vz = 100, gravity = 0,"
                               " bounce = 0.5, on_hit = note})"),
              "");
    ModLuaProjectilesStep(1.0f);
    EXPECT_EQ(Eval("table.concat(hits, ' ')"), "dull:Wall:false:200 ball:Wall:false:200");
    EXPECT_FALSE(Slot(0).m_bUsed);
    ASSERT_TRUE(Slot(1).m_bUsed);
    // Lifted 4 along the wall's normal, velocity mirrored and halved.
    EXPECT_FLOAT_EQ(Slot(1).m_fZ, 196.0f);
    EXPECT_FLOAT_EQ(Slot(1).m_fVz, -50.0f);

    auto* guard = Actor<ZTK3Actor>("Guard");
    Place(guard, 0, 0, 100);
    LuaRuntime::Call("p.mod", "kvn.projectiles.clear() hits = {} kvn.projectiles.spawn({id = 'hard', y = 95, vz = 150,"
                              " gravity = 0, bounce = 0.9, on_hit = function(h) hits[1] = h.name .. tostring(h.is_actor) end})");
    ModLuaProjectilesStep(1.0f);
    EXPECT_EQ(Eval("hits[1]"), "Guardtrue");
    EXPECT_FALSE(Slot(0).m_bUsed);
}

TEST_F(ModProjectiles, ACallbackThatClearsLeavesTheSlotAloneThatFrame)
{
    // The callback empties every slot and spawns a still projectile, which takes the same slot.
    ASSERT_EQ(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({z = 150, vz = 100, gravity = 0, bounce = 0.01,"
                                        " on_hit = function() kvn.projectiles.clear()"
                                        " kvn.projectiles.spawn({id = 'fresh', x = 7, gravity = 0}) end})"),
              "");
    ModLuaProjectilesStep(1.0f);
    ASSERT_TRUE(Slot(0).m_bUsed);
    EXPECT_STREQ(Slot(0).m_szId, "fresh");
    EXPECT_FLOAT_EQ(Slot(0).m_fX, 7.0f);
    EXPECT_FLOAT_EQ(Slot(0).m_fLife, 5.0f);
    // Life runs out: removed at or below 0.
    ModLuaProjectilesStep(5.0f);
    EXPECT_FALSE(Slot(0).m_bUsed);
}

TEST_F(ModProjectiles, AModelledOneFliesThroughItsOwnPropAndOverflowingOnesGo)
{
    // High above the scene, flying along -x: nothing is in its way but its own prop, once drawn.
    ASSERT_EQ(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({glb = 'rock.glb', x = 0, y = 5000, z = -500, vx = -100,"
                                        " gravity = 0, on_hit = function(h) hits[#hits + 1] = h.name end})"),
              "");
    ModLuaProjectilesStep(1.0f);
    char id[32];
    ModProjectilePropId(0, id, sizeof(id));
    SModPropRuntime* prop = nullptr;
    for (int i = 0; i < ModPropsCount(); ++i)
        if (SDL_strcmp(ModPropsMutable(i)->m_szId, id) == 0)
            prop = ModPropsMutable(i);
    ASSERT_NE(prop, nullptr) << "drawn as its prop";
    for (int k = 0; k < 3; ++k) {
        prop->m_afBoundsMin[k] = -20.0f;
        prop->m_afBoundsMax[k] = 20.0f;
    }
    prop->m_bLoaded = 1;
    ModLuaProjectilesStep(1.0f);
    EXPECT_FLOAT_EQ(Slot(0).m_fX, -200.0f);
    EXPECT_FLOAT_EQ(Slot(0).m_fVx, -100.0f);
    EXPECT_EQ(Eval("#hits"), "0");
    LuaRuntime::Call("p.mod", "kvn.projectiles.clear()");
    ModPropsClear();

    // Finite fields whose step leaves the floats: removed, not kept at an infinite place.
    ASSERT_EQ(LuaRuntime::Call("p.mod", "kvn.projectiles.spawn({y = 5000, vy = 3e38, gravity = 3e38, life = 1e30})"), "");
    ModLuaProjectilesStep(1.0f);
    EXPECT_FALSE(Slot(0).m_bUsed);
}

TEST_F(ModProjectiles, ASpawnFromInsideAnotherSpawnsFieldReadKeepsBothCallbacksReleasable)
{
    // Reading the outer options' on_hit spawns an inner projectile; the outer one must not take
    // (and overwrite) the inner one's slot, whose callback would then never be released.
    EXPECT_EQ(Eval("(function() local seen = setmetatable({}, {__mode = 'k'}) local inner = function() end"
                   " seen[inner] = true local done = false"
                   " local outer = setmetatable({}, {__index = function(_, key) if key == 'on_hit' and not done then"
                   "   done = true kvn.projectiles.spawn({on_hit = inner}) end end})"
                   " local made = kvn.projectiles.spawn(outer) inner = nil"
                   " kvn.projectiles.clear() collectgarbage() collectgarbage()"
                   " return tostring(made) .. ' ' .. tostring(next(seen) == nil) end)()"),
              "true true");
}

TEST_F(ModProjectiles, GhostsPlayLoopStandAndFillTheirSixteenSlots)
{
    ASSERT_EQ(LuaRuntime::Call("p.mod", "kvn.ghost.play('loop', {{t = 0, x = 0}, {t = 1, x = 100}, {t = 2, x = 0}})"
                                        " kvn.ghost.play('still', {})"),
              "");
    for (int i = 0; i < 25; ++i)
        ModLuaGhostsStep(0.1f);
    ASSERT_TRUE(Ghost(0).m_bUsed);
    EXPECT_NEAR(Ghost(0).m_fX, 50.0f, 0.01f);
    EXPECT_NEAR(Ghost(0).m_fPlayTime, 0.5f, 0.001f);
    EXPECT_FALSE(Ghost(1).m_bPlaying);
    EXPECT_EQ(Ghost(1).m_fX, 0.0f);
    // An existing ghost given no frames stops where it stood; a stopping one stays at its end.
    LuaRuntime::Call("p.mod", "kvn.ghost.play('loop', {}) kvn.ghost.play('once', {{t = 0, x = 0}, {t = 0.75, x = 30}}, {loop = 1})"
                              " kvn.ghost.play('end', {{x = 0}, {x = 30}}, {loop = false, label = 'E', color = 255})");
    ModLuaGhostsStep(1.0f);
    EXPECT_FALSE(Ghost(0).m_bPlaying);
    EXPECT_NEAR(Ghost(0).m_fX, 50.0f, 0.01f);
    EXPECT_NEAR(Ghost(2).m_fX, 10.0f, 0.01f) << "loop = 1 is no boolean: looping stays on, 1 s wraps to 0.25";
    EXPECT_NEAR(Ghost(3).m_fX, 30.0f, 0.01f);
    EXPECT_STREQ(Ghost(3).m_szLabel, "E");
    EXPECT_EQ(Ghost(3).m_uTieColour, 255u);
    // Tie colours keep all 32 bits.
    LuaRuntime::Call("p.mod", "kvn.ghost.play('end', {{x = 0}}, {color = 0x7F38D0FF})");
    EXPECT_EQ(Ghost(3).m_uTieColour, 0x7F38D0FFu);
    LuaRuntime::Call("p.mod", "kvn.ghost.set_pose('end', 0, 0, 0, 'E', 0xFF000001)");
    EXPECT_EQ(Ghost(3).m_uTieColour, 0xFF000001u);
    EXPECT_EQ(Eval("(function() for i = 1, 12 do kvn.ghost.set_pose('g' .. i, i, 0, 0) end"
                   " return tostring(kvn.ghost.set_pose('LOOP', 5, 6, 7)) .. tostring(kvn.ghost.play('full', {})) end)()"),
              "truefalse");
    EXPECT_EQ(Ghost(0).m_fZ, 7.0f) << "names match in any case";
    LuaRuntime::Call("p.mod", "kvn.ghost.remove('g1')");
    EXPECT_EQ(Eval("kvn.ghost.play('full', {})"), "true");
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.ghost.play('x', {{x = 1/0}})").find("finite number expected"),
              std::string::npos);
}

// Frames without times are a tenth of a second apart; the figure turns towards its motion and
// strides by 0.06 of it, but neither for a creep of 0.5 or less nor for a jump of 400 or more.
TEST_F(ModProjectiles, AGhostTurnsAndStridesWithItsMotionOnlyInAWalkersRange)
{
    ASSERT_EQ(LuaRuntime::Call("p.mod", "kvn.ghost.play('walker', {{x = 0}, {x = 10}, {x = 1010}}, {loop = false})"
                                        " kvn.ghost.play('creep', {{z = 0}, {z = 0.3}}, {loop = false})"),
              "");
    ModLuaGhostsStep(0.05f);
    EXPECT_NEAR(Ghost(0).m_fX, 5.0f, 1e-4f);
    EXPECT_NEAR(Ghost(0).m_fYaw, SDL_PI_F / 2.0f, 1e-5f);
    EXPECT_NEAR(Ghost(0).m_fPhase, 0.3f, 1e-5f);
    ModLuaGhostsStep(0.05f);
    EXPECT_NEAR(Ghost(0).m_fX, 10.0f, 1e-4f);
    EXPECT_NEAR(Ghost(0).m_fPhase, 0.6f, 1e-5f);
    EXPECT_NEAR(Ghost(1).m_fZ, 0.3f, 1e-5f);
    EXPECT_EQ(Ghost(1).m_fPhase, 0.0f);
    EXPECT_EQ(Ghost(1).m_fYaw, 0.0f);
    // The jump to 1010 moves the figure but leaves its stride and facing.
    ModLuaGhostsStep(0.1f);
    EXPECT_NEAR(Ghost(0).m_fX, 1010.0f, 1e-3f);
    EXPECT_NEAR(Ghost(0).m_fPhase, 0.6f, 1e-5f);
    EXPECT_NEAR(Ghost(0).m_fYaw, SDL_PI_F / 2.0f, 1e-5f);
}

TEST_F(ModProjectiles, GhostFramesReadThroughMetamethodsStayInTheirBlockAndLongNamesFindTheirGhost)
{
    // A frame's __index that turns later entries into frames on its fifth read (a second pass
    // over the frames would meet them), and options whose read raises once the frames are in.
    ASSERT_EQ(LuaRuntime::Call("p.mod",
                               "local frames = {} local reads = 0"
                               " frames[1] = setmetatable({}, {__index = function()"
                               "   reads = reads + 1 if reads == 5 then for i = 2, 100 do frames[i] = {} end end end})"
                               " for i = 2, 100 do frames[i] = false end"
                               " grown = kvn.ghost.play('grown', frames)"),
              "");
    EXPECT_EQ(LuaRuntime::Global("p.mod", "grown"), "true");
    ASSERT_TRUE(Ghost(0).m_bUsed);
    EXPECT_EQ(Ghost(0).m_iSamples, 1);
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.ghost.play('opts', {{x = 1}, {x = 2}},"
                                        " setmetatable({}, {__index = function() error('no options') end}))")
                  .find("no options"),
              std::string::npos);
    EXPECT_FALSE(Ghost(1).m_bUsed) << "a raised read takes no ghost (and leaves no path behind)";
    EXPECT_NE(LuaRuntime::Call("p.mod", "kvn.ghost.play('nan', {{t = 0}, {t = 0/0}})").find("bad field 't'"),
              std::string::npos);

    // Names longer than the 47 characters a slot keeps: the same name is the same ghost.
    const std::string longName(60, 'g');
    ASSERT_EQ(LuaRuntime::Call("p.mod", "kvn.ghost.play('" + longName + "', {{x = 1}}) kvn.ghost.set_pose('" + longName +
                                            "', 5, 0, 0) kvn.ghost.play('" + longName + "', {{x = 2}})"),
              "");
    EXPECT_TRUE(Ghost(1).m_bUsed);
    EXPECT_FALSE(Ghost(2).m_bUsed);
    LuaRuntime::Call("p.mod", "kvn.ghost.remove('" + longName + "')");
    EXPECT_FALSE(Ghost(1).m_bUsed);
}

TEST_F(ModProjectiles, RecordingTakesASampleEveryTenthOfASecond)
{
    Player();
    LuaRuntime::Call("p.mod", "kvn.ghost.start_record()");
    float at[3] = {10.0f, 0.0f, 20.0f};
    const float dt = ModLuaFrameDt();
    for (int i = 0; i < 60; ++i) {
        at[0] += 1.0f;
        ModLuaGhostRecord(at);
    }
    const SModGhostRecording& recording = g_ModLua.m_Sim.m_Recording;
    ASSERT_GE(recording.m_iCount, 2);
    // A sample once 0.1 s have passed since the last: the frame that reaches it takes it.
    for (int i = 0; i < recording.m_iCount; ++i) {
        const float since = recording.m_pSamples[i].m_fT - (i ? recording.m_pSamples[i - 1].m_fT : 0.0f);
        EXPECT_GE(since, 0.1f - 1e-5f) << i;
        EXPECT_LT(since, 0.1f + dt) << i;
    }
    const int count = recording.m_iCount;
    EXPECT_EQ(Eval("(function() local s = kvn.ghost.stop_record() return #s .. string.format(' %.0f', s[1].x) end)()"),
              std::to_string(count) + " " + std::to_string(int(recording.m_pSamples[0].m_fX)));
    ModLuaGhostRecord(at);
    EXPECT_EQ(recording.m_iCount, count) << "recording is off";
}

}  // namespace
}  // namespace kvntest
