/*
 * Moves its camera by the key controls each frame and then rebuilds the orientation from the
 * viewing direction alone.
 */
#include "engine/events/previewcamera.h"

#include "engine/events/basecamera.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"

namespace {

const ZRoutineRegistration<ZPreviewCamera> s_Registration("ZCAMERA_PreviewCamera", "PreviewCamera", "ZCAMERA",
                                                          ZEventBase::kFrameUpdate | ZEventBase::kWhilePaused);

}  // namespace

void ZPreviewCamera::FrameUpdate()
{
    if (!m_pGeom)
        return;
    // This routine also runs while paused, so it makes the class update call itself then.
    if (g_pEngineData && g_pEngineData->m_bPaused)
        m_pGeom->ClassFrameUpdate();
    KeyControlGeom(m_pGeom->m_pBaseGeom, kSpeed);
    float matrix[9], position[3];
    m_pGeom->GetRootTM(matrix, position);
    // Only the first row is kept; createmat derives the other two from it, which drops any roll.
    const float dir[3] = {matrix[0], matrix[1], matrix[2]};
    createmat(matrix, dir, nullptr);
    m_pGeom->SetRootTM(matrix, position);
}
