// Model overrides: a mod may replace the mesh of any console prim by the first mesh of a GLB file
// in its files, textured with the file's first image. The registry only records the wish, keyed
// by the prim's record; the renderer asks here when it decodes a prim into a mesh or skin mesh
// and when it picks a prim's texture, so a change shows once its mesh caches were emptied.
// Main (render) thread only.
#pragma once

#include <cstdint>

struct SDL_GPUDevice;
struct SDL_GPUTexture;
struct SPrims;
struct SPrimStripsPS2;
struct SPrimDecodeSubMesh;
struct SPrimDecodeMesh;

constexpr int kModModelOverrideMax = 256;

// Records that the prim's mesh comes from `glbPath` (a path of the mod file layer, cut to 191
// characters); a prim registered before gets the new path. False for a null prim, a null or
// empty path, or a full registry.
bool ModModelsRegisterPrim(const void* prim, const char* glbPath);
// The same under a name (letter case ignored, cut to 95 characters); prim lookups never match
// these entries.
bool ModModelsRegisterName(const char* name, const char* glbPath);
// Empties the registry and the count of replacements; textures and GPU data stay.
void ModModelsClear();
int ModModelsRegisteredCount();
// Replacements made since the registry was last cleared.
int ModModelsOverriddenCount();

// Whether an entry names this prim (false for null).
bool ModModelsHasOverride(const SPrims* prim);
// The texture of the newest entry for the prim, through the GLB texture cache; null: untextured.
SDL_GPUTexture* ModModelsTextureForPrim(SDL_GPUDevice* device, const SPrims* prim);
// When the prim's newest entry decodes: `mesh` gets the GLB's mesh, each sub-mesh starting as a
// copy of `templateSubMesh` (which may point into `mesh`), its arrays allocated with SDL's
// allocator for the caller to keep; the arrays `mesh` held before are freed. True then, and the
// entry's texture is loaded when a device is given. False leaves `mesh` as it was.
bool ModModelsTryOverride(SDL_GPUDevice* device, const SPrims* prim, const SPrimDecodeSubMesh* templateSubMesh,
                          SPrimDecodeMesh* mesh);
// The same for a skinned prim, keyed by its strip stream.
bool ModModelsTryOverrideSkin(SDL_GPUDevice* device, const SPrimStripsPS2* strips,
                              const SPrimDecodeSubMesh* templateSubMesh, SPrimDecodeMesh* mesh);

// Before the GPU device goes away: deferred buffers, cached textures and the props' buffers
// released, the props to be loaded again on their next draw, the device forgotten. The registry
// and the prop records stay.
void ModModelsShutdownGpu();
