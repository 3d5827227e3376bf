// ZTesker3AutoAim: the player's pick of the character his weapon is pulled towards. So far its
// fields and life cycle: set up with the player's class initialisation (the tracked link
// objects, the camera), and an update that starts each pick afresh; the candidates' tests and the choice are
// not here yet, so it picks no one.
#pragma once

class ZBaseGeom;
class ZGEOM;
class ZLIST;

class ZTesker3AutoAim {
public:
    // Takes the engine's list of tracked link objects and the current camera.
    void Init();
    // Clears the last pick (while the tracked list exists).
    void Update();
    ZBaseGeom* GetAimTarget() const { return m_pAimTarget; }

    ZLIST* m_pTracked = nullptr;
    ZGEOM* m_pCamera = nullptr;
    ZBaseGeom* m_pAimTarget = nullptr;
    float m_fBestDistance = 0.0f;
    float m_vTargetScreen[3] = {};
};
