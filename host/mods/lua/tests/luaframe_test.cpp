// The mods' frame over a test scene database and system object: scenes announced and unloaded,
// the frame time mods see, a reload asked for from Lua carried out at the next frame, and
// shutdown.
#include "engine/scene/scene.h"
#include "engine/scene/tests/scenetestsupport.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using luatest::LuaRuntime;

// Every event the mod sees, printed as one line.
const char* const kEventsMod = R"(
local function say(...) print(table.concat({...}, ' ')) end
for _, name in ipairs{'init', 'shutdown', 'hot_reload', 'scene_loaded', 'scene_unload'} do
    kvn.on(name, function(...) say(name, ...) end)
end
kvn.on('frame', function(dt) say('frame', dt) if dt == 0.125 then kvn.reload() end end)
)";

class ModLuaFrame : public kvntest::SceneTest {
protected:
    void TearDown() override
    {
        ModRuntimeShutdown();
        SceneTest::TearDown();
    }
    void Load(const char* path)
    {
        m_pDb->m_SceneName = MYSTR(path);
        m_pDb->m_pScene->m_bLoaded = true;
    }
    void Frame(float dt)
    {
        m_pSys->m_fDeltaFrameTime = dt;
        ModRuntimeFrame();
    }
    // The mod's lines since the last call.
    std::vector<std::string> Seen()
    {
        std::vector<std::string> seen;
        const std::string prefix = "[mod:ev] ";
        for (const std::string& line : m_Log.lines()) {
            if (line.rfind(prefix, 0) == 0)
                seen.push_back(line.substr(prefix.size()));
        }
        m_Log.Clear();
        return seen;
    }

    LuaRuntime m_Lua;
    hosttest::LogCapture m_Log;
};

using Lines = std::vector<std::string>;

TEST_F(ModLuaFrame, ScenesFramesReloadAndShutdownInTheirOrder)
{
    ASSERT_TRUE(m_Lua.Mod("ev", kEventsMod));
    m_Lua.Start();
    EXPECT_EQ(Seen(), Lines({"init"}));
    Frame(0.5f);
    EXPECT_EQ(Seen(), Lines());   // no scene, no frame
    Load("host0:\\Scenes\\M05\\M05_main.gms");
    Frame(0.5f);
    EXPECT_EQ(Seen(), Lines({"scene_loaded M05_main", "frame 0.25"}));
    Frame(-1.0f);
    EXPECT_EQ(Seen(), Lines({"frame 0.0"}));
    Load("host0:\\Scenes\\m05\\M05_MAIN.gms");   // the same scene in other letters
    Frame(0.0625f);
    EXPECT_EQ(Seen(), Lines({"frame 0.0625"}));
    Frame(0.125f);   // asks for a reload
    EXPECT_EQ(Seen(), Lines({"frame 0.125"}));
    Frame(0.0625f);
    EXPECT_EQ(Seen(), Lines({"shutdown", "init", "hot_reload M05_MAIN", "scene_loaded M05_MAIN", "frame 0.0625"}));
    EXPECT_TRUE(LuaRuntime::ConsoleHas("[hot-reload] reloaded 1 active mod(s)"));
    m_pDb->m_pScene->m_bLoaded = false;
    Frame(0.0625f);
    EXPECT_EQ(Seen(), Lines({"scene_unload M05_MAIN"}));
    Frame(0.0625f);
    EXPECT_EQ(Seen(), Lines());
    Load("A\\B.gms");
    Frame(0.0625f);
    Load("A\\C.gms");
    Frame(0.0625f);
    EXPECT_EQ(Seen(), Lines({"scene_loaded B", "frame 0.0625", "scene_unload B", "scene_loaded C", "frame 0.0625"}));
    ModRuntimeShutdown();
    ModRuntimeShutdown();
    Frame(0.0625f);
    EXPECT_EQ(Seen(), Lines({"shutdown"}));
}

}  // namespace
