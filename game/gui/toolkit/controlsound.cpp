/*
 * Sends menu sounds to the on-screen-display set of the game data, and keeps the button-sound
 * switch as a global value of the scene rather than in a variable here.
 */
#include "game/gui/toolkit/controlsound.h"

#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/sdowner.h"

namespace {

void (*s_pSoundObserver)(int) = nullptr;
constexpr const char kNoButtonSound[] = "bNoButtonSound";

}  // namespace

void ControlSetSoundObserver(void (*observer)(int index)) { s_pSoundObserver = observer; }

void ControlMenuSound(int index, bool allowNext)
{
    ZSDOwner* set = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr;
    // With no set the request ends here, before the observer hears of it.
    if (!set)
        return;
    if (s_pSoundObserver)
        s_pSoundObserver(index);
    set->PlaySound(index);
    if (allowNext)
        set->AllowSounds();
}

bool ControlButtonSoundOff()
{
    CSharedCom* com = ZEngineDataBase::GetGlobalCom();
    bool off = false;
    // A missing store or a failed read counts as button sounds on.
    return com && com->GetVal(kNoButtonSound, &off) && off;
}

void ControlSetButtonSoundOff(bool off)
{
    if (CSharedCom* com = ZEngineDataBase::GetGlobalCom())
        com->SetVal(kNoButtonSound, off);
}
