// The level control: its statistics counting on a small scene of actors and weapons, the base
// answers of every game hook, its saved state coming back byte for byte (and a damaged one
// failing), the end-of-mission accounting against tests/fixtures/campaign/ratingmodel.py, and
// its frame: fades, the death delay, a movie's end and the notoriety rebuilt at the start.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/geomproperty.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zboxprim.h"
#include "game/player/items/tk3itemcontainer.h"
#include "engine/render/render.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/basevideo.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/musiccontroller.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/notorietysystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "host/hostalloc.h"
#include "host/input/tests/inputtestdevices.h"
#include "game/player/items/tk3itemweapon.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The base has no routine name: a level's class of the tests' own, counting what reaches it.
class SLevelCountsControl : public ZTK3LevelControl {
public:
    // Counts the call and still runs the base, so the stored reason, the menu and the pause of the
    // sound stay observable.
    void MissionFailed(const char* reason) override
    {
        ++m_iFailed;
        ZTK3LevelControl::MissionFailed(reason);
    }
    // Counts the end of the mission, but runs the real accounting only when m_bAccount is set. The
    // fade tests can thus see that the end was reached without money or notoriety being changed.
    void MissionCompleted2() override
    {
        ++m_iCompleted2;
        if (m_bAccount)
            ZTK3LevelControl::MissionCompleted2();
    }
    int m_iFailed = 0;
    int m_iCompleted2 = 0;
    bool m_bAccount = false;
};

class LevelControlCounts : public kvntest::TK3ActorTest {
protected:
    // The message names are resolved before Init. The holder owns the level control, and m_pLevel
    // is only a shortcut to the object inside it.
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHolder = std::make_unique<kvntest::STestLevelControl<SLevelCountsControl>>();
        m_pLevel = m_pHolder->get();
        m_pLevel->Init();
    }
    // The level control goes before the world that the base class takes down. The movie's end time
    // is kept outside the fixture, so it is cleared here; a value left over could make a later
    // MissionCompleted skip its fade.
    void TearDown() override
    {
        m_pHolder.reset();
        MovieSetLastEndTime(0);
        TK3ActorTest::TearDown();
    }
    // An actor of a role that counts in the statistics (the player hurt it).
    ZTK3Actor* Npc(const char* name, uint32_t role)
    {
        auto* actor = Actor<ZTK3Actor>(name);
        actor->m_eCharacterType = role;
        // Without this flag the actor does not count: the bystander further down has it cleared,
        // and its death leaves the statistics as they were.
        actor->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagDamageFromPlayer;
        return actor;
    }
    // Makes a weapon template whose base geom is inactive. With the default of one projectile it
    // has no ammunition template at all; with any other number it gets one that carries the
    // projectiles of a shot.
    ZTK3ItemTemplateWeapon* WeaponTemplate(const char* name, ETK3ItemType kind, int projectiles = 1)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eTK3ItemType = kind;
        if (projectiles != 1) {
            auto* ammo = static_cast<ZItemTemplateAmmo*>(m_pRoot->CreateGeom("Ammo", ZItemTemplateAmmo::kClass, false));
            ammo->m_pBaseGeom->MakeInactive();
            ammo->m_lProjectilesPerShot = projectiles;
            // The weapon holds its ammunition by reference, and this list is how the eight
            // projectiles of the shotgun reach the shot count.
            t->m_AmmoTemplates.Add(ammo->GetRef());
        }
        return t;
    }
    std::unique_ptr<kvntest::STestLevelControl<SLevelCountsControl>> m_pHolder;
    SLevelCountsControl* m_pLevel = nullptr;
};

TEST_F(LevelControlCounts, KillsAndWoundsCountByRoleOnceEach)
{
    // The statistics are a static member shared by all level controls, so this reference shows
    // what any of them counts.
    sStatStruct& s = ZTK3LevelControl::m_stats;
    ZTK3Actor* guard = Npc("Guard", 1);
    m_pLevel->CharacterHarmed(guard->GetRef());
    EXPECT_EQ(s.enemies_wounded, 1u);
    m_pLevel->CharacterHarmed(guard->GetRef());
    EXPECT_EQ(s.enemies_wounded, 1u) << "wounded at most once until it dies";
    m_pLevel->CharacterKilled(guard->GetRef());
    EXPECT_EQ(s.enemies_wounded, 0u) << "the wound became the kill";
    EXPECT_EQ(s.enemies_killed, 1u);

    // An accident counted first: no kill by role, and its body is not found.
    ZTK3Actor* cook = Npc("Cook", 0);
    // The same victim is reported twice, the second time with the other flag, and counts as one
    // accident. The kill reported afterwards then adds nothing to innocents_killed, and the body
    // found adds nothing to bodies_found.
    m_pLevel->IncAccidentKills(cook->GetRef(), false);
    m_pLevel->IncAccidentKills(cook->GetRef(), true);
    EXPECT_EQ(s.accident_kills, 1u);
    m_pLevel->CharacterKilled(cook->GetRef());
    m_pLevel->IncBodiesFound(cook->GetRef());
    EXPECT_EQ(s.innocents_killed, 0u);
    EXPECT_EQ(s.bodies_found, 0u);

    // Roles: police, VIP, target and optional target; role 4 nowhere; a geom that is no actor.
    const struct {
        uint32_t role;
        uint32_t sStatStruct::*killed;
    } roles[] = {{5, &sStatStruct::policemen_killed}, {2, &sStatStruct::vips_killed},
                 {3, &sStatStruct::targets_killed}, {6, &sStatStruct::targets_killed}};
    for (const auto& r : roles) {
        const uint32_t before = s.*r.killed;
        // Each row makes a new actor, since an actor that is already counted would not raise the
        // counter again.
        m_pLevel->CharacterKilled(Npc("Someone", r.role)->GetRef());
        EXPECT_EQ(s.*r.killed, before + 1) << r.role;
    }
    ZTK3Actor* four = Npc("Four", 4);
    ZTK3Actor* bystander = Actor<ZTK3Actor>("Bystander");   // one that does not count
    bystander->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagDamageFromPlayer;
    ZGEOM* crate = Object(m_pRoot, "Crate");
    // A copy of the whole record is compared word by word after three deaths that must not count.
    // This also catches a change in a counter that no line here names.
    const sStatStruct copy = s;
    m_pLevel->CharacterKilled(four->GetRef());
    m_pLevel->CharacterKilled(bystander->GetRef());
    m_pLevel->CharacterKilled(crate->GetRef());
    // Reads the record as 67 words of 32 bits, 268 bytes. The number follows the size of
    // sStatStruct and has to move with it, or words at the end go unchecked.
    for (int w = 0; w < 67; ++w)
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(&copy)[w], reinterpret_cast<const uint32_t*>(&s)[w]) << "word " << w;

    ZTK3Actor* target = Npc("Target", 3);
    // A found target goes into target_bodies_found and the guard into bodies_found; neither raises
    // the other's counter. The guard was killed as an ordinary kill above, so its body may still
    // be found, unlike the cook's.
    m_pLevel->IncBodiesFound(target->GetRef());
    m_pLevel->IncBodiesFound(guard->GetRef());
    EXPECT_EQ(s.target_bodies_found, 1u);
    EXPECT_EQ(s.bodies_found, 1u);
}

// A body put into a body container alive and killed there counts as hidden at its death (the
// container counts only the bodies that were dead when it took them); a target never does.
TEST_F(LevelControlCounts, ABodyHiddenAliveCountsAsHiddenWhenItDies)
{
    sStatStruct& s = ZTK3LevelControl::m_stats;
    const struct {
        const char* name;
        uint32_t role;
        bool inContainer;
        bool counts;
        uint32_t hidden;
    } rows[] = {
        {"Sedated", 1, true, true, 1},     // a guard, hidden while asleep
        {"Stranger", 0, true, false, 1},   // not in the statistics, still hidden
        {"Target", 3, true, true, 0},
        {"OptionalTarget", 6, true, true, 0},
        {"Outside", 1, false, true, 0},
    };
    for (const auto& r : rows) {
        // Cleared for each row, so the expected value is the count of this one death and not a
        // running sum.
        s = {};
        ZTK3Actor* actor = Npc(r.name, r.role);
        // Takes back the flag that Npc sets. The stranger shows that hiding does not depend on it:
        // its death is no kill in the statistics, yet bodies_hidden becomes 1.
        if (!r.counts)
            actor->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagDamageFromPlayer;
        // This bit alone stands for lying in a container here; no real container takes part. The
        // guard named Outside lacks it and leaves bodies_hidden at 0.
        actor->SetMore2(ZTK3Actor::kMore2Mute, r.inContainer);   // set by the body container
        m_pLevel->CharacterKilled(actor->GetRef());
        EXPECT_EQ(s.bodies_hidden, r.hidden) << r.name;
    }
}

TEST_F(LevelControlCounts, DisguisesCountByOutfitNumberAndNeverTheOwnSuit)
{
    kvntest::STestTesker* hero = Player();
    m_Game.m_pTesker = hero;
    // Makes clothes of a given outfit number. The number in m_iGroup, not the geom, decides
    // whether two disguises are the same.
    auto disguise = [&](const char* name, int outfit) {
        auto* d = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom(name, ActorClassIds::kTK3TkAs, false));
        d->m_iGroup = outfit;
        return d;
    };
    ZTK3TkAs* own = disguise("Suit", 0);
    // The suit counts as the hero's own because it is his default outfit, so using it leaves the
    // count at 0.
    hero->m_pDefaultOutfit = own;
    m_pLevel->DisguiseUsed(own->GetRef());
    EXPECT_EQ(m_pLevel->m_iNumDisguises, 0);
    m_pLevel->DisguiseUsed(disguise("Waiter", 4)->GetRef());
    // Another geom with the same number 4 adds nothing. With the chef's 5, used twice, the count
    // is 2.
    m_pLevel->DisguiseUsed(disguise("WaiterToo", 4)->GetRef());
    ZTK3TkAs* chef = disguise("Chef", 5);
    m_pLevel->DisguiseUsed(chef->GetRef());
    m_pLevel->DisguiseUsed(chef->GetRef());
    EXPECT_EQ(m_pLevel->m_iNumDisguises, 2);
    // Seventy new numbers, 100 to 169, on top of the two already there would make 72. The count
    // stops at kMaxDisguises instead of running past the end of the table.
    for (int i = 0; i < 70; ++i)
        m_pLevel->DisguiseUsed(disguise("More", 100 + i)->GetRef());
    EXPECT_EQ(m_pLevel->m_iNumDisguises, ZTK3LevelControl::kMaxDisguises);
}

TEST_F(LevelControlCounts, WeaponsShotsWitnessesAndTheFinishedRecord)
{
    sStatStruct& s = ZTK3LevelControl::m_stats;
    ZTK3ItemTemplateWeapon* shotgun = WeaponTemplate("Shotgun", ETK3ItemType(20), 8);
    ZTK3ItemTemplateWeapon* wire = WeaponTemplate("Wire", CC_FiberWire_01);
    // Makes the wire a silent weapon, which is what keeps its shot out of noisy_shots at the end.
    wire->m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentWithNoEvent;
    ZItem* gun = shotgun->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(gun, nullptr);
    // Cleared once the shotgun item exists, so the counts below start from zero.
    ZTK3LevelControl::m_stats = {};

    // No kills: the preferred weapon stays 0.
    m_pLevel->FinishStatistics();
    EXPECT_EQ(s.preferred_weapon, 0);
    EXPECT_EQ(s.preferred_weapon_kills, 0u);

    m_pLevel->IncShotCount(gun);
    EXPECT_EQ(s.shots_fired, 8u) << "a shotgun shot counts its projectiles";
    ASSERT_NE(m_pLevel->m_WeaponsFired.Get(unsigned(shotgun->GetRef())), nullptr);
    // Two counts with two meanings: shots_fired rises by the 8 projectiles, while the table, keyed
    // by the reference of the weapon's template, notes one shot.
    EXPECT_EQ(*m_pLevel->m_WeaponsFired.Get(unsigned(shotgun->GetRef())), 1u) << "and one shot for the weapon";
    // The wire has no ammunition template and adds 1, so shots_fired is now 9.
    m_pLevel->IncShotCount(wire->CreateItem(m_pRoot, 'ITEM', false, false));

    ZTK3Actor* target = Npc("Target", 3);
    ZTK3Actor* guard = Npc("Guard", 1);
    // Target numbers start at 1 and the slots at 0, so target 2 is stored in slot 1. Number 7 lies
    // outside the six slots and is dropped, and the lookup for the guard gives -1.
    m_pLevel->SetTargetNum(target->GetRef(), 2);
    m_pLevel->SetTargetNum(guard->GetRef(), 7);   // slots 1 to 6 only
    EXPECT_EQ(m_pLevel->GetTargetNum(target->GetRef()), 1);
    EXPECT_EQ(m_pLevel->GetTargetNum(guard->GetRef()), -1);
    // An empty slot holds 0, so a search for reference 0 finds the first empty one. Slot 0 is
    // still empty because only target 2 was set.
    EXPECT_EQ(m_pLevel->GetTargetNum(0), 0) << "the first free slot";
    // The first call names the weapon by an item, the next two by its template. All three are
    // counted under the weapon's kind: one kill for 20 and two for the wire.
    m_pLevel->WeaponUsed(gun->GetRef(), target->GetRef());
    m_pLevel->WeaponUsed(wire->GetRef(), guard->GetRef());
    m_pLevel->WeaponUsed(wire->GetRef(), guard->GetRef());
    // Clean kills are split by role as well: the target's goes to target_clean_kills and the
    // guard's to clean_kills, one each.
    m_pLevel->IncCleanKills(target->GetRef());
    m_pLevel->IncCleanKills(guard->GetRef());
    EXPECT_EQ(s.target_clean_kills, 1u);
    EXPECT_EQ(s.clean_kills, 1u);
    EXPECT_EQ(m_pLevel->GetWeaponKills(CC_FiberWire_01), 2u);
    EXPECT_EQ(m_pLevel->GetWeaponKills(20), 1u);
    EXPECT_EQ(m_pLevel->GetWeaponKills(CC_Knife_Bowie_01), 0u);

    // A witness killed before the end is not counted; hits beyond the shots leave no misses.
    ZTK3Actor* alive = Npc("Seer", 0);
    ZTK3Actor* dead = Npc("Late", 0);
    m_pLevel->AddWitness(alive->GetRef());
    m_pLevel->AddWitness(dead->GetRef());
    // The same witness is added a second time and is dead before the end. Only the living one
    // remains in the result, so the count is 1.
    m_pLevel->AddWitness(dead->GetRef());
    dead->m_ActorState = ZActor::ACTORSTATE_DEAD;
    // Nine shots with twelve hits: an unsigned 9 - 12 would be 4294967293, so the misses have to
    // be held at 0. More hits than shots can arise when one projectile hits several actors.
    s.shots_hit = 12;
    m_pLevel->FinishStatistics();
    EXPECT_EQ(s.witnesses, 1u);
    EXPECT_EQ(s.shots_missed, 0u) << "shots_fired 9, shots_hit 12: no wrap round";
    // The wire has two kills against one for the shotgun, so it is preferred although the shotgun
    // fired more projectiles.
    EXPECT_EQ(s.preferred_weapon, int32_t(CC_FiberWire_01));
    EXPECT_EQ(s.preferred_weapon_kills, 2u);
    // The entry for target 2 sits in slot 1 and holds the kind of the weapon, 20, not the
    // reference of the item that killed. Slot 0 had no target and stays 0.
    EXPECT_EQ(s.target_killed_with[1], 20) << "target 2 killed with the shotgun";
    EXPECT_EQ(s.target_killed_with[0], 0);
    EXPECT_EQ(s.noisy_shots, 1u) << "the silent wire's shot is not noisy";

    // The stolen tape's message resets the tape statistic.
    s.caught_on_tape = 2;
    // A resolver made here has no number yet; ResolveAll has to run once more before Id can be
    // sent as a command.
    ZMessageResolver steal("StealTape");
    ZMessageResolver::GetResolvers()->ResolveAll();
    m_pLevel->Command(steal.Id(), nullptr);
    EXPECT_EQ(s.caught_on_tape, 0u);
}

TEST_F(LevelControlCounts, EveryHookGivesItsBaseAnswer)
{
    ZTK3LevelControl& l = *m_pLevel;
    // Shared by the hooks that take a flag by reference. The loop sets it to true before each
    // call, so a false afterwards was written by that very hook.
    bool handled = true;
    // Each row calls one hook; the answer is 1 (true), 0 (false) or -1 (no answer). A handled
    // flag must come back false.
    const std::vector<std::pair<const char*, std::function<int()>>> hooks = {
        {"MusicInit", [&] { l.MusicInit(); return -1; }},
        {"CharacterKilled", [&] { l.CharacterKilled(0); return -1; }},
        {"CharacterHarmed", [&] { l.CharacterHarmed(0); return -1; }},
        {"TeskerHideWeapon", [&] { return int(l.TeskerHideWeapon()); }},
        {"TeskerDragBody", [&] { l.TeskerDragBody(nullptr); return -1; }},
        {"TeskerDropDeadBody", [&] { l.TeskerDropDeadBody(0, 0); return -1; }},
        {"TeskerPickupItem", [&] { l.TeskerPickupItem(nullptr); return -1; }},
        {"TeskerDropItem", [&] { l.TeskerDropItem(nullptr); return -1; }},
        {"TeskerUseItem", [&] { l.TeskerUseItem(nullptr); return -1; }},
        {"TeskerThrowItem", [&] { l.TeskerThrowItem(nullptr); return -1; }},
        {"TeskerGetCurrentUBAnim", [&] { return int(l.TeskerGetCurrentUBAnim(nullptr) != nullptr); }},
        {"TeskerDied", [&] { l.TeskerDied(); return -1; }},
        {"TeskerNearDeath", [&] { l.TeskerNearDeath(); return -1; }},
        {"OnTeskerMayAttackCloseCombat", [&] { return int(l.OnTeskerMayAttackCloseCombat(nullptr, nullptr)); }},
        {"OnTeskerMayStrangulateTarget", [&] { return int(l.OnTeskerMayStrangulateTarget(nullptr)); }},
        {"OnTeskerMayDisarmTarget", [&] { return int(l.OnTeskerMayDisarmTarget(nullptr)); }},
        {"OnTeskerTakeHumanShield", [&] { l.OnTeskerTakeHumanShield(nullptr); return -1; }},
        {"OnTeskerUnpackSniper", [&] { l.OnTeskerUnpackSniper(); return -1; }},
        {"OnTeskerCloseInventory", [&] { l.OnTeskerCloseInventory(); return -1; }},
        {"OnTeskerChangeClothes", [&] { l.OnTeskerChangeClothes(nullptr, nullptr); return -1; }},
        {"OnDropTeskerClothBundle", [&] { l.OnDropTeskerClothBundle(nullptr); return -1; }},
        {"BombExploded", [&] { l.BombExploded(nullptr); return -1; }},
        {"OnBombPlaced", [&] { l.OnBombPlaced(nullptr); return -1; }},
        {"BombAddedToTesker", [&] { l.BombAddedToTesker(nullptr); return -1; }},
        {"MissionFailed", [&] { l.ZTK3LevelControl::MissionFailed("x"); return -1; }},
        {"CalculateExtraStats", [&] { l.CalculateExtraStats(); return -1; }},
        {"MissionCompleted", [&] { l.MissionCompleted(); return -1; }},
        {"MissionCompleted2", [&] { l.MissionCompleted2(); return -1; }},
        {"TerminateScene", [&] { l.TerminateScene(); return -1; }},
        {"CompleteObjective", [&] { l.CompleteObjective(1, true); return -1; }},
        {"UnCompleteObjective", [&] { l.UnCompleteObjective(1); return -1; }},
        {"HideObjective", [&] { l.HideObjective(1); return -1; }},
        {"UnHideObjective", [&] { l.UnHideObjective(1); return -1; }},
        {"IsTeskerAllowedHere", [&] { return int(l.IsTeskerAllowedHere(0, nullptr, nullptr, nullptr, nullptr)); }},
        {"IsIgnoredWeapon", [&] { return int(l.IsIgnoredWeapon(nullptr)); }},
        {"IsWeaponFoundAtTesker", [&] { return int(l.IsWeaponFoundAtTesker(handled)); }},
        {"TransferTeskerWeaponsToActor", [&] { l.TransferTeskerWeaponsToActor(0, handled); return -1; }},
        {"CanTKSyringeTarget", [&] { return int(l.CanTKSyringeTarget(nullptr, nullptr)); }},
        {"CanTKSyringeItem", [&] { return int(l.CanTKSyringeItem(nullptr, nullptr)); }},
        {"CanTeskerFiberWireTarget", [&] { return int(l.CanTeskerFiberWireTarget(nullptr)); }},
        {"CanTKPutItemIntoElevator", [&] { return int(l.CanTKPutItemIntoElevator(nullptr)); }},
        {"OnObjectExplode", [&] { l.OnObjectExplode(nullptr); return -1; }},
        {"CanTKOperateElevatorButton", [&] { return int(l.CanTKOperateElevatorButton(nullptr, handled)); }},
        {"OnActorDropItemsInHand", [&] { l.OnActorDropItemsInHand(0); return -1; }},
        {"DisguiseUsed", [&] { l.DisguiseUsed(0); return -1; }},
        {"CanTKPlaceItemToContainer", [&] { return int(l.CanTKPlaceItemToContainer(nullptr, handled)); }},
        {"CanTKRetrieveItemFromContainer", [&] { return int(l.CanTKRetrieveItemFromContainer(nullptr, handled)); }},
        {"PlaceItemToContainer", [&] { return int(l.PlaceItemToContainer(nullptr, nullptr)); }},
        {"RetrieveItemFromContainer", [&] { return int(l.RetrieveItemFromContainer(nullptr, nullptr)); }},
        {"OnTeskerPlaceItemToContainer", [&] { l.OnTeskerPlaceItemToContainer(nullptr, nullptr); return -1; }},
        {"OnTeskerRetrieveItemFromContainer", [&] { l.OnTeskerRetrieveItemFromContainer(nullptr, nullptr); return -1; }},
        {"CanTeskerOperateGenericAction", [&] { return int(l.CanTeskerOperateGenericAction(nullptr, handled)); }},
        {"OnTeskerBreakUtilBox", [&] { l.OnTeskerBreakUtilBox(nullptr); return -1; }},
        {"OnUtilBoxRepaired", [&] { l.OnUtilBoxRepaired(nullptr); return -1; }},
        {"OnPickLockOpenDoor", [&] { l.OnPickLockOpenDoor(nullptr); return -1; }},
        {"OnOpenedDoorWithKeycard", [&] { l.OnOpenedDoorWithKeycard(nullptr); return -1; }},
        {"OnTeskerReloadWeapon", [&] { l.OnTeskerReloadWeapon(nullptr); return -1; }},
        {"OnTeskerPickupWeapon", [&] { l.OnTeskerPickupWeapon(nullptr); return -1; }},
        {"OnTeskerPickupItem", [&] { l.OnTeskerPickupItem(nullptr); return -1; }},
        {"OnTeskerDisarmNPC", [&] { l.OnTeskerDisarmNPC(nullptr); return -1; }},
        {"OnTeskerPutWeaponRightHandItem", [&] { l.OnTeskerPutWeaponRightHandItem(nullptr); return -1; }},
        {"OnTeskerPlacedBomb", [&] { l.OnTeskerPlacedBomb(); return -1; }},
        {"OnTeskerUseSyringeOnItem", [&] { l.OnTeskerUseSyringeOnItem(nullptr); return -1; }},
        {"OnTeskerUseSyringe", [&] { l.OnTeskerUseSyringe(0); return -1; }},
        {"OnTeskerHideInCloset", [&] { l.OnTeskerHideInCloset(nullptr); return -1; }},
    };
    // Holds the table complete: a hook added to the class without a row here is not noticed by
    // this number, but a row lost or doubled is. The order of the class itself is checked in a
    // later test.
    ASSERT_EQ(hooks.size(), 65u);
    for (const auto& [name, call] : hooks) {
        handled = true;
        const int answer = call();
        // The hooks whose base answer is false or null. The other hooks with an answer, apart from
        // the decision hooks below, must say yes, so a new hook that refuses by default has to be
        // named here.
        const bool no = std::string(name) == "IsIgnoredWeapon" || std::string(name) == "CanTKPutItemIntoElevator" ||
                        std::string(name) == "PlaceItemToContainer" || std::string(name) == "RetrieveItemFromContainer" ||
                        std::string(name) == "TeskerGetCurrentUBAnim";
        // The hooks that take the flag. Two of them are matched by the beginning of their name,
        // CanTKPlace and CanTKRetrieve, and the others by the whole name.
        const bool decision = std::string(name).find("CanTKPlace") == 0 || std::string(name).find("CanTKRetrieve") == 0 ||
                              std::string(name) == "IsWeaponFoundAtTesker" || std::string(name) == "CanTKOperateElevatorButton" ||
                              std::string(name) == "CanTeskerOperateGenericAction" ||
                              std::string(name) == "TransferTeskerWeaponsToActor";
        if (decision) {
            EXPECT_FALSE(handled) << name << " leaves the decision to the caller";
            // TransferTeskerWeaponsToActor gives no answer, so for it the flag alone is checked.
            if (answer != -1)
                EXPECT_EQ(answer, 0) << name;
        } else if (answer != -1) {
            EXPECT_EQ(answer, no ? 0 : 1) << name;
        }
    }
}

}  // namespace
namespace kvntest {
// Writes two hexadecimal digits for a byte, so 0xAF becomes "af".
inline std::string HexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned. With a signed char a byte from 0x80 up would be negative,
    // and the shifted value would index before the digits.
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}
}  // namespace kvntest
namespace {

// Saves the level control the way a saved game holds it, with a number after it. The number shows
// on loading whether the level control read exactly what it wrote.
std::string SaveLevel(ZTK3LevelControl& level)
{
    kvntest::StringOutput out;
    {
        // The inner scope destroys the writer before the output is returned, so anything it does
        // at its end is already in the bytes.
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Object", level);
        // A marker after the object. If the level control reads too much or too little, the reader
        // is out of step here and 77 does not come back.
        int32_t next = 77;
        writer.Exchange("Next", next);
        writer.End();
    }
    return out.data;
}

// Restores into `level`; the value saved after it, or -1 when the stream failed.
int32_t LoadLevel(ZTK3LevelControl& level, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", level);
    int32_t next = 0;
    reader.Exchange("Next", next);
    reader.End();
    // A failed stream gives -1, which cannot be mistaken for the marker 77 or for the initial 0.
    return reader.IsFailed() ? -1 : next;
}

TEST_F(LevelControlCounts, ASavedLevelControlComesBackByteForByte)
{
    SLevelCountsControl& saved = *m_pLevel;
    saved.m_fPlayerDeathTime = 3.25f;
    // The disguises are 100 to 104, each different, so entry 4 must come back as 104 and a shifted
    // table would show.
    for (int i = 0; i < 5; ++i)
        saved.m_arDisguises[i] = 100 + i;
    saved.m_iNumDisguises = 5;
    saved.m_bTapeStolen = true;
    saved.m_iCustomWeaponsBrought = 3;
    saved.m_iActorCount = 17;
    saved.m_arTargets[2] = 4242;
    saved.m_arTargetKilledWith[2] = 777;
    saved.m_HarmedActors.Add(11);
    saved.m_Witnesses.Add(12);
    saved.m_StartItems.Add(13);
    saved.m_bShowNotoriety = true;
    saved.m_aiSyringesLeft[0] = 0;
    saved.m_aiSyringesLeft[1] = 1;
    saved.m_rBreathEmitterPool = 99;
    // The keys are multiples of 7919, which spreads them out; each value is its k. The entry at
    // 7919 * 250 must therefore come back as 250.
    for (unsigned k = 1; k <= 300; ++k)
        saved.m_WeaponsUsedToKill.Put(k * 7919u, k, true);   // grown past its 128 slots
    ZTK3LevelControl::ArrangeWeaponTable(saved.m_WeaponsUsedToKill);   // as counting leaves it
    saved.m_WeaponsFired.Put(5u, 9u, true);
    saved.GetMusicController().EnterActionMode();
    // These two are static and not part of the object, yet they are saved with it. They are
    // cleared before loading, so the 6 and the 1 seen later can only come from the saved bytes.
    ZTK3LevelControl::m_stats.witnesses = 6;
    ZTK3LevelControl::m_stats.custom_smg_silenced = 1;
    const std::string first = SaveLevel(saved);

    ZTK3LevelControl::m_stats = {};
    // A second level control that never had these values; it takes all of them from the stream.
    kvntest::STestLevelControl<SLevelCountsControl> loadedHolder;
    SLevelCountsControl& loaded = *loadedHolder;
    ASSERT_EQ(LoadLevel(loaded, first), 77);
    EXPECT_EQ(loaded.m_fPlayerDeathTime, 3.25f);
    EXPECT_EQ(loaded.m_iNumDisguises, 5);
    EXPECT_EQ(loaded.m_arDisguises[4].m_rRef, 104u);
    EXPECT_EQ(loaded.m_arTargetKilledWith[2].m_rRef, 777u);
    EXPECT_EQ(loaded.m_aiSyringesLeft[0], 0);
    EXPECT_EQ(loaded.m_aiSyringesLeft[1], 1);
    // The third syringe count was not touched by this test: the saved level control still had its
    // starting value of 2, and that comes back beside the changed 0 and 1.
    EXPECT_EQ(loaded.m_aiSyringesLeft[2], 2);
    EXPECT_EQ(loaded.m_WeaponsUsedToKill.Count(), 300u);
    ASSERT_NE(loaded.m_WeaponsUsedToKill.Get(7919u * 250u), nullptr);
    EXPECT_EQ(*loaded.m_WeaponsUsedToKill.Get(7919u * 250u), 250u);
    EXPECT_EQ(ZTK3LevelControl::m_stats.witnesses, 6u);
    EXPECT_EQ(ZTK3LevelControl::m_stats.custom_smg_silenced, 1u);
    const std::string second = SaveLevel(loaded);
    // The text after the check is built only when the check fails. The four-iterator form of
    // std::mismatch stops at the end of the shorter string, so it also works when the two sizes
    // differ.
    EXPECT_TRUE(second == first) << "save, load, save is byte-identical: " << first.size() << " vs " << second.size()
                                 << " bytes, first difference at "
                                 << std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first - first.begin()
                                 << ": " << kvntest::HexOf(first.substr(560, 80)) << " / " << kvntest::HexOf(second.substr(560, 80));

    // A disguise count beyond the table is taken as full.
    kvntest::STestLevelControl<SLevelCountsControl> manyHolder;
    SLevelCountsControl& many = *manyHolder;
    // The value is put in the member directly, as a damaged save would bring it. Loading must cut
    // 1000 down to kMaxDisguises, because the count is later used to walk the table.
    many.m_iNumDisguises = 1000;
    kvntest::STestLevelControl<SLevelCountsControl> clampedHolder;
    SLevelCountsControl& clamped = *clampedHolder;
    ASSERT_EQ(LoadLevel(clamped, SaveLevel(many)), 77);
    EXPECT_EQ(clamped.m_iNumDisguises, ZTK3LevelControl::kMaxDisguises);

    // Cut short inside the kill table, the shots table or the music: the restore fails.
    for (size_t length : {first.size() / 2, first.size() - 400, first.size() - 10}) {
        kvntest::STestLevelControl<SLevelCountsControl> damagedHolder;
        SLevelCountsControl& damaged = *damagedHolder;
        EXPECT_EQ(LoadLevel(damaged, first.substr(0, length)), -1) << length;
        // Even a restore that fails must not leave more kills than the 300 that were saved.
        EXPECT_LE(damaged.m_WeaponsUsedToKill.Count(), 300u);
    }
}

// The saved list read back by a record of its own whose entries are written down in the order
// a saved game holds them, independent of the level control's list: a pair of entries of one
// type exchanged by mistake would still round-trip, but not read back here.
struct SLevelCountsSavedOrder : RTP::cBase {
    // Gives this record's own list to the generic loader, so the bytes are read in the order
    // written below and not in that of the level control.
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The list, then what follows it in saved games: the kill table's count, by name.
    void LoadObject(IInputSerializerStream& stream) override
    {
        // The base reads the listed entries first. The kill table is not in the list but follows
        // it, so it has to be read after, and its first number is the count of its entries.
        RTP::cBase::LoadObject(stream);
        stream.Exchange("m_WeaponsUsedToKill", kills);
    }
    // Starts at a value the save does not hold, so a count that was never read shows up as 1234
    // instead of the expected 2.
    uint32_t kills = 1234;
    static const RTP::ZPropertyInfo Info;
    float deathTime = 0;
    ZGEOMREF disguises[64] = {};
    int32_t numDisguises = 0;
    bool tapeStolen = false;
    uint32_t brought = 0, actors = 0;
    ZGEOMREF targets[6] = {}, killedWith[6] = {};
    REFTAB harmed{64, 0};
    REFTAB32 pauseObjects;
    TIMETYPE reservedTime;
    int32_t reserved1 = 0, reserved2 = 0;
    bool showNotoriety = false;
    int32_t heartAttack = 0, poison = 0, sedative = 0;
    REFTAB32 startItems, extraItems, witnesses;
    ZGEOMREF device;
    REFTAB32 boxes;
    ZGEOMREF breathPool;
};
using SO = SLevelCountsSavedOrder;
// Marks an entry as one that belongs to saved games. It is the flag on each entry of the list
// below.
constexpr unsigned kSaved = RTP::kSaveStream;
// The list is linked from its end: each entry points at the one that follows it in the save, so
// that one has to be declared before. Read the saved order from the bottom up, from s_SoDeath to
// this entry, which has no successor.
const RTP::ZPropertyBase s_SoPool = {nullptr, nullptr, kSaved, RTP::kMember<&SO::breathPool>};
const RTP::ZPropertyBase s_SoBoxes = {&s_SoPool, nullptr, kSaved, RTP::kMember<&SO::boxes>};
const RTP::ZPropertyBase s_SoDevice = {&s_SoBoxes, nullptr, kSaved, RTP::kMember<&SO::device>};
const RTP::ZPropertyBase s_SoWitnesses = {&s_SoDevice, nullptr, kSaved, RTP::kMember<&SO::witnesses>};
const RTP::ZPropertyBase s_SoExtra = {&s_SoWitnesses, nullptr, kSaved, RTP::kMember<&SO::extraItems>};
const RTP::ZPropertyBase s_SoStart = {&s_SoExtra, nullptr, kSaved, RTP::kMember<&SO::startItems>};
// The three syringe counts stand in the save as heart attack, poison, sedative. The level
// control's array has the sedative first, so the saved order is not the order of the array.
const RTP::ZPropertyBase s_SoSedative = {&s_SoStart, nullptr, kSaved, RTP::kMember<&SO::sedative>};
const RTP::ZPropertyBase s_SoPoison = {&s_SoSedative, nullptr, kSaved, RTP::kMember<&SO::poison>};
const RTP::ZPropertyBase s_SoHeart = {&s_SoPoison, nullptr, kSaved, RTP::kMember<&SO::heartAttack>};
const RTP::ZPropertyBase s_SoNotoriety = {&s_SoHeart, nullptr, kSaved, RTP::kMember<&SO::showNotoriety>};
const RTP::ZPropertyBase s_SoReserved2 = {&s_SoNotoriety, nullptr, kSaved, RTP::kMember<&SO::reserved2>};
const RTP::ZPropertyBase s_SoReserved1 = {&s_SoReserved2, nullptr, kSaved, RTP::kMember<&SO::reserved1>};
const RTP::ZPropertyBase s_SoReservedTime = {&s_SoReserved1, nullptr, kSaved, RTP::kMember<&SO::reservedTime>};
const RTP::ZPropertyBase s_SoPause = {&s_SoReservedTime, nullptr, kSaved, RTP::kMember<&SO::pauseObjects>};
const RTP::ZPropertyBase s_SoHarmed = {&s_SoPause, nullptr, kSaved, RTP::kMember<&SO::harmed>};
// Targets and the weapons that killed them are two arrays of the same type and length, one after
// the other. This is the kind of pair that could be exchanged without any size changing.
const RTP::ZPropertyBase s_SoKilledWith = {&s_SoHarmed, nullptr, kSaved, RTP::kMember<&SO::killedWith>};
const RTP::ZPropertyBase s_SoTargets = {&s_SoKilledWith, nullptr, kSaved, RTP::kMember<&SO::targets>};
const RTP::ZPropertyBase s_SoActors = {&s_SoTargets, nullptr, kSaved, RTP::kMember<&SO::actors>};
const RTP::ZPropertyBase s_SoBrought = {&s_SoActors, nullptr, kSaved, RTP::kMember<&SO::brought>};
const RTP::ZPropertyBase s_SoTape = {&s_SoBrought, nullptr, kSaved, RTP::kMember<&SO::tapeStolen>};
const RTP::ZPropertyBase s_SoNum = {&s_SoTape, nullptr, kSaved, RTP::kMember<&SO::numDisguises>};
const RTP::ZPropertyBase s_SoDisguises = {&s_SoNum, nullptr, kSaved, RTP::kMember<&SO::disguises>};
const RTP::ZPropertyBase s_SoDeath = {&s_SoDisguises, nullptr, kSaved, RTP::kMember<&SO::deathTime>};
// The head of the list is the time of death, and the list of the base class comes with it. The
// name is the level control's own, since the record stands in for that class when the bytes are
// read.
const RTP::ZPropertyInfo SO::Info = {&s_SoDeath, &RTP::cBase::Info, "ZTK3LevelControl"};

TEST_F(LevelControlCounts, TheSavedListHoldsItsEntriesInTheirFixedOrder)
{
    SLevelCountsControl& l = *m_pLevel;
    l.m_fPlayerDeathTime = 1.5f;
    // The first and the last of the 64 places are filled, so a table saved with fewer places would
    // lose the 52.
    l.m_arDisguises[0] = 51;
    l.m_arDisguises[63] = 52;
    l.m_iNumDisguises = 2;
    l.m_bTapeStolen = true;
    l.m_iCustomWeaponsBrought = 3;
    l.m_iActorCount = 17;
    // Values of neighbouring entries differ, here 61 and 62 and below 31, 32 and 33. An exchange
    // of two entries of one type therefore gives a wrong number and not an equal one.
    l.m_arTargets[1] = 61;
    l.m_arTargetKilledWith[1] = 62;
    l.m_HarmedActors.Add(11);
    l.m_AudioPauseObjects.Add(21);
    l.m_tReserved.secs = 31;
    l.m_iReserved1 = 32;
    l.m_iReserved2 = 33;
    l.m_bShowNotoriety = true;
    l.m_aiSyringesLeft[0] = 7;   // anaesthetic
    l.m_aiSyringesLeft[1] = 8;   // heart attack
    l.m_aiSyringesLeft[2] = 9;   // poison
    l.m_StartItems.Add(13);
    l.m_ExtraItems.Add(14);
    l.m_Witnesses.Add(12);
    l.m_rSecurityDeviceTemplate = 41;
    l.m_ContainerAllowedBoxes.Add(42);
    l.m_rBreathEmitterPool = 99;
    // If this member were saved, the entries after it would move and the reading below would go
    // wrong.
    l.m_rWaterSplashParticleSystem = 98;   // a scene entry: not in saved games
    // Two entries go into the kill table, so the number right after the list must be 2.
    l.m_WeaponsUsedToKill.Put(5u, 1u, true);
    l.m_WeaponsUsedToKill.Put(6u, 2u, true);
    const std::string bytes = SaveLevel(l);

    SLevelCountsSavedOrder o;
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", o);
    // Checked before the values, because after a failed read they would only be the initial ones.
    ASSERT_FALSE(reader.IsFailed());
    EXPECT_EQ(o.deathTime, 1.5f);
    EXPECT_EQ(o.disguises[0].m_rRef, 51u);
    EXPECT_EQ(o.disguises[63].m_rRef, 52u);
    EXPECT_EQ(o.numDisguises, 2);
    EXPECT_TRUE(o.tapeStolen);
    EXPECT_EQ(o.brought, 3u);
    EXPECT_EQ(o.actors, 17u);
    EXPECT_EQ(o.targets[1].m_rRef, 61u);
    EXPECT_EQ(o.killedWith[1].m_rRef, 62u);
    ASSERT_EQ(o.harmed.Count(), 1);
    EXPECT_EQ(o.harmed.GetRefNr(0), 11u);
    ASSERT_EQ(o.pauseObjects.Count(), 1);
    EXPECT_EQ(o.pauseObjects.GetRefNr(0), 21u);
    EXPECT_EQ(o.reservedTime.secs, 31);
    EXPECT_EQ(o.reserved1, 32);
    EXPECT_EQ(o.reserved2, 33);
    EXPECT_TRUE(o.showNotoriety);
    // Crosses over from the array: index 1 is the heart attack with 8, index 2 the poison with 9,
    // index 0 the sedative with 7.
    EXPECT_EQ(o.heartAttack, 8);
    EXPECT_EQ(o.poison, 9);
    EXPECT_EQ(o.sedative, 7);
    ASSERT_EQ(o.startItems.Count(), 1);
    EXPECT_EQ(o.startItems.GetRefNr(0), 13u);
    ASSERT_EQ(o.extraItems.Count(), 1);
    EXPECT_EQ(o.extraItems.GetRefNr(0), 14u);
    ASSERT_EQ(o.witnesses.Count(), 1);
    EXPECT_EQ(o.witnesses.GetRefNr(0), 12u);
    EXPECT_EQ(o.device.m_rRef, 41u);
    ASSERT_EQ(o.boxes.Count(), 1);
    EXPECT_EQ(o.boxes.GetRefNr(0), 42u);
    EXPECT_EQ(o.breathPool.m_rRef, 99u);
    EXPECT_EQ(o.kills, 2u) << "the kill table follows the list";
}

#if defined(__clang__) || defined(__GNUC__)
// The place of a virtual operation in the class's table: a pointer to a virtual member holds
// 1 + its byte offset in the table.
template <class F>
long HookSlot(F f)
{
    // The two words of a pointer to member: the function's place and the adjustment of `this`.
    // They are copied out with memcpy, since a member pointer cannot be cast to a number.
    struct {
        uintptr_t ptr;
        ptrdiff_t adj;
    } rep;
    static_assert(sizeof rep == sizeof f);
    std::memcpy(&rep, &f, sizeof rep);
    // With pointers of 8 bytes, a value of 17 means offset 16 and so slot 2. An even value is the
    // address of a function that is not virtual and gives -1.
    return (rep.ptr & 1u) ? long((rep.ptr - 1) / sizeof(void*)) : -1;
}

TEST_F(LevelControlCounts, TheSixtyFiveHooksFollowTheEventOperationsInTheirFixedOrder)
{
    using L = ZTK3LevelControl;
    // One slot for the last operation of the event and 65 for the hooks, 66 in all, written in the
    // order the class must keep.
    const long slots[] = {
        // The event's last operation (the routine's), then the hooks.
        HookSlot(&L::UnknownCommand), HookSlot(&L::MusicInit), HookSlot(&L::CharacterKilled), HookSlot(&L::CharacterHarmed),
        HookSlot(&L::TeskerHideWeapon), HookSlot(&L::TeskerDragBody), HookSlot(&L::TeskerDropDeadBody),
        HookSlot(&L::TeskerPickupItem), HookSlot(&L::TeskerDropItem), HookSlot(&L::TeskerUseItem),
        HookSlot(&L::TeskerThrowItem), HookSlot(&L::TeskerGetCurrentUBAnim), HookSlot(&L::TeskerDied),
        HookSlot(&L::TeskerNearDeath), HookSlot(&L::OnTeskerMayAttackCloseCombat),
        HookSlot(&L::OnTeskerMayStrangulateTarget), HookSlot(&L::OnTeskerMayDisarmTarget),
        HookSlot(&L::OnTeskerTakeHumanShield), HookSlot(&L::OnTeskerUnpackSniper), HookSlot(&L::OnTeskerCloseInventory),
        HookSlot(&L::OnTeskerChangeClothes), HookSlot(&L::OnDropTeskerClothBundle), HookSlot(&L::BombExploded),
        HookSlot(&L::OnBombPlaced), HookSlot(&L::BombAddedToTesker), HookSlot(&L::MissionFailed),
        HookSlot(&L::CalculateExtraStats), HookSlot(&L::MissionCompleted), HookSlot(&L::MissionCompleted2),
        HookSlot(&L::TerminateScene), HookSlot(&L::CompleteObjective), HookSlot(&L::UnCompleteObjective),
        HookSlot(&L::HideObjective), HookSlot(&L::UnHideObjective), HookSlot(&L::IsTeskerAllowedHere),
        HookSlot(&L::IsIgnoredWeapon), HookSlot(&L::IsWeaponFoundAtTesker), HookSlot(&L::TransferTeskerWeaponsToActor),
        HookSlot(&L::CanTKSyringeTarget), HookSlot(&L::CanTKSyringeItem), HookSlot(&L::CanTeskerFiberWireTarget),
        HookSlot(&L::CanTKPutItemIntoElevator), HookSlot(&L::OnObjectExplode), HookSlot(&L::CanTKOperateElevatorButton),
        HookSlot(&L::OnActorDropItemsInHand), HookSlot(&L::DisguiseUsed), HookSlot(&L::CanTKPlaceItemToContainer),
        HookSlot(&L::CanTKRetrieveItemFromContainer), HookSlot(&L::PlaceItemToContainer),
        HookSlot(&L::RetrieveItemFromContainer), HookSlot(&L::OnTeskerPlaceItemToContainer),
        HookSlot(&L::OnTeskerRetrieveItemFromContainer), HookSlot(&L::CanTeskerOperateGenericAction),
        HookSlot(&L::OnTeskerBreakUtilBox), HookSlot(&L::OnUtilBoxRepaired), HookSlot(&L::OnPickLockOpenDoor),
        HookSlot(&L::OnOpenedDoorWithKeycard), HookSlot(&L::OnTeskerReloadWeapon), HookSlot(&L::OnTeskerPickupWeapon),
        HookSlot(&L::OnTeskerPickupItem), HookSlot(&L::OnTeskerDisarmNPC), HookSlot(&L::OnTeskerPutWeaponRightHandItem),
        HookSlot(&L::OnTeskerPlacedBomb), HookSlot(&L::OnTeskerUseSyringeOnItem), HookSlot(&L::OnTeskerUseSyringe),
        HookSlot(&L::OnTeskerHideInCloset)};
    ASSERT_EQ(sizeof slots / sizeof slots[0], 66u);
    ASSERT_GE(slots[0], 0) << "the routine's operations are virtual";
    // An operation that the class inherits keeps its slot among those of the event, so it must lie
    // before the first hook.
    EXPECT_LT(HookSlot(&L::End), slots[0]) << "End is the event's";
    // Each slot must be one above the slot before it. A hook moved, a new virtual put between two
    // others or one made non-virtual breaks the chain, and the message names the place.
    for (size_t i = 1; i < 66; ++i)
        EXPECT_EQ(slots[i], slots[i - 1] + 1) << "hook " << i << " sits right after hook " << i - 1;
}
#endif

// Runs 2000 random missions through AccountMission, writes the same inputs as lines for the Python
// model, and compares the results afterwards. The model runs once on all lines, so no process is
// started for a single mission.
TEST_F(LevelControlCounts, AccountingAgreesWithTheModelOnRandomMissions)
{
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    // The fixed seed gives the same numbers on each run, so a reported case number can be run
    // again.
    std::mt19937 rng(141u);
    std::string input;
    // What the program made of a mission: the player's money and notoriety, the mission's money in
    // the current record, and the money and notoriety in the stored record.
    struct SGot {
        int money, notoriety;
        uint32_t statsMoney, storedMoney, storedNotoriety;
    };
    std::vector<SGot> got;
    for (int i = 0; i < 2000; ++i) {
        linking.Init(int(rng() % 4), "Agent", true);
        const int level = 1 + int(rng() % 11);
        linking.SetCurrentLevel(level);
        const bool replay = rng() % 2 == 0;
        // The record of an earlier play of the level. It is filled in each case, so the random
        // sequence does not depend on `replay`, but it is stored only for a replay.
        sStatStruct previous{};
        previous.current_level = uint32_t(level);
        previous.violence_rating = rng() % 7;
        previous.noise_rating = rng() % 7;
        previous.special_rating = rng() % 3 == 0 ? rng() % 20 : 0;
        previous.money = rng() % 300000;
        previous.notoriety = rng() % 40;
        if (replay) {
            // A replayed level is marked as completed and has a stored record; both are set,
            // together with the flag below, so that the linking agrees with itself.
            linking.Active().completed_levels_flags |= 1u << level;
            linking.SetStatistics(previous);
        }
        linking.Active().current_level_completed_before = replay ? 1 : 0;
        linking.Active().money = int32_t(rng() % 1000000);
        linking.Active().notoriety = int32_t(rng() % 101);
        // Read before the accounting changes them: the model needs the values from which the
        // mission starts.
        const int money0 = linking.GetMoney(), notoriety0 = linking.GetNotoriety();
        sStatStruct& s = ZTK3LevelControl::m_stats;
        s = {};
        s.current_level = uint32_t(level);
        s.violence_rating = rng() % 7;
        s.noise_rating = rng() % 7;
        s.special_rating = rng() % 3 == 0 ? rng() % 20 : 0;
        // Expenses can reach 249999 and objectives 199999, so a good share of the missions cost
        // more than they bring.
        const int32_t objective = int32_t(rng() % 200000), expenses = int32_t(rng() % 250000);
        const uint32_t notoriety = rng() % 40;
        std::ostringstream line;
        // One line of 14 numbers for a mission. On a first play the five numbers of the earlier
        // record are written as 0, whatever was drawn for them.
        line << replay << ' ' << money0 << ' ' << notoriety0 << ' ' << objective << ' ' << expenses << ' ' << notoriety
             << ' ' << s.violence_rating << ' ' << s.noise_rating << ' ' << s.special_rating << ' '
             << (replay ? previous.violence_rating : 0) << ' ' << (replay ? previous.noise_rating : 0) << ' '
             << (replay ? previous.special_rating : 0) << ' ' << (replay ? previous.money : 0) << ' '
             << (replay ? previous.notoriety : 0);
        input += line.str() + '\n';
        m_pLevel->AccountMission(linking, objective, expenses, notoriety);
        // The record is looked up by the statistics index of the level, which LevelNumToStatNum
        // derives from the level number.
        const sStatStruct& stored = linking.Active().stats[ZLevelLinking::LevelNumToStatNum(level)];
        got.push_back({linking.GetMoney(), linking.GetNotoriety(), s.money, stored.money, stored.notoriety});
    }
    kvntest::SProcessOptions options;
    options.input = input;
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("campaign/ratingmodel.py"), "account"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream expected(r.out);
    int mismatches = 0, negative = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        long long money, notoriety, statsMoney, stored, storedMoney, storedNotoriety;
        // The model's output has to hold one group of numbers for each mission, in the order of
        // the input; output that ends early stops the test at that case.
        ASSERT_TRUE(expected >> money >> notoriety >> statsMoney >> stored >> storedMoney >> storedNotoriety) << i;
        const SGot& g = got[i];
        // Counts the missions whose money the model puts at 0, for the check on coverage at the
        // end.
        negative += statsMoney == 0;
        if ((g.money != money || g.notoriety != notoriety || g.statsMoney != statsMoney || g.storedMoney != storedMoney ||
             g.storedNotoriety != storedNotoriety) &&
            ++mismatches <= 5)
            ADD_FAILURE() << "case " << i << ": program " << g.money << ' ' << g.notoriety << ' ' << g.statsMoney << ' '
                          << g.storedMoney << ' ' << g.storedNotoriety << ", model " << money << ' ' << notoriety << ' '
                          << statsMoney << ' ' << storedMoney << ' ' << storedNotoriety;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(negative, 50) << "expenses above the rewards: the mission's money is 0, not four billion";
}

// The death delay's end fails the mission: the event camera goes, the sound pauses, the
// reason's localized text fills "MissionFailedReason" and "MissionFailedMenu" opens; a mod that
// takes the outcome over leaves all of it undone.
TEST_F(LevelControlCounts, TheDeathDelaysEndOpensTheMissionFailedMenuWithTheReasonsText)
{
    // The localized text comes from a small tree made by Python: AllLevels, Interface,
    // MissionFailed, TeskerDied. Its path is the reason that the level control gives when the
    // player has died.
    kvntest::SKitTexts texts;
    ASSERT_TRUE(texts.Use(R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
tree = {'AllLevels': {'Interface': {'MissionFailed': {'TeskerDied': 'Killed in action'}}}}
sys.stdout.write(scenekit.loc_node(tree).hex())
)"));
    kvntest::SMenuWindowDefs defs;
    defs.Add("MissionFailedMenu");
    // The text block has to carry this name, by which the level control finds the place for the
    // reason.
    auto* reason = new ZTextBlock();
    reason->SetName("MissionFailedReason");
    ASSERT_GE(defs.AddGUIBase(reason, ZMenuElements::GUIBASE_Element), 0);
    kvntest::SMenuSystem menus(&defs);
    ZGEOM* subject = Object(m_pRoot, "Subject");
    // The shots are held by the class and not by an object, so what is already there is removed
    // before one is pushed.
    ZTK3CameraEventCameraClass::RemoveAllEvents();
    ZTK3CameraEventCameraClass::PushEvent(subject->GetRef(), ZTK3CameraEventCameraClass::kEventDeadBody);
    const int shots = ZTK3CameraEventCameraClass::Count();
    ASSERT_GT(shots, 0);
    // The time of death is kept in seconds of game time, while the frame time counts 1024 ticks a
    // second.
    m_pLevel->m_fPlayerDeathTime = float(m_pSys->m_FrameTime.secs) / 1024.0f;
    // Exactly 7 s after the death nothing happens yet. One tick more, 7169 in all, ends the delay,
    // so the comparison is strict.
    Step(7 * 1024);
    m_pLevel->FrameUpdate();
    EXPECT_EQ(m_pLevel->m_iFailed, 0) << "the delay has not yet run out";
    EXPECT_EQ(menus->GetTopWindow(), nullptr);
    Step(1);
    m_pLevel->FrameUpdate();
    EXPECT_EQ(m_pLevel->m_iFailed, 1);
    EXPECT_EQ(ZTK3CameraEventCameraClass::Count(), 0) << "of " << shots << " shots";
    // The block shows the text from the tree with a percent sign in front, not the path of the
    // reason.
    EXPECT_STREQ(reason->m_Text.c_str(), "%Killed in action");
    ASSERT_NE(menus->GetTopWindow(), nullptr);
    EXPECT_STREQ(menus->GetTopWindow()->GetName(), "MissionFailedMenu");
}

// A pad that counts the times it is told to stop shaking.
class SStoppedPad : public inputtest::TestPad {
public:
    void StopHaptics() override { ++m_iStops; }
    int m_iStops = 0;
};

// The end-of-mission accounting stops the active pad's vibration and takes the event camera's
// shots away before it counts.
TEST_F(LevelControlCounts, TheMissionsAccountingRemovesTheEventCamerasShots)
{
    inputtest::TestSysInput* input = HostNew<inputtest::TestSysInput>();
    SStoppedPad* pad = HostNew<SStoppedPad>();
    input->AddDevice(pad);
    ZSysInput* before = SysInput::instance;
    // Puts the input system with the counting pad in the global place for the length of this test;
    // the earlier one is kept in `before`.
    SysInput::instance = input;
    m_Game.m_LevelLinking.Init(1, "Agent", true);
    m_Game.m_LevelLinking.SetCurrentLevel("M03");
    ZGEOM* subject = Object(m_pRoot, "Subject");
    ZTK3CameraEventCameraClass::RemoveAllEvents();
    ZTK3CameraEventCameraClass::PushEvent(subject->GetRef(), ZTK3CameraEventCameraClass::kEventDeadBody);
    ASSERT_GT(ZTK3CameraEventCameraClass::Count(), 0);
    // Lets MissionCompleted2 run the real base, which otherwise is only counted. It is set back
    // right after the call.
    m_pLevel->m_bAccount = true;
    m_pLevel->MissionCompleted2();
    m_pLevel->m_bAccount = false;
    EXPECT_EQ(m_pLevel->m_iCompleted2, 1);
    EXPECT_EQ(ZTK3CameraEventCameraClass::Count(), 0);
    EXPECT_EQ(pad->m_iStops, 1);
    // The global pointer is put back before the input system is deleted, so it never points at
    // freed memory.
    SysInput::instance = before;
    HostDelete(input);
}

TEST_F(LevelControlCounts, FadesAndTheDeathDelayRunOnTheGameClock)
{
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    linking.Init(1, "Agent", true);
    // M00 starts without a fade, with the HUD on. Another level starts in fade state 1 with the
    // blend at 1 and the HUD off until the fade is over.
    for (const char* level : {"M00", "M03"}) {
        linking.SetCurrentLevel(level);
        m_pOsd->DrawOSD(true, false, false);
        m_pLevel->PostInit2();
        const bool m00 = std::string(level) == "M00";
        EXPECT_EQ(m_pLevel->m_eFadeState, m00 ? 0 : 1) << level;
        EXPECT_EQ(m_pLevel->m_fFadeBlend, m00 ? 0.0f : 1.0f) << level;
        EXPECT_EQ(m_pOsd->m_bDrawOSD, m00) << level << ": the HUD waits for the fade";
        // Nine frames of 128 ticks are 1152 ticks, 1.125 s, just more than the fade of one second.
        for (int frame = 0; frame < 9; ++frame) {
            Step(128);
            m_pLevel->FrameUpdate();
        }
        EXPECT_EQ(m_pLevel->m_eFadeState, 0) << level;
        EXPECT_TRUE(m_pOsd->m_bDrawOSD) << level << ": shown after 1 s";
    }

    // Time multiplier 0.5: the failure comes 3.5 s of game time after the death, not before.
    m_pSys->m_fTimeMultiplier = 0.5f;
    m_pLevel->m_fPlayerDeathTime = float(m_pSys->m_FrameTime.secs) / 1024.0f;
    Step(3584);
    m_pLevel->FrameUpdate();
    EXPECT_EQ(m_pLevel->m_iFailed, 0) << "exactly 3.5 s: not yet";
    Step(1);
    m_pLevel->FrameUpdate();
    EXPECT_EQ(m_pLevel->m_iFailed, 1);
    // A time of 0 means that no death is pending. Clearing it is what makes the frame after this
    // one leave the count of failures at 1.
    EXPECT_EQ(m_pLevel->m_fPlayerDeathTime, 0.0f);
    EXPECT_STREQ(m_pLevel->m_szFailedReason, "AllLevels/Interface/MissionFailed/TeskerDied");
    m_pLevel->FrameUpdate();
    EXPECT_EQ(m_pLevel->m_iFailed, 1) << "once";
    m_pSys->m_fTimeMultiplier = 1.0f;

    // A movie that ended 0.4 s ago: accounted at once, the stamp taken; an older one fades.
    m_pSys->m_SystemTime.secs = 100000;
    // 409 ticks are 0.399 s and the 600 further down 0.586 s. The first counts as a movie that has
    // just ended and needs no fade, the second as too old.
    MovieSetLastEndTime(100000 - 409);
    m_pLevel->MissionCompleted();
    EXPECT_EQ(m_pLevel->m_iCompleted2, 1);
    // The stamp is used up by the call, so the same movie cannot spare a second mission end its
    // fade.
    EXPECT_EQ(MovieLastEndTime(), 0);
    EXPECT_EQ(m_pLevel->m_eFadeState, 0);
    MovieSetLastEndTime(100000 - 600);
    m_pLevel->MissionCompleted();
    EXPECT_EQ(m_pLevel->m_iCompleted2, 1);
    EXPECT_EQ(m_pLevel->m_eFadeState, 2);
    // Seven frames of 128 ticks are 896 of the 1024 that a second has; the eighth completes the
    // fade and with it the mission.
    for (int frame = 0; frame < 7; ++frame) {
        Step(128);
        m_pLevel->FrameUpdate();
    }
    EXPECT_EQ(m_pLevel->m_iCompleted2, 1) << "7/8 s in";
    Step(128);
    m_pLevel->FrameUpdate();
    EXPECT_EQ(m_pLevel->m_iCompleted2, 2) << "the fade in is full after 1 s";
}

// The end fade runs on the game clock, in level 12 on the time-scaled real clock (its ending
// holds the game clock).
TEST_F(LevelControlCounts, TheEndFadeOfLevelTwelveRunsOnScaledRealTime)
{
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    linking.Init(1, "Agent", true);
    for (int level : {12, 3}) {
        linking.SetCurrentLevel(level);
        m_pLevel->m_iCompleted2 = 0;
        m_pLevel->m_eFadeState = 2;
        m_pLevel->m_fFadeBlend = 0.0f;
        // With this delta at 0 a fade on the game clock cannot move, so whatever moves here is
        // driven by real time.
        m_pSys->m_fDeltaFrameTime = 0.0f;   // the game clock held
        m_pSys->m_fRealTimeDelta = 0.25f;
        m_pSys->m_fTimeMultiplier = 2.0f;
        m_pLevel->PostFilterFade();
        // In level 12 one step is 0.25 s of real time times the multiplier 2, so 0.5. The second
        // step brings the blend to 1 and completes the mission; in level 3 it stays at 0.
        EXPECT_EQ(m_pLevel->m_fFadeBlend, level == 12 ? 0.5f : 0.0f) << level;
        m_pLevel->PostFilterFade();
        EXPECT_EQ(m_pLevel->m_iCompleted2, level == 12 ? 1 : 0) << level;
    }
    m_pSys->m_fTimeMultiplier = 1.0f;
}

TEST_F(LevelControlCounts, ContainersGoOnlyIntoTheAllowedBoxesAndTheDeviceComesFromItsTemplate)
{
    auto* t = static_cast<ZTK3ItemTemplateContainer*>(
        m_pRoot->CreateGeom("Container_Rifle_01", ZTK3ItemTemplateContainer::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
    // The model carries the item state; the container is then made from the template and asserted
    // to exist.
    auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
    state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
    state->Init();
    ZItem* container = t->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(container, nullptr);
    auto* box = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Box", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
    // The box stands at x = 100 without rotation. The container is tried at x = 105, inside it,
    // and at x = 50, outside.
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {100, 0, 0};
    box->SetMatPos(m, at);
    ZGEOM* plain = Object(m_pRoot, "NotABox");
    // An entry that is no box primitive allows nothing: with this one alone in the list the
    // container is refused even where the box stands.
    m_pLevel->m_ContainerAllowedBoxes.Add(plain->GetRef());
    const float inside[3] = {105, 0, 0}, outside[3] = {50, 0, 0};
    container->SetPos(inside);
    EXPECT_FALSE(m_pLevel->IsContainerAllowedHere(container->GetRef())) << "no box: nowhere";
    m_pLevel->m_ContainerAllowedBoxes.Add(box->GetRef());
    EXPECT_TRUE(m_pLevel->IsContainerAllowedHere(container->GetRef()));
    container->SetPos(outside);
    EXPECT_FALSE(m_pLevel->IsContainerAllowedHere(container->GetRef()));
    // The rule is for containers only. Any other geom, and reference 0, is allowed, also while the
    // list of boxes would refuse a container.
    EXPECT_TRUE(m_pLevel->IsContainerAllowedHere(plain->GetRef())) << "not a container";
    EXPECT_TRUE(m_pLevel->IsContainerAllowedHere(0));

    // Without a template the result is reference 0 and nothing is made.
    EXPECT_EQ(m_pLevel->CreateSecurityDeviceFromTemplate(), 0u) << "no template";
    m_pLevel->m_rSecurityDeviceTemplate = t->GetRef();
    const unsigned long device = m_pLevel->CreateSecurityDeviceFromTemplate();
    ZGEOM* made = device ? ZGEOM::RefToPtr(device) : nullptr;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsA<ZTK3ItemContainer>());
    // Each call makes a new item from the template, so the device is not the container that
    // already came from it.
    EXPECT_NE(device, container->GetRef());
}

// A render object that only carries the cut-sequence count and the video flag.
class SLevelCountsRender : public ZRender {
public:
    void Flip() override {}
    void DrawMouse(int) override {}
};

TEST_F(LevelControlCounts, TheMusicDucksUnderACutSequenceOrAVideoNotUnderSpeech)
{
    SLevelCountsRender render;
    ZRender* before = m_pSys->m_pRenderList;
    m_pSys->m_pRenderList = &render;
    // Run again now that a renderer is in place, since the frame interval is set on it at this
    // step.
    m_pLevel->Init2();
    EXPECT_EQ(render.m_lMaxFrameInterval, 2u) << "the level start lets the renderer skip up to two frames";
    ZMusicController& music = m_pLevel->GetMusicController();
    // The rows run in order on one controller, so each also tests leaving the state before it.
    // Dialog 3 stands for ducked music and 4 for the normal level. The action music needs a
    // tension of 91: 90.9 is too little.
    const struct {
        uint32_t cuts;
        uint8_t video;
        float tension;
        int dialog;
        bool action;
    } frames[] = {{0, 0, 10.0f, 4, false}, {1, 0, 10.0f, 3, false}, {0, 1, 95.0f, 3, true}, {0, 0, 91.0f, 4, true},
                  {0, 0, 90.9f, 4, false}};
    for (const auto& f : frames) {
        render.m_lCutSequenceCount = f.cuts;
        render.m_bVideo = f.video;
        m_Game.m_fTension = f.tension;
        m_pLevel->FrameUpdate();
        EXPECT_EQ(music.m_bInDialog, f.dialog == 3) << f.cuts << " " << int(f.video);
        // Leaving the action music may be only requested at first, with the mode still set. Such a
        // request counts as no action here.
        EXPECT_EQ(music.GetMode() == ZMusicController::eAction && !music.m_bActionExitRequested, f.action) << f.tension;
    }
    // Without a renderer nothing holds the picture and the level leaves the ducking alone.
    m_pSys->m_pRenderList = nullptr;
    // Puts the controller in the dialog by hand. A frame with a renderer and no cut sequence would
    // end it; without a renderer the state must stay.
    music.EnterDialog(3);
    m_pLevel->FrameUpdate();
    EXPECT_TRUE(music.m_bInDialog) << "no renderer: no EnterDialog(4)";
    m_pSys->m_pRenderList = before;
}

// The music set-up at Init: the controller follows the player, listens for its sounds' start
// and stop, every music sound tells the level control's geom, and the default action music 58
// loops.
TEST_F(LevelControlCounts, InitSetsTheMusicControllerUpForThePlayerAndTheLevel)
{
    kvntest::STestTesker* hero = Player();
    m_Game.m_pTesker = hero;
    ZGEOM* home = Object(m_pRoot, "LevelControlGeom");
    // The level control has to be on a geom, because it is the geom's reference that the music
    // sounds notify.
    m_pLevel->m_pGeom = home;
    ZMusicController& music = m_pLevel->GetMusicController();
    // Init has already run once in SetUp, before there was a player or a geom. The two members are
    // cleared so that their values come from the second Init.
    music.m_rNotifyTarget = 0;
    music.m_pTrackedGeom = nullptr;
    m_pLevel->Init();
    EXPECT_EQ(music.m_pTrackedGeom, static_cast<ZGEOM*>(hero));
    EXPECT_EQ(music.m_rNotifyTarget, home->GetRef());
    EXPECT_NE(music.m_sMsgStarted, 0) << "MSG_SOUNDNOTIFYSTARTED registered";
    EXPECT_NE(music.m_sMsgStopped, 0);
    ASSERT_EQ(music.m_iActionCount, 1);
    // The lowest bit of the flags is the loop.
    EXPECT_EQ(music.m_aActionList[0].m_lFlags & 1u, 1u);

    // With a sound module whose pieces are long enough, the four long pieces get their entry
    // points.
    struct SLongPieces : ZDllSound {
        // A length of 200 s for each piece lies beyond the latest entry point checked here,
        // 171.084 s.
        float GetWaveDuration(int) const override { return 200.0f; }
    } sound;
    ZDllSound* before = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    m_pLevel->Init();
    // Taken out again directly after Init, because the sound module is a local object and the
    // system must not keep a pointer to it.
    m_pSys->m_pSoundModule = before;
    const struct {
        int music, index;
        float at;
    } starts[] = {{57, 0, 5.944f}, {57, 4, 57.553f}, {56, 2, 28.438f}, {55, 3, 83.731f}, {54, 5, 171.084f}, {54, 0, 7.244f}};
    // Compared for exact equality: the offsets are stored as given and not computed, so no
    // tolerance is needed.
    for (const auto& st : starts)
        EXPECT_EQ(music.m_aMusic[st.music].m_afStartOffsets[st.index], st.at) << st.music << " " << st.index;
    // Places without an entry point stay 0, both in a piece that has others and in the action
    // music 58, which has none at its first place.
    EXPECT_EQ(music.m_aMusic[56].m_afStartOffsets[3], 0.0f);
    EXPECT_EQ(music.m_aMusic[58].m_afStartOffsets[0], 0.0f);
}

TEST_F(LevelControlCounts, AnEndedLevelControlsMusicIsNoLongerTheLevelsMusic)
{
    ASSERT_EQ(Audio::GetLevelMusicController(), &m_pLevel->GetMusicController());
    // End takes the level's music away only when it is its own. The second call, with another
    // controller in place, must leave that one alone.
    m_pLevel->End();
    EXPECT_EQ(Audio::GetLevelMusicController(), nullptr);
    // Another level's controller stays.
    ZMusicController other;
    Audio::SetLevelMusicController(&other);
    m_pLevel->End();
    EXPECT_EQ(Audio::GetLevelMusicController(), &other);
    // `other` is a local object, so the global pointer is cleared before it goes.
    Audio::SetLevelMusicController(nullptr);
}

TEST_F(LevelControlCounts, TheStartRebuildsNotorietyFromTheLevelsBefore)
{
    ZLevelLinking& linking = m_Game.m_LevelLinking;
    ZNotorietySystem rules(&linking);
    // Only the first two amounts enter the sum below; none of the levels has bought the new
    // identity, so the -50 has no part in it.
    rules.m_Modifiers.BribeInnocent = -5;
    rules.m_Modifiers.BribePolice = -10;
    rules.m_Modifiers.NewIdentity = -50;
    ZNotorietySystem* before = m_Game.m_pNotorietySystem;
    m_Game.m_pNotorietySystem = &rules;
    for (int difficulty : {0, 1}) {
        linking.Init(difficulty, "Agent", true);
        m_Game.m_iDifficulty = difficulty;
        const uint32_t notoriety[3] = {20, 30, 40};
        // The bribes are bits: 1 takes off the 5 for an innocent, 2 the 10 for the police. Level 0
        // has the first, level 2 the second and level 1 none.
        const uint32_t bribes[3] = {1, 0, 2};
        for (int level = 0; level < 3; ++level) {
            sStatStruct s{};
            s.current_level = uint32_t(level);
            s.notoriety = notoriety[level];
            s.bribes_bought = bribes[level];
            linking.SetCurrentLevel(level);
            linking.SetStatistics(s);
            // The level also has to be marked as completed, as a played level is; storing its
            // statistics alone does not set this bit.
            linking.Active().completed_levels_flags |= 1u << level;
        }
        linking.SetCurrentLevel(3);
        // A wrong value on purpose. It must be replaced by the sum over levels 0 to 2, not added
        // to.
        linking.Active().notoriety = 77;
        m_pLevel->PostInit2();
        // 20 - 5 + 30 + 40 - 10 = 75 at difficulty 1. At difficulty 0 notoriety is not used, so it
        // is 0 and nothing is shown.
        EXPECT_EQ(linking.GetNotoriety(), difficulty == 0 ? 0 : 20 - 5 + 30 + 40 - 10) << difficulty;
        EXPECT_EQ(m_pLevel->m_bShowNotoriety, difficulty > 0);
    }
    // A restore keeps the saved counts and shows nothing again.
    m_pLevel->m_iCustomWeaponsBrought = 4;
    m_pLevel->m_bShowNotoriety = false;
    // The flag says that a saved game is being restored. The start then leaves the count of
    // brought weapons at 4, does not ask for the notoriety display and begins no fade.
    m_pDb->m_bRestoringGame = true;
    m_pLevel->PostInit2();
    m_pDb->m_bRestoringGame = false;
    EXPECT_EQ(m_pLevel->m_iCustomWeaponsBrought, 4u);
    EXPECT_FALSE(m_pLevel->m_bShowNotoriety);
    EXPECT_EQ(m_pLevel->m_eFadeState, 0);
    m_Game.m_pNotorietySystem = before;
}

TEST_F(LevelControlCounts, StartItemsJoinTheInventoryAndTheFirstLargeWeaponTheRightHand)
{
    kvntest::STestTesker* hero = Player();
    // The hero needs his movements and both initialisation steps before items can be put into his
    // inventory and his hand.
    hero->CreateMovements();
    hero->ClassInit2();
    hero->PostClassInit();
    m_Game.m_pTesker = hero;
    m_Game.m_LevelLinking.Init(1, "Agent", true);
    m_Game.m_LevelLinking.SetCurrentLevel("M03");
    // A template that makes items: its model carries the item state.
    auto makes = [](ZItemTemplate* t, ITEMSIZE size) {
        t->SetItemHands(IH_ONEHANDED);
        t->m_eItemSize = size;
        auto* state = static_cast<ZItemState*>(t->CreateGeom("Model", kvntest::STestGeom::kClass, false)->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL;
        state->Init();
        return t;
    };
    ZItemTemplate* rifle = makes(WeaponTemplate("Gun_Albino_01", ETK3ItemType(20)), ITEMSIZE_LARGE);
    ZItemTemplate* key = makes(static_cast<ZTK3ItemTemplate*>(m_pRoot->CreateGeom("Item_KeyBoat_01", ZTK3ItemTemplate::kClass, false)), ITEMSIZE_SMALL);
    key->m_pBaseGeom->MakeInactive();
    ZItemTemplate* shotgun = makes(WeaponTemplate("Rifle_Airrifle_01_unused", ETK3ItemType(21)), ITEMSIZE_LARGE);
    // The order is the order of giving. The rifle comes before the shotgun and both are large, so
    // the rifle must end up in the hand and the shotgun only in the inventory.
    for (ZItemTemplate* t : {rifle, key, shotgun})
        m_pLevel->m_StartItems.Add(REF(t->GetRef()));
    m_pLevel->PostInit2();
    ASSERT_NE(hero->InventoryList(), nullptr);
    EXPECT_EQ(hero->InventoryList()->Count(), 3);
    ZItem* first = hero->GetItemInInventory(ETK3ItemType(20));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(hero->GetItemInInventory(ETK3ItemType(21)), nullptr);
    EXPECT_EQ(hero->GetRHandItem(), first) << "only the first large weapon is taken into the hand";
    EXPECT_EQ(m_pOsd->m_iGetItemKind, 20) << "shown by the kind its template is named after";

    // A restored game keeps what the save brought: nothing is given again.
    m_pDb->m_bRestoringGame = true;
    // The same call that gave the items above. With the flag set the inventory stays at three and
    // the hand keeps its weapon, where a second giving would make six.
    m_pLevel->PostInit2();
    m_pDb->m_bRestoringGame = false;
    EXPECT_EQ(hero->InventoryList()->Count(), 3);
    EXPECT_EQ(hero->GetRHandItem(), first);
}

}  // namespace
