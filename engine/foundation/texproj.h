// Texture coordinates for points in a triangle's plane, interpolated linearly from the
// coordinates at the triangle's corners; worked in 2-D in the coordinate plane that drops the
// axis along which the triangle's normal is largest.
#pragma once

#include <cstdint>

class ZUVProject {
public:
    // uv holds three (u, v) pairs: the first for corner b, the second for corner a, the third for c.
    void CalcST(const float* a, const float* b, const float* c, const float* normal, const float* uv);
    void CalcUV(float* out, const float* p) const;

    uint32_t m_uAxisI;    // first kept axis (0 = x, 1 = y, 2 = z)
    uint32_t m_uAxisJ;    // second kept axis
    float m_fK1, m_fK2, m_fK3;  // coefficients of the weight toward b
    float m_fK4, m_fK5, m_fK6;  // coefficients of the weight toward c
    float m_fInvDet;
    float m_vOrigin[2];   // coordinates at corner a
    float m_vDirS[2];     // toward corner b
    float m_vDirT[2];     // toward corner c
};
