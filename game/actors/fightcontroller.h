// ZFightController ("ZBoxPrimitive_FightController", "FightController"): the level's register of
// fighting characters. It balances attackers against their target's combat strength, tells them
// their attack style, calls standby attackers and the radio relay for help, passes cover-fire
// requests on and proposes less crowded attack positions; it also caps the HUD's suspicion bar
// while nobody attacks the player in the disguise he wears. One per level; it registers with the
// game data at Init.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZActorCommunication;
class ZGEOM;
class ZLNKWHANDS;

enum _eAttackStyle : int32_t { eStyleWeak = 0, eStyleEven = 1, eStyleStrong = 2, eStyleNoFight = 3 };

class ZFightController : public ZBaseConRout {
public:
    enum eStatus : int32_t { eAttacking = 0, eHunting = 1, eStandby = 2 };
    static constexpr int kMaxAttackers = 50;
    static constexpr int kAnyChannel = -999;
    static constexpr int32_t kAssistanceTicks = 5121;
    static constexpr int32_t kDisguiseCheckTicks = 2048;
    static constexpr unsigned short kMsgChangeAttackStyle = 2382;
    static constexpr unsigned short kMsgRequestCoverFire = 2383;
    static constexpr unsigned short kMsgChangePosition = 2384;
    static constexpr unsigned short kMsgBackupRequested = 2385;
    static constexpr unsigned short kMsgPerception = 2335;
    static constexpr uint32_t kPerceptionKind = 17;

    struct SAttacker {
        uint64_t m_rActor = 0;
        int8_t m_iChannel = 0;
        eStatus m_eStatus = eAttacking;
        _eAttackStyle m_eStyle = eStyleStrong;
        uint64_t m_rTarget = 0;
        uint64_t m_rTargetDress = 0;
    };

    // Twelve 30-degree slices around the target in the horizontal plane.
    struct AttackerPosManager {
        static constexpr int kSlices = 12;
        int32_t m_aiSlices[kSlices] = {};
        float m_fSliceAngle = 0.5235987f;
        float m_vTarget[3] = {};

        void Reset();
        void SetTarget(ZGEOM* target);
        void AddAttacker(ZGEOM* attacker);
        int GetSliceIndex(ZGEOM* geom) const;
        // +1, -1, +2 or -2 slices, or kNoBetterSlice.
        int GetBetterSlice(int slice) const;
        // The proposed position for the attacker; false when there is no better one.
        bool GetBetterAttackPos(ZGEOM* attacker, float* out) const;
        static constexpr int kNoBetterSlice = 99;
    };

    ZFightController() = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void Init2() override;
    void CopyData(ZEventBase*) override {}
    void TimeUpdate() override;

    _eAttackStyle AttackingTarget(unsigned long actor, int channel, unsigned long target);
    void HuntingTarget(unsigned long actor, int channel, unsigned long target);
    void Standby(unsigned long actor, int channel, unsigned long target);
    void UpdateTargetInfo(unsigned long actor, unsigned long target, unsigned long dress);
    void SignOff(unsigned long actor);
    void RemoveActor(unsigned long actor) { SignOff(actor); }
    // The record's index; -1 when the table is full.
    int AddActor(unsigned long actor, int channel, eStatus status, unsigned long target);
    unsigned long QueryTarget(unsigned long actor, int channel) const;
    // False for a target that no longer resolves.
    bool QueryShouldAttack(unsigned long actor, unsigned long target) const;
    void RequestCoverFire(unsigned long requester, unsigned long target);
    void RequestNewPosition(unsigned long actor);
    void RequestAssistance(unsigned long actor, unsigned long target, int channel, float need);
    _eAttackStyle BalanceCombatStrength(unsigned long actor, int channel, unsigned long target);
    float GetAttackerStrength(unsigned long target) const;
    float GetTotalStrength(unsigned long target) const;
    int CountActorsWithTargetAndDress(unsigned long target, unsigned long dress) const;
    int IsActorInList(unsigned long actor) const;
    void UpdateAttackStyle(_eAttackStyle style, unsigned long target);
    void NotifyAttackersBackupRequested();
    static _eAttackStyle GetAttackStyle(float ratio);
    bool IsCombatHappening() const { return m_nAttackers > 0; }

    // The level's controller kept in the game data; null without one.
    static ZFightController* Level();
    // A record's actor's strength; 0 for one that no longer resolves.
    static float StrengthOf(uint64_t ref);

    float m_fNextDisguiseCheck = 0.0f;
    ZActorCommunication* m_pRelay = nullptr;
    SAttacker m_aAttackers[kMaxAttackers];
    int32_t m_nAttackers = 0;
    _eAttackStyle m_eCurrentAttackStyle = eStyleNoFight;
    AttackerPosManager m_PosManager;
    float m_fLastAssistanceRequest = 0.0f;

    static const RTP::ZPropertyInfo Info;

private:
    bool Register(unsigned long actor, int channel, unsigned long target, eStatus status, int* index);
    void SendToActor(const SAttacker& record, unsigned short id, void* payload);
};
