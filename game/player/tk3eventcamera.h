// ZTK3CameraEventCameraClass: the player's picture-in-picture event camera. For now only its
// hide and show steps (a count of hide requests still standing) and one running event at a time
// that runs until it is popped or, for the kinds that end by themselves, until its time is up
// (bombs after 4 s, falls and security cameras after 10 s of game time); its shots, its stack of
// events and its refusals are not here yet.
#pragma once

class ZTK3CameraEventCameraClass {
public:
    // Event kinds.
    enum : int { kEventBomb = 8, kEventActorFall = 9, kEventSecurityCamera = 10 };

    // One step of hiding and of showing the event camera; it shows while no hide stands.
    static void HideEventCamera() { ++m_iHidden; }
    static void ShowEventCamera()
    {
        if (m_iHidden > 0)
            --m_iHidden;
    }
    static bool IsHidden() { return m_iHidden > 0; }

    // Starts an event of a type for a geom (a camera head); its handle, 0 when one runs.
    static int PushEvent(unsigned long geom, int type);
    // Ends the event of that handle, when it still runs.
    static void PopEvent(int handle)
    {
        if (handle != 0 && handle == m_iRunning)
            m_iRunning = 0;
    }
    // The running event of that handle shows from another geom from now on.
    static void ModifyCameraPosAttachGeom(int handle, unsigned long geom)
    {
        if (handle != 0 && handle == m_iRunning)
            m_rRunningGeom = geom;
    }
    // Whether an event runs; one whose time is up ends here.
    static bool IsEventCameraRunning();
    // How long an event of a type shows before it ends by itself, in game seconds; 0 when it
    // runs until popped.
    static float Duration(int type);

    static int m_iHidden;
    static int m_iRunning;
    static int m_iLastHandle;
    static int m_iRunningType;
    static unsigned long m_rRunningGeom;
    // Game seconds at which the running event ends by itself; 0 when it does not.
    static float m_fDeactivateTime;
};
