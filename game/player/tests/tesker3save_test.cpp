// The player in a saved game: with every member it saves off its default, a save loaded over the
// scene and saved again gives the same bytes, the members come back, and the items of its object
// as a reader written from the stream's layout lists them (tests/fixtures/teskersave.py) are the
// property list and the named fields in the order and of the kinds the format gives. Damaged
// counts and kinds are put right with a line.
#include "game/player/movement/tk3movementprimary.h"
#include "game/player/tests/teskertestsupport.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/zroom.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/player/movement/tk3controlschemes.h"
#include "game/player/easeinout.h"
#include "game/player/timemulteffect.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemweapon.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::TeskerTest;

// The fixture builds a small scene once through Object and Make, and Mark then writes the player's
// members. The tests save the state Mark leaves and read it back, so the kinds and container sizes
// listed by ExpectedProperties and ExpectedNamedFields depend on the values set in Mark.
class TeskerSave : public TeskerTest {
protected:
    // Creates a geom of the class with this key under the root, initialises it and casts it to T.
    // The result is null when creation fails or when the key's class is not a T, so a caller has
    // to check it before use.
    template <class T>
    T* Object(const char* name, unsigned key)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, key, false);
        // Raised as a scene raises its objects, so that a load finds nothing left to add.
        if (geom)
            geom->DoInit();
        return geom ? dynamic_cast<T*>(geom) : nullptr;
    }

    // Every member the player saves gets a value that is not its default.
    void Mark(ZTesker3* h)
    {
        // Runs on the first call alone. A test may call Mark again after a load, and the second
        // call must reuse the same objects: creating them again would put duplicates into the
        // scene and change what is saved.
        if (!m_pGroup) {
            m_pGroup = Group(m_pRoot, "things");
            m_pActor = Make<ZTK3Actor>(3, "escort");
            m_pWeapon = Object<ZTK3ItemWeapon>("pistol", ZTK3ItemWeapon::m_OldClassInfo.m_lKey);
            m_pContainer = Object<ZTK3ItemContainer>("case", ZTK3ItemContainer::m_OldClassInfo.m_lKey);
            m_pBomb = Object<ZTK3ItemBomb>("bomb", ZTK3ItemBomb::m_OldClassInfo.m_lKey);
            m_pEmitter = Object<ZParticleEmitter>("breath", ZParticleEmitter::m_OldClassInfo.m_lKey);
            m_pRoom = Object<ZROOM>("backdrop", ZROOM::m_OldClassInfo.m_lKey);
            m_pTemplate = Object<ZItemTemplateWeapon>("Custom_Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey);
        }
        ZGROUP* group = m_pGroup;
        ZTK3Actor* actor = m_pActor;
        ZTK3ItemWeapon* weapon = m_pWeapon;
        ZTK3ItemContainer* container = m_pContainer;
        ZTK3ItemBomb* bomb = m_pBomb;
        ZParticleEmitter* emitter = m_pEmitter;
        ZROOM* room = m_pRoom;
        ZItemTemplateWeapon* weaponTemplate = m_pTemplate;
        // A null here means that a creation or a cast failed. The check comes before the
        // assignments because some of them would otherwise store null, which could pass for a
        // member that was never set.
        ASSERT_TRUE(actor && weapon && container && bomb && emitter && room && weaponTemplate);

        // From here to the named fields the assignments follow the order of the property list,
        // apart from a few items that are not set. A newly saved property needs a value here and
        // its kind at the matching place in ExpectedProperties.
        h->m_iStatus = 0x820;
        h->m_iLastStatus = 0x20;
        h->m_iLastMovementFlags = 0x19;
        h->m_bForcedScopeMode = true;
        h->m_bSwapItemsPending = true;
        h->m_lVisibility[0] = 0x10000000;
        h->m_lVisibility[1] = 0x2000000;
        h->m_aSentVisibleFlags[0] = 0x10020000;
        h->m_aSentVisibleFlags[1] = 7;
        h->m_fDragPosForcedTime = 1.5f;
        h->m_tNoDamageUntil = TIMETYPE(2048);
        h->m_tSaveOnly = TIMETYPE(11);
        h->m_tCrouchStart = TIMETYPE(12);
        h->m_tLastHitAnim = TIMETYPE(13);
        h->m_tLastActionControlUpdate = TIMETYPE(14);
        h->m_fTurnSpeed = 2.5f;
        h->m_fHealth = 41.0f;
        h->m_fMaxHealth = 90.0f;
        h->m_fAdrenaline = 3.0f;
        h->m_fAdrenalineDelay = 0.25f;
        h->m_bClassInitDone = false;
        h->m_iKnifeStabCounter = 1;
        h->m_iStrangleCount = 4;
        h->m_fDifficultyDamage1 = 0.5f;
        h->m_fDifficultyDamage2 = 0.75f;
        h->m_iDifficultyStartHealth = 80;
        h->m_bHeadHitsCount = true;
        h->m_pCurrentOutfit = group;
        h->m_aAccessories[1] = {};
        // The accessory array is written whole, whatever the count says: three entries of a geom
        // and a bone make the one item with six Int32 in the expected list. The count and the
        // forced third-person counter follow it as the two Char items.
        h->m_aAccessories[1].m_pGeom = group;
        h->m_aAccessories[1].m_iBone = 7;
        h->m_cAccessoryCount = 2;
        h->m_cForcedThirdPerson = 1;
        h->m_pEscort = actor;
        h->m_bAimPending = true;
        h->m_bItemHoldAnims = false;
        h->m_bOneHandReload = true;
        h->m_bReloadStarted = true;
        // The two hands get different objects, so a load that mixed up the right-hand and
        // left-hand records would change the bytes of the next save.
        h->m_RHandWeaponInfo.m_pGround = weapon;
        h->m_LHandWeaponInfo.m_pGround = group;
        h->m_bLastStateBit = true;
        h->m_bVisible = false;
        h->m_bFirstPersonDrawn = true;
        h->m_bCameraModeSwitchAllowed = true;
        h->m_pHumanShieldVictim = actor;
        h->SetCurrentVictim(actor);
        h->m_pDualWeaponsMaster = weapon;
        // The set container is written as a header with its count and then its entries. With a
        // count of 1 that is Container<1> and five Int32: template, right weapon, left weapon,
        // right rounds and left rounds. Another count here would need another list in
        // ExpectedProperties.
        h->m_aDualWeaponSets.m_iCount = 1;
        h->m_aDualWeaponSets.m_aItems[0].m_pTemplate = weaponTemplate;
        h->m_aDualWeaponSets.m_aItems[0].m_pRightWeapon = weapon;
        // Right and left rounds differ, so that exchanging them in a load cannot go unnoticed.
        h->m_aDualWeaponSets.m_aItems[0].m_iRightRounds = 5;
        h->m_aDualWeaponSets.m_aItems[0].m_iLeftRounds = 6;
        h->m_bPackRequest = true;
        h->m_bPackRequestArrived = true;
        h->m_pUnpackRifle = weapon;
        h->m_pUnpackCase = container;
        h->m_bPickupFlag = true;
        // Index 14 is the last of the 15 history entries, so a save or load that stopped short of
        // the end would lose this value.
        h->m_aMovementFlagsHistory[14] = 0x19;
        h->m_aStatusHistory[3] = 0x800;
        h->m_pUnpackSniperAnimSet = group;
        h->m_pPackSniperAnimSet = group;
        h->m_pPackFlightCaseAnimSet = group;
        h->m_pUnpackFlightCaseAnimSet = group;
        h->m_tSoundPulseStart = TIMETYPE(99);
        h->m_fSoundPulsePeriod = 1.25f;
        h->m_bSoundPulseToggle = false;
        h->m_pBreathEmitter = emitter;
        h->m_bInOutsideLocation = true;
        // One bomb gives Container<1> followed by one Int32 in the expected list. The Int32 after
        // that is the place-bomb geom, not a second entry.
        h->m_aCarriedBombs.m_iCount = 1;
        h->m_aCarriedBombs.m_aItems[0] = bomb;
        h->m_pPlaceBombGeom = group;
        h->m_bZoneAllowed = false;
        h->m_bZoneRecheck = true;
        h->m_pToleratedRHandItem = weapon;
        h->m_pToleratedLHandItem = group;
        h->m_pZoneControl = group;
        h->m_pBackdropRoom = room;
        h->m_pChuteControl = group;
        h->m_pBed = group;
        h->m_pCloset = group;
        h->m_vLastNavPosition[2] = 3.0f;
        h->m_bGroupPosFlag = false;
        h->m_pLastTeskerDoor = group;
        h->m_vSmoothedRoot[0] = 1.0f;
        h->m_vAimOffset[1] = -2.0f;
        h->m_fLightLevel = 0.3f;
        h->m_fVisionRangeMultiplier = 0.8f;
        h->m_pPickLockTarget = group;
        h->m_bClothesState = true;
        h->m_bRHandEmptied = true;
        h->m_bLHandEmptied = true;
        h->m_bBloodFirstStep = true;
        h->m_vBloodPosition[1] = 4.0f;
        h->m_tBloodStart = TIMETYPE(55);
        h->m_fBloodDelay = 0.4f;
        h->m_iBloodDropsLeft = 9;
        h->m_fBloodDecalSize = 12.0f;
        h->m_bAboveElevator = true;
        h->m_fSavedMovePoolWeight = 0.6f;
        h->m_pDeathSequenceAnimSet = group;
        h->m_bUseItemLocked = true;
        h->m_bUseItemUnlock = true;
        h->m_vForcedDragPos[0] = 8.0f;
        h->m_bWindowToLedge = true;
        h->m_bTighteningFiberWire = true;
        h->m_bForcedActionFlag = true;
        h->m_bAutoCrouchFiberWire = false;
        h->m_fSaveOnly = 6.5f;
        h->m_eHideWeaponState = 2;
        h->m_eHideWeaponNext = 3;
        h->m_fHideWeaponTime = 0.9f;
        // The named fields.
        h->m_bChangingClothes = h->m_bChangingClothesAllowed = h->m_bSneaking = h->m_bStrangulating = true;
        h->m_bInjecting = h->m_bPunching = h->m_bPushing = h->m_bClimbingHatch = true;
        h->m_fInjectingTime = 0.7f;
        h->m_bLockPicking = h->m_bNightVisionEnabled = h->m_bBinocularsEnabled = true;
        h->m_bFacingEnabled = false;
        h->m_bIsInMotion = h->m_bIsWalking = h->m_bIsRunning = h->m_bIsCrouching = h->m_bIsSneaking = true;
        h->m_bIsCrouchSneaking = h->m_bIsOnLadder = h->m_bIsOnDrainPipe = h->m_bIsOnGuide = true;
        h->m_bForceCrouch = h->m_bDragPosForced = true;
        h->m_eRoomZone = 4;
        h->m_eCustomZone = 16;
        // The four points get the values 1, 2, 3 and 4, so a point loaded into another's place
        // alters the second save. The rail geom is an object pointer and, like the other pointers
        // here, is listed as an Int32.
        h->m_RailInfo.pRailGeom = group;
        h->m_RailInfo.vP1[0] = 1.0f;
        h->m_RailInfo.vP2[1] = 2.0f;
        h->m_RailInfo.vP3[2] = 3.0f;
        h->m_RailInfo.vColiPt[0] = 4.0f;
        // The controls' fields, slow motion and the aim callback.
        h->m_bDisableMovement = 1;
        h->m_fMovementSpeedPrc = 0.5f;
        h->m_bStrafeModeActive = h->m_bNoTurnStrafeMode = h->m_bForceFaceCamera = 1;
        h->m_fTurnToWalkAngle = 0.25f;
        // The five values of the ease are set directly, with the current value 0.4 between off
        // (0.1) and on (0.9). The stream holds them without names, in the order on, off, rate,
        // value, flag.
        h->m_pTurnEase->m_fOnValue = 0.9f;
        h->m_pTurnEase->m_fOffValue = 0.1f;
        h->m_pTurnEase->m_fRate = 2.0f;
        h->m_pTurnEase->m_fValue = 0.4f;
        h->m_pTurnEase->m_bOn = 1;
        h->m_bActive = 0;
        h->m_fCutSeqTime = 3.5f;
        // Listed as a Float32, unlike the slow-motion times further down, which are listed as
        // Int32.
        h->m_ttLastAttackTime = TIMETYPE(1024);
        // The bits are added with OR so that the other flags of the control keep their state. The
        // stream does not hold this word as such: the named fields list a separate Bool for the
        // fire lock, the fire target callback wait and the human shield aim mode.
        h->m_lFlags |= ZTK3WeaponsControl::kFireLock | ZTK3WeaponsControl::kHumanShieldAimModeActive;
        h->m_bDualActionEnabled = true;
        h->m_iNumberOfAmmoClips = 2;
        h->m_iProjectilesInMagazine = 7;
        h->m_iPrevProjectilesInMagazine = 8;
        h->m_iNrAmmoProjectiles = 30;
        h->m_pAimLastTarget = actor;
        h->m_fTargetDistance = 250.0f;
        // Slow motion is saved without names as three multipliers, three times and the active
        // flag. The times are in rising order, and the values differ from one another so that a
        // mix-up on load shows.
        ZTimeMultEffectControl& slow = *h->m_pTimeMultEffect;
        slow.m_fSavedMultiplier = 0.9f;
        slow.m_fTargetMultiplier = 0.01f;
        slow.m_fCurrentMultiplier = 0.5f;
        slow.m_tStart = TIMETYPE(100);
        slow.m_tRampInEnd = TIMETYPE(200);
        slow.m_tEnd = TIMETYPE(300);
        slow.m_bActive = true;
        // The player's own fields hold just one Bool for this, hasAimTargetCallBack, not the
        // function itself. It stands for exactly this callback, so the cast must name
        // ZPlayer::CallBackAimInPosition here and in the comparison after the load.
        h->m_AimTarget.SetCallBack(h, static_cast<ZIKCallBack>(&ZPlayer::CallBackAimInPosition));
    }

    // Also serves as the mark that the scene has been built: while it is null, Mark creates the
    // objects. The pointers are kept for later calls and are not deleted by this class.
    ZGROUP* m_pGroup = nullptr;
    ZTK3Actor* m_pActor = nullptr;
    ZTK3ItemWeapon* m_pWeapon = nullptr;
    ZTK3ItemContainer* m_pContainer = nullptr;
    ZTK3ItemBomb* m_pBomb = nullptr;
    ZParticleEmitter* m_pEmitter = nullptr;
    ZROOM* m_pRoom = nullptr;
    ZItemTemplateWeapon* m_pTemplate = nullptr;
};

// The check has two halves: a sample of members is overwritten and compared by value after the
// load, and the whole state is compared through the bytes of a second save.
TEST_F(TeskerSave, EveryMemberComesBackAndASecondSaveGivesTheSameBytes)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Mark(hero);
    // The game actor the player refers to starts its first program on its first load; one load
    // settles it before the bytes are compared.
    ASSERT_TRUE(LoadScene(SaveScene()));
    // The settling load has run over the player since the first call, so the members are set
    // afresh before the reference bytes are taken.
    Mark(hero);
    const std::string saved = SaveScene();
    ASSERT_FALSE(saved.empty());

    // Some members changed before the load come back; the rest show in the bytes.
    hero->m_fHealth = 60.0f;
    // The hatch flag and the clothes flag are separate fields in the stream. Both are cleared so
    // that restoring one cannot pass for restoring the other.
    hero->m_bClimbingHatch = false;
    hero->m_bChangingClothes = false;
    hero->m_eCustomZone = 0;
    hero->m_pEscort = nullptr;
    // Clearing the count empties the container, so the load has to bring back the count before the
    // entry is in use again.
    hero->m_aDualWeaponSets.m_iCount = 0;
    hero->m_fCutSeqTime = 0.0f;
    hero->m_pTimeMultEffect->m_tEnd = TIMETYPE(0);
    hero->m_pTurnEase->m_fValue = 0.05f;
    hero->m_AimTarget.SetCallBack(hero, nullptr);
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_EQ(hero->m_fHealth, 41.0f);
    EXPECT_TRUE(hero->m_bClimbingHatch) << "the hatch climb and the change of clothes come back apart";
    EXPECT_TRUE(hero->m_bChangingClothes);
    EXPECT_EQ(hero->m_eCustomZone, 16);
    ASSERT_NE(hero->m_pEscort, nullptr);
    // The escort is checked by name, which shows that the saved reference was resolved to the
    // right object in the scene and not merely to some non-null pointer.
    EXPECT_STREQ(hero->m_pEscort->GetName(), "escort");
    EXPECT_EQ(hero->m_aDualWeaponSets.m_iCount, 1);
    EXPECT_EQ(hero->m_aDualWeaponSets.m_aItems[0].m_iLeftRounds, 6);
    EXPECT_EQ(hero->m_fCutSeqTime, 3.5f);
    EXPECT_EQ(hero->m_pTimeMultEffect->m_tEnd.secs, 300);
    EXPECT_EQ(hero->m_pTurnEase->m_fValue, 0.4f);
    EXPECT_TRUE(hero->m_AimTarget.GetCallBack() == static_cast<ZIKCallBack>(&ZPlayer::CallBackAimInPosition));
    // Compared as a plain condition, so a failure prints the message instead of two whole binary
    // saves. Nothing may change the player between the load and this save.
    EXPECT_TRUE(SaveScene() == saved) << "save, load, save: the same bytes";


    // Another aim callback: the save says it is not the player's, and the load leaves the one
    // the aim target's own record brings.
    hero->m_AimTarget.SetCallBack(hero, &ZIKLNKOBJ::CallBackLnkActionTarget);
    const std::string without = SaveScene();
    // Cleared after the save, so that the callback found after the load must have come from the
    // stream and is not left over from the line before it.
    hero->m_AimTarget.SetCallBack(hero, nullptr);
    ASSERT_TRUE(LoadScene(without));
    EXPECT_TRUE(hero->m_AimTarget.GetCallBack() == &ZIKLNKOBJ::CallBackLnkActionTarget);
}

// The kinds of the player's parts of its object, from the format: the property list in member
// order (the weapon records of both hands after the four aim flags), and after the geom's own
// record the named fields, the movement, input, weapons and action controls' fields, slow motion
// and the aim callback.
std::vector<std::string> ExpectedProperties()
{
    // The reader's spelling of an array: its length, then the kinds of all scalars inside it. A
    // vector is thus one item, not three.
    const std::string f3 = "Array<3>[Float32,Float32,Float32]";
    // Builds the kind of the two 15-entry histories. The first pass adds Int32 and the later ones
    // add ,Int32, so there is no comma at the front.
    const std::string i15 = "Array<15>[" + [] {
        std::string s;
        for (int i = 0; i < 15; ++i)
            s += i ? ",Int32" : "Int32";
        return s;
    }() + "]";
    // The order is the order in the stream. The test compares the whole list for equality, so an
    // added, missing or differently typed property fails it.
    std::vector<std::string> unnamed = {
        "Int32", "Int32", "Int32", "Bool", "Int32", "Bool", "Array<2>[Int32,Int32]", "Array<2>[Int32,Int32]",
        "Float32", "Int32", "Int32", "Int32", "Int32", "Int32", "Float32", "Float32", "Float32", "Float32", "Float32",
        "Bool", "Int32", "Int32", "Float32", "Float32", "Int32", "Bool", "Int32",
        "Array<3>[Int32,Int32,Int32,Int32,Int32,Int32]", "Char", "Char", "Int32", "Bool", "Bool", "Bool", "Bool",
        // the right-hand and left-hand weapon records
        "Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "Int32",
        "Bool", "Bool", "Bool", "Bool", "Int32", "Int32", "Int32",
        // one dual-weapon set
        "Container<1>", "Int32", "Int32", "Int32", "Int32", "Int32",
        "Bool", "Bool", "Int32", "Int32", "Bool", i15, i15, "Int32", "Int32", "Int32", "Int32", "Int32", "Float32",
        "Bool", "Int32", "Bool",
        // one carried bomb
        "Container<1>", "Int32", "Int32",
        "Bool", "Bool", "Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "Int32", f3, "Bool", "Int32", f3, f3,
        "Float32", "Float32", "Int32", "Bool", "Bool", "Bool", "Bool", f3, "Int32", "Float32", "Int32", "Float32",
        "Bool", "Float32", "Int32", "Bool", "Bool", f3, "Bool", "Bool", "Bool", "Bool", "Float32", "Int32", "Int32",
        "Float32"};
    std::vector<std::string> out;
    // The reader prints a name and a kind on each line, and a dash where an item has no name:
    // Int32 becomes "- Int32".
    for (const std::string& kind : unnamed)
        out.push_back("- " + kind);
    return out;
}

// Lines of the form name, space, kind, in stream order. The turn ease and slow motion are the
// unnamed stretches inside it. The callback flag must stay last, since the test finds the end of
// this part by that line.
std::vector<std::string> ExpectedNamedFields()
{
    const std::string f3 = "Array<3>[Float32,Float32,Float32]";
    std::vector<std::string> out;
    for (const char* name : {"m_bChangingClothes", "m_bChangingClothesAllowed", "m_bSneaking", "m_bStrangulating",
                             "m_bInjecting", "m_bPunching", "m_bPushing", "m_bClimbingHatch"})
        out.push_back(std::string(name) + " Bool");
    out.push_back("m_fInjectingTime Float32");
    for (const char* name : {"m_bLockPicking", "m_bNightVisionEnabled", "m_bBinocularsEnabled", "m_bFacingEnabled",
                             "m_bIsInMotion", "m_bIsWalking", "m_bIsRunning", "m_bIsCrouching", "m_bIsSneaking",
                             "m_bIsCrouchSneaking", "m_bIsOnLadder", "m_bIsOnDrainPipe", "m_bIsOnGuide",
                             "m_bForceCrouch", "m_bDragPosForced"})
        out.push_back(std::string(name) + " Bool");
    out.insert(out.end(), {"m_eRoomZone Int32", "m_eCustomZone Int32", "m_RailInfo.pRailGeom Int32",
                           "m_RailInfo.vP1 " + f3, "m_RailInfo.vP2 " + f3, "m_RailInfo.vP3 " + f3,
                           "m_RailInfo.vColiPt " + f3});
    // These flags are listed as Int8, not Bool like the player's flags above, so the kind has to
    // follow the field's own type and not its prefix.
    out.insert(out.end(), {"m_bDisableMovement Int8", "m_fMovementSpeedPrc Float32", "m_bStrafeModeActive Int8",
                           "m_bNoTurnStrafeMode Int8", "m_bForceFaceCamera Int8", "m_fTurnToWalkAngle Float32"});
    // the turn ease: on value, off value, rate, value, on flag
    out.insert(out.end(), {"- Float32", "- Float32", "- Float32", "- Float32", "- Int8"});
    out.insert(out.end(), {"m_bActive Int8", "m_fCutSeqTime Float32"});
    out.insert(out.end(), {"m_ttLastAttackTime Float32", "m_bFireLock Bool", "m_bFireTargetCallBackWait Bool",
                           "m_bHumanShieldAimModeActive Bool", "m_bDualActionEnabled Bool",
                           "m_iNumberOfAmmoClips Int32", "m_iProjectilesInMagazine Int32",
                           "m_iPrevProjectilesInMagazine Int32", "m_iNrAmmoProjectiles Int32",
                           "m_pAimLastTarget Int32", "m_fTargetDistance Float32"});
    // Slow motion: saved, target and current multiplier, then start, ramp-in end and end time,
    // then the active flag.
    out.insert(out.end(), {"- Float32", "- Float32", "- Float32", "- Int32", "- Int32", "- Int32", "- Bool"});
    out.push_back("hasAimTargetCallBack Bool");
    return out;
}

TEST_F(TeskerSave, AReaderOfTheStreamListsThePropertyListAndTheNamedFieldsInOrder)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Mark(hero);
    // Saves the player alone, not the scene, with type tags and names switched on, because the
    // list compared below consists of just those names and kinds.
    const std::string saved = kvntest::SaveToString(
        [&](ISerializerStream& s) { s.Exchange("Player", *static_cast<ZSerializable*>(hero)); },
        ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES);
    kvntest::TempDir dir;
    ASSERT_TRUE(kvntest::WriteFile(dir / "player.sav", saved));
    const kvntest::SProcessResult listed =
        kvntest::RunPython({kvntest::FixturePath("teskersave.py"), "list", dir / "player.sav"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> lines;
    std::istringstream in(listed.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    // The named part ends the player's object's own fields; the property list stands just
    // before the geom's record, which begins with its matrix.
    const std::vector<std::string> named = ExpectedNamedFields();
    const std::vector<std::string> properties = ExpectedProperties();
    // Searches for the line that closes the named part. The bounds check comes first in the
    // condition, so a listing without the line ends the loop at lines.size() and fails the next
    // assertion.
    size_t end = 0;
    while (end < lines.size() && lines[end] != "hasAimTargetCallBack Bool")
        ++end;
    ASSERT_LT(end, lines.size()) << "no aim callback field";
    // Makes sure that enough lines stand before the end. Without it the unsigned subtraction below
    // would wrap round and give an iterator outside the list.
    ASSERT_GE(end + 1, named.size());
    // Takes as many lines as are expected, ending with the callback line. With 63 expected fields
    // and the callback at index 200, the range runs from index 138 up to and including 200.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(end + 1 - named.size()),
                                       lines.begin() + std::ptrdiff_t(end + 1)),
              named);
    // Finds the first line that starts with the matrix name; rfind with position 0 tests the
    // prefix only. The property list is then counted back from there.
    size_t record = 0;
    while (record < lines.size() && lines[record].rfind("Matrix ", 0) != 0)
        ++record;
    ASSERT_LT(record, lines.size()) << "no geom record";
    // Strictly greater, because the last check of this test also reads the line in front of the
    // property list.
    ASSERT_GT(record, properties.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(record - properties.size()),
                                       lines.begin() + std::ptrdiff_t(record)),
              properties);
    // Before the player's list stands the body's, whose last entry is a bool.
    EXPECT_EQ(lines[record - properties.size() - 1], "- Bool");
}

TEST_F(TeskerSave, DamagedCountsAndZonesArePutRight)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The bad values are written straight into the members and saved as they are. A count of 9 for
    // three accessory slots comes back as 0, not cut down to 3.
    hero->m_cAccessoryCount = 9;
    hero->m_eRoomZone = -3;
    // The lowest bit above the range that is kept: 0x100 comes back as 0, while 0x80 and 0x7F
    // further down, which cover the lower eight bits between them, come back unchanged.
    hero->m_eCustomZone = 0x100;
    hero->m_eHideWeaponState = -1;
    const std::string saved = SaveScene();
    ASSERT_TRUE(LoadScene(saved));
    EXPECT_EQ(hero->m_cAccessoryCount, 0);
    EXPECT_EQ(hero->m_eRoomZone, 0);
    EXPECT_EQ(hero->m_eCustomZone, 0);
    EXPECT_EQ(hero->m_eHideWeaponState, 0);
    // Every zone bit a disguise can name is kept.
    hero->m_eRoomZone = 0x80;
    hero->m_eCustomZone = 0x7F;
    ASSERT_TRUE(LoadScene(SaveScene()));
    EXPECT_EQ(hero->m_eRoomZone, 0x80);
    EXPECT_EQ(hero->m_eCustomZone, 0x7F);
}

TEST_F(TeskerSave, DamagedMovementFieldsArePutRight)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3MovementPrimaryMove* primary = hero->PrimaryMove();
    ASSERT_NE(primary, nullptr);
    // Each row gives the values to save and the values expected after the load. Speed is limited
    // to 0 to 1, so 5 becomes 1 and -2 becomes 0; a NaN becomes 0; a special move outside the
    // known ones, 99 or -1, becomes kNone. The first row is valid and must come back untouched.
    const struct {
        float speed, turnToWalk;
        int32_t special;
        float keptSpeed, keptTurnToWalk;
        int32_t keptSpecial;
    } cases[] = {
        {0.5f, 0.25f, ZTK3MovementPrimaryMove::kRunStop, 0.5f, 0.25f, ZTK3MovementPrimaryMove::kRunStop},
        {5.0f, std::nanf(""), 99, 1.0f, 0.0f, ZTK3MovementPrimaryMove::kNone},
        {-2.0f, 0.0f, -1, 0.0f, 0.0f, ZTK3MovementPrimaryMove::kNone},
        {std::nanf(""), 0.0f, 0, 0.0f, 0.0f, ZTK3MovementPrimaryMove::kNone},
    };
    for (const auto& c : cases) {
        hero->m_fMovementSpeedPrc = c.speed;
        hero->m_fTurnToWalkAngle = c.turnToWalk;
        primary->m_eSpecialMove = c.special;
        ASSERT_TRUE(LoadScene(SaveScene()));
        // NaN compares unequal to everything, itself included, so a NaN that survived the load
        // fails here too.
        EXPECT_FLOAT_EQ(hero->m_fMovementSpeedPrc, c.keptSpeed) << c.speed;
        EXPECT_FLOAT_EQ(hero->m_fTurnToWalkAngle, c.keptTurnToWalk) << c.turnToWalk;
        EXPECT_EQ(hero->PrimaryMove()->m_eSpecialMove, c.keptSpecial) << c.special;
    }
    // A turn ease, a lean and a hide-weapon time that are not numbers, and a hide-weapon state no
    // machine knows, are put right, each with one line; the controller then turns and the body
    // leans by numbers.
    hero->m_pTurnEase->m_fValue = std::nanf("");
    primary->m_fBank = std::nanf("");
    hero->m_fHideWeaponTime = std::nanf("");
    hero->m_eHideWeaponState = 7;
    // Saved before the log capture begins, so that the lines counted below come from the load.
    const std::string saved = SaveScene();
    kvntest::ScriptLogCapture log;
    ASSERT_TRUE(LoadScene(saved));
    for (const char* line : {"turn ease", "lean", "hide-weapon states", "hide-weapon time"}) {
        int count = 0;
        // Counts the log lines that contain the phrase. Exactly one is required, so both a silent
        // repair and a repeated message fail. The two hide-weapon phrases differ in their last
        // word, and neither is counted for the other.
        for (const auto& l : log.m_Lines)
            count += l.second.find(line) != std::string::npos ? 1 : 0;
        EXPECT_EQ(count, 1) << line;
    }
    m_pSys->m_bGamepadActive = 1;
    hero->SetMovementControlType(ZTK3MovementControl::kMovementNormal);
    // The qualified name calls this class's own Update, even if a derived class overrides it.
    hero->ZTK3MovementControl::Update();
    float turn[2] = {1.0f, 0.0f};
    hero->m_pActiveScheme->SetTurn(turn);
    // The gamepad flag is needed for the turn input only and is put back before the checks.
    m_pSys->m_bGamepadActive = 0;
    EXPECT_TRUE(std::isfinite(hero->m_vTurn[0]));
    // A finite result could still be zero. A full turn to one side must also give a positive turn,
    // which shows that the repaired ease lets the input through.
    EXPECT_GT(hero->m_vTurn[0], 0.0f);
    EXPECT_TRUE(std::isfinite(hero->m_fTurnSpeed));
    // Asked for again, so that the lean is checked on the move the hero holds after the load.
    primary = hero->PrimaryMove();
    EXPECT_TRUE(std::isfinite(primary->m_fBank));
    const float move[3] = {0.0f, 0.0f, 1.0f};
    // The lean is applied for a movement along the third axis and ends up in the first and third
    // components of the model's turn, where a NaN bank would show.
    primary->ApplyLean(nullptr, move);
    EXPECT_TRUE(std::isfinite(hero->m_AnimModel.m_vTurn[0]) && std::isfinite(hero->m_AnimModel.m_vTurn[2]));
    EXPECT_TRUE(std::isfinite(hero->m_fHideWeaponTime));
    EXPECT_GE(hero->m_eHideWeaponState, 0);
    // The known hide-weapon states are 0 to 3, so the saved 7 must have been replaced.
    EXPECT_LE(hero->m_eHideWeaponState, 3);
}

}  // namespace
