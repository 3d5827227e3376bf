/*
 * Routes window messages to handlers and turns pointer, key and focus events into one current
 * state per control. WndMessage unpacks a message and calls the matching handler; handlers change
 * state through SetState, which sends a notice and then shows, hides or recolours the child
 * objects. Focus itself belongs to the window system, which the control asks to move or release
 * it. A disabled control ignores the pointer, clicks and focus changes. ClassInit2 must run before
 * the state graphics can be relied on, as it gathers which states have graphics.
 */
#include "game/gui/toolkit/control.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiwindows.h"

#include <cstring>
#include <vector>

KVN_GEOM_CLASS_DEFINE(ZCONTROL, ZCONTROL::kClass, "ZWINGROUP")

namespace {

const bool s_bControlRegistered = ZRegisterGeomClass<ZCONTROL>();

using RTP::kAccessor;
using RTP::kMember;
constexpr unsigned kSave = RTP::kSaveStream;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kBoth = RTP::kSceneStream | RTP::kSaveStream;

// The focus links and the state colours are one property each.
template <int I>
void GetFocusLink(ZCONTROL& o, ZGEOMREF& value) { value = o.m_arFocus[I]; }
template <int I>
void SetFocusLink(ZCONTROL& o, const ZGEOMREF& value) { o.m_arFocus[I] = value; }
template <int I>
void GetStateColour(ZCONTROL& o, uint32_t& value) { value = o.m_alStateColours[I]; }
template <int I>
void SetStateColour(ZCONTROL& o, const uint32_t& value) { o.m_alStateColours[I] = value; }

// In list order, linked from the last.
const RTP::ZPropertyBase s_Visible = {nullptr, nullptr, kScene,
                                      kAccessor<ZCONTROL::GetVisibleProperty, ZCONTROL::SetVisibleProperty>};
const RTP::ZPropertyBase s_Disabled = {&s_Visible, nullptr, kScene,
                                       kAccessor<ZCONTROL::GetDisabledProperty, ZCONTROL::SetDisabledProperty>};
// The index of each colour is its state's place in the kStates table of StateColour, so the two
// must keep the same order.
const RTP::ZPropertyBase s_Colour5 = {&s_Disabled, nullptr, kScene, kAccessor<GetStateColour<5>, SetStateColour<5>>};
const RTP::ZPropertyBase s_Colour4 = {&s_Colour5, nullptr, kScene, kAccessor<GetStateColour<4>, SetStateColour<4>>};
const RTP::ZPropertyBase s_Colour3 = {&s_Colour4, nullptr, kScene, kAccessor<GetStateColour<3>, SetStateColour<3>>};
const RTP::ZPropertyBase s_Colour2 = {&s_Colour3, nullptr, kScene, kAccessor<GetStateColour<2>, SetStateColour<2>>};
const RTP::ZPropertyBase s_Colour1 = {&s_Colour2, nullptr, kScene, kAccessor<GetStateColour<1>, SetStateColour<1>>};
const RTP::ZPropertyBase s_Colour0 = {&s_Colour1, nullptr, kScene, kAccessor<GetStateColour<0>, SetStateColour<0>>};
const RTP::ZPropertyBase s_ColourMode = {&s_Colour0, nullptr, kScene, kMember<&ZCONTROL::m_bStateColours>};
const RTP::ZPropertyBase s_Notify = {&s_ColourMode, nullptr, kSave, kMember<&ZCONTROL::m_bNotify>};
const RTP::ZPropertyBase s_FocusDown = {&s_Notify, nullptr, kBoth, kAccessor<GetFocusLink<3>, SetFocusLink<3>>};
const RTP::ZPropertyBase s_FocusUp = {&s_FocusDown, nullptr, kBoth, kAccessor<GetFocusLink<2>, SetFocusLink<2>>};
const RTP::ZPropertyBase s_FocusRight = {&s_FocusUp, nullptr, kBoth, kAccessor<GetFocusLink<1>, SetFocusLink<1>>};
const RTP::ZPropertyBase s_FocusLeft = {&s_FocusRight, nullptr, kBoth, kAccessor<GetFocusLink<0>, SetFocusLink<0>>};
const RTP::ZPropertyBase s_Available = {&s_FocusLeft, nullptr, kSave, kMember<&ZCONTROL::m_lAvailableStates>};
// Saves hold the whole state and flag words, while the scene stream sets the visible and disabled
// flags one at a time.
const RTP::ZPropertyBase s_State = {&s_Available, nullptr, kSave, kMember<&ZCONTROL::m_lState>};
const RTP::ZPropertyBase s_Flags = {&s_State, nullptr, kSave, kMember<&ZCONTROL::m_lFlags>};
const RTP::ZPropertyBase s_ControlId = {&s_Flags, nullptr, kBoth, kMember<&ZCONTROL::m_iControlId>};
const RTP::ZPropertyBase s_Reserved = {&s_ControlId, nullptr, kSave, kMember<&ZCONTROL::m_lReserved>};
const RTP::ZPropertyBase s_Owner = {&s_Reserved, nullptr, kSave, kMember<&ZCONTROL::m_rOwner>};

bool ControlIsOfClass(const ZGEOM* geom, unsigned classNumber)
{
    // The class is found by its number at run time, so this code needs no header for it. A number
    // that is not registered gives false; geom must not be null.
    const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(classNumber);
    return info && info->m_pId && info->m_pMask && geom->IsA(*info->m_pId, *info->m_pMask);
}

ZCONTROL* ControlAt(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZCONTROL>() ? static_cast<ZCONTROL*>(geom) : nullptr;
}

float AsFloat(uint32_t bits)
{
    float f;
    // The bits are copied, not converted: 0x3F800000 becomes 1.0.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

const RTP::ZPropertyInfo ZCONTROL::Info = {&s_Owner, &ZWINGROUP::Info, "ZCONTROL"};

void ZCONTROL::SetDisabledProperty(ZCONTROL& o, const bool& value)
{
    // Only the flag changes here; ClassInit2 reads it and calls Disable, which sets the matching
    // state.
    o.m_lFlags = value ? (o.m_lFlags | kFlagDisabled) : (o.m_lFlags & ~kFlagDisabled);
}

void ZCONTROL::SetVisibleProperty(ZCONTROL& o, const bool& value)
{
    o.m_lFlags = value ? (o.m_lFlags | kFlagVisible) : (o.m_lFlags & ~kFlagVisible);
}

ZWINGROUP* ZCONTROL::Owner() const
{
    // The owner is kept as a reference and resolved on each call; a reference of 0 or to something
    // other than a window group gives null.
    ZGEOM* geom = m_rOwner ? RefToPtr(m_rOwner) : nullptr;
    return geom && geom->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(geom) : nullptr;
}

int ZCONTROL::WndMessage(ZWMEVENT* e)
{
    // The two data words are read as floats for mouse moves and clicks, where they form a pair;
    // the other messages take them from the event in their own form.
    const float pair[2] = {AsFloat(e->m_lData1), AsFloat(e->m_lData2)};
    switch (e->m_lMessage) {
    case ZWM_COMMAND:
        return OnCommand(e->m_lData1);
    case ZWM_MOUSEMOVE:
        return OnMouseMove(pair);
    case ZWM_KEYDOWN:
        // OnKeyPress runs only if OnKeyDown did not handle the key. A repeat skips OnKeyDown, so
        // holding ZW_SELECT does not click again through it.
        return OnKeyDown(e->m_lData1) || OnKeyPress(e->m_lData1);
    case ZWM_REPEAT:
        return OnKeyRepeat(e->m_lData1) || OnKeyPress(e->m_lData1);
    case ZWM_KEYUP:
        return OnKeyUp(e->m_lData1);
    case ZWM_FOCUSRECEIVED:
        return OnFocusReceived(e->m_lData1);
    case ZWM_FOCUSLOST:
        return OnFocusLost(e->m_lData1);
    case ZWM_CLICK:
        return OnClick(pair, e->m_rTarget ? RefToPtr(e->m_rTarget) : nullptr);
    case ZWM_SLIDERCHANGE:
        return OnSliderChange(e->m_lData1, e->m_lData2);
    case ZWM_SCROLLBARCHANGE:
        return OnScrollbarChange(e->m_lData1, AsFloat(e->m_lData2));
    case ZWM_FOCUSCHANGED:
        return OnFocusChanged(e->m_lData1, e->m_lData2);
    case ZWM_STATECHANGED:
        return OnStateChanged(e->m_lData1, e->m_lData2);
    default:
        return ZWINGROUP::WndMessage(e);
    }
}

// ---------------------------------------------------------------------------------------------
// States and their graphics

uint32_t ZCONTROL::StateColour(uint32_t state) const
{
    static constexpr uint32_t kStates[6] = {kNormal, kHover, kFocused, kPushed, kDisabled, kChecked};
    for (int i = 0; i < 6; ++i) {
        // The match is exact: a state made of several bits finds no entry and gets
        // kOtherStateColour.
        if (state == kStates[i])
            return m_alStateColours[i];
    }
    return kOtherStateColour;
}

void HideNonStateObject(uint32_t state, ZGEOM* child)
{
    if (!child || !child->IsA<ZWINOBJ>())
        return;
    const uint8_t type = static_cast<ZWINOBJ*>(child)->m_nType;
    // A child is shown if it shares a bit with the state or carries 0x80. Type 0x05 is visible in
    // state 0x04 and hidden in state 0x02; type 0 is always hidden.
    child->Hide((type & state) == 0 && (type & 0x80) == 0);
}

void ZCONTROL::SetState(uint32_t state)
{
    // Setting the same state again sends no notice and leaves the graphics alone.
    if (state == m_lState)
        return;
    if (ZWINDOWS* windows = GetSystem())
        windows->Notify(ZWM_STATECHANGED, uint32_t(GetRef()), state, nullptr);
    m_lState = state;
    // A state for which no child has a graphic is drawn as kNormal, though m_lState keeps the real
    // state.
    UpdateStateGraphics((m_lAvailableStates & state) ? state : kNormal);
}

void ZCONTROL::UpdateStateGraphics(uint32_t state)
{
    // With no flag set the control is neither visible nor disabled, so its children are left as
    // they are.
    if (m_lFlags == 0)
        return;
    for (ZBaseGeom* r = m_pLastChild; r; r = r->GetPrev()) {
        ZGEOM* child = r->m_pGeom;
        // Child groups are skipped, so nested controls do not follow this control's state.
        if (!child || child->IsA<ZGROUP>())
            continue;
        // In the state-colour mode a text line takes the state's colour, unless it belongs to
        // every state (type exactly 0x80): that one follows the state rule as any sprite does.
        if (m_bStateColours && child->IsA<ZCHAROBJ>() && static_cast<ZCHAROBJ*>(child)->m_nType != 0x80)
            static_cast<ZCHAROBJ*>(child)->SetColor(StateColour(state));
        else
            HideNonStateObject(state, child);
    }
}

void ZCONTROL::Enable()
{
    // Only a control in kDisabled is changed, so calling this on an enabled one does not disturb a
    // focused or checked state.
    if (m_lState != kDisabled)
        return;
    m_lFlags &= ~kFlagDisabled;
    SetState(kNormal);
}

void ZCONTROL::Disable()
{
    if (m_lState == kDisabled)
        return;
    m_lFlags |= kFlagDisabled;
    SetState(kDisabled);
    if (ZWINDOWS* windows = GetSystem())
        windows->ReleaseFocusedControl(this, true);
}

void ZCONTROL::Hide(bool hide)
{
    ZWINDOWS* windows = GetSystem();
    // A hidden control must not keep the focus, so it is given up before the base class hides it.
    if (hide && windows)
        windows->ReleaseFocusedControl(this, true);
    ZWINGROUP::Hide(hide);
    // The flag is kept in step with the actual visibility, since UpdateStateGraphics tests the
    // flags.
    m_lFlags = hide ? (m_lFlags & ~kFlagVisible) : (m_lFlags | kFlagVisible);
}

void ZCONTROL::HideRecursive(bool hide)
{
    ZWINDOWS* windows = GetSystem();
    if (hide && windows)
        windows->ReleaseFocusedControl(this, true);
    ZWINGROUP::HideRecursive(hide);
    m_lFlags = hide ? (m_lFlags & ~kFlagVisible) : (m_lFlags | kFlagVisible);
}

// ---------------------------------------------------------------------------------------------
// Pointer, keys and focus

void ZCONTROL::MouseEnter(bool)
{
    if (IsDisabled())
        return;
    GrabFocus();
    // If taking the focus has already set kFocused, this call finds the state unchanged and sends
    // no second notice.
    SetState(kFocused);
}

void ZCONTROL::Push(bool)
{
    if (IsDisabled())
        return;
    // kPushed is only passed through here, long enough for its notice and graphics; the control
    // ends in kFocused.
    SetState(kPushed);
    GrabFocus();
    SetState(kFocused);
}

void ZCONTROL::Release()
{
    if (!IsDisabled())
        SetState(kNormal);
}

void ZCONTROL::Click()
{
    if (IsDisabled())
        return;
    if (ZWINDOWS* windows = GetSystem())
        windows->Notify(ZWM_COMMAND, uint32_t(m_iControlId), 0, Owner());
}

void ZCONTROL::GrabFocus()
{
    if (ZWINDOWS* windows = GetSystem())
        windows->SetFocusedControl(this);
}

ZCONTROL* ZCONTROL::GetNextFocus(int move)
{
    if (move == FOCUS_Any) {
        // Any direction means the first link that leads somewhere, tried in this order.
        for (int m : {FOCUS_Down, FOCUS_Right, FOCUS_Up, FOCUS_Left}) {
            if (ZCONTROL* next = GetNextFocus(m))
                return next;
        }
        return nullptr;
    }
    if (move < FOCUS_Left || move > FOCUS_Down)
        return nullptr;
    // The chain is followed past disabled controls; one that comes round again ends it.
    std::vector<ZCONTROL*> seen;
    // With links A to B to C to B, where B and C are disabled, B and C are recorded in turn;
    // meeting B again returns null instead of looping for ever. The starting control is not
    // recorded, so a chain may lead back to it.
    ZCONTROL* at = this;
    for (;;) {
        // Moves count from one and the links from zero, hence the subtraction; the range check
        // above keeps the index inside the array.
        ZCONTROL* next = ControlAt(at->m_arFocus[move - 1]);
        // A control linked to itself is returned at once, even if disabled, as following it would
        // lead nowhere new.
        if (!next || next == at || !(next->m_lFlags & kFlagDisabled))
            return next;
        for (ZCONTROL* s : seen) {
            if (s == next)
                return nullptr;
        }
        seen.push_back(next);
        at = next;
    }
}

void ZCONTROL::SetNextFocus(ZCONTROL* control, int move)
{
    // A null control or a move out of range leaves the link as it was, so this cannot clear one.
    if (control && move >= FOCUS_Left && move <= FOCUS_Down)
        m_arFocus[move - 1] = control->GetRef();
}

bool ZCONTROL::OnKeyDown(uint32_t key)
{
    if (key != uint32_t(ZW_SELECT))
        return false;
    Click();
    return true;
}

bool ZCONTROL::OnKeyPress(uint32_t key)
{
    int move = 0;
    switch (key) {
    case ZW_DOWN: move = FOCUS_Down; break;
    case ZW_UP: move = FOCUS_Up; break;
    case ZW_LEFT: move = FOCUS_Left; break;
    case ZW_RIGHT: move = FOCUS_Right; break;
    default: return false;
    }
    ZCONTROL* next = GetNextFocus(move);
    ZWINDOWS* windows = GetSystem();
    // The sound plays only if there is a control to move to; without one the arrow key does
    // nothing.
    if (next && windows) {
        windows->SetFocusedControl(next);
        ControlMenuSound(4, true);
    }
    // False even after the focus has moved, so WndMessage does not report the arrow key as
    // handled.
    return false;
}

bool ZCONTROL::OnFocusReceived(uint32_t)
{
    if (!IsDisabled())
        SetState(kFocused);
    return false;
}

bool ZCONTROL::OnFocusLost(uint32_t)
{
    // The check keeps kDisabled in place when a disabled control loses the focus.
    if (!IsDisabled())
        SetState(kNormal);
    return false;
}

bool ZCONTROL::OnClick(const float*, ZGEOM*)
{
    Click();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Class set-up

void ZCONTROL::CopyData(const ZGEOM* source)
{
    ZWINGROUP::CopyData(source);
    if (source && source->IsA<ZCONTROL>()) {
        // Flags and state are copied as plain values, without a notice or a change of graphics.
        m_lFlags = static_cast<const ZCONTROL*>(source)->m_lFlags;
        m_lState = static_cast<const ZCONTROL*>(source)->m_lState;
    }
}

void ZCONTROL::ClassInit()
{
    ZWINGROUP::ClassInit();
    ZGEOM* parent = ParentGroup();
    // The parent group becomes the owner that Click sends its command to; without a parent the
    // reference is 0.
    m_rOwner = parent ? parent->GetRef() : 0;
}

void ZCONTROL::ClassInit2()
{
    ZWINGROUP::ClassInit2();
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        // The types of the direct children are merged, so a bit is set once at least one child has
        // a graphic for that state.
        if (r->m_pGeom && !r->m_pGeom->IsA<ZGROUP>() && r->m_pGeom->IsA<ZWINOBJ>())
            m_lAvailableStates |= static_cast<ZWINOBJ*>(r->m_pGeom)->m_nType;
    }
    if (m_bStateColours)
        m_lAvailableStates = 0x3F;
    Hide(!(m_lFlags & kFlagVisible));
    if (m_lFlags & kFlagDisabled)
        Disable();
    else
        Enable();
    const uint32_t state = m_lState;
    // Cleared first so that SetState does not take the state for unchanged and return; the first
    // notice and graphics depend on this, and on the available states being gathered above.
    m_lState = 0;
    SetState(state);
}

bool ControlFades(const ZGEOM* group)
{
    // Buttons and scrollbars are recognised by class number; a null group gives false, which also
    // protects ControlIsOfClass.
    return group && (ControlIsOfClass(group, ZCONTROL::kButtonClass) || ControlIsOfClass(group, ZCONTROL::kScrollbarClass));
}
