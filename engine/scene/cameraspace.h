// CCLIPPLANES: the small fixed set of clip planes a camera owns. ZCameraSpace: the snapshot of a
// camera that a view works with during a frame, with the transforms and projections between
// world space, camera space and the picture.
#pragma once

#include <cstdint>

class CCLIPPLANES {
public:
    enum { kMaxPlanes = 12 };

    CCLIPPLANES() { Init(); }
    void Init();
    // Appends a plane: index must equal the count. The plane is stored normalised. Returns false
    // (and logs) when all twelve planes are in use.
    bool Add(const float* plane, unsigned index);
    // Copies the active planes in active-list order; returns their number.
    unsigned GetClipPlanes(float (*out)[4]) const;

    uint32_t m_nCount;
    uint32_t m_nActive;
    uint32_t m_anActive[kMaxPlanes];
    float m_aPlanes[kMaxPlanes][4];
};

// Divides normal and distance term by the normal's length; a zero normal stays zero.
void ClipPlaneNormalize(float* out, const float* plane);

class ZCAMERA;

class ZCameraSpace {
public:
    enum { kMaxPlanes = CCLIPPLANES::kMaxPlanes };

    // Takes the camera's snapshot: world transform, projection values, clip planes (each
    // reversed), viewport, background, fog distances and flags.
    ZCameraSpace& operator=(const ZCAMERA& camera);

    bool IsMain() const { return m_bMain != 0; }
    bool IsMirror() const;
    void FlipXForMatrixAndPlanes();
    // Carries a world matrix and position into camera space in place.
    void TransformInversMatPos(float* matrix, float* position) const;
    void GetLocalMatPos(float* matrix, float* position) const;
    void Proj2D(float* out, const float* point) const;
    // The way back at the depth the caller set in out[2].
    void Proj3D(float* out, const float* point) const;
    void GetViewport(float* out) const;
    // Takes the active planes of a clip set, each reversed and normalised.
    void SetClipPlanes(const CCLIPPLANES& planes);

    float m_Mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_Pos[3] = {};
    float m_aClipPlanes[kMaxPlanes][4] = {};
    float m_fFogStart = 0;
    float m_fFogEnd = 0;
    uint32_t m_lBackColor = 0;
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fFov = 0;
    float m_fFpFov = 0;
    float m_fProjFactor = 1.0f;
    float m_fXScale = 1.0f;
    float m_fYScale = 1.0f;
    float m_aViewport[4] = {0, 0, 1, 1};
    float m_fViewAspect = 1.0f;
    float m_Pos2[3] = {};
    uint32_t m_nClipPlanes = 0;
    uint64_t m_CameraRoot = 0;
    uint8_t m_bFlag1 = 0;
    uint8_t m_bMain = 0;
    uint8_t m_bGatesEnabled = 0;
    uint8_t m_bNoFlag200000 = 0;
};
