// The engine's own sine, cosine and inverse trigonometric functions: fixed polynomials in single
// precision instead of the C library, so that results are the same on every machine.
// Angles are in radians.
#pragma once

float fast_sin(float x);  // absolute error about 2e-6 for moderate arguments
float fast_cos(float x);
void CosSin2_Asm(float* out, float a, float b);                  // cos a, sin a, cos b, sin b
void CosSin4_Asm(float* out, float a, float b, float c, float d);  // four cos/sin pairs
float fast_atanf(float x);  // in (-pi/2, pi/2), absolute error about 2.3e-7
float fast_asin(float x);   // x in [-1, 1], absolute error about 8e-4 (largest just below 0.7071)
float fast_acos(float x);   // pi/2 - fast_asin(x)
float fast_mod(float a, float b);  // a - trunc(a / b)·b, the sign follows a
float GetAngle(float x, float y);  // direction of (x, y) in [0, 2pi)
float vangle(const float* a, const float* b);  // angle between two 3-vectors in [0, pi]

