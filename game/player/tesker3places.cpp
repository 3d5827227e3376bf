// The player in special places and views: hiding in a closet, looking through a keyhole, the
// in-game map, guides entered with items in the hands, the first-person camera and the search
// for disposal places behind the player.
#include "game/player/tesker3.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3eventcamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgActionHide("actionhide");
ZMessageResolver s_msgActionShow("actionshow");
ZMessageResolver s_msgPeekholeRequest("MSG_PEEKHOLEREQUEST");

// What a door fills for the keyhole view.
struct SPeekholeRequest {
    // The player fills in the two references; the door answers with position and matrix through
    // the same struct, so both sides must agree on its layout.
    unsigned long m_rPlayer;
    unsigned long m_rDoor;
    float m_vPos[3];
    float m_mMat[9];
};

constexpr uint32_t kControlCameraHost = 0x1000000;

// The frame clock counts 1/1024 seconds: a value of 2048 gives 2.0. Without a system interface the
// time is 0.
float NowSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

void HideHandItems(ZTesker3& hero, bool hide)
{
    if (ZItem* left = hero.GetLHandItem())
        left->Hide(hide);
    if (ZItem* right = hero.GetRHandItem())
        right->Hide(hide);
}

void Redraw(ZTesker3& hero)
{
    if (auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance()))
        draw->RemoveBaseGeom(hero.m_pBaseGeom, false);
}

// A dual-pistol pair in both hands.
bool DualPairInHands(ZTesker3& hero)
{
    // striwcmp returns 0 on a match and takes * as a wildcard, so any display name starting with
    // Custom_Pistol counts. An empty hand gives false.
    auto custom = [](ZItem* item) {
        ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
        return t && striwcmp(t->m_pBaseGeom->DisplayName(), "Custom_Pistol*") == 0;
    };
    return hero.m_pDualWeaponsMaster && custom(hero.GetLHandItem()) && custom(hero.GetRHandItem());
}

bool TwoHanded(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemHands() == IH_TWOHANDED;
}

}  // namespace

// Puts the player into a state that OnHideClosetLeave has to undo: controls, visibility flags,
// hidden hand items, keyhole indicator and the entry among seeable actors. A dragged body is let
// go first.
void ZTesker3::OnHideClosetEnter(ZGEOM* closet)
{
    if (!closet)
        return;
    m_fClosetEnterTime = NowSeconds();
    DragBody(nullptr);
    if (m_pCameraController) {
        float mat[9], pos[3], centre[3];
        closet->GetRootTM(mat, pos);
        closet->m_pBaseGeom->GetCen(centre);
        // GetCen gives the centre in the closet's own space; this call converts it in place, so
        // the camera gets a root position.
        closet->m_pBaseGeom->GetRootPoint(centre);
        m_pCameraController->SetObservationMatPos(mat, centre);
        m_pCameraController->PushCameraMode(ZTK3Camera::eCloset);
    }
    DisableControls(1);
    m_bActive = 1;
    // Kept for OnHideClosetLeave, which works out the exit position from this closet.
    m_pCloset = closet;
    m_bVisible = false;
    // The camera sits at the closet's centre, so its geometry would otherwise surround the view.
    closet->Hide(true);
    m_iStatus |= kStatusInCloset;
    if (ZOSD* hud = ZOSD::Instance())
        hud->m_cClosetKeyholeIndicator = 1;
    SendCommand(closet, s_msgActionHide.Id(), nullptr);
    HideHandItems(*this, true);
    m_lVisibility[0] |= kVisInCloset;
    SendObjectVisibleUpdate();
    if (ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible)
        visibility->RemoveSeeableActor(this);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr)
        level->OnTeskerHideInCloset(closet);
    PlayFootStep(2);
}

// Without a stored closet the repositioning is skipped, but controls, visibility and hand items
// are still restored.
void ZTesker3::OnHideClosetLeave()
{
    ZGEOM* closet = m_pCloset;
    if (closet) {
        float half[3], mat[9], pos[3];
        closet->GetSize(half);
        closet->GetRootTM(mat, pos);
        // The closet's z row, normalised and negated, points out of it.
        float out[3] = {-mat[0], -mat[1], -mat[2]};
        vnorm(out);
        // The direction has unit length, so reach is a distance. With a player extent of 20 and
        // closet values 40, 100 and 30 it is 20 + 1.5 * 30 = 65.
        const float reach = m_vHalfExtents[0] + 1.5f * std::min({half[0], half[1], half[2]});
        float exit[3];
        for (int i = 0; i < 3; ++i)
            exit[i] = pos[i] + out[i] * reach;
        float facing[9];
        createmat(facing, mat, nullptr);
        // Two different points are needed: OverrideNextPosition takes the body's centre,
        // SetRootTMParent the exit point itself. With a centre height of 90 they differ by 90 in
        // y.
        const float centre[3] = {exit[0], exit[1] + GetCenterHeight(), exit[2]};
        OverrideNextPosition(facing, centre);
        SetRootTMParent(facing, exit);
        SendCommand(closet, s_msgActionShow.Id(), nullptr);
        closet->Hide(false);
    }
    HideHandItems(*this, false);
    EnableControls();
    m_iStatus &= ~kStatusInCloset;
    m_bVisible = true;
    m_lVisibility[0] &= ~kVisInCloset;
    if (ZOSD* hud = ZOSD::Instance())
        hud->m_cClosetKeyholeIndicator = 0;
    if (ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible)
        visibility->AddSeeableActor(this, ZCheckVisible::kPlayer);
    m_fClosetLeaveTime = NowSeconds();
    PlayFootStep(2);
}

void ZTesker3::OnKeyholeEnter(ZGEOM* door)
{
    if (!door)
        return;
    // Zeroed, and given a reset matrix below, so the camera gets defined values even if the door
    // writes nothing. The request lives on the stack and is read right after SendCommand, so the
    // door has to answer within that call.
    SPeekholeRequest request = {};
    request.m_rPlayer = GetRef();
    request.m_rDoor = door->GetRef();
    mreset(request.m_mMat);
    SendCommand(door, s_msgPeekholeRequest.Id(), &request);
    // Turned by pi about its y axis: the view looks through the door.
    for (int i = 0; i < 3; ++i) {
        // Rows 0 and 2 change sign while row 1 stays, so up remains up: an identity matrix becomes
        // the diagonal -1, 1, -1.
        request.m_mMat[i] = -request.m_mMat[i];
        request.m_mMat[6 + i] = -request.m_mMat[6 + i];
    }
    if (m_pCameraController) {
        m_pCameraController->SetObservationMatPos(request.m_mMat, request.m_vPos);
        m_pCameraController->PushCameraMode(ZTK3Camera::eKeyhole);
    }
    DisableControls(1);
    m_bActive = 1;
    if (ZOSD* hud = ZOSD::Instance())
        hud->m_cClosetKeyholeIndicator = 1;
    // A sneaking player is held in his crouch for as long as he looks through; OnKeyholeLeave
    // releases it.
    if (m_iStatus & kStatusCrouchSneak)
        m_bForceCrouch = true;
}

void ZTesker3::OnKeyholeLeave()
{
    EnableControls();
    if (ZOSD* hud = ZOSD::Instance())
        hud->m_cClosetKeyholeIndicator = 0;
    m_bForceCrouch = false;
}

void ZTesker3::OnMapEnter()
{
    ZTK3CameraEventCameraClass::HideEventCamera();
    if (m_iStatus & kStatusCrouchSneak)
        m_bForceCrouch = true;
    if (ZGEOM* body = ZGEOM::RefToPtr(static_cast<unsigned long>(m_rDraggedBody))) {
        // The hand position is frozen for the dragged body while the map is open.
        m_bDragPosForced = true;
        // Where the hand the body is held by is now, in the world (the root without the bone).
        const int bone = body->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(body)->m_iDraggerHandBone : -1;
        float mat[9];
        float local[3] = {0.0f, 0.0f, 0.0f};
        // The bone position comes back in the player's space and is converted in place. Without a
        // known bone, as for a body that is no ZTK3Actor, the player's own root position is used.
        if (bone >= 0 && GetIKBonePos(bone, local)) {
            std::memcpy(m_vForcedDragPos, local, sizeof local);
            GetRootPoint(m_vForcedDragPos);
        } else {
            GetRootTM(mat, m_vForcedDragPos);
        }
        body->m_pBaseGeom->m_lControl |= 0x8000000u;
    }
}

void ZTesker3::OnMapLeave()
{
    ZTK3CameraEventCameraClass::ShowEventCamera();
    m_bForceCrouch = false;
    // The time is stamped here and m_bDragPosForced is left set, so the forced position does not
    // end with this call.
    m_fDragPosForcedTime = NowSeconds();
    if (ZGEOM* body = ZGEOM::RefToPtr(static_cast<unsigned long>(m_rDraggedBody)))
        body->m_pBaseGeom->m_lControl &= ~0x8000000u;
}

void ZTesker3::OnGenericGuideEnter()
{
    if (DualPairInHands(*this))
        m_DontAnimateAttachers = 1;
}

void ZTesker3::OnGenericGuideLeave()
{
    if (DualPairInHands(*this))
        m_DontAnimateAttachers = 0;
}

// Only the animation flag is taken back; items moved or slipped on entering stay as they are.
void ZTesker3::OnClimbGuideLeave()
{
    OnGenericGuideLeave();
}

void ZTesker3::OnClimbGuideEnter()
{
    if (DualPairInHands(*this)) {
        m_DontAnimateAttachers = 1;
        return;
    }
    // Ids 3 to 15 inclusive count as item actions. While one is current, the hands are not
    // rearranged below, as that would cut across it.
    const bool itemActionQueued = CurrentLnkActionId() >= 3 && CurrentLnkActionId() <= 15;
    ZItem* left = GetLHandItem();
    ZItemTemplate* leftTemplate = left ? left->GetItemTemplate() : nullptr;
    const bool leftWeapon = left && left->IsA<ZItemWeapon>();
    const bool leftPistol =
        leftTemplate && striwcmp(leftTemplate->m_pBaseGeom->DisplayName(), "Custom_Pistol*") == 0;
    if (leftWeapon && !leftPistol && !GetRHandItem() && !m_pDualWeaponsMaster && !itemActionQueued) {
        // The reference is read before the left hand lets go, and the right hand is filled after
        // that, so the weapon is never attached to both.
        const unsigned long ref = left->GetRef();
        AttachLHandItem(0);
        AttachRHandItem(ref);
        if (ZOSD* hud = ZOSD::Instance())
            hud->ActionGetItem(GetRHandItemType());
        return;
    }
    if (left && !leftWeapon && TwoHanded(left) && !itemActionQueued)
        SlipLeftHandItem(false);
    // Read after the left item was dealt with, so that any change made by slipping it is seen.
    ZItem* right = GetRHandItem();
    if (right && !right->IsA<ZItemWeapon>() && TwoHanded(right) && !itemActionQueued)
        SlipRightHandItem(false);
}

// OnFirstPersonModeLeave mirrors this step by step: movement type, drawn flag and the control bit
// on the camera's geom.
void ZTesker3::OnFirstPersonModeEnter()
{
    SetMovementControlType(kMovementStrafe);
    Redraw(*this);
    m_bFirstPersonDrawn = true;
    if (m_pCameraController && m_pCameraController->m_pGeom)
        m_pCameraController->m_pGeom->m_pBaseGeom->m_lControl |= kControlCameraHost;
}

void ZTesker3::OnFirstPersonModeLeave()
{
    SetMovementControlType(kMovementNormal);
    Redraw(*this);
    m_bFirstPersonDrawn = false;
    RemoveAimTarget(0.0f, nullptr);
    if (m_pCameraController && m_pCameraController->m_pGeom)
        m_pCameraController->m_pGeom->m_pBaseGeom->m_lControl &= ~kControlCameraHost;
}

void ZTesker3::OnFirstPersonModeForceThirdPersonModeEnter()
{
    m_bCameraModeSwitchAllowed = false;
    // First person, or first person under a forced third person already pushed (a nested enter).
    const int mode = CameraMode();
    // Entering from first person pushes the console mode and sets the counter to 1. A second enter
    // no longer finds a first-person mode, but the counter is above 0, so it pushes again and
    // reaches 2. From plain third person nothing is pushed.
    if (m_pCameraController && (mode == ZTK3Camera::eFirstPerson || mode == ZTK3Camera::eScope ||
                                mode == ZTK3Camera::eBinocular || m_cForcedThirdPerson > 0)) {
        ++m_cForcedThirdPerson;
        m_pCameraController->PushCameraMode(ZTK3Camera::eConsole);
    }
}

void ZTesker3::OnFirstPersonModeForceThirdPersonModeLeave()
{
    m_bCameraModeSwitchAllowed = true;
    // The counter pairs pops with pushes: a leave whose enter pushed nothing pops nothing.
    if (m_cForcedThirdPerson > 0) {
        --m_cForcedThirdPerson;
        if (m_pCameraController)
            m_pCameraController->PopCameraMode(ZTK3Camera::eKeep);
    }
}

void ZTesker3::CheckDisposeGeoms()
{
    // Results of the last search are cleared first, so every early return below means that nothing
    // was found.
    m_RailInfo = SRailInfo();
    m_pChuteControl = nullptr;
    m_pBed = nullptr;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return;
    float mat[9], pos[3];
    GetRootTM(mat, pos);
    COLI query;
    // The line starts 25 above the player's origin, clear of the floor, and is 100 long for a
    // matrix with unit rows.
    query.m_vStart[0] = pos[0];
    query.m_vStart[1] = pos[1] + 25.0f;
    query.m_vStart[2] = pos[2];
    for (int i = 0; i < 3; ++i)
        query.m_vSegment[i] = -mat[i] * 100.0f;
    if (!root->ChkLineColi(&query, 0, 32, -1, true, true))
        return;
    ZGEOM* hit = ZGEOM::RefToPtr(static_cast<unsigned long>(query.m_rGeom));
    const char* name = hit ? hit->m_pBaseGeom->DisplayName() : nullptr;
    if (!name)
        return;
    // The first match wins and at most one result is set: an object named Bed_Rail counts as a
    // rail, not as a bed.
    if (striwcmp(name, "*Rail*") == 0) {
        m_RailInfo.pRailGeom = hit;
        float* points[3] = {m_RailInfo.vP1, m_RailInfo.vP2, m_RailInfo.vP3};
        for (int k = 0; k < 3; ++k) {
            // The triangle holds nine floats, so corner k starts at 0, 3 or 6. The corners are in
            // the hit object's space and are converted in place by the next call; the hit point
            // below is copied without conversion.
            std::memcpy(points[k], query.m_Triangle + 3 * k, 3 * sizeof(float));
            hit->m_pBaseGeom->GetRootPoint(points[k]);
        }
        std::memcpy(m_RailInfo.vColiPt, query.m_vHit, sizeof m_RailInfo.vColiPt);
    } else if (striwcmp(name, "*chutecontrol*") == 0) {
        m_pChuteControl = hit;
    } else if (striwcmp(name, "*Bed*") == 0) {
        m_pBed = hit;
    }
}
