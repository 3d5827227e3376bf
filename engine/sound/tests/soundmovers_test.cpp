// Moving, repositioned and notifying sounds: waypoint glides (one waypoint, speed 0, overshoot),
// jumps after fixed delays on the pausable game clock, and the message sent once the
// synthesizer reports the sound started.
#include "engine/sound/soundmovers.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using kvntest::STestGeom;

class SoundMovers : public kvntest::AudioEventTest {
protected:
    STestGeom* Waypoint(const char* name, float x, float y, float z)
    {
        STestGeom* w = Object(m_pRoot, name);
        Place(w, x, y, z);
        return w;
    }
    static void ExpectAt(const float* v, float x, float y, float z)
    {
        EXPECT_FLOAT_EQ(v[0], x);
        EXPECT_FLOAT_EQ(v[1], y);
        EXPECT_FLOAT_EQ(v[2], z);
    }
};

TEST_F(SoundMovers, GlidesBetweenWaypointsAndEndsExactlyOnEach)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    STestGeom* a = Waypoint("A", 0, 0, 0);
    STestGeom* b = Waypoint("B", 100, 0, 0);
    STestGeom* c = Waypoint("C", 100, 0, 100);

    // One waypoint: position and target coincide, no direction, no motion.
    auto* still = Attach<ZSoundMove>(emitter, "SoundMoveAround", [&](ZSoundMove& e) {
        e.m_Waypoints.Add(b->GetRef());
        e.m_fSpeed = 50.0f;
    });
    ASSERT_NE(still, nullptr);
    ExpectAt(still->m_vDirection, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        Advance(0.5f);
        still->FrameUpdate();
    }
    ExpectAt(still->m_vPosition, 100, 0, 0);
    ZEventBase::Delete(still);

    // Speed 0 never arrives.
    auto* stopped = Attach<ZSoundMove>(emitter, "SoundMoveAround", [&](ZSoundMove& e) {
        e.m_Waypoints.Add(a->GetRef());
        e.m_Waypoints.Add(b->GetRef());
    });
    for (int i = 0; i < 5; ++i) {
        Advance(10.0f);
        stopped->FrameUpdate();
    }
    ExpectAt(stopped->m_vPosition, 0, 0, 0);
    ZEventBase::Delete(stopped);

    // 10 x speed units a second: speed 2 covers 20 units a second.
    auto* move = Attach<ZSoundMove>(emitter, "SoundMoveAround", [&](ZSoundMove& e) {
        e.m_Waypoints.Add(a->GetRef());
        e.m_Waypoints.Add(b->GetRef());
        e.m_Waypoints.Add(c->GetRef());
        e.m_fSpeed = 2.0f;
    });
    ASSERT_NE(move, nullptr);
    ExpectAt(move->m_vPosition, 0, 0, 0);
    ExpectAt(move->m_vTarget, 100, 0, 0);
    ExpectAt(move->m_vDirection, 1, 0, 0);
    Advance(1.0f);
    move->FrameUpdate();
    ExpectAt(move->m_vPosition, 20, 0, 0);
    float p[3];
    emitter->GetPos(p);
    ExpectAt(p, 20, 0, 0);
    // A step far past B ends exactly on B and turns towards C.
    Advance(30.0f);
    move->FrameUpdate();
    ExpectAt(move->m_vPosition, 100, 0, 0);
    ExpectAt(move->m_vTarget, 100, 0, 100);
    ExpectAt(move->m_vDirection, 0, 0, 1);
    // Then C, A again (the cycle), B.
    Advance(30.0f);
    move->FrameUpdate();
    ExpectAt(move->m_vTarget, 0, 0, 0);
    Advance(30.0f);
    move->FrameUpdate();
    ExpectAt(move->m_vPosition, 0, 0, 0);
    ExpectAt(move->m_vTarget, 100, 0, 0);
}

TEST_F(SoundMovers, RepositionJumpsAfterEachDelayOfGameTime)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    Place(emitter, -5, 0, 0);
    STestGeom* a = Waypoint("A", 10, 0, 0);
    STestGeom* b = Waypoint("B", 20, 0, 0);
    STestGeom* c = Waypoint("C", 30, 0, 0);
    // An empty table does nothing.
    auto* idle = Attach<ZSoundReposition>(emitter, "SoundReposition");
    Advance(10.0f);
    idle->FrameUpdate();
    float p[3];
    emitter->GetPos(p);
    EXPECT_FLOAT_EQ(p[0], -5.0f);
    ZEventBase::Delete(idle);

    auto* jump = Attach<ZSoundReposition>(emitter, "SoundReposition", [&](ZSoundReposition& e) {
        e.m_fShortest = e.m_fLongest = 2.0f;
        e.m_Waypoints.Add(a->GetRef());
        e.m_Waypoints.Add(b->GetRef());
        e.m_Waypoints.Add(c->GetRef());
    });
    ASSERT_NE(jump, nullptr);
    emitter->GetPos(p);
    EXPECT_FLOAT_EQ(p[0], -5.0f);   // not moved at Init
    EXPECT_FLOAT_EQ(jump->m_fDelay, 2.0f);

    std::vector<float> jumps;   // game seconds of each jump
    std::vector<float> places;
    float last = p[0];
    for (int frame = 1; frame <= 8 * 64; ++frame) {
        // Paused for the second stretch of 64 frames: the game clock stands still.
        const bool paused = frame > 64 && frame <= 128;
        m_pSys->m_fDeltaFrameTime = 1.0f / 64.0f;
        if (!paused)
            m_pSys->m_FrameTime.secs += 16;
        jump->FrameUpdate();
        emitter->GetPos(p);
        if (p[0] != last) {
            jumps.push_back(float(m_pSys->m_FrameTime.secs) / 1024.0f);
            places.push_back(p[0]);
            last = p[0];
        }
    }
    ASSERT_GE(jumps.size(), 3u);
    EXPECT_EQ(places[0], 20.0f);
    EXPECT_EQ(places[1], 30.0f);
    EXPECT_EQ(places[2], 10.0f);
    for (size_t i = 1; i < jumps.size(); ++i) {
        const float gap = jumps[i] - jumps[i - 1];
        EXPECT_GT(gap, 2.0f);
        EXPECT_LE(gap, 2.0f + 16.0f / 1024.0f + 1e-4f);
    }
}

TEST_F(SoundMovers, NotifySendsOnceWhenTheStartedReplyIsRead)
{
    ZSNDOBJ* emitter = Emitter("sound_a");
    STestGeom* target = Object(m_pRoot, "Target");
    const unsigned short msg = Msg("SoundIsOn");
    auto* notify = Attach<ZSoundNotify>(emitter, "SoundNotify", [&](ZSoundNotify& e) {
        e.m_rTarget = target->GetRef();
        e.m_nMessage = msg;
    });
    ASSERT_NE(notify, nullptr);
    emitter->ClassInit2();
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_TRUE(sound && sound->IsPlaying());
    const std::string sent = "Target:ClassCommand(" + std::to_string(msg) + ")";
    auto count = [&]() { return std::count(STestGeom::Log().begin(), STestGeom::Log().end(), sent); };

    // Nothing while no started reply has come.
    for (int i = 0; i < 3; ++i) {
        Advance(1.0f / 30.0f);
        m_pSound->InitFrame();
        notify->FrameUpdate();
    }
    EXPECT_EQ(count(), 0);
    // The frame that reads the reply sends the message; then the event stops updating.
    Advance(1.0f / 30.0f);
    m_pSound->Reply(0x1001, sound->m_rSelf);
    m_pSound->InitFrame();
    m_pSound->NoReplies();
    EXPECT_GT(sound->m_fTimeOffset, 0.0f);
    notify->FrameUpdate();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(notify->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
}

TEST_F(SoundMovers, AStartLatencyOfZeroSendsNothing)
{
    ZSNDOBJ* emitter = Emitter("sound_a");
    STestGeom* target = Object(m_pRoot, "Target");
    auto* notify = Attach<ZSoundNotify>(emitter, "SoundNotify", [&](ZSoundNotify& e) {
        e.m_rTarget = target->GetRef();
        e.m_nMessage = Msg("SoundIsOn");
    });
    emitter->ClassInit2();
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    m_pSound->Reply(0x1001, sound->m_rSelf);   // within the tick the sound started
    m_pSound->InitFrame();
    m_pSound->NoReplies();
    EXPECT_EQ(sound->m_fTimeOffset, 0.0f);
    const size_t before = STestGeom::Log().size();
    for (int i = 0; i < 3; ++i) {
        Advance(1.0f / 30.0f);
        notify->FrameUpdate();
    }
    EXPECT_EQ(STestGeom::Log().size(), before);
    EXPECT_NE(notify->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
}

}  // namespace
