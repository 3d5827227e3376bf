// Turning by an angle against tests/fixtures/turn_oracle.py over 0-360 degrees in half-degree
// steps, the facing threshold, and FaceTargetAndSpeak's levels as a table.
#include "engine/script/scriptservices.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanstatelist.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;

KVN_BEHAVE_NOTE(DrawWeapon, 1)
KVN_BEHAVE_NOTE(AimWeaponAtObject, 2)
KVN_BEHAVE_NOTE(BeforeSpeaking, 1)
KVN_BEHAVE_NOTE(AfterSpeaking, 1)
KVN_BEHAVE_NOTE(TurnByAngle, 2)

class HumanTurning : public BehaveBench {};

// What a person's own look-ups find where the measure runs: every entry of slots 0-169.
std::vector<_FUNCTIONCONTROLLER*> g_TurningSeenSlots;
// 170 is more than the longest table (165 slots), so the measure also asks past the end, where
// HmTableSlot answers null. Tables of different length thus give different lists even when their
// first 161 slots agree.
float TurningMeasureSlots(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    g_TurningSeenSlots.clear();
    for (uint32_t slot = 0; slot < 170; ++slot)
        g_TurningSeenSlots.push_back(HmTableSlot(ctx, slot));
    KVN_RETURN();
    KVN_END();
}

// From another script's thread (both functions stand in for module functions the bench does not
// call otherwise): the measure, then slot 50 (turn to face a reference), both run
// in the person's state by alien call; the turn's record comes back in m_Copy.
struct STurningAlienLocals {
    uint32_t m_rPerson;
    SBfCopyArgs m_Copy;
};
float TurningCallIntoPerson(_ScriptState* ctx)
{
    KVN_BEGIN(STurningAlienLocals, 1024);
    KVN_ALIEN_CALL(self->m_Locals.m_rPerson, KvLib::HandAction());
    // A callee's record lies straight behind its ScriptFrame. It is filled before the call and
    // copied back after it, because the test can read only this function's own locals as the
    // result.
    std::memcpy(self->m_Header.m_pCallee + sizeof(ScriptFrame), &self->m_Locals.m_Copy, sizeof(SBfCopyArgs));
    // The index goes in multiplied by four, so slot 50 is passed as 200. The look-up is made on
    // the person's reference, not the caller's.
    KVN_ALIEN_CALL(self->m_Locals.m_rPerson,
                   ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_rPerson, 4 * HmCopyActorToReference::kIndex));
    std::memcpy(&self->m_Locals.m_Copy, self->m_Header.m_pCallee + sizeof(ScriptFrame), sizeof(SBfCopyArgs));
    KVN_RETURN();
    KVN_END();
}

TEST_F(HumanTurning, EveryHalfDegreeTakesTheOraclesRowMirroringAndSpeed)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("turn_oracle.py")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    ZScriptC* s = NewDrivenGuard();
    NoteAnimations();
    std::istringstream lines(py.out);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        std::istringstream in(line);
        float angle = 0.0f, speed = 0.0f;
        int quick = 0, mirrored = 0;
        std::string path;
        in >> angle >> quick >> path >> mirrored >> speed;
        ASSERT_FALSE(in.fail()) << line;
        const SHmTurnChoice c = HmTurnChoice(angle, quick != 0);
        // AnimId stays between 1 and 30011, so the id fits the int16_t the choice points to and
        // the cast loses nothing.
        EXPECT_EQ(*c.m_pAnim, static_cast<int16_t>(AnimId(path))) << line;
        // Bit 0x8000 is the mirroring; the low bit is set either way. The animation rows below
        // print 0x8001 as 32769.
        EXPECT_EQ(c.m_lFlags, mirrored ? 0x8001u : 1u) << line;
        EXPECT_EQ(c.m_fSpeed, speed) << line;
    }
    // 721 angles from 0 to 360, each once plain and once quick. The count catches an oracle that
    // prints too little, which the loop alone would pass.
    EXPECT_EQ(rows, 1442);

    // The call itself: the facing turned by the angle and negated, at the actor's position.
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        // The native returns position and direction through the pointers in words 1 and 2. The
        // bench's standing answer gives just a return value, so the turn would have no facing to
        // work from.
        auto* pos = reinterpret_cast<float*>(c->m_aWords[1]);
        auto* dir = reinterpret_cast<float*>(c->m_aWords[2]);
        pos[0] = 5.0f, pos[1] = 0.0f, pos[2] = 7.0f;
        dir[0] = 0.0f, dir[1] = 0.0f, dir[2] = 1.0f;
    });
    m_pWorld->m_Trace.clear();
    // The first argument is the quick flag. 170 degrees takes the 180 animation: unmirrored at
    // normal speed when plain, mirrored at double speed when quick.
    ASSERT_TRUE(DriveToEnd(s, Slot(HmTurnByAngle::kIndex), SHmTurnArgs{0, 170.0f, {}, {}}));
    ASSERT_TRUE(DriveToEnd(s, Slot(HmTurnByAngle::kIndex), SHmTurnArgs{1, 170.0f, {}, {}}));
    EXPECT_EQ(Rows({"interpolated"}), (std::vector<std::string>{"interpolated " + Id("/Turn/Left_180") + " 1 x1",
                                                                 "interpolated " + Id("/Turn/Left_180_Quick") +
                                                                     " 32769 x2"}));
    EXPECT_EQ(m_pWorld->Lines("Math__Vrot").size(), 2u);
    EXPECT_EQ(m_pWorld->Lines("Math__Vneg").size(), 2u);
}

// Facing a direction, an object and a reference share one rule, but each asks a different native
// for its angle. Every row therefore gives all three natives the same answer.
TEST_F(HumanTurning, FacingTurnsOnlyBeyondTheThresholdEitherWay)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(HmTurnByAngle::kIndex), &BehaveNote_TurnByAngle);
    struct SCase {
        float m_fAngle;  // the native's answer
        bool m_bTurns;
        float m_fTurnedBy;
    };
    // The threshold of 10 degrees has to be exceeded, counted from either side of the circle: 350
    // is 10 away and stays, 349.5 is 10.5 away and turns. A negative answer is brought into 0-360
    // first, so -20 is handed on as 340, while 349.5 is handed on as it is, not as -10.5.
    const std::vector<SCase> cases = {{0.0f, false, 0},     {10.0f, false, 0},   {10.5f, true, 10.5f},
                                      {-10.0f, false, 0},   {350.0f, false, 0},  {349.5f, true, 349.5f},
                                      {-20.0f, true, 340.0f}, {180.0f, true, 180.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletodir", c.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletoobject", c.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletogeomdir", c.m_fAngle);
        // The last field is the result, preset to 9: a function that returned without writing it
        // would show neither 0 nor 1.
        SHmFaceDirectionArgs dir{1, 10.0f, {1, 0, 0}, 9};
        ASSERT_TRUE(DriveToEnd(s, Slot(HmTurnToFaceDirection::kIndex), dir));
        EXPECT_EQ(Result<SHmFaceDirectionArgs>().m_lResult, c.m_bTurns ? 1u : 0u);
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_TurnToFaceObject, SBfCopyArgs{1, 10.0f, 77, 9}));
        EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, c.m_bTurns ? 1u : 0u);
        ASSERT_TRUE(DriveToEnd(s, Slot(HmCopyActorToReference::kIndex), SBfCopyArgs{0, 10.0f, 77, 9}));
        EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, c.m_bTurns ? 1u : 0u);
        const std::vector<std::string> turns = Rows({"TurnByAngle"});
        uint32_t bits = 0;
        std::memcpy(&bits, &c.m_fTurnedBy, 4);
        if (c.m_bTurns)
            EXPECT_EQ(turns, (std::vector<std::string>{"TurnByAngle 1 " + std::to_string(bits),
                                                       "TurnByAngle 1 " + std::to_string(bits),
                                                       "TurnByAngle 0 " + std::to_string(bits)}));
        else
            EXPECT_TRUE(turns.empty());
        m_pWorld->m_Trace.clear();
    }
    // No object, or the actor itself, or no reference: no turn and no angle asked.
    for (uint32_t object : {0u, static_cast<uint32_t>(Root(s)->m_rGeom)}) {
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_TurnToFaceObject, SBfCopyArgs{1, 10.0f, object, 9}));
        EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, 0u);
    }
    ASSERT_TRUE(DriveToEnd(s, Slot(HmCopyActorToReference::kIndex), SBfCopyArgs{0, 10.0f, 0, 9}));
    EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, 0u);
    EXPECT_TRUE(m_pWorld->Lines("Zgeom__Getangletoobject").empty());
    EXPECT_TRUE(m_pWorld->Lines("Zgeom__Getangletogeomdir").empty());
}

// The turn by angle stays real here, so its animation shows in the trace, while drawing, aiming
// and the two speaking slots are notes. One expected list then covers the order across all of
// them.
TEST_F(HumanTurning, FaceTargetAndSpeakGradesItsGestureByLevel)
{
    ZScriptC* s = NewDrivenGuard();
    NoteAnimations();
    Replace(&Hm().m_DrawWeapon, &BehaveNote_DrawWeapon);
    Replace(Slot(HmAimWeaponAtObject::kIndex), &BehaveNote_AimWeaponAtObject);
    Replace(Slot(HmBeforeSpeakingToTarget::kIndex), &BehaveNote_BeforeSpeaking);
    Replace(Slot(HmAfterSpeakingToTarget::kIndex), &BehaveNote_AfterSpeaking);
    m_pWorld->Float("Zgeom__Getangletoobject", 90.0f);
    const std::string g = G(s);
    const std::string d1 = "anim " + Id("/AI/Deny_Access_01") + " 1";
    const std::string d2 = "anim " + Id("/AI/Deny_Access_02") + " 1";
    const std::string d3 = "anim " + Id("/AI/Deny_Access_03") + " 1";
    const std::string d4 = "anim " + Id("/AI/Deny_Access_04") + " 1";
    auto around = [&](int level, std::vector<std::string> middle) {
        // The slot before speaking gets the level as given, the one after it gets the level capped
        // at 3: level 7 gives 7, then 3. There is no lower limit, so -1 reaches both.
        const int after = level > 3 ? 3 : level;
        std::vector<std::string> out = {"Ztk3Actor__Disableubholdanims(" + g + ")",
                                        "interpolated " + Id("/Turn/Left_90_Quick") + " 32769 x2",
                                        "Zlink__Lockfacing(" + g + ", 88)",
                                        "BeforeSpeaking " + std::to_string(static_cast<uint32_t>(level))};
        out.insert(out.end(), middle.begin(), middle.end());
        out.push_back("Zlink__Lockfacing(" + g + ", 0)");
        out.push_back("AfterSpeaking " + std::to_string(static_cast<uint32_t>(after)));
        out.push_back("Ztk3Actor__Enableubholdanims(" + g + ")");
        return out;
    };
    const std::vector<std::string> draw = {"DrawWeapon 1"};
    // Runs past both ends of the graded range 0-3: -1 makes no gesture at all, and 4 to 7 behave
    // as 3.
    for (int level = -1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        std::vector<std::string> middle;
        switch (level < 0 ? -1 : level > 3 ? 3 : level) {
        case -1: break;
        case 0: middle = {d1}; break;
        case 1: middle = {d2}; break;
        case 2: middle = {"DrawWeapon 1", d3}; break;
        default: middle = {"DrawWeapon 1", d4, "AimWeaponAtObject 0 88"}; break;
        }
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_FaceTargetAndSpeak, SHmSpeakArgs{level, 88}));
        EXPECT_EQ(Rows({"Ztk3Actor__Disableubholdanims", "Ztk3Actor__Enableubholdanims", "Zlink__Lockfacing",
                        "interpolated", "anim", "DrawWeapon", "AimWeaponAtObject", "BeforeSpeaking", "AfterSpeaking"}),
                  around(level, middle));
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setmood").size(), 1u);
    }
}

// A subclass's angry mood runs in place of the class's, before the gesture starts.
float TurningAngryStandIn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::BehaveNoteLine("subclass angry");
    KVN_RETURN();
    KVN_END();
}

// Angle 0 and level -1 leave out the turn and the gesture, so the two rows that remain show that
// the mood comes before the hold animations are switched off.
TEST_F(HumanTurning, FaceTargetAndSpeakTakesTheAngryMoodFromTheTable)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(HmSetRandomAngryMood::kIndex), &TurningAngryStandIn);
    m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_FaceTargetAndSpeak, SHmSpeakArgs{-1, 88}));
    const auto rows = Rows({"subclass", "Ztk3Actor__Disableubholdanims"});
    EXPECT_EQ(rows, (std::vector<std::string>{"subclass angry", "Ztk3Actor__Disableubholdanims(" + G(s) + ")"}));
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Setmood").empty());
}

// The hold animations are off for the length of the gesture, so leaving in the middle must switch
// them on again, or the person would go into the next state without them.
TEST_F(HumanTurning, TheHoldAnimationsComeBackWhenTheGestureIsCutShort)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
    m_pWorld->Word("Zlink__Playanimsegment", 55);
    Drive(s, &Hm().m_FaceTargetAndSpeak, SHmSpeakArgs{1, 88});
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    ASSERT_FALSE(kvntest::g_BfDriver.m_bDone) << "the gesture is being played";
    EXPECT_TRUE(Rows({"Ztk3Actor__Enableubholdanims"}).empty());
    // The change is made as a handler would make it, with the handler flag up while the call runs.
    // The old flags go back afterwards, because the update that follows is an ordinary one.
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
    Root(s)->m_nFlags = flags;
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    // Exactly one call is wanted: leaving early must not restore them twice.
    EXPECT_EQ(Rows({"Ztk3Actor__Enableubholdanims"}),
              (std::vector<std::string>{"Ztk3Actor__Enableubholdanims(" + G(s) + ")"}));
}

// Another script turns a person by calling slot 50 in its state: a plain person at home, whose
// state runs with the fight states' longer table, a subclass's person there, and a plain person in
// a state with the class's table. Inside the call every slot is the one the person's own thread
// finds, and the turn runs.
TEST_F(HumanTurning, AnotherScriptsCallFindsThePersonsOwnSlots)
{
    Replace(Slot(HmTurnByAngle::kIndex), &BehaveNote_TurnByAngle);
    Replace(KvLib::HandAction(), &TurningMeasureSlots);
    _FUNCTIONCONTROLLER* callIn = &Hm().m_FaceTargetAndSpeak;
    Replace(callIn, &TurningCallIntoPerson);
    callIn->m_nFrameSize = KvFrameSize<STurningAlienLocals>();
    m_pWorld->Float("Zgeom__Getangletogeomdir", 90.0f);
    ZScriptC* caller = NewDrivenGuard("Caller");
    struct SCase {
        const char* m_pName;
        const char* m_pClass;
        EHumanState m_eState;
        uint32_t m_lLength;
    };
    // The second row has the same state as the first but expects 161 slots instead of 165, because
    // a subclass's person uses its own class's table and not the state's.
    for (const SCase& c : {SCase{"AtHome", "alllevels_human", kHm_WalkToSuitcasePlaceState, kHmFightSlots},
                           SCase{"GuardAtHome", "kvlib_testguard", kHm_WalkToSuitcasePlaceState, kHmSlots},
                           SCase{"ByACar", "alllevels_human", kHm_state37, kHmSlots}}) {
        SCOPED_TRACE(std::string(c.m_pClass) + " in " + HmStateRows()[c.m_eState].m_pName);
        ZScriptC* person = NewHuman(c.m_pName, c.m_pClass);
        ChangeTo(person, St(c.m_eState), 2);
        ASSERT_EQ(Root(person)->m_pCurrent, St(c.m_eState));
        std::vector<_FUNCTIONCONTROLLER*> own;
        for (uint32_t slot = 0; slot < 170; ++slot)
            own.push_back(HmTableSlot(Root(person), slot));
        // A table of 165 leaves 5 nulls out of 170, one of 161 leaves 9. With the check of the
        // last entry this pins the length and rules out gaps inside the table.
        ASSERT_EQ(std::count(own.begin(), own.end(), nullptr), static_cast<std::ptrdiff_t>(170 - c.m_lLength));
        ASSERT_NE(own[c.m_lLength - 1], nullptr);
        m_pWorld->m_Trace.clear();
        // Emptied so that a measure that never ran cannot pass on the list left by an earlier row.
        g_TurningSeenSlots.clear();
        ASSERT_TRUE(DriveToEnd(caller, callIn,
                               STurningAlienLocals{person->m_rEvent, SBfCopyArgs{0, 10.0f, 77, 9}}));
        EXPECT_EQ(g_TurningSeenSlots, own);
        EXPECT_EQ(Result<STurningAlienLocals>().m_Copy.m_lResult, 1u);
        uint32_t bits = 0;
        const float angle = 90.0f;
        std::memcpy(&bits, &angle, 4);
        EXPECT_EQ(Rows({"TurnByAngle"}), (std::vector<std::string>{"TurnByAngle 0 " + std::to_string(bits)}));
    }
}

// The enter function of a state with the class's table, entered from one with the fight states'
// table, looks its slots up in the table of the state it enters.
TEST_F(HumanTurning, AStateEnteredFromAnotherTableFindsItsOwnSlots)
{
    ZScriptC* person = NewHuman("Person");
    ChangeTo(person, St(kHm_WalkToSuitcasePlaceState), 2);
    // The two lengths are asserted first: if both states came to use the same table, the
    // comparison at the end would prove nothing.
    ASSERT_EQ(St(kHm_WalkToSuitcasePlaceState)->m_lFunctionCount, kHmFightSlots);
    _STATECONTROLLER* to = St(kHm_FleeFromThreatState);
    ASSERT_NE(to->m_pEnter, nullptr);
    ASSERT_EQ(to->m_lFunctionCount, kHmSlots);
    Replace(to->m_pEnter, &TurningMeasureSlots);
    g_TurningSeenSlots.clear();
    ChangeTo(person, to, 1);
    std::vector<_FUNCTIONCONTROLLER*> want(to->m_ppFunctions, to->m_ppFunctions + kHmSlots);
    // Slots 161-169 must read as null. An enter function that still used the table of the state
    // being left would find the four extra functions at 161-164.
    want.resize(170, nullptr);
    EXPECT_EQ(g_TurningSeenSlots, want);
}

}  // namespace
