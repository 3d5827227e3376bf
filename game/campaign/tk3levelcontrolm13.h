// ZTK3LevelControlM13 ("LevelControlM13"): the final mission's level control. The player wakes
// on a table under the rolling credits by struggling (strength per console tick, decaying per
// console frame, a heartbeat beating faster as he recovers), gets up and plays; the podium under
// the table lowers and moves into the oven while a camera watches, then the picture goes black
// and the next scene loads. Deaths are counted to a cut sequence; the end cut sequence blacks
// out and opens the closing credits.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZGEOM;
class ZPostFilterCollectionEvent;
class ZPostFilterEvent;
class ZPostFilterSetEvent;
class ZTK3LevelControlM13;

// The podium under the final mission's table: it plays stretches of the table's animation, closes
// the trap door and, with the player still on the table, swings a positional camera round him
// and ends in a black frame and the next scene.
struct ZPodiumController {
    // Ticks (1/1024 s) a move lasts; the trap door closes and the picture goes black this many
    // ticks before its end.
    static constexpr int32_t kMoveTicks = 4096;
    static constexpr int32_t kTrapDoorTicks = 2560;
    static constexpr int32_t kEndTicks = 2048;

    void Setup(ZTK3LevelControlM13* owner, unsigned long table, unsigned long trapDoor);
    void LowerPodium() { MovePodium(0, 100); }
    void PodiumIntoOven() { MovePodium(100, 200); }
    // Ignored while a move runs.
    void MovePodium(int32_t startFrame, int32_t endFrame);
    void CloseTrapDoor();
    void FrameUpdate();
    void LoadSave(ISerializerStream& stream);

    ZGEOM* m_pTable = nullptr;
    ZTK3LevelControlM13* m_pOwner = nullptr;
    bool m_bMoving = false;
    bool m_bTeskerOnTable = false;
    int32_t m_fMoveEndTime = 0;   // game clock in ticks
    ZGEOM* m_pTrapDoor = nullptr;
    bool m_bTrapDoorClosed = false;
    float m_vCameraTargetPos[3] = {};
    float m_vCameraFocusPos[3] = {};
    // The black frame of an ending has been shown: the next frame of it loads the next scene.
    // Reset with the level, so a second ending in one run is black first again.
    bool m_bEndShown = false;
};

class ZTK3LevelControlM13 : public ZTK3LevelControl {
public:
    // The kills after which every further one completes objective 1 and restarts the kill cut.
    static constexpr int32_t kKillsBeforeCut = 12;
    // The start weapon's ammunition.
    static constexpr int32_t kStartAmmo = 36;
    // The heartbeat raises the post filter only below this share of the hit points.
    static constexpr float kBoostBelow = 0.8f;

    ZTK3LevelControlM13();

    void SaveObject(IOutputSerializerStream& stream) override;
    void LoadObject(IInputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void PostInit2() override;
    // The awakening (tk3levelcontrolm13wake.cpp).
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerDropDeadBody(unsigned long /*ref*/, int /*how*/) override {}
    void TeskerPickupItem(class ZItem* /*item*/) override {}
    void TeskerDropItem(class ZItem* /*item*/) override {}
    void MissionCompleted2() override;
    bool CanTeskerOperateGenericAction(class ZAction* /*action*/, bool& handled) override { return Unhandled(handled); }

    // The first start item's weapon as dual weapons, full and chambered, with 36 rounds of its
    // ammunition; nothing unless that item is a weapon template the player carries.
    void StartDualWeapons();
    void SetupPostFilters();
    void SetBlackPostFilter();
    void TriggerHeartBeat(float now, float maxHitPoints, float hitPoints);
    void TableMoving(bool moving) { m_bTableMoving = moving; }
    // The struggle's wake-up: credits closed, GUI back and, unless the podium moves, getting up.
    void WakeUp(float now);
    // An open window on menu layer 2 holds the level's frame.
    static bool GuiBusy();

    static ZMusicController::eLocationCallBack MusicCallBackLocation13(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped13(ZMusicController& music, int id);

    // Scene properties.
    ZGEOMREF m_rTable;
    ZGEOMREF m_rTrapDoor;
    uint32_t m_aHeartBeatSound = 0;
    ZGEOMREF m_rTarget;
    ZGEOMREF m_rExtraRef1;
    ZGEOMREF m_rExtraRef2;
    ZGEOMREF m_rPriest;
    ZGEOMREF m_rKillCutReceiver;
    ZGEOMREF m_rEndCutSequence;
    // Saved.
    bool m_bFirstFrame = true;
    bool m_bAwake = false;
    bool m_bGetUpStarted = false;
    float m_fGetUpTime = -10.0f;
    float m_fLastHeartBeat = -10.0f;
    float m_fHeartBeatBoost = 0.0f;
    float m_vLastTrackedPos[3] = {};
    bool m_bTriggerHumanShield = false;
    int32_t m_iKillCount = 0;
    float m_fKillCutTime = -1.0f;
    bool m_bTableMoving = false;
    // Run time.
    bool m_bCreditsPending = false;
    ZPostFilterCollectionEvent* m_pOwnPFCollection = nullptr;
    ZPostFilterEvent* m_pOwnPlayerPostFilter = nullptr;
    ZPostFilterSetEvent* m_pOwnPFSet = nullptr;
    ZPodiumController m_PodiumController;
};
