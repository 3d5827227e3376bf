// The talk point: its partner point 120 behind it, facing it (against a numpy oracle of turned
// points); only its two partners accepted, each sent to its own point; the dialogue opened by the
// first partner when the second arrives in time; a lone partner's wait, and a late partner who
// starts nothing.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "tests/support/testsupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

KVN_BEHAVE_NOTE(TalkWalk, 1)
KVN_BEHAVE_NOTE(TalkTurn, 3)

float g_fTalkNow = 0.0f;

// The first partner's dialogue opening: the flag, the second partner's script, and the texts.
inline float TalkNoteDialogue(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDialogueArgs, 0);
    kvntest::BehaveNoteLine("dialogue by " + std::to_string(ctx->m_rGeom) + " " + std::to_string(self->m_Locals.m_lFaceEachOther) + " " +
                            self->m_Locals.m_pPrefix + " " + self->m_Locals.m_pFirstPart + " " + self->m_Locals.m_pSecondPart +
                            " with " + std::to_string(ScriptSF::GetAlienScriptState(self->m_Locals.m_hSecond)
                                                          ? ScriptSF::GetAlienScriptState(self->m_Locals.m_hSecond)->m_rGeom
                                                          : 0u));
    KVN_RETURN();
    KVN_END();
}

class UseableTalk : public UseableBench {
protected:
    void SetUp() override
    {
        UseableBench::SetUp();
        kvntest::g_BfDriver = {};
        g_fTalkNow = 0.0f;
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Function("Engine__Gettime", [](ScriptCall* c) { c->m_fFloatResult = g_fTalkNow; });
    }
    SUsePropBlock Talk(uint32_t first, uint32_t second, float duration, uint32_t partnerPoint) const
    {
        return SUsePropBlock().Text("Dlg_Bar").Geom(first).Geom(second).Text("A_lines").Text("B_lines").Float(duration).Geom(partnerPoint);
    }
    void Ready(ZScriptC* civilian)
    {
        Drivable(civilian);
        Replace(&Bf().m_WalkToWaypoint, &BehaveNote_TalkWalk);
        Replace(Hm().m_apFunctions[kUseHumanTurnSlot], &BehaveNote_TalkTurn);
        Replace(Hm().m_apFunctions[HmStartDialogue::kIndex], &TalkNoteDialogue);
    }
    // The civilian's F22 to the point, started and arrived.
    void Arrive(ZScriptC* civilian, ZScriptC* point)
    {
        Drive(civilian, Hm().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
        civilian->Command(kScriptMsg_pathfinished, nullptr);
        for (int n = 0; n < 4; ++n)
            civilian->SchedUpdate();
        kvntest::g_BfDriver.m_pCall = nullptr;  // the shared driver makes no second use once this one ends
    }
    void Run(std::initializer_list<ZScriptC*> who, int frames)
    {
        for (int n = 0; n < frames; ++n) {
            for (ZScriptC* s : who)
                s->SchedUpdate();
        }
    }
    uint32_t G(ZScriptC* s) const { return Root(s)->m_rGeom; }
    bool InUse(ZScriptC* s) const { return Root(s)->m_pAlien != nullptr; }
};

TEST_F(UseableTalk, ThePartnerPointStands120BehindFacingTheUsePoint)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("useable_talk.py")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    ZScriptC* point = NewPoint(kUseTalk, Talk(1, 2, 5.0f, 990), "Talk");
    std::istringstream lines(py.out);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        static float s_afPose[6];
        float want[6];
        for (float& v : s_afPose)
            in >> v;
        for (float& v : want)
            in >> v;
        m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
            for (int i = 0; i < 3; ++i) {
                reinterpret_cast<float*>(c->m_aWords[1])[i] = s_afPose[i];
                reinterpret_cast<float*>(c->m_aWords[2])[i] = s_afPose[3 + i];
            }
        });
        static float s_afGot[6];
        m_pWorld->Function("Zgeom__Setposdir", [](ScriptCall* c) {
            for (int i = 0; i < 3; ++i) {
                s_afGot[i] = reinterpret_cast<const float*>(c->m_aWords[1])[i];
                s_afGot[3 + i] = reinterpret_cast<const float*>(c->m_aWords[2])[i];
            }
        });
        m_pWorld->m_Trace.clear();
        CallSlot(point, 4, KvNoLocals{});
        EXPECT_EQ(m_pWorld->Lines("Zgeom__Setposition(990, 0, 0, 0)").size(), 1u) << ::testing::PrintToString(m_pWorld->m_Trace);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(s_afGot[i], want[i], 1e-3f) << line << " [" << i << "]";
        ++rows;
    }
    EXPECT_EQ(rows, 4);
}

// Slot 0 moves the point, places the partner point, accepts the two partners only and locks
// nothing; slot 3 sends each to its own point;
// a point without its partner point ends itself.
TEST_F(UseableTalk, OnlyTheTwoPartnersAreAcceptedEachAtItsOwnPoint)
{
    ZScriptC* a = NewDrivenCivilian("First");
    ZScriptC* b = NewDrivenCivilian("Second");
    ZScriptC* c = NewDrivenCivilian("Stranger");
    ZScriptC* point = NewPoint(kUseTalk, Talk(G(a), G(b), 5.0f, 990), "Talk");
    m_pWorld->m_Trace.clear();
    EXPECT_EQ(CallSlot(point, 0, SUseUserArgs{a->m_rEvent, 0}).m_lResult, 1u);
    EXPECT_EQ(CallSlot(point, 0, SUseUserArgs{b->m_rEvent, 0}).m_lResult, 1u);
    EXPECT_EQ(CallSlot(point, 0, SUseUserArgs{c->m_rEvent, 0}).m_lResult, 0u);
    EXPECT_EQ(PointCalls("Zusepoint__Relocate", point), 3);
    EXPECT_EQ(PointCalls("Zusepoint__Lock", point), 0);
    // Each call, also the refused one, places the partner point after moving the use point.
    const std::vector<std::string> placed = Rows({"Zusepoint__Relocate", "Zgeom__Setposition", "Zgeom__Setposdir"});
    ASSERT_EQ(placed.size(), 9u) << ::testing::PrintToString(placed);
    for (size_t i = 0; i < placed.size(); i += 3) {
        EXPECT_EQ(placed[i].rfind("Zusepoint__Relocate(" + std::to_string(PointGeom(point)), 0), 0u) << placed[i];
        EXPECT_EQ(placed[i + 1].rfind("Zgeom__Setposition(990, 0, 0, 0)", 0), 0u) << placed[i + 1];
        EXPECT_EQ(placed[i + 2].rfind("Zgeom__Setposdir(990", 0), 0u) << placed[i + 2];
    }
    EXPECT_EQ(CallSlot(point, 3, SUseObjectArgs{G(a), 7}).m_lResult, PointGeom(point));
    EXPECT_EQ(CallSlot(point, 3, SUseObjectArgs{G(b), 7}).m_lResult, 990u);
    EXPECT_EQ(CallSlot(point, 3, SUseObjectArgs{G(c), 7}).m_lResult, 7u);
    ZScriptC* lone = NewPoint(kUseTalk, Talk(G(a), G(b), 5.0f, 0), "Lone");
    EXPECT_EQ(lone->m_pInfo, nullptr) << "ended without its partner point";
    EXPECT_EQ(Root(point)->m_pCurrent, &Cls(kUseTalk).m_Idle);
}

// The second arrives while the first is still there: the first opens the dialogue. Each leaves
// after talkDuration; alone, the first just waits and leaves; one arriving after the other has
// left starts nothing.
TEST_F(UseableTalk, TheDialogueStartsOnlyWhenTheSecondArrivesInTime)
{
    ZScriptC* a = NewDrivenCivilian("First");
    ZScriptC* b = NewDrivenCivilian("Second");
    ZScriptC* point = NewPoint(kUseTalk, Talk(G(a), G(b), 5.0f, 990), "Talk");
    Ready(a);
    Ready(b);
    m_pWorld->m_Trace.clear();
    Arrive(a, point);
    ASSERT_TRUE(InUse(a)) << ::testing::PrintToString(m_pWorld->m_Trace);
    g_fTalkNow = 2.0f;
    Run({a}, 3);
    Arrive(b, point);
    Run({a, b}, 3);
    const std::string opened = "dialogue by " + std::to_string(G(a)) + " 1 Dlg_Bar A_lines B_lines with " + std::to_string(G(b));
    EXPECT_EQ(m_pWorld->Lines("dialogue by").size(), 1u) << ::testing::PrintToString(m_pWorld->m_Trace);
    EXPECT_EQ(m_pWorld->Lines(opened).size(), 1u);
    g_fTalkNow = 5.1f;
    Run({a, b}, 3);
    EXPECT_FALSE(InUse(a)) << "the first leaves at 5";
    EXPECT_TRUE(InUse(b)) << "the second stays to 7";
    g_fTalkNow = 7.1f;
    Run({a, b}, 3);
    EXPECT_FALSE(InUse(b));
    EXPECT_EQ(PointCalls("Zusepoint__Unlock", point), 2);
    EXPECT_EQ(*PointFlags(point) & (kTalkFirstArrived | kTalkSecondArrived), 0u);

    // Alone: the first waits its 5 s and leaves; the second, coming after, opens nothing.
    m_pWorld->m_Trace.clear();
    Arrive(a, point);
    g_fTalkNow = 11.0f;
    Run({a}, 3);
    EXPECT_TRUE(InUse(a)) << "waits to 12.1";
    g_fTalkNow = 12.2f;
    Run({a}, 3);
    EXPECT_FALSE(InUse(a));
    Arrive(b, point);
    EXPECT_TRUE(InUse(b));
    g_fTalkNow = 18.0f;
    Run({b}, 3);
    EXPECT_FALSE(InUse(b));
    EXPECT_TRUE(m_pWorld->Lines("dialogue by").empty()) << ::testing::PrintToString(m_pWorld->m_Trace);
}

}  // namespace
