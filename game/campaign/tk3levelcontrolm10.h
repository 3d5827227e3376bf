// ZTK3LevelControlM10 ("LevelControlM10"): the hotel and casino tower's level control. Mostly
// the mission's music direction: saved flags, counters and time stamps steer a location callback
// over twenty music locations; besides that the elevator buttons the keycards open, two bomb
// zones, a camera flash kept on the camera, the exit action that ends the mission and the
// diamond suitcase's objective.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM10 : public ZTK3LevelControl {
public:
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void TeskerPickupItem(class ZItem* item) override;
    void TeskerDropItem(class ZItem* item) override;
    void TeskerUseItem(class ZItem* /*item*/) override {}
    void BombExploded(class ZItem* bomb) override;
    void OnTeskerPlaceItemToContainer(class ZItemContainer* container, class ZItem* item) override;
    bool CanTKOperateElevatorButton(class ZAction* action, bool& handled) override;

    static ZMusicController::eLocationCallBack MusicCallBackLocation10(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped10(ZMusicController& music, int id);
    // The music statics' start values.
    static void ResetMusicStatics();

    // Scene properties.
    ZGEOMREF m_rBombZone1;
    ZGEOMREF m_rBombZone2;
    ZGEOMREF m_rBombZone1Delayed;
    ZGEOMREF m_rBombZone2Delayed;
    ZGEOMREF m_rBombZone1ForGood;
    ZGEOMREF m_rBombZone2ForGood;
    ZGEOMREF m_rDiamondSuitcase;
    // Run time.
    unsigned short m_msgMissionComplete = 0;
    unsigned short m_msgPutDownSuitcase = 0;
    unsigned long m_rCamera = 0;
    unsigned long m_rCameraFlash = 0;
    class ZAction* m_pExitAction = nullptr;

    static bool s_Music_FirstTimeOn7thFloor;
    static bool s_Music_HasGotKeycard;
    static bool s_Music_InElevator;
    static bool s_Music_OnTopOfElevator;
    static bool s_Music_LobbyMusicStartetOnce;
    static bool s_Music_HasBeenInLobby;
    static bool s_Music_FadeBackVegas;
    static bool s_Music_FadeBackAmbZone;
    static bool s_Music_SaveZone;
    static bool s_Music_AfrikaanerKilled;
    static bool s_Music_ScientistKilled;
    static bool s_Music_SheikKilled;
    static bool s_Music_FakeCall;
    static bool s_Music_InAfrikaanersRoom;
    static bool s_Music_InSheiksRoom;
    static bool s_Music_AfrikaanerInRoom;
    static bool s_Music_ScientistInRoom;
    static bool s_Music_FirstTimeInElevator;
    static bool s_Music_FirstItemPlaced;
    static bool s_Music_MeetingWithSheik;
    static int32_t s_Music_Zone5_Counter;
    static int32_t s_Music_Zone6_Counter;
    static int32_t s_Music_BehindToilet;
    static int32_t s_Music_SuitcaseDNA;
    static int32_t s_Music_SuitcaseDiamonds;
    static int32_t s_Music_HasGotKeycardTimeOut;   // game clock, 1/1024 s
    static int32_t s_Music_AmbZoneStartet;         // game clock, 1/1024 s
};

// The inventory tests of the elevator buttons and the disguise-name test of the mission.
bool Check7thFloorKeycards();
bool Check8thFloorKeycards();
bool CheckSuit10(class ZGEOM* disguise, const char* pattern);
