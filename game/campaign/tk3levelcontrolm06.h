// ZTK3LevelControlM06 ("LevelControlM06"): the carnival mission's level control. A club's music
// as a looping sound the music controller adopts as location music; walkie speech relayed to
// every walkie (with the club music through the radios while the first target speaks); five
// dancing extras pinned to their spots; emitters on one actor's hand; the parade floats started
// and stopped; the player dancing after 30 s of idleness in a club; the briefcase objective; the
// targets on the map once the player holds a walkie; and the mission's event music.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

namespace Animation {
struct Header;
}

class ZTK3LevelControlM06 : public ZTK3LevelControl {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    // The base start, the dance animations, the dancers and spots, the float's class switch
    // (ZMardiGrassFloat::m_bMoveEnabled := m_bFloatsMoving) and the watched geoms; the timed
    // update runs from here on.
    void PostInit2() override;
    void TimeUpdate() override;
    void FrameUpdate() override;
    // The mission's messages; no message goes on to the base.
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void TeskerPickupItem(class ZItem* item) override;
    void TeskerDropItem(class ZItem* item) override;
    void OnTeskerChangeClothes(class ZTK3TkAs* disguise, class ZGEOM* geom) override;
    void CompleteObjective(int index, bool tickOff) override;

    // The speaker's voice sound (0 when none started).
    uint32_t PlayWalkieSpeech(unsigned long speaker, unsigned long ownWalkie, const char* name, unsigned long walkieList);
    void SetupClubMusic(int index);
    uint32_t GetClubMusic(bool radio);
    void SetEmitterPosDir(class ZActor* actor, class ZGEOM* emitter, int bone);

    static ZMusicController::eLocationCallBack MusicCallBackLocation06(ZMusicController& music, unsigned location);

    static constexpr int kDancers = 5;
    static constexpr int32_t kDanceIdleTicks = 30721;
    // The longest speech name taken from a script ("R" is appended for the radio voice).
    static constexpr int kMaxSpeechName = 254;

    // Properties in declaration order.
    bool m_bTKInClub = false;
    bool m_bTargetsInView = false;
    bool m_bAssassinInMeeting = false;
    ZGEOMREF m_rWatchedActor;
    ZGEOMREF m_rTarget1;
    ZGEOMREF m_rTarget2;
    ZGEOMREF m_rEmitterActor;
    REFTAB m_lstActorEmitters{1, 0};
    uint32_t m_aSpareAudio = 0;
    ZGEOMREF m_rFloat;
    REFTAB32 m_lstDancers;
    REFTAB32 m_lstDancerSpots;
    ZGEOMREF m_rClubGeom;
    ZGEOMREF m_rDanceRoomB;
    ZGEOMREF m_rDanceRoomR1;
    ZGEOMREF m_rDanceRoomR2;
    ZGEOMREF m_rDanceRoomS;
    int32_t m_tLastActivity = 0;
    bool m_bTeskerDancing = false;
    bool m_bFloatsMoving = false;
    // Run time.
    unsigned long m_arDancers[kDancers] = {};
    unsigned long m_arDancerSpots[kDancers] = {};
    Animation::Header* m_apDance[3] = {};
    int32_t m_iClubIndex = 0;
    int32_t m_iClubMusic = 0;
    uint32_t m_aClubMusicSound = 0;
    uint32_t m_aTargetSpeech = 0;
    REFTAB32 m_lstRadioMusic;
    class ZGEOM* m_pLastRoom = nullptr;

    static bool g_MusicControllerM06__Event__ChangedClothes__Rock;
    static bool g_MusicControllerM06__Event__ChangedClothes__Salsa;
    static bool g_MusicControllerM06__Event__ChangedClothes__Blues;
    static bool g_MusicControllerM06__Event__ChangedClothes__Chicken;
    static int32_t g_MusicControllerM06__Event__TargetsCompleted;
};
