// One 2,880-frame block (60 ms at 48 kHz) of the software mixer with 48 playing voices at
// fractional steps, an active reverb fed by the mono positional ones, and 16 mod voices, against
// a naive float mixer of the same voices (linear interpolation, gains, saturation; no reverb).
// "budget" is the mixer's time over the block's 60 ms; "ratio" our time over the naive mixer's.
#include "host/sound/mixervoices.h"
#include "host/sound/modsound.h"
#include "host/sound/reverb.h"
#include "host/sound/wavecache.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_stdinc.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The budget counter divides by 0.060 seconds, which is 2880 / 48000, so this length and that
// constant have to change together.
constexpr uint32_t kFrames = 2880;
constexpr uint32_t kWaveFrames = 96000;

// Builds a mono 16-bit PCM WAV in memory: a 44-byte header, then a sine. The fields are copied in
// host byte order, so the result is a valid RIFF file only on a little-endian machine.
std::vector<uint8_t> Wav(uint32_t rate, uint32_t frames)
{
    std::vector<uint8_t> wav(44 + frames * 2);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out the tag and the size field itself: 96,000 frames make 192,044
    // bytes, and 192,036 is stored.
    put32(4, uint32_t(wav.size() - 8));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    const uint16_t format[2] = {1, 1};
    std::memcpy(&wav[20], format, 4);
    put32(24, rate);
    put32(28, rate * 2);
    const uint16_t align[2] = {2, 16};
    std::memcpy(&wav[32], align, 4);
    std::memcpy(&wav[36], "data", 4);
    put32(40, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t s = int16_t(8000 * std::sin(i * 0.05));
        std::memcpy(&wav[44 + 2 * i], &s, 2);
    }
    return wav;
}

void SetUpVoices()
{
    WaveCacheClear();
    const SWaveHeaderRecord record{};
    for (uint32_t v = 0; v < kMixerVoices; ++v) {
        // Room for two channels whatever the voice; a mono voice fills only the first half.
        auto* samples = static_cast<short*>(SDL_malloc(kWaveFrames * 2 * sizeof(short)));
        // Voices 3, 7, 11 and so on are stereo. Their two channels are alternate points of one
        // sine, because the fill loop runs over interleaved samples.
        const uint32_t channels = v % 4 == 3 ? 2 : 1;
        for (uint32_t i = 0; i < kWaveFrames * channels; ++i)
            samples[i] = short(6000 * std::sin(i * (0.01 + v * 0.001)));
        SDecodedWave* wave = AddWaveAs(16 + 64 * v, record, samples, kWaveFrames, kWaveFrames, 44100, channels, 16);
        SMixerVoice& voice = s_aVoices[v];
        std::memset(&voice, 0, sizeof voice);
        voice.m_bState = 1;
        voice.m_bLoop = 1;
        voice.m_bWet = channels == 1;
        voice.m_lSerial = v + 1;
        voice.m_pWave = wave;
        // Odd voices start on a half frame (voice 1 at 1037.5), so interpolation has work to do
        // from the first sample.
        voice.m_dPosition = 1000.0 + v * 37.5;
        // 44100 / 48000 is 0.91875. Voice 0 steps by 0.735, voice 20 by 0.91875 and voice 47 by
        // about 1.167, so the set covers reading both slower and faster than one source frame per
        // output frame.
        voice.m_dStep = 44100.0 / 48000.0 * (0.8 + v * 0.01);
        // With peaks of 6000, 48 voices add up to at most 5760 on the left, well inside 16 bits.
        voice.m_fGainLeft = 0.02f;
        voice.m_fGainRight = 0.015f;
    }
    s_bReverb = true;
    ReverbSetTarget(ReverbDefaultIndoorRoom(), nullptr, 0.0f);
    SoundModStopAll();
    const std::vector<uint8_t> wav = Wav(32000, kWaveFrames);
    for (int m = 0; m < 16; ++m) {
        if (m % 2)
            SoundModPlayWav3D(wav.data(), wav.size(), float(m * 50), 0, 100, 2000, 0.05f, true, nullptr);
        else
            SoundModPlayWav(wav.data(), wav.size(), 0.05f, true, nullptr);
    }
}

// The reference: the same voices mixed in floats, then saturated into 16 bits.
void NaiveMix(std::vector<float>& mix, std::vector<int16_t>& out)
{
    // The buffer is reused for every round and the voices add into it, so it has to start from
    // silence.
    std::fill(mix.begin(), mix.end(), 0.0f);
    // No voice is checked for a wave or for playing: SetUpVoices must have filled every one first.
    for (const SMixerVoice& voice : s_aVoices) {
        const SDecodedWave* wave = voice.m_pWave;
        // A local copy, so the reference leaves the mixer's own positions untouched.
        double position = voice.m_dPosition;
        for (uint32_t i = 0; i < kFrames; ++i) {
            const uint32_t k = uint32_t(position) % wave->m_lReady;
            // The neighbour wraps as well: at position 95999.25 of 96,000 frames, frame 95999 is
            // blended with frame 0 at weight 0.25.
            const uint32_t k2 = (k + 1) % wave->m_lReady;
            const float f = float(position - std::floor(position));
            const short* a = wave->m_pSamples + k * wave->m_lChannels;
            const short* b = wave->m_pSamples + k2 * wave->m_lChannels;
            const float l = a[0] + (b[0] - a[0]) * f;
            const float r = wave->m_lChannels == 2 ? a[1] + (b[1] - a[1]) * f : l;
            mix[2 * i] += l * voice.m_fGainLeft;
            mix[2 * i + 1] += r * voice.m_fGainRight;
            position += voice.m_dStep;
        }
    }
    for (const SModVoice& voice : s_aModVoices) {
        double position = voice.m_dPosition;
        for (uint32_t i = 0; i < kFrames && voice.m_bActive; ++i) {
            const float s = voice.m_pSamples[uint32_t(position) % voice.m_lFrames];
            mix[2 * i] += s * voice.m_fGain;
            mix[2 * i + 1] += s * voice.m_fGain;
            position += voice.m_dStep;
        }
    }
    // The clamp comes before the cast because converting a float outside the range of int16_t is
    // undefined; 40000 becomes 32767.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(std::fmax(-32768.0f, std::fmin(32767.0f, mix[i])));
}

// The library may call this several times while it settles the iteration count, so each call sets
// up its voices and stream and takes them down again.
void BM_MixerBlock(benchmark::State& state)
{
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 48000};
    MixerUseAudioStream(SDL_CreateAudioStream(&spec, &spec));
    SetUpVoices();
    std::vector<float> mix(2 * kFrames);
    std::vector<int16_t> out(2 * kFrames);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // Emptied before the clock starts, so that audio queued by earlier rounds neither piles up
        // nor counts as mixing time.
        SDL_ClearAudioStream(s_pAudioStream);
        const auto t0 = Clock::now();
        RenderAudio();
        const auto t1 = Clock::now();
        NaiveMix(mix, out);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(out.data());
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000.0 / n;
    state.counters["naive_ms"] = reference * 1000.0 / n;
    // Seconds per block over the block's length: 3 ms of mixing gives 0.05.
    state.counters["budget"] = ours / n / 0.060;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0.0;
    // Voices point into cached waves, so they are cleared before the cache is.
    MixerClearVoices();
    SoundModStopAll();
    WaveCacheClear();
    MixerShutdown();
}

}  // namespace

BENCHMARK(BM_MixerBlock)->Unit(benchmark::kMillisecond)->MinTime(1.0);
