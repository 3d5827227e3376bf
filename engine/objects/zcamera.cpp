/*
 * Holds a camera's lens, viewport, room and activation state, and computes its orientation towards
 * a target and its bounds. The lens setters raise kChanged just when the stored value differs, so
 * repeating a setting costs nothing. View angles are passed in degrees and stored in radians.
 * Activation and priority changes are passed on to the global render list, while root and room
 * lookups fall back to the scene root.
 */
#include "engine/objects/zcamera.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/render.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZCAMERA, ZCAMERA::kClass, "ZGEOM")

float g_fFirstPersonFOV = 67.5f;

namespace {

// The camera's preview routine: attached to a scene's default camera; it does not steer the
// camera yet.
class ZCameraPreviewCamera : public ZBaseConRout {};

const bool s_bRegistered = ZRegisterGeomClass<ZCAMERA>();
const ZRoutineRegistration<ZCameraPreviewCamera> s_Preview("ZCAMERA_PreviewCamera", "PreviewCamera", "ZCAMERA", 0);

// Both factors are rounded, so an angle read back may differ from the one set in its last digits.
constexpr float kCamDegToRad = 0.01745329f;
constexpr float kCamRadToDeg = 57.295784f;

ZRender* FirstRender()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

ZROOM* SceneRoot()
{
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

}  // namespace

void ZCAMERA::SetNear(float value)
{
    // Clamping before the comparison means that asking for 0.2 twice stores 1 and raises the flag
    // at most once.
    value = std::max(value, 1.0f);
    if (value != m_fNear) {
        m_fNear = value;
        m_lFlags |= kChanged;
    }
}

void ZCAMERA::SetFar(float value)
{
    if (value != m_fFar) {
        m_fFar = value;
        m_lFlags |= kChanged;
    }
}

void ZCAMERA::SetTargetLen(float value)
{
    if (value != m_fTargetLen) {
        m_fTargetLen = value;
        m_lFlags |= kChanged;
    }
}

void ZCAMERA::SetFOV(float degrees)
{
    const float radians = degrees * kCamDegToRad;
    if (radians != m_fFOV) {
        m_fFOV = radians;
        m_lFlags |= kChanged;
    }
}

float ZCAMERA::GetFOV() const
{
    return m_fFOV * kCamRadToDeg;
}

void ZCAMERA::SetFOVFirstPerson(float degrees)
{
    const float radians = degrees * kCamDegToRad;
    if (radians != m_fFOVFirstPerson) {
        m_fFOVFirstPerson = radians;
        m_lFlags |= kChanged;
    }
}

float ZCAMERA::GetFOVFirstPerson() const
{
    return m_fFOVFirstPerson * kCamRadToDeg;
}

void ZCAMERA::Init(ZRender* render)
{
    if (!render)
        return;
    // Copies the size as it is now; a later resize of the render does not reach these fields until
    // Init is called again.
    m_afScreenSize[0] = float(render->GetSizeX());
    m_afScreenSize[1] = float(render->GetSizeY());
}

void ZCAMERA::SetViewport(float x, float y, float w, float h)
{
    // The width is the divisor of the aspect below. A refused call leaves the old viewport and
    // aspect untouched.
    if (w == 0.0f) {
        SDL_Log("camera: %s: viewport of width 0 refused", GetName());
        return;
    }
    m_afViewport[0] = x;
    m_afViewport[1] = y;
    m_afViewport[2] = w;
    m_afViewport[3] = h;
    // Height over width, so 640 by 480 gives 0.75.
    m_fViewAspect = h / w;
}

void ZCAMERA::GetViewport(float* out) const
{
    std::memcpy(out, m_afViewport, sizeof(m_afViewport));
}

ZGEOM* ZCAMERA::GetCameraRoot() const
{
    // A ref that no longer resolves is treated like no ref, and the scene root is used.
    if (m_rCameraRoot) {
        if (ZGEOM* root = ZGEOM::RefToPtr(m_rCameraRoot))
            return root;
    }
    return reinterpret_cast<ZGEOM*>(SceneRoot());
}

ZROOM* ZCAMERA::CurrentRoom() const
{
    if (m_pCurrentRoom)
        return m_pCurrentRoom;
    return SceneRoot();
}

void ZCAMERA::FindCurrentRoom(ZROOM** rooms, unsigned count)
{
    if (!rooms || count == 0)
        return;
    if (count == 1) {
        m_pCurrentRoom = rooms[0];
        return;
    }
    // Tells whether a room is in the list; a null room is not, even if the list holds a null
    // entry.
    auto among = [&](const ZROOM* room) {
        for (unsigned i = 0; room && i < count; ++i) {
            if (rooms[i] == room)
                return true;
        }
        return false;
    };
    // The hint wins if it is listed, then the present room if it is, and the first room comes
    // last. With rooms A and B, no hint and B current, the camera stays in B instead of jumping to
    // A.
    if (among(GetCurrentRoomHint()))
        m_pCurrentRoom = GetCurrentRoomHint();
    else if (!among(m_pCurrentRoom))
        m_pCurrentRoom = rooms[0];
}

void ZCAMERA::SetActive(bool on)
{
    // Setting the same state again must not force a leave on the render.
    if (IsActive() == on)
        return;
    // Done before the flag changes, so the leave is handled while the camera still has its old
    // state.
    if (ZRender* first = FirstRender())
        first->ForceAllLeave();
    if (on)
        m_lFlags |= kActive;
    else
        m_lFlags &= ~uint32_t(kActive);
}

void ZCAMERA::ActivateCam()
{
    SetActive(true);
}

void ZCAMERA::DeactivateCam()
{
    SetActive(false);
}

void ZCAMERA::AddAlwaysDrawGeom(ZGEOM* geom)
{
    if (!geom)
        return;
    // Searching for duplicates before testing the limit lets a listed geom be added again to a
    // full list without a log line.
    for (unsigned i = 0; i < m_lNrAlwaysDraw; ++i) {
        if (m_apAlwaysDraw[i] == geom)
            return;
    }
    if (m_lNrAlwaysDraw >= kMaxAlwaysDraw) {
        SDL_Log("camera: %s: a third always-drawn geom (%s) refused", GetName(), geom->GetName());
        return;
    }
    m_apAlwaysDraw[m_lNrAlwaysDraw++] = geom;
}

bool ZCAMERA::RemoveAlwaysDrawGeom(ZGEOM* geom)
{
    for (unsigned i = 0; i < m_lNrAlwaysDraw && i < kMaxAlwaysDraw; ++i) {
        if (m_apAlwaysDraw[i] == geom) {
            // The last entry fills the gap, so the order is not kept: removing A from A, B leaves
            // B, null. If the last entry is the one removed, it is copied onto itself and then
            // cleared.
            m_apAlwaysDraw[i] = m_apAlwaysDraw[--m_lNrAlwaysDraw];
            m_apAlwaysDraw[m_lNrAlwaysDraw] = nullptr;
            return true;
        }
    }
    return false;
}

void ZCAMERA::SetCameraListPrio(float priority)
{
    // The stored copy drops the fraction while the renders get the full value: 2.7 is kept as 2.
    // Renders that do not hold this camera are skipped.
    m_lCameraListPrio = int32_t(priority);
    for (ZRender* render = FirstRender(); render; render = render->m_pNext) {
        if (render->ChkCamera(this))
            render->SetCameraPrio(this, priority);
    }
}

void ZCAMERA::SetWideScreen(bool wide)
{
    m_bWideScreen = wide;
    // Replaces an angle set through SetFOV. Being radians, the two values read back as about 81
    // and 67 degrees.
    m_fFOV = wide ? 1.41372f : 1.16937f;
}

void ZCAMERA::SetCamTaget(const float* target, float)
{
    // Works on a local copy of the matrix, so the early returns leave the orientation as it was.
    // The target must be in the same space as the position read here.
    float matrix[9];
    float position[3];
    GetMatPos(matrix, position);
    // Rows in reversed order: z in 0-2, y in 3-5, x in 6-8.
    float* z = matrix;
    float* y = matrix + 3;
    float* x = matrix + 6;
    float to[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    const float length = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    if (length == 0.0f)
        return;
    for (int i = 0; i < 3; ++i)
        z[i] = to[i] / length;
    // With y parallel to the new z the cross product would vanish, so y is tilted first: for z and
    // y both 0, 1, 0, y becomes 1, 1, 0.
    if (std::fabs(z[0] * y[0] + z[1] * y[1] + z[2] * y[2]) == 1.0f)
        y[0] += 1.0f;
    float cross[3];
    vcross(cross, y, z);
    const float cl = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    if (cl == 0.0f)
        return;
    for (int i = 0; i < 3; ++i)
        x[i] = cross[i] / cl;
    // Rebuilds y from the two finished axes. They are perpendicular and of unit length, so y needs
    // no normalising.
    vcross(y, z, x);
    SetMat(matrix);
}

void ZCAMERA::CalcCenSize()
{
    if (!m_pBaseGeom)
        return;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float size[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    // A camera that is not displayed gets zero bounds, radius included.
    if (m_GeomControl & kDisplayed) {
        // Half the height of the view at the target distance. For a length of 100 and 90 degrees h
        // is 100: x and y span -100 to 100 and z spans -80 to 100, giving centre z 10, half size z
        // 90 and a radius of about 168.6.
        const float h = m_fTargetLen * std::tan(m_fFOV / 2.0f);
        const float maxima[3] = {std::max(30.0f, h), std::max(20.0f, h), m_fTargetLen};
        const float minima[3] = {std::min(-h, -30.0f), std::min(-h, -20.0f), -80.0f};
        for (int i = 0; i < 3; ++i) {
            centre[i] = (maxima[i] + minima[i]) / 2.0f;
            size[i] = maxima[i] - centre[i];
        }
        radius = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f;
    }
    SetCen(centre);
    SetSize(size);
    SetRadius(radius);
}

void ZCAMERA::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZCAMERA>()) {
        const auto& from = *static_cast<const ZCAMERA*>(source);
        std::memcpy(m_afViewport, from.m_afViewport, sizeof(m_afViewport));
        m_fViewAspect = from.m_fViewAspect;
        m_fFOV = from.m_fFOV;
        m_fTargetLen = from.m_fTargetLen;
        m_lBackColor = from.m_lBackColor;
        m_lClearType = from.m_lClearType;
        m_rCameraRoot = from.m_rCameraRoot;
        m_lCameraListPrio = from.m_lCameraListPrio;
        // The flags are taken over whole, kActive included, without going through SetActive.
        m_lFlags = from.m_lFlags;
        m_fNear = from.m_fNear;
        m_fFar = from.m_fFar;
        m_fFogStart = from.m_fFogStart;
        m_fFogEnd = from.m_fFogEnd;
    }
    ZGEOM::CopyData(source);
}
