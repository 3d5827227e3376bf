/*
 * Moves the sniper rifle into or out of its suitcase as a run of numbered steps. Execute turns the
 * controls off, places the scene round the player, pushes the camera and books five callbacks.
 * Each CallBack runs the step that m_iStep names and counts it up; the fifth finds no step and
 * returns false, which ends the action. Packing and unpacking share the counter but have their own
 * steps, so the callbacks must arrive in step order. Terminate runs the item steps still owed
 * before it gives back controls and camera.
 */
#include "game/player/actions/teskeractionpackunpacksuitcase.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

// One frame for each of the steps 0 to 3: kCam02 at 12, the rifle into the case at 122, the case
// into the left hand at 135, kCam03 at 139.
constexpr float kPackFrames[4] = {12.0f, 122.0f, 135.0f, 139.0f};
constexpr float kUnpackFrames[2] = {30.0f, 172.0f};
constexpr float kUnpackShortForm = 0.85f;
constexpr float kRetrieveStart = 41.0f;
constexpr float kSuitcaseGroundDrop = 1.5f;
// The step after which the items are where they belong.
constexpr int kLastItemStep = 2;

}  // namespace

// The order is that of ECamera: a target sits three places after its viewpoint, which ShowCamera
// relies on.
const char* const ZTeskerActionPackUnpackSuitcase::s_apCameraNames[kCameras] = {
    "Cam01_Start", "Cam02_Start", "Cam03_Start", "Cam01_Target_Start", "Cam02_Target_Start", "Cam03_Target_Start"};

ZTeskerActionPackUnpackSuitcase::ZTeskerActionPackUnpackSuitcase() : ZTeskerAction(kId) {}

void ZTeskerActionPackUnpackSuitcase::ShowCamera(int index, bool activate)
{
    ZTK3Camera* camera = m_pPlayer ? m_pPlayer->m_pCameraController : nullptr;
    ZGEOM* from = m_apCameras[index];
    ZGEOM* at = m_apCameras[index + kCam01Target];
    if (!camera || !from || !at)
        return;
    // Set only once both markers are known, so a viewpoint that lacks one leaves Update following
    // the former one.
    m_iCamera = index;
    float position[3] = {0.0f, 0.0f, 0.0f}, focus[3] = {0.0f, 0.0f, 0.0f};
    from->GetRootPoint(position);
    at->GetRootPoint(focus);
    if (activate) {
        camera->SetAndActivatePositionalCamera(position, focus);
        m_bCameraPushed = true;
    } else if (m_bCameraPushed) {
        camera->SetPositionalCameraPos(position, focus);
    }
}

void ZTeskerActionPackUnpackSuitcase::PlaceCutsequence()
{
    if (!m_pCutsequence || !m_pPlayer)
        return;
    float matrix[9], position[3];
    m_pPlayer->GetRootMatPos(matrix, position);
    TeskerObjectTools::PlaceSceneAt(m_pCutsequence, "Pos_Tesker_Retrieve", matrix, position, m_pPlayer);
}

void ZTeskerActionPackUnpackSuitcase::PlaceSuitcaseOnGround()
{
    if (!m_pSuitcase || !m_pCutsequence)
        return;
    // The spot is part of the scene, so PlaceCutsequence has to run first; otherwise the case
    // would land where the scene stood before.
    ZGEOM* spot = m_pCutsequence->FindGeom("Pos_Suitcase");
    if (!spot)
        return;
    float matrix[9], position[3];
    spot->GetRootTM(matrix, position);
    // Turned a quarter back about its own z axis, and a little lower.
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    float turn[9], turned[9];
    LoadRotationAxisAngle(turn, axis, -1.5707963f);
    mmmul(turned, turn, matrix);
    position[1] -= kSuitcaseGroundDrop;
    m_pSuitcase->SetRootTM(turned, position);
}

void ZTeskerActionPackUnpackSuitcase::PackSniper()
{
    if (!m_pPlayer || !m_pRifle)
        return;
    if (m_pPlayer->GetRHandItem() == m_pRifle)
        m_pPlayer->ForceRHandItem(nullptr, true);
    ZGEOM* group = m_pPlayer->ParentGroup();
    // The rifle ends with no owner (0) and in the player's own group, or in none if he has no
    // group.
    m_pRifle->SetItemOwner(0, group ? static_cast<ZGROUP*>(group) : nullptr, true, true);
    m_pRifle->MakeDynamic(true);
}

void ZTeskerActionPackUnpackSuitcase::DetachSuitcase()
{
    if (!m_pPlayer || !m_pSuitcase)
        return;
    // Read before the hand lets go, because this is the pose the case is put back to, levelled and
    // one unit lower, once it has no owner.
    float matrix[9], position[3];
    m_pSuitcase->GetRootTM(matrix, position);
    if (m_pPlayer->GetLHandItem() == m_pSuitcase)
        m_pPlayer->AttachLHandItem(0);
    m_pSuitcase->SetItemOwner(0, nullptr, true, true);
    // Laid flat: the z row straight up, the y row kept, x = y × z.
    float x[3], y[3], z[3];
    TeskerObjectTools::RowsOfMat(matrix, x, y, z);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    vcross(x, y, up);
    vnorm(x);
    TeskerObjectTools::MatFromRows(matrix, x, y, up);
    position[1] -= 1.0f;
    m_pSuitcase->SetRootTM(matrix, position);
}

// The step comes as an argument and m_iStep is left to the callers, who count it up before the
// step runs; a step is therefore not repeated by Terminate.
bool ZTeskerActionPackUnpackSuitcase::RunStep(int step)
{
    if (!m_pPlayer)
        return false;
    if (Packing()) {
        switch (step) {
        case 0:
            ShowCamera(kCam02, false);
            return true;
        case 1:
            PackSniper();
            if (m_pSuitcase && m_pRifle) {
                m_pSuitcase->InsertItem(m_pRifle->GetRef(), true);
                m_pRifle->SetState(IS_HIDE, nullptr);
            }
            return true;
        case 2:
            if (m_pSuitcase) {
                // Shown, freed of its QRigidBody event, given to the player and reset to a neutral
                // local transform, all before the hand takes it, so that nothing of its pose on
                // the ground is carried along.
                m_pSuitcase->SetState(IS_NORMAL, nullptr);
                m_pSuitcase->FreeEvent("QRigidBody");
                m_pSuitcase->SetItemOwner(m_pPlayer->GetRef(), nullptr, true, true);
                const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, zero[3] = {0.0f, 0.0f, 0.0f};
                m_pSuitcase->SetMatPos(identity, zero);
                m_pPlayer->AttachLHandItem(m_pSuitcase->GetRef());
            }
            return true;
        case 3:
            ShowCamera(kCam03, false);
            return true;
        default:
            // Step 4, the callback booked at the last frame, ends up here and closes the action.
            return false;
        }
    }
    switch (step) {
    case 0:
        DetachSuitcase();
        return true;
    case 1:
        ShowCamera(kCam02, false);
        return true;
    case 2:
        if (m_pRifle) {
            // The rifle is taken out of the case and shown before the right hand gets it.
            if (m_pSuitcase)
                m_pSuitcase->RemoveItem(m_pRifle->GetRef());
            m_pRifle->SetState(IS_NORMAL, nullptr);
            m_pPlayer->AttachRHandItem(m_pRifle->GetRef());
            if (ZOSD* osd = ZOSD::Instance())
                osd->ActionPickupItem(m_pRifle);
            TeskerObjectTools::PlayItemAnim(m_pRifle, "/Movement/Retrive_Sniper", kRetrieveStart);
            TeskerObjectTools::HideItemBone(m_pRifle, "w_bone_shell", true);
        }
        return true;
    case 3:
        ShowCamera(kCam03, false);
        return true;
    default:
        return false;
    }
}

bool ZTeskerActionPackUnpackSuitcase::Execute()
{
    if (!m_pPlayer || !m_pAnim)
        return false;
    m_bExecuted = true;
    m_pPlayer->DisableControls(0);
    for (int c = 0; c < kCameras; ++c)
        m_apCameras[c] = m_pCutsequence ? m_pCutsequence->FindGeom(s_apCameraNames[c]) : nullptr;
    // The markers are read once the group stands around the player.
    PlaceCutsequence();
    ShowCamera(kCam01, true);
    const float last = float(m_pAnim->m_sFrames - 1);
    if (Packing()) {
        m_pActiveAnim = PlayAnim(m_pAnim, 0.0f, -1.0f);
        for (float frame : kPackFrames)
            AddCallBack(frame, 1);
        AddCallBack(last, 1);
        PlaceSuitcaseOnGround();
        if (m_pSuitcase) {
            m_pSuitcase->SetState(IS_NORMAL, nullptr);
            TeskerObjectTools::PlayItemAnim(m_pSuitcase, "/Movement/Pack_Suitcase", 0.0f);
        }
        if (m_pRifle) {
            TeskerObjectTools::PlayItemAnim(m_pRifle, "/Movement/Pack_Sniper", 0.0f);
            TeskerObjectTools::HideItemBone(m_pRifle, "w_bone_shell", true);
        }
        if (ZOSD* osd = ZOSD::Instance()) {
            if (m_pRifle)
                osd->ActionPutItem(m_pRifle);
            osd->ShowCrosshair(false);
        }
    } else {
        // With 241 frames last is 240; crouched, both the animation and its closing callback come
        // at 204 instead.
        const float end = m_iCrouched ? last * kUnpackShortForm : last;
        m_pActiveAnim = PlayAnim(m_pAnim, 0.0f, end);
        // The steps follow the order in which the callbacks fire, not the order of these calls:
        // the one at end is booked third but has to fire fifth.
        AddCallBack(5u, 1);
        AddCallBack(0u, 1);
        AddCallBack(end, 1);
        for (float frame : kUnpackFrames)
            AddCallBack(frame, 1);
        TeskerObjectTools::PlayItemAnim(m_pSuitcase, "/Movement/Suitcase", 0.0f);
        // A left hand that already holds something keeps it; DetachSuitcase empties the hand only
        // if the case is in it.
        if (m_pSuitcase && !m_pPlayer->GetLHandItem())
            m_pPlayer->AttachLHandItem(m_pSuitcase->GetRef());
    }
    return true;
}

bool ZTeskerActionPackUnpackSuitcase::CallBack()
{
    return RunStep(m_iStep++);
}

bool ZTeskerActionPackUnpackSuitcase::Update()
{
    // The cast gives both entries the same type, without which the braced list could not be looped
    // over.
    for (ZItem* item : {static_cast<ZItem*>(m_pSuitcase), m_pRifle})
        if (ZLNKOBJ* body = TeskerObjectTools::ItemBody(item))
            if (body->m_pBaseGeom)
                body->m_pBaseGeom->SetControl(ZBaseGeom::kControlInView, 0);
    // The markers move with the group: the camera follows them.
    ShowCamera(m_iCamera, false);
    return true;
}

bool ZTeskerActionPackUnpackSuitcase::AnimEnd(Animation::ActiveAnimation* layer)
{
    // Only the layer this action started (activating it may report what it replaced).
    return layer && layer == m_pActiveAnim && layer->header == m_pAnim;
}

void ZTeskerActionPackUnpackSuitcase::Terminate()
{
    if (!m_pPlayer || !m_bExecuted)
        return;
    // Cleared first, so a repeated call does nothing. As an example for the loop below, packing
    // stopped between frames 12 and 122 has m_iStep at 1, so steps 1 and 2 still run; step 3 moves
    // only the camera and is left out.
    m_bExecuted = false;
    // An early end still moves the rifle and the case.
    while (m_iStep <= kLastItemStep)
        RunStep(m_iStep++);
    m_pPlayer->EnableControls();
    if (m_iCrouched)
        m_pPlayer->m_iStatus |= ZTesker3::kStatusCrouchSneak;
    // Popped after the owed steps, since one of them may still move the positional camera.
    if (m_bCameraPushed && m_pPlayer->m_pCameraController)
        m_pPlayer->m_pCameraController->PopCameraMode(ZTK3Camera::ePositional);
    m_bCameraPushed = false;
    if (m_pCutsequence)
        m_pCutsequence->MakeInactive();
}
