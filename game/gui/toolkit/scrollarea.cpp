/*
 * Shows a control's content through a separate camera and scrolls by moving that camera, not the
 * content. Showing the area runs CreateCamera, which copies the window manager's main camera and
 * sets its viewport, then EnableCamera, which enters the copy in the render and window manager
 * lists. A scrollbar message goes through OnScrollbarChange to ScrollToAbs, which stores the
 * offset, and on to PositionUpdate, which moves the camera and writes the bar's position back. The
 * camera and scrollbar refs are resolved again at each use, since either may be null.
 */
#include "game/gui/toolkit/scrollarea.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <string>

KVN_GEOM_CLASS_DEFINE(ZScrollArea, ZScrollArea::kClass, "ZCONTROL")

namespace {

const bool s_bScrollAreaRegistered = ZRegisterGeomClass<ZScrollArea>();
constexpr float kSubscriberWeight = 10.0f;
constexpr uint32_t kCameraNoClear = 0x8000;

ZRender* AreaRender() { return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr; }

}  // namespace

ZScrollArea::~ZScrollArea()
{
    // The camera leaves both lists before it is deleted, so neither is left holding a deleted
    // camera.
    if (ZCAMERA* camera = Camera()) {
        if (m_bCameraEnabled)
            DisableCamera();
        camera->Delete();
    }
    m_rCamera = 0;
}

// Gives null for an unset ref and for one that resolves to another class, so callers test the
// result each time.
ZScrollbar* ZScrollArea::Scrollbar() const
{
    ZGEOM* geom = m_rScrollbar ? RefToPtr(m_rScrollbar) : nullptr;
    return geom && geom->IsA<ZScrollbar>() ? static_cast<ZScrollbar*>(geom) : nullptr;
}

ZCAMERA* ZScrollArea::Camera() const
{
    ZGEOM* geom = m_rCamera ? RefToPtr(m_rCamera) : nullptr;
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

void ZScrollArea::ClassInit()
{
    ZCONTROL::ClassInit();
    Hide(true);
}

void ZScrollArea::ClassInit2()
{
    ZCONTROL::ClassInit2();
    // A ref already set by now still lacks its owner and subscription; setting the same bar again
    // makes both.
    SetScrollbar(Scrollbar());
}

void ZScrollArea::Hide(bool hide)
{
    // The base stays hidden even when the area is shown: showing is done by the camera alone.
    ZCONTROL::Hide(true);
    if (hide) {
        DisableCamera();
        return;
    }
    CreateCamera();
    EnableCamera();
}

void ZScrollArea::AttachGeom(ZBaseGeom* record, bool flag)
{
    ZCONTROL::AttachGeom(record, flag);
    // A new child can change the content height, so the bar's visibility is decided again.
    ShowHideScrollbar();
}

void ZScrollArea::CalcRealCenSize(float* centre, float* size)
{
    // The box starts at the area's origin, so its centre equals its half size: 200 by 100 gives
    // 100 and 50 for both.
    centre[0] = size[0] = m_fWidth / 2.0f;
    centre[1] = size[1] = m_fHeight / 2.0f;
    centre[2] = size[2] = 0.0f;
}

void ZScrollArea::CreateCamera()
{
    if (Camera())
        return;
    ZWINDOWS* windows = GetSystem();
    ZCAMERA* model = windows ? windows->m_pMainCamera : nullptr;
    ZGROUP* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!model || !root)
        return;
    const std::string name = std::string(GetName()) + "_" + "Camera";
    // The copy is made under the engine's root group, not under this area, which is why the
    // destructor deletes it explicitly. If copying fails the ref is not set, and the next show
    // tries again.
    ZGEOM* copy = model->Duplicate(root, name.c_str(), false);
    if (!copy || !copy->IsA<ZCAMERA>())
        return;
    m_rCamera = copy->GetRef();
    SetupCamera(static_cast<ZCAMERA*>(copy));
}

void ZScrollArea::SetupCamera(ZCAMERA* camera)
{
    if (!camera)
        return;
    // The area's origin carried up the window groups.
    float at[3] = {0.0f, 0.0f, 0.0f};
    // Each step turns the point by the group's matrix and then adds its position, child before
    // parent. The topmost window group's own transform is still applied before the walk stops.
    for (ZGEOM* g = this; g; g = g->ParentGroup()) {
        float m[9], p[3];
        g->GetMat(m);
        g->GetPos(p);
        vmmul(at, m);
        for (int i = 0; i < 3; ++i)
            at[i] += p[i];
        ZGEOM* parent = g->ParentGroup();
        if (!parent || !parent->IsA<ZWINGROUP>())
            break;
    }
    // The raised size is stored, so later scroll ranges use it too.
    m_fWidth = std::max(m_fWidth, 1.0f);
    m_fHeight = std::max(m_fHeight, 1.0f);
    const float sw = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    const float sh = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    ZWINDOWS* windows = GetSystem();
    const float k = windows ? windows->m_fUIScale : 1.0f;
    const float x = std::max(at[0] / sw, 0.0f);
    // The vertical axis is flipped: on a screen 448 high, an area at 100 with height 48 starts at
    // (448 - 100 - 48 - 1) / 448, about 0.67.
    const float y = std::max((sh - at[1] - m_fHeight - 1.0f) / sh, 0.0f);
    const float w = std::min(m_fWidth * k / sw, 1.0f - x);
    const float h = std::min(m_fHeight / sh, 1.0f - y);
    camera->SetViewport(x, y, w, h);
    PositionUpdate(true);
    camera->SetCameraRoot(GetRef());
    camera->m_lFlags |= kCameraNoClear;
    camera->m_iPriority = m_iCameraPri;
    camera->ActivateCam();
}

void ZScrollArea::EnableCamera()
{
    ZCAMERA* camera = Camera();
    if (!camera || m_bCameraEnabled)
        return;
    m_bCameraEnabled = true;
    // Removing first keeps a camera that is already listed from being entered twice.
    if (ZRender* render = AreaRender()) {
        render->RemoveCamera(camera, 0);
        render->AddCamera(camera, 0, float(m_iCameraPri));
    }
    if (ZWINDOWS* windows = GetSystem())
        windows->AddCamera(camera);
    PositionUpdate(true);
    ShowHideScrollbar();
}

void ZScrollArea::DisableCamera()
{
    // Cleared even when the camera is gone; otherwise EnableCamera would return early for a camera
    // made later.
    m_bCameraEnabled = false;
    ZCAMERA* camera = Camera();
    if (!camera)
        return;
    if (ZRender* render = AreaRender())
        render->RemoveCamera(camera, 0);
    if (ZWINDOWS* windows = GetSystem())
        windows->RemoveCamera(camera);
}

void ZScrollArea::DestroyCamera()
{
    if (ZCAMERA* camera = Camera())
        camera->Delete();
    m_rCamera = 0;
}

void ZScrollArea::PositionUpdate(bool updateScrollbar)
{
    ZCAMERA* camera = Camera();
    if (!m_bCameraEnabled || !camera)
        return;
    float m[9], p[3];
    m_pBaseGeom->GetRootTM(m, p);
    // The offset is added to the area's current root position, not to the camera's last one, so
    // repeated calls do not add up.
    p[1] += m_fOffset;
    camera->SetRootTM(m, p);
    const int content = GetContentHeight();
    ZScrollbar* bar = Scrollbar();
    // Content no taller than the area has no scroll range, and an equal height would divide by
    // zero.
    if (updateScrollbar && bar && content > int(m_fHeight))
        bar->SetPosition(m_fOffset / float(content - int(m_fHeight)));
}

void ZScrollArea::ScrollToAbs(float offset, bool updateScrollbar)
{
    // Rounding comes before the comparison, so 74.2 and 74.9 both mean 75 and the second call does
    // nothing.
    const float whole = std::ceil(offset);
    if (whole == m_fOffset)
        return;
    m_fOffset = whole;
    PositionUpdate(updateScrollbar);
}

bool ZScrollArea::OnScrollbarChange(uint32_t sender, float position)
{
    if (!m_rScrollbar || sender != uint32_t(m_rScrollbar))
        return false;
    // With content 500 high in an area of 200, position 0.25 scrolls to 300 * 0.25 = 75, and
    // PositionUpdate turns that back into 75 / 300 = 0.25.
    ScrollToAbs(float(GetContentHeight() - int(m_fHeight)) * position, true);
    return true;
}

int ZScrollArea::GetContentHeight()
{
    // The box is recalculated on each call, so the height follows the current content.
    RecalcMaxMin();
    float size[3];
    GetSize(size);
    return int(std::floor(2.0f * size[1]));
}

void ZScrollArea::ShowHideScrollbar()
{
    ZScrollbar* bar = Scrollbar();
    if (!bar)
        return;
    bar->Hide(GetContentHeight() < int(m_fHeight) || !Camera());
}

void ZScrollArea::SetWidth(int width)
{
    m_fWidth = float(width);
    // Before the first show there is no camera and this does nothing; the stored width is applied
    // when CreateCamera sets one up.
    SetupCamera(Camera());
    ShowHideScrollbar();
}

void ZScrollArea::SetHeight(int height)
{
    m_fHeight = float(height);
    SetupCamera(Camera());
    ShowHideScrollbar();
}

void ZScrollArea::SetDimensions(const float* size)
{
    m_fWidth = size[0];
    m_fHeight = size[1];
    SetupCamera(Camera());
    ShowHideScrollbar();
}

void ZScrollArea::SetScrollbar(ZScrollbar* scrollbar)
{
    ZWINDOWS* windows = GetSystem();
    // The old ref is the key of the old subscription, so it must be removed before the ref is
    // overwritten.
    if (windows)
        windows->RemoveSubscriber(ZWM_SCROLLBARCHANGE, uint32_t(m_rScrollbar), this);
    m_rScrollbar = scrollbar ? scrollbar->GetRef() : 0;
    if (scrollbar) {
        scrollbar->SetOwner(this);
        if (windows)
            windows->AddSubscriber(ZWM_SCROLLBARCHANGE, uint32_t(m_rScrollbar), this, kSubscriberWeight, true);
    }
    ShowHideScrollbar();
}

void ZScrollArea::SetCameraPri(unsigned priority)
{
    m_iCameraPri = int32_t(priority);
    ZCAMERA* camera = Camera();
    ZRender* render = AreaRender();
    // The list takes the priority when a camera is added, so an enabled camera is taken out and
    // added again. Otherwise the value is only stored, and EnableCamera passes it on later.
    if (m_bCameraEnabled && camera && render) {
        render->RemoveCamera(camera, 0);
        render->AddCamera(camera, 0, float(m_iCameraPri));
    }
}
