// Root motion for the movement modes: samples of an animation's ground bone turned into the
// body's own step, and the ground link's step of this frame scaled to the mode's time.
#include "engine/actors/movementbase.h"

#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cstring>

// Turns the motion of an animation's ground bone into movement of the body. One path keeps a
// stored sample of matrix, position and time: it is set here first, and GetAnimGroundMovement then
// measures the change from it, applies that to the body and stores the new sample. The other path
// takes the owner's finished step for the frame and scales it to the mode's own time. Without a
// header or an owner a sample is identity and zero.
void ZMovementBase::InitAnimGroundMovement(Animation::Header* header, float time)
{
    if (header && m_pOwner) {
        m_pOwner->GetGroundBoneAnimMatPos(m_GroundMatrix, m_vGroundPosition, header, time, false);
    } else {
        mreset(m_GroundMatrix);
        m_vGroundPosition[0] = m_vGroundPosition[1] = m_vGroundPosition[2] = 0.0f;
    }
    m_fGroundTime = time;
}

// A switch of animation or a jump in time needs InitAnimGroundMovement first, or the difference of
// two unrelated samples becomes a step. newMat must not share storage with mat, which is read
// again after newMat is written.
void ZMovementBase::GetAnimGroundMovement(Animation::Header* header, float time, const float* mat, const float* pos,
                                          float* newMat, float* newPos, float* delta, bool)
{
    float sampleMat[9], samplePos[3];
    if (header && m_pOwner) {
        m_pOwner->GetGroundBoneAnimMatPos(sampleMat, samplePos, header, time, false);
    } else {
        mreset(sampleMat);
        samplePos[0] = samplePos[1] = samplePos[2] = 0.0f;
    }
    // The change since the stored sample, in the stored sample's frame, then in the body's.
    float change[9];
    mmtmul(change, sampleMat, m_GroundMatrix);
    mmmul(newMat, change, mat);
    float moved[3] = {samplePos[0] - m_vGroundPosition[0], samplePos[1] - m_vGroundPosition[1],
                      samplePos[2] - m_vGroundPosition[2]};
    vmtmul(moved, m_GroundMatrix);
    vmmul(moved, mat);
    for (int i = 0; i < 3; ++i) {
        newPos[i] = pos[i] + moved[i];
        if (delta)
            delta[i] = newPos[i] - pos[i];
    }
    std::memcpy(m_GroundMatrix, sampleMat, sizeof sampleMat);
    std::memcpy(m_vGroundPosition, samplePos, sizeof samplePos);
    m_fGroundTime = time;
}

void ZMovementBase::GetActiveAnimMovement(const float* mat, const float* pos, float* newMat, float* newPos)
{
    float stepMat[9], stepPos[3];
    if (!m_pOwner || !m_pOwner->GetActiveAnimMovement(stepMat, stepPos)) {
        std::memcpy(newMat, mat, 9 * sizeof(float));
        std::memcpy(newPos, pos, 3 * sizeof(float));
        return;
    }
    const float frame = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    const float own = m_fDeltaTimeOverride != 0.0f ? m_fDeltaTimeOverride : frame;
    // A frame time of 0.04 with an override of 0.02 gives 0.5, half the step. An override of 0
    // counts as none, and a zero frame time gives 1 instead of a division by zero.
    const float scale = frame != 0.0f ? own / frame : 1.0f;
    if (scale != 1.0f) {
        float identity[9];
        mreset(identity);
        for (int i = 0; i < 9; ++i)
            stepMat[i] = identity[i] + (stepMat[i] - identity[i]) * scale;
        vscalar(stepPos, scale);
    }
    mmmul(newMat, stepMat, mat);
    vmmul(stepPos, mat);
    for (int i = 0; i < 3; ++i)
        newPos[i] = pos[i] + stepPos[i];
}
