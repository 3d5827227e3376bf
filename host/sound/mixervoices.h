// The software mixer's voices and globals: 48 voices that play decoded waves into one 48-kHz
// stereo SDL audio stream, topped up to 60 ms each engine frame.
#pragma once

#include <cstdint>

struct SDL_AudioStream;
struct SDecodedWave;

struct SMixerVoice {
    uint8_t m_bState;       // 0 free, 1 active
    uint8_t m_bHold;        // neither mixed nor advanced
    uint8_t m_bLoop;
    uint8_t m_bStopping;    // a stop reached it; later records no longer see it
    uint8_t m_bWet;         // also feeds the reverb
    uint32_t m_lFade;       // samples left of the stop fade; 0 = none
    uint32_t m_lSerial;     // start order
    uint64_t m_lStartTime;  // SDL ticks (ns) at start
    uint32_t m_lRef;
    SDecodedWave* m_pWave;  // cached, not owned
    double m_dPosition;     // frames of the wave
    double m_dStep;         // wave frames per output frame
    float m_fGainLeft;      // the gains the frame records ask for
    float m_fGainRight;
    float m_fMixLeft;       // the gains mixed: they glide to the asked ones (kMixerGainGlide)
    float m_fMixRight;
};

constexpr uint32_t kMixerVoices = 48;
constexpr uint32_t kMixerRate = 48000;
constexpr uint32_t kMixerTargetFrames = 2880;    // 60 ms
constexpr uint32_t kMixerBlockBytes = kMixerTargetFrames * 4;
constexpr uint32_t kMixerEdgeFade = 128;
constexpr uint32_t kMixerStopFade = 128;
constexpr uint32_t kMixerScanLimit = 16377;
// Output frames over which a voice's mixed gain crosses the whole range 0..1: an update's new
// gains are reached gliding, not in one step that would click.
constexpr uint32_t kMixerGainGlide = 128;

extern SMixerVoice s_aVoices[kMixerVoices];
extern uint32_t s_lVoiceSerial;
extern float s_fMasterVolume;
extern float s_fModPitchScale;
extern bool s_bReverb;
extern SDL_AudioStream* s_pAudioStream;
extern int32_t s_lPlayingMovies;

// The first active, not-stopping voice playing `ref`, or null.
SMixerVoice* MixerVoiceOf(uint32_t ref);
void MixerFreeVoice(SMixerVoice& voice);
// True when an active voice plays the wave.
bool MixerWaveInUse(const SDecodedWave* wave);
// Frees every voice and resets the reverb.
void MixerClearVoices();
// Pumps the incomplete streamed waves within the frame's budgets.
void MixerPumpStreams();
// Renders up to 60 ms into the stream (nothing at or above 11,520 queued bytes); without a stream
// the block goes to the deviceless clock (mixerdevice.h).
void RenderAudio();
// Makes the mixer play into `stream` (it takes ownership); null forgets and destroys the current
// one, so that the next frame opens the default device again (unless a try has failed).
void MixerUseAudioStream(SDL_AudioStream* stream);
// Releases the stream, the mix buffer and an open dump.
void MixerShutdown();
// Appends a rendered block to the sound dump (KELVANE_SOUND_DUMP).
void SoundDumpBlock(const int16_t* samples, uint32_t frames);
void SoundDumpClose();
// True once a dump was completed (at most one is taken per run).
bool SoundDumpDone();
