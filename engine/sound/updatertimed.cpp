// The updaters that act over time: pitch wobble, ramps, timed fade-out, random retrigger,
// random repeat and random position.
#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/updaters.h"

namespace AudioUpdaters {

namespace {

float Between(float a, float b, float r)
{
    // b may be smaller than a, in which case the result runs downward.
    return a + (b - a) * r;
}

// Moves a value by a step, not passing the target.
float Toward(float value, float step, float target)
{
    // The sign of the step tells on which side the target is the limit: 8 with step 3 toward 10
    // gives 10, and 8 with step -3 toward 6 gives 6.
    const float next = value + step;
    if (step >= 0.0f)
        return next > target ? target : next;
    return next < target ? target : next;
}

}  // namespace

void ZPitchWobble::Init()
{
    // Each later change is measured from this pitch, so the random offsets do not pile up.
    m_iBasePitch = m_pSound->m_iPitch;
    m_fCountdown = Between(m_pController->FieldF(12), m_pController->FieldF(16), Rand());
}

void ZPitchWobble::Update()
{
    m_fCountdown -= Step();
    if (m_fCountdown > 0.0f)
        return;
    // One draw sets both the next wait and the pitch, so the two are linked: the nearer the wait
    // is to its second bound, the nearer the pitch offset is to its own.
    const float r = Rand();
    m_fCountdown = Between(m_pController->FieldF(12), m_pController->FieldF(16), r);
    const float pitch = float(m_iBasePitch) + Between(m_pController->FieldF(4), m_pController->FieldF(8), r);
    // AddPitch takes a change, so the wanted pitch is turned into a difference: base 100 with
    // offset 20, while the pitch stands at 90, adds 30.
    AddPitch(*m_pSound, ToInt(pitch) - m_pSound->m_iPitch);
}

template <int N>
void ZRamp<N>::Init()
{
    // Both times count from Init, and clearing the two flags lets a further Init run the ramp
    // anew.
    const float now = Now();
    m_fStart = now + this->m_pController->FieldF(4);
    m_fEnd = now + this->m_pController->FieldF(8);
    m_bStarted = false;
    m_bDone = false;
}

template <int N>
void ZRamp<N>::Update()
{
    if (m_bDone || !Reached(m_fStart))
        return;
    ZSoundObject& sound = *this->m_pSound;
    const ZPackedView& record = *this->m_pController;
    const float target = N == 6 ? float(static_cast<int32_t>(record.Field32(12))) : Clamp01(record.FieldF(12));
    // Tested before the first step, so a ramp whose end has already come jumps straight to its
    // target. The pitch is taken from the integer field, as a float cannot hold every large
    // int32_t exactly.
    if (Reached(m_fEnd)) {
        if constexpr (N == 6)
            AddPitch(sound, static_cast<int32_t>(record.Field32(12)) - sound.m_iPitch);
        else
            sound.m_fFadeVolume = target;
        m_bDone = true;
        return;
    }
    // The start value is read when the ramp begins, not at Init, so changes made during the wait
    // are kept. The rate is per second: from 0.2 to 1.0 over 4 seconds is 0.2. A length of 0 would
    // divide by zero and gets the rate 0.
    if (!m_bStarted) {
        m_bStarted = true;
        m_fCurrent = N == 6 ? float(sound.m_iPitch) : sound.m_fFadeVolume;
        const float length = record.FieldF(8) - record.FieldF(4);
        m_fRate = length != 0.0f ? (target - m_fCurrent) / length : 0.0f;
    }
    // The running value stays in float, because steps smaller than one pitch unit would be lost if
    // it were read back from the integer pitch.
    m_fCurrent = Toward(m_fCurrent, m_fRate * Step(), target);
    if constexpr (N == 6)
        AddPitch(sound, ToInt(m_fCurrent) - sound.m_iPitch);
    else
        sound.m_fFadeVolume = Clamp01(m_fCurrent);
}

template class ZRamp<6>;
template class ZRamp<7>;

void ZTimedFadeOut::Init()
{
    m_fDeadline = Now() + m_pController->FieldF(4);
}

void ZTimedFadeOut::Update()
{
    if (Reached(m_fDeadline))
        m_pSound->SetFadeOut(m_pController->FieldF(8), 0.0f, 0.0f);
}

ZRandomRetrigger::ZRandomRetrigger(const IAudioControllerType& context) : Base<25>(context)
{
    m_fCountdown = Between(m_pController->FieldF(4), m_pController->FieldF(8), Rand());
    // Update stops this sound and starts the same object again, so stopping must not free it.
    m_pSound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
}

void ZRandomRetrigger::Init()
{
    // The volume is set to 0 once per updater; a later Init leaves the volume percentage as it
    // finds it.
    if (m_bMuted)
        return;
    m_bMuted = true;
    m_pSound->m_cVolumePercent = 0;
}

void ZRandomRetrigger::Update()
{
    m_fCountdown -= Step();
    if (m_fCountdown > 0.0f)
        return;
    // The same draw sets the next wait and decides the restart. With waits of 2 to 10 seconds and
    // a chance of 50, a restart means r < 0.5, so its wait is below 6 seconds before the additions
    // further down.
    const float r = Rand();
    m_fCountdown = Between(m_pController->FieldF(4), m_pController->FieldF(8), r);
    if (!(r < float(m_pController->Field16(12)) * 0.01f))
        return;
    ZSoundObject* sound = m_pSound;
    // Stop and Start may destroy this updater. The flag lies on the stack so that it can still be
    // read afterwards, and once it is set no member may be touched, m_pGone included.
    bool gone = false;
    m_pGone = &gone;
    sound->Stop();
    if (!gone)
        sound->Start();
    if (gone)
        return;
    // Must be reset before returning, or it would point at a dead stack variable.
    m_pGone = nullptr;
    // With bit 0 set, the time the restarted sound still has to play is added, so the random wait
    // follows the playing instead of overlapping it.
    if (m_pController->Field16(14) & 1)
        m_fCountdown += sound->m_fTimeLeft;
    m_fCountdown += sound->m_fStartDelay;
}

ZRandomRepeat::ZRandomRepeat(const IAudioControllerType& context) : Base<27>(context)
{
    m_fCountdown = Between(m_pController->FieldF(8), m_pController->FieldF(12), Rand());
    m_pSound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
}

void ZRandomRepeat::Init()
{
    // With bit 0 set, the sound is silent until Update first starts it. The flag goes up before
    // Stop and keeps the Init of a later start from stopping the sound again.
    if ((m_pController->Field16(18) & 1) && !m_bStopped) {
        m_bStopped = true;
        m_pSound->Stop();
    }
}

void ZRandomRepeat::Update()
{
    ZSoundObject* sound = m_pSound;
    // The countdown stands still while the sound plays, so the interval is the gap between two
    // plays. A paused sound does count down.
    if (sound->m_lState == ZSoundObject::eStatePlaying && !(sound->m_lFlags & ZSoundObject::kPaused))
        return;
    m_fCountdown -= Step();
    if (m_fCountdown > 0.0f)
        return;
    const float r = Rand();
    m_fCountdown = Between(m_pController->FieldF(8), m_pController->FieldF(12), r);
    if (!(r < float(m_pController->Field16(16)) * 0.01f))
        return;
    const float fewest = float(m_pController->Field8(4));
    const float most = float(m_pController->Field8(5));
    // The factor just below 1 keeps the random part under most - fewest; equal bounds give exactly
    // that count.
    const float n = fewest + Rand() * (most - fewest) * 0.99999994f;
    const uint8_t count = static_cast<uint8_t>(ToInt(n, 0, 255));
    bool gone = false;
    m_pGone = &gone;
    sound->Stop();
    if (!gone)
        sound->Start();
    if (gone)
        return;
    m_pGone = nullptr;
    sound->m_lFlags |= ZSoundObject::kLooping;
    sound->m_cRepeatCount = count;
    if (count >= 2)
        sound->m_lFlags |= ZSoundObject::kRepeats;
    // The time left covers all repeats: 1.5 seconds with a count of 3 becomes 4.5.
    sound->m_fTimeLeft *= float(count);
    m_fCountdown += sound->m_fStartDelay;
}

ZRandomPosition::ZRandomPosition(const IAudioControllerType& context) : Base<29>(context)
{
    // Four floats from offset 4 on: a base distance, then one spread for each axis.
    for (int i = 0; i < 4; ++i)
        m_afValues[i] = m_pController->FieldF(4 + 4 * uint32_t(i)) * 100.0f;
}

void ZRandomPosition::Init()
{
    m_pSound->m_lFlags = (m_pSound->m_lFlags & ~ZSoundObject::kGraphTested) | ZSoundObject::kOutsideRooms;
    SetRandomPos();
}

void ZRandomPosition::SetRandomPos()
{
    ZDllSound* module = Audio::Module();
    // Leaving here keeps a pending request set, so Update tries again on its next call.
    if (!module || !module->GetCameraListener())
        return;
    float position[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float d = Rand();
        // One draw picks both side and distance. With base 100 and spread 400, d = 0.75 gives 100
        // + 300 = 400 and d = 0.25 gives -100 - 100 = -200.
        position[axis] = d > 0.5f ? m_afValues[0] + m_afValues[1 + axis] * d : -m_afValues[0] - m_afValues[1 + axis] * d;
    }
    if (ZGEOM* geom = m_pSound->m_rOwnerGeom ? ZGEOM::RefToPtr(m_pSound->m_rOwnerGeom) : nullptr)
        geom->SetPos(position);
    m_bRequest = false;
}

void ZRandomPosition::Update()
{
    // Playing only notes the request; the move comes at the first update after the sound stops or
    // pauses, so it is not shifted while heard. Each play leads to one move.
    if (m_pSound->m_lState == ZSoundObject::eStatePlaying && !(m_pSound->m_lFlags & ZSoundObject::kPaused))
        m_bRequest = true;
    else if (m_bRequest)
        SetRandomPos();
}

}  // namespace AudioUpdaters
