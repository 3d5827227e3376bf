// ZTK3LevelControlM04 ("LevelControlM04"): the clinic mission's level control. It draws the main
// target among three candidates (the other two become optional targets) and keeps their
// objectives and map icons in step; runs the allied agent's story (sedated into a fake death,
// taken to the morgue, revived); offers the globe, gas and weight actions; applies the mission's
// syringe, container, keycard and disguise rules and plays its music. Its scripted scenes (the globe's
// lid, the agent's removal around a navigation obstacle, the bed's ride along a spline) are in
// tk3levelcontrolm04scenes.cpp, its music callbacks in tk3levelcontrolm04music.cpp.
#pragma once

#include "engine/objects/zspline.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

namespace PF4 {
class ZDynamicObstacle;
}
class ZMatPosAnim;

class ZTK3LevelControlM04 : public ZTK3LevelControl {
public:
    enum EGlobeLidState : int32_t { eClosed = 0, eOpened = 1, eOpening = 2, eClosing = 3 };
    enum EAgentSmithState : int32_t { eANormal = 0, eAFakeDeath = 1, eAInTheMorgue = 2, eARevived = 3, eADead = 4 };
    // Bits of m_cDisguiseFlags: the player's own suit, then the level's five disguises.
    enum : uint8_t {
        kTKasTesker = 0x01,
        kTKasBodyguard = 0x02,
        kTKasPatient = 0x04,
        kTKasGuard = 0x08,
        kTKasWarden = 0x10,
        kTKasTherapist = 0x20,
    };
    // Bits of m_cTalkFlags, the level's flags byte.
    enum : uint8_t {
        kMainTargetDead = 0x01,
        kTKInDropWeightBox = 0x02,
        kExitBoxShown = 0x04,
        kTKInLocker = 0x08,
        kOptTarget1Dead = 0x10,
        kOptTarget2Dead = 0x20,
        kMoveBed = 0x80,
    };
    static constexpr uint8_t kTKTalkedToAgent = 0x40;
    // The obstacle around the bed is the bed's size grown by this in x and z.
    static constexpr float kBedMargin = 30.0f;

    ZTK3LevelControlM04();
    ~ZTK3LevelControlM04() override;

    void LoadSave(ISerializerStream& stream, bool saving) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The base start, the campaign's single-scene run and level M04, the target draw, the
    // targets' numbers, the completion message, the camera boxes and the globe search.
    void Init() override;
    void Init2() override;
    void PostInit2() override;
    // The base, then the exit box, the agent's removal, the globe and the bed ride.
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    // The obstacle leaves the navigation and is freed.
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerPickupItem(class ZItem* item) override;
    void TeskerDropItem(class ZItem* item) override;
    void TeskerUseItem(class ZItem*) override {}
    void CalculateExtraStats() override;
    bool CanTKSyringeTarget(class ZTK3Actor* actor, class ZItem* syringe) override;
    bool CanTKSyringeItem(class ZItem* item, class ZItem* syringe) override;
    void OnObjectExplode(class ZGEOM* geom) override;
    void DisguiseUsed(unsigned long ref) override;
    bool CanTKPlaceItemToContainer(class ZItemContainer* container, bool& handled) override;
    bool PlaceItemToContainer(class ZItemContainer*, class ZItem*) override { return false; }
    void OnTeskerPlaceItemToContainer(class ZItemContainer* container, class ZItem* item) override;
    bool CanTeskerOperateGenericAction(class ZAction* action, bool& handled) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;
    void OnPickLockOpenDoor(class ZGEOM* door) override;
    void OnOpenedDoorWithKeycard(class ZGEOM* reader) override;

    // The draw's three branches: index 0 up to 0.33, 1 up to 0.66, else 2.
    static int DrawMainTarget(float r);
    void InitCamPosBoxes();
    void UpdateMainTargetBriefing();
    void UpdateOptionalTargetBriefing();
    void UpdateTargetMapicon(unsigned long ref);
    void UpdateOptionalTargetMapicon(unsigned long ref);
    void MusicTargetKilled();
    void OpenGlobe();
    void CloseGlobe();
    // Open while the lid is open or opening.
    bool IsGlobeOpen() const { return eGlobeLidState == eOpened || eGlobeLidState == eOpening; }
    void MoveBed();
    void UpdateDynObstacle();
    // Index 0-2 of the main target among the candidates; -1 for none of them.
    int GetMainTargetNumber() const;
    bool CheckDistanceOfAction(class ZAction* action, float limit) const;
    bool IsInFrontOfAction(class ZAction* action, float limit) const;
    bool CheckFacingOfAction(class ZAction* action, float limit) const;
    void TKSayNoToSyringe();
    // The globe's current frame through "MSG_GetMatPosFrameNr" (-1 when it does not run).
    float GlobeFrame() const;

    bool TKTalkedToAgent() const { return (m_cTalkFlags & kTKTalkedToAgent) != 0; }
    bool TKas(uint8_t bit) const { return (m_cDisguiseFlags & bit) != 0; }
    bool Flag(uint8_t bit) const { return (m_cTalkFlags & bit) != 0; }
    void SetFlag(uint8_t bit, bool on) { m_cTalkFlags = on ? uint8_t(m_cTalkFlags | bit) : uint8_t(m_cTalkFlags & ~bit); }

    static ZMusicController::eLocationCallBack MusicCallBackLocation04(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped04(ZMusicController& music, int id);
    static int MusicCallBackIdle04(ZMusicController& music);

    // Saved (the lid's state) and the flags byte and disguise bits, saved by name. The script
    // natives read these three; they stay the class's first members.
    EGlobeLidState eGlobeLidState = eClosed;
    uint8_t m_cTalkFlags = 0;
    uint8_t m_cDisguiseFlags = kTKasTesker;

    // Scene properties.
    REFTAB m_lstTargets{3, 0};
    ZGEOMREF m_rAdmissionReceiver;
    ZGEOMREF m_rKeycardReceiver;
    ZGEOMREF m_rAgent;
    REFTAB m_lstTargetPhotos{3, 0};
    ZGEOMREF m_rWarden;
    ZGEOMREF m_rBed;
    ZGEOMREF m_rCellDoor;
    ZGEOMREF m_rElevatorDoor;
    ZGEOMREF m_rBedSpline;
    ZGEOMREF m_rGlobe;
    uint32_t m_aGlobeOpenSound = 0;
    uint32_t m_aGlobeCloseSound = 0;
    ZGEOMREF m_rDropWeight;
    ZGEOMREF m_rExitBox;
    ZGEOMREF m_rLockerBox;
    ZGEOMREF m_rGasValve;
    ZGEOMREF m_rPaperPickupReceiver;
    ZGEOMREF m_rPhone;
    ZGEOMREF m_rGasSound;
    REFTAB m_lstBodyguardDisguises{4, 0};
    REFTAB m_lstPatientDisguises{4, 0};
    REFTAB m_lstGuardDisguises{4, 0};
    REFTAB m_lstWardenDisguises{4, 0};
    REFTAB m_lstTherapistDisguises{4, 0};

    // Saved, in this order.
    ZGEOMREF m_rMainTarget;
    ZGEOMREF m_rMainTargetPhoto;
    ZGEOMREF m_rOptTarget1;
    ZGEOMREF m_rOptTarget2;
    EAgentSmithState m_eAgentState = eANormal;
    uint32_t m_rSedateAction = 0;
    uint32_t m_rOpenGlobeAction = 0;
    uint32_t m_rGasAction = 0;
    uint32_t m_rDropWeightAction = 0;
    int32_t m_iBoxCount = 0;

    // Run-time only.
    unsigned short m_msgMissionComplete = 0;
    unsigned short m_msgEnterBoxEnter = 0;
    unsigned short m_msgExitBoxEnter = 0;
    unsigned short m_msgStartSplineMoving = 0;
    ZGEOM* m_pGlobeAnim = nullptr;
    float m_fGlobeFrames = 0.0f;
    ZGEOM* m_pEvCamPos1 = nullptr;
    ZGEOM* m_pEvCamPos2 = nullptr;
    PF4::ZDynamicObstacle* m_pObstacle = nullptr;
    SSplineMover m_BedMover;

    // Mission statics, saved by name.
    static bool s_Music_M04_PickedGateLock;
    static bool s_Music_M04_BrokeInGuardRoom;
    static bool s_Music_M04_DruggedAgent;
    static uint8_t s_Music_M04_TargetsKilled;

private:
    ZMatPosAnim* GlobeEvent() const;
    void StartGlobe(float from, float to, EGlobeLidState state, const char* actionName, const char* message,
                    uint32_t sound);
    void RemoveAgent();
    void FreeObstacle();
    // A new obstacle of `size` (x and z already grown) facing (dirX, dirZ), added at `pos`.
    void AddObstacle(const float* size, float dirX, float dirZ, const float* pos);
    void SaveExtra(IOutputSerializerStream& stream);
    void LoadExtra(IInputSerializerStream& stream);
};
