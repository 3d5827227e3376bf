#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "host/input/sysinput.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::TestSysInterface;

// A class tree of test classes in a factory of its own.
struct STestClass {
    unsigned m_Id = 0xDEAD;
    unsigned m_Mask = 0xDEAD;
    ZGEOMCLASSINFO m_Info;
    STestClass(const char* name, unsigned number, const char* parent)
        : m_Info(name, 16, number, parent, &m_Id, &m_Mask, nullptr)
    {
    }
    bool IsA(const STestClass& d) const { return (m_Id & d.m_Mask) == d.m_Id; }
};

void AssignIds(ZFactory<ZGEOM>& geoms)
{
    ZFactory<ZBaseConRout> routines;
    ZSysInterface::CreateGeomClassInfoData(geoms);
    ZSysInterface::CalcClassInfoNrs(geoms, routines);
    ZSysInterface::CalcDeriveIds(geoms);
}

TEST(FoundationSysInterfaceClassIds, ExampleTrees)
{
    // Three children under the root, one grandchild under the child with id 2.
    ZFactory<ZGEOM> geoms;
    STestClass root("ZGEOM", 0, nullptr);
    STestClass a("A", 0x10, "zgeom");  // parent names compare without regard to case
    STestClass b("B", 0x20, "ZGEOM");
    STestClass c("C", 0x30, "ZGEOM");
    STestClass g("G", 0x40, "B");
    STestClass orphan("Orphan", 0x50, "Nowhere");
    for (STestClass* k : {&root, &a, &b, &c, &g, &orphan})
        ASSERT_TRUE(k->m_Info.Register(geoms));
    AssignIds(geoms);
    EXPECT_EQ(root.m_Id, 0u);
    EXPECT_EQ(root.m_Mask, 0u);
    // Children are inserted at the head of their parent's list in ascending code order, so the
    // list runs in descending code order: C, B, A.
    EXPECT_EQ(c.m_Id, 1u);
    EXPECT_EQ(b.m_Id, 2u);
    EXPECT_EQ(a.m_Id, 3u);
    for (STestClass* k : {&a, &b, &c})
        EXPECT_EQ(k->m_Mask, 3u);
    EXPECT_EQ(g.m_Id, 6u);
    EXPECT_EQ(g.m_Mask, 7u);
    EXPECT_TRUE(g.IsA(b));
    EXPECT_FALSE(g.IsA(a));
    EXPECT_FALSE(g.IsA(c));
    EXPECT_TRUE(g.IsA(root));
    EXPECT_FALSE(b.IsA(g));
    EXPECT_EQ(orphan.m_Id, 0xDEADu);  // parent not found: never numbered
    EXPECT_EQ(g.m_Info.m_pParent, &b.m_Info);
}

TEST(FoundationSysInterfaceClassIds, MaskWidthFollowsTheChildCount)
{
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        ZFactory<ZGEOM> geoms;
        STestClass root("ZGEOM", 0, nullptr);
        root.m_Info.Register(geoms);
        std::vector<STestClass*> children;
        const char* names[] = {"K1", "K2", "K3", "K4"};
        for (int i = 0; i < n; ++i) {
            children.push_back(new STestClass(names[i], 0x100u + i, "ZGEOM"));
            children.back()->m_Info.Register(geoms);
        }
        AssignIds(geoms);
        for (STestClass* k : children) {
            EXPECT_EQ(k->m_Mask, n == 1 ? 1u : 7u);
            delete k;
        }
    }
    EXPECT_EQ(SClassInfoHolder::GetMaskWidth(0), 0u);
    EXPECT_EQ(SClassInfoHolder::GetMaskWidth(4), 3u);
    EXPECT_EQ(SClassInfoHolder::GetMaskWidth(255), 8u);
}

TEST(FoundationSysInterfaceClassIds, RegistrationNumberingAndInstanceCounts)
{
    ZFactory<ZGEOM> geoms;
    STestClass first("First", 0x21, "ZGEOM");
    STestClass same("Same", 0x21, "ZGEOM");
    STestClass other("Other", 0x11, "ZGEOM");
    EXPECT_TRUE(first.m_Info.Register(geoms));
    EXPECT_FALSE(same.m_Info.Register(geoms));  // the first registration of a number wins
    EXPECT_TRUE(other.m_Info.Register(geoms));
    EXPECT_EQ(geoms.FindById(0x21), &first.m_Info);
    // Both land in bucket 1, newest first.
    auto c = geoms.Begin();
    EXPECT_EQ(c.m_iBucket, 1);
    EXPECT_EQ(c.m_pRecord, &other.m_Info);
    c = geoms.Next(c);
    EXPECT_EQ(c.m_pRecord, &first.m_Info);
    EXPECT_TRUE(geoms.Next(c) == geoms.End());

    ZFactory<ZBaseConRout> routines;
    ZROUTCLASSINFO full("ZGEOM_Action", 32, "Action", "ZGEOM", 0x10, "ZGEOM_Action", nullptr);
    ZROUTCLASSINFO shortName("ZGEOM_Action", 32, "Action", "ZGEOM", 0x10, "Action", nullptr);
    ZROUTCLASSINFO again("ZGEOM_Action", 32, "Action", "ZGEOM", 0x10, "Action", nullptr);
    EXPECT_TRUE(full.Register(routines));
    EXPECT_TRUE(shortName.Register(routines));
    EXPECT_FALSE(again.Register(routines));
    EXPECT_EQ(routines.Find("Action"), &shortName);
    EXPECT_EQ(routines.Find("ZGEOM_Action"), &full);
    EXPECT_EQ(routines.Find("action"), nullptr);  // names compare exactly

    first.m_Info.m_lInstanceCount = 5;
    full.m_lInstanceCount = 3;
    ZSysInterface::CalcClassInfoNrs(geoms, routines);
    EXPECT_EQ(other.m_Info.m_nClassInfoNr, 0);
    EXPECT_EQ(first.m_Info.m_nClassInfoNr, 1);
    EXPECT_GE(full.m_nClassInfoNr, 2);  // routines continue after the geoms
    ZSysInterface::ResetClassInstanceCount(geoms, routines);
    EXPECT_EQ(first.m_Info.m_lInstanceCount, 0u);
    EXPECT_EQ(full.m_lInstanceCount, 0u);
}

TEST(FoundationSysInterface, ConstructionRegistersAndAssignsTheProgramsClasses)
{
    {
        TestSysInterface system;
        EXPECT_EQ(g_pSysInterface, &system);
        EXPECT_STREQ(system.m_ScenesName, "SCENES");
        EXPECT_EQ(ZGEOM::m_Id, 0u);
        EXPECT_EQ(ZGEOM::m_Mask, 0u);
        EXPECT_EQ(system.m_lFrameCount, 1u);
        EXPECT_TRUE(system.m_bWantBlood);
        EXPECT_EQ(system.m_iHeroControlMode, -1);
        EXPECT_FLOAT_EQ(system.m_afProgressBarRect[1], 0.48f);
    }
    EXPECT_EQ(g_pSysInterface, nullptr);
}

TEST(FoundationSysInterface, RandomNumbers)
{
    TestSysInterface system;
    system.SRand(0, __FILE__, __LINE__);
    EXPECT_TRUE(system.m_bSRandDone);
    EXPECT_EQ(system.Rand(__FILE__, __LINE__), 0);
    EXPECT_EQ(system.Rand(__FILE__, __LINE__), 269);
    system.SRand(12345, __FILE__, __LINE__);
    uint32_t seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 69069u + 1u;
        const int expected = static_cast<int>((seed >> 8) & 0x7FFF);
        if (i % 3 == 0) {
            EXPECT_EQ(system.Rand(__FILE__, __LINE__), expected);
        } else if (i % 3 == 1) {
            EXPECT_FLOAT_EQ(system.FRand(__FILE__, __LINE__), expected / 32768.0f);
        } else {
            EXPECT_FLOAT_EQ(system.FRand1(__FILE__, __LINE__), (expected - 16384) / 16384.0f);
        }
    }
}

class FoundationSysInterfaceOptions : public ::testing::Test {
protected:
    void SetUp() override { g_GlobalCom.Clear(); }
    void TearDown() override { g_GlobalCom.Clear(); }
    void Set(const char* name, const char* value) { m_System.SetOption(name, value); }
    TestSysInterface m_System;
};

TEST_F(FoundationSysInterfaceOptions, StoreAndLookUp)
{
    const char* value = "unchanged";
    EXPECT_FALSE(m_System.GetOption("NoBlood", &value));
    EXPECT_EQ(value, nullptr);
    Set("NoBlood", "");
    EXPECT_TRUE(m_System.GetOption("noblood", &value));  // names ignore case
    EXPECT_STREQ(value, "");
    Set("NoBlood", "later");
    EXPECT_TRUE(m_System.GetOption("NoBlood", &value));
    EXPECT_STREQ(value, "later");
    m_System.RemoveOption("NoBlood");
    EXPECT_FALSE(m_System.GetOption("NoBlood"));
}

TEST_F(FoundationSysInterfaceOptions, ParseOptionsTable)
{
    Set("DefaultScene", "\"M00_main.gms\"");
    Set("NoBlood", "");
    Set("HeroControlMode", "2");
    Set("TextureResolution", "abc");  // not a number: 0
    Set("AutoExit", "2.5");
    Set("ProjectPath", "host0:/Tesker");
    Set("TexturePath", "P:/tex");
    Set("ScenesPath", "Levels");
    Set("GamepadMode", "");
    Set("CharacterViewer", "");
    Set("Viewer", "");  // evaluated after CharacterViewer: wins
    m_System.m_iTextureResolution = 7;
    ZSysInput::m_lFlags = 0;
    m_System.ParseOptions();
    EXPECT_STREQ(m_System.m_DefaultScene, "M00_main.gms");
    EXPECT_FALSE(m_System.m_bWantBlood);
    EXPECT_EQ(m_System.m_iHeroControlMode, 2);
    EXPECT_EQ(m_System.m_iTextureResolution, 0);
    EXPECT_FLOAT_EQ(m_System.m_fAutoExit, 2.5f);
    EXPECT_STREQ(m_System.m_ProjectPath, "host0:\\Tesker\\Final\\");
    EXPECT_STREQ(m_System.m_TexturePath, "P:\\tex\\");
    EXPECT_STREQ(m_System.m_ScenesName, "Levels");
    EXPECT_EQ(ZSysInput::m_lFlags & ZSysInput::kFlagGamepadMode, 1u);
    EXPECT_EQ(m_System.m_eRunMode, eRunModeSceneViewer);

    Set("DefaultScene", "\"");  // one double quote stays as it is
    Set("RawProjectPath", "C:/raw");  // after ProjectPath: wins, without "Final"
    Set("ProjectFile", "\"level.prj\" extra");
    Set("ConfigFile", "%USERPROFILE%\\/keys.cfg");
    m_System.m_UserFolderName = "Tesker";
    m_System.ParseOptions();
    EXPECT_STREQ(m_System.m_DefaultScene, "");  // ProjectFile clears it
    EXPECT_STREQ(m_System.m_ProjectFile, "level.prj");
    EXPECT_STREQ(m_System.m_ProjectPath, "C:\\raw\\");
    EXPECT_TRUE(m_System.m_bRawProjectPath);
    EXPECT_STREQ(m_System.m_ConfigFile, "\\Tesker\\keys.cfg");
    m_System.RemoveOption("ProjectFile");
    m_System.ParseOptions();
    EXPECT_STREQ(m_System.m_DefaultScene, "\"");
}

TEST_F(FoundationSysInterfaceOptions, PathBuilders)
{
    m_System.m_ProjectPath = "host0:\\Tesker\\Final\\";
    EXPECT_STREQ(m_System.ProjectName(), "Tesker");
    EXPECT_STREQ(m_System.DatabasePath(), "P:\\Tesker");
    EXPECT_STREQ(m_System.TexturePath(), "P:\\Tesker\\TextureMaps");
    EXPECT_STREQ(m_System.WorldPath(), "host0:\\Tesker\\Final\\Geometry");
    EXPECT_STREQ(m_System.MastersPath(), "host0:\\Tesker\\Final\\Geometry/Masters");
    EXPECT_STREQ(m_System.ScenesPath(), "host0:\\Tesker\\Final\\SCENES");
    EXPECT_STREQ(m_System.LocalePath(), "host0:\\Tesker\\Final\\Locale");
    Set("Locale", "de");
    EXPECT_STREQ(m_System.LocalePath(), "host0:\\Tesker\\Final\\Locale\\de");
    EXPECT_STREQ(m_System.CorrectSceneFileName("host0:a.gms"), "host0:a.gms");
    EXPECT_STREQ(m_System.CorrectSceneFileName("a.gms"), "host0:\\Tesker\\Final\\SCENES\\a.gms");
    EXPECT_STREQ(m_System.CorrectSceneFileName(""), "");
    m_System.m_ProjectPath = "host0:";
    EXPECT_STREQ(m_System.ProjectName(), "");
    EXPECT_STREQ(m_System.DatabasePath(), "");
    m_System.m_TexturePath = "T:\\maps";
    EXPECT_STREQ(m_System.TexturePath(), "T:\\maps\\TextureMaps");

    MYSTR path("a/b");
    ZSysInterface::NormalizePath(path);
    EXPECT_STREQ(path, "a\\b\\");
    MYSTR empty;
    ZSysInterface::NormalizePath(empty);
    EXPECT_STREQ(empty, "");
}

TEST(FoundationSysInterface, TimeMultiplierAndFrameClock)
{
    TestSysInterface system;
    EXPECT_FLOAT_EQ(system.Set_TimeMultiplier(0.5f), 1.0f);
    system.Lock_TimeMultiplier();
    system.Lock_TimeMultiplier();
    EXPECT_FLOAT_EQ(system.Set_TimeMultiplier(2.0f), 0.5f);
    EXPECT_FLOAT_EQ(system.Get_TimeMultiplier(), 0.5f);
    system.Unlock_TimeMultiplier();
    system.Set_TimeMultiplier(2.0f);
    EXPECT_FLOAT_EQ(system.Get_TimeMultiplier(), 0.5f);
    system.Unlock_TimeMultiplier();
    system.Unlock_TimeMultiplier();  // stays at 0
    system.Set_TimeMultiplier(2.0f);
    EXPECT_FLOAT_EQ(system.Get_TimeMultiplier(), 2.0f);

    ZEngineDataBase database("test");
    system.SetEngineData(&database);
    EXPECT_FLOAT_EQ(system.StepFrameTime(), 34 / 1024.0f);
    EXPECT_EQ(system.m_FrameTime.secs, 34);
    database.m_bPaused = true;
    EXPECT_FLOAT_EQ(system.StepFrameTime(), 0.0f);  // paused: the frame clock stands still
    EXPECT_FLOAT_EQ(system.StepFrameTime(), 0.0f);
    EXPECT_EQ(system.m_FrameTime.secs, 34);
    database.m_bPaused = false;
    system.StepFrameTime();
    EXPECT_EQ(system.m_FrameTime.secs, 68);
    EXPECT_EQ(system.m_ActualTime.secs, 136);
    system.SetEngineData(nullptr);
}

}  // namespace

namespace {

// The system object's clocks and random state go through the serializer as saved games do.
class SClockRecord : public ZSerializable {
public:
    explicit SClockRecord(ZSysInterface& system) : m_rSystem(system) {}
    void ExchangeObject(ISerializerStream& stream) override { m_rSystem.LoadSave(stream); }
    ZSysInterface& m_rSystem;
};

TEST(FoundationSysInterface, ClocksRoundTripThroughThePackedFormat)
{
    using S = ISerializerStream;
    kvntest::StringOutput control;
    TestSysInterface saved;
    saved.m_SystemTime.secs = 1024 * 60;
    saved.m_fRealTimeDelta = 1.0f / 60;
    saved.m_PrevActualTime.secs = 100;
    saved.m_ActualTime.secs = 117;
    saved.m_FurtherTime.secs = 90;
    saved.m_lFrameCount = 777;
    saved.m_FrameTime.secs = 80;
    saved.m_PrevFrameTime.secs = 63;
    saved.m_fDeltaFrameTime = 0.5f;
    saved.m_FrameTimeOffset.secs = -37;
    saved.m_fCycSec = 294912000.0f;
    saved.SRand(4242, __FILE__, __LINE__);
    {
        SClockRecord record(saved);
        ZPackedOutput out(control, nullptr, S::EType(3), S::EContent(1), false);
        out.Exchange("system", record);
        out.End();
    }
    kvntest::StringInput source(control.data, 100);
    ZInputStream input(source);
    TestSysInterface loaded;
    SClockRecord record(loaded);
    ZPackedInput in(input, nullptr);
    in.Exchange("system", record);
    in.End();
    EXPECT_FALSE(in.IsFailed());
    EXPECT_EQ(loaded.m_SystemTime.secs, 1024 * 60);
    EXPECT_FLOAT_EQ(loaded.m_fRealTimeDelta, 1.0f / 60);
    EXPECT_EQ(loaded.m_PrevActualTime.secs, 100);
    EXPECT_EQ(loaded.m_ActualTime.secs, 117);
    EXPECT_EQ(loaded.m_FurtherTime.secs, 90);
    EXPECT_EQ(loaded.m_lFrameCount, 777u);
    EXPECT_EQ(loaded.m_FrameTime.secs, 80);
    EXPECT_EQ(loaded.m_PrevFrameTime.secs, 63);
    EXPECT_FLOAT_EQ(loaded.m_fDeltaFrameTime, 0.5f);
    EXPECT_EQ(loaded.m_FrameTimeOffset.secs, -37);
    EXPECT_FLOAT_EQ(loaded.m_fCycSec, 294912000.0f);
    EXPECT_EQ(loaded.m_lRandSeed, 4242u);
    EXPECT_TRUE(loaded.m_bSRandDone);
    EXPECT_EQ(loaded.Rand(__FILE__, __LINE__), saved.Rand(__FILE__, __LINE__));
}

}  // namespace
