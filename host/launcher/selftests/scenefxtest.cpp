// The scene-effects test: holds the player at a chosen spot and camera angle, walks him along a
// line while frames are captured, logs his position every 100 frames and runs the first-person
// scenario, so that the same view can be captured again and again for comparison.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camerabase.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdio>

namespace {

struct SScenefxTest {
    uint32_t m_lFrame;
    bool m_bRead;         // the refining variables were read
    int m_iAtFields;      // fields of KELVANE_SCENEFX_AT, -1 before the first read
    float m_vAt[5];       // x, y, z, yaw, pitch
    float m_vStart[3];
    float m_vHeld[3];
    bool m_bWalkRead;
    int m_iWalkFields;
    float m_vWalk[4];     // step x, step z, walk frames, log interval
    bool m_bLog;
};

SScenefxTest s_ScenefxTest = {0, false, -1, {}, {}, {}, false, 0, {}, false};

void ScenefxReadAt(SScenefxTest& t)
{
    t.m_bRead = true;
    const char* at = SDL_getenv("KELVANE_SCENEFX_AT");
    t.m_iAtFields = at ? std::sscanf(at, "%f,%f,%f,%f,%f", &t.m_vAt[0], &t.m_vAt[1], &t.m_vAt[2], &t.m_vAt[3],
                                     &t.m_vAt[4])
                       : 0;
    if (t.m_iAtFields < 4)
        t.m_vAt[3] = 0.0f;
    if (t.m_iAtFields < 5)
        t.m_vAt[4] = 0.0f;
    SDL_memcpy(t.m_vStart, t.m_vAt, sizeof(t.m_vStart));
    SDL_memcpy(t.m_vHeld, t.m_vAt, sizeof(t.m_vHeld));
    t.m_bLog = SDL_getenv("KELVANE_SCENEFX_LOG") != nullptr;
}

bool ScenefxWalking(SScenefxTest& t)
{
    if (!t.m_bWalkRead) {
        t.m_bWalkRead = true;
        const char* walk = SDL_getenv("KELVANE_SCENEFX_WALK");
        t.m_iWalkFields = walk ? std::sscanf(walk, "%f,%f,%f,%f", &t.m_vWalk[0], &t.m_vWalk[1], &t.m_vWalk[2],
                                             &t.m_vWalk[3])
                               : 0;
    }
    return t.m_iWalkFields == 4;
}

void ScenefxPlaceKeepingOrientation(ZTesker3* player, const float* at)
{
    float matrix[9];
    float position[3];
    player->GetRootTM(matrix, position);
    SelfTestPlacePlayer(player, at, matrix);
}

ZTK3CameraBase* ScenefxViewController(ZTesker3* player)
{
    return player->m_pCameraController ? player->m_pCameraController->m_pCurrentCamera : nullptr;
}

void ScenefxHold(SScenefxTest& t, ZTesker3* player, uint32_t n)
{
    if (t.m_iAtFields < 3)
        return;
    if (ScenefxWalking(t) && n >= 100) {
        if (float(n) < t.m_vWalk[2] + 100.0f) {
            t.m_vHeld[0] += t.m_vWalk[0];
            t.m_vHeld[2] += t.m_vWalk[1];
            ScenefxPlaceKeepingOrientation(player, t.m_vHeld);
            const float interval = t.m_vWalk[3] > 1.0f ? t.m_vWalk[3] : 1.0f;
            // An interval beyond the frame counter's range logs the walk's first frame only.
            const uint32_t every = interval < 4294967296.0f ? uint32_t(interval) : UINT32_MAX;
            if ((n - 100) % every == 0) {
                SDL_Log("scenefx test: walk frame %u, Vestro at (%.0f %.0f %.0f)", n, double(t.m_vHeld[0]),
                        double(t.m_vHeld[1]), double(t.m_vHeld[2]));
                SelfTestRequestCaptures(1);
            }
        }
    } else if (n >= 60 && n <= 90) {
        if (n == 60) {
            SDL_memcpy(t.m_vHeld, t.m_vStart, sizeof(t.m_vHeld));
            SDL_Log("scenefx test: moving Vestro to (%.0f %.0f %.0f)", double(t.m_vHeld[0]), double(t.m_vHeld[1]),
                    double(t.m_vHeld[2]));
        }
        ScenefxPlaceKeepingOrientation(player, t.m_vHeld);
    }
    ZTK3CameraBase* controller = ScenefxViewController(player);
    if (n >= 60 && controller && t.m_iAtFields >= 4) {
        controller->m_fAngleYaw = t.m_vAt[3];
        controller->m_fAnglePitch = t.m_vAt[4];
    }
}

void ScenefxLogPosition(const SScenefxTest& t, ZTesker3* player, uint32_t n)
{
    if (!t.m_bLog || n % 100 != 0)
        return;
    float m[9];
    float p[3];
    player->GetRootTM(m, p);
    const ZTK3CameraBase* controller = ScenefxViewController(player);
    SDL_Log("scenefx test: frame %u Vestro at (%.0f %.0f %.0f), camera yaw %.2f pitch %.2f", n, double(p[0]),
            double(p[1]), double(p[2]), double(controller ? controller->m_fAngleYaw : 0.0f),
            double(controller ? controller->m_fAnglePitch : 0.0f));
}

bool ScenefxIsGunTemplateName(const char* name)
{
    return SDL_strcasestr(name, "hardballer") || SDL_strcasestr(name, "Gun_") || SDL_strcasestr(name, "Rifle_");
}

// A template of that name added to the inventory (duplicates allowed), or null.
ZItem* ScenefxAddGun(ZTesker3* player, ZGEOM* geom)
{
    const char* name = geom && geom->IsA<ZItemTemplate>() && geom->m_pBaseGeom ? geom->m_pBaseGeom->GetName() : nullptr;
    return name && ScenefxIsGunTemplateName(name) ? player->AddItemToInventory(name, true) : nullptr;
}

// The weapon templates: the scene's weapons group and the groups right inside it, where the
// inventory finds them by name.
ZItem* ScenefxFindWeaponTemplate(ZTesker3* player)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal("WeaponsGroup", &ref) || ref == 0)
        return nullptr;
    ZGEOM* group = ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
    if (!group || !group->IsA<ZGROUP>())
        return nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child; child = child->Next()) {
        if (ZItem* item = ScenefxAddGun(player, child->m_pGeom))
            return item;
        if (!child->m_pGeom || !child->m_pGeom->IsA<ZGROUP>() || child->m_pGeom->IsA<ZItemTemplate>())
            continue;
        for (ZBaseGeom* inner = static_cast<ZGROUP*>(child->m_pGeom)->m_pFirstChild; inner; inner = inner->Next())
            if (ZItem* item = ScenefxAddGun(player, inner->m_pGeom))
                return item;
    }
    return nullptr;
}

ZItem* ScenefxFindGun(ZTesker3* player)
{
    if (ZItem* pistol = player->GetItemInInventory(ETK3ItemType(2)))
        return pistol;
    // Weapon templates never enter the game data's item-template table: they are looked for
    // where they live first, then the table's own templates.
    if (ZItem* weapon = ScenefxFindWeaponTemplate(player))
        return weapon;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!game)
        return nullptr;
    const REFTAB& templates = game->GetItemTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
        const unsigned long ref = templates.GetRefNr(i);
        if (ZItem* item = ScenefxAddGun(player, ref ? ZGEOM::RefToPtr(ref) : nullptr))
            return item;
    }
    return nullptr;
}

void ScenefxFirstPerson(ZTesker3* player, uint32_t n)
{
    ZTK3Camera* camera = player->m_pCameraController;
    if (!camera)
        return;
    if (n == 150) {
        ZItem* gun = ScenefxFindGun(player);
        SDL_Log("scenefx test: gun %s", gun ? SelfTestName(gun) : "missing");
        if (gun)
            player->UseItem(gun);
    } else if (n == 196 || n == 296) {
        SelfTestRequestCaptures(12);
    } else if (n == 200) {
        SDL_Log("scenefx test: first person on");
        camera->PushCameraMode(ZTK3Camera::eFirstPerson);
    } else if (n == 300) {
        SDL_Log("scenefx test: first person off");
        camera->PopCameraMode(0);
    }
}

}  // namespace

// The frame function past the gate, kept out of line so that a frame outside play costs a call
// and the gate.
[[gnu::noinline]] static void ScenefxTestStep(ZTesker3* player)
{
    SScenefxTest& t = s_ScenefxTest;
    if (!t.m_bRead)
        ScenefxReadAt(t);
    const uint32_t n = t.m_lFrame;
    // The scenario is read afresh on every frame in play: a developer may switch it mid-run.
    const char* scenario = SDL_getenv("KELVANE_SCENEFX_TEST");
    if (!scenario)
        scenario = "";
    if (n == 10 && SDL_strcmp(scenario, "shadowdata") == 0)
        ScenefxDumpShadowData();
    if (n == 10 && SDL_strcmp(scenario, "lights") == 0)
        ScenefxDumpEnvironments();
    if (SDL_strcmp(scenario, "firstperson") == 0)
        ScenefxFirstPerson(player, n);
    ScenefxHold(t, player, n);
    ScenefxLogPosition(t, player, n);
}

void ScenefxTestFrame()
{
    if (ZTesker3* player = SelfTestGate(s_ScenefxTest.m_lFrame))
        ScenefxTestStep(player);
}

void ScenefxTestReset()
{
    s_ScenefxTest = SScenefxTest{0, false, -1, {}, {}, {}, false, 0, {}, false};
    ScenefxShadowReset();
}
