/*
 * Shapes one sound's volume and pan by where the listener stands relative to a box, and scatters a
 * second kind of emitter within one. For the source, FrameUpdate brings the listener into box
 * space and works out m_fTargetVolume and m_fTargetPan; with m_bDirect set and a kind other than 0
 * it writes them at once. Otherwise VolumeUpdate, run early in FrameUpdate, computes a timed ramp
 * from the targets left by the frame before. With m_iKind 0 the emitter itself is moved, so its
 * matrix is saved in PostInit and restored each frame.
 */
#include "engine/sound/soundvolumetric.h"

#include "engine/foundation/fasttrig.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/audioevents.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundshape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;
constexpr float kPi = 3.14159265f;

const ZRoutineRegistration<ZSoundVolumetricSource> s_Source("ZSNDOBJ_SoundVolumetricSource", "SoundVolumetricSource",
                                                             "ZSNDOBJ", ZEventBase::kFrameUpdate);
const ZRoutineRegistration<ZSoundVolumetricRandom> s_Random("ZSNDOBJ_SoundVolumetricRandom", "SoundVolumetricRandom",
                                                             "ZSNDOBJ", ZEventBase::kFrameUpdate);

// Wraps the scale accessors as static functions that take the object, the form handed to
// kAccessor, so both routines share one set.
template <class C>
struct Scale {
    static void GetX(C& o, float& v) { o.GetscaleX(v); }
    static void SetX(C& o, const float& v) { o.SetscaleX(v); }
    static void GetY(C& o, float& v) { o.GetscaleY(v); }
    static void SetY(C& o, const float& v) { o.SetscaleY(v); }
    static void GetZ(C& o, float& v) { o.GetscaleZ(v); }
    static void SetZ(C& o, const float& v) { o.SetscaleZ(v); }
};

using S = ZSoundVolumetricSource;
using SS = Scale<S>;
// Tail of the chain; Info starts at s_SX. The kind and the ramp state are not listed, because
// PostInit sets them.
const RTP::ZPropertyBase s_SLast = {nullptr, nullptr, kBoth, kMember<&S::m_bLastFlag>};
const RTP::ZPropertyBase s_SRange = {&s_SLast, nullptr, kBoth, kMember<&S::m_fRange>};
const RTP::ZPropertyBase s_SWidth = {&s_SRange, nullptr, kBoth, kMember<&S::m_fStereoWidth>};
const RTP::ZPropertyBase s_SAtt = {&s_SWidth, nullptr, kBoth, kMember<&S::m_fAttenuation>};
const RTP::ZPropertyBase s_SRef = {&s_SAtt, nullptr, kBoth, kMember<&S::m_fReferenceDistance>};
const RTP::ZPropertyBase s_STime = {&s_SRef, nullptr, kBoth, kMember<&S::m_fTransition>};
const RTP::ZPropertyBase s_SInside = {&s_STime, nullptr, kBoth, kMember<&S::m_fInsideAttenuation>};
const RTP::ZPropertyBase s_SAudible = {&s_SInside, nullptr, kBoth, kMember<&S::m_bAudibleInside>};
const RTP::ZPropertyBase s_SZ = {&s_SAudible, nullptr, kBoth, RTP::kAccessor<SS::GetZ, SS::SetZ>};
const RTP::ZPropertyBase s_SY = {&s_SZ, nullptr, kBoth, RTP::kAccessor<SS::GetY, SS::SetY>};
const RTP::ZPropertyBase s_SX = {&s_SY, nullptr, kBoth, RTP::kAccessor<SS::GetX, SS::SetX>};

using R = ZSoundVolumetricRandom;
using RS = Scale<R>;
const RTP::ZPropertyBase s_RZ = {nullptr, nullptr, kBoth, RTP::kAccessor<RS::GetZ, RS::SetZ>};
const RTP::ZPropertyBase s_RY = {&s_RZ, nullptr, kBoth, RTP::kAccessor<RS::GetY, RS::SetY>};
const RTP::ZPropertyBase s_RX = {&s_RY, nullptr, kBoth, RTP::kAccessor<RS::GetX, RS::SetX>};

}  // namespace

const RTP::ZPropertyInfo ZSoundVolumetricSource::Info = {&s_SX, &ZEventBase::Info, "ZSoundVolumetricSource"};
const RTP::ZPropertyInfo ZSoundVolumetricRandom::Info = {&s_RX, &ZEventBase::Info, "ZSoundVolumetricRandom"};

float ZSoundVolumetricSource::StereoHeadModel(float angle)
{
    return Audio::StereoHeadModel(angle);
}

void ZSoundVolumetricSource::SetSourceVolume(float volume, float pan)
{
    ZSoundObject* sound = Audio::EventSound(*this);
    if (!sound)
        return;
    if (m_bOwnsVolume)
        sound->m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    sound->m_iPan = static_cast<int32_t>(pan);
}

void ZSoundVolumetricSource::PostInit()
{
    // Here m_vScale holds half the box's size on each axis, since FrameUpdate compares it with the
    // distance from the centre.
    for (float& half : m_vScale)
        half = std::max(half, 10.0f);
    m_fInsideAttenuation = std::fabs(m_fInsideAttenuation);
    // VolumeUpdate divides by the transition time, so it must stay above 0. The reference distance
    // below is a divisor too.
    if (m_fTransition < 0.1f)
        m_fTransition = 0.1f;
    if (m_fReferenceDistance == 0.0f)
        m_fReferenceDistance = 1.0f;
    m_fAttenuation = std::fabs(m_fAttenuation);
    m_fStereoWidth = std::fabs(m_fStereoWidth);

    ZSoundObject* sound = Audio::EventSound(*this);
    m_iKind = sound ? sound->m_iSourceValue : 2;
    m_iOutside = m_iPrevOutside = 1;
    m_fTargetPan = 0.0f;
    m_fUpdateStep = 0.04f;
    // With full level inside and audible there, the surface needs no ramp, so targets are written
    // without VolumeUpdate.
    m_bDirect = m_fInsideAttenuation == 0.0f && m_bAudibleInside;
    // Starts the counter past the end of the ramp: a transition of 1 s gives 26, and 26 updates of
    // over 0.04 s exceed 1 s, so the first update goes straight to the target.
    if (!m_bDirect)
        m_iRampCounter = static_cast<int32_t>(m_fTransition / 0.04f + 1.0f);

    float sorted[3] = {m_vScale[0], m_vScale[1], m_vScale[2]};
    std::sort(sorted, sorted + 3);
    m_fLargest = sorted[2];
    m_fMiddle = sorted[1];
    const float d = m_fReferenceDistance * 100.0f;
    // Levels gained across the inner zones, kept so the outer formulas can add them. With d = 100
    // and a middle half size of 314.16, this is log2(200/100) = 1.
    m_fB0 = std::log2((d + m_fMiddle / kPi) / d);
    m_fB4 = std::log2((d + m_fLargest / kPi) / d);

    m_bOwnsVolume = true;
    m_fLastUpdate = 0.0f;
    if (m_iKind != 0 && sound) {
        sound->m_fVolume = 0.0f;
        sound->m_iPan = 0;
    }
    m_fTargetVolume = sound ? sound->m_fVolume : 0.0f;
    if (m_pGeom)
        m_pGeom->GetRootTM(m_mSaved, m_vSaved);
}

// Runs at most once per m_fUpdateStep. Ramp time is estimated as the latest interval times the
// number of updates, not accumulated.
void ZSoundVolumetricSource::VolumeUpdate()
{
    if (!Audio::Module())
        return;
    const int32_t now = Audio::GameTicks();
    const float elapsed = float(now - static_cast<int32_t>(m_fLastUpdate * 1024.0f)) / 1024.0f;
    if (elapsed <= m_fUpdateStep)
        return;
    m_fLastUpdate = float(now) / 1024.0f;
    // The listener crossed the surface: the ramp restarts from the volume the sound has now,
    // toward the target known at this moment.
    if (m_iOutside != m_iPrevOutside) {
        m_iPrevOutside = m_iOutside;
        ZSoundObject* sound = Audio::EventSound(*this);
        m_fRampStart = sound ? sound->m_fVolume : 0.0f;
        m_fRampChange = m_fTargetVolume - m_fRampStart;
        m_iRampCounter = 0;
    }
    // With an interval of 0.0625 s and a counter of 8, t is 0.5, halfway through a 1 s transition.
    const float t = elapsed * float(m_iRampCounter);
    if (t > m_fTransition) {
        SetSourceVolume(m_fTargetVolume, m_iKind == 0 ? 0.0f : m_fTargetPan);
        return;
    }
    const float v = m_fRampStart + t * m_fRampChange / m_fTransition;
    // Outside, a ramp that has met the target is ended by moving the counter past the transition.
    // For 1 s at 0.0625 s it becomes 17, then 18 below, so the next update has t = 1.125 and takes
    // the target itself.
    if (m_iOutside == 1 && v >= m_fTargetVolume)
        m_iRampCounter = static_cast<int32_t>(m_fTransition / elapsed + 1.0f);
    else
        SetSourceVolume(v, m_fTargetPan);
    ++m_iRampCounter;
}

void ZSoundVolumetricSource::FrameUpdate()
{
    ZSoundObject* sound = Audio::EventSound(*this);
    if (!Audio::Module() || !sound || !m_pGeom)
        return;
    m_bOwnsVolume = sound->m_fVolume >= m_fTargetVolume || !sound->IsPlaying();
    if (!m_bDirect)
        VolumeUpdate();
    ZGEOM* listener = Audio::ShapeListener();
    if (!listener)
        return;
    // The last frame may have moved the emitter to the listener or to the box surface. Without
    // this the box would travel with it, since the listener is converted into the emitter's space
    // next.
    if (m_iKind == 0)
        m_pGeom->SetRootTM(m_mSaved, m_vSaved);
    float matrix[9];
    float p[3];
    listener->GetRootTM(matrix, p);
    m_pGeom->GetLocalMatPos(matrix, p);
    const float* x = matrix + 6;

    float q[3] = {p[0], p[1], p[2]};
    const bool outside = std::fabs(p[0]) > m_vScale[0] || std::fabs(p[1]) > m_vScale[1] || std::fabs(p[2]) > m_vScale[2];
    if (outside) {
        m_iOutside = 1;
        // Clamping each axis gives the nearest point of the box. For half sizes of 100, a listener
        // at (150, 20, -300) gives (100, 20, -100).
        for (int k = 0; k < 3; ++k)
            q[k] = std::clamp(p[k], -m_vScale[k], m_vScale[k]);
        if (m_iKind == 0) {
            m_fTargetVolume = 1.0f;
        } else {
            const float v[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
            const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            const float range = m_fRange * 100.0f;
            // A range of 0 means no limit. A zero distance has no direction for the angle, so it
            // leaves the targets unchanged.
            if (r != 0.0f && (range == 0.0f || r < range)) {
                const float h = StereoHeadModel(vangle(v, x));
                const float d = m_fReferenceDistance * 100.0f;
                const float f = m_fAttenuation;
                const float e = m_fStereoWidth;
                const float mid = m_fMiddle / kPi;
                const float big = m_fLargest / kPi;
                float a = 0.0f;
                float dd = 0.0f;
                // Near the box only the pan changes; then the level falls by 3·f dB per doubling,
                // then by 6·f. With d = 100, mid = 100, big = 200 and f = 1, r = 300 gives l = 1
                // and a = 6 + 3 · 1.585 = 10.75, a volume of about 0.29.
                if (r <= mid) {
                    dd = e * h * std::log2((d + r) / d);
                } else if (r <= big) {
                    const float l = std::log2((d + r - mid) / d);
                    a = 3.0f * f * l;
                    dd = e * h * (l + m_fB0);
                } else {
                    const float l = std::log2((d + r - big) / d);
                    a = 6.0f * f * l + 3.0f * f * m_fB4;
                    dd = e * h * (l + m_fB4 + m_fB0);
                }
                a = std::min(a, 100.0f);
                m_fTargetVolume = std::pow(10.0f, -a / 20.0f);
                // Fades to 0 at the range, so there is no step where the silent branch below takes
                // over.
                if (range != 0.0f)
                    m_fTargetVolume *= fast_cos(r * kPi * 0.5f / range);
                m_fTargetPan = dd * 100.0f;
            } else if (r != 0.0f) {
                m_fTargetVolume = 0.0f;
                m_fTargetPan = 0.0f;
            }
        }
    } else {
        m_iOutside = 0;
        // An inside attenuation of 6 dB gives a volume of about 0.5.
        m_fTargetVolume = m_bAudibleInside ? std::pow(10.0f, -m_fInsideAttenuation / 20.0f) : 0.0f;
        m_fTargetPan = 0.0f;
    }
    if (m_iKind != 0) {
        // Without m_bDirect the targets wait for VolumeUpdate in a later frame.
        if (m_bDirect)
            SetSourceVolume(m_fTargetVolume, m_fTargetPan);
        return;
    }
    // Inside, the emitter sits at the listener through a zero offset in listener-relative mode.
    if (!outside) {
        sound->m_lFlags |= ZSoundObject::kListenerRelative;
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        m_pGeom->SetPos(zero);
    } else {
        sound->m_lFlags &= ~ZSoundObject::kListenerRelative;
        // q is still in box space, so it must be converted while the emitter has its restored
        // matrix, before SetPos moves it.
        m_pGeom->GetRootPoint(q);
        m_pGeom->SetPos(q);
    }
}

// The saved position is the centre of the box for later placements; setting m_bReplace gives a
// place before the first play.
void ZSoundVolumetricRandom::Init()
{
    if (m_pGeom)
        m_pGeom->GetRootTM(m_mSaved, m_vSaved);
    m_bReplace = true;
}

void ZSoundVolumetricRandom::FrameUpdate()
{
    if (!Audio::Module() || !m_pGeom)
        return;
    ZSoundObject* sound = Audio::EventSound(*this);
    const bool playing =
        sound && !(sound->m_lFlags & ZSoundObject::kPaused) && sound->m_lState == ZSoundObject::eStatePlaying;
    // A paused sound does not count as playing, so it can be moved once during the pause.
    if (playing) {
        m_bReplace = true;
        return;
    }
    if (!m_bReplace)
        return;
    const float u1 = Audio::Random();
    const float u2 = Audio::Random();
    const float u3 = Audio::Random();
    // Here m_vScale is the full edge length, and the offsets run along the root axes, not turned
    // by the saved matrix. An edge of 200 and a random value of 0.75 give an offset of 50.
    const float position[3] = {m_vSaved[0] + m_vScale[0] * (u1 - 0.5f), m_vSaved[1] + m_vScale[1] * (u2 - 0.5f),
                               m_vSaved[2] + m_vScale[2] * (u3 - 0.5f)};
    m_pGeom->SetRootTM(m_mSaved, position);
    // Holds this place until the sound has been seen playing again.
    m_bReplace = false;
}
