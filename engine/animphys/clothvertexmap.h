// The desktop cloth mesh: a converted strip prim's vertices matched once to the cloth's
// particles (nearest rest position), kept in a process-wide cache, and written from the
// particles every frame.
#pragma once

#include <cstdint>

class ZPrimControlBase;

// The prims of a mesh chain (the prim and its sub-prims) that take the particles: kinds 0 and 6
// without a second vertex stream. Each gets its vertices' particle positions (kind 1) and
// normals (kind 4), three floats per particle. A prim whose vertices do not lie on the rest
// positions is logged once and never written.
void ClothWritePcMesh(ZPrimControlBase* prims, uint32_t prim, const float* rest, uint32_t particles,
                      const float* positions, const float* normals);
// Forgets every map (the prims they were made for may be gone); a change of the mesh cache's
// generation does so too, before the next write.
void ClothVertexMapsClear();
// Maps in the cache.
uint32_t ClothVertexMapCount();
