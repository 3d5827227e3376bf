// ZTK3LevelControlM00 ("LevelControlM00"): the tutorial mission's level control. It shows
// tutorial texts, hints and splashes at the right moments, each at most once per play-through
// (the names shown are saved), driven by the mission's messages, the game hooks and a few
// actors; runs the burning lawyer (emitters that follow his bones and two timed waves of
// effects); moves a gasoline emitter with the carried can; plays the mission's event music; and
// marks the training completed when the mission ends.
#pragma once

#include "engine/foundation/zhash.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM00 : public ZTK3LevelControl {
public:
    // The tutorial state: one raw block of the save ("_p"), so its layout is the format's.
    struct STutorialState {
        uint16_t m_aMsgIds[6];       // 0: ShowTutorial, ShowHint, KnockKnock, TesterOverRail,
                                     // GateCutsceneFinished, IntroCutFinished
        int32_t m_iFrames;           // 12
        uint8_t m_bTargetHintShown;  // 16
        uint8_t m_aReserved17[3];
        int32_t m_iZero20;           // 20
        uint8_t m_aReserved24[8];
        int32_t m_iTestersOut;       // 32
        int32_t m_iTesterBodies;     // 36: 100 once the chemist walks
        int32_t m_iOutsideKills;     // 40
        uint8_t m_bBomb;             // 44
        uint8_t m_bBombRemote;       // 45
        uint8_t m_bShopHintPending;  // 46
        uint8_t m_cReserved47;
        int32_t m_iBriefingSplashes; // 48
        uint8_t m_bBobArmed;         // 52
        uint8_t m_bBobDead;          // 53
        uint8_t m_bUnarmedAtBob;     // 54
        uint8_t m_bChemistDead;      // 55
        uint8_t m_bShotgunBonus;     // 56
        uint8_t m_bGangsterBonus;    // 57
        uint8_t m_bSecretGunBonus;   // 58
        uint8_t m_aReserved59[5];
    };
    static_assert(sizeof(STutorialState) == 64, "the saved tutorial block is 64 bytes");

    ZTK3LevelControlM00();
    ~ZTK3LevelControlM00() override;

    // The base's, the tutorial block, the names shown. A count or a name the stream does not
    // hold fails the restore; the block's message ids are this run's again afterwards.
    void LoadSave(ISerializerStream& stream, bool saving) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    // evm00_burnlawyer and "GateCutsceneFinished" do not go on to the base.
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerDragBody(class ZGEOM* /*body*/) override {}
    void OnDropTeskerClothBundle(class ZTK3ClothBundle* /*bundle*/) override {}
    void TeskerDropDeadBody(unsigned long ref, int how) override;
    void TeskerPickupItem(class ZItem* item) override;
    void OnTeskerTakeHumanShield(class ZTK3Actor* actor) override;
    void OnTeskerUnpackSniper() override;
    void OnTeskerCloseInventory() override;
    void OnTeskerChangeClothes(class ZTK3TkAs* disguise, class ZGEOM* geom) override;
    void MissionCompleted() override;
    bool CanTeskerFiberWireTarget(class ZTK3Actor* actor) override;
    void DisguiseUsed(unsigned long ref) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;
    void OnUtilBoxRepaired(class ZGEOM* box) override;
    void OnTeskerPickupWeapon(class ZItem* item) override;
    void OnTeskerPickupItem(class ZItem* item) override;
    void OnTeskerDisarmNPC(class ZTK3Actor* actor) override;
    void OnTeskerPutWeaponRightHandItem(class ZItem* item) override;
    void OnTeskerPlaceItemToContainer(class ZItemContainer* container, class ZItem* item) override;
    void OnTeskerRetrieveItemFromContainer(class ZItemContainer* container, class ZItem* item) override;
    void OnTeskerPlacedBomb() override;
    void OnTeskerUseSyringeOnItem(class ZItem* item) override;
    void OnTeskerHideInCloset(class ZGEOM* closet) override;

    // Texts: each name shown at most once (recorded also without a HUD).
    void DisplayTutorial(const char* name, bool tutorial, bool quiet);
    void Tutorial(const char* name, bool quiet = false) { DisplayTutorial(name, true, quiet); }
    void Hint(const char* name) { DisplayTutorial(name, false, false); }
    void AddSplash(const char* name, bool tutorial, bool flag, int element);
    static void GetLocalisedText(class zstring& out, const char* name);
    bool WasShown(const char* name) const { return m_DisplayedTutorials.Get(name) != nullptr; }
    int ShownCount() const { return int(m_DisplayedTutorials.Count()); }
    void CaseFirstBriefing();
    void CasePickup(bool quiet);
    void CaseClimb(bool quiet);
    void CaseHideBodies(bool quiet);
    void AddSomeAmmo(class ZItem* weapon, int count);
    void ResetGasolineAndBurnEmitters();
    void MoveGasolineEmitter();
    void BurnLawyer();
    static void SetEmitterPosDir(unsigned long actor, unsigned long emitter, int bone);
    static int GetLawyerBurnBones(int i);
    void CheckForHiddenBody();

    static ZMusicController::eLocationCallBack MusicCallBackLocation00(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped00(ZMusicController& music, int id);

    STutorialState& State() { return *m_pTutorialState; }

    // Properties in the scene file's and the save's order.
    bool m_bTargetKilled = false;
    REFTAB m_BurnEmitters{10, 0};
    REFTAB m_BurnWaveOne{10, 0};
    REFTAB m_BurnWaveTwo{10, 0};
    ZGEOMREF m_rGasolineEmitter;
    ZGEOMREF m_rGasolineCan;
    bool m_bLawyerBurning = false;
    bool m_bShowPierHint = false;
    float m_fNextBurnTick = 0.0f;
    float m_fBurnWaveOneEnd = 0.0f;
    float m_fBurnTickInterval = 0.7f;
    float m_fBurnWaveTwoEnd = 0.0f;
    ZGEOMREF m_rLawyer;
    ZGEOMREF m_rLawyerBurntModel;
    ZGEOMREF m_rEscapeMarker;
    ZGEOMREF m_rRockingToy;
    ZGEOMREF m_rSpareGeom;
    ZGEOMREF m_rChemist;
    ZGEOMREF m_rUtilBoxTarget;
    ZGEOMREF m_rCrate;
    ZGEOMREF m_rChemistDoorA;
    ZGEOMREF m_rChemistDoorB;
    ZGEOMREF m_rGateExitPoint;

    // Run time.
    ZPStrHash<int> m_DisplayedTutorials{32};
    class ZGEOM* m_pGasolineEmitter = nullptr;
    class ZItem* m_pGasolineCan = nullptr;
    class ZGEOM* m_pCrate = nullptr;
    bool m_bEscapeMarkerShown = false;
    bool m_bGasolineEmitterActive = false;
    bool m_bLawyerModelPending = true;
    bool m_bInChemistDisguise = false;
    bool m_bHasKeycard = false;
    bool m_bCrateTipEnabled = false;
    bool m_bTester01Out = false;
    bool m_bTester02Out = false;
    STutorialState* m_pTutorialState = nullptr;

private:
    void RegisterStateMessages();
    void ForgetShown();
    // Lays the set of shown names out as its names alone decide (inserted again in name order),
    // so that a set saved in slot order and read back has the same slot order. It sorts the whole
    // set once per newly shown name (never for one shown before): cheap for the tutorial's few
    // dozen names.
    void ArrangeShown();
    void TesterOut(const char* group);
    void PsychoBobDown();
    void BonusAmmo(uint8_t& pending, class ZItem* item, int count);
};
