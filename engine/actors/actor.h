// ZActor: the engine's generic non-player character, a body with hands that carries an actor
// state (awake, unconscious, sleeping, dead), a steering boid, a node in the entity tracker and
// a destination reservation on the navigation runtime. Off screen it updates in staggered
// half-second slices with the gathered time; on screen every frame. It keeps its feet on the
// collision geometry with ground probes, plays script-requested upper-body animations and
// saves all of it. It walks along navigation paths: a request under a per-frame budget shared
// by all actors, a queue of locomotion programs cut from the path, hand-overs along it and the
// path messages it sends itself.
#pragma once

#include "engine/actors/lnkwhands.h"
#include "engine/actors/locomotioninfo.h"
#include "engine/actors/moveset.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/reftab.h"

#include <cstdint>

class ZHumanBoid;
class ZMessageResolver;
struct SExtendedImpactInfo;

class ZActor : public ZLNKWHANDS {
public:
    enum ACTORSTATE : int8_t {
        ACTORSTATE_DEAD = 0,
        ACTORSTATE_AWAKE = 1,
        ACTORSTATE_UNCONSCIOUS = 2,
        ACTORSTATE_SLEEPING = 3,
    };
    // Bits of m_Mask1.
    enum : uint32_t {
        kMaskProbe = 1u << 0,              // a path request was accepted; ground probing on
        kMaskNoGround = 1u << 1,           // the last probe found no ground
        kMaskProbeFullBody = 1u << 2,
        kMaskProbeOption = 1u << 3,
        kMaskRequestNoticeSent = 1u << 5,
        kMaskNotifySync = 1u << 6,
        kMaskPathFinder = 1u << 7,
        kMaskEndDir = 1u << 8,
        kMaskStayInsidePath = 1u << 9,
        kMaskFrame = 1u << 10,             // cleared at the end of every frame update
        kMaskNoIdle = 1u << 11,
        kMaskWounded = 1u << 12,
        kMaskLocked = 1u << 13,
        kMaskDoNotStop = 1u << 14,
        kMaskLookAt = 1u << 15,
        kMaskLocked2 = 1u << 16,
        kMaskIgnoreReservations = 1u << 17,
        kMaskPositionUpdates = 1u << 18,
        kMaskSeeing = 1u << 19,
        kMaskVisible = 1u << 20,
        kMaskUBLoop = 1u << 21,
        kMaskUBMirror = 1u << 22,
        kMaskNotifySent = 1u << 23,
        kMaskDoneSent = 1u << 24,
        kMaskCancelWhenPossible = 1u << 25,
        kMaskFullUpdate = 1u << 26,        // a full update ran this frame
        kMaskRagdollOnScreen = 1u << 27,
        kSkipSoundEvents = 1u << 28,       // the game's: sound events pass this actor by
    };
    static constexpr uint32_t kMask1Default = kMaskProbe | kMaskPathFinder | kMaskLookAt | kMaskPositionUpdates |
                                              kMaskSeeing | kMaskVisible | kMaskNotifySent | kMaskDoneSent;
    // Bits of m_Mask2.
    enum : uint8_t { kMask2ScriptPaused = 1, kMask2StopAtDistance = 2 };
    // Engine message numbers shared with the script modules: one heard sound, and the end of a
    // script upper-body animation (its id as data).
    static constexpr unsigned short kMsgHeard = 2052;
    static constexpr unsigned short kMsgScriptUBAnimEnd = 2117;
    // The game data's actor table.
    static constexpr int kMaxActors = 512;
    static constexpr int kProgramQueue = 40;
    // Off-screen slices: their length, the step between the actors' offsets and the jitter.
    static constexpr float kSliceLength = 0.5f;
    static constexpr float kSliceStep = 0.05f;
    static constexpr float kSliceJitter = 0.025f;
    // The seeable kind of an unconscious actor.
    static constexpr uint16_t kSeeableUnconscious = 4;

    struct SProgramEntry {
        uint8_t m_StartIndex = 0;
        uint8_t m_EndIndex = 0;
        int8_t m_Program = -1;
        int8_t m_PathAction = 0;
    };

    ZActor(const char* name, ZBaseGeom* record);
    ~ZActor() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool save) override;
    // Actors are placed through their parent group: both forward to the actor operations.
    void SetWorldPosition(const float* position) override { SetActorWorldPosition(position); }
    void SetRootTM(const float* matrix, const float* position) override { SetActorRootTM(matrix, position); }
    void Hide(bool hide) override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void OnCameraEnter() override;
    using ZLNKWHANDS::ActivateAnimSegment;
    Animation::ActiveAnimation* ActivateAnimSegment(Animation::Header* header, unsigned flags, float start, float end,
                                                    float speed) override;
    void MoveToMatPos(const float* matrix, const float* position) override;
    void AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags) override;
    void UpdateFacing() override;
    bool IsDead() override { return m_ActorState == ACTORSTATE_DEAD; }

    // Placement through the parent group.
    virtual void SetActorRootTM(const float* matrix, const float* position);
    virtual void SetActorPosDir(const float* position, const float* direction);
    virtual void GetActorRootTM(float* matrix, float* position) const;
    virtual void GetActorWorldPosition(float* position) const;
    virtual void SetActorWorldPosition(const float* position);
    virtual bool CanPlayAnimSegment(Animation::Header* header, float start, float end, bool mirrored);
    virtual bool IsUnconscious() const { return m_ActorState == ACTORSTATE_UNCONSCIOUS; }
    virtual bool IsAwake() const { return m_ActorState == ACTORSTATE_AWAKE; }
    virtual bool IsSleeping() const { return m_ActorState == ACTORSTATE_SLEEPING; }
    virtual void SetHero(unsigned long ref) { m_rHero = ref; }
    // Answers the previous state.
    virtual int SetActorState(int state);
    virtual void OnViewEnter();
    virtual void OnViewLeave();
    virtual PF4::ZInterface* GetPathFinder4() const;
    virtual void EnablePathFinder(bool on) { SetBit(kMaskPathFinder, on); }
    virtual void SetStopDistance(float distance) { m_fEndDist = distance; }
    virtual void SetEndDir(const float* direction);
    virtual const float* GetEndDir() const { return m_vEndDir; }
    // Path done flags and cancel reasons (m_lPathDoneFlag, m_ePathCancelReason).
    enum PATH_DONE : uint8_t { PATH_DONE_NONE = 0, PATH_DONE_FINISHED = 1, PATH_DONE_CANCELED = 2, PATH_DONE_ERROR = 4 };
    enum PATH_CANCEL_REASONS : uint8_t {
        PATH_CANCEL_NONE = 0,
        PATH_CANCEL_ANIMATION = 1,
        PATH_CANCEL_REPOSITIONED = 2,
        PATH_CANCEL_STOPPED = 3,
        PATH_CANCEL_SWITCHED = 4,
    };
    enum PATH_ERRORS : int { PATH_ERROR_NOPATH = 0 };
    // Host cycles that the path requests of all actors may spend in one frame.
    static constexpr uint64_t kPathCycleBudget = 200000;
    // Asks the navigation runtime for a path to `position` (reserving the goal) and hands its
    // first run to the follow-path program. 0 when no request was made this frame (budget
    // spent) or the path found is empty; 2 when the request was handled, its outcome then comes
    // through the path events. `direction` may be null.
    virtual int MoveToPosition(const float* position, const float* direction);
    // Sliding is not supported on an actor: refused.
    virtual bool SlideToPosition(const float*, const float*) { return false; }
    virtual void SetPathNotify(float distance) { m_fPathNotifyNext = distance; }
    virtual void SetPathNotifySyncToCycle(bool on) { SetBit(kMaskNotifySync, on); }
    virtual void SetEndAction(int action) { m_iEndAction = int8_t(action); }
    // Ends the current path with a result (done flag and reason) and sends it as an event.
    virtual void RemovePath(int doneFlag, int reason, bool);
    // Turns a pending result into its event.
    virtual void SendPathDone(bool);
    // Path events: each sends its message ("PATHREQUEST", "PATHFINISHED", "PATHCANCELED",
    // "PATHCANCELEDLOCKEDDOOR", "PATHERROR", "PATHNOTIFY") to the actor itself, the done
    // messages and the notice at most once per path.
    virtual void OnPathRequest(int value);
    virtual void OnPathFinished(int value);
    virtual void OnPathCanceled(int reason);
    virtual void OnPathCanceledLockedDoor(int value);
    virtual void OnPathError(int error);
    virtual void OnPathNotify();
    virtual void OnNewPath() {}
    // Stops the walk `distance` further on (unless the boid already pauses at a distance); the
    // path ends canceled once the boid has stopped.
    void StopMovementAtDistance(float distance);
    // Restarts the locomotion when no locomotion state is set.
    void PathChanged();
    // Cuts the path into the program queue: one entry per run of equal path action, then the
    // end action and idle. A path needing more than the queue holds is dropped (bit 25).
    void PreparePath();
    void CheckForProgramSwitch();
    // Hands control along the queue, at most twice.
    void CheckForPathProgramSwitch();
    // Frees the path in the navigation runtime and empties it.
    void ClearPath();
    // The path budget: cycles spent this frame and the frame they count for (shared by all actors).
    static uint64_t cyclesUsed;
    static uint32_t cyclesUsedFrame;
    virtual void GetMoveFromPos(float* position) const { GetActorWorldPosition(position); }
    virtual void FindNextPathBlocker() {}
    virtual void SetShootIntoGround(bool on);
    virtual void SetShootIntoGroundInFullbody(bool on) { SetBit(kMaskProbeFullBody, on); }
    // Probes the ground below `position` and writes the height found into it.
    virtual void ShootIntoGround(float* position, bool force, bool assignRoom);
    // The per-step probe: predicted on the last ground plane between real probes, smoothed.
    virtual void ShootIntoGroundRegularly(float* position, bool force, bool assignRoom, float dt);
    virtual void SetStayInsidePath(bool on) { SetBit(kMaskStayInsidePath, on); }
    virtual void SetMoveSpeedMultiplier(float multiplier) { m_fMoveSpeedMultiplier = multiplier; }
    virtual void SetPathFinderEnabled(bool on) { SetBit(kMaskPathFinder, on); }
    // Sends itself message 2052 with a copy of each heard-sound record.
    virtual void OnSound(REFTAB* heard);
    virtual void Die() { SetActorState(ACTORSTATE_DEAD); }
    virtual void DieByForce(const float*, const float*, float, unsigned long) { Die(); }
    virtual void Resurrect() { SetActorState(ACTORSTATE_AWAKE); }
    virtual void Knockout();
    virtual void Revive();
    virtual bool GetKnockedOut() const { return false; }
    virtual unsigned long GetActorList() const { return m_rActorList; }
    virtual void SetDisableIdleAnimation(bool on) { SetBit(kMaskNoIdle, on); }
    virtual REFTAB* GetAudibleRoomList() const { return m_pAudibleRoomList; }
    virtual void LookAt(unsigned long ref) { m_rHeadTarget = ref; }
    virtual bool IsSeeing() const { return (m_Mask1 & kMaskSeeing) != 0; }
    virtual void SetSeeing(bool on) { SetBit(kMaskSeeing, on); }
    virtual bool IsVisible() const { return (m_Mask1 & kMaskVisible) != 0; }
    virtual void SetVisible(bool on) { SetBit(kMaskVisible, on); }
    virtual bool WantToLookAt(ZGEOM*, int) { return true; }
    // Whether this actor accepts seeing the player now.
    virtual bool VerifyPlayerVisible() { return true; }
    virtual bool CanLookAt(ZGEOM*) { return true; }
    virtual bool IsOnStairs() { return false; }
    virtual void UpdatePositionOffScreen() { UpdatePosition(); }
    // The position step of the frame: the body onto its boid's tracker, the program switch, the
    // program in control, stops, arrival and notices.
    virtual void UpdatePosition();
    virtual Animation::Header* GetCurrentUBAnim(ZItem* rightItem, ZItem* leftItem, bool& mirrored);
    virtual void SetHoldWeaponUBAnim(Animation::Header* header) { m_pAnimUBHoldRifle = header; }
    virtual unsigned GetAnimOffset(const char* name) const;
    virtual unsigned GetAnimOffset(const Animation::Header* header) const;
    virtual Animation::Header* GetAnimHeader(unsigned offset) const;
    virtual void ShootIntoGroundCallback(const SExtendedImpactInfo&) {}

    // Locomotion (actorlocomotion.cpp): one on-screen step moving the body from `rootPos` and
    // `forward` towards `pos` (the boid's tracker), the place reached written to `out`; a
    // negative `dt` means the frame time, `wanted` the caller's wish to move. Off screen the
    // cheap step.
    void LocoFromMotion(const float* rootPos, const float* forward, const float* pos, float* out, bool wanted,
                        float dt);
    void LocoFromMotionOffScreen(float dt);
    void RestartLocomotionSystem();
    void ResetLocomotionSystem();
    void ResetCurrentAnimation();
    // The current cycle or one-shot animation: the variation's header (the actor's variant mask
    // and seed unless given) and its blend time.
    void SetCurrentAnimation(ZAnimVariationHandle handle);
    void SetCurrentAnimation(ZAnimVariationHandle handle, uint32_t variant, float seed);
    // Without a move set: face the step's current direction and stand on the ground at `pos`.
    void FallbackBehavior(const LocomotionInfo& info, float* pos, float* out, float dt);
    // The state machine (actorlocostates.cpp).
    void HandleState(LocomotionInfo& info);
    void GoToState(LocomotionInfo& info, int state, int next);
    bool SharpTurnCheck(LocomotionInfo& info);
    void HandleStateAfterMovement(LocomotionInfo& info);
    int LocoState() const { return int(m_LocoFlags & 15u); }
    int LocoNextState() const { return int((m_LocoFlags >> 4) & 15u); }
    void SetLocoState(int state, int next)
    {
        m_LocoFlags = (m_LocoFlags & ~0xFFu) | (uint32_t(state) & 15u) | ((uint32_t(next) & 15u) << 4);
    }
    // Probes the ground at `pos` and sets the root there facing `forward` (x, z) flattened.
    void PlaceBody(float* pos, const float* forward, bool probe, float dt);
    // The current animation's sound, started at a phase, and stopped.
    void StartCurrentAnimSound(float phase);
    void StopCurrentAnimSound();
    // Makes transition `index` of `set` current (mirror and root-motion bits from it).
    void TakeTransition(Locomotion::ZSet* set, int index);
    // The moving entry for the desired speed on the step's ground (-1 for none).
    int ChooseMovingEntry(const LocomotionInfo& info) const;
    // Bits of m_LocoFlags above the state (0-3) and the next state (4-7).
    enum : uint32_t {
        kLocoMirrored = 1u << 8,
        kLocoRootMotion = 1u << 9,
        kLocoRan = 1u << 10,
        kLocoOffScreen = 1u << 11,
        kLocoStop = 1u << 12,
        kLocoNoDirection = 1u << 13,
        kLocoFree = 1u << 14,
        kLocoStopTurns = 1u << 15,
        kLocoAimPhase0 = 1u << 16,
        kLocoAimPhaseHalf = 1u << 17,
    };
    enum ELocomotionState : int { LOCO_NONE = 0, LOCO_STAND = 1, LOCO_TRANSITION = 2, LOCO_ANIM = 3, LOCO_MOVE = 4 };
    // Move sets (movesetselect.cpp): selects row `row` of the game's move sets with entry
    // `preferred` and measures its animations; answers the chosen stop transition on a
    // re-selection of the current set, else -1.
    int SetMoveSet(int row, int preferred, bool keepVariation);
    int GetBestFitAnimation(Locomotion::ZSet* set, float speed, int kind) const;
    int GetBestFitTransition(Locomotion::ZSet* set, int from, int to, bool anyCount, bool rootMotion, float phase,
                             const float* dir, float distance) const;
    float GetPreferredSpeed(const LocomotionInfo& info, int kind) const;
    static int GetNumOfTransitions(int set);
    static void SetNumOfTransitions(int set, int count);
    // The header of an entry's animation for this actor (null without one).
    Animation::Header* EntryHeader(Locomotion::ZSet* set, int entry) const;
    // Look-at (actorlookat.cpp) and banking (actorturn.cpp).
    virtual void DeterminePathLookAt(LocomotionInfo& info);
    void LookAtCounterRotate(float angle, bool additive);
    void FadeOutLookAt(float amount);
    void DetermineBanking(LocomotionInfo& info);
    void UpdateBanking(LocomotionInfo& info);
    void FadeOutBanking(LocomotionInfo& info);
    void FadeOutBanking(float amount);
    // The body's forward direction (x, z) from the root.
    void GetActorForward2D(float* out) const;
    // Turns the body about the vertical axis by `angle` (sign as turnTowardsRelative answers).
    void TurnActor(float angle);

    int GetActorState() const { return m_ActorState; }
    void SetMovePoolWeight(float weight);
    // The program the actor wants now: 1 moved by its animation, 2 not awake, 3 wounded, the
    // queue entry's program on a path (-1 before the first), else 5.
    int GetCurrentAction();
    void ClearReservation();
    void CancelPathWhenPossible() { m_Mask1 |= kMaskCancelWhenPossible; }
    // Answers the animation id, 0 when refused (null, or not an upper-body animation).
    uint32_t SetScriptUBAnimToPlay(Animation::Header* header, float pitch, bool mirrored);
    // Answers the id of the animation stopped, 0 when none ran.
    uint32_t StopScriptUBAnimPlay();
    bool HasScriptUBAnim() const { return m_pScriptUBAnimToPlay != nullptr; }
    float GetBoidSpeed() const;
    bool HasPath() const { return m_Path.Size() > 0; }
    bool SkipsSoundEvents() const { return (m_Mask1 & kSkipSoundEvents) != 0; }
    // Whether the body's bone modifier has an active ragdoll: the body is limp and moved by it.
    bool RagdollActive() const;
    bool OnScreen() const;

    // The shared slicing values: the next actor's offset, and "no full update this frame"
    // (false while an actor's update runs in full). Both return to these at every engine start.
    static float timeSliceSpread;
    static bool g_PerformFullUpdate;
    static void StaticReset();
    // The game data's actor table (entries beyond kMaxActors are left out).
    static ZActor* s_apActors[kMaxActors];
    static int s_nActors;

    float m_ContactNormal[3] = {};
    float m_vLastGroundProbe[3] = {};
    float m_fLastGroundHeight = 0.0f;
    float m_fGroundSmoothing = 0.0f;
    unsigned long m_rHero = 0;
    ZHumanBoid* m_pBoid = nullptr;
    PF4::ZMetaNode m_EntityNode;
    PF4::ZMetaNode m_ReservationNode;
    int8_t m_MoveSetNr = -1;
    int8_t m_PreferredState = 0;
    int8_t m_LastPreferredState = -1;
    uint32_t m_LocoFlags = (1u << 9) | (1u << 11) | (1u << 16) | (1u << 17);
    int16_t m_iQuePos = -1;
    int16_t m_iProgramQueSize = 0;
    SProgramEntry m_ProgramQue[kProgramQueue];
    PF4::ZPath m_Path;
    int8_t m_Action0 = -1;
    int8_t m_Action1 = -1;
    int8_t m_iEndAction = -1;
    int16_t m_iNextPathTarget = 0;
    REFTAB* m_pAudibleRoomList = nullptr;
    uint32_t m_iPathfinderDoorKeyMask = 0xFFFFFFFFu;
    float m_vSpawnPos[3] = {};
    float m_vSpawnDir[3] = {};
    int m_iViewCount = 0;
    bool m_bHiddenByViews = false;
    unsigned long m_rHeadTarget = 0;
    float m_fMoveSpeedMultiplier = 1.0f;
    int32_t m_iFootwearMaterial = 0;    // a material number for the feet, set by the scripts
    float m_fSliceTime = 0.0f;
    float m_fSliceInterval = -1.0f;
    float m_vEndDir[3] = {};
    float m_vEndPos[3] = {};
    float m_fEndDist = 0.0f;
    float m_fPathNotify = 0.0f;
    float m_fPathNotifyNext = 0.0f;
    uint8_t m_lPathDoneFlag = 0;
    uint8_t m_ePathCancelReason = 0;
    int8_t m_ActorState = ACTORSTATE_AWAKE;
    float m_VariationSeed = 0.0f;
    uint32_t m_VariationMask = 0;
    float m_fPreferredSpeed = 170.0f;
    float m_fMoveSetSpeed = 170.0f;
    float m_fMaxEntrySpeed = 170.0f;
    float m_fCurrentBank = 0.0f;
    uint32_t m_Mask1 = kMask1Default;
    uint8_t m_Mask2 = 0;
    uint32_t m_lShootIntoGroundFlag = 32;
    unsigned long m_rActorList = 0;
    Animation::Header* m_pAnimUBHoldRifle = nullptr;
    Animation::Header* m_pScriptUBAnimToPlay = nullptr;
    float m_fScriptUBAnimToPlayPrct = 0.0f;
    uint32_t m_nCurrentScriptUBAnimID = 0;
    float m_fScriptUBAnimPitch = 1.0f;

    // Locomotion working state.
    Animation::Header* m_pCurrentAnim = nullptr;
    Animation::ActiveAnimation* m_pTransitionAnim = nullptr;
    Locomotion::ZTransition* m_pCurrentTransition = nullptr;
    int8_t m_CurrentEntry = -1;
    int8_t m_CurrentTransition = -1;
    float m_fCyclePhase = 0.0f;
    float m_fCycleDuration = 0.0f;
    float m_fAnimEndPhase = 0.0f;
    float m_fCycleStartPhase = 0.0f;
    float m_fAnimBlendTime = 0.0f;
    float m_fLastSoundPhase = -1.0f;
    float m_fStopTransitionLength = -1.0f;
    float m_fCycleCorrectionSpeed = 0.0f;
    float m_fLastRemaining = 999999.0f;
    float m_vTransitionDir[2] = {0.0f, 1.0f};
    // The move set's measurements for this actor (SetMoveSet).
    float m_afEntrySpeed[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float m_afEntryCycleStart[10] = {};
    float m_fLongestStopTransition = 30.0f;
    float m_afTransitionLength[20] = {};
    float m_afTransitionAngle[20] = {};
    float m_afTransitionTurn[20][2] = {};      // sine, cosine
    float m_afTransitionPhase[20][4] = {};     // start, continuation, entry point, end point
    float m_fShortestTransition = 0.0f;
    // Path look-at: 0 or 1 along the path, 2 at another entity.
    int8_t m_LookAtMode = 0;
    PF4::ZMetaNode* m_pLookNode = nullptr;

    static ZMessageResolver m_msgPathResponse, m_msgCanPenetrate, m_msgPathRequest, m_msgPathFinished,
        m_msgPathCanceled, m_msgPathCanceledLockedDoor, m_msgPathError, m_msgPathOpenDoor, m_msgEnterCamera,
        m_msgPathNotify, m_msgEnterView, m_msgLeaveView;
    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 0x2007D0;

protected:
    // Construction's own part: defaults, the actor table and the boid.
    void Initialize();
    void SetBit(uint32_t bit, bool on) { m_Mask1 = on ? (m_Mask1 | bit) : (m_Mask1 & ~bit); }

private:
    // The frame update's parts (actorframeupdate.cpp).
    bool StepSlice(bool onScreen);
    void UpdateHeadTarget();
    // False when the script animation ended this frame (the update stops there).
    bool UpdateUpperBody();
};
