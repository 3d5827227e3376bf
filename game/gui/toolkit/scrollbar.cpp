/*
 * Keeps the slider's travel in pixels from the start of the bar and converts it to a fraction only
 * at SetPosition and GetPosition. A push of the button starts a drag and subscribes to mouse
 * moves; another state of the button ends both. During a drag OnMouseMove feeds pointer
 * differences to UpdateBarPos, which moves the button through Update, and then notifies the owner.
 * SetSliderButton must have run first, since it measures the button and subscribes to its state.
 */
#include "game/gui/toolkit/scrollbar.h"

#include "engine/scene/classregistry.h"
#include "game/gui/toolkit/guiwindows.h"

#include <algorithm>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZScrollbar, ZScrollbar::kClass, "ZCONTROL")

namespace {

const bool s_bScrollbarRegistered = ZRegisterGeomClass<ZScrollbar>();
constexpr float kSubscriberWeight = 10.0f;

// Carries the position through an integer message argument bit for bit, so 0.5 goes out as
// 0x3F000000 and the receiver has to copy the bits back into a float.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

void ZScrollbar::CopyBarTo(ZGEOM* copy) const
{
    if (!copy || !copy->IsA<ZScrollbar>())
        return;
    auto* bar = static_cast<ZScrollbar*>(copy);
    bar->m_iAxis = m_iAxis;
    bar->m_rButton = m_rButton;
    bar->m_fPosition = m_fPosition;
    bar->m_iBarSize = m_iBarSize;
    bar->m_iButtonOffset = m_iButtonOffset;
}

ZGEOM* ZScrollbar::Duplicate(ZGROUP* group, const char* name, bool recursive)
{
    ZGEOM* copy = ZCONTROL::Duplicate(group, name, recursive);
    CopyBarTo(copy);
    return copy;
}

ZGEOM* ZScrollbar::DuplicateToResource(ZGROUP* group, unsigned resourceId, const char* name, bool recursive)
{
    ZGEOM* copy = ZCONTROL::DuplicateToResource(group, resourceId, name, recursive);
    CopyBarTo(copy);
    return copy;
}

void ZScrollbar::ClassInit2()
{
    ZCONTROL::ClassInit2();
    // Passing the stored reference back in measures the button and subscribes to it, which a
    // reference copied by CopyBarTo has not had done yet.
    SetSliderButton(m_rButton);
    Update();
}

void ZScrollbar::SetSliderButton(unsigned long ref)
{
    ZGEOM* button = ref ? RefToPtr(ref) : nullptr;
    if (button) {
        float size[3];
        button->GetSize(size);
        // Measured along the current axis; SetMoveAxis does not measure again, so the axis has to
        // be chosen before the button.
        m_iButtonOffset = int(size[m_iAxis]);
    }
    if (ZWINDOWS* windows = GetSystem()) {
        // Uses the old reference, so it has to come before m_rButton is overwritten.
        windows->RemoveSubscriber(ZWM_STATECHANGED, uint32_t(m_rButton), this);
        if (ref)
            windows->AddSubscriber(ZWM_STATECHANGED, uint32_t(ref), this, kSubscriberWeight, true);
    }
    m_rButton = ref;
}

bool ZScrollbar::OnStateChanged(uint32_t sender, uint32_t state)
{
    if (!m_rButton || sender != uint32_t(m_rButton))
        return false;
    ZWINDOWS* windows = GetSystem();
    if (!windows)
        return true;
    windows->GetMousePos(m_vLastPointer);
    windows->RemoveSubscriber(ZWM_MOUSEMOVE, 0, this);
    m_bDragging = state == kPushed;
    if (m_bDragging)
        windows->AddSubscriber(ZWM_MOUSEMOVE, 0, this, 0.0f, true);
    return true;
}

bool ZScrollbar::OnMouseMove(const float* position)
{
    if (!m_bDragging)
        return false;
    // A bar of size 0 has nowhere to go.
    if (m_iBarSize <= 0)
        return true;
    float own[3];
    GetPos(own);
    float pointer[2] = {position[0], position[1]};
    // Holding the pointer to the bar lets the button turn round at once after an overshoot: with
    // the bar from 100 to 150, a pointer at 180 counts as 150, and going back to 145 gives -5.
    pointer[m_iAxis] = std::clamp(pointer[m_iAxis], own[m_iAxis], own[m_iAxis] + float(m_iBarSize));
    UpdateBarPos(pointer[m_iAxis] - m_vLastPointer[m_iAxis]);
    m_vLastPointer[0] = pointer[0];
    m_vLastPointer[1] = pointer[1];
    if (ZWINDOWS* windows = GetSystem())
        windows->Notify(ZWM_SCROLLBARCHANGE, uint32_t(GetRef()), FloatBits(GetPosition()), Owner());
    return true;
}

void ZScrollbar::UpdateBarPos(float delta)
{
    if (delta == 0.0f)
        return;
    // The inner max keeps the upper bound at 0 for a negative size, because std::clamp needs its
    // bounds in order.
    m_fPosition = std::clamp(m_fPosition + delta, 0.0f, float(std::max(m_iBarSize, 0)));
    Update();
}

void ZScrollbar::SetBarSize(int size)
{
    m_iBarSize = size;
    Update();
}

void ZScrollbar::SetPosition(float position)
{
    m_fPosition = std::clamp(position, 0.0f, 1.0f) * float(std::max(m_iBarSize, 0));
    Update();
}

float ZScrollbar::GetPosition() const
{
    return m_iBarSize > 0 ? m_fPosition / float(m_iBarSize) : 0.0f;
}

void ZScrollbar::Update()
{
    ZGEOM* button = m_rButton ? RefToPtr(m_rButton) : nullptr;
    if (!button)
        return;
    float at[3];
    button->GetPos(at);
    at[m_iAxis] = m_fPosition - float(m_iButtonOffset);
    button->SetPos(at);
}
