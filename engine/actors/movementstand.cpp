// The standing mode.
#include "engine/actors/movementstand.h"

#include "engine/actors/player.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"

#include <cmath>

// Looks up the standing animations by name and plays one of them as a loop. Dragging wins over
// sneaking, and an open dialog turns the sneak stand back into the normal one. The loop position
// m_fAnimPrc is a fraction that carries over between calls.
void ZMovementStand::GetAnims()
{
    m_StdPose.SetAnimHandle(m_pOwner, FindAnimHandle("Std_Pose"));
    m_StandNormal.SetAnimHandle(m_pOwner, FindAnimHandle("/Movement/Stand/Normal"));
    m_DragAmbient.SetAnimHandle(m_pOwner, FindAnimHandle("/Drag/Ambient"));
    m_SneakStand.SetAnimHandle(m_pOwner, FindAnimHandle("/Movement/Sneak/Stand"));
}

float ZMovementStand::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*, const float*,
                                    int&)
{
    ZAnimVariationDefs* defs = &m_StandNormal;
    const uint32_t status = m_pOwner ? m_pOwner->GetStatus() : 0;
    if (status & ZPlayer::kStatusDragging)
        defs = &m_DragAmbient;
    else if (m_pOwner && !m_pOwner->GetDialog() && (status & ZPlayer::kStatusSneaking))
        defs = &m_SneakStand;
    Animation::Header* header = defs->GetActiveAnimHeader(m_pOwner, m_fAnimPrc);
    if (out)
        *out = header;
    // One frame or none would make the divisor below zero or negative.
    if (!header || header->m_sFrames <= 1) {
        m_fAnimPrc = 0.0f;
        return m_fAnimPrc;
    }
    const float t = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // With 51 frames and a frame time of 0.04 the step is 0.04 * 25 / 50 = 0.02.
    m_fAnimPrc = std::fmod(m_fAnimPrc + t * 25.0f / float(header->m_sFrames - 1), 1.0f);
    return m_fAnimPrc;
}
