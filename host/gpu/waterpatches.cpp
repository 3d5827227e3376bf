#include "host/gpu/waterpatches.h"

#include "engine/foundation/envswitch.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/render/watermanager.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "host/gpu/meshcache.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kKindWater = 11;
constexpr uint32_t kChainLinksMax = 4096;
constexpr uint32_t kSegmentsMax = 255;
// The water record (the water prim's own record, after the common prim header).
constexpr uint32_t kWaterSegmentsX = 56, kWaterSegmentsZ = 60, kWaterSizeX = 64, kWaterSizeZ = 68;
constexpr uint32_t kWaterOffsetX = 72, kWaterOffsetZ = 80, kWaterFlags = 84, kWaterWaves = 88;
constexpr uint32_t kWaterGroup = 168;
constexpr uint32_t kWaterRecordBytes = 196;

struct SWaterLink {
    const ZPrimInstDrawEntry* m_pInstance;
    SWaterPatchInst* m_pPatch;
    const unsigned char* m_pPcExtension;
};

SWaterLink s_aLinks[kWaterLinksMax];
uint32_t s_lLinks = 0;
const ZWaterManager* s_pLinkedManager = nullptr;
// What WaterEnsureManager looked at last.
const ZWaterManager* s_pExaminedManager = nullptr;
uint32_t s_lExaminedGeneration = 0;
bool s_bExamined = false;

bool TraceWater()
{
    return EnvSwitchOn("KELVANE_TRACE_WATER");
}

// The links belong to one manager: a new one starts without.
void SyncLinks()
{
    if (s_pLinkedManager != g_pWaterManager) {
        s_lLinks = 0;
        s_pLinkedManager = g_pWaterManager;
    }
}

const char* NameOf(const ZBaseGeom* geom)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name && *name ? name : "<NONAME>";
}

// The water prims of the chains of the scene's standard objects.
int CountSceneWater()
{
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return 0;
    int count = 0;
    const bool trace = TraceWater();
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (ZBaseGeom* record = root->m_pBaseGeom; record; record = root->RecurGetNext(&cursor)) {
        ZGEOM* object = record->m_pGeom;
        if (!object || !object->IsA<ZSTDOBJ>())
            continue;
        uint32_t handle = record->m_lPrim;
        for (uint32_t link = 0; handle && link < kChainLinksMax; ++link) {
            uint32_t size = 0;
            const unsigned char* prim = PrimBlock(handle, &size);
            if (!prim)
                break;
            if (BlockField<uint16_t>(prim, size, kPrimKind) == kKindWater) {
                ++count;
                if (trace) {
                    float matrix[9], position[3];
                    record->GetRootTM(matrix, position);
                    SDL_Log("water: geom %s at %.0f %.0f %.0f has a water patch%s", NameOf(record), double(position[0]),
                            double(position[1]), double(position[2]), link ? " inside its chain" : "");
                }
            }
            handle = BlockField<uint32_t>(prim, size, kPrimNext);
        }
    }
    return count;
}

float RowLength(const float* row)
{
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

}  // namespace

const unsigned char* WaterChainRecord(uint32_t handle, const SPrims* prim, uint32_t* size)
{
    for (uint32_t link = 0; handle && link < kChainLinksMax; ++link) {
        const unsigned char* block = PrimBlock(handle, size);
        if (!block)
            return nullptr;
        if (block == reinterpret_cast<const unsigned char*>(prim))
            return block;
        handle = BlockField<uint32_t>(block, *size, kPrimNext);
    }
    return nullptr;
}

void WaterPatchFill(SWaterPatchInst* patch, const unsigned char* r, uint32_t size, const float matrix[9],
                    const float position[3])
{
    const int32_t sx = BlockField<int32_t>(r, size, kWaterSegmentsX);
    const int32_t sz = BlockField<int32_t>(r, size, kWaterSegmentsZ);
    patch->m_iCellsX = sx < 0 ? 0 : (uint32_t(sx) > kSegmentsMax ? int32_t(kSegmentsMax) : sx);
    patch->m_iCellsZ = sz < 0 ? 0 : (uint32_t(sz) > kSegmentsMax ? int32_t(kSegmentsMax) : sz);
    // No segments: no length (the grid is not drawn).
    patch->m_fCellSizeX =
        patch->m_iCellsX ? BlockField<float>(r, size, kWaterSizeX) * RowLength(matrix + 6) / float(patch->m_iCellsX) : 0.0f;
    patch->m_fCellSizeZ =
        patch->m_iCellsZ ? BlockField<float>(r, size, kWaterSizeZ) * RowLength(matrix) / float(patch->m_iCellsZ) : 0.0f;
    patch->m_fOriginX = position[0] + BlockField<float>(r, size, kWaterOffsetX);
    patch->m_fHeight = position[1];
    patch->m_fOriginZ = position[2] + BlockField<float>(r, size, kWaterOffsetZ);
    for (int w = 0; w < 4; ++w) {
        const uint32_t at = kWaterWaves + 20u * uint32_t(w);
        const float length = BlockField<float>(r, size, at + 12);
        patch->m_afWaveFrequency[w] = length != 0.0f ? 2.0f * 3.14159265f / length : 0.0f;
        patch->m_afWaveSpeed[w] = BlockField<float>(r, size, at + 8);
        patch->m_afWavePhase[w] = 0.0f;
    }
}

const unsigned char* WaterRecordPcExtension(const unsigned char* record, uint32_t size)
{
    return record && size >= kWaterPcExtensionAt + kWaterPcExtensionBytes &&
                   std::memcmp(record + kWaterPcExtensionAt, "PCWS", 4) == 0
               ? record + kWaterPcExtensionAt
               : nullptr;
}

void WaterEnsureManager()
{
    const uint32_t generation = MeshCacheGeneration();
    if (s_bExamined && s_pExaminedManager == g_pWaterManager && s_lExaminedGeneration == generation)
        return;
    const int count = CountSceneWater();
    if (g_pWaterManager || count > 0) {
        const int slots = g_pWaterManager ? g_pWaterManager->m_iCapacity : 0;
        if (!g_pWaterManager || (slots < count && g_pWaterManager->m_iInUse == 0)) {
            SDL_Log("water: %d patches in the scene's chains, the water manager has %d; making room", count, slots);
            WaterManagerReplace(new ZWaterManager(count));
        }
    }
    s_bExamined = true;
    s_pExaminedManager = g_pWaterManager;
    s_lExaminedGeneration = generation;
}

int WaterPatchCreate(ZPrimInstDrawEntry* instance, ZGeomDrawEntry* geom, const SPrims* prim)
{
    if (PcDataActive())
        WaterEnsureManager();
    SyncLinks();
    ZWaterManager* manager = g_pWaterManager;
    if (!manager || !instance || s_lLinks >= kWaterLinksMax)
        return 0;
    uint32_t size = 0;
    const unsigned char* record =
        geom && geom->m_pGeom ? WaterChainRecord(geom->m_pGeom->m_lPrim, prim, &size) : nullptr;
    if (!record || size < kWaterRecordBytes)
        return 0;
    SWaterPatchInst* patch = manager->AllocWaterPatch(instance);
    if (!patch)
        return 0;
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, position[3] = {};
    geom->m_pGeom->GetRootTM(matrix, position);
    WaterPatchFill(patch, record, size, matrix, position);
    const unsigned char* extension = PcDataActive() ? WaterRecordPcExtension(record, size) : nullptr;
    const bool pc = extension != nullptr;
    s_aLinks[s_lLinks++] = {instance, patch, extension};
    if (TraceWater())
        SDL_Log("water: patch %s at %.0f %.0f %.0f, %d x %d segments of %.1f x %.1f, group %u, flags %x%s",
                NameOf(geom->m_pGeom), double(patch->m_fOriginX), double(patch->m_fHeight), double(patch->m_fOriginZ),
                patch->m_iCellsX, patch->m_iCellsZ, double(patch->m_fCellSizeX), double(patch->m_fCellSizeZ),
                BlockField<uint32_t>(record, size, kWaterGroup), BlockField<uint32_t>(record, size, kWaterFlags),
                pc ? ", PC surface" : "");
    return 1;
}

void WaterPatchFree(const ZPrimInstDrawEntry* instance)
{
    SyncLinks();
    for (uint32_t i = 0; i < s_lLinks; ++i) {
        if (s_aLinks[i].m_pInstance != instance)
            continue;
        if (g_pWaterManager)
            g_pWaterManager->FreeWaterPatch(const_cast<ZPrimInstDrawEntry*>(instance));
        s_aLinks[i] = s_aLinks[--s_lLinks];
        return;
    }
}

SWaterPatchInst* WaterPatchFor(const ZPrimInstDrawEntry* instance, const unsigned char** pcExtension)
{
    SyncLinks();
    for (uint32_t i = 0; i < s_lLinks; ++i) {
        if (s_aLinks[i].m_pInstance == instance) {
            if (pcExtension)
                *pcExtension = s_aLinks[i].m_pPcExtension;
            return s_aLinks[i].m_pPatch;
        }
    }
    if (pcExtension)
        *pcExtension = nullptr;
    return nullptr;
}

uint32_t WaterLinkCount()
{
    SyncLinks();
    return s_lLinks;
}

uint32_t WaterRunLength(const SDrawSortEntry* entries, uint32_t count)
{
    uint32_t run = 0;
    while (run < count && (entries[run].m_lKey & 15) == kKindWater)
        ++run;
    return run;
}

uint32_t WaterPcRunLength(const SDrawSortEntry* entries, uint32_t count)
{
    if (!PcDataActive())
        return 0;
    const uint32_t run = WaterRunLength(entries, count);
    for (uint32_t i = 0; i < run; ++i) {
        const ZPrimInstViewEntry* view = entries[i].m_pEntry;
        const unsigned char* extension = nullptr;
        if (view && WaterPatchFor(view->m_pDrawEntry, &extension) && extension)
            return run;
    }
    return 0;
}
