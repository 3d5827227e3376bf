// Turning helpers of the locomotion: the turn step towards a direction, and directions in the
// actor's own frame. Directions are (x, z) pairs in the ground plane.
#pragma once

class ZActor;

// The signed angle from `forward` to `dir` (the sign from `dir` against the perpendicular
// (z, -x) of `forward`), clamped to +- max(|angle| x rate x 0.6, 2.5) x dt.
float turnTowardsRelative(const float* forward, const float* dir, float rate, float dt);
// `dir` in the frame of `forward`: x along the perpendicular (z, -x), y along `forward`,
// normalised ((0, 0) for a zero direction).
void GetV2DirRelativeToActorDir(const float* forward, const float* dir, float* out);
void GetV2DirRelativeToActorDir(const ZActor* actor, const float* dir, float* out);
// The signed angle of a relative direction (x, y) from straight ahead (0, 1).
float RelativeDirAngle(const float* rel);
// `forward` turned by `angle` the way the body turns.
void RotateDir2D(const float* forward, float angle, float* out);
// Moves `value` towards `target` by at most `step`; true once it is there.
bool PullToValue(float& value, float target, float step);
bool PullToValue(float& value, int target, float step);
// The length of a vector in the x-z plane.
float vlenXZ(const float* v);
