// The scene's event camera geom: the camera the inset is drawn through, its view and its saved
// game. The shot itself is worked out class-wide (tk3eventcamera.cpp, tk3eventcamerashots.cpp);
// this file puts it into the geom and the view.
#include "game/player/cameras/tk3eventcamera.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"

#include <algorithm>
#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZTK3CameraEventCameraClass, ZTK3CameraEventCameraClass::kClass, "ZTK3CameraClass")

namespace {

const bool s_bEventCameraRegistered = ZRegisterGeomClass<ZTK3CameraEventCameraClass>();

// The HUD's security-camera frame round the inset, in the HUD's logical 512 x 448 picture.
void EventSecFrame(const float* rect, float width, float height)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZOSD* osd = game && game->m_pOSD ? game->m_pOSD : ZOSD::Instance();
    if (!osd || !(width > 0.0f && height > 0.0f))
        return;
    osd->SetSecOverlay(rect[0] * 512.0f / width, rect[1] * 448.0f / height, rect[2] * 512.0f / width,
                       rect[3] * 448.0f / height);
}

}  // namespace

ZGEOMREF ZTK3CameraEventCameraClass::m_rInstance = 0;

ZTK3CameraEventCameraClass::ZTK3CameraEventCameraClass(const char* name, ZBaseGeom* record)
    : ZTK3CameraClass(name, record)
{
    m_rInstance = GetRef();
}

ZTK3CameraEventCameraClass::~ZTK3CameraEventCameraClass()
{
    if (m_rInstance.m_rRef == GetRef())
        m_rInstance = 0;
}

ZTK3CameraEventCameraClass* ZTK3CameraEventCameraClass::Instance()
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rInstance);
    return geom && geom->IsA<ZTK3CameraEventCameraClass>() ? static_cast<ZTK3CameraEventCameraClass*>(geom) : nullptr;
}

void ZTK3CameraEventCameraClass::ClassInit2()
{
    ZTK3CameraClassBase::ClassInit2();
    m_rInstance = GetRef();
    m_fFar = 30000.0f;
    m_lFlags |= kChanged;
    // Its view is the game's, drawn by the main camera too: only the camera's own rectangle is
    // cleared, the view keeps its rectangle.
    for (uint32_t& side : m_alViewport)
        side = 0;
    m_lFlags &= ~uint32_t(kActive);
}

void ZTK3CameraEventCameraClass::PostClassInit2()
{
    ZTK3CameraClass::PostClassInit2();
    if (m_bRunning)
        ApplyView();
}

void ZTK3CameraEventCameraClass::LoadSave(ISerializerStream& stream, bool save)
{
    ZTK3CameraClass::LoadSave(stream, save);
    LoadSaveStack(stream, save);
}

void ZTK3CameraEventCameraClass::AddAlwaysDrawGeom(ZGEOM* geom)
{
    ZTK3CameraClass::AddAlwaysDrawGeom(geom);
    if (geom)
        m_rAlwaysDrawGeom = geom->GetRef();
}

void ZTK3CameraEventCameraClass::InitializeViewPostNormalInit()
{
    if (m_pView && CameraClassViewAlive(m_pView))
        return;
    m_pView = nullptr;
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (!render)
        return;
    // The inset is drawn by the game's view, after its main camera: the view draws its cameras
    // in list order within each of its passes, while a view of its own would be drawn between
    // the main view's passes and painted over by the next one.
    ZRenderViewBase* view = CameraClassFindView(kMainView);
    if (!view)
        view = render->CreateView(kMainView, 1);
    if (!view)
        return;
    m_pView = view;
    m_lCameraListPrio = kInsetCameraPrio;
    render->InitCamera(this);
    if (!CameraClassViewHas(view, this))
        view->AddCamera(this);
    if (!IsShowing())
        m_lFlags &= ~uint32_t(kActive);
}

void ZTK3CameraEventCameraClass::SetViewPort(int x, int y, int w, int h)
{
    m_alViewport[0] = uint32_t(std::max(x, 0));
    m_alViewport[1] = uint32_t(std::max(y, 0));
    m_alViewport[2] = uint32_t(std::max(w, 0));
    m_alViewport[3] = uint32_t(std::max(h, 0));
    if (!m_pView || !CameraClassViewAlive(m_pView) || w <= 0 || h <= 0)
        return;
    // The camera's share of the game view's rectangle.
    const uint32_t* v = m_pView->Viewport();
    const float vw = float(v[2] - v[0]), vh = float(v[3] - v[1]);
    if (!(vw > 0.0f && vh > 0.0f))
        return;
    ZCAMERA::SetViewport((float(m_alViewport[0]) - float(v[0])) / vw, (float(m_alViewport[1]) - float(v[1])) / vh,
                         float(w) / vw, float(h) / vh);
}

void ZTK3CameraEventCameraClass::ApplyView()
{
    ZTK3CameraEventCameraClass* geom = Instance();
    if (!geom)
        return;
    const bool show = IsShowing();
    // The flag is set here and not through ActivateCam: this camera's IsActive also asks
    // whether a shot shows.
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    const bool flagged = (geom->m_lFlags & kActive) != 0;
    if (!show) {
        if (flagged) {
            if (render)
                render->ForceAllLeave();
            geom->m_lFlags &= ~uint32_t(kActive);
        }
        return;
    }
    geom->InitializeViewPostNormalInit();
    geom->SetMatPos(m_mCamera, m_vCamera);
    if (std::fabs(geom->GetFOV() - m_fFov) > 1e-4f)
        geom->SetFOV(m_fFov);
    // Whole pixels, kept against the right and bottom edges the inset slides in from.
    const float* r = m_afViewRect;
    const int w = int(std::max(r[2] - r[0], 0.0f)), h = int(std::max(r[3] - r[1], 0.0f));
    geom->SetViewPort(int(r[2]) - w, int(r[3]) - h, w, h);
    if (m_bSecOverlay && render)
        EventSecFrame(r, float(render->GetSizeX()), float(render->GetSizeY()));
    if (!flagged) {
        if (render)
            render->ForceAllLeave();
        geom->m_lFlags |= kActive;
    }
}
