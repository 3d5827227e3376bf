/*
 * Ties each water prim instance to a patch of the water manager and to a surface decoded from its
 * record. WaterPatchCreate finds the record through the geom's prim chain, takes a patch, fills
 * both and appends a link; later lookups scan the links by instance pointer. The links hold
 * patches of the current manager only, so functions that use them call SyncLinks first. On PC data
 * the manager is sized from the scene before a patch is taken from it. The run functions at the
 * end tell how many leading sort entries are water.
 */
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

// The same value marks water in a prim's kind field and in the low four bits of a sort key.
constexpr uint16_t kKindWater = 11;
// Ends the walk of a chain that loops back on itself.
constexpr uint32_t kChainLinksMax = 4096;
constexpr uint32_t kPrimDataHandle = 24;

// The surface keeps its own copy of the record's terms: nothing points into the prim buffer.
struct SWaterLink {
    const ZPrimInstDrawEntry* m_pInstance;
    SWaterSurfaceSDL m_Surface;
};

// Only the first s_lLinks elements are live, and their order means nothing, since a removal moves
// the last one.
SWaterLink s_aLinks[kWaterLinksMax];
uint32_t s_lLinks = 0;
// Kept for comparing addresses only; it is not dereferenced, so it may outlast the manager it
// names.
const ZWaterManager* s_pLinkedManager = nullptr;
// What WaterEnsureManager looked at last.
const ZWaterManager* s_pExaminedManager = nullptr;
uint32_t s_lExaminedGeneration = 0;
// Without this flag a first call with no manager and generation 0 would match the initial values
// and skip the scan.
bool s_bExamined = false;

bool TraceWater()
{
    return EnvSwitchOn("KELVANE_TRACE_WATER");
}

// The links belong to one manager: a new one starts without.
void SyncLinks()
{
    // The dropped links are not given back one by one: their patches came from the previous
    // manager, not from the one now in place.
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
        // One object can add several: a chain of three prims with kinds 11, 2 and 11 counts 2. A
        // zero handle or a block that cannot be read ends the chain.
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

void TracePatch(const ZBaseGeom* geom, const SWaterSurfaceSDL& s, const unsigned char* record, uint32_t size,
                const float* matrix)
{
    const SWaterPatchInst* patch = s.m_pPatch;
    SDL_Log("water: patch %s at %.0f %.0f %.0f, %d x %d segments of %.1f x %.1f, group %u, flags %x%s", NameOf(geom),
            double(patch->m_fOriginX), double(patch->m_fHeight), double(patch->m_fOriginZ), patch->m_iCellsX,
            patch->m_iCellsZ, double(patch->m_fCellSizeX), double(patch->m_fCellSizeZ), s.m_lGroup, s.m_lFlags,
            s.m_bPc ? ", PC surface" : "");
    // Offsets here are bytes into the raw record. The waves lie 20 bytes apart, so the first
    // wave's length at 100 is followed by the second's at 120.
    auto f = [&](uint32_t at) { return double(BlockField<float>(record, size, at)); };
    // A matrix row's length is the scale along that axis. Row 2 is printed for x and row 0 for z,
    // the pairing WaterPatchFill uses for the cell sizes.
    auto row = [](const float* r) { return double(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2])); };
    SDL_Log("water:   offset %.1f %.1f %.1f, scale %.3f %.3f, waves (length, amplitude, speed) %.0f %.2f %.2f, "
            "%.0f %.2f %.2f, %.0f %.2f %.2f, %.0f %.2f %.2f",
            f(72), f(76), f(80), row(matrix + 6), row(matrix), f(100), f(104), f(96), f(120), f(124), f(116), f(140),
            f(144), f(136), f(160), f(164), f(156));
    if (!s.m_bPc)
        return;
    const SPcWaterExtension& e = s.m_Pc;
    SDL_Log("water:   PC flags %x normal %x bump %.3f %.3f uv %.3f %.3f %.3f %.3f scroll %.4f %.4f specular %.2f %.2f "
            "%.2f power %.1f level %.2f Fresnel %.2f %.2f pow %.2f scales %.3f %.3f reflect %.2f %.2f %.2f %.2f "
            "refract %.2f %.2f %.2f %.2f",
            e.m_lFlags, e.m_lNormalMap, double(e.m_afBump[0]), double(e.m_afBump[1]), double(e.m_afUvOffset[0]),
            double(e.m_afUvOffset[1]), double(e.m_afUvSpan[0]), double(e.m_afUvSpan[1]), double(e.m_afScroll[0]),
            double(e.m_afScroll[1]), double(e.m_afSpecular[0]), double(e.m_afSpecular[1]), double(e.m_afSpecular[2]),
            double(e.m_fSpecularPower), double(e.m_fSpecularLevel), double(e.m_fFresnelMin), double(e.m_fFresnelMax),
            double(e.m_fFresnelPower), double(e.m_fReflectDistortion), double(e.m_fRefractDistortion),
            double(e.m_afReflectColour[0]), double(e.m_afReflectColour[1]), double(e.m_afReflectColour[2]),
            double(e.m_afReflectColour[3]), double(e.m_afRefractColour[0]), double(e.m_afRefractColour[1]),
            double(e.m_afRefractColour[2]), double(e.m_afRefractColour[3]));
}

}  // namespace

const unsigned char* WaterChainRecord(uint32_t handle, const SPrims* prim, uint32_t* size)
{
    for (uint32_t link = 0; handle && link < kChainLinksMax; ++link) {
        const unsigned char* block = PrimBlock(handle, size);
        if (!block)
            return nullptr;
        // The match is by address, not by content, so `prim` must point at the very block
        // PrimBlock returns. The walk is what supplies the block's size, which bounds later reads
        // of its fields.
        if (block == reinterpret_cast<const unsigned char*>(prim))
            return block;
        handle = BlockField<uint32_t>(block, *size, kPrimNext);
    }
    return nullptr;
}

const unsigned char* WaterDataRecord(const SPrims* prim, uint32_t primSize, uint32_t* size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(prim);
    const uint32_t handle = BlockField<uint32_t>(bytes, primSize, kPrimDataHandle);
    uint32_t found = 0;
    const unsigned char* record = handle ? PrimBlock(handle, &found) : nullptr;
    // `size` is written only on success; a caller's value stays as it was when null is returned.
    if (!record || found < kWaterRecordBytes)
        return nullptr;
    *size = found;
    return record;
}

void WaterEnsureManager()
{
    const uint32_t generation = MeshCacheGeneration();
    // Patches are created one instance at a time, so this early return keeps each of them from
    // walking the whole scene again.
    if (s_bExamined && s_pExaminedManager == g_pWaterManager && s_lExaminedGeneration == generation)
        return;
    const int count = CountSceneWater();
    if (g_pWaterManager || count > 0) {
        const int slots = g_pWaterManager ? g_pWaterManager->m_iCapacity : 0;
        // Replacing the manager drops every link, so an existing one is replaced only while none
        // of its patches is in use. With 12 slots and 20 water prims it is replaced at 0 in use
        // and kept at 1. A scene without water gets no new manager.
        if (!g_pWaterManager || (slots < count && g_pWaterManager->m_iInUse == 0)) {
            SDL_Log("water: %d patches in the scene's chains, the water manager has %d; making room", count, slots);
            WaterManagerReplace(new ZWaterManager(count));
        }
    }
    s_bExamined = true;
    // Read again after the possible replacement, so that the new manager is the one remembered and
    // the next call returns early.
    s_pExaminedManager = g_pWaterManager;
    s_lExaminedGeneration = generation;
}

int WaterPatchCreate(ZPrimInstDrawEntry* instance, ZGeomDrawEntry* geom, const SPrims* prim)
{
    if (PcDataActive())
        WaterEnsureManager();
    // Must follow WaterEnsureManager, which can change the manager; the links are then emptied
    // before a new one is added.
    SyncLinks();
    ZWaterManager* manager = g_pWaterManager;
    if (!manager || !instance || s_lLinks >= kWaterLinksMax)
        return 0;
    uint32_t primSize = 0, size = 0;
    // The record is looked up before a patch is allocated, so a prim that fails here takes no
    // patch from the manager.
    const unsigned char* block =
        geom && geom->m_pGeom ? WaterChainRecord(geom->m_pGeom->m_lPrim, prim, &primSize) : nullptr;
    const unsigned char* record = block ? WaterDataRecord(prim, primSize, &size) : nullptr;
    if (!record)
        return 0;
    SWaterPatchInst* patch = manager->AllocWaterPatch(instance);
    if (!patch)
        return 0;
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, position[3] = {};
    geom->m_pGeom->GetRootTM(matrix, position);
    // Nothing can fail past this point, so the link counts at once. The slot may still hold a
    // removed link's surface; WaterPatchFill clears it before writing.
    SWaterLink& link = s_aLinks[s_lLinks++];
    link.m_pInstance = instance;
    WaterPatchFill(patch, &link.m_Surface, record, size, matrix, position);
    // The PC surface is drawn only when the game runs on PC data.
    link.m_Surface.m_bPc = link.m_Surface.m_bPc && PcDataActive();
    if (TraceWater())
        TracePatch(geom->m_pGeom, link.m_Surface, record, size, matrix);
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
        // The last link fills the hole: with 5 links, freeing index 1 copies link 4 there and
        // leaves 4. Surface pointers handed out earlier may therefore show another instance's
        // surface, so fetch them again after a free.
        s_aLinks[i] = s_aLinks[--s_lLinks];
        return;
    }
}

const SWaterSurfaceSDL* WaterSurfaceFor(const ZPrimInstDrawEntry* instance)
{
    SyncLinks();
    for (uint32_t i = 0; instance && i < s_lLinks; ++i) {
        // Points into the link array: good only until a link is freed or the manager changes.
        if (s_aLinks[i].m_pInstance == instance)
            return &s_aLinks[i].m_Surface;
    }
    return nullptr;
}

SWaterPatchInst* WaterPatchFor(const ZPrimInstDrawEntry* instance, bool* pc)
{
    const SWaterSurfaceSDL* surface = WaterSurfaceFor(instance);
    // Written even without a link, as false, so the caller need not set it beforehand.
    if (pc)
        *pc = surface && surface->m_bPc;
    return surface ? surface->m_pPatch : nullptr;
}

uint32_t WaterLinkCount()
{
    SyncLinks();
    return s_lLinks;
}

uint32_t WaterRunLength(const SDrawSortEntry* entries, uint32_t count)
{
    uint32_t run = 0;
    // Stops at the first other kind: keys ending in 11, 11, 3, 11 give 2, and the last water entry
    // belongs to a later run.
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
        const SWaterSurfaceSDL* surface = view ? WaterSurfaceFor(view->m_pDrawEntry) : nullptr;
        // One PC surface is enough to claim the whole run, so the entries counted can include
        // surfaces without the extension and ones with no link at all.
        if (surface && surface->m_bPc)
            return run;
    }
    return 0;
}
