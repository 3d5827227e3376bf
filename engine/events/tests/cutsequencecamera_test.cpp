// The cut-sequence camera's cuts as Python's struct writes them (tests/fixtures/cutscamera.py):
// plain and extended chunk headers, damaged chunks refused with one line, the camera's place,
// orientation and field of view against the fixture's interpolation, the end of a one-key cut,
// the player's camera mode pushed and popped around playing, and the full-screen fade's alpha at
// the ends of its fades.
#include "engine/events/cutsequencecamera.h"
#include "engine/events/cutsequencecuts.h"
#include "engine/events/fadefullscreen.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::EventsTest;

// Runs the fixture script and returns the bytes of the file it wrote. An empty file name is for
// commands that write several files, which the caller then reads itself. Failures are recorded
// without stopping, since a fatal assertion cannot be used in a function that returns a value.
std::string Fixture(const std::vector<std::string>& args, kvntest::TempDir& dir, const std::string& file)
{
    std::vector<std::string> all = {kvntest::FixturePath("cutscamera.py")};
    all.insert(all.end(), args.begin(), args.end());
    const kvntest::SProcessResult r = kvntest::RunPython(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    if (!file.empty())
        EXPECT_TRUE(kvntest::ReadFile(dir / file, &bytes));
    return bytes;
}

// Gives null when the container does not fit its bounds or holds no cuts; CutsRead accepts that.
// The container must stay alive while the result is in use, as it does in the callers.
const CHUNKFILE* Cuts(const std::string& container)
{
    const CHUNKFILE* root = CHUNKFILE::Bounded(container.data(), container.size());
    return root ? root->FindChild(kCutsChunk) : nullptr;
}

// The two header forms differ only in how the chunk is wrapped, so one set of expectations serves
// for both.
TEST(CutSequenceCuts, PlainAndExtendedHeadersReadTheSameTwoCuts)
{
    kvntest::TempDir dir;
    for (const char* kind : {"plain", "extended"}) {
        SCOPED_TRACE(kind);
        const std::string bytes = Fixture({"chunk", dir / "c.bin", kind}, dir, "c.bin");
        uint32_t count = 0;
        SCut* cuts = CutsRead(Cuts(bytes), &count);
        // Stops the test if the cuts were not read, before the array is indexed.
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(cuts[0].m_lKeys, 3u);
        EXPECT_EQ(cuts[0].m_lFadeIn, 10u);
        EXPECT_EQ(cuts[0].m_lFadeOutColor, 0x00405060u);
        EXPECT_EQ(cuts[0].m_lBackColor, 0x00112233u);
        EXPECT_FLOAT_EQ(cuts[0].m_fFar, 900.0f);
        EXPECT_TRUE(cuts[0].m_bFog);
        EXPECT_FALSE(cuts[0].m_bFlag10000);
        EXPECT_TRUE(cuts[1].m_bFlag10000);
        EXPECT_EQ(cuts[1].m_lKeys, 2u);
        // Cut 1's last key is at frame 40, which is why the playing test below finds its end just
        // after that frame.
        EXPECT_EQ(cuts[1].KeyFrame(1), 40u);
        EXPECT_FLOAT_EQ(cuts[1].Key(1).m_vPos[2], 8.0f);
        EXPECT_FLOAT_EQ(cuts[1].Key(1).m_fFOV, 1.1f);
        // The array belongs to the caller, who frees it with delete[].
        delete[] cuts;
    }
}

// A damaged chunk is refused as a whole, with one line in the log. A cut with no keys is not
// damage: both cuts are read and nothing is logged.
TEST(CutSequenceCuts, DamagedChunksGiveNoCutsAndOneLine)
{
    kvntest::TempDir dir;
    Fixture({"damaged", dir.path()}, dir, "");
    struct SCase {
        const char* name;
        uint32_t cuts;
        int lines;
    };
    const SCase cases[] = {{"version1", 0, 1}, {"count-past-end", 0, 1}, {"keys-past-end", 0, 1},
                           {"short-header", 0, 1}, {"zero-keys", 2, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        ASSERT_TRUE(kvntest::ReadFile(dir / (std::string(c.name) + ".bin"), &bytes));
        hosttest::LogCapture log;
        // Starts at a value no case expects, so a reader that left the count unwritten would be
        // noticed.
        uint32_t count = 99;
        SCut* cuts = CutsRead(Cuts(bytes), &count);
        EXPECT_EQ(count, c.cuts);
        EXPECT_EQ(log.Count("cut sequence: "), c.lines) << log.All();
        if (c.cuts) {
            // The empty cut has no key array at all, so a user must check m_lKeys first. Cut 1 is
            // still read properly after it, its first key at frame 20.
            EXPECT_EQ(cuts[0].m_lKeys, 0u);
            EXPECT_EQ(cuts[0].m_pKeys, nullptr);
            EXPECT_EQ(cuts[1].KeyFrame(0), 20u);
        }
        delete[] cuts;
    }
    // A missing chunk is the same as no cuts: null comes back and the count is set to 0.
    uint32_t count = 5;
    EXPECT_EQ(CutsRead(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

// The cut is 100 long with fades of 10 at both ends, so it fades in over 0 to 10 and out over 90
// to 100. Alpha falls from 255 to 0 and later rises back.
TEST(CutSequenceCuts, FadeAlphaAtTheEndsOfItsFades)
{
    SCut cut{};
    cut.m_lKeys = 100;
    cut.m_lFadeIn = 10;
    // The colour's own top byte is ignored: AA becomes FF at frame 0, where the fade sets the
    // alpha.
    cut.m_lFadeInColor = 0xAA102030;
    cut.m_lFadeOut = 10;
    cut.m_lFadeOutColor = 0x00405060;
    struct SCase {
        float e;
        bool drawn;
        uint32_t color;
        bool over;
    };
    // Half-way through either fade the alpha is 127.5, which comes out as 7F fading in and 80
    // fading out. At 50 nothing is drawn, but the fade is not over because the fade-out is still
    // to come; it is over only past 100.
    const SCase cases[] = {{0.0f, true, 0xFF102030, false},  {5.0f, true, 0x7F102030, false},
                           {10.0f, true, 0x00102030, false}, {50.0f, false, 0, false},
                           {90.0f, true, 0x00405060, false}, {95.0f, true, 0x80405060, false},
                           {100.0f, true, 0xFF405060, false}, {100.5f, false, 0, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.e);
        uint32_t color = 0;
        bool over = false;
        EXPECT_EQ(CutsFadeColor(cut, c.e, &color, &over), c.drawn);
        // The colour has a meaning only when something is drawn.
        if (c.drawn)
            EXPECT_EQ(color, c.color);
        EXPECT_EQ(over, c.over);
    }
    SCut plain{};
    plain.m_lKeys = 10;
    uint32_t color = 0;
    bool over = false;
    EXPECT_FALSE(CutsFadeColor(plain, 1.0f, &color, &over));
    EXPECT_TRUE(over) << "a cut without fades ends its fade at once";
}

class CutSequenceCameraEvent : public EventsTest {
protected:
    // The extra data goes onto the camera before the event is added, because the event has its
    // cuts read by the time Add returns.
    ZCAMERA* MakeCamera(const std::string& extra)
    {
        auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("CutCam", ZCAMERA::m_OldClassInfo.m_lKey, false));
        if (!extra.empty())
            GiveExtraData(camera, extra);
        return camera;
    }
    // The inverse of the tick conversion, at 1024 ticks and 25 frames a second: 205 ticks are
    // frame 5.005. The script is given these same values, so both sides interpolate at the same
    // point.
    static float Frames(int32_t ticks) { return float(ticks) * (1.0f / 1024.0f) * 25.0f; }
};

// The script works out position, orientation and field of view independently, and the camera must
// agree at each of seven times spread over both cuts.
TEST_F(CutSequenceCameraEvent, PlaysTheKeysAsTheFixtureInterpolatesThem)
{
    kvntest::TempDir dir;
    ZCAMERA* camera = MakeCamera(Fixture({"chunk", dir / "c.bin"}, dir, "c.bin"));
    auto* event = Add<ZCutSequenceCamera>(camera, "CutSequenceCamera");
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->m_nCuts, 2u);
    kvntest::STestGeom* requester = Object(m_pRoot, "Requester");
    // Its number is left alone, so it logs as routine0, the name looked for at the end.
    ASSERT_NE(requester->AddEvent("GeomTestRoutine"), nullptr);
    event->Command(ZCutSequenceCamera::s_msgStartScene.Id(), requester);
    ASSERT_TRUE(event->m_bRunning);
    // The first cut's settings are applied by the start message itself, before any update.
    EXPECT_EQ(camera->m_lBackColor, 0x00112233u) << "cut 0's settings";
    EXPECT_FALSE(camera->m_lFlags & ZCAMERA::kFogDisabled);

    const int32_t ticks[] = {0, 205, 410, 600, 1000, 1230, 1500};
    std::vector<std::string> args = {"oracle"};
    char text[32];
    for (int32_t t : ticks) {
        // Nine significant digits are enough for a float to survive the trip through text
        // unchanged.
        std::snprintf(text, sizeof text, "%.9g", double(Frames(t)));
        args.push_back(text);
    }
    std::vector<std::string> all = {kvntest::FixturePath("cutscamera.py")};
    all.insert(all.end(), args.begin(), args.end());
    const kvntest::SProcessResult oracle = kvntest::RunPython(all);
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    std::istringstream lines(oracle.out);
    for (int32_t t : ticks) {
        SCOPED_TRACE(t);
        At(t);
        event->FrameUpdate();
        // Each time gives 14 numbers, in the order the times were passed: the first is not
        // compared, then come 3 for the position, 9 for the matrix and 1 for the field of view.
        double want[14];
        for (double& w : want)
            lines >> w;
        float matrix[9], position[3];
        camera->m_pBaseGeom->GetMatPos(matrix, position);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(position[i], want[1 + i], 1e-4) << i;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(matrix[i], want[4 + i], 1e-4) << i;
        EXPECT_NEAR(camera->GetFOV(), want[13], 1e-4);
    }
    // Frame 36.6 lies in the second cut, so its settings must have replaced the first's, including
    // the flag that only cut 1 carries.
    EXPECT_EQ(event->m_iCut, 1u);
    EXPECT_EQ(camera->m_lBackColor, 0x00445566u) << "cut 1's settings";
    EXPECT_TRUE(camera->m_lFlags & ZCAMERA::kFogDisabled);
    EXPECT_TRUE(camera->m_lFlags & 0x10000u);

    const unsigned short cutEnd = Msg("CutEnd");
    kvntest::STestGeom::Log().clear();
    At(1640);   // frame 40.04: past the last key of the last cut
    event->FrameUpdate();
    EXPECT_FALSE(event->m_bRunning);
    const auto& log = kvntest::STestGeom::Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "routine0:Command(" + std::to_string(cutEnd) + ")"), log.end());
}

TEST_F(CutSequenceCameraEvent, AOneKeyCutEndsAtItsKey)
{
    // One cut of one key at frame 3.
    std::string data(8 + 52 + 56, '\0');
    const uint32_t head[2] = {2, 1};
    std::memcpy(&data[0], head, 8);
    const uint32_t one = 1, frame = 3;
    std::memcpy(&data[8], &one, 4);
    // Offset 60 is 8 + 52, the start of the key, whose first field is its frame.
    std::memcpy(&data[60], &frame, 4);
    // The size counts the 8 bytes of this header too: 8 + 116 = 124. The enclosing chunk adds 16
    // of its own, making 140.
    const uint32_t header[2] = {uint32_t(kCutsChunk), uint32_t(8 + data.size())};
    std::string chunk(reinterpret_cast<const char*>(header), 8);
    chunk += data;
    const uint32_t root[4] = {0x10, 0x80000000u | uint32_t(16 + chunk.size()), uint32_t(16 + chunk.size()), 1};
    ZCAMERA* camera = MakeCamera(std::string(reinterpret_cast<const char*>(root), 16) + chunk);
    auto* event = Add<ZCutSequenceCamera>(camera, "CutSequenceCamera");
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->m_nCuts, 1u);
    // Playback starts at the first key's frame, so the only key is reached at the first update.
    event->Command(ZCutSequenceCamera::s_msgActivate.Id(), nullptr);
    EXPECT_TRUE(event->m_bRunning);
    event->FrameUpdate();
    EXPECT_FALSE(event->m_bRunning);
    // One past the last cut, which is how a finished playback leaves the index.
    EXPECT_EQ(event->m_iCut, 1u);
}

// While it plays, the camera becomes the camera listener and the player's listener is cleared.
// Stopping brings the old player listener back, unless it was deleted meanwhile.
TEST_F(CutSequenceCameraEvent, TheSoundListenersAreTakenAndTheSavedOneComesBackOnlyWhileItLives)
{
    kvntest::TempDir dir;
    ZCAMERA* camera = MakeCamera(Fixture({"chunk", dir / "c.bin"}, dir, "c.bin"));
    auto* event = Add<ZCutSequenceCamera>(camera, "CutSequenceCamera");
    ASSERT_NE(event, nullptr);
    ZDllSound sound;
    ZDllSound* savedSound = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed);
        ZGEOM* ears = Object(m_pRoot, removed ? "GoneEars" : "Ears");
        sound.SetPlayerListener(*ears);
        event->Command(ZCutSequenceCamera::s_msgActivate.Id(), nullptr);
        EXPECT_EQ(sound.GetPlayerListener(), nullptr);
        EXPECT_EQ(sound.GetCameraListener(), camera);
        if (removed)
            ZGEOM::Delete(ears);   // the player's listener goes while the cut sequence plays
        // The event must find out whether the saved listener still exists before restoring it. In
        // the second pass it does not, and the module has to stay without one.
        event->Command(ZCutSequenceCamera::s_msgDeactivate.Id(), nullptr);
        EXPECT_EQ(sound.GetPlayerListener(), removed ? nullptr : ears);
    }
    m_pSys->m_pSoundModule = savedSound;
}

// Playing pushes mode 1 onto the player's camera stack and stopping pops it, except over mode 5,
// where neither happens. A push without its pop, or the reverse, would leave the player in the
// wrong mode.
TEST_F(CutSequenceCameraEvent, ThePlayersCameraModeIsPushedWhilePlayingUnlessItIsFive)
{
    kvntest::TempDir dir;
    ZCAMERA* camera = MakeCamera(Fixture({"chunk", dir / "c.bin"}, dir, "c.bin"));
    auto* event = Add<ZCutSequenceCamera>(camera, "CutSequenceCamera");
    ASSERT_NE(event, nullptr);
    auto* hero = static_cast<ZTesker3*>(m_pRoot->CreateGeom("Hero", ZTesker3::kClass, false));
    ASSERT_NE(hero, nullptr);
    ZTK3Camera modes;
    // The controller and the game data are locals, while the hero belongs to the scene. Both
    // pointers are therefore taken back at the end of the test.
    hero->m_pCameraController = &modes;
    ZTK3GameData data;
    data.SetPlayer(hero, 0);
    ZGameData* previous = g_pGameData;
    g_pGameData = &data;
    // Over the console camera, the scope and a closet: the stack is as it was afterwards.
    for (int mode : {1, 3, 5}) {
        SCOPED_TRACE(mode);
        const int32_t before[ZTK3Camera::kModes] = {mode, 1, 0, 0, 0};
        std::copy(std::begin(before), std::end(before), modes.m_eCameraModeStack);
        event->Command(ZCutSequenceCamera::s_msgActivate.Id(), nullptr);
        ASSERT_TRUE(event->m_bRunning);
        // Starting from {3, 1, 0, 0, 0} the stack becomes {1, 3, 1, ...}. From {5, 1, 0, 0, 0} it
        // is unchanged, so the second entry is still 1.
        EXPECT_EQ(modes.GetCameraMode(), mode == 5 ? 5 : 1);
        EXPECT_EQ(modes.m_eCameraModeStack[1], mode == 5 ? 1 : mode);
        event->Command(ZCutSequenceCamera::s_msgDeactivate.Id(), nullptr);
        EXPECT_FALSE(event->m_bRunning);
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), modes.m_eCameraModeStack));
    }
    g_pGameData = previous;
    hero->m_pCameraController = nullptr;
}

// A camera without usable cuts still gets its event, but the event asks for no updates and ignores
// a start.
TEST_F(CutSequenceCameraEvent, NoChunkOrVersionOneIsInert)
{
    kvntest::TempDir dir;
    Fixture({"damaged", dir.path()}, dir, "");
    std::string version1;
    ASSERT_TRUE(kvntest::ReadFile(dir / "version1.bin", &version1));
    for (const std::string& extra : {std::string(), version1}) {
        ZCAMERA* camera = MakeCamera(extra);
        auto* event = Add<ZCutSequenceCamera>(camera, "CutSequenceCamera");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->m_nCuts, 0u);
        EXPECT_FALSE(Updating(event));
        event->Command(ZCutSequenceCamera::s_msgStartScene.Id(), nullptr);
        EXPECT_FALSE(event->m_bRunning);
    }
}

// The cameras of a scene share one fade object. Its reference is kept in the scene's
// "rFadeFullScreen" value, where the second camera finds it instead of making another.
TEST_F(CutSequenceCameraEvent, TheFadeGeomIsSharedAndFollowsTheCut)
{
    kvntest::TempDir dir;
    const std::string bytes = Fixture({"chunk", dir / "c.bin"}, dir, "c.bin");
    ZCAMERA* camera = MakeCamera(bytes);
    auto* event = Add<ZCutSequenceCamera>(camera, "CutSequenceCamera");
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event->m_pFade, nullptr);
    int fadeRef = 0;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("rFadeFullScreen", &fadeRef));
    EXPECT_EQ(unsigned(fadeRef), event->m_pFade->GetRef());
    auto* second = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("CutCam2", ZCAMERA::m_OldClassInfo.m_lKey, false));
    GiveExtraData(second, bytes);
    auto* other = Add<ZCutSequenceCamera>(second, "CutSequenceCamera");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_pFade, event->m_pFade);

    event->Command(ZCutSequenceCamera::s_msgStartScene.Id(), nullptr);
    uint32_t color = 0;
    // Cut 0 fades in over 10 frames, so the alpha is full at frame 0 and has reached 0 at frame
    // 10. The colour depends only on the frame passed in, so no update is needed.
    EXPECT_TRUE(event->m_pFade->Colour(Frames(0), &color));
    EXPECT_EQ(color, 0xFF102030u);
    EXPECT_TRUE(event->m_pFade->Colour(10.0f, &color));
    EXPECT_EQ(color >> 24, 0u);
    event->Command(ZCutSequenceCamera::s_msgDeactivate.Id(), nullptr);
    // Frame 1 would lie within the fade-in, so false here can come only from the stop.
    EXPECT_FALSE(event->m_pFade->Colour(1.0f, &color)) << "a stop ends the fade";
}

}  // namespace
