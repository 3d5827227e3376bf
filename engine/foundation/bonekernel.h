// Inner loops of the animation code: concatenating a bone transform with its parent's, and the
// normalisation and vector-times-matrix of the bone constraints. Bone transforms are MatPos
// pairs (zmathmatrix.h): a reversed-row orientation matrix followed by the position.
#pragma once

// child ← child·parent: matrix A·B, position p_child·B + p_parent (twelve floats each).
void Animation_Transform(float* child, const float* parent);
// Normalises in place (a zero vector stays zero) and negates when negate is non-zero.
void Animation_vnorm(float* v, int negate);
void Animation_vmmul(float* out, const float* v, const float* m);  // v·M
