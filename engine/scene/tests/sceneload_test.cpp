// Load progress: phases map into their part of the bar, and the shown value never falls back.
// Scene path resolution, and the purge of the weapon models a scene does not need.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/foundation/globalcom.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using kvntest::SceneTest;
using kvntest::StringOutput;
using kvntest::TestRender;

// Exercises the scene database's loading side: progress arithmetic, path resolution and the weapon
// prim purge run over tables of cases, then whole scenes are loaded in process from files held in
// memory. A load goes through AllocSequence and is undone by FreeSceneMemory, after which geom
// pointers taken from the scene must not be used. The loading tests share process-wide state, such
// as the default statuses and EngineGeomControl, so they set it before the database is created and
// put it back once the database's scope has closed.
class SceneLoadProgress : public SceneTest {};

// A phase's fraction is scaled into that phase's part of the bar. Phase 2 covers 0.2 to 0.45, so a
// fraction of 0.5 shows 0.2 + 0.25 * 0.5 = 0.325; phase 3 runs on to 0.99, so 0.95 shows 0.45 +
// 0.54 * 0.95 = 0.963.
TEST_F(SceneLoadProgress, PhasesMapIntoTheirRangesAndNeverGoBack)
{
    m_pDb->InitAllocSequencePercent();
    EXPECT_EQ(g_fDisplayPercentTarget, 0.0f);
    // The target is the end of the phase just reported and, unlike the shown value, can drop:
    // returning to phase 0 sets it to 0.1 while 0.325 stays on show. Fraction 0.501 of phase 2
    // works out at 0.32525, a gain of only 0.00025, so the bar does not move.
    struct {
        int status;
        float fraction;
        float shown;
        float target;
    } steps[] = {
        {0, 0.0f, 0.0f, 0.1f},   {0, 1.0f, 0.1f, 0.1f},    {1, 0.0f, 0.1f, 0.2f},
        {2, 0.5f, 0.325f, 0.45f}, {2, 0.501f, 0.325f, 0.45f},  // not more than 0.002 above
        {0, 1.0f, 0.325f, 0.1f},  // an earlier phase does not pull the bar back
        {3, 0.95f, 0.963f, 0.99f}, {3, 0.99999994f, 0.99f, 0.99f}, {5, 1.0f, 1.0f, 1.0f},
    };
    // The order of the rows matters, because the database keeps its progress from one step to the
    // next.
    for (const auto& s : steps) {
        EXPECT_NEAR(m_pDb->SetAllocSequencePercent(s.status, "ignored", s.fraction), s.shown, 1e-6)
            << s.status << " " << s.fraction;
        EXPECT_EQ(g_fDisplayPercentTarget, s.target);
    }
    // Status 6 shows nothing and changes nothing.
    EXPECT_EQ(m_pDb->SetAllocSequencePercent(6, nullptr, 0.5f), 0.0f);
    EXPECT_EQ(g_fDisplayPercentTarget, 1.0f);
    // The 0 returned for status 6 is not stored; the progress reached before it is still there
    // until the sequence is ended.
    EXPECT_NEAR(m_pDb->m_fLoadProgress, 1.0f, 1e-6);
    m_pDb->EndAllocSequencePercent();
    EXPECT_EQ(m_pDb->m_fLoadProgress, 0.0f);
}

TEST(SceneLoadPath, NamesBecomeSceneFiles)
{
    // The scenes directory is put in front unless the name already starts with it, ignoring case,
    // or names a device such as cdrom0:. A name without an extension takes the kind of the current
    // scene, in lower case: X.ZIP gives .zip. An extension that is present stays, even .txt.
    struct {
        const char* name;
        const char* scenes;
        const char* current;
        const char* path;
    } cases[] = {
        {"M05\\M05_main.gms", "SCENES", "", "SCENES\\M05\\M05_main.gms"},
        {"scenes\\M05\\M05_main.gms", "SCENES", "", "scenes\\M05\\M05_main.gms"},   // already there
        {"M05\\M05_main.gms", "host0:", "", "host0:M05\\M05_main.gms"},              // no backslash
        {"M05\\M05_main", "host0:SCENES", "x.gms", "host0:SCENES\\M05\\M05_main.gms"},
        {"M05\\M05_main", "SCENES", "SCENES\\X\\X.ZIP", "SCENES\\M05\\M05_main.zip"},
        {"cdrom0:\\A\\B.gms", "SCENES", "", "cdrom0:\\A\\B.gms"},
        {"A\\B.txt", "SCENES", "", "SCENES\\A\\B.txt"},
        {"M05\\M05_main.gms", "", "", "M05\\M05_main.gms"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ZEngineDataBase::ResolveScenePath(c.name, c.scenes, c.current).GetText(), c.path) << c.name;
}

// Weapon-prim records (handle, hash A, hash B): handle 10 twice, 11 in use, 12 carried.
class SWeaponGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
    // Counts are in records of three words, so 4 records fill the 12 words of m_aTotal and 1
    // record fills m_aUsed.
    int GetTotalWeaponPrimsCount() override { return 4; }
    unsigned* GetTotalWeaponPrims() override { return m_aTotal; }
    int GetUsedWeaponPrimsCount() override { return 1; }
    unsigned* GetUsedWeaponPrims() override { return m_aUsed; }
    unsigned m_aTotal[12] = {10, 1, 2, 11, 3, 4, 12, 5, 6, 10, 7, 8};
    unsigned m_aUsed[3] = {11, 0, 0};
};

// Logs the handles it is asked to free, in call order. The vector belongs to the test and has to
// outlive this object.
class SFreedPrims : public ZPrimControlBase {
public:
    explicit SFreedPrims(std::vector<unsigned>& freed) : m_Freed(freed) {}
    void FreePrimData(uint32_t handle) override { m_Freed.push_back(handle); }
    std::vector<unsigned>& m_Freed;
};

class ScenePurgePrims : public SceneTest {};

TEST_F(ScenePurgePrims, CarriedUsedAndRepeatedWeaponsStay)
{
    // The purge makes one call per weapon record and passes 0 for a record whose prim stays. In
    // the first row handle 10 is freed once, 11 is in use, 12 is carried and the second 10 is a
    // repeat, giving 10, 0, 0, 0.
    struct {
        const char* scene;
        bool counted;
        std::vector<unsigned> freed;
    } cases[] = {
        {"cdrom0:\\SCENES\\M03\\M03_MAIN.GMS;1", true, {10, 0, 0, 0}},
        {"cdrom0:\\SCENES\\M00\\M00_MAIN.GMS;1", true, {10, 0, 12, 0}},   // carried weapons ignored
        {"cdrom0:\\SCENES\\M03\\M03_MAIN.GMS;1", false, {}},              // nothing at all
    };
    CGlobalCom* previous = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    for (const auto& c : cases) {
        // Clearing per row keeps the last row free of the hash count set by the rows before it;
        // without that count the purge makes no calls.
        g_GlobalCom.Clear();
        if (c.counted) {
            // One carried weapon takes two values, hash A and hash B. The pair 5, 6 matches the
            // third record, handle 12.
            const int hashes[2] = {5, 6};
            g_GlobalCom.SetVal("WeaponHashesCount", 2, eCOMTypeLong);
            g_GlobalCom.SetVal("WeaponHashes", hashes, 2u, eCOMTypeLong);
        }
        m_pSys->m_DefaultScene = c.scene;
        SWeaponGameData data;
        g_pGameData = &data;
        std::vector<unsigned> freed;
        ZRenderBaseDll render;
        render.m_pPrimControl = new SFreedPrims(freed);
        g_pRenderDll = &render;
        m_pDb->PurgePrimBuffer();
        // Both globals point at locals of this loop pass, so they are reset before those go out of
        // scope.
        g_pRenderDll = nullptr;
        g_pGameData = nullptr;
        EXPECT_EQ(freed, c.freed) << c.scene << " " << c.counted;
    }
    g_GlobalCom.Clear();
    g_pGlobalCom = previous;
}

// The load sequence in process over the kit's sample scene, then the release of its memory.
TEST(SceneLoadSequence, LoadsTheSceneAndFreesItAgain)
{
    kvntest::SMemorySceneFiles files;
    ASSERT_TRUE(files.MakeSample(2));
    kvntest::TestSysInterface system;
    // Loading raises the preferred status to 5, as checked below, so these statics are set to a
    // known start here and again at the end.
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    {
        kvntest::CMemorySceneDatabase db(files);
        ASSERT_TRUE(db.AllocSequence(nullptr));
        ASSERT_NE(db.m_pRoot, nullptr);
        EXPECT_NE(db.m_pRoot->FindGeom("Hall\\Lamp"), nullptr);
        EXPECT_NE(db.m_pRoot->FindGeom("Box00001"), nullptr);
        EXPECT_NE(db.m_pRoot->FindGeom("DefaultCam"), nullptr);
        EXPECT_EQ(ZGEOM::m_PreferedStatus, 5);
        EXPECT_TRUE(db.RunTime());
        EXPECT_TRUE(db.MinMaxLocked());   // held for the life of the scene
        // The load stops at the end of phase 3's range. Ending the percent sequence would have put
        // the progress back to 0.
        EXPECT_NEAR(db.m_fLoadProgress, 0.99f, 1e-6);
        EXPECT_TRUE(system.RefsLocked());
        db.FreeSceneMemory();
        EXPECT_EQ(db.m_pRoot, nullptr);
        EXPECT_EQ(db.m_pGeomBuffer, nullptr);
        EXPECT_EQ(ZGeomBuffer::m_Instance, nullptr);
        EXPECT_EQ(db.m_pStaticBuffer, nullptr);
        EXPECT_FALSE(db.MinMaxLocked());
    }
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

// Objects are placed and given their prims by the base entries of their property stream; the
// objects left at the defaults stand at the origin unturned without a prim. A saved game of the
// loaded scene restores and saves again to the same bytes.
TEST(SceneLoadSequence, PropertyStreamPlacesObjectsAndGivesThemPrims)
{
    kvntest::SMemorySceneFiles files;
    ASSERT_TRUE(files.Make("scenekit.py' placed", "", "PlacedScene", "placed.txt"));
    std::istringstream expected(files.extra);
    float position[3], matrix[9];
    uint32_t prim = 0;
    for (float& v : position)
        expected >> v;
    for (float& v : matrix)
        expected >> v;
    expected >> prim;
    // A failed read leaves the stream failed, so this one check covers all 13 values.
    ASSERT_TRUE(expected) << files.extra;
    // Zero is the prim of an object left at its defaults, so a zero here would let the prim checks
    // pass without anything being assigned.
    ASSERT_NE(prim, 0u);
    kvntest::TestSysInterface system;
    TestRender render;
    render.Attach();
    render.Draw()->InitAllocation();   // saved games are written in draw memory
    CGlobalCom* previous = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    {
        kvntest::CMemorySceneDatabase db(files);
        ASSERT_TRUE(db.AllocSequence(nullptr));
        ZGEOM* yard = db.m_pRoot->FindGeom("Yard");
        ZGEOM* lamp = db.m_pRoot->FindGeom("Hall\\Lamp");
        ASSERT_NE(yard, nullptr);
        ASSERT_NE(lamp, nullptr);
        const ZBaseGeom* r = yard->m_pBaseGeom;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r->m_Pos[i], position[i]) << i;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(r->m_Mat[i], matrix[i]) << i;
        EXPECT_EQ(r->m_lPrim, prim);
        // The engine's unturned matrix has its ones at indices 2, 4 and 6, not on the usual
        // diagonal.
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(lamp->m_pBaseGeom->m_Mat[i], identity[i]) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lamp->m_pBaseGeom->m_Pos[i], 0.0f) << i;
        EXPECT_EQ(lamp->m_pBaseGeom->m_lPrim, 0u);

        StringOutput control, data;
        ASSERT_TRUE(db.SaveGame(control, data));
        // The image holds its own copies of both blocks, which the second save is compared with
        // later.
        const kvntest::SImage image{control.data, data.data};
        // The object is moved away first; otherwise the position check would pass even if the
        // restore changed nothing.
        const float moved[3] = {9.0f, 9.0f, 9.0f};
        yard->SetPos(moved);
        ASSERT_TRUE(kvntest::RestoreImage(db, image));
        // The record pointer from before the restore is read again, so this also expects the
        // restore to write into the existing record.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r->m_Pos[i], position[i]) << i;
        EXPECT_EQ(r->m_lPrim, prim);
        StringOutput control2, data2;
        ASSERT_TRUE(db.SaveGame(control2, data2));
        // Comparing inside EXPECT_TRUE keeps the binary blocks out of the failure output.
        EXPECT_TRUE(control2.data == image.control && data2.data == image.data) << "the saved game round-trips";
        db.FreeSceneMemory();
    }
    g_GlobalCom.Clear();
    g_pGlobalCom = previous;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

// The database's services over a loaded scene: geom refs both ways, the save/load marks of
// every record, the light table's release.
TEST(SceneDatabaseServices, RefsMarksAndTheLightTableOfTheLoadedScene)
{
    kvntest::SMemorySceneFiles files;
    ASSERT_TRUE(files.MakeSample(2));
    kvntest::TestSysInterface system;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    {
        kvntest::CMemorySceneDatabase db(files);
        ASSERT_TRUE(db.AllocSequence(nullptr));
        ZGEOM* lamp = db.m_pRoot->FindGeom("Hall\\Lamp");
        ASSERT_NE(lamp, nullptr);
        const unsigned long ref = db.GeomPtrToRef(lamp);
        EXPECT_NE(ref, 0ul);
        EXPECT_EQ(ref, lamp->GetRef());
        EXPECT_EQ(db.GeomRefToPtr(ref), lamp);
        EXPECT_EQ(db.GeomPtrToRef(nullptr), 0ul);

        // The marks are set by hand so that the clearing has something to do, on the root and on
        // an object two levels down, which shows that it reaches nested records.
        db.m_pRoot->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlChanged;
        lamp->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlChanged;
        db.ClearSaveLoadFlags();
        EXPECT_EQ(db.m_pRoot->m_pBaseGeom->m_lControl & ZBaseGeom::kControlChanged, 0u);
        EXPECT_EQ(lamp->m_pBaseGeom->m_lControl & ZBaseGeom::kControlChanged, 0u);

        db.FreeLightTable();
        EXPECT_EQ(db.m_pLightTable, nullptr);
        db.FreeSceneMemory();
        // The ref is a plain number kept from before the release. It must now resolve to null, not
        // to the freed object.
        EXPECT_EQ(db.GeomRefToPtr(ref), nullptr);
    }
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

}  // namespace

