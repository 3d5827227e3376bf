#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/gamestats.h"
#include "engine/sound/soundticks.h"
#include "engine/sound/updaters.h"

namespace AudioUpdaters {

int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float Now()
{
    return float(NowTicks()) / 1024.0f;
}

float Step()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float Rand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

bool Reached(float deadline)
{
    return NowTicks() >= Audio::SecondsToTicks(deadline);
}

bool Passed(float deadline)
{
    return NowTicks() > Audio::SecondsToTicks(deadline);
}

float AmbienceExitVolume(float squaredDistance, float gain)
{
    if (squaredDistance > 1210000.0f)
        return 0.0f;
    float v = (1170000.0f - squaredDistance) / 1210000.0f;
    if (v > 0.15f)
        v -= 0.15f;
    return v * gain;
}

int32_t ToInt(float value, int32_t low, int32_t high)
{
    const double v = double(value);
    if (v != v)
        return 0;
    if (v <= double(low))
        return low;
    if (v >= double(high))
        return high;
    return static_cast<int32_t>(v);
}

uint8_t CategoryPriorityClass(uint32_t category)
{
    static const uint8_t kClasses[10] = {0, 0, 2, 6, 9, 3, 4, 7, 7, 8};
    return category < 10 ? kClasses[category] : 0;
}

int IntensityLevel()
{
    ZGameStats* stats = g_pGameData ? g_pGameData->GetStats() : nullptr;
    if (!stats)
        return 0;
    const int percent = stats->GetIntensity();
    return ZGameStats::Intensity::GetFromPercent(
        static_cast<unsigned char>(percent < 0 ? 0 : (percent > 255 ? 255 : percent)));
}

uint32_t Category(const ZSoundObject& sound)
{
    return sound.m_cSourceFlag;
}

IAudioControllerType::ZUpdater* Make(uint32_t type, IAudioControllerType& context)
{
    switch (type) {
    case 1: return new ZRoomGate(context);
    case 2: return new ZStartDelay(context);
    case 3: return new ZClearFlag(context);
    case 4: return new ZDistanceSwitch(context);
    case 5: return new ZPitchWobble(context);
    case 6: return new ZRamp<6>(context);
    case 7: return new ZRamp<7>(context);
    case 8: return new ZRandomPitch(context);
    case 9: return new ZRandomVolume(context);
    case 13: return new ZFadeIn(context);
    case 14: return new ZTimedFadeOut(context);
    case 15: return new ZIntensitySwitch(context);
    case 16: return new ZActorCountGate(context);
    case 17: return new ZIntensityGate(context);
    case 18: return new ZGroupAssignment(context);
    case 19: return new ZGroupEnvelope(context);
    case 21: return new ZOffset<21>(context);
    case 22: return new ZOffset<22>(context);
    case 23: return new ZOffset<23>(context);
    case 24: return new ZPriorityClass7(context);
    case 25: return new ZRandomRetrigger(context);
    case 26: return new ZRandomSkip(context);
    case 27: return new ZRandomRepeat(context);
    case 28: return new ZRandomStartOffset(context);
    case 29: return new ZRandomPosition(context);
    case 30: return new ZRoomSideAmbience(context);
    case 31: return new ZPriorityCategory(context);
    case 32: return new ZMusicModeGate(context);
    default: return nullptr;   // 10, 11 and 12 have no behaviour
    }
}

}  // namespace AudioUpdaters
