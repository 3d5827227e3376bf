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
// The mouse's look in controller mode, scaled by the scope's zoom factor when `zoom` is set (the
// desktop's own look settings are not applied yet: the mouse speed and invert switches only).
void PortMouseLook(bool zoom, float* out);
// The right stick's look speeds, horizontal and vertical (no desktop setting yet: 1 and 1).
void PortLookSpeed(float* out);
// The scope's factor on look input, 1 when out of range.
float PortZoomInputScale();
