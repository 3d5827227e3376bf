// ZTesker3: the game's player character. A player body that is at the same time its own input
// control, movement control, weapons control, inventory and context-action control. It sets
// itself up in four stages (construction with Initialize, ClassInit, ClassInit2,
// PostClassInit), registers as the game data's player and as a seeable of the player's kind,
// saves its property list and named fields with its controls and slow motion, runs its frame
// in a fixed order of steps, tells the characters who see it what they see, and runs its link
// actions one at a time from its queue, made by id.
//
// Its health and death: hits, healing, the last stand and the in-game death. Not here yet: the
// player's animations and body control, the mission
// loadout, special places, footsteps and blood trails, reach rules per action type, the
// movement states and control schemes, hand items, inventory, weapons and context actions, and
// every game link action: the player stands, samples its input and saves.
#pragma once

#include "engine/actors/player.h"
#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "game/player/tk3actioncontrol.h"
#include "game/player/tk3inputcontrol.h"
#include "game/player/tk3inventory.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tk3movementcontrol.h"
#include "game/player/tk3weaponscontrol.h"

#include <cstdint>

class ZGROUP;
namespace PF4 {
class ZInterface;
}
class ZLnkActionQueue;
class ZParticleEmitter;
class ZROOM;
class ZItemTemplateWeapon;
class ZAction;
class ZItemContainer;
class ZItemTemplateAmmo;
class ZItemWeapon;
class ZTK3ItemAmmo;
class ZTK3ItemTemplateWeapon;
class ZTK3Actor;
class ZTK3ItemBomb;
class ZTK3ItemContainer;
class ZTK3ItemWeapon;
class ZTK3ClothBundle;
class ZTK3TkAs;
struct SAccessoryGeom;
struct ZTimeMultEffectControl;

// The first-person camera may be chosen (1 at start).
extern int g_iEnableFirstPersonMode;
// The pelvis offset a new player takes: up/down, front/back, left/right.
extern float g_fTeskerPelvisOffsetUp;
extern float g_fTeskerPelvisOffsetFront;
extern float g_fTeskerPelvisOffsetSide;
// The pelvis offset of the first-person view (-23 at start).
extern float g_1PPelvis;

// Where the pelvis is held while the player is placed: its height offset and how much of it
// is taken (0 to 1).
struct SPelvisPlacement {
    float m_fOffsetY = 0.0f;
    float m_fWeight = 0.0f;
};

// An accessory of the worn disguise: its geom and the bone it is attached to, as the player keeps
// and saves it (as the record "SAccessoryGeom"; the bundle's own SAccessoryGeom holds a ref).
struct SWornAccessory : ZSerializableBase {
    ZGEOM* m_pGeom = nullptr;
    int32_t m_iBone = -1;

    static const RTP::ZPropertyInfo Info;
};

// A pair of pistols made from one template, with the rounds each had when last taken down.
struct SDualWeapons : ZSerializableBase {
    ZItemTemplateWeapon* m_pTemplate = nullptr;
    ZTK3ItemWeapon* m_pRightWeapon = nullptr;
    ZTK3ItemWeapon* m_pLeftWeapon = nullptr;
    int32_t m_iRightRounds = 0;
    int32_t m_iLeftRounds = 0;

    static const RTP::ZPropertyInfo Info;
};

class ZTesker3 : public ZPlayer,
                 public ZTK3InputControl,
                 public ZTK3MovementControl,
                 public ZTK3WeaponsControl,
                 public ZTK3Inventory,
                 public ZTK3ActionControl {
public:
    // Status bits of m_iStatus.
    enum : uint32_t {
        kStatusCrouching = 0x20,
        kStatusFalling = 0x400,
        kStatusCrouchSneak = 0x800,
        kStatusInCloset = 0x40000,
        kStatusCrouchForced = 0x80000,
        kStatusSneakForced = 0x100000,
        kStatusOnGuide = 0x400000,  // on a climbing or hugging guide
    };
    // The player's movement ids.
    enum : unsigned {
        kMoveAnimation = 1,
        kMoveStand = 2,
        kMovePrimary = 3,
        kMoveGuide = 5,
        kMoveFall = 7,
        kMoveGuideToMatPos = 8,
        kMoveHumanShield = 9,
        kMoveClimbWall = 10,
        kMoveHugWall = 11,
        kMoveClimbBox = 12,
        kMovePassObstacle = 13,
        kMoveClimbWindow = 14,
        kMoveScaleWall = 15,
        kMoveLadder = 17,
        kMoveDrainPipe = 18,
        kMoveDead = 19,
        kMoveKillLineup = 20,
        kMoveCutsequence = 21,
        kMoveDialog = 22,
        kMoveJumpBalcony = 23,
        kMoveOnTable = 24,
    };
    // Camera modes of the player's camera that the player reads.
    enum : int {
        kCameraModeConsole = 1,
        kCameraModeFirstPerson = 2,
        kCameraModeScope = 3,
        kCameraModeKeyhole = 4,
        kCameraModeCloset = 5,
        kCameraModeBinoculars = 9,
    };
    // Visibility words the characters copy into what they report of the player (word 0, and
    // word 1 as kVis2...).
    enum : uint32_t {
        kVisInCloset = 0x1000,
        kVisKeyhole = 0x2000,
        kVisMovingCarefully = 0x10000,
        kVisRunning = 0x20000,
        kVisOnGuide = 0x40000,
        kVisHumanShield = 0x80000,
        kVisPickingLock = 0x100000,
        kVisChangingClothes = 0x400000,
        kVisSneaking = 0x800000,
        kVisViolent = 0x1000000,
        kVisWeaponsForbidden = 0x2000000,
        kVisDragging = 0x4000000,
        kVisUnallowedZone = 0x8000000,
        kVisAlways = 0x10000000,
        kVis2Pushing = 0x1000000,
        kVis2Injecting = 0x2000000,
        kVis2Throwing = 0x4000000,
        kVis2Firing = 0x10000000,
        kVis2Strangling = 0x20000000,
        kVis2Punching = 0x80000000,
        kVis2Violent = 0xB3000000,
    };
    static constexpr int kNearEnemies = 5;
    static constexpr int kMaxSpectators = 64;
    static constexpr int kCombineItems = 10;
    // The game's link actions: 0x10000001 to 0x10000046.
    static constexpr uint32_t kFirstGameAction = 0x10000001;
    static constexpr uint32_t kGameActions = 0x46;
    static constexpr uint32_t kActionThrowItem = 0x10000004;
    static constexpr uint32_t kActionDieIngame = 0x1000003E;

    ZTesker3(const char* name, ZBaseGeom* record);
    ~ZTesker3() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The save-game stream: the body's (with the property list), the named fields, the
    // controls, slow motion and whether the aim callback is the player's.
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    // After the body's record (which brings the aim target back) the aim callback is the
    // player's again when the save said so.
    void LoadSave(ISerializerStream& stream, bool save) override;

    // Life cycle.
    void Initialize();
    void ClassInit() override;
    void ClassInit2() override;
    void PostClassInit() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;

    // Views.
    virtual bool GetHideInThisView() { return !m_bVisible; }
    bool WantViewPrimHideUnhideRequest() override { return true; }
    bool WantViewPrimHide(int flags, bool mirror) override;
    bool WantViewPrimHideMirrors(int flags) override;
    unsigned GetLODMaskOverride() override { return 255; }
    int GetSortPriority() override { return m_bFirstPersonDrawn ? 9 : 7; }
    bool Use2Skeletons() override { return true; }
    bool ChangeMesh(ZGEOM* group) override;
    bool WantBloodOnHit() override { return !IsFirstPersonCamera(); }
    void GetVisionPos(float* pos) override;
    void GetSpeedModifier(float* out) override { out[0] = out[1] = out[2] = 1.0f; }
    void OnBoidPushing() override {}
    bool OnlyVerticalAim() override { return false; }
    int8_t DontAnimateAttachers() override { return m_DontAnimateAttachers; }
    int HumanShieldLockSpineToHero() override;
    bool IsInElevator() override { return m_rElevator != 0; }
    float GetElevatorDeltaY() override;

    // Health and death (tesker3damage.cpp, tesker3death.cpp). The eleven hit reactions, shared
    // by every player (unset: no reaction plays).
    enum EHitAnim : int {
        kHitHeadFront, kHitTorsoFront, kHitTorsoBack, kHitLShoulderFront, kHitLShoulderBack,
        kHitRShoulderFront, kHitRShoulderBack, kHitLLegFront, kHitLLegBack, kHitRLegFront, kHitRLegBack,
        kHitAnims
    };
    static ZAnimVariationHandle s_aHitAnims[kHitAnims];
    // The reaction of a bone group hit from the front or behind (legs of a player crouching
    // still count as torso).
    static int HitAnimSlot(unsigned group, bool front, bool crouchStill);
    ZAnimVariationHandle GetAnimHandleFromCollision(SIKBoneCollision* collision, bool, int);
    bool IsCrouchingStill();
    // The core health loss: the display, the last stand at no health, pain and the reaction.
    virtual void TakeDamageBase(float damage);
    // A located hit; a bone group of 0 takes the group and side from the body's collision.
    virtual void TakeDamage(float damage, const float* position, const float* direction, unsigned boneGroup, bool bite);
    virtual void OnProjectileHit(const struct SHitInfo* hit);
    virtual void OnZTK3Damage(const struct ZTK3Damage* damage);
    virtual void KillTeskerInCloset() { TakeDamageBase(20.0f); }
    // Healing up to the maximum; the adrenaline part drains again after 120 s, 1 a second.
    virtual void GiveHealth(float amount, bool adrenaline);
    void UpdateAdrenaline();
    // int(health × 100 / maximum); 0 below no health or for a maximum of 0.
    static int HitpointsPercent(float health, float maximum);
    void ShowHitpoints();
    // The kevlar vest's share of a projectile's damage.
    static float KevlarDamage(float damage, bool hasVest, uint32_t vestFlags, bool ownSuit);
    // The flags of an item of the mission loadout (the campaign suitcase's upgrade bits, 0 when
    // none were chosen); false when it holds none.
    virtual bool MissionLoadoutItemFlags(const char* name, uint32_t* flags);
    static void PadRumble(unsigned strength);
    void PlayHitReaction();
    // The last stand: slowed time, won back by head shots, else death after its duration.
    virtual void ActivateDeathSequence();
    virtual void AbortDeathSequence();
    void UpdateDeathSequence();
    void ActivateDeathSequencePostFilter();
    void DeactivateDeathSequencePostFilter();
    void SetDeathSequencePostFilterMultiplier(float multiplier);
    void StopAudioEffects();
    uint32_t PlayTeskerSound(int kind);
    void SetHandWeaponsUseMagazine(bool on);
    void CloseIngameMap();
    // The death itself; false in god mode (a car running the player over passes true, false).
    using ZPlayer::Die;
    virtual bool Die(bool playDeath, bool ragdoll);
    void PreDie();
    // Whether the ground around the player is level enough for the whole death animation.
    virtual bool IsDeathSequenceAreaGroundLevelPlane();
    // Queues the in-game death (its short form on uneven ground).
    virtual bool StartActionDieSequenceIngame(bool shortForm);
    uint32_t RunningActionId() const;
    bool IsDead() override { return m_bDead; }
    virtual bool IsInCutsequence();
    // The body's controls, and with them the input control's enabled flag (no in-game menu
    // controller is told yet). The body's own disable (its message) takes the same way.
    virtual void DisableControls(char menuFlag);
    void DisableControls() override { DisableControls(0); }
    void EnableControls() override;

    // Link actions: the player's queue is its dispatcher, the factory makes actions by id.
    void CreateActionDispatcher() override;
    // Hands the action to the queue, behind those already there.
    bool RunLnkAction(ZLnkAction* action) override;
    ZLnkAction* CreateLnkAction(uint32_t id) override;
    virtual bool CheckActionQueueForId(unsigned id);
    virtual void RemoveAllActions();
    ZLnkActionQueue* ActionQueue() const { return m_pActionQueue; }
    // Swipes the card at the reader: the use-keycard action, which tells the reader how it went
    // (tesker3keycard.cpp).
    virtual void StartActionUseKeyCard(ZItem* card, ZGEOM* reader, bool valid);

    // Context actions (tesker3context.cpp). The best action object near the player: by the
    // cosine of its direction from the player's facing times its priority over its distance,
    // the first of equal scores kept; pick-ups and clothes are the menus' (null when none).
    ZAction* GetNearestActionObject();
    // The best pick-up action within reach by the same score, of items he does not carry
    // (null when none): what the pick-up input takes without the on-screen display's menu.
    ZAction* GetNearestPickupAction();
    // The score of one action object's geom centre seen from the root centre (matrix, point).
    static float ScoreActionObject(const float* rootMatrix, const float* root, const float* centre, int priority);
    void ActOnAction(ZAction* action);
    // Whether the action can be performed now: the rules of its type (a human shield, a scope
    // or binoculars leave doors and elevator buttons only).
    bool CanOperateObject(ZAction* action) override;
    // Performs an action CanOperateObject allowed that the context control leaves to it.
    void OperateObject(ZAction* action) override;
    // The tests of the rules.
    bool IsItemActionInFront(ZAction* action, float maxDegrees);
    bool IsItemActionInsideTKSphere(ZAction* action);
    bool IsItemActionInRange(ZAction* action, int range);
    bool IsDoorInRange(ZGEOM* door, float scale);
    bool IsDoorPartInRange(ZGEOM* part, float scale);
    bool IsBalconyJumpable(ZGEOM* balcony);
    // The lift's hatch (tesker3liftchecks.cpp): a hatch over him in a lift, within its size and 30
    // more; the strangle from under the hatch with the fibre wire, which finds the standing
    // victim in the lift (`m_pElevatorStrangleVictim`). A utility box's face within 110
    // (tesker3utilbox.cpp).
    bool CanTeskerClimbHatch(ZGEOM* hatch);
    bool CanTeskerStrangleInElevator(ZGEOM* hatch);
    bool CanTeskerBreakUtilBox(ZAction* action);
    bool IsBoxTestInRange(ZGEOM* object, float addHeight);
    // Grabbing (tesker3grab.cpp): "Grab"/"Release" with the receiver's record built from his;
    // the answer is whether it holds.
    bool SendGrabMessage(ZGEOM* geom, bool grab);
    bool GrabBonePosition(float* position);
    bool CanTeskerGrabObject(ZGEOM* object);
    void GrabObject(ZGEOM* object);
    void ReleaseGrabbedObject();
    bool CanOperateSwitch(ZGEOM* sw, ZAction* action, int type);
    bool CanOperateKeyCardReader(ZGEOM* reader, ZAction* action);
    bool CanActionKill(ZAction* action);
    bool CanHideCloset(ZGEOM* closet);
    // A dead or knocked-out actor whose drag is offered, no body dragged yet, the ground still.
    bool CanDragBody(ZGEOM* body);
    // A downed actor whose clothes are offered, or a cloth bundle, with another disguise.
    bool CanChangeClothes(ZGEOM* body);
    // More than 200 above the player in his own frame.
    bool IsBodyTooHigh(ZGEOM* body);
    // The body's point within the height and distance limits and not behind a wall.
    bool IsBodyInReach(ZGEOM* body);
    // A lid in front of him at arm's height facing him; a lid point within 100 and 45 degrees;
    // the container's by its state (an opening one by the point).
    bool CanOperateLid(ZGEOM* lid);
    bool CanOperateLidAtPoint(ZGEOM* lid);
    bool CanOperateBodyContainer(ZGEOM* geom);
    bool IsSuitcaseObject(ZItem* item);
    bool IsHideWeaponItemWeapon(ZItem* item);
    bool IsHideWeaponItemContainer(ZGEOM* geom);
    // The right-hand weapon's strength times the share of health left (0 without a maximum).
    float GetCombatStrength() override;
    void ForceCloseLastTeskerDoor();
    // The checks of single rows (tesker3contextchecks.cpp). A dragged body not wearing clothes
    // on a table in reach ahead, the player at its axis.
    bool CanHideBodyOnTable(ZAction* action);
    // A right-hand weapon that fires, no dual weapons, the storage in reach ahead with room.
    bool CanUseWeaponStorage(ZAction* action);
    // The spot's "PlaceBomb" or "PlaceItemToPos" routine lets him place there.
    bool CanPlaceBomb(ZGEOM* geom);
    bool CanPlaceItemToPos(ZGEOM* geom);
    // The button within 100 of his root centre and nothing but the button on the line to it.
    bool CanTeskerOperateElevatorButton(ZGEOM* button);
    // The actor within 200, each facing the other, nothing but the actor between their heads.
    bool CanTalkToActor(ZAction* action);
    // The tape within 150 up or down and 100 across, ahead of him, and he in front of its geom.
    bool CanStealTape(ZAction* action);
    // A container that is not full and takes something he carries (weapons not into a rifle
    // case); one that holds an item for the hands that is not locked to it.
    bool CanPlaceItemToContainer(ZItemContainer* container);
    bool CanRetrieveItemFromContainer(ZItemContainer* container);
    // The player's enemies are the game's humans.
    bool IsValidEnemy(ZGEOM* geom) override;
    // An item a syringe may treat (its template allows it, lying loose or in a container) within
    // reach; `height` is its top above his root.
    bool CanSyringe(class ZTK3Item* item, float& height);
    // A human the level lets him inject with this syringe, from behind unless it is out cold.
    bool CanSyringe(ZTK3Actor* actor, ZTK3ItemWeapon* syringe);
    // The starts of the context actions (tesker3contextstarts.cpp): refused quietly while a
    // link action runs; the prologue lets a dragged body go and keeps only the drag bit.
    bool StartActionPrologue();
    bool StartActionUnlockDoor(ZGEOM* door);
    bool PickLockInitialize(ZGEOM* door);
    bool StartActionPickLock(ZGEOM* door);
    bool StartActionHumanShield(ZTK3Actor* victim);
    bool StartActionHumanShieldRelease();
    // Changing clothes: with a body's disguise or a bundle's; both hands emptied first, the
    // level control hears the disguise used.
    bool ActionChangeUsingBody(ZTK3TkAs* outfit, ZTK3Actor* body);
    bool ActionChangeUsingClothbundle(ZTK3ClothBundle* bundle);
    bool StartActionDragBody(ZTK3Actor* body);
    bool StartActionKill(ZAction* action);
    bool StartActionUseSwitch(ZGEOM* sw, ETK3Action kind, bool flag);
    // The hatch and lift-strangle starts (tesker3liftstarts.cpp) and the utility box's
    // (tesker3utilbox.cpp): the prologue, an id already queued refused; the climb leaves dual
    // pistols in the hands and puts a small left item away for the climb, drawing it again after;
    // the box empties both hands first.
    bool StartActionClimbHatch(ZGEOM* hatch);
    bool StartActionStrangleInElevator(ZGEOM* hatch, ZTK3Actor* victim);
    bool StartActionBreakUtilBox(ZGEOM* box);
    // The starts the level scripts make (tesker3scriptstarts.cpp): the use-computer action with
    // the hands emptied first (the full animation or its short form), one animation played once.
    bool StartActionUseComputer(ZGEOM* computer, bool fullAnim);
    bool StartActionPlayAnim(Animation::Header* anim, uint32_t mode);
    // The mission scripts' starters (tesker3missionstarts.cpp): the agent's sedation and revival
    // with the heart-attack syringe, the call to the handler, the gas valve, the dropped weight,
    // knocking on a door, pouring a fluid over a device and poisoning a drink from a bottle.
    bool StartActionSedateCIAAgent(class ZTK3Actor* agent, ZItem* syringe);
    bool StartActionReviveCIAAgent(class ZTK3Actor* agent, ZItem* syringe);
    bool StartActionTKPhoningToVelisse(ZItem* phone);
    bool StartActionOpenGas(unsigned short message, class ZTK3Actor* actor, ZGEOM* valve, unsigned long soundRef,
                            bool open);
    bool StartActionDropWeigth(class ZTK3Actor* victim, ZItem* weight);
    bool StartActionKnockOnDoor(Animation::Header* anim, ZGEOM* door);
    bool StartActionPourFluidOverDevice(ZItem* bottle, ZGEOM* device);
    bool StartActionPoisonBottle(ZItem* poison, ZGEOM* target);
    // The lock-pick action (0x10000005) is in the action queue.
    static constexpr uint32_t kActionPickLock = 0x10000005;
    static constexpr uint32_t kActionFiberWire = 0x10000007;
    bool IsLockpicking() const;
    bool StartActionHideBodyOnTable(ZAction* action);
    bool StartActionDropDeadBody(EDropBodyMode mode, unsigned long body, ZGEOM* target);
    bool StartActionBalconyJump(ZGEOM* balcony);
    unsigned long DraggedBodyRef() const { return m_rDraggedBody.m_rRef; }
    // Dragging: a bleeding body starts a trail, the level hears of the drag; null lets go.
    void DragBody(ZGEOM* body) override;

    // Footsteps and blood trails (tesker3footsteps.cpp). A step sounds by the material under the
    // toe (0 right, 1 left, else the body), never while sneaking or crouching.
    void PlayFootStep(int side) override;
    void SetupBloodTrail();
    void CleanupBloodTrail() { m_BloodTrail.m_iDropsLeft = 0; }
    // Up to five drops of 45 down to 29, the first after 2 to 5 s, then a second apart and
    // more than 40 units on.
    void UpdateBloodTrails();
    struct SBloodTrail {
        bool m_bFirstStep = false;
        float m_vPosition[3] = {};
        TIMETYPE m_tStart;
        float m_fDelay = 0.0f;
        int32_t m_iDropsLeft = 0;
        float m_fDecalSize = 0.0f;
    };
    SBloodTrail m_BloodTrail;
    // The last start's queued action, as the factory made it (null when refused).
    ZLnkAction* m_pLastStarted = nullptr;

    // The body's movements, with the player's ground movement at id 3 (the other movement
    // states are not made yet).
    void CreateMovements() override;
    ZMovementBase* CreateMovementBaseMove() override;
    ZMovementBase* CreateMovementGuide() override;
    ZTesker3* ControlPlayer() override { return this; }

    // Body control (tesker3body.cpp): the crouch and sneak bits, the movement control, the
    // one-shot position override, the group position and the first-person pelvis.
    void ControlBody() override;
    void MovementControl(const float* mat, const float* pos, float* newMat, float* newPos) override;
    void SetGroupPos(const float* mat, const float* pos) override;
    // The navigation test of a new group position (whether it stands inside the navigation data).
    void UpdateGroupPosNavigation(const float* pos, const float* current, PF4::ZInterface* navigation);
    void LocalStateIK() override;
    // The camera's matrix and its camera position (the identity at the origin without one).
    void GetCameraOrientation(float* matrix, float* position) override;
    // The movement's animation with its sound triggers (started again on a wrap of the cycle,
    // stopped when it stands), blended in faster in first person, and the upper body.
    void CalcBonesFromMotion(const float* mat, const float* pos, const float* newMat, const float* newPos) override;
    void TurnTowardsPosition(const float (&position)[3]);
    void ReadTurnInput(float* out);
    // The turn speed times the movement control's horizontal turn factor.
    float GetTurnSpeed() { return m_fTurnSpeed * m_vTurnScale[0]; }
    // A camera controller following the player takes its place at once (after the player was
    // set somewhere).
    void UpdateFollowCamera();
    // The hands' frame step: the fire lock given up with an empty right hand or a link action
    // run without aim.
    void ControlHands();
    // A weapon taken into a hand first refreshes the weapons control's record of that hand.
    unsigned long AttachRHandItem(unsigned long ref) override;
    unsigned long AttachLHandItem(unsigned long ref) override;
    // Attaching and detaching (tesker3attach.cpp): an item into a hand and shown; out of a hand
    // and left where it is, as the player's drop (bombs armed, the level told, the drop note).
    virtual void AttachItemToRightHand(ZItem* item);
    virtual void AttachItemToLeftHand(ZItem* item);
    virtual void DetachItemFromRightHand(ZItem* item);
    virtual void DetachItemFromLeftHand(ZItem* item);
    virtual void AttachItemToTesker(ZItem* item);
    virtual void DetachItemFromTesker(ZItem* item);
    // The first-person body's attached items and worn accessories are drawn anew.
    void InvalidateAttachedItems();
    // The scope and binocular views carry the held item at the camera; otherwise the bones do.
    bool GetAttachedGeomMatPos(ZBaseGeom* record, float* matrix, float* position) override;
    // A link action ended: a weapon put into the left hand for it comes back into the right one.
    virtual void LinkActionEnd();
    // A lock picking ended: as LinkActionEnd with only a left-hand weapon asked for, and the
    // lock-pick target and flag cleared (tesker3picklock.cpp).
    virtual void PickLockEnd();
    // The mission loadout (tesker3loadout.cpp): the campaign's suitcase becomes what the player
    // carries at a fresh mission start.
    void InitializeLevelLinking();
    // The next movement step ends at this matrix and position instead (once).
    void OverrideNextPosition(const float* mat, const float* pos);
    // Moves the first-person pelvis offset one frame towards its target.
    void UpdatePelvisOffset(const float (&target)[3], bool pcTuning);
    class ZTK3MovementPrimaryMove* PrimaryMove();
    // One line of the frame trace, when it is on (tesker3trace.cpp).
    void TraceFrame();
    // The trace's line for a context action the input performs (its ETK3Action kind).
    void TraceContextAction(int32_t kind, ZAction* action);
    void TraceFight(unsigned frame);
    // The last stand's line at its start and at its end ("start", "died", "survived").
    void TraceLastStand(const char* what);
    uint32_t m_lTracedFrames = 0;
    // The other body of the last fight line: traced once more the frame the fight is over.
    unsigned long m_rTracedFightBody = 0;
    // The first body a fight leaves dead: its death traced from the frame it is dead while its
    // die animation plays, and once after (state 0 watching the last fight body, 1 tracing, 2 done).
    void TraceDeadBody(unsigned frame);
    unsigned long m_rTracedDeadBody = 0;
    int m_iTracedDeadBodyState = 0;

    // The player's animations (tesker3anims.cpp): the table of every animation the player plays
    // by name, looked up once per animation setup; a missing one leaves its slot null.
    static constexpr int kAnims = 218;
    static const char* const s_apAnimNames[kAnims];
    // The slot of a name of the table (-1 when it has none).
    static int AnimSlot(const char* name);
    Animation::Header* Anim(const char* name) const;
    void CalcAnimRemapNames() override;
    // The aim callback stamps the last-aim time; removing the aim target clears it.
    void CallBackAimInPosition() override;
    void RemoveAimTarget(float time, ZIKCallBack callback) override;
    virtual void GetAnims();
    // One lookup of the animation set.
    virtual Animation::Header* LookupAnim(const char* name);
    // The upper-body hold animations that item templates name, by position.
    static constexpr int kHoldAnims = 18;
    virtual void StoreUBHoldAnims();
    virtual void MapUBHoldAnimsToIdx();
    // The hold animations the item's template assigns (an index outside the list gives none).
    virtual void GetItemAssignedUBAnim(ZItem* item, Animation::Header** out, unsigned* flags, float* blend);
    Animation::Header* GetCurrentUBAnim(Animation::Header** second, unsigned* flags, float* blend) override;
    // Which way to hide the weapon from the nearest onlooker; false when it need not be hidden.
    virtual bool GetUBAnimHideWeaponFromActors(ZItem* weapon, Animation::Header** out);
    // One step of the hide-weapon machine for an onlooker at angle theta (radians).
    void StepHideWeapon(float theta);
    bool IsTransTimePassed() const;
    // Kill animations by name.
    const char* GetAnimStrangle(const char** victimAnim, ZTK3Actor* victim);
    // The player's knife-kill animation; the victim's into *victimAnim (when given).
    const char* GetAnimKnifeKill(ZTK3Actor* victim, const char** victimAnim, float* angle, int* killType,
                                 int* valueA, int* valueB);
    // Walls beside, diagonally ahead, ahead or behind: three lines 100 long at heights 20, 50
    // and 80 from 25 out of the player's middle.
    virtual bool CheckGeometryOnSide(bool left, bool diagonal);
    virtual bool CheckGeometryInFront(bool behind);
    // Whether the actor can be fought at arm's length (the navigation floor's straight way, and
    // with `lineTest` a clear line from 50 above the player's root to the actor's).
    bool CheckCloseCombatPossible(ZTK3Actor* actor, bool lineTest);
    // A line through the static scene that meets nothing.
    static bool CloseCombatLineClear(const float* from, const float* to);
    static const char* GetAnimUseSyringe(int kind);
    static const char* GetAnimUseSyringe(bool quick);
    static const char* GetAnimUseSyringeOnItem(float height);
    // The aim and recoil animations of what the hands hold (tesker3aim.cpp); none without a
    // right-hand weapon.
    Animation::Header* GetAimAnim(Animation::Header** recoil, uint32_t* flags) override;
    Animation::Header* GetFirstPersonAimAnim();
    // Plays the segment; an animation with the camera bone takes the camera along with it (as a
    // positional camera) until it ends.
    virtual Animation::ActiveAnimation* ActivateAnimSegmentWithCameraBone(Animation::Header* header, unsigned flags,
                                                                          float start, float end, float speed);
    void AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags) override;
    Animation::ActiveAnimation* m_pCameraBoneAnim = nullptr;
    // The held victim (its held flag set), or none.
    void SetHumanShieldTarget(ZTK3Actor* actor);
    // The pull of the right-hand gun, unless a link action runs or a hand holds a two-handed item.
    void PlayTransferWeaponAnim();
    // The upper-body rules (tesker3ubrules.cpp): one ordered table, the first that applies
    // decides; what they read and write.
    struct SUBQuery {
        ZItem* m_pLeft;
        ZItem* m_pRight;
        ZItemTemplateWeapon* m_pWeapon;  // the right-hand weapon's template
        unsigned m_uMovement;
        bool m_bRightWeapon, m_bFirstPerson, m_bBlocking, m_bLinkAction, m_bCrouchSneak, m_bAiming, m_bHiding;
        Animation::Header* m_apOut[2];
        unsigned m_uFlags;
        float* m_pBlend;
    };
    using UBRule = bool (*)(ZTesker3& hero, SUBQuery& q);
    static constexpr int kUBRules = 17;
    static const UBRule s_aUBRules[kUBRules];
    Animation::Header* m_apAnims[kAnims] = {};
    Animation::Header* m_apHoldAnims[kHoldAnims] = {};
    const char* m_apHoldAnimNames[kHoldAnims] = {};
    int m_nHoldAnims = 0;

    // State queries.
    bool IsOnLadder();
    bool IsOnDrainPipe();
    bool IsOnGuide();
    bool IsOnWall();
    bool IsOnLedge();
    bool IsOnMovementGuide();
    bool IsClimbingLadderWallOrWindow();
    bool IsCrouchingMode(bool alsoForced);
    bool IsSneakingMode(bool byStatus);
    bool IsCrouchSneakingMode(bool alsoForced);
    bool IsCrouching();
    bool IsSneaking() override;
    bool IsRunning() override;
    bool IsWalking() override;
    bool IsRunAllowed() { return (m_lStatus & kStatusDragging) == 0; }
    bool IsOnStairs() { return (m_lStatus & 0x70000000u) != 0; }
    // A camera exists and is forced to scope mode or in scope or binocular mode.
    virtual bool IsInScopeMode();
    bool IsInBinocularMode() { return CameraMode() == kCameraModeBinoculars; }
    bool IsKeyholeCamera() { return m_pCameraController && CameraMode() == kCameraModeKeyhole; }
    bool IsFirstPersonCamera() override;
    // Whether the player sees through its own eyes in a view (the camera's first-person modes).
    virtual bool IsFirstPersonCamera(int, bool) { return IsFirstPersonCamera(); }
    bool IsFirstPersonCameraAllowed();
    bool IsIngameMenusAllowed();
    // In a climbing, guide or kill movement, with the forced-action flag, or while a link action
    // is current.
    bool IsDoingLinkActions();
    // Whether the current link action has ended as far as a caller waiting on it goes: the body,
    // hatch, suitcase, balcony and packing actions run on; a lock pick is taken off and counts as
    // ended; any other action, or none, has ended, but for the climbing and guided movements.
    bool IsCurrentLnkActionTerminated();
    bool IsMovementGuideAllowed();
    bool IsCloseCombatActive();
    bool IsReloading();
    bool IsReloadingOnProgress();
    bool IsTeskerRecognizable();
    bool IsInOutsideLocation() const { return m_bInOutsideLocation; }
    bool IsInUnallowedZone();
    // Whether the worn disguise may show the weapons in his hands: always with none or with the
    // remote bomb or fibre wire in the right hand; else each weapon's template must be one the
    // disguise allows (never without a disguise).
    bool DressPropertyIsWeaponsAllowed();
    int GetCurrentZone() const;
    bool GetMotionlessToMotionStatus();
    // The player's auto-aim choice, unless the built-in aim-assist mod is on: then its mode 1
    // turns auto aim on and any other mode off.
    bool IsAutoAimEnabled() const;
    void SetAutoAimEnabled(bool on) { m_bAutoAimEnabled = on; }
    // The active movement's id, 0 when none.
    unsigned MovementId();
    // The camera's mode, 0 without a camera.
    int CameraMode() const;

    // Slow motion.
    void ActivateTimeMultEffect(float target, float rampIn, float rampOut);
    void ActivateTimeMultEffectWithTimeCheck(float target, float rampIn, float rampOut, float minGap);
    void StopTimeMultEffect();

    // What doors ask of the player beyond the moves every player answers (tesker3doors.cpp):
    // "MSG_PICKLOCKSTOP" (the lock picking is broken off). True when it answered.
    bool DoorCommand(unsigned short id, void* data, int* result);

    // Steps of the frame, each callable alone.
    void ControlActions();
    void UpdateNearEnemiesList();
    void UpdateVisionRangeMultiplier();
    void UpdateObjectVisibleFlags();
    void UpdateClearance();
    void OnRoomChange(ZROOM* room);
    void UpdateElevatorState();
    void UpdateDragBody();
    void UpdateActorAimOffset();
    void UpdateTeskerSounds();
    void UpdatePackUnpackSuitcase();
    void UpdateHumanShield() {}
    void HandleTieState() {}
    void UpdateActionControl();
    void SendObjectVisibleUpdate();
    void SendCommandToSpectators(unsigned short id, void* data);

    // Characters start and end inspecting the player: the player keeps who inspects it and
    // hands the inspection to the cloth tracker on its geom, when it has one.
    virtual void OnStartInspection(unsigned long actor);
    virtual void OnEndInspection(unsigned long actor);
    // A character has seen through the disguise: the cloth tracker blows it at its next
    // evaluation (when he inspects it).
    virtual void OnActorBlowingTeskersCover(unsigned long actor);
    // Changes into a disguise (tesker3disguise.cpp): the current accessories come off, the body
    // takes the disguise's "Ground" mesh and sound set, the given accessories go on, the flag is
    // kept, the level control hears of it, and the zone is checked again. False without a
    // disguise.
    virtual bool ChangeIntoNewClothes(ZTK3TkAs* outfit, ZGEOM* source, bool flag, const SAccessoryGeom* accessories,
                                      int count);
    // Takes the clothes of a bundle lying on the level at once: what he wears is left as a bundle
    // of its disguise's pool at his feet, he changes into the bundle's disguise with its flag and
    // accessories, and the bundle goes back to its pool (no animation plays yet). False when the
    // bundle has no disguise or it is the one he wears.
    bool ChangeClothesFromBundle(ZTK3ClothBundle* bundle);
    // Leaves what he wears as a bundle of its disguise's pool at his feet, with his accessories
    // and clothes state; null when that disguise has no bundle (or it is `taken`).
    ZTK3ClothBundle* LeaveClothesBundle(ZTK3ClothBundle* taken);
    // "Tesker_ChangedClothes" to the scene's tracked link objects.
    void SendChangedClothes();
    // Whether what he wears may be in a zone: the disguise's allowed zones; the own suit and no
    // zone always may (the level's own answer is not asked yet).
    bool IsOutfitAllowedInZone(int zone) const;
    // The zone of a room he enters: the room's "SecurityZone" routine, else the first
    // "ZoneControl" routine of the scene's zone-control geom that lists the room, else `current`;
    // 0 without a zone-control geom.
    int RoomSecurityZone(ZROOM* room, int current) const;
    // The dress quality of what the player wears: a disguise definition's own, eQualityTesker
    // for his own suit, -1 for nothing (tesker3disguise.cpp).
    int GetDressQuality() const;
    // A custom security zone tells the player he is inside it (every frame: the higher zone
    // stays) or has left it: the custom zone then stands for the room's (GetCurrentZone), and the
    // zone is checked again.
    virtual void OnEnterCustomSecurityZone(uint32_t zone, ZGEOM* geom);
    virtual void OnLeaveCustomSecurityZone(uint32_t zone, ZGEOM* geom);
    // What frisk points and metal detectors test: whether his left hand holds a suitcase (in the
    // strict sense, the rifle cases, when asked) and the items of his two hand slots.
    virtual bool IsCarryingSuitcase(bool rifleCasesOnly) const;
    unsigned long m_rHandItems[2] = {};
    // The player's own sound set, kept while a disguise's is given to him.
    uint32_t m_lOwnSoundSet = 0;
    bool m_bOwnSoundSetKept = false;
    // The hand-item kind sets (tesker3handitems.cpp), by the item's game kind.
    static bool IsSuitcaseKind(ZItem* item);
    static bool IsKnifeKind(ZItem* item);
    static bool IsSyringeKind(ZItem* item);
    static bool IsDrinkKind(ZItem* item);
    bool IsHoldingKnife();
    bool IsHoldingStunGun();
    // Pistols and revolvers, and the small close-combat kinds.
    virtual bool IsHideableWeapon(ZItem* item);
    // Whether the fibre wire in hand is pulled tight: its strangle is the current link action.
    virtual bool IsFiberwireTightened() { return CurrentLnkActionId() == kActionFiberWire; }
    // The right-hand weapon swapped for its bloody version, when it has one (tesker3bloody.cpp).
    void ChangeCurrentWeaponToBloody();

    // The messages the player handles and sends, by name.
    enum : int {
        kMsgProjectileHit, kMsgBiteAttack, kMsgDoorLocked, kMsgOperateObject, kMsgReloadWeapon, kMsgCanOperateObject,
        kMsgGetActionList, kMsgRequestKeyholePos, kMsgPickLockRequest, kMsgGetCombineWithItem, kMsgCombineItems,
        kMsgRequestDeltaY, kMsgForceDie, kMsgActivateObject, kMsgGrab, kMsgRelease, kMessages
    };
    static unsigned short Message(int which);

    // Special places and view modes (tesker3places.cpp): closets, keyholes, the map, guides
    // entered with items in the hands, the first-person camera and the disposal places behind
    // the player.
    virtual void OnHideClosetEnter(ZGEOM* closet);
    virtual void OnHideClosetLeave();
    virtual void OnKeyholeEnter(ZGEOM* door);
    virtual void OnKeyholeLeave();
    virtual void OnMapEnter();
    virtual void OnMapLeave();
    virtual void OnGenericGuideEnter();
    virtual void OnGenericGuideLeave();
    virtual void OnClimbGuideEnter();
    virtual void OnClimbGuideLeave();
    virtual void OnFirstPersonModeEnter();
    virtual void OnFirstPersonModeLeave();
    virtual void OnFirstPersonModeForceThirdPersonModeEnter();
    virtual void OnFirstPersonModeForceThirdPersonModeLeave();
    virtual void CheckDisposeGeoms();

    // Resets the class-wide state (the room-check position, the water-check time and the hit
    // animation handles) at every engine restart.
    static void StaticReset();
    // Whether the group position last stood still (the navigation test runs on each change).
    static bool s_bGroupPosInside;
    // The knife kills' rotation, class-wide.
    static int32_t s_iKnifeKillRotation;
    // Where the rooms were last tested, and when the left toe was last tested against water.
    static float s_vLastRoomCheck[3];
    static TIMETYPE s_tLastWaterCheck;

    // One step of the frame in order; a trace, when set, hears each step's name first.
    struct SFrameStep {
        const char* m_pName;
        void (ZTesker3::*m_pStep)();
    };
    static constexpr int kFrameSteps = 38;
    static const SFrameStep s_aFrameSteps[kFrameSteps];
    static void (*s_pFrameStepTrace)(const char* step);

    // The near-enemy list.
    struct SNearEnemy {
        ZTK3Actor* m_pActor;
        float m_fDistance;
        float m_fAngle;
        bool m_bOnScreen;
    };
    // The grab record sent with "Grab" and "Release".
    struct SGrab {
        uint32_t m_rGeom;
        float m_vRoot[3];
        bool m_bGrabbed;
        uint8_t m_Byte;
        float m_fReleaseTimer;
    };
    // The rail over which a held victim can be pushed.
    struct SRailInfo {
        ZGEOM* pRailGeom = nullptr;
        float vP1[3] = {};
        float vP2[3] = {};
        float vP3[3] = {};
        float vColiPt[3] = {};
    };
    // Combinable item pairs the level registers.
    struct SCombineItems {
        int32_t m_eFirst;
        int32_t m_eSecond;
        ZGROUP* m_pResult;
    };
    // Stores a pair of item kinds the level can combine and the group that makes the result;
    // the first kCombineItems pairs are kept, later ones ignored.
    void RegisterCombineItemInstance(int first, int second, ZGROUP* result);
    // The place actions of bomb and item spots. With a place animation the bomb is set down by
    // the place-bomb action at the release frame (at the target's root pose, the player led to
    // the host); without one it is put down at once there. The item spot puts its item down at
    // once (at the host's pose) with its pick-up as given. True when placed or queued.
    bool StartActionPlaceBomb(ZGEOM* host, ZGEOM* target, ZItem* item, Animation::Header* anim, int releaseFrame,
                              bool enablePickup, bool mirrored);
    bool StartActionPlaceItemToPos(ZGEOM* host, ZItem* item, bool enablePickup);
    // Sets the burgers in the left hand down on a plate spot.
    bool StartActionPlacePlate(ZGEOM* spot);
    // Puts the right-hand weapon into the weapon storage that carries the action.
    bool StartActionUseWeaponStorage(ZAction* action);
    // After an item was set down at a spot: kind 36 stores the weapon in the spot's weapon
    // storage.
    void PlaceItemToPosCallback(int32_t kind, ZGEOM* geom, ZItem* item);

    // Hand items (tesker3handqueries.cpp, tesker3emptyhands.cpp, tesker3pickup.cpp). Hand
    // actions are queued by id, each at most once: an id already queued is refused and the
    // operation reports failure, quietly.
    bool QueueHandAction(uint32_t id, unsigned long itemRef);
    // Makes the game action of that id and runs it; false when none is made or it is refused.
    bool RunGameAction(uint32_t id);
    bool IsItemSuitcase(ZItem* item, bool rifleCasesOnly);
    bool IsCarryingToolBox() { return IsItemToolBox(GetLHandItem()); }
    bool IsItemToolBox(ZItem* item);
    bool IsItemDropThrowable(ZItem* item);
    bool IsDropThrowItemAllowed(ZItem* item);
    bool IsItemThrowable(ZItem* item);
    bool IsDoingItemActions();
    bool IsThrowingStuff() { return CurrentLnkActionId() == kActionThrowItem; }
    bool IsWeaponInHands() { return GetRHandWeapon() || GetLHandWeapon(); }
    bool IsRighthandItem(ZItem*) { return true; }
    static bool MayUseItem(const char* name);
    // True when the hand is empty or is being emptied; false when it cannot be emptied now.
    virtual bool EmptyRHand(bool swapToLeft);
    virtual bool EmptyLHand(bool swapToRight, bool noSuitcasePutDown);
    // Both hands, right first (the engine's form answers nothing: EmptyBothHands answers the
    // left hand's result).
    void EmptyHands() override { EmptyBothHands(); }
    bool EmptyBothHands();
    // Which hand takes an item, and what is put away or dropped first (the hand model turns the
    // answer 1 to 7 into hand actions).
    int ControlPickup(ZItem* item) override;
    // An item reached the player / left his hands.
    virtual void OnPickupItem(ZItem* item);
    virtual void OnReleaseItemFromHands(ZItem* item);
    // Takes the item into the hands (the hand model's use decision until the game's own comes).
    virtual void UseItem(ZItem* item);
    using ZLNKWHANDS::UseItem;
    // The starters of the carrying actions (tesker3carrystarts.cpp): each after the start
    // prologue, with its item, animation and lift; the case action by id.
    virtual bool StartActionPutDownSuitcase(ZItem* suitcase);
    virtual bool StartActionPickUpBox(ZItem* box);
    virtual bool StartActionBoxFromElevator(ZItem* box, ZGEOM* elevator);
    bool StartActionBoxToElevator(ZGEOM* elevator);
    virtual bool StartActionPickUpBurgers(ZItem* tray);
    virtual bool StartActionPickupSuitcase(ZItem* suitcase);
    virtual bool StartActionPackUnpackSuitcase(ZTK3ItemContainer* suitcase, ZItem* weapon, bool pack);
    // Whether the rifle may be packed or unpacked here (tesker3unpack.cpp): not in a cut
    // sequence, a lift, on stairs or (desktop fixes on) in water; ground under him and room
    // ahead in one of eight directions (his frame, then the world's). Turns him to a free
    // direction, at once with the pickup flag, else by a guided turn that starts the pack.
    virtual bool CanUnpackSniper(bool small, bool worldDirections);
    // A small item leaves its hand at once without animation (hidden, in the inventory): false
    // for an empty hand or a large item, true when done or when the hand was already emptied.
    virtual bool HideRHItemFast();
    virtual bool HideLHItemFast();
    // Dropping (tesker3drop.cpp): the drop decision for a hand's item (null lets a dragged body
    // go), the dragged body let go, and a hand's item falling at once.
    bool ControlDrop(ZItem* item) override;
    void ControlDropBody();
    virtual bool StartActionPutDownBox();
    virtual void SlipRightHandItem(bool flag);
    virtual void SlipLeftHandItem(bool flag);
    // Throwing (tesker3throw.cpp): the throw action for an item in a hand, refused while a link
    // action runs or item actions wait; its animations by hand and kind.
    virtual bool StartActionThrowItem(ZItem* item);
    // Taking the tape out of a video recorder (tesker3tape.cpp). No animation exists for it
    // yet: the tape is taken at once (true); false without a recorder.
    virtual bool StartActionStealTape(ZGEOM* recorder);
    // Letting the suitcase go while the sniper rifle is taken out, and hiding a weapon in the
    // container in the right hand (tesker3itemstarts.cpp).
    virtual bool StartActionSuitcase(ZItem* suitcase);
    virtual bool StartActionHideWeapon(ZItemWeapon* weapon);
    struct SThrowAnims {
        const char* m_pTighten = nullptr;
        const char* m_pStraight = nullptr;
        const char* m_pDown = nullptr;
        bool m_bFlag = false;
    };
    SThrowAnims ChooseThrowAnims(ZItem* item);
    Animation::Header* ThrowAnim(const char* name);
    // Using (tesker3use.cpp): one item brought into use, null putting the right-hand item away.
    bool ControlUseOneAlone(unsigned long itemRef) override;
    virtual bool CanPullOutFromInventory(ZItem* item);
    // Painkillers, adrenaline and binoculars: true when the item was one of them.
    bool UseSpecialItem(ZItem* item);
    bool UseFromCarriedSuitcase(ZItem* item, ZItem* right, bool pairTakenDown);

    // Dual pistols (tesker3dualweapons.cpp).
    static constexpr uint32_t kActionDestroyDualWeapons = 0x10000037;
    static bool IsDualWeapon(ZGEOM* geom);
    static bool IsDualWeaponPickup(ZGEOM* geom);
    bool IsDualWeaponsEquipped() const { return m_pDualWeaponsMaster != nullptr; }
    bool IsDualWeaponInBothHands();
    ZTK3ItemTemplateWeapon* DualWeaponsGetMasterWeaponTemplate(ZTK3ItemTemplateWeapon* pickupTemplate);
    SDualWeapons* DualWeaponsRecord(ZItemTemplateWeapon* pairTemplate);
    int DualWeaponsGetAmmoForWeapon(ZTK3ItemTemplateWeapon* t, ZTK3ItemWeapon* w);
    void DualWeaponsSetAmmoForWeapon(ZTK3ItemTemplateWeapon* t, ZTK3ItemWeapon* w);
    // The pair of the template's record, made first when there is none (false when the record
    // table is full or the items cannot be made).
    bool DualWeaponsCreateWeapons(ZTK3ItemTemplateWeapon* t, ZTK3ItemWeapon** right, ZTK3ItemWeapon** left);
    void DualWeaponsDestroyWeapons(ZTK3ItemTemplateWeapon* t, bool keepRight);
    // Queues the pair's destruction behind the actions queued before it.
    bool RunDestroyDualWeapons(ZTK3ItemTemplateWeapon* t, bool keepRight);
    bool DualWeaponsEquip(unsigned long pickupRef, bool noEmptying, bool immediate);
    bool DualWeaponsEquipCarryingSuitcase(ZTK3ItemWeapon* pickup, bool noEmptying);
    void DualWeaponsUnfillMasterUpdateAmmo(ZTK3ItemWeapon* pickup, ZTK3ItemWeapon* right, int* rightRounds,
                                           ZTK3ItemWeapon* left, int* leftRounds);
    bool DualWeaponsUnEquip(bool immediate);
    bool DualWeaponsUnEquipLeft(ZItem* leftPistol, bool immediate);
    bool DualWeaponsUnEquipRight(ZItem* rightPistol, bool immediate);
    void DualWeaponsFreeHands() { EmptyBothHands(); }
    bool DualWeaponsDropCarryingSuitcase();
    int DualWeaponsPickup(ZGEOM* item);

    // Ammunition and reloading (tesker3ammo.cpp).
    int GetAmmoFor(ZItemWeapon* weapon) override;
    void SetAmmoFor(ZItemWeapon* weapon, int count) override;
    ZTK3ItemAmmo* GetInventoryAmmo(ZItemTemplateAmmo* ammoTemplate);
    ZTK3ItemAmmo* GetInventoryAmmoFor(ZTK3ItemWeapon* weapon);
    // The carried ammunition of a template (made empty, into the inventory, when none is).
    ZTK3ItemAmmo* CarriedAmmoOf(ZItemTemplateAmmo* ammoTemplate, bool make);
    void TransferAmmoFromPickupableWeapon(ZItem* picked, ZItem* carried);
    void Reload(ZItem* weapon) override;

    // Armed bombs and the remote trigger (tesker3bombs.cpp).
    void ArmBomb(ZTK3ItemBomb* bomb);
    void RemoveBombFromArmedArray(ZTK3ItemBomb* bomb);
    bool IsThereAnyPlantedBomb() const { return m_aCarriedBombs.Count() > 0; }
    void StartActionActivateRemoteBomb();
    // Where a bomb is for the trigger's range test.
    static void BombPosition(ZTK3ItemBomb* bomb, float* out);

    // The close-combat, push, fibre-wire, syringe and tripwire starts the weapons control makes
    // (tesker3closecombatstarts.cpp); their link actions are not here yet, so each refuses.
    virtual bool StartActionPushActor(ZTK3Actor* actor, bool pushOnly, int mode, bool flag);
    virtual bool StartActionPlaceTripwireBomb(ZItemWeapon* bomb);
    virtual bool StartActionFiberwireSyringe(ZTK3ItemWeapon* weapon, ZTK3Actor* actor);
    virtual bool StartActionSyringeOnItem(ZTK3ItemWeapon* syringe, ZItem* item, float height);
    virtual bool StartActionCloseCombatKnife();
    virtual bool StartActionCloseCombatHedgeCutter();
    virtual bool StartActionCloseCombatPickAxe();
    virtual bool StartActionCloseCombatFireExtinguisher();
    virtual bool StartActionCloseCombatBaseballBat();
    virtual bool StartActionCloseCombatPitchfork();
    virtual bool StartActionCloseCombatShovel();
    virtual bool StartActionCloseCombatCaneSword();
    virtual bool StartActionCloseCombatStungun();
    virtual bool StartActionCloseCombatHammer();
    virtual bool StartActionCloseCombatScrewdriver();
    virtual bool StartActionCloseCombatSword();
    // The actor a kill from behind or a strangle is aimed at: the one set by ref, else the
    // nearest enemy of the near-enemy list (null when it is gone).
    ZTK3Actor* CloseCombatTarget();
    // The kill flags and the current victim cleared.
    void ClearKillFlags();
    // The victim of the running kill or take-down, or null (also once it is deleted).
    ZTK3Actor* CurrentVictim() const;
    void SetCurrentVictim(ZTK3Actor* victim);
    class ZTK3MovementKillTargetAnimLineup* KillLineup();
    // The registered human-shield movement (id 9), or null.
    class ZTK3MovementHumanShield* GetMovementHumanShield();
    ZGEOMREF m_rCloseCombatTarget;
    // Stamped when a strangle is released, a syringe or human shield ends: a kill from behind
    // needs more than a second after it.
    TIMETYPE m_tCloseCombatStamp{-999 * 1024};

    // Containers and combined items (tesker3containers.cpp, tesker3combine.cpp).
    static constexpr uint32_t kActionPlaceRight = 0x1000001E;
    static constexpr uint32_t kActionPlaceLeft = 0x1000001F;
    static constexpr uint32_t kActionRetrieveRight = 0x10000020;
    static constexpr uint32_t kActionRetrieveLeft = 0x10000021;
    bool AddPlaceAction(uint32_t id, ZItem* item, ZItemContainer* container);
    bool AddRetrieveAction(uint32_t id, ZItem* item, ZItemContainer* container);
    void PlaceItemToContainer(ZItemContainer* container, ZItem* item);
    void RetrieveItemFromContainer(ZTK3ItemContainer* container, ZItem* item);
    void CombineItems(ZGEOM* target, ZItem* first, ZItem* second);
    ZItem* GetCombineItemInHands(ZAction* action);
    // The hand item whose template the geom combines with ("GetCombineWithItem"), right first.
    ZItem* GetCombineItemInHands(ZGEOM* geom);

    // Members, in declaration order (P: the save-game property list, S: scene streams only).
    ZTimeMultEffectControl* m_pTimeMultEffect = nullptr;
    // The player's camera-mode controller, when it has one (set by the camera).
    class ZTK3Camera* m_pCameraController = nullptr;
    class ZTesker3AutoAim* m_pAutoAim = nullptr;
    bool m_bAutoAimEnabled = true;
    uint32_t m_iStatus = 0;                          // P
    uint32_t m_iLastStatus = 0;                      // P
    uint32_t m_iLastMovementFlags = 0;               // P
    bool m_bForcedScopeMode = false;                 // P
    ZGEOMREF m_rSelf;                                // P
    bool m_bSwapItemsPending = false;                // P
    // Visibility words for the AI, and as last sent (both P).
    uint32_t m_lVisibility[2] = {};
    uint32_t m_aSentVisibleFlags[2] = {};
    bool m_bInWater = false;
    float m_vPelvisOffset[3] = {};
    // The pelvis placement in force, or null (not owned).
    SPelvisPlacement* m_pPelvisPlacement = nullptr;
    ZGEOM* m_pFootPrintsGeom = nullptr;
    ZGEOM* m_pBloodTrails = nullptr;
    float m_fDragPosForcedTime = 0.0f;               // P
    TIMETYPE m_tNoDamageUntil{-999 * 1024};          // P
    TIMETYPE m_tSaveOnly;                            // P
    TIMETYPE m_tCrouchStart;                         // P
    TIMETYPE m_tLastHitAnim;                         // P
    TIMETYPE m_tLastActionControlUpdate;             // P
    float m_fTurnSpeed = 0.0f;                       // P
    float m_fHealth = 60.0f;                         // P
    float m_fMaxHealth = 60.0f;                      // P
    float m_fAdrenaline = 0.0f;                      // P
    float m_fAdrenalineDelay = 0.0f;                 // P
    bool m_bClassInitDone = false;                   // P
    int32_t m_iKnifeStabCounter = 0;                 // P
    int32_t m_iStrangleCount = 0;                    // P
    float m_fDifficultyDamage1 = 0.0f;               // P
    float m_fDifficultyDamage2 = 0.0f;               // P
    int32_t m_iDifficultyStartHealth = 60;           // P
    bool m_bHeadHitsCount = false;                   // P
    // The disguise worn now and the player's own suit: the group "TeskerTemplate" beside the
    // player's group, found at class initialisation.
    ZGEOM* m_pCurrentOutfit = nullptr;               // P
    ZGEOM* m_pDefaultOutfit = nullptr;
    ZGEOM* m_pTie = nullptr;
    SWornAccessory m_aAccessories[3];                // P
    char m_cAccessoryCount = 0;                      // P
    char m_cForcedThirdPerson = 0;                   // P
    // The hand attachers whose bones are held instead of animated: bit 0 the first, bit 1 the
    // second hand attacher; 0 animates both.
    int8_t m_DontAnimateAttachers = 0;
    ZGEOM* m_pGrabbedObject = nullptr;
    SGrab m_Grab = {};
    // The particle the grabbed body holds him by (its answer to "Grab"); 0 lets it search.
    uint16_t m_nGrabParticle = 0;
    int m_iGrabHeadBone = -1;
    ZTK3Actor* m_pEscort = nullptr;                  // P
    bool m_bAimPending = false;                      // P
    bool m_bItemHoldAnims = true;                    // P
    bool m_bOneHandReload = false;                   // P
    bool m_bReloadStarted = false;                   // P
    // (the weapons control's two weapon records stand here in the property list)
    bool m_bChangingClothes = false;
    bool m_bChangingClothesAllowed = false;
    bool m_bSneaking = false;
    bool m_bStrangulating = false;
    bool m_bInjecting = false;
    bool m_bPunching = false;
    bool m_bPushing = false;
    bool m_bClimbingHatch = false;
    float m_fInjectingTime = 0.0f;
    bool m_bLockPicking = false;
    bool m_bNightVisionEnabled = false;
    bool m_bBinocularsEnabled = false;
    bool m_bFacingEnabled = true;
    bool m_bIsInMotion = false;
    bool m_bIsWalking = false;
    bool m_bIsRunning = false;
    bool m_bIsCrouching = false;
    bool m_bIsSneaking = false;
    bool m_bIsCrouchSneaking = false;
    bool m_bIsOnLadder = false;
    bool m_bIsOnDrainPipe = false;
    bool m_bIsOnGuide = false;
    // The movement guides nearest to the player, collected every frame.
    ZTK3MovementGuideList m_GuideList;
    bool m_bForceCrouch = false;
    bool m_bDragPosForced = false;
    // State flags that missions set on the player; not saved.
    enum : uint16_t {
        kStateAwake = 0x2000,  // the final mission's player has struggled awake on the table
    };
    uint16_t m_nStateFlags = 0;
    bool m_bLastStateBit = false;                    // P
    bool m_bVisible = true;                          // P
    bool m_bFirstPersonDrawn = false;                // P
    bool m_bCameraModeSwitchAllowed = false;         // P
    ZTK3Actor* m_pHumanShieldVictim = nullptr;       // P
    ZGEOMREF m_rCurrentVictim;                       // P (by ref: the victim may be deleted first)
    uint32_t m_nCombineItems = 0;
    SCombineItems m_aCombineItems[kCombineItems] = {};
    SNearEnemy m_aNearEnemies[kNearEnemies] = {};
    int m_nNearEnemies = 0;
    // How much the nearest enemy counts (above 135 he keeps the player sneaking).
    float m_fNearestEnemyValue = 0.0f;
    // The one-shot position override of the next movement step.
    bool m_bPositionOverride = false;
    float m_OverrideMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vOverridePosition[3] = {};
    // The movement sound triggers: the header last played, its cycle's direction and whether its
    // sounds run.
    Animation::Header* m_pLastMoveHeader = nullptr;
    Animation::Header* m_pLastMoveSecond = nullptr;
    bool m_bLastMoveBackwards = false;
    bool m_bMoveSoundsStarted = false;
    // The body controller's first-person pelvis drop as last applied.
    float m_fPelvisDrop = 0.0f;
    ZTK3ItemWeapon* m_pDualWeaponsMaster = nullptr;  // P
    ZStackArray<10, SDualWeapons> m_aDualWeaponSets; // P
    bool m_bPackRequest = false;                     // P
    bool m_bPackRequestArrived = false;              // P
    ZTK3ItemWeapon* m_pUnpackRifle = nullptr;        // P
    ZTK3ItemContainer* m_pUnpackCase = nullptr;      // P
    bool m_bPickupFlag = false;                      // P
    uint32_t m_aMovementFlagsHistory[15] = {};       // P
    uint32_t m_aStatusHistory[15] = {};              // P
    ZGROUP* m_pUnpackSniperAnimSet = nullptr;        // P
    ZGROUP* m_pPackSniperAnimSet = nullptr;          // P
    ZGROUP* m_pPackFlightCaseAnimSet = nullptr;      // P
    ZGROUP* m_pUnpackFlightCaseAnimSet = nullptr;    // P
    TIMETYPE m_tSoundPulseStart;                     // P
    float m_fSoundPulsePeriod = 0.0f;                // P
    bool m_bSoundPulseToggle = true;                 // P
    ZParticleEmitter* m_pBreathEmitter = nullptr;    // P
    bool m_bInOutsideLocation = false;               // P
    ZStackArray<3, ZTK3ItemBomb*> m_aCarriedBombs;   // P
    ZGEOM* m_pPlaceBombGeom = nullptr;               // P
    ZGEOM* m_pGetItemNote = nullptr;
    ZROOM* m_pCurrentRoom = nullptr;                 // S
    int32_t m_eRoomZone = 0;
    int32_t m_eCustomZone = 0;
    bool m_bZoneAllowed = true;                      // P
    bool m_bZoneRecheck = false;                     // P
    ZGEOM* m_pToleratedRHandItem = nullptr;          // P
    ZGEOM* m_pToleratedLHandItem = nullptr;          // P
    ZGEOM* m_pZoneControl = nullptr;                 // P
    ZROOM* m_pBackdropRoom = nullptr;                // P
    ZGEOM* m_pChuteControl = nullptr;                // P
    ZGEOM* m_pBed = nullptr;                         // P
    ZGEOM* m_pCloset = nullptr;                      // P
    ZTK3Actor* m_pLastCloseCombatTarget = nullptr;
    float m_vLastNavPosition[3] = {};                // P
    bool m_bGroupPosFlag = true;                     // P
    ZGEOM* m_pLastTeskerDoor = nullptr;              // P
    float m_vSmoothedRoot[3] = {};                   // P
    float m_vAimOffset[3] = {};                      // P
    float m_fLightLevel = 0.5f;                      // P
    // The multiplier of the characters' vision range (P).
    float m_fVisionRangeMultiplier = 1.0f;
    ZGEOM* m_pPickLockTarget = nullptr;              // P
    bool m_bClothesState = false;                    // P
    bool m_bRHandEmptied = false;                    // P
    bool m_bLHandEmptied = false;                    // P
    ZGEOM* m_pLastToleratedRHandItem = nullptr;
    ZGEOM* m_pLastToleratedLHandItem = nullptr;
    int m_iLastSpeech = 3;
    bool m_bBloodFirstStep = false;                  // P
    float m_vBloodPosition[3] = {};                  // P
    TIMETYPE m_tBloodStart;                          // P
    float m_fBloodDelay = 0.0f;                      // P
    int32_t m_iBloodDropsLeft = 0;                   // P
    float m_fBloodDecalSize = 0.0f;                  // P
    unsigned long m_rElevator = 0;
    ZGEOM* m_pElevatorStrangleVictim = nullptr;
    bool m_bAboveElevator = false;                   // P
    float m_fSavedMovePoolWeight = 0.0f;             // P
    float m_fClosetEnterTime = 0.0f;
    float m_fClosetLeaveTime = 0.0f;
    SRailInfo m_RailInfo;
    // The death sequence runs (cut sequences do not start meanwhile).
    bool m_bDeathSequence = false;
    TIMETYPE m_tDeathSequenceStart;
    ZGROUP* m_pDeathSequenceAnimSet = nullptr;       // P
    float m_fPostFilterLength = 0.0f;
    enum : int { kTuneTimeMultiplier, kTuneDuration, kTuneKills, kTuneKillsNeeded };
    float m_aDeathSequenceTuning[4] = {0.2f, 2.0f, 0.0f, 3.0f};
    // The last stand holds the time multiplier's lock (given back whenever it ends).
    bool m_bDeathSequenceTimeLocked = false;
    bool m_bHandWeaponsUseMagazine = true;
    void ReleaseDeathSequenceTime();
    class ZPostFilterAnimEvent* m_pPostFilterAnim = nullptr;
    bool m_bPostFilterOn = false;
    uint32_t m_rDeathSound = 0;
    bool m_bUseItemLocked = false;                   // P
    bool m_bUseItemUnlock = false;                   // P
    float m_vForcedDragPos[3] = {};                  // P
    bool m_bWindowToLedge = false;                   // P
    bool m_bTighteningFiberWire = false;             // P
    bool m_bForcedActionFlag = false;                // P
    bool m_bAutoCrouchFiberWire = true;              // P
    float m_fSaveOnly = 0.0f;                        // P
    int32_t m_eHideWeaponState = 0;                  // P
    int32_t m_eHideWeaponNext = 0;                   // P
    float m_fHideWeaponTime = 0.0f;                  // P

    // Kept by the existing services: the difficulty's lock-picking time multiplier, who
    // inspects the player, the view flags the accessories read, the last action worked.
    float m_fLockPickTimeMultiplier = 1.0f;
    REFTAB m_Inspectors{8, 0};
    uint8_t m_ViewFlags = 0;
    ZAction* m_pLastOperated = nullptr;
    bool m_bDead = false;
    // The running link action's id folded into this word while it runs.
    uint32_t m_lActiveActions = 0;
    ZLnkActionQueue* m_pActionQueue = nullptr;
    // "hasAimTargetCallBack" as the last load read it, until the body's record is in.
    bool m_bLoadedAimCallBack = false;
    // What characters the player shoots tell it: its alert trigger value, the game time of the
    // last head shot counted, and the head-shot death sequence (not kept yet).
    int32_t m_iAlertTrigger = 0;
    float m_fLastHeadShotTime = 0.0f;
    virtual void DeathSequenceActorHeadShot(ZGEOM* actor);

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 0x2003E8;

private:
    // The two bottle starts: none while a link action runs, and a bottle not in the right hand is
    // drawn into it after the right hand made way; the action runs and the bottle is put away
    // again afterwards.
    bool DrawBottleForAction(ZItem* bottle);
    bool RunBottleAction(ZLnkAction* action);
    // Frame steps without a name of their own.
    void FrameForcedPosition();
    void FrameDeathSequence() { UpdateDeathSequence(); }
    void FrameMovePoolWeight();
    void FrameCycleInventory();
    void FrameGetItemNote();
    void FrameSlowMotion();
    void FrameAutoAim();
    void FrameLookAt() {}
    void FrameInput() { ZTK3InputControl::Update(); }
    void FrameCameraToggle();
    void FrameGuidesAndAim();
    void FrameNearestEnemy();
    void FrameBody() { ZPlayer::ClassFrameUpdate(); }
    void FrameAimColi() { UpdateAimColi(); }
    void FrameAdrenaline() { UpdateAdrenaline(); }
    void FrameTargets() { UpdateTargets(); }
    void FrameRequestPair();
    void FrameContextAction();
    ZAction* NearestNearAction(bool pickups);
    void FrameBreath();
    void FrameVisibility();
    void FrameSendVisibility();
    void FrameClearance();
    void FrameStateFlags();
    void FrameWaterCheck();
    void FrameGrab();
    void FrameSeeable();
    void FrameDragBody() { UpdateDragBody(); }
    void FrameFirstPerson();
    void FrameCloset() {}
    void FrameInjecting();
    void FrameOneFrameFlags();

    void ExchangeNamedFields(ISerializerStream& stream);
};

// The player's IsDoingItemActions as a free function (false without a player).
bool IsItemActionQueued(ZTesker3* player);
