/*
 * Runs the GUI's windows: it turns queued input into messages, routes them, and keeps the focus,
 * the window stack, the pointer and the cameras. ClassFrameUpdate drives the keys and the focus
 * pulse each frame, while mouse movement goes through UpdateMouse. A message is offered to the
 * subscribers first and then climbs from its target through the parent groups until one handles
 * it. Subscribers, stacked windows and cameras are stored as refs and resolved at each use, so
 * deleted objects drop out; the focused control, main camera and graphics handler are plain
 * pointers.
 */
#include "game/gui/toolkit/guiwindows.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/window.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZWINDOWS, ZWINDOWS::kClass, "ZWINGROUP")

int g_lShow2D = 1;

namespace {

const bool s_bWindowsRegistered = ZRegisterGeomClass<ZWINDOWS>();
constexpr const char kWindowsValue[] = "rWindows";

// Extra words of a subscription: mask, data value, filter flag.
enum { kSubMask = 0, kSubData = 1, kSubFilter = 2 };

using RTP::kAccessor;
using RTP::kMember;
const RTP::ZPropertyBase s_WindowsGfx = {nullptr, nullptr, RTP::kSceneStream,
                                         kAccessor<ZWINDOWS::GetGfxHandlerRef, ZWINDOWS::SetGfxHandlerRef>};
const RTP::ZPropertyBase s_WindowsCamera = {&s_WindowsGfx, nullptr, RTP::kSceneStream,
                                            kAccessor<ZWINDOWS::GetMainCamera, ZWINDOWS::SetMainCamera>};
const RTP::ZPropertyBase s_WindowsClear = {&s_WindowsCamera, nullptr, RTP::kSceneStream,
                                           kMember<&ZWINDOWS::m_bClearScreen>};
const RTP::ZPropertyBase s_WindowsZBuffer = {&s_WindowsClear, nullptr, RTP::kSceneStream,
                                             kMember<&ZWINDOWS::m_bUseZBuffer>};
const RTP::ZPropertyBase s_WindowsPointer = {&s_WindowsZBuffer, nullptr, RTP::kSceneStream,
                                             kMember<&ZWINDOWS::m_rPointer>};

ZGEOM* WindowsGeom(unsigned long ref) { return ref ? ZGEOM::RefToPtr(ref) : nullptr; }

}  // namespace

const RTP::ZPropertyInfo ZWINDOWS::Info = {&s_WindowsPointer, &ZWINGROUP::Info, "ZWINDOWS"};

ZWINDOWS::ZWINDOWS(const char* name, ZBaseGeom* record) : ZWINGROUP(name, record)
{
    // A screen 512 wide gets a scale of 0.8, which frames read through SceneWindows and apply to
    // their width.
    m_fUIScale = (g_pSysInterface && g_pSysInterface->m_alScreenSize[0] == 512) ? 0.8f : 1.0f;
    m_Input.m_pOwner = this;
    // Publishes this manager under the scene value; one created later takes the name over.
    SetGuiSceneGeom(kWindowsValue, this);
}

ZWINDOWS::~ZWINDOWS()
{
    // Removes the entry only while it still names this object, so destroying an older manager
    // leaves a newer one findable.
    if (GuiSceneGeom(kWindowsValue) == this)
        RemoveGuiSceneGeom(kWindowsValue);
    // The input object loses its owner before the children are deleted.
    m_Input.m_pOwner = nullptr;
    DeleteChildren();
}

ZWINDOWS* ZWINDOWS::SceneWindows()
{
    ZGEOM* geom = GuiSceneGeom(kWindowsValue);
    return geom && geom->IsA<ZWINDOWS>() ? static_cast<ZWINDOWS*>(geom) : nullptr;
}

void ZWINDOWS::GetMainCamera(ZWINDOWS&, ZGEOMREF&) { RTP::WriteOnlyProperty("ZWINDOWS main camera"); }

void ZWINDOWS::SetMainCamera(ZWINDOWS& o, const ZGEOMREF& value)
{
    ZGEOM* geom = WindowsGeom(value);
    // A ref that is not a camera clears the main camera. The previous one stays in m_Cameras until
    // RemoveCamera is called.
    o.m_pMainCamera = geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
    if (o.m_pMainCamera)
        o.AddCamera(o.m_pMainCamera);
}

void ZWINDOWS::GetGfxHandlerRef(ZWINDOWS&, ZGEOMREF&) { RTP::WriteOnlyProperty("ZWINDOWS graphics handler"); }

// Only points at the handler; unlike SetGfxHandler it does not delete the one set before.
void ZWINDOWS::SetGfxHandlerRef(ZWINDOWS& o, const ZGEOMREF& value)
{
    ZGEOM* geom = WindowsGeom(value);
    o.m_pGfxHandler = geom && geom->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(geom) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Input queue and frame

int ZWINDOWS::OnInput(int code, int value, void* windows)
{
    auto* w = static_cast<ZWINDOWS*>(windows);
    // When the queue is full the new input is refused with 0 and the older entries are kept.
    if (!w || w->m_iQueued >= kInputQueue)
        return 0;
    // The code fills the low 16 bits and the value the high ones, so a code must be below 0x10000.
    // Bit 9 of the value becomes bit 25 of the entry, which marks a key press: code 13 with value
    // 0x200 is stored as 0x0200000D.
    w->m_alQueue[w->m_iQueued++] = uint32_t(code) + (uint32_t(value) << 16);
    return 1;
}

void ZWINDOWS::CheckCommands()
{
    // g_lShow2D is a request that is used once: -1 means none, 0 hides the 2D view and anything
    // else shows it. It starts at 1, so the first update switches the main camera on. Without a
    // camera only m_b2DShown changes, and the request is still used up.
    if (g_lShow2D == -1)
        return;
    m_b2DShown = g_lShow2D != 0;
    if (m_pMainCamera)
        m_b2DShown ? m_pMainCamera->ActivateCam() : m_pMainCamera->DeactivateCam();
    g_lShow2D = -1;
}

void ZWINDOWS::ClassFrameUpdate()
{
    CheckCommands();
    m_Input.Update();
    // The queue is copied and emptied before anything is sent, so input that arrives while a
    // message is being handled waits for the next frame and cannot overwrite entries still to be
    // read.
    const int queued = m_iQueued;
    uint32_t entries[kInputQueue];
    std::memcpy(entries, m_alQueue, sizeof entries);
    m_iQueued = 0;
    for (int i = 0; i < queued; ++i) {
        const uint32_t e = entries[i];
        // m_pFocused is read again for each entry, so when one key moves the focus the next key
        // goes to the new control. Without a focus only subscribers hear of it.
        Notify((e & (1u << 25)) ? ZWM_KEYDOWN : ZWM_KEYUP, e & 0xFFFF, 0, m_pFocused);
    }
    if (m_bFadeOn)
        UpdateAlpha();
}

void ZWINDOWS::ClassInit()
{
    m_GeomControl |= kSkipHitTest;
    // Applies the stored flags again, because SetUseZBuffer can only store its value while there
    // is no main camera.
    SetUseZBuffer(m_bUseZBuffer);
    m_pFocused = nullptr;
    m_vMousePos[0] = m_vMousePos[1] = 0.0f;
    m_vMouseDelta[0] = m_vMouseDelta[1] = 0.0f;
    m_vLastPointerPos[0] = m_vLastPointerPos[1] = 0.0f;
    ZWINGROUP::ClassInit();
    EnableClassCall(0x110);
    if (m_pMainCamera) {
        // Makes this manager the root of what the camera shows; MouseHitAt starts its search from
        // that root.
        m_pMainCamera->SetCameraRoot(GetRef());
        m_pMainCamera->m_lFlags |= 0x210000;
    }
    SetMouseSpeed(CConfiguration::m_fMouseSpeed);
    SetShowMouse(CConfiguration::m_bUseMouse);
}

// Clears the focus and the mouse state, so neither carries over a load.
void ZWINDOWS::LoadInit()
{
    m_pFocused = nullptr;
    m_vMousePos[0] = m_vMousePos[1] = 0.0f;
    m_vMouseDelta[0] = m_vMouseDelta[1] = 0.0f;
    m_vLastPointerPos[0] = m_vLastPointerPos[1] = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Messages

uint8_t ZWINDOWS::Notify(ZWMEVENT* event, ZWINGROUP* target)
{
    if (!target)
        return 0;
    // The result is reset once and not at each step, so bits other than bit 0 set by a child are
    // still there when its parent receives the event. m_rTarget also keeps naming the original
    // target all the way up.
    event->m_nResult = 0;
    event->m_rTarget = target->GetRef();
    for (ZGEOM* g = target; g;) {
        g->SendCommand(g, kWindowMessage, event);
        // Bit 0 means handled and ends the climb; a parent that is no ZWINGROUP ends it too.
        if (event->m_nResult & 1)
            break;
        ZGEOM* parent = g->ParentGroup();
        g = parent && parent->IsA<ZWINGROUP>() ? parent : nullptr;
    }
    return event->m_nResult;
}

bool ZWINDOWS::NotifySubscribers(ZWMEVENT* event)
{
    // Matching refs are collected before the first command is sent, because a handler may add or
    // remove subscribers and so change the list being walked.
    unsigned long matched[kMaxMatchingSubscribers];
    int count = 0;
    bool dropped = false;
    for (REF* e = m_Subscribers.FirstEntry(); e; e = m_Subscribers.GetNextRefPtr(e)) {
        const uint32_t mask = uint32_t(e[1 + kSubMask]);
        const uint32_t data = uint32_t(e[1 + kSubData]);
        // One common bit between mask and message is enough. With the filter flag set, the entry's
        // data must also equal the event's first data value.
        if (!(mask & event->m_lMessage) || (e[1 + kSubFilter] && data != event->m_lData1))
            continue;
        if (count == kMaxMatchingSubscribers) {
            dropped = true;
            continue;
        }
        matched[count++] = e[0];
    }
    if (dropped)
        SDL_Log("gui: message 0x%x matched more than %d subscribers; the later ones are left out",
                unsigned(event->m_lMessage), kMaxMatchingSubscribers);
    for (int i = 0; i < count; ++i) {
        // Resolved only now, so a subscriber deleted by an earlier handler is skipped.
        ZGEOM* subscriber = WindowsGeom(matched[i]);
        if (!subscriber)
            continue;
        event->m_nResult = 0;
        SendCommand(subscriber, kWindowMessage, event);
        // Stops at a result of exactly 1, whereas the climb through the groups tests only bit 0.
        if (event->m_nResult == 1)
            return true;
    }
    return false;
}

bool ZWINDOWS::Notify(uint32_t message, uint32_t data1, uint32_t data2, ZWINGROUP* target)
{
    ZWMEVENT event;
    event.m_lMessage = message;
    event.m_lData1 = data1;
    event.m_lData2 = data2;
    const bool subscribers = NotifySubscribers(&event);
    // Messages from 0x10000 upwards are for subscribers alone and never reach the target.
    if (message >= 0x10000 || !target)
        return subscribers;
    if (subscribers)
        return true;
    return (Notify(&event, target) & 1) != 0;
}

void ZWINDOWS::AddSubscriber(uint32_t mask, uint32_t data, ZWINGROUP* group, float priority, bool filterByData)
{
    if (!group)
        return;
    // Takes the same bits away from the group's matching entries first, so that one message is not
    // delivered twice. An unfiltered entry with mask 0x3 that is subscribed again for 0x1 becomes
    // 0x2 beside a new entry for 0x1.
    RemoveSubscriber(mask, data, group);
    REF* extra = m_Subscribers.AddSort(REF(group->GetRef()), priority, 1);
    if (!extra)
        return;
    // AddSort returns the extra words that follow the ref; during a walk the same words start at
    // e[1].
    extra[kSubMask] = mask;
    extra[kSubData] = data;
    extra[kSubFilter] = filterByData ? 1 : 0;
}

void ZWINDOWS::RemoveSubscriber(uint32_t mask, uint32_t data, ZWINGROUP* group)
{
    if (!group)
        return;
    const REF ref = REF(group->GetRef());
    for (REF* e = m_Subscribers.FirstEntry(); e;) {
        // The next entry is fetched first, since this one may be deleted below.
        REF* next = m_Subscribers.GetNextRefPtr(e);
        // An entry without a filter matches whatever data is given; a filtered one only its own
        // data value. It is deleted once no mask bits are left.
        if (e[0] == ref && (!e[1 + kSubFilter] || uint32_t(e[1 + kSubData]) == data)) {
            e[1 + kSubMask] &= ~REF(mask);
            if (uint32_t(e[1 + kSubMask]) == 0)
                m_Subscribers.DelRefPtr(e);
        }
        e = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Focus

void ZWINDOWS::SetFocusedControl(ZWINGROUP* control)
{
    // Null does not clear the focus; ReleaseFocusedControl does that.
    if (!control || control == m_pFocused)
        return;
    ZWINGROUP* old = m_pFocused;
    m_fFadePhase = 1.0f;
    // The old control's alphas must come back before m_pFocused changes and before BackupAlpha
    // reuses the one shared buffer.
    RestoreAlpha(old);
    Notify(ZWM_FOCUSLOST, uint32_t(control->GetRef()), 0, old);
    // Both controls are told while m_pFocused still holds the old one, and each receives the ref
    // of the other, or 0.
    Notify(ZWM_FOCUSRECEIVED, old ? uint32_t(old->GetRef()) : 0, 0, control);
    m_pFocused = control;
    BackupAlpha(control);
    // Sent without a target, so only subscribers learn of the change, and by then the new focus is
    // in place.
    Notify(ZWM_FOCUSCHANGED, old ? uint32_t(old->GetRef()) : 0, uint32_t(control->GetRef()), nullptr);
}

void ZWINDOWS::ReleaseFocusedControl(ZWINGROUP* control, bool moveToNext)
{
    if (!control || control != m_pFocused)
        return;
    // SetFocusedControl sends all the messages when there is a next control; without one the focus
    // is cleared below.
    if (moveToNext && m_pFocused->IsA<ZCONTROL>()) {
        if (ZWINGROUP* next = static_cast<ZCONTROL*>(m_pFocused)->GetNextFocus(ZCONTROL::FOCUS_Any)) {
            SetFocusedControl(next);
            return;
        }
    }
    ZWINGROUP* old = m_pFocused;
    Notify(ZWM_FOCUSLOST, 0, 0, old);
    m_pFocused = nullptr;
    Notify(ZWM_FOCUSCHANGED, 0, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Window stack

REF* ZWINDOWS::LiveEntryBefore(REF* entry)
{
    // A null entry starts the search at the top of the stack. Entries whose window no longer
    // exists are deleted on the way down, so the entry returned can be resolved and cast without
    // another check.
    REF* e = entry ? m_WindowStack.GetPrevRefPtr(entry) : m_WindowStack.LastEntry();
    while (e) {
        ZGEOM* w = WindowsGeom(e[0]);
        if (w && w->IsA<ZWINDOW>())
            return e;
        REF* prev = m_WindowStack.GetPrevRefPtr(e);
        m_WindowStack.DelRefPtr(e);
        e = prev;
    }
    return nullptr;
}

void ZWINDOWS::PushWindow(ZWINDOW* window)
{
    if (!window)
        return;
    REF* topEntry = LiveEntryBefore(nullptr);
    auto* top = topEntry ? static_cast<ZWINDOW*>(WindowsGeom(topEntry[0])) : nullptr;
    // The second data value tells the two kinds of close and open apart: 0 when a window is merely
    // covered or uncovered by another, 1 when it enters or leaves the stack. The first value is
    // the other window's ref, or 0.
    if (top)
        Notify(ZWM_WINDOWCLOSE, uint32_t(window->GetRef()), 0, top);
    m_WindowStack.AddEnd(REF(window->GetRef()));
    Notify(ZWM_WINDOWOPEN, top ? uint32_t(top->GetRef()) : 0, 1, window);
    ForceUpdateMouse();
}

void ZWINDOWS::PushWindow(unsigned long ref)
{
    ZGEOM* geom = WindowsGeom(ref);
    if (geom && geom->IsA<ZWINDOW>())
        PushWindow(static_cast<ZWINDOW*>(geom));
}

void ZWINDOWS::PopWindow()
{
    REF* topEntry = LiveEntryBefore(nullptr);
    if (!topEntry) {
        ForceUpdateMouse();
        return;
    }
    auto* top = static_cast<ZWINDOW*>(WindowsGeom(topEntry[0]));
    // The window below is looked up before the top entry is deleted, because the search starts
    // from that entry.
    REF* belowEntry = LiveEntryBefore(topEntry);
    m_WindowStack.DelRefPtr(topEntry);
    auto* below = belowEntry ? static_cast<ZWINDOW*>(WindowsGeom(belowEntry[0])) : nullptr;
    Notify(ZWM_WINDOWCLOSE, below ? uint32_t(below->GetRef()) : 0, 1, top);
    // The uncovered window is opened only after the top one has been told to close.
    if (below)
        Notify(ZWM_WINDOWOPEN, uint32_t(top->GetRef()), 0, below);
    ForceUpdateMouse();
}

// ---------------------------------------------------------------------------------------------
// Focus pulse and alphas

namespace {

// The fading window objects below a group, in walk order.
template <class F>
void ForFadingPieces(ZWINGROUP* group, F&& f)
{
    const ZBaseGeom* cursor = group->m_pBaseGeom;
    while (ZBaseGeom* r = group->RecurGetNext(&cursor)) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZWINOBJ>() &&
            (static_cast<ZWINOBJ*>(r->m_pGeom)->m_nFlags & ZWINOBJ::kFlagFades))
            f(static_cast<ZWINOBJ*>(r->m_pGeom));
    }
}

}  // namespace

void ZWINDOWS::FadeGroup(uint8_t alpha, ZWINGROUP* group)
{
    if (!group || !ControlFades(group))
        return;
    // The pulse and the reset in EnableFade both pass through here, so a group for which
    // ControlFades is false keeps its alphas in both cases.
    ForFadingPieces(group, [alpha](ZWINOBJ* o) { o->SetAlpha(alpha); });
}

void ZWINDOWS::EnableFade(bool on)
{
    if (on == m_bFadeOn)
        return;
    m_bFadeOn = on;
    // Switching off sets a fixed alpha of 254 and leaves the backup alone; switching on starts the
    // pulse at its dimmest point.
    if (!on)
        FadeGroup(254, m_pFocused);
    else
        m_fFadePhase = 1.0f;
}

int ZWINDOWS::UpdateAlpha()
{
    const float dt = g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
    const float k = g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 1.0f;
    // A stopped or reversed clock has no pulse step (the division would make NaN alphas).
    if (!(k > 0.0f))
        return -1;
    // The phase runs from 0 to 2, with alpha 250 at both ends and 50 at phase 1. Past 1 the step
    // is added twice, so brightening takes half as long as dimming. With k 1 and dt 0.125, phase
    // 0.5 moves to 0.75 and alpha 100, while phase 1.25 moves to 1.75 and alpha 200.
    float p = m_fFadePhase + 2.0f * dt / k;
    if (p > 1.0f)
        p += 2.0f * dt / k;
    m_fFadePhase = std::fmod(p, 2.0f);
    const int alpha = int(std::fabs(m_fFadePhase - 1.0f) * 200.0f + 50.0f) & 0xFF;
    FadeGroup(uint8_t(alpha), m_pFocused);
    return alpha;
}

void ZWINDOWS::BackupAlpha(ZWINGROUP* group)
{
    if (!group || !m_pFocused)
        return;
    // The buffer holds alphas by position only, so RestoreAlpha relies on the group having the
    // same fading pieces in the same order. Pieces beyond kMaxAlphaBackup are not saved and not
    // restored.
    m_nAlphaBackupCount = 0;
    ForFadingPieces(group, [this](ZWINOBJ* o) {
        if (m_nAlphaBackupCount < kMaxAlphaBackup)
            m_anAlphaBackup[m_nAlphaBackupCount++] = o->m_nAlpha;
    });
}

void ZWINDOWS::RestoreAlpha(ZWINGROUP* group)
{
    if (!group || !m_pFocused)
        return;
    int i = 0;
    ForFadingPieces(group, [this, &i](ZWINOBJ* o) {
        if (i < m_nAlphaBackupCount)
            o->SetAlpha(m_anAlphaBackup[i++]);
    });
}

// ---------------------------------------------------------------------------------------------
// Mouse and cameras

void ZWINDOWS::SetMouseDeltaPos(const float* delta)
{
    // Replaces the stored delta and does not add to it, so only the last call before UpdateMouse
    // counts.
    m_vMouseDelta[0] = delta[0];
    m_vMouseDelta[1] = delta[1];
}

void ZWINDOWS::GetMousePos(float* out) const
{
    out[0] = m_vMousePos[0];
    out[1] = m_vMousePos[1];
}

unsigned long ZWINDOWS::UpdateMouse()
{
    const bool moved = m_vMouseDelta[0] != 0.0f || m_vMouseDelta[1] != 0.0f;
    const float p[2] = {m_vMousePos[0] + m_vMouseDelta[0] * m_fMouseSpeed,
                        m_vMousePos[1] + m_vMouseDelta[1] * m_fMouseSpeed};
    // The delta is used up here, so one movement is applied once.
    m_vMouseDelta[0] = m_vMouseDelta[1] = 0.0f;
    // Without movement the last hit is returned and no new test is made, unless the force flag
    // asks for one, for instance because the windows changed under a resting pointer.
    if (!moved && !m_bForceMouseUpdate)
        return m_rLastHit;
    m_bForceMouseUpdate = false;
    return SetMousePos(p);
}

unsigned long ZWINDOWS::MouseHitAt(const float* position)
{
    const float w = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    const float h = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    const float x = position[0], y = position[1];
    unsigned long hit = 0;
    // All cameras are tried, and a later one in the list replaces an earlier hit.
    for (REF* e = m_Cameras.FirstEntry(); e; e = m_Cameras.GetNextRefPtr(e)) {
        ZGEOM* geom = WindowsGeom(e[0]);
        if (!geom || !geom->IsA<ZCAMERA>())
            continue;
        auto* camera = static_cast<ZCAMERA*>(geom);
        float vp[4];
        camera->GetViewport(vp);
        // The viewport is given in fractions of the screen with y counted from the bottom, the
        // mouse in pixels from the top. A viewport at y 0 with height 0.5 on 448 lines accepts y
        // from 224 to 448.
        if (!(vp[0] * w <= x && x <= (vp[0] + vp[2]) * w && (1.0f - vp[1] - vp[3]) * h <= y &&
              y <= (1.0f - vp[1]) * h))
            continue;
        // While the mouse is captured, the search is limited to the capturing object, whichever
        // camera covers the position.
        ZGEOM* root = m_pMouseCapture ? m_pMouseCapture : camera->GetCameraRoot();
        if (!root || !root->IsA<ZWINGROUP>())
            continue;
        // The camera's position relative to its root, turned round, then moved by the mouse.
        float p[3];
        camera->GetWorldPosition(p);
        float rootPos[3];
        root->GetWorldPosition(rootPos);
        for (int i = 0; i < 3; ++i)
            p[i] = -(p[i] - rootPos[i]);
        // Moves the root against the mouse, so the hit test can look at the origin. With the
        // camera at its root and a full viewport 512 wide, x 300 gives -44.
        p[0] -= x - vp[2] * w / 2.0f;
        p[1] -= y - vp[3] * h / 2.0f;
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        ZCameraSpace space;
        space = *camera;
        SMouseColi coli;
        coli.m_pCamera = camera;
        coli.m_pSpace = &space;
        static_cast<ZWINGROUP*>(root)->GetMouseColi(&coli, p, identity);
        if (coli.m_rHit)
            hit = coli.m_rHit;
    }
    return hit;
}

unsigned long ZWINDOWS::SetMousePos(const float* position)
{
    const float w = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    const float h = g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    // The position is kept within the screen, both edges included.
    m_vMousePos[0] = std::fmin(std::fmax(position[0], 0.0f), w);
    m_vMousePos[1] = std::fmin(std::fmax(position[1], 0.0f), h);
    ZGEOM* pointer = WindowsGeom(m_rPointer);
    if (m_vMousePos[0] != m_vLastPointerPos[0] || m_vMousePos[1] != m_vLastPointerPos[1]) {
        m_vLastPointerPos[0] = m_vMousePos[0];
        m_vLastPointerPos[1] = m_vMousePos[1];
        if (pointer) {
            // The pointer is drawn on whole pixels and at least 4 pixels short of the right and
            // bottom edges: x 512 on a 512 screen draws at 508. The hit test below uses the
            // unadjusted position.
            const float at[3] = {std::floor(std::fmin(w - 4.0f, m_vMousePos[0] + 0.5f)),
                                 std::floor(std::fmin(h - 4.0f, m_vMousePos[1] + 0.5f)), 1.0f};
            pointer->SetPos(at);
        }
    }
    // Tested even when the position is the same, as the objects under it may have moved. Without a
    // pointer object nothing is ever hit.
    m_rLastHit = pointer ? MouseHitAt(m_vMousePos) : 0;
    return m_rLastHit;
}

void ZWINDOWS::SetShowMouse(bool)
{
    if (ZGEOM* pointer = WindowsGeom(m_rPointer))
        pointer->Hide(true);
    m_bPointerShown = false;
}

void ZWINDOWS::AddCamera(ZCAMERA* camera)
{
    if (!camera || m_Cameras.Exists(REF(camera->GetRef())))
        return;
    // The negated priority is the sort key, and MouseHitAt depends on the resulting order. The key
    // is taken once, so a later change of the camera's priority does not move it.
    m_Cameras.AddSort(REF(camera->GetRef()), -float(camera->m_iPriority), 1);
}

void ZWINDOWS::RemoveCamera(ZCAMERA* camera)
{
    if (!camera)
        return;
    for (REF* e = m_Cameras.FirstEntry(); e; e = m_Cameras.GetNextRefPtr(e)) {
        if (e[0] == REF(camera->GetRef())) {
            m_Cameras.DelRefPtr(e);
            // The walk must end here, since the entry it stands on has just been deleted.
            return;
        }
    }
}

void ZWINDOWS::SetUseZBuffer(bool on)
{
    // Stored even without a camera, so that ClassInit can apply it later.
    m_bUseZBuffer = on;
    if (!m_pMainCamera)
        return;
    m_pMainCamera->m_lClearType = m_bClearScreen ? 0 : 5;
    // The flag 0x8000 needs both conditions, the z-buffer on and screen clearing off, which is why
    // SetClearScreen calls this method too.
    if (on && !m_bClearScreen)
        m_pMainCamera->m_lFlags |= 0x8000u;
    else
        m_pMainCamera->m_lFlags &= ~0x8000u;
}

bool ZWINDOWS::SetClearScreen(bool on)
{
    const bool previous = m_bClearScreen;
    m_bClearScreen = on;
    SetUseZBuffer(m_bUseZBuffer);
    // Returns the old setting so that a caller can put it back.
    return previous;
}

// Packs red, green and blue into one word: 255, 128, 0 becomes 0xFF8000. Each part must lie
// between 0 and 255 or it spills into its neighbour.
void ZWINDOWS::SetBackColor(int r, int g, int b) { SetBackColor(uint32_t((r << 16) | (g << 8) | b)); }

void ZWINDOWS::SetBackColor(uint32_t colour)
{
    if (m_pMainCamera)
        m_pMainCamera->SetBackColor(int(colour));
}

void ZWINDOWS::SetGfxHandler(ZWINGROUP* handler)
{
    // The manager owns a handler set this way and deletes it when another replaces it; setting the
    // same one again keeps it alive.
    if (m_pGfxHandler && m_pGfxHandler != handler)
        m_pGfxHandler->Delete();
    m_pGfxHandler = handler;
}
