// The preview's CPU model built from the pistol's decoded mesh: the stock sub-meshes, two placed
// copies, the PC material values and the centre and radius.
#pragma once

#include "host/gpu/primdecode.h"
#include "host/launcher/previewload.h"

struct SPreviewBones {
    bool m_abAccepted[256];
};

// The prim's bones that are stock pistol parts (every bone when the prim names none).
void PreviewAcceptedBones(uint32_t prim, SPreviewBones* bones);
// Fills the model from the decoded mesh; `prims` is the converted prim buffer the handle table
// points into (each sub-mesh's PC material record is read inside it). False: no model.
bool PreviewBuildModel(const SPrimDecodeMesh& mesh, const SPreviewBones& bones, const uint8_t* prims, size_t primsSize,
                       SCpuModelData* model);
void PreviewLogModel(const SCpuModelData& model);
