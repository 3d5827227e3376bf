// The game actor's speech: a line is heard only when the actor is not speaking already and
// enough time has passed since its own last line and since any actor's; a dialogue line (sound
// kind 1) spoken again within its repeat gap is started and deleted at once. Unfiltered speech
// and the no-filter form carry the speech cone (120 and 250 degrees, attenuation byte 251).
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/audiotypes.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3dialogcontrol.h"
#include "game/campaign/tk3gamedata.h"

namespace {

// Turns a speech index or sound id into a started sound, and decides beforehand whether the actor
// may speak at all. The filtered calls meet in PlaySpeechResourceWithFilter, which checks the
// gaps, starts the line through ZLNKWHANDS and then records its time. The no-filter path skips
// those checks and leaves the recorded times alone. The actor's own last time, the time shared by
// the actors and the dialogue control's time for each sound are written together, and only for a
// dialogue line that is kept.
constexpr float kConeInside = 120.0f;
constexpr float kConeOutside = 250.0f;
constexpr float kConeValue = 0.0f;
constexpr uint8_t kConeSetting = 251;
constexpr uint32_t kDialogueLineKind = 1;

int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Seconds as the clock compares them: truncated ticks.
int32_t Ticks(float seconds)
{
    // A second is 1024 ticks, so a gap of 0.5 becomes 512.
    return int32_t(seconds * 1024.0f);
}

void SetSpeechCone(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    ZSoundObject* object = module && ref ? module->SRefToPtr(ref) : nullptr;
    if (!object)
        return;
    object->m_fConeInside = kConeInside;
    object->m_fConeOutside = kConeOutside;
    object->m_fConeValue = kConeValue;
    // The byte 251 goes into a signed field, where the same bits read as -5.
    object->m_cDefParam = static_cast<int8_t>(kConeSetting);
}

ZTK3DialogControl* DialogControl()
{
    ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pDialogControl : nullptr;
}

}  // namespace

uint32_t ZTK3Actor::PlaySpeech(int speech, int eventKind, bool filtered)
{
    if (!Audio::Module())
        return 0;
    // Without a speech set the sound id is 0, and it is still passed on.
    const uint32_t sound = m_pSpeechSet ? m_pSpeechSet->GetSoundFromEnumIndex(speech) : 0;
    if (filtered)
        return PlaySpeechResource(sound, eventKind);
    return PlaySpeechResourceNoFilter(sound, eventKind);
}

uint32_t ZTK3Actor::PlaySpeechWithFilter(unsigned speech, int eventKind, float ownGap, float anyGap, float lineGap)
{
    if (!Audio::Module())
        return 0;
    const uint32_t sound = m_pSpeechSet ? m_pSpeechSet->GetSoundFromEnumIndex(int(speech)) : 0;
    return PlaySpeechResourceWithFilter(sound, eventKind, ownGap, anyGap, lineGap);
}

uint32_t ZTK3Actor::PlaySpeechResource(uint32_t sound, int eventKind)
{
    // One second since the actor's own last line is required; a line gap of 0 never cuts a repeat.
    return PlaySpeechResourceWithFilter(sound, eventKind, 1.0f, 0.0f, 0.0f);
}

uint32_t ZTK3Actor::PlaySpeechResourceNoFilter(uint32_t sound, int eventKind)
{
    const uint32_t ref = ZLNKWHANDS::PlaySpeechResource(sound, eventKind);
    SetSpeechCone(ref);
    return ref;
}

uint32_t ZTK3Actor::PlaySpeechResourceWithFilter(uint32_t sound, int eventKind, float ownGap, float anyGap,
                                                 float lineGap)
{
    if (IsSpeechPlaying())
        return 0;
    const int32_t now = NowTicks();
    if (now - Ticks(m_fLastSpeechTime) < Ticks(ownGap) || now - Ticks(m_TimeOfLastAnyActorSpeech) < Ticks(anyGap))
        return 0;
    const uint32_t ref = ZLNKWHANDS::PlaySpeechResource(sound, eventKind);
    ZDllSound* module = Audio::Module();
    ZSoundObject* object = module && ref ? module->SRefToPtr(ref) : nullptr;
    if (!object)
        return ref;
    const ZAudioTypeBase::ZPackedBase* entry = module->GetPackedObject(sound);
    ZTK3DialogControl* dialog = DialogControl();
    if (!entry || entry->GetType() != kDialogueLineKind || !dialog)
        return ref;
    const TIMETYPE last = dialog->GetLastTimeSoundPlayed(sound);
    // A recorded time of 0 means not yet played. With a line gap of 10, a repeat 5000 ticks later
    // is under 10240 and is stopped, yet its reference is still returned and the recorded times
    // stay as they were.
    if (last.secs != 0 && now - last.secs < Ticks(lineGap)) {
        StopSpeech(false);
        return ref;
    }
    dialog->SetLastTimeSoundPlayed(sound, TIMETYPE(now));
    m_TimeOfLastAnyActorSpeech = m_fLastSpeechTime = float(now) / 1024.0f;
    return ref;
}

bool ZTK3Actor::CanPlayOneliner(float gap) const
{
    if (IsSpeechPlaying())
        return false;
    // The same own-gap test as the filter, but nothing is started or recorded.
    return NowTicks() - Ticks(m_fLastSpeechTime) >= Ticks(gap);
}
