// The default playback device when it cannot be opened (SDL's disk driver writing into a folder
// that does not exist): one try and one line; another try only for a playback device SDL did not
// list at the failed one, whether its added event reaches the game's event pump or it was added
// while no game pumped SDL's events (the launcher between two games), when the next game's sound
// starts.
#include "host/sound/mixerdevice.h"
#include "host/sound/mixervoices.h"
#include "host/sysinterfacesdl.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

namespace {

void QuitAudio()
{
    while (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string Env(const char* name)
{
    const char* value = SDL_getenv(name);
    return value ? value : "";
}

TEST(MixerDevice, AFailedDeviceIsTriedAgainOnlyForAPlaybackDeviceAddedSinceTheTry)
{
    const std::string driver = Env("SDL_AUDIO_DRIVER");
    const std::string output = Env("SDL_AUDIO_DISK_OUTPUT_FILE");
    MixerShutdown();
    QuitAudio();
    kvntest::TempDir dir;
    const std::string missing = dir / "no such folder/disk.raw";
    hosttest::SetEnv("SDL_AUDIO_DRIVER", "disk");
    hosttest::SetEnv("SDL_AUDIO_DISK_OUTPUT_FILE", missing.c_str());
    hosttest::LogCapture log;
    const auto tries = [&] { return log.Count("sound: "); };
    ZSysInterfaceSDL system(0);
    const auto pump = [&](SDL_AudioDeviceID which, bool recording) {
        SDL_Event added{};
        added.type = SDL_EVENT_AUDIO_DEVICE_ADDED;
        added.adevice.which = which;
        added.adevice.recording = recording;
        ASSERT_TRUE(SDL_PushEvent(&added)) << SDL_GetError();
        system.PumpEvents();
    };

    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 1) << log.All();
    // The device SDL listed at the try (SDL reports those it found at start as added in a later
    // pump) is no reason, nor is a new game's sound on the same devices.
    int count = 0;
    SDL_AudioDeviceID* listed = SDL_GetAudioPlaybackDevices(&count);
    ASSERT_TRUE(listed && count > 0) << SDL_GetError();
    const SDL_AudioDeviceID known = listed[0];
    SDL_free(listed);
    pump(known, false);
    EXPECT_FALSE(MixerOpenDevice());
    MixerShutdown();
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 1) << log.All();

    // A device added while no game listened (the audio subsystem started afresh gives its device
    // a new id, and nobody pumps the event): the running game does not see it, the next game's
    // sound tries it once.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    // (SDL queues the new device's event in its next pump; the launcher's frames take it.)
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_EVENT_AUDIO_DEVICE_ADDED);
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 1) << log.All();
    MixerShutdown();
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 2) << "a device added between two games went unseen\n" << log.All();
    MixerShutdown();
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 2) << log.All();

    // A playback device added while the game runs reaches the mixer through the game's pump; a
    // recording device does not count.
    const SDL_AudioDeviceID unlisted = 0x7FFFFFF0u;
    pump(unlisted, true);
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 2) << log.All();
    pump(unlisted, false);
    EXPECT_FALSE(MixerOpenDevice());
    EXPECT_EQ(tries(), 3) << log.All();

    // Leaves the process able to open a device: the unlisted device clears the failed try.
    pump(unlisted, false);
    MixerShutdown();
    QuitAudio();
    hosttest::SetEnv("SDL_AUDIO_DRIVER", driver.empty() ? nullptr : driver.c_str());
    hosttest::SetEnv("SDL_AUDIO_DISK_OUTPUT_FILE", output.empty() ? nullptr : output.c_str());
}

}  // namespace
