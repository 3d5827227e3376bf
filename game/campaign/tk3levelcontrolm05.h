// ZTK3LevelControlM05 ("LevelControlM05"): the suburb mission's level control. The wife's burning
// (emitters on her bones, gasoline and fire ticks, the swap to a burnt model), the barbecue fire,
// the key-framed garage door with its context action and the navigation links it blocks, the
// camera flash that follows the camera, and the call for backup once enough suspicious or
// threatening guards, found bodies or dead agents are counted; also the darts refill, the failed
// mission when the wife's body is dropped before the necklace is taken, and the mission's music
// (callbacks in tk3levelcontrolm05music.cpp; garage and burning in tk3levelcontrolm05scenes.cpp).
#pragma once

#include "engine/scene/rtanimmatpos.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM05 : public ZTK3LevelControl {
public:
    enum EGarageState : int32_t { eGClosed = 0, eGOpened = 1, eGOpening = 2, eGClosing = 3 };
    // The door's position is the animation's plus this, added to the base position.
    static constexpr float kDoorOffset[3] = {0.0f, -150.407f, -164.82f};

    void LoadObject(IInputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void PostInit2() override;
    // The garage door, the camera flash, the base, then the burning.
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerDropDeadBody(unsigned long ref, int how) override;
    void TeskerPickupItem(class ZItem* item) override;
    void TeskerDropItem(class ZItem*) override {}
    void TeskerUseItem(class ZItem*) override {}
    void TeskerDied() override;
    void DisguiseUsed(unsigned long ref) override;
    bool CanTeskerOperateGenericAction(class ZAction* action, bool& handled) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;
    void OnUtilBoxRepaired(class ZGEOM* box) override;
    void OnTeskerReloadWeapon(class ZItem* item) override;

    void ResetGasolineAndBurnEmitters();
    // The backup check: while backup is available and a caller is awake, the call goes out once.
    void GetMoreGuards();
    bool OpenGarage();
    bool CloseGarage();
    void BurnWife();
    void SetEmitterPosDir(class ZGEOM* wife, class ZGEOM* emitter, int bone);
    static int GetWifeBurnBones(int j);
    // The door's pose at `seconds` of its animation: Run's answer (-1 past the end).
    float Animate(float seconds, float* m, float* p);
    // The darts refill of "m05_pickupdarts".
    void RefillDarts();

    static ZMusicController::eLocationCallBack MusicCallBackLocation05(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped05(ZMusicController& music, int id);
    static int MusicCallBackIdle05(ZMusicController& music);

    // Scene properties.
    REFTAB m_lstBurnEmitters{10, 0};
    REFTAB m_lstGasolineEmitters{10, 0};
    REFTAB m_lstFireEmitters{10, 0};
    ZGEOMREF m_rBackupCaller1;
    ZGEOMREF m_rBackupCaller2;
    ZGEOMREF m_rSpareRef1;
    ZGEOMREF m_rTarget;
    ZGEOMREF m_rWife;
    ZGEOMREF m_rBurntWifeModel;
    ZGEOMREF m_rBBQFire;
    ZGEOMREF m_rGarageDoor;
    ZGEOMREF m_rGarageActionGeom;
    ZGEOMREF m_rSpareRef2;
    ZGEOMREF m_rCameraItem;
    ZGEOMREF m_rCameraFlash;
    ZGEOMREF m_rDartsWeapon;
    ZGEOMREF m_rDartsInventoryItem;
    ZGEOMREF m_rGarageMovingGeom;
    ZGEOMREF m_rGarageNavBox;

    // Saved, in this order.
    EGarageState m_eGarageState = eGOpened;
    bool m_bBurning = false;
    float m_fBurnEnd = 0.0f;
    float m_fGasolineEnd = 0.0f;
    float m_fNextBurnTick = 0.0f;
    float m_fBurnTickInterval = 0.7f;
    bool m_bNecklaceTaken = false;

    // Run-time only.
    bool m_bCanSwapWife = true;
    bool m_bWifeSwapped = false;
    bool m_bBackupAvailable = true;
    int32_t m_iSuspiciousGuards = 0;
    int32_t m_iSuspiciousThreshold = 5;
    int32_t m_iThreateningGuards = 0;
    int32_t m_iThreateningThreshold = 3;
    int32_t m_iDeadBodiesFound = 0;
    int32_t m_iDeadBodiesThreshold = 1;
    int32_t m_iDeadAgents = 0;
    unsigned short m_msgAddSuspicious = 0;
    unsigned short m_msgDecSuspicious = 0;
    unsigned short m_msgAddThreatening = 0;
    unsigned short m_msgDecThreatening = 0;
    unsigned short m_msgAddDeadBody = 0;
    unsigned short m_msgImmediateBackup = 0;
    unsigned short m_msgLevelComplete = 0;
    ZRunMatPosAnim m_GarageAnim;
    float m_fGarageTime = 0.0f;
    float m_mGarageBase[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_vGarageBase[3] = {};
    class ZGEOM* m_pGarageDoor = nullptr;
    class ZGEOM* m_pGarageActionGeom = nullptr;
    uint32_t m_rGarageAction = 0;
    float m_vGarageMin[3] = {};
    float m_vGarageMax[3] = {};
    class ZGEOM* m_pCameraItem = nullptr;
    class ZGEOM* m_pCameraFlash = nullptr;

private:
    void GarageFrame();
    void SetGarageAction(const char* text, const char* name, const char* message);
    void GarageLinks(bool open);
    void SendFromLevel(const char* name, unsigned long ref);
};
