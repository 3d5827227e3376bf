// The music controller's positioned music: the 3-D music geom and the three 3-D music object
// slots.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/eventbase.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/updaters.h"

namespace {

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < ZMusicController::kSlots;
}

// Resolves a geom reference and checks its type, so the static cast is made only on a real
// ZSNDOBJ. A zero reference, a failed lookup and another kind of geom all give null.
ZSNDOBJ* Emitter(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZSNDOBJ>() ? static_cast<ZSNDOBJ*>(geom) : nullptr;
}

// Switches the frame updates of the events attached to a geom. The callers do this before they
// start or stop the emitter; the local array offers room for 64 events.
void SetEventsActive(ZGEOM* geom, bool on)
{
    if (!geom)
        return;
    ZEventBase* events[64];
    const unsigned n = geom->CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        if (on)
            events[i]->ActivateFrameUpdate(false);
        else
            events[i]->DeactivateFrameUpdate();
    }
}

}  // namespace

// Runs only while the current entry is an action or event entry, so location music, idle music and
// silences do not bring up the positioned geom. True means the emitter was found and started, even
// if it has no sound object yet.
bool ZMusicController::Start3DMusic(float fadeIn)
{
    if (!(m_CurrentEntry.m_lFlags & (kActionEntry | kEventEntry)))
        return false;
    ZSNDOBJ* geom = Emitter(m_r3DMusicGeom);
    if (!geom)
        return false;
    SetEventsActive(geom, true);
    geom->Start(0.0f);
    if (ZSoundObject* sound = geom->GetSoundObject()) {
        // A fade has to begin from silence, so the volume is zeroed before SetFadeIn; a zero fade
        // time leaves it alone.
        if (fadeIn != 0.0f)
            sound->m_fFadeVolume = 0.0f;
        sound->SetFadeIn(fadeIn, 0.0f, 1.0f);
        const float length = AudioUpdaters::WaveLength(*sound);
        const float v = (length - 25.0f) * AudioUpdaters::Rand() + length;
        sound->m_fPlayPos = AudioUpdaters::WrapStart(v, length);
        sound->m_fTimeLeft -= v;
    }
    return true;
}

bool ZMusicController::Stop3DMusic(float fadeOut)
{
    ZSNDOBJ* geom = Emitter(m_r3DMusicGeom);
    if (!geom)
        return false;
    SetEventsActive(geom, false);
    geom->Stop(fadeOut);
    return true;
}

// Binds a geom to a slot and starts it at once with a one-second fade from position 0. Registering
// again replaces the slot's former references.
void ZMusicController::Register3DMusicObject(unsigned long geomRef, int slot)
{
    if (!ValidSlot(slot))
        return;
    m_ar3DObjectGeoms[slot] = geomRef;
    // Cleared first, so that a geom without a sound object leaves the slot empty rather than tied
    // to the former sound.
    m_ar3DObjectSounds[slot] = 0;
    ZSNDOBJ* geom = Emitter(geomRef);
    if (geom) {
        if (ZSoundObject* sound = geom->GetSoundObject()) {
            sound->m_lFlags = (sound->m_lFlags & ~0x2u) | 0x100u;
            // The reference is kept instead of the pointer; Get3DMusicZSoundObject looks it up
            // again on every use.
            m_ar3DObjectSounds[slot] = sound->m_rSelf;
        }
        SetEventsActive(geom, false);
    }
    Start3DMusicObject(slot, 1.0f, 0.0f, 0.0f);
}

// Returns the started sound, or null for a bad slot, an unresolved geom or a slot without a sound.
// The events of a resolved geom are activated even if no sound is found.
ZSoundObject* ZMusicController::Start3DMusicObject(int slot, float fadeIn, float, float position)
{
    if (!ValidSlot(slot))
        return nullptr;
    ZSoundObject* result = nullptr;
    ZGEOM* geom = m_ar3DObjectGeoms[slot] ? ZGEOM::RefToPtr(m_ar3DObjectGeoms[slot]) : nullptr;
    if (geom) {
        SetEventsActive(geom, true);
        if (ZSoundObject* sound = Get3DMusicZSoundObject(slot)) {
            // What is left of an earlier fade is wiped before the new one is set up, or a fade-out
            // under way would carry over into the restarted sound.
            sound->m_fFadeStart = sound->m_fFadeTarget = sound->m_fFadeRate = 0.0f;
            sound->m_lFlags &= ~(ZSoundObject::kFadingIn | ZSoundObject::kFadingOut);
            const float at = position < 0.0f ? 0.0f : position;
            sound->m_fPlayPos = AudioUpdaters::WrapStart(at, AudioUpdaters::WaveLength(*sound));
            sound->m_fTimeLeft -= at;
            sound->Start();
            if (fadeIn != 0.0f)
                sound->m_fFadeVolume = 0.0f;
            sound->SetFadeIn(fadeIn, 0.0f, 1.0f);
            // The controller's volume, its target and the current entry all take over this sound's
            // level, so a slot start also changes state that the non-positioned music uses.
            m_fVolume = m_fTargetVolume = m_CurrentEntry.m_fVolume = float(sound->m_cVolumePercent);
            result = sound;
        }
    }
    // Re-arms the stopped callback for this slot; Update3DMusicObjects reports a finished sound
    // only while this is false.
    m_ab3DStopReported[slot] = false;
    return result;
}

// Marks the slot as on and notes when; it starts no sound. The frame time is in 1/1024 s ticks, so
// 2,048 is stored as 2.0 seconds.
void ZMusicController::Begin3DMusicObject(int slot)
{
    if (!ValidSlot(slot))
        return;
    m_af3DBeginTimes[slot] = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
    m_ab3DOn[slot] = true;
}

// Only takes the mark away; a sound that is playing goes on until Stop3DMusicObject or
// Init3DMusicSoundObjects stops it.
void ZMusicController::End3DMusicObject(int slot)
{
    if (ValidSlot(slot))
        m_ab3DOn[slot] = false;
}

// True means the slot's geom was resolved and its events switched off. The emitter is stopped only
// if that geom is a ZSNDOBJ, and the on mark stays as it was.
bool ZMusicController::Stop3DMusicObject(int slot, float fadeOut)
{
    if (!ValidSlot(slot))
        return false;
    ZGEOM* geom = m_ar3DObjectGeoms[slot] ? ZGEOM::RefToPtr(m_ar3DObjectGeoms[slot]) : nullptr;
    if (!geom)
        return false;
    SetEventsActive(geom, false);
    if (ZSNDOBJ* emitter = Emitter(m_ar3DObjectGeoms[slot]))
        emitter->Stop(fadeOut);
    return true;
}

// Tells whether the slot has a sound and was begun, not whether it can be heard;
// Is3DMusicObjectPlaying answers that.
bool ZMusicController::Is3DMusicObjectOn(int slot) const
{
    return ValidSlot(slot) && m_ar3DObjectSounds[slot] != 0 && m_ab3DOn[slot];
}

bool ZMusicController::Is3DMusicObjectPlaying(int slot) const
{
    ZSoundObject* sound = Get3DMusicZSoundObject(slot);
    return sound && sound->IsPlaying() && !(sound->m_lFlags & ZSoundObject::kPaused);
}

bool ZMusicController::IsAny3DMusicObjectPlaying() const
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (Is3DMusicObjectPlaying(slot))
            return true;
    }
    return false;
}

// Null for a bad slot, without a sound module or for an empty slot, so callers test the result
// each time.
ZSoundObject* ZMusicController::Get3DMusicZSoundObject(int slot) const
{
    ZDllSound* module = Audio::Module();
    if (!ValidSlot(slot) || !module || !m_ar3DObjectSounds[slot])
        return nullptr;
    return module->SRefToPtr(m_ar3DObjectSounds[slot]);
}

// Silences the slots that have not been begun. The sound is taken from the geom and not from the
// stored reference, so a slot whose sound was never recorded is stopped too.
void ZMusicController::Init3DMusicSoundObjects()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_ar3DObjectSounds[slot] && m_ab3DOn[slot])
            continue;
        ZSNDOBJ* geom = Emitter(m_ar3DObjectGeoms[slot]);
        if (ZSoundObject* sound = geom ? geom->GetSoundObject() : nullptr)
            sound->Stop();
    }
}

// Calls the stopped callback once per finished sound, passing the slot; the reported flag holds
// back repeats on later calls until the slot is started again.
void ZMusicController::Update3DMusicObjects()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        ZSoundObject* sound = Get3DMusicZSoundObject(slot);
        if (!sound || m_ab3DStopReported[slot] || sound->m_lState != ZSoundObject::eStateFinished)
            continue;
        if (m_p3DStoppedCallback)
            m_p3DStoppedCallback(*this, slot);
        m_ab3DStopReported[slot] = true;
    }
}
