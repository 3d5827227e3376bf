/*
 * Plays sounds whose records carry controllers, steps a test clock frame by frame, and checks what
 * the resulting updaters do to the sound or to its group. The Python writer produces the block
 * once per process, and the fixture installs a fresh copy for each test and looks sounds up by
 * name through their offsets. A test sets the clock to 0, starts a sound, calls the frame helper
 * with rising frame numbers and reads the sound's fields. The group and the global game data
 * outlive a single sound or case, so tests put them back themselves. The last three tests cover
 * the saved form of updater lists and the subscription to the frame-update event.
 */
#include "engine/objects/soundobject.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/gamestats.h"
#include "engine/sound/controllers.h"
#include "engine/sound/frameupdate.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/sound/updaters.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/levelcontroltest.h"

#include <cmath>
#include <set>

namespace {

// The base level control has no routine name: a level's class of the tests' own.
class SUpdaterLevelControl : public ZTK3LevelControl {};

using kvntest::SoundTest;

// The block of sounds with controller records, written once per test process.
const kvntest::SKitBlock& UpdaterBlock(const kvntest::TempDir& dir)
{
    // The lambda runs on the first call; later calls get the same block and ignore `dir`. The
    // bytes and offsets are held in memory, so they stay usable after that first test's temporary
    // directory is gone.
    static kvntest::SKitBlock s_Block = [&] {
        kvntest::SKitBlock kit;
        const std::string out = dir / "updaters.snd";
        kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("updaterblock.py"), "block", out});
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // kit. A failed run is caught by the empty-data check in SetUp.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        kit.data = kvntest::Slurp(out);
        std::istringstream offsets(kvntest::Slurp(out + ".offsets"));
        // The offsets file is pairs of a name and a number split by white space; reading ends at
        // the first pair that does not parse.
        std::string name;
        uint32_t value = 0;
        while (offsets >> name >> value)
            kit.at[name] = value;
        return kit;
    }();
    return s_Block;
}

// Stands in for the game statistics, so that a case can set the intensity percentage directly
// between two frames.
struct STestStats : ZGameStats {
    int GetIntensity() const override { return m_iPercent; }
    int m_iPercent = 0;
};

struct STestGameData : ZGameData {
    int GetAmmoEnumId(const char*) override { return 0; }
};

// Sound fixture with the updater block in place of the standard kit. Because it fills the
// inherited m_Kit, At() resolves names of this block.
class UpdaterTest : public SoundTest {
protected:
    void SetUp() override
    {
        // The base goes first: it puts the module into the system object and initializes it, which
        // must precede installing sounds.
        SoundTest::SetUp();
        m_Kit = UpdaterBlock(m_Dir);
        ASSERT_FALSE(m_Kit.data.empty());
        // The module takes ownership of the buffer, so it gets its own copy and the static block
        // stays whole for the next test.
        m_Sound.InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        m_System.SetTime(0);
        m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    ZSoundObject* Play(const char* name)
    {
        // For sounds expected to start. Cases that expect a refusal call AddSound2d themselves and
        // compare the reference with 0.
        return m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(At(name))));
    }
    // One frame at k / fps: the game clock, then the frame-update event.
    void Frame(int k, int fps)
    {
        m_System.m_fDeltaFrameTime = 1.0f / float(fps);
        // The clock counts 1/1024 s. Time is computed from k and not summed up, so rounding does
        // not build up: at 30 fps frame 1 is 34 and frame 30 is exactly 1024. The frame number is
        // absolute, so a test restarting at 1 must also set the clock back to 0. The product is
        // 64-bit to keep it from overflowing.
        m_System.SetTime(static_cast<int32_t>(int64_t(k) * 1024 / fps));
        Audio::Events::Event_FrameUpdate();
    }
    // The controller type objects, as the engine's components make them.
    ZAudioControllerManagerSingleton m_Manager;

    ZAudioType<23>::ZPacked* Group()
    {
        // The cast is unchecked, so the record at this offset must be of type 23. At() throws if
        // the writer gave no such name.
        return static_cast<ZAudioType<23>::ZPacked*>(m_Sound.GetPackedObject(At("group_env")));
    }
};

// Delay 1 s, attack 2 s to 0.5 x 0.8, hold 0 (100,000 s): 0.8 until 1 s, linear to 0.4 at 3 s.
float EnvelopeReference(float t)
{
    if (t <= 1.0f)
        return 0.8f;
    if (t >= 3.0f)
        return 0.4f;
    // The slope is (0.8 - 0.4) / 2 s = 0.2 per second; at t = 2 the result is 0.8 - 0.2 = 0.6.
    return 0.8f - 0.2f * (t - 1.0f);
}

TEST_F(UpdaterTest, GroupEnvelopeFollowsItsPiecewiseLinearReference)
{
    // Two frame rates show that the curve follows time and not the number of frames.
    for (int fps : {30, 60}) {
        // The previous pass leaves the group at 0.4, so its starting volume is set again before a
        // new carrier captures it.
        Group()->SetValues(ZAudioType<23>::ZValues{0.8f, 0.0f, 4});
        m_System.SetTime(0);
        ZSoundObject* carrier = Play("s_env");
        ASSERT_NE(carrier, nullptr);
        for (int k = 1; k <= 5 * fps; ++k) {
            Frame(k, fps);
            ASSERT_NEAR(Group()->OwnVolume(), EnvelopeReference(float(k) / float(fps)), 1e-4f)
                << fps << " fps, frame " << k;
        }
        ZSoundObject::Destroy(carrier);
        EXPECT_NEAR(Group()->OwnVolume(), 0.4f, 1e-6f);   // a destroyed carrier ends nothing itself
    }
}

TEST_F(UpdaterTest, GroupEnvelopeReleasesRestoresAndIgnoresAMissingGroup)
{
    // Hold 0.5 s, release 1 s: back to 0.8 by 4.5 s, then the carrier is destroyed.
    Group()->SetValues(ZAudioType<23>::ZValues{0.8f, 0.0f, 4});
    m_System.SetTime(0);
    // The reference is kept instead of a pointer, because the envelope destroys this sound during
    // the loop and a pointer would dangle.
    const uint32_t ref = m_Sound.AddSound2d(static_cast<int>(At("s_env_hold")));
    ASSERT_NE(ref, 0u);
    for (int k = 1; k <= 150; ++k) {
        Frame(k, 30);
        const float t = float(k) / 30.0f;
        float expected = EnvelopeReference(t);
        // Delay 1 s, attack 2 s and hold 0.5 s put the release at 3.5 s. From there the volume
        // climbs 0.4 in one second: 0.6 at 4 s, 0.8 from 4.5 s on.
        if (t > 3.5f)
            expected = t >= 4.5f ? 0.8f : 0.4f + 0.4f * (t - 3.5f);
        ASSERT_NEAR(Group()->OwnVolume(), expected, 1e-4f) << "frame " << k;
    }
    EXPECT_EQ(m_Sound.SRefToPtr(ref), nullptr);

    // Release 0: a carrier stopped during the attack gives the group its values back at once.
    Group()->SetValues(ZAudioType<23>::ZValues{0.8f, 0.0f, 4});
    m_System.SetTime(0);
    ZSoundObject* carrier = Play("s_env_r0");
    ASSERT_NE(carrier, nullptr);
    // 60 frames are 2 s, the middle of the attack, where the volume is 0.6.
    for (int k = 1; k <= 60; ++k)
        Frame(k, 30);
    EXPECT_NEAR(Group()->OwnVolume(), 0.6f, 1e-4f);
    carrier->Stop();
    // Read with no frame in between: Stop() itself must restore the group. The carrier is merely
    // flagged to be freed, so the test still destroys it.
    EXPECT_FLOAT_EQ(Group()->OwnVolume(), 0.8f);
    EXPECT_NE(carrier->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);
    ZSoundObject::Destroy(carrier);

    // An offset that is no group: nothing happens at all.
    m_System.SetTime(0);
    ZSoundObject* lone = Play("s_env_nogroup");
    ASSERT_NE(lone, nullptr);
    for (int k = 1; k <= 120; ++k)
        Frame(k, 30);
    EXPECT_FLOAT_EQ(Group()->OwnVolume(), 0.8f);
    // The carrier's own reference still resolves to it after 4 s, so the missing group did not end
    // the sound either.
    EXPECT_EQ(m_Sound.SRefToPtr(lone->m_rSelf), lone);
    ZSoundObject::Destroy(lone);
}

TEST_F(UpdaterTest, UpdaterCases)
{
    STestGameData data;
    STestStats* stats = new STestStats;
    data.m_pStats = stats;
    ZGameData* before = g_pGameData;
    // The updaters read the global game data, so the test's object replaces it for the whole
    // table. An ASSERT inside a case leaves that case's lambda alone, so the restore at the end is
    // still reached.
    g_pGameData = &data;
    struct SCase {
        const char* name;
        std::function<void()> check;
    };
    const SCase cases[] = {
        {"pitch wobble with equal bounds sets the same pitch every interval",
         [this]() {
             ZSoundObject* s = Play("s_wobble");
             ASSERT_NE(s, nullptr);
             std::set<int> pitches;
             for (int k = 1; k <= 90; ++k) {
                 Frame(k, 30);
                 // The first 20 frames are left out, so the set holds what the pitch is once the
                 // wobble has set it.
                 if (k > 20)
                     pitches.insert(s->m_iPitch);
             }
             EXPECT_EQ(pitches, std::set<int>{10});
             ZSoundObject::Destroy(s);
         }},
        {"random pitch stays within -100 to 100",
         [this]() {
             std::set<int> seen;
             for (int i = 0; i < 300; ++i) {
                 ZSoundObject* s = Play("s_pitch");
                 ASSERT_NE(s, nullptr);
                 ASSERT_LE(std::abs(s->m_iPitch), 100);
                 EXPECT_EQ(s->m_iPitchDelta, s->m_iPitch);
                 seen.insert(s->m_iPitch);
                 ZSoundObject::Destroy(s);
             }
             // There are 201 whole pitches from -100 to 100; more than 50 different ones in 300
             // plays rules out a constant or a narrow range.
             EXPECT_GT(seen.size(), 50u);
         }},
        {"random volume: 0 dB gives 1.0, -6 dB about 0.501",
         [this]() {
             ZSoundObject* a = Play("s_vol0");
             ZSoundObject* b = Play("s_vol6");
             ASSERT_TRUE(a && b);
             EXPECT_FLOAT_EQ(a->m_fFadeVolume, 1.0f);
             // Decibels to a linear factor: 10^(-6/20) = 0.50119.
             EXPECT_NEAR(b->m_fFadeVolume, 0.50119f, 1e-4f);
             ZSoundObject::Destroy(a);
             ZSoundObject::Destroy(b);
         }},
        {"random repeat of 1 to 3 plays never gives a count of 4",
         [this]() {
             ZSoundObject* s = Play("s_repeat");
             ASSERT_NE(s, nullptr);
             // 99 is outside the range of 1 to 3, so a different value shows that the updater has
             // written a count.
             s->m_cRepeatCount = 99;   // until the first repeat
             std::set<int> counts;
             for (int k = 1; k <= 600; ++k) {
                 Frame(k, 30);
                 // Set after the frame, so it is the next frame's updater that finds the sound
                 // finished and counts down.
                 s->m_lState = ZSoundObject::eStateFinished;   // not sounding: the countdown runs
                 if (s->m_cRepeatCount != 99)
                     counts.insert(s->m_cRepeatCount);
                 // A count of 1 means a single play, so the repeat flag must be off. The size test
                 // limits this to the time before a second, different count has been seen.
                 if (s->m_cRepeatCount == 1 && counts.size() == 1)
                     EXPECT_EQ(s->m_lFlags & ZSoundObject::kRepeats, 0u);
             }
             EXPECT_FALSE(counts.empty());
             for (int n : counts)
                 EXPECT_TRUE(n >= 1 && n <= 3) << n;
             EXPECT_EQ(counts.count(4), 0u);
             EXPECT_NE(s->m_lFlags & ZSoundObject::kLooping, 0u);
             ZSoundObject::Destroy(s);
         }},
        {"distance switch with the listener at the origin stops the sound",
         [this]() {
             m_Sound.m_vListener[0] = m_Sound.m_vListener[1] = m_Sound.m_vListener[2] = 0.0f;
             // The switch acts while the sound is being started, so the caller gets reference 0
             // and there is no object to destroy.
             EXPECT_EQ(m_Sound.AddSound2d(static_cast<int>(At("s_dist"))), 0u);
         }},
        {"intensity gate at level 1 plays below 75 percent and fades out from 75",
         [this, stats]() {
             stats->m_iPercent = 74;
             ZSoundObject* s = Play("s_igate");
             ASSERT_NE(s, nullptr);
             Frame(1, 30);
             EXPECT_TRUE(s->IsPlaying());
             EXPECT_EQ(s->m_lFlags & ZSoundObject::kFadingOut, 0u);
             // 75 is the first closed value. The change takes effect at the next frame, when the
             // updater reads the intensity again.
             stats->m_iPercent = 75;
             Frame(2, 30);
             EXPECT_NE(s->m_lFlags & ZSoundObject::kFadingOut, 0u);
             EXPECT_NEAR(s->m_fFadeRate, 1.0f / 2.2f, 1e-5f);
             ZSoundObject::Destroy(s);
         }},
        {"room-side ambience: 0.140 at 10 m from a full exit, silent at 11.1 m",
         []() {
             // The first argument is a squared distance in centimetres. The expected values fit
             // (1170000 - d²) / 1210000: at 1000 cm that is 170000 / 1210000 = 0.1405, and at 1110
             // cm d² is 1232100, so the negative result is held at 0.
             EXPECT_NEAR(AudioUpdaters::AmbienceExitVolume(1000.0f * 1000.0f, 1.0f), 170000.0f / 1210000.0f, 1e-6f);
             EXPECT_NEAR(AudioUpdaters::AmbienceExitVolume(1000.0f * 1000.0f, 1.0f), 0.1405f, 1e-4f);
             EXPECT_EQ(AudioUpdaters::AmbienceExitVolume(1110.0f * 1110.0f, 1.0f), 0.0f);
             // Near the exit the value loses 0.15.
             EXPECT_NEAR(AudioUpdaters::AmbienceExitVolume(0.0f, 0.5f), (1170000.0f / 1210000.0f - 0.15f) * 0.5f,
                         1e-6f);
         }},
        {"priority category maps to its class",
         [this]() {
             // Indexed by category. The mapping is not one to one: 0 and 1 share class 0, and 7
             // and 8 share class 7. Class 9, checked on the sound below, comes from category 4
             // alone.
             const uint8_t expected[10] = {0, 0, 2, 6, 9, 3, 4, 7, 7, 8};
             for (uint32_t c = 0; c < 10; ++c)
                 EXPECT_EQ(AudioUpdaters::CategoryPriorityClass(c), expected[c]) << c;
             ZSoundObject* s = Play("s_cat");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->m_cPriorityClass, 9);
             ZSoundObject::Destroy(s);
         }},
        {"music-mode gate: plays without a level control and in its modes, not in action mode",
         [this]() {
             ZSoundObject* free = Play("s_mode");
             ASSERT_NE(free, nullptr);
             EXPECT_TRUE(free->IsPlaying());
             // The start position may lie anywhere from 0 up to, but not including, 2.5, so a
             // range is checked.
             EXPECT_GE(free->m_fPlayPos, 0.0f);
             EXPECT_LT(free->m_fPlayPos, 2.5f);
             ZSoundObject::Destroy(free);
             // From here to the end of the case a level control exists; the sound above was
             // started without one. Leaving the scope removes it before the next case.
             kvntest::STestLevelControl<SUpdaterLevelControl> levelHolder;
             SUpdaterLevelControl& level = *levelHolder;
             ZSoundObject* calm = Play("s_mode");
             ASSERT_NE(calm, nullptr);
             level.GetMusicController().EnterActionMode();
             // A sound already playing is faded out on the next frame, while a new start in action
             // mode, tried below, is refused outright.
             Frame(1, 30);
             EXPECT_NE(calm->m_lFlags & ZSoundObject::kFadingOut, 0u);
             ZSoundObject::Destroy(calm);
             EXPECT_EQ(m_Sound.AddSound2d(static_cast<int>(At("s_mode"))), 0u);
         }},
        {"one-time types: delay, offset, priority, group, skip, start offset",
         [this]() {
             // No frame is run in this case: these controllers do their work during the start, so
             // the fields are read straight after Play().
             ZSoundObject* s = Play("s_delay");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->m_fStartDelay, 1.5f);
             ZSoundObject::Destroy(s);
             s = Play("s_offx");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->m_vLocalPos[0], 2.0f);
             ZSoundObject::Destroy(s);
             s = Play("s_prio7");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->m_cPriorityClass, 7);
             ZSoundObject::Destroy(s);
             s = Play("s_group18");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->m_pAudioGroup, Group());
             ZSoundObject::Destroy(s);
             EXPECT_EQ(m_Sound.AddSound2d(static_cast<int>(At("s_skip26"))), 0u);
             s = Play("s_start28");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->m_fPlayPos, 1.0f);
             // Starting 1.0 into the sound leaves 1.5, which together make its length of 2.5.
             EXPECT_NEAR(s->m_fTimeLeft, 1.5f, 1e-5f);
             ZSoundObject::Destroy(s);
         }},
        {"ramps reach their targets at their end; a timed fade-out starts at its deadline",
         [this]() {
             ZSoundObject* volume = Play("s_ramp7");
             ZSoundObject* pitch = Play("s_ramp6");
             ZSoundObject* fade = Play("s_fade14");
             ASSERT_TRUE(volume && pitch && fade);
             for (int k = 1; k <= 15; ++k)
                 Frame(k, 30);
             // 15 frames are half a second: the volume has gone half of the way from 1.0 to 0.25,
             // which is 0.625, and the pitch half of 300, which is 150 give or take 1 for
             // rounding.
             EXPECT_NEAR(volume->m_fFadeVolume, 1.0f - 0.75f * 15.0f / 30.0f, 1e-4f);
             EXPECT_NEAR(pitch->m_iPitch, 300 * 15 / 30, 1);
             EXPECT_NE(fade->m_lFlags & ZSoundObject::kFadingOut, 0u);
             // One frame past the full second, so the ramps must have stopped on their targets;
             // the volume is therefore compared exactly.
             for (int k = 16; k <= 31; ++k)
                 Frame(k, 30);
             EXPECT_EQ(volume->m_fFadeVolume, 0.25f);
             EXPECT_EQ(pitch->m_iPitch, 300);
             for (ZSoundObject* s : {volume, pitch, fade})
                 ZSoundObject::Destroy(s);
         }},
        {"types 10 to 12 make no updater",
         [this]() {
             ZSoundObject* s = Play("s_none");
             ASSERT_NE(s, nullptr);
             ASSERT_EQ(s->m_pControllers->OwnerCount(), 0u);
             ZSoundObject::Destroy(s);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Frame numbers start again at 1 in the cases, so the clock must too.
        m_System.SetTime(0);
        c.check();
    }
    g_pGameData = before;
}

TEST_F(UpdaterTest, UpdaterListsSaveAsTheirFormatAndLoadBack)
{
    ZSoundObject* s = Play("s_wobble");
    ASSERT_NE(s, nullptr);
    ZAudioTypeBase::ZPackedBase* owner = m_Sound.GetPackedObject(At("s_list"));
    ZAudioControllerUpdaterList list;
    for (const char* name : {"c_wobble", "c_amb"}) {
        IAudioControllerType::ZPacked* controller = m_Sound.GetPackedController(At(name));
        IAudioControllerType* type = m_Manager.Type(controller->GetType());
        // GetNewUpdater() takes no arguments: the updater gets its owner, controller and sound
        // from the context, which must be set before each call.
        type->SetContext(owner, controller, s);
        list.Add(type->GetNewUpdater());
    }
    ASSERT_EQ(list.Size(), 2u);
    const std::string saved =
        kvntest::SaveToString([&](ISerializerStream& stream) { list.Exchange(stream); }, 0);
    const std::string expectedPath = m_Dir / "list.bin";
    // The writer builds the same list on its own from the sound reference and the offsets, so the
    // saved bytes are compared with an independent encoding.
    kvntest::SProcessResult result = kvntest::RunPython(
        {kvntest::FixturePath("updaterblock.py"), "list", expectedPath, std::to_string(s->m_rSelf),
         std::to_string(At("s_list")), std::to_string(At("c_wobble")), std::to_string(At("c_amb"))});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string expected = kvntest::Slurp(expectedPath);
    // Checked first, because the unsigned subtraction below would wrap round if the saved stream
    // were the shorter one.
    ASSERT_GE(saved.size(), expected.size());
    EXPECT_EQ(saved.find(expected), saved.size() - expected.size()) << "the values close the stream";

    ZAudioControllerUpdaterList loaded;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& stream) { loaded.Exchange(stream); }));
    ASSERT_EQ(loaded.Size(), 2u);
    EXPECT_EQ(loaded.At(0)->m_lType, 5u);
    EXPECT_EQ(loaded.At(1)->m_lType, 30u);
    // The stream holds the sound's reference and not its address, so the sound must still be alive
    // while loading.
    EXPECT_EQ(loaded.At(0)->m_pSound, s);
    EXPECT_EQ(loaded.At(1)->m_pController->AsIndex(), At("c_amb"));
    // Both lists are emptied before the sound is destroyed, since their updaters point to it.
    loaded.Clear();
    list.Clear();
    ZSoundObject::Destroy(s);
}

// Entries whose type has no type object (0, 20, above 32) are their type byte alone; the walk
// goes on with the next entry.
TEST_F(UpdaterTest, SavedEntriesOfTypesWithoutObjectsAreTheirTypeByteAlone)
{
    ZSoundObject* s = Play("s_wobble");
    ASSERT_NE(s, nullptr);
    const std::string stream = kvntest::SaveToString([&](ISerializerStream& out) {
        // Three bare type bytes and one full entry. The full one is last, so if the reader took
        // more than one byte for an earlier entry, it would misread this one.
        int count = 4;
        out.Exchange(ZToken::Void, count);
        for (unsigned char type : {20, 0, 40}) {
            unsigned char t = type;
            out.Exchange(ZToken::Void, t);
        }
        unsigned char type = 5;
        // After the type byte come the sound reference, the owner's offset and the controller's
        // offset, in this order.
        int values[3] = {static_cast<int>(s->m_rSelf), static_cast<int>(At("s_list")),
                         static_cast<int>(At("c_wobble"))};
        out.Exchange(ZToken::Void, type);
        for (int& v : values)
            out.Exchange(ZToken::Void, v);
        char none[1];
        // The entry closes with a raw block of zero length; the array is there just to supply a
        // pointer.
        out.ExchangeRaw(ZToken::Void, none, 0);
    });
    ZAudioControllerUpdaterList loaded;
    ASSERT_TRUE(kvntest::LoadFromString(stream, [&](IInputSerializerStream& in) { loaded.Exchange(in); }));
    ASSERT_EQ(loaded.Size(), 1u);
    EXPECT_EQ(loaded.At(0)->m_lType, 5u);
    EXPECT_EQ(loaded.At(0)->m_pSound, s);
    loaded.Clear();
    ZSoundObject::Destroy(s);
}

// Unsubscribing: a disabled updater leaves the frame-update event and a destroyed one too.
TEST_F(UpdaterTest, UpdatersSubscribeWhileEnabled)
{
    // Counts are compared with this starting value, so other subscribers do not disturb the test.
    const uint32_t before = Audio::Events::Event_FrameUpdate.m_lCount;
    ZSoundObject* s = Play("s_wobble");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Audio::Events::Event_FrameUpdate.m_lCount, before + 1);
    IAudioControllerType::ZUpdater* updater = s->m_pControllers->Owner(0)->m_List.At(0);
    updater->SetEnabled(false);
    // The count is read after this sweep, which takes out the entries of disabled or destroyed
    // updaters.
    Audio::Events::Event_FrameUpdate._RemoveEvents();
    EXPECT_EQ(Audio::Events::Event_FrameUpdate.m_lCount, before);
    updater->SetEnabled(true);
    // Enabling twice and registering once more must leave a single subscription; a second one
    // would run the updater twice per frame.
    updater->SetEnabled(true);
    EXPECT_TRUE(updater->_RegisterEvents());
    EXPECT_EQ(Audio::Events::Event_FrameUpdate.m_lCount, before + 1);
    ZSoundObject::Destroy(s);
    Audio::Events::Event_FrameUpdate._RemoveEvents();
    EXPECT_EQ(Audio::Events::Event_FrameUpdate.m_lCount, before);
}

}  // namespace
