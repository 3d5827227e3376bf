// The backup guard: its records over the guard's (table, places, properties), the start with and
// without a car (and with a car geom that has no car script), the deaf wait for the call, the
// ride that lets only the animation ends through, the run to the post at interest 4, and the
// alert and idle periods over 200 seeds, with the walk to the quarters or to the car.
#include "scripts/missions/m05/m05module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/controllers/car.h"
#include "scripts/library/human/human.h"
#include "tests/support/missionbench.h"

#include <map>

namespace {

class M05Backupguard : public kvntest::MissionBench {
protected:
    M05Backupguard() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M05::kBgStates; ++i)
            m_pWorld->NameState(M05::BackupguardState(static_cast<M05::EBackupguardState>(i)),
                                M05::BackupguardStateName(i));
        SLibraryRecords& l = M05::Library();
        Stub(l.m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_WalkToWaypoint, &kvntest::dogstub::Waypoint);
        // The weapon can be holstered: the start draws none.
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) {
            c->m_fFloatResult = m_fRandom >= 0.0f ? m_fRandom : m_Lcg.Next();
        });
    }
    static std::vector<uint8_t> PropsOf(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
    ZScriptC* NewGuard(const char* name, uint32_t car)
    {
        // The guard's own values end the base's bytes: the weapon template, the combat profile,
        // the radio channel (none), the quarters, two flags.
        std::vector<uint8_t> b = PropsOf(&M05::Library().m_Guard.m_Class);
        const size_t at = b.size() - 18;
        const uint32_t guard[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
        std::memcpy(b.data() + at, guard, sizeof guard);
        Put(b, Ref("Post"));
        Put(b, car);
        return NewScript(name, "m05_m05_backupguard", b, 4);
    }
    M05::SBackupguardVars* Vars(ZScriptC* s) { return reinterpret_cast<M05::SBackupguardVars*>(Root(s)->m_pInstanceVars); }
    _STATECONTROLLER* S(M05::EBackupguardState s) { return M05::BackupguardState(s); }
    void Perceive(ZScriptC* s, uint32_t kind)
    {
        uint64_t p[16] = {};
        p[0] = kind;
        s->Command(kScriptMsg_perception, p);
    }
    float m_fRandom = -1.0f;
    kvntest::ScriptWorldLcg m_Lcg{2024};
};

TEST_F(M05Backupguard, ItsRecordsAreTheGuardsWithItsOwnStatesAndSlotsAppended)
{
    const SGuardRecords& gd = M05::Library().m_Guard;
    const M05::SBackupguardRecords& r = M05::g_Backupguard;
    EXPECT_EQ(r.m_Class.m_pBase, &gd.m_Class);
    EXPECT_EQ(r.m_Root.m_nClassLevel, gd.m_Root.m_nClassLevel + 1);
    for (uint32_t i = 0; i < kGdSlots; ++i)
        ASSERT_EQ(r.m_apFunctions[i], gd.m_apFunctions[i]) << i;
    EXPECT_EQ(r.m_apFunctions[kGdSlots], &r.m_RootRun);
    EXPECT_EQ(r.m_apFunctions[kGdSlots + 1], &r.m_RootEnter);
    for (uint32_t i = 0; i < kGdPlaces; ++i)
        ASSERT_EQ(r.m_apPlaces[i], gd.m_apPlaces[i]) << i;
    EXPECT_EQ(r.m_apPlaces[kGdPlaces], S(M05::kBgRideInCar));
    EXPECT_EQ(r.m_apPlaces[kGdPlaces + 1], S(M05::kBgWaitForSupportCall));
    EXPECT_EQ(r.m_apPlaces[kGdPlaces + 2], S(M05::kBgStandAlert));
    EXPECT_EQ(r.m_apPlaces[kGdPlaces + 3], S(M05::kBgWalkToQuarters));
    std::vector<uint16_t> props;
    for (const uint16_t* e = gd.m_Class.m_pProperties; (*e & 7u) != kMpEnd; ++e)
        props.push_back(*e);
    props.push_back(MissionProp(kMpRef, 2));
    props.push_back(kMpEnd);
    EXPECT_EQ(std::vector<uint16_t>(r.m_aProperties, r.m_aProperties + props.size()), props);
    EXPECT_EQ(r.m_Class.m_lInstanceSize, sizeof(M05::SBackupguardVars));
}

// Without a car he waits, and no perception reaches the guard's reactions, until the call; then he
// draws, runs to his post at interest 4 and stands alert, his idle state the run to the post.
TEST_F(M05Backupguard, WithoutACarHeWaitsDeafForTheCallThenRunsToHisPost)
{
    ZScriptC* guard = NewGuard("Agent", 0);
    ASSERT_EQ(Current(guard), S(M05::kBgWaitForSupportCall));
    for (int i = 0; i < 50; ++i) {
        Perceive(guard, m_Lcg.Next() * 35.0f);
        Run(guard, 1);
    }
    EXPECT_EQ(Current(guard), S(M05::kBgWaitForSupportCall));
    EXPECT_EQ(PcVars(Root(guard))->m_StoredPerception.m_lLevel, 0u);
    kvntest::g_DogNotes.m_Lines.clear();
    guard->Command(kScriptMsg_m05_guardsupport, nullptr);
    Run(guard, 1);
    EXPECT_EQ(Current(guard), S(M05::kBgRunToSupport));
    EXPECT_EQ(PcVars(Root(guard))->m_lMinInterestLevel, 4u);
    Run(guard, 20);
    EXPECT_EQ(Current(guard), S(M05::kBgStandAlert));
    EXPECT_EQ(PcVars(Root(guard))->m_lMinInterestLevel, 0u);
    EXPECT_EQ(PcVars(Root(guard))->m_pIdleState, S(M05::kBgRunToSupport));
    ASSERT_FALSE(kvntest::g_DogNotes.m_Lines.empty());
    EXPECT_EQ(kvntest::g_DogNotes.m_Lines[0], "waypoint " + std::to_string(Vars(guard)->m_rSupportWaypoint) + " 1");
}

// A car geom without the car's script: one log line, and he waits as one without a car.
TEST_F(M05Backupguard, ACarWithoutItsScriptLeavesHimWaitingAsOneWithoutACar)
{
    ZScriptC* guard = NewGuard("Agent", Ref("BareCar"));
    EXPECT_EQ(Current(guard), S(M05::kBgWaitForSupportCall));
    guard->Command(kScriptMsg_m05_guardsupport, nullptr);
    Run(guard, 1);
    EXPECT_EQ(Current(guard), S(M05::kBgRunToSupport));
}

// Riding: 50 random perceptions and other messages are dropped; the animation ends go on.
TEST_F(M05Backupguard, WhileRidingOnlyTheAnimationEndsReachHim)
{
    std::vector<uint8_t> carProps;
    Put(carProps, 5);
    Put(carProps, 77);
    ZScriptC* car = NewScript("Car", "alllevels_vehicles_car", carProps);
    ZScriptC* guard = NewGuard("Agent", static_cast<uint32_t>(Root(car)->m_rGeom));
    ChangeTo(guard, S(M05::kBgRideInCar));
    Run(guard, 1);
    ASSERT_EQ(Current(guard), S(M05::kBgRideInCar));
    for (int i = 0; i < 50; ++i) {
        Perceive(guard, m_Lcg.Next() * 35.0f);
        guard->Command(kScriptMsg_m05_guardsupport, nullptr);
        Run(guard, 1);
    }
    EXPECT_EQ(Current(guard), S(M05::kBgRideInCar));
    EXPECT_EQ(PcVars(Root(guard))->m_StoredPerception.m_lLevel, 0u);
    // The car's path ends (its script's flag): he gets out (seated in no seat, at once) and runs
    // on to his post.
    CarVars(Root(car))->m_nCarFlags |= kCarPathFinished;
    Step({guard, car});
    Step({guard, car});
    EXPECT_NE(Current(guard), S(M05::kBgRideInCar));
    const _STATECONTROLLER* idle = PcVars(Root(guard))->m_pIdleState;
    EXPECT_TRUE(idle == S(M05::kBgExitCar) || idle == S(M05::kBgRunToSupport));
}

// The alert period ends 40 + 40r s after its start and the idle one 60 + 60r s after its: over 200
// seeds every one lies in [40, 80) and [60, 120); the alert is checked every 5 s.
TEST_F(M05Backupguard, AlertAndIdlePeriodsSpanFortyToEightyAndSixtyToOneTwentySeconds)
{
    ZScriptC* guard = NewGuard("Agent", 0);
    float lowA = 1e9f, highA = 0.0f, lowI = 1e9f, highI = 0.0f;
    for (int seed = 0; seed < 200; ++seed) {
        ChangeTo(guard, S(M05::kBgStandAlert));
        Run(guard, 1);
        ASSERT_EQ(Current(guard), S(M05::kBgStandAlert));
        const float a = Vars(guard)->m_fStateEndTime - m_fNow;
        lowA = std::min(lowA, a);
        highA = std::max(highA, a);
        ChangeTo(guard, S(M05::kBgIdleWait));
        Run(guard, 1);
        ASSERT_EQ(Current(guard), S(M05::kBgIdleWait));
        const float b = Vars(guard)->m_fStateEndTime - m_fNow;
        lowI = std::min(lowI, b);
        highI = std::max(highI, b);
    }
    EXPECT_GE(lowA, 40.0f - 0.2f);
    EXPECT_LT(highA, 80.0f);
    EXPECT_GE(lowI, 60.0f - 0.2f);
    EXPECT_LT(highI, 120.0f);
    EXPECT_GT(highA - lowA, 30.0f);
    EXPECT_GT(highI - lowI, 45.0f);
    // One alert period run through with r = 0: it ends at the first 5-second check past 40 s,
    // into the idle wait.
    m_fRandom = 0.0f;
    ChangeTo(guard, S(M05::kBgStandAlert));
    Run(guard, 1);
    const float t0 = m_fNow;
    while (Current(guard) == S(M05::kBgStandAlert) && m_fNow < t0 + 60.0f)
        Run(guard, 1);
    EXPECT_EQ(Current(guard), S(M05::kBgIdleWait));
    EXPECT_GE(m_fNow - t0, 39.8f);
    EXPECT_LE(m_fNow - t0, 45.2f);
}

// The walk after the idle period: above 0.5 to the quarters; otherwise to the car with the stop
// distance -250, which stays set; then back to the post and the idle wait.
TEST_F(M05Backupguard, AfterIdlingHeWalksToHisQuartersOrToHisCar)
{
    ZScriptC* guard = NewGuard("Agent", Ref("AgentCar"));
    for (const float r : {0.75f, 0.25f}) {
        SCOPED_TRACE(r);
        m_fRandom = r;
        kvntest::g_DogNotes.m_Lines.clear();
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(guard, S(M05::kBgWalkToQuarters));
        for (int i = 0; i < 40 && Current(guard) != S(M05::kBgIdleWait); ++i)
            Run(guard, 1);
        EXPECT_EQ(Current(guard), S(M05::kBgIdleWait));
        ASSERT_GE(kvntest::g_DogNotes.m_Lines.size(), 2u);
        const uint32_t target = r > 0.5f ? Vars(guard)->m_Guard.m_rQuartersGeom : Vars(guard)->m_rCar;
        EXPECT_EQ(kvntest::g_DogNotes.m_Lines[0], "waypoint " + std::to_string(target) + " 0");
        EXPECT_EQ(kvntest::g_DogNotes.m_Lines[1], "waypoint " + std::to_string(Vars(guard)->m_rSupportWaypoint) + " 1");
        EXPECT_EQ(From("Zactor__Setstopdistance", from).size(), r > 0.5f ? 0u : 1u);
    }
}

}  // namespace
