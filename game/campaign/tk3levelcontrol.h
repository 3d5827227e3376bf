// ZTK3LevelControl: a mission's level control. It owns the mission's statistics record and
// counts kills, wounds, shots, witnesses and disguises into it; answers the game hooks the
// player, the actors, items and actions call at their decision points (the base answers here,
// a level's own class overrides what its mission needs); owns the mission's music controller
// and steers it every frame; turns the player's death into a failed mission after a delay and a
// completed one into the end-of-mission accounting; and saves its state with the game. The base
// is never made by a routine name: each level has its own class, a routine on a box primitive
// that the routine factory makes in event memory when the scene loads.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtp.h"
#include "engine/scene/baseconrout.h"
#include "engine/foundation/zhash.h"
#include "engine/scene/zgeomref.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/campaignrecord.h"

#include <cstdint>

class ISerializerStream;
class IInputSerializerStream;
class IOutputSerializerStream;
namespace Animation {
struct Header;
}

class ZTK3LevelControl : public ZBaseConRout {
public:
    // The threat level from which the music goes into action mode.
    static constexpr int kActionThreat = 91;
    // At most this many disguises are recorded.
    static constexpr int kMaxDisguises = 63;
    static constexpr int kTargets = 6;
    // Game time from the player's death to the failed mission, in seconds at multiplier 1.
    static constexpr int kDeathDelaySeconds = 7;

    // Registers its music controller as the running mission's and itself as the game data's
    // level control.
    ZTK3LevelControl();
    ~ZTK3LevelControl() override;
    ZTK3LevelControl(const ZTK3LevelControl&) = delete;
    ZTK3LevelControl& operator=(const ZTK3LevelControl&) = delete;

    // Saving: the in-game statistics as one raw block (LoadSave); the property list, then in
    // saved games the two weapon tables by name and the music state (tk3levelcontrolsave.cpp).
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    int GetEventPriority() override { return 1; }
    // The music set-up, the statistics cleared, two uses of each counted syringe.
    void Init() override;
    // The second stage of the level's start: the game's perception sound events are registered
    // with the active difficulty's hearing ranges; the renderer may skip up to two frames; the
    // level control hears of clothes changes.
    void Init2() override;
    // The level's start (tk3levelcontrolstart.cpp): post filters, start items, counts,
    // notoriety rebuilt from the levels before.
    void PostInit2() override;
    // Every start item joins the player's inventory; the first large weapon goes into his right
    // hand and the HUD shows it picked up.
    void GiveStartItems(class ZTesker3* player);
    // The player's weapon storages: a NORMAL one and a SMUGGLE one (any other box type) register
    // here at their Init and leave when they are destroyed.
    void SetTeskerWeaponStorage(class ZTeskerWeaponStorage* storage);
    void ForgetTeskerWeaponStorage(const class ZTeskerWeaponStorage* storage);
    bool TeskerWeaponStorageExists(bool normal) const;
    void AddWeaponToTeskerWeaponStorage(class ZTK3ItemWeapon* weapon, bool normal);
    // Every weapon of the player's inventory, and of the containers in it, that the campaign
    // allows as available joins the available items.
    void EmptyTKInventory();
    // The death time of another level control (nothing from other events).
    void CopyData(ZEventBase* other) override;
    // Once a frame (tk3levelcontrolframe.cpp): the fade, the death delay, the debug completion,
    // the music, the notoriety notice.
    void FrameUpdate() override;
    // The inventory post filter's fade of this frame; a full fade in ends the mission.
    void PostFilterFade();
    // Whether the player died longer ago than the death delay (in game ticks, scaled by the
    // time multiplier).
    bool DeathDelayOver() const;
    // "StealTape" clears the caught-on-tape statistic; every message goes on to the music.
    int Command(unsigned short msg, void* data) override;
    // The level's music controller stops being the one the sound module reports to.
    void End() override;

    // ---- The game hooks, in their fixed order (base answers; a level overrides).
    // 1: the music lists; the default action music 58 loops.
    virtual void MusicInit();
    // 2, 3: the statistics of a death and of a wound (tk3levelcontrolstats.cpp).
    virtual void CharacterKilled(unsigned long actor);
    virtual void CharacterHarmed(unsigned long actor);
    // 4: whether the player may hold his weapon out of an onlooker's sight.
    virtual bool TeskerHideWeapon() { return true; }
    virtual void TeskerDragBody(class ZGEOM* /*body*/) {}
    virtual void TeskerDropDeadBody(unsigned long /*ref*/, int /*how*/) {}
    // 7 to 10: an item reaches, leaves, is used by or is thrown from the player's hands.
    virtual void TeskerPickupItem(class ZItem* /*item*/) {}
    virtual void TeskerDropItem(class ZItem* /*item*/) {}
    virtual void TeskerUseItem(class ZItem* /*item*/) {}
    virtual void TeskerThrowItem(class ZItem* /*item*/) {}
    // 11: an upper-body animation of the level's own in place of the player's (null: his own).
    virtual Animation::Header* TeskerGetCurrentUBAnim(uint32_t* /*flags*/) { return nullptr; }
    // 12: every tracked link object hears "teskerisdead".
    virtual void TeskerDied();
    virtual void TeskerNearDeath() {}
    virtual bool OnTeskerMayAttackCloseCombat(class ZItem* /*weapon*/, class ZTK3Actor* /*actor*/) { return true; }
    virtual bool OnTeskerMayStrangulateTarget(class ZTK3Actor* /*actor*/) { return true; }
    virtual bool OnTeskerMayDisarmTarget(class ZTK3Actor* /*actor*/) { return true; }
    virtual void OnTeskerTakeHumanShield(class ZTK3Actor* /*actor*/) {}
    virtual void OnTeskerUnpackSniper() {}
    virtual void OnTeskerCloseInventory() {}
    // 20: the change-clothes subscribers hear "teskerchangeclothes" with the new clothes' ref.
    virtual void OnTeskerChangeClothes(class ZTK3TkAs* disguise, class ZGEOM* geom);
    virtual void OnDropTeskerClothBundle(class ZTK3ClothBundle* /*bundle*/) {}
    // 22 to 24: a bomb explodes, is placed, reaches the player from the suitcase.
    virtual void BombExploded(class ZItem* /*bomb*/) {}
    virtual void OnBombPlaced(class ZItem* /*bomb*/) {}
    virtual void BombAddedToTesker(class ZItem* /*item*/) {}
    // 25 to 29: the mission's end (tk3levelcontrolmission.cpp). A mod's custom rules may take
    // the outcome over; then nothing happens here.
    virtual void MissionFailed(const char* reason);
    virtual void CalculateExtraStats() {}
    virtual void MissionCompleted();
    virtual void MissionCompleted2();
    virtual void TerminateScene() {}
    // 30 to 33: objectives, forwarded to the briefing control.
    virtual void CompleteObjective(int index, bool tickOff);
    virtual void UnCompleteObjective(int index);
    virtual void HideObjective(int index);
    virtual void UnHideObjective(int index);
    // 34, 35: whether the level lets the player be where he is; a weapon the onlookers do not see.
    virtual bool IsTeskerAllowedHere(uint32_t /*zone*/, class ZGEOM* /*disguise*/, class ZGEOM* /*geom*/,
                                     class ZItem* /*left*/, class ZItem* /*right*/)
    {
        return true;
    }
    virtual bool IsIgnoredWeapon(class ZItem* /*weapon*/) { return false; }
    // 36, 37: a frisk and the weapons it takes; the caller decides unless `handled` is set.
    virtual bool IsWeaponFoundAtTesker(bool& handled) { return Unhandled(handled); }
    virtual void TransferTeskerWeaponsToActor(unsigned long /*actor*/, bool& handled) { handled = false; }
    virtual bool CanTKSyringeTarget(class ZTK3Actor* /*actor*/, class ZItem* /*weapon*/) { return true; }
    virtual bool CanTKSyringeItem(class ZItem* /*item*/, class ZItem* /*weapon*/) { return true; }
    virtual bool CanTeskerFiberWireTarget(class ZTK3Actor* /*actor*/) { return true; }
    virtual bool CanTKPutItemIntoElevator(class ZGEOM* /*geom*/) { return false; }
    virtual void OnObjectExplode(class ZGEOM* /*geom*/) {}
    virtual bool CanTKOperateElevatorButton(class ZAction* /*action*/, bool& handled) { return Unhandled(handled); }
    // 44: what characters tell the level about their fights.
    virtual void OnActorDropItemsInHand(unsigned long /*actor*/) {}
    // 45: records a disguise the player put on (tk3levelcontrolstats.cpp).
    virtual void DisguiseUsed(unsigned long ref);
    virtual bool CanTKPlaceItemToContainer(class ZItemContainer* /*container*/, bool& handled) { return Unhandled(handled); }
    virtual bool CanTKRetrieveItemFromContainer(class ZItemContainer* /*container*/, bool& handled)
    {
        return Unhandled(handled);
    }
    // 48 to 51: placing into and retrieving from a container: true when the level takes the
    // operation over; either way the level hears of it.
    virtual bool PlaceItemToContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) { return false; }
    virtual bool RetrieveItemFromContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) { return false; }
    virtual void OnTeskerPlaceItemToContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) {}
    virtual void OnTeskerRetrieveItemFromContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) {}
    virtual bool CanTeskerOperateGenericAction(class ZAction* /*action*/, bool& handled) { return Unhandled(handled); }
    virtual void OnTeskerBreakUtilBox(class ZGEOM* /*box*/) {}
    // 54: a character repaired a utility box.
    virtual void OnUtilBoxRepaired(class ZGEOM* /*box*/) {}
    virtual void OnPickLockOpenDoor(class ZGEOM* /*door*/) {}
    virtual void OnOpenedDoorWithKeycard(class ZGEOM* /*door*/) {}
    // 57 to 59: a weapon is reloaded; a weapon or another item is picked up from the world.
    virtual void OnTeskerReloadWeapon(class ZItem* /*item*/) {}
    virtual void OnTeskerPickupWeapon(class ZItem* /*item*/) {}
    virtual void OnTeskerPickupItem(class ZItem* /*item*/) {}
    virtual void OnTeskerDisarmNPC(class ZTK3Actor* /*actor*/) {}
    virtual void OnTeskerPutWeaponRightHandItem(class ZItem* /*item*/) {}
    virtual void OnTeskerPlacedBomb() {}
    virtual void OnTeskerUseSyringeOnItem(class ZItem* /*item*/) {}
    // 64: counts a syringe use down (never below 0) and shows the uses left on the HUD's weapon
    // display (tk3levelcontrolsyringes.cpp).
    virtual void OnTeskerUseSyringe(int kind);
    // 65: the player hides in a closet.
    virtual void OnTeskerHideInCloset(class ZGEOM* /*closet*/) {}
    // ---- End of the game hooks.

    // Whether the level lets the player stay where he is: true without a player, else the
    // hook IsTeskerAllowedHere with his zone, disguise, clearance geom and hand items.
    virtual bool IsTeskerAllowed();
    // A breath emitter for a character in the cold: a member of the level's breath pool taken
    // into the character's group, and its first particle emitter (tk3levelcontrolbreath.cpp).
    // Null without a pool, with none left, or when the member holds no emitter.
    virtual class ZParticleEmitter* AllocBreathEmitter(class ZGEOM* group);
    // The particle system a body falling into water sets off (a scene setting; 0: none).
    unsigned long GetWaterSplashParticlesystem() const { return m_rWaterSplashParticleSystem; }
    // The level's breath switch: a level with a pool of breath emitters lends the player one.
    virtual bool IsBreathEnabled();

    // Objectives (the briefing control's); false without one.
    virtual bool ObjectiveExists(int index, bool includeHidden);
    virtual bool IsObjectiveCompleted(int index);
    virtual void ChangeObjectiveText(int index, const char* text);
    // The objective's own text and path back, another resource path (tk3levelcontrolobjectives.cpp).
    void ClearChangedObjectiveText(int index);
    void ChangeObjectivePath(int index, const char* path);
    void ClearChangedObjectivePath(int index);

    ZMusicController& GetMusicController() { return m_MusicController; }
    // One frame of music: action mode by threat, the dialog ducking while a cut sequence or a
    // video holds the picture (left alone without a renderer), and the controller's update
    // while a sound module exists.
    void MusicFrameUpdate(int threat, bool pictureHeld, bool renderer = true);
    // The controller's state, written after the level control's own save data.
    void ExchangeMusic(ISerializerStream& stream);
    // The music event's sound; 19 and 21 get flags 0x210. The ref of the current music sound.
    int StartEventMusic(int music);

    // ---- Counting (tk3levelcontrolstats.cpp).
    // The mods hear of both (the weapon used first, the kill last).
    virtual void WeaponUsed(unsigned long weapon, unsigned long victim);
    void TargetKilledWith(unsigned long victim, unsigned long weapon);
    // A shot the player fired: one more for its template, its projectiles into the shots fired.
    virtual void IncShotCount(class ZItem* weapon);
    virtual void IncCleanKills(unsigned long actor);
    void IncAccidentKills(unsigned long actor, bool force);
    void IncBodiesFound(unsigned long actor);
    // Adds a character who saw the player do something conspicuous, once.
    void AddWitness(unsigned long ref) { m_Witnesses.AddUnique(ref); }
    // Slot 0 to 5 of a target, -1 when absent (0 finds the first free slot); n from 1 to 6.
    int GetTargetNum(unsigned long ref) const;
    void SetTargetNum(unsigned long ref, int n);
    uint32_t GetWeaponKills(int kind) const;
    // The weapon template with the most kills (the first of equal counts); null without kills.
    class ZTK3ItemTemplateWeapon* GetMostUsedWeapon(uint32_t* kills = nullptr) const;
    uint32_t GetNoisyShots() const;
    uint32_t GetCustomWeaponsInventoryCount() const;
    // The custom weapons brought that are neither carried nor in a weapon storage.
    uint32_t CustomWeaponsLeftOnLevel() const;
    // Human actors among the tracked link objects.
    uint32_t CalcActorCount() const;
    // Lays a weapon table out as its keys alone decide (inserted again in key order), so that
    // a table saved in table order and read back lists its entries in the same order.
    static void ArrangeWeaponTable(ZIntHash<unsigned int>& table);
    // The statistics finished for the mission's end, before the rating.
    void FinishStatistics();
    // Money, notoriety and the level's stored statistics of a rated mission, given its
    // objective money, expenses and notoriety (the end-of-mission accounting's middle part).
    void AccountMission(class ZLevelLinking& linking, int32_t objective, int32_t expenses, uint32_t notoriety);
    // The kills with weapons of an item kind, for the special ratings.
    static uint32_t KillsOf(int kind, void* level);
    // Places (tk3levelcontrolplaces.cpp). True for anything that is not a game item container;
    // a container only inside one of the allowed box primitives.
    bool IsContainerAllowedHere(unsigned long ref);
    // An item made from the security device template under the scene's top group; 0 without
    // a template.
    unsigned long CreateSecurityDeviceFromTemplate();
    void SubscribeTeskerChangeClothes(unsigned long ref) { m_ChangeClothesSubscribers.AddUnique(ref); }
    void AudioAddPauseObject(unsigned long ref) { m_AudioPauseObjects.Add(ref); }

    // Syringes (tk3levelcontrolsyringes.cpp): the anaesthetic, heart-attack and poison syringes
    // have two uses each per mission; other kinds are not counted. Infinite ammunition lets every
    // syringe be used and shows 999 uses left.
    virtual bool CanTeskerUseSyringe(int kind);
    int GetSyringeUsed(int kind) const;

    // The last ground probe a character reported (tk3levelcontrolground.cpp): the three corners
    // of the triangle hit, in the world, and its normal, normalised. A triangle without area
    // keeps the normal before. A hit without a record to place its corners is not taken.
    void SetShootIntoGroundData(const struct SExtendedImpactInfo* impact);
    void GetShootIntoGroundData(float* p0, float* p1, float* p2, float* normal) const;

    // Saved, in this order (the property list).
    float m_fPlayerDeathTime = 0.0f;   // game seconds of the player's death, 0 while he lives
    ZGEOMREF m_arDisguises[64] = {};
    int32_t m_iNumDisguises = 0;
    // The surveillance tape has been stolen: cameras record nothing more.
    bool m_bTapeStolen = false;
    uint32_t m_iCustomWeaponsBrought = 0;
    uint32_t m_iActorCount = 0;
    ZGEOMREF m_arTargets[kTargets] = {};
    ZGEOMREF m_arTargetKilledWith[kTargets] = {};
    REFTAB m_HarmedActors{64, 0};
    REFTAB32 m_AudioPauseObjects;
    TIMETYPE m_tReserved = {};
    int32_t m_iReserved1 = 0;
    int32_t m_iReserved2 = 0;
    bool m_bShowNotoriety = false;
    // Uses left of the anaesthetic, heart-attack and poison syringes.
    int32_t m_aiSyringesLeft[3] = {2, 2, 2};
    REFTAB32 m_StartItems;
    REFTAB32 m_ExtraItems;
    REFTAB32 m_Witnesses;
    ZGEOMREF m_rSecurityDeviceTemplate;
    REFTAB32 m_ContainerAllowedBoxes;
    ZGEOMREF m_rBreathEmitterPool;
    // Scene only.
    ZGEOMREF m_rWaterSplashParticleSystem;
    // Not streamed: the level's water box that a level's own class names (M02's jacuzzi
    // drains it).
    ZGEOMREF m_rWaterBox;

    ZMusicController m_MusicController;
    // The level's sound list; the music ids are enum indexes into it (a level's class reads it
    // from the scene).
    ZSDOwner m_SoundOwner;
    REFTAB m_ChangeClothesSubscribers{2, 0};
    // Weapon-template ref to kills and to shots fired; saved by name after the list.
    ZIntHash<unsigned int> m_WeaponsUsedToKill{128};
    ZIntHash<unsigned int> m_WeaponsFired{128};
    class ZTeskerWeaponStorage* m_pNormalWeaponStorage = nullptr;
    class ZTeskerWeaponStorage* m_pSmuggleWeaponStorage = nullptr;
    float m_aGroundProbe[4][3] = {{}, {}, {}, {0.0f, 1.0f, 0.0f}};  // corners 0, 1, 2 and the normal
    class ZPostFilterCollectionEvent* m_pInventoryPFCollection = nullptr;
    class ZPostFilterSetEvent* m_pInventoryPFSet = nullptr;
    float m_fFadeBlend = 0.0f;
    // 0 no fade, 1 fading out after the start, 2 fading in before the mission ends.
    int32_t m_eFadeState = 0;

    // The mission's statistics; zeroed by Init (and by the constructor).
    static sStatStruct m_stats;

    // What the mission's end did last (kept for the callers that ask): a failure's reason.
    enum EMissionOutcome : uint8_t { kOutcomeNone, kOutcomeCompleted, kOutcomeFailed };
    EMissionOutcome m_eMissionOutcome = kOutcomeNone;
    char m_szFailedReason[200] = {};

protected:
    class ZTK3GameData* m_pRegisteredIn = nullptr;
    static bool Unhandled(bool& handled)
    {
        handled = false;
        return false;
    }
};
