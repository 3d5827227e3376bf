/*
 * Winds up, releases and launches an item from the hand as one timed action. Execute picks the
 * item and resets the flags; Update then works in two stages split by m_bReleased. While the input
 * is held it poses the wind-up and records its progress; on letting go it fixes the strength,
 * picks the release animation and works out when the item may leave the hand. ReleaseItem then
 * passes the item to the world, and m_bItemLetGo keeps that from happening twice. The TeskerThrow
 * functions hold the arithmetic and keep no state.
 */
#include "game/campaign/levelhooktrace.h"
#include "game/player/actions/teskeractionthrowitem.h"

#include "engine/actors/handactions.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "game/gui/hud/osd.h"
#include "game/objects/itemwatch.h"
#include "game/objects/knifethrower.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "game/player/items/tk3segmentedlinecoli.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kThrowFps = 0.04f;             // seconds per animation frame
constexpr float kThrowMaxProgress = 0.9998779f;
constexpr float kThrowBlend = 0.04f;
constexpr int kThrowHandBone = 31;
constexpr int kHammerKind = 201;      // "CC_Hammer_01"
constexpr int kUsedHammerKind = 316;  // "CC_Hammer_Used_01"
constexpr int kKnifeWeaponType = 8;

float ThrowNow()
{
    // The frame clock counts 1024 to the second, so 1536 gives 1.5.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

float ThrowFrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

unsigned short ThrowMessage(const char* name)
{
    ZEngineDataBase* db = g_pEngineData;
    return db ? db->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

bool ThrowIsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

// The camera's forward direction (its local z axis in the world), the player's facing without
// a camera.
void ThrowCameraForward(ZTesker3* player, float* forward)
{
    float matrix[9], position[3];
    ZTK3Camera* camera = player->m_pCameraController;
    if (camera && camera->m_pGeom) {
        camera->m_pGeom->GetRootTM(matrix, position);
        for (int k = 0; k < 3; ++k)
            forward[k] = matrix[k];
        return;
    }
    player->GetRootMatPos(matrix, position);
    for (int k = 0; k < 3; ++k)
        forward[k] = -matrix[k];
}

// A world line test from start along vector against the static world.
bool ThrowLineHits(const float* start, const float* vector, float* at = nullptr)
{
    // Without a collision world nothing counts as being in the way, so a throw goes on to its
    // normal release.
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return false;
    SExtendedImpactInfo hit{};
    if (!collision->CalcLineColi(hit, 0, start, vector, false, 0x20, true, true))
        return false;
    if (at)
        std::memcpy(at, hit.m_vHit, sizeof hit.m_vHit);
    return true;
}

}  // namespace

namespace TeskerThrow {

float TightenProgress(float elapsed, float length)
{
    // Without a wind-up animation a throw is wound up at once, but never by a tap.
    if (length <= 0.0f)
        return elapsed > 0.0f ? kThrowMaxProgress : 0.0f;
    // Held for 0.5 seconds with a length of 25 frames (1 second) this gives 0.5; after 2 seconds
    // it stays at the cap. Update keeps the last value as the throw strength.
    return std::fmin(elapsed / (length * kThrowFps), kThrowMaxProgress);
}

void ReleaseFractions(float l, float m, float o, float length, float* early, float* release)
{
    const float span = length > 0.0f ? length : 1.0f;
    // With o below l, m itself is the release and the early point lies 3 frames before it: l 5, m
    // 15, o -1 and length 20 give 0.35 and 0.5. With o 20, m becomes the early point and o the
    // release: 0.5 and 0.75. In the first case a gap from l to m under 4 frames puts the early
    // point at 0.
    if (o - l < 0.0f) {
        *early = (m - l < 4.0f ? 0.0f : m - l - 3.0f) / span;
        *release = (m - l) / span;
    } else {
        *early = (m - l) / span;
        *release = (o - l) / span;
    }
}

float Speed(float frameTime, float strength, bool large)
{
    // The result serves as travel in one step, so it grows with the frame time: at 1/30 second and
    // strength 1 a small item gets 1.125 * 6.5 = 7.31, at 1/60 second 0.625 * 6.5 = 4.06.
    // ReleaseItem multiplies this by 10.
    return (frameTime * 30.0f + 0.125f) * strength * (large ? 4.5f : 6.5f);
}

void Direction(const float* cameraForward, bool large, float* direction)
{
    for (int k = 0; k < 3; ++k)
        direction[k] = cameraForward[k];
    // A level (0, 0, 1) becomes (0, 0.5, 1) and, once normalised, about (0, 0.45, 0.89). A look
    // down of -0.5 or steeper is left alone, so a large item can still be thrown at the floor.
    if (large && direction[1] > -0.5f)
        direction[1] = std::fmin(direction[1] + 0.5f, 0.9f);
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (length > 0.0f)
        for (int k = 0; k < 3; ++k)
            direction[k] /= length;
}

}  // namespace TeskerThrow

ZTeskerActionThrowItem::ZTeskerActionThrowItem() : ZTeskerAction(kId) {}

bool ZTeskerActionThrowItem::Execute()
{
    if (!m_pPlayer)
        return false;
    m_bReleased = m_bItemLetGo = m_bEarlyTestDone = m_bBlockedInElevator = false;
    m_bFirstFrame = true;
    m_fStartTime = ThrowNow();
    m_fAnimLength = m_pTightenAnim ? float(m_pTightenAnim->m_sFrames) - 1.0f : 0.0f;
    m_pItem = m_bLeftHand ? m_pPlayer->GetLHandItem() : m_pPlayer->GetRHandItem();
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    if (m_pPlayer->m_pCameraController)
        m_pPlayer->m_pCameraController->PushDesiredCameraDist(150.0f);
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetCrosshair(2, 0xffffff);
    mreset(m_mHandBone);
    return true;
}

bool ZTeskerActionThrowItem::ThrowHeld()
{
    if (m_bFirstFrame)
        return true;
    // A player who is no longer active counts as having let go, so the throw runs on instead of
    // staying wound up.
    return m_pPlayer->m_bActive && ZTK3InputControl::ThrowItemDown();
}

bool ZTeskerActionThrowItem::Update()
{
    if (!m_pPlayer || !m_pItem)
        return false;
    const float now = ThrowNow();
    if (!m_bReleased) {
        const bool held = ThrowHeld();
        m_bFirstFrame = false;
        if (held) {
            // These movement states call the throw off during the wind-up, with the item still in
            // the hand. After the release they are no longer looked at.
            const unsigned movement = m_pPlayer->MovementId();
            if ((movement >= 10 && movement <= 15) || movement == 17 || movement == 18 || movement == 23)
                return false;
            m_fTightenProgress = TeskerThrow::TightenProgress(now - m_fStartTime, m_fAnimLength);
            if (m_pTightenAnim)
                m_pPlayer->SetBoneFrameBlend(m_pTightenAnim, m_fTightenProgress, kThrowBlend, false, 0);
            return true;
        }
        m_fReleaseStartTime = now;
        m_bReleased = true;
        m_fThrowStrength = m_fTightenProgress;
        float forward[3];
        ThrowCameraForward(m_pPlayer, forward);
        m_pReleaseAnim = m_pReleaseAnimDown && forward[1] < -0.2f ? m_pReleaseAnimDown : m_pReleaseAnimStraight;
        // ReleaseItem lets go only of what the right hand holds, so an item in the left hand
        // changes hands before the release plays.
        if (m_bLeftHand && m_pPlayer->GetLHandItem() == m_pItem) {
            m_pPlayer->AttachLHandItem(0);
            m_pPlayer->AttachRHandItem(m_pItem->GetRef());
        }
        const float l = float(GetMetaKeyFrameNr(1, m_pReleaseAnim, nullptr));
        // The cursor carries the search on from the first key 5 to the second; -1 stands in when
        // the first search leaves no place to go on from.
        int cursor = 0;
        const float m = float(GetMetaKeyFrameNr(5, m_pReleaseAnim, &cursor));
        const float o = cursor >= 0 ? float(GetMetaKeyFrameNr(5, m_pReleaseAnim, &cursor)) : -1.0f;
        TeskerThrow::ReleaseFractions(l, m, o, m_fAnimLength, &m_fEarlyRelease, &m_fRelease);
        // Blocked in an elevator, the item slips from the hand instead of being thrown. The flag
        // shuts off both calls of ReleaseItem below, while the release animation still plays to
        // its end.
        if (m_pPlayer->IsInElevator() && CheckForColiInElevator()) {
            m_pPlayer->SlipRightHandItem(false);
            m_bBlockedInElevator = true;
        }
    }
    const float speed = TeskerThrow::Speed(ThrowFrameTime(), m_fThrowStrength, ThrowIsLarge(m_pItem));
    // Without a release animation the throw is over at once.
    const float t = m_fAnimLength > 0.0f ? (now - m_fReleaseStartTime) / (m_fAnimLength * kThrowFps) : 2.0f;
    // One look ahead, made in the first frame at or past the early fraction: an obstacle close in
    // front makes the item go now. ReleaseItem sets m_bItemLetGo, so the regular release below is
    // then skipped.
    if (!m_bEarlyTestDone && !m_bBlockedInElevator && t >= m_fEarlyRelease) {
        m_bEarlyTestDone = true;
        if (!m_bItemLetGo && CheckForColi())
            ReleaseItem(speed);
    }
    if (!m_bItemLetGo && !m_bBlockedInElevator && t >= m_fRelease)
        ReleaseItem(speed);
    // t runs over the wind-up's length; the pose is a fraction of the release animation's own
    // frames (the pose call scales a fraction by the animation's length).
    if (m_pReleaseAnim)
        m_pPlayer->SetBoneFrameBlend(m_pReleaseAnim, std::fmin(t, 1.0f), kThrowBlend, false, 0);
    float position[3];
    m_pPlayer->GetBoneMatPos(m_mHandBone, position, int(m_pPlayer->m_RightHand.m_lBoneId));
    return t <= 1.0f;
}

bool ZTeskerActionThrowItem::CheckForColi()
{
    float matrix[9], root[3], bone[9], start[3];
    m_pPlayer->GetRootMatPos(matrix, root);
    if (!m_pPlayer->GetBoneMatPos(bone, start, kThrowHandBone))
        std::memcpy(start, root, sizeof start);
    // The line covers 10 to 110 units ahead of the hand along the body's facing, not the camera's.
    // The root's first row points behind the player, hence the minus signs.
    const float forward[3] = {-matrix[0], -matrix[1], -matrix[2]};
    float from[3], vector[3];
    for (int k = 0; k < 3; ++k) {
        from[k] = start[k] + forward[k] * 10.0f;
        vector[k] = forward[k] * 100.0f;
    }
    return ThrowLineHits(from, vector);
}

bool ZTeskerActionThrowItem::CheckForColiInElevator()
{
    float matrix[9], root[3];
    m_pPlayer->GetRootMatPos(matrix, root);
    // Three heights above the root are tested: 20, 70 and 120 for a left-hand or large item, 50,
    // 100 and 150 otherwise. One hit is enough.
    const float h = m_bLeftHand || ThrowIsLarge(m_pItem) ? 20.0f : 50.0f;
    for (float lift : {0.0f, 50.0f, 100.0f}) {
        const float local[3] = {-37.0f, h + lift, 0.0f};
        const float along[3] = {0.0f, 0.0f, -60.0f};
        float from[3], vector[3];
        vmmul(from, local, matrix);
        vmmul(vector, along, matrix);
        for (int k = 0; k < 3; ++k)
            from[k] += root[k];
        if (ThrowLineHits(from, vector))
            return true;
    }
    return false;
}

void ZTeskerActionThrowItem::ReleaseItem(float speed)
{
    // Set before the check, so an item that is no longer in the right hand is not tried again in
    // the next frame.
    m_bItemLetGo = true;
    ZItem* item = m_pItem;
    if (!item || m_pPlayer->GetRHandItem() != item)
        return;
    float forward[3], direction[3];
    ThrowCameraForward(m_pPlayer, forward);
    const bool large = ThrowIsLarge(item);
    TeskerThrow::Direction(forward, large, direction);
    // Used by the rigid body alone; a knife or hammer is given a target instead, so the strength
    // of the throw does not reach its thrower.
    float velocity[3];
    for (int k = 0; k < 3; ++k)
        velocity[k] = direction[k] * speed * 10.0f;
    m_pPlayer->OnReleaseItemFromHands(item);
    m_pPlayer->AttachRHandItem(0);
    // Into the room, as a dropped item goes: not the thrower's own moving group.
    item->SetItemOwner(0, m_pPlayer->DropGroup(), true, true);
    item->SetState(IS_NORMAL, nullptr);
    float bone[9], hand[3], matrix[9], itemRoot[3];
    item->GetRootTM(matrix, itemRoot);
    if (!m_pPlayer->GetBoneMatPos(bone, hand, int(m_pPlayer->m_RightHand.m_lBoneId)))
        std::memcpy(hand, itemRoot, sizeof hand);
    item->SetRootTM(matrix, hand);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionDropItem(item);

    const int kind = ZTK3Inventory::GetItemType(item);
    auto* weapon = dynamic_cast<ZItemWeapon*>(item);
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    const bool hammer = weapon && (kind == kHammerKind || kind == kUsedHammerKind);
    const bool knife = weaponTemplate && weaponTemplate->GetWeaponType() == kKnifeWeaponType;
    if (hammer || knife) {
        auto* thrower = dynamic_cast<ZKnifeThrower*>(item->AddEvent("ZGEOM_KnifeThrower"));
        if (thrower) {
            float target[3], vision[3];
            m_pPlayer->GetVisionPos(vision);
            const ZTK3SegmentedLineColi* line = m_pPlayer->AimLine();
            const bool aimed = line && line->m_fHitDistance < ZTK3SegmentedLineColi::kNoHit;
            if (aimed)
                std::memcpy(target, line->GetColiPos(), sizeof target);
            else
                std::memcpy(target, vision, sizeof target);
            float d[3] = {target[0] - vision[0], target[1] - vision[1], target[2] - vision[2]};
            // The distance is measured from the player's vision point. A hit 500 units away is the
            // target itself; one at 900, or no hit, gives a point 700 units from the hand along
            // the throw direction.
            if (!aimed || d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > TeskerThrow::kKnifeReach * TeskerThrow::kKnifeReach)
                for (int k = 0; k < 3; ++k)
                    target[k] = hand[k] + direction[k] * TeskerThrow::kKnifeReach;
            thrower->SetTarget(target);
            thrower->m_rOwner = m_pPlayer->GetRef();
            if (hammer) {
                // A quarter turn about the item's own z axis (rows z, y, x).
                float turned[9];
                std::memcpy(turned, matrix, sizeof turned);
                // The z row stays, the new y row is minus the old x row, and the new x row is the
                // old y row.
                for (int k = 0; k < 3; ++k) {
                    turned[3 + k] = -matrix[6 + k];
                    turned[6 + k] = matrix[3 + k];
                }
                item->SetRootTM(turned, hand);
                thrower->m_iMode = 3;
            }
        }
    } else if (ZEventBase* body = item->AddEvent("ZGEOM_QRigidBody")) {
        body->Command(ThrowMessage("Activate"), nullptr);
        SRigidBodyVelocity motion;
        item->GetRootTM(motion.m_mCurrent, motion.m_vCurrentPos);
        // Equal current and previous orientations mean the item starts without any turn of its
        // own.
        std::memcpy(motion.m_mPrevious, motion.m_mCurrent, sizeof motion.m_mPrevious);
        // One step's travel: the body's last position lies a velocity behind its current one.
        for (int k = 0; k < 3; ++k)
            motion.m_vPreviousPos[k] = motion.m_vCurrentPos[k] - velocity[k];
        body->Command(ThrowMessage("SetVelocity"), &motion);
        if (ZItemTemplate* t = item->GetItemTemplate()) {
            uint32_t material = t->GetMaterial();
            body->Command(ThrowMessage("SetMaterial"), &material);
            if (!t->m_bSendImpactEvent) {
                uint8_t off = 0;
                body->Command(ThrowMessage("SendImpactEvent"), &off);
            }
        }
    }
    if (ZTK3LevelControl* level = TeskerLevelControl()) {
        LevelHookTrace(10, "TeskerThrowItem", item);
        level->TeskerThrowItem(item);
    }
    if (auto* watch = dynamic_cast<ZItemWatch*>(item->FindEvent("ItemWatch")))
        watch->OnPutdown();
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetCrosshair(0);
}

void ZTeskerActionThrowItem::Terminate()
{
    // The pop matches the camera distance pushed in Execute, and the leave call matches its enter
    // call. The item is not touched here, so a wind-up broken off leaves it in the hand.
    if (!m_pPlayer)
        return;
    if (m_pPlayer->m_pCameraController)
        m_pPlayer->m_pCameraController->PopDesiredCameraDist();
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetCrosshair(0);
}
