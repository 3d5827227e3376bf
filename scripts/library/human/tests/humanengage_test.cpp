// The engagement by the target's distance (punch within 100, no retreat from 250 on, closing in
// only beyond the engage distance), one backup answer per 3 s, the side steps, and a save in the
// middle of the firing loop.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"

#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;
using kvntest::g_BfDriver;

KVN_BEHAVE_NOTE(EngageAim, 2)
KVN_BEHAVE_NOTE(EngageShoot, 1)
KVN_BEHAVE_NOTE(EngageTurn, 1)
KVN_BEHAVE_NOTE(EngageRetreat, 0)
KVN_BEHAVE_NOTE(EngageCloseIn, 0)
KVN_BEHAVE_NOTE(EngageAnim, 1)
KVN_BEHAVE_NOTE(EngageMood, 0)

float EngageTestStep(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnimIfArgs, 0);
    kvntest::BehaveNoteLine("EngageStep " + std::to_string(self->m_Locals.m_lMode));
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

class HumanEngage : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        Replace(Slot(HmAimWeaponAtObject::kIndex), &BehaveNote_EngageAim);
        Replace(Slot(HmAimAtTargetOrPosition::kIndex), &BehaveNote_EngageShoot);
        Replace(&Hm().m_TurnToFaceObject, &BehaveNote_EngageTurn);
        Replace(&Hm().m_DrawWeapon, &BehaveNote_EngageAnim);
        Replace(&Hm().m_RetreatFromTarget, &BehaveNote_EngageRetreat);
        Replace(&Hm().m_RepositionAndFireState_F162, &BehaveNote_EngageCloseIn);
        Replace(&Hm().m_PlayAnimationIfAllowed, &EngageTestStep);
        Replace(Slot(BfPlayIdleAnimationSegment::kIndex), &BehaveNote_EngageAnim);
        Replace(Slot(BfPlayScriptUbAnimationAndWait::kIndex), &BehaveNote_EngageAnim);
        Replace(Slot(HmSetRandomAngryMood::kIndex), &BehaveNote_EngageMood);
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        m_pWorld->Word("Ztk3Actor__Isobjectvisible", 0);
        m_pWorld->Word("Zactor__Isdead", 0);
        m_pWorld->Word("Silevelcontrol__Isteskerinsidepathfinder", 0);
        m_fSaved = HumanInUse()->m_Statics.savedLastBackupResponseTime;
        m_rTesker = PcStatics().m_rTesker;
    }
    void TearDown() override
    {
        HumanInUse()->m_Statics.savedLastBackupResponseTime = m_fSaved;
        HumanInUse()->m_Statics.savedBackupRequested = 0;
        PcStatics().m_rTesker = m_rTesker;
        BehaveBench::TearDown();
    }
    ZScriptC* Fighter(const char* name)
    {
        ZScriptC* s = NewDrivenGuard(name);
        BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
        PcVars(Root(s))->m_lPerceptionFlags |= kPcArmed | kPcSuspectInSight;
        PcVars(Root(s))->m_rFightTarget = 77;
        PcVars(Root(s))->m_lPathStatus = 0;
        HVars(s)->m_nRadioChannel = 2;
        HVars(s)->m_fEngageDistance = 1000.0f;
        return s;
    }
    void ChangeTo(ZScriptC* s, _STATECONTROLLER* state)
    {
        g_BfDriver.m_pCall = nullptr;
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), state);
        Root(s)->m_nFlags = flags;
        s->SchedUpdate();
    }
    float m_fNow = 100.0f;
    float m_fSaved = 0.0f;
    uint32_t m_rTesker = 0;
};

TEST_F(HumanEngage, TheDistanceDecidesPunchRetreatCloseInOrFire)
{
    ZScriptC* s = Fighter("Fighter");
    const std::string lock = "Zlink__Lockfacing(" + G(s) + ", 77)";
    // The punch (lower, turn, punch, 1 s, aim again), then the aim, the step back and the facing.
    const std::vector<std::string> punch = {"EngageAim 0 0",  "EngageTurn 1",  "Ztk3Actor__Punch(" + G(s) + ")",
                                            "EngageAim 0 77", "EngageAim 0 77", "EngageRetreat",
                                            lock};
    const std::vector<std::string> burst = {"EngageTurn 1", "EngageShoot 2"};
    struct SCase {
        float m_fDistance;
        std::vector<std::string> m_Head, m_Pass;  // once, then three or six times
        int m_iPasses;
    };
    const SCase cases[] = {
        {90.0f, {}, punch, 3},
        {100.0f, {}, punch, 3},
        {101.0f, {"EngageAim 0 77", "EngageRetreat", lock}, burst, 3},
        {250.0f, {"EngageAim 0 77", lock}, burst, 3},
        {999.0f, {"EngageAim 0 77", lock}, burst, 3},
        // At the engage distance the loop goes back to the distance check; beyond it, closes in.
        {1000.0f, {}, {"EngageAim 0 77", lock}, 6},
        {1001.0f, {}, {"EngageAim 0 77", "EngageCloseIn", lock}, 6},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fDistance);
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
        m_pWorld->Float("Zgeom__Getdistancetoobject", c.m_fDistance);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_EngageTargetState));
        for (int n = 0; n < 6; ++n)
            s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
        std::vector<std::string> want = {"EngageTurn 1", "EngageAnim 1"};
        want.insert(want.end(), c.m_Head.begin(), c.m_Head.end());
        for (int n = 0; n < c.m_iPasses; ++n)
            want.insert(want.end(), c.m_Pass.begin(), c.m_Pass.end());
        EXPECT_EQ(Rows({"EngageAim", "EngageTurn", "EngageAnim", "Ztk3Actor__Punch", "EngageRetreat", "EngageCloseIn",
                        "EngageShoot", "Zlink__Lockfacing"}),
                  want);
    }
    // A dead target ends the engagement: the character stands down.
    m_pWorld->Word("Zactor__Isdead", 1);
    s->SchedUpdate();
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_StandDownState));
}

TEST_F(HumanEngage, OneBackupAnswerPerThreeSecondsTheLaterRequestWaits)
{
    ZScriptC* s = Fighter("Answerer");
    m_pWorld->Word("Zgeom__Isinview", 1);
    SHumanStatics& st = HumanInUse()->m_Statics;
    st.savedLastBackupResponseTime = -100.0f;
    const std::string answer = "Ztk3Actor__Playactorspeech(" + G(s) + ", 71, 0)";
    struct SCase {
        float m_fAt;
        bool m_bAsk;  // a request comes before this call
        bool m_bAnswered;
    };
    for (const SCase& c : std::vector<SCase>{{100.0f, true, true},
                                             {102.0f, true, false},
                                             {102.9f, false, false},
                                             {103.5f, false, true},
                                             {104.0f, false, false}}) {
        SCOPED_TRACE(c.m_fAt);
        m_fNow = c.m_fAt;
        if (c.m_bAsk)
            st.savedBackupRequested = 1;
        m_pWorld->m_Trace.clear();
        Flags(s) |= kHmIsAiming;
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_RepositionAndFireState_F161, SHmBackupArgs{}));
        EXPECT_EQ(Rows({"Ztk3Actor__Playactorspeech"}).size(), c.m_bAnswered ? 1u : 0u);
        // The weapon lowered for the radio is raised at the target again.
        if (c.m_bAnswered)
            EXPECT_EQ(Rows({"EngageAim"}), (std::vector<std::string>{"EngageAim 0 0", "EngageAim 0 77"}));
        EXPECT_EQ(st.savedBackupRequested != 0, !c.m_bAnswered && (c.m_bAsk || c.m_fAt < 103.0f));
    }
}

TEST_F(HumanEngage, SideStepsSwitchFullBodyShootingOnAndOffEvenWithoutAStep)
{
    ZScriptC* s = Fighter("Stepper");
    const std::string g = G(s);
    for (int32_t direction : {0, 1, 2}) {
        SCOPED_TRACE(direction);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_SideStep, SHmSideStepArgs{direction, 9}));
        std::vector<std::string> want = {"Zactor__Setshootintogroundinfullbody(" + g + ", 1)"};
        if (direction != 2)
            want.push_back(direction == 1 ? "EngageStep 32769" : "EngageStep 1");
        want.push_back("Zactor__Setshootintogroundinfullbody(" + g + ", 0)");
        EXPECT_EQ(Rows({"Zactor__Setshootintogroundinfullbody", "EngageStep"}), want);
        EXPECT_EQ(Result<SHmSideStepArgs>().m_lResult, direction == 2 ? 0u : 1u);
    }
}

// A shot of the player asks for a side step away from it; the fight controller's new position
// sends the character there, firing on the way, and back into the engagement.
TEST_F(HumanEngage, FireFromThePlayerStepsAsideAndANewPositionIsRunTo)
{
    ZScriptC* s = Fighter("Moved");
    Replace(&Bf().m_RunToPositionWithFollowUp, &BehaveNote_EngageRetreat);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 500.0f);
    ChangeTo(s, St(kHm_EngageTargetState));
    for (int n = 0; n < 4; ++n)
        s->SchedUpdate();
    // The message as the engine sends it (eight-byte side and refs, then start and direction).
    struct SFire {
        uint64_t m_lSide;
        uint64_t m_rShooter;
        uint64_t m_rWeapon;
        float m_afRest[6];
    };
    for (uint8_t side : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(int{side});
        m_pWorld->m_Trace.clear();
        SFire fire{side, PcStatics().m_rTesker, 0, {}};
        s->Command(kScriptMsg_tk3underfire, &fire);
        for (int n = 0; n < 4; ++n)
            s->SchedUpdate();
        EXPECT_EQ(Rows({"EngageStep"}), std::vector<std::string>{side ? "EngageStep 32769" : "EngageStep 1"});
    }
    // Fire from someone else asks for nothing.
    m_pWorld->m_Trace.clear();
    SFire other{1, 4242, 0, {}};
    s->Command(kScriptMsg_tk3underfire, &other);
    for (int n = 0; n < 4; ++n)
        s->SchedUpdate();
    EXPECT_TRUE(Rows({"EngageStep"}).empty());

    m_pWorld->m_Trace.clear();
    float to[3] = {300.0f, 0.0f, 40.0f};
    s->Command(kScriptMsg_fightcontroller_changeposition, to);
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    EXPECT_EQ(Rows({"EngageRetreat"}).size(), 1u);
    EXPECT_FLOAT_EQ(HmAttackVars(Root(s))->m_afRepositionTarget[0], 300.0f);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
}

// A run that goes on until a state change ends it.
float EngageTestEndlessRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END();
}

KVN_BEHAVE_NOTE(EngageHunt, 0)

// The player slipping out of sight inside the navigation area marks the target lost (only with
// the widened vision and the last sighting's bit 18); while it is lost the lost-sight perception
// is dropped and the firing loop itself lets the target go and hunts. A repositioning run drops
// that perception too and runs on.
TEST_F(HumanEngage, APlayerLostInsideTheNavigationAreaIsHuntedByTheLoopNotTheMessage)
{
    ZScriptC* s = Fighter("Lost");
    constexpr uint32_t tesker = 4100;
    PcStatics().m_rTesker = tesker;
    PcVars(Root(s))->m_rFightTarget = tesker;
    Replace(Slot(HmStartHuntingTarget::kIndex), &BehaveNote_EngageHunt);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 500.0f);
    ChangeTo(s, St(kHm_EngageTargetState));
    for (int n = 0; n < 4; ++n)
        s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
    uint32_t& engage = HmAttackVars(Root(s))->m_lEngageFlags;
    uint32_t& sighting = PcVars(Root(s))->m_lLastTeskerFlags;
    constexpr uint32_t kAlert = 1u << 2, kLost = 1u << 3;
    struct SCase {
        uint32_t m_rWho;
        bool m_bAlert, m_bBit18, m_bInside, m_bLost;
    };
    const SCase cases[] = {
        {tesker, true, true, true, true},  {tesker, false, true, true, false}, {tesker, true, false, true, false},
        {tesker, true, true, false, false}, {4242, true, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_rWho << c.m_bAlert << c.m_bBit18 << c.m_bInside);
        engage = c.m_bAlert ? kAlert : 0u;
        sighting = c.m_bBit18 ? 1u << 18 : 0u;
        m_pWorld->Word("Silevelcontrol__Isteskerinsidepathfinder", c.m_bInside ? 1 : 0);
        uint32_t gone[3] = {c.m_rWho, 0, 0};
        s->Command(kScriptMsg_objectnotvisible, gone);
        EXPECT_EQ((engage & kLost) != 0, c.m_bLost);
    }

    // Lost: the perception is dropped, the loop's own check hunts.
    engage = kAlert | kLost;
    sighting = 1u << 18;
    PcVars(Root(s))->m_lPerceptionFlags |= kPcSuspectInSight;
    m_pWorld->m_Trace.clear();
    PerceptionRecord lostSight{};
    lostSight.m_lKind = 16;
    s->Command(kScriptMsg_perception, &lostSight);
    EXPECT_TRUE(PcVars(Root(s))->m_lPerceptionFlags & kPcSuspectInSight);
    EXPECT_TRUE(Rows({"EngageAim", "EngageHunt"}).empty());
    m_pWorld->Word("Silevelcontrol__Isteskerinsidepathfinder", 1);
    for (int n = 0; n < 10 && Rows({"EngageHunt"}).empty(); ++n)
        s->SchedUpdate();
    EXPECT_EQ(Rows({"EngageAim", "Zlink__Lockfacing", "EngageHunt"}),
              (std::vector<std::string>{"EngageAim 0 0", "Zlink__Lockfacing(" + G(s) + ", 0)", "EngageHunt"}));
    EXPECT_FALSE(PcVars(Root(s))->m_lPerceptionFlags & kPcSuspectInSight);

    // Repositioning: the perception does not break off the run.
    m_pWorld->Word("Silevelcontrol__Isteskerinsidepathfinder", 0);
    Replace(&Bf().m_RunToPositionWithFollowUp, &EngageTestEndlessRun);
    float to[3] = {300.0f, 0.0f, 40.0f};
    s->Command(kScriptMsg_fightcontroller_changeposition, to);
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_RepositionAndFireState));
    engage = 0;
    PcVars(Root(s))->m_lPerceptionFlags |= kPcSuspectInSight;
    m_pWorld->m_Trace.clear();
    s->Command(kScriptMsg_perception, &lostSight);
    s->SchedUpdate();
    EXPECT_TRUE(PcVars(Root(s))->m_lPerceptionFlags & kPcSuspectInSight);
    EXPECT_TRUE(Rows({"EngageAim", "Zlink__Lockfacing", "EngageHunt"}).empty());
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_RepositionAndFireState));
}

}  // namespace

namespace {

class SEngageSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SEngageSource final : public IScriptSaveSource {
public:
    explicit SEngageSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override
    {
        if (size > m_rBytes.size() - m_lAt)
            return false;
        std::memcpy(data, m_rBytes.data() + m_lAt, size);
        m_lAt += size;
        return true;
    }
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

// Saved in the middle of its firing loop, the fighter restores, saves again byte for byte and
// goes on for 300 frames as it would have without the save.
TEST_F(HumanEngage, ASaveMidEngagementRestoresAndGoesOnAsBefore)
{
    ZScriptC* s = Fighter("Saved");
    m_pWorld->Float("Zgeom__Getdistancetoobject", 500.0f);
    ChangeTo(s, St(kHm_EngageTargetState));
    for (int n = 0; n < 10; ++n)
        s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
    auto save = [&] {
        SEngageSink sink;
        s->PreSaveGame();
        ScriptSaveWrite(*s, sink);
        return sink.m_Bytes;
    };
    // What the fighter does: the load's own lines (the states it re-enters) are left out.
    const std::string entered = G(s) + " enter ";
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        for (int n = 0; n < 300; ++n)
            s->SchedUpdate();
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.rfind(entered, 0) != 0)
                out.push_back(l);
        }
        return out;
    };
    const std::string saved = save();
    const std::vector<std::string> unsaved = run();
    EXPECT_FALSE(Rows({"EngageShoot"}).empty());
    {
        SEngageSource source(saved);
        ASSERT_TRUE(ScriptLoadTable(source));
        ASSERT_TRUE(ScriptLoadThreads(*s, source));
        ScriptLoadForget();
        EXPECT_EQ(source.m_lAt, saved.size());
    }
    EXPECT_TRUE(save() == saved) << "the restored fighter saves as it was saved";
    EXPECT_EQ(run(), unsaved);
}

}  // namespace
