// The tutorial level control's messages and game hooks: which texts each trigger, death,
// pick-up and action shows, the testers' and the chemist's counts and the weapon bonuses.
#include "game/campaign/tk3levelcontrolm00.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

using C = ZTK3LevelControlM00;
using EMusic = ZMusicController::EType;
using MC = ZMusicController;
using LevelMission::NameHas;

// Each resolver turns a message name into the numeric id that Command compares with msg. The
// string is the contract with whoever sends the message, so renaming the variable is harmless
// while changing the string cuts its branch off.
ZMessageResolver s_msgM00ExplodeBomb("tk3explodebomb");
ZMessageResolver s_msgM00CokeGuardUnconscious("m00_cokeguardunconscious");
ZMessageResolver s_msgM00CokeGuardWakeup("m00_cokeguardwakeup");
ZMessageResolver s_msgM00KillTargetHint("m00_killtargethint");
ZMessageResolver s_msgM00SwapLawyerModel("m00_swaplawyermodel");
ZMessageResolver s_msgM00ShowDropCrateTip("m00_showdropcratetip");
ZMessageResolver s_msgM00SkipSecretaryHint("m00_skipsecretaryhint");
ZMessageResolver s_msgM00SkipHumanShieldHint("m00_skiphumanshieldhint");
ZMessageResolver s_msgM00ResetGasoline("m00_resetgasolineandburnemitters");
ZMessageResolver s_msgM00TesterOverRail("m00_testeroverrail");
ZMessageResolver s_msgM00ActivateRecursive("m00_sendacticaterecursive");
ZMessageResolver s_msgM00ItemWatch("m00_itemwatch");
ZMessageResolver s_msgM00BurnLawyer("evm00_burnlawyer");
ZMessageResolver s_msgM00KnockKnock("m00_knockknock");
ZMessageResolver s_msgM00OfficeDialogEnded("m00_officedialogended");
ZMessageResolver s_msgM00PsychoBobUnconscious("m00_psychobobunconscious");
ZMessageResolver s_msgM00BreakUtilBox("breakutilbox");
ZMessageResolver s_msgM00UtilBoxRepaired("utilboxrepaired");

// Gives null when there is no game data, when it is of another type or when no player is set,
// since dynamic_cast of a null pointer is null too. Callers test the result before they use it.
ZTesker3* M00Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

// An absent player, outfit or name becomes the empty string, so callers can hand the result
// straight to strstr, which must not get null.
const char* M00Disguise()
{
    ZTesker3* player = M00Player();
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    return name ? name : "";
}

// Message data starts with an 8-byte ref. It is copied out with memcpy, so the pointer needs no
// particular alignment; null data gives ref 0. Any non-null data must hold at least 8 readable
// bytes.
unsigned long SenderRef(const void* data)
{
    uint64_t ref = 0;
    if (data)
        std::memcpy(&ref, data, sizeof ref);
    return static_cast<unsigned long>(ref);
}

// Queues one music event with the settings shared by the hooks below, so that they differ in the
// track number alone.
void Event(MC& music, int id)
{
    music.AddToPlayList(MC::eEvent, EMusic(id), 0, 0, 2, 0);
}

}  // namespace

// Both the unconscious message and CharacterKilled come here, so the flag per tester keeps one man
// from counting twice: knocked out and then killed, he adds 1, not 2. The wake-up branch of
// Command reverses this step. Any other group name changes nothing.
void ZTK3LevelControlM00::TesterOut(const char* group)
{
    bool* out = std::strcmp(group, "Tester01") == 0 ? &m_bTester01Out
                : std::strcmp(group, "Tester02") == 0 ? &m_bTester02Out
                                                       : nullptr;
    if (out && !*out) {
        *out = true;
        ++m_pTutorialState->m_iTestersOut;
    }
}

// Runs when PsychoBob is knocked out and again when he is killed, so it may run twice for one man.
// It records whether the player had a weapon at that moment, which later decides the hints in
// OnTeskerPickupWeapon and OnTeskerPutWeaponRightHandItem.
void ZTK3LevelControlM00::PsychoBobDown()
{
    ZTesker3* player = M00Player();
    // A missing player counts as unarmed.
    const bool unarmed = !(player && player->IsAnyWeaponInInventory(true));
    m_pTutorialState->m_bUnarmedAtBob = unarmed ? 1 : 0;
    // The pick-up case needs both an unarmed player and a Bob who still had his weapon. After
    // OnTeskerDisarmNPC has cleared m_bBobArmed, the climbing case is chosen even for an unarmed
    // player.
    if (m_pTutorialState->m_bBobArmed && unarmed)
        CasePickup(false);
    else
        CaseClimb(false);
}

// Compares msg with the known ids, then passes it on to the base class at the end. The lawyer's
// burning and the gate cutscene return early, so the base never sees those two; id 0 goes to the
// base alone.
int ZTK3LevelControlM00::Command(unsigned short msg, void* data)
{
    // Before Init the block's ids are 0: no id 0 is one of ours.
    if (msg == 0) {
        ZTK3LevelControl::Command(msg, data);
        return 0;
    }
    STutorialState& s = *m_pTutorialState;
    if (msg == s_msgM00BurnLawyer.Id()) {
        const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
        m_bLawyerBurning = true;
        // The frame time counts 1024 units to the second, so the waves end 18 and 30 seconds from
        // now: 18432 / 1024 = 18 and 30720 / 1024 = 30. With now at 10240 the two fields become
        // 28.0 and 40.0.
        m_fBurnWaveOneEnd = float(now + 18432) / 1024.0f;
        m_fBurnWaveTwoEnd = float(now + 30720) / 1024.0f;
        return 0;
    }
    if (msg == s.m_aMsgIds[4]) {
        // "GateCutsceneFinished": the player stands at the gate's exit point (moved as a player
        // is, his group and his tracker node with him).
        ZGEOM* exit = LevelMission::Geom(m_rGateExitPoint);
        if (ZTesker3* player = M00Player(); exit && player) {
            float m[9], p[3];
            exit->GetRootTM(m, p);
            player->MoveToMatPos(m, p);
        }
        return 0;
    }
    // Two messages share this branch, and the sender's name picks the texts. The named cases come
    // first because they need more than one text or a condition; every other "Tut#" sender falls
    // through to the general case at the end. Only that last case tells the two messages apart.
    if (msg == s.m_aMsgIds[0] || msg == s.m_aMsgIds[1]) {
        const char* name = LevelMission::Name(SenderRef(data));
        if (NameHas(name, "Tut#H12_Jump")) {
            for (const char* h : {"H13_PickUpPistol", "H14_HolsterThePistol", "H07_Climb", "H12_Jump"})
                Hint(h);
        } else if (NameHas(name, "Tut#H15_WalkAtrium")) {
            Tutorial("15_DragBody", true);
            Hint("H15_WalkAtrium");
        } else if (NameHas(name, "Tut#H16_PlaceGun")) {
            if (std::strstr(M00Disguise(), "Chemist"))
                Hint("H16_PlaceGun");
        } else if (NameHas(name, "Tut#H20_PutDownCrate")) {
            // A crate with an owner is being carried, so the put-down hint alone is enough.
            // Without an owner, or when m_pCrate is no ZItem, the whole run of hints from the gun
            // to the elevator goes out in order.
            auto* crate = dynamic_cast<ZItem*>(m_pCrate);
            if (crate && crate->GetItemOwner())
                Hint("H20_PutDownCrate");
            else
                for (const char* h : {"H17_RetriveGun", "H18_PickupCrate", "H19_EnterGuardedDoor", "H20_PutDownCrate",
                                      "H21_GoToTopOfElevator"})
                    Hint(h);
        } else if (NameHas(name, "Tut#H23_CutPower")) {
            Hint("H17_RetriveGun");
            Tutorial("23_RetrieveConcealedWeapon", true);
            Hint("H21_GoToTopOfElevator");
            Hint("H23_CutPower");
        } else if (NameHas(name, "Tut#H36_KillSwingKing")) {
            Hint("H35_EnterOffice");
            Hint("H36_KillSwingKing");
            Tutorial("40_PoisonBeverage", true);
        } else if (NameHas(name, "Tut#H34_PoisonBottle_LEVELCONTROL_HACK")) {
            Hint("H34_PoisonBottle");
            Tutorial("40_PoisonBeverage");
        } else if (NameHas(name, "Tut#H53_CheckPhotoHACK")) {
            Hint("H53_CheckPhotoInventory");
            Tutorial("62_Inventory");
            // Arms a hint that is shown later, when OnTeskerCloseInventory runs.
            s.m_bShopHintPending = 1;
        } else if (NameHas(name, "Tut#HVestro_ClimbDrainPipe")) {
            Hint("H30_GetOutside");
            Hint("HVestro_ClimbDrainPipe");
        } else if (NameHas(name, "Tut#H41_Escape")) {
            // The same choice is made when the bomb explodes. Noting that the target-alive hint
            // was shown makes CharacterKilled answer the target's later death with the escape hint
            // instead of the window hint.
            if (m_bTargetKilled) {
                Hint("H41_Escape");
            } else {
                Hint("H56_TargetStillAlive");
                s.m_bTargetHintShown = 1;
            }
        } else if (NameHas(name, "Tut#H01_GetToPier")) {
            if (!WasShown("H01_GetToPier"))
                m_bShowPierHint = true;
        } else if (const char* marker = SDL_strcasestr(name, "Tut#")) {
            // Adding 4 skips "Tut#", so a sender named "Box_Tut#H05_Door" asks for "H05_Door". The
            // search ignores case and accepts the marker anywhere in the name. The second argument
            // is true for the first of the two messages and false for the other.
            DisplayTutorial(marker + 4, msg == s.m_aMsgIds[0], false);
        }
    } else if (msg == s_msgM00ExplodeBomb.Id()) {
        if (m_bTargetKilled) {
            Hint("H41_Escape");
        } else {
            Hint("H56_TargetStillAlive");
            s.m_bTargetHintShown = 1;
        }
    } else if (msg == s_msgM00CokeGuardUnconscious.Id()) {
        const char* group = LevelMission::ParentName(SenderRef(data));
        TesterOut(group);
        if (std::strcmp(group, "Chemist") == 0) {
            Hint("H52_Take_Chemist_Keycard");
            Tutorial("19_ChangeClothes");
        }
        // TesterOut has already updated the count, so the knock-out of the second tester itself
        // starts the chemist's countdown. CharacterKilled sends the same message when the second
        // one is killed, which lets a knock-out and a kill add up.
        if (s.m_iTestersOut >= 2) {
            LevelMission::Send(m_pGeom, m_rChemist, "M00_ChemistEnterRoomCountDown");
            CaseHideBodies(false);
        }
    } else if (msg == s_msgM00CokeGuardWakeup.Id()) {
        const char* group = LevelMission::ParentName(SenderRef(data));
        bool* out = std::strcmp(group, "Tester01") == 0 ? &m_bTester01Out
                    : std::strcmp(group, "Tester02") == 0 ? &m_bTester02Out
                                                           : nullptr;
        // Only a tester who is marked as out is taken off, so the count stays equal to the number
        // of set flags and cannot fall below what TesterOut added.
        if (out && *out) {
            *out = false;
            --s.m_iTestersOut;
        }
    } else if (msg == s_msgM00KillTargetHint.Id()) {
        Hint("H51_Kill_Swing_King");
    } else if (msg == s_msgM00SwapLawyerModel.Id()) {
        // The pending flag is cleared before the lookups, so a repeated message does not swap the
        // mesh again. If the lawyer or the burnt model cannot be found, the request is still used
        // up.
        if (m_bLawyerModelPending) {
            m_bLawyerModelPending = false;
            auto* lawyer = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(m_rLawyer));
            if (ZGEOM* model = LevelMission::Geom(m_rLawyerBurntModel); lawyer && model)
                lawyer->ChangeMesh(model);
        }
    } else if (msg == s_msgM00ShowDropCrateTip.Id()) {
        m_bCrateTipEnabled = true;
    } else if (msg == s_msgM00SkipSecretaryHint.Id()) {
        for (const char* h : {"H50_HideInCloset2", "H34_PoisonBottle", "H35_EnterOffice"})
            Hint(h);
    } else if (msg == s_msgM00SkipHumanShieldHint.Id()) {
        Tutorial("30_ReleaseHumanShield");
        Hint("H27_ClearTheRoom");
    } else if (msg == s_msgM00ResetGasoline.Id()) {
        ResetGasolineAndBurnEmitters();
    } else if (msg == s_msgM00TesterOverRail.Id()) {
        // This branch stops adding at 100, the value that OnTeskerHideInCloset tests for.
        if (s.m_iTesterBodies != 100)
            ++s.m_iTesterBodies;
    } else if (msg == s_msgM00ActivateRecursive.Id()) {
        m_bGasolineEmitterActive = true;
    } else if (msg == s_msgM00ItemWatch.Id() && data) {
        // A ref in an 8-byte slot, then the event.
        int32_t event = 0;
        std::memcpy(&event, static_cast<const char*>(data) + 8, sizeof event);
        ZGEOM* sender = LevelMission::Geom(SenderRef(data));
        auto* container = dynamic_cast<ZTK3ItemContainer*>(sender);
        if (container && NameHas(sender->GetName(), "Container_CrateBakingSoda")) {
            // Event 1 on a full crate leads to the texts about getting the gun back, and on a
            // crate that is not full to the elevator hint. Both wait until m_bCrateTipEnabled is
            // set by its own message; event 0 does not.
            if (event == 1) {
                if (container->IsContainerFull()) {
                    if (m_bCrateTipEnabled) {
                        Hint("H17_RetriveGun");
                        Tutorial("23_RetrieveConcealedWeapon");
                    }
                } else if (m_bCrateTipEnabled) {
                    Hint("H21_GoToTopOfElevator");
                }
            } else if (event == 0) {
                Hint("H19_EnterGuardedDoor");
            }
        }
    } else if (msg == s_msgM00KnockKnock.Id()) {
        Hint("H10_TakeOutTheChemist");
    } else if (msg == s_msgM00OfficeDialogEnded.Id()) {
        Hint("H33_PushGuard");
        Tutorial("38_Push");
    } else if (msg == s_msgM00PsychoBobUnconscious.Id()) {
        PsychoBobDown();
    }
    // Stands outside the chain above, so it is tested for every message that has not returned
    // early, whichever branch ran before.
    if (msg == s.m_aMsgIds[5]) {
        // "IntroCutFinished": the briefing opens, unless a failed load already showed its menu.
        auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
        if (game && game->m_pOSD && !game->m_bLoadFailedInFirstLevel)
            game->m_pOSD->ForceBriefing();
    }
    ZTK3LevelControl::Command(msg, data);
    return 0;
}

// The base class handles the death first. The actor is then recognised by the exact name of its
// parent group, not by its own name, so renaming a group in the scene switches its branch off.
void ZTK3LevelControlM00::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    STutorialState& s = *m_pTutorialState;
    const char* group = LevelMission::ParentName(actor);
    if (std::strcmp(group, "Tester01") == 0 || std::strcmp(group, "Tester02") == 0) {
        TesterOut(group);
        if (s.m_iTestersOut >= 2) {
            LevelMission::Send(m_pGeom, m_rChemist, "M00_ChemistEnterRoomCountDown");
            Tutorial("15_DragBody");
            Hint("H09_HideTheBodies");
        }
    } else if (!std::strcmp(group, "RooftopSniper_01") || !std::strcmp(group, "RooftopSniper_02") ||
               !std::strcmp(group, "OutsidePatrol")) {
        // The two snipers and the patrol share one count, so it takes three kills among these
        // groups, in any order, to bring the hint. Further kills ask for it again.
        if (++s.m_iOutsideKills >= 3)
            Hint("H30_GetOutside");
    } else if (!std::strcmp(group, "PsychoBob")) {
        s.m_bBobDead = 1;
        PsychoBobDown();
    } else if (!std::strcmp(group, "Chemist_01")) {
        Hint("H52_Take_Chemist_Keycard");
        Tutorial("19_ChangeClothes");
        // If the player already wears the chemist's outfit, track 11 is queued now. If not, the
        // flag set below lets DisguiseUsed queue it later, provided it has not been played by
        // then.
        if (std::strstr(M00Disguise(), "Chemist_01"))
            Event(m_MusicController, 11);
        s.m_bChemistDead = 1;
    } else if (!std::strcmp(group, "MrSwingKing_01")) {
        m_bTargetKilled = true;
        for (const char* h : {"H36_KillSwingKing", "H35_EnterOffice", "H51_Kill_Swing_King"})
            Hint(h);
        // Set when the player was told that the target was still alive, at the exit trigger or
        // after the bomb. He is then sent on to escape rather than to the window.
        if (s.m_bTargetHintShown) {
            Hint("H41_Escape");
        } else {
            Hint("H37_ClimbOutWindow");
            Tutorial("43_ClimbWindow");
        }
        Event(m_MusicController, 53);
    } else if (!std::strcmp(group, "GangsterInElevator")) {
        Hint("H57_JumpDown");
    } else if (!std::strcmp(group, "Secretary_01")) {
        for (const char* h : {"H50_HideInCloset2", "H34_PoisonBottle", "H35_EnterOffice"})
            Hint(h);
    }
}

// Counts drops of the two testers' bodies, except for drops of kind 4. The count is per drop, so
// the same body dropped twice adds 2.
void ZTK3LevelControlM00::TeskerDropDeadBody(unsigned long ref, int how)
{
    if (how == 4)
        return;
    const char* group = LevelMission::ParentName(ref);
    if (!std::strcmp(group, "Tester01") || !std::strcmp(group, "Tester02"))
        ++m_pTutorialState->m_iTesterBodies;
}

// Gives a bonus once. The flag is passed by reference and cleared before the ammunition is handed
// out, so the bonus is spent even when AddSomeAmmo finds no weapon, ammunition type or player.
void ZTK3LevelControlM00::BonusAmmo(uint8_t& pending, ZItem* item, int count)
{
    if (!pending)
        return;
    pending = 0;
    AddSomeAmmo(item, count);
}

// Finds the weapon's ammunition type and sets the projectiles to count. If the player already
// carries that type, the carried item is changed and nothing is created; otherwise a new item is
// made and sent to his inventory.
void ZTK3LevelControlM00::AddSomeAmmo(ZItem* item, int count)
{
    auto* weapon = dynamic_cast<ZItemWeapon*>(item);
    ZItemTemplateAmmo* ammo = weapon ? weapon->GetAmmoTemplate() : nullptr;
    ZTesker3* player = M00Player();
    if (!ammo || !player)
        return;
    if (ZTK3ItemAmmo* carried = player->GetInventoryAmmo(ammo)) {
        static_cast<ZItemAmmo*>(carried)->SetNrProjectiles(count);
        return;
    }
    // The new item needs a group to be created under: the picked-up item itself if it is one,
    // otherwise the item's parent. With neither, nothing is made and the function ends without
    // effect.
    ZGROUP* under = dynamic_cast<ZGROUP*>(item);
    if (!under)
        under = dynamic_cast<ZGROUP*>(item->ParentGroup());
    ZItem* made = under ? ammo->CreateItem(under, 0x4954454Du, false, false) : nullptr;
    auto* rounds = dynamic_cast<ZItemAmmo*>(made);
    if (!rounds)
        return;
    // The count is set before the message goes out, so the item already holds its rounds when the
    // player is told to add it.
    rounds->SetNrProjectiles(count);
    uint64_t ref = made->GetRef();
    LevelMission::Send(m_pGeom, player->GetRef(), ZTK3Actor::m_msgAddItemToInventory.Id(), &ref);
    made->Hide(true);
}

// The first matching name wins, so the order of the tests matters wherever one name contains
// another. "Item_BombRemote" contains "Item_Bomb", so the remote is tested first; the other way
// round it would be taken for the bomb.
void ZTK3LevelControlM00::TeskerPickupItem(ZItem* item)
{
    if (!item)
        return;
    STutorialState& s = *m_pTutorialState;
    const char* name = item->GetName();
    MC& music = m_MusicController;
    if (NameHas(name, "KnifeThrowing_TestRoom")) {
        Tutorial("18_ThrowObject");
    } else if (NameHas(name, "Shotgun")) {
        BonusAmmo(s.m_bShotgunBonus, item, 20);
        Tutorial("09_CrouchDoor");
    } else if (NameHas(name, "PissingGangstersWeapon")) {
        BonusAmmo(s.m_bGangsterBonus, item, 30);
    } else if (NameHas(name, "SecretPowerUpGun")) {
        BonusAmmo(s.m_bSecretGunBonus, item, 666);
    } else if (NameHas(name, "Item_Syringe_Poison")) {
        Hint("H55_WalkUpstairs");
    } else if (NameHas(name, "Container_SniperCase")) {
        Tutorial("33_AssembleSniper");
        Hint("H46_UnpackSniperRifle");
        // Track 28 is chosen only while music is playing and 28 has never been played; in every
        // other case it is track 14.
        Event(music, music.m_bMusicPlaying && music.TimesPlayed(EMusic(28)) == 0 ? 28 : 14);
    } else if (NameHas(name, "BaseballBat") || NameHas(name, "FireExtinguisher") || NameHas(name, "UltraSecretHammer")) {
        Tutorial("42_ItemsKill");
    } else if (NameHas(name, "Item_BombRemote")) {
        s.m_bBombRemote = 1;
    } else if (NameHas(name, "Item_Bomb")) {
        s.m_bBomb = 1;
    } else if (NameHas(name, "Keycard")) {
        // Keycard and disguise may come in either order. Each side sets its own flag and then
        // tests the other's, here and in DisguiseUsed, so the atrium hint comes with whichever is
        // second.
        m_bHasKeycard = true;
        if (m_bInChemistDisguise)
            Hint("H11_EnterAtrium");
    }
    // Tested after every pick-up rather than inside one branch, so bomb and remote can be found in
    // either order.
    if (s.m_bBomb && s.m_bBombRemote) {
        Hint("H58_CheckMap");
        Tutorial("49_CheckMap");
    }
}

void ZTK3LevelControlM00::DisguiseUsed(unsigned long ref)
{
    ZTK3LevelControl::DisguiseUsed(ref);
    if (!NameHas(LevelMission::Name(ref), "TKAS_Chemist_01"))
        return;
    m_bInChemistDisguise = true;
    if (m_bHasKeycard)
        Hint("H11_EnterAtrium");
    // Catches up on the track that CharacterKilled could not queue because the chemist died before
    // the player wore his clothes. The play count keeps it from being queued again once it has
    // been heard.
    if (m_pTutorialState->m_bChemistDead && m_MusicController.TimesPlayed(EMusic(11)) == 0)
        Event(m_MusicController, 11);
}

// Putting on a chemist's clothes unlocks both doors. A null disguise reaches the base class but
// opens nothing.
void ZTK3LevelControlM00::OnTeskerChangeClothes(ZTK3TkAs* disguise, ZGEOM* geom)
{
    ZTK3LevelControl::OnTeskerChangeClothes(disguise, geom);
    if (disguise && NameHas(disguise->GetName(), "chemist")) {
        LevelMission::Send(m_pGeom, m_rChemistDoorA, "MSG_UNLOCKDOOR");
        LevelMission::Send(m_pGeom, m_rChemistDoorB, "MSG_UNLOCKDOOR");
    }
}

// Sends the chemist in at once, in place of the countdown message used elsewhere, but only while
// the body count is exactly 100.
void ZTK3LevelControlM00::OnTeskerHideInCloset(ZGEOM* /*closet*/)
{
    if (m_pTutorialState->m_iTesterBodies != 100)
        return;
    Hint("H10_TakeOutTheChemist");
    LevelMission::Send(m_pGeom, m_rChemist, "M00_EnterRoom");
}

// Switches the box's target off and reports the break to the level control's own object, with the
// box's ref as data, or 0 if there is no box. OnUtilBoxRepaired is the counterpart that switches
// the target on again.
void ZTK3LevelControlM00::OnTeskerBreakUtilBox(ZGEOM* box)
{
    int32_t off = 0;
    LevelMission::Send(m_pGeom, m_rUtilBoxTarget, "SetActive", &off);
    Hint("H24_DrugFactory");
    uint64_t ref = box ? box->GetRef() : 0;
    if (m_pGeom)
        LevelMission::Send(m_pGeom, m_pGeom->GetRef(), s_msgM00BreakUtilBox.Id(), &ref);
    Event(m_MusicController, 53);
}

void ZTK3LevelControlM00::OnUtilBoxRepaired(ZGEOM* box)
{
    int32_t on = 1;
    LevelMission::Send(m_pGeom, m_rUtilBoxTarget, "SetActive", &on);
    uint64_t ref = box ? box->GetRef() : 0;
    if (m_pGeom)
        LevelMission::Send(m_pGeom, m_pGeom->GetRef(), s_msgM00UtilBoxRepaired.Id(), &ref);
}

// The item is not used, which is why OnTeskerDisarmNPC can pass null. The choice rests on what
// PsychoBobDown recorded: a player who was unarmed then is told about holstering first, any other
// gets the climbing texts once Bob is dead.
void ZTK3LevelControlM00::OnTeskerPickupWeapon(ZItem* /*item*/)
{
    if (m_pTutorialState->m_bUnarmedAtBob) {
        Tutorial("53_HolsterWeapon");
        Hint("H14_HolsterThePistol");
    } else if (m_pTutorialState->m_bBobDead) {
        Tutorial("12_Climb");
        Hint("H07_Climb");
    }
}

void ZTK3LevelControlM00::OnTeskerPickupItem(ZItem* item)
{
    OnTeskerPickupWeapon(item);
}

void ZTK3LevelControlM00::OnTeskerDisarmNPC(ZTK3Actor* actor)
{
    OnTeskerPickupWeapon(nullptr);
    if (actor && NameHas(LevelMission::ParentName(actor->GetRef()), "PsychoBob"))
        m_pTutorialState->m_bBobArmed = 0;
}

// Second half of the holster lesson: for a player who was unarmed at Bob, taking an item of type
// 12 in the right hand brings the climbing texts that OnTeskerPickupWeapon held back.
void ZTK3LevelControlM00::OnTeskerPutWeaponRightHandItem(ZItem* item)
{
    auto* pistol = dynamic_cast<ZTK3Item*>(item);
    if (pistol && pistol->GetTK3ItemType() == 12 && m_pTutorialState->m_bUnarmedAtBob) {
        Tutorial("12_Climb");
        Hint("H07_Climb");
    }
}

namespace {

// The baking-soda crate of the elevator's floor.
bool M00IsCrate(ZItemContainer* container)
{
    auto* crate = dynamic_cast<ZTK3ItemContainer*>(container);
    return crate && crate->GetTK3ItemType() == 264;
}

}  // namespace

void ZTK3LevelControlM00::OnTeskerPlaceItemToContainer(ZItemContainer* container, ZItem* /*item*/)
{
    // An owner means that the crate is already carried, so the hint to pick it up would be
    // pointless.
    if (M00IsCrate(container) && container->GetItemOwner() == nullptr)
        Hint("H18_PickupCrate");
}

void ZTK3LevelControlM00::OnTeskerRetrieveItemFromContainer(ZItemContainer* container, ZItem* /*item*/)
{
    if (M00IsCrate(container) && m_bCrateTipEnabled)
        Hint("H21_GoToTopOfElevator");
}

void ZTK3LevelControlM00::OnTeskerTakeHumanShield(ZTK3Actor* actor)
{
    if (actor && NameHas(LevelMission::ParentName(actor->GetRef()), "Pissing")) {
        Tutorial("30_ReleaseHumanShield");
        Hint("H27_ClearTheRoom");
    }
}

void ZTK3LevelControlM00::OnTeskerUnpackSniper()
{
    Tutorial("34_Snipe");
    Hint("H29_Snipe");
}

void ZTK3LevelControlM00::OnTeskerPlacedBomb()
{
    Hint("H40_BlowBomb");
    Tutorial("48_BombController");
}

void ZTK3LevelControlM00::OnTeskerUseSyringeOnItem(ZItem* /*item*/)
{
    Hint("H50_HideInCloset2");
}

// The pending flag is set by the photo trigger in Command. It is cleared here, so closing the
// inventory later shows nothing until that trigger fires again.
void ZTK3LevelControlM00::OnTeskerCloseInventory()
{
    if (!m_pTutorialState->m_bShopHintPending)
        return;
    Hint("H03_EnterTheShop");
    m_pTutorialState->m_bShopHintPending = 0;
}

// Refuses the fibre wire only for actors whose parent group matches "Lawyer"; a null actor gives
// true.
bool ZTK3LevelControlM00::CanTeskerFiberWireTarget(ZTK3Actor* actor)
{
    return !(actor && NameHas(LevelMission::ParentName(actor->GetRef()), "Lawyer"));
}
