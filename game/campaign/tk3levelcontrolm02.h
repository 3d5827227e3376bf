// ZTK3LevelControlM02 ("LevelControlM02"): the mansion mission's level control. Its three
// objectives (two targets and the video cassette carried), the exit markers shown once all three
// are met, the pier exit and the helipad exit through its cut sequence, the aphrodisiac and the
// poisoned champagne, the navigation exit closed by the jacuzzi's crash, the death cut scene and
// the mission's music by disguise, location and events.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZTK3LevelControlM02 : public ZTK3LevelControl {
public:
    ZTK3LevelControlM02() = default;

    // Loading closes the jacuzzi exit again when the crash happened.
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerPickupItem(class ZItem* item) override;
    void TeskerDropItem(class ZItem* item) override;
    void TeskerUseItem(class ZItem* /*item*/) override {}
    void TeskerThrowItem(class ZItem* item) override;
    void DisguiseUsed(unsigned long ref) override;
    bool CanTeskerOperateGenericAction(class ZAction* action, bool& handled) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;
    void OnUtilBoxRepaired(class ZGEOM* box) override;

    void CheckForObjectives();
    void AddJacuzziPathfinderCutout();

    static ZMusicController::eLocationCallBack MusicCallBackLocation02(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped02(ZMusicController& music, int id);

    // Scene properties after the base members, in the scene file's order.
    ZGEOMREF m_rThrowWatchBox, m_rTarget2, m_rJacuzziListenerA, m_rAphroDrink, m_rAphroBottle, m_rSpareRef1;
    ZGEOMREF m_rChampagneBottle, m_rChampagneGlass, m_rDrinkServedListener, m_rUtilBoxListener;
    ZGEOMREF m_rJacuzziListenerB, m_rJacuzziListenerC, m_rJacuzziListenerD, m_rAphroListener;
    ZGEOMREF m_rExitMarkerA, m_rExitMarkerB, m_rSpareRef2, m_rAphroPickupListener, m_rTarget1;
    ZGEOMREF m_rSpareRef3, m_rSpareRef4, m_rHelipadCutScene, m_rJacuzziExitPoint;
    // Saved.
    bool m_bTarget1Killed = false;
    bool m_bTarget2Killed = false;
    bool m_bHasCassette = false;
    bool m_bHelipadAllowed = false;
    bool m_bAphroDrunk = false;
    // Run time.
    bool m_bJacuzziExitClosed = false;
    bool m_bHelipadCutStarted = false;

    static bool s_Music_FirstTimeInFilmRoom;
    static bool s_Music_PornBossKilled;
    static bool s_Music_GovenerSonKilled;
    static bool s_Music_JacuzziCrash;
    static bool s_Music_AlarmOn;
    static bool s_Music_LaserBeamFront;
};

// Whether the disguise geom's name contains the pattern (case-sensitive).
bool CheckSuit(class ZGEOM* disguise, const char* pattern);
