// Normal-mapped drawing: a kind-6 prim lit on the CPU (dot3mesh.h) and drawn in up to five
// passes against the picture's alpha. The dot3 program writes the bump term (normal-map texel or
// a flat normal dotted with the light or half vector) into alpha; the colour passes after it
// multiply by that alpha. The view reaches it through ZOldViewSDL::DrawNormalMapped.
#pragma once

#include "host/gpu/dot3mesh.h"

#include <cstdint>

struct SDL_GPUTexture;
struct SDrawListSDL;
struct SStripCameraSDL;
struct ZGeomDrawEntry;
struct ZPrimInstDrawEntry;

// Header flag of a kind-6 record that this path leaves alone.
constexpr uint32_t kDot3FlagSkipped = 1u << 23;
// Sub-meshes with this decode flag are drawn in no pass.
constexpr uint32_t kDot3SubMeshSkipped = 0x200;

// The passes: 0 bump term of the light, 1 base texture times it, 2 base texture without a
// normal map, 3 specular term of the half vector, 4 second map times it, added.
enum : uint32_t { eDot3PassBump = 0, eDot3PassBase = 1, eDot3PassPlain = 2, eDot3PassSpecular = 3, eDot3PassSecond = 4 };

// One normal-mapped entry as the view hands it over.
struct SDot3EntrySDL {
    const SPrims* m_pPrim;
    const ZPrimInstDrawEntry* m_pInstance;   // may be null: no base texture
    ZGeomDrawEntry* m_pGeom;
    const SStripCameraSDL* m_pCamera;
    uint32_t m_lFogColour;
    bool m_bCameraSpace;
};

// The renderer module's texture by number as a GPU texture, or null.
SDL_GPUTexture* TextureById(SDrawListSDL* list, uint32_t number, bool* linear);
// Draws one entry; false (the reason traced) when nothing was recorded.
bool Dot3Draw(SDrawListSDL* list, const SDot3EntrySDL* entry);
// One pass over every sub-mesh the pass draws (those without decode flag 0x200); the number of
// draws recorded.
uint32_t Dot3DrawPass(SDrawListSDL* list, const SDot3EntrySDL* entry, const SDot3MeshSDL* mesh,
                      const SDot3VertexSDL* vertices, uint32_t pass, SDL_GPUTexture* texture, bool linear);
