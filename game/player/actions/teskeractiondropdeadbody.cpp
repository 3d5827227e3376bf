/*
 * Makes the player let go of a carried body in the way the drop mode asks: laid down, put on a
 * table, thrown into a container or dropped over a railing. Execute works out where he must stand,
 * starts the throw and locks his controls; a callback near the animation's end settles the body,
 * and Terminate gives back what Execute took. The phase goes from start through dropping to done,
 * and Update ends the action on done or when body or animation is gone. Body and target are held
 * as references and looked up at each use, because either may disappear during the throw.
 */
#include "game/player/actions/teskeractiondropdeadbody.h"

#include "engine/animphys/activeanimation.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/bodycontainer.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kDropCallBack = 1;
// The body's actor flags while it goes: no blood pool under it; over a railing it leaves a trail
// afterwards.
constexpr uint32_t kBodyNoBloodPool = ZTK3Actor::kFlagNoBloodPool;
constexpr uint32_t kBodyBloodTrail = ZTK3Actor::kFlagBloodTrail;
constexpr unsigned kDropLineMask = 0x60;
constexpr int kPipLineFlags = 0x200002;
constexpr int kFocusBone = 7;

using Mode = ZTK3ActionControl;

ZTK3LevelControl* DropLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// Looks at direct children only and ignores case; a name that merely contains the part is enough,
// so "TableBox" also finds "tablebox_01". The first match wins.
ZGEOM* FirstChildNamed(ZGROUP* group, const char* part)
{
    if (!group)
        return nullptr;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom && child->m_pGeom->GetName() && stristr(child->m_pGeom->GetName(), part))
            return child->m_pGeom;
    return nullptr;
}

// The fraction of `segment` a world line test from `from` travels before it hits (1 when free).
float FreeFraction(const float* from, const float* segment, unsigned mask, int flags)
{
    float hit[3];
    const float length = vlen(segment);
    // A segment of no length counts as free, which also avoids dividing by zero. Otherwise a hit
    // 75 along a segment of 300 gives 0.25.
    if (length <= 0.0f || !TeskerObjectTools::WorldLineHit(from, segment, mask, flags, hit))
        return 1.0f;
    return std::min(1.0f, vdist(hit, from) / length);
}

// A free line gives 0, the same as a hit at the very start, so callers must read the flag before
// using the distance.
float HitDistance(const float* from, const float* segment, int flags, bool* hitSomething)
{
    float hit[3];
    *hitSomething = TeskerObjectTools::WorldLineHit(from, segment, kDropLineMask, flags, hit);
    return *hitSomething ? vdist(hit, from) : 0.0f;
}

ZTK3Camera* PlayerCamera(ZTesker3* player)
{
    return player ? dynamic_cast<ZTK3Camera*>(player->m_pCameraController) : nullptr;
}

}  // namespace

ZTeskerActionDropDeadBody::ZTeskerActionDropDeadBody(ZTesker3* player, ZTK3Actor* body, ZGROUP* target,
                                                     ZTK3ActionControl::EDropBodyMode mode)
    : ZTeskerAction(kId), m_rBody(body ? body->GetRef() : 0), m_rTarget(target ? target->GetRef() : 0),
      m_eMode(int32_t(mode))
{
    if (player)
        m_pPlayer = player;
}

// The three dumpster modes and the truck share one throw. A mode not listed gives null, and
// Execute then refuses to start.
const char* ZTeskerActionDropDeadBody::AnimName(int mode)
{
    switch (mode) {
    case Mode::eDropDumpster:
    case Mode::eDropDumpsterSide:
    case Mode::eDropDumpsterQuiet:
    case Mode::eDropTruck:
        return "/Throw_Body/Throw_Dumpster";
    case Mode::eDropLayDown:
        return "/Carry/Dispose";
    case Mode::eDropTable:
        return "/Throw_Body/Throw_75cm";
    default:
        return nullptr;
    }
}

// Null once the reference no longer leads to an actor, so callers test the result each time
// instead of keeping the pointer.
ZTK3Actor* ZTeskerActionDropDeadBody::Body() const
{
    ZGEOM* geom = m_rBody ? ZGEOM::RefToPtr(m_rBody) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

ZGROUP* ZTeskerActionDropDeadBody::Target() const
{
    ZGEOM* geom = m_rTarget ? ZGEOM::RefToPtr(m_rTarget) : nullptr;
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

// Fills the pose the throw is played from. The player's own pose goes in first and stays wherever
// a rail, target or marker gives nothing better, so the later steps have a usable matrix and point
// in every case.
void ZTeskerActionDropDeadBody::CalcTKPos()
{
    float pm[9], pp[3];
    m_pPlayer->GetRootTM(pm, pp);
    std::memcpy(m_mTarget, pm, sizeof m_mTarget);
    std::memcpy(m_vTarget, pp, sizeof m_vTarget);
    if (m_eMode == Mode::eDropDumpsterQuiet) {
        // Over the railing: face across it from the point where he met it.
        const ZTesker3::SRailInfo& rail = m_pPlayer->m_RailInfo;
        float a[3] = {rail.vP2[0] - rail.vP1[0], rail.vP2[1] - rail.vP1[1], rail.vP2[2] - rail.vP1[2]};
        const float b[3] = {rail.vP3[0] - rail.vP1[0], rail.vP3[1] - rail.vP1[1], rail.vP3[2] - rail.vP1[2]};
        vnorm(a);
        float n[3];
        vcross(n, a, b);
        // Flattening the normal makes him face level. If nothing is left, because the rail points
        // lie on one line or span a level plane, his own pose is kept.
        n[1] = 0.0f;
        if (vlen(n) <= 0.0f)
            return;
        vnorm(n);
        // The player faces along his negated z row.
        if (-(n[0] * pm[0] + n[1] * pm[1] + n[2] * pm[2]) < 0.0f)
            vneg(n);
        // His radius: the half extent of his collision box across.
        float m[9], c[3], extents[3] = {};
        m_pPlayer->GetCenterSphere(m, c, extents);
        const float radius = extents[0];
        // He stands one radius back from the contact point: with n = (0, 0, -1), a radius of 30
        // and contact at z = 0, his z becomes 30.
        m_vTarget[0] = rail.vColiPt[0] - n[0] * radius;
        m_vTarget[1] = pp[1];
        m_vTarget[2] = rail.vColiPt[2] - n[2] * radius;
        // The z row points against the facing, so the reversed normal is passed on.
        const float back[3] = {-n[0], 0.0f, -n[2]};
        TeskerObjectTools::UprightAlong(m_mTarget, back);
        return;
    }
    ZGROUP* target = Target();
    if (!target)
        return;
    if (m_eMode == Mode::eDropTable) {
        if (ZGEOM* box = FirstChildNamed(target, "TableBox")) {
            float bm[9], bp[3];
            box->GetRootTM(bm, bp);
            // The player's root in the box's frame decides the side he throws from.
            float d[3] = {pp[0] - bp[0], pp[1] - bp[1], pp[2] - bp[2]}, inverse[9], local[3];
            tmat(inverse, bm);
            vmmul(local, d, inverse);
            // A player at z = 60 in the box's frame throws from (-20, -35, 100), one at z = -60
            // from (20, -35, -100), so he stays on the side he came from.
            const bool front = local[2] >= 0.0f;
            const float at[3] = {front ? -20.0f : 20.0f, -35.0f, front ? 100.0f : -100.0f};
            float world[3];
            vmmul(world, at, bm);
            for (int k = 0; k < 3; ++k)
                m_vTarget[k] = bp[k] + world[k];
            std::memcpy(m_mTarget, bm, sizeof m_mTarget);
            // Negating the z and x rows is a half turn about the y row; with two rows changed the
            // matrix remains a rotation.
            if (!front)
                for (int k : {0, 1, 2, 6, 7, 8})
                    m_mTarget[k] = -m_mTarget[k];
            return;
        }
    }
    if (ZGEOM* start = FirstChildNamed(target, "Pos_HeroVictim_Start"))
        start->GetRootTM(m_mTarget, m_vTarget);
}

// Asks for a picture of the fall, which needs the pose from CalcTKPos. Two line tests check that
// there is room ahead and a real drop below; a refusal leaves the throw itself unaffected, since
// Execute ignores the answer.
bool ZTeskerActionDropDeadBody::SetupPIP()
{
    if (m_eMode != Mode::eDropDumpsterQuiet)
        return false;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const char* level = game ? game->m_LevelLinking.GetCurrentLevelName() : nullptr;
    if ((level && SDL_strcmp(level, "M08") == 0) || ZTK3CameraEventCameraClass::IsEventCameraRunning())
        return false;
    // Forward from above the drop pose, then down from there.
    const float from[3] = {m_vTarget[0], m_vTarget[1] + 150.0f, m_vTarget[2]};
    const float forward[3] = {-m_mTarget[0] * 150.0f, -m_mTarget[1] * 150.0f, -m_mTarget[2] * 150.0f};
    bool hit = false;
    float step = 150.0f;
    const float ahead = HitDistance(from, forward, kPipLineFlags, &hit);
    if (hit) {
        // A hit closer than 100 gives no picture. Further out the point goes 10 past the hit, up
        // to 150: a hit at 120 gives 130, one at 145 gives 150.
        if (ahead < 100.0f)
            return false;
        step = std::min(150.0f, ahead + 10.0f);
    }
    const float mid[3] = {from[0] - m_mTarget[0] * step, from[1] - m_mTarget[1] * step, from[2] - m_mTarget[2] * step};
    const float down[3] = {-m_mTarget[3] * 350.0f, -m_mTarget[4] * 350.0f, -m_mTarget[5] * 350.0f};
    float drop = 350.0f;
    const float below = HitDistance(mid, down, kPipLineFlags, &hit);
    if (hit) {
        // The test starts 150 above the pose, so a floor must lie at least 100 below the pose to
        // pass. No hit within 350 passes too.
        if (below < 250.0f)
            return false;
        drop = std::min(350.0f, below);
    }
    const float end[3] = {mid[0] - m_mTarget[3] * drop, mid[1] - m_mTarget[4] * drop, mid[2] - m_mTarget[5] * drop};
    return ZTK3CameraEventCameraClass::PushEvent(m_rBody, ZTK3CameraEventCameraClass::kEventActorFall, 0ul, end) > 0;
}

// Tries four directions around the player and takes the one that gets furthest before hitting
// something. A free line ends 300 out and 100 up; one stopped halfway ends 150 out and 50 up.
void ZTeskerActionDropDeadBody::CalculateCameraPos(float* position)
{
    float pm[9], pp[3], bm[9], bone[3];
    m_pPlayer->GetRootTM(pm, pp);
    const float start[3] = {pp[0], m_pPlayer->GetBoneMatPos(bm, bone, kFocusBone) ? bone[1] : pp[1], pp[2]};
    // Along z, against z, against x, along x; each raised by 100.
    const float rows[4][3] = {{pm[0], pm[1], pm[2]}, {-pm[0], -pm[1], -pm[2]}, {-pm[6], -pm[7], -pm[8]},
                              {pm[6], pm[7], pm[8]}};
    float best = -1.0f;
    for (const auto& row : rows) {
        const float v[3] = {row[0] * 300.0f, row[1] * 300.0f + 100.0f, row[2] * 300.0f};
        const float f = FreeFraction(start, v, kDropLineMask, 0);
        // Starting from -1, the first direction always fills the position. Ties keep the earlier
        // one, so with all four free the camera goes behind him.
        if (f > best) {
            best = f;
            for (int k = 0; k < 3; ++k)
                position[k] = start[k] + v[k] * f;
        }
    }
}

bool ZTeskerActionDropDeadBody::PerformDrop(ZTK3Actor* body)
{
    // If the animation does not start, no callback is added, and the action depends on Update's
    // test of m_pCurrentAnim to end.
    if (!PlayAnim(m_pAnim, 0.0f, -1.0f))
        return false;
    const float last = float(m_pAnim->m_sFrames - 1);
    switch (m_eMode) {
    // Laying down plays where the player stands: his position is not overridden and his move pool
    // keeps its weight, unlike in the other modes.
    case Mode::eDropLayDown:
        AddCallBack(last, kDropCallBack);
        body->StartDrop(m_pPlayer, Mode::EDropBodyMode(m_eMode), m_mTarget, m_vTarget);
        break;
    case Mode::eDropTable: {
        m_pPlayer->SetMovePoolWeight(0.0f);
        m_pPlayer->OverrideNextPosition(m_mTarget, m_vTarget);
        AddCallBack(last, kDropCallBack);
        // The body goes onto the table at once; the callback at the last frame only finishes the
        // action.
        body->PutBodyOnTable(m_mTarget, m_vTarget, !body->IsWearingClothes());
        break;
    }
    default: {
        m_pPlayer->SetMovePoolWeight(0.0f);
        // The player's override point is raised by his centre height, while the body is given the
        // pose without it.
        const float raised[3] = {m_vTarget[0], m_vTarget[1] + m_pPlayer->GetCenterHeight(), m_vTarget[2]};
        m_pPlayer->OverrideNextPosition(m_mTarget, raised);
        // The railing drop settles the body early: of 60 frames the callback comes at 51, where
        // the other modes wait for 59.
        AddCallBack(m_eMode == Mode::eDropDumpsterQuiet ? float(m_pAnim->m_sFrames) - 9.0f : last, kDropCallBack);
        body->StartDrop(m_pPlayer, Mode::EDropBodyMode(m_eMode), m_mTarget, m_vTarget);
        break;
    }
    }
    return true;
}

bool ZTeskerActionDropDeadBody::Execute()
{
    ZTK3Actor* body = Body();
    const char* name = AnimName(m_eMode);
    if (!m_pPlayer || !body || !name)
        return false;
    m_pAnim = m_pPlayer->Anim(name);
    if (!m_pAnim)
        m_pAnim = m_pPlayer->LookupAnim(name);
    // Without his throw nothing would ever end the drop.
    if (!m_pAnim)
        return false;
    // Set once nothing can refuse the start any more; Terminate does nothing without it, so a
    // refused Execute has nothing to undo.
    m_bStarted = true;
    // Terminate clears this flag for the railing drop alone; after the other modes the body keeps
    // it.
    body->m_lMFlagsLoadSaveMask |= kBodyNoBloodPool;
    m_ePhase = kPhaseStart;
    CalcTKPos();
    SetupPIP();
    m_pPlayer->DragBody(nullptr);
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    float camera[3];
    CalculateCameraPos(camera);
    if (m_eMode != Mode::eDropDumpsterQuiet) {
        if (ZTK3Camera* view = PlayerCamera(m_pPlayer)) {
            float bm[9], focus[3];
            if (!m_pPlayer->GetBoneMatPos(bm, focus, kFocusBone))
                m_pPlayer->GetRootPoint(focus);
            view->SetAndActivatePositionalCamera(camera, focus);
            // Remembers that a camera mode was pushed, so Terminate pops one only in that case.
            m_bCameraPushed = true;
        }
    }
    body->SetMovePoolWeight(0.0f);
    PerformDrop(body);
    m_ePhase = kPhaseDropping;
    m_pPlayer->DisableControls(0);
    m_pPlayer->SetCurrentVictim(body);
    m_pPlayer->m_bInjecting = true;
    m_pPlayer->m_fInjectingTime = 0.0f;
    // Shots pass the body by while it is thrown. The callback ends this, and Terminate does so
    // again for a drop cut short.
    body->SetMore2(ZTK3Actor::kMore2IgnoreShots, true);
    return true;
}

bool ZTeskerActionDropDeadBody::Update()
{
    // A body gone meanwhile, or a throw that no longer plays, ends the drop.
    if (!Body() || (m_ePhase == kPhaseDropping && !m_pCurrentAnim))
        return false;
    return m_ePhase != kPhaseDone;
}

bool ZTeskerActionDropDeadBody::CallBack()
{
    // A callback that comes again after the drop is done changes nothing, so the body is not put
    // into a container or counted twice.
    if (m_ePhase != kPhaseDropping)
        return m_ePhase != kPhaseDone;
    ZTK3Actor* body = Body();
    if (!body || !m_pPlayer) {
        m_ePhase = kPhaseDone;
        return false;
    }
    body->SetMore2(ZTK3Actor::kMore2IgnoreShots, false);
    ZGROUP* target = Target();
    // A target without a body container event simply skips this. The table is left out because the
    // body has already been placed there.
    if (target && m_eMode != Mode::eDropTable)
        if (auto* container = dynamic_cast<CBodyContainer*>(target->FindEvent("BodyContainer")))
            container->AddBody(body);
    m_pPlayer->DragBody(nullptr);
    switch (m_eMode) {
    case Mode::eDropDumpsterQuiet:
        // A living victim dropped over the railing counts as an accident kill, is told he is dead
        // and turns ragdoll on the next frame. One already dead gets none of this, so he is not
        // counted again.
        if (!body->IsDead()) {
            if (ZTK3LevelControl* level = DropLevelControl())
                level->IncAccidentKills(body->GetRef(), false);
            ScriptSendCommand(body, ZTK3MovementKillTargetAnimLineup::kMsgDead, nullptr);
            body->ActivateRagdollNextFrame();
        }
        break;
    case Mode::eDropDumpster:
        body->DisableDrag(false);
        break;
    case Mode::eDropLayDown:
        body->ActivateRagdoll(true, 1, 0);
        if (ZGEOM* chute = m_pPlayer->m_pChuteControl)
            if (chute->FindEvent("EventCameraAtGeom"))
                m_pPlayer->SendCommand(chute, g_pEngineData->RegisterZMsg("Activate", 0, nullptr, 0), nullptr);
        break;
    default:
        break;
    }
    m_ePhase = kPhaseDone;
    return false;
}

void ZTeskerActionDropDeadBody::Terminate()
{
    if (!m_bStarted || !m_pPlayer)
        return;
    m_bStarted = false;
    ZTK3Actor* body = Body();
    // Reported however the action ended, with the reference instead of the pointer, as the body
    // may be gone by now.
    if (ZTK3LevelControl* level = DropLevelControl())
        level->TeskerDropDeadBody(m_rBody, m_eMode);
    m_pPlayer->SetMovePoolWeight(1.0f);
    if (body) {
        body->SetMovePoolWeight(1.0f);
        // Cut short before the callback: shots reach the body again.
        body->SetMore2(ZTK3Actor::kMore2IgnoreShots, false);
    }
    m_pPlayer->EnableControls();
    m_pPlayer->SetCurrentVictim(nullptr);
    m_pPlayer->m_bInjecting = false;
    m_pPlayer->m_fInjectingTime = 0.0f;
    if (m_bCameraPushed) {
        if (ZTK3Camera* view = PlayerCamera(m_pPlayer))
            view->PopCameraMode(ZTK3Camera::eKeep);
        m_bCameraPushed = false;
    }
    if (body) {
        if (m_eMode == Mode::eDropDumpsterQuiet) {
            body->m_lMFlagsLoadSaveMask &= ~kBodyNoBloodPool;
            body->m_lMFlagsLoadSaveMask |= kBodyBloodTrail;
        }
        // Reached in every mode, also when the callback never came: an actor in state 1 is sent
        // the same death message as in the railing drop.
        if (body->GetActorState() == 1)
            ScriptSendCommand(body, ZTK3MovementKillTargetAnimLineup::kMsgDead, nullptr);
    }
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
}
