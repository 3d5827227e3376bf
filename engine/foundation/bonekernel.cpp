#include "engine/foundation/bonekernel.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

void Animation_Transform(float* child, const float* parent)
{
    mmmul(child, child, parent);
    vmmul(child + 9, child + 9, parent);
    child[9] += parent[9];
    child[10] += parent[10];
    child[11] += parent[11];
}

void Animation_vnorm(float* v, int negate)
{
    vnorm(v);
    if (negate)
        vneg(v);
}

void Animation_vmmul(float* out, const float* v, const float* m) { vmmul(out, v, m); }
