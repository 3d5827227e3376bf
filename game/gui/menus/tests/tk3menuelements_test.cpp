// The game's menu definitions read the scene's "Menu/default.xml" when a scene starts loading:
// the kit scene is loaded whole from a fixture installation opened as the disc, with a recording
// factory put before the game's.
#include "engine/render/drawbase.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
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

#include <string>
#include <vector>

namespace kvntest {
namespace {

class SRecordingGameData : public ZTK3GameData {
public:
    SRecordingGameData() : m_Factory(&m_Log) { m_pMenuElements->AddFactory(&m_Factory); }
    std::vector<std::string> m_Log;
    SRecordingMenuFactory m_Factory;
};

class SFactory : public ZGameDataFactory {
public:
    void CreateGameData() override { g_pGameData = m_pData = new SRecordingGameData(); }
    void DestroyGameData() override
    {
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
    SFactory factory;
    {
        ZSysFileSDL files;
        TestRender draw;
        g_pGameDataFactory = &factory;
        {
            ZEngineDataBase db("KitScene");
            db.m_pScene->Load("KitScene/KitScene");
            db.DoLoadScene();
            EXPECT_FALSE(db.SceneLoadFailed());
            ASSERT_NE(factory.m_pData, nullptr);
            ZMenuElements* menus = factory.m_pData->m_pMenuElements;
            ASSERT_NE(dynamic_cast<ZTK3MenuElements*>(menus), nullptr);
            EXPECT_NE(menus->GetWindow("KitMenu"), nullptr);
            EXPECT_NE(menus->GetGUIElement("Logo"), nullptr);
            db.FreeSceneMemory();
        }
        g_pGameDataFactory = nullptr;
    }
    const std::vector<std::string> expected = {"new 1 window Standard Name=KitMenu",
                                               "new 2 element Graphic id=2 cs=Default Type=Graphic Name=Logo",
                                               "add 1 GuiElement #2"};
    EXPECT_EQ(factory.m_Log, expected);
    EXPECT_EQ(factory.m_iCount, 3);
    DiscClose();
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

}  // namespace
}  // namespace kvntest
