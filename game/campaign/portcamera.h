// What the renderer's views ask the gameplay layer about cameras.
#pragma once

#include <bit>
#include <cstdint>

class ZCAMERA;

// True on a widescreen picture for the overlay camera while it shows the binoculars, a keyhole or
// a closet, or the scope unless the scene centres it ("USECENTER"): the desktop view then fills
// the picture's sides beside the central 4:3 area with black.
bool PortOverlayCoversPicture(ZCAMERA* camera);
// The "field_of_view" setting that keeps the console's view, and the half-angle (radians) of the
// console camera's field of view: 0.72309 as the console stores it, the single-precision word
// 0x3F391C6C (one unit below the float nearest to 0.72309).
constexpr int32_t kPortConsoleFieldOfView = 83;
constexpr float kPortConsoleHalfAngle = std::bit_cast<float>(0x3F391C6Cu);
constexpr float kPortDegreesToRadians = 0.017453292f;
// The field of view (radians) `fov` widened for a setting in degrees and the mods' scale: its
// half's tangent times modScale * tan(setting / 2) / tan(console half-angle), at most 3 radians;
// `fov` unchanged for 83 and a scale of 1.
float PortFieldOfViewScaled(float fov, int32_t setting, float modScale);
// Whether the camera is the player's game camera in its console or first-person mode, outside a
// cut sequence.
bool PortCameraIsPlayersView(const ZCAMERA* camera);
// The field of view to use for a camera: for the game's main perspective camera while it is the
// player's view, PortFieldOfViewScaled with the setting and the mods' scale; then, for every
// main perspective camera, the mods' camera override. Any other camera keeps `fov`.
float PortCameraFieldOfView(const ZCAMERA* camera, float fov);
// The mouse's look in controller mode: the look axes times the mouse speed (negated where the
// axis is inverted), horizontal x 0.05 (x 0.18 and the scope's factor when `zoom` is set),
// vertical x 0.05 (and the scope's factor when zoomed).
void PortMouseLook(bool zoom, float* out);
// The right stick's look speeds, horizontal and vertical: the mouse speed, negated where the
// axis is inverted.
void PortLookSpeed(float* out);
// The scope's factor on look input, 1 when out of range.
float PortZoomInputScale();
