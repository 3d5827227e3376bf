// The kissing couple: the partner's kiss point against a numpy oracle and as the leader places
// it, the girls' animations it writes into the partner, the walk, the signal and the kiss in
// cycles (the end after kissLoops, the loops restarted together from the fifth cycle), the player
// who breaks it off at 119 and not at 120, the interruption that reaches the partner, and the
// footsteps it does not hear.
#include "scripts/library/civilian/kissingcouple.h"
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace {

constexpr uint32_t kKctKissPoint = 0x7101, kKctPartnerPoint = 0x7102;

class Kissingcouple : public kvntest::CivilianBench {
protected:
    void SetUp() override
    {
        CivilianBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < kKcStates; ++i)
            m_pWorld->NameState(&Kc().m_aStates[i].m_State, KcStateName(i));
        for (const char* row : {"Zactor__Ignorereservations", "Zactor__Usereservations", "Zactor__Lockmovement",
                                "Zactor__Unlockmovement", "Zactor__Setmovepoolweight", "Zgeom__Setposdir",
                                "Zlink__Getanimendpoint", "Math__Vneg", "Zlink__Playanimsegment"})
            m_pWorld->Word(row, 0);
        m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
            // Every name its own id: the sum of its letters.
            int id = 0;
            for (const char* n = reinterpret_cast<const char*>(c->m_aWords[1]); n && *n; ++n)
                id += *n;
            c->m_lWordResult = static_cast<uint64_t>(id);
        });
        m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
            float* p = reinterpret_cast<float*>(c->m_aWords[1]);
            float* d = reinterpret_cast<float*>(c->m_aWords[2]);
            p[0] = 100.0f, p[1] = 5.0f, p[2] = -40.0f;
            d[0] = 0.6f, d[1] = 0.0f, d[2] = 0.8f;
        });
        Note(&Bf().m_WalkToWaypoint, "walkwaypoint", 1.0f, 2);
    }
    SKissingcoupleRecords& Kc() const { return Module().m_pLibrary->m_Kissingcouple; }
    _STATECONTROLLER* St(EKissingcoupleState s) const { return &Kc().m_aStates[s].m_State; }
    static int16_t AnimId(const char* name)
    {
        int id = 0;
        for (const char* n = name; *n; ++n)
            id += *n;
        return static_cast<int16_t>(id);
    }
    static std::vector<uint8_t> Props(uint32_t kissPoint, uint32_t partnerPoint, int32_t loops, uint32_t placement,
                                      uint32_t gender)
    {
        kvntest::SCvProps cv;
        cv.m_lGender = gender;
        std::vector<uint8_t> b = PropsBytes(cv);
        for (uint32_t w : {kissPoint, partnerPoint, 0u, static_cast<uint32_t>(loops), placement})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return b;
    }
    // A couple: the leader (with the partner's kiss point) and the led member, each naming the
    // other, started together.
    std::pair<ZScriptC*, ZScriptC*> NewCouple(const std::string& name, int32_t loops, uint32_t placement = 0,
                                              uint32_t gender = 0)
    {
        ZScriptC* leader = NewCharacter("alllevels_kissingcouple", &Kc().m_Class, (name + "Lead").c_str(),
                                        Props(kKctKissPoint, kKctPartnerPoint, loops, placement, gender), 0);
        ZScriptC* led = NewCharacter("alllevels_kissingcouple", &Kc().m_Class, (name + "Led").c_str(),
                                     Props(kKctPartnerPoint, 0, loops, placement, 0), 0);
        KVs(leader)->m_rPartner = BfOwnGeom(Root(led));
        KVs(led)->m_rPartner = BfOwnGeom(Root(leader));
        for (int n = 0; n < 6; ++n)
            Both(leader, led, 1);
        return {leader, led};
    }
    // Runs both `frames` frames of `step` seconds, delivering the commands they send each other.
    void Both(ZScriptC* a, ZScriptC* b, int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += step;
            const size_t from = m_pWorld->m_Trace.size();
            a->SchedUpdate();
            b->SchedUpdate();
            Deliver(a, b, from);
        }
    }
    void Deliver(ZScriptC* a, ZScriptC* b, size_t from)
    {
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            unsigned id = 0, to = 0;
            if (std::sscanf(m_pWorld->m_Trace[i].c_str(), "send SendScriptCommand %u to %u", &id, &to) != 2)
                continue;
            for (ZScriptC* s : {a, b}) {
                if ((BfOwnGeom(Root(s)) & 0xFFFFu) == to)
                    s->Command(static_cast<unsigned short>(id), nullptr);
            }
        }
    }
    static SKissingcoupleVars* KVs(ZScriptC* s) { return KcVars(Root(s)); }
    size_t Sends(unsigned id, ZScriptC* to, size_t from) const
    {
        return Rows({"send SendScriptCommand " + std::to_string(id) + " to " +
                     std::to_string(BfOwnGeom(Root(to)) & 0xFFFFu)},
                    from)
            .size();
    }
    // The walk, the wait, the signal and the start animation, until the leader kisses (the led
    // member follows when the signal reaches it).
    void ToTheKiss(ZScriptC* leader, ZScriptC* led)
    {
        for (int n = 0; n < 60 && Current(leader) != St(kKc_KissingState); ++n)
            Both(leader, led, 1);
        ASSERT_EQ(Current(leader), St(kKc_KissingState));
        ASSERT_TRUE(Current(led) == St(kKc_InterpolateToKissPointState) || Current(led) == St(kKc_KissingState));
    }
    size_t LoopStarts(ZScriptC* s, size_t from) const
    {
        const std::string call = "Zlink__Playanimsegment(" + std::to_string(BfOwnGeom(Root(s)) & 0xFFFFu) + ", " +
                                 std::to_string(KcVars(Root(s))->m_nKissLoopAnim) + ",";
        size_t n = 0;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            n += m_pWorld->m_Trace[i].rfind(call, 0) == 0;
        return n;
    }
};

// The oracle's cases (placements 0, 1 and 2, arbitrary facings); then the leader's own placement
// of the partner's point from the kiss point (100, 5, -40) facing (0.6, 0, 0.8) with placement 1.
TEST_F(Kissingcouple, ThePartnersKissPointIsTheOraclesAndTheLeaderPlacesIt)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("placement_oracle.py"), "kiss"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream lines(py.out);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        std::istringstream in(line);
        uint32_t placement = 0;
        float p[3], d[3], q[3], e[3];
        std::string arrow;
        in >> placement >> p[0] >> p[1] >> p[2] >> d[0] >> d[1] >> d[2] >> arrow >> q[0] >> q[1] >> q[2] >> e[0] >>
            e[1] >> e[2];
        ASSERT_FALSE(in.fail()) << line;
        float gotP[3], gotD[3];
        KcPartnerKissPoint(placement, p, d, gotP, gotD);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(gotP[i], q[i], 1e-3f * (1.0f + std::fabs(q[i]))) << line;
            EXPECT_FLOAT_EQ(gotD[i], e[i]) << line;
        }
    }
    EXPECT_EQ(rows, 18);

    std::vector<float> placed;
    m_pWorld->Function("Zgeom__Setposdir", [&placed](ScriptCall* c) {
        placed = {static_cast<float>(c->m_aWords[0])};
        for (int k = 1; k <= 2; ++k)
            for (int i = 0; i < 3; ++i)
                placed.push_back(reinterpret_cast<const float*>(c->m_aWords[k])[i]);
    });
    auto [leader, led] = NewCouple("Place", 0, 1, 1);
    ASSERT_EQ(placed.size(), 7u);
    EXPECT_EQ(placed[0], static_cast<float>(kKctPartnerPoint));
    const float want[6] = {100.0f - 56.632f * 0.6f + 15.0f * 0.8f, 5.0f, -40.0f - 56.632f * 0.8f - 15.0f * 0.6f,
                           -0.6f, -0.0f, -0.8f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(placed[1 + i], want[i], 1e-4f) << i;
    // A leading girl takes the "_01" set and writes the "_02" set into her partner.
    EXPECT_EQ(KVs(leader)->m_nKissLoopAnim, AnimId("/_Special/Kissing_Loop_Girl_Girl_01"));
    EXPECT_EQ(KVs(led)->m_nKissStartAnim, AnimId("/_Special/Kissing_Start_Girl_Girl_02"));
    EXPECT_EQ(KVs(led)->m_nKissLoopAnim, AnimId("/_Special/Kissing_Loop_Girl_Girl_02"));
    EXPECT_EQ(KVs(led)->m_nKissEndAnim, AnimId("/_Special/Kissing_End_Girl_Girl_02"));
    EXPECT_EQ(KVs(led)->m_rPartnerKissPoint, 0u);
}

// kissLoops 3: the signal a second after the partner waits, three cycles of 7.32 s (21.96 s),
// then the counting members end it, each telling the other, and follow their paths. With no
// limit the leader restarts both loops together every cycle from the fifth on.
TEST_F(Kissingcouple, ThreeLoopsEndTheKissAndTheLoopsResyncFromTheFifthCycle)
{
    auto [leader, led] = NewCouple("Three", 3);
    const size_t start = m_pWorld->m_Trace.size();
    ToTheKiss(leader, led);
    EXPECT_EQ(Sends(kScriptMsg_evkissgo, led, start), 1u);
    EXPECT_EQ(Sends(kScriptMsg_evkissgo, leader, start), 0u);
    // Loop by loop (each frame ends the 7.32-s wait): the leader, a frame ahead, ends it.
    const size_t kiss = m_pWorld->m_Trace.size();
    const float kissedAt = m_fNow;
    float endedAt = 0.0f;
    for (int n = 0; n < 6 && endedAt == 0.0f; ++n) {
        const float before = m_fNow;  // (the walks the end leads to add their own time)
        Both(leader, led, 1, kKcLoopSeconds);
        if (Sends(kScriptMsg_evkisspathfollow, led, kiss))
            endedAt = before + kKcLoopSeconds;
    }
    EXPECT_NEAR(endedAt - kissedAt, 3 * kKcLoopSeconds, 1e-3f);
    EXPECT_NEAR(3 * kKcLoopSeconds, 21.96f, 1e-4f);
    Both(leader, led, 3);
    EXPECT_EQ(Sends(kScriptMsg_evkisspathfollow, led, kiss), 1u);
    EXPECT_EQ(Sends(kScriptMsg_evkisspathfollow, leader, kiss), 0u);
    EXPECT_EQ(Sends(kScriptMsg_evkissinterrupt, led, kiss) + Sends(kScriptMsg_evkissinterrupt, leader, kiss), 0u);
    for (ZScriptC* s : {leader, led}) {
        EXPECT_NE(Current(s), St(kKc_KissingState));
        EXPECT_EQ(PcVars(Root(s))->m_pIdleState, &Bf().m_FollowPath.m_State);
    }

    auto [lead0, led0] = NewCouple("Endless", 0);
    const size_t begin = m_pWorld->m_Trace.size();
    ToTheKiss(lead0, led0);
    EXPECT_EQ(LoopStarts(lead0, begin) * 10 + LoopStarts(led0, begin), 11u);  // both at the start
    std::vector<size_t> perCycle;
    for (int cycle = 1; cycle <= 7; ++cycle) {
        const size_t from = m_pWorld->m_Trace.size();
        Both(lead0, led0, 1, kKcLoopSeconds);
        perCycle.push_back(LoopStarts(lead0, from) * 10 + LoopStarts(led0, from));
    }
    EXPECT_EQ(perCycle, (std::vector<size_t>{0, 0, 0, 0, 11, 11, 11}));
    EXPECT_EQ(Current(lead0), St(kKc_KissingState));
    EXPECT_EQ(KcKissVars(Root(lead0))->m_iKissCycles, 0);
}

// The player seen at 119 breaks the kiss off (the partner is interrupted and goes back to its
// resume state) and is faced until 150 away; at 120 nothing happens.
TEST_F(Kissingcouple, ThePlayerAt119BreaksTheKissOffAndAt120DoesNot)
{
    const uint32_t player = 98;
    for (float distance : {119.0f, 120.0f}) {
        SCOPED_TRACE(distance);
        auto [leader, led] = NewCouple(distance < 120.0f ? "Near" : "Far", 0);
        ToTheKiss(leader, led);
        PerceptionconverterInUse()->m_Statics.m_rTesker = player;
        m_pWorld->Float("Zgeom__Getdistancetoobject", distance);
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t seen[2] = {player, 0};  // the engine's form: an 8-byte REF
        led->Command(kScriptMsg_objectvisible, seen);
        Both(leader, led, 2);
        const bool turns = distance < 120.0f;
        EXPECT_EQ(Current(led), turns ? St(kKc_TurnToTeskerState) : St(kKc_KissingState));
        EXPECT_EQ(Sends(kScriptMsg_evkissinterrupt, leader, from), turns ? 1u : 0u);
        EXPECT_EQ(Current(leader), turns ? St(kKc_WalkToKissPointState) : St(kKc_KissingState));
        if (turns) {
            m_pWorld->Float("Zgeom__Getdistancetoobject", 149.9f);
            Both(leader, led, 2);
            EXPECT_EQ(Current(led), St(kKc_TurnToTeskerState));
            m_pWorld->Float("Zgeom__Getdistancetoobject", 150.0f);
            const size_t back = m_pWorld->m_Trace.size();
            Both(leader, led, 2);
            EXPECT_EQ(Rows({std::to_string(BfOwnGeom(Root(led)) & 0xFFFFu) + " enter WalkToKissPointState"}, back).size(),
                      1u);
        }
        m_pWorld->Float("Zgeom__Getdistancetoobject", 1000.0f);
        PerceptionconverterInUse()->m_Statics.m_rTesker = 0;
    }
}

// Slot 9: footsteps at level 0 or 1 become 0; at 2 they pass; other sounds pass at any level.
TEST_F(Kissingcouple, FootstepsAtLevelOneAreNotHeard)
{
    auto [leader, led] = NewCouple("Ears", 0);
    (void)led;
    struct SCase {
        uint32_t m_lKind, m_lLevel, m_lWant;
    };
    const SCase cases[] = {{HeardFootsteps, 0, 0}, {HeardFootsteps, 1, 0}, {HeardFootsteps, 2, 2},
                           {HeardFootsteps, 4, 4}, {HeardShot, 1, 1},      {HeardShot, 3, 3}};
    for (const SCase& k : cases) {
        SKvPerceptionHead head{k.m_lKind};
        SKvSoundLevelArgs a{};
        a.Set(k.m_lLevel, &head);
        PcCallSlot<KvAdjustSoundPerceptionLevel>(Root(leader), a);
        EXPECT_EQ(a.m_lResult, k.m_lWant) << k.m_lKind << " " << k.m_lLevel;
    }
}

// A couple saved mid-kiss (two cycles in, a limit of four): variables, the resume state, the
// cycle counts and the kiss restore, save again byte for byte and run on to the same end as
// unsaved. The seeds of the script-save fuzz target: this save, and one whose led member has a
// negative limit and a partner script that names nobody.
TEST_F(Kissingcouple, ACoupleMidKissRestoresSavesAgainAndRunsOn)
{
    const auto pair = NewCouple("Saved", 4);
    ZScriptC* leader = pair.first;
    ZScriptC* led = pair.second;
    ToTheKiss(leader, led);
    Both(leader, led, 2, kKcLoopSeconds);
    const std::vector<ZScriptC*> couple = {leader, led};
    ASSERT_EQ(Current(leader), St(kKc_KissingState));
    ASSERT_EQ(KcKissVars(Root(leader))->m_iKissCycles, 2);
    std::vector<SKissingcoupleVars> before;
    std::vector<SKcKissVars> cycles;
    for (ZScriptC* s : couple) {
        before.push_back(*KVs(s));
        cycles.push_back(*KcKissVars(Root(s)));
    }
    const std::string saved = kvntest::ScriptSaveBytes(couple);
    kvntest::WriteScriptSaveSeed("couple_midkiss", '\16', saved);
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        const size_t trace = m_pWorld->m_Trace.size();
        Both(leader, led, 4, kKcLoopSeconds);
        return NativeLines(trace);
    };
    const std::vector<std::string> unsaved = run();
    ASSERT_EQ(Sends(kScriptMsg_evkisspathfollow, led, 0), 1u);
    _STATECONTROLLER* const after[2] = {Current(leader), Current(led)};
    // The game goes on before the load.
    KVs(leader)->m_pResumeState = nullptr;
    KcKissVars(Root(led))->m_iKissCycles = 9;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, couple));
    for (size_t i = 0; i < couple.size(); ++i) {
        EXPECT_EQ(std::memcmp(KVs(couple[i]), &before[i], sizeof before[i]), 0) << i;
        EXPECT_EQ(KcKissVars(Root(couple[i]))->m_iKissCycles, cycles[i].m_iKissCycles) << i;
        EXPECT_EQ(Current(couple[i]), St(kKc_KissingState)) << i;
    }
    EXPECT_TRUE(kvntest::ScriptSaveBytes(couple) == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(leader), after[0]);
    EXPECT_EQ(Current(led), after[1]);

    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, couple));
    KVs(led)->m_iKissLoops = -100;
    KVs(led)->m_hPartnerScript = 0xBAD0u;
    kvntest::WriteScriptSaveSeed("couple_stale", '\16', kvntest::ScriptSaveBytes(couple));
}

// Each member's start clip is played whole into its kiss point, arriving on its last frame: a
// segment from frame 0 to the end, which the engine starts (from frame -1 it refuses it and the
// member stands where it was).
TEST_F(Kissingcouple, TheStartClipIsPlayedWholeIntoTheKissPoint)
{
    PlayInterpolatedForReal();
    auto [leader, led] = NewCouple("Start", 3);
    ToTheKiss(leader, led);
    Both(leader, led, 3);
    const std::vector<SInterpolatedPlay> plays = InterpolatedPlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].m_rOwn, plays[1].m_rOwn);
    for (const SInterpolatedPlay& p : plays) {
        EXPECT_TRUE(p.m_rOwn == Root(leader)->m_rGeom || p.m_rOwn == Root(led)->m_rGeom) << p.m_rOwn;
        EXPECT_EQ(p.m_fArrival, -1.0f);
        EXPECT_EQ(p.m_fFirst, 0.0f);
        EXPECT_EQ(p.m_fLast, -1.0f);
        EXPECT_TRUE(EnginePlays(p));
    }
}

}  // namespace
