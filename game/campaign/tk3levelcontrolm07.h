// ZTK3LevelControlM07 ("LevelControlM07"): the level control of a mission outside the campaign's
// level table. It counts five named targets by their groups' names and completes the mission
// once all five are dead. Nothing beyond the base is saved: a loaded game starts counting anew.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZTK3LevelControlM07 : public ZTK3LevelControl {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The base start, the campaign's single-scene run and level M07, the flags cleared.
    void Init() override;
    // The base's frame (the completion fade ends in MissionCompleted2), then the completion,
    // once, in the first frame after the fifth target's death.
    void FrameUpdate() override;
    // The first of "Gambler", "Negotiator", "CrabGangBoss", "Messenger", "Pilot" that the victim's
    // group is named (whole, any letter case) sets its flag.
    void CharacterKilled(unsigned long actor) override;

    // Not saved, in this order.
    bool m_bNegotiatorDead = false;
    bool m_bCrabGangBossDead = false;
    bool m_bPilotDead = false;
    bool m_bMessengerDead = false;
    bool m_bGamblerDead = false;
    bool m_bAllTargetsDead = false;
    // The completion has been started.
    bool m_bCompletionStarted = false;
};
