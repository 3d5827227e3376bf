/*
 * Runs the player's view as a stack of camera modes, with a set of behaviour objects that do the
 * actual placing. Entering a mode selects a behaviour and applies its side effects on the HUD,
 * GUI, overlay, event camera and player; leaving it undoes them and records the old view. Mode
 * changes therefore go leave, edit the stack, enter, because both halves read the mode from the
 * top of the stack. FrameUpdate then lets the current behaviour move the engine camera. Init
 * registers the controller, and Init2 must have made the behaviours before a mode can show
 * anything.
 */
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3overlaycamera.h"
#include "game/player/cameras/tk3camerapositional.h"
#include "game/player/cameras/tk3cameradialogview.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/render/drawbase.h"
#include "engine/render/render.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera1stperson.h"
#include "game/player/cameras/tk3camerabullet.h"
#include "game/player/cameras/tk3cameraconsole.h"
#include "game/player/cameras/tk3cameraobservation.h"
#include "game/player/items/tk3item.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgCameraModeExit("CameraModeExit");

bool PcTuning()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcTuning;
}

// A null item or one that is not a ZTK3Item gives false, so callers can pass a hand's item without
// checking it.
bool IsBinoculars(ZItem* item)
{
    auto* game = item ? dynamic_cast<ZTK3Item*>(item) : nullptr;
    return game && game->GetTK3ItemType() == Equip_Binoculars_01;
}

// The binoculars the player carries: from his inventory, else from a hand; null without.
ZItem* FindBinoculars(ZTesker3* player)
{
    if (!player)
        return nullptr;
    if (ZItem* carried = player->GetItemInInventory(Equip_Binoculars_01))
        return carried;
    if (IsBinoculars(player->GetLHandItem()))
        return player->GetLHandItem();
    return IsBinoculars(player->GetRHandItem()) ? player->GetRHandItem() : nullptr;
}

// The player's upper-body animation starts again from its first frame, without a blend.
void RestartUpperBody(ZTesker3* player)
{
    if (!player)
        return;
    Animation::Header* second = nullptr;
    unsigned flags = 0;
    float blend = 0.0f;
    // The call needs the three outputs, but they are not used afterwards. With no current
    // upper-body animation nothing is restarted.
    if (Animation::Header* upper = player->GetCurrentUBAnim(&second, &flags, &blend))
        player->SetBoneFrameBlend(upper, 0.0f, 0.0f, false, 0);
}

// The observation limits (radians) of the keyhole and the closet: pitch min, max, yaw min, max.
constexpr float kDeg = 0.017453292f;

}  // namespace

ZTK3Camera::ZTK3Camera()
{
    m_msgCameraModeExit = s_msgCameraModeExit.Id();
}

// The shared pointers are cleared only while they still name this object, so destroying an old
// controller does not detach a newer one that has registered itself since.
ZTK3Camera::~ZTK3Camera()
{
    DeleteCameras();
    if (ZTesker3* player = Tesker(); player && player->m_pCameraController == this)
        player->m_pCameraController = nullptr;
    if (ZTK3CameraBase::m_pMainCamera == this)
        ZTK3CameraBase::m_pMainCamera = nullptr;
}

void ZTK3Camera::StaticReset()
{
    ZTK3CameraEventCameraClass::StaticReset();
    ZTK3CameraBase::m_pMainCamera = nullptr;
    g_fZoomInputScale = 1.0f;
    g_CancelMaterialBreak = 0;
    ZTK3CameraBinocular::s_bGuiDisabledByBinoculars = false;
}

// The clock field is called secs but counts 1024 ticks to the second: 1536 ticks give 1.5.
float ZTK3Camera::NowSeconds()
{
    return float(NowTicks()) / 1024.0f;
}

int32_t ZTK3Camera::NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

void ZTK3Camera::GetFocalPos(float* out)
{
    GetCameraPosition(out);
}

void ZTK3Camera::GetFocalOffset(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
}

void ZTK3Camera::GetCameraPosition(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (m_pGeom)
        m_pGeom->GetWorldPosition(out);
}

ZTesker3* ZTK3Camera::Tesker() const
{
    ZTK3GameData* game = g_pGameData ? dynamic_cast<ZTK3GameData*>(g_pGameData) : nullptr;
    return game ? game->m_pTesker : nullptr;
}

// The followed geom is held as a reference and resolved on each call. When it is unset or no
// longer resolves, the player is followed, and the result is null if there is no player either.
ZGEOM* ZTK3Camera::FollowGeom()
{
    if (ZGEOM* follow = ZGEOM::RefToPtr(static_cast<unsigned long>(m_rFollowGeom)))
        return follow;
    return Tesker();
}

// A ZIKLNKOBJ supplies its own focal point, while other geoms give their world position. With
// nothing to follow the output is the origin.
void ZTK3Camera::GetFocalPoint(float* out, bool)
{
    out[0] = out[1] = out[2] = 0.0f;
    ZGEOM* follow = FollowGeom();
    if (follow && follow->IsA<ZIKLNKOBJ>())
        static_cast<ZIKLNKOBJ*>(follow)->GetFocalPoint(out);
    else if (follow)
        follow->GetWorldPosition(out);
}

void ZTK3Camera::GetCameraFocalPoint(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (m_pCurrentCamera)
        m_pCurrentCamera->GetCameraFocalPoint(out, false);
}

// Publishes this camera's reference in the scene's store as "ScopeCamera", 0 without a geom, and
// registers with the player and as main camera. The behaviours are not made until Init2.
void ZTK3Camera::Init()
{
    ZBaseCamera::Init();
    if (CSharedCom* store = g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr)
        store->SetVal("ScopeCamera", static_cast<unsigned>(m_pGeom ? m_pGeom->GetRef() : 0), eCOMTypeGRef);
    if (ZTesker3* player = Tesker())
        player->m_pCameraController = this;
    ZTK3CameraBase::m_pMainCamera = this;
}

void ZTK3Camera::Init2()
{
    if (Tesker())
        CreateCameras();
}

// Makes just the behaviours that are missing, so a repeated call keeps the existing objects and
// their state. This object owns them until DeleteCameras.
void ZTK3Camera::CreateCameras()
{
    if (!m_pCameraScope)
        m_pCameraScope = new ZTK3CameraScope(this);
    if (!m_pCamera1stPerson)
        m_pCamera1stPerson = new ZTK3Camera1stPerson(this);
    if (!m_pCameraObservation)
        m_pCameraObservation = new ZTK3CameraObservation(this);
    if (!m_pCameraConsole)
        m_pCameraConsole = new ZTK3CameraConsole(this);
    if (!m_pCameraBullet)
        m_pCameraBullet = new ZTK3CameraBullet(this);
    if (!m_pCameraPositional)
        m_pCameraPositional = new ZTK3CameraPositional(this);
    if (!m_pCameraBinocular)
        m_pCameraBinocular = new ZTK3CameraBinocular(this);
    if (!m_pCameraDialog)
        m_pCameraDialog = new ZTK3CameraDialog(this);
    ZTK3CameraBase::m_pMainCamera = this;
}

void ZTK3Camera::DeleteCameras()
{
    ZTK3CameraBase* all[] = {m_pCameraScope,      m_pCamera1stPerson,  m_pCameraObservation, m_pCameraConsole,
                             m_pCameraBullet,     m_pCameraPositional, m_pCameraBinocular,   m_pCameraDialog};
    for (ZTK3CameraBase* behaviour : all)
        delete behaviour;
    m_pCameraScope = nullptr;
    m_pCamera1stPerson = nullptr;
    m_pCameraObservation = nullptr;
    m_pCameraConsole = nullptr;
    m_pCameraBullet = nullptr;
    m_pCameraPositional = nullptr;
    m_pCameraBinocular = nullptr;
    m_pCameraDialog = nullptr;
    // The current behaviour is a borrowed pointer to one of the objects deleted above, so it must
    // go too. With all pointers null, the destructor can call this again after End without
    // deleting twice.
    m_pCurrentCamera = nullptr;
}

void ZTK3Camera::End()
{
    if (Tesker())
        DeleteCameras();
}

// A mode already on the stack is entered in full. The scope, dialog and binocular modes hide the
// event camera on entry, so it is shown again here. With eKeep on top, the console behaviour is
// started without being written to the stack, and GetCameraMode still answers eKeep.
void ZTK3Camera::PostInit2()
{
    if (GetCameraMode() != eKeep) {
        ActivateCurrentCameraMode();
        const int mode = GetCameraMode();
        if (mode == eScope || mode == eDialog || mode == eBinocular)
            ZTK3CameraEventCameraClass::ShowEventCamera();
        return;
    }
    ActivateCamera(eConsole);
}

void ZTK3Camera::FrameUpdate()
{
    ZBaseCamera::FrameUpdate();
    ZTK3CameraEventCameraClass::FrameUpdate();
    // In 64 bits: half a second past a time near the clock's end leaves 32 bits.
    if (m_fScopeLeftTime > -1.0f && int64_t(NowTicks()) > int64_t((m_fScopeLeftTime + 0.5f) * 1024.0f)) {
        // Leaving the scope or the binoculars stores the time, and the menu stays blocked for half
        // a second more. Left at 10.0 s, the block ends once the clock passes 10.5 * 1024 = 10752
        // ticks. The value -1 means that no release is pending.
        m_fScopeLeftTime = -1.0f;
        if (ZGui* gui = ZGui::Instance())
            gui->m_bMenuBlock = false;
    }
    if (m_bCamActive && m_pCurrentCamera) {
        m_pCurrentCamera->Update();
        float mat[9], pos[3];
        mreset(mat);
        pos[0] = pos[1] = pos[2] = 0.0f;
        if (ZCAMERA* camera = Camera())
            camera->GetRootTM(mat, pos);
        // The behaviour starts from the camera's present placement, so whatever it leaves alone
        // keeps last frame's value. The actor check comes after it because it needs the new
        // position.
        m_pCurrentCamera->UpdateCameraPosition(mat, pos);
        HandleRemoveActorsFromCameraView(pos);
        if (ZCAMERA* camera = Camera())
            camera->SetRootTM(mat, pos);
    }
    TraceFrame();
}

void ZTK3Camera::ActivateCamera()
{
    ZBaseCamera::ActivateCamera();
    m_bCamActive = true;
    if (m_pCurrentCamera)
        m_pCurrentCamera->Activate();
}

// m_pCurrentCamera is kept, so the parameterless ActivateCamera resumes the same behaviour later.
void ZTK3Camera::DeactivateCamera()
{
    ZBaseCamera::DeactivateCamera();
    m_bCamActive = false;
    if (m_pCurrentCamera)
        m_pCurrentCamera->Deactivate();
}

ZTK3CameraBase* ZTK3Camera::BehaviourOf(int mode)
{
    switch (mode) {
    case eConsole: return m_pCameraConsole;
    case eFirstPerson: return m_pCamera1stPerson;
    case eScope: return m_pCameraScope;
    case eKeyhole:
    case eCloset: return m_pCameraObservation;
    case eBullet: return m_pCameraBullet;
    case ePositional: return m_pCameraPositional;
    case eDialog: return m_pCameraDialog;
    case eBinocular: return m_pCameraBinocular;
    // Modes without a case, eKeep among them, stay with the behaviour in use. ActivateCamera(int)
    // then deactivates and activates that same object again.
    default: return m_pCurrentCamera;
    }
}

// Switches the behaviour without touching the mode stack. The old one is deactivated before the
// new one is chosen, and the new one is updated and placed at once, so the view is right before
// the next FrameUpdate.
void ZTK3Camera::ActivateCamera(int mode)
{
    if (m_pCurrentCamera)
        m_pCurrentCamera->Deactivate();
    // Keyhole and closet share one behaviour object, so its limits must be set on each entry,
    // before Activate. The keyhole allows 10 degrees either way, about 0.175 radians, on both
    // axes; the closet allows 25 on the first and 20 on the second.
    if (m_pCameraObservation && mode == eKeyhole)
        m_pCameraObservation->SetYawPitch(-10.0f * kDeg, 10.0f * kDeg, -10.0f * kDeg, 10.0f * kDeg);
    else if (m_pCameraObservation && mode == eCloset)
        m_pCameraObservation->SetYawPitch(-25.0f * kDeg, 25.0f * kDeg, -20.0f * kDeg, 20.0f * kDeg);
    m_pCurrentCamera = BehaviourOf(mode);
    // Before Init2 or after End the behaviours are null. The switch then ends here with no current
    // behaviour, and m_bCamActive keeps its value.
    if (!m_pCurrentCamera)
        return;
    m_bCamActive = true;
    m_pCurrentCamera->Activate();
    m_pCurrentCamera->Update();
    float mat[9], pos[3];
    mreset(mat);
    pos[0] = pos[1] = pos[2] = 0.0f;
    if (ZCAMERA* camera = Camera())
        camera->GetRootTM(mat, pos);
    m_pCurrentCamera->UpdateCameraPosition(mat, pos);
    if (ZCAMERA* camera = Camera())
        camera->SetRootTM(mat, pos);
}

float ZTK3Camera::LetterboxBar()
{
    // The display's wide-screen flag (the first render module's) or the global "WideScreen".
    ZRender* first = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    bool wide = first && first->m_bWideScreen;
    // The global value is asked for only when the display flag is off, and a missing entry leaves
    // the answer at false.
    if (!wide && g_pGlobalCom && g_pGlobalCom->Exists("WideScreen", 0))
        g_pGlobalCom->GetVal("WideScreen", &wide);
    return wide ? 0.122f : 0.216f;
}

// Enters the mode on top of the stack; the stack itself must already be up to date. What is
// switched here has its counterpart in DeactivateCurrentCameraMode, so a side effect added to one
// usually needs its reverse in the other.
void ZTK3Camera::ActivateCurrentCameraMode()
{
    ZOSD* hud = ZOSD::Instance();
    ZGui* gui = ZGui::Instance();
    ZTesker3* player = Tesker();
    // Cleared for whatever mode is entered, which is how the crosshair returns after the scope.
    // The scope case sets it again below.
    if (hud)
        hud->m_bCrosshairSuppressed = false;
    const int mode = GetCameraMode();
    switch (mode) {
    case eFirstPerson:
        if (player)
            player->OnFirstPersonModeEnter();
        ActivateCamera(eFirstPerson);
        break;
    case eScope:
        if (player)
            player->m_bVisible = false;
        // The scope must be picked from the right-hand weapon before ActivateCamera, which
        // activates and updates the scope behaviour straight away.
        if (m_pCameraScope)
            m_pCameraScope->SelectScope(player ? player->GetRHandItem() : nullptr);
        if (player)
            player->OnFirstPersonModeEnter();
        if (gui)
            gui->m_bMenuBlock = true;
        if (hud)
            hud->m_bCrosshairSuppressed = true;
        // Cancels a release still pending from an earlier scope or binocular view. Otherwise
        // FrameUpdate would lift the menu block set just above while the player is still looking
        // through the scope.
        m_fScopeLeftTime = -1.0f;
        ActivateOverlay(ZTK3OverlayCameraClass::eSniper);
        ActivateCamera(eScope);
        ZTK3CameraEventCameraClass::HideEventCamera();
        break;
    case eKeyhole:
    case eCloset:
        ActivateOverlay(mode == eKeyhole ? ZTK3OverlayCameraClass::eKeyhole : ZTK3OverlayCameraClass::eCloset);
        ActivateCamera(mode);
        break;
    case eDialog: {
        const float bar = LetterboxBar();
        if (ZCAMERA* camera = Camera()) {
            // The bar is a fraction of the screen height, taken off at the top and the bottom:
            // 0.122 leaves a picture 0.756 high, and 0.216 leaves 0.568.
            camera->SetViewport(0.0f, bar, 1.0f, 1.0f - 2.0f * bar);
        }
        ActivateCamera(eDialog);
        ZTK3CameraEventCameraClass::HideEventCamera();
        break;
    }
    case eBinocular:
        if (player)
            player->m_bVisible = false;
        if (player)
            player->OnFirstPersonModeEnter();
        m_fScopeLeftTime = -1.0f;
        if (gui) {
            gui->m_bMenuBlock = true;
            if (PcTuning()) {
                gui->Disable(false);
                // Remembers that the GUI was disabled here, so that leaving the mode enables it
                // again even if the tuning setting has been turned off meanwhile.
                ZTK3CameraBinocular::s_bGuiDisabledByBinoculars = true;
            }
        }
        ActivateOverlay(ZTK3OverlayCameraClass::eBinoculars);
        ActivateCamera(eBinocular);
        ZTK3CameraEventCameraClass::HideEventCamera();
        if (player) {
            // A restored game already holds the binoculars in the left hand.
            if (!SceneRestoringGame()) {
                // Looked up before the left hand is emptied, because binoculars that are not in
                // the inventory may be found only in that hand.
                ZItem* glasses = FindBinoculars(player);
                // The left hand's item is kept to be given back. Binoculars already there are
                // kept too, but stay shown: they are the view.
                if (ZItem* left = player->GetLHandItem()) {
                    if (left != glasses)
                        left->Hide(true);
                    m_rHiddenLHandItem = left->GetRef();
                }
                player->ForceLHandItem(nullptr, true);
                if (glasses) {
                    glasses->MakeActive();
                    player->ForceLHandItem(glasses, true);
                }
            }
            if (ZItem* right = player->GetRHandItem())
                right->Hide(true);
        }
        if (ZOSD* hud = ZOSD::Instance())
            hud->ShowWeaponDisplay(false);
        RestartUpperBody(player);
        break;
    default:
        ActivateCamera(mode);
        break;
    }
}

// Must run while the mode being left is still on top of the stack. It undoes the mode's side
// effects, then saves the outgoing view in m_OldCameraData before another behaviour moves the
// camera, and last tells the listener.
void ZTK3Camera::DeactivateCurrentCameraMode()
{
    ZTesker3* player = Tesker();
    const int mode = GetCameraMode();
    switch (mode) {
    case eFirstPerson:
        if (player)
            player->OnFirstPersonModeLeave();
        break;
    case eScope:
        DeactivateOverlay();
        if (player) {
            player->m_bVisible = true;
            if (ZItem* right = player->GetRHandItem())
                right->Hide(false);
            player->OnFirstPersonModeLeave();
        }
        // Starts the half-second delay after which FrameUpdate lifts the menu block.
        m_fScopeLeftTime = NowSeconds();
        ZTK3CameraEventCameraClass::ShowEventCamera();
        break;
    case eKeyhole:
        DeactivateOverlay();
        if (player)
            player->OnKeyholeLeave();
        break;
    case eCloset:
        DeactivateOverlay();
        if (player)
            player->OnHideClosetLeave();
        break;
    case ePositional:
        // The geom is taken off the camera's always-draw list before the pointer to it is dropped,
        // since afterwards nothing here could name it.
        if (auto* camera = dynamic_cast<ZCAMERA*>(m_pGeom); camera && m_pAlwaysDrawn && m_pAlwaysDrawn->m_pGeom)
            camera->RemoveAlwaysDrawGeom(m_pAlwaysDrawn->m_pGeom);
        m_pAlwaysDrawn = nullptr;
        m_lCameraBoneAnimValue = 0;
        break;
    case eDialog:
        if (ZOSD* hud = ZOSD::Instance())
            hud->ClearSubtitle();
        if (ZCAMERA* camera = Camera()) {
            camera->SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        }
        ZTK3CameraEventCameraClass::ShowEventCamera();
        break;
    case eBinocular:
        DeactivateOverlay();
        if (player) {
            player->m_bVisible = true;
            player->OnFirstPersonModeLeave();
        }
        m_fScopeLeftTime = NowSeconds();
        ZTK3CameraEventCameraClass::ShowEventCamera();
        if (player) {
            // The binoculars are put away while the hand still holds them; after
            // ForceLHandItem(nullptr) they could not be reached this way. The item kept on entry
            // is then resolved from its reference and returned, or the hand stays empty if it no
            // longer resolves to an item.
            if (ZItem* glasses = player->GetLHandItem())
                glasses->MakeInactive();
            player->ForceLHandItem(nullptr, true);
            ZGEOM* hidden = ZGEOM::RefToPtr(static_cast<unsigned long>(m_rHiddenLHandItem));
            if (hidden && hidden->IsA<ZItem>()) {
                static_cast<ZItem*>(hidden)->Hide(false);
                player->ForceLHandItem(static_cast<ZItem*>(hidden), true);
            }
            m_rHiddenLHandItem = 0;
            if (ZItem* right = player->GetRHandItem())
                right->Hide(false);
        }
        if (ZOSD* hud = ZOSD::Instance())
            hud->ShowWeaponDisplay(true);
        if (PcTuning() || ZTK3CameraBinocular::s_bGuiDisabledByBinoculars) {
            if (ZGui* gui = ZGui::Instance())
                gui->Enable();
            ZTK3CameraBinocular::s_bGuiDisabledByBinoculars = false;
        }
        RestartUpperBody(player);
        break;
    default:
        break;
    }
    SOldCameraData& old = m_OldCameraData;
    mreset(old.m_mMat);
    old.m_vPos[0] = old.m_vPos[1] = old.m_vPos[2] = 0.0f;
    if (ZCAMERA* camera = Camera())
        camera->GetRootTM(old.m_mMat, old.m_vPos);
    old.m_eCameraMode = mode;
    // Without a current behaviour the angles and pose offset keep the values of the previous mode
    // change, while the matrix, position and mode are still refreshed.
    if (m_pCurrentCamera) {
        old.m_fAngleYaw = m_pCurrentCamera->m_fAngleYaw;
        old.m_fAnglePitch = m_pCurrentCamera->m_fAnglePitch;
        old.m_fAngleRoll = m_pCurrentCamera->m_fAngleRoll;
        std::memcpy(old.m_vPoseOffset, m_pCurrentCamera->m_vPoseOffset, sizeof old.m_vPoseOffset);
    }
    CalcCameraCurrentLookAtPoint(old.m_vCurrentLookAtPoint);
    if (m_pModeExitListener) {
        // The listener gets the address of this local, so it must read the mode during the call
        // and not keep the pointer.
        int left = mode;
        m_pModeExitListener->SendCommand(m_pModeExitListener, m_msgCameraModeExit, &left);
    }
}

// The scope needs a right-hand weapon whose template has a "ZTK3WeaponScope" event, and the
// binoculars must be carried. Other modes are let through unchecked. PushCameraMode and
// SetCurrentCameraMode ask this before changing anything, so a refusal leaves the present mode
// running.
bool ZTK3Camera::CanEnterCameraMode(int mode)
{
    ZTesker3* player = Tesker();
    if (mode == eScope) {
        ZItem* right = player ? player->GetRHandItem() : nullptr;
        ZItemTemplate* weapon = right ? right->GetItemTemplate() : nullptr;
        if (!weapon || !weapon->FindEvent("ZTK3WeaponScope")) {
            SDL_Log("camera: scope refused, the right hand holds no weapon with a scope");
            return false;
        }
    } else if (mode == eBinocular) {
        const bool found = FindBinoculars(player) != nullptr;
        if (!found) {
            SDL_Log("camera: binoculars refused, the player carries none");
            return false;
        }
    }
    return true;
}

void ZTK3Camera::PushCameraMode(int mode)
{
    if (!CanEnterCameraMode(mode))
        return;
    DeactivateCurrentCameraMode();
    // Shifts from the far end so that no entry is overwritten before it is copied. The stack has a
    // fixed depth: when it is full, the oldest mode drops off.
    for (int i = kModes - 1; i > 0; --i)
        m_eCameraModeStack[i] = m_eCameraModeStack[i - 1];
    m_eCameraModeStack[0] = mode;
    ActivateCurrentCameraMode();
}

// With eKeep the top mode is popped whatever it is; with another value, only if that mode is on
// top, so a late request cannot end someone else's mode. The freed last slot is filled with eKeep.
// The mode uncovered is entered without CanEnterCameraMode.
void ZTK3Camera::PopCameraMode(int mode)
{
    if (mode != eKeep && GetCameraMode() != mode)
        return;
    // Whether the engine had the camera active before the pop (entering the next mode makes it
    // active again).
    const bool wasActive = m_bCamActive;
    DeactivateCurrentCameraMode();
    for (int i = 0; i + 1 < kModes; ++i)
        m_eCameraModeStack[i] = m_eCameraModeStack[i + 1];
    m_eCameraModeStack[kModes - 1] = eKeep;
    ActivateCurrentCameraMode();
    PlaceAfterPop(wasActive);
}

// Unlike FrameUpdate, this starts the behaviour from an identity matrix and the origin, not from
// the camera's last placement. That reset placement is also what the camera receives when the
// condition below fails.
void ZTK3Camera::PlaceAfterPop(bool wasActive)
{
    float mat[9], pos[3] = {};
    mreset(mat);
    if (wasActive && m_bCamActive && m_pCurrentCamera) {
        m_pCurrentCamera->UpdateCameraPosition(mat, pos);
        HandleRemoveActorsFromCameraView(pos);
    }
    if (ZCAMERA* camera = Camera())
        camera->SetRootTM(mat, pos);
}

// Replaces the top mode and keeps the stack's depth, so a later pop returns to the same mode as
// before. Setting the mode already in use leaves it and enters it again.
void ZTK3Camera::SetCurrentCameraMode(int mode)
{
    if (!CanEnterCameraMode(mode))
        return;
    DeactivateCurrentCameraMode();
    m_eCameraModeStack[0] = mode;
    ActivateCurrentCameraMode();
}

void ZTK3Camera::UpdateCameraPosition(float* mat, float* pos)
{
    if (!m_bCamActive || !m_pCurrentCamera)
        return;
    m_pCurrentCamera->UpdateCameraPosition(mat, pos);
    HandleRemoveActorsFromCameraView(pos);
}

// Saves the present field of view and sets the new one. From 60, pushing 30 and then 10 stores 60
// and 30, and two pops restore 30 and then 60. After a false return nothing was stored, so the
// caller must not pop, or it would take another caller's entry.
bool ZTK3Camera::PushCameraFov(float fov)
{
    ZCAMERA* camera = Camera();
    if (m_nFovs >= kFovs) {
        SDL_Log("camera: field of view stack full (%d), %g not pushed", kFovs, double(fov));
        return false;
    }
    // An entry is stored even without a camera, so that pushes and pops stay paired.
    m_afFovs[m_nFovs++] = camera ? camera->GetFOV() : 0.0f;
    if (camera)
        camera->SetFOV(fov);
    return true;
}

void ZTK3Camera::PopCameraFov()
{
    if (m_nFovs <= 0)
        return;
    const float fov = m_afFovs[--m_nFovs];
    if (ZCAMERA* camera = Camera())
        camera->SetFOV(fov);
}

bool ZTK3Camera::AddCameraCut(float key, int32_t kind)
{
    if (m_nCuts >= kCuts) {
        SDL_Log("camera: camera-bone animation has more than %d cuts, the cut at %g is dropped", kCuts,
                double(key));
        return false;
    }
    int at = 0;
    // Keeps the cuts in descending key order, so the earliest is at the end, where
    // StepPositionalCameraCut takes it off cheaply. Adding 30 to 50, 10 gives 50, 30, 10. An equal
    // key goes behind those already there and is therefore used first.
    while (at < m_nCuts && !(m_afCutKeys[at] < key))
        ++at;
    for (int i = m_nCuts; i > at; --i) {
        m_afCutKeys[i] = m_afCutKeys[i - 1];
        m_aCutKinds[i] = m_aCutKinds[i - 1];
    }
    m_afCutKeys[at] = key;
    m_aCutKinds[at] = kind;
    ++m_nCuts;
    return true;
}

// Takes at most one due cut per call, so two cuts passed in the same frame need two calls. With
// cuts at 50, 30, 10, frame 12 uses up the 10 and the next change comes at 30. Kind 7 turns
// following the bone on, another kind turns it off, and the answer holds between cuts.
bool ZTK3Camera::StepPositionalCameraCut(float frame)
{
    if (m_nCuts > 0 && m_afCutKeys[m_nCuts - 1] <= frame) {
        --m_nCuts;
        m_bPositionalFollowBone = m_aCutKinds[m_nCuts] == 7;
    }
    return m_bPositionalFollowBone;
}

void ZTK3Camera::InitializeCameraCutsFromCameraBoneAnim(const Animation::Header* header)
{
    // Cuts of the previous animation are dropped first, even when there is no header or no meta
    // keys. m_bPositionalFollowBone is not reset here. A negative key offset ends the work at this
    // point.
    m_nCuts = 0;
    Animation::Manager* manager = Animation::manager;
    if (!header || !manager || header->m_lMetaKeyOffset < 0)
        return;
    const uint32_t count = manager->GetMetaKeyDataLength(header->m_lMetaKeyOffset);
    const Animation::ZMetaKey* keys = manager->GetMetaKeyData(header->m_lMetaKeyOffset);
    for (uint32_t i = 0; keys && i < count; ++i) {
        // Of the meta keys only ids 7 and 8 are camera cuts. The id is stored as the cut's kind,
        // which StepPositionalCameraCut reads later.
        if (keys[i].m_lId == 7 || keys[i].m_lId == 8)
            AddCameraCut(float(keys[i].m_lFrame), int32_t(keys[i].m_lId));
    }
}

void ZTK3Camera::CalcCameraCurrentLookAtPoint(float* out)
{
    float mat[9], pos[3] = {};
    mreset(mat);
    if (ZCAMERA* camera = Camera())
        camera->GetRootTM(mat, pos);
    // The camera's z row, 10000 long.
    const float segment[3] = {mat[0] * 10000.0f, mat[1] * 10000.0f, mat[2] * 10000.0f};
    // The far end of the segment is the answer when there is no scene root or the line hits
    // nothing; a hit overwrites it below.
    for (int i = 0; i < 3; ++i)
        out[i] = pos[i] + segment[i];
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return;
    ZTesker3* player = Tesker();
    // The player's control word is zero during the line test and put back afterwards. A return
    // added between the two would leave it at zero.
    const uint32_t control = player ? player->m_pBaseGeom->m_lControl : 0;
    if (player)
        player->m_pBaseGeom->m_lControl = 0;
    COLI query;
    std::memcpy(query.m_vStart, pos, sizeof query.m_vStart);
    std::memcpy(query.m_vSegment, segment, sizeof query.m_vSegment);
    if (root->ChkLineColi(&query, 0, 255, -1, true, true))
        std::memcpy(out, query.m_vHit, 3 * sizeof(float));
    if (player)
        player->m_pBaseGeom->m_lControl = control;
}

// Inside means from 0 to 200 above the actor's root, both ends included, and less than 30 away by
// vdist2d. A camera 150 up and 20 aside is inside; one below the root, or exactly 30 aside, is
// not.
bool ZTK3Camera::IsInsideActor(const float* actorRoot, const float* cameraPos)
{
    const float dy = cameraPos[1] - actorRoot[1];
    return dy >= 0.0f && dy <= 200.0f && vdist2d(actorRoot, cameraPos) < 30.0f;
}

void ZTK3Camera::HandleRemoveActorsFromCameraView(const float* cameraPos)
{
    // The boned geoms drawn this frame (at most 128); without a draw system none is seen.
    auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance());
    if (!draw)
        return;
    ZBaseGeom* drawn[128];
    const uint32_t n = draw->GetVisibleBoneObjects(drawn, 128);
    // The second bound protects the array in case the returned count is larger than the 128
    // entries it can hold.
    for (uint32_t i = 0; i < n && i < 128; ++i) {
        ZGEOM* geom = drawn[i] ? drawn[i]->m_pGeom : nullptr;
        if (!geom || !geom->IsA<ZTK3Actor>())
            continue;
        float mat[9], at[3];
        geom->GetRootTM(mat, at);
        // Written both ways, so the flag clears once the camera has moved out. An actor that is
        // not in this frame's list keeps its former value.
        static_cast<ZTK3Actor*>(geom)->m_bInsideCamera = IsInsideActor(at, cameraPos);
    }
}

// This and the calls that follow pass their value on to the behaviour concerned, whether or not it
// is the current one. Before the behaviours exist, or after End has deleted them, the value is
// dropped.
void ZTK3Camera::PushDesiredFocalDistPrc(float f)
{
    if (m_pCameraConsole)
        m_pCameraConsole->PushDesiredFocalDistPrc(f);
}
void ZTK3Camera::PopDesiredFocalDistPrc()
{
    if (m_pCameraConsole)
        m_pCameraConsole->PopDesiredFocalDistPrc();
}
void ZTK3Camera::PushDesiredCameraDist(float d)
{
    if (m_pCameraConsole)
        m_pCameraConsole->PushDesiredCameraDist(d);
}
void ZTK3Camera::PopDesiredCameraDist()
{
    if (m_pCameraConsole)
        m_pCameraConsole->PopDesiredCameraDist();
}
void ZTK3Camera::SetVerticalSpringActive(bool on)
{
    if (m_pCameraConsole)
        m_pCameraConsole->m_bVerticalSpringActive = on;
}
void ZTK3Camera::BumpPerturbationValue(float x)
{
    if (m_pCameraScope)
        m_pCameraScope->BumpPerturbationValue(x);
}
void ZTK3Camera::SetObservationMatPos(const float* mat, const float* pos)
{
    if (m_pCameraObservation)
        m_pCameraObservation->SetObservationMatPos(mat, pos);
}

// The overlay takes over the camera's present viewport before it is switched on, so that both
// cover the same part of the screen. A viewport changed later is not passed on from here.
void ZTK3Camera::ActivateOverlay(int type)
{
    ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance();
    if (!overlay)
        return;
    if (ZCAMERA* camera = Camera()) {
        float viewport[4];
        camera->GetViewport(viewport);
        overlay->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    overlay->ActivateOverlay(type, nullptr);
}

void ZTK3Camera::DeactivateOverlay()
{
    ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance();
    if (!overlay)
        return;
    overlay->DeactivateCam();
    overlay->DeactivateOverlay(nullptr);
}

void ZTK3Camera::BumpOverlayFire()
{
    if (ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance())
        overlay->BumpDistanceToOverlay(25.0f);
}

// Answers 0 outside scope mode, even if the overlay still has a sniper group. The setter below
// likewise ignores calls made in another mode.
unsigned long ZTK3Camera::GetCurrentSniperOverlay()
{
    ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance();
    return overlay && GetCameraMode() == eScope ? overlay->GetCurrentSniperOverlay() : 0;
}

void ZTK3Camera::SetCurrentSniperOverlay(unsigned long group)
{
    ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance();
    if (overlay && GetCameraMode() == eScope)
        overlay->SetCurrentSniperOverlay(group);
}
