// The animation steps the renderer's bone update runs for one rendered body, in their fixed
// order. The bone modifiers' own steps (their animations before, global inverse kinematics
// after) are not run yet.
#pragma once

#include "engine/animphys/animmodel.h"

struct SBodyAnimation {
    Animation::Model* m_pModel = nullptr;
    ZBoneQuat* m_pBones = nullptr;
    float m_afRootQuat[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the body's root transform, into bone 0
    float m_afRootPos[3] = {0.0f, 0.0f, 0.0f};
    bool m_bPlayer = false;   // leans into turns and looks at things
    bool m_bAnimate = true;   // false for bodies whose bone modifiers stop animation (ragdolls)
};

// Order: layer order list; pose weights fade (more than 50 bones); root into bone 0; state
// layers; Bank and LookAt (player); StateFit; quaternion layers; easing; poses (more than 60
// bones); parent matrices.
void BodyOrderAnimate(SBodyAnimation& body, Animation::Manager* manager, float dt);
