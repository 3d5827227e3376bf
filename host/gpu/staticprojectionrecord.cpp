// Character meshes handed to the projected static shadows as the skinned drawing records them.
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/staticprojection.h"

// Describes a character mesh that has just been drawn and passes it to StaticProjectionRecordMesh
// with the camera's matrix and fog. It keeps nothing itself, and the buffer pointers stay null
// because kind 0 uses the draw list's own.
void RecordProjected(SDrawListSDL* list, const ZGeomDrawEntry* entry, const ZGeomDrawEntry* lightingOwner,
                     const SBoneDrawSDL* draw, const float* model, const SDrawCallSDL* call, unsigned firstVertex,
                     bool skinned, const ZCameraViewEntrySDL* camera, const unsigned* viewport)
{
    if (!list || !call || !camera || !model)
        return;
    SStaticProjectionMeshSDL mesh{};
    // An index past the list's uniforms falls back on the matrix in `draw`; with neither, the
    // pointer stays null and the mesh is not recorded.
    if (call->m_lUniform < list->m_lUniformCount)
        mesh.m_pUniforms = list->m_pVertexUniforms[call->m_lUniform].ObjectToClip;
    else if (draw)
        mesh.m_pUniforms = draw->m_Uniforms.ObjectToClip;
    mesh.m_pModel = model;
    mesh.m_lKind = 0;
    mesh.m_lFirstIndex = call->m_lFirstIndex;
    mesh.m_lIndexCount = call->m_lCount;
    mesh.m_lFirstVertex = firstVertex;
    mesh.m_bSkinned = skinned ? 1 : 0;
    StaticProjectionRecordMesh(list, entry, lightingOwner, &mesh, camera->m_FullMatrix, viewport, camera->m_fFogScale,
                               camera->m_fFogOffset);
}
