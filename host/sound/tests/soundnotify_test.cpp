// A notify event on an emitter whose sound is a streamed wave, heard through the desktop
// synthesizer: the mixer's started reply for the streamed voice is read at the next frame, and the
// event sends its message on that frame, once.
#include "engine/sound/soundmovers.h"
#include "engine/sound/tests/audioeventtestsupport.h"
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The audio event scene, its sound module swapped for the desktop one playing into an unbound
// stream, with a looping streamed 1 kHz tone as its only sound.
class SoundNotifyStreamed : public kvntest::AudioEventTest {
protected:
    void SetUp() override
    {
        AudioEventTest::SetUp();
        m_pDesktop = soundtest::StartDesktopSound(m_pSys, "notify");
        ASSERT_NE(m_pDesktop, nullptr) << SDL_GetError();
        m_pDesktop->SetPlayerListener(*m_pListener);
        m_pDesktop->SetCameraListener(*m_pListener);
        m_iListenerMode = g_iListenerMode;
        g_iListenerMode = 3;

        const std::string tone = m_Dir / "tone.wav", tables = m_Dir / "tables";
        ASSERT_EQ(kvntest::RunProcess({"sox", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "1",
                                       "sine", "1000", "vol", "0.5"})
                      .exitCode,
                  0);
        ASSERT_TRUE(kvntest::WriteFile(m_Dir / "spec.json", "{\"waves\": [{\"name\": \"tone\", \"wav\": \"" + tone +
                                                                 "\", \"format\": \"pcm16\", \"streamed\": true}]}"));
        kvntest::SProcessResult built = kvntest::RunPython(
            {kvntest::FixturePath("scenekit/wavetables.py"), "build", m_Dir / "spec.json", m_Dir.path()});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        // The sound block: one looping sound of the streamed wave.
        const char* block = R"(
import os, struct, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import sndblock
name, wid, frames, channels, rate = open(sys.argv[2]).read().split()[:5]
b = sndblock.Block()
w = b.record(4, struct.pack('<If', int(wid) | (1 if channels == '1' else 0), int(frames) / float(rate)))
s = b.record(1, sndblock.sound(w, looping=1))
open(sys.argv[3], 'wb').write(b.finish())
print(s)
)";
        kvntest::SProcessResult made = kvntest::RunPython(
            {"-c", block, kvntest::FixturePath("sndblock.py"), m_Dir / "ids.txt", m_Dir / "notify.snd"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        m_lSound = static_cast<uint32_t>(std::stoul(made.out));

        const std::string whd = m_Dir / "scene.whd", bank = m_Dir / "scene.wav", str = m_Dir / "scene.str";
        ASSERT_TRUE(m_pDesktop->InstallWaveHeaders(int(kvntest::Slurp(whd).size()), whd.c_str()));
        const int bankSize = int(kvntest::Slurp(bank).size());
        if (bankSize > 0)
            ASSERT_TRUE(m_pDesktop->InstallWaves(bankSize, bank.c_str()));
        ASSERT_TRUE(m_pDesktop->InstallStreamWaves(0, str.c_str()));
        const std::string data = kvntest::Slurp(m_Dir / "notify.snd");
        m_pDesktop->InstallSounds(kvntest::CopyBlock(data), static_cast<unsigned>(data.size()));
    }
    void TearDown() override
    {
        soundtest::StopDesktopSound(m_pDesktop);
        g_iListenerMode = m_iListenerMode;
        m_pSys->m_pSoundModule = m_pSound;
        AudioEventTest::TearDown();
    }
    // One game frame as the engine runs it: replies, the event, then the command frame.
    void GameFrame(ZSoundNotify& notify, bool advance = true)
    {
        if (advance)
            Advance(1.0f / 30.0f);
        m_pDesktop->InitFrame();
        if (notify.m_lEventFlags & ZEventBase::kFrameUpdate)
            notify.FrameUpdate();
        m_pDesktop->RenderFrame();
    }
    ZSNDOBJ* StreamedEmitter()
    {
        auto* emitter = static_cast<ZSNDOBJ*>(
            static_cast<ZGROUP*>(static_cast<ZGEOM*>(m_pRoot))->CreateGeom("snd", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
        emitter->m_Sound = m_lSound;
        emitter->ClassInit();
        return emitter;
    }

    soundtest::HostPathFiles m_Files;
    hosttest::SettingsSandbox m_sandbox;
    ZDllSoundSDL* m_pDesktop = nullptr;
    uint32_t m_lSound = 0;
    int m_iListenerMode = 0;
};

TEST_F(SoundNotifyStreamed, TheMixersStartedReplySendsTheMessageOnceOnTheFrameItIsRead)
{
    for (const bool sameTick : {false, true}) {
        SCOPED_TRACE(sameTick ? "reply read within the starting tick" : "reply read a frame later");
        ZSNDOBJ* emitter = StreamedEmitter();
        kvntest::STestGeom* target = Object(m_pRoot, "Target");
        const unsigned short msg = Msg("SoundIsOn");
        auto* notify = Attach<ZSoundNotify>(emitter, "SoundNotify", [&](ZSoundNotify& e) {
            e.m_rTarget = target->GetRef();
            e.m_nMessage = msg;
        });
        ASSERT_NE(notify, nullptr);
        Advance(1.0f / 30.0f);   // the synthesizer builds one frame per game tick
        emitter->ClassInit2();
        ZSoundObject* sound = emitter->GetSoundObject();
        ASSERT_TRUE(sound && sound->IsPlaying());
        const std::string sent = "Target:ClassCommand(" + std::to_string(msg) + ")";
        auto count = [&]() {
            return std::count(kvntest::STestGeom::Log().begin(), kvntest::STestGeom::Log().end(), sent);
        };

        // The frame that starts the voice: the synthesizer queues the started reply; nothing yet.
        GameFrame(*notify, false);
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(sound->m_fTimeOffset, 0.0f);
        EXPECT_TRUE(m_pDesktop->FrameReady());
        // The next frame reads it: a later frame sends the message there and stops updating; a
        // reply read within the tick the sound started (latency exactly 0) sends nothing.
        GameFrame(*notify, !sameTick);
        if (sameTick) {
            EXPECT_EQ(sound->m_fTimeOffset, 0.0f);
            for (int i = 0; i < 3; ++i)
                GameFrame(*notify);
            EXPECT_EQ(count(), 0);
            EXPECT_NE(notify->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
        } else {
            EXPECT_GT(sound->m_fTimeOffset, 0.0f);
            EXPECT_EQ(count(), 1);
            EXPECT_EQ(notify->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
            for (int i = 0; i < 3; ++i)
                GameFrame(*notify);
            EXPECT_EQ(count(), 1);
        }
        sound->Stop();
        GameFrame(*notify);
        kvntest::STestGeom::Log().clear();
    }
}

}  // namespace
