// A grass field placed whole: its cell blocks decoded one by one, lit, each cell culled by its
// bounding sphere against the camera and the blades of the cells left placed into the batch.
#pragma once

#include "host/gpu/grassrecord.h"

#include <cstdint>

struct SGrassLightSDL;

constexpr uint32_t kGrassBlockPoints = 81;

// What culling a cell needs: the field's object-to-world and the world-to-view matrices (row
// vectors) and the view's horizontal and vertical slopes.
struct SGrassCullSDL {
    float m_afModel[16];
    float m_afWorldToView[16];
    float m_fSlopeX, m_fSlopeY;
};

// Whether a sphere (centre in the field's space) may be seen: not wholly behind the eye nor
// outside the slopes.
bool GrassCellVisible(const SGrassCullSDL& cull, const float centre[3], float radius);

// Places every visible cell's blades (batches full on the way are sent); `cull` null culls
// nothing; `points` holds kGrassBlockPoints. False when a block does not lie inside the record
// (the blocks before it are placed). The batch is not flushed at the end.
bool GrassPlaceField(const SGrassPassesSDL& passes, SGrassBatchSDL* batch, const SGrassSetupSDL& setup,
                     const float eye[3], float drawDistance, const SGrassLightSDL* lights, uint32_t lightCount,
                     const SGrassCullSDL* cull, SGrassVertexSDL* points);
