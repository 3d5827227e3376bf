#include "engine/foundation/globalcom.h"
#include "engine/render/drawbase.h"
#include "tests/support/testrender.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/tests/savedscenetest.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <string>

namespace kvntest {
namespace {

// The engine save image of a scene built in the test, restored as the scene load does it.
class SceneEngineSave : public SavedSceneTest {
protected:
    void SetUp() override
    {
        SavedSceneTest::SetUp();
        m_Render.Attach();
        m_Render.Draw()->InitAllocation();   // the save memory comes from draw memory
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        ClearLoadFailed();
    }

    void TearDown() override
    {
        ZLoadGameInfoBase::DestroyInstance();
        ClearLoadFailed();
        g_pGlobalCom = m_pOldStore;
        SavedSceneTest::TearDown();
    }

    static void ClearLoadFailed() { g_GlobalCom.RemoveVal("bLoadGameFailed", 0); }
    static bool LoadFailed()
    {
        bool failed = false;
        return g_GlobalCom.GetVal("bLoadGameFailed", &failed) && failed;
    }

    SImage SaveImage()
    {
        StringOutput control, data;
        EXPECT_TRUE(m_pDb->SaveGame(control, data));
        return {control.data, data.data};
    }

    // Bounds as a loaded scene has them, settled under the moved-object updates that follow a
    // restore.
    void SettleBounds()
    {
        m_pRoot->CalcCenSizeRecur();
        for (int pass = 0; pass < 2; ++pass) {
            const ZBaseGeom* cursor = m_pRoot->m_pBaseGeom;
            for (ZBaseGeom* r = m_pRoot->m_pBaseGeom; r; r = m_pRoot->RecurGetNext(&cursor))
                r->UpdateMovedGeom();
        }
    }

    // Moves and deletes objects, changes event values, flags and the clocks. (Objects made now
    // would lie past the saved table, which a restore leaves as they are.)
    void ChangeScene()
    {
        unsigned deleted = 0;
        for (unsigned slot = 1; slot < kSlots; ++slot) {
            if (!m_pBuffer->SlotUsed(slot))
                continue;
            ZBaseGeom* r = m_pBuffer->Record(slot);
            const float p[3] = {float(slot), -1.0f, 2.0f};
            r->SetPos(p);
            r->SetControl(0x400, 0);
            if (ZGEOM* o = r->m_pGeom) {
                if (!o->IsA<ZGROUP>() && slot % 7 == 3 && deleted < 6) {
                    o->Delete();
                    ++deleted;
                    continue;
                }
                if (o->m_pExData && o->m_pExData->m_EventList.Count()) {
                    auto* e = static_cast<STestRoutine*>(
                        ZEventBuffer::m_Instance->ConvEventRefToPtr(o->m_pExData->m_EventList.GetValueNr(0)));
                    if (e)
                        e->m_iValue = -5;
                }
            }
        }
        m_pSys->SetTime(99999);
        m_pSys->m_lFrameCount = 4321;
    }

    TestRender m_Render;
    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(SceneEngineSave, ChangedOrFreshSceneComesBackToTheSavedDump)
{
    BuildTree(200);
    SettleBounds();
    m_pSys->SetTime(5000);
    m_pSys->m_lFrameCount = 77;
    const std::string before = Dump();
    const SImage image = SaveImage();
    EXPECT_FALSE(m_pDb->m_bSaving);
    ASSERT_EQ(Dump(), before) << "saving changes nothing in the scene";

    ChangeScene();
    ASSERT_NE(Dump(), before);
    ASSERT_TRUE(RestoreImage(*m_pDb, image));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(m_pSys->m_FrameTime.secs, 5000);
    EXPECT_EQ(m_pSys->m_lFrameCount, 77u);
    // The frames the load leaves undrawn go on from the restored count.
    EXPECT_GT(m_pDb->m_iNoDrawFrames, 0);
    EXPECT_TRUE(m_pDb->m_bCountUndrawnFrames);
    EXPECT_FALSE(LoadFailed());
    const SImage again = SaveImage();
    EXPECT_TRUE(again.control == image.control && again.data == image.data)
        << "saving the restored scene writes the same blocks";

    FreshScene();
    ASSERT_TRUE(RestoreImage(*m_pDb, image));
    EXPECT_EQ(Dump(), before);
}

// A rigid body made in play (a dropped item's) is made again by the restore before its fields are
// read, and its particles draw random numbers as it is built: the restored seed is the saved one,
// into the scene that saved it and into a fresh one.
TEST_F(SceneEngineSave, EventsMadeAgainByTheRestoreLeaveTheSavedRandomSeed)
{
    BuildTree(30);
    ZGEOM* dropped = Object(m_pRoot, "dropped");
    ZEventBase* body = dropped->AddEvent("ZGEOM_QRigidBody");
    ASSERT_NE(body, nullptr);
    m_pSys->SRand(0x1234567u, __FILE__, __LINE__);
    for (int i = 0; i < 5; ++i)
        m_pSys->Rand(__FILE__, __LINE__);
    const uint32_t seed = m_pSys->m_lRandSeed;
    const SImage image = SaveImage();
    for (bool fresh : {false, true}) {
        if (fresh)
            FreshScene();
        else
            dropped->FreeEvent(body);
        m_pSys->SRand(99u, __FILE__, __LINE__);
        ASSERT_TRUE(RestoreImage(*m_pDb, image)) << fresh;
        EXPECT_EQ(m_pSys->m_lRandSeed, seed) << fresh;
    }
}

// Python's zlib checks every CRC frame of both blocks and inflates the data block; the control
// block is the packed stream's header for a saved game (string table, content kind 1).
TEST_F(SceneEngineSave, PythonChecksTheFramesAndInflatesTheData)
{
    BuildTree(120);
    const SImage image = SaveImage();
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "control", image.control));
    ASSERT_TRUE(WriteFile(dir / "data", image.data));
    const std::string script = FixturePath("crcframes.py");
    for (const char* block : {"control", "data"}) {
        SProcessResult r = RunPython({script, "check", dir / block, dir / (std::string(block) + ".content")});
        ASSERT_EQ(r.exitCode, 0) << block << ": " << r.err;
    }
    SProcessResult r = RunPython({script, "inflate", dir / "data.content", dir / "data.inflated"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "header 78da\n") << "zlib stream at level 9";

    std::string control, inflated;
    ASSERT_TRUE(ReadFile(dir / "control.content", &control));
    ASSERT_TRUE(ReadFile(dir / "data.inflated", &inflated));
    ASSERT_GE(control.size(), 23u);
    EXPECT_EQ(control.substr(0, 14), std::string("IOPacked v0.1", 14));
    uint32_t type = 0, content = 0;
    std::memcpy(&type, control.data() + 15, 4);
    std::memcpy(&content, control.data() + 19, 4);
    EXPECT_EQ(type, 8u);
    EXPECT_EQ(content, 1u);
    EXPECT_GT(inflated.size(), 120u * 8) << "the values of 120 objects";
}

TEST_F(SceneEngineSave, DamagedImagesSetTheFailureFlagAndLeaveTheSceneAlone)
{
    BuildTree(60);
    const SImage image = SaveImage();
    const std::string before = Dump();
    auto flipped = [](std::string bytes, size_t at) {
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    const std::string controlLimit(kSaveControlLimit + 1, 'x');
    const std::string dataLimit(kSaveDataLimit + 1, 'x');
    const struct {
        const char* what;
        SImage image;
    } cases[] = {
        {"control CRC field", {flipped(image.control, 0), image.data}},
        {"control content", {flipped(image.control, 10), image.data}},
        {"control padding", {flipped(image.control, image.control.size() - 6), image.data}},
        {"control length field", {flipped(image.control, image.control.size() - 2), image.data}},
        {"data CRC field", {image.control, flipped(image.data, 1)}},
        {"data content", {image.control, flipped(image.data, 300)}},
        {"data length field", {image.control, flipped(image.data, image.data.size() - 4)}},
        {"data cut short", {image.control, image.data.substr(0, image.data.size() - 100)}},
        {"no data block", {image.control, ""}},
        {"control over its limit", {FramedBlock(controlLimit), image.data}},
        {"data over its limit", {image.control, FramedBlock(dataLimit)}},
        {"control not a saved game", {FramedBlock("IOPacked v0.0 and more"), image.data}},
    };
    for (const auto& c : cases) {
        ClearLoadFailed();
        EXPECT_FALSE(RestoreImage(*m_pDb, c.image)) << c.what;
        EXPECT_TRUE(LoadFailed()) << c.what;
        EXPECT_FALSE(m_pDb->m_bCountUndrawnFrames) << c.what;
        EXPECT_EQ(Dump(), before) << c.what;
        EXPECT_EQ(m_pDb->m_pSavedControl, nullptr) << c.what;
    }
}

TEST_F(SceneEngineSave, WithoutAProviderOrItsControlBlockNothingIsRestored)
{
    BuildTree(10);
    const SImage image = SaveImage();
    EXPECT_FALSE(m_pDb->ReadSavedGameBlocks());
    EXPECT_FALSE(RestoreImage(*m_pDb, image, "unknown"));
    EXPECT_FALSE(m_pDb->m_bRestoringGame);
    EXPECT_FALSE(LoadFailed());

    SImageProvider provider(image);
    const std::string longName(256, 'n');
    provider.SetFilenames(longName.c_str(), "data");
    EXPECT_STREQ(provider.m_szControlName, "") << "a name of more than 255 characters is refused";
    EXPECT_STREQ(provider.m_szDataName, "data");
}

// After a restore every record brings its parent's bounds up to date, except the one named
// "MOVETOCREATION".
TEST_F(SceneEngineSave, TheCreationMarkerIsNotUpdatedAfterARestore)
{
    for (const char* name : {"MOVETOCREATION", "marker"}) {
        FreshScene();
        ZGROUP* group = Group(m_pRoot, "group");
        ZBaseGeom* record = Object(group, name)->m_pBaseGeom;
        const float far[3] = {1000, 0, 0};
        std::memcpy(record->m_Pos, far, sizeof far);   // moved without telling its group
        const float size[3] = {1, 1, 1};
        std::memcpy(record->m_Size, size, sizeof size);
        record->m_fRadius = 2;
        const SImage image = SaveImage();
        const float before = group->m_pBaseGeom->m_Cen[0];
        ASSERT_TRUE(RestoreImage(*m_pDb, image)) << name;
        const bool grown = group->m_pBaseGeom->m_Cen[0] != before;
        EXPECT_EQ(grown, std::strcmp(name, "marker") == 0) << name;
    }
}

}  // namespace
}  // namespace kvntest
