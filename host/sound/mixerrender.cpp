// The voices and the rendering of one block into the SDL audio stream.
#include "host/sound/mixervoices.h"

#include "host/sound/mixerdevice.h"
#include "host/sound/modsound.h"
#include "host/sound/reverb.h"
#include "host/sound/wavecache.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

// Static storage starts as zeros, and state 0 is free, so the table needs no set-up.
SMixerVoice s_aVoices[kMixerVoices];
uint32_t s_lVoiceSerial = 0;
float s_fMasterVolume = 1.0f;
float s_fModPitchScale = 1.0f;
bool s_bReverb = false;
SDL_AudioStream* s_pAudioStream = nullptr;
int32_t s_lPlayingMovies = 0;

namespace {

int16_t* s_pMixBuffer = nullptr;
float s_afWetBus[2 * kMixerTargetFrames];

// One output frame's glide of a mixed gain towards the asked one.
float Glide(float mixed, float asked)
{
    // The mixed gain moves 1/128 per output frame, so going from 1 to 0.5 takes 64 frames; the
    // comparisons below stop it at the asked gain without overshoot.
    constexpr float step = 1.0f / float(kMixerGainGlide);
    if (mixed < asked)
        return mixed + step < asked ? mixed + step : asked;
    return mixed - step > asked ? mixed - step : asked;
}

// Mixes one voice into the block; false when the voice ended (it is then free).
void MixVoice(SMixerVoice& voice, int32_t* accumulator, bool wetBus, uint32_t frames)
{
    const SDecodedWave* wave = voice.m_pWave;
    const short* samples = wave->m_pSamples;
    const bool stereo = wave->m_lChannels == 2;
    for (uint32_t i = 0; i < frames; ++i) {
        if (voice.m_dPosition < 0) {
            MixerFreeVoice(voice);
            return;
        }
        const uint32_t ready = wave->m_lReady;
        if (voice.m_dPosition >= ready) {
            // The voice keeps its position and adds nothing to the rest of the block; it goes on
            // once MixerPumpStreams has decoded further.
            if (!wave->m_bComplete)
                return;  // waits for the stream
            if (ready == 0 || !voice.m_bLoop) {
                MixerFreeVoice(voice);
                return;
            }
            // fmod keeps the fraction, so a loop stays in time: 1000.5 in 1000 frames goes on at
            // 0.5.
            voice.m_dPosition = std::fmod(voice.m_dPosition, double(ready));
        }
        const double position = voice.m_dPosition;
        const uint32_t k = uint32_t(position);
        const double f = position - k;
        // The last decoded frame is its own neighbour, so interpolation does not read past
        // m_lReady.
        const uint32_t k2 = k + 1 < ready ? k + 1 : k;
        int left, right;
        if (stereo) {
            left = samples[2 * k];
            right = samples[2 * k + 1];
            if (f > 0) {
                left = int(f * (samples[2 * k2] - left) + left);
                right = int(f * (samples[2 * k2 + 1] - right) + right);
            }
        } else {
            left = samples[k];
            if (f > 0)
                left = int(f * (samples[k2] - left) + left);
            right = left;
        }
        float edge = 1.0f;
        // Ramps over the wave's first and last 128 frames, on each pass of a loop: frame 32 is at
        // 0.25. The end ramp needs a complete wave, since until then m_lReady is not the end.
        if (position < kMixerEdgeFade)
            edge = float(position / kMixerEdgeFade);
        else if (wave->m_bComplete && ready - position < kMixerEdgeFade)
            edge = float((ready - position) / kMixerEdgeFade);
        if (voice.m_lFade > 0)
            edge = edge * float(voice.m_lFade) / float(kMixerStopFade);
        edge = edge < 0 ? 0 : (edge > 1 ? 1 : edge);
        voice.m_fMixLeft = Glide(voice.m_fMixLeft, voice.m_fGainLeft);
        voice.m_fMixRight = Glide(voice.m_fMixRight, voice.m_fGainRight);
        const float a = s_fMasterVolume * voice.m_fMixLeft * float(left) * edge;
        const float b = s_fMasterVolume * voice.m_fMixRight * float(right) * edge;
        accumulator[2 * i] += int32_t(a);
        accumulator[2 * i + 1] += int32_t(b);
        // The reverb gets the sample after gains and fades, in addition to the dry sound.
        if (wetBus && voice.m_bWet) {
            s_afWetBus[2 * i] += a;
            s_afWetBus[2 * i + 1] += b;
        }
        voice.m_dPosition += voice.m_dStep * double(s_fModPitchScale);
        // The fade counts output frames, whatever the step. Freeing zeroes the voice, so the loop
        // has to end with it.
        if (voice.m_lFade > 0 && --voice.m_lFade == 0) {
            MixerFreeVoice(voice);
            return;
        }
    }
}

}  // namespace

SMixerVoice* MixerVoiceOf(uint32_t ref)
{
    for (SMixerVoice& voice : s_aVoices) {
        if (voice.m_bState == 1 && !voice.m_bStopping && voice.m_lRef == ref)
            return &voice;
    }
    return nullptr;
}

void MixerFreeVoice(SMixerVoice& voice)
{
    // Zero is the free state. The wave itself is not released, since the cache owns it.
    SDL_memset(&voice, 0, sizeof voice);
}

bool MixerWaveInUse(const SDecodedWave* wave)
{
    for (const SMixerVoice& voice : s_aVoices) {
        // Held and fading voices count too: their samples are still to be read.
        if (voice.m_bState == 1 && voice.m_pWave == wave)
            return true;
    }
    return false;
}

void MixerClearVoices()
{
    for (SMixerVoice& voice : s_aVoices)
        MixerFreeVoice(voice);
    ReverbReset();
}

void MixerPumpStreams()
{
    // Waves are served in cache order, so an early one can use up the frame's budget while later
    // ones wait. The two kinds have separate budgets, so neither takes the other's share.
    uint32_t pcBudget = kPcPumpFrames;
    uint32_t consoleBudget = kStreamPumpBytes;
    for (SDecodedWave* wave = s_pWaveCache; wave && (pcBudget || consoleBudget); wave = wave->m_pNext) {
        if (wave->m_bComplete)
            continue;
        if (wave->m_pReader) {
            if (pcBudget) {
                const uint32_t got = PumpPcStreamedWave(wave, pcBudget);
                // Taking off no more than the budget keeps the unsigned value from wrapping,
                // should a pump report more than it was asked for.
                pcBudget -= got < pcBudget ? got : pcBudget;
            }
        } else if (consoleBudget) {
            const uint32_t got = PumpStreamedWave(wave, consoleBudget, 0);
            consoleBudget -= got < consoleBudget ? got : consoleBudget;
        }
    }
}

void RenderAudio()
{
    const int queued = MixerQueuedBytes();
    // 45 * 256 = 11520 bytes are the full 2880 frames. Stopping there keeps the count below at 1
    // or more: 4800 queued bytes leave 2880 - 1200 = 1680 frames to render.
    if (queued < 0 || queued / 256 > 44)
        return;
    if (!s_pMixBuffer)
        s_pMixBuffer = static_cast<int16_t*>(SDL_malloc(kMixerBlockBytes));
    if (!s_pMixBuffer)
        return;
    const uint32_t frames = kMixerTargetFrames - uint32_t(queued) / 4;
    int32_t accumulator[2 * kMixerTargetFrames];
    SDL_memset(accumulator, 0, sizeof(int32_t) * 2 * frames);
    const bool wetBus = s_bReverb && !ReverbIsIdle();
    if (wetBus)
        SDL_memset(s_afWetBus, 0, sizeof(float) * 2 * frames);
    for (SMixerVoice& voice : s_aVoices) {
        if (voice.m_bState == 1 && !voice.m_bHold && voice.m_pWave)
            MixVoice(voice, accumulator, wetBus, frames);
    }
    if (wetBus)
        ReverbProcess(s_afWetBus, accumulator, frames);
    // Mod voices are added after ReverbProcess and never enter the wet bus, so they stay dry.
    SoundModMix(accumulator, frames);
    for (uint32_t i = 0; i < 2 * frames; ++i) {
        const int32_t v = accumulator[i];
        // Clips once, after everything is summed in 32 bits: 40000 becomes 32767, where a plain
        // cast would flip the sign.
        s_pMixBuffer[i] = int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    if (s_pAudioStream)
        SDL_PutAudioStreamData(s_pAudioStream, s_pMixBuffer, int(frames * 4));
    else
        MixerDevicelessPut(frames);
    SoundDumpBlock(s_pMixBuffer, frames);
}

void MixerUseAudioStream(SDL_AudioStream* stream)
{
    // Passing the current stream again must not destroy it.
    if (s_pAudioStream && s_pAudioStream != stream)
        SDL_DestroyAudioStream(s_pAudioStream);
    s_pAudioStream = stream;
}

void MixerShutdown()
{
    MixerUseAudioStream(nullptr);
    MixerDeviceShutdown();
    SDL_free(s_pMixBuffer);
    s_pMixBuffer = nullptr;
    StreamScratchFree();
    SoundDumpClose();
}
