/*
 * Ties a window's visibility to the keyboard focus held by its manager. Open and close messages
 * arrive in WndMessage, go to OnWindowOpen or OnWindowClose and end in Hide, which moves the
 * focus. GetSystem finds the manager anew on each call, and the focus code does nothing when there
 * is none.
 */
#include "game/gui/toolkit/window.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/guiwindows.h"

KVN_GEOM_CLASS_DEFINE(ZWINDOW, ZWINDOW::kClass, "ZWINGROUP")

namespace {

const bool s_bWindowRegistered = ZRegisterGeomClass<ZWINDOW>();

using RTP::kMember;
const RTP::ZPropertyBase s_WindowManager = {nullptr, nullptr, RTP::kSceneStream, kMember<&ZWINDOW::m_rWindows>};
const RTP::ZPropertyBase s_WindowFocus = {&s_WindowManager, nullptr, RTP::kSceneStream,
                                          kMember<&ZWINDOW::m_rDefaultFocus>};

}  // namespace

const RTP::ZPropertyInfo ZWINDOW::Info = {&s_WindowFocus, &ZWINGROUP::Info, "ZWINDOW"};

ZWINDOWS* ZWINDOW::GetSystem()
{
    // A ref that is set but leads to something other than a ZWINDOWS gives null; the scene's
    // manager is used only when the ref is 0.
    if (!m_rWindows)
        return ZWINDOWS::SceneWindows();
    ZGEOM* geom = RefToPtr(m_rWindows);
    return geom && geom->IsA<ZWINDOWS>() ? static_cast<ZWINDOWS*>(geom) : nullptr;
}

int ZWINDOW::WndMessage(ZWMEVENT* event)
{
    switch (event->m_lMessage) {
    case ZWM_WINDOWOPEN:
        return OnWindowOpen(event->m_lData1, event->m_lData2 != 0);
    case ZWM_WINDOWCLOSE:
        return OnWindowClose(event->m_lData1, event->m_lData2 != 0);
    default:
        return 0;
    }
}

bool ZWINDOW::HoldsFocus()
{
    ZWINDOWS* windows = GetSystem();
    ZWINGROUP* focused = windows ? windows->GetFocusedControl() : nullptr;
    // Climbs from the focused control to the root, so the window counts as holding the focus when
    // it is the focused control itself.
    for (ZGEOM* g = focused; g; g = g->ParentGroup()) {
        if (g == this)
            return true;
    }
    return false;
}

int ZWINDOW::OnWindowOpen(unsigned long, bool)
{
    Hide(false);
    return 0;
}

int ZWINDOW::OnWindowClose(unsigned long, bool)
{
    ZWINDOWS* windows = GetSystem();
    // Releases the focus with false before hiding. Hide would release it with true, and now does
    // so only if the focus is still inside the window.
    if (windows && HoldsFocus())
        windows->ReleaseFocusedControl(windows->GetFocusedControl(), false);
    Hide(true);
    return 0;
}

void ZWINDOW::Hide(bool hide)
{
    ZGEOM::Hide(hide);
    ZWINDOWS* windows = GetSystem();
    if (!windows)
        return;
    if (hide) {
        if (HoldsFocus())
            windows->ReleaseFocusedControl(windows->GetFocusedControl(), true);
    } else if (ZWINGROUP* focus = GetDefaultFocus()) {
        windows->SetFocusedControl(focus);
    }
}

ZWINGROUP* ZWINDOW::GetDefaultFocus()
{
    ZGEOM* geom = m_rDefaultFocus ? RefToPtr(m_rDefaultFocus) : nullptr;
    return geom && geom->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(geom) : nullptr;
}

void ZWINDOW::SetDefaultFocus(ZWINGROUP* group) { m_rDefaultFocus = group ? group->GetRef() : 0; }

void ZWINDOW::ClassInit2()
{
    ZGEOM::ClassInit2();
    ZWINDOWS* windows = GetSystem();
    if (!windows) {
        // A window cannot work without a manager, so it deletes itself; nothing may touch its
        // members after this call.
        Delete();
        return;
    }
    ZGEOM* parent = ParentGroup();
    if (!parent || !parent->IsA<ZWINGROUP>())
        windows->AttachGeom(this, false);
    // A window that starts hidden must not take the focus; Hide(false) hands it over later.
    if (m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden)
        return;
    if (ZWINGROUP* focus = GetDefaultFocus())
        windows->SetFocusedControl(focus);
}
