// The PC tuning test's map and picture-in-picture scenarios: the in-game map shown, moved and
// zoomed with its sound state logged, and the exclamation mark and event shots of the bombs.
#include "host/launcher/selftests/pctuningtest.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/items/tk3itembomb.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

namespace {

// Holds two scenarios driven by the frame count, both of which reach the game data through
// PcTuningGame. RunMap asks for the map at frame 200, looks its pointer up anew on every call, and
// changes its position and height at 300 and 330. RunPip does its checks in one go at 200, first
// on the exclamation mark and then on the bombs in the scene, and requests a capture 30 frames
// later.
constexpr int kPcTuningBombs = 8;
constexpr int kPcTuningPipCamera = 8;

ZTK3GameData* PcTuningGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

void PcTuningLogMapSounds(uint32_t frame, const char* what, const CIngameMap& map)
{
    SDL_Log("pctuning test: frame %u map %s: pan pressed %d, zoom pressed %d, moving sound %u", frame, what,
            int(map.Moving()), int(map.Zooming()), map.m_lLoopSoundRef);
}

struct SPcTuningBombs {
    int m_iCount;
};

bool PcTuningPushBomb(ZGEOM* geom, void* context)
{
    if (!geom->IsA<ZTK3ItemBomb>())
        return true;
    auto* bombs = static_cast<SPcTuningBombs*>(context);
    // Eight bombs are tried; the ninth raises the count to 9 and ends the walk.
    if (bombs->m_iCount++ >= kPcTuningBombs)
        return false;
    const int id = ZTK3CameraEventCameraClass::PushEvent(geom->GetRef(), kPcTuningPipCamera, nullptr, 0, nullptr, 0);
    ZGEOM* room = geom->m_pBaseGeom->GetOwnerRoom();
    // Without engine data this is false, whatever room the bomb is in.
    const bool inRoot = g_pEngineData && room == g_pEngineData->m_pRoot;
    SDL_Log("pctuning test: bomb %s in the root room %d: PushEvent %d", SelfTestName(geom), int(inRoot), id);
    // An id of 0 counts as nothing pushed. Any other event is popped right away, so the bombs are
    // tried one by one and no event stays behind.
    if (id != 0)
        ZTK3CameraEventCameraClass::PopEvent(id);
    return true;
}

}  // namespace

void RunMap(ZTesker3*, uint32_t frame)
{
    ZTK3GameData* game = PcTuningGame();
    CIngameMap* map = game ? game->m_pIngameMap : nullptr;
    if (frame == 200) {
        SDL_Log("pctuning test: map %s, pc_tuning=%d", map ? "open" : "missing", int(Settings()->m_bPcTuning));
        if (game && game->m_pOSD)
            game->m_pOSD->ShowMap(true);
    }
    // Checked after the step at 200, because that step has to run while there is no map yet.
    if (!map)
        return;
    if (frame == 300 || frame == 330) {
        const float x = map->m_vMapPos[0] + 10.0f, z = map->m_vMapPos[1];
        // The factors cancel out: if the map takes the height over, 1.0 becomes 0.5 at frame 300
        // and 1.0 again at 330.
        map->UpdateMapPosition(x, z, map->m_fHeight * (frame == 300 ? 0.5f : 2.0f), false);
        PcTuningLogMapSounds(frame, "moved", *map);
        // Passes the map's current values back, an update without movement. Logging right after
        // each call lets the "moved" and "still" lines be compared within one frame.
        map->UpdateMapPosition(map->m_vMapPos[0], map->m_vMapPos[1], map->m_fHeight, false);
        PcTuningLogMapSounds(frame, "still", *map);
    } else if (frame == 250 || (frame >= 350 && frame <= 500 && frame % 50 == 0)) {
        SDL_Log("pctuning test: frame %u map pan pressed %d, zoom pressed %d, moving sound %u, position (%.1f %.1f) scale "
                "%.3f",
                frame, int(map->Moving()), int(map->Zooming()), map->m_lLoopSoundRef, double(map->m_vMapPos[0]),
                double(map->m_vMapPos[1]), double(map->m_fHeight));
    }
}

void RunPip(ZTesker3*, uint32_t frame)
{
    if (frame == 230) {
        SDL_Log("pctuning test: capture at frame %u", frame);
        SelfTestRequestCaptures(1);
        return;
    }
    if (frame != 200)
        return;
    ZTK3GameData* game = PcTuningGame();
    ZOSD* osd = game ? game->m_pOSD : nullptr;
    ZInfoDisplay* info = osd ? osd->GetInfoDisplay() : nullptr;
    // The mark is cleared first, so that the display time logged below shows what
    // PIPTriedToStartUp did rather than an earlier mark.
    if (info)
        info->ShowExclamationMark(false, 0.0f, false);
    if (osd)
        osd->PIPTriedToStartUp(kPcTuningPipCamera);
    // A missing game or info display logs as 0, the same as a mark that is not shown.
    SDL_Log("pctuning test: level %d pc_tuning=%d exclamation mark after PIPTriedToStartUp: %.1f",
            game ? game->m_LevelLinking.GetCurrentLevelNum() : 0, int(Settings()->m_bPcTuning),
            info ? double(info->m_fMarkDisplayTime) : 0.0);
    SPcTuningBombs bombs{};
    SelfTestWalkScene(PcTuningPushBomb, &bombs);
}
