// A guard's start: the property bytes, what it does without a weapon template or a quarters
// controller, arming and the rounds of profile 0, the quarters and the frisk box, the sound
// levels and default states; the distraction filter; the class messages it takes or refuses.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "tests/support/testsupport.h"

#include <limits>
#include <random>

namespace {

using kvntest::SGdProps;

class GuardStart : public kvntest::GuardBench {};

TEST_F(GuardStart, WithoutTemplateOrControllerItOnlyDrags)
{
    struct SCase {
        uint32_t m_rTemplate, m_rController;
        bool m_bWaitsSeconds;
    };
    const SCase cases[] = {{0, 0, false}, {0, 600, true}, {500, 0, false}};
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Zgeom__Getcontroller", k.m_rController);
        ZScriptC* g = NewGuard(("D" + std::to_string(n++)).c_str(), {k.m_rTemplate, 0, 4, 700, 1, 0});
        EXPECT_EQ(Current(g), &Bf().m_DragAmbient.m_State) << k.m_rTemplate << " " << k.m_rController;
        EXPECT_EQ(BfVars(Root(g))->m_pDragPace, k.m_bWaitsSeconds
                                                     ? &Bf().m_aSlots[BfWaitOneSecond::kIndex - kPcSlots]
                                                     : &Gd().m_YieldOneFrame);
        // Step 1 ran; nothing of steps 4-9.
        EXPECT_EQ(GVars(g)->m_cDenyAccessCount, 1);
        EXPECT_EQ(GVars(g)->m_fLastFriskWarningTime, -3.0f);
    }
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Setweapontemplate"), 0);
    EXPECT_EQ(m_pWorld->Count("Guardquartercontroller__Registeractor"), 0);
    EXPECT_TRUE(Rows({"LoadWeaponSettings", "RegisterRadioChannel", "draw"}).empty());
}

TEST_F(GuardStart, ArmsRegistersAndKeepsOrClearsItsQuarters)
{
    struct SCase {
        const char* m_pWhat;
        uint8_t m_nUses, m_nDrawn;
        uint32_t m_rFriskBox, m_lHolsterable;
        int32_t m_iChannel;
        bool m_bRegisters, m_bKeepsQuarters, m_bDraws;
    };
    const SCase cases[] = {
        {"quarters guard", 1, 0, 0, 1, 3, true, true, false},
        {"no quarters flag", 0, 0, 0, 1, -1, false, false, false},
        {"frisk-box guard", 1, 0, 900, 1, 3, true, false, false},
        {"weapon always drawn", 0, 1, 0, 1, -1, false, false, true},
        {"weapon cannot be holstered", 0, 0, 0, 0, -1, false, false, true},
    };
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Zgeom__Getcontroller", 600);
        m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", k.m_rFriskBox);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", k.m_lHolsterable);
        const size_t from = m_pWorld->m_Trace.size();
        const int registered = m_pWorld->Count("Guardquartercontroller__Registeractor");
        ZScriptC* g = NewGuard(("A" + std::to_string(n++)).c_str(), {500, 2, k.m_iChannel, 700, k.m_nUses, k.m_nDrawn});
        const SGuardVars* v = GVars(g);
        EXPECT_EQ(v->m_rQuarterController, 600u) << k.m_pWhat;
        EXPECT_EQ((v->m_lGuardFlags & kGdUsesQuarters) != 0, k.m_bKeepsQuarters) << k.m_pWhat;
        EXPECT_EQ(v->m_lGuardFlags & (kGdAccessGrantFlag | kGdLockpickSearchPending),
                  kGdAccessGrantFlag | kGdLockpickSearchPending);
        EXPECT_EQ(m_pWorld->Count("Guardquartercontroller__Registeractor") - registered, k.m_bRegisters ? 1 : 0)
            << k.m_pWhat;
        const std::vector<std::string> rows = Rows({"LoadWeaponSettings", "RegisterRadioChannel", "draw"}, from);
        ASSERT_FALSE(rows.empty()) << k.m_pWhat;
        EXPECT_EQ(rows[0], "LoadWeaponSettings 1 500 2") << k.m_pWhat;
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "draw 0"), k.m_bDraws ? 1 : 0) << k.m_pWhat;
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "RegisterRadioChannel 3"), k.m_iChannel == 3 ? 1 : 0);
        // The body-bag rule is on only for a registered quarters guard; zones and containers are noticed.
        const uint32_t pf = PcVars(Root(g))->m_lPerceptionFlags;
        EXPECT_EQ((pf & (1u << 6)) == 0, k.m_bRegisters) << k.m_pWhat;
        EXPECT_EQ(pf & (kPcIgnoreZones | (1u << 8)), 0u) << k.m_pWhat;
        EXPECT_NE(v->m_Civilian.m_nCivilianFlags & kCvWeaponPickupOption, 0);
        const uint32_t* levels = PcVars(Root(g))->m_alSoundLevels;
        EXPECT_EQ(levels[HeardThroatCut - HeardShot], 3u);
        EXPECT_EQ(levels[0], 4u);
        EXPECT_EQ(levels[HeardSilencedShot - HeardShot], 3u);
        EXPECT_EQ(levels[HeardStrangling - HeardShot], 3u);
        const SPerceptionconverterVars* pc = PcVars(Root(g));
        EXPECT_EQ(pc->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState));
        EXPECT_EQ(pc->m_pSuspiciousState, GdState(kGd_ReactToPerceptionState));
        EXPECT_EQ(pc->m_pThreateningState, GdState(kGd_NotorietyResponseState));
        EXPECT_EQ(pc->m_pDangerousState, GdState(kGd_UseObjectState));
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << k.m_pWhat;
    }
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Setammoinweapon"), 0);  // no profile-0 guard here
}

TEST_F(GuardStart, ProfileZeroLoadsOneToThreeRounds)
{
    // The last rows: draws a native cannot give (the message fuzz target answers any float) still
    // load one to three rounds, without an out-of-range conversion.
    const std::pair<float, int> draws[] = {{0.0f, 1},   {0.2499f, 1}, {0.25f, 2},
                                           {0.7499f, 2}, {0.75f, 3},  {0.9999f, 3},
                                           {1e30f, 3},  {-1e30f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    m_pWorld->Word("Zgeom__Getcontroller", 600);
    int n = 0;
    for (auto [r, rounds] : draws) {
        m_pWorld->Float("Engine__Random", r);
        ZScriptC* g = NewGuard(("P" + std::to_string(n++)).c_str(), {500, 0, -1, 700, 1, 0});
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setammoinweapon").back(),
                  "Ztk3Actor__Setammoinweapon(" + G(g) + ", " + std::to_string(rounds) + ")")
            << r;
    }
    int counts[4] = {};
    for (uint32_t seed = 0; seed < 10000; ++seed) {
        std::mt19937 gen(seed);
        const int rounds = GdStartRounds(std::uniform_real_distribution<float>(0.0f, 1.0f)(gen));
        ASSERT_GE(rounds, 1);
        ASSERT_LE(rounds, 3);
        ++counts[rounds];
    }
    EXPECT_NEAR(counts[1] / 10000.0, 0.25, 0.01);
    EXPECT_NEAR(counts[2] / 10000.0, 0.50, 0.01);
    EXPECT_NEAR(counts[3] / 10000.0, 0.25, 0.01);
}

// Whether a guard investigates a distraction. Rows: difficulty 0-4; columns: profile 0-3, then -1
// (compared unsigned: never below 3).
const bool kGdStDistraction[5][5] = {{true, true, true, true, true},
                                     {true, true, true, false, false},
                                     {true, true, false, false, false},
                                     {true, false, false, false, false},
                                     {false, false, false, false, false}};
const int32_t kGdStProfiles[5] = {0, 1, 2, 3, -1};

TEST(GuardDistraction, ByDifficultyAndProfile)
{
    for (uint32_t d = 0; d < 5; ++d)
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(GdInvestigatesDistraction(d, kGdStProfiles[p]), kGdStDistraction[d][p]) << d << " " << kGdStProfiles[p];
}

// The filter stands before the civilian's investigation in the guard's slot.
TEST_F(GuardStart, ADistractionReachesTheCivilianInvestigationOnlyThroughTheFilter)
{
    m_pWorld->Word("Zgeom__Getcontroller", 600);
    Note(&Cv().m_aSlots[CvInvestigateDistractionSound::kIndex - kCvFirstOwnSlot], "investigate", 0.0f, 0);
    const uint32_t difficulty = PerceptionconverterInUse()->m_Statics.m_lDifficultyLevel;
    for (int p = 0; p < 5; ++p) {
        ZScriptC* g = NewGuard(("I" + std::to_string(p)).c_str(), {500, kGdStProfiles[p], -1, 700, 1, 0});
        for (uint32_t d = 0; d < 5; ++d) {
            PerceptionconverterInUse()->m_Statics.m_lDifficultyLevel = d;
            const size_t from = m_pWorld->m_Trace.size();
            PcCallSlot<GdInvestigateDistractionSound>(Root(g));
            EXPECT_EQ(Rows({"investigate"}, from).size(), kGdStDistraction[d][p] ? 1u : 0u) << d << " " << kGdStProfiles[p];
        }
    }
    PerceptionconverterInUse()->m_Statics.m_lDifficultyLevel = difficulty;
}

// The slots the guard answers for the civilian: back from unconsciousness it fetches a weapon, an
// intrusion is answered by speech 48, a warning for a perception level is its sound reaction, a
// projectile weapon picked up by speech 14.
TEST_F(GuardStart, TheCivilianSlotsItAnswersItself)
{
    m_pWorld->Word("Zgeom__Getcontroller", 600);
    struct SCase {
        const char* m_pWhat;
        void (*m_pCall)(_ScriptState*);
        const char* m_pState;   // entered (null: none)
        const char* m_pSpeech;  // said (null: nothing)
    };
    const SCase cases[] = {
        {"64", [](_ScriptState* c) { PcCallSlot<GdRecoverFromUnconsciousness>(c); }, "GetWeaponFromStorageState", nullptr},
        {"164", [](_ScriptState* c) { PcCallSlot<GdReactToIntrusion>(c); }, nullptr, "48"},
        {"172",
         [](_ScriptState* c) {
             SCvSuitReasonArgs a{};
             PcCallSlot<GdSpeakWarningForPerceptionLevel>(c, a);
         },
         "SoundResponseState", nullptr},
        {"128",
         [](_ScriptState* c) {
             SHmAnyArgs a{{4700}};
             PcCallSlot<HmHandlePickedUpProjectileWeapon>(c, a);
         },
         nullptr, "14"},
    };
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("V" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 1, 0});
        const size_t from = m_pWorld->m_Trace.size();
        k.m_pCall(Root(g));
        g->SchedUpdate();
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}, from),
                  k.m_pSpeech ? std::vector<std::string>{"Ztk3Actor__Playactorspeech(" + G(g) + ", " + k.m_pSpeech + ", 0)"}
                              : std::vector<std::string>{})
            << k.m_pWhat;
        bool entered = false;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            entered = entered || m_pWorld->m_Trace[i].find(" enter ") != std::string::npos;
        if (k.m_pState)
            EXPECT_FALSE(Rows({G(g) + " enter " + k.m_pState}, from).empty()) << k.m_pWhat;
        else
            EXPECT_FALSE(entered) << k.m_pWhat;
    }
}

TEST_F(GuardStart, TheClassMessagesItTakesAndRefuses)
{
    m_pWorld->Word("Zgeom__Getcontroller", 600);
    Note(&Gd().m_aSlots[GdAfterFriskTurn::kIndex - kGdFirstOwnSlot], "afterturn", 0.0f, 0);
    ZScriptC* g = NewGuard("M", {500, 1, -1, 700, 1, 0});
    SGuardVars* v = GVars(g);
    ASSERT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
    // A task offer in the idle state is taken; outside it, it is left to the next guard. (Type 7
    // is taken at the controller but starts nothing, so the guard stays where the rows put it.)
    const uint64_t task[2] = {7, 800};
    g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(task));
    EXPECT_EQ(m_pWorld->Count("Guardquartercontroller__Accepttask"), 1);
    Root(g)->m_pCurrent = GdState(kGd_ReactToPerceptionState);
    g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(task));
    EXPECT_EQ(m_pWorld->Count("Guardquartercontroller__Accepttask"), 1);
    Root(g)->m_pCurrent = GdState(kGd_WalkToSuitcasePlaceState);
    v->m_lGuardFlags &= ~kGdUsesQuarters;
    g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(task));
    EXPECT_EQ(m_pWorld->Count("Guardquartercontroller__Accepttask"), 1);

    // accessgranted only below a stored level of 2.
    struct SGrant {
        uint32_t m_lLevel;
        uint8_t m_nFlag;
        bool m_bTaken;
    };
    const SGrant grants[] = {{2, 0, false}, {5, 0, false}, {1, 0, true}, {0, 1, true}};
    // The actor comes as an event ref: the guard's own script event stands in for the visitor.
    const auto actor = static_cast<uint32_t>(g->m_rEvent);
    HumanAnswers();  // animations by their ids
    for (const SGrant& k : grants) {
        Stored(g).m_lLevel = k.m_lLevel;
        v->m_rGrantedActor = 0;
        const bool mirrored = k.m_nFlag == 1;
        m_pWorld->Word("Friskbox__Playfriskokanimmirrored", mirrored ? 1 : 0);
        const size_t from = m_pWorld->m_Trace.size();
        const uint64_t payload[2] = {actor, k.m_nFlag};
        g->Command(kScriptMsg_accessgranted, const_cast<uint64_t*>(payload));
        EXPECT_EQ(v->m_rGrantedActor, k.m_bTaken ? actor : 0u) << k.m_lLevel;
        if (!k.m_bTaken)
            continue;
        EXPECT_EQ((v->m_lGuardFlags & kGdAccessGrantFlag) != 0, k.m_nFlag == 1) << k.m_lLevel;
        // Into the frisk state of the class's place 30: the guard turns to the visitor, nods him
        // on (mirrored where the box says so) and goes idle, the grant's flag set again.
        g->SchedUpdate();
        EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter FriskTeskerState").empty());
        EXPECT_EQ(GdPlace(Root(g), kGdPlaceFriskTesker), GdState(kGd_FriskTeskerState));
        Frames(g, 20);
        EXPECT_EQ(Rows({"afterturn"}, from).size(), 1u) << k.m_lLevel;
        const std::string ok = "anim " + std::to_string(AnimId("/FriskSearch/SearchOKShort"));
        EXPECT_EQ(Rows({ok}, from).size(), 1u) << k.m_lLevel;
        EXPECT_EQ(Rows({"range 32768 0 -1"}, from).size(), mirrored ? 1u : 0u) << k.m_lLevel;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << k.m_lLevel;
        EXPECT_EQ(v->m_rGrantedActor, 0u) << k.m_lLevel;
        EXPECT_NE(v->m_lGuardFlags & kGdAccessGrantFlag, 0u) << k.m_lLevel;
    }

    // A denial and a clothes denial are perceived as their own kinds, from the visitor (the
    // denial then goes idle: the stored level is 0 again).
    ZScriptC* d = NewGuard("MD", {500, 1, -1, 700, 1, 0});
    const auto visitor = static_cast<uint32_t>(d->m_rEvent);
    const std::pair<unsigned short, uint32_t> denials[] = {{kScriptMsg_accessdenied, AccessDenied},
                                                           {kScriptMsg_invalidclothdenymsg, InvalidClothDenied}};
    for (auto [id, kind] : denials) {
        Stored(d) = {};
        const uint64_t payload[2] = {visitor, 0};
        d->Command(id, const_cast<uint64_t*>(payload));
        Frames(d, 2);
        EXPECT_EQ(Stored(d).m_lKind, kind) << id;
        EXPECT_EQ(Stored(d).m_rSource, visitor) << id;
    }
}

}  // namespace

namespace {

TEST_F(GuardStart, ThePerceptionDispatchInItsOrder)
{
    struct SCase {
        const char* m_pWhat;
        uint32_t m_lKind, m_lLevel, m_lReason;
        const char* m_pState;  // the state entered (null: none)
    };
    const SCase cases[] = {
        {"view flagged", SeenViewFlagged, 2, ReasonLockpicking, "ApproachHidingClosetState"},
        {"lock-picking", SeenSuspiciousMovement, 2, ReasonLockpicking, "WarnAboutLockpickingState"},
        {"running close", SeenSuspiciousMovement, 3, ReasonRunningClose, "ConfrontIntruderState"},
        {"sneaking close", SeenSuspiciousMovement, 3, ReasonSneakingClose, "ConfrontIntruderState"},
        {"sneaking close below 3", SeenSuspiciousMovement, 2, ReasonSneakingClose, nullptr},
        {"climbing", SeenSuspiciousMovement, 3, ReasonSuspiciousMovement, "InvestigateClimbingTeskerState"},
        {"help request", HeardHelpRequest, 3, ReasonRunningClose, nullptr},
    };
    m_pWorld->Word("Zgeom__Getcontroller", 600);
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("R" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 1, 0});
        const size_t from = m_pWorld->m_Trace.size();
        SCvEventArgs args{Rec(k.m_lKind, k.m_lLevel, 77, k.m_lReason), 0, 0, 0};
        PcCallSlot<GdReactToPerceivedEvent>(Root(g), args);
        g->SchedUpdate();
        bool entered = false;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            entered = entered || m_pWorld->m_Trace[i].find(" enter ") != std::string::npos;
        if (k.m_pState)
            EXPECT_FALSE(m_pWorld->Lines(G(g) + " enter " + k.m_pState).empty()) << k.m_pWhat;
        else
            EXPECT_FALSE(entered) << k.m_pWhat;
        if (k.m_lKind == SeenViewFlagged)
            EXPECT_EQ(Stored(g).m_lLevel, 4u);
    }
    // The first trespass responder is the guard that saw it first; a second one does not take over
    // while the first answers (the player stays in the zone).
    m_pWorld->Word("Silevelcontrol__Isteskertrespassing", 1);
    ZScriptC* a = NewGuard("T1", {500, 1, -1, 700, 1, 0});
    ZScriptC* b = NewGuard("T2", {500, 1, -1, 700, 1, 0});
    PcVars(Root(a))->m_lLastTeskerFlags |= 1u << 27;
    for (ZScriptC* g : {a, b}) {
        SCvEventArgs args{Rec(SeenInUnallowedZone, 3, 77, ReasonUnallowedZone), 0, 0, 0};
        PcCallSlot<GdReactToPerceivedEvent>(Root(g), args);
    }
    EXPECT_EQ(Gd().m_Statics.savedTrespassResponder, BfOwnGeom(Root(a)));
    // A reported body: the headset speech and animation.
    SCvEventArgs args{Rec(DeadBodyReported, 3, 77), 0, 0, 0};
    const size_t from = m_pWorld->m_Trace.size();
    PcCallSlot<GdReactToPerceivedEvent>(Root(a), args);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playactorspeech").back(), "Ztk3Actor__Playactorspeech(" + G(a) + ", 71, 0)");
    EXPECT_FALSE(Rows({"anim"}, from).empty());
    // A body to bag is looked at in place of the kind's own step (here a denial), and the record
    // then goes on to the civilian's dispatch.
    Note(Gd().m_apFunctions[GdReactToVisibleBody::kIndex], "body", 0.0f, 1);
    Note(&Cv().m_aSlots[CvReactToPerceivedEvent::kIndex - kCvFirstOwnSlot], "civilian", 0.0f, 1);
    ZScriptC* c = NewGuard("B1", {500, 1, -1, 700, 1, 0});
    const size_t bagged = m_pWorld->m_Trace.size();
    SCvEventArgs body{Rec(AccessDenied, 2, 77, ReasonBaggableBody), 0, 0, 0};
    PcCallSlot<GdReactToPerceivedEvent>(Root(c), body);
    EXPECT_EQ(Rows({"body", "civilian", "Ztk3Actor__Playactorspeech"}, bagged),
              (std::vector<std::string>{"body 77", "civilian " + std::to_string(AccessDenied)}));
}

}  // namespace
