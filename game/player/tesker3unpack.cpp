// Whether there is room to pack or unpack the rifle case where the player stands: ground under
// him and a free stretch ahead in one of eight directions, the player turned to it (at once, or
// by a guided turn after which the pack starts); the frame step that starts the pending pack, and
// the start of the pack or unpack itself.
#include "engine/actors/handactions.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "game/player/actions/teskeractionpackunpackrifle.h"
#include "game/player/actions/teskeractionpackunpacksuitcase.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementguided.h"
#include "game/player/tesker3.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

namespace {

constexpr unsigned kUnpackColiClass = 33;
constexpr float kGroundRise = 10.0f, kGroundDrop = 20.0f;
constexpr float kSideHalf = 40.0f, kLineRise = 7.0f;
constexpr float kEdgeRise = 32.0f, kEdgeDrop = 50.0f;
constexpr float kForwardSmall = 55.0f, kForwardLarge = 60.0f;
// "Custom_SniperRifle": packed into its own suitcase; every other rifle into a flight case.
constexpr int kCustomSniperRifle = 4;

bool IsLargeItem(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

// The eight directions (x, z) in the order they are tried.
constexpr float kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

bool UnpackLineHits(const float* from, const float* segment)
{
    return TeskerObjectTools::WorldLineHit(from, segment, kUnpackColiClass, -1, nullptr);
}

// Whether the stretch of 2 * forward along the orientation's -z from the root is free: three
// level lines 7 above the root (centre and both sides) hit nothing, and the ground at its far
// end is there.
bool UnpackRoomFree(const float* orientation, const float* root, float forward)
{
    // Rows: z first, then y, then x.
    const float* z = orientation;
    const float* x = orientation + 6;
    const float reach = 2.0f * forward;
    for (float side : {0.0f, kSideHalf, -kSideHalf}) {
        const float from[3] = {root[0] + side * x[0], root[1] + kLineRise + side * x[1], root[2] + side * x[2]};
        const float along[3] = {-reach * z[0], -reach * z[1], -reach * z[2]};
        if (UnpackLineHits(from, along))
            return false;
    }
    const float edge[3] = {root[0] - reach * z[0], root[1] + kEdgeRise - reach * z[1], root[2] - reach * z[2]};
    const float down[3] = {0.0f, -kEdgeDrop, 0.0f};
    return UnpackLineHits(edge, down);
}

// Whether the case of a pending unpack is still in his left hand with the rifle in it: either may
// have gone while he turned. Only pointers are compared until both are known to be live.
bool UnpackPairStillHeld(ZTesker3& hero, ZTK3ItemContainer* suitcase, ZTK3ItemWeapon* rifle)
{
    ZItem* left = hero.GetLHandItem();
    if (!suitcase || !rifle || !left || left != static_cast<ZItem*>(suitcase))
        return false;
    REFTAB* contents = suitcase->GetContainedItems();
    for (int i = 0; contents && i < contents->Count(); ++i)
        if (ZGEOM::RefToPtr(contents->GetRefNr(i)) == static_cast<ZGEOM*>(rifle))
            return true;
    return false;
}

}  // namespace

bool ZTesker3::CanUnpackSniper(bool small, bool worldDirections)
{
    const SSettingsSDL* settings = Settings();
    if (IsInCutsequence() || IsInElevator() || m_bAboveElevator || IsOnStairs() ||
        (m_bInWater && settings && settings->m_bPcFixes))
        return false;
    float rm[9], root[3];
    GetRootTM(rm, root);
    // Ground under him, his own collision out of the way.
    DisableCollision();
    const float from[3] = {root[0], root[1] + kGroundRise, root[2]};
    const float down[3] = {0.0f, -kGroundDrop, 0.0f};
    const bool ground = UnpackLineHits(from, down);
    EnableCollision();
    if (!ground)
        return false;

    const float forward = small ? kForwardSmall : kForwardLarge;
    int chosen = -1;
    float orientation[9];
    for (int i = 0; i < 8 && chosen < 0; ++i) {
        float dir[3] = {kDirections[i][0], 0.0f, kDirections[i][1]};
        if (!worldDirections) {
            // Into the root frame (rows z, y, x), negated: the first direction is his facing.
            const float local[3] = {dir[0], dir[1], dir[2]};
            for (int k = 0; k < 3; ++k)
                dir[k] = -(local[0] * rm[6 + k] + local[1] * rm[3 + k] + local[2] * rm[k]);
        }
        createmat(orientation, dir, nullptr);
        if (UnpackRoomFree(orientation, root, forward))
            chosen = i;
    }
    if (chosen < 0)
        return worldDirections ? false : CanUnpackSniper(small, true);

    auto* guide = static_cast<ZTK3MovementGuideToMatPos*>(GetMovement(kMoveGuideToMatPos));
    if (chosen == 0 && !worldDirections) {
        if (!m_bPickupFlag) {
            if (guide)
                guide->m_bPosReached = false;
            m_bPackRequest = true;
            m_bPackRequestArrived = true;
        }
        return true;
    }
    if (m_bPickupFlag) {
        SetRootTM(orientation, root);
        return true;
    }
    Animation::Header* turn = Anim(chosen >= 4 ? "/Turn/Right_90" : "/Turn/Left_90");
    if (!guide || !guide->GuideToMatPos(orientation, root, turn, 0.0f))
        return false;
    // No in-game menu controller holds the input back yet; the controls are off, the input
    // control's own flag stays on.
    DisableControls(0);
    m_bActive = 1;
    m_bPackRequest = true;
    return true;
}

void ZTesker3::UpdatePackUnpackSuitcase()
{
    auto* guide = static_cast<ZTK3MovementGuideToMatPos*>(GetMovement(kMoveGuideToMatPos));
    if (m_bPackRequest && !m_bPackRequestArrived && guide && guide->m_bPosReached) {
        guide->m_bPosReached = false;
        m_bPackRequestArrived = true;
        EnableControls();
    }
    if (!m_bPackRequestArrived)
        return;
    m_bPackRequest = false;
    m_bPackRequestArrived = false;
    const bool held = UnpackPairStillHeld(*this, m_pUnpackCase, m_pUnpackRifle);
    StartActionPackUnpackSuitcase(held ? m_pUnpackCase : nullptr, held ? m_pUnpackRifle : nullptr, false);
}

bool ZTesker3::StartActionPackUnpackSuitcase(ZTK3ItemContainer* suitcase, ZItem* weapon, bool pack)
{
    if (!suitcase || !weapon)
        return false;
    // The other hand makes way: a large item slips, anything else is put away.
    if (pack) {
        ZItem* left = GetLHandItem();
        if (left && left != weapon) {
            if (IsLargeItem(left))
                SlipLeftHandItem(false);
            else
                QueueHandAction(kHandPutLeft, 0);
        }
    } else if (ZItem* right = GetRHandItem()) {
        if (IsLargeItem(right))
            SlipRightHandItem(false);
        else
            QueueHandAction(kHandPutRight, 0);
    }
    // Held crouch-sneak asks for the short form.
    const bool shortForm = m_bActive && (m_lMovementFlags & 0x80u) != 0;
    ZLnkAction* made = nullptr;
    if (GetItemType(weapon) == kCustomSniperRifle) {
        ZLnkAction* created = CreateLnkAction(ZTeskerActionPackUnpackSuitcase::kId);
        auto* action = dynamic_cast<ZTeskerActionPackUnpackSuitcase*>(created);
        if (!action) {
            SDL_Log("player: no suitcase pack action to start");
            if (created && created->DeleteOnExit())
                delete created;
            return false;
        }
        action->m_pSuitcase = suitcase;
        action->m_pRifle = weapon;
        action->m_iPack = pack ? 1 : 0;
        action->m_pAnim = Anim(pack ? "/Weapon/Pack_Sniper" : "/Weapon/Retrieve_SniperRifle");
        action->m_pCutsequence = pack ? m_pPackSniperAnimSet : m_pUnpackSniperAnimSet;
        action->m_iCrouched = shortForm ? 1 : 0;
        made = action;
    } else {
        ZLnkAction* created = CreateLnkAction(ZTeskerActionPackUnpackRifle::kId);
        auto* action = dynamic_cast<ZTeskerActionPackUnpackRifle*>(created);
        if (!action) {
            SDL_Log("player: no rifle case pack action to start");
            if (created && created->DeleteOnExit())
                delete created;
            return false;
        }
        action->m_pCase = suitcase;
        action->m_pRifle = weapon;
        action->m_bPack = pack;
        action->m_pAnim = Anim(pack ? "/Weapon/Pack_Flightcase" : "/Weapon/Unpack_Flightcase");
        action->m_pCutsequence = pack ? m_pPackFlightCaseAnimSet : m_pUnpackFlightCaseAnimSet;
        action->m_bShortForm = shortForm;
        made = action;
    }
    m_pLastStarted = made;
    return RunLnkAction(made);
}
