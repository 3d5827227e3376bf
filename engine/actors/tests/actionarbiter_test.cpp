// The action arbiter: warning suppression and its ten-record history, the report cycle (delay,
// a reporter that must be alive, the members told once, the warning a second later), the
// nearest-members broadcast, attack reports within the alert range and the member states.
#include "engine/actors/actionarbiter.h"
#include "engine/actors/actor.h"
#include "engine/actors/tests/ikbodytestsupport.h"

#include "engine/foundation/ccom.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// An actor that notes what it is sent: script events by name (with their ref and text) and
// other messages by id (with their text, for the briefer).
class SMember : public ZActor {
public:
    using ZActor::ZActor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007FB;

    struct SReceived {
        unsigned short id;
        std::string name;
        int ref;
        std::string text;
    };
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == s_nScriptEvent && data) {
            const auto* e = static_cast<const ZActionArbiter::SScriptEvent*>(data);
            m_Got.push_back({id, e->m_pszName ? e->m_pszName : "", e->m_iRef, e->m_pszText ? e->m_pszText : ""});
            if (m_rEndOnEvent)
                ZGEOM::Delete(ZGEOM::RefToPtr(std::exchange(m_rEndOnEvent, 0)));
        } else if (id == s_nDispWarning || id == s_nDispInfo || id == s_nQuery) {
            m_Got.push_back({id, "", 0, data ? static_cast<const char*>(data) : ""});
        }
        return ZActor::ClassCommand(id, data);
    }
    std::vector<SReceived> m_Got;
    // A geom this member ends when it hears a script event.
    unsigned long m_rEndOnEvent = 0;
    static unsigned short s_nScriptEvent, s_nDispWarning, s_nDispInfo, s_nQuery;
};
unsigned short SMember::s_nScriptEvent, SMember::s_nDispWarning, SMember::s_nDispInfo, SMember::s_nQuery;

}  // namespace

KVN_GEOM_CLASS_DEFINE(SMember, SMember::kClass, "ZActor")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<SMember>();

class SHandler : public ZActionArbiter::IDisplayHandler {
public:
    bool OfferDisplay(const ZActionArbiter::SDisplay& record, bool) override
    {
        m_Texts.push_back(record.m_Text.GetText());
        return m_bTake;
    }
    bool m_bTake = true;
    std::vector<std::string> m_Texts;
};

class Arbiter : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, 20, "lhand", o);
        human.Add(0, 25, "rhand", o);
        ZLNKWHANDS::StaticReset();
        SMember::s_nScriptEvent = m_pDb->RegisterZMsg("ScriptEvent", 0, nullptr, 0);
        SMember::s_nDispWarning = m_pDb->RegisterZMsg("MSG_DISPWARNING", 0, nullptr, 0);
        SMember::s_nDispInfo = m_pDb->RegisterZMsg("MSG_DISPINFO", 0, nullptr, 0);
        SMember::s_nQuery = m_pDb->RegisterZMsg("QueryAttackTarget", 0, nullptr, 0);
        m_pArbiter = static_cast<ZActionArbiter*>(m_pRoot->CreateGeom("guards", 0x80000c9, false));
        ASSERT_NE(m_pArbiter, nullptr);
        ASSERT_TRUE(m_pArbiter->IsA<ZActionArbiter>());
        m_pArbiter->ClassInit();
        m_pArbiter->ClassInit2();
        m_pBriefer = Member("briefer", 0.0f);
        m_pDb->GetSceneCom()->SetVal("rIngameBriefer", int(m_pBriefer->GetRef()), eCOMTypeRef);
        SetNow(1.0f);
    }
    void TearDown() override
    {
        ZActionArbiter::s_pDisplayHandler = nullptr;
        DeleteScene();
        ZLNKWHANDS::StaticReset();
        ZMessageResolver::GetResolvers()->ClearAll();
        IkBodyTest::TearDown();
    }
    // A live actor standing at (x, 0, 0).
    SMember* Member(const char* name, float x)
    {
        SMember* m = Make<SMember>(3, name);
        const float at[3] = {x, 0.0f, 0.0f};
        m->ParentGroup()->SetPosition(at);
        return m;
    }
    ZActionArbiter::SDisplay Warning(int id, float x, const char* text = "w")
    {
        ZActionArbiter::SDisplay d;
        d.m_Text = text;
        d.m_iMsgId = id;
        d.m_vPos[0] = x;
        return d;
    }
    static std::vector<std::string> Texts(const SMember* m, unsigned short id)
    {
        std::vector<std::string> out;
        for (const auto& r : m->m_Got)
            if (r.id == id)
                out.push_back(r.name.empty() ? r.text : r.name + ":" + std::to_string(r.ref) + ":" + r.text);
        return out;
    }

    ZActionArbiter* m_pArbiter = nullptr;
    SMember* m_pBriefer = nullptr;
};

// With a radius of 5 (distances x 0.01) and a time of 10 s, the second warning of an id 300 away
// is not shown; another id, one 600 away and one after the time are.
TEST_F(Arbiter, SuppressionRadiusAndTime)
{
    m_pArbiter->m_fSuppressRadius = 5.0f;
    m_pArbiter->m_fSuppressTime = 10.0f;
    m_pArbiter->ReportDisplayWarning(Warning(7, 0.0f, "first"));
    m_pArbiter->ReportDisplayWarning(Warning(7, 300.0f, "near"));
    m_pArbiter->ReportDisplayWarning(Warning(8, 300.0f, "other id"));
    m_pArbiter->ReportDisplayWarning(Warning(7, 600.0f, "far"));
    SetNow(12.0f);
    m_pArbiter->ReportDisplayWarning(Warning(7, 100.0f, "later"));
    EXPECT_EQ(Texts(m_pBriefer, SMember::s_nDispWarning),
              (std::vector<std::string>{"first", "other id", "far", "later"}));
    EXPECT_EQ(m_pArbiter->m_iHistoryCount, 4);
    // Information texts go the same way under their own message; a handler that takes a record
    // keeps it from the briefer.
    m_pArbiter->Script_ReportDisplayInfo(Warning(9, 0.0f, "info"));
    SHandler handler;
    ZActionArbiter::s_pDisplayHandler = &handler;
    m_pArbiter->Script_ReportDisplayInfo(Warning(10, 0.0f, "taken"));
    EXPECT_EQ(Texts(m_pBriefer, SMember::s_nDispInfo), std::vector<std::string>{"info"});
    EXPECT_EQ(handler.m_Texts, std::vector<std::string>{"taken"});
}

// The history holds ten records: the eleventh overwrites the oldest and the count stays 10.
// Without a history nothing is recorded or suppressed; warnings are still shown.
TEST_F(Arbiter, TheEleventhWarningOverwritesTheOldest)
{
    for (int i = 1; i <= 11; ++i)
        m_pArbiter->ReportDisplayWarning(Warning(i, float(i)));
    EXPECT_EQ(m_pArbiter->m_iHistoryCount, 10);
    EXPECT_EQ(m_pArbiter->m_iHistoryIndex, 1);
    EXPECT_EQ(m_pArbiter->m_pHistory[0].m_lMsgId, 11u);
    EXPECT_EQ(m_pArbiter->m_pHistory[1].m_lMsgId, 2u);
    // Reset starts writing at the front again and keeps the count.
    m_pArbiter->Reset();
    EXPECT_EQ(m_pArbiter->m_iHistoryIndex, 0);
    EXPECT_EQ(m_pArbiter->m_iHistoryCount, 10);

    delete[] m_pArbiter->m_pHistory;
    m_pArbiter->m_pHistory = nullptr;
    m_pArbiter->m_iHistoryCount = 0;
    m_pArbiter->m_fSuppressRadius = 100.0f;
    m_pArbiter->m_fSuppressTime = 100.0f;
    m_pArbiter->ReportDisplayWarning(Warning(1, 0.0f));
    m_pArbiter->ReportDisplayWarning(Warning(1, 0.0f));
    EXPECT_EQ(m_pArbiter->m_iHistoryCount, 0);
    EXPECT_EQ(Texts(m_pBriefer, SMember::s_nDispWarning).size(), 13u);
}

// A report waits for its delay; while the reporter is down nothing is sent and the report stays
// due; once it is up, every other member gets "ReportNewTarget" once, and a second later the
// default warning (id 999) reaches the briefer.
TEST_F(Arbiter, ADeadReporterIsNeverSent)
{
    SMember* reporter = Member("reporter", 0.0f);
    SMember* b = Member("b", 100.0f);
    SMember* c = Member("c", 200.0f);
    for (SMember* m : {reporter, b, c})
        m_pArbiter->AddGeom(m);
    m_pArbiter->m_fReportDelay = 2.0f;
    ZActionArbiter::SReport report;
    report.m_rReporter = reporter->GetRef();
    report.m_rTarget = 4242;
    report.m_pszTargetName = "Hero";
    m_pArbiter->BroadcastTarget(report);
    EXPECT_FLOAT_EQ(m_pArbiter->m_fNextReportTime, 3.0f);
    // The same target again (any case) is ignored.
    report.m_pszTargetName = "HERO";
    SetNow(1.5f);
    m_pArbiter->BroadcastTarget(report);
    EXPECT_FLOAT_EQ(m_pArbiter->m_fNextReportTime, 3.0f);

    reporter->m_ActorState = 0;
    for (float t : {2.0f, 3.0f, 4.0f, 9.0f}) {
        SetNow(t);
        m_pArbiter->ClassFrameUpdate();
    }
    EXPECT_TRUE(b->m_Got.empty());
    EXPECT_TRUE(c->m_Got.empty());
    EXPECT_GT(m_pArbiter->m_fNextReportTime, 0.0f);

    reporter->m_ActorState = 1;
    m_pArbiter->ClassFrameUpdate();
    m_pArbiter->ClassFrameUpdate();
    for (SMember* m : {b, c})
        EXPECT_EQ(Texts(m, SMember::s_nScriptEvent), std::vector<std::string>{"ReportNewTarget:4242:Hero"});
    EXPECT_TRUE(reporter->m_Got.empty());
    EXPECT_EQ(m_pArbiter->m_fNextReportTime, -1.0f);
    EXPECT_TRUE(Texts(m_pBriefer, SMember::s_nDispWarning).empty());
    SetNow(10.0f);
    m_pArbiter->ClassFrameUpdate();
    EXPECT_EQ(Texts(m_pBriefer, SMember::s_nDispWarning), std::vector<std::string>{ZActionArbiter::kDefaultWarning});
    EXPECT_EQ(m_pArbiter->m_pHistory[0].m_lMsgId, 999u);
}

// A member that ends the reporter on hearing the report: the others are still told, and with
// the reporter gone no alarm warning follows.
TEST_F(Arbiter, AReporterEndedByAMemberRaisesNoWarning)
{
    SMember* reporter = Member("reporter", 0.0f);
    SMember* b = Member("b", 100.0f);
    SMember* c = Member("c", 200.0f);
    for (SMember* m : {reporter, b, c})
        m_pArbiter->AddGeom(m);
    const unsigned long reporterRef = reporter->GetRef();
    b->m_rEndOnEvent = reporterRef;
    ZActionArbiter::SReport report;
    report.m_rReporter = reporterRef;
    report.m_rTarget = 7;
    report.m_pszTargetName = "Hero";
    m_pArbiter->BroadcastTarget(report);
    SetNow(2.0f);
    m_pArbiter->ClassFrameUpdate();
    ASSERT_EQ(ZGEOM::RefToPtr(reporterRef), nullptr);
    for (SMember* m : {b, c})
        EXPECT_EQ(Texts(m, SMember::s_nScriptEvent), std::vector<std::string>{"ReportNewTarget:7:Hero"});
    EXPECT_EQ(m_pArbiter->m_fNextReportTime, -1.0f);
    EXPECT_EQ(m_pArbiter->m_fWarningDisplayTime, -1.0f);
    SetNow(5.0f);
    m_pArbiter->ClassFrameUpdate();
    EXPECT_TRUE(Texts(m_pBriefer, SMember::s_nDispWarning).empty());
}

// n beyond the members: each other member once, nearest first; the sender gets nothing.
TEST_F(Arbiter, ClosestNBeyondTheMembersSendsEachOnce)
{
    SMember* from = Member("from", 0.0f);
    SMember* far = Member("far", 300.0f);
    SMember* near = Member("near", 100.0f);
    SMember* mid = Member("mid", -200.0f);
    for (SMember* m : {from, far, near, mid})
        m_pArbiter->AddGeom(m);
    std::vector<std::string> order;
    float d = 0;
    while (ZGEOM* g = m_pArbiter->GetClosestMemberFromDistance(from->GetRef(), &d))
        order.push_back(g->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"near", "mid", "far"}));
    m_pArbiter->BroadcastMessageClosestN(from->GetRef(), "Alert", 10);
    for (SMember* m : {far, near, mid})
        EXPECT_EQ(Texts(m, SMember::s_nScriptEvent), std::vector<std::string>{"Alert:0:"});
    EXPECT_TRUE(from->m_Got.empty());
    // Two of them: the nearest two.
    m_pArbiter->BroadcastMessageClosestN(from->GetRef(), "Two", 2);
    EXPECT_EQ(near->m_Got.size(), 2u);
    EXPECT_EQ(mid->m_Got.size(), 2u);
    EXPECT_EQ(far->m_Got.size(), 1u);
}

// Attack reports reach the live members within the alert range (x 0.01) other than attacker and
// target; target queries reach the actors within range.
TEST_F(Arbiter, AttackReportsWithinTheAlertRange)
{
    ASSERT_NE(ZLIST::m_TrackLinkObjectsInstance, nullptr);
    SMember* attacker = Member("attacker", 0.0f);
    SMember* target = Member("target", 50.0f);
    SMember* inside = Member("inside", 150.0f);
    SMember* outside = Member("outside", 400.0f);
    SMember* down = Member("down", 100.0f);
    down->m_ActorState = 0;
    for (SMember* m : {attacker, target, inside, outside, down})
        m_pArbiter->AddGeom(m);
    m_pArbiter->m_fAlertRange = 2.0f;
    ZActionArbiter::SReport report;
    report.m_rReporter = attacker->GetRef();
    report.m_rTarget = target->GetRef();
    report.m_pszTargetName = "Hero";
    m_pArbiter->AttackingTarget(report);
    const std::string told = "ReportNewTarget:" + std::to_string(int(target->GetRef())) + ":Hero";
    EXPECT_EQ(Texts(inside, SMember::s_nScriptEvent), std::vector<std::string>{told});
    for (SMember* m : {attacker, target, outside, down})
        EXPECT_TRUE(Texts(m, SMember::s_nScriptEvent).empty()) << m->GetName();
    m_pArbiter->QueryAttackTarget(target->GetRef());
    for (SMember* m : {attacker, inside, down})
        EXPECT_EQ(Texts(m, SMember::s_nQuery).size(), 1u) << m->GetName();
    for (SMember* m : {target, outside})
        EXPECT_TRUE(Texts(m, SMember::s_nQuery).empty()) << m->GetName();
}

TEST_F(Arbiter, MemberStatesAndCrimeScenes)
{
    SMember* a = Member("a", 0.0f);
    SMember* b = Member("b", 10.0f);
    m_pArbiter->AddGeom(a);
    m_pArbiter->AddGeom(b);
    EXPECT_EQ(m_pArbiter->MemberState(a->GetRef()), -1);
    m_pArbiter->SetMemberState(a->GetRef(), 3);
    m_pArbiter->SetMemberState(b->GetRef(), 4);
    m_pArbiter->ResetSingle(a->GetRef());
    m_pArbiter->ResetSingle(m_pBriefer->GetRef());   // not a member: ignored
    EXPECT_EQ(m_pArbiter->MemberState(a->GetRef()), -1);
    EXPECT_EQ(m_pArbiter->MemberState(b->GetRef()), 4);
    m_pArbiter->Reset();
    EXPECT_EQ(m_pArbiter->MemberState(b->GetRef()), -1);
    ZActionArbiter::SCrimeScene scene;
    scene.m_rMember = b->GetRef();
    scene.m_lCrimeId = 17;
    scene.m_vPos[2] = -5.5f;
    EXPECT_TRUE(m_pArbiter->ApproachCrimeScene(scene));
    scene.m_rMember = m_pBriefer->GetRef();
    EXPECT_FALSE(m_pArbiter->ApproachCrimeScene(scene));
    ZActionArbiter::SCrimeScene got;
    ASSERT_TRUE(m_pArbiter->GetCrimeScene(b->GetRef(), got));
    EXPECT_EQ(got.m_lCrimeId, 17u);
    EXPECT_EQ(got.m_vPos[2], -5.5f);
    m_pArbiter->RemoveGeom(b);
    EXPECT_FALSE(m_pArbiter->GetCrimeScene(b->GetRef(), got));
    EXPECT_EQ(m_pArbiter->Script_GetCount(), 1);
}

}  // namespace

namespace {

// Members that come with the list's data (not through AddGeom) have their state entries once the
// arbiter is class-initialised, so crime scenes reach them too.
TEST_F(Arbiter, MembersFromTheListDataGetStates)
{
    SMember* c = Member("c", 0.0f);
    REFTAB list(16, 0);
    list.Add(c->GetRef());
    m_pArbiter->SetGeomList(&list);
    m_pArbiter->ClassInit();
    EXPECT_EQ(m_pArbiter->MemberState(c->GetRef()), -1);
    ZActionArbiter::SCrimeScene scene;
    scene.m_rMember = c->GetRef();
    EXPECT_TRUE(m_pArbiter->ApproachCrimeScene(scene));
}

}  // namespace
