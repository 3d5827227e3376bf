// The camera's dialogue and positional calls: who the dialogue camera frames, which actor's
// animation the positional camera follows, and where a scripted positional camera stands.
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

void ZTK3Camera::SetAndActivatePositionalCamera(const float* position, const float* focus)
{
    SetPositionalCameraPos(position, focus);
    PushCameraMode(ePositional);
}

void ZTK3Camera::SetPositionalCameraPos(const float* position, const float* focus)
{
    for (int k = 0; k < 3; ++k) {
        m_vPositionalPos[k] = position[k];
        m_vPositionalFocus[k] = focus[k];
    }
}
