// The music controller's frame: fades, the mix level, dialog ducking, the mode steps, switching
// between pieces, starting and stopping the music sound, and the stop notices.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/updaters.h"

#include <cmath>
#include <cstring>

namespace {

// Without the system interface the time stays at 0 and FrameStep gives 0, so fades and timers
// stand still.
int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FrameStep()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float SecondsSince(int32_t ticks)
{
    // There are 1024 ticks to a second, so 3072 ticks give 3.0. The subtraction is done in 64 bits
    // because the difference of two 32-bit stamps may not fit in 32.
    return float(int64_t(NowTicks()) - ticks) / 1024.0f;
}

// Keeps the fade rates from dividing by zero. As a result, a fade time of 0 means one second, not
// an instant change.
float OrOne(float seconds)
{
    return seconds == 0.0f ? 1.0f : seconds;
}

// A value that is no number counts as 0.
float Clamp01(float v)
{
    // Comparisons with NaN are false, so the negated test catches it; written as v <= 0 it would
    // let NaN through.
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

// The scale is inverted: level 100 gives 0, level 0 gives 127, and 50 gives 63 after truncation.
// Levels outside 0 to 100 are clamped first.
uint8_t ZMusicController::MixByte(float level)
{
    return static_cast<uint8_t>(Clamp01((100.0f - level) / 100.0f) * 127.0f);
}

// Sets target, direction and rate together; Fade relies on the sign of the rate matching the
// direction. From volume 20 to 80 with a fade-in of 3 the rate is 20 per second. At the target
// already, the old rate stays but is not used.
void ZMusicController::AimFade(float target, float fadeIn, float fadeOut)
{
    m_fTargetVolume = target;
    if (m_fVolume < target) {
        m_eFade = eRising;
        m_fFadeRate = std::fabs(m_fVolume - target) / OrOne(fadeIn);
    } else if (m_fVolume > target) {
        m_eFade = eFalling;
        m_fFadeRate = -std::fabs(m_fVolume - target) / OrOne(fadeOut);
    } else {
        m_eFade = eNoFade;
    }
}

bool ZMusicController::SetupFade(float target, float fadeIn, float fadeOut)
{
    // Both must match: if the volume is passing through the target on its way elsewhere, the fade
    // still has to be aimed anew.
    if (target == m_fVolume && target == m_fTargetVolume)
        return false;
    AimFade(target, fadeIn, fadeOut);
    return true;
}

void ZMusicController::FadeMusicTo(float target, float seconds)
{
    if (target == m_fVolume)
        return;
    AimFade(target, seconds, seconds);
}

// The rate is signed, so ControlMix can tell the direction from it. Returns false when the level
// is already at the target.
bool ZMusicController::SetupMix(float target, float seconds)
{
    m_fMixTarget = target;
    m_fMixRate = (target - m_fMixLevel) / OrOne(seconds);
    return m_fMixRate != 0.0f;
}

// Limits the fade-out to the time the piece has left, and never below 0.
void ZMusicController::SetFadeOut(float seconds)
{
    const float left = GetTimeLeft();
    if (seconds > left)
        seconds = left;
    m_CurrentEntry.m_fFadeOut = seconds < 0.0f ? 0.0f : seconds;
}

// Fades out over three seconds, so volume 60 falls by 20 per second. The flag makes Update call
// StopMusic once the falling fade ends.
void ZMusicController::StopAll()
{
    m_fTargetVolume = 0.0f;
    m_eFade = eFalling;
    m_fFadeRate = -m_fVolume / 3.0f;
    m_bStopAfterFade = true;
}

// With seconds at 0 or below, target and rate stay as they are; the flag then waits for a falling
// fade to end.
void ZMusicController::StopCurrentMusic(float seconds)
{
    if (seconds > 0.0f) {
        m_fTargetVolume = 0.0f;
        m_fFadeRate = -m_fVolume / seconds;
    }
    m_bStopAfterFade = true;
}

void ZMusicController::ApplyStartPosition(ZSoundObject& sound, float position)
{
    sound.m_fPlayPos = AudioUpdaters::WrapStart(position, AudioUpdaters::WaveLength(sound));
    sound.m_fTimeLeft -= position;
}

// Replaces the current sound with the one for m_CurrentEntry, which the caller must have filled.
// It can return early without a sound; Update then finds none and goes back to ready.
void ZMusicController::StartMusic()
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    // A sound the controller does not own must not be destroyed, so it is only muted.
    if (ZSoundObject* previous = CurrentSound()) {
        if (m_bOwnsSound)
            ZSoundObject::Destroy(previous);
        else
            previous->m_fVolume = 0.0f;
    }
    m_rCurrentSound = 0;
    // This is a reference, so the fade-in changed further down is seen by the caller when it aims
    // the fade.
    const SPlayListEntry& entry = m_CurrentEntry;
    SMusic* row = Row(entry.m_iMusic);
    const uint32_t flags = entry.m_lFlags;
    uint32_t ref = 0;
    // A preset entry brings its own sound ref. Otherwise the row's sound index is added at the
    // scene root, or through the module when there is no root.
    if (flags & kPreset) {
        ref = m_rPresetSound;
    } else if (row) {
        ZGROUP* root = g_pEngineData ? reinterpret_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
        ref = root ? root->AddSound2d(row->m_iSoundIndex) : module->AddSound2d(row->m_iSoundIndex);
    }
    m_bOwnsSound = !(flags & kNotOwned);
    ZSoundObject* sound = ref ? module->SRefToPtr(ref) : nullptr;
    if (!sound)
        return;
    m_rCurrentSound = sound->m_rSelf;
    if (flags & kSoundFlag100)
        sound->m_lFlags = (sound->m_lFlags | 0x100u) & ~0x80u;
    else if (flags & kSoundFlag80)
        sound->m_lFlags |= 0x80u;
    sound->m_iSourceValue = 4;
    // The notify target has to be set on each new sound, since the notices concern a single sound
    // object.
    sound->AddNotifyTarget(m_rNotifyTarget);
    sound->m_fStartDelay = entry.m_fStartDelay;
    RefRun run;
    m_StartReceivers.RunInitNxtRef(run);
    // Receivers are served for one start: the table is emptied after the loop, so the next piece
    // does not notify them again.
    while (const REF* receiver = m_StartReceivers.RunNxtRefPtr(run)) {
        sound->AddNotifyStarted(static_cast<unsigned long>(*receiver));
        sound->m_lFlags |= ZSoundObject::kNotifyStartedOnce;
    }
    m_StartReceivers.Clear();
    m_bMusicPlaying = true;
    if (flags & kLoop) {
        sound->m_cRepeatCount = 1;
        sound->m_lFlags |= ZSoundObject::kLooping;
    }
    float position = 0.0f;
    // The order of choice matters. An offset in the entry wins and discards the row's resume
    // point; action mode asks GetMusicStartOffset; otherwise a stored resume point is used, with a
    // one-second fade-in to soften entering mid-piece.
    if (entry.m_fStartOffset != 0.0f) {
        if (row)
            row->m_fResume = 0.0f;
        position = entry.m_fStartOffset;
    } else if (m_eMode == eAction) {
        position = row ? GetMusicStartOffset(row->m_fResume, static_cast<EType>(entry.m_iMusic)) : 0.0f;
    } else if (row && row->m_fResume != 0.0f) {
        position = row->m_fResume;
        m_CurrentEntry.m_fFadeIn = 1.0f;
    }
    ApplyStartPosition(*sound, position);
    if (flags & kGroupAlone) {
        REFTAB32 alone;
        alone.Add(sound->m_rSelf);
        module->GroupSources(alone);
    }
    const bool mixed = entry.m_fMixTarget != 0.0f && (flags & kMixControlled);
    // The mix level is set at once here, not ramped, so that the piece begins at its own level. An
    // entry with mix target 0 does not get this treatment.
    if (mixed) {
        sound->m_lFlags |= ZSoundObject::kMixLevel;
        sound->m_cMixLevel = static_cast<int8_t>(MixByte(entry.m_fMixTarget));
        m_fMixLevel = entry.m_fMixTarget;
    }
    m_MusicStartTime.secs = NowTicks();
    if (row) {
        ++row->m_iTimesPlayed;
        row->m_fLastStart = float(NowTicks()) / 1024.0f;
    }
    // The start message is good for one start. Receiver and message are cleared even when the
    // entry's flags did not let it be sent.
    if (m_rStartMessageReceiver) {
        if ((flags & kStartMessage) && g_pEngineData) {
            uint32_t data = sound->m_rSelf;
            if (ZGEOM* receiver = ZGEOM::RefToPtr(m_rStartMessageReceiver))
                receiver->SendCommand(m_sStartMessage, &data, nullptr);
        }
        m_rStartMessageReceiver = 0;
        m_sStartMessage = 0;
    }
    // The extra sources copy the volume, delay, looping and mix of the main sound. They start from
    // its already wrapped position so that they run alongside it.
    m_ExternalSources.RunInitNxtRef(run);
    while (const REF* entryRef = m_ExternalSources.RunNxtRefPtr(run)) {
        ZSoundObject* source = module->SRefToPtr(static_cast<uint32_t>(*entryRef));
        if (!source)
            continue;
        source->m_fVolume = Clamp01(m_fVolume / 100.0f);
        source->m_iSourceValue = 4;
        source->m_fStartDelay = entry.m_fStartDelay;
        if (flags & kLoop) {
            source->m_cRepeatCount = 1;
            source->m_lFlags |= ZSoundObject::kLooping;
        }
        if (mixed) {
            source->m_lFlags |= ZSoundObject::kMixLevel;
            source->m_cMixLevel = sound->m_cMixLevel;
        }
        ApplyStartPosition(*source, sound->m_fPlayPos);
    }
}

void ZMusicController::StopMusic()
{
    if (ZSoundObject* sound = CurrentSound()) {
        // The row must be looked up before the id is cleared below. The resume point is the start
        // position plus the seconds since the start, less the time offset: started at 10, run for
        // 5 with no offset, it is 15.
        if (SMusic* row = Row(m_CurrentEntry.m_iMusic))
            row->m_fResume = sound->m_fPlayPos + SecondsSince(sound->m_tStart.secs) - sound->m_fTimeOffset;
        m_CurrentEntry.m_iMusic = 0;
        // A sound that is not owned is left alive, and its ref stays in m_rCurrentSound.
        if (m_bOwnsSound) {
            ZSoundObject::Destroy(sound);
            m_rCurrentSound = 0;
        }
    }
    m_bStopAfterFade = false;
    m_bMusicPlaying = false;
}

// Turns the 0 to 100 volume into the 0 to 1 range of the sounds and hands it to the main sound,
// the extra sources and the first 3D slot found playing.
void ZMusicController::ApplyVolume()
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    const float volume = Clamp01(m_fVolume / 100.0f);
    if (ZSoundObject* sound = CurrentSound())
        sound->m_fVolume = volume;
    RefRun run;
    m_ExternalSources.RunInitNxtRef(run);
    while (const REF* entry = m_ExternalSources.RunNxtRefPtr(run)) {
        if (ZSoundObject* source = module->SRefToPtr(static_cast<uint32_t>(*entry)))
            source->m_fVolume = volume;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (Is3DMusicObjectPlaying(slot)) {
            Get3DMusicZSoundObject(slot)->m_fVolume = volume;
            break;
        }
    }
}

bool ZMusicController::Fade()
{
    m_fVolume += m_fFadeRate * FrameStep();
    bool done = false;
    // A frame step can overshoot: from 79.8 at 20 per second, a 0.02 second frame gives 80.2.
    // Setting the exact target matters because Update keeps fading as long as the two differ.
    if (m_eFade == eRising ? m_fVolume >= m_fTargetVolume : m_fVolume <= m_fTargetVolume) {
        m_fVolume = m_fTargetVolume;
        done = true;
    }
    ApplyVolume();
    return done;
}

bool ZMusicController::ControlMix()
{
    // The level moves on even without a sound or a mix-controlled entry; only passing it to the
    // sounds depends on those.
    m_fMixLevel += m_fMixRate * FrameStep();
    bool done = false;
    if (m_fMixRate > 0.0f ? m_fMixLevel >= m_fMixTarget : m_fMixLevel <= m_fMixTarget) {
        m_fMixLevel = m_fMixTarget;
        done = true;
    }
    ZSoundObject* sound = CurrentSound();
    if (sound && (m_CurrentEntry.m_lFlags & kMixControlled)) {
        const int8_t mix = static_cast<int8_t>(MixByte(m_fMixLevel));
        sound->m_cMixLevel = mix;
        if (ZDllSound* module = Audio::Module()) {
            RefRun run;
            m_ExternalSources.RunInitNxtRef(run);
            while (const REF* entry = m_ExternalSources.RunNxtRefPtr(run)) {
                if (ZSoundObject* source = module->SRefToPtr(static_cast<uint32_t>(*entry))) {
                    // The flag is set here too, so a source added after the start of the piece
                    // also follows the mix.
                    source->m_lFlags |= ZSoundObject::kMixLevel;
                    source->m_cMixLevel = mix;
                }
            }
        }
    }
    return done;
}

void ZMusicController::StopAfterFall(bool callback)
{
    // The callback comes first, while the entry still holds the id of the piece that is ending;
    // below it is reset to 0.
    if (callback && m_pStoppedCallback)
        m_pStoppedCallback(*this, m_CurrentEntry.m_iMusic);
    if (ZSoundObject* sound = CurrentSound()) {
        if (SMusic* row = Row(m_CurrentEntry.m_iMusic))
            row->m_fResume = sound->m_fPlayPos + SecondsSince(sound->m_tStart.secs) - sound->m_fTimeOffset;
        if (m_bOwnsSound) {
            ZSoundObject::Destroy(sound);
            m_rCurrentSound = 0;
        }
    }
    m_CurrentEntry.m_iMusic = 0;
    m_bStopAfterFade = false;
    m_bMusicPlaying = false;
}

// States 1 and 3 open a dialog, and 2 and 4 close the one opened by 1 and 3 respectively. A second
// opening, or a close that does not match, changes nothing.
void ZMusicController::EnterDialog(int state)
{
    if (m_iDialogState == 0 && (state == 2 || state == 4))
        return;
    if (state == 1 || state == 3) {
        if (m_bInDialog)
            return;
        m_iDialogState = state;
        m_bInDialog = true;
        if (m_fVolume > m_fCutsequenceVolume) {
            // Remembers the target, not the present volume, so a fade interrupted by the dialog
            // later goes on to where it was heading.
            m_fVolumeBeforeDialog = m_fTargetVolume;
            const float half = m_CurrentEntry.m_fVolume * 0.5f;
            m_fTargetVolume = half;
            // Goes to half the entry's volume in 0.8 seconds: from 80 to 40 is -50 per second. The
            // rate is positive if the volume was already below the half.
            m_fFadeRate = std::fabs(m_fVolume - half) / 0.8f * (half < m_fVolume ? -1.0f : 1.0f);
            m_eFade = half < m_fVolume ? eFalling : eRising;
        } else {
            m_fVolumeBeforeDialog = 0.0f;
        }
        return;
    }
    if ((state == 2 && m_iDialogState != 1) || (state == 4 && m_iDialogState != 3))
        return;
    m_bInDialog = false;
    m_fTargetVolume = m_fVolumeBeforeDialog;
    // Half the distance per second makes the way back take two seconds, such as 40 to 80 at 20 per
    // second.
    const float rate = std::fabs(m_fVolume - m_fTargetVolume) * 0.5f;
    m_fFadeRate = m_fTargetVolume < m_fVolume ? -rate : rate;
    m_eFade = m_fTargetVolume < m_fVolume ? eFalling : eRising;
    m_iDialogState = 0;
}

void ZMusicController::Command(unsigned short msg, void* data)
{
    if (!m_bActive)
        return;
    if (msg == m_sMsgDialog && m_sMsgDialog != m_sMsgStopped) {
        // A value of 1 opens the dialog; any other value, or no data, closes it.
        const int value = data ? *static_cast<const int*>(data) : 0;
        EnterDialog(value == 1 ? 1 : 2);
        return;
    }
    if (msg != m_sMsgStopped || !data)
        return;
    uint32_t words[2];
    // The first word is the ref of the sound that stopped, the second the value FindMusicType
    // turns into a music id. Notices about a sound that is no longer current are dropped, so a
    // late one cannot end the new piece.
    std::memcpy(words, data, sizeof words);
    if (words[0] != m_rCurrentSound || m_rCurrentSound == 0)
        return;
    m_bMusicPlaying = false;
    m_LocationTimeout.m_bActive = false;
    m_bActionExitFading = false;
    const EType id = FindMusicType(words[1]);
    if (m_pStoppedCallback)
        m_pStoppedCallback(*this, id);
    if (id == GetCurrentMusic()) {
        // Idle and location entries are used up once played: position 3 empties slot 2. The range
        // test guards the subtraction, and action entries are kept.
        if (m_eMode == eIdle && m_iIdleIndex > 0 && m_iIdleIndex <= kListSize)
            m_aIdleList[m_iIdleIndex - 1] = SPlayListEntry();
        else if (m_eMode == eLocation && m_iLocationIndex > 0 && m_iLocationIndex <= kListSize)
            m_aLocationList[m_iLocationIndex - 1] = SPlayListEntry();
        if (m_CurrentEntry.m_iMusic == 0)
            StampListChange();
    }
    // Lets the next Update fetch another entry.
    m_eState = eReady;
}

// Runs once per frame, and the order of steps counts: finished fades change the state, the mode
// step raises switch requests, the switch step settles them, and the ready step starts the next
// piece.
void ZMusicController::Update()
{
    if (!m_bActive)
        return;
    Update3DMusicObjects();
    // Fade.
    if (m_fVolume != m_fTargetVolume) {
        // Code that changes only the target leaves no direction, so it is worked out here before
        // Fade needs it.
        if (m_eFade == eNoFade)
            m_eFade = m_fVolume >= m_fTargetVolume ? eFalling : eRising;
        const EFade direction = m_eFade;
        if (Fade()) {
            // A switch takes precedence over the other two reasons for a fade. The end of its fall
            // drops the old piece and makes room for the next; the end of a rise means the new
            // piece is at full volume.
            if (m_bSwitching) {
                m_bSwitching = false;
                if (direction == eRising)
                    m_eState = eMusicPlaying;
                else {
                    StopAfterFall(true);
                    m_eState = eReady;
                }
            } else if (m_bActionExitFading && direction == eFalling) {
                m_bActionExitFading = false;
                m_eMode = eLocation;
                // Leaving action mode this way does not call the stopped callback.
                StopAfterFall(false);
            } else if (m_bStopAfterFade && direction == eFalling) {
                m_bStopAfterFade = false;
                StopMusic();
            }
            m_eFade = eNoFade;
        }
    }
    // Mix.
    if (m_fMixLevel != m_fMixTarget)
        ControlMix();
    // During a dialog the fades and the mix go on, but nothing below runs, so no piece is
    // switched, started or found finished.
    if (m_bInDialog || !m_pTrackedGeom)
        return;
    // Room.
    ZGEOM* root = g_pEngineData ? reinterpret_cast<ZGEOM*>(g_pEngineData->m_pRoot) : nullptr;
    ZGEOM* room = m_pTrackedGeom->m_pBaseGeom ? m_pTrackedGeom->m_pBaseGeom->GetOwnerRoom() : nullptr;
    // The scene root is not counted as a room, so the last room's location stays in force there. A
    // forced location stops the selection, though the room's own location is still recorded.
    if (room && room != root && room->IsA<ZROOM>()) {
        m_iRoomLocation = static_cast<int32_t>(static_cast<ZROOM*>(room)->m_lMusicLocation);
        if (!m_bLocationForced)
            LocationSelect(static_cast<unsigned>(m_iRoomLocation));
    }
    // Event reached.
    ZSoundObject* current = CurrentSound();
    // Reported once, because m_bEventReached is set below. If the event waits for the start, the
    // clock must also have moved past the start tick, so it cannot fire in the frame that started
    // the music.
    if (m_pEventCallback && (m_CurrentEntry.m_lFlags & kEventEntry) && !m_bEventReached &&
        (!m_bEventWaitsForStart || (m_bMusicPlaying && NowTicks() > m_MusicStartTime.secs)) && current &&
        current->IsPlaying()) {
        m_pEventCallback(*this, &m_CurrentEntry, m_iLocation);
        m_bEventReached = true;
    }
    // Location timeout.
    if (m_LocationTimeout.m_bActive &&
        SecondsSince(m_LocationTimeout.m_Start.secs) >= m_LocationTimeout.m_afValues[3]) {
        m_LocationTimeout.m_bActive = false;
        StopMusic();
    }
    // Mode step.
    if (m_eMode == eAction) {
        // A switch put off in location mode has no meaning here and is dropped.
        m_bDeferredSwitch = false;
        // With a hold of 4 and an extra hold of 2, the exit comes after more than 6 seconds, or
        // immediately if m_bActionExitAtOnce is set.
        if (m_bActionExitRequested &&
            (SecondsSince(m_ActionExitRequestTime.secs) > m_fActionHold + m_fActionExtraHold || m_bActionExitAtOnce)) {
            m_CurrentEntry.m_lFlags &= ~kActionEndCleared;
            m_bActionExitRequested = m_bActionExitAtOnce = false;
            // Both lists begin again from the front the next time they are used.
            m_iActionIndex = m_iLocationIndex = 0;
            m_bActionExitFading = true;
            m_bSwitchRequested = true;
            m_eMode = eLocation;
        }
    }
    // A frame that has just left action mode goes on as a location frame.
    if (m_eMode == eLocation) {
        // A location change found in the same frame as a due switch is not looked at until the
        // next frame, as its flag is cleared only in the other branch.
        if (m_bDeferredSwitch && NowTicks() >= m_DeferredSwitchDue.secs) {
            m_bSwitchRequested = true;
            m_bDeferredSwitch = false;
        } else if (m_bLocationChanged) {
            // After an expired timeout, a switch is needed only if the location is no longer the
            // one the timeout belonged to.
            if (m_bLocationTimeoutExpired) {
                m_bLocationTimeoutExpired = false;
                if (m_LocationTimeout.m_iLocation != m_iLocation)
                    m_bSwitchRequested = true;
            } else if (!m_bDeferredSwitch && !m_LocationTimeout.m_bActive) {
                m_bSwitchRequested = true;
            }
            // The change counts as handled even when a timeout or a deferred switch held the
            // request back.
            m_bLocationChanged = false;
        }
    }
    // Idle timer.
    if (m_eState != eReady || m_LocationTimeout.m_bActive || m_bDeferredSwitch)
        m_fIdleTimer = FrameStep();
    else
        m_fIdleTimer += FrameStep();
    // Switch.
    if (m_bSwitchRequested) {
        SPlayListEntry* candidate = PeekNextEntry();
        // The wanted piece is already the current one, so it is aimed at the new volume and mix
        // instead of being restarted. The request survives only if the music is not playing, and
        // then leads to a fresh start.
        if (candidate && candidate->m_iMusic == m_CurrentEntry.m_iMusic) {
            SetupMix(candidate->m_fMixTarget, candidate->m_fMixTime);
            if (m_eFade == eFalling) {
                AimFade(candidate->m_fVolume, candidate->m_fFadeIn, candidate->m_fFadeOut);
                m_bSwitchRequested = false;
            } else if (candidate->m_iMusic == 0) {
                m_bSwitchRequested = false;
            } else {
                AimFade(candidate->m_fVolume, candidate->m_fFadeIn, candidate->m_fFadeOut);
                if (m_bMusicPlaying)
                    m_bSwitchRequested = false;
            }
        } else if (candidate) {
            if (!CanPreempt(candidate))
                m_bSwitchRequested = false;
        } else if (m_eState != eReady) {
            if (m_CurrentEntry.m_lFlags & kEventEntry) {
                if (!(m_CurrentEntry.m_lFlags & kNoRefade)) {
                    AimFade(m_CurrentEntry.m_fVolume, m_CurrentEntry.m_fFadeIn, m_CurrentEntry.m_fFadeOut);
                    SetupMix(m_CurrentEntry.m_fMixTarget, m_CurrentEntry.m_fMixTime);
                }
                m_bSwitchRequested = false;
            } else if (m_CurrentEntry.m_lFlags & kCancelWithoutCandidate) {
                m_bSwitchRequested = false;
            }
        }
        if (!m_bSwitchRequested && candidate && (candidate->m_lFlags & kCancelEvent))
            m_bEventPending = false;
        if (m_bSwitchRequested) {
            // The new piece is not started here. The old one falls to 0 first, and the fade step
            // of a later frame sets eReady.
            m_bSwitching = true;
            m_bSwitchRequested = false;
            AimFade(0.0f, m_CurrentEntry.m_fFadeIn, m_CurrentEntry.m_fFadeOut);
            // At volume 0 no fade would run to finish the switch, so the state is set here.
            // m_bSwitching stays on and is cleared when the new piece has risen.
            if (m_fVolume == 0.0f) {
                m_eState = eReady;
                m_eFade = eNoFade;
            }
        }
    }
    // Next piece.
    if (m_eState == eReady) {
        if (GetNextEntry()) {
            // Id 0 is a timed silence: its volume field holds the length in seconds, so 12 means
            // twelve seconds without music.
            if (m_CurrentEntry.m_iMusic != 0) {
                m_fVolume = 0.0f;
                // StartMusic overwrites this once it has a sound, so -1 remains if the start
                // failed.
                if (SMusic* row = Row(m_CurrentEntry.m_iMusic))
                    row->m_fLastStart = -1.0f;
                StartMusic();
                m_eState = eMusicPlaying;
                // Must follow StartMusic, which may shorten the fade-in for a resumed piece.
                AimFade(m_CurrentEntry.m_fVolume, m_CurrentEntry.m_fFadeIn, m_CurrentEntry.m_fFadeOut);
            } else {
                StampListChange();
                m_eState = eSilencePlaying;
            }
        } else if (m_bIdleEnabled && m_fIdleTimer > m_fIdleDelay) {
            // Takes effect in the next frame, since the switch step has already run.
            m_bSwitchRequested = true;
            m_iLocationIndex = m_iIdleIndex = 0;
            m_eMode = eIdle;
            if (m_iIdleCount == 0 && m_pIdleCallback) {
                // Asked only when the idle list is empty. Results 0 and 1 stay in idle mode and go
                // on with the switch, 2 stays without one, 4 returns to location mode, and 3 does
                // the same but also turns idling off.
                switch (m_pIdleCallback(*this)) {
                case 0:
                case 1: m_iIdleIndex = 0; break;
                case 2:
                    m_iIdleCount = 0;
                    m_bSwitchRequested = false;
                    break;
                case 3:
                    m_bIdleEnabled = false;
                    [[fallthrough]];
                case 4:
                    m_iIdleIndex = 0;
                    m_eMode = eLocation;
                    m_bSwitchRequested = true;
                    break;
                default: break;
                }
            }
        }
    }
    // End of piece.
    if (m_eState == eMusicPlaying) {
        ZSoundObject* sound = CurrentSound();
        // A missing sound counts as finished too, so a failed start moves on to the next entry
        // instead of hanging in this state.
        if (!sound || sound->m_fTimeLeft == 0.0f) {
            if (m_pStoppedCallback)
                m_pStoppedCallback(*this, m_CurrentEntry.m_iMusic);
            m_eState = eReady;
        }
    } else if (m_eState == eSilencePlaying) {
        if (SecondsSince(m_ListChangeTime.secs) >= m_CurrentEntry.m_fVolume) {
            // The end of a silence is reported like that of a piece, with id 0.
            if (m_pStoppedCallback)
                m_pStoppedCallback(*this, 0);
            m_eState = eReady;
        }
    }
}
