// ZTK3LevelControlM08 ("LevelControlM08"): the paddle-wheel boat's level control. The boat stands
// still: the river banks scroll past it and wrap around, the two paddle wheels turn with their
// rods, pistons and valves and the left one splashes twice a turn. Actors falling into the deadly
// zone die, the cake and plates are put down, an item stays glued to the cake, a broken utility
// box hides an action, and the mission's event music plays (its flags saved by name).
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM08 : public ZTK3LevelControl {
public:
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // Removes the level control from the scene when the scene has no "RiverBanksList".
    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    // The mission's messages, then every message to the base as well.
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerPickupItem(class ZItem* item) override;
    void TeskerDropItem(class ZItem* item) override;
    void OnTeskerChangeClothes(class ZTK3TkAs* disguise, class ZGEOM* geom) override;
    void CompleteObjective(int index, bool tickOff) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;
    void OnUtilBoxRepaired(class ZGEOM* box) override;
    void OnPickLockOpenDoor(class ZGEOM* door) override;

    // The banks, the wheels and their parts, by the frame's game time.
    void MoveRiverbanks();

    static ZMusicController::eLocationCallBack MusicCallBackLocation08(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped08(ZMusicController& music, int id);
    static void MusicCallBackEvent08(ZMusicController& music, ZMusicController::SPlayListEntry* entry, int location);
    static void MusicCallBackAction08(ZMusicController& music, ZMusicController::SPlayListEntry* entry);

    // Scene properties.
    ZGEOMREF m_rUtilBoxReceiver;
    ZGEOMREF m_rPistonRight;
    ZGEOMREF m_rRodRight;
    ZGEOMREF m_rValveRight;
    REFTAB m_lstWheelsRight{4, 0};
    ZGEOMREF m_rDeathZoneCheck1;
    ZGEOMREF m_rDeathZoneCheck2;
    ZGEOMREF m_rPistonLeft;
    ZGEOMREF m_rRodLeft;
    ZGEOMREF m_rValveLeft;
    REFTAB m_lstWheelsLeft{4, 0};
    ZGEOMREF m_rWheelSplashLeft;
    ZGEOMREF m_rCakeItem;
    ZGEOMREF m_rCakeFollower;
    ZGEOMREF m_rUtilBoxActionGeom;
    ZGEOMREF m_rBuffetReceiver;
    ZGEOMREF m_rBuffetSpot1;
    ZGEOMREF m_rBuffetSpot2;
    ZGEOMREF m_rCakeSpot;
    ZGEOMREF m_rSpareGeom;
    // Run time.
    class ZLIST* m_pBanks = nullptr;
    class ZItem* m_pCakeItem = nullptr;
    class ZItem* m_pCakeFollower = nullptr;

    static bool g_MusicControllerM08__Event__Pictures;
    static bool g_MusicControllerM08__Event__BrokeUtilsBox;
    static bool g_MusicControllerM08__Event__Cake;
    static bool g_MusicControllerM08__Event__VIPpass;
    static int32_t g_MusicControllerM08__Killed_GangMembers;

    // The wheels' angles (degrees), the left splash count and the first-frame flag; not saved,
    // set again at every level start.
    static bool bfirstFrame;
    static float fRot;
    static float fRotLeft;
    static int32_t iParticleCountLeft;
};
