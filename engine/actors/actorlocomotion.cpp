// The actor's locomotion step. No move set drives the body yet: on screen the body is placed on
// the boid's tracker, off screen it keeps its place until the next on-screen step.
#include "engine/actors/actor.h"

void ZActor::LocoFromMotion(const float*, const float*, const float* pos, float* out, bool, float)
{
    if (!pos) return;
    if (out) {
        out[0] = pos[0];
        out[1] = pos[1];
        out[2] = pos[2];
    }
    SetActorWorldPosition(pos);
}

void ZActor::LocoFromMotionOffScreen(float) {}
void ZActor::RestartLocomotionSystem() {}
void ZActor::ResetLocomotionSystem() {}
void ZActor::ResetCurrentAnimation() {}
