/*
 * Chooses between the global draw-distance scale and 1, testing just the lowest bit of the flag
 * byte.
 */
#include "host/gpu/drawdistance.h"

#include "engine/scene/cameraspace.h"
#include "host/gpu/renderdllsdl.h"

float PortDrawDistanceScale(const ZCameraSpace* space)
{
    if (!space || (space->m_bFlag1 & 1) || !space->m_bGatesEnabled)
        return 1.0f;
    return g_fPortDrawDistanceScale;
}
