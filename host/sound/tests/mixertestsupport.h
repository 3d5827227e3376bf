// The mixer under test: a sound module whose files are host paths, an unbound SDL audio stream
// (S16LE, stereo, 48 kHz) drained after every frame, a small command-frame writer, and the wave
// tables the kit writer builds from sox tones.
#pragma once

#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"
#include "host/sound/dllsoundsdl.h"
#include "host/sound/mixervoices.h"
#include "host/sound/wavecache.h"
#include "host/sysfilesdl.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_audio.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace soundtest {

// The engine's file object over host paths.
class HostPathFiles : public ZSysFileSDL {
public:
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool /*discOnly*/) override
    {
        FILE* f = std::fopen(name, "rb");
        if (!f)
            return -1;
        std::fseek(f, 0, SEEK_END);
        const long length = std::ftell(f);
        if (offset < 0 || offset > length) {
            std::fclose(f);
            return -1;
        }
        std::fseek(f, offset, SEEK_SET);
        const long want = size < 1 ? length - offset : size;
        const size_t got = std::fread(buffer, 1, size_t(want), f);
        std::fclose(f);
        return int32_t(got);
    }
    int32_t GetSize(const char* name, bool /*discOnly*/) override
    {
        FILE* f = std::fopen(name, "rb");
        if (!f)
            return -1;
        std::fseek(f, 0, SEEK_END);
        const long length = std::ftell(f);
        std::fclose(f);
        return length > 0x7FFFFFFF ? -1 : int32_t(length);
    }
};

// Writes records into the module's command-frame buffer; End() adds the end mark.
class FrameWriter {
public:
    explicit FrameWriter(ZDllSound& sound) : m_sound(sound) {}
    struct SStart {
        uint32_t ref = 1;
        uint32_t wave = 0;
        uint32_t startMode = 1;
        uint32_t hold = 0;
        uint32_t loop = 0;
        uint32_t kind = 0;
        int32_t pitch = 4096;
        int32_t offset256 = 0;
        int32_t volume = 16383;
        int32_t direction = 0;
    };
    FrameWriter& Start(const SStart& s)
    {
        uint32_t r[21] = {};
        r[0] = 1;
        r[1] = 84;
        r[3] = s.startMode;
        r[4] = s.hold;
        r[5] = uint32_t(-1);
        r[7] = s.loop;
        r[8] = s.ref;
        r[9] = s.wave;
        r[10] = s.kind;
        r[11] = uint32_t(s.pitch);
        r[12] = 127;
        r[13] = uint32_t(s.offset256);
        r[14] = uint32_t(s.volume);
        for (int i = 15; i < 20; ++i)
            r[i] = uint32_t(s.volume);
        r[20] = uint32_t(s.direction);
        return Put(r, sizeof r);
    }
    FrameWriter& Stop(uint32_t ref)
    {
        const uint32_t r[5] = {4, 20, ref, 0, 0};
        return Put(r, sizeof r);
    }
    FrameWriter& Hold(uint32_t ref)
    {
        const uint32_t r[3] = {0x50, 12, ref};
        return Put(r, sizeof r);
    }
    FrameWriter& Raw(uint32_t opcode, uint32_t size)
    {
        std::vector<uint32_t> r(size / 4 > 2 ? size / 4 : 2, 0);
        r[0] = opcode;
        r[1] = size;
        return Put(r.data(), r.size() * 4);
    }
    // Ends the frame and hands it to the synthesizer.
    bool Send()
    {
        const uint32_t end[2] = {0x10000, 8};
        std::memcpy(m_sound.GetCmdFrameBuffer() + m_at, end, sizeof end);
        m_sound.m_pCmdCursor = m_sound.GetCmdFrameBuffer() + m_at;
        m_at = 0;
        return m_sound.SendCmdFrameBuffer();
    }

private:
    FrameWriter& Put(const void* data, size_t size)
    {
        std::memcpy(m_sound.GetCmdFrameBuffer() + m_at, data, size);
        m_at += size;
        return *this;
    }
    ZDllSound& m_sound;
    size_t m_at = 0;
};

struct SKitWave {
    uint32_t id = 0;
    uint32_t frames = 0;
    uint32_t channels = 0;
    uint32_t rate = 0;
};

// A module with an unbound stream and a temporary folder for tables and fixtures.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 48000};
        m_pStream = SDL_CreateAudioStream(&spec, &spec);
        ASSERT_NE(m_pStream, nullptr) << SDL_GetError();
        m_pSound = &m_Sound.emplace();
        MixerUseAudioStream(m_pStream);
    }
    void TearDown() override
    {
        m_Sound.reset();  // destroys the stream
        m_pSound = nullptr;
    }
    // Sends the frame and drains what it rendered.
    std::vector<int16_t> Frame(FrameWriter& frame)
    {
        EXPECT_TRUE(frame.Send());
        return Drain();
    }
    std::vector<int16_t> Drain()
    {
        std::vector<int16_t> out(size_t(SDL_GetAudioStreamAvailable(m_pStream)) / 2);
        if (!out.empty())
            SDL_GetAudioStreamData(m_pStream, out.data(), int(out.size() * 2));
        return out;
    }
    // Renders `frames` more frames with empty command frames, draining after each.
    std::vector<int16_t> Render(FrameWriter& frame, size_t frames, std::vector<int16_t> out = {})
    {
        while (out.size() < frames * 2) {
            std::vector<int16_t> block = Frame(frame);
            if (block.empty())
                break;
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }
    std::string Python(const std::vector<std::string>& args)
    {
        kvntest::SProcessResult r = kvntest::RunPython(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    // Runs "sox -D -n ARGS" (no dither), with "OUTPUT" standing for the new file's path.
    std::string Sox(const std::string& name, const std::vector<std::string>& args)
    {
        const std::string path = m_dir / name;
        std::vector<std::string> argv{"sox", "-D", "-n"};
        for (const std::string& a : args)
            argv.push_back(a == "OUTPUT" ? path : a);
        kvntest::SProcessResult r = kvntest::RunProcess(argv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return path;
    }
    // Builds the kit tables from a spec and installs them; the waves by name.
    std::map<std::string, SKitWave> InstallKit(const std::string& spec)
    {
        EXPECT_TRUE(kvntest::WriteFile(m_dir / "spec.json", spec));
        kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("scenekit/wavetables.py"), "build", m_dir / "spec.json", m_dir.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::map<std::string, SKitWave> waves;
        std::istringstream ids(Slurp(m_dir / "ids.txt"));
        std::string name;
        SKitWave w;
        while (ids >> name >> w.id >> w.frames >> w.channels >> w.rate)
            waves[name] = w;
        const std::string whd = m_dir / "scene.whd", bank = m_dir / "scene.wav", str = m_dir / "scene.str";
        EXPECT_TRUE(m_pSound->InstallWaveHeaders(int(Slurp(whd).size()), whd.c_str()));
        const int bankSize = int(Slurp(bank).size());
        if (bankSize > 0)
            EXPECT_TRUE(m_pSound->InstallWaves(bankSize, bank.c_str()));
        EXPECT_TRUE(m_pSound->InstallStreamWaves(0, str.c_str()));
        return waves;
    }
    std::vector<int16_t> Expected(const std::string& name)
    {
        const std::string data = Slurp(m_dir / (name + ".expect.raw"));
        std::vector<int16_t> out(data.size() / 2);
        std::memcpy(out.data(), data.data(), out.size() * 2);
        return out;
    }
    static std::string Slurp(const std::string& path)
    {
        std::string data;
        kvntest::ReadFile(path, &data);
        return data;
    }
    void WriteRaw(const std::string& path, const std::vector<int16_t>& samples)
    {
        ASSERT_TRUE(kvntest::WriteFile(path, std::string(reinterpret_cast<const char*>(samples.data()),
                                                         samples.size() * 2)));
    }

    hosttest::SettingsSandbox m_sandbox;
    kvntest::TempDir m_dir;
    HostPathFiles m_Files;
    SDL_AudioStream* m_pStream = nullptr;
    std::optional<ZDllSoundSDL> m_Sound;
    ZDllSoundSDL* m_pSound = nullptr;
};

// A desktop sound module playing into a new unbound stream (S16LE, stereo, 48 kHz; the module
// owns and destroys it), made `sys`'s sound module and started with `scene` pushed; null when the
// stream cannot be made. StopDesktopSound pops the scene and deletes the module.
inline ZDllSoundSDL* StartDesktopSound(ZSysInterface* sys, const char* scene, SDL_AudioStream** streamOut = nullptr)
{
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 48000};
    SDL_AudioStream* stream = SDL_CreateAudioStream(&spec, &spec);
    if (!stream)
        return nullptr;
    auto* sound = new ZDllSoundSDL;
    MixerUseAudioStream(stream);
    sys->m_pSoundModule = sound;
    sound->Initialize();
    sound->PushScene(scene);
    if (streamOut)
        *streamOut = stream;
    return sound;
}

inline void StopDesktopSound(ZDllSoundSDL* sound)
{
    if (!sound)
        return;
    sound->PopScene();
    delete sound;  // destroys the stream
}

}  // namespace soundtest
