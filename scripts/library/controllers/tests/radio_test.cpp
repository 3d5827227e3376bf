// The radio over the scripted world's sound model: lists of 1, 2 and 4 tracks played repeating,
// cycling in order and at random; the 30-s cap of a cycling radio and the pauses as a timed trace;
// switching off, on, destroying and the arrival list; and channel switches and restored indices
// outside 0-3 that play nothing out of the lists (a read past a list would play the next list's
// sound: the lists lie side by side).
#include "scripts/library/controllers/tests/controllerstestsupport.h"

#include <array>
#include <cmath>
#include <set>

namespace {

using kvntest::ControllersBench;
using kvntest::SPropBytes;
using RadioIds = std::vector<uint32_t>;
using RadioFour = std::array<uint32_t, 4>;

constexpr uint32_t kRadioSwitchSound = 99;

class RadioController : public ControllersBench {
protected:
    void SetUp() override
    {
        ControllersBench::SetUp();
        for (uint32_t id : {11u, 12u, 13u, 14u})
            m_SoundLengths[id] = 2.0f;
        for (uint32_t id : {21u, 22u, 23u, 24u})
            m_SoundLengths[id] = 1.0f;
        m_SoundLengths[kRadioSwitchSound] = 0.3f;
    }
    ZScriptC* NewRadio(RadioFour tracks, RadioFour arrival, bool cycle, bool sequential, float pause = 0.5f, float arrivalPause = 0.2f)
    {
        SPropBytes p;
        for (uint32_t t : tracks)
            p.U32(t);
        for (uint32_t t : arrival)
            p.U32(t);
        p.U32(kRadioSwitchSound).U8(cycle ? 1 : 0).U8(sequential ? 1 : 0).F32(pause).F32(arrivalPause);
        ZScriptC* r = NewScript("RadioController", "alllevels_radiocontroller", p.m_Bytes);
        return r;
    }
    static SRadioVars* V(ZScriptC* r) { return RadioVars(Root(r)); }
    RadioIds First(size_t n, uint32_t skip = kRadioSwitchSound, size_t from = 0) const
    {
        RadioIds all = Started(skip, from);
        all.resize(std::min(all.size(), n));
        return all;
    }
};

TEST_F(RadioController, ListsOfOneTwoAndFourRepeatOrCycleInOrder)
{
    struct SCase {
        const char* m_pName;
        RadioFour m_Tracks;
        bool m_bCycle;
        bool m_bSequential;
        RadioIds m_First;
    };
    const SCase cases[] = {
        {"repeat one", {11, 0, 0, 0}, false, false, {11, 11, 11, 11}},
        {"repeat four", {11, 12, 13, 14}, false, true, {11, 11, 11, 11}},
        {"sequential one", {11, 0, 0, 0}, true, true, {11, 11, 11, 11}},
        {"sequential two", {11, 12, 0, 0}, true, true, {11, 12, 11, 12, 11}},
        {"sequential four", {11, 12, 13, 14}, true, true, {11, 12, 13, 14, 11, 12}},
        {"random one", {11, 0, 0, 0}, true, false, {11, 11, 11, 11}},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.m_pName);
        m_Sounds.clear();
        ZScriptC* r = NewRadio(k.m_Tracks, {}, k.m_bCycle, k.m_bSequential);
        Until(m_fNow + 20.0f);
        EXPECT_EQ(First(k.m_First.size()), k.m_First);
        // Sequential radios never play the switch sound in their normal list; the others once at
        // the start (and at each change of track: a random radio only).
        const size_t switches = Started().size() - Started(kRadioSwitchSound).size();
        if (k.m_bSequential)
            EXPECT_EQ(switches, 0u);
        else
            EXPECT_EQ(switches, 1u);
        Send(r, kScriptMsg_radiodestroyed);
        Frames(1);
    }
}

// A random radio changes track after (nearly) every track and never plays its fourth one: the
// draws of Randomrange(0, 3) never give 3.
TEST_F(RadioController, ARandomRadioChangesTrackEveryTimeAndNeverDrawsTheFourth)
{
    for (const RadioFour& tracks : {RadioFour{11, 12, 0, 0}, RadioFour{11, 12, 13, 14}}) {
        m_Sounds.clear();
        ZScriptC* r = NewRadio(tracks, {}, true, false);
        Until(m_fNow + 60.0f);
        const RadioIds played = Started(kRadioSwitchSound);
        ASSERT_GE(played.size(), 10u);
        std::set<uint32_t> seen(played.begin(), played.end());
        EXPECT_EQ(seen.count(14), 0u);
        EXPECT_GE(seen.size(), 2u);
        // A switch sound at the start and before every change of track; ten failed draws replay
        // the same track without one.
        size_t changes = 0;
        for (size_t i = 1; i < played.size(); ++i)
            changes += played[i] != played[i - 1] ? 1 : 0;
        EXPECT_GE(changes, played.size() / 2);
        EXPECT_EQ(Started().size() - played.size(), changes + 1);
        Send(r, kScriptMsg_radiodestroyed);
        Frames(1);
    }
}

// A random radio with one track: every pass after it draws ten times, all failing (the only track
// is the current one), and plays it again without a switch sound.
TEST_F(RadioController, TenFailedDrawsReplayTheOnlyTrack)
{
    ZScriptC* r = NewRadio({11, 0, 0, 0}, {}, true, false);
    const int before = m_pWorld->Count("Engine__Randomrange");
    const float start = m_fNow;
    while (Started(kRadioSwitchSound).size() < 4 && m_fNow < start + 60.0f)
        Frames(1);
    ASSERT_EQ(Started(kRadioSwitchSound), (RadioIds{11, 11, 11, 11}));
    EXPECT_EQ(m_pWorld->Count("Engine__Randomrange") - before, 30);
    EXPECT_EQ(Started().size(), 5u);  // the start's switch sound only
    Send(r, kScriptMsg_radiodestroyed);
    Frames(1);
}

// Sequential and cycling: a 40-s track is cut at 30 s (checked every 0.5 s), the pause follows,
// the next track plays to its end; without cycling the same track plays its full 40 s.
TEST_F(RadioController, TheCycleCapAndThePausesAsATimedTrace)
{
    m_SoundLengths[11] = 40.0f;
    m_SoundLengths[12] = 1.2f;
    const float start = m_fNow;
    ZScriptC* r = NewRadio({11, 12, 0, 0}, {}, true, true, 1.0f);
    Until(start + 70.0f);
    ASSERT_GE(m_Sounds.size(), 6u);
    const float expected[][2] = {{0.0f, 11}, {30.0f, 0}, {31.0f, 12}, {32.5f, 0}, {33.5f, 11}, {63.5f, 0}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Sounds[i].m_fAt - start, expected[i][0]);
        EXPECT_EQ(m_Sounds[i].m_lId, static_cast<uint32_t>(expected[i][1]));
    }
    Send(r, kScriptMsg_radiodestroyed);
    Frames(1);
    m_Sounds.clear();
    const float plain = m_fNow;
    NewRadio({11, 12, 0, 0}, {}, false, true, 1.0f);
    Until(plain + 45.0f);
    ASSERT_GE(m_Sounds.size(), 2u);
    EXPECT_EQ(m_Sounds[0].m_lId, 11u);
    EXPECT_FALSE(m_Sounds[1].m_bStart);
    EXPECT_EQ(m_Sounds[1].m_fAt - plain, 40.0f);
}

TEST_F(RadioController, OffOnDestroyedAndTheArrivalList)
{
    ZScriptC* r = NewRadio({11, 12, 0, 0}, {21, 22, 0, 0}, true, false);
    Until(m_fNow + 1.0f);
    ASSERT_STREQ(StateOf(r), "ChooseNextTrackState");
    const uint32_t playing = V(r)->m_hCurrentSound;
    ASSERT_NE(playing, 0u);
    // Off during a track: the sound stops at once, nothing plays while off.
    const float off = m_fNow;
    Send(r, kScriptMsg_radiooff);
    ASSERT_FALSE(m_Sounds.back().m_bStart);
    EXPECT_EQ(m_Sounds.back().m_hRef, playing);
    EXPECT_EQ(m_Sounds.back().m_fAt, off);
    Frames(2);
    EXPECT_STREQ(StateOf(r), "RadioOffState");
    EXPECT_EQ(V(r)->m_iCurrentTrack, -1);
    size_t mark = m_Sounds.size();
    Until(m_fNow + 10.0f);
    EXPECT_EQ(Started(0, mark), RadioIds{});
    // On: the switch sound first (a random radio), then the requested track.
    V(r)->m_iRequestedTrack = 1;
    Send(r, kScriptMsg_radioon);
    Until(m_fNow + 1.0f);
    EXPECT_EQ(First(2, 0, mark), (RadioIds{kRadioSwitchSound, 12}));
    // The arrival list: its entries, then the normal list from its first track; a second arrival
    // while it plays is ignored.
    mark = m_Sounds.size();
    Send(r, kScriptMsg_radiocontroller_tkarriving);
    Frames(2);
    EXPECT_NE(V(r)->m_lRadioFlags & kRadioArrivalPlaying, 0u);
    Send(r, kScriptMsg_radiocontroller_tkarriving);
    Until(m_fNow + 4.0f);
    EXPECT_EQ(First(3, kRadioSwitchSound, mark), (RadioIds{21, 22, 11}));
    EXPECT_EQ(V(r)->m_lRadioFlags & kRadioArrivalPlaying, 0u);
    // Destroyed: none of the six messages does anything more.
    Send(r, kScriptMsg_radiodestroyed);
    Frames(2);
    ASSERT_STREQ(StateOf(r), "RadioDestroyedState");
    EXPECT_NE(V(r)->m_lRadioFlags & kRadioDestroyed, 0u);
    mark = m_Sounds.size();
    for (unsigned short id : {kScriptMsg_radioon, kScriptMsg_checkinsideenter, kScriptMsg_radiooff,
                              kScriptMsg_radiocontroller_tkarriving, kScriptMsg_radiocontroller_switchchannel}) {
        SendInt(r, id, 1);
        Frames(5);
        EXPECT_STREQ(StateOf(r), "RadioDestroyedState");
    }
    EXPECT_EQ(m_Sounds.size(), mark);
}

TEST_F(RadioController, TheArrivalIsIgnoredWithoutAnArrivalList)
{
    ZScriptC* r = NewRadio({11, 0, 0, 0}, {0, 22, 0, 0}, false, false);
    Until(m_fNow + 1.0f);
    Send(r, kScriptMsg_radiocontroller_tkarriving);
    Frames(3);
    EXPECT_EQ(V(r)->m_lRadioFlags & kRadioArrivalPlaying, 0u);
    EXPECT_STREQ(StateOf(r), "ChooseNextTrackState");
}

// Every index outside 0-3, by a channel switch or restored into the record, plays nothing; the
// full arrival list ends after its fourth entry. A read past a list would play the neighbour's.
TEST_F(RadioController, IndicesOutsideTheListsPlayNothingOutOfRange)
{
    ZScriptC* r = NewRadio({11, 12, 13, 14}, {21, 22, 23, 24}, true, true, 0.5f, 0.1f);
    Until(m_fNow + 1.0f);
    // Past the arrival list lie its properties (read only at the start and for the arrival check):
    // sounds of their own, heard only through a read past the list.
    for (uint32_t i = 0; i < 4; ++i)
        V(r)->m_alArrivalTrackProperties[i] = 31 + i;
    for (int32_t index : {-1, 4, 99, 1000}) {
        SCOPED_TRACE(index);
        size_t mark = m_Sounds.size();
        SendInt(r, kScriptMsg_radiocontroller_switchchannel, index);
        Until(m_fNow + 3.0f);
        EXPECT_EQ(First(1, kRadioSwitchSound, mark), RadioIds{11});
        // Restored in mid-list, normal and arrival.
        for (bool arrival : {false, true}) {
            Until(m_fNow + 0.5f);
            mark = m_Sounds.size();
            V(r)->m_iCurrentTrack = index;
            V(r)->m_iRequestedTrack = index;
            if (arrival)
                V(r)->m_lRadioFlags |= kRadioArrivalPlaying;
            Until(m_fNow + 6.0f);
            // -1 goes on to entry 0 of the list in use; nothing else but the normal list is heard.
            for (uint32_t id : Started(kRadioSwitchSound, mark))
                EXPECT_TRUE((id >= 11 && id <= 14) || (arrival && index == -1 && id >= 21 && id <= 24)) << id;
            EXPECT_EQ(V(r)->m_lRadioFlags & kRadioArrivalPlaying, 0u);
        }
    }
    // The full arrival list: all four entries, then the first track.
    Until(m_fNow + 3.0f);
    const size_t mark = m_Sounds.size();
    Send(r, kScriptMsg_radiocontroller_tkarriving);
    Until(m_fNow + 12.0f);
    EXPECT_EQ(First(5, kRadioSwitchSound, mark), (RadioIds{21, 22, 23, 24, 11}));
}

// A pass that plays nothing (an empty list, an empty or outside entry) with no pause waits a frame:
// a sleep of 0 went round again within the frame for as long as the run's budget lasted.
TEST_F(RadioController, ASilentPassWithoutAPauseGoesOncePerFrame)
{
    for (const RadioFour& tracks : {RadioFour{0, 0, 0, 0}, RadioFour{11, 12, 0, 0}}) {
        SCOPED_TRACE(tracks[0]);
        ZScriptC* r = NewRadio(tracks, {}, false, true, 0.0f, 0.0f);
        Until(m_fNow + 1.0f);
        if (tracks[0])
            SendInt(r, kScriptMsg_radiocontroller_switchchannel, 4);
        Frames(2);
        for (int frame = 0; frame < 3; ++frame) {
            Frames(1);
            EXPECT_STREQ(StateOf(r), "ChooseNextTrackState");
            ASSERT_NE(r->m_pScheduled, nullptr);
            EXPECT_EQ(r->m_pScheduled->m_tSleep, ZScheduledEvent::kNextFrame) << frame;
        }
        Send(r, kScriptMsg_radiodestroyed);
        Frames(1);
    }
}

// A pause below zero or undefined, from the properties or restored from a save, counts as none:
// the radio plays its track again and stays scheduled (slept, such a value is a runtime code that
// stops, ends or forks the thread).
TEST_F(RadioController, APauseBelowZeroOrUndefinedCountsAsNone)
{
    for (float pause : {-0.5f, -2.0f, std::nanf(""), -4.0f}) {
        for (bool restored : {false, true}) {
            SCOPED_TRACE(testing::Message() << pause << (restored ? " restored" : " property"));
            const size_t mark = m_Sounds.size();
            ZScriptC* r = NewRadio({11, 0, 0, 0}, {}, false, false, restored ? 0.5f : pause);
            if (restored)
                V(r)->m_fTrackPause = pause;
            else
                EXPECT_EQ(V(r)->m_fTrackPause, 0.0f);
            Until(m_fNow + 7.0f);
            ASSERT_NE(r->m_pInfo, nullptr);
            EXPECT_EQ(First(3, kRadioSwitchSound, mark), (RadioIds{11, 11, 11}));
            EXPECT_STREQ(StateOf(r), "ChooseNextTrackState");
            Send(r, kScriptMsg_radiodestroyed);
            Frames(1);
        }
    }
}

}  // namespace
