#include "host/sound/mixerdevice.h"

#include "host/frametiming.h"
#include "host/sound/mixervoices.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

bool s_bDeviceFailed = false;
// The playback devices SDL knew at the failed try. SDL reports the devices it finds at start-up
// as added only in a later event pump, so an added device counts when it is not one of these.
constexpr int kKnownDevices = 64;
SDL_AudioDeviceID s_aKnownDevices[kKnownDevices];
int s_iKnownDevices = 0;
// The deviceless clock: output frames mixed and not yet used up, as of s_lClockAt.
uint64_t s_lDevicelessFrames = 0;
uint64_t s_lClockAt = 0;

// Set when a sound module ends after a failed try: the devices added while none listened (the
// launcher's frames between two games pump SDL's events themselves) are looked for at the next
// start.
bool s_bLookAtStart = false;

// Taken before the try, so that a device added while it fails is not counted as known.
void KnowDevices()
{
    s_iKnownDevices = 0;
    int count = 0;
    SDL_AudioDeviceID* devices = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetAudioPlaybackDevices(&count) : nullptr;
    for (int i = 0; devices && i < count && s_iKnownDevices < kKnownDevices; ++i)
        s_aKnownDevices[s_iKnownDevices++] = devices[i];
    SDL_free(devices);
}

void FailDevice()
{
    SDL_Log("sound: %s", SDL_GetError());
    s_bDeviceFailed = true;
}

bool KnownAtFailure(SDL_AudioDeviceID device)
{
    for (int i = 0; i < s_iKnownDevices; ++i) {
        if (s_aKnownDevices[i] == device)
            return true;
    }
    return false;
}

bool DeviceAddedSinceFailure()
{
    int count = 0;
    SDL_AudioDeviceID* devices = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetAudioPlaybackDevices(&count) : nullptr;
    bool added = false;
    for (int i = 0; devices && i < count && !added; ++i)
        added = !KnownAtFailure(devices[i]);
    SDL_free(devices);
    return added;
}

}  // namespace

bool MixerOpenDevice()
{
    if (s_pAudioStream)
        return true;
    // A device plays on its own thread at its own pace; a deterministic run mixes by the frame
    // clock alone.
    if (DeterministicSDL())
        return false;
    if (s_bDeviceFailed && s_bLookAtStart) {
        s_bLookAtStart = false;
        s_bDeviceFailed = !DeviceAddedSinceFailure();
    }
    if (s_bDeviceFailed)
        return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && !SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        s_iKnownDevices = 0;
        FailDevice();
        return false;
    }
    KnowDevices();
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, int(kMixerRate)};
    SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    if (!stream) {
        FailDevice();
        return false;
    }
    MixerUseAudioStream(stream);
    SDL_ResumeAudioStreamDevice(stream);
    // The stream takes over from the deviceless clock.
    MixerDevicelessReset();
    return true;
}

void MixerDeviceEvent(const SDL_Event& event)
{
    if (event.type != SDL_EVENT_AUDIO_DEVICE_ADDED || event.adevice.recording || !s_bDeviceFailed)
        return;
    if (KnownAtFailure(event.adevice.which))
        return;
    s_bDeviceFailed = false;
}

int MixerQueuedBytes()
{
    if (s_pAudioStream)
        return SDL_GetAudioStreamQueued(s_pAudioStream);
    // The frame clock in a deterministic run, the real one otherwise.
    const uint64_t now = ClockTicksNS();
    const uint64_t played = s_lClockAt ? (now - s_lClockAt) * kMixerRate / 1000000000ull : 0;
    // The clock moves on by whole frames only, so that no fraction is lost between frames.
    if (played > 0 || !s_lClockAt) {
        s_lDevicelessFrames = played < s_lDevicelessFrames ? s_lDevicelessFrames - played : 0;
        s_lClockAt = s_lClockAt ? s_lClockAt + played * 1000000000ull / kMixerRate : now;
    }
    return int(s_lDevicelessFrames * 4);
}

void MixerDevicelessPut(uint32_t frames)
{
    s_lDevicelessFrames += frames;
}

void MixerDevicelessReset()
{
    s_lDevicelessFrames = 0;
    s_lClockAt = 0;
}

void MixerDeviceShutdown()
{
    MixerDevicelessReset();
    s_bLookAtStart = s_bDeviceFailed;
}
