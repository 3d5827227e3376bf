// M04's music callbacks: the location list chosen by where the player goes and what he wears,
// the action music held back around the guard room and the morgue, and the idle music of the
// clinic's ward.
#include "game/campaign/tk3levelcontrolm04.h"

#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/player/tesker3.h"

namespace {

using MC04 = ZMusicController;

// A missing game, player, outfit or outfit name ends in the same non-null fallback, so both
// callbacks can hand the result to NameHas without a check of their own.
const char* M04MusicDisguise()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    return name ? name : "";
}

// Hands back the controller's own result, which the location callback returns as its answer; the
// idle callback drops it and returns its own code.
MC04::eLocationCallBack M04General(MC04& music, int id)
{
    return music.AddGeneralLocationMusicToPlaylist(MC04::EType(id), 0, 0, 4);
}

}  // namespace

ZMusicController::eLocationCallBack ZTK3LevelControlM04::MusicCallBackLocation04(ZMusicController& music,
                                                                                   unsigned location)
{
    music.ClearPlayList(MC04::eLocation);
    const int from = music.m_iPrevLocation;
    if (location == 7 || location == 8) {
        music.StopAll();
        music.ClearAllLists();
        music.ExitActionModeAtOnce();
        // This block outlasts the callback. It is lifted on the way from 8 into 4 or 3, or when
        // music 9 or 11 stops.
        music.PreventActionMode(true);
        music.AddSilenceToPlayList(MC04::eLocation, 30.0f);
        return MC04::eQuiet;
    }
    if (location == 4) {
        if (from == 8) {
            music.PreventActionMode(false);
            music.m_fActionHold = 10.0f;
            return MC04::eKeep;
        }
        // Music 11 belongs to the first visit and holds action music back until it stops. Once it
        // has been played, later visits get 28 and no block.
        if (music.TimesPlayed(MC04::EType(11)) > 0)
            return M04General(music, 28);
        music.PreventActionMode(true);
        return M04General(music, 11);
    }
    if (location == 3) {
        // While 9 is still playing the block stays in place, because MusicCallBackStopped04 lifts
        // it when 9 ends.
        const bool nine = music.m_bMusicPlaying && music.GetCurrentMusic() == 9;
        if (from != 8 || nine)
            return MC04::eKeep;
        music.PreventActionMode(false);
        music.m_bIdleEnabled = true;
        music.m_fIdleDelay = 120.0f;
        if (LevelMission::NameHas(M04MusicDisguise(), "Patient"))
            return M04General(music, 47);
        return MC04::eKeep;
    }
    return MC04::eKeep;
}

void ZTK3LevelControlM04::MusicCallBackStopped04(ZMusicController& music, int id)
{
    if (id == 9 || id == 11)
        music.PreventActionMode(false);
}

// Returns 4 after queueing a piece and 2 after switching idle music off. Entering 3 from 8
// switches it on again, unless 9 is playing.
int ZTK3LevelControlM04::MusicCallBackIdle04(ZMusicController& music)
{
    if (!music.m_bMusicPlaying && music.m_iLocation == 3) {
        if (s_Music_M04_DruggedAgent) {
            M04General(music, 5);
            return 4;
        }
        if (!LevelMission::NameHas(M04MusicDisguise(), "patient")) {
            M04General(music, 4);
            return 4;
        }
        // With a play count of 0 or 1 the piece is queued again; from 2 on, control falls through
        // and idle music is switched off.
        if (music.TimesPlayed(MC04::EType(47)) <= 1) {
            M04General(music, 47);
            return 4;
        }
    }
    music.m_bIdleEnabled = false;
    music.m_fIdleDelay = 120.0f;
    return 2;
}
