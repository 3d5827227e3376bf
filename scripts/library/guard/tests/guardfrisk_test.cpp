// A guard's frisk: the search with the hand-held device, the found weapon handled by the level's
// frisk operation and the denials the box counted, the weapon-found sound, a visitor walking off
// during the search, and a search whose animation never starts.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvntest::SGdProps;

uint32_t g_GdSearchAnimHandle = 9;
float g_GdSearchStartedAt = -1.0f;

// The idle segment stand-in: the handle the test chose (0: the animation did not start).
float GdTestIdleSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    if (kvntest::g_CvNotes.m_pNow)
        g_GdSearchStartedAt = *kvntest::g_CvNotes.m_pNow;
    BfVars(ctx)->m_hIdleAnim = g_GdSearchAnimHandle;
    BfVars(ctx)->m_lBaseFlags &= ~kBfIdleAnimEnded;
    KVN_RETURN();
    KVN_END();
}

// Walk and run to a position: noted, and started unless the test says otherwise.
uint32_t g_GdFkMoveStarted = 1;
float GdFkWalk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionArgs, 0);
    kvntest::g_CvNotes.m_pWorld->Note("walk");
    self->m_Locals.m_lResult = g_GdFkMoveStarted;
    KVN_RETURN();
    KVN_END();
}
float GdFkRun(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionArgs, 0);
    kvntest::g_CvNotes.m_pWorld->Note("run");
    self->m_Locals.m_lResult = g_GdFkMoveStarted;
    KVN_RETURN();
    KVN_END();
}

// A state run that follows actor 99 at the offset (0, 0, -80) and keeps the result.
int32_t g_GdFkFollowResult = -1;
float GdFkFollowRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SGdFollowArgs) = {500.0f, {0.0f, 0.0f, -80.0f}, 99, nullptr, 0, {}, {}, 0.0f, 0, 0};
    KVN_CALL(GuardInUse()->m_FollowTargetWithOffset);
    g_GdFkFollowResult = BF_ARGS(SGdFollowArgs).m_iResult;
    while (true) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

class GuardFrisk : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Zgeom__Getcontroller", 600);
        for (const char* row : {"Silevelcontrol__Createsecuritydevicefromtemplate", "Item__Setitemstate",
                                "Zactor__Lockmovement", "Zactor__Unlockmovement", "Friskbox__Setteskerssuitcasechecked",
                                "Audio__Stopsound", "Silevelcontrol__Incfriskfails", "Ztk3Actor__Transferteskerweaponstoactor",
                                "Silevelcontrol__Setactorfriskingtk", "Ztk3Actor__Disableubholdanims",
                                "Ztk3Actor__Enableubholdanims", "Friskbox__Playfriskokanimmirrored",
                                "Silevelcontrol__Getsuitcaseinteskershand", "Scene__Getobjectposition"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Createsecuritydevicefromtemplate", 4400);
        m_pWorld->Word("Item__Getowner", 0);
        m_pWorld->Word("Audio__Playsound3D", 77);
        m_pWorld->Word("Ztk3Actor__Getsecuritydeviceloopingsound", 501);
        m_pWorld->Word("Ztk3Actor__Getsecuritydeviceweaponfoundsound", 502);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 60.0f);
        m_pWorld->Word("Zlink__Playanimsegment", 9);
        HumanAnswers();  // animations by their ids
        Note(&Hm().m_aSlots[HmMakeActorVisible::kIndex - kHmFirstOwnSlot], "turn on", 0.0f, 1);
        Replace(&Bf().m_aSlots[BfPlayIdleAnimationSegment::kIndex - kPcSlots], &GdTestIdleSegment);
        m_hSearchAnim = 9;
        m_pWorld->Word("Friskbox__Issurrendweaponenabled", 0);
    }
    // The follow's world: the visitor at (40, 0, 40), the offset point at (5, 0, -75), no walls,
    // and the moves noted.
    void FollowAnswers()
    {
        m_pWorld->Vec3("Zgeom__Getobjectrelpos", 5.0f, 0.0f, -75.0f);
        m_pWorld->Vec3("Scene__Getobjectposition", 40.0f, 0.0f, 40.0f);
        for (const char* row : {"Zactor__Ignorereservations", "Zactor__Usereservations", "Pathfinder__Iswallbetweenpoints",
                                "Ztk3Actor__Ispointinsideelevatorarea", "Ztk3Actor__Increasetension"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Pathfinder__Isvectinside", 1);
        Replace(Bf().m_apFunctions[BfWalkToPosition::kIndex], &GdFkWalk);
        Replace(Bf().m_apFunctions[BfRunToPosition::kIndex], &GdFkRun);
        Replace(Bf().m_apFunctions[BfPlayScriptUbAnimation::kIndex], &kvntest::CvNoteUb);
    }
    uint32_t& m_hSearchAnim = g_GdSearchAnimHandle;
    // A frisk-box guard asked to frisk actor 99; `endAfter` frames into the search its animation ends.
    ZScriptC* Frisk(const char* name, int endAfter)
    {
        ZScriptC* g = NewGuard(name, {500, 1, -1, 700, 0, 0});
        uint64_t actor = 99;
        g->Command(kScriptMsg_initiatefrisk, &actor);
        for (int i = 0; i < 60 && Current(g) != GdState(kGd_FriskSearchState); ++i)
            Frames(g, 1);
        EXPECT_EQ(Current(g), GdState(kGd_FriskSearchState)) << name;
        Frames(g, endAfter);
        BfVars(Root(g))->m_lBaseFlags |= kBfIdleAnimEnded;
        Frames(g, 40);
        return g;
    }
    std::string Since(const std::string& prefix, size_t from) const
    {
        std::string out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if ((m_pWorld->m_Trace[i] + ";").rfind(prefix, 0) == 0)
                out += m_pWorld->m_Trace[i] + ";";
        }
        return out;
    }
};

TEST_F(GuardFrisk, AFoundWeaponIsHandledByTheOperationAndTheDenials)
{
    struct SCase {
        int32_t m_iOp;
        uint32_t m_rBox;
        int32_t m_iDenials;
        const char* m_pSpeech;  // the operation's speech
        bool m_bTakes, m_bDenyAnim, m_bTurns;
    };
    const SCase cases[] = {
        {3, 900, 1, "25, 0", true, true, false},   {1, 900, 1, "49, 0", false, true, false},
        {1, 900, 2, "50, 0", false, true, false},  {1, 900, 3, "51, 0", false, false, true},
        {1, 0, 1, "51, 0", false, false, true},    {2, 900, 1, "55, 0", false, true, false},
        {2, 900, 2, "56, 0", false, false, true},  {2, 0, 1, "56, 0", false, false, true},
        {0, 900, 1, "27, 4", false, false, true},  {7, 900, 3, "27, 4", false, false, true},
    };
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 1);
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", k.m_rBox);
        m_pWorld->Word("Silevelcontrol__Getfriskoperation", static_cast<uint64_t>(k.m_iOp));
        m_pWorld->Word("Scene__Getnumofaccessdenies", static_cast<uint64_t>(k.m_iDenials));
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* g = Frisk(("W" + std::to_string(n++)).c_str(), 3);
        const std::string what = std::to_string(k.m_iOp) + " box " + std::to_string(k.m_rBox) + " denials " +
                                 std::to_string(k.m_iDenials);
        // The frisk start's 23, then the operation's speech; no access granted.
        EXPECT_EQ(Since("Ztk3Actor__Playactorspeech(", from),
                  "Ztk3Actor__Playactorspeech(" + G(g) + ", 23, 0);Ztk3Actor__Playactorspeech(" + G(g) + ", " +
                      k.m_pSpeech + ");")
            << what;
        EXPECT_EQ(Since("Silevelcontrol__Incfriskfails(", from), "Silevelcontrol__Incfriskfails();") << what;
        EXPECT_EQ(Since("Ztk3Actor__Transferteskerweaponstoactor(", from).empty(), !k.m_bTakes) << what;
        // The start's deny animation is the first; the operation's would be a second one.
        const std::string deny = Since("anim " + std::to_string(AnimId("/AI/Deny_Access_01")) + ";", from);
        EXPECT_EQ(std::count(deny.begin(), deny.end(), ';'), k.m_bDenyAnim ? 2 : 1) << what;
        EXPECT_EQ(Since("turn on", from), k.m_bTurns ? "turn on 99;" : "") << what;
        EXPECT_EQ(Since("send SendCommand 2119", from), "") << what;
        EXPECT_NE(Current(g), GdState(kGd_FriskSearchState)) << what;
        EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u) << what;
    }
}

TEST_F(GuardFrisk, ACleanSearchGrantsAccessAndTheFoundSoundPlaysOnce)
{
    struct SCase {
        bool m_bWeapon;
        float m_fDistance;
        bool m_bGranted, m_bTurns;
        bool m_bMirrored;  // the box wants the search-done animation mirrored
    };
    const SCase cases[] = {{false, 60.0f, true, false, false},
                           {true, 60.0f, false, false, false},
                           {false, 150.0f, true, false, true},
                           {false, 150.01f, true, true, false}};
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Silevelcontrol__Getfriskoperation", 1);
    m_pWorld->Word("Scene__Getnumofaccessdenies", 1);
    // The device test runs under the runtime flag 0x400, and only it.
    std::vector<uint16_t> flagsAt;  // at the test, then at the looping sound's lookup
    auto flags = [this, &flagsAt] { flagsAt.push_back(Root(m_apScripts.back())->m_nFlags & 0x0400); };
    m_pWorld->Function("Ztk3Actor__Getsecuritydeviceloopingsound", [flags](ScriptCall* c) {
        flags();
        c->m_lWordResult = 501;
    });
    float foundAt = -1.0f;
    m_pWorld->Function("Ztk3Actor__Getsecuritydeviceweaponfoundsound", [this, &foundAt](ScriptCall* c) {
        foundAt = m_fNow;
        c->m_lWordResult = 502;
    });
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Function("Ztk3Actor__Isweaponfoundattesker", [flags, &k](ScriptCall* c) {
            flags();
            c->m_lWordResult = k.m_bWeapon ? 1 : 0;
        });
        m_pWorld->Float("Scene__Getdistancebetweenobjects", k.m_fDistance);
        m_pWorld->Word("Friskbox__Playfriskokanimmirrored", k.m_bMirrored ? 1 : 0);
        flagsAt.clear();
        foundAt = -1.0f;
        const size_t from = m_pWorld->m_Trace.size();
        // Thirty frames of search: three seconds.
        ZScriptC* g = Frisk(("C" + std::to_string(n++)).c_str(), 30);
        const std::string what = std::to_string(k.m_bWeapon) + " at " + std::to_string(k.m_fDistance);
        EXPECT_EQ(Since("send SendCommand 2119 to 900", from).empty(), !k.m_bGranted) << what;
        const std::string found = Since("Ztk3Actor__Getsecuritydeviceweaponfoundsound(", from);
        EXPECT_EQ(std::count(found.begin(), found.end(), ';'), k.m_bWeapon ? 1 : 0) << what;
        // A second into the search (the loop looks every frame and 0.04 s).
        if (k.m_bWeapon) {
            EXPECT_GT(foundAt - g_GdSearchStartedAt, 1.0f) << what;
            EXPECT_LT(foundAt - g_GdSearchStartedAt, 1.3f) << what;
        }
        EXPECT_EQ(flagsAt, (std::vector<uint16_t>{0x0400, 0})) << what;
        EXPECT_EQ(Since("turn on", from).empty(), !k.m_bTurns) << what;
        // The device was made once, put down in its carried state 2 before it is drawn (state 1).
        EXPECT_EQ(Since("Silevelcontrol__Createsecuritydevicefromtemplate(", from),
                  "Silevelcontrol__Createsecuritydevicefromtemplate() -> 4400;")
            << what;
        const std::vector<std::string> states = Rows({"Item__Setitemstate"}, from);
        ASSERT_GE(states.size(), 2u) << what;
        EXPECT_EQ(states[0], "Item__Setitemstate(4400, 2)") << what;
        EXPECT_EQ(states[1], "Item__Setitemstate(4400, 1)") << what;
        // The start shows the guard in an event camera; the box learns the visitor had no suitcase.
        EXPECT_EQ(Since("camera ", from), "camera 1 1077936128 0 " + G(g) + " 4;") << what;
        EXPECT_EQ(Since("Friskbox__Setteskerssuitcasechecked(", from), "Friskbox__Setteskerssuitcasechecked(900, 0);")
            << what;
        // The search done, the guard may move again and the level forgets who frisks the player.
        const std::string unlock = Since("Zactor__Unlockmovement(" + G(g) + ")", from);
        if (!k.m_bTurns)
            EXPECT_EQ(unlock, "Zactor__Unlockmovement(" + G(g) + ");") << what;
        EXPECT_EQ(Since("Silevelcontrol__Setactorfriskingtk(0)", from), "Silevelcontrol__Setactorfriskingtk(0);") << what;
        if (k.m_bGranted) {
            const std::string ok = std::to_string(AnimId("/FriskSearch/SearchOKShort"));
            EXPECT_EQ(Since("range 32768 0 -1", from).empty(), !k.m_bMirrored) << what;
            EXPECT_FALSE(Since("anim " + ok + ";", from).empty()) << what;
        }
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
        EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u) << what;
    }
}

TEST_F(GuardFrisk, ASearchWhoseAnimationNeverStartsEndsTheFrisk)
{
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 0);
    m_hSearchAnim = 0;
    ZScriptC* g = NewGuard("N0", {500, 1, -1, 700, 0, 0});
    uint64_t actor = 99;
    g->Command(kScriptMsg_initiatefrisk, &actor);
    Frames(g, 40);
    // Nobody marks the end of an animation that never started: the frisk still ends.
    EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
    EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u);
    EXPECT_FALSE(m_pWorld->Lines("send SendCommand 2119 to 900").empty());
    // A second request during a search is not taken: the target stays the first one.
    m_hSearchAnim = 9;
    g->Command(kScriptMsg_initiatefrisk, &actor);
    Frames(g, 3);
    ASSERT_EQ(Current(g), GdState(kGd_FriskSearchState));
    uint64_t other = 98;
    const size_t second = m_pWorld->m_Trace.size();
    g->Command(kScriptMsg_initiatefrisk, &other);
    Frames(g, 3);
    EXPECT_EQ(GVars(g)->m_rFriskTarget, 99u);
    // It is not even perceived: the search goes on undisturbed.
    EXPECT_EQ(Since("send SendScriptCommand 2335", second), "");
    EXPECT_EQ(Current(g), GdState(kGd_FriskSearchState));
}

TEST_F(GuardFrisk, TheFollowGoesToTheOffsetPointOrToTheVisitorWhenThePointIsUnusable)
{
    struct SCase {
        uint64_t m_lWall, m_lElevator, m_lOnMesh;
        float m_fOwnToGoal;        // the guard's distance to the goal
        uint32_t m_lMoveStarted;   // what the move answers
        const char* m_pMove;       // "walk", "run" or "" (none)
        std::string m_Goal;        // where the move goes
        int32_t m_iResult;
        float m_fGoalMoved = -1.0f;  // how far the goal moved at the first look (-1: arrived at once)
        int m_iMoves = 1;
    };
    const std::string point = "(5 0 -75)", visitor = "(40 0 40)";
    const SCase cases[] = {
        {0, 0, 1, 300.0f, 1, "walk", point, 6}, {0, 0, 1, 600.0f, 1, "run", point, 6},
        {1, 0, 1, 99.0f, 1, "", visitor, 2},    {0, 1, 1, 101.0f, 1, "walk", visitor, 6},
        {0, 0, 0, 99.0f, 1, "", visitor, 2},    {0, 0, 1, 300.0f, 0, "walk", point, 1},
        // A goal that moved more than 15 is walked to anew.
        {0, 0, 1, 300.0f, 1, "walk", point, 6, 15.0f, 1}, {0, 0, 1, 300.0f, 1, "walk", point, 6, 15.01f, 2},
    };
    FollowAnswers();
    Replace(&Gd().m_aStates[kGd_SoundResponseState].m_Run, &GdFkFollowRun);
    int n = 0;
    for (const SCase& k : cases) {
        const std::string what = "case " + std::to_string(n);
        ZScriptC* g = NewGuard(("F" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        m_pWorld->Word("Pathfinder__Iswallbetweenpoints", k.m_lWall);
        m_pWorld->Word("Ztk3Actor__Ispointinsideelevatorarea", k.m_lElevator);
        m_pWorld->Word("Pathfinder__Isvectinside", k.m_lOnMesh);
        m_pWorld->Float("Scene__Getdistbetweenobjectandpos", k.m_fOwnToGoal);
        // Arrived at once: within the stop of 15 (the offset point) or 80 + 20 (the visitor).
        if (k.m_fGoalMoved < 0.0f)
            m_pWorld->Float("Scene__Getdistbetweenobjectandpos2D", 14.0f);
        else
            m_pWorld->Floats("Scene__Getdistbetweenobjectandpos2D", {100.0f, 14.0f});
        m_pWorld->Float("Math__Vdist", std::max(k.m_fGoalMoved, 0.0f));
        g_GdFkMoveStarted = k.m_lMoveStarted;
        g_GdFkFollowResult = -1;
        const size_t from = m_pWorld->m_Trace.size();
        PcVars(Root(g))->m_lPathStatus = 6;
        HandlerChangeState(g, GdState(kGd_SoundResponseState));
        Frames(g, 5);
        EXPECT_EQ(g_GdFkFollowResult, k.m_iResult) << what;
        std::string walks;
        for (int i = 0; std::string(k.m_pMove) == "walk" && i < k.m_iMoves; ++i)
            walks += "walk;";
        EXPECT_EQ(Since("walk", from), walks) << what;
        EXPECT_EQ(Since("run;", from), std::string(k.m_pMove) == "run" ? "run;" : "") << what;
        const std::string rel = Since("Scene__Getdistbetweenobjectandpos(", from);
        EXPECT_NE(rel.find(", " + k.m_Goal + ")"), std::string::npos) << what << " " << rel;
        EXPECT_EQ(Since("Zactor__Ignorereservations(", from), "Zactor__Ignorereservations(" + G(g) + ");") << what;
        EXPECT_EQ(Since("Zactor__Usereservations(", from), "Zactor__Usereservations(" + G(g) + ");") << what;
    }
    g_GdFkMoveStarted = 1;
}

TEST_F(GuardFrisk, AVisitorWhoWalksOffIsWarnedAtMostEveryThreeSecondsThenTurnedOn)
{
    FollowAnswers();
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 0);
    // The visitor stays this far from where he was last warned: beyond 100 he is warned.
    for (const float away : {150.0f, 100.0f}) {
        const bool warned = away > 100.0f;
        const std::string what = std::to_string(away);
        ZScriptC* g = NewGuard(warned ? "Walker" : "Stayer", {500, 1, -1, 700, 0, 0});
        // Far at the request (the guard follows), then beside the guard for the search.
        m_pWorld->Floats("Scene__Getdistancebetweenobjects", {200.0f, 60.0f});
        // The guard is 300 from its goal and gets there 14 s into the follow.
        float arrive = 0.0f;
        m_pWorld->Function("Scene__Getdistbetweenobjectandpos", [away](ScriptCall* c) {
            c->m_fFloatResult = c->m_aWords[0] == 99 ? away : 300.0f;
        });
        m_pWorld->Function("Scene__Getdistbetweenobjectandpos2D", [this, &arrive](ScriptCall* c) {
            c->m_fFloatResult = m_fNow >= arrive ? 10.0f : 100.0f;
        });
        std::vector<std::pair<float, std::string>> said;
        m_pWorld->Function("Ztk3Actor__Playactorspeech", [this, &said](ScriptCall* c) {
            said.push_back({m_fNow, std::to_string(c->m_aWords[1])});
        });
        arrive = m_fNow + 14.0f;
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t actor = 99;
        g->Command(kScriptMsg_initiatefrisk, &actor);
        Frames(g, 200);
        BfVars(Root(g))->m_lBaseFlags |= kBfIdleAnimEnded;
        Frames(g, 40);
        std::vector<std::string> speech;
        std::vector<float> at;
        for (const auto& [t, id] : said) {
            if (id == "23" || id == "26")
                continue;  // the frisk's start and the search done
            speech.push_back(id);
            at.push_back(t);
        }
        ASSERT_EQ(speech, warned ? (std::vector<std::string>{"54", "52", "53"}) : std::vector<std::string>{}) << what;
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_GE(at[i] - at[i - 1], 3.0f - 1e-3f) << i;
        // Each warning greets him and moves the anchor; the fourth occasion turns the guard on him.
        const std::string greetings = Since("ub " + std::to_string(AnimId("/Ambient_02/UB_Greeting_02")) + " 0", from);
        EXPECT_EQ(std::count(greetings.begin(), greetings.end(), ';'), warned ? 3 : 0) << what;
        EXPECT_EQ(Since("turn on", from), warned ? "turn on 99;" : "") << what;
        EXPECT_EQ(GVars(g)->m_cFriskWarningCount, warned ? 4 : 0) << what;
        // The search follows the approach and grants access.
        EXPECT_FALSE(Since("send SendCommand 2119 to 900", from).empty()) << what;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
    }
}

TEST_F(GuardFrisk, AFoundWeaponWaitsForTheSurrenderWhereTheBoxAllowsIt)
{
    struct SCase {
        bool m_bEnabled;
        float m_fSurrenderAfter;  // seconds into the wait (-1: never)
        float m_fAngle;           // of the player from the guard's facing
        bool m_bGranted;
        size_t m_lTurns;          // turns to the player (he is behind; the suitcase check turns too)
        std::vector<uint64_t> m_Hand;  // the suitcase in his hand at the request, the search, the surrender
        uint64_t m_rHandedOver;        // what the weapons' transfer hands the guard
        uint32_t m_rChecked;           // the suitcase checked after the surrender (0: none)
    };
    const SCase cases[] = {
        {false, -1.0f, 0.0f, false, 0, {0}, 0, 0},
        {true, 2.0f, -30.0f, true, 0, {0}, 0, 0},
        {true, 2.0f, -100.0f, true, 1, {0}, 0, 0},
        {true, 2.0f, -50.0f, true, 1, {0}, 0, 0},
        {true, 2.0f, 50.0f, true, 1, {0}, 0, 0},
        {true, 2.0f, 44.0f, true, 0, {0}, 0, 0},
        {true, -1.0f, 0.0f, false, 0, {0}, 0, 0},
        // The wait lasts 60 s: given up late in it still counts, after it no longer.
        {true, 55.0f, 0.0f, true, 0, {0}, 0, 0},
        {true, 64.0f, 0.0f, false, 0, {0}, 0, 0},
        // He put the suitcase he held at the search down with his weapon: it is checked.
        {true, 2.0f, 0.0f, true, 1, {4600, 4600, 0}, 0, 4600},
        // The transfer hands over a suitcase: checked after the access is granted.
        {true, 2.0f, 0.0f, true, 1, {0}, 4700, 4700},
    };
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 1);
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Silevelcontrol__Getfriskoperation", 1);
    m_pWorld->Word("Scene__Getnumofaccessdenies", 1);
    for (const char* row : {"Friskbox__Setsuitcaseplaced", "Ztk3Actor__Lockubanim", "Item__Sliplefthanditemnoevent",
                            "Ztk3Actor__Makeiteminvisible", "Zactor__Setstopdistance"})
        m_pWorld->Word(row, 0);
    Note(&Bf().m_SendPerception, "SendPerception", 0.0f, 4);
    Note(&Hm().m_aSlots[HmPickUpItemLeftHandDefaultAnimation::kIndex - kHmFirstOwnSlot], "pickupleft", 0.0f, 1);
    Note(&Hm().m_TurnToFaceObject, "turnto", 0.0f, 3);
    Note(&Gd().m_aSlots[GdOnFriskWeaponWaitFailed::kIndex - kGdFirstOwnSlot], "waitfailed", 0.0f, 0);
    int n = 0;
    for (const SCase& k : cases) {
        const std::string what = "case " + std::to_string(n);
        m_pWorld->Word("Friskbox__Issurrendweaponenabled", k.m_bEnabled ? 1 : 0);
        m_pWorld->Float("Zgeom__Getangletoobject", k.m_fAngle);
        m_pWorld->Words("Silevelcontrol__Getsuitcaseinteskershand", k.m_Hand);
        m_pWorld->Word("Ztk3Actor__Transferteskerweaponstoactor", k.m_rHandedOver);
        ZScriptC* g = NewGuard(("S" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        PerceptionconverterInUse()->m_Statics.m_rTesker = 98;
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t actor = 99;
        g->Command(kScriptMsg_initiatefrisk, &actor);
        for (int i = 0; i < 60 && Current(g) != GdState(kGd_FriskSearchState); ++i)
            Frames(g, 1);
        Frames(g, 3);
        BfVars(Root(g))->m_lBaseFlags |= kBfIdleAnimEnded;
        // Into the wait: the surrender action shown.
        float waitFrom = -1.0f;
        for (int i = 0; i < 20 && waitFrom < 0.0f; ++i) {
            Frames(g, 1);
            if (!Since("send SendCommand 2125 to " + G(g), from).empty())
                waitFrom = m_fNow;
        }
        const std::string self = G(g);
        EXPECT_EQ(waitFrom >= 0.0f, k.m_bEnabled) << what;
        if (k.m_fSurrenderAfter >= 0.0f) {
            while (m_fNow < waitFrom + k.m_fSurrenderAfter)
                Frames(g, 1, 0.5f);
            g->Command(kScriptMsg_surrendweapon, &actor);
        }
        const size_t after = m_pWorld->m_Trace.size();
        // Past the wait's end, and a little more.
        Frames(g, 70, 1.0f);
        Frames(g, 10);
        // (A suitcase put down is checked instead; this one the guard never gets hold of.)
        const bool checkDecides = k.m_rChecked == 4600;
        EXPECT_EQ(Since("send SendCommand 2119 to 900", from).empty(), !k.m_bGranted || checkDecides) << what;
        EXPECT_EQ(Since("send SendCommand 2120 to 900", from).empty(), !k.m_rChecked) << what;
        // The found weapon's warning takes nothing; a surrender hands the weapons over.
        EXPECT_EQ(Since("Ztk3Actor__Transferteskerweaponstoactor(", from).empty(), !k.m_bGranted) << what;
        EXPECT_EQ(Since("waitfailed", from).empty(), k.m_bGranted) << what;
        const std::string turns = Since("turnto 1 1092616192 98", from);
        EXPECT_EQ(std::count(turns.begin(), turns.end(), ';') > 0, k.m_lTurns > 0) << what;
        // The surrender action is hidden again whenever the wait ends; and with the frisk state.
        const std::string hidden = Since("send SendCommand 2124 to " + self, from);
        EXPECT_GE(std::count(hidden.begin(), hidden.end(), ';'), k.m_bEnabled ? 2 : 1) << what;
        // The suitcase check fetches the suitcase; the box is told the suitcase is no longer in hand.
        EXPECT_EQ(Since("runwaypoint 4600", from).empty(), k.m_rChecked != 4600) << what;
        EXPECT_EQ(Since("runwaypoint 4700", from).empty(), k.m_rChecked != 4700) << what;
        const std::vector<std::string> told = Rows({"Friskbox__Setteskerssuitcasechecked"}, after);
        if (k.m_rChecked == 4600)
            EXPECT_EQ(told.empty() ? "" : told[0], "Friskbox__Setteskerssuitcasechecked(900, 0)") << what;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
        EXPECT_EQ(GVars(g)->m_lGuardFlags & (kGdFriskInProgress | kGdWeaponSurrendered), 0u) << what;
    }
}

TEST_F(GuardFrisk, ASuitcasePutDownBeforeTheSearchIsCheckedAndDecidesTheAccess)
{
    struct SCase {
        std::vector<uint64_t> m_Owner;  // the suitcase's owner at each look
        const char* m_pAnswer;          // the box's answer, "" for none
        bool m_bPlaced, m_bDenied;
    };
    const SCase cases[] = {{{0, 0, 1}, "2119", true, false}, {{0, 0, 55}, "2120", false, true}, {{55}, "", false, false}};
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 0);
    for (const char* row : {"Friskbox__Setsuitcaseplaced", "Ztk3Actor__Lockubanim", "Item__Sliplefthanditemnoevent",
                            "Ztk3Actor__Makeiteminvisible", "Zactor__Setstopdistance"})
        m_pWorld->Word(row, 0);
    Note(&Bf().m_SendPerception, "SendPerception", 0.0f, 4);
    Note(&Hm().m_aSlots[HmPickUpItemLeftHandDefaultAnimation::kIndex - kHmFirstOwnSlot], "pickupleft", 0.0f, 1);
    int n = 0;
    for (const SCase& k : cases) {
        const std::string what = "case " + std::to_string(n);
        ZScriptC* g = NewGuard(("K" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        // The owner rows: the device's owner is nobody; the suitcase's (1 stands for the guard).
        size_t look = 0;
        const uint32_t self = Geom(g);
        std::vector<uint64_t> owners = k.m_Owner;
        m_pWorld->Function("Item__Getowner", [&look, owners, self](ScriptCall* c) {
            if (c->m_aWords[0] != 4600) {
                c->m_lWordResult = 0;
                return;
            }
            const uint64_t o = owners[std::min(look++, owners.size() - 1)];
            c->m_lWordResult = o == 1 ? self : o;
        });
        // He held the suitcase when asked, none at the search.
        m_pWorld->Words("Silevelcontrol__Getsuitcaseinteskershand", {4600, 0});
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t actor = 99;
        g->Command(kScriptMsg_initiatefrisk, &actor);
        for (int i = 0; i < 60 && Current(g) != GdState(kGd_FriskSearchState); ++i)
            Frames(g, 1);
        Frames(g, 3);
        BfVars(Root(g))->m_lBaseFlags |= kBfIdleAnimEnded;
        Frames(g, 40);
        for (const char* id : {"2119", "2120"}) {
            const std::string sent = Since("send SendCommand " + std::string(id) + " to 900", from);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), ';'), std::string(id) == k.m_pAnswer ? 1 : 0) << what << " " << id;
        }
        EXPECT_EQ(Since("Friskbox__Setsuitcaseplaced(900, 4600)", from).empty(), !k.m_bPlaced) << what;
        EXPECT_EQ(Since("SendPerception 99 0 3 " + std::to_string(AccessDenied), from).empty(), !k.m_bDenied) << what;
        EXPECT_EQ(Since("runwaypoint 4600", from).empty(), !*k.m_pAnswer) << what;
        // The box learns whether the suitcase was checked: the check's word is the last.
        const std::vector<std::string> told = Rows({"Friskbox__Setteskerssuitcasechecked"}, from);
        if (*k.m_pAnswer) {
            ASSERT_FALSE(told.empty()) << what;
            EXPECT_EQ(told.back(), std::string("Friskbox__Setteskerssuitcasechecked(900, ") + (k.m_bDenied ? "0)" : "1)"))
                << what;
        }
        // A suitcase put down at the post or held by someone is done with; one the guard could
        // not get stays named until the next check.
        EXPECT_EQ(GVars(g)->m_rSuitcaseToCheck, k.m_bDenied ? 4600u : 0u) << what;
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState)) << what;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
    }
}

TEST_F(GuardFrisk, AFriskStartedByAnotherScriptSetsTheOperationOnce)
{
    m_pWorld->Word("Silevelcontrol__Setfriskoperation", 0);
    struct SCase {
        uint32_t m_rActor;
        bool m_bPlayer;
    };
    const SCase cases[] = {{98, true}, {99, false}};
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("O" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        PerceptionconverterInUse()->m_Statics.m_rTesker = 98;
        const size_t from = m_pWorld->m_Trace.size();
        SGdFriskOpArgs args{k.m_rActor, 2};
        PcCallSlot<GdSetupFriskOperation>(Root(g), args);
        Frames(g, 2);
        ASSERT_EQ(Current(g), GdState(kGd_FriskSearchState)) << k.m_rActor;
        EXPECT_EQ(GVars(g)->m_rFriskTarget, k.m_rActor);
        SGdFriskOpArgs again{97, 3};
        PcCallSlot<GdSetupFriskOperation>(Root(g), again);
        Frames(g, 2);
        EXPECT_EQ(Since("Silevelcontrol__Setfriskoperation(", from), "Silevelcontrol__Setfriskoperation(2);") << k.m_rActor;
        EXPECT_EQ(Since("Silevelcontrol__Setactorfriskingtk(" + G(g), from).empty(), !k.m_bPlayer) << k.m_rActor;
        EXPECT_EQ(GVars(g)->m_rFriskTarget, k.m_rActor);
    }
}

TEST_F(GuardFrisk, ASpecialActionOfThePlayerDuringTheSearchCountsAsThreatening)
{
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 0);
    struct SCase {
        uint32_t m_rSource, m_lReason, m_lLevel;
    };
    const SCase cases[] = {{98, ReasonSpecialAction, 4}, {97, ReasonSpecialAction, 2}, {98, 0, 2}};
    int n = 0;
    for (const SCase& k : cases) {
        ZScriptC* g = NewGuard(("P" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        PerceptionconverterInUse()->m_Statics.m_rTesker = 98;
        uint64_t actor = 99;
        g->Command(kScriptMsg_initiatefrisk, &actor);
        for (int i = 0; i < 60 && Current(g) != GdState(kGd_FriskSearchState); ++i)
            Frames(g, 1);
        ASSERT_EQ(Current(g), GdState(kGd_FriskSearchState));
        Stored(g).m_lLevel = 0;
        PerceptionRecord r = Rec(SeenSuspiciousContainer, 2, k.m_rSource, k.m_lReason);
        g->Command(kScriptMsg_perception, &r);
        EXPECT_EQ(Stored(g).m_lLevel, k.m_lLevel) << k.m_rSource << " " << k.m_lReason;
    }
}

// Seen by a frisk-box guard with the suitcase the box took from him, the player is turned on; the
// record still reaches the civilian's handler, which stores it, in every row.
TEST_F(GuardFrisk, ThePlayerSeenCarryingTheTakenSuitcaseIsTurnedOn)
{
    struct SCase {
        uint32_t m_rSource, m_lKind, m_rBox;
        int m_bCarrying;
        bool m_bTurns;
    };
    const SCase cases[] = {{98, SeenSuspiciousContainer, 900, 1, true},  {97, SeenSuspiciousContainer, 900, 1, false},
                           {98, HeardShot, 900, 1, false},              {98, SeenSuspiciousContainer, 0, 1, false},
                           {98, SeenSuspiciousContainer, 900, 0, false}};
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", k.m_rBox);
        m_pWorld->Word("Friskbox__Isteskercarryingconfsuitcase", k.m_bCarrying);
        ZScriptC* g = NewGuard(("S" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        Frames(g, 2);
        PerceptionconverterInUse()->m_Statics.m_rTesker = 98;
        Stored(g).m_lLevel = 0;
        const size_t from = m_pWorld->m_Trace.size();
        PerceptionRecord r = Rec(k.m_lKind, 2, k.m_rSource, 0);
        g->Command(kScriptMsg_perception, &r);
        Frames(g, 2);
        const std::string what = std::to_string(k.m_rSource) + " " + std::to_string(k.m_lKind) + " " +
                                 std::to_string(k.m_rBox) + " " + std::to_string(k.m_bCarrying);
        EXPECT_EQ(Since("turn on", from), k.m_bTurns ? "turn on 98;" : "") << what;
        EXPECT_EQ(Stored(g).m_rSource, k.m_rSource) << what;
    }
}

// Told to stop following mid-frisk, the guard goes back through EnterIdle: its alert level too is 0.
TEST_F(GuardFrisk, AStoppedFriskReturnsThroughTheIdleEntry)
{
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 0);
    ZScriptC* g = NewGuard("Stop", {500, 1, -1, 700, 0, 0});
    uint64_t actor = 99;
    g->Command(kScriptMsg_initiatefrisk, &actor);
    for (int i = 0; i < 60 && Current(g) != GdState(kGd_FriskSearchState); ++i)
        Frames(g, 1);
    ASSERT_EQ(Current(g), GdState(kGd_FriskSearchState));
    PcVars(Root(g))->m_lAlertLevel = 3;
    g->Command(kScriptMsg_stopfollowfrisktarget, &actor);
    Frames(g, 3);
    EXPECT_EQ(static_cast<int>(PcVars(Root(g))->m_lAlertLevel), 0);
    EXPECT_EQ(Stored(g).m_lLevel, 0u);
    EXPECT_EQ(Current(g), PcVars(Root(g))->m_pIdleState);
    EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u);
}

// Sent straight to the walk back to the post (a handler's change, a restored save), the guard
// forgets what it last perceived as it would going there through the idle entry.
TEST_F(GuardFrisk, TheWalkBackToThePostStartsAtStoredLevelZero)
{
    ZScriptC* g = NewGuard("Walk", {500, 1, -1, 700, 0, 0});
    Frames(g, 2);
    Stored(g).m_lLevel = 2;
    HandlerChangeState(g, GdState(kGd_WalkToSuitcasePlaceState));
    Frames(g, 1);
    EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
    EXPECT_EQ(Stored(g).m_lLevel, 0u);
}

}  // namespace
