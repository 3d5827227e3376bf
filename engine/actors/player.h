// ZPlayer: the generic player body. A body with hands whose movement comes from a table of
// movement modes: every frame the modes bid for control (highest id first), the winner moves
// the body through the lent collision box in the frame of a moving platform, and the body's
// animation follows the active mode. It keeps a human boid and a navigation node in step with
// the body, counted switches for controls and collision, a pushed state for scripted
// interruptions, and what it does with other objects: dragging dead bodies, stopping doors,
// being pushed by heavy movers, and finding the nearest enemy in front of it. The game's player
// derives from it and fills ControlBody.
#pragma once

#include "engine/actors/lnkwhands.h"
#include "engine/actors/pathfinder.h"
#include "engine/animphys/collisionbox.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZAction;
class ZHumanBoid;
class ZMovementBase;
class ZCollisionBox;
class ZItem;
class ZBaseGeom;
namespace Action {
class ZHandle;
}

// The data of "MSG_MOVEMODIFY", filled by a moving object (a door, a lift) before it moves.
struct ZMoveNotify {
    int32_t m_iHandled = 0;          // set to 1 by the player when it limited the move
    ZBaseGeom* m_pObject = nullptr;  // the moving object's record
    float m_fWeight = 0.0f;          // above 1 the object pushes the player, else the player stops it
    float m_vHalfSize[3] = {};
    float m_OldMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vOldPosition[3] = {};
    float m_NewMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vNewPosition[3] = {};
    float m_fFraction = 1.0f;        // the allowed fraction of the move
};

// Input actions the player's file defines (the GUI reads "RunModi" and "MovementDown").
extern Action::ZHandle g_ToggleDebugDisplay;
extern Action::ZHandle g_RunModi;
extern Action::ZHandle g_MovementUp;
extern Action::ZHandle g_MovementDown;
extern Action::ZHandle g_MovementLeft;
extern Action::ZHandle g_MovementRight;
extern Action::ZHandle g_Action;

// God mode, shared by every player (weapons and the cheat interface read and set it).
extern int32_t g_lGodMode;
// Pelvis-bob tuning.
extern float g_PelvisBob;
extern float g_PelvisBobStrideLength;

class ZPlayer : public ZLNKWHANDS {
public:
    enum : uint32_t {
        kStatusWalking = 0x1,
        kStatusRunning = 0x2,
        kStatusBackwards = 0x4,
        kStatusLeft = 0x8,
        kStatusRight = 0x10,
        kStatusTurnNegative = 0x20,
        kStatusTurnPositive = 0x40,
        kStatusInitial = 0x100,
        kStatusControlsDisabled = 0x200,
        kStatusSneaking = 0x400,
        kStatusDragging = 0x800,
        kStatusSideStepPlus = 0x2000,
        kStatusSideStepMinus = 0x4000,
        kStatusSideStepReverse = 0x8000,
        kStatusSideStepMove = 0x10000,
        kStatusDead = 0x40000,
        kStatusGuided = 0x400000,
        kStatusNoFootsteps = 0x8000000,
        kStatusRising = 0x10000000,
        kStatusFalling = 0x20000000,
        kStatusOnMarkedContact = 0x40000000,
    };
    enum : unsigned { kMovements = 32 };
    // Control flag of a contact's record that the contact flags watch.
    static constexpr uint32_t kControlMarkedContact = 0x100;
    // Working buffers of the lent collision box.
    static constexpr unsigned kMoveBuffer = 65600;
    static constexpr unsigned kSnapBuffer = 65536;

    ZPlayer(const char* name, ZBaseGeom* record);
    ~ZPlayer() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PreLoad(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    bool PostProcess(unsigned kindBit, unsigned pass) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void PushState() override;
    void PopState() override;
    void CopyData(const ZGEOM* source) override;
    void MoveToMatPos(const float* matrix, const float* position) override;
    void AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags) override;
    void CalcAnimRemapNames() override;
    void DisableControls() override;
    void EnableControls() override;
    void GetRootCenter(float* matrix, float* position) override { GetCenterMatPos(matrix, position); }
    void SetContactGeom(unsigned long geom) override;
    void OperateObject(ZAction*) override {}
    bool IsRunning() override { return (m_lStatus & kStatusRunning) != 0; }
    bool IsSneaking() override { return (m_lStatus & kStatusSneaking) != 0; }
    bool IsDead() override { return (m_lStatus & kStatusDead) != 0; }
    void SetDialog(bool on) override;
    void ForceLHandItem(ZItem* item, bool force) override;
    void ForceRHandItem(ZItem* item, bool force) override;
    using ZIKLNKOBJ::MakeFootPrint;

    using ZLNKWHANDS::CanOperateObject;
    // Whether an action is within the player's reach; the generic player reaches none.
    virtual bool CanOperateObject(ZAction*) { return false; }

    virtual void DisplayCollisionsBounds(bool on) { m_bDisplayCollisionBounds = on; }
    // Counted: collision is off while any disable is outstanding.
    virtual void DisableCollision();
    virtual void EnableCollision();
    virtual void DisableT1() { m_bT1Disabled = true; }
    virtual void EnableT1() { m_bT1Disabled = false; }
    virtual void DragBody(ZGEOM* body);
    virtual void GetCenterMatPos(float* mat, float* pos);
    virtual void GetCenterSphere(float* mat, float* pos, float* radius);
    virtual bool GetGroundContact() { return m_bGroundContact; }
    virtual void SetGroundContact(bool on) { m_bGroundContact = on; }
    virtual int GetSuit() { return 0; }
    virtual void MoveCenterToMatPos(const float* mat, const float* pos);
    virtual float GetCenterHeight() { return m_fCenterHeight; }
    virtual float* CenterSpeed() { return m_vMoveSpeed; }
    virtual bool GodMode() { return g_lGodMode != 0; }
    virtual void SetGodMode(bool on) { g_lGodMode = on ? 1 : 0; }
    virtual void Die(const float (&dir)[3], const float (&pos)[3], float force);
    virtual void SetMoveSpeeds(const float* speed);
    virtual void GetMoveSpeeds(float* speed);
    virtual float GetActualSpeed() { return m_fActualSpeed; }
    virtual bool ControlsEnabled() { return m_bControlsEnabled; }
    virtual uint32_t GetStatus() { return m_lStatus; }
    virtual bool IsWalking() { return (m_lStatus & kStatusWalking) != 0; }
    virtual unsigned GetActiveMovementType();
    virtual ZMovementBase* GetActiveMovement() { return m_pActiveMovement; }
    virtual void SetMovementStatePointer(ZMovementBase* (*table)[kMovements]) { m_pMovementTable = table; }
    virtual void SetActiveMovement(unsigned id) { m_pActiveMovement = GetMovement(id); }
    using ZLNKWHANDS::GetAnimNameFromCollision;
    virtual const char* GetAnimNameFromCollision(SIKBoneCollision* collision, bool, int);
    virtual void ReloadRHandItem(ZItem*) { DragBody(nullptr); }
    virtual void ReloadLHandItem(ZItem*) { DragBody(nullptr); }
    virtual float GetLastAnimPrc() { return m_fLastAnimPrc; }
    virtual bool GetActiveAnimMovement(float* mat, float* pos);
    virtual void SetLastAnimPrc(float prc) { m_fLastAnimPrc = prc; }
    virtual void CallBackAimInPosition();
    virtual int HumanShieldLockSpineToHero() { return 0; }
    virtual void UpdateBreathing() {}
    virtual void SetGroupPos(const float* mat, const float* pos);
    virtual void UpdateAllDisplay() {}
    virtual void SetActiveUpperBody(float prc);
    virtual Animation::Header* GetCurrentUBAnim(Animation::Header** second, unsigned* variant, float* blend);
    virtual unsigned GetCurrentUBAnim(unsigned*) { return 0; }
    virtual void CalcBonesFromMotion(const float* mat, const float* pos, const float* newMat, const float* newPos);
    // The game's player reads its input here; the generic body has none to read.
    virtual void ControlBody() {}
    virtual void GetSpeedModifier(float* out) { out[0] = out[1] = out[2] = 1.0f; }
    virtual void OnCollision(const float*, const float*, ZMoveNotify*) {}
    virtual bool IsCollisionEnabled() { return m_bCollisionEnabled; }
    virtual void OnMoveNotifyLargeObj(ZMoveNotify*) {}
    virtual void MovementControl(const float* mat, const float* pos, float* newMat, float* newPos);
    virtual unsigned long GetNearestEnemy(const float* offset, const float* halfSize);
    virtual bool IsValidEnemy(ZGEOM*) { return true; }
    // Stores the mode at its type id; false (one log line) for ids of 32 or more.
    virtual bool RegisterMovement(ZMovementBase* mode);
    virtual void CreateMovements();
    virtual ZMovementBase* CreateMovementBaseMove();
    virtual ZMovementBase* CreateMovementStand();
    virtual ZMovementBase* CreateMovementGuide();
    virtual ZMovementBase* CreateMovementAnimation();
    virtual ZMovementBase* GetMovement(unsigned id);
    virtual void GetCameraOrientation(float*, float*) {}
    virtual ZGEOM* GetCamera();
    // A footprint of the right or the left foot; the generic body leaves the IK body's.
    virtual void MakeFootPrint(bool /*right*/) { ZIKLNKOBJ::MakeFootPrint(); }
    // Queues a hand action for an item (5/6 put away, 9/10 drop); a refused one is logged.
    virtual void AddHandAction(int action, ZItem* item);
    // The move-pool share of a step; the generic body keeps it.
    virtual float AdjustMovePoolSpeed(const float* /*pos*/, float* /*speed*/, float scale) { return scale; }

    // Object-move notifications ("MSG_MOVEMODIFY").
    void OnMoveNotify(ZMoveNotify& notify);
    // How far the object may move from the old to the new transform before it meets the
    // body's centre sphere; the limited transform goes to outPos and outMat.
    float CheckMoveObjectTorso(float* outPos, float* outMat, ZBaseGeom* object, const float* oldMat,
                               const float* oldPos, const float* newMat, const float* newPos, const float* centreMat,
                               const float* centrePos);

    // The body's root: its parent group's world transform.
    void GetRootMatPos(float* mat, float* pos) const;
    // The box around the body (centre between from and to), in the geom's rotation when given.
    void PositionCollisionBox(ZCollisionBox* box, ZGEOM* geom, const float* from, const float* to,
                              const float* halfExtents);
    // True while a ground animation leads the body.
    bool UseMovementAnimation();
    void SetMovePoolWeight(float weight);
    float GetMovePoolWeight() const;
    bool CollisionDisabled() const { return !m_bCollisionEnabled; }

    bool m_bInitialised = false;
    ZGEOMREF m_rDraggedBody;
    uint32_t m_lStatus = kStatusInitial;
    PF4::ZMetaNode m_MetaNode;
    ZHumanBoid* m_pBoid = nullptr;
    int32_t m_iPlayerNumber = 0;
    ZSphereImpact m_SphereImpact;
    Animation::Header* m_pLastGroundHeader = nullptr;
    float m_fGroundAnimStartTime = 0.0f;
    bool m_bGroundContact = false;
    float m_vGravity[3] = {0.0f, -3.0f, 0.0f};
    float m_vHalfExtents[3] = {35.0f, 100.0f, 35.0f};
    float m_vMoveSpeed[3] = {};
    float m_fActualSpeed = 0.0f;
    float m_fCenterHeight = 100.0f;
    int32_t m_iControlsDisabled = 0;
    // Kept for the game's player.
    bool m_bExtraFlag = true;
    float m_fExtra1 = 0.0f;
    float m_fExtra2 = 0.0f;
    float m_fExtra3 = 0.0f;
    float m_fPelvisBobPhase = 0.0f;
    float m_fPelvisBobAmplitude = 0.0f;
    float m_fStrideLength = 0.0f;
    float m_fBob = 0.0f;
    ZMovementBase* m_apMovements[kMovements] = {};
    ZMovementBase* (*m_pMovementTable)[kMovements] = &m_apMovements;
    ZMovementBase* m_pActiveMovement = nullptr;
    uint32_t m_lHighestMovementId = 0;
    float m_PlatformMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPlatformPosition[3] = {};
    float m_PushOldMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPushOldPosition[3] = {};
    float m_PushNewMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPushNewPosition[3] = {};
    float m_vPushSize[3] = {};
    // Nothing clears it: a stored push box stays in force for every later step.
    bool m_bPushBox = false;
    float m_fExtra4 = 0.0f;
    float m_vPrevPosition[3] = {};
    bool m_bPrevPositionValid = false;
    ZGEOMREF m_rPushedContact;
    float m_PushedMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPushedPosition[3] = {};
    bool m_bT1Disabled = false;
    bool m_bCollisionEnabled = true;
    bool m_bControlsEnabled = true;
    bool m_bDisplayCollisionBounds = false;
    int32_t m_iCollisionDisabled = 0;
    int32_t m_iPushStateDepth = 0;
    float m_fLastAnimPrc = 0.0f;
    unsigned short m_msgDragDeadBody = 0;
    unsigned short m_msgDestroyDrag = 0;
    unsigned short m_msgEnableControls = 0;
    unsigned short m_msgDisableControls = 0;
    unsigned short m_msgMoveModify = 0;
    bool m_bHoldPosition = false;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 0x80200014;

private:
    // Sends a message to the object named by a scene value, when there is one.
    void SendToSceneValue(const char* value, const char* message, void* data);
    // The frame's mode: the ground animation's or the arbitration's winner.
    ZMovementBase* ChooseMovement(const float* mat, const float* pos);
};
