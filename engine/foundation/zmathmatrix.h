// 3×3 orientation matrices, MatPos pairs and 4×4 matrices as plain float arrays.
//
// An orientation matrix is nine floats holding its three axis rows in reverse order:
// elements 6-8 the x row, 3-5 the y row, 0-2 the z row (each row in x, y, z order), so the
// identity has 1.0 at elements 2, 4 and 6. Formulas below speak of the logical matrix whose rows
// in order are x, y, z. Vectors are rows multiplied from the left (v·M) and a child combined
// with its parent is child·parent.
//
// 4×4 matrices are sixteen floats in plain row-major order, also used with row vectors: rows 0-2
// the axis rows, row 3 the position (with 1 in column 3).
#pragma once

// A MatPos: orientation matrix (reversed rows) followed by a position, twelve floats.
struct ZMatrix {
    float m_Mat[9];
    float m_Pos[3];
};

void mreset(float* m);
void mcpy(float* dst, const float* src);
void mmmul(float* out, const float* a, const float* b);   // A·B
void mmmul(float* a, const float* b);
void mmtmul(float* out, const float* a, const float* b);  // A·Bᵀ
void mmtmul(float* a, const float* b);
void tmat(float* out, const float* m);                    // transpose of the logical matrix
void NormalizeMat(float* m);                              // re-orthonormalises, keeping the y row
// z row = direction (normalised), x and y rows from the up vector; either pointer may be null.
void createmat(float* m, const float* direction, const float* up);
void mrot(float* m, const float* angles);  // every row turned by vrot with the same angles
// Axis-angle matrix (angle in degrees); with row vectors it turns vectors by -angle.
void mrotaxis(float angleDegrees, float x, float y, float z, float* m);
// Axis-angle matrix (radians) whose rows are the axes turned by +angle: transpose of mrotaxis.
void LoadRotationAxisAngle(float* m, const float* axis, float angle);
// Half-extents of the axis-aligned box around a box of half-extents `halfSize` turned by m.
void TransformBox(const float* m, float* halfSize);

void mcpy44(float* dst, const float* src);
void mload44(float* out, const ZMatrix* matPos);
void mload44(float* out, const float* m, const float* position);
void mmmul44(float* out, const float* a, const float* b);  // A·B; out must not overlap a or b
void tmat44(float* out, const float* m);
// The inverse of a 4×4 matrix in double precision (Gauss-Jordan with partial pivoting); false
// when a pivot's size is below minPivot (or is not a number).
bool minv44(double* out, const float* m, double minPivot);
// Camera space to console screen coordinates (centres include the console's 2048 offset); after
// the division by w = z a point at z = nearDist gets depth dNear and one at z = farDist dFar.
void qrxFpuViewScreenMatrix(float* out, float focal, float scaleX, float scaleY, float centreX,
                            float centreY, float dFar, float dNear, float nearDist, float farDist);
