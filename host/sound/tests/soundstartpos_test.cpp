// A 2-D sound started part-way into its wave, heard through the desktop synthesizer: the wave
// (sox: half a second of silence, then half a second of a 1 kHz tone) starts where the sound's
// play position says, so a sound started at 0.5 s is heard at once and one started at 0 s stays
// silent for its first half second.
#include "engine/objects/soundobject.h"
#include "engine/sound/tests/audioeventtestsupport.h"
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class SoundStartPosition : public kvntest::AudioEventTest {
protected:
    void SetUp() override
    {
        AudioEventTest::SetUp();
        m_pDesktop = soundtest::StartDesktopSound(m_pSys, "startpos", &m_pStream);
        ASSERT_NE(m_pDesktop, nullptr) << SDL_GetError();
        m_pDesktop->SetCameraListener(*m_pListener);
        m_iListenerMode = g_iListenerMode;
        g_iListenerMode = 3;

        const std::string quiet = m_Dir / "quiet.wav", tone = m_Dir / "tone.wav", wave = m_Dir / "wave.wav";
        const std::vector<std::string> format = {"-r", "48000", "-c", "1", "-b", "16"};
        std::vector<std::string> make = {"sox", "-D", "-n"};
        make.insert(make.end(), format.begin(), format.end());
        std::vector<std::string> first = make, second = make;
        first.insert(first.end(), {quiet, "trim", "0", "0.5"});
        second.insert(second.end(), {tone, "synth", "0.5", "sine", "1000", "vol", "0.5"});
        ASSERT_EQ(kvntest::RunProcess(first).exitCode, 0);
        ASSERT_EQ(kvntest::RunProcess(second).exitCode, 0);
        ASSERT_EQ(kvntest::RunProcess({"sox", quiet, tone, wave}).exitCode, 0);
        ASSERT_TRUE(kvntest::WriteFile(m_Dir / "spec.json", "{\"waves\": [{\"name\": \"wave\", \"wav\": \"" + wave +
                                                                 "\", \"format\": \"pcm16\"}]}"));
        kvntest::SProcessResult built = kvntest::RunPython(
            {kvntest::FixturePath("scenekit/wavetables.py"), "build", m_Dir / "spec.json", m_Dir.path()});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        // The sound block: one sound of the wave, played once.
        const char* block = R"(
import os, struct, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import sndblock
name, wid, frames, channels, rate = open(sys.argv[2]).read().split()[:5]
b = sndblock.Block()
w = b.record(4, struct.pack('<If', int(wid) | (1 if channels == '1' else 0), int(frames) / float(rate)))
s = b.record(1, sndblock.sound(w))
open(sys.argv[3], 'wb').write(b.finish())
print(s)
)";
        kvntest::SProcessResult made = kvntest::RunPython(
            {"-c", block, kvntest::FixturePath("sndblock.py"), m_Dir / "ids.txt", m_Dir / "startpos.snd"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        m_lSound = static_cast<uint32_t>(std::stoul(made.out));

        const std::string whd = m_Dir / "scene.whd", bank = m_Dir / "scene.wav";
        ASSERT_TRUE(m_pDesktop->InstallWaveHeaders(int(kvntest::Slurp(whd).size()), whd.c_str()));
        ASSERT_TRUE(m_pDesktop->InstallWaves(int(kvntest::Slurp(bank).size()), bank.c_str()));
        const std::string data = kvntest::Slurp(m_Dir / "startpos.snd");
        m_pDesktop->InstallSounds(kvntest::CopyBlock(data), static_cast<unsigned>(data.size()));
    }
    void TearDown() override
    {
        soundtest::StopDesktopSound(m_pDesktop);
        g_iListenerMode = m_iListenerMode;
        m_pSys->m_pSoundModule = m_pSound;
        AudioEventTest::TearDown();
    }
    // One game frame: replies, then the command frame; what the mixer rendered is appended.
    void GameFrame(std::vector<int16_t>& out)
    {
        Advance(1.0f / 30.0f);
        m_pDesktop->InitFrame();
        m_pDesktop->RenderFrame();
        std::vector<int16_t> block(size_t(SDL_GetAudioStreamAvailable(m_pStream)) / 2);
        if (!block.empty())
            SDL_GetAudioStreamData(m_pStream, block.data(), int(block.size() * 2));
        out.insert(out.end(), block.begin(), block.end());
    }
    // The level of the left channel over stereo frames [from, to), 0..1.
    static double Rms(const std::vector<int16_t>& samples, size_t from, size_t to)
    {
        double sum = 0.0;
        size_t n = 0;
        for (size_t i = from; i < to && 2 * i < samples.size(); ++i, ++n)
            sum += double(samples[2 * i]) * double(samples[2 * i]);
        return n ? std::sqrt(sum / double(n)) / 32768.0 : 0.0;
    }

    soundtest::HostPathFiles m_Files;
    hosttest::SettingsSandbox m_sandbox;
    SDL_AudioStream* m_pStream = nullptr;
    ZDllSoundSDL* m_pDesktop = nullptr;
    uint32_t m_lSound = 0;
    int m_iListenerMode = 0;
};

TEST_F(SoundStartPosition, ASoundStartedPartWayIntoItsWaveIsHeardFromThere)
{
    for (const float position : {0.5f, 0.0f}) {
        SCOPED_TRACE(position);
        std::vector<int16_t> out;
        GameFrame(out);   // the mixer's own start-up
        const size_t before = out.size() / 2;
        const uint32_t ref = m_pDesktop->AddSound2d(int(m_lSound));
        ZSoundObject* sound = m_pDesktop->SRefToPtr(ref);
        ASSERT_NE(sound, nullptr);
        sound->m_fPlayPos = position;
        for (int i = 0; i < 12 && out.size() / 2 < before + 9600; ++i)
            GameFrame(out);
        const SMixerVoice* voice = MixerVoiceOf(ref);
        ASSERT_NE(voice, nullptr) << "the voice started";
        ASSERT_GE(out.size() / 2, before + 9600) << "a fifth of a second rendered";
        // The voice's first rendered frame lies where the position says; from there on the
        // part of the wave heard is the tone (position 0.5) or the silence before it (0).
        size_t first = before;
        while (first < out.size() / 2 && Rms(out, first, first + 1) == 0.0)
            ++first;
        if (position > 0.0f) {
            EXPECT_LT(first, before + 4800) << "heard within the first frames";
            EXPECT_GT(Rms(out, first, first + 4800), 0.2) << "the tone, at once";
        } else {
            EXPECT_LT(Rms(out, before, before + 9600), 1e-4) << "the silence before the tone";
        }
        sound->Stop();
        GameFrame(out);
        ZSoundObject::Destroy(m_pDesktop->SRefToPtr(ref));
        GameFrame(out);
    }
}

}  // namespace
