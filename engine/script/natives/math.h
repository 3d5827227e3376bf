// Vector natives of the script class Math. Scripts pass vectors as pointers to three floats; the
// inputs a native takes as ZVector3<float> are copies the thunk read before the native runs, so
// an output may be the same vector as an input. A null output pointer is left alone.
#pragma once

#include "engine/foundation/zmathtypes.h"

void Math__Vset(float* out, float x, float y, float z);
void Math__Vcpy(float* out, ZVector3<float> v);
void Math__Vscalar(float* out, ZVector3<float> v, float s);
void Math__Vaddscalar(float* out, ZVector3<float> a, ZVector3<float> b, float s);  // a + b·s
// The distance between two points.
float Math__Vdist(const float* a, const float* b);
void Math__Vsub(float* out, ZVector3<float> a, ZVector3<float> b);
void Math__Vadd(float* out, ZVector3<float> a, ZVector3<float> b);
void Math__Vneg(float* v);
void Math__Vreset(float* v);
// az·bz + (ax·bx + ay·by), summed in that order.
float Math__Vdot(ZVector3<float> a, ZVector3<float> b);
float Math__Vlen(ZVector3<float> v);
// Scales v to unit length in place and returns its length; a zero vector stays zero and gives 0.
float Math__Vnorm(float* v);
void Math__Vpul(float* out, ZVector3<float> a, ZVector3<float> b, float t);  // a + (b − a)·t
float Math__Sqrt(float x);  // NaN for a negative x
// Turns v in place about z, then x, then y by the angles (degrees) with the engine's fast sine.
void Math__Vrot(float* v, ZVector3<float> angles);
