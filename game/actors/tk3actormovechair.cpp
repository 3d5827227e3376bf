// A game actor pulling a chair out or pushing it back: the chair keeps its offset from the
// actor's root point while the animation plays and, when pulled back in, goes home at its end.
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"

namespace {

void RootPosition(const ZTK3Actor* actor, float* position)
{
    float matrix[9];
    actor->GetActorRootTM(matrix, position);
}

}  // namespace

ZTK3ActorMoveChair::ZTK3ActorMoveChair(ZTK3Actor* actor) : ZLnkAction(kTK3ActionMoveChair), m_pGeom(actor) {}

bool ZTK3ActorMoveChair::Execute()
{
    if (!m_pGeom || !m_pChair || !m_pAnim)
        return false;
    float actorPos[3], chairMat[9], chairPos[3];
    RootPosition(m_pGeom, actorPos);
    m_pChair->GetRootTM(chairMat, chairPos);
    for (int i = 0; i < 3; ++i)
        m_vPosOffset[i] = chairPos[i] - actorPos[i];
    Animation::ActiveAnimation* layer = m_pGeom->ActivateAnim(m_pAnim, 1u);
    if (!layer)
        return false;
    const float last = m_pAnim->m_sFrames > 0 ? float(m_pAnim->m_sFrames - 1) : 0.0f;
    layer->AddCallBackAlways(last, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
    return true;
}

bool ZTK3ActorMoveChair::Update()
{
    if (m_pGeom && m_pChair) {
        float at[3];
        RootPosition(m_pGeom, at);
        for (int i = 0; i < 3; ++i)
            at[i] += m_vPosOffset[i];
        m_pChair->SetWorldPosition(at);
    }
    return true;
}

bool ZTK3ActorMoveChair::CallBack()
{
    if (m_bReset && m_pChair)
        m_pChair->SetWorldPosition(m_vChairResetPos);
    if (m_pGeom)
        ScriptSendCommand(m_pGeom, kTK3MsgActionAnimFinished, nullptr);
    return false;
}
