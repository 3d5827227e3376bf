// ZTK3LevelControlM01 ("LevelControlM01"): the vineyard mission's level control. Mostly music:
// the scene's cello kept apart from the controller's music, event music for the father's and the
// son's deaths, a utility box, a bomb placed and the clothes put on, and location music per
// music location; besides, a camera flash kept with the camera, one activation passed on and the
// mission completed when a cut sequence ends.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZSNDOBJ;

class ZTK3LevelControlM01 : public ZTK3LevelControl {
public:
    // The son's death is a class static, cleared here (a save does not keep it).
    ZTK3LevelControlM01();

    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerPickupItem(class ZItem* /*item*/) override {}
    void TeskerDropItem(class ZItem* /*item*/) override {}
    void TeskerUseItem(class ZItem* /*item*/) override {}
    void OnTeskerChangeClothes(class ZTK3TkAs* disguise, class ZGEOM* geom) override;
    void OnBombPlaced(class ZItem* bomb) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;
    void OnUtilBoxRepaired(class ZGEOM* box) override;
    void CompleteObjective(int index, bool tickOff) override;

    // The scene's "CelloMusic" sound geom, or null.
    static ZSNDOBJ* Cello();
    void InitCelloMusic();
    static bool IsCelloPlaying();
    static void PreventCelloFromPlaying(bool mayStart);
    // The father is dead (a saved member); the callbacks ask the running level control.
    static bool FatherKilled();

    static ZMusicController::eLocationCallBack MusicCallBackLocation01(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped01(ZMusicController& music, int id);
    static void MusicCallBackEvent01(ZMusicController& music, ZMusicController::SPlayListEntry* entry, int location);
    static void MusicCallBackAction01(ZMusicController& music, ZMusicController::SPlayListEntry* entry);
    // The clothes rule on a cloth bundle's name (the part of OnTeskerChangeClothes after its
    // check of the actor); nothing while the cello plays.
    void ClothesMusic(const char* bundle);

    // Saved.
    bool m_bDonKilled = false;
    bool m_bDonAndSonKilled = false;
    // Scene.
    ZGEOMREF m_rUtilBoxListener;
    // Run time.
    ZGEOMREF m_pCamera;
    ZGEOMREF m_pCameraFlash;
    unsigned short m_msgMissionComplete = 0;

    static bool m_bDonSonKilled;
};

// The mission's once-only music flags (five saved, the last not).
extern bool g_MusicControllerM01__Event__ChangedClothes;
extern bool g_MusicControllerM01__Event__BreakUtilBox;
extern bool g_MusicControllerM01__Event__ChangedClothes_Worker;
extern bool g_MusicControllerM01__Event__ChangedClothes_Guard;
extern bool g_MusicControllerM01__Event__ChangedClothes_Guard_VIP;
extern bool g_MusicControllerM01__Event__DonRoom;
