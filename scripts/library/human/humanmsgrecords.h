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

// coverupdatepos (2381): a cover's position, direction, state and a value.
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

// The ids the class's states rely on.
#include "script/scriptmsgids.h"
static_assert(kScriptMsg_lnkanimend == 2051 && kScriptMsg_cam_leavecamera == 2053 && kScriptMsg_cam_entercamera == 2054 &&
              kScriptMsg_objectvisible == 2056 && kScriptMsg_objectnotvisible == 2057 && kScriptMsg_pathnotify == 2113 &&
              kScriptMsg_scriptlnkubanimend == 2117 && kScriptMsg_actionanimfinished == 2132 &&
              kScriptMsg_togglelightswitchonenterroom == 2136 && kScriptMsg_lightswitchchanged == 2137 &&
              kScriptMsg_togglelightswitch == 2138 && kScriptMsg_lightbroken == 2139 && kScriptMsg_firealarm == 2141 &&
              kScriptMsg_msg_soundnotifystopped == 2144 && kScriptMsg_updatescriptpriority == 2334 &&
              kScriptMsg_perception == 2335 && kScriptMsg_actordamage == 2337 && kScriptMsg_tk3underfire == 2339 &&
              kScriptMsg_enterhumanshieldstate == 2340 && kScriptMsg_enterzombiestate == 2344 &&
              kScriptMsg_ragdollinwater == 2345 && kScriptMsg_actorpushed == 2347 &&
              kScriptMsg_actorpushedfalling == 2348 && kScriptMsg_actorunconscious == 2349 &&
              kScriptMsg_actordead == 2350 && kScriptMsg_actorhurt == 2351 && kScriptMsg_revive == 2352 &&
              kScriptMsg_resumefromzombie == 2353 && kScriptMsg_disarm == 2354 && kScriptMsg_reload == 2363 &&
              kScriptMsg_reloaddone == 2364 && kScriptMsg_sitdown == 2365 && kScriptMsg_stopsitdown == 2366 &&
              kScriptMsg_liedown == 2367 && kScriptMsg_goneutral == 2368 &&
              kScriptMsg_consumeobjectthreadinterrupted == 2369 && kScriptMsg_enterdialog == 2370 &&
              kScriptMsg_nextdialog == 2371 && kScriptMsg_enddialog == 2372 && kScriptMsg_dialogready == 2373 &&
              kScriptMsg_tk3hitobject == 2375 && kScriptMsg_helprequestaccepted == 2378 && kScriptMsg_coverbad == 2379 &&
              kScriptMsg_fightcontroller_changeattackstyle == 2382 &&
              kScriptMsg_fightcontroller_requestcoverfire == 2383 &&
              kScriptMsg_fightcontroller_changeposition == 2384 &&
              kScriptMsg_fightcontroller_backuprequested == 2385 && kScriptMsg_cheatzombie == 2386 &&
              kScriptMsg_coverflanking == 2380 && kScriptMsg_coverupdatepos == 2381);
static_assert(sizeof(SHmCoverMsg) == 32);
