/*
 * Takes the four screen corners back into camera space at two depths, the near ones to build the
 * planes and the far ones as output.
 */
#include "host/gpu/cameraexit.h"

#include "engine/scene/cameraspace.h"

void CalcCameraExit(float (*outCorners)[3], SRenderExit* outExit, const ZCameraSpace& space, bool wide)
{
    const float x = wide ? 2.0f / 3.0f : 0.5f;
    const float screen[4][2] = {{-x, 0.5f}, {-x, -0.5f}, {x, -0.5f}, {x, 0.5f}};
    float near[4][3];
    for (int k = 0; k < 4; ++k) {
        const float point[3] = {screen[k][0], screen[k][1], 0.0f};
        near[k][2] = 0.1f;
        space.Proj3D(near[k], point);
        outCorners[k][2] = space.m_fFar;
        space.Proj3D(outCorners[k], point);
    }
    // Each plane joins two neighbouring corners; & 3 wraps the last pair to corners 3 and 0.
    for (int k = 0; k < 4; ++k)
        CreatePlane(outExit->m_Planes[k], near[k], near[(k + 1) & 3]);
}
