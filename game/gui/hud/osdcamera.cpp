// ZOSD: its own camera. The scene names it with the value "OsdCamera"; the display hides the
// camera's grandparent group (so no scene camera walks the HUD), makes the parent group the
// camera's root, and shows the camera in render view 666, where the camera always draws the
// display.
#include "game/gui/hud/osd.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/wingroup.h"

ZCAMERA* ZOSD::OsdCamera() const
{
    ZGEOM* geom = m_rOsdCamera ? ZGEOM::RefToPtr(m_rOsdCamera) : nullptr;
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

void ZOSD::SetUpOsdCamera()
{
    ZGEOM* geom = GuiSceneGeom("OsdCamera");
    ZCAMERA* camera = geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
    m_rOsdCamera = camera ? camera->GetRef() : 0;
    if (!camera)
        return;
    ZGEOM* parent = camera->ParentGroup();
    if (ZGEOM* grand = parent ? parent->ParentGroup() : nullptr)
        grand->Hide(true);
    if (parent) {
        parent->m_GeomControl |= ZWINGROUP::kSkipHitTest;
        camera->SetCameraRoot(parent->GetRef());
    }
    camera->m_lFlags |= kOsdCameraFlags;
    camera->m_GeomControl = 0;
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    ZRenderViewBase* view = render ? render->FindView(kOsdView) : nullptr;
    if (render && !view)
        view = render->CreateView(kOsdView, 1);
    if (view) {
        const uint32_t rect[4] = {0, 0, g_pSysInterface ? uint32_t(g_pSysInterface->m_alScreenSize[0]) : 512u,
                                  g_pSysInterface ? uint32_t(g_pSysInterface->m_alScreenSize[1]) : 448u};
        view->SetViewport(rect);
        if (!view->IsCameraInView(camera))
            view->AddCamera(camera);
    }
    camera->AddAlwaysDrawGeom(this);
}
