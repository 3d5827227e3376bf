// The camera's dialogue and camera-bone calls: who the dialogue camera frames, and which
// actor's animation the positional camera follows.
#include "engine/scene/geom.h"
#include "game/player/cameras/tk3camera.h"

void ZTK3Camera::SetupDialogCam(ZGEOM* listener, ZGEOM* speaker)
{
    m_rDialogListener = listener ? listener->GetRef() : 0;
    m_rDialogSpeaker = speaker ? speaker->GetRef() : 0;
}

void ZTK3Camera::SwitchDialogCam()
{
    const unsigned long listener = m_rDialogListener;
    m_rDialogListener = static_cast<unsigned long>(m_rDialogSpeaker);
    m_rDialogSpeaker = listener;
}

void ZTK3Camera::SetAndActivatePositionalCameraFollowCameraBone(ZGEOM* actor, uint32_t animationId)
{
    m_rCameraBoneActor = actor ? actor->GetRef() : 0;
    m_lCameraBoneAnimValue = animationId;
    PushCameraMode(ePositional);
}
