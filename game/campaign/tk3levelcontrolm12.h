// ZTK3LevelControlM12: the M12 mission's level control. So far only the state its scripts
// set and ask about: the high-noon scene's flags, the remote-bomb test, the bomb hint and the one
// object move it records (not yet: the high-noon music and event-camera switch, the move's
// frame update, the suitcase state's use).
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM12 : public ZTK3LevelControl {
public:
    // The weapon type of remote bombs in item templates.
    static constexpr int kRemoteBombType = 8;
    static constexpr int32_t kSuitcaseMoved = 4;

    // No object move and both high-noon flags off, the base start, then the campaign's
    // single-scene run (when no game is in progress) and the current level M12 (not yet: the
    // cameras named by the scene values).
    void Init() override;
    void OnHighNoon() { m_bHighNoonActive = true; }
    void AfterHighNoon() { m_bHighNoonActive = false; }
    bool HighNoonActive() const { return m_bHighNoonActive; }
    bool HighNoonSilenced() const { return m_bHighNoonActive && m_bHighNoonSilenced; }
    // Whether the item's weapon template has the remote bombs' weapon type.
    static bool IsWeaponRemoteBomb(unsigned long item);
    // The info line "M12/Info/" "AlbinoDisarmBomb", with sound.
    static void DisplayBombHint();
    // Records a move of the object from one geom's position to another's, starting `delay`
    // game seconds from now; ignored while a move runs. An object named "...suitcase..." (any
    // case) sets the suitcase state to 4.
    void MoveObject(unsigned long object, unsigned long from, unsigned long to, float speed, float delay);

    bool m_bHighNoonActive = false;
    bool m_bHighNoonSilenced = false;
    bool m_bMoving = false;
    unsigned long m_rMoveObject = 0;
    float m_vMoveFrom[3] = {};
    float m_vMoveTo[3] = {};
    float m_fMoveSpeed = 0.0f;
    float m_fMoveStart = 0.0f;
    int32_t m_eSuitcaseState = 0;
};
