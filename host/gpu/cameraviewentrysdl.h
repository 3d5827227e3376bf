// ZCameraViewEntrySDL: what a desktop view knows of one of its cameras for a frame: the camera's
// matrices in the forms the draw routines use, its fog terms, its draw-distance factor and its
// scissor on the 512 x 448 console screen. Matrices are 4 x 4 floats in row-vector order.
#pragma once

#include "engine/render/viewentries.h"

#include <cstddef>
#include <cstdint>

class ZCameraSpace;
class ZCAMERA;

struct ZCameraViewEntrySDL : ZCameraViewEntry {
    // The base update, then the matrices from the camera's space.
    void Update(ZOldViewBase* view) override;
    // Projection, view-projection, full matrix and fog terms from a camera space (the mirror
    // routines pass their reflected spaces).
    void UpdateMatrices(ZOldViewBase* view, const ZCameraSpace* space, bool applyOverride);
    // The inclusive scissor from the camera space's viewport fractions.
    void CalcScissor(ZOldViewBase* view);
    // The entry's camera, null without one.
    ZCAMERA* Camera() const;

    float m_ViewMatrix4[16] = {};
    float m_Projection[16] = {};
    float m_ViewProjection[16] = {};
    float m_FullMatrix[16] = {};
    int32_t m_alScissor[4] = {};   // x0, x1, y0, y1, inclusive
    float m_fDrawDistance = 1.0f;
    float m_fFogScale = 0.0f;
    float m_fFogOffset = 0.0f;
    uint32_t m_lFogColor = 0;
    uint32_t m_lLastClearFrame = 0;
};
static_assert(sizeof(ZCameraViewEntrySDL) <= sizeof(SCameraViewEntrySlot));

// The KELVANE_TRACE_FOG line of an entry whose matrices came from `space`, with the room fog
// colour of the GS state.
void CameraFogTraceLine(char* out, size_t size, const ZCameraSpace& space, const ZCameraViewEntrySDL& entry,
                        uint32_t rootColour);
// a x b for row-vector matrices.
void CameraMul44(float* out, const float* a, const float* b);
// Fog factor = depth x scale + offset over near..far; both 0 when far <= near.
void CameraFogTerms(float fogNear, float fogFar, float* scale, float* offset);
// The inclusive scissor (x0, x1, y0, y1) of viewport fractions (x, y, width, height) on the
// rectangle (x0, y0, x1, y1).
void CameraScissorRect(const float* fractions, const int32_t* rect, int32_t* out);
// Scales a projection's x and y columns about the screen origin and shifts them (before the divide
// by w).
void CameraScaleProjection(float* projection, float sx, float sy, float ox, float oy);
// Scales a scissor (x0, x1, y0, y1) about the centre of the viewport (x0, y0, x1, y1).
void CameraScaleScissor(int32_t* scissor, const int32_t* viewport, float sx, float sy);
