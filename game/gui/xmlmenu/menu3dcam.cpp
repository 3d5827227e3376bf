#include "game/gui/xmlmenu/menu3dcam.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/geom.h"
#include "engine/scene/groupwalkskip.h"
#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/guiwindows.h"

namespace {

constexpr float kDegrees = 0.01745329f;
constexpr uint16_t kSkipHitTest = 0x400;
const float kIdentity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

ZGROUP* CameraParent(const ZCAMERA* camera)
{
    ZGEOM* parent = camera ? camera->ParentGroup() : nullptr;
    return parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr;
}

}  // namespace

void ZMenu3DCam::SetCamera(ZCAMERA* camera)
{
    m_pCamera = camera;
    if (camera) {
        float position[3];
        camera->GetPos(position);
        m_fCameraX = position[0];
    }
}

void ZMenu3DCam::CreateView(uint32_t index)
{
    if (!m_pCamera)
        return;
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    m_pView = render ? render->CreateView(index, 1) : nullptr;
    if (m_pView)
        m_pView->AddCamera(m_pCamera);
    if (ZGROUP* parent = CameraParent(m_pCamera)) {
        parent->m_GeomControl |= kSkipHitTest;
        parent->SetGroupControl(kGroupWalkSkip, 0);
        m_pCamera->SetCameraRoot(parent->GetRef());
    }
    m_pCamera->m_lFlags = kCameraModes;
    m_pCamera->m_lFlags2 = 0;
    m_pCamera->DeactivateCam();
}

void ZMenu3DCam::SetViewPort(const float* position, const float* size)
{
    if (!m_pView)
        return;
    // The window manager draws GUI widths at its horizontal UI scale (frames and scroll areas on
    // a 512-wide screen are 0.8 as wide as their units say): the view takes the same scale, so it
    // stays inside the window that holds it. Positions are not scaled, as in the window groups.
    const ZWINDOWS* windows = ZWINDOWS::SceneWindows();
    const float width = size[0] * (windows ? windows->m_fUIScale : 1.0f);
    // Whole pixels through a signed value: a view may start left of or above the screen, and its
    // ends then still lie a width and a height from its start.
    const uint32_t rect[4] = {uint32_t(int32_t(position[0])), uint32_t(int32_t(position[1])),
                              uint32_t(int32_t(position[0] + width)), uint32_t(int32_t(position[1] + size[1]))};
    m_pView->SetViewport(rect);
}

void ZMenu3DCam::AttachGeomToCamParent(ZGEOM* geom)
{
    ZGROUP* parent = CameraParent(m_pCamera);
    if (!geom || !parent)
        return;
    m_pAttached = geom;
    parent->AttachGeom(geom, false);
    m_pCamera->ActivateCam();
    geom->GetMat(m_aAttachedMat);
}

void ZMenu3DCam::ForceRotation(float degrees)
{
    if (!m_pAttached)
        return;
    const float axis[3] = {0.0f, 1.0f, 0.0f};
    float rotation[9];
    LoadRotationAxisAngle(rotation, axis, degrees * kDegrees);
    float matrix[9];
    mmmul(matrix, rotation, m_aAttachedMat);
    m_pAttached->SetMat(matrix);
}

void ZMenu3DCam::DetachGeom(ZGROUP* group)
{
    if (!m_pAttached)
        return;
    m_pAttached->SetMat(kIdentity);
    if (group)
        group->AttachGeom(m_pAttached, false);
    if (m_pCamera)
        m_pCamera->DeactivateCam();
    m_pAttached->SetMat(m_aAttachedMat);
    m_pAttached = nullptr;
}

void ZMenu3DCam::SetReserved(bool reserved)
{
    m_bReserved = reserved;
    if (!reserved && m_pCamera)
        m_pCamera->DeactivateCam();
}

void ZMenu3DCam::ClearBackground(bool clear)
{
    if (!m_pCamera)
        return;
    if (clear)
        m_pCamera->m_lFlags &= ~uint32_t(ZCAMERA::kNoClear);
    else
        m_pCamera->m_lFlags |= ZCAMERA::kNoClear;
    m_pCamera->SetBackColor(int(kClearColour));
}
