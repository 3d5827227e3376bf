// Script-side payload records of the messages whose script layout holds 8-byte text pointers
// (the compiled scripts keep REFs in 32 bits but text references in 64). Their sizes are the
// payload layouts' script sizes, larger than the messages' body sizes in the message table:
// conversion between engine and script payloads uses the layout size for them.
#pragma once

#include "script/scriptmsgids.h"

#include <cstddef>
#include <cstdint>

// "actordamage": the damage report an actor sends its own script.
struct SScriptActorDamage {
    int32_t m_aiHit[6];            // hit position and direction words, as the actor filled them
    int32_t m_iAmount;
    uint32_t m_rAttacker;
    const char* m_pHitAnimName;
    int32_t m_iHitZone;
    int32_t m_iDamageKind;
    int32_t m_iReserved;
    uint32_t m_rWeapon;
    int32_t m_iHitAnimMode;
    int32_t m_iPad;
};
static_assert(sizeof(SScriptActorDamage) == kScriptLayoutSize_actordamage && sizeof(SScriptActorDamage) == 64 &&
              offsetof(SScriptActorDamage, m_rAttacker) == 28 &&
              offsetof(SScriptActorDamage, m_pHitAnimName) == 32 && offsetof(SScriptActorDamage, m_rWeapon) == 52 &&
              offsetof(SScriptActorDamage, m_iHitAnimMode) == 56);

// "actorhurt": the name of the animation to play after the hurt.
struct SScriptActorHurt {
    const char* m_pHurtAnimName;
};
static_assert(sizeof(SScriptActorHurt) == kScriptLayoutSize_actorhurt && sizeof(SScriptActorHurt) == 8);

// "m06_playwalkiespeech": a line spoken over the walkies of a list.
struct SScriptPlayWalkieSpeech {
    uint32_t m_rSpeaker;
    uint32_t m_rWalkie;
    uint32_t m_rWalkieList;
    uint32_t m_lPad;
    const char* m_pSpeechName;
};
static_assert(sizeof(SScriptPlayWalkieSpeech) == kScriptLayoutSize_m06_playwalkiespeech &&
              sizeof(SScriptPlayWalkieSpeech) == 24 && offsetof(SScriptPlayWalkieSpeech, m_pSpeechName) == 16);

// "killthread": the handle of the thread to end, a forked thread's root running state, at its
// full width (the message table's body size stays 4).
struct SScriptKillThread {
    uint64_t m_lHandle;
};
static_assert(sizeof(SScriptKillThread) == kScriptLayoutSize_killthread && sizeof(SScriptKillThread) == 8);
