// Interpolation of vectors, quaternions and orientation matrices (rows stored z, y, x).
#pragma once

void vpul(float* out, const float* a, const float* b, float t);  // a + (b - a)·t
// Spherical interpolation of quaternions from q0 (t = 0) to q1 (t = 1), along the shorter arc.
void qpul(float* out, const float* q0, const float* q1, float t);
// a turned toward b by the fraction tAngle of the angle between them, its length interpolated
// by tLength.
void vangularpul(float* out, const float* a, const float* b, float tAngle, float tLength);
// a turned toward b by at most maxAngle (radians); true (and out = b) when b is reached.
bool vangpul(float* out, const float* a, const float* b, float maxAngle);
// Orientation between m0 (t = 0) and m1 (t = 1), kept orthonormal.
void mpul(float* out, const float* m0, const float* m1, float t);
