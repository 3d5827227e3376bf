// The load sequence: the scene's sibling files read in a fixed order and handed to the modules
// that own them, the objects created from the objects file and the property stream, and every
// object and event raised through the initialisation stages.
//
// Scene data is checked where this sequence reads it: a required file that is missing, an
// objects file that does not unpack, a header offset outside its buffer or data that a reader
// refuses stops the load with one log line (LoadFails) and a false result.
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/dynamicsextendruntime.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/fszip.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/sysmem.h"
#include "engine/foundation/zstring.h"
#include "engine/render/drawbase.h"
#include "engine/render/render.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/watermanager.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/scenefile.h"
#include "engine/scene/textres.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "host/input/sysinputsdl.h"
#include "host/sessionhooks.h"

#include <SDL3/SDL.h>

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kPrimReserve = 65536;
constexpr uint32_t kObjectsHeaderSize = 0x44;

// Header fields of the unpacked objects data.
enum : uint32_t {
    kHeaderMaterials = 0x30,
    kHeaderNavigation = 0x34,
    kHeaderDynamics = 0x38,
    kHeaderWeaponHandles = 0x40,
};

uint32_t RoundUp16(uint32_t size)
{
    return (size + 15u) & ~15u;
}

// Without a draw module, blobs take heap memory up to the size of the draw module's default
// memory with PC data.
constexpr uint32_t kHeapDrawLimit = ZOldDrawBase::kDefaultPoolSize << 2;

// Draw memory for unpacked blobs: from the draw module when there is one (the render module
// makes it), otherwise from the heap; null when it does not fit.
void* DrawAlloc(uint32_t size, const char* tag)
{
    if (IDraw* draw = IDraw::Instance())
        return draw->Alloc(static_cast<int>(size), tag, 0);
    return size <= kHeapDrawLimit ? new uint8_t[size] : nullptr;
}

void DrawFree(void* block, uint32_t size)
{
    if (!block)
        return;
    if (IDraw* draw = IDraw::Instance())
        draw->Free(block, static_cast<int>(size));
    else
        delete[] static_cast<uint8_t*>(block);
}

void DrawInitAllocation()
{
    if (IDraw* draw = IDraw::Instance())
        draw->InitAllocation();
}

int DrawLargestFreeBlock()
{
    IDraw* draw = IDraw::Instance();
    return draw ? draw->GetLargestFreeBlock() : static_cast<int>(kHeapDrawLimit) + 1;
}

// An unpacked blob in draw memory, freed by Release or when the holder goes.
struct SDrawBlock {
    ~SDrawBlock() { Release(); }
    void Release()
    {
        DrawFree(m_pData, m_lSize);
        m_pData = nullptr;
        m_lSize = m_lUnpacked = 0;
    }
    uint8_t* m_pData = nullptr;
    uint32_t m_lSize = 0;       // the allocation (unpacked size rounded up to 16)
    uint32_t m_lUnpacked = 0;   // the bytes of data
};

// The geometry files: registered as the big file "GeomFiles" while the objects are created.
// The big file never outlives its memory, however the load ends.
struct SGeomFiles : SDrawBlock {
    ~SGeomFiles() { Release(); }
    void Release()
    {
        if (m_bRegistered && g_pSysFile)
            g_pSysFile->RemoveBig("GeomFiles");
        m_bRegistered = false;
        SDrawBlock::Release();
    }
    bool m_bRegistered = false;
};

// Unpacks the packed blob of `size` bytes into draw memory, at the high end when asked. Null on
// success, else what went wrong.
const char* UnpackBlob(const uint8_t* blob, uint32_t size, bool high, SDrawBlock& out, bool checkLargest)
{
    ZPackedDataChunk chunk;
    if (!chunk.Set(blob, size, false) || chunk.m_lUncompressedSize == 0 || chunk.m_lUncompressedSize > 0x7FFFFFF0u)
        return "is cut short or damaged";
    const uint32_t rounded = RoundUp16(chunk.m_lUncompressedSize);
    if (checkLargest && static_cast<int64_t>(rounded) >= DrawLargestFreeBlock())
        return "does not fit the draw memory";
    if (high) {
        ZAllocHighScope highEnd;
        out.m_pData = static_cast<uint8_t*>(DrawAlloc(rounded, "scene blob"));
    } else {
        out.m_pData = static_cast<uint8_t*>(DrawAlloc(rounded, "scene blob"));
    }
    if (!out.m_pData)
        return "does not fit the draw memory";
    out.m_lSize = rounded;
    out.m_lUnpacked = chunk.m_lUncompressedSize;
    std::memset(out.m_pData, 0, rounded);
    const bool ok = chunk.unzip(out.m_pData, chunk.m_lUncompressedSize);
    chunk.cleanup();
    return ok ? nullptr : "does not unpack";
}

}  // namespace

namespace {

// A registered provider is consumed by the load that uses it, whichever way the load ends; a
// load that ends early also drops the blocks it read, so that nothing of them is applied later.
// A load that completes has consumed it before the later stages, so a provider registered
// during those stages is left for the next load.
class SLoadGameExit {
public:
    explicit SLoadGameExit(ZEngineDataBase& database) : m_rDatabase(database) {}
    SLoadGameExit(const SLoadGameExit&) = delete;
    SLoadGameExit& operator=(const SLoadGameExit&) = delete;
    ~SLoadGameExit()
    {
        if (!m_bLoaded) {
            ZLoadGameInfoBase::DestroyInstance();
            m_rDatabase.FreeSavedGameBlocks();
            m_rDatabase.m_bRestoringGame = false;
        }
    }
    void Loaded() { m_bLoaded = true; }

private:
    ZEngineDataBase& m_rDatabase;
    bool m_bLoaded = false;
};

}  // namespace

bool ZEngineDataBase::AllocSequence(ZSWScene*)
{
    SLoadGameExit loadGameExit(*this);
    ZSysInterface* system = g_pSysInterface;
    ZDllSound* sound = system->m_pSoundModule;

    system->ResetClassInstanceCount();
    system->Reset_TimeMultiplier_Lock();
    system->Set_TimeMultiplier(1.0f);
    if (g_pGameData)
        g_pGameData->OnLevelChangeBegin();
    ReadSavedGameBlocks();
    m_bPaused = false;
    system->InitActionMap();
    if (CConfiguration* configuration = system->GetConfiguration())
        configuration->Apply();
    EngineGeomControl.m_bEnabled = false;
    ZCollisionBase::InitCollision(false);

    const int32_t primsSize = GetPrimsSize();
    const int32_t textureSize = GetTextureSize();
    const int32_t staticSize = GetStaticSize();
    SetAllocSequencePercent(1, nullptr, 0.0f);
    if (primsSize < 0 || textureSize < 0 || staticSize < 0)
        return LoadFails("the %s file is missing", primsSize < 0 ? "prims" : textureSize < 0 ? "texture" : "static");
    if (primsSize > 0x7FFFFFFF - static_cast<int32_t>(kPrimReserve))
        return LoadFails("the prims file is too large");
    SetupMemoryBuffers(m_SceneName.GetText());

    std::unique_ptr<uint8_t[]> prims(new uint8_t[static_cast<uint32_t>(primsSize) + kPrimReserve]());
    m_pStaticBuffer = new uint8_t[static_cast<uint32_t>(staticSize) + 1]();
    m_lStaticSize = static_cast<uint32_t>(staticSize);
    if (staticSize > 0)
        GetStaticData(m_pStaticBuffer, staticSize);
    if (primsSize > 0)
        GetPrimsData(prims.get(), primsSize);

    if (m_pResources)
        m_pResources->LoadFile(CalcCacheFileName("loc").GetText());
    std::unique_ptr<uint8_t[]> soundData;
    int32_t soundSize = -1;
    if (sound) {
        soundSize = GetSoundDataSize();
        if (soundSize != -1)
            soundData.reset(ReadSceneSibling(*this, soundSize, &ZEngineDataBase::GetSoundData));
    }
    const int32_t animsSize = GetAnimsSize();
    if (animsSize > 0) {
        m_pAnimBuffer = reinterpret_cast<CHUNKFILE*>(ReadSceneSibling(*this, animsSize, &ZEngineDataBase::GetAnimsData));
        m_lAnimBufferSize = static_cast<uint32_t>(animsSize);
    }
    LoadRoomTrees();
    LoadBoundTrees();
    LoadSoundGraph();
    LoadPackedStaticGameLevelData();

    const int32_t geomsSize = GetGeomsSize();
    if (geomsSize < 9)
        return LoadFails("the objects file is %s", geomsSize < 0 ? "missing" : "too short");
    std::unique_ptr<uint8_t[]> packedGeoms(ReadSceneSibling(*this, geomsSize, &ZEngineDataBase::GetGeomsData, 16));

    // Geometry files become the big file "GeomFiles" for as long as the objects are created.
    // Without them the scene archive stays registered all the same: the property stream is
    // read from it when the objects are created.
    SGeomFiles geomFiles;
    const int32_t geomFilesSize = GetGeomFilesSize();
    if (geomFilesSize >= 1) {
        uint8_t* packed = ReadSceneSibling(*this, geomFilesSize, &ZEngineDataBase::GetGeomFilesData, 16);
        DrawInitAllocation();
        const bool unpacked = !UnpackBlob(packed, static_cast<uint32_t>(geomFilesSize), false, geomFiles, false);
        delete[] packed;
        if (!unpacked || !CHUNKFILE::Bounded(geomFiles.m_pData, geomFiles.m_lUnpacked))
            return LoadFails("the geometry files do not unpack into a chunk file");
        if (g_pSysFile)
            geomFiles.m_bRegistered = g_pSysFile->UseBig(reinterpret_cast<CHUNKFILE*>(geomFiles.m_pData), "GeomFiles");
    } else {
        DrawInitAllocation();
    }

    if (sound) {
        if (soundData)
            sound->InstallSounds(reinterpret_cast<char*>(soundData.release()), static_cast<unsigned>(soundSize));
        zstring stream;
        sound->GetStreamFilename(stream);
        sound->InstallStreamWaves(0, stream.c_str());
        sound->InstallWaveHeaders(GetWaveHeaderDataSize(), CalcCacheFileName("whd").GetText());
        sound->InstallWaves(GetWaveDataSize(), CalcCacheFileName("wav").GetText());
    }
    soundData.reset();

    SDrawBlock objects;
    const char* fault = UnpackBlob(packedGeoms.get(), static_cast<uint32_t>(geomsSize), true, objects, true);
    packedGeoms.reset();
    if (!fault && objects.m_lUnpacked < kObjectsHeaderSize)
        fault = "is shorter than its header";
    if (fault)
        return LoadFails("the objects file %s", fault);
    const uint8_t* header = objects.m_pData;
    const uint32_t weaponHandles = ReadLE32(header + kHeaderWeaponHandles);
    const uint32_t materials = ReadLE32(header + kHeaderMaterials);
    const uint32_t navigation = ReadLE32(header + kHeaderNavigation);
    const uint32_t dynamics = ReadLE32(header + kHeaderDynamics);
    if (weaponHandles >= m_lStaticSize || materials >= m_lStaticSize ||
        (dynamics != 0xFFFFFFFFu && dynamics >= m_lStaticSize))
        return LoadFails("a header offset lies outside the static buffer");
    if (navigation != 0 && (navigation > objects.m_lUnpacked - 4 ||
                            ReadLE32(header + navigation) > objects.m_lUnpacked - 4 - navigation))
        return LoadFails("the navigation block lies outside the objects data");
    auto initWeaponHandles = [&] {
        if (weaponHandles != 0 && g_pGameData)
            g_pGameData->InitWeaponHandles(m_pStaticBuffer + weaponHandles, m_lStaticSize - weaponHandles);
    };
    initWeaponHandles();

    if (g_pRenderDll) {
        if (!ZRenderBaseDll::PrimFileBounded(prims.get(), static_cast<unsigned>(primsSize)))
            return LoadFails("the prims file is not a prim file");
        g_pRenderDll->CreatePrimControl();
        if (weaponHandles != 0 && stristr(system->m_DefaultScene.GetText(), "_main"))
            PurgePrimBuffer();
        const unsigned used = g_pRenderDll->CompactPrimBuffer(prims.get(), static_cast<unsigned>(primsSize));
        const unsigned kept = used < static_cast<unsigned>(primsSize) ? used + kPrimReserve
                                                                     : static_cast<unsigned>(primsSize) + kPrimReserve;
        if (ZSysMem* memory = ZSysMem::Instance())
            memory->Shrink(prims.get(), kept);
        if (!g_pRenderDll->InstallPrimBuffer(prims.get(), kept))
            return LoadFails("the prims file does not install");
        prims.release();
    }
    prims.reset();
    InstallTextureBuffer();

    // The instance of an earlier engine run went with that run's memory: it is replaced, not
    // deleted.
    BS_Runtime::ZMaterialDescriptionDB::m_Instance = new BS_Runtime::ZMaterialDescriptionDB();
    BS_Runtime::ZMaterialDescriptionDB::m_Instance->Init(m_pStaticBuffer + materials, m_lStaticSize - materials);
    CHUNKFILE* anims = m_pAnimBuffer ? CHUNKFILE::Bounded(m_pAnimBuffer, m_lAnimBufferSize) : nullptr;
    if (CHUNKFILE* chunk = anims ? anims->FindChild(4) : nullptr) {
        m_pAnimManager = new Animation::Manager();
        m_pAnimManager->LoadDataBlock(chunk->Data(), static_cast<int>(chunk->DataSize()), anims);
    }
    if (navigation != 0)
        InitPathfinder4Data(header + navigation);
    if (dynamics != 0xFFFFFFFFu && !InitPhysicsData(m_pStaticBuffer + dynamics, m_lStaticSize - dynamics))
        return LoadFails("the dynamics data does not read");

    system->UnlockRefs();
    LockMinMax();
    CreatePackedStaticGameLevelData();
    initWeaponHandles();

    REFTAB32 created;
    ZMakeGeomDynamicList* dynamic = new ZMakeGeomDynamicList();
    IInputStream* properties = CreatePropertyInputStream();
    bool geomsOk = false;
    if (properties) {
        geomsOk = CreateGeoms(&created, dynamic, reinterpret_cast<const char*>(objects.m_pData), objects.m_lUnpacked,
                              reinterpret_cast<const char*>(m_pStaticBuffer), m_lStaticSize, *properties);
        delete properties;
    }
    CleanupPropertyData();
    if (!geomsOk) {
        delete dynamic;
        m_bLoadFailed = true;   // the reader has logged the reason
        return false;
    }
    // The objects exist: the scene archive and "GeomFiles" go, so that the initialisation
    // stages find files on the disc (and in the mods) only, and the objects data is freed.
    if (g_pSysFile)
        g_pSysFile->RemoveAllBigs();
    geomFiles.m_bRegistered = false;
    objects.Release();

    ZRender* render = system->m_pRenderList;
    if (!render || !render->GetCamera(0)) {
        ZCAMERA* camera = CreateDefaultCam(nullptr);
        if (camera && render)
            render->AddCamera(camera, 0, 0.0f);
    }
    CheckAndMakeStaticContainer();
    system->ClearTime();
    UnlockMinMax();
    if (m_pRoot) {
        if (!MinMaxLocked())
            m_pRoot->CalcCenSizeRecur();
        m_pRoot->CalcRoomCenSizeRecur();
    }
    MakeDynamicGeomsDynamic(dynamic);
    CreateRoomTrees();
    const bool treesOk = CreateBoundTrees();
    if (treesOk && m_pRoot)
        m_pRoot->CreateDynamicTrees();
    if (treesOk)
        MakeAutoAssignGeomsAutoAssign(dynamic);
    delete dynamic;
    if (!treesOk) {
        m_bLoadFailed = true;
        return false;
    }
    PackHookMissingOnlyInitialize();
    ClearSaveLoadFlags();
    WaterManagerCreateForScene(m_pRoot);
    MarkRunTime();
    EngineGeomControl.m_bEnabled = true;
    if (g_pGameData)
        g_pGameData->OnLevelChangeLoadDone();
    CreateSoundGraph();
    // The geometry files' draw memory is given back before the initialisation stages.
    geomFiles.Release();

    Init();
    SetAllocSequencePercent(3, nullptr, 0.95f);
    if (m_bRestoringGame)
        ApplySavedGame();
    ZLoadGameInfoBase::DestroyInstance();
    for (ZRender* r = render; r; r = r->m_pNext)
        r->AllocateDrawBuffers();
    SetAllocSequencePercent(3, nullptr, 0.99999994f);
    PostInit();
    LockMinMax();
    PostInit2();
    const bool restored = m_bRestoringGame;
    m_bRestoringGame = false;
    if (sound)
        sound->Init2();
    system->LockRefs();
    if (ZSysInputSDL* input = ZSysInputSDL::Instance()) {
        const char* scene = system->m_DefaultScene.GetText();
        if (!restored && (stristr(scene, "M00_main") || stristr(scene, "M01_main") ||
                          stristr(scene, "M06_main") || stristr(scene, "M11_main")))
            input->IsDialogAllowed(false);
        input->ResetTables(true);
    }
    if (g_pGameData)
        g_pGameData->OnLevelChangeFinish();
    loadGameExit.Loaded();
    return true;
}
