/*
 * Poses one body's bones by running the model's layer, easing and pose steps in a fixed order,
 * then builds the matrices from the result.
 */
#include "host/gpu/bodyorder.h"

#include <cstring>

void BodyOrderAnimate(SBodyAnimation& body, Animation::Manager* manager, float dt)
{
    Animation::Model* model = body.m_pModel;
    if (!model || !body.m_pBones || model->m_nBones <= 0)
        return;
    if (body.m_bAnimate) {
        model->PrepareAnim();
        if (model->m_nBones > 50 && model->m_pPoseWeights)
            model->BlendOutPoseWeights(dt);
        std::memcpy(body.m_pBones[0].m_Quat, body.m_afRootQuat, sizeof body.m_afRootQuat);
        std::memcpy(body.m_pBones[0].m_Pos, body.m_afRootPos, sizeof body.m_afRootPos);
        model->AnimateState(manager, dt);
        if (body.m_bPlayer) {
            model->Bank(dt);
            model->LookAt(body.m_pBones, manager, dt);
        }
        model->StateFit(body.m_pBones);
        model->AnimateQuats(manager);
        model->BlendQuats(dt);
        // This limit is higher than the one for the fade above: a 55-bone model fades its weights
        // but gets no poses.
        if (model->m_nBones > 60 && model->m_pPoseWeights)
            model->PoseRotationAndTranslation();
    }
    // Runs for bodies with m_bAnimate off too, so their matrices follow the bones as they stand.
    model->ModelSpaceBones();
}
