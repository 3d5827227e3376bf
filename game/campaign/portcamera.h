// What the renderer's views ask the gameplay layer about cameras.
#pragma once

class ZCAMERA;

// True for an overlay camera that covers the picture while the widened view is on. Overlay
// states are not kept yet: always false.
bool PortOverlayCoversPicture(ZCAMERA* camera);
// The field of view to use for a camera: for the game's main perspective camera the tangent of
// its half scaled by the mods' factor (at most 3 radians), then the mods' camera override; any
// other camera keeps `fov`. Every main camera counts as the player's (there is no player camera
// yet), and the setting and wide-screen scales are not applied yet.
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
