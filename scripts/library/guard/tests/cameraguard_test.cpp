// The camera guard: its start and property bytes, the watch over the cameras' messages (sightings
// handed to the classification, camera perceptions and shut-downs reported to itself or on the
// camera's channel, the records checked against a struct oracle), the radio reports it leaves to
// the others, the idle-state change and the seat hooks.
#include "scripts/library/guard/cameraguard.h"
#include "scripts/library/guard/tests/guardtestsupport.h"
#include "scripts/library/human/humaneveryday.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>

namespace {

struct SCgtProps {
    uint32_t m_rChairWaypoint = 0;
    uint32_t m_rStandWaypoint = 0;
    uint32_t m_rFacing = 0;
    uint8_t m_nSitPlain = 0;
    uint8_t m_nReportToSelf = 0;
    uint32_t m_rChair = 0;
};

std::vector<uint8_t> CgtHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

class Cameraguard : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < kCgStates; ++i)
            m_pWorld->NameState(&Module().m_pLibrary->m_Cameraguard.m_aStates[i].m_State, CgStateName(i));
        m_pWorld->Word("Zgeom__Getcontroller", 600);
        m_pWorld->Word("Ztk3Securitycamera__Getradiochannel", 7);
        m_pWorld->Vec3("Ztk3Securitycamera__Getfootpoint", 12.5f, -3.25f, 400.0f);
        m_pWorld->Float("Engine__Gettime", 81.5f);
        m_pWorld->Function("Actorcommunication__Sendradiomessage", [this](ScriptCall* c) {
            m_aRadio.push_back({static_cast<int32_t>(c->m_aWords[1]), static_cast<uint32_t>(c->m_aWords[2]), {}});
            if (c->m_apPayloads[2])
                std::memcpy(m_aRadio.back().m_aBytes, c->m_apPayloads[2], 40);
        });
        Note(&Bf().m_WalkToWaypoint, "walkwaypoint", 0.0f, 2);
        Note(&Hm().m_PlayStandAnimationByTension, "stand", 1.0f);
    }
    SCameraguardRecords& Cg() const { return Module().m_pLibrary->m_Cameraguard; }
    ZScriptC* NewCameraguard(const char* geomName, const SCgtProps& p, int settle = 2)
    {
        std::vector<uint8_t> b = PropsBytes(kvntest::SCvProps{});
        auto word = [&b](uint32_t w) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        };
        for (uint32_t w : {500u, 1u, static_cast<uint32_t>(-1), 0u})
            word(w);
        b.push_back(0);
        b.push_back(0);
        for (uint32_t w : {p.m_rChairWaypoint, p.m_rStandWaypoint, p.m_rFacing})
            word(w);
        b.push_back(p.m_nSitPlain);
        b.push_back(p.m_nReportToSelf);
        word(p.m_rChair);
        return NewCharacter("alllevels_cameraguard", &Cg().m_Class, geomName, b, settle);
    }
    static SCameraguardVars* CVs(ZScriptC* s) { return CgVars(Root(s)); }
    // One line of the oracle for each input line.
    static std::vector<std::string> Oracle(const std::string& input)
    {
        kvntest::SProcessOptions o;
        o.input = input;
        kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("cameraguard_reports.py")}, o);
        EXPECT_EQ(py.exitCode, 0) << py.err;
        std::vector<std::string> out;
        std::istringstream lines(py.out);
        for (std::string l; std::getline(lines, l);)
            out.push_back(l);
        return out;
    }
    struct SRadio {
        int32_t m_iChannel;
        uint32_t m_lId;
        uint8_t m_aBytes[40];
    };
    std::vector<SRadio> m_aRadio;
};

// The sit-downs' answer: a seat found or not (the plain one says so; the one with animations
// sets the stand-up time when it found one).
bool g_bCgtSeatFound = false;
float CgtPlainSitDown(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSitDownArgs, 0);
    self->m_Locals.m_lResult = g_bCgtSeatFound;
    KVN_RETURN();
    KVN_END();
}
float CgtSitDownWithAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSitWithAnimsArgs, 0);
    if (g_bCgtSeatFound)
        HmVars(ctx)->m_nStandUpTime = -1;
    KVN_RETURN();
    KVN_END();
}

// The 18 property bytes after the guard's, the animations resolved, the seat state as the idle
// state; without a chair the post is taken and watched from MonitorCameraState.
TEST_F(Cameraguard, StartsAtTheMonitorsOrItsStandingPost)
{
    static_assert(sizeof(SCameraguardVars) - sizeof(SGuardVars) == 40);
    m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
        const std::string name = reinterpret_cast<const char*>(c->m_aWords[1]);
        c->m_lWordResult = name == "/Sit/GetUpFront" ? 11 : name == "/Sit/SitDownFront" ? 12
                           : name == "/Sit/SitRelaxed" ? 13 : name == "/Movement/Ambient/Stand_Alert" ? 14
                           : name == "/Movement/Ambient/Stand_Tense" ? 15 : 0;
    });
    ZScriptC* g = NewCameraguard("Post", {0, 0x0201, 0x0302, 1, 1, 0x0403}, 4);
    const SCameraguardVars* v = CVs(g);
    EXPECT_EQ(v->m_rStandWaypoint, 0x0201u);
    EXPECT_EQ(v->m_rStandFacingTarget, 0x0302u);
    EXPECT_EQ(v->m_rChair, 0x0403u);
    EXPECT_EQ(v->m_lCameraGuardFlags & (kCgSitWithoutWalkAnimations | kCgReportToSelf),
              kCgSitWithoutWalkAnimations | kCgReportToSelf);
    EXPECT_EQ((std::vector<int16_t>{v->m_nGetUpAnim, v->m_nSitDownAnim, v->m_nSeatedAnim, v->m_nAlertStandAnim,
                                    v->m_nTenseStandAnim}),
              (std::vector<int16_t>{11, 12, 13, 14, 15}));
    // The stand waypoint without alignment, lined up with the facing target, then the watch.
    EXPECT_EQ(Rows({"walkwaypoint"}), (std::vector<std::string>{"walkwaypoint " + std::to_string(0x0201) + " 0"}));
    EXPECT_EQ(Current(g), &Cg().m_aStates[kCg_MonitorCameraState].m_State);
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, &Cg().m_aStates[kCg_MonitorCameraState].m_State);
    EXPECT_EQ(v->m_lCameraGuardFlags & (kCgAtPost | kCgMonitoring), kCgAtPost | kCgMonitoring);
    const size_t stands = Rows({"stand"}).size();
    Frames(g, 4);
    EXPECT_GT(Rows({"stand"}).size(), stands);
    // In any of the guard's states the class's own table answers (its slots 144-146 and 204).
    for (int i = 0; i < kGdStates; ++i)
        EXPECT_EQ(ScriptFunctionTableFor(Root(g), GdState(static_cast<EGuardState>(i))), Cg().m_apFunctions) << i;
    // Getting up (slot 146) ends the watch; sitting down (slot 145) starts it.
    SHmAnyArgs none{};
    PcCallSlot<CgOnStandUp>(Root(g), none);
    EXPECT_EQ(v->m_lCameraGuardFlags & (kCgAtPost | kCgMonitoring | kCgSeatedAtMonitors), 0u);
    PcCallSlot<CgDisableUpperBodyHoldAnimations>(Root(g), none);
    EXPECT_EQ(v->m_lCameraGuardFlags & (kCgAtPost | kCgMonitoring | kCgSeatedAtMonitors),
              kCgAtPost | kCgMonitoring | kCgSeatedAtMonitors);
}

// With a chair: the walk to the chair waypoint aligned, then the plain sit-down or the one with
// animations at the chair; a seat found leaves the sitting to the human's states (the run tries
// again a frame later while it still runs), none found sends the guard to watch standing.
TEST_F(Cameraguard, AtTheChairItSitsDownOrWatchesStandingWithoutASeat)
{
    Replace(&Hm().m_aSlots[HmSitDown::kIndex - kHmFirstOwnSlot], &CgtPlainSitDown);
    Replace(&HumanEverydayInUse()->m_SitDownWithAnimations, &CgtSitDownWithAnimations);
    int n = 0;
    for (uint8_t plain : {0, 1}) {
        for (bool found : {false, true}) {
            SCOPED_TRACE(testing::Message() << "plain " << int(plain) << " found " << found);
            g_bCgtSeatFound = found;
            const size_t from = m_pWorld->m_Trace.size();
            ZScriptC* g = NewCameraguard(("Chair" + std::to_string(n++)).c_str(), {0x0501, 0x0201, 0, plain, 0, 0x0502}, 6);
            const std::vector<std::string> walks = Rows({"walkwaypoint"}, from);
            ASSERT_FALSE(walks.empty());
            EXPECT_EQ(walks[0], "walkwaypoint " + std::to_string(0x0501) + " 1");
            EXPECT_EQ(Current(g), found ? &Cg().m_aStates[kCg_SitDownState].m_State
                                        : &Cg().m_aStates[kCg_MonitorCameraState].m_State);
            EXPECT_EQ(walks.size() > 1, found);
        }
    }
    g_bCgtSeatFound = false;
}

// cameraperception and securitycamera_deactivate: ignored while alerted or not watching and below
// level 2; passed on as the oracle packs them, to itself or on the camera's channel 7.
TEST_F(Cameraguard, CameraPerceptionsAndShutDownsBecomeTheOraclesRecords)
{
    const uint32_t player = 98, other = 77, camera = 4321;
    struct SCase {
        uint8_t m_nSelf;
        bool m_bMonitoring;
        uint32_t m_lStored, m_lLevel, m_rObject;
    };
    std::vector<SCase> cases;
    for (uint8_t self : {0, 1})
        for (uint32_t level = 1; level <= 4; ++level)
            for (uint32_t object : {player, other})
                cases.push_back({self, true, 0, level, object});
    cases.push_back({0, true, 1, 4, player});
    cases.push_back({1, true, 2, 3, other});
    cases.push_back({0, false, 0, 4, player});
    std::string input;
    for (const SCase& k : cases)
        input += "sight " + std::to_string(camera) + " 10.5 -2 300.25 " + std::to_string(k.m_rObject) + " " +
                 std::to_string(k.m_lLevel) + " 5 66.75 " + std::to_string(player) + "\n";
    input += "broken " + std::to_string(camera) + " 12.5 -3.25 400 81.5\n";
    const std::vector<std::string> oracle = Oracle(input);
    ASSERT_EQ(oracle.size(), cases.size() + 1);

    ZScriptC* guards[2] = {NewCameraguard("Watcher", {0, 0x0201, 0, 0, 0, 0}, 4),
                           NewCameraguard("SelfWatcher", {0, 0x0202, 0, 0, 1, 0}, 4)};
    PerceptionconverterInUse()->m_Statics.m_rTesker = player;
    for (size_t i = 0; i <= cases.size(); ++i) {
        const bool broken = i == cases.size();
        const SCase k = broken ? SCase{0, true, 0, 3, camera} : cases[i];
        for (int round = 0; round < (broken ? 2 : 1); ++round) {
            const uint8_t self = broken ? static_cast<uint8_t>(round) : k.m_nSelf;
            SCOPED_TRACE(testing::Message() << "case " << i << " self " << int(self));
            ZScriptC* g = guards[self];
            uint32_t& flags = CVs(g)->m_lCameraGuardFlags;
            flags = k.m_bMonitoring ? (flags | kCgMonitoring) : (flags & ~kCgMonitoring);
            Stored(g).m_lLevel = k.m_lStored;
            m_aRadio.clear();
            const size_t from = m_pWorld->m_Trace.size();
            std::istringstream line(oracle[i]);
            std::string payloadHex, recordHex;
            line >> payloadHex >> recordHex;
            if (broken) {
                recordHex = payloadHex;
                uint64_t wide = camera;  // the engine's form: an 8-byte REF
                g->Command(kScriptMsg_securitycamera_deactivate, &wide);
            } else {
                std::vector<uint8_t> payload = CgtHex(payloadHex);
                ASSERT_EQ(payload.size(), 44u);
                g->Command(kScriptMsg_cameraperception, payload.data());
            }
            const bool passes = k.m_bMonitoring && k.m_lStored == 0 && recordHex != "-";
            const std::vector<uint8_t> want = passes ? CgtHex(recordHex) : std::vector<uint8_t>{};
            const auto sent = Rows({"send SendCommand " + std::to_string(kScriptMsg_perception)}, from);
            if (!passes) {
                EXPECT_TRUE(m_aRadio.empty());
                EXPECT_TRUE(sent.empty());
            } else if (self) {
                EXPECT_TRUE(m_aRadio.empty());
                EXPECT_EQ(sent, (std::vector<std::string>{Sent(kScriptMsg_perception, Geom(g), want.data(), 40)}));
            } else {
                EXPECT_TRUE(sent.empty());
                ASSERT_EQ(m_aRadio.size(), 1u);
                EXPECT_EQ(m_aRadio[0].m_iChannel, 7);
                EXPECT_EQ(m_aRadio[0].m_lId, kScriptMsg_perception);
                EXPECT_EQ(std::vector<uint8_t>(m_aRadio[0].m_aBytes, m_aRadio[0].m_aBytes + 40), want);
            }
            if (broken)
                EXPECT_EQ(PcVars(Root(g))->m_pIdleState, &Cg().m_aStates[kCg_SitDownState].m_State);
        }
    }
    PerceptionconverterInUse()->m_Statics.m_rTesker = 0;
}

// Sightings reach the classification with the camera as perceiver and the two values unread,
// only while watching; a camera going on or losing sight does nothing; radio and body reports
// reach a guard that reports to itself and nobody else.
TEST_F(Cameraguard, SightingsAndReportsPassOnlyWhereTheyBelong)
{
    const uint32_t player = 98;
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 0);
    ZScriptC* g = NewCameraguard("Sighter", {0, 0x0201, 0, 0, 0, 0}, 4);
    PerceptionconverterInUse()->m_Statics.m_rTesker = player;
    SPerceptionconverterVars* pc = PcVars(Root(g));
    struct SCase {
        unsigned short m_nId;
        uint32_t m_lStored;
        bool m_bClassified;
    };
    const SCase cases[] = {{kScriptMsg_securitycamera_objectvisible, 0, true},
                           {kScriptMsg_securitycamera_objectvisibleupdate, 0, true},
                           {kScriptMsg_securitycamera_objectvisible, 2, false},
                           {kScriptMsg_securitycamera_objectnotvisible, 0, false},
                           {kScriptMsg_securitycamera_activate, 0, false}};
    uint32_t word = 0x1000;
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.m_nId);
        Stored(g).m_lLevel = k.m_lStored;
        pc->m_lLastTeskerFlags = pc->m_lLastTeskerFlags2 = 0;
        // The engine's form: two 8-byte REFs, then the camera's two values.
        struct {
            uint64_t m_rCamera, m_rSeen;
            uint32_t m_lFirst, m_lSecond;
        } payload = {4321, player, ++word, word + 0x100};
        const size_t from = m_pWorld->m_Trace.size();
        g->Command(k.m_nId, &payload);
        EXPECT_EQ(pc->m_lLastTeskerFlags, k.m_bClassified ? payload.m_lFirst : 0u);
        EXPECT_EQ(pc->m_lLastTeskerFlags2, k.m_bClassified ? payload.m_lSecond : 0u);
        if (!k.m_bClassified)
            EXPECT_TRUE(Rows({"Silevelcontrol__Getcurrentteskersuit"}, from).empty());
    }
    Stored(g).m_lLevel = 0;

    // A camera going off is reported only while watching: alerted, or away from the monitors,
    // the guard asks for no foot point and reports nothing.
    for (const auto& [stored, monitoring] : {std::pair<uint32_t, bool>{1, true}, {3, true}, {0, false}}) {
        SCOPED_TRACE(testing::Message() << "deactivate, stored " << stored << " monitoring " << monitoring);
        uint32_t& flags = CVs(g)->m_lCameraGuardFlags;
        flags = monitoring ? (flags | kCgMonitoring) : (flags & ~kCgMonitoring);
        Stored(g).m_lLevel = stored;
        m_aRadio.clear();
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t camera = 4321;  // the engine's form: an 8-byte REF
        g->Command(kScriptMsg_securitycamera_deactivate, &camera);
        EXPECT_TRUE(Rows({"Ztk3Securitycamera__Getfootpoint"}, from).empty());
        EXPECT_TRUE(Rows({"send SendCommand " + std::to_string(kScriptMsg_perception)}, from).empty());
        EXPECT_TRUE(m_aRadio.empty());
    }
    CVs(g)->m_lCameraGuardFlags |= kCgMonitoring;
    Stored(g).m_lLevel = 0;

    // A radio report and a reported body at level 3 reach the guard's own handling only when the
    // guard reports to itself; any other perception always does.
    for (uint8_t self : {0, 1}) {
        for (uint32_t kind : {static_cast<uint32_t>(RadioReport), static_cast<uint32_t>(DeadBodyReported),
                              static_cast<uint32_t>(HeardShot)}) {
            SCOPED_TRACE(testing::Message() << int(self) << " kind " << kind);
            // (a perception that passes takes the guard away from the monitors: a fresh one each)
            ZScriptC* g = NewCameraguard(("Reporter" + std::to_string(self) + "_" + std::to_string(kind)).c_str(),
                                         {0, 0x0201, 0, 0, self, 0}, 4);
            Stored(g) = {};
            PerceptionRecord r = Rec(kind, 3, 77, ReasonNone);
            r.m_fTime = 1.0f;
            const size_t from = m_pWorld->m_Trace.size();
            g->Command(kScriptMsg_perception, &r);
            const bool passes = self || kind == HeardShot;
            EXPECT_EQ(Rows({"Ztk3Actor__Gettension"}, from).size(), passes ? 1u : 0u);
        }
    }
    PerceptionconverterInUse()->m_Statics.m_rTesker = 0;
}

// ChangeIdleState in the old idle state starts the new one; busy with anything else, it only
// records it.
TEST_F(Cameraguard, ChangeIdleStateStartsTheNewIdleOnlyFromTheOld)
{
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        ZScriptC* g = NewCameraguard(busy ? "Busy" : "Idle", {0, 0x0201, 0, 0, 0, 0}, 4);
        _STATECONTROLLER* monitor = &Cg().m_aStates[kCg_MonitorCameraState].m_State;
        _STATECONTROLLER* sit = &Cg().m_aStates[kCg_SitDownState].m_State;
        ASSERT_EQ(Current(g), monitor);
        if (busy) {
            HandlerChangeState(g, &Bf().m_DragAmbient.m_State);
            Frames(g, 1);
            ASSERT_EQ(Current(g), &Bf().m_DragAmbient.m_State);
            PcVars(Root(g))->m_pIdleState = monitor;
        }
        const size_t from = m_pWorld->m_Trace.size();
        KvHandlerArgs<SCgIdleArgs> call(KvFunctionOf<SCgIdleArgs>{&Cg().m_ChangeIdleState});
        call->m_pState = sit;
        call.Queue(Root(g));
        Frames(g, 2);
        const bool entered = std::any_of(m_pWorld->m_Trace.begin() + static_cast<long>(from), m_pWorld->m_Trace.end(),
                                         [](const std::string& l) { return l.find("enter SitDownState") != std::string::npos; });
        EXPECT_EQ(entered, !busy);
        if (busy) {
            EXPECT_EQ(PcVars(Root(g))->m_pIdleState, sit);
            EXPECT_EQ(Current(g), &Bf().m_DragAmbient.m_State);
        }
    }
}

// A saved game with one guard watching at its post and one on its way to its chair: variables,
// states and the walk restore, save again byte for byte and run on as the two did unsaved.
TEST_F(Cameraguard, AGuardWatchingAndOneOnItsWayToTheChairRestoreSaveAgainAndRunOn)
{
    Note(&Bf().m_WalkToWaypoint, "walkwaypoint", 1.0f, 2);
    ZScriptC* watcher = NewCameraguard("SavedWatcher", {0, 0x0201, 0, 0, 1, 0}, 6);
    ZScriptC* walker = NewCameraguard("SavedWalker", {0x0301, 0, 0, 0, 0, 0x0302}, 0);
    for (int i = 0; i < 40 && Current(walker) != &Cg().m_aStates[kCg_SitDownState].m_State; ++i)
        Frames(walker, 1);
    const std::vector<ZScriptC*> guards = {watcher, walker};
    ASSERT_EQ(Current(watcher), &Cg().m_aStates[kCg_MonitorCameraState].m_State);
    ASSERT_EQ(Current(walker), &Cg().m_aStates[kCg_SitDownState].m_State);
    std::vector<SCameraguardVars> before;
    for (ZScriptC* g : guards)
        before.push_back(*CVs(g));
    const std::string saved = kvntest::ScriptSaveBytes(guards);
    // The script-save fuzz target's seed of the camera guards' road (its first byte 13).
    kvntest::WriteScriptSaveSeed("cameraguards_watching", '\15', saved);
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        const size_t trace = m_pWorld->m_Trace.size();
        for (int n = 0; n < 20; ++n) {
            m_fNow += 0.1f;
            for (ZScriptC* g : guards)
                g->SchedUpdate();
        }
        return NativeLines(trace);
    };
    const std::vector<std::string> unsaved = run();
    ASSERT_FALSE(unsaved.empty());
    _STATECONTROLLER* const after[2] = {Current(watcher), Current(walker)};
    // The game goes on before the load.
    CVs(watcher)->m_lCameraGuardFlags = 0;
    PcVars(Root(walker))->m_pIdleState = nullptr;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, guards));
    for (size_t i = 0; i < guards.size(); ++i)
        EXPECT_EQ(std::memcmp(CVs(guards[i]), &before[i], sizeof before[i]), 0) << i;
    EXPECT_EQ(Current(watcher), &Cg().m_aStates[kCg_MonitorCameraState].m_State);
    EXPECT_EQ(Current(walker), &Cg().m_aStates[kCg_SitDownState].m_State);
    EXPECT_TRUE(kvntest::ScriptSaveBytes(guards) == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(watcher), after[0]);
    EXPECT_EQ(Current(walker), after[1]);
}

}  // namespace
