// The release of a loaded scene's memory, and the purge of the weapon models a scene does not
// need.
#include "engine/actors/entitytracker.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/events/staticgameleveldata.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/eventidlist.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"
#include "host/gamedatafactory.h"

#include <SDL3/SDL_stdinc.h>

namespace {

constexpr int kKeepEntries = 256;
constexpr int kHashWords = 256;   // "WeaponHashes" is read into 1,024 bytes

// Weapon-prim records: prim handle, hash A, hash B.
void ClearMatching(unsigned* records, int count, const unsigned* handles, int handleCount, int stride)
{
    // Zeroes the handle of each record whose handle is in the list; the hashes stay. Stride is the
    // distance between handles: 3 for a list of records, 1 for plain handles. A null list on
    // either side changes nothing.
    for (int i = 0; records && handles && i < count; ++i) {
        for (int k = 0; k < handleCount; ++k) {
            if (records[3 * i] == handles[stride * k]) {
                records[3 * i] = 0;
                break;
            }
        }
    }
}

}  // namespace

// Only drops the pointers and deletes nothing, unlike FreeSceneMemory, so it suits scene memory
// that is given up as a whole.
void ZEngineDataBase::NukeSceneStatics()
{
    ZGeomBuffer::m_Instance = nullptr;
    ZEventBuffer::m_Instance = nullptr;
    ZGeomEventList::m_pGeomEventListBuffers = nullptr;
    BS_Runtime::ZMaterialDescriptionDB::m_Instance = nullptr;
    ZLIST::m_TrackLinkObjectsInstance = nullptr;
    if (g_pGameData)
        g_pGameData->m_pTrackLinkObjects = nullptr;
    // The scene's animation database goes with the memory too, without its destructor; a next
    // scene without one of its own must not find it.
    Animation::manager = nullptr;
}

void ZEngineDataBase::DeleteAllGeoms()
{
    if (m_pRoot)
        static_cast<ZGEOM*>(m_pRoot)->Delete();
    m_pRoot = nullptr;
    // The member may be unset while the global buffer exists, so that one is deleted instead. The
    // geoms go first, through the root.
    ZGeomBuffer* buffer = m_pGeomBuffer ? m_pGeomBuffer : ZGeomBuffer::m_Instance;
    delete buffer;
    m_pGeomBuffer = nullptr;
}

// Needs g_pSysInterface to be set. The deletes run between UnlockRefs and LockRefs, and members
// are nulled or reset as they go, so that the next load does not find old pointers.
void ZEngineDataBase::FreeSceneMemory()
{
    ZSysInterface* system = g_pSysInterface;
    system->UnlockRefs();
    if (system->m_pRenderList) {
        if (IDraw* draw = IDraw::Instance())
            draw->Flush();
    }
    if (ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase)
        collision->FreeSceneMemory();
    delete BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    BS_Runtime::ZMaterialDescriptionDB::m_Instance = nullptr;
    // LoadRoomTrees installed both buffers in the collision module, which is why its
    // FreeSceneMemory is called before they are deleted.
    delete[] m_pRoomColiTree;
    delete[] m_pRoomInsideTree;
    m_pRoomColiTree = nullptr;
    m_pRoomInsideTree = nullptr;
    delete m_pEntityTracker;
    m_pEntityTracker = nullptr;
    delete m_pPathFinder;
    m_pPathFinder = nullptr;
    if (m_pAnimManager)
        m_pAnimManager->Clear();
    delete m_pAnimManager;
    m_pAnimManager = nullptr;
    DeleteBoundTrees();
    DeleteAllGeoms();
    m_EventList.Clear();
    FreeScheduledUpdate();
    ZStaticGameLevelData::Destroy();
    EngineGeomControl.Clear();
    FreeLightTable();
    m_SceneCom.Clear();
    delete[] m_pStaticBuffer;
    m_pStaticBuffer = nullptr;
    m_lStaticSize = 0;
    // The cast makes this a release of plain bytes, so no destructors run for the contents.
    delete[] reinterpret_cast<uint8_t*>(m_pAnimBuffer);
    m_pAnimBuffer = nullptr;
    m_lAnimBufferSize = 0;
    for (ZRender* render = system->m_pRenderList; render; render = render->m_pNext) {
        render->RemoveCameras();
        render->FreeDrawBuffers();
    }
    system->FreeActionMap();
    FreeMsgValues();
    UnlockMinMax();
    system->LockRefs();
    if (g_pGameDataFactory)
        g_pGameDataFactory->DestroyGameData();
}

// Works by elimination: it takes the table of all weapon prims, zeroes the handles that must stay,
// and hands what is left to FreePrimData. The table from g_pGameData is edited in place, so the
// zeroed handles are gone from it afterwards.
void ZEngineDataBase::PurgePrimBuffer()
{
    CSharedCom* store = GetGlobalCom();
    if (!store || !store->Exists("WeaponHashesCount", 0) || !g_pGameData)
        return;
    unsigned* total = g_pGameData->GetTotalWeaponPrims();
    const int totalCount = g_pGameData->GetTotalWeaponPrimsCount();
    unsigned* used = g_pGameData->GetUsedWeaponPrims();
    const int usedCount = g_pGameData->GetUsedWeaponPrimsCount();
    unsigned* big = g_pGameData->GetBigWeaponPrims();
    const int bigCount = g_pGameData->GetBigWeaponPrimsCount();

    unsigned keep[kKeepEntries] = {};
    int n = 0;
    // With m00_main as the default scene n stays 0, so no weapon is kept on account of its hashes.
    if (!stristr(g_pSysInterface->m_DefaultScene.GetText(), "m00_main"))
        store->GetVal("WeaponHashesCount", &n);
    int kept = 0;
    if (n >= 2 && total && totalCount > 0) {
        unsigned hashes[kHashWords] = {};
        store->GetVal("WeaponHashes", reinterpret_cast<int*>(hashes), sizeof hashes);
        // The count is in words, two per weapon: 5 gives 2 pairs, and 400 is cut to the 128 pairs
        // that fit in the hash array.
        const int pairs = n / 2 < kHashWords / 2 ? n / 2 : kHashWords / 2;
        for (int j = 0; j < pairs; ++j) {
            for (int i = 0; i < totalCount; ++i) {
                // Both hashes must match, and the first such record wins. A pair that is not found
                // leaves a 0 in keep, which can only match records already zeroed.
                if (total[3 * i + 1] == hashes[2 * j] && total[3 * i + 2] == hashes[2 * j + 1]) {
                    keep[j] = total[3 * i];
                    break;
                }
            }
        }
        kept = pairs;
    }
    if (totalCount <= 0 || !total)
        return;
    // Zeroing means keeping, so this option spares the big weapons from the purge.
    if (g_pSysInterface->GetOption("NoTeskerBigWeaponsPurge"))
        ClearMatching(total, totalCount, big, bigCount, 3);
    ClearMatching(total, totalCount, used, usedCount, 3);
    // Stride 1, because keep holds bare handles and not three-word records.
    ClearMatching(total, totalCount, keep, kept, 1);
    // Several records can share a prim. Only the first keeps its handle, so that the prim is freed
    // once: 5, 5, 8 becomes 5, 0, 8.
    for (int i = 0; i < totalCount; ++i) {
        for (int k = i + 1; k < totalCount; ++k) {
            if (total[3 * k] == total[3 * i])
                total[3 * k] = 0;
        }
    }
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // Kept and duplicate records reach FreePrimData as 0.
    for (int i = 0; prims && i < totalCount; ++i)
        prims->FreePrimData(total[3 * i]);
}
