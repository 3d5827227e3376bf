/*
 * Limits where a sound is heard, by lists of rooms and volumes it may or may not play in.
 * ZSoundLimiter passes its lists to the sound object once and then removes itself, while
 * ZSoundLimiterFade stays and works frame by frame. The fading one hangs a hook on the sound that
 * leads to WillPlaySound, which mutes the sound and may stop it again. FrameUpdate then tests the
 * listener's position, moves m_fLevel up or down, starts or stops the sound, and writes the level
 * to the sound's volume last.
 */
#include "engine/sound/soundlimiter.h"

#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "engine/sound/audioevents.h"
#include "engine/sound/controllers.h"
#include "engine/sound/dllsound.h"

#include <algorithm>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

const ZRoutineRegistration<ZSoundLimiter> s_Limiter("ZSNDOBJ_SoundLimiter", "SoundLimiter", "ZSNDOBJ", 0);
const ZRoutineRegistration<ZSoundLimiterFade> s_LimiterFade("ZSNDOBJ_SoundLimiterFade", "SoundLimiterFade", "ZSNDOBJ",
                                                             ZEventBase::kFrameUpdate);

const RTP::ZPropertyBase s_LNoProp = {nullptr, nullptr, kBoth, kMember<&ZSoundLimiter::m_bNoPropagation>};
const RTP::ZPropertyBase s_LDont = {&s_LNoProp, nullptr, kBoth, kMember<&ZSoundLimiter::m_pDontPlayIn>};
const RTP::ZPropertyBase s_LPlay = {&s_LDont, nullptr, kBoth, kMember<&ZSoundLimiter::m_pPlayIn>};

using F = ZSoundLimiterFade;
// Each entry points to the one declared before it, so the order here is the chain's order and Info
// must take the last entry, s_FPlay. Settings go to both streams; running state goes to the save
// stream alone.
const RTP::ZPropertyBase s_FLastRoom = {nullptr, nullptr, kSaveStream, kMember<&F::m_pLastRoom>};
const RTP::ZPropertyBase s_FRoom = {&s_FLastRoom, nullptr, kSaveStream, kMember<&F::m_pListenerRoom>};
const RTP::ZPropertyBase s_FNoProp = {&s_FRoom, nullptr, kBoth, kMember<&F::m_bNoPropagation>};
const RTP::ZPropertyBase s_FRoomsOnly = {&s_FNoProp, nullptr, kSaveStream, kMember<&F::m_bRoomsOnly>};
const RTP::ZPropertyBase s_FStarted = {&s_FRoomsOnly, nullptr, kSaveStream, kMember<&F::m_bStarted>};
const RTP::ZPropertyBase s_FLast = {&s_FStarted, nullptr, kSaveStream, kMember<&F::m_bLastAnswer>};
const RTP::ZPropertyBase s_FLevel = {&s_FLast, nullptr, kSaveStream, kMember<&F::m_fLevel>};
const RTP::ZPropertyBase s_FExternal = {&s_FLevel, nullptr, kBoth, kMember<&F::m_bExternalStart>};
const RTP::ZPropertyBase s_FFadeOut = {&s_FExternal, nullptr, kBoth, kMember<&F::m_fFadeOut>};
const RTP::ZPropertyBase s_FFadeIn = {&s_FFadeOut, nullptr, kBoth, kMember<&F::m_fFadeIn>};
const RTP::ZPropertyBase s_FDont = {&s_FFadeIn, nullptr, kBoth, kMember<&F::m_pDontPlayIn>};
const RTP::ZPropertyBase s_FPlay = {&s_FDont, nullptr, kBoth, kMember<&F::m_pPlayIn>};

// Stands in for a fade time of zero, so that dividing by it stays finite and the fade ends within
// one ordinary frame: 0.02 s / 0.00001 gives a step of 2000, which is then capped.
constexpr float kNoTime = 0.00001f;
constexpr uint32_t kFadeFlags = ZSoundObject::kFadingIn | ZSoundObject::kFadingOut;

}  // namespace

const RTP::ZPropertyInfo ZSoundLimiter::Info = {&s_LPlay, &ZEventBase::Info, "ZSoundLimiter"};
const RTP::ZPropertyInfo ZSoundLimiterFade::Info = {&s_FPlay, &ZEventBase::Info, "ZSoundLimiterFade"};

ZSoundLimiter::~ZSoundLimiter()
{
    delete m_pPlayIn;
    delete m_pDontPlayIn;
}

void ZSoundLimiter::PostInit()
{
    if (ZSoundObject* sound = Audio::EventSound(*this)) {
        if (m_pPlayIn) {
            for (int i = 0; i < m_pPlayIn->Count(); ++i)
                sound->AddCanPlayIn(static_cast<unsigned long>((*m_pPlayIn)[i]));
        }
        if (m_pDontPlayIn) {
            for (int i = 0; i < m_pDontPlayIn->Count(); ++i)
                sound->AddDontPlayIn(static_cast<unsigned long>((*m_pDontPlayIn)[i]));
        }
        if (m_bNoPropagation)
            sound->m_lFlags &= ~ZSoundObject::kGraphTested;
    }
    // The sound has its own record of the limits by now, and this event asks for no frame updates.
    Remove();
}

void ZLimiterStartHook::Call(ZSoundObject&)
{
    // The hook keeps a reference, not a pointer, and looks the limiter up at every call; a missing
    // buffer or an event of another type leaves the start alone.
    ZEventBuffer* events = ZEventBuffer::m_Instance;
    ZEventBase* event = events ? events->ConvEventRefToPtr(m_rLimiter) : nullptr;
    if (auto* limiter = dynamic_cast<ZSoundLimiterFade*>(event))
        limiter->WillPlaySound();
}

ZSoundLimiterFade::~ZSoundLimiterFade()
{
    delete m_pPlayIn;
    delete m_pDontPlayIn;
}

bool ZSoundLimiterFade::PostLoad(ISerializerStream&)
{
    // Dropping the saved room makes the first CanPlayInRoom after a load run the full test instead
    // of reusing an answer.
    m_pListenerRoom = nullptr;
    m_pLastRoom = nullptr;
    return true;
}

void ZSoundLimiterFade::Init()
{
    if (ZSoundObject* sound = Audio::EventSound(*this)) {
        auto* hook = new ZLimiterStartHook(m_rEvent);
        // The sound takes the hook over when it accepts it; a refused hook is still ours to free.
        if (!sound->AddStartHook(hook))
            delete hook;
    }
    if (m_fFadeIn == 0.0f)
        m_fFadeIn = kNoTime;
    if (m_fFadeOut == 0.0f)
        m_fFadeOut = kNoTime;
}

void ZSoundLimiterFade::PostInit()
{
    for (REFTAB* list : {m_pPlayIn, m_pDontPlayIn}) {
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>((*list)[i]));
            // One listed geometry that is not a room is enough to turn off the per-room shortcut
            // in CanPlayInRoom. Entries that don't resolve leave the flag as it is.
            if (geom && !geom->IsA<ZROOM>())
                m_bRoomsOnly = false;
        }
    }
}

bool ZSoundLimiterFade::CheckInside(ZGEOM* volume)
{
    ZDllSound* module = Audio::Module();
    ZGEOM* listener = module ? module->GetListener() : nullptr;
    if (!listener || !volume)
        return false;
    float point[3];
    // The centre goes through root space into the volume's own space, so these three calls must
    // keep their order.
    listener->GetCen(point);
    listener->GetRootPoint(point);
    volume->GetLocalPoint(point);
    return volume->CheckPointInside(point, -10.0f);
}

bool ZSoundLimiterFade::Counts(unsigned long entry, unsigned long roomRef)
{
    ZGEOM* geom = ZGEOM::RefToPtr(entry);
    // Rooms, and references that no longer resolve, are matched by reference against the
    // listener's room; other geometry is matched by the listener's position.
    if (!geom || geom->IsA<ZROOM>())
        return entry == roomRef;
    return CheckInside(geom);
}

bool ZSoundLimiterFade::FullTest()
{
    // The play list needs one match, and then any match in the other list overrules it. With rooms
    // A and B to play in and a volume inside B to avoid, a listener in B is accepted until he
    // enters that volume. A play list that exists but is empty accepts nothing.
    ZDllSound* module = Audio::Module();
    ZGEOM* room = module ? module->GetListenerRoom() : nullptr;
    m_pListenerRoom = room && room->IsA<ZROOM>() ? static_cast<ZROOM*>(room) : nullptr;
    if (!room)
        return false;
    const unsigned long roomRef = room->GetRef();
    bool answer = false;
    if (m_pPlayIn) {
        for (int i = 0; i < m_pPlayIn->Count() && !answer; ++i)
            answer = Counts(static_cast<unsigned long>((*m_pPlayIn)[i]), roomRef);
    }
    if (m_pDontPlayIn) {
        // With nothing but a list of places to avoid, everywhere else is accepted.
        if (!m_pPlayIn)
            answer = true;
        for (int i = 0; i < m_pDontPlayIn->Count(); ++i) {
            if (Counts(static_cast<unsigned long>((*m_pDontPlayIn)[i]), roomRef)) {
                answer = false;
                break;
            }
        }
    }
    return answer;
}

bool ZSoundLimiterFade::CanPlayInRoom_Quick()
{
    if (!m_pPlayIn && !m_pDontPlayIn)
        return true;
    return FullTest();
}

bool ZSoundLimiterFade::CanPlayInRoom()
{
    if (!m_pPlayIn && !m_pDontPlayIn)
        return true;
    // When the lists hold just rooms, the answer can't change while the listener stays in one
    // room. With volumes it can, so they are tested at every call.
    if (m_bRoomsOnly) {
        ZDllSound* module = Audio::Module();
        ZGEOM* room = module ? module->GetListenerRoom() : nullptr;
        if (room && room == m_pLastRoom)
            return m_bLastAnswer;
    }
    const bool answer = FullTest();
    m_pLastRoom = m_pListenerRoom;
    return answer;
}

void ZSoundLimiterFade::StopSound(ZSoundObject& sound)
{
    sound.m_lState = ZSoundObject::eStateFinished;
    sound.m_lFlags &= ~(ZSoundObject::kFreeWhenStopped | kFadeFlags);
    // Read before Stop, which may free the sound record.
    SoundObject::ZControllers* controllers = sound.m_pControllers;
    sound.Stop();
    if (controllers)
        controllers->SetEnabled(false);
}

void ZSoundLimiterFade::WillPlaySound()
{
    ZSoundObject* sound = Audio::EventSound(*this);
    if (!sound)
        return;
    // Silent from the start, so that FrameUpdate brings the volume up. A looping sound is stopped
    // here whatever the room; a one-shot is stopped if the listener's place is refused.
    sound->m_fVolume = 0.0f;
    if (m_bNoPropagation)
        sound->m_lFlags &= ~ZSoundObject::kGraphTested;
    if (sound->m_lFlags & ZSoundObject::kLooping) {
        sound->Stop();
        m_bStarted = false;
    } else if (!CanPlayInRoom()) {
        m_bStarted = false;
        sound->m_lState = ZSoundObject::eStateFinished;
        sound->m_lFlags &= ~(ZSoundObject::kFreeWhenStopped | kFadeFlags);
        sound->Stop();
    }
}

bool ZSoundLimiterFade::StartCurrentSound()
{
    ZSNDOBJ* emitter = Audio::EventEmitter(*this);
    ZSoundObject* sound = emitter ? emitter->GetSoundObject() : nullptr;
    if (!sound)
        return false;
    if (sound->m_pControllers)
        sound->m_pControllers->SetEnabled(true);
    if (!emitter->Start(0.0f))
        return false;
    m_bStarted = true;
    return true;
}

bool ZSoundLimiterFade::StopCurrentSound()
{
    m_bStarted = false;
    ZSoundObject* sound = Audio::EventSound(*this);
    if (!sound)
        return false;
    sound->m_lState = ZSoundObject::eStateFinished;
    sound->m_lFlags &= ~(ZSoundObject::kFreeWhenStopped | kFadeFlags);
    SoundObject::ZControllers* controllers = sound->m_pControllers;
    const bool stopped = sound->Stop();
    if (controllers)
        controllers->SetEnabled(false);
    return stopped;
}

void ZSoundLimiterFade::FrameUpdate()
{
    ZSNDOBJ* emitter = Audio::EventEmitter(*this);
    ZSoundObject* sound = emitter ? emitter->GetSoundObject() : nullptr;
    if (!Audio::Module() || !sound)
        return;
    // Kept so the record can be looked up again after the start or stop below.
    const uint32_t ref = sound->m_rSelf;
    const float frame = Audio::FrameSeconds();
    const float v = sound->m_fVolume;
    bool apply = false;
    if (CanPlayInRoom()) {
        m_bLastAnswer = true;
        // A volume equal to our level is the one we wrote, so the fade heads for 1. A different
        // volume was set elsewhere and becomes the ceiling. From level 0.4 with a 2 s fade, a 0.05
        // s frame gives 0.425.
        const float target = v == m_fLevel ? 1.0f : v;
        if (target >= m_fLevel) {
            m_fLevel = std::min(target, m_fLevel + frame / m_fFadeIn);
            sound->m_lFlags |= ZSoundObject::kFadingIn;
            apply = true;
        }
    } else if (m_bStarted) {
        m_bLastAnswer = false;
        // The fade-out begins from the volume actually set: at volume 0.5, with a 2 s fade and a
        // 0.1 s frame, the level becomes 0.45.
        if (v != m_fLevel)
            m_fLevel = v;
        if (m_fFadeOut != 0.0f && m_fLevel > 0.0f) {
            m_fLevel = std::max(0.0f, m_fLevel - frame / m_fFadeOut);
            sound->m_lFlags |= ZSoundObject::kFadingOut;
            apply = true;
        }
    }
    const bool looping = (sound->m_lFlags & ZSoundObject::kLooping) != 0;
    const bool playing = sound->IsPlaying();
    if (m_fLevel <= 0.0f) {
        // Reaching exactly zero stops the sound and clears m_bStarted, which lets a one-shot play
        // again on the next fade-in.
        if (m_fLevel == 0.0f && ((playing && looping) || m_bStarted)) {
            m_bStarted = false;
            StopSound(*sound);
        }
    } else if (!m_bExternalStart) {
        // A one-shot is started once per stay, since m_bStarted remains set after it ends; a
        // looping sound is restarted whenever it is found not playing.
        if ((!m_bStarted || looping) && !playing) {
            if (sound->m_pControllers)
                sound->m_pControllers->SetEnabled(true);
            if (emitter->Start(0.0f))
                m_bStarted = true;
        }
    } else if (!m_bStarted && looping && !playing) {
        StartCurrentSound();
    }
    // A stop or start may have freed the record.
    ZDllSound* module = Audio::Module();
    sound = module ? module->SRefToPtr(ref) : nullptr;
    if (apply && sound)
        sound->m_fVolume = std::clamp(m_fLevel, 0.0f, 1.0f);
}
