// The updaters of the audio controller types: what each controller record does to a sound object
// when it starts, every sound frame while it exists, and when it stops. Parameters are read from
// the controller record in the packed block (every read bounded by the block); the updaters keep
// their own state where they act over time. Time is the pausable game clock.
#pragma once

#include "engine/sound/audiocontrollermanager.h"

#include <cstdint>

class ZMusicController;

namespace AudioUpdaters {

// The game clock in 1/1024 s and in seconds, the frame step in seconds and FRand in [0, 1).
int32_t NowTicks();
float Now();
float Step();
float Rand();
// A volume or fraction held within [0, 1].
inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// Whether the game time has reached / passed a deadline in float seconds (compared in ticks).
bool Reached(float deadline);
bool Passed(float deadline);

// Room-side ambience volume for the nearest exit's squared distance (engine units) and gain.
float AmbienceExitVolume(float squaredDistance, float gain);
// Priority class of a category 0-9 of type 31 (other categories: 0).
uint8_t CategoryPriorityClass(uint32_t category);
// The intensity level 0-2 of the game statistics (0 without statistics).
int IntensityLevel();
// The sound's category (0 for an ordinary sound).
uint32_t Category(const ZSoundObject& sound);
// The length in seconds of the sound's wave (0 without one).
float WaveLength(const ZSoundObject& sound);
// A start position: the value modulo the wave length, at or above 0 (0 without a length).
float WrapStart(float value, float length);
// A float as an int, held inside the range given (a value that is no number counts as 0).
int32_t ToInt(float value, int32_t low = INT32_MIN, int32_t high = INT32_MAX);
// Adds to the pitch offset, noting the change.
void AddPitch(ZSoundObject& sound, int32_t change);

template <int N>
using Base = typename TAudioControllerType<N>::TUpdater;

// Type 1: plays only in the listener's room.
class ZRoomGate : public Base<1> {
public:
    using Base<1>::Base;
    void Init() override;
    void Update() override;
};

// Types 2, 3, 8, 9, 13, 21-24, 26, 28, 31: act once at PreInit or Init.
class ZStartDelay : public Base<2> {
public:
    using Base<2>::Base;
    void Init() override;
};
class ZClearFlag : public Base<3> {
public:
    using Base<3>::Base;
    void Init() override;
};
class ZRandomPitch : public Base<8> {
public:
    using Base<8>::Base;
    void Init() override;
};
class ZRandomVolume : public Base<9> {
public:
    using Base<9>::Base;
    void Init() override;
};
class ZFadeIn : public Base<13> {
public:
    using Base<13>::Base;
    void Init() override;
};
template <int N>
class ZOffset : public Base<N> {
public:
    using Base<N>::Base;
    void Init() override;
};
class ZPriorityClass7 : public Base<24> {
public:
    using Base<24>::Base;
    void PreInit() override;
};
class ZRandomSkip : public Base<26> {
public:
    using Base<26>::Base;
    void Init() override;
    bool m_bDone = false;
};
class ZRandomStartOffset : public Base<28> {
public:
    using Base<28>::Base;
    void Init() override;
};
class ZPriorityCategory : public Base<31> {
public:
    using Base<31>::Base;
    void Init() override;
};

// Type 4: switches a container sound by the listener's distance.
class ZDistanceSwitch : public Base<4> {
public:
    using Base<4>::Base;
    void Init() override;
};

// Type 5: random pitch changes at random intervals.
class ZPitchWobble : public Base<5> {
public:
    using Base<5>::Base;
    void Init() override;
    void Update() override;
    float m_fCountdown = 0.0f;
    int32_t m_iBasePitch = 0;
};

// Types 6 and 7: a ramp of the pitch offset or the volume multiplier toward a target.
template <int N>
class ZRamp : public Base<N> {
public:
    using Base<N>::Base;
    void Init() override;
    void Update() override;
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    bool m_bStarted = false;
    bool m_bDone = false;
    float m_fCurrent = 0.0f;
    float m_fRate = 0.0f;
};

// Type 14: fades the sound out once a deadline has come.
class ZTimedFadeOut : public Base<14> {
public:
    using Base<14>::Base;
    void Init() override;
    void Update() override;
    float m_fDeadline = 0.0f;
};

// Type 15: switches a container sound by the game's intensity level.
class ZIntensitySwitch : public Base<15> {
public:
    using Base<15>::Base;
    void Init() override;
};

// Type 16: plays while the count of actors of a kind in the sound's room passes a test.
class ZActorCountGate : public Base<16> {
public:
    using Base<16>::Base;
    void PreInit() override;
    void Update() override;
    bool IsActivatable() const;
};

// Type 17: plays while the intensity level passes a test.
class ZIntensityGate : public Base<17> {
public:
    using Base<17>::Base;
    void Init() override;
    void Update() override;
    bool Check();
};

// Type 18: moves the sound into a group.
class ZGroupAssignment : public Base<18> {
public:
    using Base<18>::Base;
    void PreInit() override;
};

// Type 19: an envelope on a whole group's volume and pitch while its carrier sound plays.
class ZGroupEnvelope : public Base<19> {
public:
    explicit ZGroupEnvelope(const IAudioControllerType& context);
    void Init() override;
    void Update() override;
    void End() override;
    float _GetVolumeAttenuationDestination() const;
    float _GetPitchDestination() const;
    void _SetupFadeOut(bool withHold);

    ZAudioType<23>::ZValues m_Current;
    ZAudioType<23>::ZValues m_Saved;
    float m_fPhaseStart = 0.0f;
    float m_fPhaseEnd = 0.0f;
    float m_fVolumeRate = 0.0f;
    float m_fPitchRate = 0.0f;
    int m_iPhase = 0;

private:
    ZAudioType<23>::ZPacked* Group() const;
    void Restore(ZAudioType<23>::ZPacked* group);
};

// Type 25: stops and restarts the sound at random intervals.
class ZRandomRetrigger : public Base<25> {
public:
    explicit ZRandomRetrigger(const IAudioControllerType& context);
    void Init() override;
    void Update() override;
    float m_fCountdown = 0.0f;
    bool m_bMuted = false;
};

// Type 27: replays the sound a random number of times at random intervals.
class ZRandomRepeat : public Base<27> {
public:
    explicit ZRandomRepeat(const IAudioControllerType& context);
    void Init() override;
    void Update() override;
    float m_fCountdown = 0.0f;
    bool m_bStopped = false;
};

// Type 29: places the sound at a random position around its geom.
class ZRandomPosition : public Base<29> {
public:
    explicit ZRandomPosition(const IAudioControllerType& context);
    void Init() override;
    void Update() override;
    void SetRandomPos();
    float m_afValues[4] = {};
    bool m_bRequest = false;
};

// Type 30: an ambience of one side of the level heard from the other through room exits.
class ZRoomSideAmbience : public Base<30> {
public:
    explicit ZRoomSideAmbience(const IAudioControllerType& context);
    void Init() override;
    void Update() override;
    float GetCalculatedVolume() const;
    bool IsAmbience() const;
    int16_t m_sDrop = 0;
    bool m_bFlag = false;

private:
    void SetDrop(int16_t drop);
};

// Type 32: plays only in the music modes its record names.
class ZMusicModeGate : public Base<32> {
public:
    using Base<32>::Base;
    void Init() override;
    void Update() override;
    bool IsPlayable() const;
};

}  // namespace AudioUpdaters
