// Inside checks on a box volume: enter and leave messages, activation, the once rule, watched
// lists and receiver lists; and on a kit scene's cube grid.
#include <gtest/gtest.h>

#include "engine/events/checkinside.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zcubegrid.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitscenetest.h"

#include <string>
#include <vector>

using namespace kvntest;

namespace {

// One recorded message. Equality covers all four fields, so comparing a whole vector checks
// receiver, id, sender, payload and order in one step.
struct SInsideHeard {
    std::string receiver;
    unsigned short id;
    uint64_t sender, zero;
    bool operator==(const SInsideHeard& o) const
    {
        return receiver == o.receiver && id == o.id && sender == o.sender && zero == o.zero;
    }
};

// The log is one static shared by every test in the program, because the receivers are made by
// class number and have no link to the fixture. A test therefore has to clear it before it starts.
std::vector<SInsideHeard>& Heard()
{
    static std::vector<SInsideHeard> s_Heard;
    return s_Heard;
}

// A receiver that keeps every message with its two payload words.
class SInsideReceiver : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        // A command without a payload leaves no entry. One with a payload is read as SInsideMsg
        // whatever its id, so send this receiver no other kind of data.
        if (data) {
            const auto* m = static_cast<const CCheckInside::SInsideMsg*>(data);
            Heard().push_back({GetName(), id, m->m_rSender, m->m_lZero});
        }
        return 0;
    }
    static constexpr unsigned kClass = 0x2007B9;  // a class number no other test uses
};

// The constant after this registers the class during static initialisation, so the number is known
// before a test calls CreateGeom with it.
KVN_GEOM_CLASS_DEFINE(SInsideReceiver, SInsideReceiver::kClass, "ZSTDOBJ")
const bool s_bInsideReceiverRegistered = ZRegisterGeomClass<SInsideReceiver>();

// Each test gets a box "Zone", a "Walker" to track and a "Receiver" that logs. Tests call Check to
// attach the event, move objects with Place and drive TimeUpdate by hand, so each check happens
// exactly where the test wants it.
class InsideCheck : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        Heard().clear();
        m_pZone = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Zone", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
        // The scale acts as a half extent: the box runs from -100 to 100 on x, and with the
        // 10-unit margin a walker at 109 is inside and one at 111 is outside.
        m_pZone->Setscale(100.0f, 100.0f, 100.0f);
        m_pWalker = Object(m_pRoot, "Walker");
        m_pReceiver = m_pRoot->CreateGeom("Receiver", SInsideReceiver::kClass, false);
        m_nEnter = m_pDb->RegisterZMsg("ZoneEnter", 0, nullptr, 0);
        m_nLeave = m_pDb->RegisterZMsg("ZoneLeave", 0, nullptr, 0);
    }

    // The event with the tracked object and receiver given, raised through Init.
    CCheckInside* Check(ZGEOM* tracked, ZGEOM* target, void (*setup)(CCheckInside&) = nullptr)
    {
        // The status stays 0 while the event is added and filled in, and becomes 5 just before
        // DoInit, so that Init finds the references, message ids and flags already set. It is a
        // static member, so the value 5 stays in force after the call.
        ZEventBase::m_DefaultStatus = 0;
        auto* c = static_cast<CCheckInside*>(m_pZone->AddEvent("CheckInside"));
        EXPECT_NE(c, nullptr);
        // A null tracked object becomes a reference that is meant to resolve to nothing, which is
        // how a test provokes the failing Init. A null target simply becomes 0.
        c->m_rTrackObj = tracked ? tracked->GetRef() : 0x7777;
        c->m_rTarget = target ? target->GetRef() : 0;
        c->m_msgEnter = m_nEnter;
        c->m_msgLeave = m_nLeave;
        if (setup)
            setup(*c);
        ZEventBase::m_DefaultStatus = 5;
        // Use the returned pointer, not the one from AddEvent: when Init cannot resolve the
        // tracked object the event is removed and the result is null.
        return static_cast<CCheckInside*>(ZEventBase::DoInit(c));
    }
    void Place(ZGEOM* geom, float x)
    {
        const float p[3] = {x, 0.0f, 0.0f};
        geom->SetPos(p);
    }
    // The expected sender is the zone's reference, not that of the event or the tracked object,
    // and the second payload word is 0.
    SInsideHeard Enter(const char* who = "Receiver") const { return {who, m_nEnter, m_pZone->GetRef(), 0}; }
    SInsideHeard Leave(const char* who = "Receiver") const { return {who, m_nLeave, m_pZone->GetRef(), 0}; }
    // The command goes to the zone, which passes it on to its event; the event is not called
    // directly.
    void Activate() { m_pZone->SendCommand(m_pDb->RegisterZMsg("Activate", 0, nullptr, 0), nullptr, nullptr); }

    ZBoxPrimitive* m_pZone = nullptr;
    ZGEOM* m_pWalker = nullptr;
    ZGEOM* m_pReceiver = nullptr;
    unsigned short m_nEnter = 0, m_nLeave = 0;
};

}  // namespace

TEST_F(InsideCheck, EnterOnceLeaveOnceAndActivationResends)
{
    Place(m_pWalker, 50.0f);
    CCheckInside* c = Check(m_pWalker, m_pReceiver);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->m_lEventFlags & ZEventBase::kTimeUpdate);
    // The first update reports the walker as inside. The second finds no change and sends nothing,
    // so one entry is expected.
    c->TimeUpdate();
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Enter()}));
    Place(m_pWalker, 109.0f);  // the volume reaches 10 units past the box
    c->TimeUpdate();
    EXPECT_EQ(Heard().size(), 1u);
    Place(m_pWalker, 111.0f);
    c->TimeUpdate();
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Enter(), Leave()}));
    // Back inside, then "Activate": the enter message comes again.
    Place(m_pWalker, 0.0f);
    c->TimeUpdate();
    // Activation makes the next update report the current state even if nothing changed. The
    // update before it sent the third message for the return to 0, the one after it sends the
    // fourth, and the last update is silent again.
    Activate();
    EXPECT_TRUE(c->m_bJustActivated);
    c->TimeUpdate();
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Enter(), Leave(), Enter(), Enter()}));
    // Deactivation shows as the time update flag being cleared, so the event is no longer due for
    // updates.
    m_pZone->SendCommand(m_pDb->RegisterZMsg("DeActivate", 0, nullptr, 0), nullptr, nullptr);
    EXPECT_FALSE(c->m_lEventFlags & ZEventBase::kTimeUpdate);
}

TEST_F(InsideCheck, LeaveOnActivateAndTheOnceRule)
{
    // The walker starts outside. With m_bLeaveOnActivate set, the first check reports that as a
    // leave although there was no enter before it.
    Place(m_pWalker, 500.0f);
    CCheckInside* c = Check(m_pWalker, m_pReceiver, [](CCheckInside& e) {
        e.m_bLeaveOnActivate = true;
        e.m_bOnce = true;
    });
    ASSERT_NE(c, nullptr);
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Leave()}));
    EXPECT_TRUE(c->m_lEventFlags & ZEventBase::kTimeUpdate) << "the first check's message does not stop it";
    // The walker has not moved, so this update sends nothing and does not use up the once rule.
    c->TimeUpdate();
    EXPECT_EQ(Heard().size(), 1u);
    Place(m_pWalker, 0.0f);
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Leave(), Enter()}));
    EXPECT_FALSE(c->m_lEventFlags & ZEventBase::kTimeUpdate) << "the next one does";
}

// The list counts as inside while at least one member is. Other at 50 gives the enter; Walker
// coming in and Other going out change nothing, because one of them is still inside; the leave
// comes when Walker goes to 900 too.
TEST_F(InsideCheck, AWatchedListSendsOneEnterAndOneLeave)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Crowd", ZLIST::m_OldClassInfo.m_lKey, false));
    ZGEOM* other = Object(m_pRoot, "Other");
    list->AddGeom(m_pWalker);
    list->AddGeom(other);
    Place(m_pWalker, 500.0f);
    Place(other, 50.0f);
    CCheckInside* c = Check(list, m_pReceiver);
    ASSERT_NE(c, nullptr);
    c->TimeUpdate();
    Place(m_pWalker, 0.0f);
    c->TimeUpdate();
    Place(other, 900.0f);
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Enter()}));
    Place(m_pWalker, 900.0f);
    c->TimeUpdate();
    c->TimeUpdate();
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Enter(), Leave()}));
}

TEST_F(InsideCheck, AReceiverListGetsTheMessageForEachMember)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Listeners", ZLIST::m_OldClassInfo.m_lKey, false));
    ZGEOM* second = m_pRoot->CreateGeom("Second", SInsideReceiver::kClass, false);
    list->AddGeom(m_pReceiver);
    list->AddGeom(second);
    Place(m_pWalker, 0.0f);
    // The flag makes the event send to the members of the target list. Without a list as target it
    // stays unset, as in the other tests.
    CCheckInside* c = Check(m_pWalker, list, [](CCheckInside& e) { e.m_bTargetIsList = true; });
    ASSERT_NE(c, nullptr);
    c->TimeUpdate();
    // Members are served in the order they were added, and both messages name the same zone as
    // sender.
    EXPECT_EQ(Heard(), (std::vector<SInsideHeard>{Enter(), Enter("Second")}));
}

TEST_F(InsideCheck, AnUnresolvedTrackedObjectRemovesTheEvent)
{
    Place(m_pWalker, 0.0f);
    // The null object turns into the unresolvable reference in Check. Init then fails, and the
    // event must also be gone from the zone, not merely inactive.
    EXPECT_EQ(Check(nullptr, m_pReceiver), nullptr);
    EXPECT_EQ(m_pZone->FindEvent("CheckInside"), nullptr);
    EXPECT_TRUE(Heard().empty());
}

// The kit's cube grid: two 100-unit sub-boxes side by side (origins x = 0 and 200). A single
// watched object is tested against the sub-boxes themselves, with no margin; the shared face
// counts as inside. A watched list goes through the grid's own point test (its primitive's),
// not the sub-boxes.
TEST(InsideCheckKitGrid, ACubeGridTestsItsSubBoxes)
{
    // This test has no fixture, so it clears the shared log itself and frees the scene at its end.
    Heard().clear();
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "scenekit.py' grid", "GridScene"));
    auto* db = kit.db;
    ZGEOM* zone = db->m_pRoot->FindGeom("Yard\\Zone");
    ZGEOM* walker = db->m_pRoot->FindGeom("Yard\\Walker");
    ASSERT_TRUE(zone && zone->IsA<ZCubeGrid>());
    ASSERT_NE(walker, nullptr);
    const auto* grid = static_cast<ZCubeGrid*>(zone);
    // The sub-boxes cover x from -100 to 100 and from 100 to 300. Together that is -100 to 300,
    // hence a centre of 100 and a half size of 200.
    ASSERT_EQ(grid->m_lNumSubBoxes, 2u);
    EXPECT_EQ(grid->m_vHalfSize[0], 200.0f);
    EXPECT_EQ(grid->m_vCentre[0], 100.0f);
    EXPECT_EQ(grid->m_pSubBoxes[1].m_aNeighbours[0], 1);

    ZGEOM* receiver = db->m_pRoot->CreateGeom("Receiver", SInsideReceiver::kClass, false);
    const unsigned short enter = db->RegisterZMsg("ZoneEnter", 0, nullptr, 0);
    const unsigned short leave = db->RegisterZMsg("ZoneLeave", 0, nullptr, 0);
    // Does for the grid what the fixture's Check does for the box: fill in the fields at status 0,
    // then raise the event at status 5.
    auto make = [&](ZGEOM* tracked) {
        ZEventBase::m_DefaultStatus = 0;
        auto* c = static_cast<CCheckInside*>(zone->AddEvent("CheckInside"));
        EXPECT_NE(c, nullptr);
        c->m_rTrackObj = tracked->GetRef();
        c->m_rTarget = receiver->GetRef();
        c->m_msgEnter = enter;
        c->m_msgLeave = leave;
        ZEventBase::m_DefaultStatus = 5;
        return static_cast<CCheckInside*>(ZEventBase::DoInit(c));
    };
    CCheckInside* c = make(walker);
    ASSERT_NE(c, nullptr);
    const SInsideHeard in{"Receiver", enter, zone->GetRef(), 0}, out{"Receiver", leave, zone->GetRef(), 0};
    // A position and whether it lies in a sub-box. The seven steps give four messages: enter at
    // 99, leave at 301, enter at 200 and leave at y = 101. The moves to 100 and 299 stay inside,
    // and the one to -105 stays outside.
    struct Step {
        float x, y;
        bool inside;
    } steps[] = {
        {99, -99, true},  {100, 0, true},   {299, 99, true}, {301, 0, false},
        {-105, 0, false},  // a box volume's 10-unit margin does not apply
        {200, 50, true},  {150, 101, false},
    };
    std::vector<SInsideHeard> expected;
    bool wasInside = false;
    for (const Step& s : steps) {
        const float at[3] = {s.x, s.y, 0.0f};
        walker->SetPos(at);
        c->TimeUpdate();
        // A message is expected only when the state differs from the previous step. Comparing the
        // whole log after every step pins a stray or missing message to the step that caused it.
        if (s.inside != wasInside)
            expected.push_back(s.inside ? in : out);
        wasInside = s.inside;
        EXPECT_EQ(Heard(), expected) << s.x << " " << s.y;
    }

    // A watched list: the answer is the grid's own volume test with its 10-unit margin (this
    // grid's primitive has no planes, so that test holds everywhere), not the sub-boxes: a member
    // just outside the first sub-box is inside for the list.
    c->DeactivateTimeUpdate();
    auto* list = static_cast<ZLIST*>(db->m_pRoot->CreateGeom("Crowd", ZLIST::m_OldClassInfo.m_lKey, false));
    list->AddGeom(walker);
    const float edge[3] = {-105, 0, 0};
    walker->SetPos(edge);
    // At x = -105 the two tests disagree: the sub-boxes say outside, the volume test with its
    // margin (passed as -10) says inside. An enter message from here can only come from the volume
    // test.
    ASSERT_FALSE(grid->IsLocalPointInside(edge));
    ASSERT_TRUE(zone->CheckPointInside(edge, -10.0f));
    // Drops the messages of the single-object event, so that what follows comes from the list's
    // event.
    Heard().clear();
    CCheckInside* forList = make(list);
    ASSERT_NE(forList, nullptr);
    forList->TimeUpdate();
    EXPECT_EQ(Heard(), std::vector<SInsideHeard>{in});

    FreeKitScene(kit);
}
