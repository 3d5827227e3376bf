/*
 * Picks the actor nearest the middle of the screen as the aim target, out of the objects being
 * drawn. Update fetches the visible objects; UpdateFrom clears the old target, filters them and
 * passes those inside the aim box to CheckSetAsTarget, which keeps the closest one with a clear
 * line of sight. Init must run first: without m_pTracked an update does nothing, and without
 * m_pCamera no object gets screen coordinates. The record of the last update is shared by all
 * instances.
 */
#include "game/player/tesker3autoaim.h"

#include "engine/actors/lnkwhands.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/render.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/tk3weaponscontrol.h"
#include "game/player/items/tk3segmentedlinecoli.h"

#include <cmath>

namespace {

constexpr uint32_t kNoAutoAim = 0x200000;
constexpr float kAimRange = 4000.0f;
constexpr float kNeckDrop = 20.0f;
// For an aim point 100 units from the eye the ray is 5000 long, so it goes on through the target
// and does not stop at the aim point.
constexpr float kLineStretch = 50.0f;

ZTesker3* AutoAimPlayer()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

void CentreInWorld(ZBaseGeom* base, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    base->GetCen(out);
    base->GetRootPoint(out);
}

}  // namespace

uint32_t ZTesker3AutoAim::s_lRays = 0;
const ZTesker3AutoAim* ZTesker3AutoAim::s_pLastUpdated = nullptr;
uint32_t ZTesker3AutoAim::s_lLastFrame = 0;

// Asking also records: the first call for an instance in a frame gives false, a repeat gives true.
// If another instance asks in between, the next answer is false again.
bool ZTesker3AutoAim::UpdatedInFrame(uint32_t frame)
{
    if (s_pLastUpdated == this && s_lLastFrame == frame)
        return true;
    s_pLastUpdated = this;
    s_lLastFrame = frame;
    return false;
}

void ZTesker3AutoAim::Init()
{
    s_pLastUpdated = nullptr;
    s_lLastFrame = 0;
    m_pTracked = ZLIST::m_TrackLinkObjectsInstance;
    // The render's camera 0 is the current one.
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    m_pCamera = render ? render->GetCamera(0) : nullptr;
}

bool ZTesker3AutoAim::IsCoordInBounds(const float* xy)
{
    return std::fabs(xy[0]) <= 40.0f && xy[1] >= -80.0f && xy[1] <= 80.0f;
}

bool ZTesker3AutoAim::IsCandidate(ZBaseGeom* base, ZTesker3* player)
{
    ZGEOM* geom = base ? base->m_pGeom : nullptr;
    if (!geom || (base->GetControl() & kNoAutoAim) || geom->IsA<ZTesker3>() || !geom->IsA<ZTK3Actor>())
        return false;
    auto* actor = static_cast<ZTK3Actor*>(geom);
    return actor->GetActorState() != 0 && actor->m_eActorSpecies == 0 && actor->GetAutoAimTarget() &&
           !(player && player->m_pHumanShieldVictim == actor);
}

void ZTesker3AutoAim::Update()
{
    if (!m_pTracked)
        return;
    ZBaseGeom* drawn[kMaxCandidates];
    auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance());
    // Without a drawing object the count is 0, but UpdateFrom still runs and clears the old
    // target.
    const uint32_t count = draw ? draw->GetVisibleBoneObjects(drawn, kMaxCandidates) : 0;
    UpdateFrom(drawn, count);
}

void ZTesker3AutoAim::UpdateFrom(ZBaseGeom* const* drawn, uint32_t count)
{
    if (!m_pTracked)
        return;
    // m_vTargetScreen is not cleared along with it, so it has meaning only while m_pAimTarget is
    // set.
    m_pAimTarget = nullptr;
    m_fBestDistance = 1e38f;
    ZTesker3* player = AutoAimPlayer();
    if (count > kMaxCandidates)
        count = kMaxCandidates;
    for (uint32_t i = 0; i < count; ++i) {
        ZBaseGeom* base = drawn[i];
        if (!IsCandidate(base, player))
            continue;
        float screen[3];
        if (!GetScreenCoord(base->m_pGeom, screen) || !IsCoordInBounds(screen))
            continue;
        CheckSetAsTarget(base, screen);
    }
}

bool ZTesker3AutoAim::GetScreenCoord(ZGEOM* geom, float* out)
{
    if (!geom || !m_pCamera || !m_pCamera->IsA<ZCAMERA>())
        return false;
    float world[3];
    CentreInWorld(geom->m_pBaseGeom, world);
    float local[3] = {world[0], world[1], world[2]};
    m_pCamera->GetLocalPoint(local);
    // A negative z in camera space lies behind the camera and has to be rejected before the
    // projection.
    if (local[2] < 0.0f)
        return false;
    static_cast<ZCAMERA*>(m_pCamera)->Proj2D(out, local);
    out[2] = vlen(local);
    return true;
}

void ZTesker3AutoAim::CheckSetAsTarget(ZBaseGeom* base, float (&screen)[3])
{
    ZTesker3* player = AutoAimPlayer();
    if (!player)
        return;
    // The screen distance first: it is the cheapest of the three rejections (none has an
    // effect, so their order does not change the pick), and most candidates fail it.
    const float distance = std::sqrt(screen[0] * screen[0] + screen[1] * screen[1]);
    // An equal distance passes, so of two candidates equally far from the middle the later one
    // wins.
    if (m_fBestDistance < distance)
        return;
    float at[3] = {0.0f, 0.0f, 0.0f}, from[3] = {0.0f, 0.0f, 0.0f};
    base->GetRootPoint(at);
    player->GetRootPoint(from);
    // The player's view: the camera his camera routine drives (the current one without it).
    ZGEOM* view = player->m_pCameraController && player->m_pCameraController->Camera()
                      ? static_cast<ZGEOM*>(player->m_pCameraController->Camera())
                      : m_pCamera;
    const float d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
    if (view) {
        float m[9], p[3], local[3];
        view->GetRootTM(m, p);
        // GetScreenCoord has ruled out what is behind the camera. This turns the vector from the
        // player into the view's axes, to rule out what is behind the player himself.
        vmtmul(local, d, m);
        if (local[2] < 0.0f)
            return;
    }
    if (vlen(d) > kAimRange)
        return;
    if (!CheckLOS(base, screen))
        return;
    m_pAimTarget = base;
    for (int k = 0; k < 3; ++k)
        m_vTargetScreen[k] = screen[k];
    m_fBestDistance = distance;
}

bool ZTesker3AutoAim::CheckLOS(ZBaseGeom* base, float (&)[3])
{
    ZTesker3* player = AutoAimPlayer();
    ZGEOM* geom = base->m_pGeom;
    // When the player's aim line already rests on this actor, no ray is cast.
    if (player && player->AimLine() && player->AimLine()->m_rHit != 0 && player->AimLine()->m_rHit == geom->GetRef())
        return true;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!m_pCamera || !root)
        return false;
    float eye[3] = {0.0f, 0.0f, 0.0f};
    m_pCamera->GetRootPoint(eye);
    float aim[3];
    if (geom->IsA<ZLNKWHANDS>()) {
        auto* body = static_cast<ZLNKWHANDS*>(geom);
        aim[0] = aim[1] = aim[2] = 0.0f;
        body->GetIKBonePos(body->NeckBoneIndex(), aim);
        body->GetRootPoint(aim);
        aim[1] -= kNeckDrop;
    } else {
        CentreInWorld(base, aim);
    }
    COLI line;
    for (int k = 0; k < 3; ++k) {
        line.m_vStart[k] = eye[k];
        line.m_vSegment[k] = (aim[k] - eye[k]) * kLineStretch;
    }
    ZBaseGeom* self = player ? player->m_pBaseGeom : nullptr;
    const uint32_t was = self ? (self->GetControl() & 2u) : 0;
    // The player's control bit 2 is off during the ray and restored only if it was on; a return
    // between the two calls would leave it off.
    if (was)
        self->SetControl(0, 2u);
    ++s_lRays;
    const bool hit = root->ChkLineColi(&line, 0, 2, -1, true, true);
    if (was)
        self->SetControl(2u, 0);
    // Since the ray runs on past the target, missing it and striking something behind counts as
    // blocked, while striking nothing counts as clear.
    return !hit || line.m_rGeom == geom->GetRef();
}
