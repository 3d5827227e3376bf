/*
 * Plays the carrying animations and moves the item between world, hand and lift at a chosen frame
 * of each. Execute takes the controls, finds the item, starts the animation, books a callback and,
 * for most actions, steers the player to a spot worked out from the item, lift or plate. CallBack
 * then does the actual attach or detach, testing its pointers again because frames have passed.
 * Flags in the shared base record what was taken from the player, and Terminate hands back exactly
 * that through GiveBack.
 */
#include "game/player/actions/teskercarryactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/objects/itemwatch.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cstring>

namespace {

// A null item, or one without an ItemWatch event, is passed over silently, so callers need not
// know which items are watched.
void TellWatch(ZItem* item, bool pickup)
{
    if (auto* watch = item ? dynamic_cast<ZItemWatch*>(item->FindEvent("ItemWatch")) : nullptr) {
        if (pickup)
            watch->OnPickup();
        else
            watch->OnPutdown();
    }
}

float MetaFrame(unsigned value, Animation::Header* anim)
{
    return float(ZTeskerAction::GetMetaKeyFrameNr(value, anim, nullptr));
}

// Normalises v in place; false means it was too short (at most 1/8192) to give a usable direction.
bool Unit(float* v)
{
    return vnorm(v) > 1.0f / 8192.0f;
}

// The lowest world height of the geom's own box.
float BoxBottom(ZGEOM* geom)
{
    float centre[3], half[3];
    geom->GetCen(centre);
    geom->GetSize(half);
    float bottom = 0.0f;
    // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z: corner 5 is +x, -y, +z.
    // Each corner is taken to world space before the heights are compared, so a tilted box still
    // gives its real lowest point.
    for (int corner = 0; corner < 8; ++corner) {
        float p[3] = {centre[0] + ((corner & 1) ? half[0] : -half[0]), centre[1] + ((corner & 2) ? half[1] : -half[1]),
                      centre[2] + ((corner & 4) ? half[2] : -half[2])};
        geom->GetRootPoint(p);
        // Corner 0 seeds the minimum; starting from the 0.0 above would give a wrong answer for a
        // box wholly above height zero.
        bottom = corner == 0 ? p[1] : std::min(bottom, p[1]);
    }
    return bottom;
}

// Null unless the player is in an elevator, its ref still resolves and it is a group, since only a
// group can take the item as a child.
ZGROUP* LiftOf(ZTesker3* player)
{
    ZGEOM* lift = player && player->IsInElevator() ? ZGEOM::RefToPtr(player->m_rElevator) : nullptr;
    return lift && lift->IsA<ZGROUP>() ? static_cast<ZGROUP*>(lift) : nullptr;
}

// Makes the item ride the lift: not dynamic, a child of the lift, at the same world pose.
void IntoLift(ZGROUP* lift, ZItem* item, const float* mat, const float* pos)
{
    item->m_pBaseGeom->MakeDynamic(false);
    lift->AttachGeom(item, true);
    // The pose is set after the attach, so the item ends at the world pose passed in, whatever its
    // new parent is.
    item->SetRootTM(mat, pos);
}

}  // namespace

// With a thing at the origin facing (0,0,1) and the player at z 100, the direction to the thing is
// (0,0,-1), the dot product is -1 and the facing is kept: at distance 59 he stands at z 59. From z
// -100 the dot product is +1, the facing is turned round and he stands at z -59.
void TeskerCarryDestination(const float* facing, const float* pos, const float* playerPos, float distance,
                            float* matrix, float* position)
{
    float b[3] = {facing[0], facing[1], facing[2]};
    float toThing[3] = {pos[0] - playerPos[0], pos[1] - playerPos[1], pos[2] - playerPos[2]};
    Unit(toThing);
    // A product of zero or more means the facing points away from the player or exactly across his
    // line, and it is then reversed.
    if (b[0] * toThing[0] + b[1] * toThing[1] + b[2] * toThing[2] >= 0.0f)
        vneg(b);
    createmat(matrix, b, nullptr);
    vaddscalar(position, pos, b, distance);
    position[1] = playerPos[1];
}

// ---- shared ----

void ZTeskerCarryAction::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    // The zeroed matrix is the mark for no destination. Overrides call this first, so their early
    // returns leave that mark for SteerTo.
    std::memset(matrix, 0, 9 * sizeof(float));
    std::memset(position, 0, 3 * sizeof(float));
}

void ZTeskerCarryAction::SteerTo(const float* matrix, const float* position, float frames)
{
    if (!m_pPlayer)
        return;
    // A rotation always has some entry that is not zero, so nine zeros cannot be a real
    // destination. The position is not tested, since the world origin is a valid place.
    bool none = true;
    for (int k = 0; k < 9; ++k)
        none = none && matrix[k] == 0.0f;
    if (!none)
        m_pPlayer->SetActiveAnimDestination(matrix, position, frames);
}

Animation::ActiveAnimation* ZTeskerCarryAction::Start(Animation::Header* anim, unsigned mode)
{
    m_pCurrentAnim = m_pPlayer && anim ? m_pPlayer->ActivateAnim(anim, mode) : nullptr;
    // AnimEnd compares the finished layer with this pointer. After a failed start it is null, and
    // AnimEnd then matches nothing.
    m_pStarted = m_pCurrentAnim;
    return m_pStarted;
}

void ZTeskerCarryAction::ControlsOff()
{
    // The flag pairs one DisableControls with one EnableControls, however often this is called.
    if (m_pPlayer && !m_bControlsOff) {
        m_pPlayer->DisableControls(0);
        m_bControlsOff = true;
    }
}

void ZTeskerCarryAction::HoldAnimsOff()
{
    if (m_pPlayer) {
        m_pPlayer->m_bItemHoldAnims = false;
        m_bHoldAnimsOff = true;
    }
}

void ZTeskerCarryAction::ForceThirdPerson()
{
    if (m_pPlayer && !m_bThirdPerson) {
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
        m_bThirdPerson = true;
    }
}

// Undoes only what the flags say was taken, then clears them, so a second call does nothing.
// Execute can return false with the controls already off; the flag is what lets this undo that as
// well.
void ZTeskerCarryAction::GiveBack()
{
    if (!m_pPlayer)
        return;
    if (m_bHoldAnimsOff)
        m_pPlayer->m_bItemHoldAnims = true;
    if (m_bControlsOff)
        m_pPlayer->EnableControls();
    if (m_bThirdPerson)
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    m_bHoldAnimsOff = m_bControlsOff = m_bThirdPerson = false;
}

// Neither the item nor m_pPlayer is tested here: the pickup actions refuse to start without both,
// and their callbacks test the item again.
void ZTeskerCarryAction::TakeIntoHand(ZItem* item, bool left)
{
    item->FreeEvent("QRigidBody");
    ZIKHAND& hand = left ? m_pPlayer->m_LeftHand : m_pPlayer->m_RightHand;
    hand.Remove(m_pPlayer, 0.3f, nullptr);
    item->OnMoving();
    if (left)
        m_pPlayer->AttachLHandItem(item->GetRef());
    else
        m_pPlayer->AttachRHandItem(item->GetRef());
    item->SetState(IS_NORMAL, nullptr);
}

// ---- suitcases ----

ZTeskerPickupSuitcase::ZTeskerPickupSuitcase() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer) {
        m_pAnim = FindAnim(m_pPlayer, kAnimA);
        m_pAnimB = FindAnim(m_pPlayer, kAnimB);
    }
}

// Only the signs of two dot products count, taken between the line from suitcase to player and his
// two forward diagonals. With his axes along the world's and him at the origin, a case at z -50
// gives -1 and -1, so 1. At x -50 it gives -1 and +1, so 2. At z +50, behind him, both are +1 and
// the answer is 0.
int ZTeskerPickupSuitcase::ChooseAnim(const float* suitcasePos) const
{
    float m[9], p[3];
    m_pPlayer->GetRootTM(m, p);
    const float frontLeft[3] = {-1.0f, 0.0f, -1.0f}, frontRight[3] = {1.0f, 0.0f, -1.0f};
    float a[3], b[3];
    vmmul(a, frontLeft, m);
    vmmul(b, frontRight, m);
    float d[3] = {p[0] - suitcasePos[0], p[1] - suitcasePos[1], p[2] - suitcasePos[2]};
    Unit(d);
    const float ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
    const float bd = b[0] * d[0] + b[1] * d[1] + b[2] * d[2];
    if (ad < 0.0f && bd > 0.0f)
        return 2;
    return bd < 0.0f ? 1 : 0;
}

bool ZTeskerPickupSuitcase::Execute()
{
    ControlsOff();
    if (!m_pItem || !m_pPlayer)
        return false;
    float pos[3];
    m_pItem->GetWorldPosition(pos);
    const int which = ChooseAnim(pos);
    // A suitcase behind the player has no fitting animation, so the action is refused before
    // anything plays.
    if (which == 0)
        return false;
    if (!Start(which == 2 ? m_pAnimB : m_pAnim))
        return false;
    AddCallBack(7.0f, 0);
    return true;
}

bool ZTeskerPickupSuitcase::CallBack()
{
    // Only the first callback takes the suitcase; a later one just answers false.
    if (m_iCalls++ != 0)
        return false;
    // Someone else may have taken the suitcase since Execute. It is then left alone, but the
    // answer is still true, unlike the crate pickups, which return false.
    if (m_pItem && !m_pItem->GetItemOwner()) {
        TakeIntoHand(m_pItem, true);
        m_pPlayer->OnPickupItem(m_pItem);
    }
    return true;
}

ZTeskerPutDownSuitcase::ZTeskerPutDownSuitcase() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
}

bool ZTeskerPutDownSuitcase::Execute()
{
    ControlsOff();
    // The item is whatever the left hand holds now, so a starter need not set it.
    m_pItem = m_pPlayer ? m_pPlayer->GetLHandItem() : nullptr;
    if (!m_pItem || !Start(m_pAnim))
        return false;
    float frame = MetaFrame(18, m_pAnim);
    // A negative frame means the animation has no such key; frame 12 is used instead.
    if (frame < 0.0f)
        frame = 12.0f;
    AddCallBack(frame, 0);
    // This second callback falls on the last frame, frame 29 of a 30-frame animation, and CallBack
    // answers it with false.
    AddCallBack(float(m_pAnim->m_sFrames - 1), 0);
    return true;
}

void ZTeskerPutDownSuitcase::SetDown()
{
    ZItem* suitcase = m_pItem;
    m_pPlayer->DetachItemFromLeftHand(suitcase);
    float mat[9], pos[3];
    suitcase->GetMainItemRootTM(mat, pos);
    // For a container with an m_pGround geom, the floor height is measured on that geom instead of
    // on the whole item.
    ZGEOM* shape = suitcase;
    if (suitcase->IsA<ZTK3ItemContainer>())
        if (ZGEOM* body = static_cast<ZTK3ItemContainer*>(suitcase)->m_pGround)
            shape = body;
    float playerMat[9], playerPos[3];
    m_pPlayer->GetRootTM(playerMat, playerPos);
    // Shifts the case so that its lowest corner meets the player's height: with the case at 80,
    // its lowest corner at 60 and the player at 0, it moves to 20.
    pos[1] += playerPos[1] - BoxBottom(shape);
    // mat[4] is the height part of the case's up axis, the cosine of its tilt, so 0.99 lets
    // through about 8 degrees. In first person the case is straightened whatever its tilt.
    if (m_pPlayer->IsFirstPersonCamera() || mat[4] < 0.99f) {
        // Upright: the y row straight up, no height in the other two.
        mat[3] = 0.0f;
        mat[4] = 1.0f;
        mat[5] = 0.0f;
        mat[1] = 0.0f;
        mat[7] = 0.0f;
        // The matrix rows run z, y, x, so the flattened z axis goes back to the start and the x
        // axis to offset 6. Both must be renormalised, because dropping their height shortens
        // them.
        float z[3] = {mat[0], 0.0f, mat[2]}, x[3] = {mat[6], 0.0f, mat[8]};
        if (Unit(z) && Unit(x)) {
            std::memcpy(mat, z, sizeof z);
            std::memcpy(mat + 6, x, sizeof x);
        }
    }
    suitcase->SetRootTM(mat, pos);
    if (ZGROUP* lift = LiftOf(m_pPlayer)) {
        // In a lift the height also takes the lift's own y offset, and the pose is set again once
        // the case is its child.
        pos[1] += m_pPlayer->GetElevatorDeltaY();
        IntoLift(lift, suitcase, mat, pos);
    }
}

bool ZTeskerPutDownSuitcase::CallBack()
{
    if (m_iCalls++ != 0)
        return false;
    if (m_pItem && m_pPlayer)
        SetDown();
    return true;
}

// ---- crates ----

const char* ZTeskerPickupBox::AnimFor(float playerY, float boxY)
{
    // The test is strict: with the player at 0, a box at 75 gives -75 and the high animation,
    // while a box at exactly 50 still gets the normal one.
    return playerY - boxY < -50.0f ? kAnimHighName : kAnimName;
}

ZTeskerPickupBox::ZTeskerPickupBox() : ZTeskerCarryAction(kId) {}

void ZTeskerPickupBox::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    ZTeskerCarryAction::CalcTeskerPosAndOrientation(matrix, position);
    if (!m_pItem || !m_pPlayer)
        return;
    float boxMat[9], boxPos[3], playerMat[9], playerPos[3];
    m_pItem->GetRootTM(boxMat, boxPos);
    m_pPlayer->GetRootTM(playerMat, playerPos);
    TeskerCarryDestination(boxMat, boxPos, playerPos, 59.0f, matrix, position);
}

bool ZTeskerPickupBox::Execute()
{
    ControlsOff();
    HoldAnimsOff();
    if (!m_pItem || !m_pPlayer)
        return false;
    // An animation set beforehand is kept. Otherwise the choice waits until now, because it
    // depends on the box's height and the constructor has no box yet.
    if (!m_pAnim) {
        float boxPos[3], playerPos[3];
        m_pItem->GetWorldPosition(boxPos);
        m_pPlayer->GetWorldPosition(playerPos);
        m_pAnim = FindAnim(m_pPlayer, AnimFor(playerPos[1], boxPos[1]));
    }
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    if (!Start(m_pAnim))
        return false;
    AddCallBack(MetaFrame(0, m_pAnim), 0);
    // Steering acts on the active animation, so it must come after Start.
    SteerTo(matrix, position, 10.0f);
    ForceThirdPerson();
    return true;
}

bool ZTeskerPickupBox::CallBack()
{
    // A box that gained an owner while the animation ran is not taken from him.
    if (!m_pItem || m_pItem->GetItemOwner())
        return false;
    TakeIntoHand(m_pItem, false);
    TellWatch(m_pItem, true);
    return true;
}

ZTeskerPutDownBox::ZTeskerPutDownBox() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
}

bool ZTeskerPutDownBox::Execute()
{
    ControlsOff();
    HoldAnimsOff();
    m_pItem = m_pPlayer ? m_pPlayer->GetRHandItem() : nullptr;
    if (!m_pItem || !Start(m_pAnim))
        return false;
    AddCallBack(MetaFrame(18, m_pAnim), 0);
    ForceThirdPerson();
    return true;
}

bool ZTeskerPutDownBox::CallBack()
{
    if (!m_pItem || !m_pPlayer)
        return false;
    m_pPlayer->DetachItemFromRightHand(m_pItem);
    // Unlike the suitcase, the box is not lowered to the floor here: it keeps the pose it had on
    // release and, in a lift, becomes the lift's child at that pose.
    if (ZGROUP* lift = LiftOf(m_pPlayer)) {
        float mat[9], pos[3];
        m_pItem->GetRootTM(mat, pos);
        IntoLift(lift, m_pItem, mat, pos);
    }
    TellWatch(m_pItem, false);
    return true;
}

namespace {

// The player's place before a lift's "ItemPos": k out along its facing turned round.
void LiftDestination(ZTesker3* player, ZGROUP* lift, float k, float* matrix, float* position)
{
    // Without a lift, an ItemPos or a player the outputs stay as the caller zeroed them, and
    // SteerTo then leaves the player alone.
    ZGEOM* spot = lift ? lift->FindGeom("ItemPos") : nullptr;
    if (!spot || !player)
        return;
    float m[9], p[3], playerMat[9], playerPos[3];
    spot->GetRootTM(m, p);
    player->GetRootTM(playerMat, playerPos);
    // The first matrix row is the spot's z axis. For a spot at the origin facing (0,0,1) and k of
    // 82, the player is placed at z -82, at his own height.
    float v[3] = {-m[0], -m[1], -m[2]};
    createmat(matrix, v, nullptr);
    vaddscalar(position, p, v, k);
    position[1] = playerPos[1];
}

}  // namespace

ZTeskerBoxFromElevator::ZTeskerBoxFromElevator() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
}

void ZTeskerBoxFromElevator::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    ZTeskerCarryAction::CalcTeskerPosAndOrientation(matrix, position);
    if (m_pItem)
        LiftDestination(m_pPlayer, m_pElevator, 82.0f, matrix, position);
}

bool ZTeskerBoxFromElevator::Execute()
{
    ControlsOff();
    HoldAnimsOff();
    if (!m_pItem || !m_pPlayer)
        return false;
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    if (!Start(m_pAnim))
        return false;
    AddCallBack(MetaFrame(0, m_pAnim), 0);
    SteerTo(matrix, position, 10.0f);
    ForceThirdPerson();
    return true;
}

bool ZTeskerBoxFromElevator::CallBack()
{
    if (!m_pItem || m_pItem->GetItemOwner())
        return false;
    TakeIntoHand(m_pItem, false);
    return true;
}

ZTeskerBoxToElevator::ZTeskerBoxToElevator() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
}

void ZTeskerBoxToElevator::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    ZTeskerCarryAction::CalcTeskerPosAndOrientation(matrix, position);
    if (m_pItem)
        LiftDestination(m_pPlayer, m_pElevator, 86.8f, matrix, position);
}

bool ZTeskerBoxToElevator::Execute()
{
    ControlsOff();
    HoldAnimsOff();
    // The item must be fetched before the destination is worked out, because
    // CalcTeskerPosAndOrientation gives none without an item.
    m_pItem = m_pPlayer ? m_pPlayer->GetRHandItem() : nullptr;
    if (!m_pItem)
        return false;
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    if (!Start(m_pAnim))
        return false;
    AddCallBack(MetaFrame(18, m_pAnim), 0);
    SteerTo(matrix, position, 10.0f);
    ForceThirdPerson();
    return true;
}

bool ZTeskerBoxToElevator::CallBack()
{
    if (!m_pItem || !m_pPlayer || !m_pElevator)
        return false;
    m_pPlayer->DetachItemFromRightHand(m_pItem);
    m_pItem->m_pBaseGeom->MakeDynamic(false);
    // Pickup is enabled again so that the crate can later be taken out of the lift.
    m_pItem->EnablePickup(true);
    m_pElevator->AttachGeom(m_pItem, true);
    float mat[9], pos[3] = {};
    if (ZGEOM* spot = m_pElevator->FindGeom("ItemPos"))
        spot->GetRootTM(mat, pos);
    else
        m_pElevator->GetRootTM(mat, pos), pos[0] = pos[1] = pos[2] = 0.0f;
    m_pItem->SetRootTM(mat, pos);
    return true;
}

// ---- burgers ----

ZTeskerPickupBurgers::ZTeskerPickupBurgers() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
}

void ZTeskerPickupBurgers::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    ZTeskerCarryAction::CalcTeskerPosAndOrientation(matrix, position);
    if (!m_pItem || !m_pPlayer)
        return;
    float m[9], p[3], playerMat[9], playerPos[3];
    m_pItem->GetRootTM(m, p);
    m_pPlayer->GetRootTM(playerMat, playerPos);
    // The tray can be reached from any side: the direction runs from tray to player and leaves out
    // height, which keeps his matrix upright. With the tray at the origin and him at z 100, he is
    // brought to z 35.
    float h[3] = {playerPos[0] - p[0], 0.0f, playerPos[2] - p[2]};
    Unit(h);
    createmat(matrix, h, nullptr);
    vaddscalar(position, p, h, 35.0f);
    position[1] = playerPos[1];
}

bool ZTeskerPickupBurgers::Execute()
{
    ControlsOff();
    HoldAnimsOff();
    if (!m_pItem || !m_pPlayer)
        return false;
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    if (!Start(m_pAnim))
        return false;
    AddCallBack(10.0f, 0);
    SteerTo(matrix, position, 10.0f);
    return true;
}

bool ZTeskerPickupBurgers::CallBack()
{
    if (!m_pItem || m_pItem->GetItemOwner())
        return false;
    TakeIntoHand(m_pItem, true);
    TellWatch(m_pItem, true);
    m_pPlayer->OnPickupItem(m_pItem);
    return true;
}

ZTeskerPutDownBurgers::ZTeskerPutDownBurgers() : ZTeskerCarryAction(kId)
{
    if (m_pPlayer)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
}

void ZTeskerPutDownBurgers::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    ZTeskerCarryAction::CalcTeskerPosAndOrientation(matrix, position);
    if (!m_pSpot || !m_pPlayer)
        return;
    float m[9], p[3], playerMat[9], playerPos[3];
    m_pSpot->GetRootTM(m, p);
    m_pPlayer->GetRootTM(playerMat, playerPos);
    TeskerCarryDestination(m, p, playerPos, 59.0f, matrix, position);
}

bool ZTeskerPutDownBurgers::Execute()
{
    ControlsOff();
    if (m_pPlayer) {
        // The old weight is saved before it is overwritten and the flag is set at once, so
        // Terminate can restore it even when a later test makes Execute fail.
        m_fSavedWeight = m_pPlayer->GetMovePoolWeight();
        m_pPlayer->SetMovePoolWeight(kWeight);
        m_bWeightSet = true;
    }
    HoldAnimsOff();
    m_pItem = m_pPlayer ? m_pPlayer->GetLHandItem() : nullptr;
    if (!m_pItem)
        return false;
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    if (!Start(m_pAnim))
        return false;
    SteerTo(matrix, position, 5.0f);
    AddCallBack(MetaFrame(18, m_pAnim), 0);
    return true;
}

bool ZTeskerPutDownBurgers::CallBack()
{
    if (!m_pItem || !m_pPlayer)
        return false;
    m_pPlayer->DetachItemFromLeftHand(m_pItem);
    // Without a spot the tray is still released and simply stays where the detach left it.
    if (m_pSpot) {
        float m[9], p[3];
        m_pSpot->GetRootTM(m, p);
        m_pItem->SetRootTM(m, p);
    }
    return true;
}

void ZTeskerPutDownBurgers::Terminate()
{
    // The flag keeps the default saved weight of 1 from being written over the player's own when
    // Execute never changed it. GiveBack must be called here too, since this override replaces the
    // plain one the other actions use.
    if (m_bWeightSet && m_pPlayer)
        m_pPlayer->SetMovePoolWeight(m_fSavedWeight);
    m_bWeightSet = false;
    GiveBack();
}
