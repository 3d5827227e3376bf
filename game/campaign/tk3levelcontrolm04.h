// ZTK3LevelControlM04: the M04 mission's level control. So far only the state its scripts
// ask about: the globe's lid, whether the player talked to the agent, and which of the level's
// disguises he wears (not yet: the lid's animation, the talk and the clothes-change bookkeeping).
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM04 : public ZTK3LevelControl {
public:
    enum EGlobeLidState : int32_t { eClosed = 0, eOpened = 1, eOpening = 2, eClosing = 3 };
    // Bits of m_cDisguiseFlags: the player's own suit, then the level's five disguises.
    enum : uint8_t {
        kTKasTesker = 0x01,
        kTKasBodyguard = 0x02,
        kTKasPatient = 0x04,
        kTKasGuard = 0x08,
        kTKasWarden = 0x10,
        kTKasTherapist = 0x20,
    };
    // Bit of m_cTalkFlags: the player talked to the agent.
    static constexpr uint8_t kTKTalkedToAgent = 0x40;

    // The base start, the campaign's single-scene run (when no game is in progress), the current
    // level M04 and the lid closed (not yet: the target draw, the target numbers, the completion
    // message, the camera boxes and the globe search).
    void Init() override;
    // Open while the lid is open or opening.
    bool IsGlobeOpen() const { return eGlobeLidState == eOpened || eGlobeLidState == eOpening; }
    bool TKTalkedToAgent() const { return (m_cTalkFlags & kTKTalkedToAgent) != 0; }
    bool TKas(uint8_t bit) const { return (m_cDisguiseFlags & bit) != 0; }

    EGlobeLidState eGlobeLidState = eClosed;
    uint8_t m_cTalkFlags = 0;
    uint8_t m_cDisguiseFlags = 0;
};
