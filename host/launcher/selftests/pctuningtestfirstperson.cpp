// The PC tuning test's first-person scenario: a pistol in hand, the first-person camera pushed
// with the chosen pelvis offset, and then how high the view sits above the player and where the
// pelvis placement holds the body.
#include "host/launcher/selftests/pctuningtest.h"

#include "engine/events/basecamera.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Works in steps by frame number: the pistol is used at 100, the pelvis offset and camera mode are
// set at 200, and samples are logged at 300, 350 and 400, the last with a capture. The gaps give
// each change time to take effect before it is measured. PcTuningPistol asks for item type 2 first
// and adds a pistol by name only when that finds nothing, so one already carried is reused.
ZItem* PcTuningPistol(ZTesker3* player)
{
    if (ZItem* pistol = player->GetItemInInventory(ETK3ItemType(2)))
        return pistol;
    return player->AddItemToInventory("Custom_Pistol", true);
}

void PcTuningLogFirstPerson(ZTesker3* player, uint32_t frame)
{
    ZTK3Camera* camera = player->m_pCameraController;
    ZGEOM* view = camera ? camera->Camera() : nullptr;
    // The positions start at zero because view may be null. The matrix is only scratch space,
    // overwritten by the second GetRootTM.
    float m[9], root[3] = {}, eye[3] = {};
    player->GetRootTM(m, root);
    if (view)
        view->GetRootTM(m, eye);
    const SPelvisPlacement* pelvis = player->m_pPelvisPlacement;
    // The height is a difference of root-space y values: an eye at 165 over a root at 100 logs
    // 65.00. A missing view or pelvis placement logs as 0.
    SDL_Log("pctuning test: frame %u first person %d camera %.2f above Vestro, pelvis placement y %.2f weight %.2f",
            frame, int(player->IsFirstPersonCamera()), double(view ? eye[1] - root[1] : 0.0f),
            double(pelvis ? pelvis->m_fOffsetY : 0.0f), double(pelvis ? pelvis->m_fWeight : 0.0f));
}

}  // namespace

void RunFirstPerson(ZTesker3* player, uint32_t frame)
{
    if (frame == 100) {
        ZItem* pistol = PcTuningPistol(player);
        SDL_Log("pctuning test: pistol %s", pistol ? SelfTestName(pistol) : "missing");
        if (pistol)
            player->UseItem(pistol);
    } else if (frame == 200) {
        const char* pelvis = SDL_getenv("KELVANE_PCTUNING_PELVIS");
        // An unset or empty variable leaves g_1PPelvis as it is. The value is set before the
        // camera mode is pushed, so that the mode starts with it.
        if (pelvis && *pelvis)
            g_1PPelvis = float(SDL_atof(pelvis));
        SDL_Log("pctuning test: first person on, pc_tuning=%d, g_1PPelvis %.1f", int(Settings()->m_bPcTuning),
                double(g_1PPelvis));
        if (player->m_pCameraController)
            player->m_pCameraController->PushCameraMode(ZTK3Camera::eFirstPerson);
    } else if (frame == 300 || frame == 350 || frame == 400) {
        PcTuningLogFirstPerson(player, frame);
        if (frame == 400) {
            SDL_Log("pctuning test: capture at frame %u", frame);
            SelfTestRequestCaptures(1);
        }
    }
}
