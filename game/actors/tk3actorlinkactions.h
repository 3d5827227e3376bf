// The game actor's own link actions: a punch, a bite and a stun-gun attack that hit up to four
// others, being pushed (tripping, stepping back, falling far or over a rail) and moving a chair.
// Each plays one animation and acts at a callback frame of it; each saves its fields after its id
// and is made again by id by ZTK3Actor::CreateLnkAction when a saved game is read.
#pragma once

#include "engine/actors/lnkaction.h"
#include "engine/scene/rtanimmatpos.h"

#include <cstdint>

class ZGEOM;
class ZTK3Actor;
namespace PF4 {
class ZDynamicObstacle;
}
namespace Animation {
class ActiveAnimation;
struct Header;
}  // namespace Animation

// Link-action ids of the game actor.
enum : uint32_t {
    kTK3ActionPunch = 0x20000009,
    kTK3ActionPushed = 0x2000000A,
    kTK3ActionStrangleInElevator = 0x2000000C,
    kTK3ActionBite = 0x2000000D,
    kTK3ActionWardenRemovesAgent = 0x2000000E,
    kTK3ActionRepairUtilBox = 0x2000000F,
    kTK3ActionMoveChair = 0x20000010,
    kTK3ActionStunGun = 0x20000011,
};

// Script messages the actions send.
enum : unsigned short {
    kTK3MsgActionAnimFinished = 2132,
    kTK3MsgStunGunFinished = 2174,
    kTK3MsgActorPushed = 2347,
    kTK3MsgActorPushedFalling = 2348,
    kTK3MsgActorUnconscious = 2349,
    kTK3MsgActorHurt = 2351,
    kTK3MsgResumeScript = 2374,
};

// An empty action of a game-actor id for `actor`, or null for any other id (or a full pool).
ZLnkAction* TK3ActorCreateLnkAction(ZTK3Actor* actor, uint32_t id);

// Hits every actor but the attacker in a box (size) at a bone of the attacker, the bone's own x
// moved by `shiftX` first: each is sent "BiteAttack" with a close-combat damage record of the
// amount. At most four are looked at. Answers the number hit; `hitPlayer` is set when one was the
// player.
int TK3ActorHitInBox(ZTK3Actor* attacker, int bone, float shiftX, const float* size, float amount, bool* hitPlayer);

class ZTK3ActorPunch : public ZLnkAction {
public:
    ZTK3ActorPunch(ZTK3Actor* actor, bool right, Animation::Header* animation, int callBackFrame);
    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZTK3ActorPunch"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    virtual void SendDamageMessage(ZGEOM* target, int hit);
    void PlayPunchSound();

    ZTK3Actor* m_pActor;
    Animation::Header* m_pAnimPunch;
    bool m_bIsRight;
    int32_t m_iCallBackFrame;
};

class ZTK3ActorBite : public ZLnkAction {
public:
    ZTK3ActorBite(ZTK3Actor* actor, Animation::Header* animation, const float* matrix, const float* position,
                  float callBackFrame, float damage);
    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZTK3ActorBite"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZTK3Actor* m_pActor;
    Animation::Header* m_pAnimBite;
    float m_fDamage;
    float m_fCallbackFrame;
    float m_vPos[3] = {};
    float m_mMat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class ZTK3ActorAttackWithStunGun : public ZLnkAction {
public:
    static constexpr float kCallBackFrame = 14.0f;
    explicit ZTK3ActorAttackWithStunGun(ZTK3Actor* actor);
    bool Execute() override;
    bool CallBack() override;
    void Terminate() override;
    const char* Name() const override { return "ZTK3ActorAttackWithStunGun"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    virtual void SendDamageMessage(ZGEOM* target, int hit);

    ZTK3Actor* m_pActor;
    Animation::Header* m_pAnim = nullptr;
    bool m_bHitTesker = false;
};

class ZTK3ActorMoveChair : public ZLnkAction {
public:
    explicit ZTK3ActorMoveChair(ZTK3Actor* actor);
    bool Execute() override;
    bool Update() override;
    bool CallBack() override;
    const char* Name() const override { return "ZTK3ActorMoveChair"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZTK3Actor* m_pGeom;
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pChair = nullptr;
    bool m_bReset = false;
    float m_vChairResetPos[3] = {};
    float m_vPosOffset[3] = {};
};

class ZTK3ActorActionPushed : public ZLnkAction {
public:
    // Directions: 0 left, 1 left animation mirrored, 2 front, 3 back.
    enum : int32_t { kLeft = 0, kLeftMirrored = 1, kFront = 2, kBack = 3 };
    // Work buffer of the collision box while the push's strips are gathered.
    static constexpr unsigned kStripBuffer = 24576;

    ZTK3ActorActionPushed(ZTK3Actor* actor, Animation::Header* preset);
    bool Execute() override;
    bool Update() override;
    bool CallBack() override;
    void Terminate() override;
    const char* Name() const override { return "ZTK3ActorActionPushed"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    // The direction of a push from an angle in degrees (the assailant seen from the actor);
    // `mirrored` is set for the mirrored left side.
    static int32_t DirectionFromAngle(float angle, bool& mirrored);
    int32_t DeterminePushedFromDirection(ZGEOM* assailant);
    bool IsGoingToFallFar(int32_t direction);
    bool IsCollidingWithBackground();
    bool IsCollidingWithBackground(const float* matrix, const float* position, const float* size);
    Animation::Header* SelectPushedAnimation(int32_t direction, bool falling) const;
    void PlayTargetPushedSound();
    void SetupPushedOverRailAnimation(const float* position, const float* normal, int32_t direction);
    // The body box between the pelvis and the head in world space; false without those bones.
    bool CalcBoxMatPosSize(float* matrix, float* position, float* size);

    ZTK3Actor* m_pActor;
    Animation::ActiveAnimation* m_pActiveAnim = nullptr;
    int32_t m_iDir = kFront;
    Animation::Header* m_pAnimPushed = nullptr;
    bool m_bSpecialAnim = false;
    bool m_bUseMirroredAnim = false;
    bool m_bPushedFromHSMode = false;
    int32_t m_iNrOfFrames = 0;
    bool m_bUnconsciousOnExit = false;
    int32_t m_AnimId = 0;
    float m_fAssailantAngle = 0.0f;
    bool m_bFallFar = false;
    bool m_bHitRail = false;
    bool m_bStopCheckingForCollision = false;
    Animation::Header* m_pPushOverRailAnim = nullptr;
    float m_mPushOverRailMat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_vPushOverRailPos[3] = {};
    float m_mColiBoxMat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_vColiBoxPos[3] = {};
    float m_vColiBoxSize[3] = {};

private:
    unsigned PlayFlags() const { return m_bUseMirroredAnim ? 0x8001u : 1u; }
    bool StartAnim(Animation::Header* animation, float start, float end);
};

// The scripted sequences tied to level objects; their records (the fields after the id, in this
// order) are saved. The utility-box repair runs; the strangling and the warden's sequence do not
// yet: their Execute and Update answer false, so a started one ends at once and a loaded one at
// its first update.
class ZTK3ActorStrangleInElevator : public ZLnkAction {
public:
    explicit ZTK3ActorStrangleInElevator(ZTK3Actor* actor) : ZLnkAction(kTK3ActionStrangleInElevator), m_pActor(actor) {}
    // tk3actorstrangle.cpp.
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    void Terminate() override;
    void CalcHeadCamera();
    void CalcFeetCamera();
    void UpdateFeetCamera();
    // A small item (a pistol-like weapon, or any item of size 0) goes from the hand into the
    // actor's inventory: true. Anything else stays: false.
    bool HolsterSmallItems(ZGEOM* item, bool rightHand);
    void DropItemInElevator(ZGEOM* item, bool rightHand);
    const char* Name() const override { return "ZTK3ActorStrangleInElevator"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZTK3Actor* m_pActor;
    ZGEOM* m_pLHItem = nullptr;
    ZGEOM* m_pRHItem = nullptr;
    ZGEOM* m_pGroup = nullptr;
    Animation::Header* m_pHeadAnim = nullptr;
    Animation::Header* m_pFeetAnim = nullptr;
    int32_t m_nCounter = 0;
    float m_fTimer = -1.0f;
    float m_vFrom[3] = {};
    float m_vTo[3] = {};
    float m_vLHItemPos[3] = {};
    float m_vRHItemPos[3] = {};
    float m_mLHItemMat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_mRHItemMat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool m_bItemsDropped = false;
    ZGEOM* m_pHatch = nullptr;
    // Execute got through (or the action was loaded): only then does its end kill the actor
    // and give the camera and controls back. Not saved.
    bool m_bStarted = false;
    bool m_bSwitching = false;  // the feet animation is being started
};

class ZTK3ActorRepairUtilBox : public ZLnkAction {
public:
    explicit ZTK3ActorRepairUtilBox(ZTK3Actor* actor) : ZLnkAction(kTK3ActionRepairUtilBox), m_pActor(actor) {}
    // Finds the lid (the box's first child with a matrix-position animation) and whether the
    // box is an antenna box, builds the lid's animation, stands the actor before the box and
    // plays the repair: from frame 27 when the lid is open already, else whole with the lid's
    // opening at frame 13; the signs at 190, the end at 226. False when it does not start.
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    void Terminate() override;
    const char* Name() const override { return "ZTK3ActorRepairUtilBox"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    // Open when the lid's orientation is nearer its open key than its closed one.
    void CheckSetLidOpeness();
    // Where the actor stands (box-local z -77, -87 with the lid open, at his own height) and
    // his orientation, facing the box's centre (turned by -30 degrees with the lid open).
    void CalcActorPosAndOrientation(float* matrix, float* position);
    void ActivateSign();
    void ForceOpenLid();
    void ForceCloseLid();

    ZTK3Actor* m_pActor;
    Animation::ActiveAnimation* m_pActiveAnim = nullptr;
    ZGEOM* m_pUtilBoxLid = nullptr;
    // The lid's animation, built from its "KEYS" chunk.
    ZRunMatPosAnim m_LidAnim;
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pUtilBox = nullptr;
    bool m_bAntennaBox = false;
    int32_t m_nCounter = 0;
    float m_fAnimTime = 0.0f;
    float m_fOpenLidTime = 1.52f;
    float m_fCloseLidTime = 1.28f;
    bool m_bLidOpen = false;
    bool m_bEffectShot = false;
    int32_t m_AnimId = 0;
};

class ZTK3WardenRemovesCIAAgent : public ZLnkAction {
public:
    explicit ZTK3WardenRemovesCIAAgent(ZTK3Actor* actor) : ZLnkAction(kTK3ActionWardenRemovesAgent), m_pActor(actor) {}
    // tk3actorwardenremoves.cpp.
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    void Terminate() override;
    void SetActionParams(ZTK3Actor* warden, ZGEOM* bed, ZGEOM* cellDoor, ZGEOM* elevatorDoor, ZGEOM* cameraPos1,
                         ZGEOM* cameraPos2, PF4::ZDynamicObstacle* obstacle);
    void SetActionAnims(Animation::Header* remove1, Animation::Header* remove2, Animation::Header* agent1,
                        Animation::Header* agent2);
    void UpdateObstacle();
    const char* Name() const override { return "ZTK3WardenRemovesCIAAgent"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    ZTK3Actor* m_pActor;  // the agent
    ZTK3Actor* m_pWarden = nullptr;
    ZGEOM* m_pBed = nullptr;
    ZGEOM* m_pCellDoor = nullptr;
    ZGEOM* m_pElevatorDoor = nullptr;
    ZGEOM* m_pEvCamPos1 = nullptr;
    ZGEOM* m_pEvCamPos2 = nullptr;
    int32_t m_nEvCamId = -1;
    Animation::Header* m_pRemoveAgent1 = nullptr;
    Animation::Header* m_pRemoveAgent2 = nullptr;
    Animation::Header* m_pCIAAnim1 = nullptr;
    Animation::Header* m_pCIAAnim2 = nullptr;
    float m_vPosWarden1[3] = {};
    float m_vPosWarden2[3] = {};
    float m_vPosCIA1[3] = {};
    float m_vPosCIA2[3] = {};
    int32_t m_nCounter = 0;
    // The navigation obstacle the bed carries; not saved (the level control's is taken).
    PF4::ZDynamicObstacle* m_pObstacle = nullptr;
    bool m_bSwitching = false;  // the agent's second animation is being started
};
