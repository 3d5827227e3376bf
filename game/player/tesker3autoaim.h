// ZTesker3AutoAim: the player's pick of the character his weapon is pulled towards, once a
// frame: among the drawn bone objects (at most 128) the game actor flagged as an auto-aim target
// nearest the screen centre, within the window |x| <= 40, |y| <= 80, in front of the player's
// view, within 4000 and seen from the camera. A candidate costs a ray only when it would
// improve the pick; among equals the last one tested wins. Set up with the player's class
// initialisation (the tracked link objects, the camera); not saved.
#pragma once

#include <cstdint>

class ZBaseGeom;
class ZGEOM;
class ZLIST;
class ZTesker3;

class ZTesker3AutoAim {
public:
    static constexpr uint32_t kMaxCandidates = 128;

    // Takes the engine's list of tracked link objects and the current camera.
    void Init();
    // Picks afresh from the bone objects the draw module drew this frame (while the tracked
    // list exists).
    void Update();
    // The pick from a given list of drawn bone objects (what Update does with the draw
    // module's; at most kMaxCandidates are looked at).
    void UpdateFrom(ZBaseGeom* const* drawn, uint32_t count);
    ZBaseGeom* GetAimTarget() const { return m_pAimTarget; }

    static bool IsCoordInBounds(const float* xy);
    // The geom's bound centre on the screen of the current camera, and its distance from it;
    // false behind the camera.
    bool GetScreenCoord(ZGEOM* geom, float* out);
    void CheckSetAsTarget(ZBaseGeom* geom, float (&screen)[3]);
    bool CheckLOS(ZBaseGeom* geom, float (&screen)[3]);
    // Whether a drawn object may be picked at all (an actor flagged as a target, alive, human,
    // not the player nor his hostage).
    static bool IsCandidate(ZBaseGeom* geom, ZTesker3* player);
    // Once a frame for a player who turned auto aim off while the aim-assist mod aims for him:
    // true when this pick was already made in `frame`, else notes it. Init forgets the note (a
    // restarted scene counts its frames from the start again).
    bool UpdatedInFrame(uint32_t frame);
    static const ZTesker3AutoAim* s_pLastUpdated;
    static uint32_t s_lLastFrame;
    // Rays cast by CheckLOS since the counter was last cleared (what the pick costs).
    static uint32_t s_lRays;

    ZLIST* m_pTracked = nullptr;
    ZGEOM* m_pCamera = nullptr;
    ZBaseGeom* m_pAimTarget = nullptr;
    float m_fBestDistance = 0.0f;
    float m_vTargetScreen[3] = {};
};
