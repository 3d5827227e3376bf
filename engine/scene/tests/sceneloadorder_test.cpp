// The archives of a scene load: the scene archive and the geometry files ("GeomFiles") are
// registered while the objects are created and released before the initialisation stages, so
// that a file asked for afterwards comes from the disc. The game-data factory is asked first in
// the load and last when the scene's memory is freed. The kit scene with a geometry file is
// loaded whole through the file object from a fixture installation opened as the disc.
#include "engine/foundation/sysfile.h"
#include "engine/render/drawbase.h"
#include "tests/support/testrender.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "engine/scene/textres.h"
#include "host/disc.h"
#include "host/gamedatafactory.h"
#include "host/sysfilesdl.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {
namespace {

std::vector<std::string>& Steps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

// A file's contents through the file object, or "<absent>".
std::string Contents(const char* name)
{
    const int32_t size = g_pSysFile->GetSize(name, false);
    if (size < 0)
        return "<absent>";
    std::string data(static_cast<size_t>(size), '\0');
    if (size > 0 && g_pSysFile->Load(name, data.data(), size, 0, false) != size)
        return "<short>";
    return data;
}

// Records every archive registered or removed; a geometry big file is read back at once.
class SRecordingFiles : public ZSysFileSDL {
public:
    void LoadWholeSceneZip(const char* name) override
    {
        ZSysFileSDL::LoadWholeSceneZip(name);
        Steps().push_back("scene archive, " + std::to_string(ArchiveCount()) + " registered");
    }
    bool UseBig(CHUNKFILE* chunk, const char* name) override
    {
        const bool used = ZSysFileSDL::UseBig(chunk, name);
        Steps().push_back(std::string("big file ") + name + ": " + Contents("KitGeometry.bin").substr(0, 17) + ", " +
                          std::to_string(ArchiveCount()) + " registered");
        return used;
    }
    using ZSysFileSDL::UseBig;
    void RemoveAllBigs() override
    {
        ZSysFileSDL::RemoveAllBigs();
        Steps().push_back("all removed");
    }
};

// After the objects are created (step 37 of the sequence): what the disc and the archives hold.
class SProbeGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
    void OnLevelChangeLoadDone() const override
    {
        const MYSTR support = g_pEngineData->CalcCacheFileName("sup");
        Steps().push_back("objects made: " + std::to_string(g_pSysFile->ArchiveCount()) + " registered, support \"" +
                          Contents(support.GetText()) + "\", geometry " + Contents("KitGeometry.bin"));
        m_iFreeAtLoadDone = IDraw::Instance()->GetLargestFreeBlock();
    }
    void Init() override
    {
        ZGameData::Init();
        m_iFreeAtInit = IDraw::Instance()->GetLargestFreeBlock();
        auto* draw = static_cast<ZOldDrawBase*>(IDraw::Instance());
        m_iViewsAtInit = int(draw->ViewCount());
        m_iPageBlocksAtInit = draw->m_Pages.m_iSuperBlocks;
    }
    // Asks for a restore as the load finishes: that provider is for the next load.
    void OnLevelChangeFinish() const override { ::new (s_Provider) SNextProvider(); }
    mutable int m_iFreeAtLoadDone = 0;
    int m_iPageBlocksAtInit = 0;
    int m_iFreeAtInit = 0;
    int m_iViewsAtInit = 0;

    class SNextProvider : public ZLoadGameInfoBase {
    public:
        IInputStream* CreateStream(const char*) override { return nullptr; }
    };
    alignas(SNextProvider) static inline unsigned char s_Provider[sizeof(SNextProvider)];
};

// Hands the probe out as the scene's game data and notes when the scene database asks.
class SProbeFactory : public ZGameDataFactory {
public:
    explicit SProbeFactory(ZGameData* data) : m_pData(data) {}
    void CreateGameData() override
    {
        Steps().push_back("game data made");
        g_pGameData = m_pData;
    }
    void DestroyGameData() override
    {
        Steps().push_back("game data deleted");
        g_pGameData = nullptr;
    }
    ZGameData* m_pData;
};

TEST(SceneLoadOrder, ArchivesAreReleasedOnceTheObjectsExist)
{
    TempDir dir;
    const std::string install = dir / "pc";
    SProcessResult r = RunPython({FixturePath("scenekit/kitinstall.py"), "geomfiles", install});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The loose support file differs from the archive's copy.
    ASSERT_TRUE(WriteFile(install + "/Scenes/KITSCENE/KitScene.sup", "the disc's support file"));
    ASSERT_TRUE(DiscOpen(install.c_str()));

    TestSysInterface system;
    system.SetOption("ProjectPath", "host0:");   // as the program's options set both
    system.m_ProjectPath = "host0:";
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    Steps().clear();
    {
        SRecordingFiles files;
        TestRender draw;
        SProbeGameData gameData;
        SProbeFactory factory(&gameData);
        g_pGameDataFactory = &factory;
        {
            ZEngineDataBase db("KitScene");
            db.m_pScene->Load("KitScene/KitScene");
            db.DoLoadScene();
            EXPECT_FALSE(db.SceneLoadFailed());
            EXPECT_TRUE(db.m_pScene->m_bLoaded);
            EXPECT_NE(db.m_pRoot, nullptr);
            EXPECT_EQ(std::string(db.m_pScene->m_pLoadData), "synthetic scene support file\n")
                << "the support file is read from the scene archive";
            // The geometry files' draw memory is given back before the initialisation stages, the
            // objects data's earlier: nothing is left to free when the load returns.
            EXPECT_GT(gameData.m_iFreeAtInit, gameData.m_iFreeAtLoadDone);
            // Views made since then hold their 32 KB view tables, and their camera entries the
            // draw database's page blocks taken since then.
            const int viewTables = (int(draw.Draw()->ViewCount()) - gameData.m_iViewsAtInit) * 0x8000 +
                                   (draw.Draw()->m_Pages.m_iSuperBlocks - gameData.m_iPageBlocksAtInit) *
                                       int(draw.Draw()->m_Pages.SuperBlockBytes());
            EXPECT_EQ(draw.Draw()->GetLargestFreeBlock() + viewTables, gameData.m_iFreeAtInit);
            EXPECT_EQ(static_cast<void*>(ZLoadGameInfoBase::m_Instance), static_cast<void*>(SProbeGameData::s_Provider))
                << "a provider registered as the load finishes is left for the next load";
            ZLoadGameInfoBase::DestroyInstance();
            // The scene's texts come with it: the database holds a resource collection from its
            // construction on, and the load fills it from the scene's .loc.
            ASSERT_NE(db.m_pResources, nullptr);
            const char* title = db.m_pResources->GetResourceText("Menu/Title");
            EXPECT_STREQ(title ? title : "<none>", "Synthetic");
            db.FreeSceneMemory();
        }
        g_pGameDataFactory = nullptr;
        const std::vector<std::string> expected = {
            "game data made",
            "all removed",
            "scene archive, 1 registered",
            "big file GeomFiles: kit geometry file, 2 registered",
            "all removed",
            "objects made: 0 registered, support \"the disc's support file\", geometry <absent>",
            "all removed",
            "game data deleted",
        };
        EXPECT_EQ(Steps(), expected);
    }
    DiscClose();
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

}  // namespace
}  // namespace kvntest
