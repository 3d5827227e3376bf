// kvn.ai, kvn.dialogue and kvn.physics through a fixture mod on game actors and a player, with the
// frame steps run as the runtime frame runs them: patrols, allies following the player, the
// enforcer's suspicion, the tag table's bound, dialogue display times and freed tags.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actor.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using luatest::LuaRuntime;

class ModAiApi : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("ai.mod", "-- ai"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    void TearDown() override
    {
        m_Lua.reset();
        TK3ActorTest::TearDown();
    }
    std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(LuaRuntime::Call("ai.mod", "r = " + expression), "") << expression;
        return LuaRuntime::Global("ai.mod", "r");
    }
    static std::string Error(const std::string& code) { return LuaRuntime::Call("ai.mod", code); }
    static std::string Ref(const ZGEOM* geom) { return std::to_string(geom->GetRef()); }
    static float X(ZGEOM* geom)
    {
        float p[3] = {0.0f, 0.0f, 0.0f};
        geom->GetRootPoint(p);
        return p[0];
    }
    static float Y(ZGEOM* geom)
    {
        float p[3] = {0.0f, 0.0f, 0.0f};
        geom->GetRootPoint(p);
        return p[1];
    }
    // Frames of the mod runtime's AI steps.
    static void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            ModLuaAiStep(dt);
            ModLuaPatrolsStep(dt);
        }
    }

    std::unique_ptr<LuaRuntime> m_Lua;
};

TEST_F(ModAiApi, APatrolWalksItsPointsAndOnePointOrThirteenAreBounded)
{
    auto* walker = Actor<ZTK3Actor>("Walker");
    const std::string ref = Ref(walker);
    EXPECT_EQ(Eval("kvn.ai.set_patrol(" + ref + ", {{x = 0, z = 0, wait = 0.45}, {x = 280, z = 0, wait = 0.45}}, 140)"),
              "true");
    // At the first point already: it waits 0.45 s, then walks 140 units/s towards the second.
    Frames(1, 0.1f);
    EXPECT_EQ(g_ModLua.m_Ai.m_aPatrols[0].m_iIndex, 1);
    Frames(5, 0.1f);
    EXPECT_NEAR(X(walker), 0.0f, 1e-3f);
    Frames(10, 0.1f);
    EXPECT_NEAR(X(walker), 140.0f, 0.5f);
    Frames(10, 0.1f);
    // Within 25 of the second point it turns for the first.
    EXPECT_GE(X(walker), 255.0f);
    EXPECT_EQ(g_ModLua.m_Ai.m_aPatrols[0].m_iIndex, 0);
    // A single point writes the record inactive, which drops the walk.
    EXPECT_EQ(Eval("kvn.ai.set_patrol(" + ref + ", {{x = 5, z = 5}})"), "false");
    EXPECT_FALSE(g_ModLua.m_Ai.m_aPatrols[0].m_bActive);
    const float stopped = X(walker);
    Frames(10, 0.1f);
    EXPECT_EQ(X(walker), stopped);
    EXPECT_EQ(Eval("kvn.ai.set_patrol(" + ref +
                   ", (function() local p = {} for i = 1, 13 do p[i] = {x = i, z = 0} end p[3] = 'skip' return p end)())"),
              "true");
    EXPECT_EQ(g_ModLua.m_Ai.m_aPatrols[0].m_iCount, 12);
    EXPECT_EQ(g_ModLua.m_Ai.m_aPatrols[0].m_afPoints[11][0], 13.0f);
    EXPECT_FLOAT_EQ(g_ModLua.m_Ai.m_aPatrols[0].m_afWait[0], 1.5f);
    EXPECT_NE(Error("kvn.ai.set_patrol(" + ref + ", {{x = 0/0}, {x = 1}})").find("finite number expected"),
              std::string::npos);
    EXPECT_NE(Error("kvn.ai.set_patrol(" + ref + ", {{x = 0}, {x = 1}}, 1/0)").find("finite number expected"),
              std::string::npos);
    EXPECT_NE(Error("kvn.ai.set_patrol(" + ref + ", 5)"), "");
    // A patrol whose actor died ends.
    walker->Die();
    Frames(1, 0.1f);
    EXPECT_FALSE(g_ModLua.m_Ai.m_aPatrols[0].m_bActive);
    // A length the mod makes up is not walked.
    EXPECT_EQ(Eval("kvn.ai.set_patrol(" + ref + ", setmetatable({}, {__len = function() return math.maxinteger end}))"),
              "false");
}

TEST_F(ModAiApi, AnAllyFollowsInItsRangeAndAnEnforcerGrowsSuspiciousOnlyWhenNotFollowing)
{
    Player();
    Place(m_pPlayer, 0, 0, 0);
    auto* buddy = Actor<ZTK3Actor>("Buddy");
    const std::string ref = Ref(buddy);
    Place(buddy, 1000, 0, 0);
    Eval("kvn.ai.set_enforcer(" + ref + ", true)");
    Eval("kvn.ai.make_ally(" + ref + ", true)");
    EXPECT_EQ(Eval("tostring(kvn.ai.is_ally(" + ref + ")) .. tostring(kvn.ai.is_enforcer(" + ref + "))"), "truefalse");
    Eval("kvn.ai.set_enforcer(" + ref + ", true)");
    EXPECT_EQ(Eval("tostring(kvn.ai.is_ally(" + ref + ")) .. tostring(kvn.ai.is_enforcer(" + ref + "))"), "truetrue");
    Eval("kvn.ai.set_suspicion(" + ref + ", 0.5)");
    // 1000 away: it follows at 195 units/s and its suspicion stays.
    Frames(10, 0.1f);
    EXPECT_NEAR(X(buddy), 1000.0f - 195.0f, 0.5f);
    EXPECT_EQ(Eval("kvn.ai.get_suspicion(" + ref + ")"), "0.5");
    // Closer than 165 it stops; then the enforcer rule runs: not facing the player, -0.25/s.
    Place(buddy, 150, 0, 0);
    Frames(4, 0.5f);
    EXPECT_FLOAT_EQ(X(buddy), 150.0f);
    EXPECT_EQ(Eval("kvn.ai.get_suspicion(" + ref + ")"), "0.0");
    // Facing the player (its local z towards -x) within 850: +0.42/s. Rows are stored z, y, x.
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    Place(buddy, 150, 0, 0, turned);
    EXPECT_EQ(Eval("string.format('%.2f', select(1, kvn.ai.get_forward(" + ref + ")))"), "-1.00");
    Frames(1, 1.0f);
    EXPECT_EQ(Eval("string.format('%.2f', kvn.ai.get_suspicion(" + ref + "))"), "0.42");
    // Far beyond 2400 it neither follows nor faces within range: -0.25/s.
    Place(buddy, 3000, 0, 0, turned);
    Frames(1, 1.0f);
    EXPECT_FLOAT_EQ(X(buddy), 3000.0f);
    EXPECT_EQ(Eval("string.format('%.2f', kvn.ai.get_suspicion(" + ref + "))"), "0.17");
}

// The steps' smaller rules: walkers and allies follow the ground's height by min(4 dt, 1) of the
// difference, an ally stops its step 140 short of the player, an enforcer within 10 of him does
// not grow suspicious, and a dead actor keeps its tag but neither moves nor changes.
TEST_F(ModAiApi, StepsFollowTheHeightStopShortAndSkipTheDead)
{
    Player();
    Place(m_pPlayer, 0, 0, 0);
    auto* walker = Actor<ZTK3Actor>("Walker");
    Eval("kvn.ai.set_patrol(" + Ref(walker) + ", {{x = 200, y = 100, z = 0, wait = 0}, {x = 0, z = 0}})");
    auto* ally = Actor<ZTK3Actor>("Ally");
    Place(ally, 1000, 100, 0);
    Eval("kvn.ai.make_ally(" + Ref(ally) + ", true)");
    Frames(1, 0.1f);
    EXPECT_NEAR(X(walker), 14.0f, 1e-3f);
    EXPECT_NEAR(Y(walker), 40.0f, 1e-3f);
    EXPECT_NEAR(X(ally), 1000.0f - 19.5f, 1e-3f);
    EXPECT_NEAR(Y(ally), 60.0f, 1e-3f);
    // 200 away with a whole second: 60 of its 195 units, to 140 from the player.
    Place(ally, 200, 0, 0);
    Frames(1, 1.0f);
    EXPECT_NEAR(X(ally), 140.0f, 1e-3f);

    // Facing the player (local z towards -x) but only 5 away: -0.25/s.
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    auto* guard = Actor<ZTK3Actor>("Guard");
    Place(guard, 5, 0, 0, turned);
    Eval("kvn.ai.set_enforcer(" + Ref(guard) + ", true)");
    Eval("kvn.ai.set_suspicion(" + Ref(guard) + ", 0.5)");
    Frames(1, 1.0f);
    EXPECT_EQ(Eval("string.format('%.2f', kvn.ai.get_suspicion(" + Ref(guard) + "))"), "0.25");

    // The dead keep their tags and stay as they were.
    Place(guard, 300, 0, 0, turned);
    Place(ally, 1000, 0, 0);
    guard->Die();
    ally->Die();
    Frames(2, 1.0f);
    EXPECT_EQ(Eval("string.format('%.2f', kvn.ai.get_suspicion(" + Ref(guard) + "))"), "0.25");
    EXPECT_EQ(Eval("kvn.ai.is_enforcer(" + Ref(guard) + ")"), "true");
    EXPECT_FLOAT_EQ(X(ally), 1000.0f);
    EXPECT_EQ(Eval("kvn.ai.is_ally(" + Ref(ally) + ")"), "true");
}

TEST_F(ModAiApi, SuspicionIsClampedTheTableHolds64AndADeadActorsTagIsFreed)
{
    Player();
    auto* guard = Actor<ZTK3Actor>("Guard");
    const std::string ref = Ref(guard);
    EXPECT_EQ(Eval("(function() kvn.ai.set_suspicion(" + ref + ", 7) local a = kvn.ai.get_suspicion(" + ref +
                   ") kvn.ai.set_suspicion(" + ref + ", -3) return a .. ' ' .. kvn.ai.get_suspicion(" + ref + ") end)()"),
              "1.0 0.0");
    EXPECT_NE(Error("kvn.ai.set_suspicion(" + ref + ", 0/0)").find("finite number expected"), std::string::npos);
    // set_enforcer(false) takes no slot; the other 63 slots fill with refs that are no actors.
    Eval("kvn.ai.set_enforcer(999999, false)");
    EXPECT_EQ(Eval("(function() for i = 1, 63 do kvn.ai.set_suspicion(100000 + i, 0.1) end"
                   " kvn.ai.set_enforcer(424242, true) kvn.ai.set_suspicion(424242, 0.9)"
                   " return tostring(kvn.ai.is_enforcer(424242)) .. kvn.ai.get_suspicion(424242) end)()"),
              "false0.0");
    // The next frame with a living player frees every tag whose ref is no actor; the guard's stays.
    Frames(1, 0.1f);
    int used = 0;
    for (const SModAiTag& tag : g_ModLua.m_Ai.m_aTags)
        used += tag.m_bUsed;
    EXPECT_EQ(used, 1);
    // A removed actor's tag goes the same way.
    guard->Delete();
    EngineGeomControl.UpdateMovedGeoms();
    Frames(1, 0.1f);
    used = 0;
    for (const SModAiTag& tag : g_ModLua.m_Ai.m_aTags)
        used += tag.m_bUsed;
    EXPECT_EQ(used, 0);
}

TEST_F(ModAiApi, DialogueTimesRagdollAndTeleport)
{
    Eval("kvn.dialogue.say('Guard', 'Halt', '', 0.1)");
    EXPECT_FLOAT_EQ(g_ModLua.m_Ai.m_Dialogue.m_fTime, 3.0f);
    EXPECT_STREQ(g_ModLua.m_Ai.m_Dialogue.m_szSpeaker, "Guard");
    Eval("kvn.dialogue.say('Guard', 'Halt', nil, 0.3)");
    EXPECT_FLOAT_EQ(g_ModLua.m_Ai.m_Dialogue.m_fTime, 0.3f);
    Eval("kvn.dialogue.say(string.rep('s', 100), string.rep('t', 400), 'sounds/missing.wav')");
    EXPECT_FLOAT_EQ(g_ModLua.m_Ai.m_Dialogue.m_fTime, 4.5f);
    EXPECT_EQ(std::string(g_ModLua.m_Ai.m_Dialogue.m_szSpeaker).size(), 63u);
    EXPECT_EQ(std::string(g_ModLua.m_Ai.m_Dialogue.m_szText).size(), 255u);
    ModLuaTimersStep(1.0f);
    EXPECT_FLOAT_EQ(g_ModLua.m_Ai.m_Dialogue.m_fTime, 3.5f);
    EXPECT_NE(Error("kvn.dialogue.say('a', 'b', '', 1/0)").find("finite number expected"), std::string::npos);

    auto* guard = Actor<ZTK3Actor>("Guard");
    kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
    EXPECT_EQ(Eval("kvn.ai.teleport(" + Ref(lamp) + ", 40, 0, 0)"), "true");
    EXPECT_FLOAT_EQ(X(lamp), 40.0f);
    EXPECT_NE(Error("kvn.ai.teleport(" + Ref(guard) + ", 0, -1/0, 0)").find("finite number expected"), std::string::npos);
    EXPECT_NE(Error("kvn.physics.ragdoll(" + Ref(guard) + ", 0/0)").find("finite number expected"), std::string::npos);
    EXPECT_FALSE(guard->IsDead());
    EXPECT_EQ(Eval("kvn.physics.ragdoll(" + Ref(lamp) + ")"), "false");
    EXPECT_EQ(Eval("kvn.physics.ragdoll(" + Ref(guard) + ", 1, 0, 0, 40)"), "true");
    EXPECT_TRUE(guard->IsDead());
}

}  // namespace
