// ZTK3CameraEventCameraClass: the player's picture-in-picture event camera. For now only its
// hide and show steps (a count of hide requests still standing); its shots are not here yet.
#pragma once

class ZTK3CameraEventCameraClass {
public:
    // One step of hiding and of showing the event camera; it shows while no hide stands.
    static void HideEventCamera() { ++m_iHidden; }
    static void ShowEventCamera()
    {
        if (m_iHidden > 0)
            --m_iHidden;
    }
    static bool IsHidden() { return m_iHidden > 0; }

    static int m_iHidden;
};
