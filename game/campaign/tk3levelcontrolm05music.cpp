// M05's music callbacks: the location music by where the player goes, how often a music has
// played and whether he is dressed as the garbage man; the music after the burning; the idle
// music of the garden that takes turns between two tunes.
#include "game/campaign/tk3levelcontrolm05.h"

#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/player/tesker3.h"

namespace {

using MC05 = ZMusicController;

// The outfit is looked up through the running game on each call, so a change of clothes counts
// from the next location callback on.
bool M05InGarbageSuit()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    return LevelMission::NameHas(name, "garbage");
}

MC05::eLocationCallBack M05General(MC05& music, int id)
{
    return music.AddGeneralLocationMusicToPlaylist(MC05::EType(id), 0, 0, 4);
}

}  // namespace

ZMusicController::eLocationCallBack ZTK3LevelControlM05::MusicCallBackLocation05(ZMusicController& music,
                                                                                   unsigned location)
{
    const int from = music.m_iPrevLocation;
    switch (location) {
    case 0:
        // Playing music is stopped here only if it came from a location entry; the two lists are
        // cleared in either case.
        if (music.m_bMusicPlaying && (music.m_CurrentEntry.m_lFlags & MC05::kLocationEntry))
            music.StopCurrentMusic(10);
        music.ClearPlayList(MC05::eLocation);
        music.ClearPlayList(MC05::eEvent);
        return MC05::eQuiet;
    case 2:
        if (music.m_bMusicPlaying || from != 0)
            return MC05::eKeep;
        return M05General(music, 10);
    case 3:
        // Coming from location 1, tune 7 is asked for even over playing music; coming from 11 it
        // has to be silent.
        if (from == 1 || (from == 11 && !music.m_bMusicPlaying))
            return M05General(music, 7);
        return MC05::eKeep;
    case 4:
    case 10:
        return M05General(music, 28);
    case 5:
        return M05General(music, 14);
    case 6:
        // Locations 6 and 8 share music 15: here it needs the garbage outfit, at 8 any other. Both
        // stop asking once it has played twice.
        if (M05InGarbageSuit() && music.TimesPlayed(MC05::EType(15)) <= 1)
            return M05General(music, 15);
        return MC05::eKeep;
    case 8:
        if (M05InGarbageSuit() || music.TimesPlayed(MC05::EType(15)) > 1)
            return MC05::eKeep;
        return M05General(music, 15);
    case 9:
        return M05General(music, 18);
    default:
        return MC05::eKeep;
    }
}

void ZTK3LevelControlM05::MusicCallBackStopped05(ZMusicController& music, int id)
{
    // Music 34 follows 23 as an event; no other ending music is answered.
    if (id == 23)
        music.EventMusic(MC05::EType(34), 0);
}

int ZTK3LevelControlM05::MusicCallBackIdle05(ZMusicController& music)
{
    if (music.m_bMusicPlaying || music.m_iLocation != 3)
        return 2;
    // The turns go 7, 8, 7 and so on, and start only if 7 or 8 was the last music. The answer is 3
    // when a tune was added and 2 when nothing was done.
    if (music.m_iPrevMusic == 7) {
        M05General(music, 8);
        return 3;
    }
    if (music.m_iPrevMusic == 8) {
        M05General(music, 7);
        return 3;
    }
    return 2;
}
