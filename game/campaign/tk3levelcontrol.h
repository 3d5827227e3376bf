// ZTK3LevelControl: a mission's level control. So far its music duties (it owns the mission's
// music controller, steers it every frame from the threat level and the speech system, forwards
// its messages and saves it) and what characters tell it: the witnesses and the statistics word
// of the player being seen, and the first of the hooks the player asks (whether the level lets
// him be where he is, weapons it does not count as drawn, his breath in the cold). The level's
// own state, script, breath emitter pool, the rest of the hooks and of its statistics are not
// here.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/sound/musiccontroller.h"

#include <cstdint>

class ISerializerStream;
namespace Animation {
struct Header;
}

class ZTK3LevelControl {
public:
    // The threat level from which the music goes into action mode.
    static constexpr int kActionThreat = 91;

    // Registers its music controller as the running mission's.
    ZTK3LevelControl();
    virtual ~ZTK3LevelControl();
    ZTK3LevelControl(const ZTK3LevelControl&) = delete;
    ZTK3LevelControl& operator=(const ZTK3LevelControl&) = delete;

    // The second stage of the level's start: the game's perception sound events are registered
    // with the active difficulty's hearing ranges.
    virtual void Init2();

    ZMusicController& GetMusicController() { return m_MusicController; }
    // One frame of music: action mode by threat, dialog ducking by the speech system, and the
    // controller's update while a sound module exists.
    void MusicFrameUpdate(int threat, bool speechPlaying);
    void Command(unsigned short msg, void* data);
    // The controller's state, written after the level control's own save data.
    void ExchangeMusic(ISerializerStream& stream);

    // Adds a character who saw the player do something conspicuous, once.
    void AddWitness(unsigned long ref) { m_Witnesses.AddUnique(ref); }
    // A breath emitter for a character in the cold, made in its group; none are kept yet.
    virtual class ZParticleEmitter* AllocBreathEmitter(class ZGEOM* /*group*/) { return nullptr; }
    // The level's breath switch: whether its characters show their breath (none do yet).
    virtual bool IsBreathEnabled() { return false; }
    // A character repaired a utility box; the level keeps no boxes yet.
    virtual void OnUtilBoxRepaired(class ZGEOM* /*box*/) {}

    // Objectives 1 to 8 and the mission's completion: the level control keeps no objectives yet,
    // and completing the mission does nothing.
    virtual bool ObjectiveExists(int /*index*/, bool /*flag*/) { return false; }
    virtual bool IsObjectiveCompleted(int /*index*/) { return false; }
    virtual void CompleteObjective(int /*index*/, bool /*flag*/) {}
    virtual void ChangeObjectiveText(int /*index*/, const char* /*text*/) {}
    virtual void MissionCompleted2() {}

    // Hooks the player calls. Whether the level lets the player stay in the zone his disguise
    // may enter (asked when the zone changes).
    virtual bool IsTeskerAllowed() { return true; }
    // A weapon whose firing the characters do not count as violence.
    virtual bool IsIgnoredWeapon(class ZItem* /*weapon*/) { return false; }
    // The player died; his health fell below 2 in the tutorial level.
    virtual void TeskerDied() {}
    virtual void TeskerNearDeath() {}
    // A round the player fired, for the mission statistics.
    virtual void IncShotCount(class ZItem* /*weapon*/) { ++m_stats.shotsFired; }
    // Whether the player may hold his weapon out of an onlooker's sight, and an upper-body
    // animation of the level's own in place of the player's (null: the player's rules decide).
    virtual bool TeskerHideWeapon() { return true; }
    virtual Animation::Header* TeskerGetCurrentUBAnim(uint32_t* /*flags*/) { return nullptr; }
    // The player hides in a closet (the level's own reaction is not kept yet).
    virtual void OnTeskerHideInCloset(class ZGEOM* /*closet*/) {}
    // What the player does with items: an item reaches or leaves his hands, a weapon or another
    // item is picked up from the world, a weapon is reloaded; a mission's own reactions override.
    virtual void TeskerPickupItem(class ZItem* /*item*/) {}
    virtual void TeskerDropItem(class ZItem* /*item*/) {}
    virtual void OnTeskerPickupWeapon(class ZItem* /*item*/) {}
    virtual void OnTeskerPickupItem(class ZItem* /*item*/) {}
    virtual void OnTeskerReloadWeapon(class ZItem* /*item*/) {}
    // Placing into and retrieving from a container: true when the level takes the operation
    // over; either way the level hears of it.
    virtual bool PlaceItemToContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) { return false; }
    virtual bool RetrieveItemFromContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) { return false; }
    virtual void OnTeskerPlaceItemToContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) {}
    virtual void OnTeskerRetrieveItemFromContainer(class ZItemContainer* /*container*/, class ZItem* /*item*/) {}
    // A bomb item has exploded.
    virtual void BombExploded(class ZItem* /*bomb*/) {}

    // What characters tell the level about their fights; the level's own reactions are not
    // kept yet, only the counts below.
    virtual void OnActorDropItemsInHand(unsigned long /*actor*/) {}
    // The mods hear of both (the weapon used first, the kill last).
    virtual void WeaponUsed(unsigned long weapon, unsigned long actor);
    virtual void IncCleanKills(unsigned long /*actor*/) { ++m_stats.cleanKills; }
    virtual void CharacterKilled(unsigned long actor);

    // The mission's end. A mod's custom rules may take the stock outcome over (then nothing
    // happens here); otherwise the outcome and the failure's reason are kept. The completion
    // OSD, the end-of-mission state and the failure menu are not here yet.
    virtual void MissionCompleted();
    virtual void MissionFailed(const char* reason);
    enum EMissionOutcome : uint8_t { kOutcomeNone, kOutcomeCompleted, kOutcomeFailed };

    // Syringes (tk3levelcontrolsyringes.cpp): the anaesthetic, heart-attack and poison syringes
    // have two uses each per mission; other kinds are not counted. Infinite ammunition lets every
    // syringe be used and shows 999 uses left.
    virtual bool CanTeskerUseSyringe(int kind);
    // Counts a use down (never below 0) and shows the uses left on the HUD's weapon display.
    virtual void OnTeskerUseSyringe(int kind);
    int GetSyringeUsed(int kind) const;

    // The last ground probe a character reported (tk3levelcontrolground.cpp): the three corners
    // of the triangle hit, in the world, and its normal, normalised (zero for a triangle without
    // area). A hit without a record to place its corners is not taken.
    void SetShootIntoGroundData(const struct SExtendedImpactInfo* impact);
    void GetShootIntoGroundData(float* p0, float* p1, float* p2, float* normal) const;

    // The level statistics the characters write.
    struct SStats {
        int32_t seen = 0;            // the player was seen (1)
        int32_t disguisesBlown = 0;  // disguises seen through
        int32_t seenByCamera = 0;    // a security camera saw the player (1)
        int32_t caughtOnTape = 0;    // 1 taped in disguise, 2 taped in his own suit
        uint32_t silencersFitted = 0;  // bit k: a silencer was fitted to the custom weapon of kind k
        int32_t shotsFired = 0;      // rounds the player fired
        int32_t hits = 0;            // the player's hits on humans
        int32_t headShots = 0;       // of them, head shots
        int32_t cleanKills = 0;
        int32_t killed = 0;          // characters killed
        int32_t weaponsUsed = 0;     // crushing pushes
        int32_t bodiesHidden = 0;    // dead bodies put into containers
    };

    // The geom the level control lives on, which messages for it are sent to; null until the
    // level control is attached to one.
    class ZGEOM* m_pGeom = nullptr;
    ZMusicController m_MusicController;
    REFTAB m_Witnesses{8, 0};
    SStats m_stats;
    // The surveillance tape has been stolen: cameras record nothing more.
    bool m_bTapeStolen = false;
    float m_aGroundProbe[4][3] = {};  // corners 0, 1, 2 and the normal
    EMissionOutcome m_eMissionOutcome = kOutcomeNone;
    char m_szFailedReason[200] = {};
    // Uses left of the anaesthetic, heart-attack and poison syringes.
    int32_t m_aiSyringesLeft[3] = {2, 2, 2};
};
