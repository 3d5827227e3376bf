// ZTK3LevelControlM11: the dancing-club mission's level control. How it finds the level's crowd
// (the scene value "rCrowd", read at the level's second start stage), and the state its scripts
// set: three item-collision checks against the arranger and the angel, the projector, the
// karaoke's start, the crowd's frame update; a thrown knife (not yet: the collision checks' and
// the projector's frame work, the karaoke's start).
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZHFlowM11;
class ZTK3Actor;

class ZTK3LevelControlM11 : public ZTK3LevelControl {
public:
    static constexpr int kColiChecks = 3;
    struct SColiCheck {
        unsigned long m_rItem = 0;
        ZTK3Actor* m_pActor = nullptr;  // as m_pArranger: only compared
        float m_fDistance = 0.0f;
    };

    // The base start, the campaign's single-scene run (when no game is in progress) and the
    // current level M11; the scene value "CutDeathM11" := the own geom's ref; the escape cut's
    // message id.
    void Init() override;
    // The base stage, then m_rCrowd := the scene value "rCrowd" (0 when absent).
    void Init2() override;
    // The crowd m_rCrowd names when it is the dancing crowd, else null.
    ZHFlowM11* GetCrowd() const;

    // The pair goes into the first free slot; nothing when all are taken, the item is 0 or the
    // distance is 0.
    void AddItemForColiCheck(unsigned long item, ZTK3Actor* actor, float distance);
    void RemoveItemForColiCheck(unsigned long item);
    // The check of the arranger or the angel on or off; other actors change nothing.
    void ActivateColiForActor(ZTK3Actor* actor);
    void DeActivateColiForActor(ZTK3Actor* actor);
    // A knife of a game actor flies at the point 100 units above the player's root point and
    // leaves the actor's hand.
    void ThrowKnife(unsigned long knife);
    void StartProjector(bool on) { m_bProjectorRunning = on; }
    // Takes the geom out of the level's water box (the one it is in).
    void RemoveFromWaterBox(unsigned long geom);
    // Game seconds since the karaoke started; 0 before.
    float KarokeTimePlayed() const;
    // The crowd's class frame update off (true) or on.
    void DisableCrowdFrameupdate(bool off);

    unsigned long m_rCrowd = 0;
    // "evM11_EscapeCutEnd"'s id in this run (set by Init, not saved).
    unsigned short m_msgEscapeCutEnd = 0;
    ZTK3Actor* m_pArranger = nullptr;
    ZTK3Actor* m_pAngel = nullptr;  // with m_pArranger: only compared, not cleared when the actor goes
    bool m_bArrangerColi = false;
    bool m_bAngelColi = false;
    SColiCheck m_aColiChecks[kColiChecks];
    bool m_bProjectorRunning = false;
    // Game seconds when the karaoke started; below 0 while it has not.
    float m_fKaraokeStart = -1.0f;
};
