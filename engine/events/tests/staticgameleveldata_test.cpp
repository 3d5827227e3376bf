// The static game-level data holder: one instance at a time, owning the block it was given.
// Under the sanitizer build a second Create or Load that dropped its predecessor shows as a leak.
#include "engine/events/staticgameleveldata.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "host/disc.h"
#include "host/sysfilesdl.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

unsigned char* Block(const char* text)
{
    auto* block = new unsigned char[std::strlen(text) + 1];
    std::memcpy(block, text, std::strlen(text) + 1);
    return block;
}

TEST(EventsStaticGameLevelData, CreateAndLoadReplaceWhatWasThereBefore)
{
    EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
    ZStaticGameLevelData* first = ZStaticGameLevelData::Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZStaticGameLevelData::m_Instance, first);
    first->Load(Block("one"));
    first->Load(Block("two"));   // the first block is freed
    EXPECT_STREQ(reinterpret_cast<char*>(first->m_pData), "two");
    first->Load(first->m_pData);   // the same block again stays
    EXPECT_STREQ(reinterpret_cast<char*>(first->m_pData), "two");

    ZStaticGameLevelData* second = ZStaticGameLevelData::Create();   // the first goes with its data
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZStaticGameLevelData::Instance(), second);
    EXPECT_EQ(second->m_pData, nullptr);   // a fresh instance holds nothing
    second->Load(nullptr);                 // a scene without its file
    EXPECT_EQ(second->m_pData, nullptr);

    ZStaticGameLevelData::Destroy();
    EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
    ZStaticGameLevelData::Destroy();   // nothing left: no effect
    EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
}

}  // namespace

// A kit scene loaded whole from a fixture installation keeps its "sgd" file while it is loaded,
// and a scene without one loads with an empty holder.
namespace kvntest {
namespace {

class EventsStaticGameLevelDataScene : public ::testing::Test {
protected:
    // Loads KitScene; `sgd` is written beside it first unless null. The held bytes, or "<none>".
    std::string LoadWith(const char* sgd)
    {
        TempDir dir;
        const std::string install = dir / "pc";
        SProcessResult r = RunPython({FixturePath("scenekit/kitinstall.py"), "install", install});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (sgd)
            EXPECT_TRUE(WriteFile(install + "/Scenes/KITSCENE/KitScene.sgd", sgd));
        EXPECT_TRUE(DiscOpen(install.c_str()));
        TestSysInterface system;
        system.SetOption("ProjectPath", "host0:");
        system.m_ProjectPath = "host0:";
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        std::string held = "<failed>";
        {
            ZSysFileSDL files;
            TestRender draw;
            ZEngineDataBase db("KitScene");
            db.m_pScene->Load("KitScene/KitScene");
            db.DoLoadScene();
            EXPECT_FALSE(db.SceneLoadFailed());
            ZStaticGameLevelData* data = ZStaticGameLevelData::Instance();
            EXPECT_NE(data, nullptr);
            if (data)
                held = data->m_pData ? std::string(reinterpret_cast<char*>(data->m_pData), sgd ? std::strlen(sgd) : 0)
                                     : "<none>";
            ZLoadGameInfoBase::DestroyInstance();
            db.FreeSceneMemory();
            EXPECT_EQ(ZStaticGameLevelData::Instance(), nullptr);
        }
        DiscClose();
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        return held;
    }
};

TEST_F(EventsStaticGameLevelDataScene, ScenesWithAndWithoutTheFileLoad)
{
    EXPECT_EQ(LoadWith("level data bytes"), "level data bytes");
    EXPECT_EQ(LoadWith(nullptr), "<none>");
}

}  // namespace
}  // namespace kvntest
