// ZSoundObject: one sound, the record through which the sound module plays it. Records live in
// the sound module's fixed pool and are named by generational refs; a record is made by the
// module's AllocateObject and given back by Destroy (destructor, then the module frees its ref).
// Positions and directions, the definition values copied from the packed sound record, pitch,
// repeats, fades, timing, the ref chains (rooms, notify targets, slaves, group) and the
// controllers live here; the module reads and writes the rest of the playback state.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/sound/audiotypes.h"

#include <cstddef>
#include <cstdint>

class ISerializerStream;
class ZROOM;
namespace SoundObject {
class ZControllers;
}

// Start hooks: callables run once at the next start, then freed.
struct SSoundStartHook {
    virtual ~SSoundStartHook() = default;
    virtual void Call(ZSoundObject& sound) = 0;
};

class ZSoundObject {
public:
    enum : uint32_t {
        kRoomLimited = 0x1,
        kFreeWhenStopped = 0x2,
        kGraphTested = 0x4,
        kLooping = 0x8,
        kMoved = 0x10,
        kOutsideRooms = 0x20,
        kPaused = 0x40,
        kSequenceStarted = 0x80,
        kClockPosition = 0x100,
        kListenerRelative = 0x200,
        kSlave = 0x400,
        kSequence = 0x800,
        kByGeom = 0x2000,
        kActivateRequest = 0x2000,
        kPlaying = 0x4000,
        kInSources = 0x8000,
        kStopQueued = 0x10000,
        kSequenceTrigger = 0x20000,
        kStreamStarting = 0x40000,
        kFadingIn = 0x80000,
        kFadingOut = 0x100000,
        kMixLevel = 0x200000,
        kRepeats = 0x400000,
        kGrouped = 0x800000,
        kGroupStartPending = 0x1000000,
        kEventsOff = 0x2000000,
        kBackwards = 0x4000000,
        kMetaReady = 0x10000000,
        kNotifyStartedOnce = 0x20000000,
        kStoppedByGeom = 0x40000000,
        kGroupHeld = 0x80000000,
    };
    enum : uint32_t {
        eStatePlaying = 1,
        eStateWaiting = 2,
        eStateReady = 3,
        eStateAudible = 5,
        eStateHeld = 7,
        eStateStarting = 10,
        eStateFinished = 11,
        eStateDeleted = 12,
    };
    enum { kMaxPaths = 8 };
    enum { kMaxHooks = 8 };

    // Clears the record but leaves its controller set.
    ZSoundObject();
    // Stops, clears the controllers, finalises and frees the hooks.
    ~ZSoundObject();
    ZSoundObject(const ZSoundObject&) = delete;
    ZSoundObject& operator=(const ZSoundObject&) = delete;
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}

    // Destroys the record and gives its ref back to the sound module.
    static void Destroy(ZSoundObject* sound);

    void Initalize();
    bool Start();
    bool Stop();
    void Stopped();
    void Finalize();
    void Update();
    void UpdateFade();
    bool SetFadeIn(float time, float delay, float target);
    bool SetFadeOut(float time, float delay, float target);
    bool SetFadeTo(float time, float delay, float target);
    void PlayFrom(ZAudioType<1>::ZPacked& record);
    void SetSoundIdx(int index);
    void SetOrigSoundIdx(int index);
    void ChangeSoundIndex(int index);
    void UpdateExistingSound();
    void CopyControllersFrom(ZAudioTypeBase::ZPackedBase& record, bool replace);
    void NotifyStarted();
    void AddCanPlayIn(unsigned long room);
    void AddDontPlayIn(unsigned long room);
    void AddNotifyTarget(unsigned long geom);
    void AddNotifyStarted(unsigned long geom);
    void AddSlave(unsigned long sound);
    void RemoveAllNotifyTargets();
    void RemoveSlaves();
    // The packed record of the base index (kind non-zero) or the current one.
    ZAudioTypeBase::ZPackedBase* GetPacked(int kind) const;
    ZAudioType<1>::ZPacked* GetPackedSound(int kind) const;
    ZAudioType<4>::ZPacked* GetWave() const;
    bool IsStreamed() const;
    // The innermost room holding a unit box at the world position (turned to the world
    // direction); past a backdrop found first, the room after it. Null when none holds it.
    ZROOM* GetCurrentRoom() const;
    // Adds a start hook; false when it is already waiting or eight are (the caller keeps it).
    bool AddStartHook(SSoundStartHook* hook);
    void FreeHooks();
    void Exchange(ISerializerStream& stream);

    bool IsPlaying() const { return (m_lFlags & kPlaying) != 0; }
    // World position and direction from the local ones, when the parent geom resolves.
    void UpdateWorldTrans();

    uint32_t m_lHookCount = 0;
    SSoundStartHook* m_apHooks[kMaxHooks] = {};
    SoundObject::ZControllers* m_pControllers;
    float m_afSourceParams[4];
    float m_vLocalPos[3];
    float m_vLocalDir[3];
    float m_vWorldPos[3];
    float m_vWorldDir[3];
    void* m_pSourceLink;
    ZAudioType<23>::ZPacked* m_pAudioGroup;
    unsigned long m_rOwnerGeom;
    unsigned long m_rParentGeom;
    uint32_t m_rMasterSound;
    uint32_t m_rSelf;
    uint8_t m_cChildCount;
    uint32_t m_lFlags;
    uint32_t m_lCanPlayIn;
    uint32_t m_lDontPlayIn;
    uint32_t m_lNotifyTargets;
    uint32_t m_lNotifyStarted;
    uint32_t m_lSlaves;
    int32_t m_iPitchDelta;
    int32_t m_iPitch;
    int32_t m_iSourceValue;
    int32_t m_iSoundIdx;
    int32_t m_iOrigSoundIdx;
    float m_fConeInside;
    float m_fConeOutside;
    float m_fConeValue;
    float m_fMinDist;
    float m_fDistScale;
    float m_fMaxDist;
    float m_fFadeStart;
    float m_fFadeRate;
    float m_fFadeTarget;
    TIMETYPE m_tStart;
    float m_fTimeLeft;
    float m_fStartDelay;
    float m_fTimeOffset;
    float m_fPlayPos;
    float m_fFadeVolume;
    float m_fVolumeScale;
    float m_fVolume;
    uint8_t m_cSourceFlag;
    uint32_t m_lGroup;
    uint32_t m_lOcclusion;
    uint32_t m_lState;
    uint8_t m_cPriorityClass;
    uint8_t m_cRolloff;
    int8_t m_cDefParam;
    uint8_t m_cRepeatCount;
    int8_t m_cVolumePercent;
    uint8_t m_cSentMark;
    uint8_t m_cStartMark;
    int8_t m_cMixLevel;
    // The stereo pan that sound splines and volumetric sources compute (saved; the sound module
    // does not read it).
    int32_t m_iPan = 0;
    // A volume offset in percent points over the definition's volume (0 = as defined) and the
    // change that last set it, the pair that speech shifts by the speaker's offset. The mixer
    // hears clamp(m_cVolumePercent + m_iVolume, 0, 100). Not part of the saved record.
    int32_t m_iVolumeDelta = 0;
    int32_t m_iVolume = 0;
    // The sound module reads m_iSourceValue as the sound kind (0 and 10 positional; 3, 4, 6, 7
    // and 11 not), m_cRolloff as the fade distance in metres, m_cDefParam as the directional
    // attenuation in decibels, m_fVolumeScale as the distance fade factor, m_fPlayPos as the
    // start offset, m_fTimeOffset as the start latency, m_fStartDelay as the delay, m_lGroup as
    // the group chain, m_cChildCount as a sequence's outstanding slaves and m_pSourceLink as the
    // meta-data (lip) block.
    // Kept for the sound module: priority score, synthesizer voice (255 none), sequence entry,
    // the sound-graph paths it is heard along this frame.
    float m_fPriority;
    uint8_t m_cVoice;
    uint8_t m_cSequencePos;
    int32_t m_aiPaths[kMaxPaths] = {};
    int8_t m_cPathCount = 0;
    // Set while the destructor runs, so that chains that name the record again leave it be.
    uint8_t m_bDestroying = 0;
};
