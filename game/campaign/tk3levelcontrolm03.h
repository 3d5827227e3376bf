// ZTK3LevelControlM03 ("LevelControlM03"): the opera mission's level control. The opera music
// cue with the singer's speech started in step with it and the music that follows the singer's
// and the ambassador's deaths; a camera flash that follows the camera; the Mauser kept drawn in
// one disguise and ignored by onlookers on a switch; the first two bombs picked up tracked by two
// check-inside boxes; props held at actors' bones while the player is in the rat room; the
// chandelier, the escape cut's end and the player unseen while a container is open.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZTK3LevelControlM03 : public ZTK3LevelControl {
public:
    ZTK3LevelControlM03() = default;

    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    // A scene left with a container open does not keep the player unseen.
    void End() override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    bool TeskerHideWeapon() override;
    void BombAddedToTesker(class ZItem* item) override;
    bool IsIgnoredWeapon(class ZItem* weapon) override;

    void Easter();
    void MakeEasterDynamic(bool dynamic);
    void MakeEasterDynamicHelper(unsigned long ref, bool dynamic);

    static void MusicCallBackEvent03(ZMusicController& music, ZMusicController::SPlayListEntry* entry, int location);
    static ZMusicController::eLocationCallBack MusicCallBackLocation03(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped03(ZMusicController& music, int id);

    // Scene properties.
    ZGEOMREF m_rChandelier;
    ZGEOMREF m_rPistolDisguise;
    ZGEOMREF m_rBombBox1;
    ZGEOMREF m_rBombBox2;
    REFTAB m_lstEasterActorsA{4, 0};
    REFTAB m_lstEasterPropsA{8, 0};
    REFTAB m_lstEasterActorsB{4, 0};
    REFTAB m_lstEasterPropsB1{4, 0};
    REFTAB m_lstEasterPropsB2{4, 0};
    REFTAB m_lstEasterPropsB3{4, 0};
    REFTAB m_lstEasterActorsC{2, 0};
    REFTAB m_lstEasterPropsC{2, 0};
    ZGEOMREF m_rOperaSinger;
    ZGEOMREF m_rAmbassador;
    // Saved.
    ZGEOMREF m_pCamera;
    ZGEOMREF m_pCameraFlash;
    bool m_bIgnoreWeapons = false;
    bool m_bEasterActive = false;
    char m_cBombCount = 0;   // signed 8-bit on this system
    // Not saved.
    unsigned short m_msgEscapeCutEnd = 0;

    static bool s_Music_OperaSingerKilled;
    static bool s_Music_AmbassadorKilled;
    static bool s_Music_AmbZoneStarted;
    static bool s_Music_ApocalypseStarted;
};
