// A dog's data and start: the layout and its property bytes against a Python struct oracle, the
// animations resolved in their order, the table and places, the default states of an ordinary
// and a guard dog, and the switch between them on the area's messages.
#include "scripts/library/animals/tests/dogtestsupport.h"

#include "tests/support/testsupport.h"

#include <sstream>

namespace {

using kvntest::DogBench;

// The tests share one scheme: engine answers are set on m_pWorld, NewDog builds a dog and runs its
// start, and the results are read from the dog's variables, the class records in Dog() and the
// recorded engine calls. Answers that steer the start, such as whether the dog stands inside its
// area, have to be set before NewDog. The states chosen for later reactions sit in PcVars and can
// be read at once, while the current state needs frames to settle.
class DogStart : public DogBench {};

// The bytes Python's struct packs for the dog's properties (the base's ten first).
std::vector<uint8_t> DogPropsFromPython(const std::vector<std::string>& args)
{
    // The script path comes first, so the caller's arguments follow it in the order the script
    // reads them.
    std::vector<std::string> all = {kvntest::FixturePath("animal_props.py")};
    all.insert(all.end(), args.begin(), args.end());
    kvntest::SProcessResult py = kvntest::RunPython(all);
    // A fatal ASSERT needs a void function, so a failed run is only noted here and parsing goes
    // on; the caller's size check then stops the test.
    EXPECT_EQ(py.exitCode, 0) << py.err;
    std::vector<uint8_t> out;
    std::istringstream in(py.out);
    // Each token is read as a hex number into an unsigned, because extracting into a uint8_t would
    // take a single character instead. The loop ends at the end of the output or at the first
    // token that is not hex.
    for (unsigned v; in >> std::hex >> v;)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST_F(DogStart, PropertyBytesFromPythonFillTheFieldsInTheirOrder)
{
    const std::vector<uint8_t> bytes = DogPropsFromPython({"dog", "101", "102", "103", "104", "3", "1"});
    // 28 is the base's 10 bytes, four references of 4 bytes and two single bytes, with no padding
    // between them.
    ASSERT_EQ(bytes.size(), 28u);
    // PropsBytes has to agree with Python too, which ties dogs built from SDogProps to the same
    // layout.
    EXPECT_EQ(bytes, PropsBytes({101, 102, 103, 104, 3, 1}));
    m_pWorld->Word("Zgeom__Checkworldpointinside", 0);
    ZScriptC* dog = NewDog(bytes);
    const SDogVars* v = DVars(dog);
    EXPECT_EQ(v->m_rHomeWaypoint, 101u);
    EXPECT_EQ(v->m_rFoodWaypoint, 102u);
    EXPECT_EQ(v->m_rGuardArea, 103u);
    EXPECT_EQ(v->m_rGuardAreaDoor, 104u);
    // The area to watch is the guard area itself, and it is stored even though this dog starts
    // outside.
    EXPECT_EQ(v->m_rInsideCheckArea, 103u);
    // Bit 0 of each byte only.
    EXPECT_EQ(v->m_Base.m_lHumanFlags & 7u, kDogAttacksOnThreat | kDogNeverBarksWhenIdle);
    // 2 is binary 10, so its bit 0 is clear and the flag stays off, whereas the 3 above has bit 0
    // set and counts as on.
    ZScriptC* other = NewDog(DogPropsFromPython({"dog", "0", "0", "0", "0", "2", "0"}), "Dog2");
    EXPECT_EQ(DVars(other)->m_Base.m_lHumanFlags & 7u, 0u);
}

TEST_F(DogStart, AnOrdinaryDogResolvesItsAnimationsAndSettlesInItsStandIdle)
{
    ZScriptC* dog = NewDog();
    const std::vector<std::string> order = {
        "/Movement/Attack",        "/Movement/Bite",          "/Movement/Die",           "/Movement/Bark_01",
        "/Movement/Bark_02",       "/Movement/UB_Bark",       "/Movement/Howl",          "/Movement/Eat",
        "/Movement/Lie_Ambient",   "/Movement/Lie_DoNothing", "/Movement/Lie_To_Sleep",  "/Movement/Run",
        "/Movement/Shit",          "/Movement/Piss",          "/Movement/Sit_Ambient",   "/Movement/Sit_DoNothing",
        "/Movement/Sit_To_Lie",    "/Movement/Lie_To_Sit",    "/Movement/Sit_To_Stand",  "/Movement/Sleep",
        "/Movement/Stand",         "/Movement/Stand_DoNothing", "/Movement/Stand_To_Sit", "/Movement/Walk"};
    // m_Resolved may also hold names resolved before the dog's own, so only the last kDogAnims
    // entries are compared. This relies on the dog resolving its animations last.
    std::vector<std::string> dogs(m_Resolved.end() - kDogAnims, m_Resolved.end());
    EXPECT_EQ(dogs, order);
    const SDogVars* v = DVars(dog);
    EXPECT_EQ(v->m_nAnimAttack, static_cast<int16_t>(AnimId("/Movement/Attack")));
    EXPECT_EQ(v->m_nAnimWalk, static_cast<int16_t>(AnimId("/Movement/Walk")));
    // The dog puts its own standing animation into the base's idle field.
    EXPECT_EQ(v->m_Base.m_hIdleAnim, static_cast<uint32_t>(v->m_nAnimStandDoNothing));
    EXPECT_EQ(PcVars(Root(dog))->m_lMoveSet, 3u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setcanopendoors").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setactorspecies").size(), 1u);
    // Comparing the whole list fixes the order, the arguments and the number of calls, so an extra
    // or repeated need fails as well.
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setneedtime"),
              (std::vector<std::string>{"Ztk3Actor__Setneedtime(" + G(dog) + ", 1, 180)",
                                        "Ztk3Actor__Setneedtime(" + G(dog) + ", 2, 180)",
                                        "Ztk3Actor__Setneedtime(" + G(dog) + ", 3, 60)",
                                        "Ztk3Actor__Setneedtime(" + G(dog) + ", 4, 420)"}));
    const SPerceptionconverterVars* pc = PcVars(Root(dog));
    EXPECT_EQ(pc->m_pIdleState, St(kDog_NeedsState));
    EXPECT_EQ(pc->m_pInterestingState, St(kDog_ReactToSoundState));
    EXPECT_EQ(pc->m_pSuspiciousState, St(kDog_ReactToSoundState));
    EXPECT_EQ(pc->m_pThreateningState, St(kDog_ReturnToSleepState));
    EXPECT_EQ(pc->m_pDangerousState, St(kDog_ReturnToSleepState));
    // kDog_StandIdleState is a child of the idle state kDog_NeedsState checked above, and the dog
    // gets there only once frames have run.
    Frames(dog, 3);
    EXPECT_EQ(Current(dog), St(kDog_StandIdleState));
}

TEST_F(DogStart, TheTableAndPlacesAreTheBasesWithTheDogsInPlace)
{
    // The returned dog is dropped, since the checks read the records of the class and not one
    // dog's variables.
    NewDog();
    SDogRecords& d = Dog();
    // A slot with a dog's name must differ from the base and one without must be the very same
    // pointer, so an override missing from the names fails just like a name without an override.
    for (uint32_t slot = 0; slot < kBfSlots; ++slot) {
        if (DogSlotName(slot))
            EXPECT_NE(d.m_apFunctions[slot], Bf().m_apFunctions[slot]) << slot;
        else
            EXPECT_EQ(d.m_apFunctions[slot], Bf().m_apFunctions[slot]) << slot;
    }
    for (uint32_t slot = kDogFirstOwnSlot; slot < kDogSlots; ++slot)
        EXPECT_NE(DogSlotName(slot), nullptr) << slot;
    EXPECT_EQ(d.m_apPlaces[kBfPlaceUnconscious], St(kDog_StopBloodTrailState));
    EXPECT_EQ(d.m_apPlaces[kBfPlaceDead], St(kDog_DieState));
    EXPECT_EQ(d.m_apPlaces[kBfPlacePush], Bf().m_apPlaces[kBfPlacePush]);
    EXPECT_EQ(d.m_apPlaces[kDogPlaceEatItem], St(kDog_EatItemState));
    EXPECT_EQ(d.m_apPlaces[kDogPlaceChaseAndBite], St(kDog_ChaseAndBiteTargetState));
    EXPECT_EQ(d.m_apPlaces[kDogPlaceReactToSound], St(kDog_ReactToSoundState));
    EXPECT_EQ(d.m_apPlaces[kDogPlaceState3], St(kDog_state3));
    // ReactToSoundState and InspectItemState share one handler; the idle states take the class's.
    EXPECT_EQ(St(kDog_InspectItemState)->m_pfnHandler, St(kDog_ReactToSoundState)->m_pfnHandler);
    // These parent links matter to callers: a test for kDog_NeedsState as the parent recognises an
    // idle state without knowing which one is running.
    EXPECT_EQ(St(kDog_InspectItemState)->m_pParent, St(kDog_ReactToSoundState));
    EXPECT_EQ(St(kDog_BarkForHelpState)->m_pParent, St(kDog_ChaseAndBiteTargetState));
    EXPECT_EQ(St(kDog_GuardAreaState)->m_pParent, St(kDog_state3));
    EXPECT_EQ(St(kDog_StandIdleState)->m_pParent, St(kDog_NeedsState));
}

// Each slot the dog fills runs its own function, and the five reactions 4-8 set the levels 1-5.
TEST_F(DogStart, EachSlotRunsItsFunctionAndTheReactionsTheirLevels)
{
    ZScriptC* dog = NewDog();
    const struct {
        uint32_t m_lSlot;
        ScriptFunction m_pCode;
    } slots[] = {
        {3, &Alllevels_Dog_EnterIdle},
        {4, &Alllevels_Dog_React},
        {5, &Alllevels_Dog_React},
        {6, &Alllevels_Dog_React},
        {7, &Alllevels_Dog_React},
        {8, &Alllevels_Dog_React},
        {12, &Alllevels_Dog_ClassifyPerceptionLevel},
        {53, &Alllevels_Dog_InitializeFollowPath},
        {60, &Alllevels_Dog_EmptySlot},
        {71, &Alllevels_Dog_ChooseDefaultStates},
        {72, &Alllevels_Dog_SetSoundReactionLevels},
        {73, &Alllevels_Dog_PlayLieAnimation},
        {74, &Alllevels_Dog_PlayStandAnimation},
        {75, &Alllevels_Dog_EmptySlot},
        {76, &Alllevels_Dog_PlayBarkSound},
        {77, &Alllevels_Dog_RelieveSelf},
        {78, &Alllevels_Dog_ChooseStateForNeed},
    };
    // Slots 4 to 8 share one function, and 60 and 75 share the empty one, so the code pointer
    // alone cannot tell them apart.
    for (const auto& s : slots)
        EXPECT_EQ(Dog().m_apFunctions[s.m_lSlot]->m_pfnCode, s.m_pCode) << s.m_lSlot;
    PerceptionRecord r{};
    r.m_rSource = 900;
    SPcRecordArgs args{&r};
    // The record's level starts at 0, so the alert level cannot simply be taken from it. It
    // follows the slot called, as the slot number minus 3: slot 4 gives 1 and slot 8 gives 5.
    PcCallSlot<KvSlot<4, SPcRecordArgs>>(Root(dog), args);
    EXPECT_EQ(PcVars(Root(dog))->m_lAlertLevel, 1u);
    PcCallSlot<KvSlot<5, SPcRecordArgs>>(Root(dog), args);
    EXPECT_EQ(PcVars(Root(dog))->m_lAlertLevel, 2u);
    PcCallSlot<KvSlot<6, SPcRecordArgs>>(Root(dog), args);
    EXPECT_EQ(PcVars(Root(dog))->m_lAlertLevel, 3u);
    PcCallSlot<KvSlot<7, SPcRecordArgs>>(Root(dog), args);
    EXPECT_EQ(PcVars(Root(dog))->m_lAlertLevel, 4u);
    PcCallSlot<KvSlot<8, SPcRecordArgs>>(Root(dog), args);
    EXPECT_EQ(PcVars(Root(dog))->m_lAlertLevel, 5u);
}

// A dog placed outside its area starts ordinary and becomes a guard dog on entering it; a message
// naming another area changes nothing, nor does either message change the current state.
TEST_F(DogStart, EnteringAndLeavingTheOwnAreaSwitchesTheTablesAndNothingElse)
{
    kvntest::SDogProps p{};
    p.m_rArea = 500;
    ZScriptC* dog = NewDog(p);
    const SPerceptionconverterVars* pc = PcVars(Root(dog));
    EXPECT_EQ(pc->m_pInterestingState, St(kDog_ReactToSoundState));
    Frames(dog, 3);
    // Taken after the frames above, so that the later comparison starts from a settled idle.
    _STATECONTROLLER* before = Current(dog);
    uint64_t other[2] = {501, 0};  // the engine's layout: the area as a wide REF
    dog->Command(kScriptMsg_checkinsideenter, other);
    EXPECT_EQ(pc->m_pInterestingState, St(kDog_ReactToSoundState));
    uint64_t own[2] = {500, 0};
    dog->Command(kScriptMsg_checkinsideenter, own);
    // No frame runs between the message and this check, so the handler itself must switch the
    // table.
    EXPECT_EQ(pc->m_pInterestingState, St(kDog_GuardAreaState));
    EXPECT_EQ(pc->m_pStrangeState, St(kDog_GuardAreaState));
    EXPECT_EQ(pc->m_pThreateningState, St(kDog_GuardAreaPerceivingState));
    EXPECT_EQ(pc->m_pDangerousState, St(kDog_GuardAreaPerceivingState));
    // Guarding replaces the reactions only; the idle state stays the same.
    EXPECT_EQ(pc->m_pIdleState, St(kDog_NeedsState));
    dog->Command(kScriptMsg_checkinsideleave, other);
    EXPECT_EQ(pc->m_pInterestingState, St(kDog_GuardAreaState));
    dog->Command(kScriptMsg_checkinsideleave, own);
    EXPECT_EQ(pc->m_pInterestingState, St(kDog_ReactToSoundState));
    EXPECT_EQ(pc->m_pThreateningState, St(kDog_ReturnToSleepState));
    // One update gives a state change caused by the messages the chance to show.
    dog->SchedUpdate();
    // The parents are compared because the dog may move from one idle state to another on its own.
    EXPECT_EQ(Current(dog)->m_pParent, before->m_pParent);

    // Placed inside, it starts as a guard dog; a valid path follower makes the path its idle,
    // whose start makes the first choice between the path and the needs.
    m_pWorld->Word("Zgeom__Checkworldpointinside", 1);
    // Set only now, these answers leave the first dog's start untouched and are in place before
    // the second dog's.
    m_pWorld->Word("Scene__Objecthascontroller", 1);
    m_pWorld->Word("Pathfollower__Ispathfollowervalid", 1);
    ZScriptC* guard = NewDog(p, "Guard dog");
    EXPECT_EQ(PcVars(Root(guard))->m_pInterestingState, St(kDog_GuardAreaState));
    EXPECT_TRUE(DVars(guard)->m_Base.m_lHumanFlags & kDogHasPatrolPath);
    EXPECT_GT(DVars(guard)->m_fNextPatrolChoiceTime, 60.0f);
    // The first choice may fall either way, so both the base's path state and the dog's needs
    // state are accepted.
    EXPECT_TRUE(PcVars(Root(guard))->m_pIdleState == &Bf().m_FollowPath.m_State ||
                PcVars(Root(guard))->m_pIdleState == St(kDog_NeedsState));
}

}  // namespace
