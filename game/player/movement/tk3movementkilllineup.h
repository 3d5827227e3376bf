// ZTK3MovementKillTargetAnimLineup (movement id 20): a paired kill or take-down. The player runs
// one animation, the victim its own; the two are lined up, the kill's sound and blood come at
// their frames, and at the end the victim is left dead or knocked out to its ragdoll (pinned a
// moment when an obstacle blocked it). The actions fill it in and call ActivateMovement.
// The victim and the speakers are held by ref and looked up each frame: a victim deleted
// meanwhile ends the line-up without touching it.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "game/player/movement/tk3movementbase.h"

#include <cstdint>

class ZTK3Actor;
class ZActor;

class ZTK3MovementKillTargetAnimLineup : public ZTK3MovementBaseMove {
public:
    enum EKillType : int32_t { kStandard = 0, kQuick = 1, kQuickStrangleHigh = 2, kQuickStrangle = 3, kSeated = 4 };
    // Fixed script messages to the victim.
    enum : unsigned short {
        kMsgEnterZombie = 2344,
        kMsgDropItemsInHands = 2346,
        kMsgUnconscious = 2349,
        kMsgDead = 2350,
        kMsgResumeFromZombie = 2353,
    };
    static constexpr int kSpeechCues = 5;
    static constexpr float kHeldProgress = 0.9998779f;

    explicit ZTK3MovementKillTargetAnimLineup(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    bool PostProcess(unsigned pass, unsigned) override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    bool TerminateControl(bool) override { return !m_bActive; }
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;

    bool ActivateMovement(Animation::Header* playerAnim, ZTK3Actor* victim, unsigned long weapon,
                          Animation::Header* victimAnim, int killType);
    bool ActivateMovement(Animation::Header* playerAnim, ZTK3Actor* victim, unsigned long weapon,
                          const char* victimAnim, int killType);
    // Queues a line a speaker says once the progress reaches the threshold; a sixth is dropped
    // (false, one log line).
    bool AddSpeechCue(float threshold, int speech, int variation, ZActor* speaker);

    ZTK3Actor* Victim() const;
    bool CheckVictimColi(bool withStoredPoint);
    void SendDamageCommand();
    void PlayTargetKillSound();
    void QuickKillPositionRagdoll();
    void ReleaseRagdoll();
    void NailDownVictim();
    void ReleaseNailedVictim();
    void ResetPins();

    // Run-time properties (saved by token in this order).
    bool m_bActive = false;
    bool m_bRagdollReleased = false;
    bool m_bRagdollPending = false;
    int32_t m_eKillType = kStandard;
    ZGEOMREF m_rVictim;
    Animation::Header* m_pPlayerAnim = nullptr;
    Animation::Header* m_pVictimAnim = nullptr;
    TIMETYPE m_tQuickKillStart;
    TIMETYPE m_tQuickKillEnd;
    TIMETYPE m_tVictimAnimEnd;
    int32_t m_iActiveAnimSequenceId = -1;
    bool m_bAlign = false;
    bool m_bAlignVictimOrientation = false;
    bool m_bMoveVictim = false;
    float m_fProgress = 0.0f;
    // Set by the actions.
    bool m_bReleaseAllowed = true;
    bool m_bAbortAllowed = false;
    bool m_bForceThirdPerson = false;
    // The forced view is entered once per line-up (the start and the hand-over both ask for it)
    // and left once at its end.
    bool m_bThirdPersonEntered = false;
    bool m_bUnconscious = false;
    float m_fAlignFraction = 0.0f;
    float m_fHalfAlignFraction = 0.0f;
    float m_fAlignFrames = 5.0f;
    float m_fClosestDistance = 1e38f;
    bool m_bVictimBlocked = false;
    float m_fPinStart = -1.0f;
    bool m_bPinPositionsTaken = false;
    float m_aPinPositions[4][3] = {};
    float m_mRelativeTarget[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vRelativeTarget[3] = {};
    float m_vCollisionPoint[3] = {};
    struct SSpeechCue {
        int32_t m_iSpeech = 0;
        int32_t m_iVariation = 0;
        ZGEOMREF m_rSpeaker;
        float m_fThreshold = 0.0f;
    };
    int32_t m_nSpeechCues = 0;
    SSpeechCue m_aSpeechCues[kSpeechCues];
    bool m_bKillSoundPlayed = false;
    int32_t m_iKillSoundFrame = 1;
    ZGEOMREF m_rWeapon;
    int32_t m_iBloodBone = 0;
    int32_t m_iBloodKind = 0;
    int32_t m_iBloodFrame = -1;
    float m_vBloodDirection[3] = {};
    // The victim's seated-kill bit was set for a seat at least 30 high.
    bool m_bSeatedKillBit = false;
    ZTK3AnimationSoundEventTrigger m_SoundTrigger;

    static const RTP::ZPropertyInfo Info;

private:
    // What the actions set before a start back as it begins (after a line-up or a refused start).
    void ResetCallerSettings();
    void BreakOff(ZTK3Actor* victim);
    void BloodStep(ZTK3Actor* victim, float frame);
};
