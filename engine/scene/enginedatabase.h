// ZEngineDataBase: the scene database. The one object that owns the loaded scene, loads a
// scene's files, creates its objects and events, drives every engine frame and keeps the
// registry of message names. Exactly one exists while the engine runs (g_pEngineData); the host
// creates it with the name of the start scene, calls StartUp once and MainLoop once per frame.
// A scene change restarts the whole engine run, so every instance loads one scene in its life.
#pragma once

#include "engine/foundation/ccom.h"
#include "engine/foundation/mystr.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/eventlist.h"

#include <cstdint>

template <class V>
class ZPStrHash;
class ZEventBase;
class ZGEOM;
class ZROOM;
class ZGROUP;
struct SCompiledGeom;
class ZScene;
class ZSWScene;
class ZSaveClass;
class ZGeomBuffer;
class ZEntityTracker;
class ZScheduledUpdate;
struct ZGEOMCLASSINFO;
class CListUser;
class ResourceCollection;
class IInputStream;
class IInputSerializerStream;
class IOutputStream;
class REFTAB;
class ZBaseGeom;
class ZCAMERA;
struct CHUNKFILE;
struct SGeomTypeCount;
struct SMakeGeomDynamic;
template <int N, class T>
struct ZStackArray;
namespace PF4 {
class ZInterface;
}
namespace Animation {
class Manager;
}

// A deferred call: its one operation runs at the end of the next frame.
class ZEndOfFrameCall {
public:
    virtual ~ZEndOfFrameCall() = default;
    virtual void Call() = 0;
};

// Set while the load shows a step through the scene's objects: the frames it presents come and go
// with the number of objects, so the captures leave them out.
extern bool g_bLoadObjectStep;

class ZEngineDataBase : public ZSerializable {
public:
    static constexpr int kMaxMessages = 1024;

    explicit ZEngineDataBase(const char* name);
    ~ZEngineDataBase() override;
    ZEngineDataBase(const ZEngineDataBase&) = delete;
    ZEngineDataBase& operator=(const ZEngineDataBase&) = delete;

    void Initialize(const char* name);

    // ZSerializable.
    void PreSave(ISerializerStream&) override {}
    void PostSave(ISerializerStream&) override {}
    void PreLoad(ISerializerStream&) override;
    bool PostLoad(ISerializerStream&) override { return true; }
    bool PostProcess(unsigned, unsigned) override { return true; }
    void SetToDefault() override {}
    int GetTypeID() override;
    // The content of the engine save image (enginesave.cpp).
    void ExchangeObject(ISerializerStream& stream) override;

    // Load progress of the scene being loaded (0 to 1): the fraction of the status's phase
    // mapped into the phase's part of the bar; never moves backwards. Status 6 changes nothing
    // and gives 0. The text is not used.
    virtual float SetAllocSequencePercent(int status, const char* text, float fraction);
    // The same for a step through the scene's objects (one every so many objects or property
    // records), with g_bLoadObjectStep set while it runs.
    float SetObjectStepPercent(int status, float fraction);
    // Shown progress (and the phase target) back to 0 at the start, shown progress at the end.
    void InitAllocSequencePercent();
    void EndAllocSequencePercent();
    virtual void SoundUpdate();
    // One engine frame (engineframe.cpp).
    virtual void MainLoop(bool draw);
    virtual const char* GetSceneName();
    virtual bool ForceExtraGeom() { return true; }
    virtual void CreateRoomTrees() {}
    virtual void RegisterZDefine(const char*, char*, int) {}
    // The id of a message name, registering it when new (messages.cpp).
    virtual unsigned short RegisterZMsg(const char* name, unsigned id, char*, int);
    virtual const char* GetZMsgName(unsigned short id);
    // The ref of the object at `path` below the root (enginedatabasenames.cpp); 0 for an empty
    // path, a missing root or no such object.
    unsigned long GetREFByName(const char* path);
    virtual void CreateObjectFactories() {}
    virtual void StartUp();
    virtual void CloseDown();
    virtual void ControlSceneChange();
    virtual void UnloadScene();
    virtual void LoadScene(const char* name);

    // Scene change and load (scenechange.cpp, allocsequence.cpp, scenememory.cpp). A load that
    // meets faulty scene data stops with one log line and leaves SceneLoadFailed() true; the
    // host then ends the engine run (nothing of the scene is usable).
    void DoUnloadScene();
    void DoLoadScene();
    void PushValues(ZScene* scene);
    // The scene file of a requested name: an extension added when it has none (".zip" when the
    // current scene file is a .zip, else ".gms") and the scenes path put in front of a name
    // that has no device and does not start with it.
    static MYSTR ResolveScenePath(const char* name, const char* scenesPath, const char* currentScene);
    // The load sequence; false (logged) when the scene cannot be loaded.
    bool AllocSequence(ZSWScene* unused);
    void FreeSceneMemory();
    // Load sequence: `data` holds a 32-bit length and that many bytes of navigation block (its
    // bounds checked by the caller). Makes the navigation runtime over a copy and the entity
    // tracker on it; FreeSceneMemory deletes both.
    void InitPathfinder4Data(const uint8_t* data);
    void PurgePrimBuffer();
    // Deletes the root object (and with it the tree), then the geom buffer.
    void DeleteAllGeoms();
    // Forgets the scene's class-wide instances (geom and event buffers, shared event-list
    // buffers, material descriptions, the tracking list, the animation database), which live in
    // an engine run's memory: a restart resets that memory without freeing the scene.
    static void NukeSceneStatics();
    bool SceneLoadFailed() const { return m_bLoadFailed; }
    // The reason LoadFails gave, or "" when the failing reader logged its own.
    const char* LoadFailure() const { return m_szLoadFailure; }
    // Logs "scene: cannot load <scene>: <reason>" and marks the load failed; returns false.
    bool LoadFails(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Loaders of the optional sibling files (sceneloaders.cpp). CreateBoundTrees is false
    // (logged) when the .oct data does not hold together.
    virtual void LoadRoomTrees();
    virtual void LoadBoundTrees();
    virtual bool CreateBoundTrees();
    virtual void LoadSoundGraph();
    virtual void CreateSoundGraph();
    virtual void LoadPackedStaticGameLevelData();
    virtual void InstallTextureBuffer();
    virtual void CheckAndMakeStaticContainer() {}
    virtual ZGROUP* CorrectEditorDestGroup(SCompiledGeom*, ZGROUP* group) { return group; }
    virtual void PackHookMissingOnlyInitialize() {}

    // Scene objects from the packed objects data (objectsSize bytes, starting with the packed
    // objects header) and the property stream (geomcreate*.cpp). Created records go into
    // `created`, objects asking to become dynamic into `dynamic` (may be null). False with one
    // log line when the data is faulty; nothing of the scene is usable then.
    bool CreateGeoms(REFTAB* created, ZStackArray<1000, SMakeGeomDynamic>* dynamic, const char* objectsData,
                     uint32_t objectsSize, const char* staticBuffer, uint32_t staticSize, IInputStream& properties);
    // Records and object bytes the geom buffer needs for n class counts.
    void CountNrGeoms(unsigned& records, unsigned& objectBytes, const SGeomTypeCount* counts, unsigned n);
    // The root room "ROOT"; null when it cannot be made.
    ZROOM* AllocRootGroup();
    // The scene's defines into the scene store; false on an unknown define type.
    bool LoadZDefines(IInputSerializerStream& stream);
    // The properties and events of the record's object and, recursively, of its children; the
    // cursor walks the created records in file order and never passes `end`.
    bool LoadPropertiesRecursive(IInputSerializerStream& stream, ZBaseGeom**& cursor, ZBaseGeom** end,
                                 ZBaseGeom& record);
    // When run: the properties of the root and, in file order, of the records in `cursor`, a
    // list ended by a null entry that the stream never reads past. True when not run.
    bool LoadProperties(bool run, ZBaseGeom** cursor, IInputSerializerStream& stream);
    // The camera, or a new "DefaultCam" under the root when camera is null.
    ZCAMERA* CreateDefaultCam(ZCAMERA* camera);
    virtual void CreatePackedStaticGameLevelData() {}

    // Scene files (scenefile.cpp): every sibling of the scene is read through a size and a
    // data accessor; a missing file has a negative size and a read that fills nothing.
    static MYSTR CalcCacheFileName(const MYSTR& name, const char* ext);
    MYSTR CalcCacheFileName(const char* ext) const;
    virtual int32_t GetPrimsSize();
    virtual int32_t GetPrimsData(void* buffer, int32_t size);
    virtual int32_t GetGeomsSize();
    virtual int32_t GetGeomsData(void* buffer, int32_t size);
    // The .prp stream from the registered archive that holds it; null when none does. The
    // caller deletes the stream.
    virtual IInputStream* CreatePropertyInputStream();
    virtual void CleanupPropertyData() {}
    virtual int32_t GetStaticSize();
    virtual int32_t GetStaticData(void* buffer, int32_t size);
    virtual int32_t GetTextureSize();
    virtual int32_t GetTextureData(void* buffer, int32_t size);
    virtual int32_t GetMaterialsSize();
    virtual int32_t GetMaterialsData(void* buffer, int32_t size);
    virtual int32_t GetSoundDataSize();
    virtual int32_t GetSoundData(void* buffer, int32_t size);
    virtual int32_t GetWaveDataSize();
    virtual int32_t GetWaveData(void* buffer, int32_t size);
    virtual int32_t GetWaveHeaderDataSize();
    virtual int32_t GetWaveHeaderData(void* buffer, int32_t size);
    virtual int32_t GetAnimsSize();
    virtual int32_t GetAnimsData(void* buffer, int32_t size);
    virtual int32_t GetGeomFilesSize();
    virtual int32_t GetGeomFilesData(void* buffer, int32_t size);
    virtual int32_t GetRoomColiTreeSize();
    virtual int32_t GetRoomColiTreeData(void* buffer, int32_t size);
    virtual int32_t GetRoomInsideTreeSize();
    virtual int32_t GetRoomInsideTreeData(void* buffer, int32_t size);
    virtual int32_t GetGlobalColiTreeSize();
    virtual int32_t GetGlobalColiTreeData(void* buffer, int32_t size);
    virtual int32_t GetGlobalStripColiTreeSize();
    virtual int32_t GetGlobalStripColiTreeData(void* buffer, int32_t size);
    int32_t GetTreesSize();
    int32_t GetTreesData(void* buffer, int32_t size);
    int32_t GetSoundGraphSize();
    int32_t GetSoundGraphData(void* buffer, int32_t size);
    int32_t GetStaticGameLevelDataSize();
    int32_t GetStaticGameLevelData(void* buffer, int32_t size);

    // Geom refs of the loaded scene (forwarded to the geom buffer); 0 or null without one.
    unsigned long GeomPtrToRef(const ZGEOM* geom);
    ZGEOM* GeomRefToPtr(unsigned long ref);
    // Unless the bounds are locked, the bounds of the whole tree from the root.
    void CalcAllMinMax();
    // Clears control bit 0x100000 of every record, from the root's own on.
    void ClearSaveLoadFlags();
    // The two passes over the objects that asked to become dynamic at load: dynamic first, then
    // automatic room assignment for those created with it.
    void MakeDynamicGeomsDynamic(ZStackArray<1000, SMakeGeomDynamic>* list);
    void MakeAutoAssignGeomsAutoAssign(ZStackArray<1000, SMakeGeomDynamic>* list);
    void FreeLightTable();
    // The scene's dynamics data; false when it does not read.
    bool InitPhysicsData(const unsigned char* data, size_t size);

    // Buffers and stores.
    uint8_t* GetStaticBuffer() const { return m_pStaticBuffer; }
    // The static buffer's length in bytes; readers of data in it stay below this.
    uint32_t GetStaticBufferSize() const { return m_pStaticBuffer ? m_lStaticSize : 0; }
    CHUNKFILE* GetAnimBuffer() const { return m_pAnimBuffer; }
    CSharedCom* GetSceneCom() { return &m_SceneCom; }
    static CSharedCom* GetGlobalCom();
    ZGEOMCLASSINFO* GetGeomClassInfo(unsigned id);

    // Events.
    void NewEventClass(ZEventBase*) { ++m_iEventCount; }
    void DeleteEventClass(ZEventBase*) { --m_iEventCount; }
    // A class-call event for the object, due at the frame time; null when the event memory has
    // no room.
    ZEventBase* AllocGeomCallEvent(ZGEOM* geom);
    ZScheduledUpdate* GetEventScheduler();
    void ScheduledUpdate();
    void FreeScheduledUpdate();
    void FreeRoutsLists();
    // The update block of the frame: game data, pool check, events, game data.
    void FrameUpdate();
    // Initialisation stages 1-2, 4 and 5 of events and game data.
    void Init();
    void PostInit();
    void PostInit2();

    void SetSaveObject(ZSaveClass* object) { m_pSaveObject = object; }
    void LockMinMax() { ++m_iMinMaxLock; }
    void UnlockMinMax() { --m_iMinMaxLock; }
    bool MinMaxLocked() const { return m_iMinMaxLock > 0; }
    bool RunTime() const { return m_bRunTime; }
    void MarkRunTime() { m_bRunTime = true; }
    void MarkNonRunTime() { m_bRunTime = false; }
    void EnableResources()
    {
        if (m_iResourcesDisabled > 0)
            --m_iResourcesDisabled;
    }
    void DisableResources() { ++m_iResourcesDisabled; }
    bool ResourcesDisabled() const { return m_iResourcesDisabled != 0; }
    // Ids 1 to 4,294,967,295, then 1 again; never 0.
    uint32_t GetNextAnimId();
    // Frees p unless it is null or lies inside the static buffer.
    void DeleteCheck(void* p);
    void DeleteBoundTrees();
    void DumpUsedResources() {}
    bool LoadGame();

    // The engine save image (enginesave.h). SaveGame writes the control block and the data
    // block of the loaded scene to the two targets; always true.
    bool SaveGame(IOutputStream& control, IOutputStream& data);
    // Load sequence, early: with a registered provider that opens its control block, reads
    // both blocks and sets m_bRestoringGame; a damaged block sets "bLoadGameFailed" in the
    // global store instead and nothing is restored. True when a saved game is to be applied.
    bool ReadSavedGameBlocks();
    // Load sequence, after stage 2 when m_bRestoringGame: applies the blocks read to the scene
    // and frees them. False (with "bLoadGameFailed" set) when the image turned out damaged.
    bool ApplySavedGame();
    // Frees the blocks read, if any.
    void FreeSavedGameBlocks();

    // Messages (messages.cpp).
    void FreeMsgValues();

    bool m_bSaving = false;
    bool m_bLoadFailed = false;
    char m_szLoadFailure[256] = {};
    bool m_bRestoringGame = false;
    ZEndOfFrameCall* m_pEndOfFrameCall = nullptr;
    ZSaveClass* m_pSaveObject = nullptr;
    ZGeomBuffer* m_pGeomBuffer = nullptr;
    PF4::ZInterface* m_pPathFinder = nullptr;
    Animation::Manager* m_pAnimManager = nullptr;
    ZEntityTracker* m_pEntityTracker = nullptr;
    ZScene* m_pScene = nullptr;
    CHUNKFILE* m_pAnimBuffer = nullptr;
    uint32_t m_lAnimBufferSize = 0;
    ZEventList m_EventList;
    ZScheduledUpdate* m_pScheduler = nullptr;
    ZROOM* m_pRoot = nullptr;
    float m_fTimeUpdatePhase = 0.0f;
    ResourceCollection* m_pResources = nullptr;
    uint32_t m_lBoundTreesSize = 0;
    uint8_t* m_pBoundTrees = nullptr;
    int m_iNoDrawFrames = 3;
    // Set when a saved game was applied while the no-draw countdown runs: the frames of the
    // countdown then advance the frame count as drawn frames do, so that the restored count
    // goes on as it did in the run that saved (which drew those frames).
    bool m_bCountUndrawnFrames = false;
    bool m_bPaused = false;
    bool m_bFreezeUpdates = false;
    uint8_t m_bMovie = 0;  // a movie plays: the sound module gets no per-frame update
    // The engine runs without scripts: script events read their property values and discard
    // them, make no instance and bind no thread. Nothing in the engine sets it.
    uint8_t m_bNoScripts = 0;
    uint8_t* m_pRoomColiTree = nullptr;
    uint8_t* m_pRoomInsideTree = nullptr;
    bool m_bRunTime = false;
    float m_fLoadProgress = 0.0f;
    int m_iMinMaxLock = 0;
    MYSTR m_SceneName;
    ZRTString m_aMsgNames[kMaxMessages];
    ZPStrHash<unsigned int>* m_pMsgIds = nullptr;
    int m_iMsgCount = 0;
    uint8_t* m_pStaticBuffer = nullptr;
    uint32_t m_lStaticSize = 0;
    CCom m_SceneCom;
    int m_iEventCount = 0;
    CListUser* m_pLightTable = nullptr;
    int m_iResourcesDisabled = 0;
    uint32_t m_lNextAnimId = 1;
    ZEventBase* m_pOnlyUpdateEvent = nullptr;
    // The saved game's blocks between their read and their application.
    uint8_t* m_pSavedControl = nullptr;
    uint32_t m_lSavedControlSize = 0;
    uint8_t* m_pSavedData = nullptr;
    uint32_t m_lSavedDataSize = 0;
};

extern ZEngineDataBase* g_pEngineData;
// The upper end of the current load phase's part of the progress bar.
extern float g_fDisplayPercentTarget;
