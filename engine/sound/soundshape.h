// What the sound splines and volumetric sources share: the stereo head model (the level
// difference between the ears by the angle to the listener's x axis), the power sum of two
// levels given in decibels of attenuation, and the listener they measure against.
#pragma once

class ZGEOM;

namespace Audio {

// Entry i: 10·log10(1 + 10^(-i/50)), the gain of adding a second source 0.2·i dB weaker.
extern const float SOURCE_SUMMATION[76];

// Piecewise linear from -10 at 0 to +10 at pi; 0 outside 0..pi.
float StereoHeadModel(float angle);
// e := e ⊕ x, both attenuations in dB.
void LevelSum(float& e, float x);
// The player listener, or the camera listener when there is no player listener or the camera
// is a free camera; null without either.
ZGEOM* ShapeListener();

}  // namespace Audio
