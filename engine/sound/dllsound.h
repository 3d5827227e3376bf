// The engine's sound module: one per engine run, held by the system object (null without
// audio). It owns the scene's sound objects and refs, the packed sound data, the listeners, the
// list of playing sources and the command-frame protocol to a synthesizer; it never mixes audio
// itself (a subclass is the synthesizer).
#pragma once

#include "engine/foundation/enginemodule.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/audiotypes.h"
#include "engine/sound/locationcontroller.h"
#include "engine/sound/packeddata.h"
#include "engine/sound/refalloc.h"
#include "engine/sound/soundobjectmanager.h"

#include <cstdint>

class CEVENTCONTROLLER;
class LINKSORTREFTAB;
class ZGEOM;
class ZROOM;
class ZSoundGraph;
class zstring;
class ZMemStream;
struct SExit;
struct SStartSoundBase;

// An audio-event kind registered by the game (indexed by kind number).
struct SAudioEvent {
    uint64_t m_lUnused;
    const char* m_pName;
    float m_fLoudness;      // hearing radius in hundreds of world units
    uint32_t m_lTraceFlags;
    uint32_t m_lValue;
};

// A room noise level's loudness factor (indexed by the room's noise level).
struct SAudioEventNoiseLevel {
    uint32_t m_lUnused;
    float m_fFactor;
};

class ZSoundDllBase : public ZDllBase {
public:
    ~ZSoundDllBase() override = default;
};

// {sound index, sound ref}, sent to notify-started targets.
struct SSourceStarted {
    uint32_t m_lSoundIdx;
    uint32_t m_lSoundRef;
};

// {sound ref, sound index, interrupted}, sent to notify targets when a sound stops.
struct SSndMsg {
    uint32_t m_lSoundRef;
    uint32_t m_lSoundIdx;
    uint32_t m_lInterrupted;
};

class ZDllSound : public ZSoundDllBase, public ZSerializable {
public:
    enum { kListeners = 4, kCmdBufferSize = 16384, kReplyBufferSize = 4096 * 9, kMetaBuffers = 8 };
    enum : uint32_t { kCmdEnd = 0x10000, kCmdPushScene = 0x80, kCmdPopScene = 0x81 };
    // How often a ready wait asks the synthesizer before it gives up.
    enum { kReadyPolls = 100000 };

    ZDllSound();
    ~ZDllSound() override;

    // Life cycle.
    void Init() override;
    void End() override;
    void PushScene(const char* name) override;
    void PopScene() override;
    void AllocSequenceStart() override { Reset(); }
    [[noreturn]] void InsertStart() override;
    virtual void Initialize();
    virtual void Init2() {}
    void InitListeners();

    // Sound objects and refs.
    virtual ZSoundObject* AllocateObject();
    virtual bool AddNewPlayBuffer(ZSoundObject* sound);
    virtual bool AddNewPlayBuffer(uint32_t ref);
    virtual ZSoundObject* RemovePlayBuffer(uint32_t ref);
    // The sound's priority score for the synthesizer (stored in the sound).
    virtual void CalcPriority(ZSoundObject& sound);
    virtual void DeleteSnd(uint32_t ref) { m_Pool.FreeObject(ref); }
    virtual void DeleteSoundPtr(ZSoundObject* sound);
    virtual ZSoundObject* SRefToPtr(uint32_t ref) const { return m_Pool.ConvRefToPtr(ref); }
    virtual uint32_t SPtrToRef(const ZSoundObject* sound) const;
    virtual ZSoundObject* AddSound(int soundIndex, ZGEOM* geom, const float* dir, const float* pos);
    virtual uint32_t AddSound3d(ZGEOM* geom, int soundIndex, const float* dir, const float* pos);
    virtual uint32_t AddSound2d(int soundIndex);

    // Packed data (the "snd" block) and its lookups.
    virtual bool InstallSounds(char* block, unsigned size);
    virtual void GetStreamFilename(zstring& name) { m_PackedData.GetStreamFilename(name); }
    char* GetPackedDataFromIndex(uint32_t index) const;
    virtual ZAudioTypeBase::ZPackedBase* GetPackedObject(uint32_t index) const;
    IAudioControllerType::ZPacked* GetPackedController(uint32_t index) const;
    template <class T>
    T* GetPackedObjectAs(uint32_t index) const;
    uint32_t GetPackedObjectTypeCount(uint32_t type) const { return m_PackedData.TypeCount(type); }
    ZAudioTypeBase::ZPackedBase* GetPackedObjectTypeAt(uint32_t type, uint32_t i) const;
    virtual uint32_t GetMapping(uint32_t a, uint32_t b) const;
    virtual ZAudioType<4>::ZPacked* GetWave(ZAudioTypeBase::ZPackedBase* record) const;
    virtual float GetWaveDuration(ZAudioType<4>::ZPacked* wave) const;
    virtual float GetWaveDuration(int index) const;
    ZAudioTypeBase::ZPackedBase* GetPlayableSound(int index, ZSoundObject* sound) const;
    virtual bool IsPlayingMono(uint32_t index) const;

    // Wave banks: the default writes install records for a synthesizer.
    virtual void MuteAllWaves(float /*volume*/) {}
    virtual bool InstallStreamWaves(int id, const char* name);
    virtual bool InstallWaveHeaders(int id, const char* name);
    virtual bool InstallWaves(int id, const char* name);

    // The room sound graph (the scene's "sgp" file).
    virtual void InstallSoundGraph(char* data, int size);
    virtual void InitializeSoundGraph();
    virtual ZSoundGraph* GetGraph() const { return m_pSoundGraph; }
    // Without a graph nothing changes.
    virtual void SetMaxGraphReflections(uint8_t n);
    virtual void AdjustExit(ZROOM* room, int i, float openness);
    virtual SExit* GetExit(ZROOM* room, int i);
    bool TestGraph(uint32_t roomA, uint32_t roomB);

    // Sound events heard by actors.
    virtual void RegisterAudioEvents(const SAudioEvent* events, uint32_t eventCount,
                                     const SAudioEventNoiseLevel* levels, uint32_t levelCount);
    virtual bool AddEvent(ZGEOM* source, const float* position, int kind, uint64_t ignored, uint64_t firstRef,
                          uint64_t secondRef);
    virtual void ActorRegister(ZGEOM* geom);
    virtual void ActorRemove(ZGEOM* geom);
    CEVENTCONTROLLER* GetEventController() const { return m_pEventController; }

    // The frame: replies of the last frame, then audibility, priorities and the command frame.
    virtual void InitFrame();
    virtual void DispatchSoundEvents();
    virtual bool RenderFrame();
    virtual bool RenderFrame(REFTAB32& sources);
    virtual void RenderFrameMulti(REFTAB32& sources, LINKSORTREFTAB& priority);
    void GetListenerLocation(float (&pos)[3], float (&mat)[9]);
    virtual void GetDeletedSounds(REFTAB32& sources, REFTAB32& stopList);
    virtual void GetAudiable(REFTAB32& sources, REFTAB32& candidates, REFTAB32& audible, REFTAB32& stopList);
    virtual void CalcPrioTab(REFTAB32& audible, LINKSORTREFTAB& priority);
    float GetSndVolume(const float* point, const ZSoundObject* sound) const;
    bool CanPlayInRoom(const ZSoundObject* sound, const ZGEOM* room) const;
    // The volume term: volume multiplier x fade multiplier x group volume x volume byte.
    static float VolumeTerm(const ZSoundObject& sound);
    virtual bool IsListenerFreeCam(ZGEOM* geom) const;
    virtual ZGEOM* GetCurrentRoom(ZGEOM* geom) const;
    virtual ZGEOM* ParentRoom(ZGEOM* geom) const;
    ZGEOM* GetListener() const;
    virtual ZGEOM* GetListenerRoom() const { return GetCurrentRoom(GetListener()); }
    // Switches the owner geom's frame updates and the sound's controllers with its audibility.
    void SetOwnerEventsActive(ZSoundObject& sound, bool on);
    bool ChainHolds(uint32_t chain, uint64_t value);

    // Frame building.
    virtual void BuildFrame(LINKSORTREFTAB& priority, REFTAB32& leftCandidates, REFTAB32& stopList);
    virtual void AddFilterChainCommands() {}
    virtual void AddSourceCommands(LINKSORTREFTAB& priority);
    // False when the record was dropped (fill pattern) or did not fit.
    bool AddSourceCommandGeneric(ZSoundObject* sound, SStartSoundBase* record, uint32_t ref,
                                 ZAudioType<4>::ZPacked* wave);
    // Completes a start record (the synthesizer's part); the default writes only the header.
    virtual void AddSourceCommand(ZSoundObject* sound, SStartSoundBase* record);
    virtual void AddListenerCommands() {}
    void GroupSources(REFTAB32& sources);
    virtual void ProcessSynthCmdArray();
    virtual bool ProcessSynthCmd(const char* /*record*/) { return true; }
    virtual bool FrameReady() { return true; }
    virtual void SignalSoundEngineReady() {}
    // Starts a frame: the end mark at the buffer start, the cursor on it.
    void ResetCmdFrame();
    // The cursor, when `size` more bytes fit with room kept for the movie-volume record and the
    // end mark; null otherwise.
    char* CmdReserve(uint32_t size);
    // Writes a record of words at the cursor; false when it does not fit.
    bool CmdWrite(const uint32_t* words, uint32_t count);
    // Replaces the command-frame buffer (a synthesizer's own; not freed by the module).
    void SetCmdFrameBuffer(char* buffer, int32_t size);

    // Sequences.
    void AddSoundSequenceObjects();
    void AddSequenceObjects(REFTAB32& spawned, uint32_t ref, int depth = 0);

    // Listeners.
    virtual void SetPlayerListener(ZGEOM& geom) { m_pPlayerListener = &geom; }
    virtual ZGEOM* GetPlayerListener() const { return m_pPlayerListener; }
    virtual void SetCameraListener(ZGEOM& geom) { m_pCameraListener = &geom; }
    virtual void SetDefaultCameraListener();
    virtual ZGEOM* GetCameraListener() const { return m_pCameraListener; }
    virtual int GetListenerMode() const;
    virtual void EnableMultiListeners(bool on) { m_bMultiListener = on ? 1 : 0; }
    virtual bool ListenerEnable(int slot, uint64_t value, uint64_t geomRef);
    virtual bool ListenerDisable(int slot);

    // Volumes, pause and music.
    virtual void SetMasterVolume(int percent) { m_fMasterVolume = float(percent) * 0.01f; }
    virtual void SetFmvVolume(int volume) { m_lFmvVolume = static_cast<uint32_t>(volume); }
    virtual void SetAllVolumes(float volume);
    virtual void Pause(bool pause, bool apply);
    virtual bool IsPaused() const { return m_bPaused != 0; }
    virtual void SetMusicController(ZMusicControllerBase* controller) { m_pMusicController = controller; }
    virtual ZMusicControllerBase* GetMusicController() const { return m_pMusicController; }
    static float GetPitchChange(int cents);
    static int CalcVolume(float percent);
    static int CalcVolume(float minDist, float dist, float volume);
    static float CalcDelayTime(float dist);

    // Ref chains and notifications.
    virtual uint32_t AddToRefChain(uint32_t chain, uint64_t value) { return m_RefAlloc.AddToChain(chain, value); }
    virtual void FreeRefChain(uint32_t chain);
    virtual void NotifyStopped(uint32_t chain, SSndMsg* message);
    virtual void NotifyStarted(uint32_t chain, SSourceStarted* message);
    virtual void DeleteRefChain(uint32_t chain);
    virtual void GetRefChainObjects(uint32_t chain, REFTAB32* table);

    // Memory stream.
    virtual ZMemStream* MemStreamCreate() { return nullptr; }
    virtual void MemStreamDestroy();
    virtual bool MemStreamPushData(const void* data, int size);

    // Synthesizer protocol. Without a synthesizer nothing is sent and nothing is waited for.
    virtual bool InstallSynthesizer() { return false; }
    virtual void FreeSynth() {}
    virtual bool SynthModuleReady() { return true; }
    virtual void ResetSynthReady() {}
    virtual char* GetSynthCmdArray() { return nullptr; }
    virtual bool SendCmdFrameBuffer();
    virtual void SendSynthCmd(uint32_t opcode);
    virtual void Reset();
    char* GetCmdFrameBuffer() { return m_pCmdBuffer; }
    char* GetMetaDataBuffer(uint32_t i);
    // Waits (bounded) until the synthesizer reports ready; false, with one log line, when it
    // never does.
    bool WaitSynthReady(const char* what);

    // Saved games.
    void SaveObject(IOutputSerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void ExchangeObject(ISerializerStream& stream) override;

    uint8_t m_bClosing = 0;
    ZSoundObjectManager m_Pool;
    ZLocationController m_LocationController;
    struct SListener {
        uint8_t m_bEnabled = 0;
        uint64_t m_rGeom = 0;
    } m_aListeners[kListeners];
    ZRefAlloc m_RefAlloc;
    uint8_t m_bMultiListener = 0;
    float m_mListener[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // rows reversed: x at 6-8, z at 0-2
    float m_vListener[3] = {};
    ZGEOM* m_pPlayerListener = nullptr;
    ZGEOM* m_pCameraListener = nullptr;
    ZMemStream* m_pMemStream = nullptr;
    const SAudioEvent* m_pAudioEvents = nullptr;
    const SAudioEventNoiseLevel* m_pNoiseLevels = nullptr;
    uint32_t m_lAudioEventCount = 0;
    uint32_t m_lNoiseLevelCount = 0;
    int32_t m_iCmdBufferSize = kCmdBufferSize;
    uint32_t m_lFmvVolume = 100;
    float m_vListenerCopy[3] = {};
    uint8_t m_bPaused = 0;
    int32_t m_iPauseStamp = 0;
    uint8_t m_bSynthInstalled = 0;
    char* m_pCmdBuffer = nullptr;
    char* m_pCmdCursor = nullptr;
    float m_fMasterVolume = 1.0f;
    CEVENTCONTROLLER* m_pEventController = nullptr;
    ZSoundGraph* m_pSoundGraph = nullptr;
    ZMusicControllerBase* m_pMusicController = nullptr;
    REFTAB32 m_PendingStops;
    REFTAB32 m_Sources;
    Audio::ZPackedData m_PackedData;
    uint8_t m_bInRender = 0;
    // Whether this frame's camera listener is a free camera.
    uint8_t m_bFreeCamera = 0;
    char* m_pOwnedCmdBuffer = nullptr;

    static char* lStartMetaData;
    static char* lEndMetaData;
    // The sound offset of the group that sounds without one of their own register with.
    uint32_t m_lDefaultGroup = 0;

    static ZMessageResolver m_msgNotifyStopped;
    static ZMessageResolver m_msgNotifyStarted;
    static ZMessageResolver m_msgNotifyMetaStreamReady;
    static ZMessageResolver m_msgActivateSoundEvents;

private:
    int32_t GameTime() const;
    // Stops that did not fit the frame wait for the next one.
    void QueueStop(uint32_t ref);
    bool WriteStop(uint32_t ref, ZSoundObject* sound);
    // Fills the engine's words of a start record; false when it was dropped.
    bool FillStartRecord(ZSoundObject* sound, SStartSoundBase* record, uint32_t ref, uint32_t waveWord);
    // Writes {opcode, size} and the body at the cursor; false when it does not fit.
    bool AppendRecord(uint32_t opcode, int id, const char* name);
};

extern int g_iListenerMode;

template <class T>
T* ZDllSound::GetPackedObjectAs(uint32_t index) const
{
    return static_cast<T*>(GetPackedObject(index));
}

template <>
inline ZAudioType<5>::ZPacked* ZDllSound::GetPackedObjectAs<ZAudioType<5>::ZPacked>(uint32_t index) const
{
    ZAudioTypeBase::ZPackedBase* record = GetPackedObject(index);
    return record && record->GetType() == ZAudioTypes::eEnumeratedSet ? static_cast<ZAudioType<5>::ZPacked*>(record)
                                                                      : nullptr;
}

namespace Audio {
// The system object's sound module, or null.
ZDllSound* Module();
}  // namespace Audio
