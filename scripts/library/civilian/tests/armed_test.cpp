// The armed civilian: arming at the start, the weapon-in-hand answer to threats, the fight from a
// cover (the startle without one, an unreachable cover given up), holstering once combat is over,
// its own weapon picked up after a knock-out, the confronting trespass warning with its alarm
// once a pass, and a save in the middle of a fight.
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/armed.h"
#include "scripts/library/human/humaneveryday.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::CivilianBench;

// The cover FindBestCoverFromPosition answers in the tests: its index (-1 none) and state.
int32_t g_iArmedTestCover = -1;
int32_t g_iArmedTestCoverState = 0;

float ArmedTestFindCover(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCoverArgs, 0);
    self->m_Locals.m_Result = {};
    self->m_Locals.m_Result.m_iIndex = g_iArmedTestCover;
    self->m_Locals.m_Result.m_iCode = g_iArmedTestCoverState;
    KVN_RETURN();
    KVN_END();
}

// The startle's range: "range <anim> <first> <last>" (frames as whole hundredths).
float ArmedTestRange(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    if (kvntest::g_CvNotes.m_pWorld)
        kvntest::g_CvNotes.m_pWorld->Note("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                                          std::to_string(static_cast<int>(self->m_Locals.m_fFirst * 100.0f)) + " " +
                                          std::to_string(static_cast<int>(self->m_Locals.m_fLast * 100.0f)));
    KVN_RETURN();
    KVN_END();
}

struct SArmedTestProps {
    uint32_t m_rWeapon = 0;
    uint8_t m_nFlags = 0;
    int32_t m_iProfile = 0;
};

class Armed : public CivilianBench {
protected:
    void SetUp() override
    {
        CivilianBench::SetUp();
        if (HasFatalFailure())
            return;
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SArmedRecords& a = m.m_pLibrary->m_Armed;
            m_pWorld->NameState(&a.m_Root, "armedroot");
            for (int i = 0; i < kArStates; ++i)
                m_pWorld->NameState(&a.m_aStates[i].m_State, ArStateName(i));
        }
        g_iArmedTestCover = -1;
        g_iArmedTestCoverState = 0;
        Note(&Bf().m_aSlots[BfFollowObjectRunning::kIndex - 16], "followrun", 1.0f);
        Note(&Bf().m_aSlots[BfWalkToLocation::kIndex - 16], "walkloc", 0.0f);
        Note(&Bf().m_aSlots[BfRunToLocation::kIndex - 16], "runloc", 0.0f);
        Note(&Bf().m_RunToPositionAndFace, "runface", 1.0f);
        Note(&Hm().m_FaceTargetAndSpeak, "facespeak", 0.0f, 2);
        Note(&Hm().m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "holster", 0.0f);
        Note(&Hm().m_aSlots[HmLoadWeaponSettings::kIndex - kHmFirstOwnSlot], "loadweapon", 0.0f, 3);
        Note(&HumanEverydayInUse()->m_PickUpItemWithRightHand, "pickup", 0.0f);
        Replace(Bf().m_apFunctions[BfFindBestCoverFromPosition::kIndex], &ArmedTestFindCover);
        Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &ArmedTestRange);
        m_pWorld->Word("Ztk3Actor__Setweapontemplate", 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Fightcontroller__Iscombathappening", 0);
        m_pWorld->Word("Fightcontroller__Querytargetclose", 0);
        m_pWorld->Word("Coverlist__Getcoverposdir_Pos", 0);
        m_pWorld->Word("Coverlist__Getshootposdir_Pos", 0);
        m_pWorld->Word("Coverlist__Releasecover", 0);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 1);
        m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 1);
        m_pWorld->Word("Zactor__Setstopdistance", 0);
        m_pWorld->Word("Ztk3Actor__Increasetension", 0);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 200.0f);
    }
    SArmedRecords& Ar() const { return Module().m_pLibrary->m_Armed; }
    _STATECONTROLLER* ArSt(EArmedState s) const { return &Ar().m_aStates[s].m_State; }
    ZScriptC* NewArmed(const char* name, const SArmedTestProps& p = SArmedTestProps{9, 0, 1})
    {
        std::vector<uint8_t> b = PropsBytes(kvntest::SCvProps{});
        b.resize(b.size() + 9);
        std::memcpy(b.data() + 19, &p.m_rWeapon, 4);
        b[23] = p.m_nFlags;
        std::memcpy(b.data() + 24, &p.m_iProfile, 4);
        return NewCharacter("alllevels_armed", &Ar().m_Class, name, b, 2);
    }
    // The states `c` entered since `from`, in order (not the roots a change between the classes'
    // states passes).
    std::vector<std::string> Entered(ZScriptC* c, size_t from) const
    {
        std::vector<std::string> out;
        const std::string prefix = G(c) + " enter ";
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            if (l.rfind(prefix, 0) == 0 && l != prefix + "root" && l != prefix + "armedroot")
                out.push_back(l.substr(prefix.size()));
        }
        return out;
    }
    static uint32_t& BaseFlags(ZScriptC* c) { return BfVars(Root(c))->m_lBaseFlags; }
    std::string Alarm() const { return "send SendScriptCommand " + std::to_string(kScriptMsg_perception); }
};

struct SArmedStartCase {
    const char* m_pWhat;
    SArmedTestProps m_Props;
    uint32_t m_lHolsterable;
    bool m_bArmedStates, m_bDraws, m_bConfronts;
};

TEST_F(Armed, StartsArmedOrAsAPlainCivilianAndConfrontsWhenSetUpTo)
{
    const std::vector<SArmedStartCase> cases = {
        {"no weapon", {0, 0, 0}, 1, false, false, false},
        {"no weapon, confronting", {0, 1, 0}, 1, false, false, true},
        {"holsterable weapon", {9, 0, 2}, 1, true, false, false},
        {"weapon that cannot be holstered", {9, 0, 2}, 0, true, true, false},
        {"weapon, confronting; other flag bits ignored", {9, 0xFF, 3}, 1, true, false, true},
    };
    int n = 0;
    for (const SArmedStartCase& k : cases) {
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", k.m_lHolsterable);
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* c = NewArmed(("S" + std::to_string(n++)).c_str(), k.m_Props);
        const SArmedVars* v = ArVars(Root(c));
        EXPECT_EQ(v->m_fTargetQueryRange, 1000.0f) << k.m_pWhat;
        EXPECT_EQ(v->m_lArmedFlags, k.m_bConfronts ? 1u : 0u) << k.m_pWhat;
        EXPECT_EQ(PcVars(Root(c))->m_pThreateningState,
                  k.m_bArmedStates ? ArSt(kAr_InterestResponseState) : CvSt(kCv_ThreatReactionState))
            << k.m_pWhat;
        EXPECT_EQ(PcVars(Root(c))->m_pDangerousState,
                  k.m_bArmedStates ? ArSt(kAr_InterestResponseState) : CvSt(kCv_TurnToFaceDisturbanceState))
            << k.m_pWhat;
        const std::vector<std::string> load = Rows({"loadweapon"}, from);
        EXPECT_EQ(load, k.m_bArmedStates ? std::vector<std::string>{"loadweapon 1 9 " + std::to_string(k.m_Props.m_iProfile)}
                                         : std::vector<std::string>{})
            << k.m_pWhat;
        EXPECT_EQ(Rows({"draw"}, from).size(), k.m_bDraws ? 1u : 0u) << k.m_pWhat;
        EXPECT_EQ((PcVars(Root(c))->m_lPerceptionFlags & kPcIgnoreZones) == 0, k.m_bConfronts) << k.m_pWhat;
        EXPECT_EQ((CVars(c)->m_nCivilianFlags & kCvWarnsTrespassers) != 0, k.m_bConfronts) << k.m_pWhat;
        // The idle entry puts the weapon away.
        EXPECT_FALSE(Rows({"holster 1"}, from).empty()) << k.m_pWhat;
    }
}

struct SArmedShotCase {
    const char* m_pWhat;
    uint32_t m_lKind;
    bool m_bPlayer;
    float m_fDistance;
    uint32_t m_rAnswer;
    bool m_bQuery, m_bAlarm;
};

// A shot heard: a non-player source closer than targetQueryRange is asked about; without a cover
// the startle ends at 2 + 10r, then the character turns, stands, holsters and goes idle.
TEST_F(Armed, AShotHeardWithoutCoverQueriesCloseSourcesAndStartles)
{
    const std::vector<SArmedShotCase> cases = {
        {"shot at 999, the player behind it", HeardShot, false, 999.0f, 1, true, true},
        {"silenced shot at 999, someone else", HeardSilencedShot, false, 999.0f, 55, true, false},
        {"shot at 1000", HeardShot, false, 1000.0f, 1, false, false},
        {"shot by the player", HeardShot, true, 10.0f, 1, false, false},
        {"footsteps", HeardFootsteps, false, 10.0f, 1, false, false},
    };
    const std::vector<float> draws = {0.0f, 0.5f, 0.9999f};
    const std::string startle = "range " + Id(static_cast<int16_t>(AnimId("/Ambient_02/Startle")));
    int n = 0;
    for (const SArmedShotCase& k : cases) {
        for (float r : draws) {
            ZScriptC* c = NewArmed(("F" + std::to_string(n++)).c_str());
            m_pWorld->Word("Fightcontroller__Querytargetclose", k.m_rAnswer == 1 ? m_rTesker : k.m_rAnswer);
            m_pWorld->Float("Engine__Random", r);
            const size_t from = m_pWorld->m_Trace.size();
            PerceptionRecord rec = Rec(k.m_lKind, Threatening, k.m_bPlayer ? m_rTesker : 77u);
            rec.m_fDistance = k.m_fDistance;
            React(c, rec);
            Frames(c, 4);
            EXPECT_EQ(Rows({"Fightcontroller__Querytargetclose"}, from).size(), k.m_bQuery ? 1u : 0u) << k.m_pWhat;
            EXPECT_EQ(Rows({Alarm()}, from).size(), k.m_bAlarm ? 1u : 0u) << k.m_pWhat;
            if (k.m_bAlarm) {
                // The sighting it sends itself: the threat answer again, now an attack.
                const std::vector<std::string> states = Entered(c, from);
                EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + std::min<size_t>(4, states.size())),
                          (std::vector<std::string>{"InterestResponseState", "FightFromCoverState",
                                                    "InterestResponseState", "AttackTargetState"}));
                EXPECT_TRUE(Rows({"range"}, from).empty());
                break;
            }
            const std::vector<std::string> range = Rows({"range"}, from);
            ASSERT_EQ(range.size(), 1u) << k.m_pWhat;
            const int last = std::stoi(range[0].substr(range[0].rfind(' ') + 1));
            EXPECT_EQ(range[0].rfind(startle + " 0 ", 0), 0u) << range[0];
            EXPECT_GE(last, 200) << r;
            EXPECT_LT(last, 1200) << r;
            const std::vector<std::string> after = Rows({"range", "stand", "holster", "draw"}, from);
            ASSERT_GE(after.size(), 3u) << k.m_pWhat;
            EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3),
                      (std::vector<std::string>{range[0], "stand 0", "holster 1"}))
                << k.m_pWhat;
            EXPECT_EQ(Entered(c, from), (std::vector<std::string>{"InterestResponseState", "FightFromCoverState",
                                                                 CvStateName(kCv_WalkToSuitcasePlaceState)}))
                << k.m_pWhat;
        }
    }
}

struct SArmedCoverCase {
    const char* m_pWhat;
    uint32_t m_lPathStatus;
    int32_t m_iState;
    size_t m_nRuns;
    std::string m_sStep;  // the sidestep's note ("" none)
    bool m_bStartle;
};

// A cover reached: drawn, the sidestep by the cover's state, released. One never reached is given
// up after three runs: released, then the startle as without a cover.
TEST_F(Armed, ACoverIsReachedOrGivenUpAfterThreeRuns)
{
    const std::string walkLeft = "anim " + Id(static_cast<int16_t>(AnimId("/Movement/Walk/Left")));
    const std::vector<SArmedCoverCase> cases = {
        {"reached, state 0", 2, 0, 1, walkLeft, false},
        {"reached, state 1", 2, 1, 1, walkLeft, false},
        {"reached, state 2", 2, 2, 1, "", false},
        {"never reached", 0, 0, 3, "", true},
    };
    int n = 0;
    for (const SArmedCoverCase& k : cases) {
        ZScriptC* c = NewArmed(("C" + std::to_string(n++)).c_str());
        g_iArmedTestCover = 5;
        g_iArmedTestCoverState = k.m_iState;
        PcVars(Root(c))->m_lPathStatus = k.m_lPathStatus;
        const size_t from = m_pWorld->m_Trace.size();
        React(c, Rec(HeardShot, Threatening, m_rTesker));
        Frames(c, 12);
        EXPECT_EQ(Rows({"runface"}, from).size(), k.m_nRuns) << k.m_pWhat;
        EXPECT_EQ(Rows({walkLeft}, from).size(), k.m_sStep.empty() ? 0u : 1u) << k.m_pWhat;
        EXPECT_EQ(Rows({"range"}, from).size(), k.m_bStartle ? 1u : 0u) << k.m_pWhat;
        EXPECT_EQ(Rows({"draw"}, from).size(), k.m_bStartle ? 0u : 1u) << k.m_pWhat;
        EXPECT_EQ(Rows({"Coverlist__Getshootposdir_Pos"}, from).size(), k.m_bStartle ? 0u : 1u) << k.m_pWhat;
        // Released once in the run (given up or used) and once more by the destroy.
        EXPECT_EQ(Rows({"Coverlist__Releasecover"}, from).size(), 2u) << k.m_pWhat;
        EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState)) << k.m_pWhat;
    }
}

// Over 600 frames, with every move ending at once: neither a fighter whose cover cannot be
// reached nor a confronting warner whose trespasser stays spends its whole budget three runs
// running.
TEST_F(Armed, NoSpinWithAnUnreachableCoverOrAStayingTrespasser)
{
    for (const char* move : {"runface", "followrun"})
        kvntest::g_CvNotes.m_Seconds[move] = 0.0f;
    g_iArmedTestCover = 5;
    m_pWorld->Word("Engine__Random", 0);
    ZScriptC* fighter = NewArmed("Fighter");
    ZScriptC* warner = NewArmed("Warner", {9, 1, 0});
    PcVars(Root(warner))->m_lLastTeskerFlags |= 1u << 27;
    Root(warner)->m_nFlags |= _ScriptState::kNoMessages;
    PcVars(Root(fighter))->m_lPathStatus = 0;
    React(fighter, Rec(HeardShot, Threatening, 77u));
    React(warner, Rec(SeenInUnallowedZone, Suspicious, m_rTesker, ReasonUnallowedZone, 3));
    EXPECT_EQ(Spins({fighter, warner}, 600), 0);
}

struct SArmedHolsterCase {
    const char* m_pWhat;
    uint32_t m_lCombat;
    float m_fAfter;  // seconds after entering
    bool m_bHolstered;
};

TEST_F(Armed, HolsteringWaitsTheStandDownTimeAndTheEndOfCombat)
{
    const std::vector<SArmedHolsterCase> cases = {
        {"before the time, no combat", 0, 4.5f, false},
        {"after the time, combat going on", 1, 8.0f, false},
        {"after the time, no combat", 0, 5.5f, true},
    };
    int n = 0;
    for (const SArmedHolsterCase& k : cases) {
        ZScriptC* c = NewArmed(("H" + std::to_string(n++)).c_str());
        // The difficulty record's delay (read at the first start).
        PerceptionconverterInUse()->m_Statics.m_DifficultySettings.StandDownTime = 5.0f;
        m_pWorld->Word("Fightcontroller__Iscombathappening", k.m_lCombat);
        // An unarmed one does not pass through the state.
        SHmAnyArgs any{};
        PcCallSlot<ArHolsterWeaponBeforeHiding>(Root(c), any);
        Frames(c, 2);
        EXPECT_NE(Current(c), ArSt(kAr_HolsterAfterCombatState)) << k.m_pWhat;
        BaseFlags(c) |= kBfHasWeaponSettings;
        const size_t from = m_pWorld->m_Trace.size();
        PcCallSlot<ArHolsterWeaponBeforeHiding>(Root(c), any);
        Frames(c, static_cast<int>(k.m_fAfter * 10.0f));
        EXPECT_EQ(Rows({"draw 1"}, from).size(), 1u) << k.m_pWhat;
        EXPECT_EQ(Rows({"holster"}, from).empty(), !k.m_bHolstered) << k.m_pWhat;
        EXPECT_EQ(Current(c) == ArSt(kAr_HolsterAfterCombatState), !k.m_bHolstered) << k.m_pWhat;
        if (!k.m_bHolstered)
            EXPECT_GT(Rows({"stand 0"}, from).size(), 10u) << k.m_pWhat;
    }
}

struct SArmedPickupCase {
    const char* m_pWhat;
    bool m_bHolds;
    uint32_t m_rWeapon, m_rOwner;
    float m_fDistance;
    bool m_bPicked;
};

TEST_F(Armed, ItsOwnWeaponIsPickedUpAfterAKnockOutOnlyWhenFreeAndCloserThan500)
{
    const std::vector<SArmedPickupCase> cases = {
        {"free, at 499", false, 4100, 0, 499.0f, true},
        {"free, at 500", false, 4100, 0, 500.0f, false},
        {"held by someone", false, 4100, 77, 100.0f, false},
        {"no weapon", false, 0, 0, 100.0f, false},
        {"still carried", true, 4100, 0, 100.0f, false},
    };
    int n = 0;
    for (const SArmedPickupCase& k : cases) {
        ZScriptC* c = NewArmed(("P" + std::to_string(n++)).c_str());
        if (k.m_bHolds)
            BaseFlags(c) |= kBfHasWeaponSettings;
        else
            BaseFlags(c) &= ~kBfHasWeaponSettings;
        m_pWorld->Word("Ztk3Actor__Getweapon", k.m_rWeapon);
        m_pWorld->Word("Item__Getowner", k.m_rOwner);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", k.m_fDistance);
        const size_t from = m_pWorld->m_Trace.size();
        PcCallSlot<ArRecoverFromUnconsciousness>(Root(c));
        Frames(c, 3);
        EXPECT_EQ(Rows({"pickup"}, from), k.m_bPicked ? std::vector<std::string>{"pickup 4100"} : std::vector<std::string>{})
            << k.m_pWhat;
        EXPECT_EQ((BaseFlags(c) & kBfHasWeaponSettings) != 0, k.m_bHolds || k.m_bPicked) << k.m_pWhat;
        EXPECT_EQ(Entered(c, from).front(), "PickUpDroppedWeaponState") << k.m_pWhat;
        EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState)) << k.m_pWhat;
    }
}

// A confronting warner whose trespasser stays: 37 on the way, warnings 37, 36, 35 at 20/3 s
// intervals, the fourth silent, then the alarm on every 0.25 s pass; when he leaves, holstered,
// idle and the token free.
TEST_F(Armed, AStayingTrespasserGetsTheAlarmEveryQuarterSecondAfterTheThirdWarning)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 400.0f);  // it walks after him between warnings
    ZScriptC* c = NewArmed("Confronter", {9, 1, 0});
    PcVars(Root(c))->m_lLastTeskerFlags |= 1u << 27;
    // A character whose answer to its own alarm does not take it away: nothing is delivered.
    Root(c)->m_nFlags |= _ScriptState::kNoMessages;
    const size_t from = m_pWorld->m_Trace.size();
    const float start = m_fNow;
    React(c, Rec(SeenInUnallowedZone, Suspicious, m_rTesker, ReasonUnallowedZone, 3));
    std::vector<float> alarms;
    // Frames of 0.05 s; the thread runs when its sleep is over, as the scheduler runs it.
    float wake = 0.0f;
    for (int i = 0; i < 800 && m_fNow < start + 30.0f; ++i) {
        m_fNow += 0.05f;
        if (m_fNow + 0.001f < wake)
            continue;
        const size_t before = Rows({Alarm()}, from).size();
        c->SchedUpdate();
        const int32_t sleep = c->m_pScheduled->m_tSleep;
        wake = sleep > 0 && sleep < 0x7FFFFFFF ? m_fNow + static_cast<float>(sleep) / 1024.0f : m_fNow;
        const size_t now = Rows({Alarm()}, from).size();
        ASSERT_LE(now - before, 1u) << "at most one alarm a frame, at " << m_fNow - start;
        if (now > before)
            alarms.push_back(m_fNow - start);
    }
    std::vector<std::string> said;
    for (const std::string& l : Rows({"Ztk3Actor__Playactorspeech(" + G(c) + ","}, from))
        said.push_back(l.substr(l.find(',') + 2, 2));
    EXPECT_EQ(said, (std::vector<std::string>{"37", "37", "36", "35"}));
    EXPECT_EQ(Rows({"facespeak"}, from).size(), 4u);
    ASSERT_GE(alarms.size(), 5u);
    // The first alarm after the fourth interval (four intervals of 20/3 s after the first warning).
    EXPECT_GT(alarms.front(), 4.0f * 20.0f / 3.0f);
    for (size_t i = 1; i < alarms.size(); ++i) {
        EXPECT_GE(alarms[i] - alarms[i - 1], 0.249f) << i;
        EXPECT_LE(alarms[i] - alarms[i - 1], 0.301f) << i;
    }
    m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 0);
    const size_t leave = m_pWorld->m_Trace.size();
    Frames(c, 5);
    EXPECT_FALSE(Rows({"holster 1"}, leave).empty());
    EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(Cv().m_Statics.savedTrespassWarner, 0u);
}

// The confronting warning's ways in: a trespasser confronted a fourth time (same player, same
// suit) gets the alarm before any warning; one out of sight is run to where it was seen; one no
// longer seen in the zone (no bit 27) gets the guard stand, the holster and idle, and the token
// goes back at once.
TEST_F(Armed, TheConfrontingWarningsWaysIn)
{
    Note(&Bf().m_RunToPositionWithFollowUp, "runpos", 0.0f);
    struct SWayIn {
        const char* m_pWhat;
        int8_t m_cCountBefore;
        bool m_bVisible;
        bool m_bBit27;
        bool m_bAlarm, m_bWarns, m_bRunsToPosition, m_bStandsDown;
    };
    const SWayIn ways[] = {
        {"first confrontation", 0, true, true, false, true, false, false},
        {"confronted a fourth time", 2, true, true, true, true, false, false},
        {"out of sight", 0, false, true, false, true, true, false},
        {"no longer in the zone", 0, true, false, false, false, false, true},
    };
    int n = 0;
    for (const SWayIn& w : ways) {
        m_pWorld->Word("Ztk3Actor__Isteskervisible", w.m_bVisible ? 1 : 0);
        ZScriptC* c = NewArmed(("Way" + std::to_string(n++)).c_str(), {9, 1, 0});
        if (w.m_bBit27)
            PcVars(Root(c))->m_lLastTeskerFlags |= 1u << 27;
        Root(c)->m_nFlags |= _ScriptState::kNoMessages;
        if (w.m_cCountBefore) {
            CVars(c)->m_rWarnedTrespasser = m_rTesker;
            CVars(c)->m_lWarnedTrespasserSuit = 3;
            CVars(c)->m_cTrespassWarningCount = w.m_cCountBefore;
        }
        const size_t from = m_pWorld->m_Trace.size();
        React(c, Rec(SeenInUnallowedZone, Suspicious, m_rTesker, ReasonUnallowedZone, 3));
        Frames(c, 3);
        EXPECT_EQ(!Rows({Alarm()}, from).empty(), w.m_bAlarm) << w.m_pWhat;
        // The warning proper: the first warning faced and spoken.
        EXPECT_EQ(!Rows({"facespeak"}, from).empty(), w.m_bWarns) << w.m_pWhat;
        EXPECT_EQ(!Rows({"runpos"}, from).empty(), w.m_bRunsToPosition) << w.m_pWhat;
        EXPECT_EQ(Rows({"followrun"}, from).empty(), !w.m_bVisible) << w.m_pWhat;
        EXPECT_EQ(!Rows({"holster 1"}, from).empty(), w.m_bStandsDown) << w.m_pWhat;
        if (w.m_bStandsDown) {
            EXPECT_EQ(Current(c), CvSt(kCv_WalkToSuitcasePlaceState)) << w.m_pWhat;
            EXPECT_EQ(Cv().m_Statics.savedTrespassWarner, 0u) << w.m_pWhat;
        }
        React(c, Rec(SeenTesker, Dangerous, 77));
        Frames(c, 2);
    }
}

// A save with one character running to a cover it cannot reach and one waiting to holster:
// restores, saves again byte for byte and runs on as unsaved.
TEST_F(Armed, ASaveMidFightRestoresSavesAgainAndRunsOn)
{
    g_iArmedTestCover = 5;
    m_pWorld->Word("Engine__Random", 0);
    ZScriptC* fighter = NewArmed("Fighter");
    ZScriptC* holder = NewArmed("Holder");
    PerceptionconverterInUse()->m_Statics.m_DifficultySettings.StandDownTime = 5.0f;
    PcVars(Root(fighter))->m_lPathStatus = 0;
    React(fighter, Rec(HeardShot, Threatening, 77u));
    BaseFlags(holder) |= kBfHasWeaponSettings;
    SHmAnyArgs any{};
    PcCallSlot<ArHolsterWeaponBeforeHiding>(Root(holder), any);
    for (int n = 0; n < 3; ++n) {
        m_fNow += 0.1f;
        for (ZScriptC* s : {fighter, holder})
            s->SchedUpdate();
    }
    ASSERT_EQ(Current(fighter), ArSt(kAr_FightFromCoverState));
    ASSERT_EQ(Current(holder), ArSt(kAr_HolsterAfterCombatState));
    auto save = [&] { return kvntest::ScriptSaveBytes({fighter, holder}); };
    const std::string saved = save();
    kvntest::WriteScriptSaveSeed("armed_midfight", '\4', saved);
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        const size_t trace = m_pWorld->m_Trace.size();
        for (int n = 0; n < 70; ++n) {
            m_fNow += 0.1f;
            for (ZScriptC* s : {fighter, holder})
                s->SchedUpdate();
        }
        return NativeLines(trace);
    };
    const std::vector<std::string> unsaved = run();
    ASSERT_FALSE(unsaved.empty());
    EXPECT_EQ(Current(fighter), CvSt(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(Current(holder), CvSt(kCv_WalkToSuitcasePlaceState));
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {fighter, holder}));
    EXPECT_EQ(Current(fighter), ArSt(kAr_FightFromCoverState));
    EXPECT_EQ(Current(holder), ArSt(kAr_HolsterAfterCombatState));
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
}

}  // namespace
