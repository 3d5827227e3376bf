// Lit meshes: prims lit per instance by the scene's static lights keep their decoded vertices
// (per prim) and a vertex buffer per prim instance whose colours carry the light, worked out
// from the light the instance was last given when a draw reads them. Both tables
// belong to one mesh-cache generation and empty themselves when it changes.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SDrawListSDL;
struct SLightSetSDL;
struct SPrims;
struct ZGeomDrawEntry;
struct ZPrimInstDrawEntry;

constexpr uint32_t kLitTableFirst = 1024;

// A kind-0 prim with flag bit 7 set and bit 3 clear is lit per vertex.
bool LitMeshLightEnabled(const SPrims* prim);
// Whether the prim takes the static light: lit kind 0, or kinds 3, 4 and unlit kind 0 on a
// geom whose flag word has bit 15.
bool LitMeshPrim(const SPrims* prim, const ZGeomDrawEntry* geom);
// The draw's light level: 127 for a prim that takes the static light, 128 otherwise.
uint32_t LitMeshStaticLight(const SPrims* prim, const ZGeomDrawEntry* geom);
// Gives this instance the set's light in the geom's object space; the prim's vertices take it
// when a draw next asks for the instance's vertex buffer.
void LitMeshUpdate(const ZPrimInstDrawEntry* instance, const SPrims* prim, const ZGeomDrawEntry* geom,
                   const SLightSetSDL* lights);
// The instance's lit vertex buffer for this frame, or null.
SDL_GPUBuffer* LitMeshVertexBuffer(SDrawListSDL* list, const ZPrimInstDrawEntry* instance, const SPrims* prim);
void LitMeshForgetInstance(const ZPrimInstDrawEntry* instance);
void LitMeshChanged(const SPrims* prim);
void LitMeshCacheClear(SDL_GPUDevice* device);
// Entries of the two tables (tests).
uint32_t LitMeshPrimCount();
uint32_t LitMeshInstanceCount();
