/*
 * Blends gradient noise from the eight corners of the lattice cell around a point: each corner is
 * hashed through the permutation table to a gradient, which is dotted with the offset from that
 * corner to the point. The tables are file-level state filled by generateLookupTables, which
 * noise3d calls itself while s_bTables is false.
 */
#include "engine/animphys/clothnoise.h"

#include "engine/foundation/sysinterface.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLattice = 256;
constexpr int kMask = 255;
// Shifts coordinates above -4096 to positive values, so that the cast to int rounds down; being a
// multiple of 256, it leaves the lattice cell unchanged. For example, -0.25 becomes 4095.75,
// giving cell 255 and fraction 0.75.
constexpr float kOffset = 4096.0f;

// Two indices of at most 255 are added before a lookup, so the tables hold a second copy instead
// of masking the sum.
int s_aPermutation[kLattice + kLattice + 2];
float s_aGradients[kLattice + kLattice + 2][3];
bool s_bTables = false;

float SCurve(float t)
{
    // The slope is zero at 0 and 1, so neighbouring cells join without a crease.
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

float Rand1()
{
    return g_pSysInterface ? g_pSysInterface->FRand1(nullptr, 0) : 0.0f;
}

float Dot(int index, float x, float y, float z)
{
    const float* q = s_aGradients[index];
    return x * q[0] + y * q[1] + z * q[2];
}

}  // namespace

void generateLookupTables()
{
    for (int k = 0; k < kLattice; ++k)
        s_aPermutation[k] = k;
    for (int k = 0; k < kLattice; ++k) {
        const int j = std::rand() & kMask;
        const int swap = s_aPermutation[k];
        s_aPermutation[k] = s_aPermutation[j];
        s_aPermutation[j] = swap;
    }
    for (int k = 0; k < kLattice; ++k) {
        float* g = s_aGradients[k];
        for (int i = 0; i < 3; ++i)
            g[i] = Rand1();
        const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        if (length > 0.0f) {
            for (int i = 0; i < 3; ++i)
                g[i] /= length;
        } else {
            g[0] = 1.0f;   // an all-zero draw still gives a unit gradient
        }
    }
    for (int k = 0; k < kLattice + 2; ++k) {
        s_aPermutation[kLattice + k] = s_aPermutation[k];
        for (int i = 0; i < 3; ++i)
            s_aGradients[kLattice + k][i] = s_aGradients[k][i];
    }
    s_bTables = true;
}

float noise3d(const float* point)
{
    if (!s_bTables)
        generateLookupTables();
    int b0[3], b1[3];
    float r0[3], r1[3];
    for (int i = 0; i < 3; ++i) {
        const float t = point[i] + kOffset;
        const int whole = static_cast<int>(t);
        b0[i] = whole & kMask;
        // Cell 255 borders cell 0, so the noise repeats every 256 units.
        b1[i] = (b0[i] + 1) & kMask;
        r0[i] = t - static_cast<float>(whole);
        r1[i] = r0[i] - 1.0f;
    }
    const int i = s_aPermutation[b0[0]];
    const int j = s_aPermutation[b1[0]];
    const int b00 = s_aPermutation[i + b0[1]];
    const int b10 = s_aPermutation[j + b0[1]];
    const int b01 = s_aPermutation[i + b1[1]];
    const int b11 = s_aPermutation[j + b1[1]];
    const float sx = SCurve(r0[0]);
    const float sy = SCurve(r0[1]);
    const float sz = SCurve(r0[2]);

    float a = Lerp(sx, Dot(b00 + b0[2], r0[0], r0[1], r0[2]), Dot(b10 + b0[2], r1[0], r0[1], r0[2]));
    float b = Lerp(sx, Dot(b01 + b0[2], r0[0], r1[1], r0[2]), Dot(b11 + b0[2], r1[0], r1[1], r0[2]));
    // c is the blend on the cell's lower z face, d the one on its upper z face.
    const float c = Lerp(sy, a, b);
    a = Lerp(sx, Dot(b00 + b1[2], r0[0], r0[1], r1[2]), Dot(b10 + b1[2], r1[0], r0[1], r1[2]));
    b = Lerp(sx, Dot(b01 + b1[2], r0[0], r1[1], r1[2]), Dot(b11 + b1[2], r1[0], r1[1], r1[2]));
    const float d = Lerp(sy, a, b);
    return Lerp(sz, c, d);
}
