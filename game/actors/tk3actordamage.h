// The game actor's damage records: the "ProjectileHit" data of a hit that is not a projectile's
// (ZTK3Damage), the "actordamage" report an actor sends its own script (SActorDamage, in the
// engine layout the script host converts), and the hit table by collision volume that chooses the
// hit animation, bone number and hit flags of a report.
#pragma once

#include <cstddef>
#include <cstdint>

struct COLI;

// Damage from anything but a projectile (explosions, falls, close combat). The 64-bit word after
// the hit pointer is 0 here and a projectile's ref in a projectile's hit record.
struct ZTK3Damage {
    COLI* m_pHit;  // the hit's line and point; may be null
    uint64_t m_lZero;
    uint64_t m_rWeapon;
    uint64_t m_rAttacker;
    uint8_t m_aSender[128];  // the sender's own data
    uint32_t m_eKind;
    uint32_t m_lPad0;
    float m_fAmount;
    uint32_t m_lPad1;
};
static_assert(sizeof(ZTK3Damage) == 176 && offsetof(ZTK3Damage, m_lZero) == 8 &&
                  offsetof(ZTK3Damage, m_rWeapon) == 16 && offsetof(ZTK3Damage, m_rAttacker) == 24 &&
                  offsetof(ZTK3Damage, m_eKind) == 160 && offsetof(ZTK3Damage, m_fAmount) == 168,
              "\"biteattack\" engine layout");

// "actordamage" (2337), engine side.
struct SActorDamage {
    float m_vHitPos[3];
    float m_vHitDir[3];
    int32_t m_iDamage;  // truncated towards zero
    uint32_t m_lPad0;
    uint64_t m_rAttacker;
    const char* m_pHitAnimName;
    int32_t m_iBone;
    int32_t m_iKind;
    uint32_t m_lUnused;  // written 0
    uint32_t m_lPad1;
    uint64_t m_rWeapon;
    int32_t m_lHitFlags;
    uint32_t m_lPad2;
};
static_assert(sizeof(SActorDamage) == 80 && offsetof(SActorDamage, m_vHitDir) == 12 &&
                  offsetof(SActorDamage, m_iDamage) == 24 && offsetof(SActorDamage, m_rAttacker) == 32 &&
                  offsetof(SActorDamage, m_pHitAnimName) == 40 && offsetof(SActorDamage, m_iBone) == 48 &&
                  offsetof(SActorDamage, m_iKind) == 52 && offsetof(SActorDamage, m_lUnused) == 56 &&
                  offsetof(SActorDamage, m_rWeapon) == 64 && offsetof(SActorDamage, m_lHitFlags) == 72,
              "\"actordamage\" engine layout");

// Damage kinds an actor tells apart.
enum : uint32_t {
    kDamageShot = 1,
    kDamageScaled2 = 2,
    kDamageMinusOne = 4,
    kDamageScaled5 = 5,
    kDamageMinusTwo = 6,
    kDamageCrush = 7,
    kDamageCloseCombat = 8,
    kDamageBloodTrail = 10,
    kDamageTwo = 11,
    kDamageCleanKill12 = 12,
    kDamageCleanKill13 = 13,
    kDamageAnaesthetic = 14,
    kDamageIgnored = 15,
};

// One row of the hit table: the front and back hit animations, the bone number and hit flags.
struct SActorHitRow {
    const char* m_pFront;
    const char* m_pBack;
    int32_t m_iBone;
    int32_t m_lHitFlags;
};
// The row of a collision volume (the low byte of a bone-collision word); volumes from 10 up share
// the last row, which names no animation.
const SActorHitRow& ActorHitRow(int volume);
