// Drawing static prims with a PC material (pcmaterialdraw.cpp) and the runs of refracting glass
// (pcmaterialglass.cpp); the view reaches them through ZOldViewSDL::DrawPcMaterialStrips and
// ZOldViewSDL::DrawPcMaterial.
#pragma once

#include "host/gpu/pcmaterial.h"

#include <cstdint>
#include <cstring>

class ZOldViewSDL;
struct SDrawSortEntry;
struct SPrimDecodeSubMesh;
struct SPrimDecodeVertex;

// One prim record's decoded mesh (keyed by the record's address).
struct SPcMatPrimSDL {
    const SPrims* m_pKey;
    uint8_t m_bDecoded;
    uint8_t m_bDirty;
    uint32_t m_lSerial;   // raised by every successful decode
    uint32_t m_lFrame;    // of last use
    SPrimDecodeVertex* m_pVertices;
    SPrimDecodeSubMesh* m_pSubMeshes;
    uint32_t m_lVertexCount;
    uint32_t m_lSubMeshCount;
    SDL_GPUBuffer* m_pIndices;   // 16-bit
    uint32_t m_lIndexCapacity;
};

// A field of a prim record (the records the drawing gets hold at least their kind's bytes).
template <class T>
T RecordField(const SPrims* prim, uint32_t at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(prim) + at, sizeof v);
    return v;
}

// Decodes the record alone and writes its indices as a 16-bit index buffer; keeps the vertices
// and sub-meshes and raises the serial. On failure what was decoded is freed and an entry
// decoded before keeps its older mesh.
bool DecodePrim(SDrawListSDL* list, SPcMatPrimSDL* entry);
// Empties the caches when the mesh generation changed; starts the frame's counters.
void PcMaterialCheckGeneration(SDrawListSDL* list);
// KELVANE_TRACE_PCMATERIAL: 0 unset, 1 when set to anything but a number, else the number.
long PcMaterialTraceLevel();
// At trace level 3 or more, once per mesh generation: the scene's PMFX records that ask for a
// technique, a blend code, alpha fade or scrolling, one line each.
void PcMaterialSceneLog();
// The PMFX record of a sort entry's prim (and the prim); null when it has none.
const SPcMaterialExtension* PcMaterialEntryExtension(const SDrawSortEntry* entry, const SPrims** prim);
// Pass 0 draws the entry; pass 1 writes the coverage of glass into alpha. False when the entry
// is no PC material; true when it was drawn, hidden or refused as one.
bool DrawPcMaterialEntry(ZOldViewSDL* view, const SDrawSortEntry* entry, int pass);
// The texture glass refracts (the frame copy) while a glass run draws; null otherwise.
void PcMaterialSetRefraction(SDL_GPUTexture* source);
// Whether an entry is refracting glass (extension kind 2 or 3 with the refraction flag).
bool PcGlassEntry(const SDrawSortEntry* entry);
// The draw-id list of a sort entry: the low four bits of its fourth byte, 0 read as 15.
uint32_t PcGlassList(const SDrawSortEntry* entry);
// Draws the run of refracting glass starting at `entries` (at most `available`): the frame
// copied, the glass's coverage written into the copy's alpha, then the glass drawn refracting
// it. The number of entries drawn.
unsigned PcGlassDrawRun(ZOldViewSDL* view, const SDrawSortEntry* entries, unsigned available);
