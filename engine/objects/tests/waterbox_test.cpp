// Water boxes tell objects when they enter and leave, drop deleted ones silently, and are listed
// by the run's water box manager.
#include "engine/foundation/componentlist.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

namespace {

using kvntest::STestGeom;

class WaterBoxes : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pManager = new ZWaterBoxManagerSingleton();
    }
    void TearDown() override
    {
        DeleteScene();
        delete m_pManager;
        ZMessageResolver::GetResolvers()->ClearAll();
        GeomTest::TearDown();
    }
    ZWaterBox* Box(const char* name)
    {
        auto* box = static_cast<ZWaterBox*>(m_pRoot->CreateGeom(name, ZWaterBox::m_OldClassInfo.m_lKey, false));
        box->ClassInit();
        return box;
    }
    std::string Msg(const char* name) { return std::to_string(m_pDb->RegisterZMsg(name, 0, nullptr, 0)); }

    ZWaterBoxManager* m_pManager = nullptr;
};

TEST_F(WaterBoxes, EnterAndLeaveMessages)
{
    ZWaterBox* box = Box("Pool");
    ASSERT_TRUE(box->IsA<ZWaterBox>());
    ASSERT_TRUE(box->IsA<ZBoxPrimitive>());
    STestGeom* swimmer = Object(m_pRoot, "Swimmer");
    STestGeom* walker = Object(m_pRoot, "Walker");
    const std::string enter = "ClassCommand(" + Msg("WaterBoxEnter") + ")";
    const std::string leave = "ClassCommand(" + Msg("WaterBoxLeave") + ")";

    EXPECT_TRUE(box->Add(swimmer->GetRef()));
    EXPECT_FALSE(box->Add(swimmer->GetRef())) << "already inside";
    EXPECT_FALSE(box->Add(0));
    EXPECT_TRUE(box->Exists(swimmer->GetRef()));
    box->Remove(walker->GetRef());   // not inside: told all the same
    box->Remove(swimmer->GetRef());
    EXPECT_FALSE(box->Exists(swimmer->GetRef()));
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"Swimmer:" + enter, "Walker:" + leave, "Swimmer:" + leave}));

    // The "RemoveGeom" and "SetCurrent" commands.
    box->Add(walker->GetRef());
    STestGeom::Log().clear();
    uint32_t ref = uint32_t(walker->GetRef());
    box->SendCommand(m_pDb->RegisterZMsg("RemoveGeom", 0, nullptr, 0), &ref, nullptr);
    EXPECT_FALSE(box->Exists(walker->GetRef()));
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"Walker:" + leave}));
    const float current[3] = {1, -2, 0.5f};
    box->SendCommand(m_pDb->RegisterZMsg("SetCurrent", 0, nullptr, 0), const_cast<float*>(current), nullptr);
    EXPECT_EQ(box->m_vCurrent[1], -2.0f);
    box->SendCommand(m_pDb->RegisterZMsg("SetCurrent", 0, nullptr, 0), nullptr, nullptr);   // no data: nothing
    EXPECT_EQ(box->m_vCurrent[0], 1.0f);
}

TEST_F(WaterBoxes, DeletedObjectsLeaveSilentlyAndCopiesTakeTheList)
{
    ZWaterBox* box = Box("Pool");
    STestGeom* a = Object(m_pRoot, "A");
    STestGeom* b = Object(m_pRoot, "B");
    box->Add(a->GetRef());
    box->Add(b->GetRef());
    const unsigned long gone = a->GetRef();
    a->Delete();
    STestGeom::Log().clear();
    box->ClassFrameUpdate();
    EXPECT_FALSE(box->Exists(gone));
    EXPECT_TRUE(box->Exists(b->GetRef()));
    EXPECT_EQ(STestGeom::Log(), std::vector<std::string>{}) << "no leave message for a deleted object";

    box->m_vCurrent[2] = 3;
    ZWaterBox* copy = Box("Copy");
    copy->CopyData(box);
    EXPECT_TRUE(copy->Exists(b->GetRef()));
    EXPECT_EQ(copy->m_GeomsInside.Count(), 1);
    EXPECT_EQ(copy->m_vCurrent[2], 3.0f);
}

// Through the engine's frame walk: an entry turns the box's frame update on, the frame drops a
// deleted object, and the first frame with an empty list turns the update off again.
TEST_F(WaterBoxes, FrameUpdatesRunOnlyWhileObjectsAreInside)
{
    ZWaterBox* box = Box("Pool");
    STestGeom* a = Object(m_pRoot, "A");
    ASSERT_TRUE(box->Add(a->GetRef()));
    const unsigned long gone = a->GetRef();
    a->Delete();
    m_pDb->m_EventList.FrameUpdate();
    EXPECT_EQ(box->m_GeomsInside.Count(), 0) << "the frame dropped the deleted object";
    m_pDb->m_EventList.FrameUpdate();   // empty: the update turns itself off

    // With the update off, a stale entry put straight into the list stays there.
    box->m_GeomsInside.Add(static_cast<REF>(gone));
    m_pDb->m_EventList.FrameUpdate();
    m_pDb->m_EventList.FrameUpdate();
    EXPECT_EQ(box->m_GeomsInside.Count(), 1) << "no frame update while nothing entered";
}

TEST_F(WaterBoxes, ManagerListsBoxesUntilTheyGo)
{
    ZWaterBox* first = Box("First");
    ZWaterBox* second = Box("Second");
    first->ClassInit();   // listed once
    ASSERT_EQ(m_pManager->Count(), 2);
    EXPECT_EQ(m_pManager->Find(0u), first);
    EXPECT_EQ(m_pManager->Find(1u), second);
    EXPECT_EQ(m_pManager->Find(2u), nullptr) << "an index equal to the count";
    EXPECT_FALSE(m_pManager->Add(static_cast<ZWaterBox*>(nullptr)));
    EXPECT_FALSE(m_pManager->Add(first));
    m_pManager->Remove(0ul);

    STestGeom* diver = Object(m_pRoot, "Diver");
    EXPECT_EQ(m_pManager->Find(diver), nullptr);
    second->Add(diver->GetRef());
    EXPECT_EQ(m_pManager->Find(diver), second);

    // A stale ref in the list answers null; destruction unlists.
    const unsigned long ref = first->GetRef();
    first->Delete();
    EXPECT_EQ(m_pManager->Count(), 1);
    EXPECT_TRUE(m_pManager->Add(ref));
    EXPECT_EQ(m_pManager->Find(1u), nullptr);
    m_pManager->NukeAndRestart();
    EXPECT_EQ(m_pManager->Count(), 0);
}

// The manager is a runtime component: every engine run makes a fresh, empty one.
TEST_F(WaterBoxes, EachRunStartsWithAnEmptyManager)
{
    delete m_pManager;
    m_pManager = nullptr;
    ZComponentProducerData* record = ZComponentGlobalList::Instance().Find("ZWaterBoxManager");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_iGroup, 0);
    ZComponentBase* made = record->Create();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(ZWaterBoxManager::Instance(), nullptr);
    Box("Pool");
    EXPECT_EQ(ZWaterBoxManager::Instance()->Count(), 1);
    record->Destroy(made);
    EXPECT_EQ(ZWaterBoxManager::Instance(), nullptr);
    made = record->Create();
    EXPECT_EQ(ZWaterBoxManager::Instance()->Count(), 0);
    record->Destroy(made);
}

}  // namespace
