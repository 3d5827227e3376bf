/*
 * Counts shots and derives an action intensity from the time since the last one; GetIntensity
 * works it out on request and stores nothing.
 */
#include "engine/scene/gamestats.h"

#include "engine/foundation/sysinterface.h"

namespace {

float FrameSeconds()
{
    return static_cast<float>(g_pSysInterface->m_FrameTime.secs) / 1024.0f;
}

// The local player's sneaking mode. Player objects do not report it yet: never sneaking.
bool LocalPlayerSneaks()
{
    return false;
}

}  // namespace

int ZGameStats::Intensity::GetFromPercent(unsigned char percent)
{
    if (percent < 35)
        return 0;
    if (percent < 75)
        return 1;
    return 2;
}

void ZGameStats::IncreaseCurrentShotCount()
{
    ++m_nCurrentShots;
    m_fLastShotTime = FrameSeconds();
}

void ZGameStats::DecreaseCurrentShotCount()
{
    --m_nCurrentShots;
}

int ZGameStats::GetIntensity() const
{
    if (m_fLastShotTime < 0.0f)
        return 0;
    float seconds = FrameSeconds() - m_fLastShotTime;
    if (seconds > 55.0f)
        seconds = 55.0f;
    // Seconds 0 to 55 map to 100 down to 0: 11 seconds give about 80, 44 give about 20, which the
    // floor below lifts to 50.
    float percent = (55.0f - seconds) / 0.55f;
    if (percent < 50.0f && !LocalPlayerSneaks())
        percent = 50.0f;
    return static_cast<int>(percent);
}
