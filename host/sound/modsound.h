// Sounds that Lua mods play next to the game's: one-shots, looping and positional emitters with
// tags, cross-fading music layers, and a pitch scale that also bends the game's voices. Sixteen
// mod voices, mixed after the reverb.
#pragma once

#include <cstddef>
#include <cstdint>

struct SModVoice {
    short* m_pSamples;      // interleaved, owned (SDL_malloc)
    uint32_t m_lFrames;
    uint32_t m_lChannels;   // 1 or 2
    double m_dPosition;
    double m_dStep;         // file rate / 48,000
    float m_fGain;          // 0..2
    float m_fTarget;        // 0..2
    float m_fFadeRate;      // gain change per second; 0 = none
    uint8_t m_bLoop;
    uint8_t m_bActive;
    uint8_t m_bPositional;
    float m_fX, m_fY, m_fZ;
    float m_fRange;
    char m_szMusicLayer[32];
    char m_szTag[64];
    uint8_t m_bStopAtSilence;
};

constexpr uint32_t kModVoices = 16;

extern SModVoice s_aModVoices[kModVoices];
extern float s_vModListener[3];
extern float s_mModListener[9];

bool SoundModPlayWav(const void* wav, size_t size, float volume, bool loop, const char* tag);
bool SoundModPlayWav3D(const void* wav, size_t size, float x, float y, float z, float range, float volume, bool loop,
                       const char* tag);
bool SoundModEmitterGain(const char* tag, float gain, float fadeSeconds, bool stopAtZero);
void SoundModStopEmitters();
void SoundModStopAll();
bool SoundModSetMusicLayer(const char* name, const void* wav, size_t size, float volume, float fadeSeconds);
void SoundModSetPitchScale(float scale);
// Copies the listener that the mod voices pan and attenuate against.
void SoundModSetListener(const float position[3], const float orientation[9]);
// Adds the mod voices to the mixer's accumulator of `frames` stereo frames.
void SoundModMix(int32_t* accumulator, uint32_t frames);
// Decodes a WAV in memory to signed 16-bit (one channel for mono, else two) at its own rate.
bool DecodeWavToS16(const void* data, size_t size, short** samples, uint32_t* frames, uint32_t* rate,
                    uint32_t* channels);
