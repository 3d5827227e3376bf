// The television over the scripted world: sets of 1, 2 and 4 channels played repeating and at
// random; the first hold (5 s after a channel is shown) and a random set's 30-s sound cap as a
// timed trace; off, on, switching to the channel already on, the arrival program (its screen
// kept, the channel before it restored, a second arrival keeping that channel) and destruction;
// and switches and restored channels outside 0-3 that hide, show and play nothing (a read past a
// table would reach the next table: the emitters follow the screens).
#include "scripts/library/controllers/tests/controllerstestsupport.h"

#include <array>
#include <set>

namespace {

using kvntest::ControllersBench;
using kvntest::SPropBytes;
using VS = std::vector<std::string>;

class TvController : public ControllersBench {
protected:
    void SetUp() override
    {
        ControllersBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 5; ++i) {
            m_arScreens[i] = static_cast<uint32_t>(Object(m_pRoot, ("Screen" + std::to_string(i)).c_str())->GetRef());
            m_arEmitters[i] = static_cast<uint32_t>(Object(m_pRoot, ("Emitter" + std::to_string(i)).c_str())->GetRef());
            m_SoundLengths[m_arEmitters[i]] = 2.0f;
        }
    }
    // A television with `channels` channels (screen and emitter each), the arrival program when
    // `arrival`; the fifth screen and emitter are the arrival program's.
    ZScriptC* NewTv(int channels, bool random, bool arrival = true)
    {
        SPropBytes p;
        for (int i = 0; i < 4; ++i)
            p.U32(i < channels ? m_arScreens[i] : 0).U32(i < channels ? m_arEmitters[i] : 0);
        p.U32(arrival ? m_arScreens[4] : 0).U32(arrival ? m_arEmitters[4] : 0).U8(random ? 1 : 0);
        return NewScript("TvController", "alllevels_tvcontroller", p.m_Bytes);
    }
    static STvVars* V(ZScriptC* t) { return TvVars(Root(t)); }
    // What the set did, by name: "show S1", "hide S0", "on E1", "off E1".
    VS Did(size_t from = 0) const
    {
        VS out;
        for (const std::string& l : Lines({"Zgeom__Hide(", "send SendCommand 2152 ", "send SendCommand 2153 "}, from)) {
            const bool hide = l.rfind("Zgeom__Hide(", 0) == 0;
            const uint32_t ref = static_cast<uint32_t>(std::stoul(hide ? l.substr(12) : l.substr(l.find(" to ") + 4)));
            std::string what = Name(ref);
            if (hide)
                out.push_back((l.find(", 0)") != std::string::npos ? "show " : "hide ") + what);
            else
                out.push_back((l.find(" 2152 ") != std::string::npos ? "on " : "off ") + what);
        }
        return out;
    }
    std::string Name(uint32_t ref) const
    {
        for (int i = 0; i < 5; ++i) {
            if (ref == m_arScreens[i])
                return "S" + std::to_string(i);
            if (ref == m_arEmitters[i])
                return "E" + std::to_string(i);
        }
        return std::to_string(ref);
    }
    // The times the emitters were activated ("on"), from the trace's order and the sends' times.
    size_t Mark() const { return m_pWorld->m_Trace.size(); }

    uint32_t m_arScreens[5] = {};
    uint32_t m_arEmitters[5] = {};
};

TEST_F(TvController, TheStartSilencesEveryEmitterAndShowsChannelZeroAfterTheFirstHold)
{
    ZScriptC* t = NewTv(2, false);
    Frames(1);
    EXPECT_EQ(Did(), (VS{"off E0", "off E1", "hide S0", "hide S1", "show S0"}));
    EXPECT_EQ(m_pWorld->Count("Audio__Setsoundobjectautodelete"), 2);
    EXPECT_STREQ(StateOf(t), "ChooseNextChannelState");
    EXPECT_EQ(V(t)->m_iCurrentChannel, 0);
    // The first hold: nothing plays until 5 s after the channel was shown.
    const float shown = V(t)->m_fChannelTime;
    size_t mark = Mark();
    Until(shown + 5.0f - kStep / 2);
    EXPECT_EQ(Did(mark), VS{});
    Until(shown + 5.0f + kStep / 2);
    EXPECT_EQ(Did(mark), VS{"on E0"});
    // A set that is not random restarts its channel's sound at once each time it ends.
    mark = Mark();
    Until(shown + 11.5f);
    EXPECT_EQ(Did(mark), (VS{"off E0", "on E0", "off E0", "on E0", "off E0", "on E0"}));
}

// A channel without an emitter plays nothing: after the first hold each pass waits a frame (the
// scheduler's one-frame wait), where a sleep of 0 went round again within the frame for as long
// as the run's budget lasted.
TEST_F(TvController, ASilentChannelGoesOncePerFrame)
{
    SPropBytes p;
    p.U32(m_arScreens[0]).U32(0);
    for (int i = 1; i < 5; ++i)
        p.U32(0).U32(0);
    ZScriptC* t = NewScript("TvController", "alllevels_tvcontroller", p.U8(0).m_Bytes);
    Frames(1);
    Until(V(t)->m_fChannelTime + 5.0f + kStep / 2);
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        EXPECT_STREQ(StateOf(t), "ChooseNextChannelState");
        ASSERT_NE(t->m_pScheduled, nullptr);
        EXPECT_EQ(t->m_pScheduled->m_tSleep, ZScheduledEvent::kNextFrame) << frame;
    }
    EXPECT_EQ(Did(), (VS{"hide S0", "show S0"}));
}

TEST_F(TvController, SetsOfOneTwoAndFourChannelsRepeatOrChangeAtRandom)
{
    struct SCase {
        int m_iChannels;
        bool m_bRandom;
    };
    for (const SCase k : {SCase{1, false}, SCase{4, false}, SCase{1, true}, SCase{2, true}, SCase{4, true}}) {
        SCOPED_TRACE(std::to_string(k.m_iChannels) + (k.m_bRandom ? " random" : ""));
        const size_t mark = Mark();
        ZScriptC* t = NewTv(k.m_iChannels, k.m_bRandom);
        Until(m_fNow + 90.0f);
        std::vector<std::string> shown;
        for (const std::string& d : Did(mark)) {
            if (d.rfind("show ", 0) == 0)
                shown.push_back(d.substr(5));
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "S0");
        if (!k.m_bRandom || k.m_iChannels == 1) {
            EXPECT_EQ(shown.size(), 1u);
        } else {
            // A new channel after every sound (2 s plus the 5-s hold), never the fourth.
            EXPECT_GE(shown.size(), 8u);
            for (size_t i = 1; i < shown.size(); ++i)
                EXPECT_NE(shown[i], shown[i - 1]);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), "S3"), 0);
        }
        Send(t, kScriptMsg_tvdestroyed);
        Frames(1);
    }
}

// A random set's sound is silenced 30 s after the channel was shown even while it still plays; the
// hold before it counts towards that time.
TEST_F(TvController, ARandomSetsSoundEndsThirtySecondsAfterTheChange)
{
    for (int i = 0; i < 4; ++i)
        m_SoundLengths[m_arEmitters[i]] = 40.0f;
    ZScriptC* t = NewTv(2, true);
    Frames(1);
    const float shown = V(t)->m_fChannelTime;
    size_t mark = Mark();
    Until(shown + 30.0f - kStep / 2);
    EXPECT_EQ(Did(mark), VS{"on E0"});
    mark = Mark();
    Frames(2);
    EXPECT_EQ(Did(mark), (VS{"off E0", "off E0", "hide S0", "hide S1", "show S1"}));
    EXPECT_EQ(V(t)->m_iCurrentChannel, 1);
}

TEST_F(TvController, OffOnTheSameChannelAndTheArrivalProgram)
{
    ZScriptC* t = NewTv(2, false);
    Until(m_fNow + 6.0f);
    SendInt(t, kScriptMsg_tvcontroller_switchchannel, 1);
    Until(m_fNow + 6.0f);
    ASSERT_EQ(V(t)->m_iCurrentChannel, 1);
    // The channel already on, switched to while its first sound plays: nothing new shown, the sound
    // silenced on leaving, and back to playing it after the hold (the channel was just shown).
    size_t mark = Mark();
    SendInt(t, kScriptMsg_tvcontroller_switchchannel, 1);
    Frames(2);
    EXPECT_EQ(Did(mark), (VS{"off E1"}));
    Until(m_fNow + 5.0f);
    EXPECT_EQ(Did(mark), (VS{"off E1", "on E1"}));
    // Off: the channel's emitter silenced and its screen hidden; on: channel 1 again after the hold.
    mark = Mark();
    Send(t, kScriptMsg_tvoff);
    Frames(2);
    EXPECT_STREQ(StateOf(t), "TvOffState");
    EXPECT_EQ(V(t)->m_iCurrentChannel, -1);
    EXPECT_EQ(Did(mark), (VS{"off E1", "hide S1", "off E1"}));  // the channel's, then the playing state's
    V(t)->m_iRequestedChannel = 1;
    Send(t, kScriptMsg_tvon);
    Until(m_fNow + 5.5f);
    EXPECT_EQ(V(t)->m_iCurrentChannel, 1);
    // The arrival program: the channel screens hidden, its own shown and its sound played; a second
    // arrival meanwhile keeps the channel to return to; then channel 1 again with the arrival screen
    // left shown (only the four channel screens are hidden).
    mark = Mark();
    Send(t, kScriptMsg_tvcontroller_tkarriving);
    Frames(2);
    EXPECT_EQ(V(t)->m_iCurrentChannel, kTvArrivalChannel);
    EXPECT_EQ(V(t)->m_iSavedChannel, 1);
    Send(t, kScriptMsg_tvcontroller_tkarriving);
    Frames(2);
    EXPECT_EQ(V(t)->m_iSavedChannel, 1);
    Until(m_fNow + 10.0f);
    EXPECT_EQ(V(t)->m_iCurrentChannel, 1);
    const VS did = Did(mark);
    EXPECT_EQ(std::count(did.begin(), did.end(), "show S4"), 2);
    EXPECT_EQ(std::count(did.begin(), did.end(), "hide S4"), 0);
    EXPECT_EQ(std::count(did.begin(), did.end(), "on E4"), 1);
    EXPECT_NE(std::find(did.begin(), did.end(), "show S1"), did.end());
    // Off during the arrival program: its channel (99) hides nothing, so the arrival screen stays
    // shown, and its flag stays set: the next on plays the arrival sound again.
    Send(t, kScriptMsg_tvcontroller_tkarriving);
    Frames(2);
    ASSERT_EQ(V(t)->m_iCurrentChannel, kTvArrivalChannel);
    mark = Mark();
    Send(t, kScriptMsg_tvoff);
    Frames(2);
    EXPECT_STREQ(StateOf(t), "TvOffState");
    const VS off = Did(mark);
    EXPECT_EQ(std::count(off.begin(), off.end(), "hide S4"), 0);
    EXPECT_NE(V(t)->m_lTvFlags & kTvArrivalOn, 0u);
    mark = Mark();
    Send(t, kScriptMsg_tvon);
    Until(m_fNow + 10.0f);
    const VS on = Did(mark);
    EXPECT_EQ(std::count(on.begin(), on.end(), "on E4"), 1);
    // Without an arrival screen the message is ignored.
    ZScriptC* plain = NewTv(1, false, false);
    Frames(2);
    Send(plain, kScriptMsg_tvcontroller_tkarriving);
    Frames(2);
    EXPECT_EQ(V(plain)->m_lTvFlags & kTvArrivalOn, 0u);
    EXPECT_EQ(V(plain)->m_iCurrentChannel, 0);
    // Destroyed: none of the six messages does anything more.
    Send(t, kScriptMsg_tvdestroyed);
    Frames(2);
    ASSERT_STREQ(StateOf(t), "TvDestroyedState");
    EXPECT_NE(V(t)->m_lTvFlags & kTvDestroyed, 0u);
    mark = Mark();
    for (unsigned short id : {kScriptMsg_tvon, kScriptMsg_checkinsideenter, kScriptMsg_tvoff,
                              kScriptMsg_tvcontroller_tkarriving, kScriptMsg_tvcontroller_switchchannel}) {
        SendInt(t, id, 1);
        Frames(5);
        EXPECT_STREQ(StateOf(t), "TvDestroyedState");
    }
    EXPECT_EQ(Did(mark), VS{});
}

// Switches to, and restored states of, -1, 4, 99 and 1000: no emitter is ever shown or hidden and
// no screen ever activated (a read past the screens reaches the emitters, past the emitters the
// screens' properties), and switching off touches nothing.
TEST_F(TvController, ChannelsOutsideZeroToThreeTouchNothingOutOfRange)
{
    ZScriptC* t = NewTv(4, false);
    Until(m_fNow + 6.0f);
    const size_t start = Mark();
    for (int32_t channel : {-1, 4, 99, 1000}) {
        SCOPED_TRACE(channel);
        size_t mark = Mark();
        SendInt(t, kScriptMsg_tvcontroller_switchchannel, channel);
        Until(m_fNow + 8.0f);
        EXPECT_EQ(V(t)->m_iCurrentChannel, channel);
        for (const std::string& d : Did(mark))
            EXPECT_TRUE(d.rfind("hide S", 0) == 0 || d.rfind("off E", 0) == 0) << d;
        mark = Mark();
        Send(t, kScriptMsg_tvoff);
        Frames(2);
        EXPECT_EQ(Did(mark), VS{});
        // Restored while playing: the state goes on with nothing of its own to play.
        SendInt(t, kScriptMsg_tvcontroller_switchchannel, 2);
        Until(m_fNow + 6.0f);
        V(t)->m_iCurrentChannel = channel;
        Until(m_fNow + 6.0f);
        mark = Mark();
        Send(t, kScriptMsg_tvoff);
        Frames(2);
        EXPECT_EQ(Did(mark), VS{});
        Send(t, kScriptMsg_tvon);
        Frames(2);
    }
    for (const std::string& d : Did(start))
        EXPECT_EQ(d.substr(d.find(' ') + 1, 1), d[0] == 'o' ? "E" : "S") << d;
}

}  // namespace
