/*
 * Keeps decoded skin meshes in an open-addressed hash table keyed by the address of their strips
 * record. A lookup first makes sure the table has room, then probes for the record, and decodes it
 * into the slot the first time it is met. The slots own their vertex and index arrays, which come
 * either from the decoder or from a model override. Growing the table moves the slots and clearing
 * it frees their arrays, so both also invalidate the separate bone skin cache. The state is static
 * and has no locking.
 */
#include "host/gpu/skinmeshcache.h"

#include "host/gpu/drawlist.h"
#include "host/gpu/skincache.h"
#include "host/mods/modmodels.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

SSkinMeshSDL* s_pSkinMeshes = nullptr;
uint32_t s_lSkinMeshCapacity = 0;
uint32_t s_lSkinMeshCount = 0;

// Drops the two low address bits, multiplies to spread the rest and keeps the high word. The mask
// works as a modulo only because the capacity is a power of two.
uint32_t SkinMeshSlot(const void* key, uint32_t capacity)
{
    const uint64_t h = (uint64_t(uintptr_t(key)) >> 2) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32) & (capacity - 1);
}

// Linear probing: returns the slot holding the key, or the first empty one where it belongs. The
// loop ends because SkinMeshForDraw keeps at least half the table empty.
SSkinMeshSDL* SkinMeshProbe(SSkinMeshSDL* table, uint32_t capacity, const void* key)
{
    uint32_t slot = SkinMeshSlot(key, capacity);
    while (table[slot].m_pKey && table[slot].m_pKey != key)
        slot = (slot + 1) & (capacity - 1);
    return &table[slot];
}

bool SkinMeshGrow()
{
    // 1024 slots at first, then doubling, which keeps the capacity a power of two.
    const uint32_t capacity = s_lSkinMeshCapacity ? s_lSkinMeshCapacity * 2 : 1024;
    auto* table = static_cast<SSkinMeshSDL*>(SDL_calloc(capacity, sizeof(SSkinMeshSDL)));
    if (!table) {
        SDL_Log("skin mesh: out of memory for %u slots", capacity);
        return false;
    }
    // Slots are copied whole, so ownership of the mesh arrays moves with them and only the old
    // table is freed. A slot pointer handed out before the growth no longer points at a live slot.
    for (uint32_t i = 0; i < s_lSkinMeshCapacity; ++i)
        if (s_pSkinMeshes[i].m_pKey)
            *SkinMeshProbe(table, capacity, s_pSkinMeshes[i].m_pKey) = s_pSkinMeshes[i];
    SDL_free(s_pSkinMeshes);
    BoneSkinCacheInvalidate();
    s_pSkinMeshes = table;
    s_lSkinMeshCapacity = capacity;
    return true;
}

void SkinMeshDecode(SSkinMeshSDL* slot, const SPrimStripsPS2* record)
{
    // Marked failed up front, so each early return leaves the slot failed; only the last line
    // makes it ready.
    slot->m_bState = kSkinMeshFailed;
    SPrimDecodeSizes sizes{};
    if (!PrimDecodeQueryStrips(record, &sizes) || sizes.m_lSubMeshes != 1 || sizes.m_lVertices == 0 ||
        sizes.m_lIndices == 0) {
        DrawTraceReason(sizes.m_lSubMeshes == 1 || sizes.m_lSubMeshes == 0 ? "skin mesh: query failed or empty"
                                                                            : "skin mesh: not one submesh");
        return;
    }
    auto* vertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(sizes.m_lVertices, sizeof(SPrimDecodeVertex)));
    auto* indices = static_cast<uint16_t*>(SDL_calloc(sizes.m_lIndices, sizeof(uint16_t)));
    // At least one element is allocated even without variants, so a null scratch pointer can only
    // mean that memory ran out.
    auto* scratch = static_cast<SPrimDecodeVertex*>(
        SDL_calloc(sizes.m_lVariantVertices ? sizes.m_lVariantVertices : 1, sizeof(SPrimDecodeVertex)));
    SPrimDecodeMesh mesh{};
    // The sub-mesh is decoded straight into the slot; the vertices and indices stay local until
    // they have been checked.
    mesh.m_pSubMeshes = &slot->m_SubMesh;
    mesh.m_pVertices = vertices;
    mesh.m_pIndices = indices;
    mesh.m_pVariantVertices = scratch;
    mesh.m_lSubMeshCapacity = 1;
    mesh.m_lVertexCapacity = sizes.m_lVertices;
    mesh.m_lIndexCapacity = sizes.m_lIndices;
    mesh.m_lVariantCapacity = sizes.m_lVariantVertices;
    // The three allocations are tested here together, before the decoder writes to them.
    bool ok = vertices && indices && scratch && PrimDecodeStrips(record, 0, &mesh) && mesh.m_lSubMeshCount == 1;
    // Every index must name a vertex of the mesh: the draw and the decal walk read through them.
    for (uint32_t i = 0; ok && i < mesh.m_lIndexCount; ++i)
        ok = indices[i] < mesh.m_lVertexCount;
    SDL_free(scratch);
    if (!ok) {
        DrawTraceReason("skin mesh: decode failed");
        SDL_free(vertices);
        SDL_free(indices);
        return;
    }
    SPrimDecodeMesh replacement{};
    // An override is taken only when it is complete. Its vertex and index arrays then pass to the
    // slot and the decoded ones are freed; otherwise whatever it did fill in is released. Its
    // arrays must come from SDL's allocator, since SDL_free releases them here or in
    // SkinMeshCacheClear.
    if (ModModelsTryOverrideSkin(s_DrawList.m_pGpu ? s_DrawList.m_pGpu->m_pDevice : nullptr, record, &slot->m_SubMesh, &replacement) && replacement.m_lVertexCount &&
        replacement.m_pVertices && replacement.m_pIndices && replacement.m_pSubMeshes) {
        SDL_free(vertices);
        SDL_free(indices);
        slot->m_SubMesh = replacement.m_pSubMeshes[0];
        vertices = replacement.m_pVertices;
        indices = replacement.m_pIndices;
        mesh.m_lVertexCount = replacement.m_lVertexCount;
        mesh.m_lIndexCount = replacement.m_lIndexCount;
        SDL_free(replacement.m_pSubMeshes);
        SDL_free(replacement.m_pVariantVertices);
    } else {
        SDL_free(replacement.m_pSubMeshes);
        SDL_free(replacement.m_pVertices);
        SDL_free(replacement.m_pIndices);
        SDL_free(replacement.m_pVariantVertices);
    }
    slot->m_pVertices = vertices;
    slot->m_pIndices = indices;
    slot->m_lVertexCount = mesh.m_lVertexCount;
    // The decoder writes whole triangles; a stray remainder is never read past.
    slot->m_lIndexCount = mesh.m_lIndexCount - mesh.m_lIndexCount % 3;
    slot->m_bState = kSkinMeshReady;
}

}  // namespace

SSkinMeshSDL* SkinMeshForDraw(const SPrimStripsPS2* record)
{
    if (!record)
        return nullptr;
    // Keeps the table at most half full: at 1024 slots, a call with 511 meshes passes (1024
    // needed) and one with 512 grows it (1026 needed). The test comes before the lookup, so even a
    // record already present can trigger the growth.
    if (s_lSkinMeshCapacity < 2 * s_lSkinMeshCount + 2 && !SkinMeshGrow())
        return nullptr;
    SSkinMeshSDL* slot = SkinMeshProbe(s_pSkinMeshes, s_lSkinMeshCapacity, record);
    // The key is stored and counted before decoding, so a failed record keeps its slot and is not
    // decoded again on the next draw.
    if (!slot->m_pKey) {
        std::memset(slot, 0, sizeof *slot);
        slot->m_pKey = record;
        ++s_lSkinMeshCount;
        SkinMeshDecode(slot, record);
    }
    if (slot->m_bState == kSkinMeshReady)
        return slot;
    DrawTraceReason("skin mesh: failed");
    return nullptr;
}

// Emptying all slots at once breaks no probe chain, which removing single keys would. Empty slots
// hold null pointers, which SDL_free accepts.
void SkinMeshCacheClear()
{
    for (uint32_t i = 0; i < s_lSkinMeshCapacity; ++i) {
        SDL_free(s_pSkinMeshes[i].m_pVertices);
        SDL_free(s_pSkinMeshes[i].m_pIndices);
        std::memset(&s_pSkinMeshes[i], 0, sizeof s_pSkinMeshes[i]);
    }
    s_lSkinMeshCount = 0;
    BoneSkinCacheInvalidate();
}

uint32_t SkinMeshCacheCount()
{
    return s_lSkinMeshCount;
}
