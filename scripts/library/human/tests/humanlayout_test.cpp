// The human class's data against tests/fixtures/human_layout.py, its variables, statics and
// function table written out in Python: every offset and width, the statics' saved order, each
// slot's function and owning class; the virtual places and the state tree as listed.
#include "scripts/library/human/tests/humantestsupport.h"

#include "scripts/library/human/humanslots.h"
#include "scripts/library/human/humanstatelist.h"
#include "tests/support/testsupport.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::HumanBench;

struct SLayoutLine {
    std::string m_Name;
    size_t m_lOffset;
    size_t m_lSize;
};

std::vector<SLayoutLine> FromPython(const char* what)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("human_layout.py"), what});
    EXPECT_EQ(py.exitCode, 0) << py.err;
    std::vector<SLayoutLine> out;
    std::istringstream lines(py.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        SLayoutLine l;
        if (in >> l.m_Name >> l.m_lOffset >> l.m_lSize)
            out.push_back(l);
    }
    return out;
}

#define F_(name, field) {name, offsetof(SHumanVars, field), sizeof(SHumanVars::field)}
const SLayoutLine kVars[] = {
    F_("carSeat", m_cCarSeat), F_("bitesLeft", m_cBitesLeft), F_("bitePause", m_cBitePause),
    F_("lightSwitchReactionCount", m_cLightSwitchReactionCount), F_("sitSide", m_cSitSide),
    F_("bodyPositionBeforeSitting", m_nBodyPositionBeforeSitting), F_("weaponOperations", m_nWeaponOperations),
    F_("radioChannel", m_nRadioChannel), F_("standUpTime", m_nStandUpTime), F_("noAnimation", m_iNoAnimation),
    F_("speechSound", m_hSpeechSound), F_("lastFightTargetTime", m_fLastFightTargetTime),
    F_("lastLightSwitchReactionTime", m_fLastLightSwitchReactionTime), F_("engageDistance", m_fEngageDistance),
    F_("aimDelayBase", m_fAimDelayBase), F_("aimDelayProfile", m_fAimDelayProfile),
    F_("timeBetweenShots", m_fTimeBetweenShots), F_("aimDelayWeapon", m_fAimDelayWeapon),
    F_("aimHitObject", m_rAimHitObject), F_("dialoguePartner", m_rDialoguePartner),
    F_("alarmWaypoint", m_rAlarmWaypoint), F_("consumedItem", m_rConsumedItem),
    F_("lastHumanShield", m_rLastHumanShield), F_("savedLookAtTarget", m_rSavedLookAtTarget),
    F_("toggledLightSwitch", m_rToggledLightSwitch), F_("changedLightSwitch", m_rChangedLightSwitch),
    F_("chosenWeapon", m_rChosenWeapon), F_("dialogueLineSuffix", m_pDialogueLineSuffix),
    F_("dialogueLinePrefix", m_pDialogueLinePrefix), F_("lightStateReturnState", m_pLightStateReturnState),
    F_("stateAfterStandUp", m_pStateAfterStandUp), F_("afterCarState", m_pAfterCarState),
    F_("carScript", m_rCarScript), F_("carSeatEnterAnimations", m_anCarSeatEnterAnimations),
    F_("carSeatExitAnimations", m_anCarSeatExitAnimations), F_("carSeatedAnimation", m_nCarSeatedAnimation),
    F_("attackStyle", m_iAttackStyle), F_("temperament", m_iTemperament), F_("eatAnimation", m_nEatAnimation),
    F_("getUpAnim", m_nGetUpAnim), F_("getUpFastAnim", m_nGetUpFastAnim), F_("pickUpAnim100", m_nPickUpAnim100),
    F_("pickUpAnim120", m_nPickUpAnim120), F_("champagnePickUpAnim", m_nChampagnePickUpAnim),
    F_("drinkPickUpAnim", m_nDrinkPickUpAnim), F_("pickUpAnim75", m_nPickUpAnim75), F_("pickUpAnim", m_nPickUpAnim),
    F_("standUpLeadInAnim", m_nStandUpLeadInAnim), F_("sitDownFollowUpAnim", m_nSitDownFollowUpAnim),
    F_("champagnePutDownAnim", m_nChampagnePutDownAnim), F_("drinkPutDownAnim", m_nDrinkPutDownAnim),
    F_("sitDownAnim", m_nSitDownAnim), F_("sittingIdleAnim", m_nSittingIdleAnim),
    F_("sittingUbIdleAnim", m_nSittingUbIdleAnim), F_("heldAsShieldAnim", m_nHeldAsShieldAnim),
    F_("weaponType", m_iWeaponType), F_("dropItemAnim", m_hDropItemAnim), F_("aimHitPosition", m_afAimHitPosition),
    F_("restSpotDirection", m_afRestSpotDirection), F_("restSpotPosition", m_afRestSpotPosition),
    F_("homePosition", m_afHomePosition), F_("homeDirection", m_afHomeDirection),
    {"end", sizeof(SHumanVars), 0},
};
#undef F_

std::vector<SLayoutLine> Statics()
{
    std::vector<SLayoutLine> out;
#define A_(n) out.push_back({"savedAnim_" #n, offsetof(SHumanStatics, savedAnim_##n), 2});
    KVN_HUMAN_ANIMS(A_)
#undef A_
#define S_(n) out.push_back({#n, offsetof(SHumanStatics, n), sizeof(SHumanStatics::n)});
    S_(savedStatic94) S_(savedStatic95) S_(savedStatic96) S_(savedStatic97) S_(savedBurstShotLimit)
    S_(savedLastRelaxedIdleTime) S_(savedBackupRequested) S_(savedLastBackupResponseTime) S_(savedElevatorAlertSender)
    S_(savedLeftFlankerCount) S_(savedRightFlankerCount) S_(savedNextRadioChatterTime) S_(savedWeaponPickupActor)
    S_(savedItemRetriever) S_(savedBodyReported) S_(savedMissingClothesSuit)
#undef S_
    out.push_back({"end", sizeof(SHumanStatics), 0});
    return out;
}

void ExpectSame(const std::vector<SLayoutLine>& ours, const std::vector<SLayoutLine>& theirs)
{
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].m_Name, theirs[i].m_Name) << i;
        EXPECT_EQ(ours[i].m_lOffset, theirs[i].m_lOffset) << ours[i].m_Name;
        EXPECT_EQ(ours[i].m_lSize, theirs[i].m_lSize) << ours[i].m_Name;
    }
}

class HumanLayout : public HumanBench {};

TEST_F(HumanLayout, VariablesAndStaticsSitAtTheirWrittenOutOffsets)
{
    ExpectSame(std::vector<SLayoutLine>(std::begin(kVars), std::end(kVars)), FromPython("vars"));
    ExpectSame(Statics(), FromPython("statics"));
    // The flag word is the base block's last word; the saved statics are one block.
    EXPECT_EQ(offsetof(SBasefuncVars, m_lHumanFlags), 452u);
    EXPECT_EQ(Hm().m_aStaticRows[0].m_lWord, static_cast<uint32_t>(sizeof(SHumanStatics)) << 8);
    EXPECT_EQ(Hm().m_aStaticRows[0].m_pData, &Hm().m_Statics);
    EXPECT_EQ(Hm().m_Class.m_lInstanceSize, sizeof(SHumanVars));
}

// Slot, function and owning class (by whose records the descriptor lies in).
TEST_F(HumanLayout, EverySlotHoldsItsFunctionOfItsOwningClass)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("human_layout.py"), "slots"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream lines(py.out);
    auto inside = [](const void* p, const auto& records) {
        auto* b = reinterpret_cast<const uint8_t*>(&records);
        auto* q = static_cast<const uint8_t*>(p);
        return q >= b && q < b + sizeof records;
    };
    const SLibraryRecords& lib = *Module().m_pLibrary;
    uint32_t slots = 0;
    for (std::string line; std::getline(lines, line); ++slots) {
        std::istringstream in(line);
        uint32_t index = 0;
        std::string name, owner;
        ASSERT_TRUE(in >> index >> name >> owner) << line;
        ASSERT_EQ(index, slots);
        EXPECT_EQ(name, HmSlotName(index)) << index;
        const _FUNCTIONCONTROLLER* d = Hm().m_apFunctions[index];
        ASSERT_NE(d, nullptr) << index;
        const std::string ours = inside(d, lib.m_Perceptionconverter) ? "Alllevels_Perceptionconverter"
                                 : inside(d, lib.m_Basefunc)          ? "Alllevels_Basefunc"
                                 : inside(d, lib.m_Human)             ? "Alllevels_Human"
                                                                      : "?";
        EXPECT_EQ(ours, owner) << index << " " << name;
        if (owner != "Alllevels_Human")
            EXPECT_EQ(d, Bf().m_apFunctions[index]) << index;
    }
    EXPECT_EQ(slots, kHmSlots);
    EXPECT_EQ(Hm().m_Root.m_lFunctionCount, kHmSlots);
    EXPECT_EQ(Hm().m_Root.m_ppFunctions, Hm().m_apFunctions);
}

TEST_F(HumanLayout, TheVirtualPlacesAndTheStateTreeAreAsListed)
{
    struct SPlace {
        uint32_t m_lPlace;
        _STATECONTROLLER* m_pState;
    };
    const SPlace places[kHmPlaces] = {
        {0, &Bf().m_DragAmbient.m_State},      {1, &Bf().m_WaitUntilDizzy.m_State},
        {2, St(kHm_UnconsciousState)},         {3, &Bf().m_Dead.m_State},
        {4, &Bf().m_WaitForPushEnd.m_State},   {5, &Bf().m_BeingStrangled.m_State},
        {6, &Bf().m_Delayed.m_DelayedCommandState}, {7, St(kHm_ExitCarState)},
        {8, St(kHm_AttackTargetState)},        {9, St(kHm_DropRightHandItemState)},
        {10, St(kHm_ConsumeItemState)},        {11, St(kHm_SitState)},
        {12, St(kHm_SleepState)},              {13, St(kHm_ReactToBrokenLightState)},
        {14, St(kHm_ToggleLightSwitchState)},  {15, St(kHm_FleeFromThreatState)},
        {16, St(kHm_RagdollWaitState)},        {17, St(kHm_ZombieState)},
    };
    ZScriptC* s = NewHuman();
    for (const SPlace& p : places) {
        EXPECT_EQ(Hm().m_apPlaces[p.m_lPlace], p.m_pState) << p.m_lPlace;
        EXPECT_EQ(HmPlace(Root(s), p.m_lPlace), p.m_pState) << p.m_lPlace;
    }
    EXPECT_EQ(HmPlace(Root(s), kHmPlaces), nullptr);
    // A character of the base functions has no human places.
    ZScriptC* plain = NewCharacter("Plain");
    EXPECT_EQ(HmPlace(Root(plain), kHmPlaceAttackTarget), nullptr);
    EXPECT_EQ(HmPlace(Root(plain), kBfPlaceDead), &Bf().m_Dead.m_State);

    // Parents, depths, the handler each carries (its own, another state's, or none) and the group
    // states' suspending run.
    struct STree {
        EHumanState m_eState;
        EHumanState m_eParent;  // kHmStates: the root
        uint16_t m_nDepth;
        int m_iHandlerOf;  // -1: none
    };
    const STree tree[] = {
        {kHm_AttackTargetState, kHmStates, 2, kHm_AimAndShootState},
        {kHm_RepositionAndFireState, kHm_EngageTargetState, 4, kHm_RepositionAndFireState},
        {kHm_KillTeskerInClosetState, kHm_ApproachHidingClosetState, 4, kHm_ApproachHidingClosetState},
        {kHm_FindCoverState, kHm_TakeCoverState, 4, kHm_BlindFireFromCoverState},
        {kHm_TakeCoverState, kHm_AttackTargetState, 3, kHm_BlindFireFromCoverState},
        {kHm_ChaseAndFireState, kHm_SearchForTargetState, 5, kHm_ChaseAndFireState},
        {kHm_HuntTargetState, kHm_AttackTargetState, 3, kHm_ChaseAndFireState},
        {kHm_state26, kHmStates, 2, -1},
        {kHm_FleeFromThreatState, kHmStates, 2, kHm_HelpRequestAcceptedState},
        {kHm_WalkToCarState, kHm_state37, 3, -1},
        {kHm_EnterCarState, kHm_state37, 3, kHm_EnterCarState},
        {kHm_SleepState, kHmStates, 2, kHm_SleepingState},
        {kHm_LieDownState, kHm_SleepState, 3, kHm_SleepingState},
        {kHm_WalkToSuitcasePlaceState, kHmStates, 2, -1},
        {kHm_HeldAsHumanShieldState, kHm_RagdollWaitState, 3, kHm_HeldAsHumanShieldState},
        {kHm_DrunkStandState, kHm_ZombieState, 3, kHm_DrunkStandState},
    };
    for (const STree& t : tree) {
        const _STATECONTROLLER* st = St(t.m_eState);
        EXPECT_EQ(st->m_pParent, t.m_eParent == kHmStates ? &Hm().m_Root : St(t.m_eParent)) << t.m_eState;
        EXPECT_EQ(st->m_nDepth, t.m_nDepth) << t.m_eState;
        EXPECT_EQ(st->m_nClassLevel, 3u);
        EXPECT_EQ(st->m_pfnHandler, t.m_iHandlerOf < 0 ? nullptr : St(static_cast<EHumanState>(t.m_iHandlerOf))->m_pfnHandler)
            << t.m_eState;
    }
    // Distinct handlers for the states that have their own.
    EXPECT_NE(St(kHm_EngageTargetState)->m_pfnHandler, St(kHm_AimAndShootState)->m_pfnHandler);
    for (EHumanState group : {kHm_state26, kHm_state37, kHm_SleepState, kHm_SitState})
        EXPECT_EQ(St(group)->m_pRun->m_pfnCode, &Alllevels_Basefunc_SuspendingRun) << group;
    EXPECT_EQ(St(kHm_SitState)->m_pEnter != nullptr && St(kHm_SitState)->m_pExit != nullptr, true);
    EXPECT_EQ(St(kHm_ExitCarState)->m_pEnter, nullptr);
}

}  // namespace
