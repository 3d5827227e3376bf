// The mod voices: starting, fading and stopping them, and their mix after the reverb.
#include "host/sound/modsound.h"

#include "host/sound/mixervoices.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

// These voices own their samples and are separate from s_aVoices, so MixerClearVoices at a scene
// change leaves them playing.
SModVoice s_aModVoices[kModVoices];
float s_vModListener[3];
float s_mModListener[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

namespace {

// Clamps, sending a value that is no number (a mod's 0/0) to the lower bound.
float Clamp(float v, float lo, float hi)
{
    // A comparison with NaN is false, so the negated test catches it where v < lo would not.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

void FreeModVoice(SModVoice& voice)
{
    // Works on a slot that is already free too, since SDL_free accepts null. Zeroing also empties
    // the tag and the layer name, by which slots are found.
    SDL_free(voice.m_pSamples);
    SDL_memset(&voice, 0, sizeof voice);
}

bool StartModSound(const void* wav, size_t size, float volume, bool loop, const char* tag, SModVoice** started)
{
    // Null means untagged. An overlong tag is refused, not cut, because a cut one would no longer
    // match in later lookups.
    if (tag && (!tag[0] || SDL_strlen(tag) >= 64))
        return false;
    // Slots are tried in order: the voice with the same tag, which is replaced; a free one; then,
    // for an untagged sound, the first without a tag. A new tag fails when no slot is free.
    SModVoice* chosen = nullptr;
    if (tag) {
        for (SModVoice& v : s_aModVoices) {
            if (v.m_bActive && SDL_strcmp(v.m_szTag, tag) == 0) {
                chosen = &v;
                break;
            }
        }
    }
    for (SModVoice& v : s_aModVoices) {
        if (chosen)
            break;
        if (!v.m_bActive)
            chosen = &v;
    }
    if (!chosen && !tag) {
        for (SModVoice& v : s_aModVoices) {
            if (!v.m_szTag[0]) {
                chosen = &v;
                break;
            }
        }
    }
    if (!chosen)
        return false;
    short* samples = nullptr;
    uint32_t frames = 0, rate = 0, channels = 0;
    if (!DecodeWavToS16(wav, size, &samples, &frames, &rate, &channels))
        return false;
    // The old sound is freed only after the new one has decoded, so a file that fails leaves it
    // playing.
    FreeModVoice(*chosen);
    chosen->m_pSamples = samples;
    chosen->m_lFrames = frames;
    chosen->m_lChannels = channels;
    chosen->m_dPosition = 0;
    chosen->m_dStep = double(rate) / kMixerRate;
    chosen->m_fGain = chosen->m_fTarget = Clamp(volume, 0, 2);
    chosen->m_bLoop = loop ? 1 : 0;
    chosen->m_bActive = 1;
    if (tag)
        SDL_strlcpy(chosen->m_szTag, tag, sizeof chosen->m_szTag);
    *started = chosen;
    return true;
}

}  // namespace

namespace {

// A copy of a RIFF WAVE file whose chunk lengths (the RIFF one included) are cut to the bytes
// that follow them, so that the decoder never allocates by a length the file does not hold; null
// for anything else.
uint8_t* CopyWithBoundedChunks(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (size < 12 || SDL_memcmp(bytes, "RIFF", 4) != 0 || SDL_memcmp(bytes + 8, "WAVE", 4) != 0)
        return nullptr;
    uint8_t* copy = static_cast<uint8_t*>(SDL_malloc(size));
    if (!copy)
        return nullptr;
    SDL_memcpy(copy, data, size);
    // Cuts the little-endian length at `at` to the bytes behind it: in a 100-byte file, a RIFF
    // length of 500 at offset 4 becomes 92. memcpy is used because the field need not be 4-byte
    // aligned.
    auto bound = [copy, size](size_t at) {
        uint32_t length;
        SDL_memcpy(&length, copy + at, 4);
        length = SDL_Swap32LE(length);
        const size_t left = size - (at + 4);
        if (length > left) {
            const uint32_t cut = SDL_Swap32LE(uint32_t(left));
            SDL_memcpy(copy + at, &cut, 4);
            length = uint32_t(left);
        }
        return length;
    };
    bound(4);
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t length = bound(at + 4);
        // Chunks are padded to an even length: 5 bytes of data advance by 8 + 5 + 1 = 14.
        at += 8 + size_t(length) + (length & 1);
    }
    return copy;
}

}  // namespace

bool DecodeWavToS16(const void* data, size_t size, short** samples, uint32_t* frames, uint32_t* rate,
                    uint32_t* channels)
{
    *samples = nullptr;
    *frames = *rate = *channels = 0;
    if (!data || size < 16 || size > 0xFFFFFFF0u)
        return false;
    uint8_t* bounded = CopyWithBoundedChunks(data, size);
    // SDL reads this memory in place, so the copy has to live until the load is done.
    SDL_IOStream* io = bounded ? SDL_IOFromConstMem(bounded, size) : nullptr;
    if (!io) {
        SDL_free(bounded);
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 length = 0;
    const bool loaded = SDL_LoadWAV_IO(io, true, &spec, &raw, &length);
    SDL_free(bounded);
    if (!loaded)
        return false;
    bool ok = false;
    if (raw && length > 0 && spec.freq > 0 && spec.channels >= 1) {
        // Mono stays mono and more than two channels are brought down to stereo. The rate is kept,
        // since the voice's step resamples during the mix.
        const SDL_AudioSpec target{SDL_AUDIO_S16LE, spec.channels == 1 ? 1 : 2, spec.freq};
        Uint8* converted = nullptr;
        int convertedLength = 0;
        if (SDL_ConvertAudioSamples(&spec, raw, int(length), &target, &converted, &convertedLength)) {
            const uint32_t count = uint32_t(convertedLength) / (uint32_t(target.channels) * 2);
            // On success the caller takes over the converted block and releases it with SDL_free;
            // less than one whole frame counts as failure.
            if (count >= 1) {
                *samples = reinterpret_cast<short*>(converted);
                *frames = count;
                *rate = uint32_t(spec.freq);
                *channels = uint32_t(target.channels);
                ok = true;
            } else {
                SDL_free(converted);
            }
        }
    }
    SDL_free(raw);
    return ok;
}

bool SoundModPlayWav(const void* wav, size_t size, float volume, bool loop, const char* tag)
{
    SModVoice* voice = nullptr;
    return StartModSound(wav, size, volume, loop, tag, &voice);
}

bool SoundModPlayWav3D(const void* wav, size_t size, float x, float y, float z, float range, float volume, bool loop,
                       const char* tag)
{
    SModVoice* voice = nullptr;
    if (!StartModSound(wav, size, volume, loop, tag, &voice))
        return false;
    // Set after the start, which zeroed the slot, so plain sounds stay unpositioned.
    voice->m_bPositional = 1;
    voice->m_fX = x;
    voice->m_fY = y;
    voice->m_fZ = z;
    // A range of 10 or less, or one that is no number, becomes 1200.
    voice->m_fRange = range > 10 ? range : 1200;
    return true;
}

bool SoundModEmitterGain(const char* tag, float gain, float fadeSeconds, bool stopAtZero)
{
    if (!tag || !tag[0])
        return false;
    for (SModVoice& v : s_aModVoices) {
        if (!v.m_bActive || SDL_strcmp(v.m_szTag, tag) != 0)
            continue;
        v.m_fTarget = Clamp(gain, 0, 2);
        // SoundModMix frees the voice once its gain is down to 0. Each call sets the flag anew, so
        // a later call without it cancels a pending stop.
        v.m_bStopAtSilence = stopAtZero ? 1 : 0;
        if (fadeSeconds > 0 && v.m_fTarget != v.m_fGain) {
            // The rate is gain per second: from 1 to 0.25 in 3 seconds is 0.25.
            v.m_fFadeRate = std::fabs(v.m_fTarget - v.m_fGain) / fadeSeconds;
        } else if (stopAtZero) {
            FreeModVoice(v);
        } else {
            v.m_fFadeRate = 0;
            v.m_fGain = v.m_fTarget;
        }
        return true;
    }
    return false;
}

void SoundModStopEmitters()
{
    for (SModVoice& v : s_aModVoices) {
        // A tag marks an emitter; untagged sounds and music layers go on.
        if (v.m_szTag[0])
            FreeModVoice(v);
    }
}

void SoundModStopAll()
{
    // The scale also acts on the game's own voices in MixVoice, so it must not outlast the mod
    // sounds.
    s_fModPitchScale = 1.0f;
    for (SModVoice& v : s_aModVoices)
        FreeModVoice(v);
}

bool SoundModSetMusicLayer(const char* name, const void* wav, size_t size, float volume, float fadeSeconds)
{
    if (!name || !name[0])
        return false;
    const float target = Clamp(volume, 0, 2);
    // The rate is for a whole step of 1, not for the distance left: 2 seconds give 0.5 per second,
    // so going from 0 to 0.5 takes 1 second. Fades of 0.05 seconds or less run at 20 per second.
    const float rate = fadeSeconds > 0.05f ? 1.0f / fadeSeconds : 20.0f;
    for (SModVoice& v : s_aModVoices) {
        if (v.m_bActive && SDL_strcasecmp(v.m_szMusicLayer, name) == 0) {
            // A layer already playing just gets a new target: wav may be null and the position is
            // kept. At gain 0 it goes on looping unheard, so it can fade back in without starting
            // over.
            v.m_fTarget = target;
            v.m_fFadeRate = rate;
            return true;
        }
    }
    if (!wav)
        return false;
    short* samples = nullptr;
    uint32_t frames = 0, fileRate = 0, channels = 0;
    if (!DecodeWavToS16(wav, size, &samples, &frames, &fileRate, &channels))
        return false;
    for (SModVoice& v : s_aModVoices) {
        if (v.m_bActive)
            continue;
        FreeModVoice(v);
        v.m_pSamples = samples;
        v.m_lFrames = frames;
        v.m_lChannels = channels;
        v.m_dStep = double(fileRate) / kMixerRate;
        v.m_fGain = fadeSeconds > 0.05f ? 0.0f : target;
        v.m_fTarget = target;
        v.m_fFadeRate = rate;
        v.m_bLoop = 1;
        v.m_bActive = 1;
        SDL_strlcpy(v.m_szMusicLayer, name, sizeof v.m_szMusicLayer);
        return true;
    }
    // With no free slot nothing is displaced for a layer, and the decoded samples have no voice to
    // own them.
    SDL_free(samples);
    return false;
}

void SoundModSetPitchScale(float scale)
{
    s_fModPitchScale = Clamp(scale, 0.25f, 2.5f);
}

void SoundModSetListener(const float position[3], const float orientation[9])
{
    SDL_memcpy(s_vModListener, position, sizeof s_vModListener);
    SDL_memcpy(s_mModListener, orientation, sizeof s_mModListener);
}

void SoundModMix(int32_t* accumulator, uint32_t frames)
{
    for (SModVoice& v : s_aModVoices) {
        if (!v.m_bActive || !v.m_pSamples || !v.m_lFrames)
            continue;
        if (v.m_fFadeRate > 0) {
            // The gain moves once per block, not per frame: 0.5 per second over 2880 frames is a
            // step of 0.03.
            const float step = v.m_fFadeRate * float(frames) / kMixerRate;
            if (v.m_fGain < v.m_fTarget)
                v.m_fGain = v.m_fGain + step >= v.m_fTarget ? v.m_fTarget : v.m_fGain + step;
            else if (v.m_fGain > v.m_fTarget)
                v.m_fGain = v.m_fGain - step <= v.m_fTarget ? v.m_fTarget : v.m_fGain - step;
        }
        if (v.m_bStopAtSilence && v.m_fGain <= 0) {
            FreeModVoice(v);
            continue;
        }
        const float g = v.m_fGain * s_fMasterVolume;
        float left = g, right = g;
        if (v.m_bPositional) {
            const float d[3] = {v.m_fX - s_vModListener[0], v.m_fY - s_vModListener[1], v.m_fZ - s_vModListener[2]};
            const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // Squared below: 600 units away in a range of 1200 gives 0.5, thus a quarter of the
            // gain.
            const float a = v.m_fRange > 1 ? Clamp(1 - distance / v.m_fRange, 0, 1) : 1;
            float p = 0;
            // The part of the direction along the listener axis held in elements 0, 3 and 6;
            // positive favours the right channel. Within 1 unit the sound stays centred, which
            // also avoids dividing by 0.
            if (distance > 1)
                p = Clamp((d[0] * s_mModListener[0] + d[1] * s_mModListener[3] + d[2] * s_mModListener[6]) / distance,
                          -1, 1);
            p *= 0.65f;
            // With p at its largest, 0.65, the left factor is 0.35 and the right one is 1.65 cut
            // to 1.25; the lower bound keeps the far ear from going silent.
            left = Clamp(1 - p, 0.15f, 1.25f) * a * a * g;
            right = Clamp(1 + p, 0.15f, 1.25f) * a * a * g;
        }
        // Music layers keep their speed whatever the pitch scale is.
        const double advance = v.m_dStep * (v.m_szMusicLayer[0] ? 1.0 : double(s_fModPitchScale));
        for (uint32_t i = 0; i < frames; ++i) {
            if (v.m_dPosition >= v.m_lFrames) {
                if (!v.m_bLoop) {
                    FreeModVoice(v);
                    // The freed voice has no samples any more, so the loop must not go on.
                    break;
                }
                v.m_dPosition = std::fmod(v.m_dPosition, double(v.m_lFrames));
            }
            const uint32_t k = uint32_t(v.m_dPosition);
            const short* s = v.m_pSamples + size_t(k) * v.m_lChannels;
            const float l = s[0], r = v.m_lChannels == 2 ? s[1] : s[0];
            accumulator[2 * i] += int32_t(left * l);
            accumulator[2 * i + 1] += int32_t(right * r);
            v.m_dPosition += advance;
        }
    }
}
