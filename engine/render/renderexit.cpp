/*
 * Decides whether a room exit can be seen and narrows the view window to it. TransformRenderExit
 * brings the exit into camera space, where the eye is the origin, and rejects it early; the
 * corners it writes have the layout ClipRenderExit takes to build the new window. Neither function
 * writes its outputs when it answers false.
 */
#include "engine/render/renderexit.h"

#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace {

float ExitDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A value lies outside when its sign bit is clear (+0 included).
bool Outside(float value)
{
    return !std::signbit(value);
}

}  // namespace

void CreatePlane(float* out, const float* a, const float* b)
{
    // Operand order sets the normal's direction: swapping a and b exchanges inside and outside.
    vcross(out, a, b);
    vnorm(out);
}

bool TransformRenderExit(const float (*frustumCorners)[3], float* outPlane, float* outCorners,
                         const float* rotation, const float* translation, const float (*exitCorners)[3])
{
    float e1[3], e2[3], n[3], c0[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = exitCorners[1][i] - exitCorners[0][i];
        e2[i] = exitCorners[2][i] - exitCorners[0][i];
    }
    // The first three corners define the plane. The normal is a direction, so it is rotated but
    // not translated, and it is not normalised.
    vcross(n, e1, e2);
    vmmul(n, rotation);
    vmmul(c0, exitCorners[0], rotation);
    for (int i = 0; i < 3; ++i)
        c0[i] += translation[i];
    // This is the plane's value at the eye. For a corner (0,0,5), the normal (0,0,-1) gives 5 and
    // passes, while (0,0,1) gives -5 and is rejected.
    const float o = -ExitDot(n, c0);
    if (o <= 0.0f)
        return false;
    // The eye is already known to be in front, so if the four frustum corners are too, nothing
    // between them and the eye reaches the exit.
    bool allFront = true;
    for (int k = 0; k < 4 && allFront; ++k)
        allFront = Outside(o + ExitDot(n, frustumCorners[k]));
    if (allFront)
        return false;
    for (int k = 0; k < 4; ++k) {
        float* c = outCorners + 3 * k;
        vmmul(c, exitCorners[k], rotation);
        for (int i = 0; i < 3; ++i)
            c[i] += translation[i];
    }
    outPlane[0] = n[0];
    outPlane[1] = n[1];
    outPlane[2] = n[2];
    outPlane[3] = o;
    return true;
}

bool ClipRenderExit(SRenderExit* out, const float* corners, const SRenderExit* window)
{
    unsigned codes[4];
    unsigned shared = 0xF;
    for (int c = 0; c < 4; ++c) {
        unsigned code = 0;
        for (int k = 0; k < 4; ++k) {
            // Bit k is set when the corner lies outside window plane k. Codes 0011, 0010, 0110 and
            // 0010 share bit 1, so the whole exit is outside plane 1.
            if (Outside(ExitDot(corners + 3 * c, window->m_Planes[k])))
                code |= 1u << k;
        }
        codes[c] = code;
        shared &= code;
    }
    if (shared)
        return false;
    // Built locally, so out may be the same object as window.
    SRenderExit result;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) & 3;
        const unsigned both = codes[k] & codes[next];
        // An edge wholly outside one window plane is replaced by that plane, the highest-numbered
        // if several: codes 0110 and 1100 give plane 2. Other edges get their own plane through
        // the eye, even when they cross the window's border.
        if (both) {
            int plane = 3;
            while (!(both & (1u << plane)))
                --plane;
            for (int i = 0; i < 3; ++i)
                result.m_Planes[k][i] = window->m_Planes[plane][i];
        } else {
            CreatePlane(result.m_Planes[k], corners + 3 * k, corners + 3 * next);
        }
    }
    *out = result;
    return true;
}
