// The albino assassin on the bench: the showdown's start by tension (20 the dialogue, 20.01 the
// draw), the post zones ignored after either start, the player's controls given back on every way
// out of the dialogue, his death moving the held item to the origin; the escape choice against a
// numpy oracle over 1,000 point sets; the fight from cover (799 kills, 800 does not, the dummy
// fired at only in the silence, the bombs by the player set off but none within 500 of him, four
// near shots moving him on); the spread within d/6 and the kill zone's 7 in 10 over 10^4 draws.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/human.h"
#include "scripts/library/perception/perceptionrecord.h"
#include "scripts/missions/m12/tests/m12bench.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

namespace {

using VS = std::vector<std::string>;

// The stand-ins of his moves: a run to a waypoint or a position takes a frame, its follow-up run
// once on the way; the animations end at once. The runs to waypoints and the follows are kept
// with their arguments.
struct SRun {
    uint32_t m_rWaypoint;
    uint32_t m_lOption;
    const _FUNCTIONCONTROLLER* m_pFollowUp;
    bool operator==(const SRun&) const = default;
};
std::vector<SRun> g_Runs;
std::vector<SBfFollowArgs> g_Follows;
float RunStub(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    g_Runs.push_back({self->m_Locals.m_rWaypoint, self->m_Locals.m_lOption, self->m_Locals.m_pFollowUp});
    if (self->m_Locals.m_pFollowUp) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float PositionStub(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionFollowArgs, kBfCallee);
    if (self->m_Locals.m_pFollowUp) {
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float AnimStub(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}
float FollowStub(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowArgs, 0);
    g_Follows.push_back(self->m_Locals);
    KVN_RETURN();
    KVN_END();
}

class M12Albino : public kvntest::M12Bench {
protected:
    void SetUp() override
    {
        M12Bench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M12::kAbStates; ++i)
            m_pWorld->NameState(M12::AlbinoState(static_cast<M12::EAlbinoState>(i)), M12::AlbinoStateName(i));
        SBasefuncRecords& bf = M12::Library().m_Basefunc;
        Stub(bf.m_RunToWaypoint, &RunStub);
        Stub(bf.m_WalkToWaypoint, &RunStub);
        Stub(bf.m_RunToPositionWithFollowUp, &PositionStub);
        for (uint32_t slot : {BfPlayAnimationSegmentAndWait::kIndex, BfPlayAnimationRangeAndWait::kIndex,
                              BfPlayScriptUbAnimationAndWait::kIndex})
            Stub(bf.m_aSlots[slot - 16], &AnimStub);
        Stub(bf.m_aSlots[BfFollowObjectRunning::kIndex - 16], &FollowStub);
        g_Runs.clear();
        g_Follows.clear();
        m_pWorld->Word("Silevelcontrol__Gettesker", kPlayer);
        m_pWorld->Function("Ztk3Actor__Gettension", [this](ScriptCall* c) { c->m_fFloatResult = m_fTension; });
        m_pWorld->Float("Ztk3Actor__Gethitpoints", 100.0f);
        m_pWorld->Function("Dialog__Isplaying", [this](ScriptCall* c) { c->m_lWordResult = m_bDialogue; });
        m_pWorld->Function("Ztk3Actor__Isteskervisible", [this](ScriptCall* c) { c->m_lWordResult = m_bSeen; });
        m_pWorld->Function("M12Levelcontrol__Sihighnoonsilenced",
                           [this](ScriptCall* c) { c->m_lWordResult = m_bSilenced; });
        for (const char* yes : {"Ztk3Actor__Ownsownweapon", "Ztk3Actor__Isweapondrawn", "Ztk3Actor__Isaiminposition",
                                "Ztk3Actor__Isaimingattarget"})
            m_pWorld->Word(yes, 1);
        m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
        m_pWorld->Function("Zgeom__Getdistancetoobject", [this](ScriptCall* c) {
            c->m_fFloatResult = Distance(static_cast<uint32_t>(c->m_aWords[0]), static_cast<uint32_t>(c->m_aWords[1]));
        });
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [this](ScriptCall* c) {
            c->m_fFloatResult = Distance(static_cast<uint32_t>(c->m_aWords[0]), static_cast<uint32_t>(c->m_aWords[1]));
        });
        m_pWorld->Function("Zgeom__Getposition", [this](ScriptCall* c) {
            const std::vector<float>& p = m_Positions[static_cast<uint32_t>(c->m_aWords[1])];
            std::memcpy(reinterpret_cast<float*>(c->m_aWords[0]), p.empty() ? kOrigin : p.data(), 3 * sizeof(float));
        });
        m_pWorld->Function("Zgeom__Getsize", [this](ScriptCall* c) {
            const float size[3] = {100.0f, m_Heights.count(static_cast<uint32_t>(c->m_aWords[1]))
                                               ? m_Heights[static_cast<uint32_t>(c->m_aWords[1])]
                                               : 100.0f,
                                   100.0f};
            std::memcpy(reinterpret_cast<float*>(c->m_aWords[0]), size, sizeof size);
        });
    }
    void TearDown() override
    {
        for (auto& [d, code] : m_Stubbed)
            d->m_pfnCode = code;
        M12Bench::TearDown();
    }
    void Stub(_FUNCTIONCONTROLLER& d, ScriptFunction code)
    {
        m_Stubbed.push_back({&d, d.m_pfnCode});
        d.m_pfnCode = code;
    }
    float Distance(uint32_t a, uint32_t b)
    {
        auto it = m_Distances.find({std::min(a, b), std::max(a, b)});
        return it == m_Distances.end() ? 5000.0f : it->second;
    }
    void SetDistance(uint32_t a, uint32_t b, float d) { m_Distances[{std::min(a, b), std::max(a, b)}] = d; }
    ZScriptC* NewAlbino(float closeRange = 100.0f)
    {
        m_Lists[840] = {N("PatrolA"), N("PatrolB")};
        m_Lists[841] = {N("EscapeA"), N("EscapeB")};
        m_Lists[842] = {N("RouteA"), N("RouteB")};
        m_Lists[843] = {N("BombA"), N("BombB")};
        uint32_t close = 0;
        std::memcpy(&close, &closeRange, 4);
        std::vector<uint8_t> b = ZeroProperties(&M12::Library().m_Armed.m_Class);
        for (uint32_t w : {N("PatrolList"), N("GreetingWp"), N("MrX"), N("GreetingZone"), N("PlayerSpot"), N("PostA"),
                           N("PostZoneA"), N("PostZoneB"), N("PostB"), 0u, N("Briefcase"), N("Spread"), 841u, 842u,
                           close, 843u, 844u, N("KillZoneA"), N("FiringA"), N("KillZoneB"), N("FiringB"),
                           N("WestWing")})
            Put(b, w);
        m_Lists[N("PatrolList")] = m_Lists[840];
        const sDifficultySettings settings{};  // vision ranges 3,000 relaxed and 5,000 alert
        m_pWorld->Record("Silevelcontrol__Getdifficultysettings", &settings, sizeof settings);
        ZScriptC* s = NewScript("Albino", "m12_m12_albinoassassin", b, 4);
        Named("Albino", s);
        // As his weapon's settings give them: a weapon, and time between its shots.
        BfVars(Root(s))->m_lBaseFlags |= kBfHasWeaponSettings;
        HmVars(Root(s))->m_fTimeBetweenShots = 0.25f;
        return s;
    }
    M12::SAlbinoVars* Vars(ZScriptC* s) { return reinterpret_cast<M12::SAlbinoVars*>(Root(s)->m_pInstanceVars); }
    static void Zone(ZScriptC* s, unsigned short id, uint32_t zone) { SendRef(s, id, zone); }
    static void Perceive(ZScriptC* s, uint32_t kind, float distance, uint32_t source)
    {
        PerceptionRecord r{};
        r.m_lKind = kind;
        r.m_fDistance = distance;
        r.m_rSource = source;
        s->Command(kScriptMsg_perception, &r);
    }
    _STATECONTROLLER* St(M12::EAlbinoState s) { return M12::AlbinoState(s); }
    static constexpr uint32_t kPlayer = 4711;
    static constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
    float m_fTension = 0.0f;
    uint32_t m_bDialogue = 1, m_bSeen = 0, m_bSilenced = 0;
    std::map<std::pair<uint32_t, uint32_t>, float> m_Distances;
    std::map<uint32_t, std::vector<float>> m_Positions;
    std::map<uint32_t, float> m_Heights;
    std::vector<std::pair<_FUNCTIONCONTROLLER*, ScriptFunction>> m_Stubbed;
};

// The set-up: four times the hit points, twice the vision ranges at 270 degrees, the case in
// his left hand, his bombs hidden from characters and inactive; then the patrol.
TEST_F(M12Albino, HeStartsHardenedWithHisBombsHiddenAndPatrols)
{
    ZScriptC* s = NewAlbino();
    const std::string own = Gs(s);
    EXPECT_EQ(Traced("Ztk3Actor__Initializehitpoints(" + own + ", 400)").size(), 1u);
    EXPECT_EQ(Traced("Ztk3Actor__Setvisionrangesandfovs(" + own + ", 6000, 270, 10000, 270)").size(), 1u);
    for (const char* bomb : {"BombA", "BombB"}) {
        EXPECT_EQ(Traced("Item__Setvisibletonpcs(" + S(bomb) + ", 0)").size(), 1u);
        EXPECT_EQ(Traced("Item__Setitemstate(" + S(bomb) + ", 2)").size(), 1u);
    }
    const M12::SAlbinoVars* v = Vars(s);
    EXPECT_EQ(v->m_nAlbinoFlags, M12::kAbMayGreet);
    EXPECT_EQ(v->m_nLastEscapeIndex, 255);
    EXPECT_EQ(v->m_rShowdownTrigger, N("WestWing"));
    EXPECT_FLOAT_EQ(v->m_fCloseRange, 100.0f);
    Run(s, 3);
    EXPECT_EQ(Current(s), &M12::Library().m_Basefunc.m_FollowPath.m_State);
    // The hit points cut toward zero, held within the integer's range.
    for (const auto& [usual, hp] : std::vector<std::pair<float, int32_t>>{
             {100.0f, 400}, {25.9f, 103}, {-1.3f, -5}, {1e30f, INT32_MAX}, {-1e30f, INT32_MIN}, {NAN, 0}})
        EXPECT_EQ(M12::AlbinoHitPoints(usual), hp) << usual;
    EXPECT_EQ(BfVars(Root(s))->m_pOneWayPathReturnState, St(M12::kAbPatrolWaypoints));
}

// Tension 20 still gives the dialogue, 20.01 the draw; after either start the post zones and the
// greeting zone change nothing.
TEST_F(M12Albino, TheShowdownStartsByTensionAndNoZoneMovesHimAfterEitherStart)
{
    for (const auto& [tension, state] : std::vector<std::pair<float, M12::EAlbinoState>>{
             {20.0f, M12::kAbShowdownDialog}, {20.01f, M12::kAbDrawWeapon}, {0.0f, M12::kAbShowdownDialog}}) {
        SCOPED_TRACE(tension);
        ZScriptC* s = NewAlbino();
        m_fTension = tension;
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_m12_startshowdown, nullptr);
        Run(s, 1, 0.0f);
        EXPECT_TRUE(Vars(s)->m_nAlbinoFlags & M12::kAbShowdownDone);
        EXPECT_FALSE(Vars(s)->m_nAlbinoFlags & M12::kAbMayGreet);
        // The draw may already have gone on to the route.
        const _STATECONTROLLER* after = Current(s);
        if (state == M12::kAbDrawWeapon)
            EXPECT_TRUE(after == St(M12::kAbDrawWeapon) || after == St(M12::kAbRunAlongRoute));
        else
            EXPECT_EQ(after, St(state));
        EXPECT_EQ(Traced("Dialog__Startdialog(", from).empty(), state == M12::kAbDrawWeapon);
        for (const char* zone : {"PostZoneA", "PostZoneB", "GreetingZone"}) {
            Zone(s, kScriptMsg_checkinsideenter, N(zone));
            Zone(s, kScriptMsg_checkinsideleave, N(zone));
            Run(s, 1, 0.0f);
            EXPECT_NE(Current(s), St(M12::kAbRunToPosition)) << zone;
            EXPECT_NE(Current(s), St(M12::kAbRunToAlternatePosition)) << zone;
            EXPECT_NE(Current(s), St(M12::kAbGreeting)) << zone;
            EXPECT_NE(Current(s), St(M12::kAbPatrolWaypoints)) << zone;
        }
        m_fTension = 0.0f;
    }
    // Before the showdown the zones move him: a post clears the greeting, leaving it resumes the
    // patrol.
    ZScriptC* s = NewAlbino();
    Zone(s, kScriptMsg_checkinsideenter, N("PostZoneB"));
    Run(s, 1, 0.0f);
    EXPECT_EQ(Current(s), St(M12::kAbRunToAlternatePosition));
    EXPECT_FALSE(Vars(s)->m_nAlbinoFlags & M12::kAbMayGreet);
    Zone(s, kScriptMsg_checkinsideenter, N("GreetingZone"));
    Run(s, 1, 0.0f);
    EXPECT_EQ(Current(s), St(M12::kAbRunToAlternatePosition));
    Zone(s, kScriptMsg_checkinsideleave, N("PostZoneB"));
    Run(s, 1, 0.0f);
    EXPECT_TRUE(Vars(s)->m_nAlbinoFlags & M12::kAbMayGreet);
    Zone(s, kScriptMsg_checkinsideenter, N("GreetingZone"));
    Run(s, 1, 0.0f);
    EXPECT_EQ(Current(s), St(M12::kAbGreeting));
}

// The dialogue: the player placed and his controls off, the albino at post A, the dialogue not
// skippable and polled; at its end the bomb gesture and the west wing's activation, then the draw.
// The controls come back on every way out: the dialogue's end, his death (the case moved to the
// origin) and a knock-out.
TEST_F(M12Albino, TheDialogueGivesThePlayersControlsBackOnEveryWayOut)
{
    enum EOut { kEnd, kDeath, kKnockOut };
    for (EOut out : {kEnd, kDeath, kKnockOut}) {
        SCOPED_TRACE(out);
        m_bDialogue = 1;
        ZScriptC* s = NewAlbino();
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_m12_startshowdown, nullptr);
        Run(s, 5);
        ASSERT_EQ(Current(s), St(M12::kAbShowdownDialog));
        EXPECT_EQ(Traced("Silevelcontrol__Copytktoref(" + S("PlayerSpot") + ")", from).size(), 1u);
        EXPECT_EQ(Traced("M12Levelcontrol__Disableteskercontrols(1)", from).size(), 1u);
        EXPECT_EQ(Traced("Pathfinder__Teleportboid(" + Gs(s), from).size(), 1u);
        EXPECT_EQ(Traced("Dialog__Setdialogskipable(0)", from).size(), 1u);
        EXPECT_EQ(Traced("Dialog__Startdialog(" + std::to_string(kPlayer) + ", " + Gs(s) +
                             ", \"/M12/Dialogue/HighNoon/M12_HN_\", \"TK\", \"AssAlbino\")",
                         from)
                      .size(),
                  1u);
        EXPECT_TRUE(Traced("M12Levelcontrol__Disableteskercontrols(0)", from).empty());
        if (out == kEnd) {
            m_bDialogue = 0;
            Run(s, 4);
            EXPECT_EQ(Sends(from), (VS{Send("SendScriptCommand", kScriptMsg_activate, S("WestWing"))}));
        } else if (out == kDeath) {
            s->Command(kScriptMsg_actordead, nullptr);
            Run(s, 2);
            EXPECT_EQ(Traced("Zgeom__Setposition(" + S("Briefcase") + ", 0, 0, 0)", from).size(), 1u);
        } else {
            ChangeTo(s, &M12::Library().m_Basefunc.m_Unconscious.m_State);
            Run(s, 1);
        }
        EXPECT_NE(Current(s), St(M12::kAbShowdownDialog));
        EXPECT_EQ(Traced("M12Levelcontrol__Disableteskercontrols(0)", from).size(), 1u);
        if (out != kEnd)
            EXPECT_TRUE(Traced(std::to_string(kScriptMsg_activate) + " to " + S("WestWing"), from).empty());
    }
}

// On his getaway route the state he enters after it goes into a saved game as a module offset,
// not as this run's address; loaded, he goes on from the route into the fight from cover, and a
// save there loads, saves again alike and fights on.
TEST_F(M12Albino, TheStateAfterHisRouteIsSavedAsAModuleOffset)
{
    ZScriptC* s = NewAlbino();
    m_fTension = 50.0f;
    s->Command(kScriptMsg_m12_startshowdown, nullptr);
    ASSERT_TRUE(RunUntil(s, St(M12::kAbRunAlongRoute), 20, 0.0f));
    const _STATECONTROLLER* after = St(M12::kAbFightFromCover);
    ASSERT_EQ(Vars(s)->m_pStateAfterRoute, after);
    const std::string saved = kvntest::ScriptSaveBytes({s});
    EXPECT_EQ(saved.find(std::string(reinterpret_cast<const char*>(&after), sizeof after)), std::string::npos);
    Vars(s)->m_pStateAfterRoute = nullptr;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {s}));
    EXPECT_EQ(Vars(s)->m_pStateAfterRoute, after);
    EXPECT_TRUE(RunUntil(s, after, 20));
    // Saved in cover mid-stint, loaded and saved again alike, he fights on from there.
    Run(s, 5);
    const std::string inCover = kvntest::ScriptSaveBytes({s});
    ASSERT_TRUE(kvntest::ScriptLoadBytes(inCover, {s}));
    EXPECT_EQ(kvntest::ScriptSaveBytes({s}), inCover);
    const size_t from = m_pWorld->m_Trace.size();
    Run(s, 5);
    EXPECT_EQ(Current(s), after);
    EXPECT_FALSE(Traced("Ztk3Actor__Aimweaponatgeom(" + Gs(s), from).empty());
}

// Death in any state moves the held item to the origin.
TEST_F(M12Albino, HisDeathMovesTheHeldItemToTheOriginInAnyState)
{
    for (M12::EAlbinoState state : {M12::kAbPatrolWaypoints, M12::kAbRunToPosition, M12::kAbFightFromCover}) {
        ZScriptC* s = NewAlbino();
        ChangeTo(s, St(state));
        const size_t from = m_pWorld->m_Trace.size();
        s->Command(kScriptMsg_actordead, nullptr);
        Run(s, 1);
        EXPECT_EQ(Traced("Zgeom__Setposition(" + S("Briefcase") + ", 0, 0, 0)", from).size(), 1u) << state;
    }
}

// The escape choice against numpy over 1,000 sets of 0-12 points in a 4,000-unit square (the
// empty set, one point and the one used last skipped among them): the index, the low flag and
// the point 100 beyond the chosen one on the player's line.
TEST_F(M12Albino, TheEscapeChoiceMatchesANumpyOracle)
{
    const char* program = R"(
import numpy as np, sys
rng = np.random.default_rng(288)
out = []
for k in range(1000):
    n = 0 if k == 0 else 1 if k == 1 else int(rng.integers(0, 13))
    E = rng.uniform(-2000, 2000, 3).astype(np.float32); E[1] = 0
    S = rng.uniform(-2000, 2000, 3).astype(np.float32); S[1] = 0
    P = rng.uniform(-2000, 2000, (n, 3)).astype(np.float32); P[:, 1] = rng.uniform(0, 20, n)
    H = rng.uniform(0, 100, n).astype(np.float32)
    skip = int(rng.integers(0, n + 1)) if n and k % 3 else 255
    def unit(v):
        l = np.linalg.norm(v)
        return v / l if l > 0 else v
    D = unit(S - E)
    best, bs, bd, bu = 255, -1e6, 0.0, None
    for i in range(n):
        if i == skip: continue
        U = unit(P[i] - E)
        p = np.linalg.norm(E - P[i]); s = np.linalg.norm(S - P[i]); c = abs(np.dot(U, D))
        score = p - s + p * (1 - c)
        if score > bs: best, bs, bd, bu = i, score, p, U
    T = E + bu * (bd + 100) if best != 255 else S
    low = int(best != 255 and H[best] < 50)
    vals = [n, skip] + list(E) + list(S) + [x for i in range(n) for x in list(P[i]) + [H[i]]] + [best, low] + list(T)
    out.append(' '.join(repr(float(v)) for v in vals))
sys.stdout.write('\n'.join(out))
)";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", program});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int sets = 0, empties = 0, singles = 0, chosen = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        double n = 0, skip = 0;
        in >> n >> skip;
        float e[3], o[3];
        for (float& x : e)
            in >> x;
        for (float& x : o)
            in >> x;
        std::vector<M12::SEscapePoint> points(static_cast<size_t>(n));
        for (M12::SEscapePoint& p : points) {
            for (float& x : p.m_afPosition)
                in >> x;
            in >> p.m_fHeight;
        }
        double best = 0, low = 0;
        float target[3];
        in >> best >> low >> target[0] >> target[1] >> target[2];
        const M12::SEscapeChoice c = M12::ChooseEscapePoint(e, o, points.data(), static_cast<int>(n),
                                                            static_cast<uint8_t>(skip));
        SCOPED_TRACE(line);
        ASSERT_EQ(c.m_nIndex, static_cast<int>(best));
        EXPECT_EQ(c.m_bLow && c.m_nIndex != 255, low != 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.m_afTarget[k], target[k], 0.5f);
        ++sets;
        empties += n == 0;
        singles += n == 1;
        chosen += best != 255;
    }
    EXPECT_EQ(sets, 1000);
    EXPECT_GE(empties, 1);
    EXPECT_GE(singles, 1);
    EXPECT_GT(chosen, 800);
}

class M12AlbinoFight : public M12Albino {
protected:
    // Him in FightFromCoverState with his bombs armed (as after his route), the player `distance`
    // away.
    ZScriptC* InCover(float distance)
    {
        ZScriptC* s = NewAlbino();
        m_Lists[844] = {};
        SetDistance(N("Albino"), kPlayer, distance);
        Vars(s)->m_nAlbinoFlags |= M12::kAbShowdownDone;
        ChangeTo(s, St(M12::kAbFightFromCover));
        return s;
    }
    // His forcedie sends to the player from `from` on (the trace names the senders in these tests).
    size_t Kills(ZScriptC* s, size_t from)
    {
        return Traced(Send("SendCommand", kScriptMsg_forcedie, std::to_string(kPlayer)) + " from " + Gs(s), from).size();
    }
};

// A visible player at 799 is killed by his next shot from cover, at 800 only shot at.
TEST_F(M12AlbinoFight, APlayerSeenAt799IsKilledAndAt800OnlyShotAt)
{
    m_bSeen = 1;
    m_pWorld->m_bTraceSenders = true;
    for (const auto& [distance, killed] : std::vector<std::pair<float, bool>>{{799.0f, true}, {800.0f, false}}) {
        SCOPED_TRACE(distance);
        ZScriptC* s = InCover(distance);
        const size_t from = m_pWorld->m_Trace.size();
        Run(s, 20);
        EXPECT_EQ(Current(s), St(M12::kAbFightFromCover));
        EXPECT_FALSE(Traced("Ztk3Actor__Fireweapon(" + Gs(s) + ", 1, 0.01, 1)", from).empty());
        EXPECT_EQ(Kills(s, from) > 0, killed);
    }
}

// Unseen, he aims at the dummy; he fires at it only in the high noon's silence and within 3,000.
TEST_F(M12AlbinoFight, HeFiresAtTheDummyOnlyInTheSilence)
{
    for (const auto& [silenced, distance, fires] :
         std::vector<std::tuple<uint32_t, float, bool>>{{0, 1000.0f, false}, {1, 1000.0f, true}, {1, 3000.0f, false}}) {
        SCOPED_TRACE(std::to_string(silenced) + " " + std::to_string(distance));
        m_pWorld->m_bTraceSenders = true;
        m_bSilenced = silenced;
        ZScriptC* s = InCover(distance);
        const size_t from = m_pWorld->m_Trace.size();
        Run(s, 40);
        EXPECT_FALSE(Traced("Ztk3Actor__Aimweaponatgeom(" + Gs(s) + ", " + S("Spread"), from).empty());
        EXPECT_EQ(!Traced("Ztk3Actor__Fireweapon(" + Gs(s), from).empty(), fires);
        EXPECT_EQ(Kills(s, from), 0u);
    }
}

// Two adjacent armed bombs by the player both go off (a removal from the list no longer skips
// the next); one within 500 of him never does, wherever the player is.
TEST_F(M12AlbinoFight, TheBombsByThePlayerGoOffButNoneNearHim)
{
    ZScriptC* s = InCover(1500.0f);
    m_Lists[844] = {N("BombA"), N("BombB"), N("BombC")};
    for (const char* b : {"BombA", "BombB", "BombC"})
        SetDistance(N(b), kPlayer, 100.0f);
    SetDistance(N("Albino"), N("BombA"), 900.0f);
    SetDistance(N("Albino"), N("BombB"), 900.0f);
    SetDistance(N("Albino"), N("BombC"), 500.0f);
    const size_t from = m_pWorld->m_Trace.size();
    Run(s, 20);
    VS explosions;
    for (const std::string& l : Sends(from))
        if (l.find(" " + std::to_string(kScriptMsg_tk3explodebomb) + " ") != std::string::npos)
            explosions.push_back(l);
    EXPECT_EQ(explosions, (VS{Send("SendCommand", kScriptMsg_tk3explodebomb, S("BombB")),
                              Send("SendCommand", kScriptMsg_tk3explodebomb, S("BombA"))}));
    EXPECT_EQ(m_Lists[844], (std::vector<uint32_t>{N("BombC")}));
}

// Near shots in cover count to four and move him on (the count back at 0); far ones and other
// perceptions do not.
TEST_F(M12AlbinoFight, FourNearShotsMoveHimOn)
{
    ZScriptC* s = InCover(1500.0f);
    Run(s, 4);
    const int runs = static_cast<int>(Traced("Zgeom__Getposition(").size());
    for (int i = 0; i < 3; ++i)
        Perceive(s, 21, 150.0f, kPlayer);
    Perceive(s, 21, 250.0f, kPlayer);
    Perceive(s, 9, 10.0f, kPlayer);
    Run(s, 4);
    EXPECT_EQ(Vars(s)->m_cNearShotCount, 3);
    EXPECT_FALSE(Vars(s)->m_nAlbinoFlags & M12::kAbLeaveCover);
    EXPECT_EQ(static_cast<int>(Traced("Zgeom__Getposition(").size()), runs);
    Perceive(s, 21, 199.0f, kPlayer);
    EXPECT_EQ(Vars(s)->m_cNearShotCount, 0);
    Run(s, 4);
    EXPECT_GT(static_cast<int>(Traced("Zgeom__Getposition(").size()), runs);
    EXPECT_EQ(Current(s), St(M12::kAbFightFromCover));
}

// Out of sight the player keeps him at his cover (his hold clock starts only at the first
// sighting); seen, he moves on within his 5 to 15 s hold.
TEST_F(M12AlbinoFight, HisHoldAtACoverStartsWhenHeFirstSeesThePlayer)
{
    ZScriptC* s = InCover(1500.0f);
    Run(s, 4);
    const size_t choices = Traced("Zgeom__Getposition(").size();
    Run(s, 300);
    EXPECT_EQ(Traced("Zgeom__Getposition(").size(), choices);
    m_bSeen = 1;
    const float seen = m_fNow;
    int frames = 0;
    while (Traced("Zgeom__Getposition(").size() == choices && frames < 200) {
        Step({s});
        ++frames;
    }
    EXPECT_GE(m_fNow - seen, 5.0f);
    EXPECT_LE(m_fNow - seen, 15.5f);
}

// The spread target within d/6 of the player on x and z, his height and facing kept, over 10^4
// moves of the function-table entry; the draws reach the edges.
TEST_F(M12AlbinoFight, TheSpreadTargetLandsWithinASixthOfTheDistance)
{
    m_pWorld->m_bTrace = false;
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        const float p[3] = {1000.0f, 50.0f, -400.0f}, d[3] = {0.0f, 0.0f, 1.0f};
        std::memcpy(reinterpret_cast<float*>(c->m_aWords[1]), p, sizeof p);
        std::memcpy(reinterpret_cast<float*>(c->m_aWords[2]), d, sizeof d);
    });
    std::vector<std::array<float, 6>> placed;
    m_pWorld->Function("Zgeom__Setposdir", [&placed](ScriptCall* c) {
        const auto* p = reinterpret_cast<const float*>(c->m_aWords[1]);
        const auto* d = reinterpret_cast<const float*>(c->m_aWords[2]);
        placed.push_back({p[0], p[1], p[2], d[0], d[1], d[2]});
    });
    ZScriptC* s = NewAlbino();
    constexpr float kD = 1200.0f;
    float most = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        QueueCall(s, M12::g_Albino.m_apFunctions[M12::kAbSlotPickSpreadTargetPosition], M12::SAlbinoSpreadArgs{kD});
        Step({s}, 0.0f);
    }
    ASSERT_EQ(placed.size(), 10000u);
    for (const auto& p : placed) {
        EXPECT_LE(std::fabs(p[0] - 1000.0f), kD / 6.0f + 0.01f);
        EXPECT_LE(std::fabs(p[2] + 400.0f), kD / 6.0f + 0.01f);
        EXPECT_EQ(p[1], 50.0f);
        EXPECT_EQ(p[5], 1.0f);
        most = std::max({most, std::fabs(p[0] - 1000.0f), std::fabs(p[2] + 400.0f)});
    }
    EXPECT_GT(most, kD / 6.0f * 0.99f);
}

// From a kill zone's firing spot a visible player is killed at 7 shots in 10 (10^4 shots, the
// binomial's spread 0.46 %); the other kill zone sends him to its own spot.
TEST_F(M12AlbinoFight, AKillZoneKillsSevenShotsInTen)
{
    m_bSeen = 1;
    m_pWorld->m_bTraceSenders = true;
    ZScriptC* s = InCover(1500.0f);
    g_Runs.clear();
    Zone(s, kScriptMsg_checkinsideenter, N("KillZoneB"));
    Run(s, 3);
    ASSERT_EQ(Current(s), St(M12::kAbAimAndFire));
    ASSERT_FALSE(g_Runs.empty());
    EXPECT_EQ(g_Runs.front(), (SRun{N("FiringB"), 0, nullptr}));
    EXPECT_EQ(Traced("Ztk3Actor__Aimweaponatgeom(" + Gs(s) + ", " + std::to_string(kPlayer)).size() > 0, true);
    const size_t from = m_pWorld->m_Trace.size();
    // Each shot draws once for the kill.
    const int randoms = m_pWorld->Count("Engine__Random");
    int shots = 0;
    for (int i = 0; i < 100000 && shots < 10000; ++i) {
        Step({s}, 0.1f);
        shots = m_pWorld->Count("Engine__Random") - randoms;
    }
    ASSERT_EQ(shots, 10000);
    // One shot fired for each (the first before the count began).
    EXPECT_NEAR(static_cast<double>(Traced("Ztk3Actor__Fireweapon(" + Gs(s), from).size()), 10000.0, 1.0);
    const double rate = static_cast<double>(Kills(s, from)) / shots;
    EXPECT_NEAR(rate, 0.7, 0.015);
    EXPECT_EQ(Current(s), St(M12::kAbAimAndFire));
}

// Tense at the showdown he draws and runs his getaway route point by point at 2.5 times his
// speed, each run with his follow-up and no turn; the follow-up arms his bombs the first time
// only; at the route's end his speed is back and he fights from cover.
TEST_F(M12AlbinoFight, TheGetawayRouteRunsEachPointWithHisFollowUpAndArmsTheBombsOnce)
{
    ZScriptC* s = NewAlbino();
    m_Lists[844] = {};
    m_fTension = 50.0f;
    const size_t from = m_pWorld->m_Trace.size();
    s->Command(kScriptMsg_m12_startshowdown, nullptr);
    ASSERT_TRUE(RunUntil(s, St(M12::kAbFightFromCover), 20));
    Run(s, 10);
    const _FUNCTIONCONTROLLER* followUp = &M12::g_Albino.m_DrawWeaponAndAimAtTesker;
    ASSERT_GE(g_Runs.size(), 2u);
    EXPECT_EQ(std::vector<SRun>(g_Runs.begin(), g_Runs.begin() + 2),
              (std::vector<SRun>{{N("RouteA"), 0, followUp}, {N("RouteB"), 0, followUp}}));
    EXPECT_EQ(Traced("Zactor__Setmovespeedmultiplier(" + Gs(s) + ", 2.5)", from).size(), 1u);
    EXPECT_EQ(Traced("Zactor__Setmovespeedmultiplier(" + Gs(s) + ", 1)", from).size(), 1u);
    EXPECT_EQ(m_Lists[844], (std::vector<uint32_t>{N("BombA"), N("BombB")}));
    for (const char* bomb : {"BombA", "BombB"})
        EXPECT_EQ(Traced("Item__Setitemstate(" + S(bomb) + ", 1)", from).size(), 1u) << bomb;
    EXPECT_EQ(PcVars(Root(s))->m_rFightTarget, kPlayer);
}

// A seen item that is a remote bomb is fetched (a run to it, turning on arrival) and he is back
// in cover; another item is not. The player dead, he runs up to 170 (offset -150, tolerance 20)
// and fires every 0.3 to 0.6 s.
TEST_F(M12AlbinoFight, HeFetchesARemoteBombAndShootsOnAtTheDeadPlayer)
{
    m_pWorld->Function("M12Levelcontrol__Isweaponremotebomb",
                       [this](ScriptCall* c) { c->m_lWordResult = c->m_aWords[0] == N("Remote"); });
    ZScriptC* s = InCover(1500.0f);
    Run(s, 2);
    Perceive(s, 14, 300.0f, N("Pistol"));
    Run(s, 1, 0.0f);
    EXPECT_EQ(Current(s), St(M12::kAbFightFromCover));
    g_Runs.clear();
    Perceive(s, 14, 300.0f, N("Remote"));
    Run(s, 1, 0.0f);
    EXPECT_EQ(Current(s), St(M12::kAbPickUpItem));
    ASSERT_TRUE(RunUntil(s, St(M12::kAbFightFromCover), 50));
    ASSERT_FALSE(g_Runs.empty());
    EXPECT_EQ(g_Runs.front(), (SRun{N("Remote"), 1, nullptr}));

    s->Command(kScriptMsg_teskerisdead, nullptr);
    std::vector<float> shots;
    const std::string fire = "Ztk3Actor__M12_Albinofireweapon(" + Gs(s) + ", 1, 0.01, 1)";
    size_t seen = m_pWorld->m_Trace.size();
    for (int i = 0; i < 1000; ++i) {
        Step({s}, 0.01f);
        for (; seen < m_pWorld->m_Trace.size(); ++seen)
            if (m_pWorld->m_Trace[seen].find(fire) == 0)
                shots.push_back(m_fNow);
    }
    EXPECT_EQ(Current(s), St(M12::kAbAttackTesker));
    ASSERT_EQ(g_Follows.size(), 1u);
    EXPECT_EQ(g_Follows[0].m_rObject, kPlayer);
    EXPECT_FLOAT_EQ(g_Follows[0].m_fStop, -150.0f);
    EXPECT_FLOAT_EQ(g_Follows[0].m_fMargin, 20.0f);
    ASSERT_GT(shots.size(), 10u);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 0.3f - 0.005f);
        EXPECT_LE(shots[i] - shots[i - 1], 0.6f + 0.015f);
    }
}

}  // namespace
