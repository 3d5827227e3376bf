// Mission M04's warden wheeling the agent out of his cell on a bed: both take their places, the
// cell door opens and the event camera shows the cell; at frame 110 they move on, at 12 of the
// agent's second animation the event camera follows the second point, at 72 the warden pushes,
// the cell door closes and the elevator door opens, and at 199 the camera goes and the level
// control starts its spline. The bed, and the navigation obstacle on it, follow the agent.
#include "game/actors/tk3actorlinkactions.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pathfinder.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3eventcamera.h"

#include <SDL3/SDL_stdinc.h>

namespace {

constexpr unsigned short kMsgDoorOpen = 2095;
constexpr unsigned short kMsgDoorClose = 2090;
constexpr int kEventCameraType = 6;
constexpr float kFirstEnd = 110.0f;
constexpr float kSecondEnd = 199.0f;
constexpr float kCameraSwitchFrame = 12.0f;
constexpr float kPushFrame = 72.0f;
constexpr float kWardenSecondEnd = 127.0f;
constexpr int kBedBone = 1;
constexpr float kBedHeight = -500.0f;
constexpr float kBedTurn = 1.8325955f;
constexpr float kObstacleMargin = 30.0f;

// The places of the sequence in the M04 level, as the level is built.
struct SM04Place {
    float warden[3];
    float wardenFacing;
    float agent[3];
    float agentFacing;
};
constexpr SM04Place kM04Places[2] = {
    {{-6217.0f, -500.0f, -2252.0f}, 2.356194f, {-6341.0f, -500.0f, -2136.0f}, 2.4434605f},
    {{-6700.0f, -500.0f, -2433.0f}, 0.7504915f, {-6645.0f, -500.0f, -2382.0f}, 0.85521126f},
};

// (0, 0, -1) turned about the vertical by `angle`, negated, as the facing row.
void Facing(float angle, float* matrix)
{
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float turn[9];
    LoadRotationAxisAngle(turn, up, angle);
    const float back[3] = {0.0f, 0.0f, -1.0f};
    float dir[3];
    vmmul(dir, back, turn);
    for (float& v : dir)
        v = -v;
    createmat(matrix, dir, up);
}

void Stand(ZTK3Actor* actor, const float* position, float angle)
{
    if (!actor)
        return;
    float m[9];
    Facing(angle, m);
    actor->SetActorRootTM(m, position);
    if (actor->m_pBoid)
        actor->m_pBoid->TeleportPosition(position);
}

// The M04 level control's obstacle around the bed, or null.
PF4::ZDynamicObstacle* LevelObstacle()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    auto* level = game ? dynamic_cast<ZTK3LevelControlM04*>(game->GetLevelControl()) : nullptr;
    return level ? level->m_pObstacle : nullptr;
}

void TellDoor(ZGEOM* door, unsigned short id)
{
    if (door)
        ScriptSendCommand(door, id, nullptr);
}

}  // namespace

void ZTK3WardenRemovesCIAAgent::SetActionParams(ZTK3Actor* warden, ZGEOM* bed, ZGEOM* cellDoor, ZGEOM* elevatorDoor,
                                                ZGEOM* cameraPos1, ZGEOM* cameraPos2,
                                                PF4::ZDynamicObstacle* obstacle)
{
    m_pWarden = warden;
    m_pBed = bed;
    m_pCellDoor = cellDoor;
    m_pElevatorDoor = elevatorDoor;
    m_pEvCamPos1 = cameraPos1;
    m_pEvCamPos2 = cameraPos2;
    m_pObstacle = obstacle;
}

void ZTK3WardenRemovesCIAAgent::SetActionAnims(Animation::Header* remove1, Animation::Header* remove2,
                                               Animation::Header* agent1, Animation::Header* agent2)
{
    m_pRemoveAgent1 = remove1;
    m_pRemoveAgent2 = remove2;
    m_pCIAAnim1 = agent1;
    m_pCIAAnim2 = agent2;
}

bool ZTK3WardenRemovesCIAAgent::Execute()
{
    if (!m_pActor || !m_pWarden || !m_pCIAAnim1)
        return false;
    for (int k = 0; k < 3; ++k) {
        m_vPosWarden1[k] = kM04Places[0].warden[k];
        m_vPosWarden2[k] = kM04Places[1].warden[k];
        m_vPosCIA1[k] = kM04Places[0].agent[k];
        m_vPosCIA2[k] = kM04Places[1].agent[k];
    }
    m_pActor->SetMovePoolWeight(0.0f);
    m_pWarden->SetMovePoolWeight(0.0f);
    Stand(m_pWarden, m_vPosWarden1, kM04Places[0].wardenFacing);
    Stand(m_pActor, m_vPosCIA1, kM04Places[0].agentFacing);
    if (m_pRemoveAgent1)
        m_pWarden->ActivateAnimSegment(m_pRemoveAgent1, 3u, 0.0f, kFirstEnd, 1.0f);
    Animation::ActiveAnimation* layer = m_pActor->ActivateAnimSegment(m_pCIAAnim1, 3u, 0.0f, kFirstEnd, 1.0f);
    if (!layer)
        return false;
    layer->AddCallBackAlways(kFirstEnd, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
    m_nCounter = 1;
    if (m_pBed)
        m_pBed->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDynamic | ZBaseGeom::kControlAutoRoom;
    TellDoor(m_pCellDoor, kMsgDoorOpen);
    if (m_pEvCamPos1) {
        const int id = ZTK3CameraEventCameraClass::PushEvent(m_pEvCamPos1->GetRef(), kEventCameraType);
        m_nEvCamId = id ? id : -1;
        if (ZOSD* osd = ZOSD::Instance())
            osd->AddInfo("M04/Info/AgentOutOfCell", 0);
    }
    m_pActor->SetShootIntoGround(false);
    m_pActor->SetMore2(ZTK3Actor::kMore2ElevatorTracking, false);
    m_pWarden->SetMore2(ZTK3Actor::kMore2ElevatorTracking, false);
    return true;
}

bool ZTK3WardenRemovesCIAAgent::CallBack()
{
    if (!m_pActor || !m_pWarden)
        return false;
    if (m_bSwitching)
        return true;
    switch (m_nCounter) {
    case 1: {
        Stand(m_pWarden, m_vPosWarden2, kM04Places[1].wardenFacing);
        Stand(m_pActor, m_vPosCIA2, kM04Places[1].agentFacing);
        // The first animation's callback fires again when the second one takes its place.
        m_bSwitching = true;
        Animation::ActiveAnimation* layer =
            m_pCIAAnim2 ? m_pActor->ActivateAnimSegment(m_pCIAAnim2, 1u, 0.0f, kSecondEnd, 1.0f) : nullptr;
        m_bSwitching = false;
        if (!layer)
            return false;
        m_nCounter = 2;
        for (float frame : {kCameraSwitchFrame, kPushFrame, kSecondEnd})
            layer->AddCallBackAlways(frame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
        TellDoor(m_pCellDoor, kMsgDoorOpen);
        return true;
    }
    case 2:
        if (m_nEvCamId != -1 && m_pEvCamPos2)
            ZTK3CameraEventCameraClass::ModifyCameraPosAttachGeom(m_nEvCamId, m_pEvCamPos2->GetRef());
        m_nCounter = 3;
        return true;
    case 3:
        if (!m_pRemoveAgent2 || !m_pWarden->ActivateAnimSegment(m_pRemoveAgent2, 3u, 0.0f, kWardenSecondEnd, 1.0f))
            return false;
        m_nCounter = 4;
        TellDoor(m_pCellDoor, kMsgDoorClose);
        TellDoor(m_pElevatorDoor, kMsgDoorOpen);
        return true;
    default:
        break;
    }
    if (m_nEvCamId != -1)
        ZTK3CameraEventCameraClass::PopEvent(m_nEvCamId);
    m_nEvCamId = -1;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    if (level && level->m_pGeom && g_pEngineData)
        m_pActor->SendCommand(level->m_pGeom, g_pEngineData->RegisterZMsg("StartSplineMoving", 0, nullptr, 0), nullptr);
    return false;
}

bool ZTK3WardenRemovesCIAAgent::Update()
{
    if (!m_pActor)
        return false;
    if (m_pBed) {
        float bone[9], at[3];
        if (!m_pActor->GetBoneMatPos(bone, at, kBedBone))
            m_pActor->GetRootTM(bone, at);
        at[1] = kBedHeight;
        float m[9];
        const float up[3] = {0.0f, 1.0f, 0.0f};
        LoadRotationAxisAngle(m, up, kBedTurn);
        m_pBed->SetRootTM(m, at);
    }
    UpdateObstacle();
    return true;
}

void ZTK3WardenRemovesCIAAgent::UpdateObstacle()
{
    // Without one of its own (after a load it is not restored) the sequence carries the level
    // control's.
    PF4::ZDynamicObstacle* obstacle = m_pObstacle ? m_pObstacle : LevelObstacle();
    if (!obstacle || !m_pBed)
        return;
    float m[9], p[3], size[3];
    m_pBed->GetRootTM(m, p);
    m_pBed->GetSize(size);
    const float half[2] = {size[0] + kObstacleMargin, size[2] + kObstacleMargin};
    obstacle->CreateHullFromBox(half);
    // The obstacle's first axis (the box's z) is the bed's z row in the ground plane: (x, z) = (cos, sin).
    // The z row is the matrix's first row.
    const float len = SDL_sqrtf(m[0] * m[0] + m[2] * m[2]);
    obstacle->m_fCos = len > 0.0f ? m[0] / len : 1.0f;
    obstacle->m_fSin = len > 0.0f ? m[2] / len : 0.0f;
    for (int k = 0; k < 3; ++k)
        obstacle->m_Location.m_vPos[k] = p[k];
    // The navigation keeps an obstacle with the places it covers, so it moves there with the bed.
    PF4::ZInterface* navigation = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
    if (navigation)
        navigation->MoveObstacle(obstacle, p);
}

void ZTK3WardenRemovesCIAAgent::Terminate()
{
    if (m_nEvCamId != -1)
        ZTK3CameraEventCameraClass::PopEvent(m_nEvCamId);
    m_nEvCamId = -1;
}
