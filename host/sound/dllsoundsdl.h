// The desktop sound module, created by the main loop's start-up pass unless the engine option
// DisableAudio is present or deterministic mode is on.
#pragma once

#include "engine/sound/dllsound.h"

struct SPcStreamEntry;

class ZDllSoundSDL : public ZDllSound {
public:
    ZDllSoundSDL() = default;

    // Mixer
    // The desktop synthesizer: the frame's stop, hold and start records change the voices, the
    // streams are pumped, the reverb target is chosen and the stream is topped up to 60 ms.
    ~ZDllSoundSDL() override;
    bool SendCmdFrameBuffer() override;
    bool InstallWaveHeaders(int size, const char* path) override;
    bool InstallWaves(int size, const char* path) override;
    bool InstallStreamWaves(int size, const char* path) override;
    void PopScene() override;
    void MuteAllWaves(float volume) override;
    void SetMasterVolume(int percent) override;
    void SetFmvVolume(int volume) override;
    // The movie player holds the mixer while a movie plays its own audio (nested holds count).
    void SoundMoviePause(bool hold);
    void ReplyStreamStarted(uint32_t ref, const SPcStreamEntry* entry);

private:
    void InterpretFrame();
    void ApplyStart(const uint8_t* record);
    void LogSources();
    void ChooseReverbTarget();
};
