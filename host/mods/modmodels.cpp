#include "host/mods/modmodels.h"

#include "host/gpu/meshcache.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/skinmeshcache.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

constexpr uint32_t kModModelCapacity = 64;

struct SModModelEntrySDL {
    const void* m_pPrim;   // null: free
    SPrimDecodeVertex* m_pVertices;
    uint32_t m_lVertexCount;
    uint16_t* m_pIndices;
    uint32_t m_lIndexCount;
    SDL_GPUTexture* m_pTexture;
};

SModModelEntrySDL s_aModModels[kModModelCapacity];

SModModelEntrySDL* ModModelsFind(const void* prim)
{
    if (!prim)
        return nullptr;
    for (SModModelEntrySDL& e : s_aModModels)
        if (e.m_pPrim == prim)
            return &e;
    return nullptr;
}

void ModModelsFree(SModModelEntrySDL* e)
{
    SDL_free(e->m_pVertices);
    SDL_free(e->m_pIndices);
    *e = SModModelEntrySDL{};
}

// Meshes built from the prim are built again with or without the replacement.
void ModModelsChanged(const void* prim)
{
    MeshChanged(static_cast<const SPrims*>(prim));
    SkinMeshCacheClear();
}

bool ModModelsValid(const SModModelSDL* model)
{
    if (!model->m_pVertices || !model->m_pIndices || model->m_lVertexCount == 0 || model->m_lVertexCount > 65536 ||
        model->m_lIndexCount == 0 || model->m_lIndexCount % 3 != 0)
        return false;
    for (uint32_t i = 0; i < model->m_lIndexCount; ++i)
        if (model->m_pIndices[i] >= model->m_lVertexCount)
            return false;
    return true;
}

// Copies of the model's arrays and one sub-mesh describing them, for a caller to keep.
bool ModModelsCopy(const SModModelEntrySDL& e, const SPrimDecodeSubMesh* decoded, SPrimDecodeSubMesh** sub,
                   SPrimDecodeVertex** vertices, uint16_t** indices)
{
    *sub = static_cast<SPrimDecodeSubMesh*>(SDL_calloc(1, sizeof(SPrimDecodeSubMesh)));
    *vertices = static_cast<SPrimDecodeVertex*>(SDL_malloc(size_t(e.m_lVertexCount) * sizeof(SPrimDecodeVertex)));
    *indices = static_cast<uint16_t*>(SDL_malloc(size_t(e.m_lIndexCount) * sizeof(uint16_t)));
    if (!*sub || !*vertices || !*indices) {
        SDL_free(*sub);
        SDL_free(*vertices);
        SDL_free(*indices);
        *sub = nullptr;
        *vertices = nullptr;
        *indices = nullptr;
        SDL_Log("mods: out of memory for a model override");
        return false;
    }
    if (decoded)
        **sub = *decoded;
    (*sub)->m_lFirstVertex = 0;
    (*sub)->m_lVertexCount = e.m_lVertexCount;
    (*sub)->m_lFirstIndex = 0;
    (*sub)->m_lIndexCount = e.m_lIndexCount;
    (*sub)->m_lFirstVariantVertex = 0;
    std::memcpy(*vertices, e.m_pVertices, size_t(e.m_lVertexCount) * sizeof(SPrimDecodeVertex));
    std::memcpy(*indices, e.m_pIndices, size_t(e.m_lIndexCount) * sizeof(uint16_t));
    return true;
}

void ModModelsFill(const SModModelEntrySDL& e, SPrimDecodeSubMesh* sub, SPrimDecodeVertex* vertices,
                   uint16_t* indices, SPrimDecodeMesh* mesh)
{
    *mesh = SPrimDecodeMesh{};
    mesh->m_pSubMeshes = sub;
    mesh->m_pVertices = vertices;
    mesh->m_pIndices = indices;
    mesh->m_lSubMeshCapacity = mesh->m_lSubMeshCount = 1;
    mesh->m_lVertexCapacity = mesh->m_lVertexCount = e.m_lVertexCount;
    mesh->m_lIndexCapacity = mesh->m_lIndexCount = e.m_lIndexCount;
}

}  // namespace

bool ModModelsHasOverride(const SPrims* prim)
{
    return ModModelsFind(prim) != nullptr;
}

SDL_GPUTexture* ModModelsTextureForPrim(SDL_GPUDevice* /*device*/, const SPrims* prim)
{
    const SModModelEntrySDL* e = ModModelsFind(prim);
    return e ? e->m_pTexture : nullptr;
}

bool ModModelsTryOverride(SDL_GPUDevice* /*device*/, const SPrims* prim, const SPrimDecodeSubMesh* decoded,
                          SPrimDecodeMesh* mesh)
{
    const SModModelEntrySDL* e = ModModelsFind(prim);
    SPrimDecodeSubMesh* sub;
    SPrimDecodeVertex* vertices;
    uint16_t* indices;
    if (!e || !mesh || !ModModelsCopy(*e, decoded, &sub, &vertices, &indices))
        return false;
    SDL_free(mesh->m_pSubMeshes);
    SDL_free(mesh->m_pVertices);
    SDL_free(mesh->m_pIndices);
    SDL_free(mesh->m_pVariantVertices);
    ModModelsFill(*e, sub, vertices, indices, mesh);
    return true;
}

bool ModModelsTryOverrideSkin(SDL_GPUDevice* /*device*/, const SPrimStripsPS2* record,
                              const SPrimDecodeSubMesh* decoded, SPrimDecodeMesh* out)
{
    const SModModelEntrySDL* e = ModModelsFind(record);
    SPrimDecodeSubMesh* sub;
    SPrimDecodeVertex* vertices;
    uint16_t* indices;
    if (!e || !out || !ModModelsCopy(*e, decoded, &sub, &vertices, &indices))
        return false;
    ModModelsFill(*e, sub, vertices, indices, out);
    return true;
}

bool ModModelsSet(const void* prim, const SModModelSDL* model)
{
    if (!prim)
        return false;
    SModModelEntrySDL* e = ModModelsFind(prim);
    if (!model) {
        if (e) {
            ModModelsFree(e);
            ModModelsChanged(prim);
        }
        return true;
    }
    if (!ModModelsValid(model)) {
        SDL_Log("mods: a model override with no triangles or an index past its vertices is refused");
        return false;
    }
    if (!e) {
        for (SModModelEntrySDL& f : s_aModModels)
            if (!f.m_pPrim) {
                e = &f;
                break;
            }
    }
    if (!e) {
        SDL_Log("mods: no room for more than %u model overrides", kModModelCapacity);
        return false;
    }
    auto* vertices = static_cast<SPrimDecodeVertex*>(SDL_malloc(size_t(model->m_lVertexCount) * sizeof(SPrimDecodeVertex)));
    auto* indices = static_cast<uint16_t*>(SDL_malloc(size_t(model->m_lIndexCount) * sizeof(uint16_t)));
    if (!vertices || !indices) {
        SDL_free(vertices);
        SDL_free(indices);
        SDL_Log("mods: out of memory for a model override");
        return false;
    }
    std::memcpy(vertices, model->m_pVertices, size_t(model->m_lVertexCount) * sizeof(SPrimDecodeVertex));
    std::memcpy(indices, model->m_pIndices, size_t(model->m_lIndexCount) * sizeof(uint16_t));
    if (e->m_pPrim)
        ModModelsFree(e);
    e->m_pPrim = prim;
    e->m_pVertices = vertices;
    e->m_lVertexCount = model->m_lVertexCount;
    e->m_pIndices = indices;
    e->m_lIndexCount = model->m_lIndexCount;
    e->m_pTexture = model->m_pTexture;
    ModModelsChanged(prim);
    return true;
}

void ModModelsClear()
{
    bool any = false;
    for (SModModelEntrySDL& e : s_aModModels) {
        if (!e.m_pPrim)
            continue;
        const void* prim = e.m_pPrim;
        ModModelsFree(&e);
        MeshChanged(static_cast<const SPrims*>(prim));
        any = true;
    }
    if (any)
        SkinMeshCacheClear();
}
