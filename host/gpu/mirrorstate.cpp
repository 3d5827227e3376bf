#include "host/gpu/mirrorstate.h"

#include "engine/foundation/envswitch.h"
#include "host/gpu/drawstate.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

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

namespace {

// Gauss-Jordan inversion with partial pivoting; false for a zero pivot.
bool Invert4(const float* m, double* inverse)
{
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r * 4 + c];
            a[r][4 + c] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        }
        if (a[pivot][c] == 0.0)
            return false;
        if (pivot != c) {
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        }
        const double p = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            inverse[r * 4 + c] = a[r][4 + c];
    }
    return true;
}

}  // namespace

void MirrorClipPlane(float* out, const float* worldToClip, const float* plane, float margin)
{
    std::memset(out, 0, 4 * sizeof(float));
    double inverse[16];
    if (!Invert4(worldToClip, inverse))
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
