// The parameter animation event on a camera, over the keys of tests/fixtures/rtanim.py with its
// Python evaluation as the oracle.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/zparamanim.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/scenefixture.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// Each camera gets the same key data from param.bin, and Anim then adds the event to it. The
// script runs for the suite, and its text output holds the expected values.
class EventsParamAnim : public EventsTest {
protected:
    static void SetUpTestSuite() { s_pFixture = new SceneFixture("rtanim.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        EventsTest::SetUp();
        ASSERT_TRUE(s_pFixture->Ok());
        m_Extra = s_pFixture->File("param.bin");
    }
    ZCAMERA* Camera(const char* name)
    {
        auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
        // The keys must be attached before the event is added: a camera without them loses the
        // event at once, as the last test shows.
        GiveExtraData(camera, m_Extra);
        return camera;
    }
    ZParamAnim* Anim(ZGEOM* geom, bool loop, const std::function<void(ZParamAnim&)>& more = {})
    {
        return Add<ZParamAnim>(geom, "ParamAnim", [&](ZParamAnim& a) {
            a.m_bLoop = loop;
            a.m_fFPS = 30.0f;
            a.m_bRunOffscreen = true;
            // Runs after the defaults so that a test can override them.
            if (more)
                more(a);
        });
    }

    static SceneFixture* s_pFixture;
    std::string m_Extra;
};

SceneFixture* EventsParamAnim::s_pFixture = nullptr;

TEST_F(EventsParamAnim, CameraKeysReachTheCameraAsThePythonModelSays)
{
    std::istringstream in(s_pFixture->Out());
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        // Word 1 is the tick, 2 the loop flag, 3 the rate, 5 the frame, 6 the field of view and 7
        // the back colour.
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // param TICKS LOOP FPS -> FRAME v1 v2, at 30 frames per second from a positive time
        if (w.empty() || w[0] != "param" || w[3] != "30.0" || std::stoi(w[1]) < 0 || w[5] == "-1")
            continue;
        SCOPED_TRACE(line);
        // Starting at 5000 instead of 0 shows that playback counts from the tick of the first
        // frame update, not from the clock's zero.
        At(5000);
        ZCAMERA* camera = Camera("Cam");
        ZParamAnim* anim = Anim(camera, w[2] == "1");
        ASSERT_NE(anim, nullptr);
        anim->FrameUpdate();
        EXPECT_EQ(anim->m_tStartTime.secs, 5000);
        At(5000 + std::stoi(w[1]));
        anim->FrameUpdate();
        // The key holds radians and GetFOV gives degrees, hence the factor 180 / pi.
        EXPECT_NEAR(camera->GetFOV(), std::stof(w[6]) * 57.295776f, 1e-3f);
        EXPECT_EQ(camera->m_lBackColor, static_cast<uint32_t>(std::stof(w[7])));
        camera->Delete();
        ++checked;
    }
    // Guards the filter above: if it skipped every line, the loop would pass without checking
    // anything.
    EXPECT_EQ(checked, 7);
}

TEST_F(EventsParamAnim, PauseShiftsByThePausedTimeAndFrameMessagesCountAt25)
{
    ZCAMERA* camera = Camera("Cam");
    At(1000);
    ZParamAnim* anim = Anim(camera, true);
    ASSERT_NE(anim, nullptr);
    anim->FrameUpdate();
    ASSERT_EQ(anim->m_tStartTime.secs, 1000);
    At(1300);
    anim->Command(Msg("Pause"), nullptr);
    At(1800);
    anim->Command(Msg("UnPause"), nullptr);
    // The pause lasted from 1300 to 1800, so the start moves by 500 ticks from 1000 to 1500.
    EXPECT_EQ(anim->m_tStartTime.secs, 1500);
    // The clock is set back on purpose; the pose depends only on the distance from the start time.
    // 100 ticks are about 2.93 frames at 30 fps.
    At(1600);   // 100 ticks into the animation, as if never paused
    anim->FrameUpdate();
    EXPECT_NEAR(camera->GetFOV(), 1.5859375f * 57.295776f, 1e-3f);

    const int32_t frames = 50;
    anim->Command(2058, const_cast<int32_t*>(&frames));
    EXPECT_EQ(anim->m_fStartOffset, 2.0f);   // 50 / 25, though the animation runs at 30
    anim->Command(2059, const_cast<int32_t*>(&frames));
    EXPECT_EQ(anim->m_fEndTime, 2.0f);
}

TEST_F(EventsParamAnim, EndTimesAndTheEndOfASingleRun)
{
    struct {
        float endTime;
        bool loop, deleteOnEnd;
        int32_t at;          // ticks after the start
        // Whether the camera is expected to be inactive after the update. It is not looked at when
        // the event deletes the camera.
        bool ended;
    } cases[] = {
        {0.0f, false, false, 1000, false},   // 0: until the playback ends (frame 30 at 30 fps)
        {0.0f, false, false, 1100, true},
        {-1.0f, true, false, 100000, false},   // a loop without an end time runs on
        {0.5f, true, false, 512, false},
        {0.5f, true, false, 513, true},
        {0.0f, false, true, 1100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endTime << " " << c.loop << " " << c.at);
        ZCAMERA* camera = Camera("Cam");
        // The first update takes tick 1 as the start, so `at` is exactly the elapsed time. An end
        // time of 0.5 s is 512 ticks: 512 elapsed still plays and 513 has ended. With end time 0
        // the 30 frames last 1024 ticks, which lies between 1000 and 1100.
        At(1);
        ZParamAnim* anim = Anim(camera, c.loop, [&](ZParamAnim& a) {
            a.m_fEndTime = c.endTime;
            a.m_bDeleteOnEnd = c.deleteOnEnd;
        });
        ASSERT_NE(anim, nullptr);
        anim->FrameUpdate();
        At(1 + c.at);
        anim->Call(ZEventBase::kFrameUpdate, nullptr, 0);
        if (c.deleteOnEnd) {
            // Both `camera` and `anim` are gone here, so the geom is looked up by name and the
            // rest of the loop body is skipped.
            EXPECT_EQ(m_pRoot->FindGeom("Cam"), nullptr);
            continue;
        }
        EXPECT_EQ(Inactive(camera), c.ended);
        camera->Delete();
    }
}

TEST_F(EventsParamAnim, StartMessageWakesTheGeomAndTheCameraRoomSwitchesUpdates)
{
    ZCAMERA* camera = Camera("Cam");
    const unsigned short go = Msg("GoParams");
    ZParamAnim* anim = Anim(camera, true, [&](ZParamAnim& a) {
        a.m_bRunOffscreen = false;
        a.m_msgStart = go;
    });
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(Updating(anim));
    EXPECT_TRUE(camera->WantCameraMsg());
    anim->Command(2054, nullptr);
    EXPECT_TRUE(Updating(anim));
    anim->Command(2053, nullptr);
    EXPECT_FALSE(Updating(anim));
    // With the updates already off and the geom asleep, the start message has to bring back both.
    camera->MakeInactive();
    At(700);
    anim->Command(go, nullptr);
    EXPECT_FALSE(Inactive(camera));
    EXPECT_TRUE(Updating(anim));
    // The message itself sets the start time and applies the first key; no frame update runs in
    // between.
    EXPECT_EQ(anim->m_tStartTime.secs, 700);
    EXPECT_NEAR(camera->GetFOV(), 57.295776f, 1e-3f);   // the first key at once
}

TEST_F(EventsParamAnim, ASaveGameKeepsItsTimesInSeconds)
{
    At(0);
    // The saved event differs from the loaded one in its loop flag, delete flag and times, so a
    // value that loading left alone would show.
    ZParamAnim* saved = Anim(Camera("Cam"), false, [](ZParamAnim& a) {
        a.m_bDeleteOnEnd = true;
        a.m_fStartOffset = 0.5f;
        a.m_fEndTime = 2.0f;
    });
    ASSERT_NE(saved, nullptr);
    // Set by hand to distinct values, so that a mix-up of start and pause time would be noticed.
    saved->m_tStartTime.secs = 300;
    saved->m_tPauseTime.secs = 200;
    saved->m_Anim.m_fFrameNr = 7.5f;
    const std::string bytes = SaveGame(*saved);

    ZParamAnim* loaded = Anim(Camera("Other"), true);
    ASSERT_NE(loaded, nullptr);
    LoadGame(bytes, *loaded);
    EXPECT_TRUE(loaded->m_bDeleteOnEnd);
    EXPECT_EQ(loaded->m_tStartTime.secs, 300);
    EXPECT_EQ(loaded->m_tPauseTime.secs, 200);
    // Seconds stay seconds: only level data gives frames.
    EXPECT_EQ(loaded->m_fStartOffset, 0.5f);
    EXPECT_EQ(loaded->m_fEndTime, 2.0f);
    EXPECT_EQ(loaded->m_fFPS, 30.0f);
    EXPECT_FALSE(loaded->m_bLoop);
    // The loop flag and the rate are held both by the event and by its playback, and the two
    // copies must agree after loading.
    EXPECT_FALSE(loaded->m_Anim.m_bLoop);
    EXPECT_EQ(loaded->m_Anim.m_fFps, 30.0f);
    EXPECT_EQ(loaded->m_Anim.m_fFrameNr, 7.5f);
    EXPECT_EQ(loaded->m_Anim.m_lStartFrameNo, saved->m_Anim.m_lStartFrameNo);
    EXPECT_EQ(loaded->m_Anim.m_lEndFrameNo, saved->m_Anim.m_lEndFrameNo);
    // The playback's channels are rebuilt from the camera's keys: it plays as the saved one.
    At(400);
    // Both playbacks are run at the same tick and must return exactly the same value, which needs
    // equal channels as well as equal fields.
    const float want = saved->m_Anim.Run(TIMETYPE(400));
    EXPECT_EQ(loaded->m_Anim.Run(TIMETYPE(400)), want);
}

TEST_F(EventsParamAnim, LevelDataGivesItsTimesInFramesOfItsOwnRate)
{
    // A level-data stream (its properties are read by the scene loader; here it carries none).
    ZSerializable nothing;
    const std::string level = SaveGame(nothing, ISerializerStream::CONTENT_SCENEPROPERTIES);
    const struct {
        // A rate of 0 would divide by zero, so it is replaced by 25 before the conversion: 15 and
        // 60 frames then give 0.6 s and 2.4 s, against 0.5 s and 2 s at 30.
        float fps, wantFps;
    } cases[] = {{30.0f, 30.0f}, {0.0f, 25.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        ZParamAnim anim;
        anim.m_fFPS = c.fps;
        anim.m_fStartOffset = 15.0f;
        anim.m_fEndTime = 60.0f;
        ZMemoryInputStream in(level.data(), static_cast<unsigned>(level.size()));
        ZPackedInput reader(in, nullptr);
        // The content type is what separates this case from a save game, whose times are already
        // in seconds and must not be divided again.
        ASSERT_EQ(reader.GetContent(), ISerializerStream::CONTENT_SCENEPROPERTIES);
        EXPECT_TRUE(anim.PostLoad(reader));
        EXPECT_EQ(anim.m_fFPS, c.wantFps);
        EXPECT_FLOAT_EQ(anim.m_fStartOffset, 15.0f / c.wantFps);
        EXPECT_FLOAT_EQ(anim.m_fEndTime, 60.0f / c.wantFps);
    }
}

TEST_F(EventsParamAnim, BackColourOfAKey)
{
    // The fraction is dropped and the result is held within 0 to 0xFFFFFF, with NaN giving 0. In
    // C++ converting a negative, too large or NaN float straight to an unsigned integer is
    // undefined, so the range has to be settled first. 0xFF8040 survives unchanged because a float
    // holds 24-bit integers exactly.
    const struct {
        float value;
        uint32_t colour;
    } cases[] = {{0.0f, 0}, {100.7f, 100}, {-3.0f, 0}, {float(0xFF8040), 0xFF8040}, {1e9f, 0xFFFFFF},
                 {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZParamAnim::BackColorOfKey(c.value), c.colour) << c.value;
}

TEST_F(EventsParamAnim, AGeomWithoutPrimitiveOrKeysLosesTheEvent)
{
    // This object has the keys but is no camera; the one below is a camera without keys. Either
    // lack is enough for AddEvent to return null.
    STestGeom* plain = Object(m_pRoot, "Plain");
    GiveExtraData(plain, m_Extra);
    EXPECT_EQ(plain->AddEvent("ParamAnim"), nullptr);
    auto* bare = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Bare", ZCAMERA::kClass, false));
    EXPECT_EQ(bare->AddEvent("ZGEOM_ParamAnim"), nullptr);
}

}  // namespace
