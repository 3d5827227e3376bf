// The desktop sound module, created by the main loop's start-up pass unless the engine option
// DisableAudio is present (in deterministic mode its mixer runs on the frame clock). It is the engine module's synthesizer:
// it completes the start records, answers with replies and lip-block slots, and (with the
// mixer) plays what the command frames say.
#pragma once

#include "engine/sound/dllsound.h"

#include <cstdint>

struct SPcStreamEntry;

class ZDllSoundSDL : public ZDllSound {
public:
    ZDllSoundSDL();
    ~ZDllSoundSDL() override;

    // Command frame
    enum { kReplyRun = 4096, kLipSlots = 8, kLipSlotSize = 4096 };
    bool InstallSynthesizer() override { return true; }
    bool SynthModuleReady() override { return true; }
    void ResetSynthReady() override {}
    void AddListenerCommands() override {}
    void InstallWavesWait() {}
    void SendDVDReadyRequest() {}
    void SendDVDUnlockRequest() {}
    bool IsDVDReady() const { return true; }
    char* GetSynthCmdArray() override;
    bool FrameReady() override { return m_lReplyCursor != 0; }
    void SignalSoundEngineReady() override;
    void FreeSynth() override;
    // Builds at most one frame with starts per game time; a second build carries no starts.
    void BuildFrame(LINKSORTREFTAB& priority, REFTAB32& leftCandidates, REFTAB32& stopList) override;
    void AddSourceCommand(ZSoundObject* sound, SStartSoundBase* record) override;
    // Appends the replies of a stream start: a lip slot (with an entry), then started.
    void ReplyStreamStarted(uint32_t ref, const SPcStreamEntry* entry);
    // The mixer's time left of the first active voice playing the ref with this wave; false
    // when no such voice plays.
    bool VoiceTimeLeft(uint32_t ref, uint32_t waveId, float& seconds) const;

    static char s_CmdFrameBuffer[kCmdBufferSize];
    static char s_SynthReplies[kReplyBufferSize];
    static uint32_t s_aPoseOwners[kLipSlots];
    uint32_t m_lReplyCursor = 0;
    int32_t m_iLastBuildTime = 0;
    uint32_t m_lLastBuildFrame = 0;
    uint32_t m_lDuplicateBuilds = 0;
    uint32_t m_lLeftLogCount = 0;

    // Mixer
    // The desktop synthesizer: the frame's stop, hold and start records change the voices, the
    // streams are pumped, the reverb target is chosen and the stream is topped up to 60 ms.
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
    // Logs the listener and every sound of the source list (the KELVANE_SOUND_LOG dump).
    void LogSources();

private:
    void InterpretFrame();
    void ApplyStart(const uint8_t* record);
    void ChooseReverbTarget();
};
