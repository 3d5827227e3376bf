/*
 * Plays the cut sequence that moves a rifle between the player's right hand and its flight case.
 * Execute turns the controls off, starts the animation, books callbacks at two meta keys and
 * pushes the positional camera. CallBack then makes one exchange per callback, counted by
 * m_iCounter, while Update keeps the camera on its markers. The starter must set m_pAnim before
 * Execute, which refuses to run without it. Terminate gives back the controls and the camera, but
 * only after an Execute that got past its checks.
 */
#include "game/player/actions/teskeractionpackunpackrifle.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

namespace {

// In the order of ECamera, viewpoints first: ShowCamera finds a target by adding kCam01Target (2)
// to the viewpoint, so kCam02 (1) pairs with entry 3.
constexpr const char* kRifleCameraNames[ZTeskerActionPackUnpackRifle::kCameras] = {
    "Cam01_Start", "Cam02_Start", "Cam01_Target_Start", "Cam02_Target_Start"};

void GeomPoint(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (geom)
        geom->GetRootPoint(out);
}

}  // namespace

ZTeskerActionPackUnpackRifle::ZTeskerActionPackUnpackRifle(uint32_t id) : ZTeskerAction(id), m_pTesker(m_pPlayer) {}

void ZTeskerActionPackUnpackRifle::SetupCamera()
{
    for (int c = 0; c < kCameras; ++c)
        m_apCameras[c] = m_pCutsequence ? m_pCutsequence->FindGeom(kRifleCameraNames[c]) : nullptr;
}

// Stands the case on end: its old z direction becomes the y row, the z row points straight up and
// x is y × z.
void ZTeskerActionPackUnpackRifle::PlaceSuitcaseOnGround()
{
    if (!m_pCase)
        return;
    float a[3] = {0.0f, 0.0f, -75.0f}, b[3] = {0.0f, 0.0f, 0.0f}, at[3] = {0.0f, 10.0f, -75.0f};
    // The three points are in the case's own space and go through its present transform, so they
    // are read before SetRootTM changes it. For an unturned case at the origin, y comes out as (0,
    // 0, 75), normalised to (0, 0, 1), and the case moves to (0, 10, -75).
    m_pCase->GetRootPoint(a);
    m_pCase->GetRootPoint(b);
    m_pCase->GetRootPoint(at);
    const float z[3] = {0.0f, 1.0f, 0.0f};
    float y[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    vnorm(y);
    float x[3];
    vcross(x, y, z);
    float matrix[9];
    TeskerObjectTools::MatFromRows(matrix, x, y, z);
    NormalizeMat(matrix);
    m_pCase->SetRootTM(matrix, at);
}

void ZTeskerActionPackUnpackRifle::PlaceCutsequence()
{
    if (!m_pCutsequence || !m_pTesker)
        return;
    float matrix[9], position[3];
    m_pTesker->GetRootMatPos(matrix, position);
    TeskerObjectTools::PlaceSceneAt(m_pCutsequence, "Pos_Tesker_Retrieve", matrix, position, m_pTesker);
}

bool ZTeskerActionPackUnpackRifle::Execute()
{
    if (!m_pTesker || !m_pAnim)
        return false;
    m_bExecuted = true;
    // The short form: controls still on and the input control's state bit 0x80.
    m_bShortForm = m_pTesker->m_bActive && (m_pTesker->m_lMovementFlags & 0x80) != 0;
    m_pTesker->DisableControls(0);
    const float last = float(m_pAnim->m_sFrames - 1);
    // With 101 frames last is 100, and the short form ends at 85.
    const float end = m_bShortForm ? last * kShortForm : last;
    const int f16 = GetMetaKeyFrameNr(16, m_pAnim, nullptr);
    const int f17 = GetMetaKeyFrameNr(17, m_pAnim, nullptr);
    m_pActiveAnim = m_pTesker->ActivateAnimSegment(m_pAnim, 1, 0.0f, end, 1.0f);
    m_pCurrentAnim = m_pActiveAnim;
    // A missing key gives no callback, and that exchange does not happen.
    if (f16 >= 0)
        AddCallBack(float(f16), 1);
    if (f17 >= 0)
        AddCallBack(float(f17), 1);
    if (m_bPack) {
        PlaceSuitcaseOnGround();
        TeskerObjectTools::PlayItemAnim(m_pCase, "/Movement/Pack_Flightcaase", 0.0f);
        if (ZOSD* osd = ZOSD::Instance()) {
            if (m_pRifle)
                osd->ActionPutItem(m_pRifle);
            osd->ShowCrosshair(false);
        }
    } else {
        TeskerObjectTools::PlayItemAnim(m_pCase, "/Movement/Unpack_Flightcase", 0.0f);
    }
    SetupCamera();
    // The markers are read once the group stands around the player.
    PlaceCutsequence();
    // Packing stays on kCam02; unpacking opens on kCam01 and goes over to kCam02 at its first
    // callback.
    m_iCamera = m_bPack ? kCam02 : kCam01;
    ShowCamera(true);
    return true;
}

void ZTeskerActionPackUnpackRifle::ShowCamera(bool activate)
{
    ZTK3Camera* camera = m_pTesker ? m_pTesker->m_pCameraController : nullptr;
    ZGEOM* from = m_apCameras[m_iCamera];
    ZGEOM* at = m_apCameras[m_iCamera + kCam01Target];
    // If the first call stops here, m_bCameraPushed stays false, so later moves do nothing and
    // Terminate pops nothing.
    if (!camera || !from || !at)
        return;
    float position[3], focus[3];
    GeomPoint(from, position);
    GeomPoint(at, focus);
    if (activate) {
        camera->SetAndActivatePositionalCamera(position, focus);
        m_bCameraPushed = true;
    } else if (m_bCameraPushed) {
        camera->SetPositionalCameraPos(position, focus);
    }
}

bool ZTeskerActionPackUnpackRifle::CallBack()
{
    if (!m_pTesker)
        return true;
    // The counter, not the meta key, picks the exchange: whichever callback comes first makes the
    // first one.
    const bool first = m_iCounter == 0;
    if (m_bPack) {
        if (first) {
            if (m_pRifle) {
                // Another item in the right hand is left there.
                if (m_pTesker->GetRHandItem() == m_pRifle)
                    m_pTesker->DetachItemFromRightHand(m_pRifle);
                if (m_pCase)
                    m_pCase->InsertItem(m_pRifle->GetRef(), false);
                m_pRifle->SetState(IS_HIDE, nullptr);
            }
            m_iCounter = 1;
        } else if (m_pCase) {
            m_pTesker->AttachItemToLeftHand(m_pCase);
            m_iCounter = 2;
        }
        return true;
    }
    if (first) {
        if (m_pCase) {
            if (m_pTesker->GetLHandItem() == m_pCase)
                m_pTesker->DetachItemFromLeftHand(m_pCase);
            float matrix[9], position[3];
            // The case keeps its position and y row; the z row is set straight up and x rebuilt
            // from the two, which takes out the tilt the hand gave it.
            m_pCase->GetRootTM(matrix, position);
            float x[3], y[3], z[3];
            TeskerObjectTools::RowsOfMat(matrix, x, y, z);
            const float up[3] = {0.0f, 1.0f, 0.0f};
            vcross(x, y, up);
            vnorm(x);
            TeskerObjectTools::MatFromRows(matrix, x, y, up);
            m_pCase->SetRootTM(matrix, position);
        }
        m_iCounter = 1;
        m_iCamera = kCam02;
        ShowCamera(false);
    } else if (m_pRifle) {
        // The way in, reversed: the rifle leaves the case and is shown again before the hand takes
        // it.
        if (m_pCase)
            m_pCase->RemoveItem(m_pRifle->GetRef());
        m_pRifle->SetState(IS_NORMAL, nullptr);
        m_pTesker->AttachItemToRightHand(m_pRifle);
        if (ZOSD* osd = ZOSD::Instance())
            osd->ActionPickupItem(m_pRifle);
        m_iCounter = 2;
    }
    return true;
}

bool ZTeskerActionPackUnpackRifle::Update()
{
    if (ZLNKOBJ* body = TeskerObjectTools::ItemBody(m_pCase))
        if (body->m_pBaseGeom)
            body->m_pBaseGeom->SetControl(0, ZBaseGeom::kControlInView);
    // The markers move with the group: the camera follows them.
    ShowCamera(false);
    return true;
}

bool ZTeskerActionPackUnpackRifle::AnimEnd(Animation::ActiveAnimation* layer)
{
    // The header is compared as well, so a layer object that has gone over to another animation
    // does not end this action.
    return layer && layer == m_pActiveAnim && layer->header == m_pAnim;
}

void ZTeskerActionPackUnpackRifle::Terminate()
{
    if (!m_pTesker || !m_bExecuted)
        return;
    // Cleared at once, so a second call cannot enable the controls or pop the camera again.
    m_bExecuted = false;
    m_pTesker->EnableControls();
    if (m_pCutsequence)
        m_pCutsequence->MakeInactive();
    if (m_bCameraPushed && m_pTesker->m_pCameraController)
        m_pTesker->m_pCameraController->PopCameraMode(ZTK3Camera::ePositional);
    m_bCameraPushed = false;
    if (m_bShortForm)
        m_pTesker->m_lStatus |= ZPlayer::kStatusDragging;
    // The level hears of an unpacking when the action ends, not when the rifle reaches the hand.
    if (!m_bPack)
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->OnTeskerUnpackSniper();
}
