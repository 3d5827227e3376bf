#include "engine/foundation/quat.h"

#include "engine/foundation/fasttrig.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;

}  // namespace

void qmul(float* out, const float* a, const float* b)
{
    float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void qmul(float* a, const float* b) { qmul(a, a, b); }

void qneg(float* q) { qneg(q, q); }

void qneg(float* out, const float* q)
{
    out[0] = -q[0];
    out[1] = -q[1];
    out[2] = -q[2];
    out[3] = q[3];
}

void qnorm(float* q)
{
    float l2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (l2 == 0.0f)
        return;
    float l = std::sqrt(l2);
    for (int i = 0; i < 4; ++i)
        q[i] /= l;
}

// v + 2w(u × v) + 2u × (u × v) with u the vector part: q·v·q̄ for a unit q.
void qtran(float* out, const float* q, const float* v)
{
    float tx = 2.0f * (q[1] * v[2] - q[2] * v[1]);
    float ty = 2.0f * (q[2] * v[0] - q[0] * v[2]);
    float tz = 2.0f * (q[0] * v[1] - q[1] * v[0]);
    float x = v[0] + q[3] * tx + (q[1] * tz - q[2] * ty);
    float y = v[1] + q[3] * ty + (q[2] * tx - q[0] * tz);
    float z = v[2] + q[3] * tz + (q[0] * ty - q[1] * tx);
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void qrotaxis(float* out, const float* axis, float angle)
{
    float h;
    if (angle < 0.0f || angle >= kTwoPi) {
        float u = angle / kTwoPi;
        float fl = std::trunc(u);
        if (u < 0.0f && fl != u)
            fl -= 1.0f;
        h = (u - fl) * 3.1415927f;
    } else {
        h = angle / 2.0f;
    }
    float cs[4];
    CosSin2_Asm(cs, h, 0.0f);
    out[0] = axis[0] * cs[1];
    out[1] = axis[1] * cs[1];
    out[2] = axis[2] * cs[1];
    out[3] = cs[0];
}

void quattomat(float* m, const float* q)
{
    float x = q[0], y = q[1], z = q[2], w = q[3];
    float* rx = m + 6;
    float* ry = m + 3;
    float* rz = m;
    rx[0] = 1.0f - 2.0f * (y * y + z * z);
    rx[1] = 2.0f * (x * y + z * w);
    rx[2] = 2.0f * (x * z - y * w);
    ry[0] = 2.0f * (x * y - z * w);
    ry[1] = 1.0f - 2.0f * (x * x + z * z);
    ry[2] = 2.0f * (y * z + x * w);
    rz[0] = 2.0f * (x * z + y * w);
    rz[1] = 2.0f * (y * z - x * w);
    rz[2] = 1.0f - 2.0f * (x * x + y * y);
}

void mattoquat(float* q, const float* m)
{
    // L[i][j]: logical row i (0 = x at element 6), column j.
    auto L = [m](int i, int j) { return m[(2 - i) * 3 + j]; };
    float trace = L(0, 0) + L(1, 1) + L(2, 2);
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        float k = 0.5f / s;
        q[3] = s / 2.0f;
        q[0] = (L(1, 2) - L(2, 1)) * k;
        q[1] = (L(2, 0) - L(0, 2)) * k;
        q[2] = (L(0, 1) - L(1, 0)) * k;
        return;
    }
    int i = 0;
    if (L(1, 1) > L(0, 0))
        i = 1;
    if (L(2, 2) > L(i, i))
        i = 2;
    int j = (i + 1) % 3;
    int k = (j + 1) % 3;
    float s = std::sqrt(L(i, i) - (L(j, j) + L(k, k)) + 1.0f);
    q[i] = s / 2.0f;
    s = 0.5f / s;
    q[3] = (L(j, k) - L(k, j)) * s;
    q[j] = (L(i, j) + L(j, i)) * s;
    q[k] = (L(i, k) + L(k, i)) * s;
}
