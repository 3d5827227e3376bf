// Inverting the camera projection for the occlusion pass.
#include "host/gpu/enhance.h"

#include "engine/foundation/zmathmatrix.h"

bool EnhanceInvert4(const float in[16], float out[16])
{
    double inverse[16];
    if (!minv44(inverse, in, 1e-12))
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = float(inverse[i]);
    return true;
}
