/*
 * Builds the rumble player for a game controller, passes haptic calls on to it while it exists,
 * and reshapes stick vectors by a radial dead zone.
 */
#include "host/input/gamecontroldevice.h"

#include "host/hostalloc.h"
#include "host/input/haptics.h"

#include <cmath>

ZGameControlDevice::ZGameControlDevice()
{
    m_lType = SysInput::eGameController;
    m_pHaptics = HostNew<ZHapticsBase>(this);
    // Creation can leave this null, so each forwarding method tests the pointer before using it.
    if (m_pHaptics)
        m_pHaptics->Init(nullptr);
}

ZGameControlDevice::~ZGameControlDevice()
{
    HostDelete(m_pHaptics);
}

bool ZGameControlDevice::StartHaptic(unsigned effect, float delay, float scale, bool background)
{
    return m_pHaptics && m_pHaptics->StartEffect(effect, delay, scale, background);
}

void ZGameControlDevice::StopHaptics()
{
    if (m_pHaptics)
        m_pHaptics->StopEffects();
}

void ZGameControlDevice::SetRumbleBGPitch(float low, float high)
{
    if (m_pHaptics)
        m_pHaptics->SetBGPitch(low, high);
}

void ZGameControlDevice::UpdateHaptics()
{
    if (m_pHaptics)
        m_pHaptics->Update(nullptr);
}

void ZGameControlDevice::ApplyDeadZone(float* x, float* y) const
{
    const float d = m_fDeadZone;
    const float m = std::sqrt(*x * *x + *y * *y);
    // A centred stick stays centred (with no dead zone the stretch below would be 0/0).
    if (m < d || m == 0.0f) {
        *x = 0.0f;
        *y = 0.0f;
    } else if (m < 1.0f) {
        // Scaling both axes by one factor keeps the direction. With d = 0.2 and m = 0.6, k = 0.4 /
        // (0.8 * 0.6) = 0.833, so the new magnitude is 0.5.
        const float k = (m - d) / ((1.0f - d) * m);
        *x *= k;
        *y *= k;
    } else {
        *x /= m;
        *y /= m;
    }
}
