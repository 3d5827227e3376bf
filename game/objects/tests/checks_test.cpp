// The distance, multi and mirror checks: who is inside, which messages go where, and what a
// shot mirror lets through.
#include "game/objects/checkdistance.h"
#include "game/objects/checkinsidemulti.h"
#include "game/objects/mirrorintact.h"

#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checkstest {

// Records what its geom is told but "activate" and "deactivate": "id ref ref" with the data as
// two refs (one for the distance check's messages, none without data).
class CCheckWatch : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        if (id == ZCheckDistance::m_msgActivate.Id() || id == ZCheckDistance::m_msgDeactivate.Id())
            return 0;
        std::string line = std::to_string(id);
        const auto* refs = static_cast<const uint64_t*>(data);
        if (refs && (id == ZCheckDistance::kMsgEnter || id == ZCheckDistance::kMsgLeave))
            line += " " + std::to_string(refs[0]);
        else if (refs)
            line += " " + std::to_string(refs[0]) + " " + std::to_string(refs[1]);
        Log().push_back(line);
        return 0;
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
};
const ZRoutineRegistration<CCheckWatch> s_WatchRegistration("ZGEOM_CheckWatch", "CheckWatch", "ZGEOM", 0x20);

class Checks : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        CCheckWatch::Log().clear();
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        CCheckWatch::Log().clear();
    }
    kvntest::STestGeom* At(const char* name, float x, float y, float z)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        Move(geom, x, y, z);
        return geom;
    }
    static void Move(ZGEOM* geom, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        geom->SetPos(p);
    }
    static std::string Ref(ZGEOM* geom) { return std::to_string(geom->GetRef()); }
    std::vector<std::string> Log()
    {
        std::vector<std::string> log = CCheckWatch::Log();
        CCheckWatch::Log().clear();
        return log;
    }
    unsigned short Msg(const char* name) { return static_cast<unsigned short>(m_pDb->RegisterZMsg(name, 0, nullptr, 0)); }
};

using Lines = std::vector<std::string>;

// Radius 100, half height 50 around (1000, 0, 0): strictly inside only.
TEST_F(Checks, TheDistanceCheckTellsItsGeomWhoEntersAndLeavesTheCylinder)
{
    kvntest::STestGeom* centre = At("Post", 1000.0f, 0.0f, 0.0f);
    centre->AddEvent("ZGEOM_CheckWatch");
    auto* check = static_cast<ZCheckDistance*>(centre->AddEvent("ZGEOM_CheckDistance"));
    ASSERT_NE(check, nullptr);
    check->m_fRadius = 100.0f;
    check->m_fHalfHeight = 50.0f;
    struct {
        float x, y, z;
        bool inside;
    } cases[] = {{99.0f, 49.0f, 0.0f, true}, {100.0f, 0.0f, 0.0f, false}, {0.0f, 50.0f, 0.0f, false},
                 {0.0f, -49.0f, -99.0f, true}, {70.0f, 0.0f, 72.0f, false}};
    for (const auto& c : cases) {
        kvntest::STestGeom* object = At("Walker", 1000.0f + c.x, c.y, c.z);
        check->m_Objects.Clear();
        check->m_Objects.Add(object->GetRef());
        check->m_iInsideBits = 0;
        check->TimeUpdate();
        EXPECT_EQ(Log(), c.inside ? Lines{"2103 " + Ref(object)} : Lines{}) << c.x << " " << c.y << " " << c.z;
        ZGEOM::Delete(object);
    }
    // Standing still sends nothing; leaving sends once; "deactivate" still reports its last check.
    kvntest::STestGeom* object = At("Walker", 1000.0f, 0.0f, 0.0f);
    check->m_Objects.Clear();
    check->m_Objects.Add(0);  // entry 0 does not resolve and keeps bit 0
    check->m_Objects.Add(object->GetRef());
    check->m_iInsideBits = 0;
    check->TimeUpdate();
    check->TimeUpdate();
    EXPECT_EQ(Log(), (Lines{"2103 " + Ref(object)}));
    EXPECT_EQ(check->m_iInsideBits, 2);
    Move(object, 1200.0f, 0.0f, 0.0f);
    centre->SendCommand(Msg("deactivate"), nullptr, nullptr);
    EXPECT_EQ(Log(), (Lines{"2104 " + Ref(object)}));
    Move(object, 1000.0f, 0.0f, 0.0f);
    check->TimeUpdate();
    EXPECT_EQ(Log(), Lines{});
    centre->SendCommand(Msg("activate"), nullptr, nullptr);
    EXPECT_EQ(Log(), (Lines{"2103 " + Ref(object)}));
}

// Two objects entering in one check: the target hears of both, each object gets the enter
// message, and the routine's own geom once, naming the second.
TEST_F(Checks, TheMultiCheckReportsEveryChangeAndItsGeomTheLast)
{
    ZGROUP* volume = Group(m_pRoot, "Volume");
    const float half[3] = {100.0f, 100.0f, 100.0f};
    std::copy(half, half + 3, volume->m_vGroupSize);
    std::fill(volume->m_vGroupCen, volume->m_vGroupCen + 3, 0.0f);
    volume->AddEvent("ZGEOM_CheckWatch");
    kvntest::STestGeom* target = At("Target", 0.0f, 0.0f, 500.0f);
    target->AddEvent("ZGEOM_CheckWatch");
    auto* check = static_cast<TK3CheckInsideMulti*>(volume->AddEvent("ZGEOM_CheckInsideMulti"));
    ASSERT_NE(check, nullptr);
    check->m_rTarget = target->GetRef();
    check->m_msgEnter = 901;
    check->m_msgLeave = 902;
    check->m_bMessageObjects = true;
    kvntest::STestGeom* a = At("A", 0.0f, 0.0f, 300.0f);
    kvntest::STestGeom* b = At("B", 0.0f, 0.0f, 400.0f);
    a->AddEvent("ZGEOM_CheckWatch");
    check->m_Objects.Add(a->GetRef());
    check->m_Objects.Add(b->GetRef());
    check->TimeUpdate();
    EXPECT_EQ(Log(), Lines{});
    Move(a, 50.0f, 0.0f, 0.0f);
    Move(b, 0.0f, 105.0f, 0.0f);  // within the 10 units' margin
    check->TimeUpdate();
    const std::string self = Ref(volume);
    EXPECT_EQ(Log(), (Lines{"901 " + self + " " + Ref(a), "2097 " + self + " " + Ref(a), "2097 " + self + " " + Ref(b),
                            "901 " + self + " " + Ref(b)}));
    Move(a, 0.0f, 0.0f, 300.0f);
    check->TimeUpdate();
    EXPECT_EQ(Log(), (Lines{"902 " + self + " " + Ref(a), "2098 " + self + " " + Ref(a), "902 " + self + " " + Ref(a)}));
}

// "entermirror" passes while the mirror can still be shot, and never again once it was; the
// leave message always passes.
TEST_F(Checks, AShotMirrorDropsEnterMirrorForGood)
{
    ZGROUP* mirror = Group(m_pRoot, "Mirror");
    kvntest::STestGeom* pane = Object(mirror, "Pane");
    ZEventBase* shootable = pane->AddEvent("ShotActivate");
    ASSERT_NE(shootable, nullptr);
    kvntest::STestGeom* target = Object(m_pRoot, "Listener");
    target->AddEvent("ZGEOM_CheckWatch");
    kvntest::STestGeom* volume = Object(m_pRoot, "Volume");
    // Left in its created state: an inside check with nobody to watch would remove itself.
    ZEventBase::m_DefaultStatus = 0;
    auto* check = static_cast<ZMirrorIntact*>(volume->AddEvent("ZGEOM_MirrorIntact"));
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(check, nullptr);
    check->m_rMirror = mirror->GetRef();
    check->m_rTarget = target->GetRef();
    check->Init2();
    ASSERT_TRUE(check->m_bMirrorShootable);
    const unsigned short exitMirror = 2086;
    check->SendMessage(ZMirrorIntact::kMsgEnterMirror);
    check->SendMessage(exitMirror);
    ZEventBase::Delete(shootable);
    check->SendMessage(ZMirrorIntact::kMsgEnterMirror);
    check->SendMessage(exitMirror);
    EXPECT_TRUE(check->m_bMirrorBroken);
    pane->AddEvent("ShotActivate");  // broken stays broken
    check->SendMessage(ZMirrorIntact::kMsgEnterMirror);
    const std::string from = Ref(volume) + " 0";
    EXPECT_EQ(Log(), (Lines{"2085 " + from, "2086 " + from, "2086 " + from}));
}

}  // namespace checkstest
