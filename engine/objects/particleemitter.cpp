/*
 * Turns emitter settings and a particle template into timed CreateParticle calls on a particle
 * controller. The second init stage resolves the template, its controller index and the summed
 * life of its death chain, then FinishInit may start the emitter. Start sets the clock, view and
 * restart messages switch the frame call on and off, and the frame update checks repeat and end
 * before Emit produces the steps that have fallen due. Emit depends on state kept between updates:
 * the next emission time, the last emitting position and a pending splash vector. Times are
 * integers at 1024 ticks a second, while the settings are in seconds.
 */
#include "engine/objects/particleemitter.h"

#include "engine/animphys/streampacker.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particlecontroller.h"
#include "engine/objects/particlemath.h"
#include "engine/objects/particletemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZParticleEmitter, ZParticleEmitter::kClass, "ZSTDOBJ")

unsigned short ZParticleEmitter::s_msgDeactivate = 0;
unsigned short ZParticleEmitter::s_msgExplosionSplash = 0;

namespace {

const bool s_bParticleEmitterRegistered = ZRegisterGeomClass<ZParticleEmitter>();
const ZRoutineRegistration<ZActivateOnSpaceDebug> s_ActivateOnSpaceDebug("ZGEOM_ActivateOnSpaceDebug",
                                                                         "ActivateOnSpaceDebug", "ZGEOM", 0);

using PE = ZParticleEmitter;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

void GetGlobal(PE& e, bool& v) { e.GetbGlobal(v); }
void SetGlobal(PE& e, const bool& v) { e.SetbGlobal(v); }
void GetHide(PE& e, bool& v) { e.GetbHide(v); }
void SetHide(PE& e, const bool& v) { e.SetbHide(v); }
void GetLighting(PE& e, bool& v) { e.GetbLighting(v); }
void SetLighting(PE& e, const bool& v) { e.SetbLighting(v); }
void GetAutoStart(PE& e, bool& v) { e.GetbAutoStart(v); }
void SetAutoStart(PE& e, const bool& v) { e.SetbAutoStart(v); }
void GetDeactivate(PE& e, bool& v) { e.GetbDeactivate(v); }
void SetDeactivate(PE& e, const bool& v) { e.SetbDeactivate(v); }
// The name can be set but not read back, so this getter leaves its output argument untouched.
void GetTemplateName(PE&, ZRTString&)
{
    RTP::WriteOnlyProperty("the particle template name of an emitter");
}
void SetTemplateName(PE& e, const ZRTString& v)
{
    e.SetszParticleTemplateName(v.GetText());
}

// In exchange order.
const RTP::ZPropertyBase s_ChainLife = {nullptr, nullptr, kSaveStream, kMember<&PE::m_fChainLife>};
// Each entry's first field points at the entry declared before it, and Info holds only the last
// one. A new entry in the middle needs the following entry repointed at it, or the chain skips it.
const RTP::ZPropertyBase s_LastPosition = {&s_ChainLife, nullptr, kSaveStream, kMember<&PE::m_vLastPosition>};
const RTP::ZPropertyBase s_TemplateIndex = {&s_LastPosition, nullptr, kSaveStream, kMember<&PE::m_lTemplateIndex>};
const RTP::ZPropertyBase s_Controller = {&s_TemplateIndex, nullptr, kSaveStream, kMember<&PE::m_rController>};
const RTP::ZPropertyBase s_Splash = {&s_Controller, nullptr, kSaveStream, kMember<&PE::m_vSplash>};
const RTP::ZPropertyBase s_NextEmission = {&s_Splash, nullptr, kSaveStream, kMember<&PE::m_NextEmission>};
const RTP::ZPropertyBase s_StartTime = {&s_NextEmission, nullptr, kSaveStream, kMember<&PE::m_StartTime>};
// From here on the entries carry kSceneStream: they are settings of the scene, while the ones
// above are run state that goes through the save stream.
const RTP::ZPropertyBase s_TemplateName = {&s_StartTime, nullptr, kSceneStream,
                                           RTP::kAccessor<GetTemplateName, SetTemplateName>};
const RTP::ZPropertyBase s_Deactivate = {&s_TemplateName, nullptr, kSceneStream,
                                         RTP::kAccessor<GetDeactivate, SetDeactivate>};
const RTP::ZPropertyBase s_AutoStart = {&s_Deactivate, nullptr, kSceneStream, RTP::kAccessor<GetAutoStart, SetAutoStart>};
const RTP::ZPropertyBase s_Lighting = {&s_AutoStart, nullptr, kSceneStream, RTP::kAccessor<GetLighting, SetLighting>};
const RTP::ZPropertyBase s_Hide = {&s_Lighting, nullptr, kSceneStream, RTP::kAccessor<GetHide, SetHide>};
const RTP::ZPropertyBase s_Global = {&s_Hide, nullptr, kSceneStream, RTP::kAccessor<GetGlobal, SetGlobal>};
const RTP::ZPropertyBase s_Restart = {&s_Global, nullptr, kSceneStream, kMember<&PE::m_msgRestart>};
const RTP::ZPropertyBase s_BoxDistribution = {&s_Restart, nullptr, kSceneStream, kMember<&PE::m_bBoxDistribution>};
const RTP::ZPropertyBase s_BoundsFromParent = {&s_BoxDistribution, nullptr, kSceneStream,
                                               kMember<&PE::m_bBoundsFromParent>};
const RTP::ZPropertyBase s_RepeatCount = {&s_BoundsFromParent, nullptr, kSceneStream, kMember<&PE::m_iRepeatCount>};
const RTP::ZPropertyBase s_RepeatInterval = {&s_RepeatCount, nullptr, kSceneStream, kMember<&PE::m_fRepeatInterval>};
const RTP::ZPropertyBase s_Repeat = {&s_RepeatInterval, nullptr, kSceneStream, kMember<&PE::m_bRepeat>};
const RTP::ZPropertyBase s_VelocityTrack = {&s_Repeat, nullptr, kSceneStream, kMember<&PE::m_lVelocityTrack>};
const RTP::ZPropertyBase s_RateTrack = {&s_VelocityTrack, nullptr, kSceneStream, kMember<&PE::m_lRateTrack>};
const RTP::ZPropertyBase s_Template = {&s_RateTrack, nullptr, kSceneStream, kMember<&PE::m_rTemplate>};
const RTP::ZPropertyBase s_StartDelay = {&s_Template, nullptr, kSceneStream, kMember<&PE::m_fStartDelay>};
const RTP::ZPropertyBase s_Inherit = {&s_StartDelay, nullptr, kSceneStream, kMember<&PE::m_fInheritVelocity>};
const RTP::ZPropertyBase s_SpeedVariation = {&s_Inherit, nullptr, kSceneStream, kMember<&PE::m_fSpeedVariation>};
const RTP::ZPropertyBase s_Velocity = {&s_SpeedVariation, nullptr, kSceneStream, kMember<&PE::m_vVelocity>};
const RTP::ZPropertyBase s_ConeMax = {&s_Velocity, nullptr, kSceneStream, kMember<&PE::m_fConeMax>};
const RTP::ZPropertyBase s_ConeMin = {&s_ConeMax, nullptr, kSceneStream, kMember<&PE::m_fConeMin>};
const RTP::ZPropertyBase s_Duration = {&s_ConeMin, nullptr, kSceneStream, kMember<&PE::m_fDuration>};
const RTP::ZPropertyBase s_Interval = {&s_Duration, nullptr, kSceneStream, kMember<&PE::m_fInterval>};
const RTP::ZPropertyBase s_Spread = {&s_Interval, nullptr, kSceneStream, kMember<&PE::m_vSpread>};
const RTP::ZPropertyBase s_PerStep = {&s_Spread, nullptr, kSceneStream, kMember<&PE::m_nParticlesPerStep>};
const RTP::ZPropertyBase s_Extents = {&s_PerStep, nullptr, kSceneStream, kMember<&PE::m_vEmitExtents>};

constexpr float kDegrees = 0.017453292f;
// Lengths and extents below this count as zero, which guards the normalisations and the division
// by elapsed time and marks an emit axis as flat.
constexpr float kTiny = 1.0f / 8192.0f;
// Track frame spans beyond this are not emitter tracks.
constexpr int32_t kMaxTrackFrames = 1 << 20;

// Without engine data the id is 0, a value ClassCommand rejects before it compares ids, so an
// unregistered message cannot trigger anything.
unsigned short Msg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The frame time in ticks, 1024 to the second despite the field's name: 2048 means two seconds.
int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FRand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

float FRand1()
{
    return g_pSysInterface ? g_pSysInterface->FRand1(__FILE__, __LINE__) : 0.0f;
}

// The reference is resolved on each call and the class is checked, so one that no longer resolves
// or names another kind of geom yields null instead of a bad cast.
ZParticleTemplate* AsTemplate(uint64_t ref)
{
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    return geom && geom->IsA<ZParticleTemplate>() ? static_cast<ZParticleTemplate*>(geom) : nullptr;
}

// A random unit vector (a short draw becomes +x).
void RandomUnit(float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = FRand1();
    if (vnorm(out) < kTiny) {
        out[0] = 1.0f;
        out[1] = out[2] = 0.0f;
    }
}

// World vector of a local one: v·M with M in the engine's row layout.
void Rotate(float* out, const float* v, const float* m)
{
    vmmul(out, v, m);
}

}  // namespace

const RTP::ZPropertyInfo ZParticleEmitter::Info = {&s_Extents, &ZSTDOBJ::Info, "ZParticleEmitter"};

ZParticleEmitter::ZParticleEmitter(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    m_Flags = 0;
    if (m_pBaseGeom)
        m_pBaseGeom->SetControl(0, 0xFF);
    // The ids are static and shared by the emitters; each construction registers the names again
    // and stores the result.
    s_msgDeactivate = Msg("Deactivate");
    s_msgExplosionSplash = Msg("ExplosionSplash");
}

void ZParticleEmitter::SetszParticleTemplateName(const char* name)
{
    // Looked up at the second init stage, when every template of the scene exists.
    m_szTemplateName = name ? name : "";
}

// This only controls whether updates arrive. kRunning is separate, so an emitter can be running
// and still receive no updates while it is out of view.
void ZParticleEmitter::EnableFrameCall(bool on)
{
    if (on)
        EnableClassCall(ZEventBase::kFrameUpdate);
    else
        DisableClassCall(ZEventBase::kFrameUpdate);
}

void ZParticleEmitter::ClassInit()
{
    ZSTDOBJ::ClassInit();
    CameraMessages(true);
    // Equal values would leave a default emitter with an interval of 0, which Emit rejects after
    // the first burst. With both at 0 the interval becomes 0.1 s and the duration stays 0, meaning
    // no time limit.
    if (m_fInterval == m_fDuration)
        m_fInterval += 0.1f;
    // The angles are converted to radians in place, 90 becoming about 1.5708, so a second pass
    // over the same emitter would scale them again.
    m_fConeMin *= kDegrees;
    m_fConeMax *= kDegrees;
    for (float& a : m_vSpread)
        a *= kDegrees;
}

void ZParticleEmitter::ClassInit2()
{
    ZGEOM::ClassInit2();
    ZParticleTemplate* t = AsTemplate(m_rTemplate);
    // The name is only a fallback: a reference that already resolves to a template wins.
    if (!t && m_szTemplateName.GetText() && m_szTemplateName.GetText()[0]) {
        m_rTemplate = ZParticleTemplate::FindTemplate(m_szTemplateName.GetText());
        t = AsTemplate(m_rTemplate);
    }
    // Leaving here skips FinishInit, so an emitter without a template neither starts by itself nor
    // applies its hide flag.
    if (!t)
        return;
    uint64_t controller = 0;
    // GetController registers the template if that has not happened yet, so it does not matter
    // whether the emitter or the template reaches its second init stage first.
    t->GetController(&controller, &m_lTemplateIndex);
    m_rController = controller;
    // The life of the template and its death templates; a chain that comes back ends there.
    m_fChainLife = 0.0f;
    const ZParticleTemplate* seen[ZParticleController::kTemplates];
    int count = 0;
    // A template living 2 s that dies into one living 1 s, which dies back into the first, sums to
    // 3 s. Emit uses this sum as the greatest age worth catching up on. The count limit also keeps
    // writes inside the array.
    for (const ZParticleTemplate* c = t; c && count < int(ZParticleController::kTemplates);
         c = AsTemplate(c->m_rDeathTemplate)) {
        bool again = false;
        for (int i = 0; i < count && !again; ++i)
            again = seen[i] == c;
        if (again)
            break;
        seen[count++] = c;
        m_fChainLife += c->m_fLifeTime;
    }
    FinishInit();
}

void ZParticleEmitter::EmitterTM(float* matrix, float* position)
{
    ZGEOM* parent = ParentGroup();
    if ((m_pBaseGeom->GetControl() & ZBaseGeom::kControlOwnerDraw) && parent && parent->IsA<ZItem>())
        static_cast<ZItem*>(parent)->GetMainItemRootTM(matrix, position);
    else
        GetRootTM(matrix, position);
}

void ZParticleEmitter::Start(bool restart)
{
    const int32_t now = Now();
    // The delay moves the start time but not m_fStartSeconds, from which the repeat interval is
    // measured. At tick 10240 with a delay of 0.5 s, the start time is 10752 and m_fStartSeconds
    // is 10.0.
    m_StartTime.secs = ParticleTimeAdd(now, ParticleTicks(double(m_fStartDelay) * 1024.0));
    m_NextEmission = m_StartTime;
    m_fStartSeconds = float(now) / 1024.0f;
    // Clearing the flag makes the next Emit send one burst straight away instead of waiting for a
    // full interval.
    SetFlag(kFirstStep, false);
    const bool onScreen = m_pBaseGeom && (m_pBaseGeom->m_lControl & ZBaseGeom::kControlInView);
    // A first start of an emitter that is not global leaves the frame call alone; the drawn
    // message enables it later, because kRunning is set below.
    if (Flag(kGlobal) || (restart && onScreen))
        EnableFrameCall(true);
    SetFlag(kRunning, true);
    if (restart) {
        // A zero position stands for "no previous position", so a restart does not draw particles
        // along the way from where the emitter last emitted. A splash left over from the earlier
        // run is dropped too.
        std::memset(m_vLastPosition, 0, sizeof(m_vLastPosition));
        std::memset(m_vSplash, 0, sizeof(m_vSplash));
    }
}

// Runs at the end of the second init stage and again after CopyData, so a copy with the auto-start
// flag starts on its own clock and overwrites the copied start time.
void ZParticleEmitter::FinishInit()
{
    if (Flag(kHide))
        Hide(true);
    if (Flag(kAutoStart))
        Start(false);
    std::memset(m_vLastPosition, 0, sizeof(m_vLastPosition));
    if (m_bBoundsFromParent) {
        if (ZGEOM* parent = ParentGroup()) {
            float size[3], centre[3];
            parent->GetSize(size);
            parent->GetCen(centre);
            // The centre goes from the parent's space to root space and then into this emitter's
            // own space, since the two may have different transforms.
            parent->GetRootPoint(centre);
            GetLocalPoint(centre);
            SetSize(size);
            // The size is read back so the radius matches what was stored; 3, 4, 12 has length 13
            // and gives a radius of 14.
            GetSize(size);
            SetRadius(vlen(size) + 1.0f);
            SetCen(centre);
        }
    }
}

int ZParticleEmitter::ClassCommand(unsigned short msg, void* data)
{
    if (msg == 0)
        return 0;
    if (msg == kMsgNotDrawn) {
        if (Flag(kRunning) && !Flag(kGlobal)) {
            // Forgetting the position keeps the first burst after coming back into view from being
            // spread over, or given speed by, the distance covered while unseen.
            std::memset(m_vLastPosition, 0, sizeof(m_vLastPosition));
            EnableFrameCall(false);
        }
    } else if (msg == kMsgDrawn) {
        if (Flag(kRunning) && !Flag(kGlobal))
            EnableFrameCall(true);
    }
    // This is a separate test rather than another branch of the one above, so a drawn or not-drawn
    // message can serve as the restart message as well.
    if (msg == m_msgRestart) {
        Start(true);
    } else if (msg == s_msgDeactivate) {
        EnableFrameCall(false);
        // With kRunning cleared, a later drawn message does not switch the updates back on; that
        // takes a new start.
        SetFlag(kRunning, false);
    } else if (msg == s_msgExplosionSplash && data) {
        // The data must hold three floats. The vector waits until the next burst, and a second
        // splash arriving before then replaces the first.
        std::memcpy(m_vSplash, data, sizeof(m_vSplash));
    }
    return 0;
}

void ZParticleEmitter::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (source && source->IsA<ZParticleEmitter>()) {
        const auto* s = static_cast<const ZParticleEmitter*>(source);
        // Only the five scene booleans are taken over. Running and first-step stay the copy's own,
        // since they describe its progress and not its settings.
        const uint8_t scene = kGlobal | kHide | kLighting | kAutoStart | kDeactivate;
        m_Flags = uint8_t((m_Flags & ~scene) | (s->m_Flags & scene));
        std::memcpy(m_vEmitExtents, s->m_vEmitExtents, sizeof(m_vEmitExtents));
        m_nParticlesPerStep = s->m_nParticlesPerStep;
        std::memcpy(m_vSpread, s->m_vSpread, sizeof(m_vSpread));
        m_fInterval = s->m_fInterval;
        m_fDuration = s->m_fDuration;
        m_fConeMin = s->m_fConeMin;
        m_fConeMax = s->m_fConeMax;
        std::memcpy(m_vVelocity, s->m_vVelocity, sizeof(m_vVelocity));
        m_fSpeedVariation = s->m_fSpeedVariation;
        m_fInheritVelocity = s->m_fInheritVelocity;
        m_fStartDelay = s->m_fStartDelay;
        m_rTemplate = s->m_rTemplate;
        m_lRateTrack = s->m_lRateTrack;
        m_lVelocityTrack = s->m_lVelocityTrack;
        m_bBoundsFromParent = s->m_bBoundsFromParent;
        m_msgRestart = s->m_msgRestart;
        m_StartTime = s->m_StartTime;
        m_rController = s->m_rController;
        m_lTemplateIndex = s->m_lTemplateIndex;
        std::memcpy(m_vLastPosition, s->m_vLastPosition, sizeof(m_vLastPosition));
        m_fChainLife = s->m_fChainLife;
    }
    FinishInit();
}

// A track is two 32-bit integers, the first frame and the frame after the last, followed by the
// packed stream. Failures return false and leave the output alone, so callers keep their previous
// values.
bool ZParticleEmitter::TrackValues(uint32_t offset, int frame, float* out, unsigned floats)
{
    if (offset == kNoTrack || !g_pEngineData || !g_pEngineData->GetStaticBuffer())
        return false;
    const uint32_t size = g_pEngineData->m_lStaticSize;
    // The offset is compared first because the subtraction is unsigned and would wrap for an
    // offset past the end. The 8 bytes are the two frame numbers.
    if (offset > size || size - offset < 8) {
        if (!m_bTrackTold)
            SDL_Log("scene: particle emitter '%s': track at %u lies outside the static buffer", GetName(), offset);
        m_bTrackTold = true;
        return false;
    }
    const uint8_t* at = g_pEngineData->GetStaticBuffer() + offset;
    int32_t first, end;
    std::memcpy(&first, at, 4);
    std::memcpy(&end, at + 4, 4);
    // The difference is taken in 64 bits, since two extreme 32-bit values from the data could
    // overflow.
    const int64_t frames = int64_t(end) - int64_t(first);
    if (frames < 1 || frames > kMaxTrackFrames ||
        !StreamPacker::Check(at + 8, size - offset - 8, int(frames), nullptr)) {
        if (!m_bTrackTold)
            SDL_Log("scene: particle emitter '%s': track at %u does not read", GetName(), offset);
        m_bTrackTold = true;
        return false;
    }
    if (frame < first)
        return false;
    // Past its end a track holds its last frame. For a track from 10 to 35, which has 25 frames,
    // frame 12 reads index 2 and frame 40 reads index 24.
    const int use = frame >= end ? int(frames - 1) : frame - first;
    static const int16_t kMap[3] = {0, 1, 2};
    StreamPacker::DePackVector(at + 8, int(frames), float(use), kMap, floats, out, floats, StreamPacker::kNoLimit);
    return true;
}

void ZParticleEmitter::UpdateAnimatedParameters()
{
    if (m_lRateTrack == kNoTrack && m_lVelocityTrack == kNoTrack)
        return;
    const int32_t now = Now();
    if (now < m_StartTime.secs)
        return;
    // Tracks are sampled at 25 frames a second counted from the start time, so 2048 ticks after it
    // is frame 50.
    const int frame = int(float(now - m_StartTime.secs) / 1024.0f * 25.0f);
    float rate[3] = {0.0f, 0.0f, 0.0f};
    if (TrackValues(m_lRateTrack, frame, rate, 1))
        m_fInterval = rate[0] < 0.01f ? -1.0f : 1.0f / rate[0];
    float velocity[3] = {m_vVelocity[0], m_vVelocity[1], m_vVelocity[2]};
    if (TrackValues(m_lVelocityTrack, frame, velocity, 3))
        std::memcpy(m_vVelocity, velocity, sizeof(m_vVelocity));
}

void ZParticleEmitter::ClassFrameUpdate()
{
    const int32_t now = Now();
    // The interval runs from the last start, without its delay. Each expiry uses up one count and
    // sends the emitter "Activate", which restarts it when m_msgRestart is that message. A
    // negative count neither repeats nor reaches the end test below.
    if (m_bRepeat && float(now) > (m_fStartSeconds + m_fRepeatInterval) * 1024.0f && m_iRepeatCount >= 1) {
        --m_iRepeatCount;
        SendCommand(this, Msg("Activate"), nullptr);
    }
    if (now < m_StartTime.secs)
        return;
    // A duration of 0 sets no time limit. A start at tick 2048 with a duration of 2 s ends on the
    // first update after tick 4096.
    if ((m_fDuration != 0.0f && float(m_StartTime.secs) + m_fDuration * 1024.0f < float(now)) ||
        (m_bRepeat && m_iRepeatCount == 0)) {
        EnableFrameCall(false);
        SetFlag(kRunning, false);
        if (!Flag(kDeactivate))
            Delete();
        return;
    }
    Emit(now);
}

void ZParticleEmitter::Emit(int32_t now)
{
    UpdateAnimatedParameters();
    // Bursts older than the whole death chain would already have died out, so the backlog is cut
    // to that age. The upper bound keeps the next burst at most one interval ahead, which matters
    // when an animated rate shortens the interval.
    const int32_t low = ParticleTimeAdd(now, -ParticleTicks(double(m_fChainLife) * 1024.0));
    const int32_t high = ParticleTimeAdd(now, ParticleTicks(double(m_fInterval) * 1024.0));
    if (m_NextEmission.secs < low)
        m_NextEmission.secs = low;
    if (m_NextEmission.secs > high)
        m_NextEmission.secs = high;
    float t = float(now - m_NextEmission.secs) / 1024.0f;
    int n;
    if (!Flag(kFirstStep)) {
        n = 1;
        // The elapsed time divides the inherited velocity below, so a first burst with none gets a
        // sixtieth of a second instead.
        if (t < kTiny)
            t = 1.0f / 60.0f;
        SetFlag(kFirstStep, true);
    } else {
        // The negated comparison also rejects NaN, as does the one on the step count.
        if (m_fInterval == -1.0f || !(m_fInterval > 0.0f))
            return;
        const float steps = std::floor(t / m_fInterval);
        if (!(steps >= 1.0f))
            return;
        // Capping before the cast keeps a tiny interval from producing a value an int cannot hold.
        n = steps > 65536.0f ? 65536 : int(steps);
    }
    float matrix[9], position[3];
    EmitterTM(matrix, position);
    // With no previous position the current one is used, so this burst has no path to spread over
    // and inherits no velocity.
    if (m_vLastPosition[0] == 0.0f && m_vLastPosition[1] == 0.0f && m_vLastPosition[2] == 0.0f)
        std::memcpy(m_vLastPosition, position, sizeof(position));
    float u[3];
    // A move of 2 units in 0.5 s with an inherit factor of 0.5 adds 2 units per second along the
    // movement.
    for (int k = 0; k < 3; ++k)
        u[k] = (position[k] - m_vLastPosition[k]) * m_fInheritVelocity / t;
    const float splash = vlen(m_vSplash);
    if (splash != 0.0f) {
        // Rows of the engine matrix: z, y, x.
        const int rows[3] = {6, 3, 0};
        for (int axis = 0; axis < 3; ++axis) {
            // The first axis with practically no extent is taken as the normal of a flat emitter.
            // It is flipped to point against the splash vector and scaled by the splash's length.
            // An emitter with no flat axis gets no push.
            if (!(m_vEmitExtents[axis] < kTiny))
                continue;
            float a[3] = {matrix[rows[axis]], matrix[rows[axis] + 1], matrix[rows[axis] + 2]};
            if (a[0] * m_vSplash[0] + a[1] * m_vSplash[1] + a[2] * m_vSplash[2] > 0.0f)
                vneg(a);
            vaddscalar(u, a, splash);
            break;
        }
    }
    ZParticleController* controller = nullptr;
    if (ZGEOM* c = ZGEOM::RefToPtr(m_rController); c && c->IsA<ZParticleController>())
        controller = static_cast<ZParticleController*>(c);
    const float speedBase = vlen(m_vVelocity);
    // Once the controller keeps no more of this template's particles, the rest of this update's
    // particles would only be dropped: emission stops there (many particles a step times many
    // steps would otherwise hold the frame for minutes).
    bool full = !controller || !controller->HasRoom(m_lTemplateIndex);
    // The steps divide the path and the elapsed time evenly: with n = 4 they lie at 0, 0.25, 0.5
    // and 0.75, and the current position is left as the start of the next burst. A missing
    // controller makes full true, so the loops never use the null pointer.
    for (int j = 0; j < n && !full; ++j) {
        const float f = float(j) / float(n);
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = m_vLastPosition[k] + (position[k] - m_vLastPosition[k]) * f;
        int32_t birth = ParticleTimeAdd(m_NextEmission.secs, ParticleTicks(std::floor(double(t * f * 1024.0f))));
        if (birth > now)
            birth = now;
        for (int i = 0; i < m_nParticlesPerStep && !full; ++i) {
            float m[9];
            // Each particle turns a fresh copy of the matrix, so the random spread angles do not
            // add up from one particle to the next.
            mcpy(m, matrix);
            float angles[3];
            for (int k = 0; k < 3; ++k)
                angles[k] = m_vSpread[k] * (2.0f * FRand() - 1.0f);
            mrot(m, angles);
            float local[3];
            // The box draws each component on its own. The other case uses unit vectors, which the
            // extents stretch into the shell of an ellipsoid.
            if (m_bBoxDistribution) {
                for (float& c : local)
                    c = FRand1();
            } else {
                RandomUnit(local);
            }
            vmul(local, m_vEmitExtents);
            float offset[3];
            Rotate(offset, local, m);
            float start[3];
            for (int k = 0; k < 3; ++k)
                start[k] = p[k] + offset[k];
            // The variation only slows particles down: a speed of 10 with a variation of 0.2 and a
            // draw of 0.5 gives 9.
            const float speed = speedBase * (1.0f - FRand() * m_fSpeedVariation);
            const float azimuth = 2.0f * 3.1415927f * FRand();
            const float polar = m_fConeMin + (m_fConeMax - m_fConeMin) * FRand();
            const float d[3] = {std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar),
                                std::cos(polar)};
            // The cone's frame: z along the velocity turned by M.
            float z[3];
            Rotate(z, m_vVelocity, m);
            // A velocity too short to give a direction falls back to the world z axis, so the cone
            // still has a frame.
            if (vnorm(z) < kTiny) {
                z[0] = z[1] = 0.0f;
                z[2] = 1.0f;
            }
            float x[3], y[3];
            // The helper must not be nearly parallel to z, or the cross product would vanish. It
            // is the y axis unless z already leans on y by 0.9 or more, and then the x axis.
            const float helper[3] = {std::fabs(z[1]) < 0.9f ? 0.0f : 1.0f, std::fabs(z[1]) < 0.9f ? 1.0f : 0.0f, 0.0f};
            vcross(x, helper, z);
            vnorm(x);
            vcross(y, z, x);
            float v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = speed * (d[0] * x[k] + d[1] * y[k] + d[2] * z[k]) + u[k];
            controller->CreateParticle(m_lTemplateIndex, start, v, TIMETYPE(birth));
            full = !controller->HasRoom(m_lTemplateIndex);
        }
    }
    // The time moves on by whole steps, so the remainder counts towards the next burst. With 123
    // ticks elapsed and an interval of 0.05 s, two steps use 102 ticks and 21 remain. Steps
    // skipped because the controller was full are not made up later.
    m_NextEmission.secs =
        ParticleTimeAdd(m_NextEmission.secs, ParticleTicks(std::floor(double(m_fInterval * float(n) * 1024.0f))));
    // A splash acts on one burst only. Both this and the position are updated only when a burst
    // was due, so shorter updates keep accumulating movement.
    std::memset(m_vSplash, 0, sizeof(m_vSplash));
    std::memcpy(m_vLastPosition, position, sizeof(position));
}
