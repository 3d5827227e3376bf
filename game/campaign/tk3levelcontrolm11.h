// ZTK3LevelControlM11 ("LevelControlM11"): the dancing-club mission's level control. Particle
// emitters kept on actors' bones (an emitter carrier, a spitting person, the burning arranger),
// the projector's two turning reels, swung items of the arranger and the angel checked against
// the player, a thrown knife, a water box that reports the first actor in it, the karaoke's
// song over the music controller's three positioned music objects (0 and 1 the location music,
// 2 the karaoke), the crowd's frame update and the disguise, disarm and generic-action answers.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZHFlowM11;
class ZTK3Actor;

class ZTK3LevelControlM11 : public ZTK3LevelControl {
public:
    static constexpr int kColiChecks = 3;
    // The projector's reels turn this many degrees per game second.
    static constexpr float kReelSpeed = 87.5f;

    // A new level starts without a karaoke request left by an earlier one.
    ZTK3LevelControlM11();
    // A restored image's clocks that are not numbers count as due (a gate must not stay shut).
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The base start, the campaign's single-scene run (when no game is in progress) and the
    // current level M11; the scene value "CutDeathM11" := the own geom's ref; the escape cut's
    // message id.
    void Init() override;
    // The base stage, one sound reflection, then m_rCrowd := the scene value "rCrowd" (0 when
    // absent).
    void Init2() override;
    // The base stage, then the positioned music objects not marked on fall silent.
    void PostInit2() override;
    // The base, the swung items, the carrier's and the spitter's emitters on bone 7, the burn,
    // the projector, the water box and a karaoke song asked for.
    void FrameUpdate() override;
    // The mission's messages; answers 0.
    int Command(unsigned short msg, void* data) override;
    // The base music, the action music 58, the five callbacks and the three positioned music
    // objects (location music 0 and 1, the karaoke 2).
    void MusicInit() override;
    // The singer's death ends the karaoke; the bartender's ends the duel music.
    void CharacterKilled(unsigned long ref) override;
    bool OnTeskerMayDisarmTarget(ZTK3Actor* actor) override;
    void DisguiseUsed(unsigned long ref) override;
    bool CanTeskerOperateGenericAction(class ZAction* action, bool& handled) override;
    // The base; objective 3 plays event music 53.
    void CompleteObjective(int index, bool tickOff) override;
    // Only with the kitchen crate in one of the player's hands.
    bool CanTKPutItemIntoElevator(class ZGEOM* geom) override;
    // The arranger letting go of his held item takes the swap item into his left hand instead.
    void OnActorDropItemsInHand(unsigned long actor) override;

    // The crowd m_rCrowd names when it is the dancing crowd, else null.
    ZHFlowM11* GetCrowd() const;

    // The pair goes into the first free slot; nothing when all are taken, the item is 0 or the
    // radius is 0.
    void AddItemForColiCheck(unsigned long item, ZTK3Actor* actor, float radius);
    void RemoveItemForColiCheck(unsigned long item);
    // The check of the arranger or the angel on or off; other actors change nothing.
    void ActivateColiForActor(ZTK3Actor* actor);
    void DeActivateColiForActor(ZTK3Actor* actor);
    // Past the time gate, each slot of an active actor is tested (DoColiCheck).
    void ColiCheckForItems();
    // The line along the item's swing against the scene; a hit of the player hurts it.
    void DoColiCheck(unsigned long item, ZTK3Actor* actor, float radius);
    // One hit of 55 to 75 points from the item; the next check waits a second.
    void DamageTesker(unsigned long item, ZTK3Actor* actor, const float* point);
    // The emitter at the actor's bone (bone 7 with its offset), turned a quarter about its y row.
    static void SetEmitterPosDir(unsigned long actor, unsigned long emitter, int bone);
    static int GetArrangerBurnBones(int index);
    void BurnArranger();
    void ProjectorFrameupdate();
    void PollWaterBox();
    // A knife of a game actor flies at the point 100 units above the player's root point and
    // leaves the actor's hand.
    void ThrowKnife(unsigned long knife);
    void StartProjector(bool on) { m_bProjectorOn = on; }
    // Takes the geom out of the level's water box.
    void RemoveFromWaterBox(unsigned long geom);
    // Game seconds since the karaoke started; 0 while none runs.
    float KarokeTimePlayed() const;
    // The karaoke object marked on (its begin time kept from the first start); in the karaoke
    // locations its song starts where it would be had it played since it began.
    void PlayKaraokeMusic();
    // The song ends: the location music 1 follows at once, or after the playing song is over.
    void StopKaraoke();
    // "evm11_startkaraoke": the singer kept; the song starts now or once the music sounding
    // has ended.
    void StartKaraokeRequest(unsigned long singer);
    // "evm11_startduelmusic": the duel's music 54 now, or after the location music 0.
    void StartDuelMusic();

    // What the music does once the current music has ended (the controller's pending action).
    enum : int32_t {
        kPendingNone = 0,
        kPendingLocation1 = 5,
        kPendingLocation0 = 6,
        kPendingKaraoke = 41,
        kPendingEvent53 = 53,
        kPendingDuel = 54,
    };
    static ZMusicController::eLocationCallBack MusicCallBackLocation11(ZMusicController& music, unsigned location);
    static void MusicCallBackEvent11(ZMusicController& music, ZMusicController::SPlayListEntry* entry, int location);
    static void MusicCallBackStopped11(ZMusicController& music, int id);
    static void MusicCallBackAction11(ZMusicController& music, ZMusicController::SPlayListEntry* entry);
    static void Music3dCallBackStopped11(ZMusicController& music, int object);
    // The crowd's class frame update off (true) or on.
    void DisableCrowdFrameupdate(bool off);

    // Scene properties (after the base members).
    REFTAB m_lstNoDisarmActors{4, 0};
    ZGEOMREF m_rEmitterActor;
    ZGEOMREF m_rArranger;
    ZGEOMREF m_rArrangerSwapItem;
    ZGEOMREF m_rArrangerHeldItem;
    REFTAB m_lstEmitters{1, 0};
    REFTAB m_lstBurnEmitters{6, 0};
    ZGEOMREF m_rSpitEmitter;
    ZGEOMREF m_rProjectorReelLeft;
    ZGEOMREF m_rProjectorReelRight;
    ZGEOMREF m_rWaterBoxReceiver;
    ZGEOMREF m_rLocationMusic1;
    ZGEOMREF m_rLocationMusic0;
    ZGEOMREF m_rKaraokeMusic;
    ZGEOMREF m_rSpareRef1;
    ZGEOMREF m_rSpareRef2;
    // Saved.
    bool m_bKaraokePlaying = false;
    bool m_bSpare = false;
    bool m_bArrangerColiActive = false;
    bool m_bAngelColiActive = false;
    ZTK3Actor* m_pArranger = nullptr;
    ZTK3Actor* m_pAngel = nullptr;   // with m_pArranger: only compared, not cleared when the actor goes
    ZGEOMREF m_apColiItems[kColiChecks];
    ZTK3Actor* m_apColiActors[kColiChecks] = {};
    float m_afColiRadius[kColiChecks] = {};
    float m_fNextColiCheck = 0.0f;   // game seconds
    float m_fNextWaterPoll = 0.0f;
    bool m_bBurnArranger = false;
    float m_fNextBurnActivate = 0.0f;
    ZGEOMREF m_rSpittingPerson;
    bool m_bProjectorOn = false;
    uint32_t m_iSpare = 0;
    ZGEOMREF m_rKaraokeSinger;
    float m_fKaraokeStartTime = 0.0f;   // game seconds; 0 while no karaoke runs
    ZGEOMREF m_rCrowd;
    // Run time: "evM11_EscapeCutEnd"'s id in this run.
    unsigned short m_msgEscapeCutEnd = 0;

    // The karaoke music is to start at the next frame (saved by name).
    static bool s_Music_PlayKaraoke;
    // The reels' angle in degrees: kept for the program run, never saved.
    static float fRotLeft;
};
