// The level mission of a custom level through a fixture mod that declares one: loaded into its
// own environment over the mod's, reloaded when the level's scripts detach and load again with
// only its own listeners removed, an unload asked inside a call carried out at the next frame, and
// the failure reports.
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/mods/lua/levelmission.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modmanager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace kvntest {
namespace {

using luatest::LuaRuntime;

// The level "walk" names a mission file that Start supplies; "lost" names missions/none.lua, which
// Start leaves out on purpose for the missing-file report.
constexpr const char* kLevelManifest =
    "{\"id\": \"lvl.mod\", \"name\": \"Level\", \"levels\": [{\"id\": \"walk\", \"title\": \"Walk\","
    " \"base_scene\": \"M05/M05_Main\", \"mission\": \"missions/walk.lua\"}, {\"id\": \"lost\", \"title\": \"Lost\","
    " \"base_scene\": \"M05/M05_Main\", \"mission\": \"missions/none.lua\"}]}";

class LevelMission : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // The engine's form of the name has a backslash and an extension, the manifest's
        // base_scene a slash and none. The two must still match for the mission to load.
        m_pDb->m_SceneName = "M05\\M05_Main.scn";
    }
    void TearDown() override
    {
        // The active level is global and would carry over into the next test.
        ModManagerSetActiveCustomLevel(nullptr);
        GeomTest::TearDown();
    }
    void Start(LuaRuntime& lua)
    {
        // Both scripts listen to 'ping' but count in different globals, own for the mod and pinged
        // for the mission, so a test can tell whose listener ran.
        ASSERT_TRUE(lua.Mod("lvl.mod", "kvn.on('ping', function() own = (own or 0) + 1 end)",
                            {{"mod.json", kLevelManifest},
                             {"missions/walk.lua", "kvn.on('ping', function() pinged = (pinged or 0) + 1 end)"
                                                   " seen_own = tostring(own) kvn.log('mission runs')"}}));
        lua.Start();
        // A fatal failure here only leaves Start; the calling test goes on.
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    // A global of the mission's own environment as text.
    static std::string MissionGlobal(const char* name)
    {
        lua_State* L = g_ModLua.m_pState;
        // The registry's "no reference" values are negative, so a mission without an environment
        // is caught here as well.
        if (!g_ModLua.m_LevelMission.m_bLoaded || g_ModLua.m_LevelMission.m_iEnvironment < 0)
            return "<no mission>";
        const int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, g_ModLua.m_LevelMission.m_iEnvironment);
        // This lookup honours metatables, so a name the mission never set is read from the mod's
        // globals.
        lua_getfield(L, -1, name);
        // luaL_tolstring pushes a further value; the text is copied before the stack is cut back,
        // since Lua may then free it.
        std::string text = lua_isnil(L, -1) ? "nil" : luaL_tolstring(L, -1, nullptr);
        lua_settop(L, top);
        return text;
    }
};

TEST_F(LevelMission, LoadsOverTheModsGlobalsAndARestartRemovesOnlyItsListeners)
{
    LuaRuntime lua;
    Start(lua);
    hosttest::LogCapture log;
    // The scene already fits, so only the missing active level keeps the mission out.
    ModLuaLevelMissionEnsure(true);
    EXPECT_FALSE(g_ModLua.m_LevelMission.m_bLoaded) << "no custom level is played";
    ModManagerSetActiveCustomLevel("walk");
    ModLuaLevelMissionEnsure(true);
    ASSERT_TRUE(g_ModLua.m_LevelMission.m_bLoaded);
    EXPECT_TRUE(log.Has("mods: level mission missions/walk.lua of 'walk' loaded for scene M05_Main")) << log.All();
    FireEvent("ping", 0);
    EXPECT_EQ(MissionGlobal("pinged"), "1");
    EXPECT_EQ(LuaRuntime::Global("lvl.mod", "pinged"), "nil") << "the mission's assignments stay its own";
    EXPECT_EQ(LuaRuntime::Global("lvl.mod", "own"), "1");
    EXPECT_EQ(MissionGlobal("own"), "1") << "reads fall through to the mod's globals";
    // The level restarts: its scripts detach, then load again.
    ModLuaLevelMissionScriptsUnloaded();
    ModLuaLevelMissionEnsure(true);
    EXPECT_EQ(log.Count("unloaded"), 0) << "a loaded scene keeps it";
    ModLuaLevelMissionEnsure(false);
    // The one registration is the mission's 'ping' listener.
    EXPECT_TRUE(log.Has("mods: level mission missions/walk.lua of 'walk' unloaded (1 registrations removed)"))
        << log.All();
    EXPECT_EQ(log.Count("loaded for scene M05_Main"), 2);
    FireEvent("ping", 0);
    // The count is 1 again, not 2, because the reload made a fresh environment. The mod's own
    // count reaches 2, since its listener and globals lived through the restart.
    EXPECT_EQ(MissionGlobal("pinged"), "1");
    EXPECT_EQ(LuaRuntime::Global("lvl.mod", "own"), "2");
    // Another scene: gone.
    m_pDb->m_SceneName = "M06\\M06_Main.scn";
    ModLuaLevelMissionEnsure(true);
    EXPECT_FALSE(g_ModLua.m_LevelMission.m_bLoaded);
    EXPECT_EQ(g_ModLua.m_LevelMission.m_iEnvironment, LUA_NOREF);
}

TEST_F(LevelMission, ARestartRemovesTheMissionsHooksDisablesAndReplacementsButNotTheMods)
{
    LuaRuntime lua;
    // The mod and the mission each register a message hook, a disable and a replacement, with
    // different classes, so the survivors can be told apart.
    ASSERT_TRUE(lua.Mod("lvl.mod",
                        "kvn.scripts.on_message('M01_ExitPlane', function() return true end)"
                        " kvn.scripts.disable('KVMOD_GUARD') kvn.scripts.replace('kvmod_walker', {run = function() end})",
                        {{"mod.json", kLevelManifest},
                         {"missions/walk.lua", "kvn.mission.define({targets = {}, exit = {}})"
                                               " kvn.scripts.disable('KVMOD_DOOR')"
                                               " kvn.scripts.replace('kvmod_door', {run = function() end})"}}));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    const SModScriptHooks& hooks = g_ModLua.m_Scripts;
    // The count before the mission loads is the baseline; the checks compare differences, whatever
    // was registered by then.
    const int listeners = g_ModLua.m_iListenerCount;
    hosttest::LogCapture log;
    ModManagerSetActiveCustomLevel("walk");
    ModLuaLevelMissionEnsure(true);
    ASSERT_TRUE(g_ModLua.m_LevelMission.m_bLoaded);
    // define: four listeners and the exit's message hook; then a disable and a replacement.
    EXPECT_EQ(g_ModLua.m_iListenerCount, listeners + 4);
    EXPECT_EQ(hooks.m_iMessageHooks, 2);
    EXPECT_EQ(hooks.m_iDisables, 2);
    EXPECT_EQ(hooks.m_iReplacements, 2);
    ModLuaLevelMissionScriptsUnloaded();
    ModLuaLevelMissionEnsure(false);
    // The 7 are four listeners, the exit's message hook, one disable and one replacement.
    EXPECT_TRUE(log.Has("mods: level mission missions/walk.lua of 'walk' unloaded (7 registrations removed)"))
        << log.All();
    // Ensure(false) has loaded the mission again along with its registrations, so a second unload
    // is needed before only the mod's are left.
    ModLuaLevelMissionUnload();
    EXPECT_EQ(g_ModLua.m_iListenerCount, listeners);
    // The fatal check keeps the next line from reading an unused entry.
    ASSERT_EQ(hooks.m_iMessageHooks, 1);
    EXPECT_EQ(hooks.m_aMessageHooks[0].m_Callback.m_bLevelMission, 0) << "the mod's own hook stays";
    ASSERT_EQ(hooks.m_iDisables, 1);
    EXPECT_STREQ(hooks.m_aDisables[0].m_szClass, "KVMOD_GUARD");
    ASSERT_EQ(hooks.m_iReplacements, 1);
    EXPECT_STREQ(hooks.m_aReplacements[0].m_szClass, "kvmod_walker");
}

TEST_F(LevelMission, AnUnloadInsideACallWaitsForTheNextFrame)
{
    LuaRuntime lua;
    Start(lua);
    ModManagerSetActiveCustomLevel("walk");
    ModLuaLevelMissionEnsure(true);
    ASSERT_TRUE(g_ModLua.m_LevelMission.m_bLoaded);
    const int listeners = g_ModLua.m_iListenerCount;
    // Raising the call depth by hand stands in for a running Lua call, during which the unload may
    // only be noted.
    ++g_ModLua.m_iCallDepth;
    ModLuaLevelMissionSceneUnloaded();
    --g_ModLua.m_iCallDepth;
    EXPECT_TRUE(g_ModLua.m_LevelMission.m_bLoaded);
    EXPECT_TRUE(g_ModLua.m_LevelMission.m_bPendingUnload);
    EXPECT_EQ(g_ModLua.m_iListenerCount, listeners);
    ModLuaLevelMissionPendingUnload();
    EXPECT_FALSE(g_ModLua.m_LevelMission.m_bLoaded);
    // The listener that goes is the mission's 'ping'.
    EXPECT_EQ(g_ModLua.m_iListenerCount, listeners - 1);
}

TEST_F(LevelMission, FailuresAreTheLevelModsReports)
{
    LuaRuntime lua;
    Start(lua);
    hosttest::LogCapture log;
    ModManagerSetActiveCustomLevel("lost");
    ModLuaLevelMissionEnsure(true);
    EXPECT_TRUE(g_ModLua.m_LevelMission.m_bLoaded) << "a failed mission counts as loaded";
    EXPECT_TRUE(log.Has("[mod:lvl.mod] level mission: the mission file is missing from the mod")) << log.All();
}

// A mod of levels only runs no entry script, so its mission makes the mod's environment; with
// every environment taken the mission does not load and says why.
TEST_F(LevelMission, ALevelOnlyModsMissionMakesItsEnvironmentOrReportsThatNoneIsLeft)
{
    // The first round has room for another environment; the second has none. Each round builds its
    // own runtime.
    for (const bool full : {false, true}) {
        LuaRuntime lua;
        ASSERT_TRUE(lua.Package("lvl.mod", {{"mod.json", kLevelManifest},
                                            {"missions/walk.lua", "kvn.log('mission runs')"}}));
        lua.Start();
        lua_State* L = g_ModLua.m_pState;
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(FindModRecord("lvl.mod"), nullptr) << "no entry script, no environment yet";
        // With full false the loop ends at once. Otherwise fillers take every free environment, so
        // the mission's request for one must fail.
        for (int i = 0; full && g_ModLua.m_iEnvCount < kModLuaMaxEnvs; ++i)
            ASSERT_NE(ModLuaCreateModEnvironment(L, ("filler" + std::to_string(i)).c_str()), nullptr);
        hosttest::LogCapture log;
        ModManagerSetActiveCustomLevel("walk");
        ModLuaLevelMissionEnsure(true);
        EXPECT_TRUE(g_ModLua.m_LevelMission.m_bLoaded) << full;
        EXPECT_EQ(log.Has("[mod:lvl.mod] level mission: too many Lua environments"), full) << log.All();
        EXPECT_EQ(log.Has("[mod:lvl.mod] mission runs"), !full) << log.All();
        // When no environment is left, the mod must not gain a record either.
        EXPECT_EQ(FindModRecord("lvl.mod") != nullptr, !full);
        // The active level outlives the round's runtime, so the mission and the level are both
        // cleared before the next round.
        ModLuaLevelMissionUnload();
        ModManagerSetActiveCustomLevel(nullptr);
    }
}

TEST_F(LevelMission, AMissionThatDoesNotLoadOrRaisesIsReportedAndCountsAsLoaded)
{
    LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("lvl.mod", "",
                        {{"mod.json",
                          "{\"id\": \"lvl.mod\", \"name\": \"Level\", \"levels\": [{\"id\": \"bad\", \"title\": \"Bad\","
                          " \"base_scene\": \"M05/M05_Main\", \"mission\": \"missions/bad.lua\"}, {\"id\": \"raises\","
                          " \"title\": \"Raises\", \"base_scene\": \"M05/M05_Main\", \"mission\": \"missions/raises.lua\"}]}"},
                         {"missions/bad.lua", "kvn.on('ping',"},
                         {"missions/raises.lua", "error('no mission today')"}}));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    for (const char* level : {"bad", "raises"}) {
        hosttest::LogCapture log;
        ModManagerSetActiveCustomLevel(level);
        ModLuaLevelMissionEnsure(true);
        EXPECT_TRUE(g_ModLua.m_LevelMission.m_bLoaded) << level;
        const std::string failed =
            std::string("mods: level mission missions/") + level + ".lua of '" + level + "' failed for scene M05_Main";
        EXPECT_TRUE(log.Has(failed)) << log.All();
        // The mod gets exactly one report for each failure, besides the host's own line checked
        // above.
        EXPECT_EQ(log.Count("[mod:lvl.mod] level mission: "), 1) << log.All();
        // A failed mission counts as loaded, so it has to be unloaded before the next level is
        // tried.
        ModLuaLevelMissionUnload();
    }
}

TEST_F(LevelMission, TheLibraryIsMergedIntoEveryModsMissionTable)
{
    LuaRuntime lua;
    // The checks run in the mod's own environment with no mission loaded: the library has to be
    // there already, and actor hands the number 7 back unchanged.
    Start(lua);
    EXPECT_EQ(LuaRuntime::Call("lvl.mod", "assert(type(kvn.mission.define) == 'function' and kvn.mission.complete"
                                          " and kvn.mission.actor(7) == 7 and kvn.mission.object('') == nil)"),
              "");
}

}  // namespace
}  // namespace kvntest
