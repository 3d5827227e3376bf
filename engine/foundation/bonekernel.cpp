/*
 * Applies a parent's transform to a bone, and wraps the vector routines the constraints use.
 */
#include "engine/foundation/bonekernel.h"

#include "engine/foundation/zmathvector.h"

void Animation_Transform(float* child, const float* parent)
{
    const float* b = parent;
    float r[12];
    for (int i = 0; i < 12; i += 3) {  // the three stored rows, then the position
        const float x = child[i], y = child[i + 1], z = child[i + 2];
        // The parent's rows are stored last first, so x pairs with b[6] and z with b[0].
        r[i] = x * b[6] + y * b[3] + z * b[0];
        r[i + 1] = x * b[7] + y * b[4] + z * b[1];
        r[i + 2] = x * b[8] + y * b[5] + z * b[2];
    }
    r[9] += parent[9];
    r[10] += parent[10];
    r[11] += parent[11];
    // Written back last, since each result needs the old child values.
    for (int i = 0; i < 12; ++i)
        child[i] = r[i];
}

void Animation_vnorm(float* v, int negate)
{
    vnorm(v);
    if (negate)
        vneg(v);
}

void Animation_vmmul(float* out, const float* v, const float* m) { vmmul(out, v, m); }
