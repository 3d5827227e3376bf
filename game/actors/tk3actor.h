// ZTK3Actor: the game's non-player character (guards, civilians, targets, animals) on the engine
// actor. It keeps the character's state in three saved flag words, notices the player, bodies,
// weapons and items and what it hears (tk3actorperception.cpp), remembers ten bodies, keeps its
// needs and tension (tk3actorneeds.cpp), runs its ordered frame (tk3actorframe.cpp), answers its
// messages and state changes (tk3actorcommand.cpp) and saves all of it (tk3actorsave.cpp).
// Weapons, damage and death, dragged bodies and clothes, elevators, doors and furniture, speech,
// face and emitters are not done yet: their steps are the empty operations at the end of the
// class, which the frame and the message switch call in their places.
#pragma once

#include "engine/actors/actor.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "game/player/tk3actioncontrol.h"

#include <cstdint>

class ZParticleEmitter;
class ZROOM;
class ZTesker3;
class ZTK3ItemWeapon;
class ZItemTemplate;
class ZTK3TkAs;
struct SRigidBodyVelocity;
struct SRagdollCollisionInfo;
struct ZTK3Damage;

// A value falling at a fixed rate per second, kept within [m_fMin, m_fMax].
struct ZDecaying {
    float value = 0.0f;
    float m_fTime = 0.0f;
    float m_fMax = 0.0f;
    float m_fMin = 0.0f;

    void LoadSave(ISerializerStream& stream);
};

// A body an actor has registered: the body, its root point then and whether it was nude.
struct SBodyInfo {
    ZLNKOBJ* pBody = nullptr;
    int16_t oldPos[3] = {};
    bool bNude = false;

    void LoadSave(ISerializerStream& stream);
};

// The elevator-use record.
struct sUseElevatorInfo {
    unsigned long rFrom = 0;
    unsigned long rTo = 0;
    unsigned long rElevator = 0;
    uint32_t eAEState = 0;
    float vLinkEndPos[3] = {};
    TIMETYPE tRequest;
    int32_t nCellIdx = -1;
    bool bMoving = false;

    void LoadSave(ISerializerStream& stream);
};

class ZTK3Actor : public ZActor {
public:
    // Actor flags, saved as "MFlagsLoadSaveMask".
    enum : uint32_t {
        kFlagScriptUBAnim = 1u << 0,
        kFlagNoBloodPool = 1u << 1,
        kFlagWearingClothes = 1u << 2,
        kFlagPickupClothesOffered = 1u << 3,
        kFlagDragOffered = 1u << 4,
        kFlagAutoAimTarget = 1u << 5,
        kFlagUBAnimLocked = 1u << 6,
        kFlagBit8 = 1u << 8,
        kFlagWeaponCreated = 1u << 10,
        kFlagRagdollRequestShift = 11,
        kFlagRagdollRequest = 3u << 11,
        kFlagUBRagdoll = 1u << 13,
        kFlagWheelChair = 1u << 14,
        kFlagRigidBodyOnPush = 1u << 15,
        kFlagNearDeath = 1u << 16,
        kFlagMaybeBodyBagged = 1u << 17,
        kFlagBodyBagShown = 1u << 18,
        kFlagIgnoreHelpRequests = 1u << 19,
        kFlagPlayerInView = 1u << 20,
        kFlagIgnoreDisguise = 1u << 21,
        kFlagInterruptable = 1u << 22,
        kFlagBloodTrail = 1u << 23,
        kFlagBeingKilled = 1u << 24,
        kFlagAttachElevator = 1u << 25,
        kFlagDetachElevator = 1u << 26,
        kFlagAccidentKilled = 1u << 27,
        kFlagSearching = 1u << 28,
        kFlagRagdollMoving = 1u << 29,
        kFlagCanOpenDoors = 1u << 30,
        kFlagDamageFromPlayer = 1u << 31,
    };
    // Tracking flags, saved as "LoadSaveMask".
    enum : uint16_t {
        kTrackArmed = 1u << 0,
        kTrackArmedFired = 1u << 1,
        kTrackDieRequested = 1u << 2,
        kTrackRunningFired = 1u << 3,
        kTrackSneakingFired = 1u << 4,
        kTrackNear = 1u << 5,
        kTrackFriskIntrusion = 1u << 6,
        kTrackDamageKind6 = 1u << 7,
        kTrackLockPicking = 1u << 8,
        kTrackLockPickingFired = 1u << 9,
        kTrackHumanShield = 1u << 10,
        kTrackPenetrable = 1u << 11,
    };
    // More flags, saved inside the "loadSaveMask2" word (flag n is bit n + 8 of that word).
    enum : uint16_t {
        kMore2NoRagdoll = 1u << 0,
        kMore2SkipRagdollOrDieAnim = 1u << 1,
        kMore2NeverDrag = 1u << 2,
        kMore2ElevatorTracking = 1u << 3,
        kMore2NotSeeable = 1u << 4,
        kMore2SkipHipOut = 1u << 5,
        kMore2IgnoreShots = 1u << 6,
        kMore2CanDragNow = 1u << 7,
        kMore2CanTakeClothesNow = 1u << 8,
        kMore2Mute = 1u << 9,
        kMore2RigidBodySwitch = 1u << 10,
        kMore2LookAtHoldShift = 11,
        kMore2LookAtHold = 7u << 11,
        kMore2ShootableLeft = 1u << 14,
        kMore2ShootableRight = 1u << 15,
    };
    // Character types 1, 3, 5 and 6 are guard-like.
    static bool IsGuardLike(uint32_t type) { return type == 1 || type == 3 || type == 5 || type == 6; }

    // Script messages of fixed id.
    enum : unsigned short {
        kMsgLnkAnimEnd = 2051,
        kMsgObjectVisible = 2056,
        kMsgObjectNotVisible = 2057,
        kMsgEnterMirror = 2085,
        kMsgExitMirror = 2086,
        kMsgDragInterrupted = 2133,
        kMsgDragStretched = 2134,
        kMsgToggleLightSwitchOnEnterRoom = 2136,
        kMsgLightBroken = 2139,
        kMsgInventoryOwnerDied = 2149,
        kMsgInventoryOwnerAwake = 2150,
        kMsgInventoryOwnerUnconscious = 2151,
        kMsgUpdateScriptPriority = 2334,
        kMsgPerception = 2335,
        kMsgActorDamage = 2337,
        kMsgObjectVisibleUpdate = 2338,
        kMsgUnderFire = 2339,
        kMsgActorPushedFalling = 2348,
        kMsgActorUnconscious = 2349,
        kMsgActorDead = 2350,
        kMsgEnterStrangleState = 2355,
    };
    // The level indexes some steps test.
    enum : int { kLevelM04 = 3, kLevelM11 = 10, kLevelM13 = 12 };
    static constexpr int kMaxKnownBodies = 10;
    static constexpr int kUBHoldAnims = 17;
    static constexpr int kNeeds = 4;

    // Payload of the visibility messages: the seen object's ref, a flag word, a second word.
    struct SVisibilityRecord {
        uint32_t m_rObject;
        uint32_t m_lFlags;
        uint32_t m_lFlags2;
    };
    // Payload of "perception": ten 32-bit fields.
    struct SPerception {
        uint32_t m_lKind;
        float m_fDistance;
        float m_vPos[3];
        uint32_t m_rSource;
        uint32_t m_lObjectKind;
        uint32_t m_rObject;
        float m_fGameTime;
        uint32_t m_lExtra;
    };
    static_assert(sizeof(SVisibilityRecord) == 12 && sizeof(SPerception) == 40);

    struct SNeed {
        float m_fValue = 0.0f;
        float m_fRate = 0.0f;
    };

    ZTK3Actor(const char* name, ZBaseGeom* record);
    ~ZTK3Actor() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // Save hooks: the named record follows the property list in save games.
    using ZActor::LoadSave;
    bool PostLoad(ISerializerStream& stream) override;
    void PostSave(ISerializerStream& stream) override;
    virtual void LoadSave(ISerializerStream& stream);

    bool WantViewPrimHideUnhideRequest() override { return false; }
    bool WantViewPrimHide(int view, bool flag) override;
    void ClassInit() override;
    void ClassInit2() override;
    void PostClassInit() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    bool IsInElevator() override { return m_rInElevator != 0; }
    // The car's vertical offset while riding one, else 0; the ground probe keeps the feet on a
    // car's floor (the unconscious and the dead lie 10 higher) (tk3actorcarfloor.cpp).
    float GetElevatorDeltaY() override;
    void ShootIntoGround(float* position, bool force, bool assignRoom) override;
    // The ground probe's hit for the level control while a wheel-chair lock holds the actor.
    void ShootIntoGroundCallback(const SExtendedImpactInfo& info) override;
    bool WantBloodOnHit() override { return (m_bWantBloodOnHit & 1) != 0; }
    void CalcAnimRemapNames() override;
    ZLnkAction* CreateLnkAction(uint32_t id) override;
    void GetVisionPos(float* pos) override;
    bool VerifyPlayerVisible() override;
    int SetActorState(int state) override;
    void OnSound(REFTAB* heard) override;

    // Construction's part that also resets an actor.
    void Initialize();
    // Class-wide handles: cleared by StaticReset, resolved by the first CalcAnimRemapNames and
    // by ResolveStaticResourceRefs.
    static void StaticReset();
    static void ResolveStaticResourceRefs();

    // Small accessors.
    unsigned long GetTeskerAs() const { return m_rTeskerAs; }
    unsigned long GetActorProperties() const { return m_rActorProperties; }
    bool IsWearingClothes() const { return (m_lMFlagsLoadSaveMask & kFlagWearingClothes) != 0; }
    bool IsDragEnabled() const { return (m_lMFlagsLoadSaveMask & kFlagDragOffered) != 0; }
    bool GetAutoAimTarget() const { return (m_lMFlagsLoadSaveMask & kFlagAutoAimTarget) != 0; }
    void SetAutoAimTarget(bool on) { SetFlag(kFlagAutoAimTarget, on); }
    void SetInterruptable(bool on) { SetFlag(kFlagInterruptable, on); }
    bool IsInInterruptableState() const { return (m_lMFlagsLoadSaveMask & kFlagInterruptable) != 0; }
    void OnBoidPushed() override {}
    void OnHitObject(void*) {}
    void OnTeskerChangedClothes() {}
    void GetOverrideHitpoints(uint32_t& out) const;
    void SetOverrideHitpoints(const uint32_t& in);
    int RagdollRequest() const { return int((m_lMFlagsLoadSaveMask & kFlagRagdollRequest) >> kFlagRagdollRequestShift); }
    void SetRagdollRequest(int value);
    void ActivateRagdollNextFrame() { SetRagdollRequest(1); }

    // The flags of "loadSaveMask2", by name; natives number them in the saved word (flag n is
    // bit n + 8), and TestMore2Saved / SetMore2Saved take those numbers.
    bool TestMore2(uint16_t flag) const { return (m_lLoadSaveMask2 & flag) != 0; }
    void SetMore2(uint16_t flag, bool on) { m_lLoadSaveMask2 = on ? (m_lLoadSaveMask2 | flag) : (m_lLoadSaveMask2 & ~flag); }
    bool TestMore2Saved(int bit) const;
    void SetMore2Saved(int bit, bool on);
    // The saved word: delay byte, the 16 flags, the blood byte.
    uint32_t PackLoadSaveMask2() const;
    void UnpackLoadSaveMask2(uint32_t word);

    // Perception (tk3actorperception.cpp).
    void OnObjectVisible(unsigned short id, SVisibilityRecord* record);
    void OnObjectNotVisible(unsigned short id, SVisibilityRecord* record);
    void CheckTeskerVicinity(float d);
    void CheckRunningTesker(float d);
    void CheckStealthyTesker(float d);
    void CheckArmedTesker(float d);
    void CheckLockpickingTesker(float d);
    void ForceObjectVisibleUpdate(uint32_t ref, uint32_t flags, uint32_t flags2);
    void ResetTeskerTracking();
    void SetVisionRangeAndFOV(float range, float fov);
    void SetVisionRangesAndFOVs(float relaxedRange, float relaxedFov, float alertRange, float alertFov);
    // The perception kind of a heard sound's kind, 0 when it sends none.
    static uint32_t PerceptionKindOfSound(int soundKind);
    // Whether the projectile of a "CanPenetrate" query passes through this actor.
    static bool PenetrationAnswer(ZItemWeapon* weapon, int count, bool current);

    // Needs, tension and bodies (tk3actorneeds.cpp).
    void SetTension(int level);
    void SetNeed(int need, float value);
    float GetNeed(int need) const;
    void SetNeedTime(int need, float seconds);
    int GetMaxNeed(float threshold) const;
    void UpdateNeeds();
    void RegisterDeadBody(unsigned long ref);
    bool IsBodyKnownAndUnchanged(unsigned long ref) const;
    virtual uint32_t GetDeadBodyFlags(ZGEOM* body);
    // A place beside the target on this actor's side, 20 degrees off the line from the target
    // (to one side for direction 1, the other side otherwise), at most 1500 away and short of
    // the navigation mesh's walls; false (and the actor's own position) when it would lie closer
    // than 200 to the target or the target does not resolve.
    bool GetFlankingPos(unsigned long target, int direction, float* out);
    // Where to check this body from: 100 beside its spine, on the navigation mesh and in a free
    // straight line from the spine (the one side, else the other), and the level direction from
    // there to the head. False while the actor is awake or when neither side will do.
    bool GetBodyCheckPosDir(float* position, float* direction);
    // The records of the moving geoms in a box (a root-space position, orientation and half
    // size) asked of the collision module into [begin, end); those of bodies with hands are
    // kept in place, in order, and counted.
    static int GetListOfActorsWithinBox(ZBaseGeom** begin, ZBaseGeom** end, const float* position,
                                        const float* matrix, const float* size);

    // Steps of the frame and the message switch whose own work is not done yet: each does
    // nothing (answers false) until its part of the character is built.
    virtual void UpdateDragCarry();
    virtual void UpdateCollisionSoundAndEffects();
    // Its two halves: the contact slots' sounds, and the splash and sound of entering water.
    void PlayRagdollContactSounds(const SRagdollCollisionInfo& info);
    void SplashIntoWater();
    virtual void HandleClothDragActions();
    virtual bool ShouldActorBleed();
    virtual bool CreateBloodPoolAndCheckRetry();
    virtual void MoveHipOutOfGeometry();
    // Particle emitters held at the mouth, and the pooled cold-breath emitter among them
    // (tk3actormouth.cpp).
    void AddMouthEmitter(unsigned long ref);
    void RemoveMouthEmitter(unsigned long ref);
    virtual void RemoveAllMouthEmitters();
    virtual void UpdateMouthEmitters();
    void AllocBreathEmitter();
    virtual void FreeBreathEmitter();

    // Speech (tk3actorspeech.cpp): filtered speech keeps an own gap since this actor's last
    // filtered line, an any-actor gap since anyone's, and (for dialogue lines, sound kind 1) a
    // repeat gap for the same line, kept by the level's dialogue control.
    uint32_t PlaySpeech(int speech, int eventKind, bool filtered) override;
    uint32_t PlaySpeechWithFilter(unsigned speech, int eventKind, float ownGap, float anyGap, float lineGap);
    uint32_t PlaySpeechResource(uint32_t sound, int eventKind) override;
    uint32_t PlaySpeechResourceNoFilter(uint32_t sound, int eventKind);
    virtual uint32_t PlaySpeechResourceWithFilter(uint32_t sound, int eventKind, float ownGap, float anyGap,
                                                  float lineGap);
    bool CanPlayOneliner(float gap) const;

    // Face (tk3actorface.cpp): a mood 1-15 set by script, a dead face 16-19 kept once chosen,
    // and the blink.
    void SetMood(uint8_t mood, float time);
    void GetPoseEffects(float* weights, const Animation::ZPoseCollection& poses) override;
    // The blink's shape over the last 0.3 s of the interval, 0 to 1.
    static float BlinkShape(float timer);

    // Look-at (tk3actorlookat.cpp).
    void IdleLookAt(unsigned long ref);
    void LookAt(unsigned long ref) override;
    bool CanLookAt(ZGEOM* geom) override;
    void DeterminePathLookAt(LocomotionInfo& info) override;

    // Map icons (tk3actormapicon.cpp): by character type, 0 for a type without one.
    int GetNormalIcon() const;
    int GetDeadIcon() const;
    static int NormalIconOf(uint32_t type);
    static int DeadIconOf(uint32_t type);
    // With an in-game map: the actor's icon (its normal one, shown) added, forced or not.
    void InitMapIcon(bool force);
    // The geom the actor stands on is stairs (tk3actorpathqueries.cpp).
    bool IsOnStairs() override;

    // Animations that may take over the player's camera (tk3actorcamerabone.cpp): one with the
    // camera bone (57) makes the positional camera follow it.
    static constexpr int kCameraBone = 57;
    virtual Animation::ActiveAnimation* ActivateAnimSegmentWithCameraBone(Animation::Header* header, int flags,
                                                                          float start, float end, float speed);
    // The started animation's id; 0 after "lnkanimend" 0 to the actor itself when it did not start.
    int PlayAnimSegmentWithCameraBone(int animIndex, unsigned flags, float start, float end, float speed);
    int PlayAnimSegmentWithCameraBone(Animation::Header* header, unsigned flags, float start, float end, float speed);
    void AnimEnd(Animation::ActiveAnimation* animation, uint32_t n) override;

    // Path queries (tk3actorpathqueries.cpp): a point ahead of (or behind) an actor on its path,
    // or along its facing when the path does not reach that far.
    void GetPosOnPath(unsigned long actorRef, float offset, float* out);
    // How far before the end of a path to the player to stop so as not to run into what stands
    // between them (negative: measured back from the path's end); 0 when the player is in plain
    // sight on the mesh or the path is too short to stop early on.
    float CalculateStopDistanceToAvoidObstacle();

    // Footsteps (tk3actorfootsteps.cpp): the engine's plain step when the player is in another
    // room and far; else the sound of the ground under the foot.
    void PlayFootStep(int side) override;
    // Whether the player's point in the actor's frame is far enough for the plain step.
    static bool FootStepIsFar(const float* playerLocal);

    // The human shield's inverse kinematics (tk3actorshieldik.cpp). The target frame fixed in the
    // player's root-bone frame, the blend pulled at 1500 a second and the root bone pulled 0.8 of
    // the way to the target.
    struct SPlayerRelativeTarget {
        float m_qRotation[4] = {-2.0f, 0.0f, 0.0f, 0.0f};  // -2 first: unused
        float m_vPosition[3] = {-2.0f, 0.0f, 0.0f};
        float m_fBlend = 0.0f;
    };
    static constexpr float kHumanShieldPL = 0.8f;
    void LocalStateIK() override;
    // The target in the actor's root frame from the player's root-bone frame (rows: matrices of
    // row vectors, p' = p M + t) and the actor's root frame.
    static void ShieldTargetFrame(const float* boneRot, const float* bonePos, const float* actorRot,
                                  const float* actorPos, float* outRot, float* outPos);
    // The actor's root bone b (in rig units, times the rig's scale in the world) pulled toward
    // the target position less (0, 30, 0) by the weight, back in rig units; false (b kept) for a
    // rig scale of 0.
    static bool ShieldRootBone(const float* b, float scale, const float* targetPos, float weight, float* out);
    // The state's root (the rig's root bone) pulled by the weight toward the target position in
    // the actor's root frame less (0, 30, 0); nothing without a human state.
    void PullRootBoneToTarget(const float* targetPos, float weight);
    SPlayerRelativeTarget m_PlayerRelativeTarget;
    // The car the actor stands in (tk3actorelevatoruse.cpp): whether it is inside the closest
    // car's box, checked every m_iElevatorCheckDelay steps of 1/128 s (at once with force), and
    // the re-parenting one frame after it entered or left.
    virtual void UpdateAttachDetachElevator();
    virtual void UpdateElevatorState(bool force);
    void AttachToElevator(unsigned long carRef);
    void DetachFromElevator();
    void LeaveElevator();
    // |D| <= S in the box's frame, the faces inside.
    static bool InsideCarBox(const float* point, const float* size, const float* matrix, const float* centre);
    // Rooms, light switches and furniture (tk3actorrooms.cpp).
    virtual void OnRoomChange(ZROOM* room);
    unsigned long FindLightSwitch();
    bool FindSitDownGeom(float* position, float* facing, bool& barChair, int side, unsigned long furnitureRef);
    void SitUp();
    bool StartActionMoveChairIfApplicable(Animation::Header* animation, bool putBack);
    void StartActionMoveChair(Animation::Header* animation, bool putBack);
    // Sitting and lying on the furniture found (tk3actorsitlie.cpp): with the animation ending
    // on the seat or bed (its id word, 0 when it does not start), or at once on its first frame.
    int SitDown(Animation::Header* animation, bool blend);
    int SitDownInstant(Animation::Header* animation, bool blend);
    bool FindLieDownGeom(float* position, float* facing, bool fromLeft);
    int LieDown(bool blend);
    // The starts of the scripted link actions tied to level objects (tk3actorscriptedstarts.cpp).
    void StartActionRepairUtilBox(ZGEOM* box);
    void StartActionCIARemoved(ZTK3Actor* warden, ZGEOM* bed, ZGEOM* cellDoor, ZGEOM* elevatorDoor, ZGEOM* cameraPos1,
                               ZGEOM* cameraPos2, PF4::ZDynamicObstacle* obstacle);
    void StartActorStrangulatedInElevator(ZGEOM* hatch);
    // Door use (tk3actordooruse.cpp): the frame's pings to the door the door program chose,
    // forgetting it once passed, and forgetting it whenever the path ends, changes or fails.
    virtual void UpdateDoorUse();
    void ResetDoorUse();
    // Whether the player stands close behind the door in use (within the leaf's width and 100
    // of its face; a door group: within its depth and 200 across); `out` the hiding corner.
    // The ref is not written.
    bool IsTeskerHidingBehindNextDoor(unsigned long& ref, float* out);
    void OnPathFinished(int value) override;
    void OnPathCanceled(int reason) override;
    void OnPathCanceledLockedDoor(int value) override;
    void OnPathError(int error) override;
    void OnNewPath() override;
    virtual void DisableDrag(bool keepPlayerDrag);
    virtual void EnableDrag();
    virtual void EnablePickupClothes();
    virtual void DisablePickupClothes();
    virtual void DropItemsInHand();
    virtual void StoreUBHoldAnims();
    virtual void OnChangeNude();
    virtual void StartDrag(unsigned long draggerRef);
    virtual void EndDrag();
    virtual void CheckShootableItem(const float* point, const float* direction, unsigned long shooter,
                                    unsigned long weapon);
    // Blood from a bone (its id) along a direction (the bone's own without one), spurt kind 0-4.
    virtual void ActivateBloodSpurt(int bone, const float* direction, int type);
    virtual void InitializeHitpoints(float hitpoints);

    // Damage (tk3actordamage.cpp). The actor does not take hitpoints off when it is hit: it works
    // out the damage, chooses a hit animation and reports both to its script in "actordamage";
    // stun guns, anaesthetic and a crushing push act at once.
    virtual void OnProjectileDamage(void* hit);
    virtual void OnZTK3Damage(void* damage);
    void ManageDamage(const ZTK3Damage& damage);
    // The damage reported for an amount of a kind hitting a bone-collision word.
    static float CalcDamage(int collision, uint32_t kind, float amount);
    // The hit animation of a bone-collision word (low byte the volume, bit 8 a hit from the
    // front) and its hit flags; with checkAnim, the torso animation of that side when the
    // actor's animation set lacks the chosen one.
    using ZLNKWHANDS::GetAnimNameFromCollision;
    const char* GetAnimNameFromCollision(int collision, bool checkAnim, int32_t& hitFlags);
    static int CalcBoneNumber(int collision);
    void SetHitpoints(float hitpoints) { m_fHitpoints = hitpoints; }
    float GetHitpoints() const { return m_fHitpoints; }
    void TakeDamage(float amount) { m_fHitpoints -= amount; }
    float GetHealth() const { return m_fMaxHitpoints > 0.0f ? m_fHitpoints / m_fMaxHitpoints : 0.0f; }

    // The actor's own weapon (tk3actorweapon.cpp).
    void SetWeaponTemplate(unsigned long ref);
    unsigned long GetWeaponTemplate() const { return m_rWeaponTemplate; }
    // Takes an item weapon as the actor's own unless it has one already.
    void SetWeapon(unsigned long ref);
    unsigned long GetWeapon() const { return m_rWeapon; }
    void ResetWeapon();
    // Weapon types 0, 1, 2 and 13 go into a holster.
    static bool IsHolsterType(int type) { return type == 0 || type == 1 || type == 2 || type == 13; }
    bool CanHolsterWeapon() const;
    // Reloads the right-hand weapon when no link action runs and, unless forced, at most a third
    // of its magazine is left.
    bool ReloadWeapon(bool force);
    // A shot's spread: the offset's length d for a target at a distance and a spread percent,
    // and the offset from the fire matrix's z and y axes and the draws r1, r2 (and r3, drawn
    // only when d > 120, where the offset rises or sinks by 3 r3 and is 120 or 140 long).
    static float ShotSpreadLength(float distance, float percent) { return distance * percent * 0.01f; }
    static void ShotSpreadOffset(const float* matrix, float d, float r1, float r2, float r3, float* offset);
    // The share of the player's velocity a shot at the player leads by, difficulty 0-3.
    static float ShotLeadFactor(int difficulty) { return 1.0f - 0.25f * float(difficulty); }
    static int GetAmmoFor(unsigned long) { return 999; }
    static void SetAmmoFor(unsigned long, int) {}

    // Death and ragdoll (tk3actordeath.cpp).
    void Die() override;
    void DieByForce(const float* position, const float* direction, float force, unsigned long attacker) override;
    bool ActivateRagdoll(bool on, int a, int b) override;
    virtual void ActivateRagdollOrAnim();

    // The actor as its group's rigid body (tk3actorrigidbody.cpp): false when the group has
    // none. Without a velocity the body moves away from the player and tips over; the record
    // is the rigid body's own step from a previous pose to the current one.
    bool ActivateRigidBody(const SRigidBodyVelocity* velocity);
    // That step for a group's pose and the player's forward direction: the previous pose offset
    // by -40 times the forward direction over a 0.018 s step (the body moves on along the
    // forward direction) and turned 5 degrees about the axis across it (no turn without one).
    static void PushedRigidBodyVelocity(const float* matrix, const float* position, const float* forward,
                                        SRigidBodyVelocity& out);

    // Bodies (tk3actorbody*.cpp): the "Drag" and "TakeClothes" actions a body offers and their
    // usable bits, switched at most once a second while the ragdoll settles
    // (HandleClothDragActions); the dragged ragdoll held at the dragger's hand (UpdateDragCarry);
    // the clothes' mesh variants, the body bag and the body placed by the player's drop. The
    // steps above of those names are built there.
    void DragBody(ZTK3Actor* body);
    void OnChangeNormalCloth();
    void SetBodyBag();
    void PutBodyOnTable(const float* rotation, const float* position, bool removeSeeable);
    void StartDrop(ZTesker3* player, ZTK3ActionControl::EDropBodyMode mode, float* rotation, float* position);
    ZIKLNKOBJ* GetDragger() const { return m_pDragger; }
    // After a saved game: a drag particle that is none of those a dragger holds is chosen anew.
    void CheckLoadedDrag();
    // The ragdoll particle an actor dragger holds, and those the player's hand may take.
    static constexpr int kActorDragParticle = 1;
    static constexpr int kPlayerDragParticles[4] = {10, 11, 14, 15};
    // Beyond this distance from the hand an actor dragger hears "dragstretched".
    static constexpr float kDragStretch = 30.0f;

    // Making the own weapon from its template (tk3actorweaponmake.cpp). An item template of the
    // ref, or null.
    static ZItemTemplate* GetItemTemplate(unsigned long ref);
    // An item of the template owned by this actor, in its parent group; null when the ref names
    // no item template or nothing could be made.
    ZItem* CreateItemFromItemTemplate(unsigned long ref);
    // The own weapon, made once (filled and chambered); its ref, 0 when none could be made.
    unsigned long CreateWeapon();
    // With a template and no weapon yet, the weapon made and hidden.
    void CreateAndHideWeapon();
    // Fills an item weapon's magazine and puts a round in its chamber.
    static void LoadWeapon(ZItemWeapon* weapon);
    // A game weapon template's own reload animation, when the actor has it, replaces the hands'
    // one for its weapon type.
    void UpdateReloadAnims(ZItemTemplate* itemTemplate);

    // Firing, drawing and holstering (tk3actorfire.cpp).
    void FireWeapon(unsigned long weapon, bool useAimTarget, float spreadPercent, bool fireFlag);
    float GetDrawWeaponSpeed() override;
    float GetWeaponStrength() const;
    float GetCombatStrength() override;
    bool IsWeaponDrawn();
    bool HolsterWeapon();
    bool HolsterWeaponInstant();
    bool ActivateItem(unsigned long ref, uint32_t action);
    bool ConcealItem(unsigned long ref, bool rightHand);

    // Friends in the cone of fire, items a shot may hit in hand, the held items' upper-body
    // animation (tk3actoraim.cpp). The cone's half-angle sine for a direction's length; whether
    // a point is within 30 of the cone from origin along the (flattened) direction.
    static float FireConeSine(float length, float spreadPercent);
    static bool FriendInFireCone(const float* origin, const float* direction, float spreadPercent, const float* at);
    bool IsFriendWithinFireCone(const float* direction, float spreadPercent);
    Animation::Header* GetItemAssignedUBAnim(ZItem* item);
    Animation::Header* GetCurrentUBAnim(ZItem* right, ZItem* left, bool& restricted) override;

    // The line of fire and the weapon's hold (tk3actoraimline.cpp). Whether a shot from the own
    // weapon at the aim target (raised by 10) reaches the target: a body only when it is what the
    // line meets, anything else when the line is clear for nine tenths of its length; never with
    // a friend in the cone. What else the line meets goes into the out values.
    bool IsAimingAtTarget(unsigned long target, float spreadPercent, unsigned long* hitRef, float* hitPoint);
    Animation::Header* GetAimAnim(Animation::Header** second, uint32_t* flags) override;
    // Whether the animation's ground movement between two frames (the whole one when longer),
    // lengthened by 30, is a free straight line on the navigation mesh.
    virtual bool CanPlayAnimSegmentPF(Animation::Header* animation, float from, float to, bool mirrored);
    // That movement in the world of a root matrix, flattened and, from 0.01 on, lengthened by 30;
    // its length before.
    static float AnimSegmentPFMove(Animation::Header* animation, float from, float to, bool mirrored,
                                   const float* rootMatrix, float* move);
    bool IsCarryingOneHandedWeapon();
    bool IsCarryingTwoHandedWeapon();

    // Hold animations, items let go of and attacks (tk3actoritems.cpp).
    int FindUBAnimIdx(const char* name) const;
    void MapUBHoldAnimsToIdx();
    void SetScriptUBAnim(Animation::Header* animation, bool on);
    void OnReleaseItemFromHands(ZItem* item);
    // A bomb taken into the hands loses its trip wire.
    void PickupItem(ZItem* item) override;
    void OnPickupItem(ZItem* item);
    // Sends the thrower geom (a knife) at the target's head (a body's) or origin; false when
    // either does not resolve.
    bool ThrowKnifeAtRef(unsigned long thrower, unsigned long target);

    // Close-range attacks as scripts start them (tk3actorattacks.cpp); nothing while a link
    // action runs. A punch with the flag set swings the right hand; a two-handed weapon keeps the
    // flag and punches with the rifle. A bite plays the animation of that index brought to the
    // position, facing along the direction, and hits at the callback frame for the damage.
    virtual void Punch(bool flag);
    virtual void Bite(int animation, const float* position, const float* direction, float callBackFrame, float damage);
    virtual void StunGunAttack();

    // Pushes (tk3actorpush.cpp): all actors share one push stamp, at most one push a second.
    bool TriggerWeaponPush(unsigned long weaponTemplate);
    virtual void OnPushed(const float* position, bool flag, bool pushedFlag);
    bool IsBeingPushed() const;
    static bool IsPushWeapon(int type);

    // Blood pools (tk3actorblood.cpp).
    void DropBloodStain();
    void WantBloodStain(bool on) { SetFlag(kFlagNoBloodPool, on); }
    // The game weapon of the last damage while it still exists, else null.
    ZTK3ItemWeapon* GetLastDamageWeapon() const;
    static bool IsNoBleedingWeapon(int type);
    static bool CCWeaponTriggersBloodSpray(int type);
    // A spurt of the type at a point (the splatter sized by the pelvis).
    virtual void ActivateBloodSpurt(const float* position, const float* direction, int type);
    // Splatters thrown from a point along a direction onto walls and the floor (tk3actorspurt.cpp).
    void CreateBloodSplatter(const float* position, const float* direction, int bone);
    // The pool that makes the spurt effect of a kind (the scene value of its name), or null.
    static ZGEOM* GetSpurtEffect(int type);
    // The costume's syringe death, and the syringe death to play (sitting, the costume's, plain).
    bool HasCostumeDieSyringeAnim();
    Animation::Header* GetAnimDieSyringe();
    // Forward (true) or backward: the hit direction in the actor's frame against the pelvis'
    // row, else the head's side of the pelvis.
    static bool ChooseDieForward(bool hitStored, const float* localHitDir, const float* pelvisRow,
                                 const float* headMinusPelvis);

    // Members after the ZActor members, in this order.
    uint32_t m_eCharacterType = 0;
    ZGEOMREF m_rTeskerAs;
    ZGEOMREF m_rWeapon;
    ZGEOMREF m_rWeaponTemplate;
    bool m_bOutside = false;
    bool m_bInWaterBox = false;
    ZGEOMREF m_rLastDamageWeapon;         // the game weapon of the last damage
    ZGEOMREF m_rDraggedBody;
    ZIKLNKOBJ* m_pDragger = nullptr;
    // The player's camera stands inside this character (it is not drawn in that view).
    bool m_bInsideCamera = false;
    int8_t m_iDraggerHandBone = 0;
    int8_t m_iDragParticle = 0;
    float m_fMaxHitpoints = 0.0f;
    float m_fHitpoints = 0.0f;
    float m_fTension = 0.0f;
    bool m_bTensionDecay = false;
    float m_fRelaxedVisionRange = 0.0f;
    float m_fRelaxedFOV = 0.0f;
    float m_fAlertVisionRange = 0.0f;
    float m_fAlertFOV = 0.0f;
    ZTK3TkAs* m_pSuspectedSuit = nullptr;
    uint32_t m_iBodyBagVariant = 0;
    uint32_t m_iBodyBagMesh = 0;
    SNeed m_aNeeds[kNeeds];
    ZDecaying m_Decaying;
    float m_vHitPos[3] = {};
    float m_vHitDir[3] = {};
    float m_fHitForce = 0.0f;
    TIMETYPE m_tPlayerSeen;
    TIMETYPE m_tPlayerRunningSeen;
    TIMETYPE m_tFriskIntrusion;
    TIMETYPE m_tPlayerSneakingSeen;
    ZGEOM* m_CurrentDoorGeom = nullptr;
    int32_t m_LastDoorPing = 0;
    int32_t m_LastDirectPathQuery = 0;
    float m_HasPausedSecs = 0.0f;
    float m_DoorNormal[3] = {};
    uint8_t m_lDoorLoadSaveMask = 0;      // door-use flags, saved as "m_LoadSaveMask"
    uint16_t m_lLoadSaveMask = 0;         // tracking flags, saved as "LoadSaveMask"
    ZGEOMREF m_rActorProperties;
    float m_fPlayerIKBlend = 0.0f;
    Animation::Header* m_pScriptUBAnim = nullptr;
    Animation::Header* m_pPushedAnim = nullptr;
    int16_t m_iThrow75cmAnim = -1;
    Animation::Header* m_aUBHoldAnims[kUBHoldAnims] = {};
    uint32_t m_eBodyPosition = 0;
    uint32_t m_eSittingDetails = 0;
    // Seated (1, 2) or not (0); the kill line-up seats its victim (1).
    int32_t m_iSitState = 0;
    uint32_t m_lMFlagsLoadSaveMask = 0;   // actor flags
    float m_fFactor = 0.0f;
    Animation::ActiveAnimation* m_pDieAnim = nullptr;
    uint32_t m_eActorSpecies = 0;
    SBodyInfo m_aKnownBodies[kMaxKnownBodies];
    uint8_t m_nKnownBodies = 0;
    uint8_t m_iNextBody = 0;
    ZROOM* m_pCurrentRoom = nullptr;
    float m_fBlinkTimer = 0.0f;
    uint8_t m_eMood = 0;
    float m_fMoodTime = 0.0f;
    uint8_t m_iPriorityCounter = 0;
    ZGEOM* m_pFurniture = nullptr;
    uint8_t m_nFurnitureSeat = 0;  // on a sofa: 1 left, 2 middle, 3 right; 0 none
    float m_qFurnitureRot[4] = {};
    float m_vFurniturePos[3] = {};
    bool m_bWasOnScreen = false;
    float m_fLeftScreenTime = 0.0f;
    ZParticleEmitter* m_pBreathEmitter = nullptr;
    REFTAB* m_pMouthEmitters = nullptr;
    float m_fLastSpeechTime = 0.0f;
    bool m_bBlinkingDisabled = false;
    bool m_bUBHoldAnimsEnabled = false;
    uint32_t m_eLastPushedLevel = 0;
    sUseElevatorInfo m_UseElevatorInfo;
    ZGEOMREF m_rInElevator;
    ZGEOMREF m_rParentBeforeElevator;
    uint8_t m_iElevatorCheckDelay = 0;
    uint16_t m_lLoadSaveMask2 = 0;        // more flags, saved inside "loadSaveMask2"
    uint8_t m_bWantBloodOnHit = 0;        // bit 0
    int32_t m_nMeshVariants = 0;
    bool m_bViewPrimHide = false;
    float m_fLastClothesToggle = 0.0f;
    float m_fLastDragToggle = 0.0f;

    // Class-wide values.
    static bool bInitializedStaticAnimsZTK3Actor;
    static bool m_bIsLoadingSavegame;
    static float m_TimeOfLastAnyActorSpeech;
    static float m_sfLastPush;
    static int m_MaterialProperty_BloodStain;
    static ZAnimVariationHandle m_AnimHandles[2];
    static ZAnimVariationHandle m_pPunchLeft, m_pPunchGun, m_pPunchRifle1, m_pPunchRifle2, m_pDieForward,
        m_pDieBackward, m_pDieStrangle, m_pDieOnSpot, m_pDieSyringe, m_pDieSyringeCostume,
        m_pDieSyringeSittingDown, m_pAnimDieStrangleChair, m_pAnimHumanShieldGrab, m_pAnimHumanShieldAmbient,
        m_pAnimHumanShieldWalkForward, m_pAnimHumanShieldWalkBackward, m_pAnimHumanShieldWalkRight,
        m_pAnimHumanShieldWalkLeft, m_pAnimHumanShieldTurnLeft, m_pAnimHumanShieldTurnRight,
        m_pAnimHumanShieldAim, m_pAnimHumanShieldAimWalk, m_pAnimHumanShieldAimEnter, m_pAnimHumanShieldAimExit,
        m_pAnimHumanShieldKnockout, m_pAnimHumanShieldReloadDown, m_pAnimHumanShieldReloadUp,
        m_pAnimHedgeCutterKill, m_pAnimBaseballBatKill, m_pAnimFireExtinguisherKill, m_pAnimHammerKill,
        m_pAnimPickAxeKill, m_pAnimPitchforkKill, m_pAnimShovelKill, m_pAnimCaneSwordKill, m_pAnimStungunKill,
        m_pAnimScrewdriverKill, m_pAnimStunFront, m_pAnimDisarmTakeGun, m_pBeingDisposed, m_pBeingDisposedToTruck,
        m_pLieDownFromLeft, m_pStunGunAttack;
    static int m_MoodBlinkid, m_MoodSadId, m_MoodTerrorId, m_MoodRageId, m_MoodSmileCId, m_MoodSmile0Id,
        m_MoodHappyId, m_MoodYuckId, m_MoodAngryId, m_MoodMouthOpenId, m_MoodSneerId, m_MoodJawOpenId,
        m_MoodLookUpId, m_MoodWideId, m_MoodSurpriseId, m_MoodYellId, m_MoodFrownId, m_MoodWobbleId, m_MoodCryCId,
        m_MoodCry0Id, m_MoodPain0Id, m_MoodPainCId;
    static uint8_t m_MoodMouthPullDownId;

    static ZMessageResolver m_msgChangeSuit, m_msgChangeNude, m_msgChangeNormalCloth, m_msgProjectileHit,
        m_msgDragStart, m_msgDragEnd, m_msgChangeMesh, m_msgHitObject, m_msgActorDamage, m_msgInfectedAnastetic,
        m_msgActorDie, m_msgAddItemToInventory, m_msgRequestDeltaY, s_msgActivate, s_msgDeactivate,
        s_msgRegisterNearbyUser, s_msgUnregisterNearbyUser, s_msgGetHatchGeom, s_msgGetPivotDelta,
        m_msgWaterBoxEnter, m_msgWaterBoxLeave;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 0x2003E9;

protected:
    void MakeSpurt(const float* matrix, const float* position, int type);
    // The forward or backward death of a moving actor, null when it stands or lacks it.
    Animation::Header* ChooseDieAnim();
    void SetFlag(uint32_t flag, bool on)
    {
        m_lMFlagsLoadSaveMask = on ? (m_lMFlagsLoadSaveMask | flag) : (m_lMFlagsLoadSaveMask & ~flag);
    }
    void SetTrack(uint16_t flag, bool on)
    {
        m_lLoadSaveMask = uint16_t(on ? (m_lLoadSaveMask | flag) : (m_lLoadSaveMask & ~flag));
    }
    // Registers the actor as a seer of every seeable type.
    void RegisterSeer();
    // The frame's player tracking and frisk-intrusion steps.
    void TrackPlayer();
    // "CanPenetrate": the answer stored in the query and in tracking bit 11.
    void AnswerPenetration(void* query);
};

// Moves the actor's boid (not its body) toward a point across a car's wall: to 0.7 of the free
// way from the point toward the actor, when a wall lies between them.
void TeleportActorBoidFromToElevator(float* target, ZTK3Actor* actor);

// The point an actor leaving a car heads for: 100 beyond its root, level with it, on the
// ground line from the car's root through the actor (the root itself when they coincide).
void ElevatorLeavingPoint(const float* root, const float* carRoot, float* target);

// The game's game data and player, when there are such (null otherwise).
ZTesker3* TK3Player();
