// The M05 guard: its records over the guard's, the shared table of reported bodies (one message
// between two finders, the key persons' backup, the table full at 20), the alarm counts given and
// taken back once each, the dog's notice swallowed while one of them runs to it, the guardee's
// call and the wife's death ending the crouch with the wave, and the clown's show watched.
#include "scripts/missions/m05/m05module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humanslots.h"
#include "tests/support/missionbench.h"
#include "tests/support/scriptsavebytes.h"

#include <map>
#include <set>

namespace {

// The library's reactions and body report stood in for: each call noted by its name.
template <const char* name>
float NoteLibrary(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::g_DogNotes.m_Lines.push_back(name);
    KVN_RETURN();
    KVN_END();
}
constexpr char kReport[] = "report";
constexpr char kReaction[] = "reaction";

class M05Guard : public kvntest::MissionBench {
protected:
    M05Guard() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M05::kM5gStates; ++i)
            m_pWorld->NameState(M05::GuardState(static_cast<M05::EM05GuardState>(i)), M05::GuardStateName(i));
        SLibraryRecords& l = M05::Library();
        Stub(l.m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_WalkToWaypoint, &kvntest::dogstub::Waypoint);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelControl);
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) { c->m_fFloatResult = m_fRandom; });
        m_rKey = Ref("KeyPerson");
        m_rGuardee = Ref("Guardee");
        m_rDog = Ref("Dog");
        m_rLawn = Ref("Lawn");
    }
    void StubLibrary()
    {
        Stub(*M05::Library().m_Guard.m_apFunctions[HmReportDeadBody::kIndex], &NoteLibrary<kReport>);
        Stub(*M05::Library().m_Civilian.m_apFunctions[PcReactToSuspiciousPerception::kIndex], &NoteLibrary<kReaction>);
        Stub(*M05::Library().m_Civilian.m_apFunctions[PcReactToThreateningPerception::kIndex], &NoteLibrary<kReaction>);
        kvntest::g_DogNotes.m_Lines.clear();
    }
    // A guard whose own refs are the key person, the guardee, the dog and the guardee's waypoint.
    ZScriptC* NewGuard(const char* name, uint32_t waypoint, const char* cls = "m05_m05_guard")
    {
        std::vector<uint8_t> b = ZeroProperties(&M05::Library().m_Guard.m_Class);
        const size_t at = b.size() - 18;
        const uint32_t guard[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
        std::memcpy(b.data() + at, guard, sizeof guard);
        for (uint32_t w : {0u, m_rKey, m_rGuardee, m_rDog, waypoint})
            Put(b, w);
        return NewScript(name, cls, b, 4);
    }
    M05::SM05GuardVars* Vars(ZScriptC* s) { return M05::M5gVars(Root(s)); }
    _STATECONTROLLER* S(M05::EM05GuardState s) { return M05::GuardState(s); }
    // The level control's messages from `from` on, in order, by name.
    std::vector<std::string> Told(size_t from)
    {
        const std::map<unsigned short, std::string> names = {
            {kScriptMsg_m05_addsuspiciousguard, "add suspicious"},
            {kScriptMsg_m05_decsuspiciousguard, "dec suspicious"},
            {kScriptMsg_m05_addthreateningguard, "add threatening"},
            {kScriptMsg_m05_decthreateningguard, "dec threatening"},
            {kScriptMsg_m05_adddeadbodyfound, "body"},
            {kScriptMsg_m05_immediatebackup, "backup"}};
        std::vector<std::string> out;
        for (const std::string& line : From("send SendCommand ", from)) {
            for (const auto& [id, name] : names) {
                if (line.rfind("send SendCommand " + std::to_string(id) + " to " + std::to_string(kLevelControl), 0) == 0)
                    out.push_back(name);
            }
        }
        return out;
    }
    void Report(ZScriptC* s, uint32_t body)
    {
        SHmBodyArgs a{};
        a.m_rBody = body;
        QueueCall(s, M05::g_Guard.m_apFunctions[HmReportDeadBody::kIndex], a);
        Run(s, 1);
    }
    void Perceive(ZScriptC* s, uint32_t kind, uint32_t object)
    {
        uint32_t p[32] = {};
        p[0] = kind;
        p[5] = object;
        s->Command(kScriptMsg_perception, p);
    }
    static constexpr uint32_t kLevelControl = 9001;
    uint32_t m_rKey = 0, m_rGuardee = 0, m_rDog = 0, m_rLawn = 0;
    float m_fRandom = 0.0f;
};

TEST_F(M05Guard, ItsRecordsAreTheGuardsWithItsOverridesAndOwnSlotsAppended)
{
    const SGuardRecords& gd = M05::Library().m_Guard;
    const M05::SM05GuardRecords& r = M05::g_Guard;
    EXPECT_EQ(r.m_Class.m_pBase, &gd.m_Class);
    EXPECT_EQ(r.m_Root.m_nClassLevel, gd.m_Root.m_nClassLevel + 1);
    const std::set<uint32_t> replaced = {GdEnterIdle::kIndex,
                                         PcReactToSuspiciousPerception::kIndex,
                                         PcReactToThreateningPerception::kIndex,
                                         BfHandleDeath::kIndex,
                                         HmReportDeadBody::kIndex,
                                         GdReactToIntrusion::kIndex,
                                         GdSpeakFriskStart::kIndex,
                                         GdSpeakAttackingPain::kIndex,
                                         GdSpeakFriskWithGunAggressiveWarning::kIndex,
                                         GdSpeakTrespassWarning::kIndex};
    for (uint32_t i = 0; i < kGdSlots; ++i) {
        if (replaced.count(i))
            EXPECT_NE(r.m_apFunctions[i], gd.m_apFunctions[i]) << i;
        else
            ASSERT_EQ(r.m_apFunctions[i], gd.m_apFunctions[i]) << i;
    }
    EXPECT_EQ(r.m_apFunctions[M05::kM5gSlotRegisterActor + 1], &r.m_RootRun);
    EXPECT_EQ(r.m_apFunctions[M05::kM5gSlotRegisterActor + 2], &r.m_RootEnter);
    EXPECT_EQ(r.m_apPlaces[M05::kM5gPlaceWatchClown], S(M05::kM5gWatchClown));
    EXPECT_EQ(r.m_Class.m_pfnInitialize != nullptr, true);
}

// Bodies between two guards: the first finder alone tells the level control, with backup for
// the key persons; both carry out the library's report. A table of 20 full: every finder tells.
TEST_F(M05Guard, EachBodyIsToldOnceBetweenTheGuardsUntilTheTableIsFull)
{
    ZScriptC* a = NewGuard("GuardA", 0);
    ZScriptC* b = NewGuard("GuardB", 0);
    StubLibrary();
    const uint32_t one = Ref("BodyOne");
    struct SCase {
        uint32_t m_rBody;
        std::vector<std::string> m_Told;
    } cases[] = {
        {one, {"body"}},
        {m_rKey, {"backup"}},
        {m_rGuardee, {"backup"}},
        {one, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_rBody);
        const size_t from = m_pWorld->m_Trace.size();
        kvntest::g_DogNotes.m_Lines.clear();
        Report(a, c.m_rBody);
        Report(b, c.m_rBody);
        EXPECT_EQ(Told(from), c.m_Told);
        EXPECT_EQ(kvntest::g_DogNotes.m_Lines, (std::vector<std::string>{"report", "report"}));
    }
    EXPECT_TRUE(M05::IsActorRegistered(one));
    // 17 more bodies fill the table; the 21st is told by each guard that finds it.
    for (int i = 0; i < 17; ++i)
        Report(a, Ref(("Filler" + std::to_string(i)).c_str()));
    const uint32_t late = Ref("Late");
    EXPECT_FALSE(M05::RegisterActor(late));
    const size_t from = m_pWorld->m_Trace.size();
    Report(a, late);
    Report(b, late);
    EXPECT_EQ(Told(from), (std::vector<std::string>{"body", "body"}));
    EXPECT_FALSE(M05::IsActorRegistered(late));
    // A guard created now empties the table.
    NewGuard("GuardC", 0);
    EXPECT_FALSE(M05::IsActorRegistered(one));
}

// The level's lines: each speech slot by its warning number or the frisk's draw of 5 x random.
TEST_F(M05Guard, EachSpeechSlotSaysTheLevelsLine)
{
    const std::string gfbi = "/M05/Oneliners/FBIGuardingHouse/M05_FBIGH_0", frisk = "/M05/Oneliners/GuardFriskTK/M05_GFTK_0";
    struct SCase {
        uint32_t m_lSlot;
        int32_t m_iCount;  // the warning number, -1 for a slot without one
        float m_fRandom;
        std::string m_Said;  // the line, or the actor speech's "type, event"
    } cases[] = {
        {GdSpeakAttackingPain::kIndex, -1, 0.0f, gfbi + "3FBout"},
        {GdReactToIntrusion::kIndex, -1, 0.0f, gfbi + "3FBout"},
        {GdSpeakTrespassWarning::kIndex, 1, 0.0f, gfbi + "1FBout"},
        {GdSpeakTrespassWarning::kIndex, 0, 0.0f, gfbi + "2FBout"},
        {GdSpeakTrespassWarning::kIndex, 3, 0.0f, gfbi + "2FBout"},
        {GdSpeakFriskWithGunAggressiveWarning::kIndex, 1, 0.0f, "55, 0"},
        {GdSpeakFriskWithGunAggressiveWarning::kIndex, 2, 0.0f, gfbi + "3FBout"},
        {GdSpeakFriskStart::kIndex, -1, 0.0f, frisk + "1FBIOut"},
        {GdSpeakFriskStart::kIndex, -1, 0.2f, frisk + "2FBIOut"},
        {GdSpeakFriskStart::kIndex, -1, 0.59f, frisk + "3FBIOut"},
        {GdSpeakFriskStart::kIndex, -1, 0.79f, frisk + "4FBIOut"},
        {GdSpeakFriskStart::kIndex, -1, 0.8f, frisk + "5FBIOut"},
        {GdSpeakFriskStart::kIndex, -1, 0.999f, frisk + "5FBIOut"},
    };
    ZScriptC* g = NewGuard("Speaker", 0);
    const std::string own = std::to_string(static_cast<uint32_t>(Root(g)->m_rGeom));
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_lSlot) + " " + std::to_string(c.m_iCount) + " " + std::to_string(c.m_fRandom));
        m_fRandom = c.m_fRandom;
        const size_t from = m_pWorld->m_Trace.size();
        if (c.m_iCount < 0)
            QueueCall(g, M05::g_Guard.m_apFunctions[c.m_lSlot], KvNoLocals{});
        else
            QueueCall(g, M05::g_Guard.m_apFunctions[c.m_lSlot], SGdCountArgs{c.m_iCount});
        Run(g, 1);
        // The level's lines and the one actor speech it plays (the library's idle speaks others).
        std::vector<std::string> said;
        for (const std::string& l : From("Ztk3Actor__Play", from)) {
            if (l.find("(" + own + ", \"/M05/") != std::string::npos)
                said.push_back(l.substr(l.find('"') + 1, l.rfind('"') - l.find('"') - 1));
            else if (l.rfind("Ztk3Actor__Playactorspeech(" + own + ", 55, ", 0) == 0)
                said.push_back(l.substr(l.find(", ") + 2, l.find(')') - l.find(", ") - 2));
        }
        EXPECT_EQ(said, std::vector<std::string>{c.m_Said});
    }
}

// The counts: each "add" at most once, each "dec" once on EnterIdle or HandleDeath, and nothing
// when the guard was not counted.
TEST_F(M05Guard, EachAlarmCountIsGivenOnceAndTakenBackWhenIdleOrDead)
{
    struct SCase {
        std::vector<uint32_t> m_Reactions;  // slots, in order
        uint32_t m_lEnd;
        std::vector<std::string> m_Told;
    } cases[] = {
        {{PcReactToSuspiciousPerception::kIndex, PcReactToSuspiciousPerception::kIndex,
          PcReactToThreateningPerception::kIndex, PcReactToThreateningPerception::kIndex},
         GdEnterIdle::kIndex,
         {"add suspicious", "add threatening", "dec suspicious", "dec threatening"}},
        {{PcReactToThreateningPerception::kIndex}, BfHandleDeath::kIndex, {"add threatening", "dec threatening"}},
        {{}, GdEnterIdle::kIndex, {}},
    };
    StubLibrary();
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(n);
        ZScriptC* g = NewGuard(("Counted" + std::to_string(n++)).c_str(), 0);
        kvntest::g_DogNotes.m_Lines.clear();
        const size_t from = m_pWorld->m_Trace.size();
        for (uint32_t slot : c.m_Reactions) {
            SPcRecordArgs a{&PcVars(Root(g))->m_StoredPerception};
            QueueCall(g, M05::g_Guard.m_apFunctions[slot], a);
            Run(g, 1);
        }
        QueueCall(g, M05::g_Guard.m_apFunctions[c.m_lEnd], KvNoLocals{});
        Run(g, 2);
        EXPECT_EQ(Told(from), c.m_Told);
        EXPECT_EQ(kvntest::g_DogNotes.m_Lines, std::vector<std::string>(c.m_Reactions.size(), "reaction"));
        EXPECT_EQ(Vars(g)->m_bCountedSuspicious, 0);
        EXPECT_EQ(Vars(g)->m_bCountedThreatening, 0);
    }
}

// The dog's notice (kind 31 of the guard's dog) sends one guard to it; while he runs, the
// others' are swallowed; when he leaves the run the dog is told to relax and the next may go.
TEST_F(M05Guard, WhileOneGuardRunsToTheDogTheOthersIgnoreIt)
{
    kvntest::g_DogNotes.m_fMoveSeconds = 5.0f;
    ZScriptC* a = NewGuard("GuardA", 0);
    ZScriptC* b = NewGuard("GuardB", 0);
    Perceive(a, M05::kDogPerceptionKind, m_rDog);
    Run(a, 1);
    ASSERT_EQ(Current(a), S(M05::kM5gRunToDog));
    EXPECT_EQ(M05::GuardStatics().savedGuardRunningToDog, 1);
    const size_t from = m_pWorld->m_Trace.size();
    Perceive(b, M05::kDogPerceptionKind, m_rDog);
    Run(b, 1);
    EXPECT_NE(Current(b), S(M05::kM5gRunToDog));
    EXPECT_EQ(PcVars(Root(b))->m_StoredPerception.m_lLevel, 0u);
    for (int i = 0; i < 200 && Current(a) == S(M05::kM5gRunToDog); ++i)
        Run(a, 1);
    EXPECT_NE(Current(a), S(M05::kM5gRunToDog));
    EXPECT_EQ(M05::GuardStatics().savedGuardRunningToDog, 0);
    EXPECT_EQ(From("send SendScriptCommand " + std::to_string(kScriptMsg_m05_guardorderdogrelax) + " to " +
                       std::to_string(m_rDog),
                   from)
                  .size(),
              1u);
    EXPECT_EQ(From("Zactor__Setstopdistance", 0).empty(), false);
    Perceive(b, M05::kDogPerceptionKind, m_rDog);
    Run(b, 1);
    EXPECT_EQ(Current(b), S(M05::kM5gRunToDog));
}

// The guardee's call: ignored without a waypoint; with one the guard crouches, and the wife's
// death in the pool ends the crouch at once with the wave, long before its 24 s.
TEST_F(M05Guard, TheGuardeesCallNeedsAWaypointAndTheWifesDeathEndsTheCrouchWithTheWave)
{
    ZScriptC* none = NewGuard("NoWaypoint", 0);
    none->Command(kScriptMsg_m05_guardee, nullptr);
    Run(none, 1);
    EXPECT_NE(Current(none), S(M05::kM5gCrouchAndWave));
    ZScriptC* g = NewGuard("Waver", m_rLawn);
    g->Command(kScriptMsg_m05_guardee, nullptr);
    Run(g, 1);
    ASSERT_EQ(Current(g), S(M05::kM5gCrouchAndWave));
    EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 5u);
    const float start = m_fNow;
    // Past the clapping (16 s) into the crouch.
    while (m_fNow < start + 17.0f)
        Run(g, 1);
    m_Played.clear();
    g->Command(kScriptMsg_m05_wifedeadinpool, nullptr);
    EXPECT_EQ(Vars(g)->m_bGuardeeAlive, 0);
    Run(g, 3);
    bool waved = false;
    for (const std::string& p : m_Played)
        waved = waved || p.find("/_Special/Wave") != std::string::npos;
    EXPECT_TRUE(waved);
    EXPECT_LT(m_fNow, start + 20.0f);
    EXPECT_NE(M05::GuardStatics().savedAnim__Special_Wave, 0);
    for (int i = 0; i < 400 && Current(g) == S(M05::kM5gCrouchAndWave); ++i)
        Run(g, 1);
    EXPECT_NE(Current(g), S(M05::kM5gCrouchAndWave));
    EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 0u);
}

// The clown's word: the guard watches 8 s, clapping after 3 + r s, then is back to his idle.
TEST_F(M05Guard, TheClownsShowIsWatchedForEightSeconds)
{
    ZScriptC* g = NewGuard("Watcher", 0);
    g->Command(kScriptMsg_m05_clownentertaining, nullptr);
    Run(g, 1);
    ASSERT_EQ(Current(g), S(M05::kM5gWatchClown));
    const float start = m_fNow;
    while (Current(g) == S(M05::kM5gWatchClown) && m_fNow < start + 20.0f)
        Run(g, 1);
    EXPECT_GE(m_fNow - start, 7.9f);
    EXPECT_LE(m_fNow - start, 8.8f);
}

// Saved with the table holding a repeated and a stale ref and the running-to-dog flag set with no
// guard running: the load brings the table and the flag back as they were, and the flag, standing
// with nobody to clear it, still swallows the dog's notice.
TEST_F(M05Guard, ASaveWithAStaleTableAndTheDogFlagSetLoadsThemBack)
{
    ZScriptC* a = NewGuard("GuardA", m_rLawn);
    ZScriptC* b = NewGuard("GuardB", 0);
    M05::SGuardClassStatics& st = M05::GuardStatics();
    const uint32_t body = Ref("Body");
    st.savedRegisteredActors[0] = body;
    st.savedRegisteredActors[1] = body;
    st.savedRegisteredActors[2] = 0xDEADBEEFu;
    st.savedGuardRunningToDog = 1;
    a->Command(kScriptMsg_m05_guardee, nullptr);
    Run(a, 1);
    ASSERT_EQ(Current(a), S(M05::kM5gCrouchAndWave));
    const std::string saved = kvntest::ScriptSaveBytes({a, b});
    st.savedRegisteredActors[2] = 0;
    st.savedGuardRunningToDog = 0;
    Run(a, 5);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {a, b}));
    EXPECT_EQ(st.savedRegisteredActors[0], body);
    EXPECT_EQ(st.savedRegisteredActors[1], body);
    EXPECT_EQ(st.savedRegisteredActors[2], 0xDEADBEEFu);
    EXPECT_EQ(st.savedGuardRunningToDog, 1);
    EXPECT_EQ(Current(a), S(M05::kM5gCrouchAndWave));
    Perceive(b, M05::kDogPerceptionKind, m_rDog);
    Run(b, 1);
    EXPECT_NE(Current(b), S(M05::kM5gRunToDog));
    // The repeated body is known: a finder tells nobody.
    StubLibrary();
    const size_t from = m_pWorld->m_Trace.size();
    Report(b, body);
    EXPECT_TRUE(Told(from).empty());
}

}  // namespace
