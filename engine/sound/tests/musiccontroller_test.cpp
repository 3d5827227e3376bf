/*
 * Drives the music controller of a test level control frame by frame on a simulated clock and
 * checks its play lists, fades, events, dialog ducking and saved state. The fixture installs a
 * generated sound block, then creates the level control and fills music ids 1 to 3 from the
 * block's offsets. Frame sets the frame time and the clock before it calls Update, so a test
 * decides exactly how much time passes. The stop callbacks capture nothing and write through
 * s_pCalls, which has to be set while a controller can run. Many tests write controller members
 * directly to reach a state without playing up to it.
 */
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/sound/frameupdate.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <cstring>

namespace {

// The base level control has no routine name: a level's class of the tests' own.
class SMusicLevelControl : public ZTK3LevelControl {};

using kvntest::SoundTest;
using Music = ZMusicController;
using Id = Music::EType;

// The geom whose room would give the location: one without a room.
class STrackedGeom : public ZGEOM {
public:
    STrackedGeom() : ZGEOM(nullptr, nullptr)
    {
        // The base constructor runs before m_Record exists, so the geom and its record are linked
        // to each other here.
        m_pBaseGeom = &m_Record;
        m_Record.m_pGeom = this;
    }
    void CalcCenSize() override {}
    ZBaseGeom m_Record;
};

// What the level's callbacks saw.
struct SCalls {
    // Ids in the order reported; a finished silence adds 0.
    std::vector<int> stopped;
    std::vector<int> stopped3d;
    int locationAnswer = 0;
};
SCalls* s_pCalls = nullptr;

class MusicTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        const std::string out = m_Dir / "music.snd";
        kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("updaterblock.py"), "block", out});
        // A fatal failure here ends SetUp early. GoogleTest then skips the test body but still
        // runs TearDown, which copes with an empty m_pLevel.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        m_Kit.data = kvntest::Slurp(out);
        std::istringstream offsets(kvntest::Slurp(out + ".offsets"));
        std::string name;
        uint32_t value = 0;
        while (offsets >> name >> value)
            m_Kit.at[name] = value;
        m_Sound.InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        m_System.SetTime(0);
        s_pCalls = &m_Calls;
        m_pLevel = std::make_unique<kvntest::STestLevelControl<SMusicLevelControl>>();
        Prepare(Controller());
    }
    void TearDown() override
    {
        // The level control goes first, while the sound module and s_pCalls that its controller
        // uses are still there.
        m_pLevel.reset();
        s_pCalls = nullptr;
        SoundTest::TearDown();
    }
    Music& Controller() { return (*m_pLevel)->GetMusicController(); }
    // The level's music initialisation: ids 1-3 are the three pieces.
    void Prepare(Music& c)
    {
        c.Initialize(m_Owner, &m_Geom);
        // The index in m_aMusic is the music id itself. Entry 0 is left alone because 0 is the id
        // a silence reports.
        for (int id = 1; id <= 3; ++id) {
            c.m_aMusic[id].m_iSoundIndex = static_cast<int32_t>(At("m" + std::to_string(id)));
            c.m_aMusic[id].m_iMusic = id;
        }
        c.m_pStoppedCallback = [](Music&, int id) { s_pCalls->stopped.push_back(id); };
        c.m_p3DStoppedCallback = [](Music&, int slot) { s_pCalls->stopped3d.push_back(slot); };
    }
    // Frame k at fps: the game clock, then the level control's music frame.
    void Frame(int k, int fps = 30, Music* c = nullptr)
    {
        m_System.m_fDeltaFrameTime = 1.0f / float(fps);
        // The clock runs at 1024 ticks a second and is worked out from k each time, so rounding
        // does not add up: at 30 fps frame 1 is tick 34 and frame 30 is tick 1024. Giving the same
        // k again leaves the clock still, although the frame time is not zero.
        m_System.SetTime(static_cast<int32_t>(int64_t(k) * 1024 / fps));
        (c ? *c : Controller()).Update();
    }

    SCalls m_Calls;
    ZSDOwner m_Owner;
    STrackedGeom m_Geom;
    std::unique_ptr<kvntest::STestLevelControl<SMusicLevelControl>> m_pLevel;
};

// The level control steers the mode by threat and ducks while a cut sequence or a video holds
// the picture.
TEST_F(MusicTest, TheLevelControlSteersModeAndDialog)
{
    Music& c = Controller();
    EXPECT_EQ(Audio::GetLevelMusicController(), &c);
    (*m_pLevel)->MusicFrameUpdate(95, false);
    EXPECT_EQ(c.GetMode(), Music::eAction);
    (*m_pLevel)->MusicFrameUpdate(90, true);
    // Falling from 95 to 90 raises a request to leave action mode, and the true argument opens a
    // dialog of kind 3, which the next call with false closes.
    EXPECT_TRUE(c.m_bActionExitRequested);
    EXPECT_TRUE(c.m_bInDialog);
    EXPECT_EQ(c.m_iDialogState, 3);
    (*m_pLevel)->MusicFrameUpdate(90, false);
    EXPECT_FALSE(c.m_bInDialog);
    m_pLevel.reset();
    EXPECT_EQ(Audio::GetLevelMusicController(), nullptr);
    m_pLevel = std::make_unique<kvntest::STestLevelControl<SMusicLevelControl>>();
}

TEST_F(MusicTest, ListsHoldTwelveEntriesAndTheThirteenthLandsInTheSpare)
{
    Music& c = Controller();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c.AddToPlayList(Music::eLocation, Id(1), 0, 0.0f, 0.0f, 0.0f), &c.m_aLocationList[i]);
    // A full list still returns a writable entry, so a caller can fill it in without harming the
    // list: the count stays 12 and entry 11 keeps id 1.
    EXPECT_EQ(c.AddToPlayList(Music::eLocation, Id(2), 0, 0.0f, 0.0f, 0.0f), &c.m_SpareEntry);
    EXPECT_EQ(c.m_iLocationCount, 12);
    EXPECT_EQ(c.m_aLocationList[11].m_iMusic, 1);
    EXPECT_EQ(c.m_aLocationList[0].m_lFlags, Music::kSoundFlag100 | Music::kLocationEntry);
    EXPECT_EQ(c.AddToPlayList(Music::EMode(7), Id(2), 0, 0.0f, 0.0f, 0.0f), &c.m_SpareEntry);
    c.PreventActionMode(true);
    // Unlike a full list or an unknown mode, a prevented action mode gives null, so callers have
    // to check the result for action entries.
    EXPECT_EQ(c.AddToPlayList(Music::eAction, Id(2), 0, 0.0f, 0.0f, 0.0f), nullptr);
    // Twelve plays, then an exhausted list without looping takes nothing more.
    int taken = 0;
    while (c.GetNextEntry())
        ++taken;
    EXPECT_EQ(taken, 12);
    c.m_bLocationListLoops = true;
    EXPECT_TRUE(c.GetNextEntry());
    // The exhausted index went back to 0, entry 0 was taken, and the index moved on to 1.
    EXPECT_EQ(c.m_iLocationIndex, 1);
}

TEST_F(MusicTest, ASilenceReportsIdZeroAfterItsTimeOfGameClock)
{
    Music& c = Controller();
    ASSERT_NE(c.AddSilenceToPlayList(Music::eLocation, 20.0f), nullptr);
    Frame(0);
    EXPECT_EQ(c.GetState(), Music::eSilencePlaying);
    // Ten paused frames: the game clock stands still.
    for (int i = 0; i < 10; ++i)
        Frame(300);
    for (int k = 301; k < 600; ++k) {
        Frame(k);
        ASSERT_EQ(c.GetState(), Music::eSilencePlaying) << k;
    }
    EXPECT_TRUE(m_Calls.stopped.empty());
    // Frame 600 is tick 20480, exactly 20 s; frame 599 is tick 20445 and still too early. Adding
    // up frame times would give only about 10.4 s over these 311 updates, so the end must come
    // from the clock.
    Frame(600);
    EXPECT_EQ(m_Calls.stopped, std::vector<int>{0});
    EXPECT_EQ(c.GetState(), Music::eReady);
}

TEST_F(MusicTest, DialogDucksToHalfAndRestores)
{
    Music& c = Controller();
    // Volume, target and entry volume agree, so no other fade is running when the dialog begins.
    c.m_fVolume = c.m_fTargetVolume = c.m_CurrentEntry.m_fVolume = 100.0f;
    c.EnterDialog(1);
    for (int k = 1; k <= 30; ++k) {
        Frame(k);
        const float t = float(k) / 30.0f;
        // The duck takes 0.8 s at 62.5 a second: frame 15 is at 68.75, and from frame 24 the
        // volume holds at 50.
        ASSERT_NEAR(c.m_fVolume, t < 0.8f ? 100.0f - 62.5f * t : 50.0f, 1e-3f) << k;
    }
    // Kinds work in pairs: 1 is ended by 2, and 3 is ended by 4. The wrong partner leaves the
    // dialog open.
    c.EnterDialog(4);   // does not end a dialog begun with 1
    EXPECT_TRUE(c.m_bInDialog);
    c.EnterDialog(2);
    EXPECT_FALSE(c.m_bInDialog);
    for (int k = 31; k <= 100; ++k) {
        Frame(k);
        const float t = float(k - 30) / 30.0f;
        // The way back is slower, 25 a second for 2 s, so 30 frames after the dialog ends the
        // volume is 75.
        ASSERT_NEAR(c.m_fVolume, t < 2.0f ? 50.0f + 25.0f * t : 100.0f, 1e-3f) << k;
    }
    // At or below the cut-sequence volume: nothing at first, then a fade to 0 over 2 s.
    c.m_fVolume = c.m_fTargetVolume = 20.0f;
    c.EnterDialog(3);
    EXPECT_TRUE(c.m_bInDialog);
    EXPECT_EQ(c.m_fTargetVolume, 20.0f);
    // The volume to return to is noted as 0, not 20, which is why the end of this dialog fades the
    // music out.
    EXPECT_EQ(c.m_fVolumeBeforeDialog, 0.0f);
    c.EnterDialog(2);   // does not end a dialog begun with 3
    EXPECT_TRUE(c.m_bInDialog);
    c.EnterDialog(4);
    for (int k = 101; k <= 160; ++k)
        Frame(k);
    EXPECT_EQ(c.m_fVolume, 0.0f);
    // From 20 to 0 in 2 s is -10 a second; the rate keeps its value after the fade has finished.
    EXPECT_NEAR(c.m_fFadeRate, -10.0f, 1e-4f);
}

TEST_F(MusicTest, ARejectedLocationRestoresEverythingExactly)
{
    Music& c = Controller();
    c.AddToPlayList(Music::eLocation, Id(1), 3, 1.0f, 2.0f, 0.0f);
    c.AddToPlayList(Music::eLocation, Id(2), 4, 1.0f, 2.0f, 0.0f);
    c.m_iLocationIndex = 1;
    c.m_iLocation = 3;
    c.m_iPrevLocation = 2;
    Music::SPlayListEntry before[Music::kListSize];
    // The snapshot is of raw bytes, so the later memcmp also covers fields that no single check
    // names.
    std::memcpy(static_cast<void*>(before), static_cast<const void*>(c.m_aLocationList), sizeof before);
    // The order matters, as each answer starts from what the one before left. Rejection (1) comes
    // first because it is compared with the snapshot, and 3, which replaces the list, comes after
    // both cases that expect two entries.
    for (int answer : {1, 2, 3, 0}) {
        m_Calls.locationAnswer = answer;
        // The callback adds an entry whatever it answers, so a rejection has something to undo.
        c.m_pLocationCallback = [](Music& m, unsigned) {
            m.AddToPlayList(Music::eLocation, Id(3), 9, 0.0f, 0.0f, 0.0f);
            return Music::eLocationCallBack(s_pCalls->locationAnswer);
        };
        const int location = c.m_iLocation;
        c.LocationSelect(7 + unsigned(answer));
        // Rejected: the added entry is gone and the list, index and both locations are as before.
        if (answer == 1) {
            EXPECT_EQ(std::memcmp(before, c.m_aLocationList, sizeof before), 0);
            EXPECT_EQ(c.m_iLocationCount, 2);
            EXPECT_EQ(c.m_iLocationIndex, 1);
            EXPECT_EQ(c.m_iPrevLocation, 2);
            EXPECT_EQ(c.m_iLocation, 3);
        } else if (answer == 2) {
            // The count stays at two despite the callback's entry, but the new location 9 is kept
            // and the old one becomes the previous location.
            EXPECT_EQ(c.m_iLocationCount, 2);
            EXPECT_EQ(c.m_iLocation, 9);
            EXPECT_EQ(c.m_iPrevLocation, location);
            EXPECT_FALSE(c.m_bLocationChanged);
        } else if (answer == 3) {
            // The callback's entry is now the whole list: the two older ones are gone and id 3
            // stands first.
            EXPECT_EQ(c.m_iLocationCount, 1);
            EXPECT_EQ(c.m_aLocationList[0].m_iMusic, 3);
            EXPECT_FALSE(c.m_bLocationChanged);
        } else {
            // With 0 the location changes at once, but the flag stays up for a later frame to act
            // on.
            EXPECT_TRUE(c.m_bLocationChanged);
            EXPECT_EQ(c.m_iLocation, 7);
        }
    }
}

TEST_F(MusicTest, AnEqualPriorityEventIsRefusedButEventMusicLeavesItPending)
{
    Music& c = Controller();
    ASSERT_NE(c.EventMusic(Id(1), 5), nullptr);
    Frame(0);
    ASSERT_EQ(c.GetCurrentMusic(), 1);
    ASSERT_TRUE(c.m_bMusicPlaying);
    // A plain add at the same priority is simply refused: the slot keeps id 1 and nothing is left
    // pending.
    EXPECT_EQ(c.AddToPlayList(Music::eEvent, Id(2), 5, 0.0f, 0.0f, 0.0f), nullptr);
    EXPECT_FALSE(c.m_bEventPending);
    EXPECT_EQ(c.m_EventSlot.m_iMusic, 1);
    // Any value but 0 would do; it shows that the refused EventMusic call below still resets the
    // index.
    c.m_iLocationIndex = 4;
    EXPECT_EQ(c.EventMusic(Id(2), 5), nullptr);
    EXPECT_TRUE(c.m_bEventPending);
    EXPECT_EQ(c.m_iLocationIndex, 0);
    EXPECT_FALSE(c.m_bDeferredSwitch);
    // When the event ends, it is taken again.
    c.StopMusic();
    // Forcing the ready state lets the next frame pick new music. The slot still holds id 1 and
    // the event is pending, so id 1 plays again.
    c.SetState(Music::eReady);
    Frame(1);
    EXPECT_EQ(c.GetCurrentMusic(), 1);
    // A higher priority takes the slot and fades the playing music out.
    EXPECT_NE(c.EventMusic(Id(3), 6), nullptr);
    EXPECT_EQ(c.m_EventSlot.m_iMusic, 3);
    EXPECT_TRUE(c.m_bStopAfterFade);
}

TEST_F(MusicTest, ActionModeStartsAtThePhraseStartAtOrAfterTheResumePosition)
{
    Music& c = Controller();
    for (int i = 0; i < 3; ++i)
        c.AddMusicStartOffSet(i, 10.0f * float(i + 1), Id(2));
    c.AddMusicStartOffSet(3, 61.0f, Id(2));   // longer than the music: not stored
    EXPECT_EQ(c.m_aMusic[2].m_afStartOffsets[3], 0.0f);
    // The result is the smallest stored start that is not before the position, so 15 gives 20 and
    // 20 gives itself. Position 0 stays 0 rather than moving to 10, and 31 is past the last start,
    // 30, so it gives 0, the beginning.
    EXPECT_EQ(c.GetMusicStartOffset(15.0f, Id(2)), 20.0f);
    EXPECT_EQ(c.GetMusicStartOffset(20.0f, Id(2)), 20.0f);
    EXPECT_EQ(c.GetMusicStartOffset(0.0f, Id(2)), 0.0f);
    EXPECT_EQ(c.GetMusicStartOffset(31.0f, Id(2)), 0.0f);
    for (float resume : {15.0f, 0.0f}) {
        c.m_aMusic[2].m_fResume = resume;
        c.ResetActionList();
        c.AddToPlayList(Music::eAction, Id(2), 0, 0.5f, 0.5f, 0.0f);
        c.EnterActionMode();
        EXPECT_EQ(c.GetMode(), Music::eAction);
        // Ready state and no switch request make the next frame start the action entry directly,
        // without first fading out what came before.
        c.SetState(Music::eReady);
        c.m_bSwitchRequested = false;
        // The resume position doubles as the frame number, so the clock goes from tick 512 back to
        // 0 in the second round.
        Frame(int(resume));
        ZSoundObject* sound = m_Sound.SRefToPtr(c.m_rCurrentSound);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->m_fPlayPos, resume == 0.0f ? 0.0f : 20.0f);
        EXPECT_EQ(sound->m_iSourceValue, 4);
        EXPECT_NE(sound->m_lFlags & 0x100u, 0u);
    }
    // Both rounds started the piece, so both count as plays.
    EXPECT_EQ(c.TimesPlayed(Id(2)), 2);
}

// The frame that leaves action mode goes on as a location frame: a location change noted while
// in action is taken by the switch that this frame requests, not by a second one a frame later.
TEST_F(MusicTest, TheFrameThatLeavesActionModeGoesOnInLocationMode)
{
    Music& c = Controller();
    c.EnterActionMode();
    ASSERT_EQ(c.GetMode(), Music::eAction);
    c.m_bLocationChanged = true;
    ASSERT_TRUE(c.ExitActionModeAtOnce());
    Frame(1);
    EXPECT_EQ(c.GetMode(), Music::eLocation);
    EXPECT_FALSE(c.m_bLocationChanged);
}

TEST_F(MusicTest, StopCurrentMusicAtZeroWaitsForTheNextFall)
{
    Music& c = Controller();
    c.AddToPlayList(Music::eLocation, Id(1), 0, 1.0f, 1.0f, 0.0f);
    Frame(0);
    for (int k = 1; k <= 40; ++k)
        Frame(k);
    ASSERT_EQ(c.m_fVolume, 100.0f);
    // The reference is kept as a number because the object may be gone later; SRefToPtr then gives
    // null.
    const uint32_t ref = c.m_rCurrentSound;
    // The volume is already 0, so there is no fall left to complete. The stop request is tied to a
    // falling fade reaching 0, not to silence, so the sound survives the next 40 frames with the
    // request still set.
    c.m_fVolume = c.m_fTargetVolume = 0.0f;
    c.StopCurrentMusic(0.0f);
    for (int k = 41; k <= 80; ++k)
        Frame(k);
    EXPECT_NE(m_Sound.SRefToPtr(ref), nullptr);
    EXPECT_TRUE(c.m_bStopAfterFade);
    c.m_fVolume = c.m_fTargetVolume = 50.0f;
    // A fall from 50 to 0 takes 30 frames. Reaching 0 now carries out the waiting stop, which
    // releases the sound and clears the request.
    c.FadeMusicTo(0.0f, 1.0f);
    for (int k = 81; k <= 120; ++k)
        Frame(k);
    EXPECT_EQ(m_Sound.SRefToPtr(ref), nullptr);
    EXPECT_FALSE(c.m_bMusicPlaying);
    EXPECT_FALSE(c.m_bStopAfterFade);
}

TEST_F(MusicTest, SavedStateMatchesItsFormat)
{
    Music& c = Controller();
    // These values have to agree with those musicstate.py writes; a change to one needs the same
    // change in the other.
    c.m_fVolume = 42.5f;
    c.m_fTargetVolume = 80.0f;
    c.m_fFadeRate = 12.5f;
    c.m_eFade = Music::eRising;
    c.m_eMode = Music::eAction;
    c.m_eState = Music::eMusicPlaying;
    c.m_bMusicPlaying = true;
    c.m_iLocation = 3;
    c.m_iPrevLocation = 2;
    c.m_bEventPending = true;
    c.m_aLocationList[4].m_fVolume = 100.0f;
    c.m_aLocationList[4].m_fFadeIn = 1.5f;
    c.m_aLocationList[4].m_lFlags = 0x40020000u;
    c.m_aLocationList[4].m_iMusic = 7;
    // Loading gives 0 here, which shows that the delay is left out of the stream.
    c.m_aLocationList[4].m_fStartDelay = 9.0f;   // not saved
    c.m_aMusic[5] = Music::SMusic();
    c.m_aMusic[5].m_iSoundIndex = 1234;
    c.m_aMusic[5].m_iTimesPlayed = 3;
    c.m_aMusic[5].m_fResume = 12.25f;
    c.m_aMusic[5].m_iMusic = 5;
    c.m_aMusic[5].m_afStartOffsets[2] = 30.0f;
    // Prepare gave these entries offsets from the generated block, which the expected bytes do not
    // contain.
    for (int id = 1; id <= 3; ++id)
        c.m_aMusic[id] = Music::SMusic();
    c.m_ab3DOn[1] = true;
    c.m_ar3DObjectSounds[1] = 0x401;
    c.m_ab3DStopReported[1] = false;
    c.m_ExternalSources.Add(11);
    c.m_ExternalSources.Add(12);
    c.m_sMsgStarted = c.m_sMsgStopped = c.m_sMsgDialog = 0;
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { c.Exchange(s); }, 0);
    const std::string expectedPath = m_Dir / "music.bin";
    kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("musicstate.py"), expectedPath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string expected = kvntest::Slurp(expectedPath);
    ASSERT_GE(saved.size(), expected.size());
    // Only the tail is compared, so whatever the stream writes ahead of the controller's data does
    // not matter here. The same prefix is reused below to build a loadable stream.
    EXPECT_EQ(saved.substr(saved.size() - expected.size()), expected);

    // Loaded back: the same values; the second event-pending flag wins.
    Music loaded;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { loaded.Exchange(s); }));
    EXPECT_EQ(loaded.m_fVolume, 42.5f);
    EXPECT_EQ(loaded.m_eMode, Music::eAction);
    EXPECT_EQ(loaded.m_aLocationList[4].m_iMusic, 7);
    EXPECT_EQ(loaded.m_aLocationList[4].m_fStartDelay, 0.0f);
    EXPECT_EQ(loaded.m_aMusic[5].m_afStartOffsets[2], 30.0f);
    EXPECT_EQ(loaded.m_ExternalSources.Count(), 2);
    EXPECT_FALSE(loaded.m_ab3DStopReported[1]);
    // A stream whose second event-pending value differs: the second wins.
    result = kvntest::RunPython({kvntest::FixturePath("musicstate.py"), expectedPath, "second-pending-clear"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string other = saved.substr(0, saved.size() - expected.size()) + kvntest::Slurp(expectedPath);
    ASSERT_TRUE(kvntest::LoadFromString(other, [&](IInputSerializerStream& s) { loaded.Exchange(s); }));
    EXPECT_FALSE(loaded.m_bEventPending);
}

// Loaded counts, indexes, ids, modes and states are kept in range, each with one log line.
TEST_F(MusicTest, LoadedValuesOutOfRangeAreBoundedAndLogged)
{
    // Saving writes these values as they are; the bounds are applied on loading.
    Music& c = Controller();
    c.m_iActionCount = 40;
    c.m_iLocationIndex = -3;
    c.m_eMode = static_cast<Music::EMode>(7);
    c.m_eState = static_cast<Music::eControllerState>(9);
    c.m_eFade = static_cast<Music::EFade>(5);
    c.m_iPrevMusic = 200;
    c.m_aIdleList[2].m_iMusic = 70;
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { c.Exchange(s); });
    Music loaded;
    // Capture starts after the save, so the counts below cover only what loading logs.
    hosttest::LogCapture log;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { loaded.Exchange(s); }));
    EXPECT_EQ(loaded.m_iActionCount, Music::kListSize);
    EXPECT_EQ(loaded.m_iLocationIndex, 0);
    EXPECT_EQ(loaded.m_eMode, Music::eLocation);
    EXPECT_EQ(loaded.m_eState, Music::eReady);
    EXPECT_EQ(loaded.m_eFade, Music::eNoFade);
    // An id that is too large is handled in two ways: the previous id is cut to the highest, 63,
    // while an entry's id becomes 0.
    EXPECT_EQ(loaded.m_iPrevMusic, 63);
    EXPECT_EQ(loaded.m_aIdleList[2].m_iMusic, 0);
    for (const char* line : {"saved music action count 40 out of range", "saved music location index -3 out of range",
                             "saved music mode 7 out of range", "saved music state 9 out of range",
                             "saved music fade direction 5 out of range", "saved music previous id 200 out of range",
                             "saved music entry id 70 out of range"})
        EXPECT_EQ(log.Count(line), 1) << line << "\n" << log.All();
}

TEST_F(MusicTest, ASaveMadeMidFadeContinuesTheFade)
{
    Music& c = Controller();
    c.AddToPlayList(Music::eLocation, Id(1), 0, 4.0f, 4.0f, 0.0f);
    // These 31 updates cover about half a second of the 4 s fade-in, so the save falls well inside
    // it.
    for (int k = 0; k <= 30; ++k)
        Frame(k, 60);
    ASSERT_GT(c.m_fVolume, 0.0f);
    ASSERT_LT(c.m_fVolume, 100.0f);
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { c.Exchange(s); });
    std::vector<float> went;
    for (int k = 31; k <= 90; ++k) {
        Frame(k, 60);
        went.push_back(c.m_fVolume);
    }
    Music loaded;
    // Prepare comes before the load, so that its initialisation cannot overwrite the fade that was
    // read back.
    Prepare(loaded);
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { loaded.Exchange(s); }));
    for (int k = 31; k <= 90; ++k) {
        Frame(k, 60, &loaded);
        // The loaded controller runs over the same frames as the first, with the clock set back to
        // frame 31. The comparison is exact, so a rounded or lost fade value would show.
        ASSERT_EQ(loaded.m_fVolume, went[size_t(k - 31)]) << k;
    }
}

}  // namespace
