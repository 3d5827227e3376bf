// ZTK3CameraEventCameraClass: the player's picture-in-picture event camera. For now only its
// hide and show steps (a count of hide requests still standing) and one running event at a time
// that runs until it is popped; its shots and their end by time are not here yet.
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

    // Starts an event of a type for a geom (a camera head); its handle, 0 when one runs.
    static int PushEvent(int type, unsigned long geom)
    {
        if (m_iRunning)
            return 0;
        m_iRunning = ++m_iLastHandle;
        m_iRunningType = type;
        m_rRunningGeom = geom;
        return m_iRunning;
    }
    // Ends the event of that handle, when it still runs.
    static void PopEvent(int handle)
    {
        if (handle != 0 && handle == m_iRunning)
            m_iRunning = 0;
    }
    static bool IsEventCameraRunning() { return m_iRunning != 0; }

    static int m_iHidden;
    static int m_iRunning;
    static int m_iLastHandle;
    static int m_iRunningType;
    static unsigned long m_rRunningGeom;
};
