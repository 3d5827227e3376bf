/*
 * Both passes multiply row vectors, so a child's rows and position go through the matrix of its
 * bone or parent before that position is added. The first pass writes to a separate array; the
 * second converts the bones in place and depends on their order.
 */
#include "engine/render/bonematrices.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

static_assert(sizeof(ZBone) == 48);

void VU0ExecBoneMats(const ZBone* bones, const float* offsets, ZMatrix* out, int count)
{
    for (int k = 0; k < count; ++k) {
        const float* off = offsets + 12 * k;
        const ZBone& bone = bones[k];
        ZMatrix m;
        // Offset rows come in x, y, z order, while the matrix stores the z row first, so x lands
        // in floats 6-8 and z in 0-2.
        vmmul(m.m_Mat + 6, off + 0, bone.m_Mat);
        vmmul(m.m_Mat + 3, off + 3, bone.m_Mat);
        vmmul(m.m_Mat + 0, off + 6, bone.m_Mat);
        float turned[3];
        vmmul(turned, off + 9, bone.m_Mat);
        for (int i = 0; i < 3; ++i)
            m.m_Pos[i] = bone.m_Pos[i] + turned[i];
        out[k] = m;
    }
}

void VU0ExecParentBoneMatsSafe(ZBone* bones, const uint32_t* parents, int count)
{
    for (int j = 0; j < count; ++j) {
        ZBone& bone = bones[j + 1];
        // Byte offset 96 is bone 2. For j = 2 the parent may be bone 0, 1 or 2, which are already
        // in the root's space.
        const uint32_t parentIndex = parents[j] / sizeof(ZBone);
        if (parentIndex > uint32_t(j))
            ZFatalTrap("bones: bone %d has parent %u that comes after it", j + 1, parentIndex);
        const ZBone& parent = bones[parentIndex];
        const float* q = bone.m_Mat;
        const float x = q[0], y = q[1], z = q[2], w = q[3];
        const float len2 = x * x + y * y + z * z + w * w;
        // Dividing by the squared length lets the quaternion be of any length: (0, 0, 2, 2) gives
        // s = 0.25 and rx = (0, 1, 0), a quarter turn.
        const float s = len2 == 0.0f ? 0.0f : 2.0f / len2;
        const float local[3] = {q[4], q[5], q[6]};
        // The rotation's rows are the images of the x, y and z axes.
        const float rx[3] = {1.0f - s * (y * y + z * z), s * (x * y + w * z), s * (x * z - w * y)};
        const float ry[3] = {s * (x * y - w * z), 1.0f - s * (x * x + z * z), s * (y * z + w * x)};
        const float rz[3] = {s * (x * z + w * y), s * (y * z - w * x), 1.0f - s * (x * x + y * y)};
        ZBone result;
        vmmul(result.m_Mat + 6, rx, parent.m_Mat);
        vmmul(result.m_Mat + 3, ry, parent.m_Mat);
        vmmul(result.m_Mat + 0, rz, parent.m_Mat);
        float turned[3];
        vmmul(turned, local, parent.m_Mat);
        for (int i = 0; i < 3; ++i)
            result.m_Pos[i] = parent.m_Pos[i] + turned[i];
        bone = result;
    }
}
