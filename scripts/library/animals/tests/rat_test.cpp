// The rat: its property bytes after the base's against a Python struct oracle, its start (blind,
// out of the sight checks, species 2, move set 4, no doors), the sound table, the reactions by
// level, the flight to the first waypoint on the far side in list order, half a second's wait
// when none lies there, the death clips, and no loop spinning within a frame without animations.
#include "scripts/library/animals/rat.h"
#include "scripts/library/animals/tests/dogtestsupport.h"

#include "engine/script/scriptservices.h"
#include "game/actors/tk3actordamage.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

class Rat : public kvntest::DogBench {
protected:
    void SetUp() override
    {
        DogBench::SetUp();
        if (HasFatalFailure())
            return;
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SRatRecords& r = m.m_pLibrary->m_Rat;
            m_pWorld->NameState(&r.m_Root, "root");
            for (int i = 0; i < kRatStates; ++i)
                m_pWorld->NameState(&r.m_aStates[i].m_State, RatStateName(i));
        }
        m_pWorld->Function("Scene__Getobjectposition", [this](ScriptCall* c) {
            auto it = m_Where.find(static_cast<uint32_t>(c->m_aWords[1]));
            float* out = reinterpret_cast<float*>(c->m_aWords[0]);
            const float x = it == m_Where.end() ? 0.0f : it->second;
            if (out) {
                out[0] = x;
                out[1] = 0.0f;
                out[2] = 0.0f;
            }
            c->m_lWordResult = c->m_aWords[0];
        });
        m_pWorld->Function("Zlist__Getcount", [this](ScriptCall* c) { c->m_lWordResult = m_Waypoints.size(); });
        m_pWorld->Function("Zlist__Getref", [this](ScriptCall* c) {
            const size_t i = static_cast<size_t>(c->m_aWords[1]);
            c->m_lWordResult = i < m_Waypoints.size() ? m_Waypoints[i] : 0;
        });
        m_pWorld->Word("Zlist__Getrndref", 901);
        m_pWorld->Vec3("Zgeom__Getposition", 0.0f, 0.0f, 0.0f);  // the rat at the origin
    }
    static std::vector<uint8_t> Props(uint32_t list)
    {
        std::vector<uint8_t> b(14, 0);
        std::memcpy(b.data() + 10, &list, 4);
        return b;
    }
    ZScriptC* NewRat(const std::vector<uint8_t>& props, const char* name = "Rat")
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_rat");
        EXPECT_EQ(script->m_pClass, &Rats().m_Class);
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
    SRatRecords& Rats() const { return Module().m_pLibrary->m_Rat; }
    _STATECONTROLLER* Rs(ERatState s) const { return &Rats().m_aStates[s].m_State; }
    // A sound of the rat's hearing stored and handed to the reaction of its level.
    void Hear(ZScriptC* rat, uint32_t level, uint32_t source)
    {
        PerceptionRecord& r = PcVars(Root(rat))->m_StoredPerception;
        r = {};
        r.m_lKind = HeardShot;
        r.m_lLevel = level;
        r.m_rSource = source;
        SPcRecordArgs args{&r};
        switch (level) {
        case Interesting: PcCallSlot<PcReactToInterestingPerception>(Root(rat), args); break;
        case Strange: PcCallSlot<PcReactToStrangePerception>(Root(rat), args); break;
        case Suspicious: PcCallSlot<PcReactToSuspiciousPerception>(Root(rat), args); break;
        case Threatening: PcCallSlot<PcReactToThreateningPerception>(Root(rat), args); break;
        default: PcCallSlot<PcReactToDangerousPerception>(Root(rat), args); break;
        }
    }

    std::map<uint32_t, float> m_Where;  // x of a geom's position
    std::vector<uint32_t> m_Waypoints;
};

TEST_F(Rat, PropertyBytesFromPythonAndItsStart)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("animal_props.py"), "rat", "930"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::vector<uint8_t> bytes;
    std::istringstream in(py.out);
    for (unsigned v; in >> std::hex >> v;)
        bytes.push_back(static_cast<uint8_t>(v));
    ASSERT_EQ(bytes, Props(930));
    ZScriptC* rat = NewRat(bytes);
    const SRatVars* v = RatVars(Root(rat));
    EXPECT_EQ(v->m_rPatrolWaypoints, 930u);
    const std::vector<std::string> order = {"/Movement/Die",           "/Movement/Hit",
                                            "/Movement/Hit_HeadShot",  "/Movement/Run_Forward",
                                            "/Movement/Stand_Relaxed", "/Movement/Stand_Tense",
                                            "/Movement/Walk_Forward"};
    EXPECT_EQ(std::vector<std::string>(m_Resolved.end() - kRatAnims, m_Resolved.end()), order);
    const std::string g = G(rat);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setactorspecies"),
              std::vector<std::string>{"Ztk3Actor__Setactorspecies(" + g + ", 2)"});
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Disablevision").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Disablevision")[0].rfind("Ztk3Actor__Disablevision(" + g + ", " + g + ")", 0), 0u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setmovepoolweight"),
              std::vector<std::string>{"Zactor__Setmovepoolweight(" + g + ", 0)"});
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setcanopendoors"), std::vector<std::string>{"Zactor__Setcanopendoors(" + g + ", 0)"});
    const SPerceptionconverterVars* pc = PcVars(Root(rat));
    EXPECT_NE(pc->m_lPerceptionFlags & kPcBlind, 0u);
    EXPECT_EQ(pc->m_lMoveSet, 4u);
    EXPECT_EQ(v->m_Base.m_lHumanFlags & kRatKilledByHeadShot, 0u);
    // The sound table, HeardShot (19) to HeardDoor (32); the explosion keeps the converter's 3.
    const uint32_t levels[14] = {4, 4, 4, 3, 4, 4, 4, 4, 2, 2, 4, 2, 4, 2};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(pc->m_alSoundLevels[i], levels[i]) << "kind " << HeardShot + i;
    EXPECT_EQ(pc->m_pIdleState, Rs(kRat_PatrolState));
    EXPECT_EQ(pc->m_pInterestingState, Rs(kRat_RareIdleState));
    EXPECT_EQ(pc->m_pStrangeState, Rs(kRat_RareIdleState));
    EXPECT_EQ(pc->m_pSuspiciousState, Rs(kRat_ScaredState));
    EXPECT_EQ(pc->m_pThreateningState, Rs(kRat_ScaredState));
    EXPECT_EQ(pc->m_pDangerousState, Rs(kRat_ScaredState));
    EXPECT_EQ(Rats().m_apPlaces[kBfPlaceDead], Rs(kRat_DeathState));
    EXPECT_EQ(Rats().m_apPlaces[kRatPlaceRareIdle], Rs(kRat_RareIdleState));
    EXPECT_EQ(Rats().m_apPlaces[kBfPlacePush], Bf().m_apPlaces[kBfPlacePush]);
    EXPECT_EQ(Current(rat), Rs(kRat_PatrolState));
    // Patrolling: idle clips and walks or runs to random waypoints of the list.
    Frames(rat, 60);
    EXPECT_FALSE(Noted("waypoint 901").empty());
    EXPECT_FALSE(Noted("anim /Movement/Stand_").empty());
}

// Interesting and strange sounds freeze it tense and then send it off; suspicious and threatening
// ones send it off at once; a dangerous one changes nothing (the converter's empty slot).
TEST_F(Rat, EachLevelLeadsToItsState)
{
    const struct {
        uint32_t m_lLevel;
        bool m_bTense, m_bFlees;
    } rows[] = {{Interesting, true, true}, {Strange, true, true}, {Suspicious, false, true},
                {Threatening, false, true}, {Dangerous, false, false}};
    m_Waypoints = {};
    int n = 0;
    for (const auto& row : rows) {
        ZScriptC* rat = NewRat(Props(930), ("Rat" + std::to_string(n++)).c_str());
        m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        Hear(rat, row.m_lLevel, 950);
        Frames(rat, 1);
        std::vector<std::string> first;
        for (size_t i = notes; i < kvntest::g_DogNotes.m_Lines.size() && first.empty(); ++i)
            first.push_back(kvntest::g_DogNotes.m_Lines[i]);
        if (row.m_bTense)
            EXPECT_EQ(first, std::vector<std::string>{"anim /Movement/Stand_Tense"}) << row.m_lLevel;
        Frames(rat, 2);
        if (row.m_bFlees)
            EXPECT_EQ(Current(rat), Rs(kRat_MoveAwayFromObjectState)) << row.m_lLevel;
        else
            EXPECT_EQ(Current(rat), Rs(kRat_PatrolState)) << row.m_lLevel;
    }
}

// Waypoints are tried in list order: the first on the far side of the rat from the source is
// taken, however far; more than 300 away twice (before and after a tense clip) ends the flight.
TEST_F(Rat, ItRunsToTheFirstFarSideWaypointUntilMoreThan300Away)
{
    m_Waypoints = {961, 962, 963};
    m_Where = {{950, 100.0f}, {961, 50.0f}, {962, -500.0f}, {963, -50.0f}};
    ZScriptC* rat = NewRat(Props(930));
    m_pWorld->Floats("Zgeom__Getdistancetoobject", {200.0f, 400.0f, 400.0f});
    const size_t notes = kvntest::g_DogNotes.m_Lines.size();
    Hear(rat, Threatening, 950);
    Frames(rat, 1);
    ASSERT_EQ(Current(rat), Rs(kRat_MoveAwayFromObjectState));
    for (int i = 0; i < 20 && Current(rat) != Rs(kRat_PatrolState); ++i)
        Frames(rat, 1);
    EXPECT_EQ(Current(rat), Rs(kRat_PatrolState));
    EXPECT_EQ(Noted("run ", notes), (std::vector<std::string>{"run -500 0", "run -500 0"}));
    EXPECT_EQ(Noted("anim /Movement/Stand_Tense", notes).size(), 1u);
}

// No waypoint on the far side: the rat stays and waits half a second before it tries again.
TEST_F(Rat, WithNoFarSideWaypointItWaitsHalfASecond)
{
    m_Waypoints = {961, 963};
    m_Where = {{950, -100.0f}, {961, -50.0f}, {963, -500.0f}};
    ZScriptC* rat = NewRat(Props(930));
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    const size_t notes = kvntest::g_DogNotes.m_Lines.size();
    Hear(rat, Suspicious, 950);
    Frames(rat, 2);
    ASSERT_EQ(Current(rat), Rs(kRat_MoveAwayFromObjectState));
    const int dots = m_pWorld->Count("Math__Vdot");
    Frames(rat, 1);
    EXPECT_EQ(Sleep(rat), 512);
    EXPECT_EQ(m_pWorld->Count("Math__Vdot") - dots, 2);
    EXPECT_TRUE(Noted("run ", notes).empty());
}

// A head hit plays the head-shot clip, any other the death clip; the dying rat takes only its
// clip's end, tells its forked threads to end, and its script ends.
TEST_F(Rat, AHitKillsItWithTheClipOfItsZone)
{
    int n = 0;
    for (const int32_t zone : {1, 3}) {
        ZScriptC* rat = NewRat(Props(930), ("Hit" + std::to_string(n++)).c_str());
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        const size_t from = m_pWorld->m_Trace.size();
        SActorDamage hit{};
        hit.m_iBone = zone;
        rat->Command(kScriptMsg_actordamage, &hit);
        rat->Command(kScriptMsg_actordamage, &hit);  // dropped, or queued for the state it leaves
        Frames(rat, 1);
        EXPECT_EQ(Current(rat), Rs(kRat_DeathState));
        EXPECT_EQ(Noted("anim /Movement/", notes),
                  std::vector<std::string>{zone == 1 ? "anim /Movement/Hit_HeadShot" : "anim /Movement/Die"});
        // killthread {0} to the rat itself, once, from this rat's death.
        const uint32_t zero = 0;
        char kill[96];
        std::snprintf(kill, sizeof kill, "send SendCommand %u to %u #%08x", static_cast<unsigned>(kScriptMsg_killthread),
                      static_cast<unsigned>(Root(rat)->m_rGeom & 0xFFFFu), ScriptPayloadHash(&zero, 4));
        EXPECT_EQ(std::count(m_pWorld->m_Trace.begin() + static_cast<long>(from), m_pWorld->m_Trace.end(),
                             std::string(kill)),
                  1);
        Frames(rat, 3);
        EXPECT_EQ(Noted("anim /Movement/", notes).size(), 1u);
        EXPECT_EQ(rat->m_pInfo, nullptr) << zone;
    }
}

// Every animation missing and moves that take no time: a pass in which no game time went by
// waits a frame, in the patrol and in the flight.
TEST_F(Rat, WithoutAnyAnimationNoLoopSpinsWithinAFrame)
{
    for (const char* path : {"/Movement/Die", "/Movement/Hit", "/Movement/Hit_HeadShot", "/Movement/Run_Forward",
                             "/Movement/Stand_Relaxed", "/Movement/Stand_Tense", "/Movement/Walk_Forward"})
        m_Missing.insert(path);
    kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;
    m_Waypoints = {962};
    m_Where = {{950, 100.0f}, {962, -500.0f}};
    ZScriptC* patrol = NewRat(Props(930), "Patrol");
    ZScriptC* fleeing = NewRat(Props(930), "Fleeing");
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    Hear(fleeing, Threatening, 950);
    Frames(fleeing, 1);
    kvntest::TestSysInterface sys;
    sys.m_lCyclesPerRead = 1;
    ZSysInterface* before = g_pSysInterface;
    g_pSysInterface = &sys;
    m_pWorld->m_bTrace = false;
    int worst = 0;
    std::map<ZScriptC*, int> ran;  // frames in which each script ran at all
    for (int frame = 0; frame < 300; ++frame) {
        for (ZScriptC* s : {patrol, fleeing}) {
            const int reads = m_pWorld->Count("Engine__Gettime");
            Frames(s, 1);
            worst = std::max(worst, m_pWorld->Count("Engine__Gettime") - reads);
            ran[s] += m_pWorld->Count("Engine__Gettime") > reads ? 1 : 0;
        }
    }
    m_pWorld->m_bTrace = true;
    g_pSysInterface = before;
    // The bound means something only if every script ran on (nearly) every frame.
    for (ZScriptC* s : {patrol, fleeing})
        EXPECT_GE(ran[s], 225);
    EXPECT_LE(worst, 8);
    EXPECT_EQ(Current(fleeing), Rs(kRat_MoveAwayFromObjectState));
}

}  // namespace
