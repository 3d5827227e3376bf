// Saved games restored by the scene load of the kit's sample scene: a provider is consumed by
// the load that uses it however the load ends, and an image whose values fail partway leaves
// the scene as a fresh load makes it.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysfile.h"
#include "engine/render/drawbase.h"
#include "tests/support/testrender.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kvntest {
namespace {

// Blocks asked of the providers (the count outlives them: the load ends a provider).
int g_nOpened = 0;

class SCountingProvider : public SImageProvider {
public:
    using SImageProvider::SImageProvider;
    IInputStream* CreateStream(const char* name) override
    {
        ++g_nOpened;
        return SImageProvider::CreateStream(name);
    }
};

// The kit scene with one of its load failures.
enum class EFault { None, NoPrims, ShortObjects, DamagedObjects, NoProperties };

class SFaultyScene : public CMemorySceneDatabase {
public:
    SFaultyScene(const SMemorySceneFiles& files, EFault fault) : CMemorySceneDatabase(files), m_eFault(fault) {}
    int32_t GetPrimsSize() override { return m_eFault == EFault::NoPrims ? -1 : CMemorySceneDatabase::GetPrimsSize(); }

private:
    EFault m_eFault;
};

class SceneLoadGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Files.MakeSample(20));
        m_Render.Attach();
        m_Render.Draw()->InitAllocation();   // the save memory comes from draw memory
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
        Reset();
    }

    void TearDown() override
    {
        ZLoadGameInfoBase::DestroyInstance();
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
        g_pGlobalCom = m_pOldStore;
        Reset();
    }

    static void Reset()
    {
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
    }

    static bool LoadFailed()
    {
        bool failed = false;
        return g_GlobalCom.GetVal("bLoadGameFailed", &failed) && failed;
    }

    // Every record of the loaded scene in tree order: name, place, bounds and flags.
    static std::string Dump(ZEngineDataBase& db)
    {
        std::ostringstream out;
        ZGEOM* root = db.m_pRoot;
        const ZBaseGeom* cursor = root ? root->m_pBaseGeom : nullptr;
        for (const ZBaseGeom* r = cursor; r; r = root->RecurGetNext(&cursor)) {
            out << r->DisplayName() << " control " << std::hex << (r->m_lControl & ~0x3000000u) << std::dec;
            for (const float* a : {r->m_Pos, r->m_Cen, r->m_Size})
                out << " " << a[0] << "," << a[1] << "," << a[2];
            out << " radius " << r->m_fRadius << "\n";
        }
        return out.str();
    }

    // Names and places only: what a restore visibly brings back.
    static std::string Places(ZEngineDataBase& db)
    {
        std::ostringstream out;
        ZGEOM* root = db.m_pRoot;
        const ZBaseGeom* cursor = root ? root->m_pBaseGeom : nullptr;
        for (const ZBaseGeom* r = cursor; r; r = root->RecurGetNext(&cursor))
            out << r->DisplayName() << " " << r->m_Pos[0] << "," << r->m_Pos[1] << "," << r->m_Pos[2] << "\n";
        return out.str();
    }

    static SImage Save(ZEngineDataBase& db)
    {
        StringOutput control, data;
        EXPECT_TRUE(db.SaveGame(control, data));
        return {control.data, data.data};
    }

    // Moves every object below the root.
    static void Change(ZEngineDataBase& db)
    {
        ZGEOM* root = db.m_pRoot;
        const ZBaseGeom* cursor = root->m_pBaseGeom;
        int i = 0;
        for (ZBaseGeom* r = root->m_pBaseGeom; r; r = root->RecurGetNext(&cursor), ++i) {
            if (r == root->m_pBaseGeom)
                continue;
            const float p[3] = {float(i), 7.0f, -3.0f};
            r->SetPos(p);
            r->SetControl(0x400, 0);
        }
    }

    // Every database is made at the same cycle count, so that each takes the same random seed.
    void SameSeed() { m_System.m_lCycles = 0; }

    // A fresh load's dump and image, and the image of the same scene changed.
    void Reference()
    {
        SameSeed();
        CMemorySceneDatabase db(m_Files);
        ASSERT_TRUE(db.AllocSequence(nullptr));
        m_Fresh = Dump(db);
        m_FreshImage = Save(db);
        const std::string freshPlaces = Places(db);
        Change(db);
        m_Changed = Places(db);
        m_ChangedImage = Save(db);
        ASSERT_NE(m_Changed, freshPlaces);
        db.FreeSceneMemory();
        Reset();
    }

    SMemorySceneFiles m_Files;
    kvntest::TestRender m_Render;
    TestSysInterface m_System;
    CGlobalCom* m_pOldStore = nullptr;
    std::string m_Fresh, m_Changed;
    SImage m_FreshImage, m_ChangedImage;
};

// The provider lives in static storage: the load runs its destructor, nothing frees it.
void Register(const SImage& image)
{
    g_nOpened = 0;
    alignas(SCountingProvider) static unsigned char s_Storage[sizeof(SCountingProvider)];
    auto* provider = ::new (s_Storage) SCountingProvider(image);
    provider->SetFilenames("control", "data");
}

TEST_F(SceneLoadGame, AnIntactImageIsRestoredByTheLoad)
{
    Reference();
    Register(m_ChangedImage);
    SameSeed();
    CMemorySceneDatabase db(m_Files);
    ASSERT_TRUE(db.AllocSequence(nullptr));
    EXPECT_EQ(g_nOpened, 2);
    EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr);
    EXPECT_FALSE(db.m_bRestoringGame);
    EXPECT_FALSE(LoadFailed());
    EXPECT_EQ(Places(db), m_Changed);
    db.FreeSceneMemory();
}

// Game data that asks for a restore while the load finishes (after the load used its own
// provider): that provider is the next load's.
class SLateRestore : public ZGameData {
public:
    explicit SLateRestore(const SImage& image) : m_rImage(image) {}
    int GetAmmoEnumId(const char*) override { return 0; }
    void OnLevelChangeFinish() const override { Register(m_rImage); }

private:
    const SImage& m_rImage;
};

TEST_F(SceneLoadGame, AProviderRegisteredLateInTheLoadIsKeptForTheNextLoad)
{
    Reference();
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "restoring a saved game" : "a fresh load");
        if (restoring)
            Register(m_ChangedImage);
        SLateRestore gameData(m_ChangedImage);
        g_pGameData = &gameData;
        SameSeed();
        CMemorySceneDatabase db(m_Files);
        const bool loaded = db.AllocSequence(nullptr);
        g_pGameData = nullptr;
        ASSERT_TRUE(loaded);
        EXPECT_NE(ZLoadGameInfoBase::m_Instance, nullptr);
        ZLoadGameInfoBase::DestroyInstance();
        db.FreeSceneMemory();
        Reset();
    }
}

// Whichever way a load fails, its provider is gone and the blocks it read are dropped: the next
// load starts fresh instead of restoring the same saved game again.
TEST_F(SceneLoadGame, AFailedLoadConsumesItsProvider)
{
    Reference();
    const struct {
        const char* what;
        EFault fault;
    } cases[] = {
        {"support file missing", EFault::None},   // DoLoadScene without a file object: no .sup
        {"prims file missing", EFault::NoPrims},
        {"objects file too short", EFault::ShortObjects},
        {"objects file damaged", EFault::DamagedObjects},
        {"property stream unreadable", EFault::NoProperties},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SMemorySceneFiles files = m_Files;
        if (c.fault == EFault::ShortObjects)
            files.gms.resize(5);
        if (c.fault == EFault::DamagedObjects)
            files.gms.resize(files.gms.size() / 2);
        if (c.fault == EFault::NoProperties)
            files.prp.clear();
        Register(m_ChangedImage);
        {
            SameSeed();
            SFaultyScene db(files, c.fault);
            if (c.fault == EFault::None) {
                ASSERT_EQ(g_pSysFile, nullptr);
                db.DoLoadScene();
                EXPECT_EQ(g_nOpened, 0);
            } else {
                EXPECT_FALSE(db.AllocSequence(nullptr));
                EXPECT_EQ(g_nOpened, 2);
            }
            EXPECT_TRUE(db.m_bLoadFailed);
            EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr);
            EXPECT_FALSE(db.m_bRestoringGame);
            EXPECT_EQ(db.m_pSavedControl, nullptr);
            db.FreeSceneMemory();
        }
        Reset();
        const int opened = g_nOpened;
        SameSeed();
        CMemorySceneDatabase db(m_Files);
        ASSERT_TRUE(db.AllocSequence(nullptr));
        EXPECT_EQ(g_nOpened, opened);
        EXPECT_EQ(Dump(db), m_Fresh);
        EXPECT_FALSE(LoadFailed());
        db.FreeSceneMemory();
        Reset();
    }
}

// Values cut off inside the data block (framed and compressed anew by Python's zlib, so the
// frames and the zlib stream are sound): the exchange fails partway through the objects.
TEST_F(SceneLoadGame, AnImageThatFailsPartwayLeavesTheSceneAsAFreshLoad)
{
    Reference();
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "data", m_ChangedImage.data));
    const std::string script = FixturePath("crcframes.py");
    SProcessResult r = RunPython({script, "check", dir / "data", dir / "data.content"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunPython({script, "inflate", dir / "data.content", dir / "values"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string values;
    ASSERT_TRUE(ReadFile(dir / "values", &values));
    ASSERT_GT(values.size(), 400u);
    ASSERT_TRUE(WriteFile(dir / "values.cut", values.substr(0, values.size() * 2 / 3)));
    r = RunPython({script, "deflate", dir / "values.cut", dir / "cut.content"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunPython({script, "frame", dir / "cut.content", dir / "cut"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SImage damaged{m_ChangedImage.control, ""};
    ASSERT_TRUE(ReadFile(dir / "cut", &damaged.data));

    Register(damaged);
    SameSeed();
    CMemorySceneDatabase db(m_Files);
    ASSERT_TRUE(db.AllocSequence(nullptr));
    EXPECT_TRUE(LoadFailed());
    EXPECT_FALSE(db.m_bRestoringGame);
    EXPECT_EQ(db.m_pSavedControl, nullptr);
    EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr);
    EXPECT_EQ(Dump(db), m_Fresh);
    const SImage again = Save(db);
    EXPECT_TRUE(again.control == m_FreshImage.control && again.data == m_FreshImage.data)
        << "the scene saves as a fresh load of it does";
    db.FreeSceneMemory();
}

}  // namespace
}  // namespace kvntest
