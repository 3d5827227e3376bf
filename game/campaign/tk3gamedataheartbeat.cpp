// The pad's heartbeat: two beats a period, a weak one and a stronger one, whose period shortens
// as the HUD's tension rises and whose strength decays after a jump of the tension.
#include "game/campaign/tk3gamedata.h"

#include "engine/foundation/sysinterface.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"

void HeartbeatStep(SHeartbeat& beat, float tension, float tensionJump, float frameTime, float* weak, float* strong)
{
    if (tensionJump > 10.0f)
        beat.m_fLevel = 1.0f;
    float s = beat.m_fLevel > beat.m_fRequest ? beat.m_fLevel : beat.m_fRequest;
    if (s > 1.0f)
        s = 1.0f;
    float strength = 0.0f;
    if (s > 0.0f) {
        const float p = beat.m_fPhase;
        const float factor = p <= 0.075f ? 0.5f : (p >= 0.2f && p <= 0.275f) ? 0.7f : 0.0f;
        strength = s * factor;
    }
    *weak = strength;
    *strong = tensionJump > 10.0f ? 1.0f : 0.0f;
    beat.m_fPhase += frameTime;
    const float period = 2.0f / (1.0f + 0.02f * tension);
    if (period < beat.m_fPhase)
        beat.m_fPhase = 0.0f;
    if (beat.m_fLevel > 0.0f) {
        beat.m_fLevel -= 0.03f * frameTime;
        if (beat.m_fLevel < 0.0f)
            beat.m_fLevel = 0.0f;
    }
    beat.m_fRequest = 0.0f;
}

void ZTK3GameData::UpdateHeartbeat()
{
    const float frameTime = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    float weak = 0.0f, strong = 0.0f;
    HeartbeatStep(m_Heartbeat, m_fTension, m_fTensionJump, frameTime, &weak, &strong);
    ZSysInput* input = SysInput::instance;
    if (ZInputDevice* pad = input ? input->GetPrimaryDevicePtr(SysInput::eGameController) : nullptr) {
        pad->RumbleSetPitch(0, weak);
        pad->RumbleSetPitch(1, strong);
    }
}
