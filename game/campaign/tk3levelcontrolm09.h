// ZTK3LevelControlM09 ("LevelControlM09"): the wedding's level control. It tells the level's
// scripts about an actor lying in the water box (one per poll), keeps the groom's place on the
// bandstand, undresses a set of actors once on "Fatness", lets a calm idle player be asked to the
// square dance by the nearest partner, starts a positional ambient sound, shows the boat-key hint,
// relays a utility box's break and plays the mission's event music.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

namespace Animation {
struct Header;
}

class ZTK3LevelControlM09 : public ZTK3LevelControl {
public:
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void PostInit2() override;
    void FrameUpdate() override;
    // The mission's messages; none goes on to the base.
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void TeskerPickupItem(class ZItem* item) override;
    void OnTeskerChangeClothes(class ZTK3TkAs* disguise, class ZGEOM* geom) override;
    void OnBombPlaced(class ZItem* bomb) override;
    void CompleteObjective(int index, bool tickOff) override;
    void OnTeskerPlaceItemToContainer(class ZItemContainer* container, class ZItem* item) override;
    void OnTeskerBreakUtilBox(class ZGEOM* box) override;

    void PollWaterBox();
    bool IsGroomOnBandstand() const { return m_bGroomOnBandstand; }

    static ZMusicController::eLocationCallBack MusicCallBackLocation09(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped09(ZMusicController& music, int id);
    static void MusicCallBackEvent09(ZMusicController& music, ZMusicController::SPlayListEntry* entry, int location);
    static void MusicCallBackAction09(ZMusicController& music, ZMusicController::SPlayListEntry* entry);

    static constexpr float kInvitationSent = 999.0f;

    // Properties in declaration order (scene refs and lists, saved fields); the water box is the
    // base's member.
    ZGEOMREF m_rUtilBox;
    ZGEOMREF m_rUtilBoxReceiver;
    REFTAB m_lstWaterBoxReceivers{3, 0};
    bool m_bGroomOnBandstand = false;
    float m_fNextWaterPoll = 0.0f;
    REFTAB m_lstFatnessActors{1, 0};
    bool m_bFatnessDone = false;
    uint32_t m_aAmbientSound = 0;
    bool m_bAmbientStarted = false;
    REFTAB m_lstDancePartners{1, 0};
    bool m_bTeskerCanDance = false;
    bool m_bTeskerDancing = false;
    float m_fDanceTimer = 0.0f;
    ZGEOMREF m_rDancePartner;
    // Run time.
    Animation::Header* m_pSquareDance = nullptr;

    static bool g_MusicControllerM09__Event__ChangedClothes__Priest;
    static bool g_MusicControllerM09__Event__ChangedClothes__Guests;
    static bool g_MusicControllerM09__Event__WeddingBell;
    static bool g_MusicControllerM09__Event__PlacedBomb;
    static bool g_MusicControllerM09__Event__PickupInvitation;
};
