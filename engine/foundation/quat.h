// Quaternions as four floats x, y, z, w (w last, identity (0, 0, 0, 1)), Hamilton products.
// Orientation matrices as in zmathmatrix.h (rows stored z, y, x).
#pragma once

void qmul(float* out, const float* a, const float* b);  // a·b
void qmul(float* a, const float* b);                    // a := a·b
void qneg(float* q);                                    // conjugate: x, y, z negated
void qneg(float* out, const float* q);
void qnorm(float* q);                                   // a zero quaternion stays as it is
void qtran(float* out, const float* q, const float* v); // v turned by a unit q (q·v·q̄)
// Rotation by angle (radians) about a unit axis; angles outside [0, 2pi) are first reduced to
// part of a turn, which gives the negated quaternion of the same rotation.
void qrotaxis(float* out, const float* axis, float angle);
void quattomat(float* m, const float* q);  // rows are the axes turned by q: v·M = qtran(q, v)
void mattoquat(float* q, const float* m);
