// The M02 guards on the guard bench with the module's own library: the pilot's sleep, wake-ups,
// mumble and flight; the pier guard's alarms and his start spot; the friskalarm guard's watch;
// the staff welcome guard's swallow of a type-2 perception; the studio guard's item watch and
// its loop of one pass a frame; the fuse-box guard's repair; the laser-beam guard's switch, seat
// and alarm response. What goes on to the guard's own handler is seen there.
#include "scripts/missions/m02/m02module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/guard/tests/guardtestsupport.h"
#include "scripts/library/human/humaneveryday.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<unsigned short> g_aPassedOn;
void M2tGuardHandler(_ScriptState*, unsigned short id, void*)
{
    g_aPassedOn.push_back(id);
}

class M02Guards : public kvntest::GuardBench {
protected:
    M02Guards()
    {
        m_pLevel = "M02.ps2";
        m_pModuleLibrary = &M02::Library();
    }
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        SHumanRecords& h = Hm();
        Note(&h.m_aSlots[HmSitDown::kIndex - kHmFirstOwnSlot], "sitdown", 0.0f, 1);
        Note(&h.m_aSlots[HmPlaySeatedAnimation::kIndex - kHmFirstOwnSlot], "seated", 0.0f, 1);
        Note(&h.m_aSlots[HmOnStandUp::kIndex - kHmFirstOwnSlot], "standup", 0.0f, 1);
        Note(&h.m_aSlots[HmMakeActorVisible::kIndex - kHmFirstOwnSlot], "visible", 0.0f, 1);
        Note(&h.m_aSlots[HmPlayTenseStandAnimation::kIndex - kHmFirstOwnSlot], "tense", 0.0f, 1);
        Note(&h.m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "holster", 0.0f, 1);
        Note(&h.m_TurnToFaceObject, "faceobject", 0.0f, 3);
        Note(&Bf().m_WalkToWaypoint, "walkwaypoint", 1.0f, 2);
        Note(&Bf().m_Delayed.m_SendDelayedMessageInFork, "delayed", 0.0f, 3);
        Note(&Bf().m_SendPerception, "perceive", 0.0f, 4);
        Note(Bf().m_apFunctions[BfWalkToWaypointAndUseObject::kIndex], "useobject", 1.0f, 2);
        m_pWorld->Function("Ztk3Actor__Playlocaleresourceasspeech", [this](ScriptCall* c) {
            m_Spoken.push_back(reinterpret_cast<const char*>(c->m_aWords[1]));
            c->m_lWordResult = 0;
        });
        m_pWorld->Word("Ztk3Actor__Repairutilbox", 0);
        m_pWorld->Function("Ztk3Actor__Isteskervisible", [this](ScriptCall* c) { c->m_lWordResult = m_bSees; });
        m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
            const std::string name = reinterpret_cast<const char*>(c->m_aWords[1]);
            c->m_lWordResult = name == "/Sit/SitSleeping" ? 91 : name == "/UpperBody/ScratchHead" ? 92
                               : name == "/Hero_Generic/PushButtonLeft" ? 93 : 0;
        });
        PerceptionconverterInUse()->m_Statics.m_rTesker = m_rTesker;
        m_pGuardHandler = &Gd().m_Class.m_pfnProcessMessage;
        m_pCameraHandler = &Module().m_pLibrary->m_Cameraguard.m_Class.m_pfnProcessMessage;
        m_pSavedGuard = *m_pGuardHandler;
        m_pSavedCamera = *m_pCameraHandler;
        g_aPassedOn.clear();
    }
    void TearDown() override
    {
        if (m_pGuardHandler) {
            *m_pGuardHandler = m_pSavedGuard;
            *m_pCameraHandler = m_pSavedCamera;
        }
        GuardBench::TearDown();
    }
    // What reaches the guard's (or the camera guard's) own handler from now on is noted instead.
    void SeePassedOn()
    {
        *m_pGuardHandler = &M2tGuardHandler;
        *m_pCameraHandler = &M2tGuardHandler;
        g_aPassedOn.clear();
    }
    static void Word(std::vector<uint8_t>& b, uint32_t w)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    // The civilian's and the guard's property bytes, then (for the camera guard) its own, then the
    // class's words.
    ZScriptC* NewM02(const char* cls, const _SCRIPTCREATOR* c, const char* geom, const std::vector<uint32_t>& own,
                     bool camera = false, int settle = 4)
    {
        std::vector<uint8_t> b = PropsBytes(kvntest::SCvProps{});
        for (uint32_t w : {500u, 1u, static_cast<uint32_t>(-1), 0u})
            Word(b, w);
        b.push_back(0);
        b.push_back(0);
        if (camera) {
            for (uint32_t w : {0u, Ref("LaserStand"), 0u})
                Word(b, w);
            b.push_back(0);
            b.push_back(0);
            Word(b, 0);
        }
        for (uint32_t w : own)
            Word(b, w);
        ZScriptC* s = NewCharacter(cls, c, geom, b, settle);
        m_Refs[geom] = Root(s)->m_rGeom;
        return s;
    }
    // A change of state as a handler asks it, carried out in the next frame.
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        HandlerChangeState(s, state);
        Frames(s, 1);
    }
    // One geom per name (the character's own once it is made).
    uint32_t Ref(const char* name)
    {
        auto it = m_Refs.find(name);
        if (it == m_Refs.end())
            it = m_Refs.emplace(name, static_cast<uint32_t>(Object(m_pRoot, name)->GetRef())).first;
        return it->second;
    }
    std::string R(const char* name) { return std::to_string(Ref(name)); }
    std::vector<std::string> Says(size_t from) const { return Rows({"Ztk3Actor__Playlocaleresourceasspeech"}, from); }
    // "id>ref" of the messages sent from `from` on.
    std::vector<std::string> Sent(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            unsigned id = 0, to = 0;
            if (std::sscanf(l.c_str(), "send SendCommand %u to %u", &id, &to) == 2)
                out.push_back(std::to_string(id) + ">" + std::to_string(to));
        }
        return out;
    }
    void Sound(ZScriptC* s, uint32_t level, uint32_t kind, uint32_t* result)
    {
        SKvPerceptionHead head{kind};
        SKvSoundLevelArgs a{};
        a.Set(level, &head);
        PcCallSlot<KvAdjustSoundPerceptionLevel>(Root(s), a);
        *result = a.m_lResult;
    }

    std::map<std::string, uint32_t> m_Refs;
    std::vector<std::string> m_Spoken;
    int m_bSees = 1;
    ScriptMessageHandler* m_pGuardHandler = nullptr;
    ScriptMessageHandler* m_pCameraHandler = nullptr;
    ScriptMessageHandler m_pSavedGuard = nullptr;
    ScriptMessageHandler m_pSavedCamera = nullptr;
};

// --- the pilot ---------------------------------------------------------------------------------

TEST_F(M02Guards, ThePilotWalksToHisSeatSitsAndFallsAsleepTenSecondsOn)
{
    ZScriptC* p = NewM02("m02_m02_pilot", &M02::g_Pilot.m_Class, "Pilot",
                         {Ref("Seat"), 0, Ref("Approach"), Ref("Flee")}, false, 6);
    auto* v = reinterpret_cast<M02::SPilotVars*>(Root(p)->m_pInstanceVars);
    EXPECT_EQ(v->m_nAnimSitSleeping, 91);
    EXPECT_EQ(Rows({"walkwaypoint"}).at(0), "walkwaypoint " + R("Seat") + " 0");
    EXPECT_EQ(Current(p), &M02::g_Pilot.m_aStates[M02::kPilot_SitDown].m_State);
    EXPECT_EQ(PcVars(Root(p))->m_pIdleState, &M02::g_Pilot.m_aStates[M02::kPilot_ApproachSeat].m_State);
    EXPECT_EQ(Rows({"sitdown"}).at(0), "sitdown 45");
    EXPECT_NEAR(v->m_fSleepTime, m_fNow + 10.0f, 0.21f);
    EXPECT_EQ(v->m_lPilotFlags & 1u, 1u);
    // Seated before his time: awake. At it: asleep, the mumble sent to himself in 20 s.
    SHmAnyArgs none{};
    size_t from = m_pWorld->m_Trace.size();
    PcCallSlot<HmPlaySeatedAnimation>(Root(p), none);
    EXPECT_EQ(Rows({"delayed"}, from).size(), 0u);
    EXPECT_EQ(Rows({"seated"}, from).size(), 1u);
    v->m_fSleepTime = m_fNow - 1.0f;
    from = m_pWorld->m_Trace.size();
    PcCallSlot<HmPlaySeatedAnimation>(Root(p), none);
    float twenty = 20.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &twenty, 4);
    EXPECT_EQ(Rows({"delayed", "seated"}, from),
              (std::vector<std::string>{"delayed " + std::to_string(bits) + " " + R("Pilot") + " 2514", "seated 0"}));
    EXPECT_EQ(PcVars(Root(p))->m_lPerceptionFlags & kPcBlind, kPcBlind);
    EXPECT_EQ(v->m_lPilotFlags & 1u, 0u);
    // Once per arming.
    from = m_pWorld->m_Trace.size();
    PcCallSlot<HmPlaySeatedAnimation>(Root(p), none);
    EXPECT_EQ(Rows({"delayed"}, from).size(), 0u);
}

// Sounds of level 0 and type 29 or 32 neither wake nor re-arm him; every other does both, and a
// re-armed sleeper falls asleep again at the next seated call. The mumble comes when it comes,
// awake or not; standing up says his line, wakes him and goes on to the human's.
TEST_F(M02Guards, ThePilotWakesToSoundsButTwoQuietOnesAndMumblesWhenTold)
{
    ZScriptC* p = NewM02("m02_m02_pilot", &M02::g_Pilot.m_Class, "Pilot",
                         {Ref("Seat"), 0, Ref("Approach"), Ref("Flee")}, false, 6);
    auto* v = reinterpret_cast<M02::SPilotVars*>(Root(p)->m_pInstanceVars);
    uint32_t& flags = PcVars(Root(p))->m_lPerceptionFlags;
    struct SCase {
        uint32_t m_lLevel, m_lKind;
        bool m_bWakes;
    };
    for (const SCase& k : std::vector<SCase>{{0, 29, false}, {0, 32, false}, {0, 30, true}, {1, 29, true}, {3, 32, true},
                                             {2, 20, true}}) {
        SCOPED_TRACE(testing::Message() << k.m_lLevel << " " << k.m_lKind);
        flags |= kPcBlind;
        v->m_lPilotFlags &= ~1u;
        uint32_t result = 99;
        Sound(p, k.m_lLevel, k.m_lKind, &result);
        EXPECT_EQ(result, k.m_lLevel);
        EXPECT_EQ((flags & kPcBlind) == 0, k.m_bWakes);
        EXPECT_EQ((v->m_lPilotFlags & 1u) != 0, k.m_bWakes);
    }
    v->m_fSleepTime = m_fNow - 1.0f;
    SHmAnyArgs none{};
    size_t from = m_pWorld->m_Trace.size();
    PcCallSlot<HmPlaySeatedAnimation>(Root(p), none);
    EXPECT_EQ(Rows({"delayed"}, from).size(), 1u);
    // Awake again, then the mumble: said all the same (the draw 0.5 picks the second line).
    uint32_t result = 0;
    Sound(p, 1, 20, &result);
    from = m_pWorld->m_Trace.size();
    p->Command(kScriptMsg_m02_mumbleinsleep, nullptr);
    EXPECT_EQ(Says(from), std::vector<std::string>{"Ztk3Actor__Playlocaleresourceasspeech(" + R("Pilot") +
                                                   ", \"/M02/Oneliners/BodyguardPilotMumblesInSleep/M02_BPMIS_02BGAsPil\") -> 0"});
    flags |= kPcBlind;
    from = m_pWorld->m_Trace.size();
    PcCallSlot<HmOnStandUp>(Root(p), none);
    EXPECT_EQ(Says(from), std::vector<std::string>{"Ztk3Actor__Playlocaleresourceasspeech(" + R("Pilot") +
                                                   ", \"/M02/Oneliners/BodyguardPilotWakesUp/M02_BPWU_02BGAsPilot\") -> 0"});
    EXPECT_EQ(Rows({"standup"}, from).size(), 1u);
    EXPECT_EQ(flags & kPcBlind, 0u);
}

// m02_masterdead while reacting to something is dropped; calm, he runs to his flee waypoint, a
// second's rest, again, for good. After standing up he walks to the approach point and back.
TEST_F(M02Guards, ThePilotFleesOnlyWhenToldCalm)
{
    ZScriptC* p = NewM02("m02_m02_pilot", &M02::g_Pilot.m_Class, "Pilot",
                         {Ref("Seat"), 0, Ref("Approach"), Ref("Flee")}, false, 6);
    SeePassedOn();
    Stored(p).m_lLevel = 2;
    p->Command(kScriptMsg_m02_masterdead, nullptr);
    Frames(p, 2);
    EXPECT_EQ(Current(p), &M02::g_Pilot.m_aStates[M02::kPilot_SitDown].m_State);
    Stored(p).m_lLevel = 0;
    const size_t from = m_pWorld->m_Trace.size();
    p->Command(kScriptMsg_m02_masterdead, nullptr);
    EXPECT_TRUE(g_aPassedOn.empty());
    Frames(p, 30);
    EXPECT_EQ(Current(p), &M02::g_Pilot.m_aStates[M02::kPilot_FleeToWaypoint].m_State);
    const std::vector<std::string> runs = Rows({"runwaypoint"}, from);
    ASSERT_GE(runs.size(), 1u);
    EXPECT_EQ(runs[0], "runwaypoint " + R("Flee"));
    const size_t back = m_pWorld->m_Trace.size();
    ChangeTo(p, &M02::g_Pilot.m_aStates[M02::kPilot_ApproachSeat].m_State);
    Frames(p, 10);
    std::vector<std::string> rows = Rows({"walkwaypoint", "stand", "sitdown"}, back);
    rows.resize(std::min<size_t>(rows.size(), 4));
    EXPECT_EQ(rows,
              (std::vector<std::string>{"walkwaypoint " + R("Approach") + " 0", "stand 0",
                                        "walkwaypoint " + R("Seat") + " 0", "sitdown 45"}));
}

// --- the pier guard and the friskalarm guard ----------------------------------------------------

// One alarm by the perception path (the first type-4 perception while calm), one per hunt; every
// perception goes on. His spot: back to the start position only when more than 50 away.
TEST_F(M02Guards, ThePierGuardAlarmsOnceByPerceptionAndOncePerHunt)
{
    ZScriptC* g = NewM02("m02_m02_pierguard", &M02::g_Pierguard.m_Class, "Pier", {Ref("Frisk")});
    EXPECT_EQ(Current(g), &M02::g_Pierguard.m_aStates[0].m_State);
    EXPECT_GE(Rows({"TurnToFaceDirection"}).size(), 1u);
    EXPECT_EQ(Rows({"walkto"}).size(), 0u);
    m_pWorld->Float("Math__Vdist", 60.0f);
    size_t from = m_pWorld->m_Trace.size();
    Frames(g, 3);
    EXPECT_GE(Rows({"walkto"}, from).size(), 1u);
    m_pWorld->Float("Math__Vdist", 0.0f);
    SeePassedOn();
    const std::string alarm = std::to_string(kScriptMsg_m02_teskertrespass) + ">" + R("Frisk");
    from = m_pWorld->m_Trace.size();
    PerceptionRecord r = Rec(3, 2, m_rTesker);
    Perceive(g, r);  // another type
    Stored(g).m_lLevel = 1;
    Perceive(g, Rec(4, 2, m_rTesker));  // reacting
    Stored(g).m_lLevel = 0;
    Perceive(g, Rec(4, 2, m_rTesker));
    Perceive(g, Rec(4, 2, m_rTesker));
    EXPECT_EQ(Sent(from), std::vector<std::string>{alarm});
    EXPECT_EQ(g_aPassedOn.size(), 4u);
    from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 2; ++i) {
        SHmAnyArgs none{};
        PcCallSlot<HmStartHuntingTarget>(Root(g), none);
    }
    EXPECT_EQ(Sent(from), (std::vector<std::string>{alarm, alarm}));
}

TEST_F(M02Guards, TheFriskalarmGuardRunsToHisPostAndMakesTheSeenPlayerVisible)
{
    ZScriptC* g = NewM02("m02_m02_friskalarmguard", &M02::g_Friskalarmguard.m_Class, "Frisk", {Ref("Post"), 0});
    SeePassedOn();
    size_t from = m_pWorld->m_Trace.size();
    g->Command(kScriptMsg_m02_teskertrespass, nullptr);
    Frames(g, 3);
    EXPECT_EQ(Current(g), &M02::g_Friskalarmguard.m_aStates[0].m_State);
    // (The bench's frames keep no sleep: the 54-second watch ends at the next one.)
    EXPECT_EQ(Rows({"runwaypoint"}, from).at(0), "runwaypoint " + R("Post"));
    from = m_pWorld->m_Trace.size();
    See(g, Ref("Someone"), 0);
    See(g, m_rTesker, 0);
    EXPECT_EQ(Rows({"visible"}, from), std::vector<std::string>{"visible " + std::to_string(m_rTesker)});
    EXPECT_TRUE(g_aPassedOn.empty());
    // Told again: the state starts over, the run to the post first.
    from = m_pWorld->m_Trace.size();
    g->Command(kScriptMsg_m02_teskertrespass, nullptr);
    Frames(g, 2);
    EXPECT_EQ(Rows({"runwaypoint"}, from).at(0), "runwaypoint " + R("Post"));
}

// --- the staff welcome guard and the studio guard ----------------------------------------------

// A type-2 perception is taken only with a trespass signalled, the player in his box and seen
// (then made visible to him); in every other case it goes on.
TEST_F(M02Guards, TheWelcomeGuardSwallowsATypeTwoPerceptionOnlyOnAllThreeConditions)
{
    ZScriptC* g = NewM02("m02_m02_staffwelcomeguard", &M02::g_Staffwelcomeguard.m_Class, "Welcome",
                         {Ref("StaffPost"), Ref("StaffRoute")});
    auto* v = reinterpret_cast<M02::SWelcomeVars*>(Root(g)->m_pInstanceVars);
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, &Bf().m_FollowPath.m_State);
    SeePassedOn();
    for (uint32_t bits = 0; bits < 8; ++bits) {
        SCOPED_TRACE(bits);
        v->m_lWelcomeFlags = bits & 3u;
        m_bSees = (bits & 4u) ? 1 : 0;
        g_aPassedOn.clear();
        const size_t from = m_pWorld->m_Trace.size();
        Perceive(g, Rec(2, 2, m_rTesker));
        Perceive(g, Rec(3, 2, m_rTesker));
        const bool all = bits == 7;
        EXPECT_EQ(g_aPassedOn.size(), all ? 1u : 2u);
        EXPECT_EQ(Rows({"visible"}, from).size(), all ? 1u : 0u);
    }
    // The box's enter and leave set and clear bit 1 (the enter checks at once); both taken.
    v->m_lWelcomeFlags = M02::kWelcomeTrespass;
    m_bSees = 1;
    g_aPassedOn.clear();
    size_t from = m_pWorld->m_Trace.size();
    g->Command(kScriptMsg_checkinsideenter, nullptr);
    EXPECT_EQ(v->m_lWelcomeFlags, M02::kWelcomeTrespass | M02::kWelcomeInBox);
    EXPECT_EQ(Rows({"visible"}, from).size(), 1u);
    g->Command(kScriptMsg_checkinsideleave, nullptr);
    EXPECT_EQ(v->m_lWelcomeFlags, M02::kWelcomeTrespass);
    EXPECT_TRUE(g_aPassedOn.empty());
}

// m02_trespass: bit 0 for good and the response: the route point skipped when near, the post,
// three tense stands and three by tension, then his path. A sighting in it with bit 27 of the
// last sighting and the player seen: the attack (virtual state 8).
TEST_F(M02Guards, TheWelcomeGuardAnswersATrespassAtHisPost)
{
    ZScriptC* g = NewM02("m02_m02_staffwelcomeguard", &M02::g_Staffwelcomeguard.m_Class, "Welcome",
                         {Ref("StaffPost"), Ref("StaffRoute")});
    auto* v = reinterpret_cast<M02::SWelcomeVars*>(Root(g)->m_pInstanceVars);
    EXPECT_EQ(M02::g_Staffwelcomeguard.m_apPlaces[M02::kWelcomePlaceRespond],
              &M02::g_Staffwelcomeguard.m_aStates[M02::kWelcome_RespondToTrespass].m_State);
    for (float distance : {150.0f, 100.0f}) {
        SCOPED_TRACE(distance);
        m_pWorld->Float("Zgeom__Getdistancetoobject", distance);
        const size_t from = m_pWorld->m_Trace.size();
        g->Command(kScriptMsg_m02_trespass, nullptr);
        EXPECT_EQ(v->m_lWelcomeFlags & M02::kWelcomeTrespass, M02::kWelcomeTrespass);
        Frames(g, 14);
        std::vector<std::string> want;
        if (distance > 100.0f)
            want.push_back("runwaypoint " + R("StaffRoute"));
        want.push_back("runwaypoint " + R("StaffPost"));
        for (int i = 0; i < 3; ++i)
            want.push_back("tense 0");
        for (int i = 0; i < 3; ++i)
            want.push_back("stand 0");
        EXPECT_EQ(Rows({"runwaypoint", "tense", "stand"}, from), want);
        EXPECT_EQ(Current(g), &Bf().m_FollowPath.m_State);
    }
    // Stands that take a frame each keep him in the response while he is seen.
    Note(&Hm().m_PlayStandAnimationByTension, "stand", 1.0f);
    g->Command(kScriptMsg_m02_trespass, nullptr);
    Frames(g, 1);
    ASSERT_EQ(Current(g), &M02::g_Staffwelcomeguard.m_aStates[M02::kWelcome_RespondToTrespass].m_State);
    SeePassedOn();
    PcVars(Root(g))->m_lLastTeskerFlags = 0;
    See(g, m_rTesker, 0);
    Frames(g, 1);
    EXPECT_EQ(Current(g), &M02::g_Staffwelcomeguard.m_aStates[M02::kWelcome_RespondToTrespass].m_State);
    PcVars(Root(g))->m_lLastTeskerFlags = 1u << 27;
    m_pWorld->NameState(GdPlace(Root(g), kHmPlaceAttackTarget), "AttackTargetState");
    const size_t seen = m_pWorld->m_Trace.size();
    See(g, m_rTesker, 0);
    EXPECT_EQ(g_aPassedOn.size(), 2u);
    Frames(g, 1);
    EXPECT_EQ(Rows({R("Welcome") + " enter AttackTargetState"}, seen).size(), 1u);
}

// itemwatch is taken in every case; only an item picked up in his sight at level 3 or less starts
// the shout. The shout's loop goes once a frame while its perception changes nothing.
TEST_F(M02Guards, TheStudioGuardShoutsAtAPickUpInHisSightOncePerFrame)
{
    ZScriptC* g = NewM02("m02_m02_studioguard", &M02::g_Studioguard.m_Class, "Studio", {});
    SeePassedOn();
    struct SCase {
        uint32_t m_lPutDown, m_lLevel;
        int m_bSees;
        bool m_bReacts;
    };
    for (const SCase& k : std::vector<SCase>{{1, 0, 1, false}, {0, 4, 1, false}, {0, 0, 0, false}, {0, 3, 1, true}}) {
        SCOPED_TRACE(testing::Message() << k.m_lPutDown << " " << k.m_lLevel << " " << k.m_bSees);
        Stored(g).m_lLevel = k.m_lLevel;
        m_bSees = k.m_bSees;
        uint64_t watch[2] = {Ref("Item"), k.m_lPutDown};
        g->Command(kScriptMsg_itemwatch, watch);
        Frames(g, 1);
        EXPECT_EQ(Current(g) == &M02::g_Studioguard.m_aStates[0].m_State, k.m_bReacts);
    }
    EXPECT_TRUE(g_aPassedOn.empty());
    for (int frame = 0; frame < 4; ++frame) {
        const size_t from = m_pWorld->m_Trace.size();
        Frames(g, 1);
        EXPECT_EQ(Says(from).size(), 1u) << frame;
        EXPECT_EQ(Rows({"perceive"}, from),
                  std::vector<std::string>{"perceive " + std::to_string(m_rTesker) + " 0 4 2"});
    }
    ASSERT_FALSE(m_Spoken.empty());
    EXPECT_EQ(m_Spoken[0], "/AllLevels/Oneliners/Generic/Guards/Extras/TKStealsItem/Male03/All_G_G_E_TKSI_M3_02G");
}

// --- the fuse-box guard -------------------------------------------------------------------------

// At his post and calm: the event camera at the fuse-box spot, the scratch, the two walks, the
// repair of the box named, the wait for the repair, back to post and seat. Away from the post or
// reacting: only bit 1 clears, the box is not remembered.
TEST_F(M02Guards, TheFuseBoxGuardRepairsABoxBrokenWhileHeSitsAtHisPost)
{
    ZScriptC* g = NewM02("m02_m02_fuseboxguard", &M02::g_Fuseboxguard.m_Class, "Fuse",
                         {Ref("BoxSpot"), Ref("FuseSeat"), Ref("FusePost"), Ref("FuseApproach"), 0}, false, 8);
    auto* v = reinterpret_cast<M02::SFuseboxVars*>(Root(g)->m_pInstanceVars);
    EXPECT_EQ(v->m_nAnimScratchHead, 92);
    // SitDown comes back at once on the bench (no place): the round starts again a frame later.
    std::vector<std::string> rounds = Rows({"walkwaypoint", "sitdown"});
    ASSERT_GE(rounds.size(), 6u);
    rounds.resize(6);
    const std::vector<std::string> round = {"walkwaypoint " + R("FusePost") + " 0",
                                            "walkwaypoint " + R("FuseSeat") + " 0", "sitdown 0"};
    EXPECT_EQ(rounds, (std::vector<std::string>{round[0], round[1], round[2], round[0], round[1], round[2]}));
    EXPECT_EQ(v->m_lFuseFlags, M02::kFuseAtPost | M02::kFuseBoxWorks);
    SeePassedOn();
    // Reacting: bit 1 only.
    Stored(g).m_lLevel = 1;
    uint64_t box[2] = {Ref("BoxA"), 0};
    g->Command(kScriptMsg_breakutilbox, box);
    EXPECT_EQ(v->m_lFuseFlags, M02::kFuseAtPost);
    EXPECT_EQ(v->m_rBrokenUtilBox, 0u);
    g->Command(kScriptMsg_utilboxrepaired, nullptr);
    Stored(g).m_lLevel = 0;
    const size_t from = m_pWorld->m_Trace.size();
    uint64_t box2[2] = {Ref("BoxB"), 0};
    g->Command(kScriptMsg_breakutilbox, box2);
    EXPECT_EQ(v->m_rBrokenUtilBox, Ref("BoxB"));
    Frames(g, 12);
    float six = 6.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &six, 4);
    EXPECT_EQ(Rows({"camera", "anim", "walkwaypoint", "Ztk3Actor__Repairutilbox"}, from),
              (std::vector<std::string>{"camera 1 " + std::to_string(bits) + " " + R("BoxSpot") + " " + R("Fuse") + " 4",
                                        "anim 92", "walkwaypoint " + R("FuseApproach") + " 0", "walkwaypoint " + R("BoxSpot") + " 0",
                                        "Ztk3Actor__Repairutilbox(" + R("Fuse") + ", " + R("BoxB") + ")"}));
    EXPECT_EQ(Current(g), &M02::g_Fuseboxguard.m_aStates[M02::kFuse_InspectFuseBox].m_State);
    EXPECT_EQ(v->m_lFuseFlags & M02::kFuseAtPost, 0u);
    // Away from the post: bit 1 only, the box not remembered.
    uint64_t box3[2] = {Ref("BoxC"), 0};
    g->Command(kScriptMsg_breakutilbox, box3);
    EXPECT_EQ(v->m_rBrokenUtilBox, Ref("BoxB"));
    Frames(g, 3);
    EXPECT_EQ(Current(g), &M02::g_Fuseboxguard.m_aStates[M02::kFuse_InspectFuseBox].m_State);
    const size_t repaired = m_pWorld->m_Trace.size();
    g->Command(kScriptMsg_utilboxrepaired, nullptr);
    Frames(g, 4);
    EXPECT_EQ(Rows({"walkwaypoint"}, repaired).at(0), "walkwaypoint " + R("FusePost") + " 0");
    EXPECT_TRUE(g_aPassedOn.empty());
}

// Left at his post with the box broken and nothing on his mind, the walk-and-sit state's destroy
// asks for the inspection; with no box accepted the repair names 0 and he waits for the repair.
TEST_F(M02Guards, TheFuseBoxGuardsWalkAndSitAsksForTheInspectionWhenLeftAtHisPostWithTheBoxBroken)
{
    ZScriptC* g = NewM02("m02_m02_fuseboxguard", &M02::g_Fuseboxguard.m_Class, "Fuse",
                         {Ref("BoxSpot"), Ref("FuseSeat"), Ref("FusePost"), Ref("FuseApproach"), 0}, false, 8);
    auto* v = reinterpret_cast<M02::SFuseboxVars*>(Root(g)->m_pInstanceVars);
    ASSERT_EQ(Current(g), &M02::g_Fuseboxguard.m_aStates[M02::kFuse_WalkToPostAndSit].m_State);
    v->m_lFuseFlags = M02::kFuseAtPost;
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(g, CvState(kCv_IdleState));
    Frames(g, 12);
    EXPECT_EQ(Current(g), &M02::g_Fuseboxguard.m_aStates[M02::kFuse_InspectFuseBox].m_State);
    EXPECT_EQ(Rows({"Ztk3Actor__Repairutilbox"}, from),
              std::vector<std::string>{"Ztk3Actor__Repairutilbox(" + R("Fuse") + ", 0)"});
}

// --- the laser-beam guard -----------------------------------------------------------------------

TEST_F(M02Guards, TheLaserGuardSwitchesTheBarrierBackOnAndSitsEveryThirdStand)
{
    ZScriptC* g = NewM02("m02_m02_laserbeamguard", &M02::g_Laserbeamguard.m_Class, "Laser",
                         {Ref("AlarmSpot"), 0, 0, Ref("LaserPost"), Ref("Switch"), Ref("Control"), Ref("LaserSeat"),
                          Ref("Welcome"), 0},
                         true, 6);
    auto* v = reinterpret_cast<M02::SLaserguardVars*>(Root(g)->m_pInstanceVars);
    EXPECT_EQ(v->m_nAnimPushButton, 93);
    EXPECT_EQ(v->m_nLaserGuardFlags, M02::kLaserGuardBarrierOn | M02::kLaserGuardReady);
    ASSERT_EQ(Current(g), CgState(kCg_MonitorCameraState));
    // Two stands, the third sends him to the seat object; the count then starts again.
    v->m_nStandCount = 0;
    size_t from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 3; ++i) {
        SHmAnyArgs none{};
        PcCallSlot<CgPlayStandAnimation>(Root(g), none);
    }
    EXPECT_EQ(Rows({"stand"}, from).size(), 3u);
    EXPECT_EQ(v->m_nStandCount, 0);
    Frames(g, 3);
    EXPECT_EQ(Rows({"useobject"}, from), std::vector<std::string>{"useobject " + R("LaserSeat") + " 1"});
    // Barrier off: the switch, the scratch, the button, the request to the level control.
    g->Command(kScriptMsg_tk_turnedalarmoff, nullptr);
    EXPECT_EQ(v->m_nLaserGuardFlags & M02::kLaserGuardBarrierOn, 0);
    from = m_pWorld->m_Trace.size();
    ChangeTo(g, CgState(kCg_MonitorCameraState));
    Frames(g, 6);
    const std::string scratch = std::to_string(Hm().m_Statics.savedAnim_UpperBody_ScratchHead);
    std::vector<std::string> turnOn = Rows({"walkwaypoint", "ub", "anim"}, from);
    ASSERT_GE(turnOn.size(), 3u);
    turnOn.resize(3);
    EXPECT_EQ(turnOn, (std::vector<std::string>{"walkwaypoint " + R("Switch") + " 1", "ub " + scratch + " 0", "anim 93"}));
    // Until the level control's report comes back, every watch sends him to the switch again.
    EXPECT_EQ(Sent(from).at(0), "2492>" + R("Control"));
    g->Command(kScriptMsg_tk_turnedalarmon, nullptr);
    EXPECT_EQ(v->m_nLaserGuardFlags & M02::kLaserGuardBarrierOn, M02::kLaserGuardBarrierOn);
    // A perception of type 9 goes to the welcome guard; every perception goes on.
    SeePassedOn();
    from = m_pWorld->m_Trace.size();
    Perceive(g, Rec(9, 2, m_rTesker));
    Perceive(g, Rec(8, 2, m_rTesker));
    EXPECT_EQ(Sent(from), std::vector<std::string>{"2506>" + R("Welcome")});
    EXPECT_EQ(g_aPassedOn.size(), 2u);
    // The turn-off report makes a seen player visible at level 3, not at 4.
    for (uint32_t level : {3u, 4u}) {
        Stored(g).m_lLevel = level;
        from = m_pWorld->m_Trace.size();
        g->Command(kScriptMsg_tk_turnedalarmoff, nullptr);
        EXPECT_EQ(Rows({"visible"}, from).size(), level == 3 ? 1u : 0u);
    }
}

// An alarm at level 3 is ignored. At level 2: draw, the run to the alarm spot, the alert until
// 8 s pass (a second alarm before he arrives does not shorten it; one after ends it at the next
// 0.2-s test), the turn to the switch, 4 s, holster, back to the post.
TEST_F(M02Guards, TheLaserGuardAnswersTheAlarmAndASecondOneOnlyCountsAfterArrival)
{
    ZScriptC* g = NewM02("m02_m02_laserbeamguard", &M02::g_Laserbeamguard.m_Class, "Laser",
                         {Ref("AlarmSpot"), 0, 0, Ref("LaserPost"), Ref("Switch"), Ref("Control"), Ref("LaserSeat"),
                          Ref("Welcome"), 0},
                         true, 6);
    _STATECONTROLLER* response = &M02::g_Laserbeamguard.m_aStates[M02::kLaser_LaserAlarmResponse].m_State;
    EXPECT_EQ(M02::g_Laserbeamguard.m_apPlaces[M02::kLaserPlaceAlarmResponse], response);
    Stored(g).m_lLevel = 3;
    g->Command(kScriptMsg_m02_laserbeamalarmon, nullptr);
    Frames(g, 2);
    EXPECT_NE(Current(g), response);
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "late");
        Stored(g).m_lLevel = 0;
        ChangeTo(g, CgState(kCg_MonitorCameraState));
        Stored(g).m_lLevel = 2;
        const size_t from = m_pWorld->m_Trace.size();
        g->Command(kScriptMsg_m02_laserbeamalarmon, nullptr);
        Frames(g, 1);
        ASSERT_EQ(Current(g), response);
        EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 3u);
        if (early)
            g->Command(kScriptMsg_m02_laserbeamalarmon, nullptr);
        float arrived = 0.0f;
        for (int i = 0; i < 10 && arrived == 0.0f; ++i) {
            Frames(g, 1);
            if (!Rows({"runwaypoint"}, from).empty())
                arrived = m_fNow;
        }
        Frames(g, 3);
        if (!early)
            g->Command(kScriptMsg_m02_laserbeamalarmon, nullptr);
        float turned = 0.0f;
        for (int i = 0; i < 200 && turned == 0.0f; ++i) {
            Frames(g, 1);
            if (!Rows({"faceobject"}, from).empty())
                turned = m_fNow;
        }
        ASSERT_GT(turned, 0.0f);
        if (early) {
            EXPECT_GE(turned - arrived, 8.0f);
            EXPECT_LE(turned - arrived, 8.6f);
        } else {
            EXPECT_LE(turned - arrived, 0.9f);
        }
        EXPECT_EQ(Rows({"draw", "runwaypoint", "faceobject"}, from),
                  (std::vector<std::string>{"draw 1", "runwaypoint " + R("AlarmSpot"),
                                            "faceobject 1 " + std::to_string(0x41200000) + " " + R("Switch")}));
        Frames(g, 60);
        EXPECT_EQ(Rows({"holster"}, from).size(), 1u);
        EXPECT_EQ(Rows({"walkwaypoint"}, from).at(0), "walkwaypoint " + R("LaserPost") + " 1");
        EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 0u);
        auto* v = reinterpret_cast<M02::SLaserguardVars*>(Root(g)->m_pInstanceVars);
        EXPECT_EQ(v->m_nLaserGuardFlags & M02::kLaserGuardReady, M02::kLaserGuardReady);
    }
}

}  // namespace

namespace {

// --- a save mid-alarm and mid-repair ------------------------------------------------------------

// The level control in its alarm (its sound playing) and the fuse-box guard at the box waiting
// for the repair, saved; the game goes on; the load brings both back, saves again byte for byte
// and runs on as the unsaved ones would: the repair report sends the guard back to his post, the
// alarm's end stops the saved sound.
TEST_F(M02Guards, ASaveMidAlarmAndMidRepairRestoresSavesAgainAlikeAndGoesOn)
{
    m_pWorld->Word("Audio__Playsound3D", 77);
    m_pWorld->Word("Audio__Stopsound", 0);
    std::vector<uint8_t> lc;
    for (int i = 0; i < M02::kLevelcontrolProperties; ++i)
        Word(lc, i == 0 ? Ref("Laser") : i == 8 ? 55u : i == 1 ? 0u : Ref(("Object" + std::to_string(i)).c_str()));
    ZScriptC* control = NewCharacter("m02_m02_levelcontrol", &M02::g_Levelcontrol.m_Class, "Control", lc, 2);
    ZScriptC* fuse = NewM02("m02_m02_fuseboxguard", &M02::g_Fuseboxguard.m_Class, "Fuse",
                            {Ref("BoxSpot"), Ref("FuseSeat"), Ref("FusePost"), Ref("FuseApproach"), 0}, false, 8);
    uint64_t box[2] = {Ref("BoxB"), 0};
    fuse->Command(kScriptMsg_breakutilbox, box);
    for (int i = 0; i < 12 && Rows({"Ztk3Actor__Repairutilbox"}).empty(); ++i)
        Frames(fuse, 1);
    Frames(fuse, 2);
    _STATECONTROLLER* inspect = &M02::g_Fuseboxguard.m_aStates[M02::kFuse_InspectFuseBox].m_State;
    ASSERT_EQ(Current(fuse), inspect);
    control->Command(kScriptMsg_m02_laserbeamalarm, nullptr);
    Frames(control, 1);
    ASSERT_EQ(Current(control), &M02::g_Levelcontrol.m_LaserAlarmSound);
    auto* lv = reinterpret_cast<M02::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    auto* fv = reinterpret_cast<M02::SFuseboxVars*>(Root(fuse)->m_pInstanceVars);
    ASSERT_EQ(lv->m_hAlarmSound, 77u);
    const M02::SLevelcontrolVars lcBefore = *lv;
    const M02::SFuseboxVars fuseBefore = *fv;
    const std::string saved = kvntest::ScriptSaveBytes({control, fuse});
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m02_midalarmrepair", '\x15', saved);
    // The game goes on past both.
    fuse->Command(kScriptMsg_utilboxrepaired, nullptr);
    Frames(fuse, 6);
    Frames(control, 6);
    ASSERT_NE(Current(fuse), inspect);
    ASSERT_EQ(Current(control), &M02::g_Levelcontrol.m_DeactivateLaser);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {control, fuse}));
    EXPECT_EQ(Current(control), &M02::g_Levelcontrol.m_LaserAlarmSound);
    EXPECT_EQ(Current(fuse), inspect);
    // The load makes the instances' records anew.
    lv = reinterpret_cast<M02::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    fv = reinterpret_cast<M02::SFuseboxVars*>(Root(fuse)->m_pInstanceVars);
    EXPECT_EQ(std::memcmp(lv, &lcBefore, sizeof lcBefore), 0);
    EXPECT_EQ(std::memcmp(fv, &fuseBefore, sizeof fuseBefore), 0);
    EXPECT_EQ(kvntest::ScriptSaveBytes({control, fuse}), saved);
    // On as unsaved: still waiting for the repair; the report sends him to his post; the alarm
    // ends with the saved sound stopped.
    size_t from = m_pWorld->m_Trace.size();
    Frames(fuse, 3);
    EXPECT_EQ(Current(fuse), inspect);
    fuse->Command(kScriptMsg_utilboxrepaired, nullptr);
    Frames(fuse, 3);
    EXPECT_EQ(Rows({"walkwaypoint"}, from).at(0), "walkwaypoint " + R("FusePost") + " 0");
    from = m_pWorld->m_Trace.size();
    Frames(control, 3);
    EXPECT_EQ(Rows({"Audio__Stopsound"}, from), std::vector<std::string>{"Audio__Stopsound(77)"});
    EXPECT_EQ(Current(control), &M02::g_Levelcontrol.m_DeactivateLaser);
}

}  // namespace
