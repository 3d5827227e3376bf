// The two bone-matrix passes of the boned bodies: offsets composed with bones, and local bones
// (quaternion and position) turned into the root's space through their parents.
#pragma once

#include <cstdint>

struct ZBone;
struct ZMatrix;

// out[k] = offset k composed with bone k. Offset matrices hold their rows in x, y, z order at
// floats 0-2, 3-5, 6-8, then a position (12 floats each).
void VU0ExecBoneMats(const ZBone* bones, const float* offsets, ZMatrix* out, int count);

// For j < count in order, bone j + 1 holds a local rotation quaternion (x, y, z, w, floats 0-3)
// and position (floats 4-6); it becomes its transform in the root's space, its parent being the
// bone at byte offset parents[j]. Parents come before their children; a parent that does not
// is a fatal error. A zero quaternion stands for no rotation.
void VU0ExecParentBoneMatsSafe(ZBone* bones, const uint32_t* parents, int count);
