// The camera's dialogue and positional calls: who the dialogue camera frames, which actor's
// animation the positional camera follows, and where a scripted positional camera stands.
#include "engine/actors/lnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camerapositional.h"
#include "game/player/cameras/tk3cameradialogview.h"

// The listener is handed on as speaker A and the speaker as speaker B, so the dialogue camera
// first shows the listener's side. A null actor is stored as reference 0. No camera mode is pushed
// here.
void ZTK3Camera::SetupDialogCam(ZGEOM* listener, ZGEOM* speaker)
{
    m_rDialogListener = listener ? listener->GetRef() : 0;
    m_rDialogSpeaker = speaker ? speaker->GetRef() : 0;
    if (auto* dialog = dynamic_cast<ZTK3CameraDialog*>(m_pCameraDialog))
        dialog->Setup(m_rDialogListener, m_rDialogSpeaker);
}

// The pair is held twice, here and in the dialogue camera. Both copies are swapped in the same
// call so that they keep the same order, and the poses are worked out again.
void ZTK3Camera::SwitchDialogCam()
{
    const unsigned long listener = m_rDialogListener;
    m_rDialogListener = static_cast<unsigned long>(m_rDialogSpeaker);
    m_rDialogSpeaker = listener;
    if (auto* dialog = dynamic_cast<ZTK3CameraDialog*>(m_pCameraDialog))
        dialog->Switch(true);
}

void ZTK3Camera::SetAndActivatePositionalCameraFollowCameraBone(ZGEOM* actor, uint32_t animationId)
{
    m_rCameraBoneActor = actor ? actor->GetRef() : 0;
    auto* positional = dynamic_cast<ZTK3CameraPositional*>(m_pCameraPositional);
    auto* body = actor ? dynamic_cast<ZLNKOBJ*>(actor) : nullptr;
    // Without a ZLNKOBJ body there is no animation to look up, so the positional mode starts with
    // just the animation value and the actor's reference.
    if (!body || !positional) {
        m_lCameraBoneAnimValue = animationId;
        if (positional)
            positional->m_rPositionGeom = actor ? actor->GetRef() : 0;
        PushCameraMode(ePositional);
        return;
    }
    m_lCameraBoneAnimValue = 0;
    Animation::ActiveAnimation* animation = body->GetActiveAnimation(int32_t(animationId));
    InitializeCameraCutsFromCameraBoneAnim(animation ? animation->header : nullptr);
    m_bPositionalFollowBone = false;
    // The geom is set before the push, so it is in place while the mode changes, and again
    // afterwards, so this value stands whatever the push did.
    positional->m_rPositionGeom = actor->GetRef();
    PushCameraMode(ePositional);
    positional->m_rPositionGeom = actor->GetRef();
    positional->m_iBoneIndex = ZTK3CameraPositional::kCameraBone;
    positional->m_iAnimationId = int32_t(animationId);
    positional->m_bFollowBone = false;
    m_lCameraBoneAnimValue = animationId;
    // The body is drawn even where the camera's view would leave it out.
    m_pAlwaysDrawn = actor->m_pBaseGeom;
    if (auto* camera = dynamic_cast<ZCAMERA*>(m_pGeom))
        camera->AddAlwaysDrawGeom(actor);
}

void ZTK3Camera::SetAndActivatePositionalCamera(const float* position, const float* focus)
{
    // Written on both sides of the push for the same reason: the mode starts with these points and
    // ends up with them.
    SetPositionalCameraPos(position, focus);
    PushCameraMode(ePositional);
    SetPositionalCameraPos(position, focus);
}

void ZTK3Camera::SetPositionalCameraPos(const float* position, const float* focus)
{
    // The controller keeps its own copy, which is filled even when there is no positional camera.
    for (int k = 0; k < 3; ++k) {
        m_vPositionalPos[k] = position[k];
        m_vPositionalFocus[k] = focus[k];
    }
    if (auto* positional = dynamic_cast<ZTK3CameraPositional*>(m_pCameraPositional)) {
        for (int k = 0; k < 3; ++k) {
            positional->m_vPositionPoint[k] = position[k];
            positional->m_vFocusPoint[k] = focus[k];
        }
    }
}
