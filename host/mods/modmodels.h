// Model overrides: an active mod may replace the mesh (and texture) of a prim. The renderer asks
// here when it decodes a prim into a mesh or skin mesh and when it picks a prim's texture. No mod
// loads models yet: replacements come only through ModModelsSet.
#pragma once

#include <cstdint>

struct SDL_GPUDevice;
struct SDL_GPUTexture;
struct SPrims;
struct SPrimStripsPS2;
struct SPrimDecodeSubMesh;
struct SPrimDecodeMesh;
struct SPrimDecodeVertex;

// A replacing model: vertices and a 16-bit triangle list (indices name vertices of the model),
// and an optional texture. The arrays are copied by ModModelsSet; the texture is not owned.
struct SModModelSDL {
    const SPrimDecodeVertex* m_pVertices;
    uint32_t m_lVertexCount;
    const uint16_t* m_pIndices;
    uint32_t m_lIndexCount;
    SDL_GPUTexture* m_pTexture;
};

// True when an active mod's model replaces this prim.
bool ModModelsHasOverride(const SPrims* prim);
// The replacing model's texture, or null.
SDL_GPUTexture* ModModelsTextureForPrim(SDL_GPUDevice* device, const SPrims* prim);
// When a model replaces this prim: `mesh` gets the replacement as one sub-mesh that keeps the
// decoded sub-mesh's description (`decoded`) with the model's ranges; its arrays are allocated
// with SDL's allocator for the caller, which frees the arrays `mesh` held before. True then.
bool ModModelsTryOverride(SDL_GPUDevice* device, const SPrims* prim, const SPrimDecodeSubMesh* decoded,
                          SPrimDecodeMesh* mesh);
// The same for a skinned strips record: `out` gets one sub-mesh, the vertices and the indices,
// all allocated with SDL's allocator for the caller to keep (its former arrays are not freed).
bool ModModelsTryOverrideSkin(SDL_GPUDevice* device, const SPrimStripsPS2* record, const SPrimDecodeSubMesh* decoded,
                              SPrimDecodeMesh* out);

// Installs (or with null removes) the model that replaces `prim`; false (logged) when the model
// is malformed or the table is full. Meshes already built from the prim are built again.
bool ModModelsSet(const void* prim, const SModModelSDL* model);
// Removes every replacement.
void ModModelsClear();
