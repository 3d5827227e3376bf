// The game's menu definitions read the scene's "Menu/default.xml" when a scene starts loading:
// the kit scene is loaded whole from a fixture installation opened as the disc, with a recording
// factory put before the game's.
#include "engine/render/drawbase.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "host/disc.h"
#include "host/gamedatafactory.h"
#include "host/sysfilesdl.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Game data whose menu elements ask the recording factory for objects, so the load leaves a list
// of what it made. The factory is added in the constructor, after the base has made
// m_pMenuElements and before a scene load can read the menu file.
class SRecordingGameData : public ZTK3GameData {
public:
    // m_Log is declared before m_Factory, so the vector is built before the factory takes its
    // address and outlives the factory on destruction. Keep that member order.
    SRecordingGameData() : m_Factory(&m_Log) { m_pMenuElements->AddFactory(&m_Factory); }
    std::vector<std::string> m_Log;
    SRecordingMenuFactory m_Factory;
};

class SFactory : public ZGameDataFactory {
public:
    void CreateGameData() override { g_pGameData = m_pData = new SRecordingGameData(); }
    void DestroyGameData() override
    {
        // The log and the count live inside the game data, so they are copied out before the
        // delete. The test compares them after the database is gone; from then on only these two
        // copies may be read, not m_pData.
        m_Log = m_pData->m_Log;
        m_iCount = m_pData->m_pMenuElements->Count();
        delete m_pData;
        g_pGameData = nullptr;
    }
    SRecordingGameData* m_pData = nullptr;
    std::vector<std::string> m_Log;
    int m_iCount = 0;
};

TEST(TK3MenuElements, TheSceneLoadReadsTheDefaultMenuFile)
{
    TempDir dir;
    const std::string install = dir / "pc";
    SProcessResult r = RunPython({FixturePath("scenekit/kitinstall.py"), "geomfiles", install});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(MakeDirs(install + "/Menu"));
    ASSERT_TRUE(WriteFile(install + "/Menu/default.xml",
                          "<ColorSetDefinition Name=\"Default\" />\n<Window Name=\"KitMenu\">\n"
                          "  <Platform PS2=\"True\"><GuiElement Type=\"Graphic\" Name=\"Logo\" /></Platform>\n"
                          "</Window>\n"));
    ASSERT_TRUE(DiscOpen(install.c_str()));

    TestSysInterface system;
    system.SetOption("ProjectPath", "host0:");
    system.m_ProjectPath = "host0:";
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    // Declared outside the blocks below, since its copies are read after the database, the files
    // and the renderer have been destroyed.
    SFactory factory;
    {
        ZSysFileSDL files;
        TestRender draw;
        // Set before the database exists and cleared only after it is destroyed, so that both the
        // creation and the destruction of the game data go through this factory.
        g_pGameDataFactory = &factory;
        {
            ZEngineDataBase db("KitScene");
            db.m_pScene->Load("KitScene/KitScene");
            db.DoLoadScene();
            EXPECT_FALSE(db.SceneLoadFailed());
            ASSERT_NE(factory.m_pData, nullptr);
            ZMenuElements* menus = factory.m_pData->m_pMenuElements;
            ASSERT_NE(dynamic_cast<ZTK3MenuElements*>(menus), nullptr);
            // The graphic sits inside the window and a Platform element, yet it is found by its
            // own name, just like the window.
            EXPECT_NE(menus->GetWindow("KitMenu"), nullptr);
            EXPECT_NE(menus->GetGUIElement("Logo"), nullptr);
            db.FreeSceneMemory();
        }
        g_pGameDataFactory = nullptr;
    }
    // The window gets id 1 and the graphic id 2. The graphic logs cs=Default although its XML
    // names no colour set, and it is added to window 1 after it is made.
    const std::vector<std::string> expected = {"new 1 window Standard Name=KitMenu",
                                               "new 2 element Graphic id=2 cs=Default Type=Graphic Name=Logo",
                                               "add 1 GuiElement #2"};
    EXPECT_EQ(factory.m_Log, expected);
    // Three definitions, but only two "new" lines in the log: the colour set is counted without
    // passing through the factory.
    EXPECT_EQ(factory.m_iCount, 3);
    DiscClose();
    ResetKitSceneStatics();
}

}  // namespace
}  // namespace kvntest

namespace kvntest {
namespace {

// Serves one default.xml from memory.
class SOneMenuFile : public ZSysFileSDL {
public:
    int32_t GetSize(const char* name, bool) override { return std::string(name) == "Menu/default.xml" ? int32_t(m_Text.size()) : -1; }
    // A buffer smaller than the text gets -1 and stays untouched. The bytes are copied without a
    // terminating zero, so the returned length is what marks the end.
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t, bool) override
    {
        if (std::string(name) != "Menu/default.xml" || size < int32_t(m_Text.size()))
            return -1;
        std::memcpy(buffer, m_Text.data(), m_Text.size());
        return int32_t(m_Text.size());
    }
    std::string m_Text = "<ColorSetDefinition Name=\"Default\" /><ButtonGraphicDefinition Name=\"B\" />";
};

// Each scene's read replaces the definitions of the scene before.
TEST(TK3MenuElements, EachReadReplacesTheDefinitions)
{
    // ReadXML is given no file object: it finds this one because it exists, so it has to be
    // constructed before the first read.
    SOneMenuFile files;
    ZTK3MenuElements menus;
    menus.ReadXML();
    EXPECT_EQ(menus.Count(), 2);
    ZColorSet* first = menus.GetColorSet("Default");
    EXPECT_NE(first, nullptr);
    files.m_Text = "<ColorSetDefinition Name=\"Default\" NormalColor=\"1,2,3,4\" />";
    menus.ReadXML();
    EXPECT_EQ(menus.Count(), 1);
    ASSERT_NE(menus.GetColorSet("Default"), nullptr);
    // The fourth component goes to the top byte and the others follow in order: 1,2,3,4 becomes 04
    // 01 02 03 in hex.
    EXPECT_EQ(menus.GetColorSet("Default")->GetColor(0), 0x04010203u);
    EXPECT_EQ(menus.GetButtonGraphic("B"), nullptr);
}

}  // namespace
}  // namespace kvntest
