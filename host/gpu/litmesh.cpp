/*
 * Bakes static light into vertex colours lazily, in two steps. LitMeshUpdate decodes the prim if
 * needed and only stores the light with the instance; LitMeshVertexBuffer later works that light
 * out per vertex, multiplies it into the prim's own colours and uploads the result. Dirty flags
 * and a serial per prim decide what must be redone, so an unchanged instance gets its old buffer
 * back. The two file-wide tables hold raw pointers as keys, so the entry points that look
 * something up or insert call CheckLitGeneration before they take a pointer to an entry.
 */
#include "host/gpu/litmesh.h"

#include "engine/foundation/sysmem.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// One prim's decoded vertices, owned by the entry. The serial goes up with each decode attempt,
// which is how instances notice that their buffer was built from older vertices.
struct SLitPrimSDL {
    const SPrims* m_pKey;
    uint8_t m_bDecoded;
    uint8_t m_bDirty;
    SPrimDecodeVertex* m_pVertices;
    uint32_t m_lVertexCount;
    uint32_t m_lSerial;
};

// The light an instance was last given, kept until a draw asks for its colours: a frame whose
// vertex buffer nobody reads (no draw, or the instance relit again first) costs no vertex work.
struct SLitPendingSDL {
    SStaticLightingSDL m_Lighting;
    bool m_bPcEnvironment;
};

struct SLitInstanceSDL {
    const ZPrimInstDrawEntry* m_pKey;
    const SPrims* m_pPrim;
    uint8_t* m_pColours;          // 4 bytes a vertex, 128 = 1.0
    SLitPendingSDL* m_pLight;     // the light not yet in the colours (m_bPending)
    uint8_t m_bPending;
    // The number of vertices m_pColours was allocated for; 0 when there are no colours.
    uint32_t m_lVertexCount;
    SDL_GPUBuffer* m_pBuffer;
    uint32_t m_lCapacity;
    // The list frame in which the buffer was last asked for.
    uint32_t m_lFrame;
    // The prim's serial at the last successful upload.
    uint32_t m_lSerial;
    uint8_t m_bDirty;
};

// An open-addressed table keyed by address (shift 3), doubling at half full.
template <class T>
struct SLitTable {
    T* m_pEntries = nullptr;
    uint32_t m_lCapacity = 0;
    uint32_t m_lCount = 0;

    T* Find(const void* key) const
    {
        if (!m_pEntries || !key)
            return nullptr;
        // Linear probing. The mask only wraps correctly for a power-of-two capacity, and the loop
        // ends because Grow leaves at least half of the slots empty.
        for (uint32_t i = MeshCacheSlot(key, 3, m_lCapacity);; i = (i + 1) & (m_lCapacity - 1)) {
            if (m_pEntries[i].m_pKey == key)
                return &m_pEntries[i];
            if (!m_pEntries[i].m_pKey)
                return nullptr;
        }
    }
    bool Grow()
    {
        // The room is checked for the entry about to come: with 1024 slots the 512th entry still
        // fits (2 * 511 + 2 = 1024), and the 513th doubles the table to 2048.
        if (m_lCapacity >= 2 * m_lCount + 2)
            return true;
        const uint32_t capacity = m_lCapacity ? m_lCapacity * 2 : kLitTableFirst;
        T* entries = static_cast<T*>(SDL_calloc(capacity, sizeof(T)));
        // The old table is untouched at this point, so a failed allocation only refuses the new
        // entry.
        if (!entries)
            return false;
        for (uint32_t i = 0; i < m_lCapacity; ++i) {
            if (!m_pEntries[i].m_pKey)
                continue;
            // A slot depends on the capacity, so every entry is placed anew. Keys are unique, so
            // the first empty slot will do. Pointers to entries held from before the move are dead
            // afterwards.
            for (uint32_t j = MeshCacheSlot(m_pEntries[i].m_pKey, 3, capacity);; j = (j + 1) & (capacity - 1)) {
                if (!entries[j].m_pKey) {
                    entries[j] = m_pEntries[i];
                    break;
                }
            }
        }
        SDL_free(m_pEntries);
        m_pEntries = entries;
        m_lCapacity = capacity;
        return true;
    }
    // The entry of the key, inserted zeroed when new (`fresh` tells); null without memory.
    T* Insert(decltype(T::m_pKey) key, bool* fresh)
    {
        *fresh = false;
        if (T* found = Find(key))
            return found;
        if (!key || !Grow())
            return nullptr;
        // Find's probe cannot be reused, since Grow may have replaced the table in between.
        for (uint32_t i = MeshCacheSlot(key, 3, m_lCapacity);; i = (i + 1) & (m_lCapacity - 1)) {
            if (!m_pEntries[i].m_pKey) {
                SDL_zero(m_pEntries[i]);
                m_pEntries[i].m_pKey = key;
                ++m_lCount;
                *fresh = true;
                return &m_pEntries[i];
            }
        }
    }
};

SLitTable<SLitPrimSDL> s_LitPrims;
SLitTable<SLitInstanceSDL> s_LitInstances;
uint32_t s_lLitGeneration = 0;
bool s_bLitGenerationKnown = false;

uint16_t LitKind(const SPrims* prim)
{
    uint16_t kind;
    // The kind is the 16-bit value at byte 2 of the prim; memcpy reads it without relying on
    // alignment or type.
    std::memcpy(&kind, reinterpret_cast<const uint8_t*>(prim) + 2, 2);
    return kind;
}

uint32_t LitFlags(const SPrims* prim)
{
    uint32_t flags;
    std::memcpy(&flags, reinterpret_cast<const uint8_t*>(prim) + 16, 4);
    return flags;
}

void ClearLitTables(SDL_GPUDevice* device)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // Unused slots are zeroed and SDL_free accepts null, so this loop need not test the key.
    for (uint32_t i = 0; i < s_LitPrims.m_lCapacity; ++i)
        SDL_free(s_LitPrims.m_pEntries[i].m_pVertices);
    for (uint32_t i = 0; i < s_LitInstances.m_lCapacity; ++i) {
        SLitInstanceSDL& e = s_LitInstances.m_pEntries[i];
        SDL_free(e.m_pColours);
        SDL_free(e.m_pLight);
        if (!e.m_pBuffer || !device)
            continue;
        // While the draw list still works on this device, the buffer is handed to it for
        // retirement instead of being released here.
        if (s_DrawList.m_pGpu && s_DrawList.m_pGpu->m_pDevice == device && s_DrawList.m_pMeshUploads)
            MeshRetireBuffer(&s_DrawList, e.m_pBuffer);
        else
            SDL_ReleaseGPUBuffer(device, e.m_pBuffer);
    }
    SDL_free(s_LitPrims.m_pEntries);
    SDL_free(s_LitInstances.m_pEntries);
    // The capacity returns to 0 along with the pointers, so the next Insert allocates a table of
    // kLitTableFirst slots again.
    s_LitPrims = SLitTable<SLitPrimSDL>();
    s_LitInstances = SLitTable<SLitInstanceSDL>();
}

// Any lit operation first drops tables built in another mesh generation.
void CheckLitGeneration()
{
    const uint32_t generation = MeshCacheGeneration();
    // The first call has no known generation and just records the current one; later calls clear
    // the tables only when the number differs.
    if (s_bLitGenerationKnown && s_lLitGeneration == generation)
        return;
    if (s_bLitGenerationKnown)
        ClearLitTables(s_DrawList.m_pGpu ? s_DrawList.m_pGpu->m_pDevice : nullptr);
    s_lLitGeneration = generation;
    s_bLitGenerationKnown = true;
}

// Puts the kept light into the instance's colours, from the prim's decoded vertices.
void LightInstance(SLitInstanceSDL& e, const SLitPrimSDL& lit)
{
    // Cleared before the checks, so a light that cannot be applied is not tried again on each
    // draw; the colours then stay as they were.
    e.m_bPending = 0;
    if (!e.m_pLight || !e.m_pColours || !lit.m_pVertices || e.m_lVertexCount != lit.m_lVertexCount)
        return;
    for (uint32_t i = 0; i < e.m_lVertexCount; ++i) {
        const SPrimDecodeVertex& v = lit.m_pVertices[i];
        const float normal[3] = {v.m_vNormal[0] * 0.984375f, v.m_vNormal[1] * 0.984375f, v.m_vNormal[2] * 0.984375f};
        LightsStaticVertexIn(&e.m_pLight->m_Lighting, e.m_pLight->m_bPcEnvironment, v.m_vPosition, normal,
                             e.m_pColours + 4 * i);
        // Alpha is held at 1.0 on the 128 scale. LitMeshVertexBuffer takes its alpha from the
        // decoded vertex, not from here.
        e.m_pColours[4 * i + 3] = 0x80;
    }
}

// The prim's vertices are about to be decoded again: instances still holding a light take it
// from the vertices it was given for.
void LightPendingInstancesOf(const SLitPrimSDL& lit)
{
    for (uint32_t i = 0; i < s_LitInstances.m_lCapacity; ++i) {
        SLitInstanceSDL& e = s_LitInstances.m_pEntries[i];
        if (e.m_pKey && e.m_bPending && e.m_pPrim == lit.m_pKey)
            LightInstance(e, lit);
    }
}

// Finds or creates the prim's entry and decodes it when it is new or marked dirty. The dirty mark
// is cleared before decoding, so a prim that fails returns null from then on without another
// attempt until LitMeshChanged marks it.
SLitPrimSDL* LitPrimForPrim(const SPrims* prim)
{
    bool fresh = false;
    SLitPrimSDL* e = s_LitPrims.Insert(prim, &fresh);
    if (!e)
        return nullptr;
    if (fresh || e->m_bDirty) {
        // This has to come before the free below, because the pending instances read the old
        // vertices.
        if (!fresh)
            LightPendingInstancesOf(*e);
        SDL_free(e->m_pVertices);
        e->m_pVertices = nullptr;
        e->m_lVertexCount = 0;
        e->m_bDirty = 0;
        // Makes LitMeshVertexBuffer rebuild the buffers made from the old vertices, even for
        // instances that get no new light.
        ++e->m_lSerial;
        e->m_bDecoded = 0;
        const auto* record = reinterpret_cast<const SPrimStripsPS2*>(prim);
        SPrimDecodeSizes sizes{};
        if (PrimDecodeQueryStrips(record, &sizes) && sizes.m_lVertices) {
            SPrimDecodeMesh m{};
            // The counts that may be zero get one spare element, so that a null pointer below
            // means lack of memory and not an empty mesh. The capacities passed on leave the spare
            // out.
            m.m_pSubMeshes =
                static_cast<SPrimDecodeSubMesh*>(SDL_calloc(sizes.m_lSubMeshes + 1, sizeof(SPrimDecodeSubMesh)));
            m.m_pVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(sizes.m_lVertices, sizeof(SPrimDecodeVertex)));
            m.m_pIndices = static_cast<uint16_t*>(SDL_calloc(sizes.m_lIndices + 1, sizeof(uint16_t)));
            m.m_pVariantVertices =
                static_cast<SPrimDecodeVertex*>(SDL_calloc(sizes.m_lVariantVertices + 1, sizeof(SPrimDecodeVertex)));
            m.m_lSubMeshCapacity = sizes.m_lSubMeshes;
            m.m_lVertexCapacity = sizes.m_lVertices;
            m.m_lIndexCapacity = sizes.m_lIndices;
            m.m_lVariantCapacity = sizes.m_lVariantVertices;
            if (m.m_pSubMeshes && m.m_pVertices && m.m_pIndices && m.m_pVariantVertices &&
                PrimDecodeStrips(record, 0, &m)) {
                e->m_pVertices = m.m_pVertices;
                e->m_lVertexCount = m.m_lVertexCount;
                // The entry owns the vertices now; the null keeps the shared clean-up below from
                // freeing them.
                m.m_pVertices = nullptr;
                e->m_bDecoded = 1;
            }
            SDL_free(m.m_pSubMeshes);
            SDL_free(m.m_pVertices);
            SDL_free(m.m_pIndices);
            SDL_free(m.m_pVariantVertices);
        }
    }
    return e->m_bDecoded ? e : nullptr;
}

ZMatrix GeomMatrix(const ZGeomDrawEntry* geom)
{
    // A geom with a matrix entry uses that one; its inline rotation and position count only
    // without it.
    if (geom->m_pMatrixEntry)
        return *geom->m_pMatrixEntry;
    ZMatrix m;
    std::memcpy(m.m_Mat, geom->m_Mat, sizeof m.m_Mat);
    std::memcpy(m.m_Pos, geom->m_Pos, sizeof m.m_Pos);
    return m;
}

}  // namespace

bool LitMeshLightEnabled(const SPrims* prim)
{
    if (!prim || LitKind(prim) != 0)
        return false;
    const uint32_t flags = LitFlags(prim);
    return (flags & 0x80) && !(flags & 0x08);
}

bool LitMeshPrim(const SPrims* prim, const ZGeomDrawEntry* geom)
{
    if (!prim)
        return false;
    const uint16_t kind = LitKind(prim);
    // Three outcomes: lit kind 0 returns true here, kinds other than 0, 3 and 4 return false here,
    // and kinds 3, 4 and unlit kind 0 go on to the geom's flag.
    if (kind != 3 && kind != 4 && !(kind == 0 && !LitMeshLightEnabled(prim)))
        return kind == 0;
    return geom && geom->m_pGeom && (geom->m_pGeom->m_lControl & 0x8000u);
}

uint32_t LitMeshStaticLight(const SPrims* prim, const ZGeomDrawEntry* geom)
{
    return LitMeshPrim(prim, geom) ? 127 : 128;
}

void LitMeshUpdate(const ZPrimInstDrawEntry* instance, const SPrims* prim, const ZGeomDrawEntry* geom,
                   const SLightSetSDL* lights)
{
    if (!instance || !prim || !geom || !lights)
        return;
    CheckLitGeneration();
    SLitPrimSDL* lit = LitPrimForPrim(prim);
    if (!lit)
        return;
    bool fresh = false;
    // This may move the instance table but not the prim table, so lit stays valid.
    SLitInstanceSDL* e = s_LitInstances.Insert(instance, &fresh);
    if (!e)
        return;
    // Also true after LitMeshForgetInstance, which leaves the colours null.
    if (e->m_pPrim != prim || e->m_lVertexCount != lit->m_lVertexCount || !e->m_pColours) {
        SDL_free(e->m_pColours);
        e->m_pColours = static_cast<uint8_t*>(SDL_malloc(size_t(lit->m_lVertexCount) * 4));
        e->m_lVertexCount = e->m_pColours ? lit->m_lVertexCount : 0;
        e->m_pPrim = prim;
        if (!e->m_pColours)
            return;
        // Every byte starts at 127, just under 1.0, and stays so until LightInstance writes the
        // real light.
        std::memset(e->m_pColours, 0x7f, size_t(e->m_lVertexCount) * 4);
    }
    if (!e->m_pLight)
        e->m_pLight = static_cast<SLitPendingSDL*>(SDL_malloc(sizeof(SLitPendingSDL)));
    if (!e->m_pLight)
        return;
    const ZMatrix matrix = GeomMatrix(geom);
    LightsStaticSetup(lights, &matrix, &e->m_pLight->m_Lighting);
    // Stored with the light, so a switch of the environment before the next draw does not affect a
    // light already given.
    e->m_pLight->m_bPcEnvironment = LightsPcEnvironment();
    e->m_bPending = 1;
    e->m_bDirty = 1;
}

SDL_GPUBuffer* LitMeshVertexBuffer(SDrawListSDL* list, const ZPrimInstDrawEntry* instance, const SPrims* prim)
{
    CheckLitGeneration();
    SLitInstanceSDL* e = s_LitInstances.Find(instance);
    SLitPrimSDL* lit = s_LitPrims.Find(prim);
    if (!list || !e || e->m_pPrim != prim || !lit || !lit->m_bDecoded || e->m_lVertexCount != lit->m_lVertexCount ||
        !e->m_pColours || e->m_lVertexCount == 0)
        return nullptr;
    // Must be read before m_lFrame is overwritten, or any instance with a buffer would look used
    // in this frame. MeshUploadData is told the result.
    const bool used = e->m_lFrame == list->m_lFrame && e->m_pBuffer;
    e->m_lFrame = list->m_lFrame;
    if (e->m_bPending)
        LightInstance(*e, *lit);
    // The buffer is reused only if neither the light nor the prim's vertices changed since the
    // last upload.
    if (!e->m_bDirty && e->m_lSerial == lit->m_lSerial && e->m_pBuffer)
        return e->m_pBuffer;
    auto* vertices = static_cast<SDrawVertexSDL*>(SDL_malloc(size_t(e->m_lVertexCount) * sizeof(SDrawVertexSDL)));
    if (!vertices)
        return nullptr;
    for (uint32_t i = 0; i < e->m_lVertexCount; ++i) {
        const SPrimDecodeVertex& v = lit->m_pVertices[i];
        const uint8_t* light = e->m_pColours + 4 * i;
        uint8_t colour[4];
        // Light 128 leaves a channel as it is: 100 with light 64 gives 50, while 200 with light
        // 255 gives 398 and is cut to 255.
        for (int k = 0; k < 3; ++k)
            colour[k] = uint8_t(std::min<uint32_t>((uint32_t(v.m_aColor[k]) * light[k]) >> 7, 255));
        colour[3] = v.m_aColor[3];
        MeshGpuVertex(v, colour, &vertices[i]);
    }
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    const bool ok = MeshUploadData(list, eMeshUsageVertex, vertices, e->m_lVertexCount * uint32_t(sizeof(SDrawVertexSDL)),
                                   &e->m_pBuffer, &e->m_lCapacity, used);
    SDL_free(vertices);
    if (!ok)
        return nullptr;
    // Marked up to date only after a successful upload, so a failed one is repeated at the next
    // request.
    e->m_bDirty = 0;
    e->m_lSerial = lit->m_lSerial;
    return e->m_pBuffer;
}

void LitMeshForgetInstance(const ZPrimInstDrawEntry* instance)
{
    CheckLitGeneration();
    // The entry stays in the table, because emptying a slot would cut the probe chains running
    // through it. Its buffer and light block are kept for reuse, and the null prim makes
    // LitMeshVertexBuffer return null until the next LitMeshUpdate.
    if (SLitInstanceSDL* e = s_LitInstances.Find(instance)) {
        SDL_free(e->m_pColours);
        e->m_pColours = nullptr;
        e->m_bPending = 0;
        e->m_lVertexCount = 0;
        e->m_pPrim = nullptr;
    }
}

void LitMeshChanged(const SPrims* prim)
{
    CheckLitGeneration();
    // Only a mark: the new decode happens in the next LitMeshUpdate that uses this prim, and draws
    // go on with the old vertices until then.
    if (SLitPrimSDL* e = s_LitPrims.Find(prim))
        e->m_bDirty = 1;
}

void LitMeshCacheClear(SDL_GPUDevice* device)
{
    ClearLitTables(device);
    // Recording the generation keeps the next CheckLitGeneration from clearing again.
    s_lLitGeneration = MeshCacheGeneration();
    s_bLitGenerationKnown = true;
}

uint32_t LitMeshPrimCount()
{
    return s_LitPrims.m_lCount;
}

uint32_t LitMeshInstanceCount()
{
    // Forgotten instances still count, since their entries remain.
    return s_LitInstances.m_lCount;
}
