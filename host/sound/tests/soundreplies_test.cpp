// The desktop module's replies and the engine's reading of them at the next frame.
#include "host/sound/dllsoundsdl.h"

#include "engine/objects/soundobject.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/sound/pcstream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the reply run, a static byte buffer with a write cursor: the mixer side appends records
// through ReplyStreamStarted, and InitFrame walks them, applies them to the sounds they name and
// resets the cursor. The fixture installs a one-kit sound block into a desktop module. Some tests
// write the run through the module, others copy hand-made words into it and set the cursor
// themselves.
class SoundReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_System.m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("replies");
        // Built once, in the first test's directory, and kept for later tests; each install gets
        // its own copy of the bytes.
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Sound.InstallSounds(kvntest::CopyBlock(s_Kit.data), static_cast<unsigned>(s_Kit.data.size()));
        m_lSound = s_Kit.at.at("sound_frame");
        // The tick at which sounds start; latency is counted from here at 1024 ticks a second.
        m_System.SetTime(2048);
    }
    void TearDown() override
    {
        m_Sound.PopScene();
        // m_Sound is declared after m_System and so destroyed first; without this the system would
        // hold a dangling module pointer.
        m_System.m_pSoundModule = nullptr;
    }
    uint32_t Word(uint32_t at) const
    {
        uint32_t v = 0;
        std::memcpy(&v, ZDllSoundSDL::s_SynthReplies + at, 4);
        return v;
    }

    kvntest::TempDir m_Dir;
    kvntest::TestSysInterface m_System;
    ZDllSoundSDL m_Sound;
    uint32_t m_lSound = 0;
};

TEST_F(SoundReplies, StreamStartChangesTimeLeftByLatencyLessDelay)
{
    ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(m_lSound)));
    ASSERT_NE(sound, nullptr);
    sound->m_fStartDelay = 0.25f;
    const float before = sound->m_fTimeLeft;
    EXPECT_FALSE(m_Sound.FrameReady());
    m_Sound.ReplyStreamStarted(sound->m_rSelf, nullptr);
    EXPECT_TRUE(m_Sound.FrameReady());
    // One start writes two 12-byte records and then the end word 0x10000, which the cursor does
    // not count.
    EXPECT_EQ(Word(0), 0x1003u);
    EXPECT_EQ(Word(12), 0x1001u);
    EXPECT_EQ(Word(24), 0x10000u);
    m_System.SetTime(2048 + 512);   // started half a second late
    m_Sound.InitFrame();
    // Latency is 512 / 1024 = 0.5 s, so the time left grows by 0.5 - 0.25 = 0.25 s.
    EXPECT_FLOAT_EQ(sound->m_fTimeLeft, before + 0.5f - 0.25f);
    EXPECT_FLOAT_EQ(sound->m_fTimeOffset, 0.5f);
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kStreamStarting, 0u);
    // The run was read and reset.
    EXPECT_FALSE(m_Sound.FrameReady());
    EXPECT_EQ(Word(0), 0x10000u);
}

TEST_F(SoundReplies, TheReplyRunKeepsItsLimits)
{
    SPcStreamEntry entry;
    int written = 0;
    for (int i = 0; i < 400; ++i) {
        const uint32_t before = m_Sound.m_lReplyCursor;
        m_Sound.ReplyStreamStarted(0x1234, (i & 1) ? &entry : nullptr);
        if (m_Sound.m_lReplyCursor != before)
            ++written;
        // The bound leaves eight bytes beyond the cursor, so the end word fits even after the last
        // accepted start.
        ASSERT_LE(m_Sound.m_lReplyCursor + 8, uint32_t(ZDllSoundSDL::kReplyRun));
    }
    EXPECT_EQ(m_Sound.m_lReplyCursor, 4080u);   // 170 starts of 24 bytes; the next is dropped
    EXPECT_EQ(written, 170);
    EXPECT_EQ(Word(4080), 0x10000u);
    m_Sound.InitFrame();
    EXPECT_EQ(m_Sound.m_lReplyCursor, 0u);
}

TEST_F(SoundReplies, TheWalkEndsAtDamagedSizesAndUnknownRepliesPass)
{
    ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(m_lSound)));
    ASSERT_NE(sound, nullptr);
    const uint32_t ref = sound->m_rSelf;
    struct SCase {
        uint32_t m_aWords[8];
    } cases[] = {
        {{0x1004, 16, ref, 0x1F1, 0x1003, 4, ref, 0}},        // voice, then a size below 8
        {{0x4242, 12, ref, 0x1004, 16, ref, 7, 0x10000}},     // an unknown reply is accepted
        {{0x1004, 0x7FFFFFF0, ref, 9, 0, 0, 0, 0}},           // a size past the run
    };
    const uint8_t voices[] = {0xF1, 7, 0xFF};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        sound->m_cVoice = 0xFF;
        std::memcpy(ZDllSoundSDL::s_SynthReplies, cases[i].m_aWords, sizeof cases[i].m_aWords);
        // Eight words of four bytes, the whole hand-made run.
        m_Sound.m_lReplyCursor = 32;
        const float left = sound->m_fTimeLeft;
        m_Sound.InitFrame();
        EXPECT_EQ(sound->m_cVoice, voices[i]) << i;
        EXPECT_FLOAT_EQ(sound->m_fTimeLeft, left) << i;
        EXPECT_EQ(m_Sound.m_lReplyCursor, 0u);
    }
    // Stopped: a looping sound ignores it, others finish.
    const uint32_t stopped[4] = {0x1002, 12, ref, 0x10000};
    std::memcpy(ZDllSoundSDL::s_SynthReplies, stopped, sizeof stopped);
    m_Sound.m_lReplyCursor = 16;
    m_Sound.InitFrame();
    EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStateFinished));
}

}  // namespace
