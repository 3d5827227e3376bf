// ZMusicController: a mission's dynamic music. One non-positioned music sound at a time, taken
// from a location, action or idle play list or the event slot by mode, cross-faded with the
// entries' fade times, ducked under dialog, with a mix level, resume positions and phrase starts
// per music id, callbacks through which the level steers every change, three positioned 3-D
// music object slots and the saved state. Time is the pausable game clock; levels are percent.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/timetype.h"
#include "engine/sound/locationcontroller.h"

#include <cstdint>

class ISerializerStream;
class ZGEOM;
class ZSDOwner;
class ZSoundObject;

namespace Audio::Definitions::Project::Music {
// Music id 0-62; 0 is a silence, 63 marks that there was no previous music.
enum EType : int32_t { eNone = 0, eCount = 63, eNoPrevious = 63 };
}  // namespace Audio::Definitions::Project::Music

class ZMusicController : public ZMusicControllerBase {
public:
    using EType = Audio::Definitions::Project::Music::EType;
    // The event mode has no list, just one slot, and GetNextEntry serves that slot in location and
    // idle mode.
    enum EMode : int32_t { eLocation = 0, eAction = 1, eEvent = 2, eIdle = 3 };
    enum eControllerState : int32_t { eReady = 0, eMusicPlaying = 1, eSilencePlaying = 2 };
    // What a location callback answers to LocationSelect: take the new list and flag a change,
    // undo everything, move but keep the old list, or move and take the new list without flagging
    // a change.
    enum eLocationCallBack : int32_t { eAccept = 0, eReject = 1, eKeep = 2, eQuiet = 3 };
    enum EFade : int32_t { eRising = 0, eFalling = 1, eNoFade = 2 };
    // The list size applies to each of the three play lists; the music count includes the silence,
    // id 0.
    enum { kListSize = 12, kMusicCount = 63, kStartOffsets = 10, kSearchedOffsets = 9, kSlots = 3 };
    // Entry flag bits.
    enum : uint32_t {
        kLoop = 1u << 0,
        kCancelEvent = 1u << 1,
        kMixControlled = 1u << 2,
        // On a candidate: may replace the current entry before that has reached its play limit.
        kPreemptLimited = 1u << 3,
        // On a candidate: passes the play limit and the kind tests, but not kNoPreemptActionEvent
        // or, for location and idle music, kNoPreempt.
        kPreemptAlways = 1u << 4,
        // On a candidate: may replace a current event.
        kPreemptEvent = 1u << 5,
        // On the current entry: nothing replaces it in action mode or while it is an event.
        kNoPreemptActionEvent = 1u << 6,
        // On the current entry: blocks replacement in action mode, and holds off location
        // candidates that lack kPreemptAlways.
        kNoPreemptAction = 1u << 7,
        // On a current event: lets location entries replace it.
        kEventByLocation = 1u << 8,
        // On current location or idle music: nothing replaces it outside action mode.
        kNoPreempt = 1u << 9,
        kCancelWithoutCandidate = 1u << 10,
        kGroupAlone = 1u << 12,
        kPreset = 1u << 13,
        kNotOwned = 1u << 14,
        kStartMessage = 1u << 15,
        kSoundFlag80 = 1u << 16,
        kSoundFlag100 = 1u << 17,
        kNoRefade = 1u << 18,
        // The four kind bits; AddToPlayList sets exactly one by mode, and a silence carries none.
        kActionEntry = 1u << 28,
        kEventEntry = 1u << 29,
        kLocationEntry = 1u << 30,
        kIdleEntry = 1u << 31,
        // Spans the preemption flags from kPreemptLimited to kCancelWithoutCandidate, and leaves
        // kLoop, kCancelEvent and kMixControlled alone.
        kActionEndCleared = 0xFF8u,   // bits 3 to 11
    };

    // A plain value that is copied when it becomes current; assigning a default-constructed one
    // blanks it. Music id 0 stands for a silence.
    struct SPlayListEntry {
        float m_fVolume = 0.0f;   // percent; a silence's duration in seconds
        float m_fFadeIn = 0.0f;
        float m_fFadeOut = 0.0f;
        uint32_t m_lFlags = 0;
        float m_fSpare = 0.0f;
        // Compared with how often the music has been played; until that count is reached, only
        // certain candidates may replace it.
        int32_t m_iPlayLimit = 0;
        float m_fMixTarget = 0.0f;
        float m_fMixTime = 0.0f;
        float m_fStartDelay = 0.0f;
        float m_fStartOffset = 0.0f;
        float m_afSpare[2] = {};
        uint16_t m_sSpare = 0;
        int32_t m_iMusic = 0;
        // Counts between events only: a new one must be strictly higher than the one playing.
        int8_t m_cPriority = 0;

        void Exchange(ISerializerStream& stream);
    };

    // The record of one music id, which is also its index in the table. Until AddMusic fills it
    // in, the id field is 0.
    struct SMusic {
        int32_t m_iSoundIndex = 0;
        int32_t m_iTimesPlayed = 0;
        float m_fLastStart = 0.0f;
        float m_fResume = 0.0f;
        int32_t m_iMusic = 0;
        bool m_bSpare = false;
        // Positions in seconds, expected in ascending order; 0 means not set.
        float m_afStartOffsets[kStartOffsets] = {};

        void Exchange(ISerializerStream& stream);
    };

    // A pending timeout for a location; switching to action mode cancels it.
    struct SLocationTimeout {
        TIMETYPE m_Start;
        bool m_bActive = false;
        float m_afValues[4] = {};   // the fourth is the duration in seconds
        int32_t m_iLocation = 0;
        int32_t m_iValue = 0;

        void Exchange(ISerializerStream& stream);
    };

    using ActionCallback = void (*)(ZMusicController&, SPlayListEntry*);
    using LocationCallback = eLocationCallBack (*)(ZMusicController&, unsigned);
    using LocationLeftCallback = void (*)(ZMusicController&, int);
    using IdleCallback = int (*)(ZMusicController&);
    using EventCallback = void (*)(ZMusicController&, SPlayListEntry*, int);
    using StoppedCallback = void (*)(ZMusicController&, int);
    using Stopped3DCallback = void (*)(ZMusicController&, int);

    ZMusicController();
    // Also withdraws this object as the level's controller if it is the registered one.
    ~ZMusicController() override;
    ZMusicController(const ZMusicController&) = delete;
    ZMusicController& operator=(const ZMusicController&) = delete;

    // Set-up and queries.
    void Initialize(ZSDOwner& owner, ZGEOM* geom);
    void AddMusic(ZSDOwner& owner, EType id);
    void AddMusicStartOffSet(int index, float offset, EType id);
    float Duration(EType id) const;
    float GetMusicStartOffset(float t, EType id) const;
    EType FindMusicType(unsigned int soundIndex) const;
    int TimesPlayed(EType id) const;
    EType GetCurrentMusic() const { return static_cast<EType>(m_CurrentEntry.m_iMusic); }
    float GetTimeLeft() const;
    float GetCurrentMusicTimeLeft() const { return GetTimeLeft(); }
    float GetCurrentMusicElapsedPercentage() const;
    void SetState(eControllerState state) { m_eState = state; }
    void SetCutsequenceVolume(float volume);
    void PreventActionMode(bool prevent) { m_bActionPrevented = prevent; }
    void AddMusicStartReceiver(unsigned long geomRef);
    EMode GetMode() const { return m_eMode; }
    eControllerState GetState() const { return m_eState; }

    // Play lists.
    SPlayListEntry* AddToPlayList(EMode mode, EType id, char priority, float fadeIn, float fadeOut, float startDelay);
    SPlayListEntry* AddSilenceToPlayList(EMode mode, float seconds);
    SPlayListEntry* EventMusic(EType id, char priority);
    eLocationCallBack AddGeneralLocationMusicToPlaylist(EType id, char priority, float fadeIn, float fadeOut);
    bool GeneralLocationMusicHandler(eLocationCallBack& result);
    void ClearPlayList(EMode mode);
    void ClearPlayEntry(EMode mode, int index);
    void ClearAllLists();
    void ResetLocationList();
    void ResetActionList();
    void RestartIdleList();
    SPlayListEntry* PeekNextEntry();
    bool GetNextEntry();
    bool CanPreempt(const SPlayListEntry* candidate) const;

    // Modes and levels.
    void SetMode(EMode mode);
    void EnterActionMode();
    bool ExitActionMode();
    bool ExitActionModeAtOnce();
    void SetLocation(unsigned int location, bool force) override;
    void SetLocationStall(float seconds);
    void LocationSelect(unsigned int location);
    bool SetupFade(float target, float fadeIn, float fadeOut);
    void FadeMusicTo(float target, float seconds);
    bool SetupMix(float target, float seconds);
    void SetFadeOut(float seconds);
    void StopAll();
    void StopCurrentMusic(float seconds);
    void StopMusic();
    void StartMusic();
    bool Fade();
    bool ControlMix();
    void Update();
    void EnterDialog(int state);
    void Command(unsigned short msg, void* data);

    // 3-D music.
    bool Start3DMusic(float fadeIn);
    bool Stop3DMusic(float fadeOut);
    void Register3DMusicObject(unsigned long geomRef, int slot);
    ZSoundObject* Start3DMusicObject(int slot, float fadeIn, float unused, float position);
    void Begin3DMusicObject(int slot);
    void End3DMusicObject(int slot);
    bool Stop3DMusicObject(int slot, float fadeOut);
    bool Is3DMusicObjectOn(int slot) const;
    bool Is3DMusicObjectPlaying(int slot) const;
    bool IsAny3DMusicObjectPlaying() const;
    ZSoundObject* Get3DMusicZSoundObject(int slot) const;
    void Init3DMusicSoundObjects();
    void Update3DMusicObjects();

    // Saved state: the same routine saves and loads.
    void Exchange(ISerializerStream& stream);

    // Fields, in order.
    REFTAB32 m_ExternalSources;
    REFTAB32 m_StartReceivers;
    uint16_t m_sMsgStarted = 0;
    uint16_t m_sMsgStopped = 0;
    // A reference and not a pointer; CurrentSound resolves it and may find nothing.
    uint32_t m_rCurrentSound = 0;
    uint32_t m_rPresetSound = 0;
    int32_t m_iPresetMusic = 0;
    bool m_bOwnsSound = true;
    eControllerState m_eState = eReady;
    EFade m_eFade = eNoFade;
    int32_t m_iSpare = 0;
    ZGEOM* m_pTrackedGeom = nullptr;
    uint16_t m_sMsgDialog = 0;
    bool m_bMusicPlaying = false;
    // Bars EnterActionMode and new action and idle entries; entries already listed stay.
    bool m_bActionPrevented = false;
    TIMETYPE m_LocationChangeTime;
    float m_fActionHold = 10.0f;
    float m_fActionExtraHold = 0.0f;
    EMode m_eMode = eLocation;
    TIMETYPE m_ActionExitRequestTime;
    TIMETYPE m_MusicStartTime;
    bool m_bActionExitRequested = false;
    bool m_bActionExitAtOnce = false;
    bool m_bStopAfterFade = false;
    bool m_bLocationChanged = false;
    bool m_bSwitchRequested = false;
    bool m_bActive = false;
    bool m_bSpare1 = true;
    // Lets the location list start over after its last entry instead of running out.
    bool m_bLocationListLoops = false;
    bool m_bSpare2 = false;
    int32_t m_iLocation = 0;
    int32_t m_iPrevLocation = 0;
    // Each count is also the place where the next entry is added; the matching index below names
    // the entry to be taken next and equals the count once the list is used up.
    int32_t m_iActionCount = 0;
    int32_t m_iLocationCount = 0;
    int32_t m_iIdleCount = 0;
    int32_t m_iActionIndex = 0;
    int32_t m_iLocationIndex = 0;
    int32_t m_iIdleIndex = 0;
    bool m_bIdleEnabled = false;
    float m_fIdleDelay = 2.0f;
    float m_fIdleTimer = 0.0f;
    // Set by a new event and by SetLocationStall; only the latter also sets the due time.
    bool m_bDeferredSwitch = false;
    TIMETYPE m_DeferredSwitchDue;
    TIMETYPE m_ListChangeTime;
    unsigned long m_rNotifyTarget = 0;
    unsigned long m_rStartMessageReceiver = 0;
    uint16_t m_sStartMessage = 0;
    float m_fMixRate = 0.0f;
    float m_fMixTarget = 0.0f;
    float m_fMixLevel = 0.0f;
    // Percent. Start3DMusicObject writes this and the target volume too, from the level of the
    // slot's sound.
    float m_fVolume = 0.0f;
    float m_fFadeRate = 0.0f;
    // Kept within 0 to 100 by its setter.
    float m_fCutsequenceVolume = 25.0f;
    float m_fVolumeBeforeDialog = 0.0f;
    float m_fTargetVolume = 0.0f;
    bool m_bSwitching = false;
    bool m_bInDialog = false;
    int32_t m_iDialogState = 0;
    SPlayListEntry m_aLocationList[kListSize];
    SPlayListEntry m_aActionList[kListSize];
    SPlayListEntry m_aIdleList[kListSize];
    SMusic m_aMusic[kMusicCount];
    // Handed out when a list is full, so that callers can still fill in an entry. Its contents
    // reach no list.
    SPlayListEntry m_SpareEntry;
    // A copy of the list entry or event slot, so changes made here do not alter the source.
    SPlayListEntry m_CurrentEntry;
    // Holds a single event; a newly accepted one overwrites it.
    SPlayListEntry m_EventSlot;
    int32_t m_iPrevMusic = Audio::Definitions::Project::Music::eNoPrevious;
    // Cleared when GetNextEntry takes the slot, so each event is taken once.
    bool m_bEventPending = false;
    bool m_bEventWaitsForStart = true;
    SLocationTimeout m_LocationTimeout;
    bool m_bLocationTimeoutExpired = false;
    // May change the upcoming action entry; called on every peek in action mode, so it must cope
    // with repeated calls.
    ActionCallback m_pActionCallback = nullptr;
    // Without it LocationSelect leaves the current location as it is.
    LocationCallback m_pLocationCallback = nullptr;
    LocationLeftCallback m_pLocationLeftCallback = nullptr;
    IdleCallback m_pIdleCallback = nullptr;
    // Gets the current entry just after the event was copied into it, together with the location.
    EventCallback m_pEventCallback = nullptr;
    StoppedCallback m_pStoppedCallback = nullptr;
    Stopped3DCallback m_p3DStoppedCallback = nullptr;
    bool m_bActionExitFading = false;
    bool m_bLocationForced = false;
    int32_t m_iLocationBeingSelected = 0;
    // The location that an unforced SetLocation falls back to.
    int32_t m_iRoomLocation = 0;
    // Set by Initialize from the DisableMusic option; when false, AddMusic registers nothing.
    bool m_bMusicEnabled = true;
    // 3-D music.
    unsigned long m_r3DMusicGeom = 0;
    // The geoms and, in the next array, their sounds: a slot may have a geom whose sound was not
    // found, and then only the geom is set.
    unsigned long m_ar3DObjectGeoms[kSlots] = {};
    uint32_t m_ar3DObjectSounds[kSlots] = {};
    // In seconds, unlike the tick-based times above.
    float m_af3DBeginTimes[kSlots] = {};
    bool m_ab3DOn[kSlots] = {};
    // Starts as true so that a slot that was never started is not reported as stopped.
    bool m_ab3DStopReported[kSlots] = {true, true, true};
    int32_t m_iLevelValue = 0;
    bool m_bEventReached = false;
    // What a mission does once the current music has ended; only mission code reads it, and
    // it is neither used nor saved here (a loaded game starts with 0).
    int32_t m_iPendingAction = 0;

private:
    SPlayListEntry* List(EMode mode, int32_t*& count, int32_t*& index);
    SMusic* Row(int id);
    const SMusic* Row(int id) const;
    ZSoundObject* CurrentSound() const;
    void StampListChange();
    void ReadyUnlessCurrent();
    void AimFade(float target, float fadeIn, float fadeOut);
    void ApplyVolume();
    void StopAfterFall(bool callback);
    void ApplyStartPosition(ZSoundObject& sound, float position);
    static uint8_t MixByte(float level);
};

namespace Audio {
// The music controller of the running mission's level control; null outside missions.
ZMusicController* GetLevelMusicController();
// Takes no ownership; passing null withdraws the controller.
void SetLevelMusicController(ZMusicController* controller);
}  // namespace Audio
