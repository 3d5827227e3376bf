// The human class's data against tests/fixtures/human_layout.py, its variables, statics and
// function table written out in Python: every offset and width, the statics' saved order, each
// slot's function and owning class; the virtual places and the state tree as listed.
#include "scripts/library/human/tests/humantestsupport.h"

#include "scripts/library/human/humanslots.h"
#include "scripts/library/human/humanstatelist.h"
#include "tests/support/testsupport.h"

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::HumanBench;

// One row of either side of the comparison. The closing row named end carries the total size in
// the offset field and 0 as its size.
struct SLayoutLine {
    std::string m_Name;
    size_t m_lOffset;
    size_t m_lSize;
};

// Runs the fixture with the part wanted as its argument and reads rows of name, offset and size.
std::vector<SLayoutLine> FromPython(const char* what)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("human_layout.py"), what});
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failed run the rows read so far are still returned, and ExpectSame then
    // reports the difference.
    EXPECT_EQ(py.exitCode, 0) << py.err;
    std::vector<SLayoutLine> out;
    std::istringstream lines(py.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        SLayoutLine l;
        // A line that does not parse as three fields is skipped here; the missing row shows up
        // later as a difference in the row count.
        if (in >> l.m_Name >> l.m_lOffset >> l.m_lSize)
            out.push_back(l);
    }
    return out;
}

// sizeof on the member needs no object and takes an array field as a whole, so arrays get one row
// with their full width.
#define F_(name, field) {name, offsetof(SHumanVars, field), sizeof(SHumanVars::field)}
// Rows are compared by position, so a new variable goes in at the same place here and in the
// fixture. The end row guards the tail: a field added only to the struct changes no earlier row,
// but it shows when the total size grows.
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
// The width is written as 2 and not taken from the field. A field that became wider would show in
// the offset of the one after it.
#define A_(n) out.push_back({"savedAnim_" #n, offsetof(SHumanStatics, savedAnim_##n), 2});
    // The list macro applies A_ to each animation name, so a name added to that list gets its row
    // here without an edit, while the fixture must be given the same row.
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

// Names, offsets and sizes are checked separately, so one shifted field gives a readable list of
// all that moved with it.
void ExpectSame(const std::vector<SLayoutLine>& ours, const std::vector<SLayoutLine>& theirs)
{
    // Stops before theirs is indexed past its end. The assertion leaves only this function, so in
    // the test below the statics are still compared when the variables differ in count.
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
    // The array is copied into a vector so that both sides have the same type.
    ExpectSame(std::vector<SLayoutLine>(std::begin(kVars), std::end(kVars)), FromPython("vars"));
    ExpectSame(Statics(), FromPython("statics"));
    // The flag word is the base block's last word; the saved statics are one block.
    EXPECT_EQ(offsetof(SBasefuncVars, m_lHumanFlags), 452u);
    // The row's word holds the block's size above its low byte, and the low byte must be 0: a size
    // of 256 would give 65536.
    EXPECT_EQ(Hm().m_aStaticRows[0].m_lWord, static_cast<uint32_t>(sizeof(SHumanStatics)) << 8);
    // The row must point at the live statics themselves, as this one row covers the whole block.
    EXPECT_EQ(Hm().m_aStaticRows[0].m_pData, &Hm().m_Statics);
    EXPECT_EQ(Hm().m_Class.m_lInstanceSize, sizeof(SHumanVars));
}

// Slot, function and owning class (by whose records the descriptor lies in).
TEST_F(HumanLayout, EverySlotHoldsItsFunctionOfItsOwningClass)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("human_layout.py"), "slots"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream lines(py.out);
    // Tells the owner by address: a descriptor belongs to the class whose record block contains
    // it. The range is half open, so an address just past the block is outside.
    auto inside = [](const void* p, const auto& records) {
        auto* b = reinterpret_cast<const uint8_t*>(&records);
        auto* q = static_cast<const uint8_t*>(p);
        return q >= b && q < b + sizeof records;
    };
    const SLibraryRecords& lib = *Module().m_pLibrary;
    uint32_t slots = 0;
    // The line count doubles as the expected index, so the fixture has to list the slots from 0
    // upward without gaps or repeats.
    for (std::string line; std::getline(lines, line); ++slots) {
        std::istringstream in(line);
        uint32_t index = 0;
        std::string name, owner;
        ASSERT_TRUE(in >> index >> name >> owner) << line;
        ASSERT_EQ(index, slots);
        EXPECT_EQ(name, HmSlotName(index)) << index;
        const _FUNCTIONCONTROLLER* d = Hm().m_apFunctions[index];
        ASSERT_NE(d, nullptr) << index;
        // The blocks are tried in turn, and a descriptor in none of them gives a question mark,
        // which matches no class name and so fails with the slot's number.
        const std::string ours = inside(d, lib.m_Perceptionconverter) ? "Alllevels_Perceptionconverter"
                                 : inside(d, lib.m_Basefunc)          ? "Alllevels_Basefunc"
                                 : inside(d, lib.m_Human)             ? "Alllevels_Human"
                                                                      : "?";
        EXPECT_EQ(ours, owner) << index << " " << name;
        // An inherited slot must hold the very descriptor that the Basefunc table has at the same
        // index. This covers slots owned by Perceptionconverter as well, and it ties the numbering
        // of inherited slots in both tables together.
        if (owner != "Alllevels_Human")
            EXPECT_EQ(d, Bf().m_apFunctions[index]) << index;
    }
    // Without this, a fixture that stopped early would pass, since the loop only checks the lines
    // it gets.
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
    // The array has kHmPlaces elements whatever is listed. A forgotten row would be zeroed to
    // place 0 with a null state, and that fails against the real state of place 0.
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
        // The table is checked directly and then through HmPlace on a live character, so a wrong
        // table and a wrong lookup can be told apart.
        EXPECT_EQ(Hm().m_apPlaces[p.m_lPlace], p.m_pState) << p.m_lPlace;
        EXPECT_EQ(HmPlace(Root(s), p.m_lPlace), p.m_pState) << p.m_lPlace;
    }
    // kHmPlaces is the first number past the end; the lookup has to answer null there and not read
    // on.
    EXPECT_EQ(HmPlace(Root(s), kHmPlaces), nullptr);
    // A character of the base functions has no human places.
    ZScriptC* plain = NewCharacter("Plain");
    // The same lookup must go by the character's class: the human place is null for a plain
    // character, while the base place for death is still found.
    EXPECT_EQ(HmPlace(Root(plain), kHmPlaceAttackTarget), nullptr);
    EXPECT_EQ(HmPlace(Root(plain), kBfPlaceDead), &Bf().m_Dead.m_State);

    // These states are groups, whose shared run only suspends.
    for (EHumanState group : {kHm_state26, kHm_state37, kHm_SleepState, kHm_SitState})
        EXPECT_EQ(St(group)->m_pRun->m_pfnCode, &Alllevels_Basefunc_SuspendingRun) << group;
    EXPECT_EQ(St(kHm_SitState)->m_pEnter != nullptr && St(kHm_SitState)->m_pExit != nullptr, true);
    EXPECT_EQ(St(kHm_ExitCarState)->m_pEnter, nullptr);
}

// The whole tree as written out in Python: each state's parent and depth, which of enter, run
// and destroy it has (a group's run suspends), and its handler: none (the class handlers), its
// own (one no other state has but those that carry it), or the very one of the state it names.
// An own handler thus differs from its parent's unless the parent carries this very state's.
TEST_F(HumanLayout, EveryStateHasItsParentFunctionsAndHandlerKind)
{
    // Each line gives name, parent, enter, run, destroy and messages. The rows are all read first,
    // then the own handlers are gathered, and last each state is checked against its row.
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("human_layout.py"), "tree"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    // The root is no entry of HmStateRows, so it is added by hand; the states directly under it
    // name it as their parent.
    std::map<std::string, const _STATECONTROLLER*> byName{{"root", &Hm().m_Root}};
    // The position in HmStateRows is taken as the state's enum value, so the two must keep the
    // same order.
    for (int i = 0; i < kHmStates; ++i)
        byName[HmStateRows()[i].m_pName] = St(static_cast<EHumanState>(i));
    struct SRow {
        // The run column is text because it holds G for a group besides 0 and 1.
        std::string m_Name, m_Parent, m_Run, m_Messages;
        int m_iEnter = 0, m_iDestroy = 0;
    };
    std::vector<SRow> rows;
    std::istringstream lines(py.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        SRow r;
        ASSERT_TRUE(in >> r.m_Name >> r.m_Parent >> r.m_iEnter >> r.m_Run >> r.m_iDestroy >> r.m_Messages) << line;
        // Both names are checked here because the lookups below use at(), which throws on an
        // unknown name.
        ASSERT_TRUE(byName.count(r.m_Name) && byName.count(r.m_Parent)) << line;
        rows.push_back(r);
    }
    // Fewer rows than states would leave some states unchecked.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kHmStates));
    auto at = [&](const std::string& name) { return byName.at(name); };
    std::map<ScriptMessageHandler, std::string> ownHandlers;
    for (const SRow& r : rows) {
        if (r.m_Messages != "own")
            continue;
        ScriptMessageHandler h = at(r.m_Name)->m_pfnHandler;
        EXPECT_NE(h, nullptr) << r.m_Name;
        // emplace refuses a key that is already there, so second is false when two states marked
        // own have the same handler. The message then names the state that was entered first.
        EXPECT_TRUE(ownHandlers.emplace(h, r.m_Name).second)
            << r.m_Name << " shares its handler with " << ownHandlers[h];
    }
    for (const SRow& r : rows) {
        const _STATECONTROLLER* st = at(r.m_Name);
        const _STATECONTROLLER* parent = at(r.m_Parent);
        EXPECT_EQ(st->m_pParent, parent) << r.m_Name;
        // Depth is checked relative to the parent: under a parent of depth 2 a state must have 3.
        // Since the parent's own row is checked the same way, the whole chain up to the root is
        // covered.
        EXPECT_EQ(st->m_nDepth, parent->m_nDepth + 1) << r.m_Name;
        EXPECT_EQ(st->m_nClassLevel, 3u) << r.m_Name;
        EXPECT_EQ(st->m_pEnter != nullptr, r.m_iEnter == 1) << r.m_Name << " enter";
        EXPECT_EQ(st->m_pExit != nullptr, r.m_iDestroy == 1) << r.m_Name << " destroy";
        // A group must have a run and it must be the suspending one; for other states only the
        // presence of a run is compared.
        if (r.m_Run == "G") {
            ASSERT_NE(st->m_pRun, nullptr) << r.m_Name;
            EXPECT_EQ(st->m_pRun->m_pfnCode, &Alllevels_Basefunc_SuspendingRun) << r.m_Name;
        } else {
            EXPECT_EQ(st->m_pRun != nullptr, r.m_Run == "1") << r.m_Name << " run";
        }
        // No handler of its own means a null pointer, which leaves messages to the class handlers.
        // States marked own need no branch here, as the first pass has dealt with them.
        if (r.m_Messages == "class") {
            EXPECT_EQ(st->m_pfnHandler, nullptr) << r.m_Name;
        } else if (r.m_Messages != "own") {
            ASSERT_TRUE(byName.count(r.m_Messages)) << r.m_Messages;
            // The null check is needed besides the comparison, because two states that both lack a
            // handler would compare equal.
            EXPECT_NE(st->m_pfnHandler, nullptr) << r.m_Name;
            EXPECT_EQ(st->m_pfnHandler, at(r.m_Messages)->m_pfnHandler) << r.m_Name << " as " << r.m_Messages;
        }
    }
}

}  // namespace
