/*
 * Lays out, colours and hit-tests a text button with settings found through the window manager.
 * ZTK3Button's overrides pass the work to ZTK3Control, which reaches back through GetBaseControl
 * for the children, the UI scale and the graphics handler. Buttons with the same handler share one
 * selection frame, so the latest SetDimensions decides its size and place. Without a control or
 * window system the lookups fall back to a null handler and a scale of 1.
 */
#include "game/gui/hud/tk3button.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/classregistry.h"
#include "game/gui/hud/gfxhandlertesker3.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/winobj.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTK3Button, ZTK3Button::kClass, "ZBUTTON")

namespace {

const bool s_bTK3ButtonRegistered = ZRegisterGeomClass<ZTK3Button>();

// Null at any step, or a handler of another class, gives null. The class check has to come before
// the static_cast, which checks nothing itself.
const CGfxHandlerTesker3* HandlerOf(ZCONTROL* control)
{
    ZWINDOWS* windows = control ? control->GetSystem() : nullptr;
    ZWINGROUP* handler = windows ? windows->GetGfxHandler() : nullptr;
    return handler && handler->IsA<CGfxHandlerTesker3>() ? static_cast<const CGfxHandlerTesker3*>(handler) : nullptr;
}

// Writes the full screen size, 512 by 448 without a system interface; CalcPosScale does the
// halving.
void ScreenHalves(int* w, int* h)
{
    *w = g_pSysInterface ? int(g_pSysInterface->m_alScreenSize[0]) : 512;
    *h = g_pSysInterface ? int(g_pSysInterface->m_alScreenSize[1]) : 448;
}

}  // namespace

ZGEOM* ZTK3Control::GetSelectionFrame()
{
    const CGfxHandlerTesker3* handler = HandlerOf(GetBaseControl());
    return handler && handler->m_rSelectionFrame.m_rRef ? ZGEOM::RefToPtr(handler->m_rSelectionFrame.m_rRef) : nullptr;
}

uint32_t ZTK3Control::GetStateColor(uint32_t state)
{
    return TK3StateColor(HandlerOf(GetBaseControl()), state);
}

float ZTK3Control::UIScale()
{
    ZCONTROL* base = GetBaseControl();
    ZWINDOWS* windows = base ? base->GetSystem() : nullptr;
    return windows ? windows->m_fUIScale : 1.0f;
}

// Only the x offset follows the UI scale: a border of 4 at scale 1.5 gives x 6, while y stays 2
// and the size is passed on unscaled.
void ZTK3Control::PlaceSelectionFrame()
{
    ZGEOM* frame = GetSelectionFrame();
    if (!frame || !frame->IsA<ZFRAME>())
        return;
    auto* f = static_cast<ZFRAME*>(frame);
    f->SetSize(int(m_lWidth), int(m_lHeight));
    const float pos[3] = {UIScale() * float(m_iBorder), 2.0f, 0.0f};
    f->SetPos(pos);
    f->RecalcMaxMin();
}

void ZTK3Control::SetDimensions(uint32_t width, uint32_t height, int border)
{
    m_lWidth = width;
    m_lHeight = height;
    m_iBorder = border;
    PlaceSelectionFrame();
}

// Leaves the border alone and does not place the frame again, so copying a button does not disturb
// the shared frame.
void ZTK3Control::TK3CopyData(const ZTK3Control* source)
{
    if (!source)
        return;
    m_lWidth = source->m_lWidth;
    m_lHeight = source->m_lHeight;
}

void ZTK3Control::TK3UpdateStateGraphics(uint32_t state)
{
    if (ZGEOM* frame = GetSelectionFrame())
        frame->Hide(true);
    ZCONTROL* base = GetBaseControl();
    if (!base)
        return;
    for (ZBaseGeom* child = base->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom)
            continue;
        if (geom->IsA<ZCHAROBJ>())
            static_cast<ZCHAROBJ*>(geom)->SetColor(GetStateColor(state));
        else
            HideNonStateObject(state, geom);
    }
}

ZWINOBJ* ZTK3Control::GetSubObject()
{
    ZCONTROL* base = GetBaseControl();
    for (ZBaseGeom* child = base ? base->m_pFirstChild : nullptr; child; child = child->Next())
        if (child->m_pGeom && child->m_pGeom->IsA<ZWINOBJ>())
            return static_cast<ZWINOBJ*>(child->m_pGeom);
    return nullptr;
}

void ZTK3Control::CalcPosScale(const ZCAMERA* camera, const float* matrix, const float* pos, float* outPos,
                               float* outScale, float* outMatrix)
{
    std::memcpy(outMatrix, matrix, 9 * sizeof(float));
    std::memcpy(outPos, pos, 3 * sizeof(float));
    float vp[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (camera)
        camera->GetViewport(vp);
    int w = 512, h = 448;
    ScreenHalves(&w, &h);
    const float vw = vp[2], vh = vp[3];
    // Measures from the middle of the viewport: on a 512 by 448 screen with a full viewport, x 230
    // becomes -26 and y 210 becomes -14.
    outPos[0] -= vw * float(w / 2);
    outPos[1] -= vh * float(h / 2);
    outPos[2] += 6.0f;
    float a = 1.0f, b = 1.0f;
    if (const ZWINOBJ* sub = GetSubObject()) {
        a = sub->m_vScale[0];
        b = sub->m_vScale[1];
    }
    const float f = camera ? camera->m_fProjDist : 1.0f;
    const float v = outPos[2] != 0.0f ? f / outPos[2] : 0.0f;
    const float u = vw * float(w), m = vh * float(h);
    outScale[2] = 1.0f;
    // An empty viewport or a zero projection has no scale.
    if (!(u * v != 0.0f) || !(m != 0.0f)) {
        outScale[0] = outScale[1] = 0.0f;
        return;
    }
    // With a child scale of 1, u = 512, projection distance 1 and depth 6, u * v is about 85.3 and
    // the x scale about 0.0117. In the y scale m cancels out, so it follows the width too, with
    // its sign flipped.
    outScale[0] = a / (u * v);
    outScale[1] = -b / ((u / m) * v * m);
}

void ZTK3Control::GetTK3MouseColi(SMouseColi* hit, const float* pos, const float* matrix)
{
    ZCONTROL* base = GetBaseControl();
    if (!hit || !base)
        return;
    float own[3];
    base->GetPos(own);
    const float p[3] = {pos[0] + own[0], pos[1] + own[1], pos[2] + own[2]};
    const float s = UIScale();
    const float hw = s * float(m_lWidth) / 2.0f, hh = float(m_lHeight) / 2.0f;
    float at[3], scale[3], m[9];
    CalcPosScale(hit->m_pCamera, matrix, p, at, scale, m);
    const float x = at[0] + s * float(m_iBorder);
    // A 100 by 20 button at UI scale 1 with no border is hit for x between -100 and 0 and y
    // between -30 and 0, ends excluded: one full width, but one and a half heights.
    if (x < 0.0f && 0.0f < x + 2.0f * hw && at[1] < 0.0f && 0.0f < at[1] + 3.0f * hh && at[2] < hit->m_fDepth) {
        ZWINOBJ* sub = GetSubObject();
        // The hit names the child window object rather than the button, and the position reported
        // is the control's own, without the caller's offset.
        hit->m_rHit = sub ? sub->GetRef() : 0;
        hit->m_fX = own[0];
        hit->m_fY = own[1];
    }
}

void ZTK3Button::ClassInit()
{
    ZBUTTON::ClassInit();
    SetAvailibleStates(kStates);
}

// The states are set again after the base step, so kStates stands whatever that step stored.
void ZTK3Button::ClassInit2()
{
    ZCONTROL::ClassInit2();
    SetAvailibleStates(kStates);
}

void ZTK3Button::CopyData(const ZGEOM* source)
{
    ZBUTTON::CopyData(source);
    if (source && source->IsA<ZTK3Button>())
        TK3CopyData(static_cast<const ZTK3Button*>(source));
}

void ZTK3Button::GetMouseColi(SMouseColi* coli, const float* position, const float* matrix)
{
    GetTK3MouseColi(coli, position, matrix);
}

// An invisible button must return early, or it would hide the shared frame while another button is
// using it.
void ZTK3Button::UpdateStateGraphics(uint32_t state)
{
    if (m_lFlags & kFlagVisible)
        TK3UpdateStateGraphics(state);
}
