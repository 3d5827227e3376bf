/*
 * Turns a camera's pose and space into the matrices, fog terms and scissor that drawing uses.
 * Update runs the base update first and then UpdateMatrices, which takes the inverse pose already
 * in the entry, or one rebuilt from a mod's override, and chains view, projection and clip
 * matrices. CalcScissor is a separate step that works from the view's rectangle and the camera's
 * viewport fractions. Both apply the menu camera's scale, so picture and scissor have to be
 * changed together.
 */
#include "host/gpu/cameraviewentrysdl.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/oldview.h"
#include "engine/scene/cameraspace.h"
#include "game/gui/desktop/hudlayout.h"
#include "host/gpu/drawdistance.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/mods/modrenderhooks.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The variable is read once, on the first call; unset or non-numeric text gives 0, which turns the
// trace off.
int TraceFogEvery()
{
    static const int every = [] {
        const char* text = SDL_getenv("KELVANE_TRACE_FOG");
        return text ? std::atoi(text) : 0;
    }();
    return every;
}

}  // namespace

void CameraMul44(float* out, const float* a, const float* b)
{
    // The product is gathered in a local array, so out may be the same matrix as a or b.
    float r[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    }
    std::memcpy(out, r, sizeof(r));
}

// With near 100 and far 300 the scale is 0.005 and the offset -0.5, so depth 200 gives 0.5. An
// empty or reversed range gives 0 at any depth in place of a division by zero.
void CameraFogTerms(float fogNear, float fogFar, float* scale, float* offset)
{
    const float span = fogFar - fogNear;
    if (span > 0.0f) {
        *scale = 1.0f / span;
        *offset = -fogNear / span;
    } else {
        *scale = 0.0f;
        *offset = 0.0f;
    }
}

void CameraScissorRect(const float* fractions, const int32_t* rect, int32_t* out)
{
    // The size is reduced by one because the result is inclusive: the full fractions on 0..512
    // give 0..511, and a viewport starting at 0.5 with width 0.5 gives 256..511.
    const float w = std::trunc(float(rect[2] - rect[0]) - 1.0f);
    const float h = std::trunc(float(rect[3] - rect[1]) - 1.0f);
    out[0] = rect[0] + int32_t(std::trunc(fractions[0] * w + 0.5f));
    out[1] = rect[0] + int32_t(std::trunc((fractions[0] + fractions[2]) * w + 0.5f));
    out[2] = rect[1] + int32_t(std::trunc(fractions[1] * h + 0.5f));
    out[3] = rect[1] + int32_t(std::trunc((fractions[1] + fractions[3]) * h + 0.5f));
}

void CameraScaleProjection(float* projection, float sx, float sy, float ox, float oy)
{
    // The shift is multiplied by the w column, so after the divide by w it is a plain offset: x /
    // w becomes sx * (x / w) + ox.
    for (int row = 0; row < 4; ++row) {
        float* r = projection + row * 4;
        r[0] = sx * r[0] + ox * r[3];
        r[1] = sy * r[1] + oy * r[3];
    }
}

void CameraScaleScissor(int32_t* scissor, const int32_t* viewport, float sx, float sy)
{
    // The viewport is ordered x0, y0, x1, y1 but the scissor x0, x1, y0, y1, hence the different
    // indices. Scaling 0..511 by 0.5 about 256 gives 128..384.
    const float cx = float(viewport[0] + viewport[2]) / 2.0f;
    const float cy = float(viewport[1] + viewport[3]) / 2.0f;
    for (int i = 0; i < 2; ++i)
        scissor[i] = int32_t(std::trunc((float(scissor[i]) - cx) * sx + cx + 0.5f));
    for (int i = 2; i < 4; ++i)
        scissor[i] = int32_t(std::trunc((float(scissor[i]) - cy) * sy + cy + 0.5f));
}

ZCAMERA* ZCameraViewEntrySDL::Camera() const
{
    return m_pDrawEntry ? m_pDrawEntry->m_pCamera : nullptr;
}

void ZCameraViewEntrySDL::Update(ZOldViewBase* view)
{
    // The base update has to come first: UpdateMatrices reads m_InvMat and m_InvPos and sets them
    // itself only for an override.
    ZCameraViewEntry::Update(view);
    ZCAMERA* camera = Camera();
    ZCameraSpace space;
    if (camera)
        space = *camera;
    UpdateMatrices(view, &space, true);
}

void ZCameraViewEntrySDL::UpdateMatrices(ZOldViewBase* view, const ZCameraSpace* space, bool applyOverride)
{
    // A mod's camera override replaces the pose of a camera that clears its area with a plain
    // fill (overlay and letterbox cameras keep theirs), and the mods see the pose drawn with.
    const ZCAMERA* camera = Camera();
    if (applyOverride && camera && !(camera->m_lFlags & ZCAMERA::kNoClear) &&
        camera->m_lClearType == ZCAMERA::kClearFill) {
        float position[3], rotation[9];
        if (PortModGetCameraOverride(position, rotation)) {
            std::memcpy(m_Mat, rotation, sizeof(m_Mat));
            std::memcpy(m_Pos, position, sizeof(m_Pos));
            // The inverse pose must match the new one. Its position is the negated eye position
            // taken through the inverse rotation, so the rotation is inverted first.
            tmat(m_InvMat, m_Mat);
            vmmul(m_InvPos, m_Pos, m_InvMat);
            vneg(m_InvPos);
        }
        PortModRecordCameraPose(m_Pos, m_Mat);
    }
    // The far distance reaches as far as the draw-distance setting asks.
    const float g = PortDrawDistanceScale(space);
    m_fDrawDistance = g;
    // Only a copy gets the longer far distance; the caller's space stays as it was, and the fog
    // terms below are scaled on their own.
    ZCameraSpace copy = *space;
    copy.m_fFar *= g;

    static const uint32_t kWholeScreen[4] = {0, 0, 512, 448};
    const uint32_t* viewport = view ? view->Viewport() : kWholeScreen;
    CalcCameraToView(m_Projection, viewport, copy, 512, 448, 512, 448, uint64_t(1) << 32);

    // The HUD camera and the menu cameras are fitted to the window's HUD area: a scale about the
    // screen origin and a shift, before the divide by w.
    float left = 0.0f, sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
    bool scaled = false;
    if (PortPcHudCameraScale(camera, &left, &sx, &sy)) {
        // Screen x 1792 lands at 1792 + left, plus half a scaled pixel, so the HUD's left edge
        // moves by left whatever the scale.
        ox = sx * 0.5f + (left + 1792.0f - sx * 1792.0f);
        oy = sy * 0.5f + (1824.0f - sy * 1824.0f);
        scaled = true;
    } else if (PortPcMenuCameraScale(camera, &sx, &sy)) {
        // The menu scale keeps the picture's centre, 2048, in place: with sx 0.5, ox is 1024.25,
        // so 2048 goes to 2048.25 and the left edge 1792 to 1920.25.
        ox = sx * 0.5f + (1.0f - sx) * 2048.0f;
        oy = sy * 0.5f + (1.0f - sy) * 2048.0f;
        scaled = true;
    }
    if (scaled)
        CameraScaleProjection(m_Projection, sx, sy, ox, oy);

    std::memset(m_ViewMatrix4, 0, sizeof(m_ViewMatrix4));
    // 3 x 3 matrices keep their rows in reverse order (row i at 3 x (2 - i)).
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m_ViewMatrix4[row * 4 + col] = m_InvMat[(2 - row) * 3 + col];
        // With row vectors the translation sits in the last row; unlike the rotation rows, its
        // components are not reversed.
        m_ViewMatrix4[12 + row] = m_InvPos[row];
    }
    m_ViewMatrix4[15] = 1.0f;
    // With row vectors the left matrix applies first: world to view, then projection, then screen
    // to clip.
    CameraMul44(m_ViewProjection, m_ViewMatrix4, m_Projection);
    float toClip[16];
    GpuScreenToClip(toClip, 1792.0f, 1824.0f);
    CameraMul44(m_FullMatrix, m_ViewProjection, toClip);

    // Unless PC data is active, fog stretches with the draw distance: at factor 2, fog from 100 to
    // 300 runs from 200 to 600.
    const float w = PcDataActive() ? 1.0f : g;
    CameraFogTerms(w * space->m_fFogStart, w * space->m_fFogEnd, &m_fFogScale, &m_fFogOffset);
    m_lFogColor = space->m_lBackColor;

    const int every = TraceFogEvery();
    if (every > 0) {
        static unsigned s_lUpdates = 0;
        // The counter is shared by all entries, so the interval counts updates of any camera,
        // starting with the first.
        if (s_lUpdates++ % unsigned(every) == 0) {
            char line[256];
            CameraFogTraceLine(line, sizeof line, *space, *this, GsRoomFogColor());
            SDL_Log("%s", line);
        }
    }
}

// Near and far are printed as the space holds them, before any stretch by the printed
// draw-distance factor.
void CameraFogTraceLine(char* out, size_t size, const ZCameraSpace& space, const ZCameraViewEntrySDL& entry,
                        uint32_t rootColour)
{
    // The viewing axis is the rotation's z row, stored first (rows in reverse order).
    const float* axis = entry.m_Mat;
    SDL_snprintf(out, size,
                 "fog: camera near %.0f far %.0f colour %08x, root colour %08x, draw distance x %.2f, eye %.0f %.0f "
                 "%.0f, axis z %.2f %.2f %.2f",
                 double(space.m_fFogStart), double(space.m_fFogEnd), entry.m_lFogColor, rootColour,
                 double(entry.m_fDrawDistance), double(entry.m_Pos[0]), double(entry.m_Pos[1]), double(entry.m_Pos[2]),
                 double(axis[0]), double(axis[1]), double(axis[2]));
}

void ZCameraViewEntrySDL::CalcScissor(ZOldViewBase* view)
{
    float fractions[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (ZCAMERA* camera = Camera()) {
        ZCameraSpace space;
        space = *camera;
        space.GetViewport(fractions);
    }
    int32_t rect[4] = {0, 0, 512, 448};
    bool viewport = true;
    if (view) {
        // The view's override scissor when one is set (x0 != x1), else its viewport.
        const uint32_t* override = view->m_alScissor;
        viewport = override[0] == override[2];
        const uint32_t* v = viewport ? view->Viewport() : override;
        for (int i = 0; i < 4; ++i)
            rect[i] = int32_t(v[i]);
    }
    CameraScissorRect(fractions, rect, m_alScissor);
    // A scaled menu camera's scissor shrinks with its picture, about the viewport's centre.
    float sx, sy;
    // An override scissor is left unscaled; only a rectangle that came from the viewport, or the
    // default one, shrinks with the menu.
    if (viewport && PortPcMenuCameraScale(Camera(), &sx, &sy))
        CameraScaleScissor(m_alScissor, rect, sx, sy);
}
