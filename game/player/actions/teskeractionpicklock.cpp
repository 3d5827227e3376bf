/*
 * Walks the player to a door's keyhole and has him pick the lock until the door opens, is no
 * longer locked or he moves. Execute works out the pose and starts the guided walk; Update then
 * goes from kWalking through kPicking to kStopping. The phases start no animation layer: Update
 * poses the bones from the time since m_tPhaseStart. The door itself decides when the lock gives,
 * and is asked by message. A suitcase or toolbox in the left hand is set aside during the picking
 * and handed back by the stop phase or by Terminate.
 */
#include "game/player/actions/teskeractionpicklock.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/doorrecords.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/movement/tk3movementguided.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgPickLockStartDoor("MSG_PICKLOCKSTART");
ZMessageResolver s_msgPickLockProgressReset("MSG_PICKLOCKPROGESSRESET");
ZMessageResolver s_msgPickLockRequestDoor("MSG_PICKLOCKREQUEST");
ZMessageResolver s_msgRequestDoorInfoDoor("RequestDoorInfo");

// How far before the keyhole the player stands, and how far down the floor is looked for.
constexpr float kPickLockStandOff = 76.0f;
constexpr float kPickLockFloorProbe = 250.0f;
constexpr float kPickLockKeyholeShift = 5.0f;

TIMETYPE PickLockNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE(0);
}

}  // namespace

ZTeskerActionPickLock::ZTeskerActionPickLock() : ZTeskerAction(kId)
{
    m_msgPickLockRequest = s_msgPickLockRequestDoor.Id();
    m_msgRequestDoorInfo = s_msgRequestDoorInfoDoor.Id();
    if (!m_pPlayer)
        return;
    // The stop animation is chosen now, while the left hand still shows what he carries; by the
    // time it plays, Update has set the case aside.
    const bool caseInHand =
        m_pPlayer->IsItemSuitcase(m_pPlayer->GetLHandItem(), false) || m_pPlayer->IsCarryingToolBox();
    m_pLoopAnim = m_pPlayer->Anim("/Hero_Generic/PickLockLoop");
    m_pStopAnim = m_pPlayer->Anim(caseInHand ? "/Hero_Generic/PickLockStop_Suitcase" : "/Hero_Generic/PickLockStop");
}

bool ZTeskerActionPickLock::PickLockInitialMatPos(ZGEOM* door, float* matrix, float* position)
{
    using namespace TeskerObjectTools;
    if (!door || !m_pPlayer || !door->m_pBaseGeom)
        return false;
    // The keyhole is in the door's own space. If the door does not fill it in, the zeros stand for
    // the door's origin.
    float keyhole[3] = {0.0f, 0.0f, 0.0f};
    m_pPlayer->SendCommand(door, ZTesker3::Message(ZTesker3::kMsgRequestKeyholePos), keyhole);
    float playerMat[9], player[3];
    m_pPlayer->GetRootTM(playerMat, player);
    float root[3] = {0.0f, 0.0f, 0.0f};
    door->GetRootPoint(root);
    if (door->FindEvent("SingleDoor")) {
        float world[3] = {keyhole[0], keyhole[1], keyhole[2]};
        door->GetRootPoint(world);
        const float toRoot[3] = {root[0] - player[0], root[1] - player[1], root[2] - player[2]};
        const float toKeyhole[3] = {world[0] - player[0], world[1] - player[1], world[2] - player[2]};
        float cross[3];
        // The sign of the y component tells on which side of the keyhole the door's origin lies as
        // the player sees it; the keyhole is shifted for one side only.
        vcross(cross, toRoot, toKeyhole);
        if (cross[1] < 0.0f) {
            // Toward the door's origin along the keyhole's larger horizontal component.
            const int axis = std::fabs(keyhole[0]) >= std::fabs(keyhole[2]) ? 0 : 2;
            // Five units toward zero without crossing it: 40 becomes 35, -40 becomes -35 and 3
            // becomes 0.
            if (std::fabs(keyhole[axis]) <= kPickLockKeyholeShift)
                keyhole[axis] = 0.0f;
            else
                keyhole[axis] -= keyhole[axis] > 0.0f ? kPickLockKeyholeShift : -kPickLockKeyholeShift;
        }
    }
    // Out from the door along its thinner horizontal axis, on the player's side.
    float size[3];
    door->GetSize(size);
    const int thin = size[0] < size[2] ? 0 : 2;
    float local[3] = {player[0], player[1], player[2]};
    door->GetLocalPoint(local);
    float out[3] = {0.0f, 0.0f, 0.0f};
    // The sign of the player's place in door space picks his side; standing exactly at 0 counts as
    // the positive one.
    out[thin] = local[thin] < 0.0f ? -1.0f : 1.0f;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    // The origin goes through the same transform as the outward point, so their difference is a
    // pure direction without the door's position.
    door->GetRootPoint(origin);
    float outWorld[3] = {out[0], out[1], out[2]};
    door->GetRootPoint(outWorld);
    const float dir[3] = {outWorld[0] - origin[0], 0.0f, outWorld[2] - origin[2]};
    float world[3] = {keyhole[0], keyhole[1], keyhole[2]};
    door->GetRootPoint(world);
    float facing[3];
    if (!HorizontalDir(facing, origin, outWorld)) {
        facing[0] = dir[0];
        facing[2] = dir[2];
    }
    position[0] = world[0] + kPickLockStandOff * facing[0];
    position[1] = world[1];
    position[2] = world[2] + kPickLockStandOff * facing[2];
    const float down[3] = {0.0f, -kPickLockFloorProbe, 0.0f};
    float hit[3];
    // The probe starts at keyhole height. With the keyhole at 100, a floor hit at 0 gives 0 and no
    // hit gives -150.
    if (WorldLineHit(position, down, 0x20, -1, hit))
        position[1] = hit[1];
    else
        position[1] -= kPickLockFloorProbe;
    // The z row points from the door to the player: he faces along -z, at the door.
    UprightAlong(matrix, facing);
    return true;
}

bool ZTeskerActionPickLock::Execute()
{
    if (!m_pPlayer || !m_pDoor)
        return false;
    m_bExecuted = true;
    float matrix[9], position[3];
    PickLockInitialMatPos(m_pDoor, matrix, position);
    m_pPlayer->m_bLockPicking = true;
    const bool caseInHand =
        m_pPlayer->IsItemSuitcase(m_pPlayer->GetLHandItem(), false) || m_pPlayer->IsCarryingToolBox();
    m_pStartAnim = m_pPlayer->Anim(caseInHand ? "/Hero_Generic/PickLockStart_Suitcase" : "/Hero_Generic/PickLockStart");
    auto* guide = static_cast<ZTK3MovementGuideToMatPos*>(m_pPlayer->GetMovement(ZTesker3::kMoveGuideToMatPos));
    if (guide) {
        guide->GuideToMatPos(matrix, position, m_pStartAnim, 0.0f);
        guide->m_bUseSphereColi = true;
    }
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    m_bForcedThirdPerson = true;
    m_ePhase = kWalking;
    m_tPhaseStart = PickLockNow();
    return true;
}

int ZTeskerActionPickLock::DoorInfo()
{
    if (!m_pPlayer || !m_pDoor)
        return 0;
    SDoorInfo info;
    // Zeroed first, so a door that does not answer reads as not locked, and Update goes into the
    // stop.
    std::memset(&info, 0, sizeof info);
    m_pPlayer->SendCommand(m_pDoor, m_msgRequestDoorInfo, &info);
    return info.m_bLocked;
}

bool ZTeskerActionPickLock::RequestPickLock()
{
    if (!m_pPlayer || !m_pDoor)
        return false;
    SPickLockRequest request;
    std::memset(&request, 0, sizeof request);
    request.m_rRequester = m_pPlayer->GetRef();
    request.m_bAttempt = 1;
    m_pPlayer->SendCommand(m_pDoor, m_msgPickLockRequest, &request);
    return request.m_bFinished != 0;
}

float ZTeskerActionPickLock::Progress() const
{
    // No animation, or one of a single frame, counts as finished; this also keeps the division
    // below from dividing by zero.
    if (!m_pPhaseAnim || m_pPhaseAnim->m_sFrames <= 1)
        return 1.0f;
    // The clock has 1024 units a second and the animation 25 frames: 51 frames last 2 seconds, so
    // 1536 units in gives 0.75. Both times are widened before the subtraction, so a start later
    // than now gives a small negative value.
    const float seconds = float(int64_t(PickLockNow().secs) - int64_t(m_tPhaseStart.secs)) / 1024.0f;
    return seconds / (float(m_pPhaseAnim->m_sFrames - 1) / 25.0f);
}

// Every restart of the loop comes through here too, because Progress and the asking times both
// count from m_tPhaseStart.
void ZTeskerActionPickLock::StartPhase(int32_t phase, Animation::Header* anim)
{
    m_ePhase = phase;
    m_pPhaseAnim = anim;
    m_tPhaseStart = PickLockNow();
    if (m_pPlayer && anim && anim->m_lSoundId)
        m_pPlayer->StartAnimSound(anim->m_lSoundId, ZLNKOBJ::SoundSlotOf(anim), nullptr, 0.0f, false,
                                  Animation::ToIndex(anim));
}

void ZTeskerActionPickLock::TakeBackSetAside()
{
    if (!m_pSetAside || !m_pPlayer)
        return;
    ZItem* item = m_pSetAside;
    // Cleared before the item is attached: Update calls this on each pass in the second half of
    // the stop, and Terminate once more, yet the item is handed back once.
    m_pSetAside = nullptr;
    m_pPlayer->AttachItemToLeftHand(item);
    m_pPlayer->OnPickupItem(item);
}

bool ZTeskerActionPickLock::Update()
{
    if (!m_pPlayer)
        return false;
    // Asked on every update, even during the walk. Once kStopping runs, control falls through so
    // that the stop can reach its end.
    if (DoorInfo() != 1) {
        // Nobody needs the lock picked any more: the stop plays (and runs out below, so that
        // the action ends with it).
        m_pPlayer->m_bLockPicking = false;
        if (m_ePhase != kStopping) {
            StartPhase(kStopping, m_pStopAnim);
            return true;
        }
    }
    auto* guide = static_cast<ZTK3MovementGuideToMatPos*>(m_pPlayer->GetMovement(ZTesker3::kMoveGuideToMatPos));
    if (guide && guide->m_bPosReached && !m_bArrived) {
        // The guide's flag is used up here, and m_bArrived remembers the arrival from then on.
        guide->m_bPosReached = false;
        m_bArrived = true;
    }
    if (m_ePhase == kWalking) {
        if (!m_bArrived)
            return true;
        StartPhase(kPicking, m_pLoopAnim);
        m_pPlayer->SendCommand(m_pDoor, s_msgPickLockStartDoor.Id(), nullptr);
        ZItem* left = m_pPlayer->GetLHandItem();
        // Only a suitcase or toolbox is put aside; any other item stays in the left hand.
        if (left && (m_pPlayer->IsItemSuitcase(left, false) || m_pPlayer->IsItemToolBox(left))) {
            m_pPlayer->DetachItemFromLeftHand(left);
            m_pSetAside = left;
        }
    }
    float g = Progress();
    if (m_ePhase == kStopping) {
        if (g >= 0.5f)
            TakeBackSetAside();
        if (g >= 1.0f)
            return false;
    } else {
        const float seconds = float(int64_t(PickLockNow().secs) - int64_t(m_tPhaseStart.secs)) / 1024.0f;
        // The door is asked during the odd seconds of the current loop: at 1.5 or 3.2 seconds, but
        // not at 0.9 or 2.5.
        const bool asking = seconds >= 1.0f && (int64_t(seconds) & 1) == 1;
        const bool open = asking && RequestPickLock();
        if (open) {
            StartPhase(kStopping, m_pStopAnim);
            if (ZTK3LevelControl* level = TeskerLevelControl())
                level->OnPickLockOpenDoor(m_pDoor);
            // The old value belonged to the loop; the stop has to be posed from its first frame.
            g = 0.0f;
        } else if (g >= 1.0f) {
            StartPhase(kPicking, m_pLoopAnim);
            g = 0.0f;
        }
        // Moving breaks off the picking and makes the door forget its progress. The stop phase
        // does not come this way, so moving does not cut it short.
        if ((m_pPlayer->m_lStatus & kMovingBits) != 0) {
            m_pPlayer->SendCommand(m_pDoor, s_msgPickLockProgressReset.Id(), nullptr);
            if (m_pPhaseAnim)
                m_pPlayer->StopAnimSound(ZLNKOBJ::SoundSlotOf(m_pPhaseAnim), Animation::ToIndex(m_pPhaseAnim), false);
            return false;
        }
    }
    // Clamped, because an update can fall after the end of the animation or see a negative time.
    if (m_pPhaseAnim)
        m_pPlayer->SetBoneFrameBlend(m_pPhaseAnim, std::fmin(std::fmax(g, 0.0f), 1.0f), 1.0f, false, 0);
    return true;
}

void ZTeskerActionPickLock::Terminate()
{
    if (!m_pPlayer)
        return;
    // Done first and without a condition on Execute, so a picking broken off halfway still returns
    // the case to his hand.
    TakeBackSetAside();
    if (m_bExecuted)
        m_pPlayer->PickLockEnd();
    // Leaves the forced third person only if Execute entered it, which keeps the two calls paired.
    if (m_bForcedThirdPerson)
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    m_bForcedThirdPerson = false;
}
