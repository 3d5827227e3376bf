// ZTeskerActionCloseCombatHit: a swing with a hand-held close-combat item. The player charges
// while the fire input is held (an upper-body tighten pose), releases to swing: a box along the
// weapon's hit line finds the actors, the bone nearest along the line is the hit, and at the
// impact frame of the hit animation the actor gets a close-combat damage record. Standing behind
// an unaware actor the release becomes a kill from behind through the player's kill line-up.
// The weapons (knife, hedge cutter, pick-axe, ...) are thin subclasses over one table row.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZTK3Actor;
class ZTesker3;
class ZLNKWHANDS;
class ZItem;
class ZGEOM;
struct COLI;
namespace Animation {
struct Header;
class ActiveAnimation;
}  // namespace Animation

// One weapon's hit line and behind kill.
struct SCloseCombatWeapon {
    uint32_t m_lId;
    const char* m_pName;
    // The hit line in the player's frame and the box's half size across it.
    float m_vFrom[3];
    float m_vTo[3];
    float m_fSize;
    // The impact frame: fraction × factor + offset.
    float m_fImpactFactor;
    float m_fImpactOffset;
    bool m_bMissAnim;                 // a miss plays the miss animation (else it ends)
    const char* m_pSpecialTighten;    // null: none; "" the tighten animation itself
    const char* m_pKillAnim;          // the player's behind kill
    int m_iVictimAnim;                // index into the victim's kill variations (-1 none)
    float m_fVictimOffset;
    int32_t m_iBloodBone;
    int32_t m_iBloodKind;
    bool m_bSeatedKill;
};

class ZTeskerActionCloseCombatHit : public ZTeskerAction {
public:
    enum EState : int32_t {
        kCharging = 0,
        kChargingSpecial = 1,
        kHitRunning = 3,
        kSwingEnded = 4,
        kSpecialRunning = 5,
        kImpactDelivered = 6,
    };
    // The victim kill variations a weapon row names (ZTK3Actor's class-wide handles).
    enum : int {
        kVictimHedgeCutter, kVictimPickAxe, kVictimFireExtinguisher, kVictimBaseballBat, kVictimPitchfork,
        kVictimStungun, kVictimHammer, kVictimScrewdriver, kVictimShovel, kVictimCaneSword, kVictimAnims
    };

    explicit ZTeskerActionCloseCombatHit(uint32_t id);

    const char* Name() const override { return "ZTeskerActionCloseCombatHit"; }
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    void Terminate() override {}

    virtual void SetTightenAnim(Animation::Header* anim) { SetTightenAnim(anim, anim); }
    virtual void SetHitAnim(Animation::Header* anim) { SetHitAnim(anim, anim); }
    virtual void SetMissAnim(Animation::Header* anim) { SetMissAnim(anim, anim); }
    virtual void SetTightenAnim(Animation::Header* thirdPerson, Animation::Header* firstPerson);
    virtual void SetHitAnim(Animation::Header* thirdPerson, Animation::Header* firstPerson);
    virtual void SetMissAnim(Animation::Header* thirdPerson, Animation::Header* firstPerson);
    virtual uint32_t GetDamageType() { return 8; }
    virtual float GetBaseDamage() { return 10.0f; }
    // The hit line in the player's frame (size defaults to 40).
    virtual void GetHitFromToSize(float* from, float* to, float* size) = 0;
    virtual bool IsNormalAttackEnabled() { return true; }
    virtual bool IsMissAnimActive() { return true; }
    virtual bool IsSpecialAttackSittinEnabled() { return false; }
    virtual bool HandleSpecialAttack(ZTK3Actor*) { return false; }
    virtual void AdjustForStatus(float* from, float* to, float* size) { AdjustForStatus(m_pPlayer, from, to, size); }
    virtual float CalcImpactFrame() = 0;
    virtual void PlayImpactSound(int material, float impactFrame);
    virtual void OnReleaseChargeHit() {}
    virtual Animation::Header* GetChargeHitTightenAnim();
    virtual Animation::Header* GetChargeHitAnim();
    virtual Animation::Header* GetChargeHitMiss();
    virtual Animation::Header* GetChargeHitSpecialTightenAnim() { return nullptr; }
    virtual void SnapTargetToPos(const float* position);
    virtual bool IsSpecialAttackAligned(ZTK3Actor* actor);
    virtual float GetSpecialAttackAngle() { return 0.70710677f; }
    virtual void DisplaySpecialAttackTighten();
    static void AdjustForStatus(ZTesker3* player, float* from, float* to, float* size);

    // The world line from `from` to `to` meets solid background (a hit on `ignore` does not count).
    static bool CheckColiLineForSolidBackground(const float* from, const float* to, ZGEOM* ignore);
    // The actors in the box along from→to; the nearest bone hit along the line becomes the
    // target. Answers the target (null when no bone was met).
    ZLNKWHANDS* CheckEnemyImpact(const float* from, const float* to, float size);
    // The bodies with hands in an oriented box, without the attacker (any body for the player,
    // no game actors for anyone else); answers the count written.
    static int GetListOfActorsWithinBox(ZLNKWHANDS** out, int max, ZLNKWHANDS* attacker, const float* matrix,
                                        const float* centre, const float* halfSize);
    void CreatePanicInCrowd(float radius);
    bool IsTeskerTargetAligned(ZTK3Actor* actor);
    // The victim's head-to-pelvis, pelvis-to-last-point and pelvis-back lines against the world;
    // false writes the pelvis point to `position`.
    static bool IsVictimPelvisColiding(ZTK3Actor* victim, float* position);

    ZTK3Actor* Target() const;
    ZLNKWHANDS* HitTarget() const;

    // Fields after the base, in order.
    ZGEOMREF m_rTarget;
    float m_fHitFraction = 1.0f;
    float m_fSpecialTightenProgress = 0.0f;
    float m_fSpecialHoldPoint = 1.0f;
    TIMETYPE m_tStart;
    Animation::Header* m_apTighten[2] = {};
    Animation::Header* m_apHit[2] = {};
    Animation::Header* m_apMiss[2] = {};
    float m_fTightenLength = 0.0f;
    Animation::ActiveAnimation* m_pSwingAnim = nullptr;
    uint8_t m_bHitStarted = 0;
    uint8_t m_bSpecialPossible = 0;
    int32_t m_eState = kCharging;
    float m_vHitPoint[3] = {};
    float m_vHitDirection[3] = {};
    int32_t m_iHitMaterial = 0;
    ZGEOMREF m_rWeapon;
    float m_vVictimPelvis[3] = {};
    ZGEOMREF m_rCrowd;

private:
    bool SwingOrMiss();
    void PlayMiss();
};

// A weapon of the table: the row gives hit line, impact frame and behind kill.
class ZTeskerActionChargeHitWeapon : public ZTeskerActionCloseCombatHit {
public:
    ZTeskerActionChargeHitWeapon(const SCloseCombatWeapon& row) : ZTeskerActionCloseCombatHit(row.m_lId), m_Row(row) {}
    const char* Name() const override { return m_Row.m_pName; }
    void GetHitFromToSize(float* from, float* to, float* size) override;
    bool IsMissAnimActive() override { return m_Row.m_bMissAnim; }
    bool IsSpecialAttackSittinEnabled() override { return m_Row.m_bSeatedKill; }
    bool HandleSpecialAttack(ZTK3Actor* actor) override;
    float CalcImpactFrame() override { return m_fHitFraction * m_Row.m_fImpactFactor + m_Row.m_fImpactOffset; }
    Animation::Header* GetChargeHitSpecialTightenAnim() override;

    // The table rows, by weapon (the knife's line and impact hang on its stab counter).
    static const SCloseCombatWeapon* Row(uint32_t id);
    static const SCloseCombatWeapon s_aRows[11];

    const SCloseCombatWeapon& m_Row;
};

#define KVN_CHARGE_HIT_CLASS(NAME, ID)                                                        \
    class NAME : public ZTeskerActionChargeHitWeapon {                                       \
    public:                                                                                   \
        static constexpr uint32_t kId = ID;                                                   \
        NAME() : ZTeskerActionChargeHitWeapon(*Row(kId)) {}                                   \
    };
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitHedgeCutter, 0x10000011)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitPickAxe, 0x10000015)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitFireExtinguisher, 0x10000016)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitBaseballBat, 0x10000017)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitPitchfork, 0x10000018)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitHammer, 0x10000029)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitStungun, 0x1000002b)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitScrewdriver, 0x1000002f)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitShovel, 0x10000040)
KVN_CHARGE_HIT_CLASS(ZTeskerActionChargeHitCaneSword, 0x10000045)
#undef KVN_CHARGE_HIT_CLASS

// The knife: two stabs taken in turn by the player's stab counter, its behind kill chosen by the
// player's knife-kill headers.
class ZTeskerActionChargeHitKnife : public ZTeskerActionChargeHitWeapon {
public:
    static constexpr uint32_t kId = 0x10000010;
    ZTeskerActionChargeHitKnife();
    void GetHitFromToSize(float* from, float* to, float* size) override;
    float CalcImpactFrame() override;
    bool HandleSpecialAttack(ZTK3Actor* actor) override;
    Animation::Header* GetChargeHitSpecialTightenAnim() override { return GetChargeHitTightenAnim(); }

    // The player's stab counter when the action was made (its line and impact).
    int32_t m_iStab = 0;
};

// A close-combat action for a factory id (null for any other id or a full pool).
ZLnkAction* TeskerMakeChargeHit(uint32_t id);
