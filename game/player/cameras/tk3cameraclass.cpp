/*
 * Ties the game's camera geoms to the render views they draw into. The free functions walk the
 * render's views by index until a null entry, and the classes use them to find a view, to avoid
 * adding a camera twice and to check a kept view pointer before using it. ClassInit2 of the
 * controller camera runs its base first and then InitializeView, which finds or creates the main,
 * scope and HUD views. The scope camera is reached through the controller, which keeps it as a
 * geom reference, not a pointer.
 */
#include "game/player/cameras/tk3cameraclass.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/oldview.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3eventcamera.h"

#include <SDL3/SDL_stdinc.h>

KVN_GEOM_CLASS_DEFINE(ZTK3CameraClassBase, ZTK3CameraClassBase::kClass, "ZCAMERA")
KVN_GEOM_CLASS_DEFINE(ZTK3CameraClass, ZTK3CameraClass::kClass, "ZTK3CameraClassBase")

namespace {

// The flags exist so that registration runs during static initialisation; within this source the
// base is registered before the class derived from it.
const bool s_bCameraClassBaseRegistered = ZRegisterGeomClass<ZTK3CameraClassBase>();
const bool s_bCameraClassRegistered = ZRegisterGeomClass<ZTK3CameraClass>();

ZRender* GameRender()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

}  // namespace

ZRenderViewBase* CameraClassFindView(uint32_t id)
{
    ZRender* render = GameRender();
    if (!render)
        return nullptr;
    for (int i = 0; ZRenderViewBase* view = render->GetViewByIndex(i); ++i)
        if (view->Id() == id)
            return view;
    return nullptr;
}

bool CameraClassViewHas(ZRenderViewBase* view, const ZCAMERA* camera)
{
    if (!view)
        return false;
    // The draw database's views keep their cameras apart from the base's slots.
    if (const auto* old = dynamic_cast<const ZOldViewBase*>(view)) {
        // Only addresses are compared, so the camera passed in is not touched.
        for (int i = 0; ZCAMERA* c = old->ViewCamera(i); ++i)
            if (c == camera)
                return true;
        return false;
    }
    for (int i = 0; ZCAMERA* c = view->GetCamera(i); ++i)
        if (c == camera)
            return true;
    return false;
}

// Compares the pointer with the render's current views and does not dereference it, so it can be
// asked about a view that may already be gone. No render, or a null view, gives false.
bool CameraClassViewAlive(const ZRenderViewBase* view)
{
    ZRender* render = GameRender();
    for (int i = 0; render && view; ++i) {
        ZRenderViewBase* v = render->GetViewByIndex(i);
        if (!v)
            return false;
        if (v == view)
            return true;
    }
    return false;
}

ZTK3CameraClassBase::~ZTK3CameraClassBase()
{
    // The order matters: CameraClassViewHas reads the view, so the view must first be known to be
    // still there.
    if (m_pView && CameraClassViewAlive(m_pView) && CameraClassViewHas(m_pView, this))
        m_pView->RemoveCamera(this);
}

void ZTK3CameraClassBase::ClassInit2()
{
    ZCAMERA::ClassInit2();
    // Taken after the base's ClassInit2, so it copies the field of view as that call leaves it.
    m_fBaseFov = m_fFOV;
}

void ZTK3CameraClassBase::LoadSave(ISerializerStream& stream, bool save)
{
    ZCAMERA::LoadSave(stream, save);
    stream.ExchangeArray("m_lViewPort", m_alViewport, 4);
    stream.Exchange("m_fBaseFov", m_fBaseFov);
    if (save)
        return;
    // A picture is never larger than this; anything else is not a viewport.
    for (uint32_t& v : m_alViewport)
        if (v > 16384)
            v = 0;
    // Written as a negated range so that a NaN fails it too. The camera's own field of view,
    // loaded just before, takes over.
    if (!(m_fBaseFov > 0.0f && m_fBaseFov < 3.0f))
        m_fBaseFov = m_fFOV;
}

void ZTK3CameraClassBase::SetViewPort(int x, int y, int w, int h)
{
    // Negative values are stored as 0. The rectangle is kept even when there is no live view to
    // hand it to.
    m_alViewport[0] = uint32_t(SDL_max(x, 0));
    m_alViewport[1] = uint32_t(SDL_max(y, 0));
    m_alViewport[2] = uint32_t(SDL_max(w, 0));
    m_alViewport[3] = uint32_t(SDL_max(h, 0));
    if (!m_pView || !CameraClassViewAlive(m_pView))
        return;
    // The view takes corners, not sizes: 10, 20, 640, 480 becomes 10, 20, 650, 500.
    const uint32_t rect[4] = {m_alViewport[0], m_alViewport[1], m_alViewport[0] + m_alViewport[2],
                              m_alViewport[1] + m_alViewport[3]};
    m_pView->SetViewport(rect);
}

ZTK3CameraClass::ZTK3CameraClass(const char* name, ZBaseGeom* record) : ZTK3CameraClassBase(name, record)
{
    m_lFlags |= kGameCameraFlag;
    // A camera without a name counts as a main camera; the null test also keeps SDL_strcmp from
    // getting a null pointer.
    if (!name || SDL_strcmp(name, ZTK3CameraEventCameraClass::kGeomName) != 0)
        m_lFlags |= kMainCamera;
}

void ZTK3CameraClass::ClassInit2()
{
    ZTK3CameraClassBase::ClassInit2();
    InitializeView();
}

void ZTK3CameraClass::CopyData(const ZGEOM* source)
{
    ZTK3CameraClassBase::CopyData(source);
    // The type check makes the cast valid, since any geom can be passed as the source.
    if (source && source->IsA<ZTK3CameraClass>())
        m_rPlayer = static_cast<const ZTK3CameraClass*>(source)->m_rPlayer;
}

// Looks for each view before creating it and for each camera before adding it, so a repeated call
// does not double them.
void ZTK3CameraClass::InitializeView()
{
    ZRender* render = GameRender();
    if (!render)
        return;
    ZRenderViewBase* view = CameraClassFindView(kMainView);
    if (!view)
        view = render->CreateView(kMainView, 1);
    if (!view)
        return;
    // Set before SetViewPort, which passes its rectangle on only through m_pView.
    m_pView = view;
    view->EnablePostfilter();
    SetViewPort(0, 0, int(render->GetSizeX()), int(render->GetSizeY()));
    if (!CameraClassViewHas(view, this))
        view->AddCamera(this);
    // The centred scope's own camera: its view waits on layer 50 with the camera switched off
    // until the scope comes up.
    if (ZTK3CameraClassBase* scope = m_pController ? m_pController->ScopeCameraClassGeom() : nullptr) {
        ZRenderViewBase* scopeView = CameraClassFindView(kScopeView);
        if (!scopeView)
            scopeView = render->CreateView(kScopeView, 1);
        if (scopeView) {
            // This takes fractions of the picture, unlike SetViewPort with its pixels: 0 to 1
            // covers all of it.
            scope->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
            if (!CameraClassViewHas(scopeView, scope))
                scopeView->AddCamera(scope);
            scope->DeactivateCam();
        }
    }
    if (ZTK3CameraEventCameraClass* events = ZTK3CameraEventCameraClass::Instance())
        events->InitializeViewPostNormalInit();
    // The HUD rectangle is set only when the view is created here; an existing view keeps its own.
    if (!CameraClassFindView(kHudView)) {
        if (ZRenderViewBase* hud = render->CreateView(kHudView, 1)) {
            const uint32_t* screen = g_pSysInterface->m_alScreenSize;
            const uint32_t rect[4] = {0, 0, screen[0], screen[1]};
            hud->SetViewport(rect);
        }
    }
}

void ZTK3Camera::SetScopeCameraClassGeom(ZGEOM* geom)
{
    // A geom of another class, or null, clears the reference to 0.
    m_rScopeCameraClassGeom = dynamic_cast<ZTK3CameraClassBase*>(geom) ? geom->GetRef() : 0;
}

ZTK3CameraClassBase* ZTK3Camera::ScopeCameraClassGeom() const
{
    return dynamic_cast<ZTK3CameraClassBase*>(ZGEOM::RefToPtr(m_rScopeCameraClassGeom));
}
