// The payloads of the messages a person's handlers read, as the script sees them, and the ids
// with the payload fields the class's states rely on.
#pragma once

#include "scripts/library/perception/perceptionrecord.h"

#include <cstddef>
#include <cstdint>

// togglelightswitchonenterroom, lightswitchchanged, togglelightswitch, lightbroken: the switch
// (or light), then the state byte (the new state, or the wanted one in bit 0).
struct SHmLightMsg {
    uint32_t m_rSwitch;
    uint8_t m_nState;
};
static_assert(offsetof(SHmLightMsg, m_nState) == 4);

// firealarm: the alarm-on byte, then the alarm's source.
struct SHmFireAlarmMsg {
    uint8_t m_nOn;
    uint32_t m_rSource;
};
static_assert(offsetof(SHmFireAlarmMsg, m_rSource) == 4);

// actordamage (the fields past the base's words).
struct SHmDamageMsg {
    uint32_t m_alHead[6];
    int32_t m_iAmount;       // +24
    uint32_t m_rAttacker;    // +28
    const char* m_pHitAnim;  // +32
    uint32_t m_lHitZone;     // +40, 1 = head
    uint32_t m_lDamageType;  // +44
};
static_assert(offsetof(SHmDamageMsg, m_iAmount) == 24 && offsetof(SHmDamageMsg, m_pHitAnim) == 32 &&
              offsetof(SHmDamageMsg, m_lHitZone) == 40 && offsetof(SHmDamageMsg, m_lDamageType) == 44);

// tk3underfire: the side byte, then the shooter.
struct SHmUnderFireMsg {
    uint8_t m_nSide;
    uint32_t m_rShooter;
};
static_assert(offsetof(SHmUnderFireMsg, m_rShooter) == 4);

// helprequestaccepted: the helper, then the come-to-me word.
struct SHmHelpAcceptedMsg {
    uint32_t m_rHelper;
    uint32_t m_lComeToMe;
};

// message_94d (2381): a cover's position, direction, state and a value.
struct SHmCoverMsg {
    float m_afPosition[3];
    float m_afDirection[3];
    int32_t m_iState;  // +24
    float m_fValue;    // +28
};
static_assert(offsetof(SHmCoverMsg, m_iState) == 24 && offsetof(SHmCoverMsg, m_fValue) == 28);

// fightcontroller_requestcoverfire: two refs; fightcontroller_changeposition: a position.
struct SHmCoverFireMsg {
    uint32_t m_rFirst;
    uint32_t m_rSecond;
};
struct SHmPositionMsg {
    float m_afPosition[3];
};

// actorhurt: the hurt animation's name.
struct SHmHurtMsg {
    const char* m_pAnim;
};

static_assert(offsetof(PerceptionRecord, m_rSource) == 20 && offsetof(PerceptionRecord, m_lLevel) == 24 &&
              offsetof(PerceptionRecord, m_fTime) == 32 && offsetof(PerceptionRecord, m_lReason) == 36);
