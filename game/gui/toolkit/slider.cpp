/*
 * Keeps the slider's position as a fraction from 0 to 1 and derives both the knob's pixel and the
 * integer value from it. ClassInit finds the knob and track among the children, subscribes to the
 * knob's state and sizes the slider. Drags and arrow keys go through UpdateSlidePos, and SetValue
 * sets the fraction directly; both end in Update, which moves the knob and may notify the owner.
 * The number of steps affects only how far a key press goes, not where a drag can stop.
 */
#include "game/gui/toolkit/slider.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiwindows.h"

#include <algorithm>

KVN_GEOM_CLASS_DEFINE(ZSlider, ZSlider::kClass, "ZCONTROL")

namespace {

const bool s_bSliderRegistered = ZRegisterGeomClass<ZSlider>();

using RTP::kAccessor;
using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;
constexpr unsigned kBoth = RTP::kSceneStream | RTP::kSaveStream;
constexpr float kSubscriberWeight = 10.0f;
// Key down and key press of the left and right keys.
constexpr uint32_t kKeyMessages = ZWM_KEYDOWN | ZWM_REPEAT;

// The entries form a chain that starts at s_Min, the head given to Info, and ends here, so a new
// property has to be linked in. The width has two entries: an integer through accessors for scene
// streams, and the stored float, s_WidthValue, for save streams.
const RTP::ZPropertyBase s_Width = {nullptr, nullptr, kScene,
                                    kAccessor<ZSlider::GetWidthProperty, ZSlider::SetWidthProperty>};
const RTP::ZPropertyBase s_Anchor = {&s_Width, nullptr, kSave, kMember<&ZSlider::m_fAnchor>};
const RTP::ZPropertyBase s_Texts = {&s_Anchor, nullptr, kBoth, kMember<&ZSlider::m_ExtraTexts>};
const RTP::ZPropertyBase s_Track = {&s_Texts, nullptr, kSave, kMember<&ZSlider::m_rTrack>};
const RTP::ZPropertyBase s_Knob = {&s_Track, nullptr, kBoth, kMember<&ZSlider::m_rKnob>};
const RTP::ZPropertyBase s_WidthValue = {&s_Knob, nullptr, kSave, kMember<&ZSlider::m_fWidth>};
const RTP::ZPropertyBase s_Position = {&s_WidthValue, nullptr, kSave, kMember<&ZSlider::m_fPosition>};
const RTP::ZPropertyBase s_Step = {&s_Position, nullptr, kSave, kMember<&ZSlider::m_fStep>};
const RTP::ZPropertyBase s_KnobSize = {&s_Step, nullptr, kScene, kMember<&ZSlider::m_iKnobSize>};
const RTP::ZPropertyBase s_Steps = {&s_KnobSize, nullptr, kBoth, kMember<&ZSlider::m_iSteps>};
const RTP::ZPropertyBase s_Max = {&s_Steps, nullptr, kBoth, kMember<&ZSlider::m_iMax>};
const RTP::ZPropertyBase s_Min = {&s_Max, nullptr, kBoth, kMember<&ZSlider::m_iMin>};

}  // namespace

const RTP::ZPropertyInfo ZSlider::Info = {&s_Min, &ZCONTROL::Info, "ZSlider"};

ZGEOM* ZSlider::Knob() const { return m_rKnob ? RefToPtr(m_rKnob) : nullptr; }

void ZSlider::CopyData(const ZGEOM* source)
{
    // Only the step count is taken over here; m_fStep is worked out from it when ClassInit calls
    // SetSliderSize.
    ZCONTROL::CopyData(source);
    if (source && source->IsA<ZSlider>())
        m_iSteps = static_cast<const ZSlider*>(source)->m_iSteps;
}

void ZSlider::ClassInit()
{
    ZCONTROL::ClassInit();
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        ZGEOM* child = r->m_pGeom;
        if (!child)
            continue;
        // A knob or track that is already set is kept; otherwise the first matching child is
        // taken.
        if (!m_rKnob && child->IsA<ZBUTTON>())
            m_rKnob = child->GetRef();
        if (!m_rTrack && child->IsA<ZCUSTOMFRAME>() && static_cast<ZCUSTOMFRAME*>(child)->m_nType == 0x80)
            m_rTrack = child->GetRef();
    }
    ZWINDOWS* windows = GetSystem();
    if (windows && m_rKnob)
        windows->AddSubscriber(ZWM_STATECHANGED, uint32_t(m_rKnob), this, kSubscriberWeight, true);
    SetSliderSize(m_fWidth);
}

void ZSlider::SetSliderSize(float width)
{
    m_fWidth = width;
    ZGEOM* track = m_rTrack ? RefToPtr(m_rTrack) : nullptr;
    if (track && track->IsA<ZCUSTOMFRAME>()) {
        auto* frame = static_cast<ZCUSTOMFRAME*>(track);
        int w = 0, h = 0;
        // Read first so that the track keeps its height and only its width changes.
        frame->GetOuterSize(w, h);
        frame->SetOuterSize(int(width), h);
    }
    SetSteps(m_iSteps);
    // Goes back to value 0 without a message. When the range does not contain 0 the call is
    // refused, and the fraction and the knob stay as they were.
    SetValue(0, false);
}

void ZSlider::SetRange(int minimum, int maximum)
{
    m_iMin = minimum;
    m_iMax = maximum;
    // Both ends count, so 0 to 10 has 11 steps of 0.1. The fraction is kept and the value follows
    // the new range: 0.5 reads 5 in 0 to 10 and 10 in 0 to 20.
    SetSteps(maximum - minimum + 1);
    Update(false);
}

void ZSlider::SetSteps(int steps)
{
    m_iSteps = steps;
    m_fStep = steps > 1 ? 1.0f / float(steps - 1) : 0.0f;
}

int ZSlider::GetValue() const
{
    // The conversion cuts off decimals, so the small addition lifts results that rounding left
    // just under a whole number: 6.99995 becomes about 7.00007 and reads 7 instead of 6.
    return int(m_fPosition * float(m_iMax - m_iMin) + float(m_iMin) + 1.0f / 8192.0f);
}

bool ZSlider::SetValue(int value, bool notify)
{
    if (value < m_iMin || value > m_iMax)
        return false;
    // A range of a single value would divide by zero, so its position is 0.
    m_fPosition = m_iMax > m_iMin ? float(value - m_iMin) / float(m_iMax - m_iMin) : 0.0f;
    Update(notify);
    return true;
}

void ZSlider::UpdateSlidePos(float delta)
{
    if (delta == 0.0f)
        return;
    m_fPosition = std::clamp(m_fPosition + delta, 0.0f, 1.0f);
    Update(true);
}

void ZSlider::Update(bool notify)
{
    ZGEOM* knob = Knob();
    if (!knob)
        return;
    float at[3];
    knob->GetPos(at);
    // The knob's left edge travels the width less the knob, in whole pixels: width 200, knob 20
    // and position 0.5 give 90.
    const float x = float(int(m_fPosition * (m_fWidth - float(m_iKnobSize))));
    // A change too small to move the knob by a pixel ends here without a message, although the
    // fraction has already changed. After a drag, OnStateChanged sends the value once more.
    if (at[0] == x)
        return;
    at[0] = x;
    knob->SetPos(at);
    if (notify)
        NotifyChange();
}

void ZSlider::NotifyChange()
{
    if (ZWINDOWS* windows = GetSystem())
        windows->Notify(ZWM_SLIDERCHANGE, uint32_t(GetRef()), uint32_t(GetValue()), Owner());
}

void ZSlider::SetState(uint32_t state)
{
    ZCONTROL::SetState(state);
    // Child controls, the knob among them, take the same state, so the parts change together.
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next()) {
        if (r->m_pGeom && r->m_pGeom->IsA<ZCONTROL>())
            static_cast<ZCONTROL*>(r->m_pGeom)->SetState(state);
    }
}

bool ZSlider::OnStateChanged(uint32_t sender, uint32_t state)
{
    ZWINDOWS* windows = GetSystem();
    if (!m_rKnob || sender != uint32_t(m_rKnob) || !windows)
        return false;
    switch (state) {
    case kNormal:
        windows->RemoveSubscriber(kKeyMessages, ZW_LEFT, this);
        windows->RemoveSubscriber(kKeyMessages, ZW_RIGHT, this);
        // The flag is set by the push itself, so letting go sends one message even when the value
        // is the same as before.
        if (m_bChangedWhileDragging) {
            m_bChangedWhileDragging = false;
            NotifyChange();
        }
        break;
    case kPushed:
    case kFocused:
        // Only a push sets the drag anchor; focus alone just brings in the arrow keys.
        if (state == kPushed) {
            float mouse[2];
            windows->GetMousePos(mouse);
            m_fAnchor = mouse[0];
            m_bChangedWhileDragging = true;
        }
        windows->AddSubscriber(kKeyMessages, ZW_LEFT, this, kSubscriberWeight, true);
        windows->AddSubscriber(kKeyMessages, ZW_RIGHT, this, kSubscriberWeight, true);
        break;
    default:
        break;
    }
    return false;
}

bool ZSlider::OnMouseMove(const float* position)
{
    ZWINDOWS* windows = GetSystem();
    ZGEOM* knob = Knob();
    // A slider without width has nowhere to go.
    if (!windows || !knob || windows->GetFocusedControl() != knob || m_fWidth <= 0.0f)
        return false;
    const float old = m_fPosition;
    UpdateSlidePos((position[0] - m_fAnchor) / m_fWidth);
    // The anchor advances only by the movement that was applied. At width 200 and position 0.95, a
    // pointer 20 to the right reaches 1.0 and moves the anchor by 10; the pointer must come back
    // those 10 before the knob leaves the end.
    m_fAnchor += (m_fPosition - old) * m_fWidth;
    return false;
}

bool ZSlider::OnKeyPress(uint32_t key)
{
    if (key == uint32_t(ZW_RIGHT)) {
        // With fewer than two steps m_fStep is 0 and nothing moves, but the key still counts as
        // handled.
        UpdateSlidePos(m_fStep);
        return true;
    }
    if (key == uint32_t(ZW_LEFT)) {
        UpdateSlidePos(-m_fStep);
        return true;
    }
    return ZCONTROL::OnKeyPress(key);
}

void ZSlider::SetExtraText(const char* text)
{
    if (!text)
        return;
    // Runs from the end because entries are removed on the way; counting up could skip the one
    // after a removed entry.
    for (int i = m_ExtraTexts.Count() - 1; i >= 0; --i) {
        const REF ref = m_ExtraTexts.GetRefNr(i);
        ZGEOM* geom = ref ? RefToPtr(ref) : nullptr;
        if (!geom || !geom->IsA<ZCHAROBJ>()) {
            m_ExtraTexts.Remove(ref);
            continue;
        }
        auto* line = static_cast<ZCHAROBJ*>(geom);
        // A leading percent sign marks literal text, so "%50" shows "50"; anything else is handed
        // on as a text id.
        if (text[0] == '%')
            line->SetText(text + 1);
        else
            line->SetTextId("", text);
    }
}

void ZSlider::AddExtraText(ZGEOM* geom)
{
    if (geom)
        m_ExtraTexts.Add(REF(geom->GetRef()));
}
