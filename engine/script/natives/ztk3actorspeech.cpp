/*
 * Resolves the actor REF and has that actor speak the sound, or returns 0.
 */
#include "engine/script/natives/ztk3actorspeech.h"

#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"

int Ztk3Actor__Playresourceasspeech(REF actor, int sound)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? int(a->PlaySpeechResource(uint32_t(sound), 0)) : 0;
}
