// What the renderer's views ask the gameplay layer about cameras.
#pragma once

class ZCAMERA;

// True for an overlay camera that covers the picture while the widened view is on. Overlay
// states are not kept yet: always false.
bool PortOverlayCoversPicture(ZCAMERA* camera);
// The field of view to use for a camera. The setting, wide-screen and mod scales are not
// applied yet: the camera's own.
float PortCameraFieldOfView(const ZCAMERA* camera, float fov);
