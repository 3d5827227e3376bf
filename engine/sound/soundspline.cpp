/*
 * Turns a set of splines into a row of point sources and, each frame, sets one sound's volume and
 * pan as if the points within reach were all playing it; a second routine carries an emitter along
 * a single spline. For the first, PostInit fixes the constants, PostInit2 silences the sound,
 * places the emitter and samples the points, and FrameUpdate only reads those points. For the
 * second, PostInit measures the spline, then FrameUpdate advances m_Mover and copies its place to
 * the emitter.
 */
#include "engine/sound/soundspline.h"

#include "engine/foundation/fasttrig.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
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

const ZRoutineRegistration<ZSoundSpline> s_Spline("ZSNDOBJ_SoundSpline", "SoundSpline", "ZSNDOBJ",
                                                   ZEventBase::kFrameUpdate);
const ZRoutineRegistration<ZSoundSplineFollow> s_Follow("ZSNDOBJ_SoundSplineFollow", "SoundSplineFollow", "ZSNDOBJ",
                                                         ZEventBase::kFrameUpdate);

// The chain is built tail first, so Info starts at m_Splines and ends here. Members left out, such
// as m_fNear, m_fK and the points, are worked out in PostInit and CreateSourceList.
const RTP::ZPropertyBase s_SRange = {nullptr, nullptr, kBoth, kMember<&ZSoundSpline::m_fRange>};
const RTP::ZPropertyBase s_SWidth = {&s_SRange, nullptr, kBoth, kMember<&ZSoundSpline::m_fStereoWidth>};
const RTP::ZPropertyBase s_SAtt = {&s_SWidth, nullptr, kBoth, kMember<&ZSoundSpline::m_fAttenuation>};
const RTP::ZPropertyBase s_SSpacing = {&s_SAtt, nullptr, kBoth, kMember<&ZSoundSpline::m_fSpacing>};
const RTP::ZPropertyBase s_STable = {&s_SSpacing, nullptr, kBoth, kMember<&ZSoundSpline::m_Splines>};

// The values must match EType, because FrameUpdate switches on the stored number. Items link
// backwards, so s_TypeInfo takes the last one as its head.
const ZEnumItem kTypes[] = {{nullptr, 0, "LOOPING"},
                            {&kTypes[0], 1, "PINGPONG"},
                            {&kTypes[1], 2, "RANDOM"},
                            {&kTypes[2], 3, "RANDOM_AND_MOVE"}};
const ZEnumInfo s_TypeInfo = {&kTypes[3], "eType", 4};

using SF = ZSoundSplineFollow;
const RTP::ZPropertyBase s_FStarted = {nullptr, nullptr, kBoth, kMember<&SF::m_bStartedCountsAsPlaying>};
const RTP::ZPropertyBase s_FSegments = {&s_FStarted, nullptr, kBoth, kMember<&SF::m_iSegments>};
const RTP::ZPropertyBase s_FSpeed = {&s_FSegments, nullptr, kBoth, kMember<&SF::m_fSpeed>};
const RTP::ZPropertyBase s_FType = {&s_FSpeed, nullptr, kBoth, RTP::kEnum<&SF::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_FSpline = {&s_FType, nullptr, kBoth, kMember<&SF::m_rSpline>};

}  // namespace

const RTP::ZPropertyInfo ZSoundSpline::Info = {&s_STable, &ZEventBase::Info, "ZSoundSpline"};
const RTP::ZPropertyInfo ZSoundSplineFollow::Info = {&s_FSpline, &ZEventBase::Info, "ZSoundSplineFollow"};

namespace Audio {

// The IsA test guards the cast: a ref to another kind of geom gives null, as does one that
// resolves to nothing.
ZEditorSpline* SplineOf(unsigned long ref)
{
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    return geom && geom->IsA<ZEditorSpline>() ? static_cast<ZEditorSpline*>(geom) : nullptr;
}

void PlaceAtSplineStart(ZGEOM& emitter, ZEditorSpline& spline)
{
    float matrix[9];
    float origin[3];
    spline.GetRootTM(matrix, origin);
    SSplineMover mover;
    spline.ResetMover(mover);
    float position[3];
    spline.GetPos(mover, position);
    // Converts the point in place from the spline's space to root space. The origin read above
    // goes unused, because the emitter takes this point with the spline's matrix.
    spline.GetRootPoint(position);
    emitter.SetRootTM(matrix, position);
    if (emitter.IsA<ZSNDOBJ>())
        static_cast<ZSNDOBJ&>(emitter).AttachToDefaultRoom(true);
}

}  // namespace Audio

ZSoundSpline::~ZSoundSpline()
{
    delete[] m_pPoints;
}

float ZSoundSpline::StereoHeadModel(float angle)
{
    return Audio::StereoHeadModel(angle);
}

void ZSoundSpline::SetSplineVolume(float volume, float pan)
{
    ZSoundObject* sound = Audio::EventSound(*this);
    if (!sound)
        return;
    // Ownership gates the volume alone; the pan is written either way, cut to a whole number
    // toward zero.
    if (m_bOwnsVolume)
        sound->m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    sound->m_iPan = static_cast<int32_t>(pan);
}

void ZSoundSpline::PostInit()
{
    if (!Audio::Module())
        return;
    // CreateSourceList steps by the spacing and FrameUpdate divides by m_fNear, so zero or less
    // must not get through.
    if (m_fSpacing <= 0.0f)
        m_fSpacing = 1.0f;
    if (m_fAttenuation <= 0.0f)
        m_fAttenuation = 1.0f;
    m_fStereoWidth = std::fabs(m_fStereoWidth);
    m_fNear = 50.0f * m_fSpacing;
    // The spacing cancels out, leaving log2(2/pi), about -0.65. FrameUpdate subtracts 3·b·m_fK,
    // which therefore adds about 1.95·b dB in the far zone.
    m_fK = std::log2((100.0f * m_fSpacing / kPi) / (50.0f * m_fSpacing));
    if (ZSoundObject* sound = Audio::EventSound(*this)) {
        if (sound->m_iSourceValue == 0)
            sound->m_iSourceValue = 3;
    }
}

void ZSoundSpline::PostInit2()
{
    if (!Audio::Module())
        return;
    if (ZSoundObject* sound = Audio::EventSound(*this)) {
        if (m_bOwnsVolume)
            sound->m_fVolume = 0.0f;
        sound->m_iPan = 0;
        // Read after the volume is set, so the first ownership test in FrameUpdate starts from
        // equal values.
        m_fLastVolume = sound->m_fVolume;
    }
    if (m_Splines.Count() > 0 && m_pGeom) {
        if (ZEditorSpline* spline = Audio::SplineOf(static_cast<unsigned long>(m_Splines[0])))
            Audio::PlaceAtSplineStart(*m_pGeom, *spline);
    }
    CreateSourceList();
}

// Walks the splines twice with the same steps, first to count and then to store, so the array is
// allocated once at its full size. The earlier array is dropped first, which lets this run again.
// It needs the spacing that PostInit has made positive. A ref that is no spline, or a spline on
// which the half step fails, ends the list: later splines add no points.
void ZSoundSpline::CreateSourceList()
{
    const float d = 100.0f * m_fSpacing;
    delete[] m_pPoints;
    m_pPoints = nullptr;
    m_iPointCount = 0;
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int stored = 0;
        for (int i = 0; i < m_Splines.Count(); ++i) {
            ZEditorSpline* spline = Audio::SplineOf(static_cast<unsigned long>(m_Splines[i]));
            if (!spline)
                break;
            SSplineMover mover;
            spline->ResetMover(mover);
            if (spline->MoveForward(mover, d * 0.5f) <= 0.0f)
                break;
            // A point is stored only after a full step beyond the half step, so the first lies 1.5
            // spacings along: 150 units at spacing 1, then 250, 350 and so on.
            while (spline->MoveForward(mover, d) > 0.0f) {
                if (pass == 0) {
                    ++count;
                    continue;
                }
                // Keeps writes inside the array if the second walk yields more points than the
                // first.
                if (stored >= count)
                    break;
                float position[3];
                spline->GetPos(mover, position);
                spline->GetRootPoint(position);
                std::memcpy(m_pPoints[stored++], position, sizeof position);
            }
        }
        if (pass == 0) {
            // The array stays null and the count 0, which FrameUpdate treats as silence.
            if (count == 0)
                return;
            m_pPoints = new float[count][3];
        } else {
            m_iPointCount = stored;
        }
    }
}

void ZSoundSpline::FrameUpdate()
{
    ZSoundObject* sound = Audio::EventSound(*this);
    ZGEOM* listener = Audio::ShapeListener();
    if (!Audio::Module() || !sound || !listener)
        return;
    // A playing sound whose volume is below the level last recorded here keeps that volume; only
    // its pan is still written.
    m_bOwnsVolume = sound->m_fVolume >= m_fLastVolume || !sound->IsPlaying();
    const float range = m_fRange * 100.0f;
    float matrix[9];
    float p[3];
    listener->GetRootTM(matrix, p);
    const float* x = matrix + 6;
    const float t = 100.0f * m_fSpacing / kPi;
    const float n = m_fNear;
    const float b = m_fAttenuation;
    const float c = m_fStereoWidth;
    // Both ears start at 100 dB, which stands for silence. A first source more than 15 dB louder
    // replaces it outright: at 6 dB, LevelSum makes it 6.
    float e1 = 100.0f;
    float e2 = 100.0f;
    float sum = 0.0f;
    for (int i = 0; i < m_iPointCount; ++i) {
        const float* q = m_pPoints[i];
        const float v[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Added before the reach test, so the mean used for the fade covers points out of range
        // too.
        sum += r;
        // A range of 0 hands the cutoff to the sound's own m_fMaxDist.
        const bool counts = range != 0.0f ? r < range : r < sound->m_fMaxDist;
        if (!counts)
            continue;
        const float h = StereoHeadModel(vangle(v, x));
        float a = 0.0f;
        float dd = 0.0f;
        // Full level up to m_fNear, then 3·b dB per doubling of distance, then 6·b. With spacing 1
        // and b = 1, m_fNear is 50 and t is 31.8; at r = 131.8 the last zone has l = 1 and a = 6 +
        // 1.95 = 7.95.
        if (r <= n) {
            a = 0.0f;
            dd = 0.0f;
        } else if (r <= n + t) {
            const float l = std::log2(r / n);
            a = 3.0f * b * l;
            dd = c * h * l;
        } else {
            const float l = std::log2((r - t) / n);
            a = 6.0f * b * l - 3.0f * b * m_fK;
            dd = c * h * l;
        }
        // The ear difference is added to the quieter ear, so neither gets less attenuation than a.
        // With a = 7.95 and dd = 5, e1 receives 7.95 and e2 12.95; for a single point that gives
        // volume 0.40 and pan 500.
        if (dd > 0.0f) {
            Audio::LevelSum(e1, a);
            Audio::LevelSum(e2, a + dd);
        } else {
            Audio::LevelSum(e2, a);
            Audio::LevelSum(e1, a - dd);
        }
        // Two points at 0 dB would sum to -3.01; the floor keeps the total at full level.
        e1 = std::max(e1, 0.0f);
        e2 = std::max(e2, 0.0f);
    }
    const float m = std::max(std::min(e1, e2), 0.0f);
    // The count test also protects the division by m_iPointCount below.
    if (m >= 100.0f || m_iPointCount == 0) {
        if (m_bOwnsVolume)
            sound->m_fVolume = 0.0f;
        sound->m_iPan = 0;
        return;
    }
    const float volume = std::pow(10.0f, -m / 20.0f);
    const float pan = (e2 - e1) * 100.0f;
    m_fLastVolume = volume;
    m_fLastPan = pan;
    if (range != 0.0f) {
        const float mean = sum / float(m_iPointCount);
        // A quarter cosine over the mean distance: 1 at the emitter, about 0.71 at half the range,
        // 0 from the range on.
        m_fLastVolume = mean < range ? volume * fast_cos(mean * kPi * 0.5f / range) : 0.0f;
    }
    SetSplineVolume(m_fLastVolume, pan);
}

ZEditorSpline* ZSoundSplineFollow::Spline() const
{
    return Audio::SplineOf(m_rSpline.m_rRef);
}

// Without a spline the routine removes itself. Otherwise the length is measured in whole steps of
// 100 units, so a remainder shorter than a step is not counted.
void ZSoundSplineFollow::PostInit()
{
    ZEditorSpline* spline = Spline();
    if (!spline) {
        Remove();
        return;
    }
    SSplineMover probe;
    spline->ResetMover(probe);
    m_iSteps = 0;
    while (spline->MoveForward(probe, 100.0f) > 0.0f)
        ++m_iSteps;
    if (m_iSegments == 0)
        m_iSegments = 1;
    // Dividing as float keeps fractions: 10 steps in 4 segments give 250 units each. The segment
    // count was raised from 0 above to keep this finite.
    m_fSegmentLength = float(m_iSteps) / float(m_iSegments) * 100.0f;
    m_Mover.curve.m_fLen = -1.0f;
    spline->ResetMover(m_Mover);
    SetPos(spline);
    m_fSpeed = std::max(std::fabs(m_fSpeed), 0.001f);
    m_bReplace = true;
}

void ZSoundSplineFollow::PostInit2()
{
    if (ZEditorSpline* spline = Spline(); spline && m_pGeom)
        Audio::PlaceAtSplineStart(*m_pGeom, *spline);
}

void ZSoundSplineFollow::SetPos(ZEditorSpline* spline)
{
    if (!spline || !m_pGeom)
        return;
    float position[3];
    spline->GetPos(m_Mover, position);
    spline->GetRootPoint(position);
    m_pGeom->SetPos(position);
}

// Speed is in hundreds of units per second: speed 2 over 0.02 s moves 4 units. At the end of the
// spline the mover returns to the start, and the emitter follows on the next successful move. A
// failed step too small against the length does not count as the end; for 12 steps it must exceed
// 0.12 units.
void ZSoundSplineFollow::Move(ZEditorSpline* spline)
{
    const float step = Audio::FrameSeconds() * m_fSpeed * 100.0f;
    if (step == 0.0f)
        return;
    if (spline->MoveForward(m_Mover, step) > 0.0f)
        SetPos(spline);
    else if (step > float(m_iSteps) * 0.01f)
        spline->ResetMover(m_Mover);
}

void ZSoundSplineFollow::RandomPos(ZEditorSpline* spline)
{
    spline->ResetMover(m_Mover);
    // With 4 segments of 300 units, a random value of 0.6 gives k = 2, so the place is 600 units
    // along.
    const int k = static_cast<int>(Audio::Random() * float(m_iSegments));
    // The first place is the start itself, where a move of 0 does not go.
    if (k == 0 || spline->MoveForward(m_Mover, float(k) * m_fSegmentLength) > 0.0f)
        SetPos(spline);
    m_bReplace = false;
}

void ZSoundSplineFollow::FrameUpdate()
{
    ZEditorSpline* spline = Spline();
    if (!spline)
        return;
    ZSoundObject* sound = Audio::EventSound(*this);
    const bool sounding =
        sound && !(sound->m_lFlags & ZSoundObject::kPaused) && sound->m_lState == ZSoundObject::eStatePlaying;
    // Also treats a sound as busy when IsPlaying holds but the stricter test above fails, if the
    // property asks for it.
    const bool held = sound && sound->IsPlaying() && m_bStartedCountsAsPlaying;
    switch (m_eType) {
    case LOOPING:
        Move(spline);
        break;
    case RANDOM:
        // m_bReplace is a latch: set while the sound is busy and cleared by RandomPos, so each
        // stop brings one new place, not one per frame. PostInit sets it, which gives a place
        // before the first play.
        if (sounding || held)
            m_bReplace = true;
        else if (m_bReplace)
            RandomPos(spline);
        break;
    case RANDOM_AND_MOVE:
        if (sounding || held) {
            Move(spline);
            m_bReplace = true;
        } else if (m_bReplace) {
            RandomPos(spline);
        }
        break;
    default:
        break;
    }
}
