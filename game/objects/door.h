// CDoorBase: a door's state, its level data and its saved record; CDoor ("ZGEOM_SingleDoor",
// "SingleDoor", on a single geom that is its only part) and CMultiDoor ("ZGROUP_MultiDoor",
// "MultiDoor", on a group whose children are its parts) carry it as routines. ZOpeningBase holds
// what doors and windows share: the axis through the opening and the room exit it stands in.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "game/objects/doorrecords.h"

#include <cstdint>

class ZAction;
struct ZEnumInfo;

// The enumerations of the saved record.
extern const ZEnumInfo g_DoorStateInfo;
extern const ZEnumInfo g_SoundStateInfo;
extern const ZEnumInfo g_LockPickableInfo;

class ZOpeningBase : public ZBaseConRout {
public:
    static constexpr uint16_t kNoGate = 0xffff;
    static constexpr uint8_t kNoAxis = 255;
    static const float m_vRefNormal[3][3];

    // The axis of the host's smallest extent (x first, y or z only when strictly smaller), once;
    // then its world direction.
    virtual void FindReferenceNormal();
    virtual void FindRootNormal();
    // The first exit of the owner room inside the host's box, stretched by 10 along the axis,
    // that leads to a neighbour and has no gate byte.
    virtual void FindGates();
    virtual ZGEOM* GetBaseGeom() { return m_pGeom; }
    // Tells the sound module how open the exit is: 1 - share + |openness| · share below a full
    // share, else |openness|.
    virtual void AdjustOpenness(float openness, float share);
    void Init() override { FindReferenceNormal(); }
    void Init2() override { FindGates(); }

    const float* RefAxis() const { return m_vRefNormal[m_nRefAxis < 3 ? m_nRefAxis : 0]; }
    // The exit's closed bit, here and on its twin in the neighbour room (doors that close their
    // gate only).
    void OpenGates() { SetGateClosed(false); }
    void CloseGates(float share);
    void SetGateClosed(bool closed);

    uint16_t m_nGate = kNoGate;   // the owner room's exit controlled by the opening
    bool m_bCloseGate = false;    // a closed door closes its exit
    uint8_t m_nRefAxis = kNoAxis; // the local axis of the smallest extent
    float m_vRootNormal[3] = {};  // that axis in the world, normalised
};

class CDoorBase : public ZOpeningBase {
public:
    // Bits of m_lFlags.
    enum : uint16_t {
        kBeingLockpicked = 0x1,
        kTeskerOperator = 0x2,
        kAutoClose = 0x4,
        kLocked = 0x8,
        kKeyHole = 0x10,
        kHideAction = 0x20,
        kSyncSound = 0x40,
        kIgnoreBlockingObject = 0x80,
        kOpenedByShot = 0x100,
        kOpenSlow = 0x200,
        kTeskerSneaking = 0x400,
    };
    static constexpr int kUsers = 3;

    ~CDoorBase() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The door's answers to the messages it knows; 0 always.
    int Command(unsigned short id, void* data) override;
    // The saved record after the property list (save games only); a loaded record that no door can
    // be in (a direction other than +1 or -1, an unknown state) leaves the door closed.
    void SaveObject(IOutputSerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;
    // The named values of the saved record, written or read.
    void ExchangeRecord(ISerializerStream& stream, bool save);
    // After a load: frame updates, the parts' poses and the exit follow the loaded state.
    void Restored();

    // The level's initial state: closed, open, or closed and locked; any other value is a data
    // error read as closed.
    void SetInitialState(int32_t state);
    bool Flag(uint16_t bit) const { return (m_lFlags & bit) != 0; }
    void SetFlag(uint16_t bit, bool on) { m_lFlags = uint16_t(on ? m_lFlags | bit : m_lFlags & ~bit); }

    ZAction* m_pAction = nullptr;
    float m_fPercentOpen = 0.0f;   // -1..1: 0 closed, +1 open to the positive side of the axis
    float m_fOpenTime = 0.1f;      // seconds a full swing takes now
    float m_fNormalOpenTime = 0.1f;
    float m_fSlowOpenTime = 0.2f;
    float m_fPickLockProgress = 0.0f;
    float m_fPauseEnd = 0.0f;      // game seconds before which the frame update waits
    ZRTString m_sKeyItems;         // the items that open the locked door for the player
    REFTAB* m_pProtectors = nullptr;
    REFTAB m_Parts{4, 1};          // part geoms, the extra word holding the part's animation
    uint32_t m_rOpenSound = 0;
    uint32_t m_rOpenedSound = 0;
    uint32_t m_rCloseSound = 0;
    uint32_t m_rClosedSound = 0;
    uint32_t m_rOpenSound2 = 0;
    uint32_t m_rCloseSound2 = 0;
    float m_fSoundOpenness = 1.0f; // share of the exit's sound openness that follows the door
    uint64_t m_rFirstSound = 0;    // running sound objects
    uint64_t m_rSecondSound = 0;
    uint64_t m_rThirdSound = 0;
    uint64_t m_rKeycardReader1 = 0;
    uint64_t m_rKeycardReader2 = 0;
    uint64_t m_rLinkedDoor = 0;
    float m_vBoxCentrePos[3] = {};
    float m_vBoxHalfSize[3] = {};
    float m_vBoxCentreNeg[3] = {};
    float m_vInitRootPos[3] = {};
    float m_mInitRootMat[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    uint16_t m_lFlags = kAutoClose;
    EDoorState m_eDoorState = DS_CLOSED;
    ESoundState m_eSoundState = SSDEFAULT;
    EOpenDirection m_eOpenDirection = AWAY;
    ELockPickable m_eLockPickable = IMPOSSIBLE;
    EShotResponse m_eShotResponse = NOTHING;
    EDoorType m_eDoorType = DT_NORMAL;
    ESoundState m_eStartSoundMode = PARALLEL;
    ESoundState m_eEndSoundMode = SERIAL;
    EPenetrableBy m_ePenetrableBy = PNOTHING;
    int8_t m_lOpenedDirection = 1;
    float m_fSwingStartTime = 0.0f;
    SNearbyUser m_aUsers[kUsers];

    // Door operations.
    void Init() override;
    void Init2() override;
    void PostInit2() override;
    void FrameUpdate() override;
    void End() override;
    // The bound pass before Init: the record's box grows by both swept boxes (in the record's own
    // frame, as the pass takes it), measured on parts made for the moment.
    void ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record) override;
    bool RequestOpen(ZGEOM* requester);
    bool RequestClose(ZGEOM* requester);
    void Open(int direction);
    void Close();
    void SetPause(float seconds);
    void UnPause() { m_fPauseEnd = 0.0f; }
    bool CanOpen(ZGEOM*) { return true; }
    bool CanClose(ZGEOM* asker);
    bool KeepDoorOpen() const;
    // The first character standing in the door's sweep toward `direction` (0: the last opening
    // direction), or null.
    ZBaseGeom* BlockingObject(int direction);
    void ForceCloseDoorFast();
    virtual void SetPercentOpen(float openness);
    // The open time for a requester: the player sneaking or walking opens slowly.
    void SetupVariableArcordingToTesker(ZGEOM* requester);
    void OnOpened();
    void OnClosed();
    // The parts: the host alone (single door) or its children (group door).
    virtual void CreateAnimations(EDoorType type) = 0;
    void AddDoorPart(EDoorType type, unsigned long partRef);
    static ZBaseGeom* FindColiObject(ZGEOM* part);
    // A collision primitive of more than 256 entries costs the part its collision; walking the
    // primitives stops at the first of 129 to 256.
    static void VerifyCollision(ZGEOM* part);
    void DeleteAnimations();
    class CDoorAnim* PartAnim(int i) const;
    // The boxes swept toward +1 and -1 (in the host's frame until Init2).
    void CalcSizes();
    void CalcBox(float openness, float* centre, float* halfSize);

    // Sounds.
    uint64_t PlaySound(uint32_t id);
    void StopSound(uint64_t ref);
    void OpenSound();
    void CloseSound();
    void PlayEndSound(uint32_t id);
    // A sound object the door set on (ref) has stopped playing sound id.
    void SoundStopped(uint64_t ref, uint32_t id);
    void StopAndForget(uint64_t& ref);
    // Whether the module's listener stands in a room with an exit into `room`.
    static bool ListenerRoomOpensInto(class ZDllSound* module, ZGEOM* room);

    // Sweeps.
    ZBaseGeom* OwnBlockingObject(int direction);
    ZBaseGeom* BodyInBox(ZGEOM* child, const float* boxMat, const float* boxCentre);

    // Users, protectors and the linked door.
    void CheckForNearbyUserTimeouts();
    void RegisterNearbyUser(ZGEOM* user, int direction, bool keepDoorOpen);
    void UnregisterNearbyUser(ZGEOM* user);
    void GetUserInFrontOfMe(ZGEOM* user, SDoorUserInfo& out);
    void AddProtector(uint64_t ref);
    void RemoveProtector(uint64_t ref);
    void NotifyProtectors(ZGEOM* requester);
    void LinkedDoorPercentage(float& openness);
    ZBaseGeom* LinkedDoorBlocker(int direction);

    // The lock.
    bool IsItemInInventory(ZGEOM* carrier, const char* keyText, bool byTemplate);
    bool CanLockUnlock(ZGEOM* geom);
    bool RequestPickLock(ZGEOM* requester);
    void PickLockRequest(SPickLockRequest& request);
    void GetKeyholePos(float* out);
    void PeekKeyHole(SPeekKeyHoleRequest& request);
    void ShotAtLock(const struct SProjectileHit& hit);
    static int AmmoClass(ZGEOM* weapon);
    void CanPenetrate(struct SCanPenetrate& query);
    void ShowAction();

    // Messages.
    void ForceClosing();
    void FillDoorInfo(SDoorInfo& info);

    static int32_t Now();          // game ticks
    static float FrameSeconds();
    static ZGEOM* Player();

    static const RTP::ZPropertyInfo Info;
};

class CDoor : public CDoorBase {
public:
    void CreateAnimations(EDoorType type) override;
    void ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record) override;
};

class CMultiDoor : public CDoorBase {
public:
    void CreateAnimations(EDoorType type) override;
    void ExpandBounds(float* min, float* max, float* extra, ZBaseGeom* record) override;
};
