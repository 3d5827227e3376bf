// The scene database and its frame: the no-draw countdown, frozen updates, the ref lock, the
// deferred call, the start-up scene name, small services, and the automatic exit of a whole
// program run.
#include "engine/scene/tests/scenetestsupport.h"

#include "engine/foundation/globalcom.h"
#include "engine/render/render.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/scene.h"
#include "engine/foundation/tests/childtest.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include <string>
#include <vector>

namespace {

using kvntest::SceneTest;
using kvntest::SceneTrace;
using Trace = std::vector<std::string>;

class SRender : public ZRender {
public:
    void Update() override { SceneTrace().push_back("draw"); }
    void Flip() override {}
    void DrawMouse(int) override {}
};

class SGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
    void PreFrameUpdate() override { SceneTrace().push_back("pre"); }
    void PostFrameUpdate() override { SceneTrace().push_back("post"); }
};

class SceneEngineFrame : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_pSys->m_pRenderList = &m_Render;
        g_pGameData = &m_GameData;
    }
    void TearDown() override
    {
        g_pGameData = nullptr;
        m_pSys->m_pRenderList = nullptr;
        SceneTest::TearDown();
    }

    SRender m_Render;
    SGameData m_GameData;
};

TEST_F(SceneEngineFrame, TheFirstThreeFramesDrawNothingAndTheThirdIsTheFirstFrame)
{
    kvntest::STraceEvent* event = Raise(ZEventBase::kFrameUpdate, "e");
    event->m_OnFrame = [this](kvntest::STraceEvent&) { EXPECT_FALSE(m_pSys->RefsLocked()); };
    const Trace updates = {"pre", "e:Frame", "post"};
    Trace drawn = updates;
    drawn.push_back("draw");
    const int noDraw[] = {2, 1, -1, -1};
    for (int frame = 0; frame < 4; ++frame) {
        SceneTrace().clear();
        m_pDb->MainLoop(true);
        EXPECT_EQ(SceneTrace(), frame < 3 ? updates : drawn) << "frame " << frame + 1;
        EXPECT_EQ(m_pDb->m_iNoDrawFrames, noDraw[frame]);
        EXPECT_TRUE(m_pSys->RefsLocked());
    }
    SceneTrace().clear();
    m_pDb->MainLoop(false);  // the caller's render flag
    EXPECT_EQ(SceneTrace(), updates);

    // A frame that begins at 0 reports the first frame and draws when asked to.
    m_pDb->m_iNoDrawFrames = 0;
    SceneTrace().clear();
    m_pDb->MainLoop(true);
    EXPECT_EQ(SceneTrace(), drawn);
    EXPECT_EQ(m_pDb->m_iNoDrawFrames, -1);
}

// The frame count the updates see over the countdown and two drawn frames, from a count of 58
// (this render does not count its frames, so the drawn ones stay). After a saved game was applied
// the undrawn frames count as the saving run's drawn frames did; at a fresh start they do not.
TEST_F(SceneEngineFrame, AfterARestoredGameTheUndrawnFramesAdvanceTheFrameCount)
{
    kvntest::STraceEvent* event = Raise(ZEventBase::kFrameUpdate, "e");
    std::vector<uint32_t> seen;
    event->m_OnFrame = [&](kvntest::STraceEvent&) { seen.push_back(m_pSys->m_lFrameCount); };
    const struct {
        bool restored;
        std::vector<uint32_t> counts;
    } cases[] = {{true, {58, 59, 60, 61, 61}}, {false, {58, 58, 58, 58, 58}}};
    for (const auto& c : cases) {
        m_pDb->m_iNoDrawFrames = 3;
        m_pDb->m_bCountUndrawnFrames = c.restored;
        m_pSys->m_lFrameCount = 58;
        seen.clear();
        for (int frame = 0; frame < 5; ++frame)
            m_pDb->MainLoop(true);
        EXPECT_EQ(seen, c.counts) << (c.restored ? "restored" : "fresh");
        EXPECT_FALSE(m_pDb->m_bCountUndrawnFrames) << "a later countdown (a movie's) counts nothing";
    }
}

TEST_F(SceneEngineFrame, FrozenUpdatesStillDraw)
{
    Raise(ZEventBase::kFrameUpdate, "e");
    m_pDb->m_iNoDrawFrames = -1;
    m_pDb->m_bFreezeUpdates = true;
    SceneTrace().clear();
    m_pDb->MainLoop(true);
    EXPECT_EQ(SceneTrace(), (Trace{"draw"}));
}

TEST_F(SceneEngineFrame, TheDeferredCallRunsOnceAtTheEndOfTheFrame)
{
    struct SCall : ZEndOfFrameCall {
        void Call() override { SceneTrace().push_back("deferred"); }
    } call;
    m_pDb->m_iNoDrawFrames = -1;
    m_pDb->m_pEndOfFrameCall = &call;
    m_pDb->m_pSaveObject = reinterpret_cast<ZSaveClass*>(&call);
    m_pDb->MainLoop(true);
    EXPECT_EQ(SceneTrace(), (Trace{"pre", "post", "draw", "deferred"}));
    EXPECT_EQ(m_pDb->m_pEndOfFrameCall, nullptr);
    EXPECT_EQ(m_pDb->m_pSaveObject, nullptr);  // cleared by every frame whose updates run
    SceneTrace().clear();
    m_pDb->MainLoop(true);
    EXPECT_EQ(SceneTrace(), (Trace{"pre", "post", "draw"}));
}

TEST_F(SceneEngineFrame, StartUpLoadsTheSceneNamedBeforeASemicolon)
{
    ZEngineDataBase* db = m_pDb;
    delete db;
    // The load runs at once; without a file object there is no support file, so it stops there.
    m_pDb = new ZEngineDataBase("M05/M05_main.gms;renamed.gms");
    m_pDb->StartUp();
    EXPECT_STREQ(m_pDb->m_pScene->Name(), "M05\\M05_main.gms");
    EXPECT_STREQ(m_pDb->GetSceneName(), "SCENES\\M05\\M05_main.gms");
    EXPECT_TRUE(m_pDb->SceneLoadFailed());
    EXPECT_FALSE(m_pDb->m_pScene->m_bLoaded);

    delete m_pDb;
    m_pDb = new ZEngineDataBase("plain.gms");
    m_pDb->StartUp();
    EXPECT_STREQ(m_pDb->m_pScene->Name(), "plain.gms");
    EXPECT_STREQ(m_pDb->GetSceneName(), "SCENES\\plain.gms");
}

TEST(SceneRequests, TheSceneObjectTellsWhatIsPending)
{
    ZScene scene;
    EXPECT_EQ(scene.GetToDo(), ZScene::eNothing);
    scene.Unload();  // nothing loaded: nothing to do
    EXPECT_EQ(scene.GetToDo(), ZScene::eNothing);
    scene.Load("a/b.gms");
    EXPECT_EQ(scene.GetToDo(), ZScene::eLoad);
    EXPECT_STREQ(scene.Name(), "a\\b.gms");
    scene.LoadDoneNotify(new char[4]);
    EXPECT_EQ(scene.GetToDo(), ZScene::eNothing);
    scene.Load("next.gms");
    EXPECT_EQ(scene.GetToDo(), ZScene::eChange);
    scene.Unload();
    EXPECT_EQ(scene.GetToDo(), ZScene::eUnload);
    scene.UnloadDoneNotify();
    EXPECT_EQ(scene.GetToDo(), ZScene::eNothing);
    std::string longName(400, 'x');
    scene.Load(longName.c_str());
    EXPECT_EQ(std::strlen(scene.Name()), ZScene::kNameSize - 1u);
}

TEST_F(SceneEngineFrame, SmallServices)
{
    m_pDb->m_lNextAnimId = 0xFFFFFFFFu;
    EXPECT_EQ(m_pDb->GetNextAnimId(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pDb->GetNextAnimId(), 1u);

    m_pDb->EnableResources();
    EXPECT_FALSE(m_pDb->ResourcesDisabled());
    m_pDb->DisableResources();
    EXPECT_TRUE(m_pDb->ResourcesDisabled());
    m_pDb->EnableResources();
    m_pDb->EnableResources();
    EXPECT_EQ(m_pDb->m_iResourcesDisabled, 0);

    uint8_t* statics = new uint8_t[64];
    m_pDb->m_pStaticBuffer = statics;
    m_pDb->m_lStaticSize = 64;
    m_pDb->DeleteCheck(statics + 10);  // inside the static buffer: kept
    m_pDb->DeleteCheck(nullptr);
    m_pDb->DeleteCheck(new uint8_t[8]);  // freed (the leak checker would see it otherwise)
    m_pDb->m_pStaticBuffer = nullptr;
    delete[] statics;

    m_pDb->LockMinMax();
    EXPECT_TRUE(m_pDb->MinMaxLocked());
    m_pDb->UnlockMinMax();
    EXPECT_FALSE(m_pDb->MinMaxLocked());
    EXPECT_EQ(ZEngineDataBase::GetGlobalCom(), g_pGlobalCom);
}

// The automatic exit ends the process at once in the first frame whose actual time is past
// AutoExit x 1,024 ticks. At 17 ticks a frame (60 frames per second) an AutoExit of 1 s ends
// the run in frame 61 (17 x 61 = 1,037, while 17 x 60 = 1,020 is not yet past 1,024).
TEST(SceneAutoExitChild, DISABLED_CountFrames)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    kvntest::TestSysInterface sys;
    sys.m_lStepTicks = 17;
    sys.m_fAutoExit = 1.0f;
    ZEngineDataBase db("autoexit");
    for (int frame = 1; frame <= 100; ++frame) {
        sys.StepFrameTime();
        std::printf("frame %d\n", frame);
        std::fflush(stdout);
        db.MainLoop(false);
    }
    std::printf("no exit\n");
}

TEST(SceneAutoExit, TheFrameThatPassesTheTimeEndsTheProcess)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("SceneAutoExitChild.DISABLED_CountFrames");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("no exit"), std::string::npos) << r.out;
    size_t last = r.out.rfind("frame ");
    ASSERT_NE(last, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(last, 9), "frame 61\n") << r.out;
}

// An AutoExit whose tick count no time can reach (or that is no number at all, as atof gives
// for "nan") never ends the run.
TEST(SceneAutoExitChild, DISABLED_UnreachableTimes)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    for (float limit : {1e10f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        kvntest::TestSysInterface sys;
        sys.m_lStepTicks = 1 << 24;
        sys.m_fAutoExit = limit;
        ZEngineDataBase db("autoexit");
        for (int frame = 1; frame <= 100; ++frame) {
            sys.StepFrameTime();
            db.MainLoop(false);
        }
    }
    std::printf("no exit\n");
}

TEST(SceneAutoExit, TimesNoClockReachesNeverEndTheProcess)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("SceneAutoExitChild.DISABLED_UnreachableTimes");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("no exit"), std::string::npos) << r.out << r.err;
}

// The same in a whole program run: deterministic at 60 frames per second with a frame
// countdown that would quit after frame 61, the run ends by the automatic exit (no end of run
// is logged) with exit code 0.
TEST(SceneAutoExit, TheProgramExitsBeforeItsFrameCountdownEnds)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult install =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "install", dir / "pc"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    kvntest::SProcessOptions options;
    options.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}};
    kvntest::SProcessResult r =
        kvntest::RunKelvane({"--user-dir", dir / "user", "--play", "--pc-install", dir / "pc", "--deterministic",
                             "--fps", "60", "--frames", "60", "AutoExit=1"},
                            options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("start scene"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("engine run ended"), std::string::npos) << r.err;
}

}  // namespace
