/*
 * Plays, pauses and fades sounds on behalf of the menus. Sounds come from two sources: the game
 * data's menu sound set, played by index through MenuSoundsFor, and objects found through scene
 * values, resolved by GeomSound or RefSound. Look-ups give null when a link is missing, and the
 * functions skip that sound. The credits functions work as a pair: MenuStartCreditsMusic stores
 * the title music's position in a scene value and MenuEndCreditsMusic resumes from it.
 */
#include "game/gui/xmlmenu/menuaudio.h"

#include "engine/foundation/sharedcom.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/soundticks.h"
#include "engine/sound/updaters.h"
#include "engine/foundation/sysinterface.h"
#include "host/input/actionmanager.h"

#include <cstdint>

namespace {

void (*s_pSoundObserver)(int) = nullptr;
void (*s_pDisableObserver)(float) = nullptr;

// Gives 0 for "no object", both without engine data and when GetVal does not succeed, so callers
// test for 0 before resolving the ref.
uint32_t SceneRef(const char* value)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(value, &ref))
        return 0;
    return uint32_t(ref);
}

// The sound object of the sound geom a scene value names.
ZSoundObject* GeomSound(const char* value)
{
    const uint32_t ref = SceneRef(value);
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZSNDOBJ>() ? static_cast<ZSNDOBJ*>(geom)->GetSoundObject() : nullptr;
}

// The sound object whose ref a scene value holds.
ZSoundObject* RefSound(const char* value)
{
    const uint32_t ref = SceneRef(value);
    ZDllSound* module = Audio::Module();
    return ref && module ? module->SRefToPtr(ref) : nullptr;
}

// Accepts null so that a look-up can be passed in directly. It touches the kPaused bit alone and
// leaves the other flags as they are.
void SetPaused(ZSoundObject* sound, bool paused)
{
    if (!sound)
        return;
    if (paused)
        sound->m_lFlags |= ZSoundObject::kPaused;
    else
        sound->m_lFlags &= ~uint32_t(ZSoundObject::kPaused);
}

// The menu sound set that is to play the sound, told to the observer; null without a set.
ZSDOwner* MenuSoundsFor(int index)
{
    ZSDOwner* set = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr;
    if (set && s_pSoundObserver)
        s_pSoundObserver(index);
    return set;
}

}  // namespace

// There is one slot per observer, and a call replaces both of them.
void MenuSetAudioObserver(void (*sound)(int), void (*disable)(float))
{
    s_pSoundObserver = sound;
    s_pDisableObserver = disable;
}

// The scene flag and the sound module are handled independently, so either may be absent.
void MenuPauseScene(bool pause)
{
    if (g_pEngineData)
        g_pEngineData->m_bPaused = pause;
    if (ZDllSound* module = Audio::Module())
        module->Pause(pause, true);
}

void MenuPlaySound(int index)
{
    if (ZSDOwner* set = MenuSoundsFor(index))
        set->PlaySound(index);
}

uint32_t MenuPlayHeldSound(int index)
{
    ZSDOwner* set = MenuSoundsFor(index);
    ZSoundObject* sound = set ? set->PlaySound(index) : nullptr;
    // Hands out the ref, not the pointer; MenuFadeOutSound resolves it again when the sound is to
    // end.
    return sound ? sound->m_rSelf : 0;
}

void MenuFadeOutSound(uint32_t& ref, float seconds)
{
    ZDllSound* module = Audio::Module();
    ZSoundObject* sound = module && ref ? module->SRefToPtr(ref) : nullptr;
    // Cleared before the null test, so the caller's ref is 0 afterwards even if no sound was
    // found, and a second call does nothing.
    ref = 0;
    if (!sound)
        return;
    sound->m_lFlags |= ZSoundObject::kFreeWhenStopped;
    sound->SetFadeOut(seconds, 0.0f, 0.0f);
}

void MenuPlayOpenSound(int index)
{
    ZSDOwner* set = MenuSoundsFor(index);
    if (!set)
        return;
    set->StopCurrentSound();
    SetPaused(set->PlaySound(index), false);
    set->StopCurrentSound();
}

// Two kinds of scene value are involved: GeomSound reads the ref of a sound geom, RefSound the ref
// of the sound object itself. Using the wrong one for a name would resolve the ref as the wrong
// kind of object.
void MenuHoldMusic(bool hold)
{
    SetPaused(GeomSound("CreditsMusic"), hold);
    SetPaused(GeomSound("TitleMusic"), hold);
    SetPaused(RefSound("TraningInfoAmbient"), hold);
    SetPaused(GeomSound("PremissionAmbient"), hold);
    SetPaused(RefSound("MissionBriefing"), hold);
}

void MenuUnPauseSpecificAudio()
{
    SetPaused(GeomSound("CreditsMusic"), false);
    SetPaused(RefSound("MissionBriefing"), false);
    SetPaused(RefSound("TraningInfoAmbient"), false);
    SetPaused(GeomSound("PremissionAmbient"), false);
    // The title music is resolved by hand because the geom itself is needed for MakeActive, not
    // just its sound object.
    const uint32_t ref = SceneRef("TitleMusic");
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !geom->IsA<ZSNDOBJ>())
        return;
    geom->MakeActive();
    if (ZSoundObject* title = static_cast<ZSNDOBJ*>(geom)->GetSoundObject()) {
        SetPaused(title, false);
        // A title that is already fading out is unpaused but gets no fade-in, which leaves its
        // fade-out in charge.
        if (!(title->m_lFlags & ZSoundObject::kFadingOut))
            title->SetFadeIn(3.0f, 0.0f, 1.0f);
    }
}

void MenuStartCreditsMusic()
{
    // The position is stored only if the title is playing; otherwise an earlier stored value stays
    // in place.
    if (ZSoundObject* title = GeomSound("TitleMusic"); title && title->IsPlaying()) {
        // With this flag set the sound would be freed once it stops, and MenuEndCreditsMusic needs
        // it again to restart the title.
        title->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
        title->SetFadeTo(3.0f, 0.0f, 0.0f);
        const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
        // Start position plus time played, less the time offset. The clock difference is divided
        // by 1024 to get seconds: from position 10, with 3072 units elapsed and an offset of 0.5,
        // the result is 10 + 3 - 0.5 = 12.5. The subtraction is done in 64 bits so that it cannot
        // overflow.
        const float position =
            title->m_fPlayPos + float(int64_t(now) - int64_t(title->m_tStart.secs)) / 1024.0f - title->m_fTimeOffset;
        if (g_pEngineData)
            g_pEngineData->GetSceneCom()->SetVal("TitleMusic_PausedTime", position, eCOMTypeFloat);
    }
    const uint32_t ref = SceneRef("CreditsMusic");
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !geom->IsA<ZSNDOBJ>())
        return;
    auto* emitter = static_cast<ZSNDOBJ*>(geom);
    emitter->Start(0.0f);
    if (ZSoundObject* credits = emitter->GetSoundObject()) {
        credits->m_fPlayPos = 0.0f;
        credits->Start();
        credits->m_lFlags &= ~ZSoundObject::kPaused;
        credits->SetFadeIn(1.0f, 2.0f, 1.0f);
    }
}

void MenuEndCreditsMusic()
{
    if (ZSoundObject* credits = GeomSound("CreditsMusic")) {
        credits->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
        credits->SetFadeOut(3.0f, 0.0f, 0.0f);
    }
    ZSoundObject* title = GeomSound("TitleMusic");
    if (!title)
        return;
    // Stays 0 without engine data, which restarts the title from its beginning.
    float paused = 0.0f;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal("TitleMusic_PausedTime", &paused);
    title->Start();
    title->m_fPlayPos = AudioUpdaters::WrapStart(paused, AudioUpdaters::WaveLength(*title));
    title->m_tStart.secs -= Audio::SecondsToTicks(paused);
    title->m_lFlags &= ~ZSoundObject::kPaused;
    title->SetFadeIn(3.0f, 0.0f, 1.0f);
}

void MenuDestroySound(const char* value)
{
    if (ZSoundObject* sound = RefSound(value))
        ZSoundObject::Destroy(sound);
}

void MenuDisableInput(float seconds)
{
    // The observer is told first and even when there is no action manager, so it sees each
    // request.
    if (s_pDisableObserver)
        s_pDisableObserver(seconds);
    if (ZActionManager* actions = ZActionManager::Instance())
        actions->DisableInputTimer(seconds);
}
