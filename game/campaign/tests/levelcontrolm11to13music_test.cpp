// The music of the last missions' level controls over a real sound module: M11's karaoke on its
// positioned music object (resumed where the song would be, its start latency counted), its
// hand-over to the location music when it stops or the singer dies, and a log of the location,
// stopped, action and positioned-stopped callbacks of M11 and the callbacks of M12 and M13 over
// scripted controller states, compared with a committed golden log.
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/campaign/tk3levelcontrolm13.h"
#include "game/player/tesker3.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using MCM11To13 = ZMusicController;
using L11Music = ZTK3LevelControlM11;

class LevelControlM11To13Music : public kvntest::SoundKitSceneTest<kvntest::LevelControlMissionTest> {
protected:
    void TearDown() override
    {
        L11Music::s_Music_PlayKaraoke = false;
        SoundKitSceneTest::TearDown();
    }
    // A sound geom playing the 2.5 s kit sound, for a positioned music object.
    unsigned long MusicGeomM11(const char* name)
    {
        auto* geom = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom(name, ZSNDOBJ::m_OldClassInfo.m_lKey, false));
        geom->m_Sound = Id("sound_a");
        geom->ClassInit();
        return geom->GetRef();
    }
    // M11 with its three music objects registered and silenced as the level's start leaves them.
    void StartM11Music(L11Music& level)
    {
        level.m_pGeom = Object(m_pRoot, "LevelControl");
        level.m_rLocationMusic0 = MusicGeomM11("Music0");
        level.m_rLocationMusic1 = MusicGeomM11("Music1");
        level.m_rKaraokeMusic = MusicGeomM11("Karaoke");
        level.Init();
        level.MusicInit();
        level.GetMusicController().Init3DMusicSoundObjects();
        SettleM11Music();
    }
    // The sound module's frame step that lets stopped sounds go.
    void SettleM11Music()
    {
        REFTAB32 stops;
        m_pSound->GetDeletedSounds(m_pSound->m_Sources, stops);
    }
    void AtMusicSeconds(float seconds) { m_pSys->m_FrameTime.secs = uint32_t(std::lround(seconds * 1024.0f)); }
    // The geom refs a sound's chain holds.
    std::vector<uint64_t> MusicChainM11To13(uint32_t chain)
    {
        std::vector<uint64_t> refs;
        m_pSound->m_RefAlloc.Walk(chain, [&](uint64_t value) { refs.push_back(value); });
        return refs;
    }
};

TEST_F(LevelControlM11To13Music, TheKaraokeResumesWhereTheSongWouldBeCountingItsStartLatency)
{
    kvntest::STestLevelControl<L11Music> holder("LevelControlM11");
    L11Music& level = *holder;
    StartM11Music(level);
    MCM11To13& music = level.GetMusicController();
    ZSoundObject* song = music.Get3DMusicZSoundObject(2);
    ASSERT_TRUE(song);
    ASSERT_FALSE(music.Is3DMusicObjectPlaying(2)) << "silenced at the start";
    const unsigned long singer = InGroup("Singer");
    music.m_iLocation = 3;
    AtMusicSeconds(10.0f);
    // Nothing sounds: the song starts at once, from its beginning, for the singer; the sound
    // module reports its start 0.3 s after the request.
    uint32_t data = uint32_t(singer);
    level.Command(Msg("evm11_startkaraoke"), &data);
    song->m_fTimeOffset = 0.3f;
    EXPECT_TRUE(level.m_bKaraokePlaying);
    EXPECT_EQ(level.m_rKaraokeSinger.m_rRef, singer);
    EXPECT_FLOAT_EQ(level.m_fKaraokeStartTime, 10.0f);
    EXPECT_TRUE(music.Is3DMusicObjectPlaying(2));
    EXPECT_FLOAT_EQ(song->m_fPlayPos, 0.0f);
    EXPECT_EQ(MusicChainM11To13(song->m_lNotifyStarted), std::vector<uint64_t>{singer});
    EXPECT_EQ(MusicChainM11To13(song->m_lNotifyTargets), std::vector<uint64_t>{singer});
    EXPECT_TRUE(song->m_lFlags & ZSoundObject::kNotifyStartedOnce);

    // The player walks out: the song fades but stays on; back 30 s later it is asked for again.
    music.LocationSelect(1);
    EXPECT_TRUE(music.Is3DMusicObjectOn(2));
    EXPECT_FALSE(L11Music::s_Music_PlayKaraoke);
    AtMusicSeconds(40.0f);
    music.m_bMusicPlaying = false;
    music.LocationSelect(3);
    EXPECT_TRUE(L11Music::s_Music_PlayKaraoke);
    EXPECT_TRUE(music.m_bActionPrevented);
    level.FrameUpdate();
    EXPECT_FALSE(L11Music::s_Music_PlayKaraoke);
    // 40 - (10 + 0.3) = 29.7 s into the song, 2.2 s into its 2.5 s sound, faded in over 3 s.
    EXPECT_NEAR(song->m_fPlayPos, 2.2f, 2e-3f);
    EXPECT_FLOAT_EQ(song->m_fFadeVolume, 0.0f);
    EXPECT_TRUE(song->m_lFlags & ZSoundObject::kFadingIn);
    EXPECT_FLOAT_EQ(level.m_fKaraokeStartTime, 10.0f) << "the first start counts";
    EXPECT_FLOAT_EQ(level.KarokeTimePlayed(), 30.0f);
}

TEST_F(LevelControlM11To13Music, AStoppedKaraokeHandsOverToTheLocationMusicAndTheSingersDeathEndsIt)
{
    kvntest::STestLevelControl<L11Music> holder("LevelControlM11");
    L11Music& level = *holder;
    StartM11Music(level);
    MCM11To13& music = level.GetMusicController();
    music.m_iLocation = 3;
    AtMusicSeconds(20.0f);
    const unsigned long singer = InGroup("Singer");
    uint32_t data = uint32_t(singer);
    // While the song sounds, the stop waits for its end to start object 1.
    level.Command(Msg("evm11_startkaraoke"), &data);
    ASSERT_TRUE(music.Is3DMusicObjectPlaying(2));
    level.Command(Msg("evm11_stopkaraoke"), nullptr);
    EXPECT_FALSE(level.m_bKaraokePlaying);
    EXPECT_FLOAT_EQ(level.KarokeTimePlayed(), 0.0f);
    EXPECT_FALSE(music.Is3DMusicObjectOn(2));
    EXPECT_EQ(music.m_iPendingAction, L11Music::kPendingLocation1);
    EXPECT_FALSE(music.Is3DMusicObjectOn(1));
    music.m_p3DStoppedCallback(music, 2);
    EXPECT_TRUE(music.Is3DMusicObjectOn(1));
    EXPECT_TRUE(music.Is3DMusicObjectPlaying(1));
    EXPECT_TRUE(music.m_bActionPrevented);

    // With object 1 sounding, the next song waits for it; its end starts the song.
    level.Command(Msg("evm11_startkaraoke"), &data);
    EXPECT_EQ(music.m_iPendingAction, L11Music::kPendingKaraoke);
    EXPECT_FALSE(level.m_bKaraokePlaying);
    music.m_pStoppedCallback(music, 28);
    EXPECT_EQ(music.m_iPendingAction, L11Music::kPendingNone);
    ASSERT_TRUE(L11Music::s_Music_PlayKaraoke);
    level.FrameUpdate();
    EXPECT_TRUE(level.m_bKaraokePlaying);

    // The singer dies during the karaoke's event music 58: the song ends and 58 fades over 10 s.
    music.m_CurrentEntry.m_iMusic = 58;
    music.m_bStopAfterFade = false;
    level.CharacterKilled(singer);
    EXPECT_FALSE(level.m_bKaraokePlaying);
    EXPECT_TRUE(music.m_bStopAfterFade);
    EXPECT_FLOAT_EQ(music.m_fFadeRate * 10.0f, -music.m_fVolume);
    // The bartender's death ends his duel music 54 and forgets what was pending; another's not.
    struct {
        const char* m_pGroup;
        int m_iCurrent;
        bool m_bStops;
    } const deaths[] = {{"Specials!BartenderAssassin!BartenderAssassin", 54, true},
                        {"Specials!BartenderAssassin!BartenderAssassin", 58, false},
                        {"Specials!BartenderAssassin", 54, false}};
    level.m_rKaraokeSinger = 0;
    for (const auto& d : deaths) {
        music.m_CurrentEntry.m_iMusic = d.m_iCurrent;
        music.m_bStopAfterFade = false;
        music.m_iPendingAction = L11Music::kPendingDuel;
        level.CharacterKilled(InGroup(d.m_pGroup));
        EXPECT_EQ(music.m_bStopAfterFade, d.m_bStops) << d.m_pGroup << " " << d.m_iCurrent;
        EXPECT_EQ(music.m_iPendingAction, d.m_bStops ? L11Music::kPendingNone : L11Music::kPendingDuel);
    }
}

// The duel's music waits for the location music 0 to end; the assassin's attack music plays
// only while no music object sounds.
TEST_F(LevelControlM11To13Music, TheDuelAndTheAttackMusicGiveWayToASoundingMusicObject)
{
    kvntest::STestLevelControl<L11Music> holder("LevelControlM11");
    L11Music& level = *holder;
    StartM11Music(level);
    MCM11To13& music = level.GetMusicController();
    music.m_iLocation = 2;
    AtMusicSeconds(30.0f);
    struct {
        const char* m_pMessage;
        bool m_bObject0Sounds;
        int m_iQueued;    // -1: nothing
        int m_iPending;
    } const rows[] = {{"evm11_startduelmusic", true, -1, L11Music::kPendingDuel},
                      {"evm11_startduelmusic", false, 54, L11Music::kPendingNone},
                      {"evm11_femaleassassinattacking", true, -1, L11Music::kPendingNone},
                      {"evm11_femaleassassinattacking", false, 58, L11Music::kPendingNone}};
    for (const auto& r : rows) {
        Quiet(music);
        music.m_iPendingAction = L11Music::kPendingNone;
        music.m_bMusicPlaying = false;
        music.m_CurrentEntry = MCM11To13::SPlayListEntry();
        music.Stop3DMusicObject(0, 0.0f);
        music.End3DMusicObject(0);
        SettleM11Music();
        if (r.m_bObject0Sounds) {
            music.Start3DMusicObject(0, 0.0f, 0.0f, 0.0f);
            music.Begin3DMusicObject(0);
            ASSERT_TRUE(music.Is3DMusicObjectPlaying(0));
        }
        level.Command(Msg(r.m_pMessage), nullptr);
        const std::string what = std::string(r.m_pMessage) + (r.m_bObject0Sounds ? " over object 0" : "");
        EXPECT_EQ(Queued(music), r.m_iQueued) << what;
        if (r.m_iQueued > 0)
            EXPECT_EQ(music.m_EventSlot.m_cPriority, 3) << what;
        EXPECT_EQ(music.m_iPendingAction, r.m_iPending) << what;
        if (r.m_iPending == L11Music::kPendingDuel)
            EXPECT_FALSE(music.Is3DMusicObjectOn(0)) << what;
    }
}

// M12's disguises queue their location music by a part of the name in any case, the first
// match winning; other disguises queue nothing.
TEST_F(LevelControlM11To13Music, M12DisguisesQueueTheirLocationMusicByNamePart)
{
    kvntest::STestLevelControl<ZTK3LevelControlM12> holder("LevelControlM12");
    MCM11To13& music = holder->GetMusicController();
    struct {
        const char* m_pName;
        int m_iMusic;   // -1: nothing queued
    } const disguises[] = {{"TKAS_Carpenter_01", 11},       {"tkas_museumstaffmale_02", 4},
                           {"SOLDIERUSMARINE", 10},         {"BodyguardSecretService_01", 9},
                           {"SoldierUSMarine_Carpenter", 11}, {"TKAS_Tourist_01", -1}};
    for (const auto& d : disguises) {
        Quiet(music);
        holder->DisguiseUsed(Object(m_pRoot, d.m_pName)->GetRef());
        ASSERT_EQ(music.m_iLocationCount, d.m_iMusic < 0 ? 0 : 1) << d.m_pName;
        if (d.m_iMusic < 0)
            continue;
        const MCM11To13::SPlayListEntry& e = music.m_aLocationList[0];
        EXPECT_EQ(e.m_iMusic, d.m_iMusic) << d.m_pName;
        EXPECT_EQ(e.m_cPriority, 0);
        EXPECT_EQ(e.m_fFadeIn, 0.0f);
        EXPECT_EQ(e.m_fFadeOut, 2.0f);
        EXPECT_EQ(e.m_fStartDelay, 0.0f);
        EXPECT_EQ(e.m_lFlags, 0x40020000u);
    }
}

// One golden-log line's tail: the queue, the pending action, the karaoke request, each music
// object (on, sounding, its place), the action switch, the mode and a stop under way.
std::string DescribeM11To13(const MCM11To13& music)
{
    std::ostringstream out;
    out << kvntest::DescribeMusicQueue(music, true) << " pend=" << music.m_iPendingAction
        << " kar=" << L11Music::s_Music_PlayKaraoke << " obj=";
    for (int k = 0; k < MCM11To13::kSlots; ++k) {
        const ZSoundObject* sound = music.Get3DMusicZSoundObject(k);
        out << (k ? "," : "") << music.Is3DMusicObjectOn(k) << music.Is3DMusicObjectPlaying(k) << "/"
            << (sound ? std::lround(sound->m_fPlayPos * 100.0f) : -1);
    }
    out << " prevent=" << music.m_bActionPrevented << " mode=" << int(music.m_eMode) << " loc=" << music.m_iLocation
        << " stop=" << music.m_bStopAfterFade << "/" << music.m_fFadeRate << " idle=" << music.m_bIdleEnabled << "/"
        << music.m_fIdleDelay;
    return out.str();
}

TEST_F(LevelControlM11To13Music, TheCallbacksDecisionsMatchTheGoldenLog)
{
    struct SState : kvntest::SMusicCallbackState {
        int m_iFrom;          // the location being left
        unsigned m_lOn;       // music objects marked on, bit k for object k
        unsigned m_lSounds;   // music objects sounding
        int m_iPending;
        bool m_bPlayedBefore = false;       // every music id has played twice
        const char* m_pOutfit = nullptr;   // the player's disguise
    } const states[] = {
        {{"quiet", MCM11To13::eLocation, false, 0}, 0, 0, 0, 0},
        {{"playing", MCM11To13::eLocation, true, 28}, 0, 0, 0, 0, true},
        {{"in2", MCM11To13::eLocation, false, 0}, 2, 1, 1, 0},
        {{"in6duel", MCM11To13::eLocation, true, 54}, 6, 1, 0, 54},
        {{"in3", MCM11To13::eLocation, false, 0}, 3, 2, 2, 5},
        {{"karaoke7", MCM11To13::eLocation, true, 58}, 7, 6, 4, 41},
        {{"karaokeoff", MCM11To13::eLocation, false, 0}, 7, 4, 0, 53},
        {{"action", MCM11To13::eAction, true, 58}, 1, 1, 1, 6, true},
        {{"staff23", MCM11To13::eLocation, true, 23}, 0, 0, 0, 0, false, "TKAS_MuseumStaffMale_01"},
        {{"idle", MCM11To13::eIdle, false, 10}, 3, 0, 0, 0, true},
    };
    kvntest::STestLevelControl<L11Music> elevenHolder("LevelControlM11");
    L11Music& eleven = *elevenHolder;
    StartM11Music(eleven);
    kvntest::STestLevelControl<ZTK3LevelControlM12> twelve("LevelControlM12");
    kvntest::STestLevelControl<ZTK3LevelControlM13> thirteen("LevelControlM13");
    kvntest::STestTesker* player = Player();
    ZGEOM* outfit = Object(m_pRoot, "TKAS_MuseumStaffMale_01");
    AtMusicSeconds(100.5f);
    std::ostringstream log;
    for (const SState& st : states) {
        // The state, with the objects' sounds stopped and started again as it says.
        auto prepare = [&](ZTK3LevelControl& level, int location) -> MCM11To13& {
            MCM11To13& music = level.GetMusicController();
            st.Apply(music);
            music.m_iLocation = music.m_iPrevLocation = location;
            music.m_iPendingAction = st.m_iPending;
            music.m_bActionPrevented = music.m_bStopAfterFade = music.m_bIdleEnabled = false;
            music.m_fFadeRate = 0.0f;
            music.m_fIdleDelay = 2.0f;
            music.m_fVolume = 60.0f;
            for (MCM11To13::SMusic& row : music.m_aMusic)
                row.m_iTimesPlayed = st.m_bPlayedBefore ? 2 : 0;
            for (int k = 0; k < MCM11To13::kSlots; ++k)
                if (ZSoundObject* sound = music.Get3DMusicZSoundObject(k))
                    sound->Stop();
            SettleM11Music();
            for (int k = 0; k < MCM11To13::kSlots; ++k) {
                music.m_ab3DOn[k] = st.m_lOn & (1u << k);
                if (ZSoundObject* sound = (st.m_lSounds & (1u << k)) ? music.Get3DMusicZSoundObject(k) : nullptr)
                    sound->Start();
            }
            L11Music::s_Music_PlayKaraoke = false;
            player->m_pCurrentOutfit = st.m_pOutfit ? outfit : nullptr;
            return music;
        };
        const std::string what = std::string(" ") + st.m_pName;
        // M11: its location callback as called, then as the controller asks it (the answer taken).
        kvntest::LogMusicCallbacks(
            log, "M11" + what, [&](unsigned) -> MCM11To13& { return prepare(eleven, st.m_iFrom); }, DescribeM11To13,
            &L11Music::MusicCallBackLocation11, nullptr, {});
        for (unsigned at : {1u, 2u, 3u, 6u, 7u}) {
            MCM11To13& music = prepare(eleven, st.m_iFrom);
            music.LocationSelect(at);
            log << "M11" << what << " select " << at << DescribeM11To13(music) << "\n";
        }
        for (int at : {2, 3, 5}) {
            for (int id : {0, 28, 54}) {
                MCM11To13& music = prepare(eleven, at);
                L11Music::MusicCallBackStopped11(music, id);
                log << "M11" << what << " at " << at << " stopped " << id << DescribeM11To13(music) << "\n";
            }
            for (int object : {0, 1, 2}) {
                MCM11To13& music = prepare(eleven, at);
                L11Music::Music3dCallBackStopped11(music, object);
                log << "M11" << what << " at " << at << " object stopped " << object << DescribeM11To13(music) << "\n";
            }
            MCM11To13& music = prepare(eleven, at);
            MCM11To13::SPlayListEntry entry;
            L11Music::MusicCallBackAction11(music, &entry);
            log << "M11" << what << " at " << at << " action" << DescribeM11To13(music) << "\n";
        }
        // M12 and M13: location and stopped callbacks; M12's idle callback at 1 and 3.
        const kvntest::SMusicCallbackClass classes[] = {
            {"M12", &*twelve, &ZTK3LevelControlM12::MusicCallBackLocation12, &ZTK3LevelControlM12::MusicCallBackStopped12},
            {"M13", &*thirteen, &ZTK3LevelControlM13::MusicCallBackLocation13,
             &ZTK3LevelControlM13::MusicCallBackStopped13},
        };
        for (const kvntest::SMusicCallbackClass& c : classes)
            kvntest::LogMusicCallbacks(
                log, c.m_pCode + what, [&](unsigned) -> MCM11To13& { return prepare(*c.m_pLevel, st.m_iFrom); },
                DescribeM11To13, c.m_pfnLocation, c.m_pfnStopped, {0, 9, 23});
        for (int at : {1, 3}) {
            MCM11To13& music = prepare(*twelve, at);
            const int answer = ZTK3LevelControlM12::MusicCallBackIdle12(music);
            log << "M12" << what << " idle at " << at << " -> " << answer << DescribeM11To13(music) << "\n";
        }
    }
    player->m_pCurrentOutfit = nullptr;
    kvntest::ExpectGoldenLog(log.str(), "campaign/levelcontrolm11to13music.log");
}

}  // namespace
