// The fight from cover: without a cover list one shot and the open; four volleys in a row that
// fire nothing send a kneeling shooter to a new cover, while a standing one goes down to wait;
// a cover that cannot be reached is given up after three path errors.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humanstatelist.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::BehaveBench;
using kvntest::g_BfDriver;

KVN_BEHAVE_NOTE(CoverFightAim, 2)
KVN_BEHAVE_NOTE(CoverFightShoot, 1)
KVN_BEHAVE_NOTE(CoverFightRun, 1)
KVN_BEHAVE_NOTE(CoverFightMood, 0)

// A step of the cover walk: noted with its mode, its goal and its frames, and a frame long.
bool g_bCoverFightStepping = false;
float CoverFightStep(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, 0);
    kvntest::BehaveNoteLine("step " + std::to_string(self->m_Locals.m_lMode) + " to " +
                            std::to_string(static_cast<int>(self->m_Locals.m_afPosition[0])) + " over " +
                            std::to_string(static_cast<int>(self->m_Locals.m_fArrival)));
    g_bCoverFightStepping = true;
    KVN_SLEEP(kBfWaitFrame);
    g_bCoverFightStepping = false;
    KVN_RETURN();
    KVN_END();
}

class HumanCoverFight : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        Replace(Slot(HmAimWeaponAtObject::kIndex), &BehaveNote_CoverFightAim);
        Replace(Slot(HmAimAtTargetOrPosition::kIndex), &BehaveNote_CoverFightShoot);
        Replace(&Bf().m_RunToPositionAndFace, &BehaveNote_CoverFightRun);
        Replace(Slot(HmSetRandomAngryMood::kIndex), &BehaveNote_CoverFightMood);
        SBfState& engage = Hm().m_aStates[kHm_EngageTargetState];
        Replace(&engage.m_Run, &Alllevels_Basefunc_SuspendingRun);
        Replace(&engage.m_Enter, &Alllevels_Basefunc_EmptyStateFunction);
        Replace(&engage.m_Destroy, &Alllevels_Basefunc_EmptyStateFunction);
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        m_pWorld->Function("Coverlist__Getbestcover", [this](ScriptCall* c) {
            auto* out = reinterpret_cast<_sCover*>(c->m_aWords[0]);
            *out = {{100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, m_iPose, 0.0f, 5 + m_iCovers++};
        });
        m_pWorld->Word("Ztk3Actor__Reloadweapon", 0);
    }
    void TearDown() override
    {
        BasefuncInUse()->m_Statics.m_rCoverList = 0;
        BehaveBench::TearDown();
    }
    ZScriptC* Fighter(const char* name)
    {
        ZScriptC* s = NewDrivenGuard(name);
        BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
        PcVars(Root(s))->m_lPerceptionFlags |= kPcArmed | kPcSuspectInSight;
        PcVars(Root(s))->m_rFightTarget = 77;
        HVars(s)->m_nRadioChannel = -1;
        HVars(s)->m_iWeaponType = 3;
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
    int32_t m_iPose = 3;
    int m_iCovers = 0;
};

TEST_F(HumanCoverFight, WithoutACoverListItFiresOnceAndEngages)
{
    ZScriptC* s = Fighter("NoList");
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_TakeCoverState));
    for (int n = 0; n < 4; ++n)
        s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
    EXPECT_EQ(Rows({"CoverFightAim", "CoverFightShoot"}),
              (std::vector<std::string>{"CoverFightAim 0 77", "CoverFightShoot 2", "CoverFightAim 0 0"}));
    EXPECT_EQ(m_iCovers, 0);
}

TEST_F(HumanCoverFight, FourIdleVolleysSendAKneelingShooterToANewCoverAStandingOneWaits)
{
    m_pWorld->Float("Engine__Random", 0.9f);  // a standing shooter would go down by chance too
    for (int32_t pose : {3, 2}) {
        SCOPED_TRACE(pose);
        ZScriptC* s = Fighter(pose == 3 ? "Kneeling" : "Standing");
        BasefuncInUse()->m_Statics.m_rCoverList = 600;  // after the start, which asks the level
        m_iPose = pose;
        m_iCovers = 0;
        PcVars(Root(s))->m_lPathStatus = 2;
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_TakeCoverState));
        bool waited = false;
        for (int n = 0; n < 12 && m_iCovers < 2; ++n) {
            s->SchedUpdate();
            waited = waited || Root(s)->m_pCurrent == St(kHm_WaitInCoverState);
        }
        if (pose == 3) {
            // Four volleys that fired nothing, all from the spot, then the next cover.
            EXPECT_FALSE(waited);
            EXPECT_EQ(m_iCovers, 2);
            EXPECT_EQ(Rows({"CoverFightShoot"}).size(), 4u);
            EXPECT_EQ(BVars(s)->m_CoverSlot.m_iIndex, 6);
        } else {
            EXPECT_TRUE(waited);
            EXPECT_EQ(Rows({"CoverFightShoot"}).size(), 1u);
        }
        EXPECT_EQ(Rows({"CoverFightRun"}).size(), static_cast<size_t>(m_iCovers));
    }
}

TEST_F(HumanCoverFight, ACoverBehindAWallIsGivenUpAfterThreePathErrors)
{
    ZScriptC* s = Fighter("Blocked");
    BasefuncInUse()->m_Statics.m_rCoverList = 600;
    PcVars(Root(s))->m_lPathStatus = 1;
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_TakeCoverState));
    for (int n = 0; n < 8; ++n)
        s->SchedUpdate();
    // Three runs at the first cover, then a new search (it used to run at the first for ever).
    EXPECT_GE(m_iCovers, 2);
    const std::vector<std::string> runs = Rows({"CoverFightRun"});
    EXPECT_GE(runs.size(), 3u * static_cast<size_t>(m_iCovers - 1));
    EXPECT_EQ(m_pWorld->Lines("Coverlist__Getbestcover").size(), static_cast<size_t>(m_iCovers));
    // Leaving the fight from cover frees the cover it holds.
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
    EXPECT_EQ(Rows({"Coverlist__Releasecover"}).size(), 1u);
}

// Waiting in cover: a cover position that comes while moving into the cover is ignored, one that
// comes later is taken; styles 1 and 2 leave the character in cover, 3 sends it into the open.
TEST_F(HumanCoverFight, WaitingTakesCoverPositionsAndStylesOneAndTwoKeepItInCover)
{
    ZScriptC* s = Fighter("Waiting");
    BasefuncInUse()->m_Statics.m_rCoverList = 600;
    m_iPose = 2;
    m_fNow = 100.0f;
    PcVars(Root(s))->m_lPathStatus = 2;
    m_pWorld->Float("Engine__Random", 0.9f);
    m_pWorld->Word("Coverlist__Checkcoverfrompos", 0);
    Replace(Bf().m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &CoverFightStep);
    ChangeTo(s, St(kHm_TakeCoverState));
    for (int n = 0; n < 8 && Root(s)->m_pCurrent != St(kHm_WaitInCoverState); ++n)
        s->SchedUpdate();
    ASSERT_EQ(Root(s)->m_pCurrent, St(kHm_WaitInCoverState));
    SHmAttackVars* a = HmAttackVars(Root(s));
    struct SCoverPos {
        float m_afPosition[3];
        float m_afDirection[3];
        int32_t m_iState;
        float m_fValue;
    };
    SCoverPos pos{{7.0f, 8.0f, 9.0f}, {0.0f, 0.0f, 1.0f}, 3, 0.5f};
    a->m_alOwn[3] |= 1u << 4;  // moving into the cover
    s->Command(kScriptMsg_coverupdatepos, &pos);
    EXPECT_FLOAT_EQ(BVars(s)->m_CoverSlot.m_vPos[0], 100.0f);
    a->m_alOwn[3] &= ~(1u << 4);
    s->Command(kScriptMsg_coverupdatepos, &pos);
    EXPECT_FLOAT_EQ(BVars(s)->m_CoverSlot.m_vPos[0], 7.0f);
    EXPECT_EQ(BVars(s)->m_CoverSlot.m_iCode, 3);
    EXPECT_EQ(BVars(s)->m_CoverSlot.m_iIndex, 5);
    for (int32_t style : {1, 2}) {
        s->Command(kScriptMsg_fightcontroller_changeattackstyle, &style);
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WaitInCoverState)) << style;
    }
    int32_t open = 3;
    s->Command(kScriptMsg_fightcontroller_changeattackstyle, &open);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_EngageTargetState));
}

// The cover cycle as a trace of cover-list calls, shooting poses, volleys and the state each
// frame ends in: without a cover list one shot and the open; a kneeling shooter whose four
// volleys in a row fire nothing moves on to the next cover without waiting; one at a side cover
// goes down to wait after its volley, ignores a cover position that comes while it steps into its
// cover, takes the next one and steps out again to shoot from there.
TEST_F(HumanCoverFight, TheCoverCycleFollowsItsGoldenTrace)
{
    m_pWorld->Float("Engine__Random", 0.9f);
    m_pWorld->Word("Coverlist__Checkcoverfrompos", 0);
    Replace(Bf().m_apFunctions[BfPlayInterpolatedAnimationAndWait::kIndex], &CoverFightStep);
    struct SCase {
        const char* m_pWhat;
        uint32_t m_rList;
        int32_t m_iPose;
        int m_iFrames;
        std::vector<std::string> m_Golden;
    };
    const std::string best = "Coverlist__Getbestcover(600, ";  // the fighter's geom follows
    const std::string kneel = "Zlink__Playanimsegment(4, " + Id("/Weapon/ShootPoseRifle_Kneel") + ", 5, 0, -1, 1) -> 0";
    // Out of a side cover the rifle's pose is drawn: at r = 0.9 the kneeling one.
    const std::string side = "Zlink__Playanimsegment(5, " + Id("/Weapon/ShootPoseRifle_Kneel") + ", 5, 0, -1, 1) -> 0";
    // To the spot: the run there, the shooting position, the aim and the pose.
    auto spot = [&](const std::string& pose) {
        return std::vector<std::string>{"Coverlist__Getcoverposdir(600, (100 0 0))", "CoverFightRun 1120403456",
                                        "Coverlist__Getshootposdir(600, (100 0 0), 0)", "CoverFightAim 0 77", pose};
    };
    // A step into a side cover (mode 1, over 14 frames): the character stays where it is, so the
    // walk ends after one.
    auto walk = [](const std::string& at, int x) {
        return std::vector<std::string>{"Coverlist__Getintermediateposition(600, (" + at + "), (0 0 0), (" + at + "), 70) -> (" +
                                            at + ")",
                                        "step 1 to " + std::to_string(x) + " over 14"};
    };
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const SCase cases[] = {
        {"no list", 0, 3, 4,
         {"Coverlist__Releasecover(0, (0 0 0))", "CoverFightAim 0 77",
          "Zlink__Playanimsegment(3, " + Id("/Weapon/ShootPoseRifle_Kneel") + ", 5, 0, -1, 1) -> 0", "CoverFightShoot 2",
          "CoverFightAim 0 0", "Coverlist__Releasecover(0, (0 0 0))", "in EngageTargetState"}},
        {"kneeling, four idle volleys", 600, 3, 12,
         join({{best + "4, 77, 1000, 4) -> (100 0 0)", "Coverlist__Releasecover(600, (0 0 0))"},
               spot(kneel),
               {"CoverFightShoot 2", "in ShootFromCoverState", "CoverFightShoot 2", "CoverFightShoot 2", "CoverFightShoot 2",
                best + "4, 77, 1000, 4) -> (100 0 0)", "Coverlist__Releasecover(600, (100 0 0))"},
               spot(kneel)})},
        {"a side cover, a position while stepping in", 600, 0, 8,
         join({{best + "5, 77, 1000, 4) -> (100 0 0)", "Coverlist__Releasecover(600, (0 0 0))",
                "Coverlist__Getcoverposdir(600, (100 0 0))", "CoverFightRun 1120403456",
                "Coverlist__Getshootposdir(600, (100 0 0), 0)", "CoverFightAim 0 77"},
               walk("100 0 0", 100),
               {side, "in ShootFromCoverState", "CoverFightShoot 2", "Coverlist__Getcoverposdir(600, (100 0 0))",
                "in WaitInCoverState"},
               walk("100 0 0", 100),
               {"cover at 100", "Ztk3Actor__Reloadweapon(5, 0) -> 0", "cover at 70", "CoverFightAim 0 0",
                "Coverlist__Getshootposdir(600, (70 8 9), 0)", "CoverFightAim 0 77"},
               walk("70 8 9", 70),
               {"in ShootFromCoverState", side, "CoverFightShoot 2", "Coverlist__Getcoverposdir(600, (70 8 9))",
                "in WaitInCoverState"},
               walk("70 8 9", 70)})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        ZScriptC* s = Fighter(c.m_pWhat);
        BasefuncInUse()->m_Statics.m_rCoverList = c.m_rList;
        m_iPose = c.m_iPose;
        m_iCovers = 0;
        m_fNow = 100.0f;
        PcVars(Root(s))->m_lPathStatus = 2;
        std::vector<std::string>& trace = m_pWorld->m_Trace;
        trace.clear();
        auto cover = [&] { trace.push_back("cover at " + std::to_string(static_cast<int>(BVars(s)->m_CoverSlot.m_vPos[0]))); };
        ChangeTo(s, St(kHm_TakeCoverState));
        _STATECONTROLLER* at = nullptr;
        bool sent = false;
        g_bCoverFightStepping = false;
        for (int n = 0; n < c.m_iFrames && m_iCovers < 2; ++n) {
            s->SchedUpdate();
            if (Root(s)->m_pCurrent != at) {
                at = Root(s)->m_pCurrent;
                for (int i = 0; i < kHmStates; ++i) {
                    if (at == St(static_cast<EHumanState>(i)))
                        trace.push_back(std::string("in ") + HmStateRows()[i].m_pName);
                }
            }
            // Waiting at the side cover: a new position while it steps into the cover, then one
            // once it stands there.
            if (c.m_iPose == 0 && at == St(kHm_WaitInCoverState) && m_fNow < 101.0f && g_bCoverFightStepping == !sent) {
                struct SCoverPos {
                    float m_afPosition[3];
                    float m_afDirection[3];
                    int32_t m_iState;
                    float m_fValue;
                };
                SCoverPos pos{{sent ? 70.0f : 7.0f, 8.0f, 9.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.5f};
                s->Command(kScriptMsg_coverupdatepos, &pos);
                cover();
                if (sent)
                    m_fNow = 104.0f;  // past the wait
                sent = true;
            }
        }
        std::vector<std::string> t;
        for (const std::string& l : trace) {
            for (const char* row : {"Coverlist__", "CoverFight", "Zlink__Playanimsegment", "Ztk3Actor__Reloadweapon",
                                    "Fightcontroller__", "in ", "cover at ", "step "}) {
                if (l.rfind(row, 0) == 0 && l != "CoverFightMood")
                    t.push_back(l);
            }
        }
        EXPECT_EQ(t, c.m_Golden);
    }
}

class SCoverSaveSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SCoverSaveSource final : public IScriptSaveSource {
public:
    explicit SCoverSaveSource(const std::string& bytes) : m_rBytes(bytes) {}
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

// Saved while it waits down behind its cover, and between two volleys from its spot, the
// character restores its cover and the cover words, saves again byte for byte and goes on for
// 300 frames as it would have without the save.
TEST_F(HumanCoverFight, ASaveInCoverRestoresTheCoverAndGoesOnAsBefore)
{
    struct SCase {
        int32_t m_iPose;
        EHumanState m_eAt;
        size_t m_lVolleys;  // volleys fired before the save
    };
    const SCase cases[] = {{2, kHm_WaitInCoverState, 1}, {3, kHm_ShootFromCoverState, 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_iPose);
        ZScriptC* s = Fighter(c.m_iPose == 2 ? "SavedWaiting" : "SavedShooting");
        BasefuncInUse()->m_Statics.m_rCoverList = 600;
        m_iPose = c.m_iPose;
        m_iCovers = 0;
        m_fNow = 100.0f;
        PcVars(Root(s))->m_lPathStatus = 2;
        m_pWorld->Float("Engine__Random", 0.9f);
        m_pWorld->Word("Coverlist__Checkcoverfrompos", 0);
        m_pWorld->m_Trace.clear();
        ChangeTo(s, St(kHm_TakeCoverState));
        for (int n = 0; n < 20 && !(Root(s)->m_pCurrent == St(c.m_eAt) &&
                                    Rows({"CoverFightShoot"}).size() == c.m_lVolleys);
             ++n)
            s->SchedUpdate();
        ASSERT_EQ(Root(s)->m_pCurrent, St(c.m_eAt));
        ASSERT_EQ(Rows({"CoverFightShoot"}).size(), c.m_lVolleys);
        const _sCover cover = BVars(s)->m_CoverSlot;
        ASSERT_NE(cover.m_iIndex, -1);
        SHmAttackVars words = *HmAttackVars(Root(s));
        auto save = [&] {
            SCoverSaveSink sink;
            s->PreSaveGame();
            ScriptSaveWrite(*s, sink);
            return sink.m_Bytes;
        };
        // The clock moves a frame a run; the load's own lines (the states it re-enters) are left out.
        const std::string entered = G(s) + " enter ";
        const int covers = m_iCovers;
        auto run = [&] {
            m_pWorld->m_Trace.clear();
            m_fNow = 100.0f;
            m_iCovers = covers;
            for (int n = 0; n < 300; ++n) {
                m_fNow += 1.0f / 30.0f;
                s->SchedUpdate();
            }
            std::vector<std::string> out;
            for (const std::string& l : m_pWorld->m_Trace) {
                if (l.rfind(entered, 0) != 0)
                    out.push_back(l);
            }
            return out;
        };
        const std::string saved = save();
        const std::vector<std::string> unsaved = run();
        EXPECT_FALSE(Rows({"CoverFightShoot"}).empty());
        {
            SCoverSaveSource source(saved);
            ASSERT_TRUE(ScriptLoadTable(source));
            ASSERT_TRUE(ScriptLoadThreads(*s, source));
            ScriptLoadForget();
            EXPECT_EQ(source.m_lAt, saved.size());
        }
        EXPECT_EQ(Root(s)->m_pCurrent, St(c.m_eAt));
        EXPECT_EQ(std::memcmp(&BVars(s)->m_CoverSlot, &cover, sizeof cover), 0) << "the cover held";
        EXPECT_EQ(std::memcmp(HmAttackVars(Root(s)), &words, sizeof words), 0) << "the cover words";
        EXPECT_TRUE(save() == saved) << "the restored character saves as it was saved";
        EXPECT_EQ(run(), unsaved);
    }
}

}  // namespace
