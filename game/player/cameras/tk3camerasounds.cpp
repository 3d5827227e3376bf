// The camera behaviours' sounds: the game's interface sounds played at the player, and their
// fade-out.
#include "game/player/cameras/tk3camerabase.h"

#include "engine/objects/soundobject.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/player/tesker3.h"

namespace {

// Resolves the ref on each use, giving null for a ref of 0 or when there is no sound module, so
// callers can test one pointer.
ZSoundObject* SoundOf(uint32_t ref)
{
    ZDllSound* module = Audio::Module();
    return module && ref ? module->SRefToPtr(ref) : nullptr;
}

}  // namespace

uint32_t ZTK3CameraBase::PlayInterfaceSound(int value)
{
    ZSDOwner* sounds = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr;
    ZTesker3* player = Tesker();
    if (!sounds || !player)
        return 0;
    ZSoundObject* sound = sounds->PlaySound(value, *player, nullptr);
    return sound ? sound->m_rSelf : 0;
}

bool ZTK3CameraBase::SoundPlaying(uint32_t ref)
{
    const ZSoundObject* sound = SoundOf(ref);
    return sound && sound->IsPlaying();
}

void ZTK3CameraBase::FadeOutSound(uint32_t& ref)
{
    ZSoundObject* sound = SoundOf(ref);
    // Cleared before the null test, so the caller's ref ends at 0 even when no sound is found, and
    // a second call does nothing.
    ref = 0;
    if (!sound)
        return;
    // The caller has just lost its ref, so the sound must free itself.
    sound->m_lFlags |= ZSoundObject::kFreeWhenStopped;
    sound->SetFadeOut(0.2f, 0.0f, 0.0f);
}
