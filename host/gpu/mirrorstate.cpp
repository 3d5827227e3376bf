#include "host/gpu/mirrorstate.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/zmathmatrix.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/highlight.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/staticprojection.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

void MirrorSurfaceState(SDrawStateSDL* state, int mode)
{
    DrawStateOpaque(state);
    switch (mode) {
    case kMirrorMarkAndPaint:
        state->depthTest = 2;
        state->depthWrite = 0;
        state->colorMask = 7;
        state->stencil = 1;
        break;
    case kMirrorClearDepth:
        state->depthTest = 1;
        state->depthWrite = 1;
        state->colorMask = 0;
        state->stencil = 2;
        break;
    default:
        state->depthTest = 1;
        state->depthWrite = 1;
        state->colorMask = 0;
        state->stencil = 3;
        break;
    }
}

void MirrorClipPlane(float* out, const float* worldToClip, const float* plane, float margin)
{
    std::memset(out, 0, 4 * sizeof(float));
    double inverse[16];
    if (!minv44(inverse, worldToClip, std::numeric_limits<double>::denorm_min()))
        return;
    // The mirror plane's normal faces the viewer, and what the reflected camera must see is on
    // the viewer's side: p . x = n . x + d - margin >= 0 keeps it. A world point x (row vector,
    // w = 1) lands at clip = x M; the clip-space plane q with q . clip = p . x for every x is
    // M^-1 p (as a column).
    const double p[4] = {plane[0], plane[1], plane[2], double(plane[3]) - margin};
    for (int r = 0; r < 4; ++r) {
        double sum = 0.0;
        for (int c = 0; c < 4; ++c)
            sum += inverse[r * 4 + c] * p[c];
        out[r] = float(sum);
    }
}

float MirrorClipMargin()
{
    if (const char* text = EnvSwitchValue("KELVANE_MIRROR_MARGIN"))
        return float(SDL_atof(text));
    return PcDataActive() ? 3.0f : 1.0f;
}

void MirrorSuspendRecording(bool suspend)
{
    ShadowMapSuspendRecording(suspend);
    HighlightSuspendRecording(suspend);
    StaticProjectionSuspendRecording(suspend);
}
