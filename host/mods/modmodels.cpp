/*
 * Keeps a fixed table of model overrides and swaps a decoded mesh for one from a GLB file when the
 * table has an entry for it. Registration only writes the table; the file is read and decoded each
 * time a mesh or skin mesh is offered for replacement. Both kinds share one path that looks up the
 * key's address, decodes the file and then hands the new arrays to the caller's mesh. Texture
 * lookups use the same entries. The table and its counters are plain statics without a lock.
 */
#include "host/mods/modmodels.h"

#include "host/gpu/primdecode.h"
#include "host/mods/draw/glbreader.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/draw/modtextures.h"
#include "host/mods/modvfs.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

struct SModModelOverride {
    const void* m_pPrim;     // compared only; null for a name-keyed entry
    char m_szName[96];
    char m_szGlbPath[192];
};

SModModelOverride s_aOverrides[kModModelOverrideMax];
int s_lOverrideCount = 0;
// Counts replacements, not distinct prims: a prim decoded twice adds 2.
int s_lOverriddenMeshes = 0;

// The newest entry for the prim.
const SModModelOverride* FindPrim(const void* prim)
{
    // Entries keyed by name have a null m_pPrim, so a null prim would otherwise match one of them.
    if (!prim)
        return nullptr;
    for (int i = s_lOverrideCount - 1; i >= 0; --i)
        if (s_aOverrides[i].m_pPrim == prim)
            return &s_aOverrides[i];
    return nullptr;
}

// Gives null when the table is full. The slot is zeroed because ModModelsClear leaves old contents
// behind, and a stale m_pPrim would turn a name entry into a prim entry.
SModModelOverride* Append()
{
    if (s_lOverrideCount >= kModModelOverrideMax)
        return nullptr;
    SModModelOverride* e = &s_aOverrides[s_lOverrideCount++];
    SDL_zerop(e);
    return e;
}

// Every failure returns before `mesh` is touched, so the caller can go on with the original.
bool Replace(SDL_GPUDevice* device, const void* key, const SPrimDecodeSubMesh* templateSubMesh, SPrimDecodeMesh* mesh)
{
    const SModModelOverride* e = FindPrim(key);
    if (!e || !mesh)
        return false;
    size_t size = 0;
    uint8_t* data = ModVfsReadFile(e->m_szGlbPath, &size);
    if (!data)
        return false;
    SPrimDecodeMesh replacement;
    const bool ok = ModGlbParseMesh(data, size, templateSubMesh, &replacement, nullptr, nullptr);
    SDL_free(data);
    if (!ok)
        return false;
    // The template may lie in the arrays given back here: they go only after the decode.
    SDL_free(mesh->m_pSubMeshes);
    SDL_free(mesh->m_pVertices);
    SDL_free(mesh->m_pIndices);
    SDL_free(mesh->m_pVariantVertices);
    *mesh = replacement;
    // The texture is loaded ahead of its first use; its result is not checked, so the mesh is
    // replaced even without one.
    if (device)
        GetOrCacheGlbTexture(device, e->m_szGlbPath);
    ++s_lOverriddenMeshes;
    SDL_Log("mod models: replaced prim %p with '%s' (%u verts, %u indices)", key, e->m_szGlbPath, mesh->m_lVertexCount,
            mesh->m_lIndexCount);
    return true;
}

}  // namespace

bool ModModelsRegisterPrim(const void* prim, const char* glbPath)
{
    if (!prim || !glbPath || !*glbPath)
        return false;
    // An existing entry is updated in place, so registering a prim again works even when the table
    // is full.
    SModModelOverride* e = const_cast<SModModelOverride*>(FindPrim(prim));
    if (!e && !(e = Append()))
        return false;
    e->m_pPrim = prim;
    SDL_strlcpy(e->m_szGlbPath, glbPath, sizeof e->m_szGlbPath);
    return true;
}

bool ModModelsRegisterName(const char* name, const char* glbPath)
{
    if (!name || !*name || !glbPath || !*glbPath)
        return false;
    SModModelOverride* e = nullptr;
    // Entries with a prim are skipped, and `!e` ends the loop at the first match.
    for (int i = 0; i < s_lOverrideCount && !e; ++i)
        if (!s_aOverrides[i].m_pPrim && SDL_strcasecmp(s_aOverrides[i].m_szName, name) == 0)
            e = &s_aOverrides[i];
    if (!e && !(e = Append()))
        return false;
    SDL_strlcpy(e->m_szName, name, sizeof e->m_szName);
    SDL_strlcpy(e->m_szGlbPath, glbPath, sizeof e->m_szGlbPath);
    return true;
}

void ModModelsClear()
{
    s_lOverrideCount = 0;
    s_lOverriddenMeshes = 0;
}

int ModModelsRegisteredCount()
{
    return s_lOverrideCount;
}

int ModModelsOverriddenCount()
{
    return s_lOverriddenMeshes;
}

bool ModModelsHasOverride(const SPrims* prim)
{
    return FindPrim(prim) != nullptr;
}

SDL_GPUTexture* ModModelsTextureForPrim(SDL_GPUDevice* device, const SPrims* prim)
{
    const SModModelOverride* e = FindPrim(prim);
    return e ? GetOrCacheGlbTexture(device, e->m_szGlbPath) : nullptr;
}

bool ModModelsTryOverride(SDL_GPUDevice* device, const SPrims* prim, const SPrimDecodeSubMesh* templateSubMesh,
                          SPrimDecodeMesh* mesh)
{
    return Replace(device, prim, templateSubMesh, mesh);
}

// The key is the address of the strip stream, so the override must have been registered with that
// pointer and not with the prim's.
bool ModModelsTryOverrideSkin(SDL_GPUDevice* device, const SPrimStripsPS2* strips,
                              const SPrimDecodeSubMesh* templateSubMesh, SPrimDecodeMesh* mesh)
{
    return Replace(device, strips, templateSubMesh, mesh);
}

void ModModelsShutdownGpu()
{
    // The device is fetched for the props first and forgotten last; clearing it earlier would
    // leave none to release their buffers with.
    ModPropsShutdownGpu(ModGlbDevice());
    ModTexturesShutdownGpu();
    ModGlbSetDevice(nullptr);
}
