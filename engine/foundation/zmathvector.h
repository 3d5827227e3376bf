// Free functions over 3-vectors and 2-vectors held as plain float arrays. Vectors are rows and
// multiply matrices from the left (v·M); matrices are stored as in zmathmatrix.h (rows z, y, x).
// In-place forms write their result over their first argument; input and output may be the
// same array everywhere.
#pragma once

// 3-vectors.
float vlen(const float* v);
float vlen2(const float* v);
float vdist(const float* a, const float* b);
float vdist2(const float* a, const float* b);
float vdist2d(const float* a, const float* b);  // distance in the x-z plane, y ignored
void vsetlen(float* v, float length);            // a vector of squared length 0 stays as it is
float vnorm(float* out, const float* in);        // returns the length; a zero vector becomes zero
float vnorm(float* v);
void vscalar(float* out, const float* in, float s);
void vscalar(float* v, float s);
void vaddscalar(float* out, const float* a, const float* b, float s);  // a + b·s
void vaddscalar(float* a, const float* b, float s);
void vmul(float* out, const float* a, const float* b);  // component-wise
void vmul(float* a, const float* b);
void vneg(float* out, const float* in);
void vneg(float* v);
void vabs(float* out, const float* in);
void vabs(float* v);
void vmax(float* a, const float* b);
void vmin(float* a, const float* b);
void vcross(float* out, const float* a, const float* b);
void vmmul(float* out, const float* v, const float* m);   // v·M
void vmmul(float* v, const float* m);
void vmtmul(float* out, const float* v, const float* m);  // v·Mᵀ (dot products with the x, y, z rows)
void vmtmul(float* v, const float* m);
// Turns v about z, then x, then y by the three angles (radians), with the fast sine and cosine.
void vrot(float* out, const float* v, const float* angles);
void vrot(float* v, const float* angles);

// 2-vectors.
void v2add(float* out, const float* a, const float* b);
void v2add(float* a, const float* b);
void v2sub(float* out, const float* a, const float* b);
void v2sub(float* a, const float* b);
void v2neg(float* v);
void v2scalar(float* v, float s);
void v2scalar(float* dst, const float* src, float s);
void v2addscalar(float* out, const float* a, const float* b, float s);
float v2len(const float* v);
float v2len2(const float* v);
float v2dist(const float* a, const float* b);
float v2dot(const float* a, const float* b);
float v2norm(float* v);  // returns the length; a zero vector stays zero and gives 0
float v2norm(float* out, const float* in);
void v2mmul(float* out, const float* v, const float* m);  // v times a row-major 2×2 matrix
void v2mmul(float* v, const float* m);
