// The poodle with its owner: its property bytes against Python's struct and its start bits, need
// 1 dominating the others, the leash, the turn table at its edges, the pick-up handshake and its
// 20-s end, pooping with a droppings list shorter than the restored index; and its reactions:
// begging turning into an investigation, the alarm over the dead owner, poisoned food.
#include "scripts/library/animals/poodle.h"
#include "scripts/library/animals/tests/dogtestsupport.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace {

using kvntest::DogBench;

class Poodle : public DogBench {
protected:
    void SetUp() override
    {
        DogBench::SetUp();
        if (HasFatalFailure())
            return;
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SPoodleRecords& p = m.m_pLibrary->m_Poodle;
            for (int i = 0; i < kPdStates; ++i)
                m_pWorld->NameState(&p.m_aStates[i].m_State, PoodleStateName(i));
        }
        m_pWorld->Function("Ztk3Actor__Setneed", [this](ScriptCall* c) {
            const auto need = static_cast<int>(c->m_aWords[1]);
            if (need >= 1 && need <= 4)
                m_afNeeds[need - 1] = c->m_afFloats[0];
        });
        m_pWorld->Function("Ztk3Actor__Getmaxneed", [this](ScriptCall* c) {
            int best = 0;
            for (int i = 0; i < 4; ++i) {
                if (m_afNeeds[i] >= c->m_afFloats[0] && (best == 0 || m_afNeeds[i] > m_afNeeds[best - 1]))
                    best = i + 1;
            }
            c->m_lWordResult = static_cast<uint32_t>(best);
        });
    }
    SPoodleRecords& Pd() const { return Module().m_pLibrary->m_Poodle; }
    _STATECONTROLLER* PSt(EPoodleState s) const { return &Pd().m_aStates[s].m_State; }

    static std::vector<uint8_t> FromPython(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {kvntest::FixturePath("animal_props.py"), "poodle"};
        all.insert(all.end(), args.begin(), args.end());
        kvntest::SProcessResult py = kvntest::RunPython(all);
        EXPECT_EQ(py.exitCode, 0) << py.err;
        std::vector<uint8_t> out;
        std::istringstream in(py.out);
        for (unsigned v; in >> std::hex >> v;)
            out.push_back(static_cast<uint8_t>(v));
        return out;
    }
    ZScriptC* NewPoodle(const std::vector<uint8_t>& props, const char* geomName = "Poodle")
    {
        kvntest::STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_poodle");
        EXPECT_EQ(script->m_pClass, &Pd().m_Class);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < 3; ++n)
            script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }
    ZScriptC* NewPoodle(uint32_t owner = 600, int32_t leash = 3, uint32_t list = 0, const char* geomName = "Poodle")
    {
        return NewPoodle(FromPython({std::to_string(owner), std::to_string(leash), "0", std::to_string(list), "610"}),
                         geomName);
    }
    // The trace line of a message the poodle sends: its id, its receiver and its payload's hash.
    static std::string Sent(unsigned short id, uint32_t to, const void* payload)
    {
        const int bytes = GetMessageBodySize(id);
        char line[96];
        std::snprintf(line, sizeof line, "send SendScriptCommand %u to %u #%08x", static_cast<unsigned>(id),
                      static_cast<unsigned>(to & 0xFFFFu), ScriptPayloadHash(payload, bytes < 0 ? 0 : bytes));
        return line;
    }
    // Where the first trace line beginning with `text` is; -1 for none.
    long TraceAt(const std::string& text) const
    {
        for (size_t i = 0; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].rfind(text, 0) == 0)
                return static_cast<long>(i);
        }
        return -1;
    }
    size_t SentCount(const std::string& line) const
    {
        return static_cast<size_t>(std::count(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), line));
    }
    static SPoodleVars* PVars(ZScriptC* s) { return PoodleVars(Root(s)); }
    static uint32_t& PdFlags_(ZScriptC* s) { return BfVars(Root(s))->m_lHumanFlags; }

    std::array<float, 4> m_afNeeds{};
    bool m_bFood = false;
};

TEST_F(Poodle, PropertyBytesFromPythonAndTheStartBits)
{
    const std::vector<uint8_t> bytes = FromPython({"600", "-2", "1", "620", "610"});
    ASSERT_EQ(bytes.size(), 27u);
    ZScriptC* dog = NewPoodle(bytes);
    const SPoodleVars* v = PVars(dog);
    EXPECT_EQ(v->m_rOwner, 600u);
    EXPECT_EQ(v->m_iLeashDistance, -2);
    EXPECT_EQ(v->m_rDroppingsList, 620u);
    EXPECT_EQ(v->m_rDroppingsSpot, 610u);
    EXPECT_EQ(v->m_iDroppingsIndex, -1);
    // Bit 0 from the byte; bits 1-6 are 9: the idle behaviour and the audible alarm.
    EXPECT_EQ(v->m_Base.m_lHumanFlags & 0x7Fu, kPdInvestigatesTesker | kPdPlaysIdleBehavior | kPdOwnerAlarmAudible);
    EXPECT_EQ(v->m_Base.m_hIdleAnim, static_cast<uint32_t>(v->m_nAnimWaitLie));
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setneedtime"),
              (std::vector<std::string>{"Ztk3Actor__Setneedtime(" + G(dog) + ", 1, 5)",
                                        "Ztk3Actor__Setneedtime(" + G(dog) + ", 2, 180)",
                                        "Ztk3Actor__Setneedtime(" + G(dog) + ", 3, 180)",
                                        "Ztk3Actor__Setneedtime(" + G(dog) + ", 4, 50)"}));
    EXPECT_EQ(Current(dog)->m_pParent, PSt(kPd_StayWithOwnerState));
    EXPECT_EQ(PcVars(Root(dog))->m_pInterestingState, PSt(kPd_ChaseTargetState));
    EXPECT_EQ(PcVars(Root(dog))->m_pThreateningState, PSt(kPd_InvestigateTeskerState));
}

// Need 1 is never reset: as the greatest it sends the poodle back to its owner (ties to the lower
// need), and needs 2-4 are served only above it; need 3 without leave is set back to 50.
TEST_F(Poodle, NeedOneDominatesAndTheOthersAreServedOnlyAboveIt)
{
    ZScriptC* dog = NewPoodle();
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    m_afNeeds = {100, 100, 0, 0};
    Frames(dog, 3);
    EXPECT_EQ(m_afNeeds[0], 100.0f);
    EXPECT_EQ(m_afNeeds[1], 100.0f);
    EXPECT_EQ(Current(dog)->m_pParent, PSt(kPd_StayWithOwnerState));
    EXPECT_NE(Current(dog), PSt(kPd_AskToBePickedUpState));
    m_afNeeds = {90, 95, 0, 0};
    Frames(dog, 3);
    EXPECT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState));
    EXPECT_EQ(m_afNeeds[1], 0.0f);
    PcCallSlot<PdEnterIdle>(Root(dog));
    m_afNeeds = {90, 0, 95, 0};
    Frames(dog, 3);
    EXPECT_EQ(m_afNeeds[2], 50.0f);  // no leave to relieve itself
    EXPECT_EQ(Current(dog), PSt(kPd_WanderNearOwnerState));
}

TEST_F(Poodle, LeashThreeReturnsBeyondThreeHundredToAPointWithinOneHundredFifty)
{
    m_pWorld->Floats("Engine__Random", {0.9f});
    m_pWorld->Words("Engine__Randomrange", {150, static_cast<uint64_t>(-150)});
    m_pWorld->Vec3("Pathfinder__Getclosestwallpos", 40.0f, 0.0f, 50.0f);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 300.0f);
    ZScriptC* dog = NewPoodle(600, 3);
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    Frames(dog, 3);
    const size_t from = m_pWorld->m_Trace.size();
    const size_t notes = kvntest::g_DogNotes.m_Lines.size();
    Frames(dog, 4);
    EXPECT_EQ(m_pWorld->m_Trace.size() - from, Natives(from).size());
    // The leash was looked at in those frames (the owner's distance asked) and not acted on.
    size_t asked = 0;
    for (const std::string& l : Natives(from)) {
        asked += l.rfind("Zgeom__Getdistancetoobject(", 0) == 0 ? 1 : 0;
        EXPECT_EQ(l.find("Engine__Randomrange"), std::string::npos) << "within the leash at 300";
    }
    EXPECT_GE(asked, 4u);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 301.0f);
    Frames(dog, 2);
    std::vector<std::string> ranges;
    for (const std::string& l : Natives(from)) {
        if (l.rfind("Engine__Randomrange", 0) == 0)
            ranges.push_back(l);
    }
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].substr(0, ranges[0].find(')') + 1), "Engine__Randomrange(-150, 150)");
    EXPECT_EQ(Noted("run ", notes).at(0), "run 40 50");
}

// The table written out from its bands: each edge a little below and above, both kinds.
TEST_F(Poodle, TheTurnTableAtItsEdges)
{
    ZScriptC* dog = NewPoodle();
    SPoodleVars* v = PVars(dog);
    struct SRow {
        float m_fFrom;
        int16_t* m_pNormal;
        int16_t* m_pQuick;
    };
    const SRow rows[] = {
        {0.0f, nullptr, nullptr},
        {22.5f, &v->m_nAnimTurnRight45, &v->m_nAnimTurnRight45},
        {67.5f, &v->m_nAnimTurnRight90, &v->m_nAnimTurnRight90Quick},
        {112.5f, &v->m_nAnimTurnRight135, &v->m_nAnimTurnRight135},
        {157.5f, &v->m_nAnimTurnLeft180, &v->m_nAnimTurnRight180Quick},
        {180.0f, &v->m_nAnimTurnLeft180, &v->m_nAnimTurnLeft180Quick},
        {202.5f, &v->m_nAnimTurnLeft135, &v->m_nAnimTurnLeft135},
        {247.5f, &v->m_nAnimTurnLeft90, &v->m_nAnimTurnLeft90Quick},
        {292.5f, &v->m_nAnimTurnLeft45, &v->m_nAnimTurnLeft45},
        {337.5f, nullptr, nullptr},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const float upTo = i + 1 < std::size(rows) ? rows[i + 1].m_fFrom : 360.0f;
        for (float a : {rows[i].m_fFrom, rows[i].m_fFrom + 0.01f, upTo - 0.01f}) {
            EXPECT_EQ(PoodleTurnFor(v, a, false), rows[i].m_pNormal) << a;
            EXPECT_EQ(PoodleTurnFor(v, a, true), rows[i].m_pQuick) << a;
        }
    }
    EXPECT_EQ(PoodleTurnFor(v, 170.0f, false), &v->m_nAnimTurnLeft180);
    EXPECT_EQ(PoodleTurnFor(v, 170.0f, true), &v->m_nAnimTurnRight180Quick);
    EXPECT_EQ(PoodleTurnFor(v, 180.0f, true), &v->m_nAnimTurnLeft180Quick);
}

TEST_F(Poodle, ThePickUpHandshakeAndItsTwentySecondEnd)
{
    ZScriptC* dog = NewPoodle();
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    m_afNeeds = {0, 90, 0, 0};
    Frames(dog, 3);
    ASSERT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState));
    EXPECT_TRUE(PdFlags_(dog) & kPdPickUpRequested);
    // The request goes to the owner with the poodle's geom; the pick-up, later, with nothing.
    const uint32_t own = Root(dog)->m_rGeom;
    EXPECT_EQ(SentCount(Sent(2161, 600, &own)), 1u);
    m_afNeeds = {};
    uint32_t answer[2] = {1, 640};  // accepted (its first byte), the carry point
    dog->Command(2162, answer);
    const size_t from = kvntest::g_DogNotes.m_Lines.size();
    Frames(dog, 10);
    EXPECT_EQ(Noted("", from),
              (std::vector<std::string>{"waypoint 640 1", "anim /Movement/PickUp_Dog", "anim /Movement/Pat_Dog",
                                        "anim /Movement/PutDown_Dog"}));
    EXPECT_EQ(m_pWorld->Lines("Zactor__Copytoref").size(), 1u);
    EXPECT_EQ(SentCount(Sent(2164, 600, nullptr)), 1u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setshootintoground"),
              (std::vector<std::string>{"Zactor__Setshootintoground(" + G(dog) + ", 0)",
                                        "Zactor__Setshootintoground(" + G(dog) + ", 1)"}));
    EXPECT_FALSE(PdFlags_(dog) & kPdPickUpRequested);
    EXPECT_NE(Current(dog), PSt(kPd_CarriedByOwnerState));

    // Unanswered, the request ends after 20 s.
    m_afNeeds = {0, 90, 0, 0};
    for (int i = 0; i < 10 && Current(dog) != PSt(kPd_AskToBePickedUpState); ++i)
        Frames(dog, 1);
    ASSERT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState));
    m_afNeeds = {};
    Frames(dog, 19, 1.0f);
    EXPECT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState));
    Frames(dog, 3, 1.0f);
    EXPECT_NE(Current(dog), PSt(kPd_AskToBePickedUpState));
    EXPECT_FALSE(PdFlags_(dog) & kPdPickUpRequested);
}

// Slipping out while held: the carry ends at once and the destroy puts the poodle back on the ground.
TEST_F(Poodle, ASlipWhileHeldEndsTheCarryOnTheGround)
{
    ZScriptC* dog = NewPoodle();
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    m_afNeeds = {0, 90, 0, 0};
    Frames(dog, 3);
    ASSERT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState));
    m_afNeeds = {};
    uint32_t answer[2] = {1, 640};
    dog->Command(kScriptMsg_evsmdog_pickupresponse, answer);
    for (int i = 0; i < 10 && !PoodleStateVars(Root(dog))->m_Carry.m_lBeingCarried; ++i)
        Frames(dog, 1);
    ASSERT_EQ(Current(dog), PSt(kPd_CarriedByOwnerState));
    ASSERT_TRUE(PoodleStateVars(Root(dog))->m_Carry.m_lBeingCarried);
    dog->Command(kScriptMsg_evsmdog_slip, nullptr);
    Frames(dog, 2);
    EXPECT_NE(Current(dog), PSt(kPd_CarriedByOwnerState));
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setshootintoground"),
              (std::vector<std::string>{"Zactor__Setshootintoground(" + G(dog) + ", 0)",
                                        "Zactor__Setshootintoground(" + G(dog) + ", 1)"}));
    EXPECT_TRUE(Noted("anim /Movement/PutDown_Dog").empty());
    EXPECT_FALSE(PdFlags_(dog) & kPdPickUpRequested);
}

// The request is over however the state is left: after the owner walks through a door during the
// wait, and after a refusal, need 2 makes the poodle ask again.
TEST_F(Poodle, LeavingTheRequestAnyWayLetsThePoodleAskAgain)
{
    ZScriptC* dog = NewPoodle();
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    struct SExit {
        const char* m_pWhat;
        unsigned short m_nId;
        uint32_t m_aPayload[2];
    };
    const SExit exits[] = {{"the owner at a door", kScriptMsg_evsmdog_ownerwalksdoor, {0, 0}},
                           {"a refusal", kScriptMsg_evsmdog_pickupresponse, {0, 640}}};
    for (const SExit& e : exits) {
        m_afNeeds = {0, 90, 0, 0};
        for (int i = 0; i < 10 && Current(dog) != PSt(kPd_AskToBePickedUpState); ++i)
            Frames(dog, 1);
        ASSERT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState)) << "before " << e.m_pWhat;
        ASSERT_TRUE(PdFlags_(dog) & kPdPickUpRequested);
        m_afNeeds = {};
        uint32_t payload[2] = {e.m_aPayload[0], e.m_aPayload[1]};
        dog->Command(e.m_nId, payload);
        Frames(dog, 4);
        EXPECT_NE(Current(dog), PSt(kPd_AskToBePickedUpState)) << e.m_pWhat;
        EXPECT_FALSE(PdFlags_(dog) & kPdPickUpRequested) << e.m_pWhat;
    }
    m_afNeeds = {0, 90, 0, 0};
    for (int i = 0; i < 10 && Current(dog) != PSt(kPd_AskToBePickedUpState); ++i)
        Frames(dog, 1);
    EXPECT_EQ(Current(dog), PSt(kPd_AskToBePickedUpState));
}

// A restored index past a list that has since become shorter starts the list over.
TEST_F(Poodle, PoopingWrapsTheDroppingsIndexAtOrPastTheCount)
{
    m_pWorld->Floats("Engine__Random", {0.9f});
    m_pWorld->Word("Zlist__Getcount", 3);
    m_pWorld->Function("Zlist__Getref", [](ScriptCall* c) { c->m_lWordResult = 700 + c->m_aWords[1]; });
    ZScriptC* dog = NewPoodle(600, 3, 620);
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    PdFlags_(dog) |= kPdCanRelieveSelf;
    PVars(dog)->m_iDroppingsIndex = 5;
    m_afNeeds = {0, 0, 90, 0};
    Frames(dog, 8);
    EXPECT_EQ(PVars(dog)->m_iDroppingsIndex, 0);
    EXPECT_EQ(m_pWorld->Lines("Zlist__Getref").at(0), "Zlist__Getref(620, 0) -> 700");
    EXPECT_EQ(m_pWorld->Lines("Zgeom__Copyobjectposdir").at(0), "Zgeom__Copyobjectposdir(700, 610)");
    // The owner hears of it: the poodle's geom before, the dropping after.
    const uint32_t own = Root(dog)->m_rGeom, dropping = 700;
    const long start = TraceAt(Sent(2159, 600, &own)), placed = TraceAt("Zgeom__Copyobjectposdir");
    ASSERT_GE(start, 0);
    EXPECT_LT(start, placed);
    EXPECT_GT(TraceAt(Sent(2160, 600, &dropping)), placed);
    // The index runs 0, 1, 2, 0 over the next droppings.
    for (int i = 0; i < 3; ++i) {
        PcCallSlot<PdEnterIdle>(Root(dog));
        m_afNeeds = {0, 0, 90, 0};
        Frames(dog, 8);
    }
    EXPECT_EQ(PVars(dog)->m_iDroppingsIndex, 0);
}

// The player in sight with food within the leash: begging; the food put away, the begging turns
// into an investigation, which ends after its eleventh audible bark.
TEST_F(Poodle, BeggingTurnsIntoAnInvestigationThatEndsAfterItsEleventhBark)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 150.0f);
    m_pWorld->Word("Item__Getlhanditem", 0);
    m_pWorld->Word("Item__Getrhanditem", 55);
    m_pWorld->Function("Ztk3Actor__Isitemedible", [this](ScriptCall* c) {
        c->m_lWordResult = m_bFood && c->m_aWords[1] == 55 ? 1 : 0;  // the item in his right hand
    });
    m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
    ZScriptC* dog = NewPoodle(600, 3);
    PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
    m_bFood = true;
    ASSERT_EQ(PcStatics().m_rTesker, m_rTesker);
    uint32_t seen[3] = {m_rTesker, 0, 0};
    dog->Command(kScriptMsg_objectvisible, seen);
    Frames(dog, 2);
    EXPECT_EQ(Current(dog), PSt(kPd_BegForFoodState));
    const size_t from = m_pWorld->m_Trace.size();  // begging barks nothing audible
    m_bFood = false;
    for (int i = 0; i < 20 && Current(dog) == PSt(kPd_BegForFoodState); ++i)
        Frames(dog, 1);
    EXPECT_EQ(Current(dog), PSt(kPd_InvestigateTeskerState));
    for (int i = 0; i < 200 && Current(dog) == PSt(kPd_InvestigateTeskerState); ++i)
        Frames(dog, 1);
    EXPECT_NE(Current(dog), PSt(kPd_InvestigateTeskerState));
    int barks = 0;
    for (const std::string& l : Natives(from))
        barks += l == "Ztk3Actor__Playsound(" + G(dog) + ", 15)" ? 1 : 0;
    EXPECT_EQ(barks, 11);
}

// The owner seen dead: the alarm barks 2-4 times a round; an accepted help request silences it
// for good, and the poodle goes on going to its owner and sitting there.
TEST_F(Poodle, TheAlarmOverTheDeadOwnerIsSilencedForGoodByAcceptedHelp)
{
    m_pWorld->Word("Zactor__Isdead", 1);
    m_pWorld->Words("Engine__Randomrange", {4});
    ZScriptC* dog = NewPoodle(600, 3);
    uint32_t seen[3] = {600, 0, 0};
    dog->Command(kScriptMsg_objectvisible, seen);
    Frames(dog, 12);
    EXPECT_EQ(Current(dog), PSt(kPd_AlertBarkState));
    EXPECT_TRUE(PdFlags_(dog) & kPdOwnerDead);
    EXPECT_GE(m_pWorld->Lines("Ztk3Actor__Playsound").size(), 1u);
    dog->Command(kScriptMsg_helprequestaccepted, nullptr);
    const size_t sounds = m_pWorld->Lines("Ztk3Actor__Playsound").size();
    const size_t sits = Noted("anim /Movement/Wait_Sit").size();
    Frames(dog, 40);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playsound").size(), sounds);
    EXPECT_GT(Noted("anim /Movement/Wait_Sit").size(), sits);
    EXPECT_EQ(Current(dog), PSt(kPd_AlertBarkState));
}

// Poisoned food: need 1 at 500 s while eating and 5 s after, the countdown of 2 s, and from then
// on food is ignored.
TEST_F(Poodle, PoisonedFoodPoisonsThePoodleAndItIgnoresFoodAfterwards)
{
    m_pWorld->Words("Ztk3Actor__Removeitembite", {0});
    m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", 2);
    ZScriptC* dog = NewPoodle(600, 3);
    PerceptionRecord food{};
    food.m_lKind = InterestPointFood;
    food.m_rSource = 57;
    Perceive(dog, food);
    Frames(dog, 8);
    EXPECT_TRUE(PdFlags_(dog) & kPdPoisoned);
    EXPECT_NE(BVars(dog)->m_pInfectionThread, nullptr);
    EXPECT_EQ(BVars(dog)->m_cInfectionCountdown, 2);
    const std::vector<std::string> times = m_pWorld->Lines("Ztk3Actor__Setneedtime");
    ASSERT_GE(times.size(), 6u);
    EXPECT_EQ(times[4], "Ztk3Actor__Setneedtime(" + G(dog) + ", 1, 500)");
    EXPECT_EQ(times[5], "Ztk3Actor__Setneedtime(" + G(dog) + ", 1, 5)");
    EXPECT_EQ(Noted("waypoint ").at(0), "waypoint 57 0");
    EXPECT_EQ(SentCount(Sent(2154, 57, nullptr)), 1u);  // the item is told before the poodle runs to it
    EXPECT_EQ(PVars(dog)->m_rTargetFood, 0u);
    Perceive(dog, food);
    Frames(dog, 2);
    EXPECT_NE(Current(dog), PSt(kPd_EatItemState));
}

// Poodles without any of their animations, one with the idle behaviour and one without (as F73
// leaves it), with no need yet and then need 1 the greatest: no loop runs more than a few passes
// in one frame.
TEST_F(Poodle, WithoutAnyAnimationItsLifeDoesNotSpinWithinAFrame)
{
#define KVN_PD_MISSING_(name, path) m_Missing.insert(path);
    KVN_POODLE_ANIMS(KVN_PD_MISSING_)
#undef KVN_PD_MISSING_
    kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    ZScriptC* idling = NewPoodle(600, 3, 0, "Idling");
    ASSERT_TRUE(PdFlags_(idling) & kPdPlaysIdleBehavior);
    ZScriptC* still = NewPoodle(600, 3, 0, "Still");
    PdFlags_(still) &= ~kPdPlaysIdleBehavior;
    kvntest::TestSysInterface sys;
    sys.m_lCyclesPerRead = 1;
    ZSysInterface* before = g_pSysInterface;
    g_pSysInterface = &sys;
    m_pWorld->m_bTrace = false;
    int worst = 0;
    std::map<ZScriptC*, int> ran;  // frames in which each script ran at all
    for (int frame = 0; frame < 600; ++frame) {
        m_afNeeds = {frame < 300 ? 0.0f : 100.0f, 0, 0, 0};
        for (ZScriptC* dog : {idling, still}) {
            const int reads = m_pWorld->Count("Engine__Gettime");
            Frames(dog, 1);
            worst = std::max(worst, m_pWorld->Count("Engine__Gettime") - reads);
            ran[dog] += m_pWorld->Count("Engine__Gettime") > reads ? 1 : 0;
        }
    }
    m_pWorld->m_bTrace = true;
    g_pSysInterface = before;
    // The bound means something only if every script ran on (nearly) every frame.
    for (ZScriptC* s : {idling, still})
        EXPECT_GE(ran[s], 450);
    EXPECT_LE(worst, 40);
    EXPECT_TRUE(Noted("anim ").empty());
}

// Idle band 2-5, one round: a roll is bracketed by the full-body ground flag only when it plays.
TEST_F(Poodle, TheLyingBandBracketsOnlyAPlayedRoll)
{
    for (uint32_t canPlay : {0u, 1u}) {
        SCOPED_TRACE(canPlay);
        // No move, r = 3, sit then lie, one round, the roll; then band 0 from there on.
        m_pWorld->Floats("Engine__Random", {0.1f, 0.3f, 0.9f, 0.0f, 0.9f, 0.0f});
        m_pWorld->Word("Zlink__Canplayanim", canPlay);
        const size_t from = m_pWorld->m_Trace.size();
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        ZScriptC* dog = NewPoodle(600, 3, 0, canPlay ? "Rolling" : "Lying");
        Frames(dog, 8);
        std::vector<std::string> flags;
        for (const std::string& l : Natives(from)) {
            if (l.rfind("Zactor__Setshootintogroundinfullbody", 0) == 0)
                flags.push_back(l);
        }
        const std::vector<std::string> played = {"Zactor__Setshootintogroundinfullbody(" + G(dog) + ", 1)",
                                                 "Zactor__Setshootintogroundinfullbody(" + G(dog) + ", 0)"};
        EXPECT_EQ(flags, canPlay ? played : std::vector<std::string>{});
        EXPECT_EQ(Noted("anim /Movement/Wait_LieRoll", notes).size(), canPlay);
    }
}

// The poodle dies through virtual state 3, so a class that gives the place another state has
// its own death.
TEST_F(Poodle, ItsDeathGoesThroughTheDeadPlace)
{
    ZScriptC* dog = NewPoodle();
    struct SPlaceBack {
        _STATECONTROLLER*& m_rPlace;
        _STATECONTROLLER* m_pWas;
        ~SPlaceBack() { m_rPlace = m_pWas; }
    } back{Pd().m_apPlaces[kBfPlaceDead], Pd().m_apPlaces[kBfPlaceDead]};
    EXPECT_EQ(back.m_pWas, PSt(kPd_DieState));
    Pd().m_apPlaces[kBfPlaceDead] = PSt(kPd_AlertBarkState);
    Root(dog)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(dog), BfPlace(Root(dog), kBfPlaceUnconscious));
    Root(dog)->m_nFlags &= ~_ScriptState::kHandler;
    Frames(dog, 3);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setleavebloodtrail").size(), 1u);
    EXPECT_EQ(Current(dog), PSt(kPd_AlertBarkState));
}

// Through slot 12, the edible question is asked only when no earlier rule has decided.
TEST_F(Poodle, TheEdibleQuestionIsTheGradingsLast)
{
    m_pWorld->Word("Ztk3Actor__Isitemedible", 1);
    ZScriptC* dog = NewPoodle();
    struct SCase {
        uint32_t m_lFlags;
        int m_iAsked;
        uint32_t m_lLevel;
    };
    const SCase cases[] = {{1u << 24, 0, 4}, {1u << 26, 0, 1}, {0, 1, 1}};
    for (const SCase& c : cases) {
        const int before = m_pWorld->Count("Ztk3Actor__Isitemedible");
        PerceptionRecord r{};
        r.m_rSource = 77;
        SPcClassifyLevelArgs args{c.m_lFlags, 0, 99, 0, &r};
        PcCallSlot<KvSlot<12, SPcClassifyLevelArgs>>(Root(dog), args);
        EXPECT_EQ(args.m_lResult, c.m_lLevel) << std::hex << c.m_lFlags;
        EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Isitemedible") - before, c.m_iAsked) << std::hex << c.m_lFlags;
    }
}

// The poodle's own grading: running is Interesting unless its owner is the player; food in
// sight is Interesting too.
TEST_F(Poodle, VisualGradingSparesAnOwnerWhoIsThePlayerAndNoticesFood)
{
    auto b = [](int n) { return 1u << n; };
    struct SCase {
        uint32_t m_lFlags;
        bool m_bOwnerIsTesker;
        bool m_bEdible;
        uint32_t m_lLevel;
    };
    const SCase cases[] = {
        {0, false, false, 0},          {b(24), true, false, 4},        {b(17), false, false, 1},
        {b(17), true, false, 0},       {b(26), true, false, 1},        {b(22), false, false, 1},
        {b(29), false, false, 0},      {b(29) | b(6), false, false, 1}, {0, false, true, 1},
        {b(27), false, false, 0},  // zones do not concern a poodle
    };
    for (const SCase& c : cases)
        EXPECT_EQ(PoodleVisualLevel(c.m_lFlags, c.m_bOwnerIsTesker, c.m_bEdible), c.m_lLevel) << std::hex << c.m_lFlags;
}

}  // namespace

namespace {

// Stand-ins for the idle's helpers that note their name and take no time.
float PdBandMove(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::g_DogNotes.m_Lines.push_back("move");
    KVN_RETURN();
    KVN_END();
}
float PdBandSit(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::g_DogNotes.m_Lines.push_back("sit");
    KVN_RETURN();
    KVN_END();
}
float PdBandSitOrLie(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::g_DogNotes.m_Lines.push_back("sitorlie");
    KVN_RETURN();
    KVN_END();
}

}  // namespace

// 10,000 passes of the idle behaviour drawn from the test LCG: each band of r x 10 comes up as
// often as its width says, within 1 %. A pass starts with its move around the owner (the turn's
// and the sniffing walk's own closing moves are not passes) and is told by what it plays first.
TEST_F(Poodle, TheIdleBandsComeUpAsOftenAsTheirWidths)
{
    Stub(Pd().m_MoveRandomlyAroundOwner, &PdBandMove);
    Stub(Pd().m_PlaySitAnimation, &PdBandSit);
    Stub(Pd().m_PlaySitOrLieAnimation, &PdBandSitOrLie);
    m_pWorld->Word("Zlink__Canplayanim", 1);
    m_pWorld->m_bTrace = false;
    ZScriptC* dog = NewPoodle();
    const std::vector<std::string>& notes = kvntest::g_DogNotes.m_Lines;
    // The bands by their first play: sit or lie and nothing after it (0-1), sit without a yawn
    // (1-2), sit or lie then lying plays (2-5), a scratch (5-6), sit and yawn (6-7), a turn (7-8),
    // sniffing walks (8-10).
    enum { kSleep, kSit, kLying, kScratch, kYawn, kTurn, kSniff, kBands };
    const double widths[kBands] = {0.1, 0.1, 0.3, 0.1, 0.1, 0.1, 0.2};
    std::array<int, kBands> seen{};
    int passes = 0;
    size_t at = notes.size();
    auto is = [&](size_t i, const char* line) { return i < notes.size() && notes[i] == line; };
    while (passes < 10000) {
        Frames(dog, 50, 2.0f);
        // Classify every complete pass: one whose next pass has begun.
        for (;;) {
            while (at < notes.size() && notes[at] != "move")
                ++at;
            size_t next = at + 1;
            while (next < notes.size() &&
                   !(notes[next] == "move" && !is(next - 1, "anim /Movement/Wait_Turn") &&
                     !is(next - 1, "anim /Movement/Walk_Sniff")))
                ++next;
            if (next >= notes.size())
                break;
            const size_t first = at + 1;
            int band = kBands;
            if (is(first, "sitorlie"))
                band = is(first + 1, "anim /Movement/Wait_LiePlay") || is(first + 1, "anim /Movement/Wait_LieRoll") ? kLying
                                                                                                                  : kSleep;
            else if (is(first, "sit"))
                band = is(first + 1, "anim /Movement/UB_Yawn") ? kYawn : kSit;
            else if (is(first, "anim /Movement/Wait_Scratch"))
                band = kScratch;
            else if (is(first, "anim /Movement/Wait_Turn"))
                band = kTurn;
            else if (is(first, "anim /Movement/Walk_Sniff"))
                band = kSniff;
            ASSERT_LT(band, kBands) << "an unknown pass at note " << first << ": " << (first < notes.size() ? notes[first] : "");
            ++seen[band];
            ++passes;
            at = next;
        }
        ASSERT_EQ(Current(dog), PSt(kPd_WanderNearOwnerState));
    }
    m_pWorld->m_bTrace = true;
    for (int b = 0; b < kBands; ++b)
        EXPECT_NEAR(seen[b] / double(passes), widths[b], 0.01) << "band " << b;
}

// The poodle's own functions called from its thread: its wander runs the base's test driver
// (put back in the tear-down), which calls what Drive names and keeps its record.
class PoodleCalls : public Poodle {
protected:
    ZScriptC* DrivenPoodle(const char* geomName = "Poodle")
    {
        Stub(Pd().m_aStates[kPd_WanderNearOwnerState].m_Run, KvLib::BasefuncDriverRun()->m_pfnCode);
        ZScriptC* dog = NewPoodle(600, 3, 0, geomName);
        PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
        Frames(dog, 2);
        EXPECT_EQ(Current(dog), PSt(kPd_WanderNearOwnerState));
        return dog;
    }
    // Calls `f` with `record` and lets it run out; the record as it came back.
    template <class L>
    L Call(ZScriptC* dog, _FUNCTIONCONTROLLER* f, const L& record, int frames = 12)
    {
        // The driver's thread runs on every update: the call is made once, then it is left alone.
        Drive(dog, f, record);
        for (int i = 0; i < frames && !kvntest::g_BfDriver.m_bDone; ++i)
            Frames(dog, 1);
        EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
        return Result<L>();
    }
};

// The angle to the object, a negative one taken round to 0-360, turns the poodle only outside the
// front band (22.5 .. 337.5, both open); no object counts as 10 degrees; the quick flag reaches
// the turn table.
TEST_F(PoodleCalls, TurningTowardsAnObjectTurnsOnlyOutsideTheFrontBand)
{
    ZScriptC* dog = DrivenPoodle();
    const struct {
        uint32_t m_rObject;
        float m_fAngle;
        uint32_t m_lQuick;
        const char* m_pTurn;
    } rows[] = {
        {0, 300.0f, 0, nullptr},           {700, 22.5f, 0, nullptr},          {700, 22.6f, 0, "/Turn/Right_45"},
        {700, -22.5f, 0, nullptr},         {700, -22.6f, 0, "/Turn/Left_45"}, {700, 90.0f, 0, "/Turn/Right_90"},
        {700, 90.0f, 1, "/Turn/Right_90_Quick"}, {700, -90.0f, 1, "/Turn/Left_90_Quick"},
        {700, -180.0f, 1, "/Turn/Left_180_Quick"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletoobject", row.m_fAngle);
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        const int asked = m_pWorld->Count("Zgeom__Getangletoobject");
        const SPdTurnTowardsArgs out = Call(dog, &Pd().m_TurnTowardsObject, SPdTurnTowardsArgs{row.m_lQuick, row.m_rObject, 7});
        EXPECT_EQ(out.m_lResult, row.m_pTurn ? 1u : 0u);
        EXPECT_EQ(Noted("anim ", notes),
                  row.m_pTurn ? std::vector<std::string>{std::string("anim ") + row.m_pTurn} : std::vector<std::string>{});
        EXPECT_EQ(m_pWorld->Count("Zgeom__Getangletoobject") - asked, row.m_rObject ? 1 : 0);
    }
}

// The five hurt plays, each only where the body may play it.
TEST_F(PoodleCalls, TheDamageReactionPlaysOnlyWhatTheBodyMayPlay)
{
    ZScriptC* dog = DrivenPoodle();
    const int16_t roll = PVars(dog)->m_nAnimWaitLieRoll;
    const struct {
        bool m_bRollOnly;  // the body may play the roll and nothing else
        bool m_bNoRoll;    // everything but the roll
        std::vector<std::string> m_Played;
    } rows[] = {
        {false, false, {"anim /Movement/Wait_Turn", "anim /Movement/Wait_Turn", "anim /Movement/Follow_Wait",
                        "anim /Movement/Wait_LieRoll", "anim /Movement/Wait_Turn"}},
        {false, true, {"anim /Movement/Wait_Turn", "anim /Movement/Wait_Turn", "anim /Movement/Follow_Wait",
                       "anim /Movement/Wait_Turn"}},
        {true, false, {"anim /Movement/Wait_LieRoll"}},
    };
    for (const auto& row : rows) {
        m_pWorld->Function("Zlink__Canplayanim", [&](ScriptCall* c) {
            const bool isRoll = static_cast<int16_t>(c->m_aWords[1]) == roll;
            c->m_lWordResult = row.m_bRollOnly ? isRoll : !(row.m_bNoRoll && isRoll);
        });
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        Call(dog, Pd().m_apFunctions[58], KvNoLocals{});
        EXPECT_EQ(Noted("anim ", notes), row.m_Played) << row.m_bRollOnly << row.m_bNoRoll;
    }
}

// Following the owner (need 4 over 80): a standing owner is waited for int(r + 5) times, a
// walking one followed int(2r + 1) times more, closer; an owner on stairs only the first time;
// then the idle again.
TEST_F(Poodle, FollowingTheOwnerWaitsForAStandingOneAndKeepsUpWithAWalkingOne)
{
    const std::string first = "follow 600 -100";
    const struct {
        const char* m_pName;
        uint32_t m_lStairs;
        float m_fSpeed;
        float m_fDraw;
        std::vector<std::string> m_Round;
    } rows[] = {
        {"Standing", 0, 0.0f, 0.5f, {first, "anim /Movement/Follow_Wait", "anim /Movement/Follow_Wait",
                                     "anim /Movement/Follow_Wait", "anim /Movement/Follow_Wait", "anim /Movement/Follow_Wait"}},
        {"Walking", 0, 50.0f, 0.6f, {first, "anim /Movement/Follow_Forward", "follow 600 -150", "anim /Movement/Follow_Forward",
                                    "follow 600 -150"}},
        {"OnStairs", 1, 50.0f, 0.6f, {first}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_pName);
        m_pWorld->Word("Zactor__Isonstairs", row.m_lStairs);
        m_pWorld->Float("Zactor__Getboidspeed", row.m_fSpeed);
        m_pWorld->Float("Engine__Random", row.m_fDraw);
        m_afNeeds = {};
        ZScriptC* dog = NewPoodle(600, 3, 0, row.m_pName);
        PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        m_afNeeds = {0, 0, 0, 100};
        Frames(dog, 40);
        // The need is served (set back to 0): one round, then the idle.
        EXPECT_EQ(Noted("", notes), row.m_Round);
        EXPECT_EQ(m_afNeeds[3], 0.0f);
        EXPECT_EQ(Current(dog), PSt(kPd_WanderNearOwnerState));
    }
}

// The owner walking through a door: the poodle runs to the wall point nearest to 300 behind its
// owner; a poisoned poodle stays where it is.
TEST_F(Poodle, TheOwnerThroughADoorIsFollowedToAPointBehindHimUnlessPoisoned)
{
    m_pWorld->Vec3("Pathfinder__Getclosestwallpos", 40.0f, 0.0f, 50.0f);
    for (bool poisoned : {false, true}) {
        SCOPED_TRACE(poisoned);
        ZScriptC* dog = NewPoodle(600, 3, 0, poisoned ? "Poisoned" : "Healthy");
        PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
        if (poisoned)
            PdFlags_(dog) |= kPdPoisoned;
        Frames(dog, 2);
        _STATECONTROLLER* const before = Current(dog);
        const size_t from = m_pWorld->m_Trace.size();
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        dog->Command(kScriptMsg_evsmdog_ownerwalksdoor, nullptr);
        Frames(dog, 1);
        if (poisoned) {
            EXPECT_EQ(Current(dog), before);
            EXPECT_TRUE(Noted("run ", notes).empty());
            continue;
        }
        EXPECT_EQ(Current(dog), PSt(kPd_FollowOwnerThroughDoorState));
        const std::vector<std::string> asked = Natives(from);
        const auto behind = std::find_if(asked.begin(), asked.end(),
                                         [](const std::string& l) { return l.rfind("Zgeom__Getobjectrelpos", 0) == 0; });
        ASSERT_NE(behind, asked.end());
        EXPECT_NE(behind->find("600, 0, 0, -300"), std::string::npos) << *behind;
        Frames(dog, 2);
        EXPECT_EQ(Noted("run ", notes).at(0), "run 40 50");
    }
}

// A reaction to something interesting: a sound is inspected (run to where it was heard, then to
// its source, sniffing and barking within 150 for 5 + 10r s); a sight is chased (followed to 200
// while beyond 500, unless a closed door blocks the path, barking for 5 + 5r s); both end in the
// idle. Moves and plays take no time here, so each pass waits a frame of 0.1 s.
TEST_F(Poodle, ASoundIsInspectedAndASightIsChasedUntilTheirTimeIsUp)
{
    m_pWorld->Float("Engine__Random", 0.0f);
    kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;
    kvntest::g_DogNotes.m_fAnimSeconds = 0.0f;
    const struct {
        const char* m_pName;
        uint32_t m_lKind;
        float m_fDistance;
        bool m_bDoorClosed;
        _STATECONTROLLER* m_pState;
        std::vector<std::string> m_Moves;
    } rows[] = {
        {"Inspects", HeardDistraction, 100.0f, false, PSt(kPd_InspectItemState), {"run 30 70", "waypoint 900 0"}},
        {"Chases", SeenWeapon, 600.0f, false, PSt(kPd_ChaseTargetState), {"follow 900 -200"}},
        {"Blocked", SeenWeapon, 600.0f, true, PSt(kPd_ChaseTargetState), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_pName);
        m_pWorld->Float("Zgeom__Getdistancetoobject", row.m_fDistance);
        ZScriptC* dog = NewPoodle(600, 9, 0, row.m_pName);
        PdFlags_(dog) &= ~kPdPlaysIdleBehavior;
        Frames(dog, 2);
        PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
        r = {};
        r.m_lKind = row.m_lKind;
        r.m_rSource = 900;
        r.m_afPosition[0] = 30.0f;
        r.m_afPosition[2] = 70.0f;
        SPcRecordArgs args{&r};
        const size_t start = kvntest::g_DogNotes.m_Lines.size();
        PcCallSlot<PcReactToInterestingPerception>(Root(dog), args);
        Frames(dog, 1);
        EXPECT_EQ(Current(dog), row.m_pState);
        if (row.m_bDoorClosed)
            dog->Command(kScriptMsg_pathcloseddoor, nullptr);
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        // Its time is 5 s with every draw 0: still at it after 4 s, back in the idle after 6.
        Frames(dog, 40);
        EXPECT_EQ(Current(dog), row.m_pState);
        Frames(dog, 20);
        EXPECT_EQ(Current(dog)->m_pParent, PSt(kPd_StayWithOwnerState));
        // Its moves: from the reaction's start, or past the closed door.
        std::vector<std::string> moves;
        for (const std::string& l : Noted("", row.m_bDoorClosed ? notes : start)) {
            if (l.rfind("anim ", 0) != 0 && moves.size() < std::max<size_t>(row.m_Moves.size(), 1))
                moves.push_back(l);
        }
        EXPECT_EQ(moves, row.m_bDoorClosed ? std::vector<std::string>{} : row.m_Moves);
        EXPECT_FALSE(Noted("anim /Movement/UB_Bark", notes).empty());
    }
}
