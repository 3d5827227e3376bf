// The crowd's placement, lookup map and map coordinates: crowds made on pcbuffers.py's maps, map
// coordinates against numpy.
#include "engine/foundation/sharedcom.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using kvntest::CrowdBlocks;

// The tests share one order of work: SetStatic lays down the flow blocks, Crowd makes the object
// on one of them, and ClassInit2 places the instances and fills the lookup map. Passing false to
// Crowd leaves ClassInit2 to the test, so that box lists or the crowd's matrix are set before
// anyone is placed.
class HFlowPlace : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        // Seeded anew for each test, so the random draws repeat and do not depend on which tests
        // ran before.
        m_pSys->SRand(106, __FILE__, __LINE__);
    }
};

TEST_F(HFlowPlace, NoMoreInstancesThanFreeCellsOnePerCell)
{
    const auto at = SetStatic({CrowdBlocks().at("small.flow")});
    // Asks for 500 on a 20 by 20 map where 300 of the 400 cells are walkable, so the free cells
    // set the count.
    ZHFlow* crowd = Crowd(at[0], 500, {Template("Walker")}, 20.0f, 20.0f);
    ASSERT_TRUE(crowd->Active());
    ASSERT_EQ(crowd->m_lInstanceCount, 300u) << "300 walkable cells";
    // A set drops equal pairs, so two instances starting on one cell would leave fewer than 300
    // entries.
    std::set<std::pair<int, int>> cells;
    for (uint32_t i = 0; i < 300; ++i) {
        const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
        EXPECT_EQ(f.m_vPos[0], std::floor(f.m_vPos[0]));
        EXPECT_NE(crowd->CellAt(f.m_vPos), 0u) << i;
        EXPECT_EQ(f.m_eState, ZHFlowState::WALK);
        cells.insert({int(f.m_vPos[0]), int(f.m_vPos[1])});
    }
    EXPECT_EQ(cells.size(), 300u) << "no two instances share a start cell";
    // Walks the chain of every cell. An instance missing from the map makes the sum too small, and
    // one linked twice makes it too large.
    int found = 0;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            for (ZHFlow::ZFlowInstance* f = crowd->FlowInstancesLookup(x, y); f; f = f->m_pLookupNext)
                ++found;
    EXPECT_EQ(found, 300) << "the lookup map lists everyone once";
}

TEST_F(HFlowPlace, OneInstanceStandsAtItsFixedCellWithoutBoxes)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow")});
    ZHFlow* crowd = Crowd(at[0], 1, {Template("Walker")}, 128.0f, 128.0f, false);
    const float p[3] = {0, 0, 0};
    REFTAB32 boxes;
    boxes.Add(Box("StageHFlowBox", 200.0f, 50.0f, p)->GetRef());
    // The same box goes into both lists, and the static one is counted at once. ClassInit2 then
    // has to bring both counts back to zero, because a crowd of one takes no part in boxes.
    crowd->SetStaticBoxList(boxes);
    crowd->SetMovingBoxList(boxes);
    ASSERT_EQ(crowd->m_nStaticBoxes, 1);
    crowd->ClassInit2();
    ASSERT_EQ(crowd->m_lInstanceCount, 1u);
    const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[0];
    EXPECT_EQ(f.m_vPos[0], 117.0f);
    EXPECT_EQ(f.m_vPos[1], 66.0f);
    // Headings are 16 bits to the full turn, so 0xA000, 40960 of 65536, is 225 degrees. The cast
    // compares the bits without their sign.
    EXPECT_EQ(uint16_t(f.m_nHeading), 0xA000);
    EXPECT_EQ(crowd->m_nStaticBoxes + crowd->m_nMovingBoxes, 0);
    EXPECT_EQ(crowd->FlowInstancesLookup(117, 66), &f);
}

TEST_F(HFlowPlace, StaticBoxesTakeDancersButNeverTheLastInstance)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow")});
    const float p[3] = {0, 0, 0};
    // With 3 wanted the box could take 4, but one instance must stay out of it, which leaves 2
    // dancers. With 40 wanted the box's own 4 are the limit.
    for (uint32_t wanted : {3u, 40u}) {
        ZHFlow* crowd = Crowd(at[0], wanted, {Template("Walker")}, 128.0f, 128.0f, false);
        REFTAB32 boxes;
        boxes.Add(Box("StageHFlowBox", 200.0f, 50.0f, p)->GetRef());  // 8 slots, 4 dancers
        boxes.Add(Box("StageBox", 200.0f, 50.0f, p)->GetRef());       // not named as a box
        crowd->SetStaticBoxList(boxes);
        ASSERT_EQ(crowd->m_nStaticBoxes, 1);
        crowd->ClassInit2();
        const uint32_t dancers = wanted == 3 ? 2 : 4;
        // Gathers everyone reachable from the scheduler's slots. Walkers have to be in one of the
        // chains and box dancers in none.
        std::set<const ZHFlow::ZFlowInstance*> scheduled;
        for (const ZHFlow::ZFlowInstance* head : crowd->m_pScheduler->m_apSlots)
            for (const ZHFlow::ZFlowInstance* f = head; f; f = f->m_pSchedulerNext)
                scheduled.insert(f);
        for (uint32_t i = 0; i < wanted; ++i) {
            const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
            EXPECT_EQ(f.m_eState, i < dancers ? ZHFlowState::DANCE : ZHFlowState::WALK) << wanted << " " << i;
            EXPECT_EQ(scheduled.count(&f), i < dancers ? 0u : 1u) << "dancers in boxes join no slot";
        }
        // The dancers stand in the box's slots: 25 units in from its ends, 50 apart, mapped at
        // one cell per 100 units around the map's centre.
        for (uint32_t i = 0; i < dancers; ++i) {
            const float x = crowd->m_pInstances[i].m_vPos[0] - 64.0f;
            // Undoes the mapping to get a slot number. A dancer at x = 65.75 is 1.75 cells or 175
            // units from the centre, and (175 + 175) / 50 = 7, the last of slots 0 to 7. A dancer
            // off the grid gives a fraction.
            const float slot = (x * 100.0f + 175.0f) / 50.0f;
            EXPECT_NEAR(slot, std::round(slot), 1e-3f) << i;
        }
    }
}

// Box and map sizes are scene data: a box of any half size offers at most 128 slots, and a map
// size that is not finite and positive leaves the crowd inert (and unpublished) with one line.
TEST_F(HFlowPlace, SceneSizesOutsideTheirRangeAreBounded)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow")});
    const float p[3] = {0, 0, 0};
    // At 50 units a slot, a half size of 1e12 would mean 4e10 slots, more than 32 bits hold, and
    // an infinite one has no count at all. Both must end at the same bound.
    for (float half : {1e12f, INFINITY}) {
        ZHFlow* crowd = Crowd(at[0], 300, {Template("Walker")}, 128.0f, 128.0f, false);
        REFTAB32 boxes;
        boxes.Add(Box("StageHFlowBox", half, 50.0f, p)->GetRef());
        crowd->SetStaticBoxList(boxes);
        crowd->ClassInit2();
        uint32_t dancers = 0;
        // Dancers take the lowest indices, so the first walker ends the count. The test against
        // 300 comes first and keeps the index inside the instances.
        while (dancers < 300 && crowd->m_pInstances[dancers].m_eState == ZHFlowState::DANCE)
            ++dancers;
        EXPECT_EQ(dancers, 128u) << half << ": every slot taken, no more";
    }
    // NaN fails every ordered comparison, so it has to be refused as well as zero, negative and
    // infinite sizes.
    for (float size : {0.0f, NAN, INFINITY, -20.0f}) {
        // Opened before the crowd is made and anew for each size, so the single line expected
        // below covers creation, ClassInit2 and the frame together.
        kvntest::ScriptLogCapture log;
        ZHFlow* crowd = Crowd(at[0], 30, {Template("Walker")}, size, 128.0f, false);
        REFTAB32 boxes;
        boxes.Add(Box("StageHFlowBox", 200.0f, 50.0f, p)->GetRef());
        crowd->SetStaticBoxList(boxes);
        crowd->ClassInit2();
        Frame(*crowd, 1.0f / 30.0f);
        EXPECT_FALSE(crowd->Active()) << size;
        EXPECT_EQ(crowd->m_pScheduler, nullptr) << size;
        // The crowds made above in this test may already have set rCrowd, so the check is that the
        // value is not this crowd's ref, rather than that it is absent.
        int ref = 0;
        m_pDb->GetSceneCom()->GetVal("rCrowd", &ref);
        EXPECT_NE(uint32_t(ref), crowd->GetRef()) << size << ": not published";
        EXPECT_EQ(log.m_Lines.size(), 1u) << size;
    }
}

TEST_F(HFlowPlace, MovingBoxesCarryTenEachOrNone)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow")});
    const float p[3] = {300.0f, 500.0f, 0.0f};
    // Each moving box carries ten, so two need 20 instances. With 15 neither box is kept, not even
    // the one that could be filled.
    ZHFlow* few = Crowd(at[0], 15, {Template("Walker")}, 128.0f, 128.0f, false);
    REFTAB32 two;
    two.Add(Box("Float1", 100.0f, 60.0f, p)->GetRef());
    two.Add(Box("Float2", 100.0f, 60.0f, p)->GetRef());
    few->SetMovingBoxList(two);
    few->ClassInit2();
    EXPECT_EQ(few->m_nMovingBoxes, 0) << "fifteen instances cannot fill two boxes";

    ZHFlow* crowd = Crowd(at[0], 30, {Template("Walker")}, 128.0f, 128.0f, false);
    REFTAB32 one;
    one.Add(Box("Float3", 100.0f, 60.0f, p)->GetRef());
    crowd->SetMovingBoxList(one);
    crowd->ClassInit2();
    ASSERT_EQ(crowd->m_nMovingBoxes, 1);
    EXPECT_EQ(crowd->m_pInstances[0].m_eState, ZHFlowState::DANCE);
    // Not all riders dance: instance 1 is in the WALK state, yet it is among the ten that must
    // stand on the box below.
    EXPECT_EQ(crowd->m_pInstances[1].m_eState, ZHFlowState::WALK);
    float before[10][3];
    for (int i = 0; i < 10; ++i) {
        for (int k = 0; k < 3; ++k)
            before[i][k] = crowd->m_pInstances[i].m_vPos[k];
        // On the box: within its half sizes of its centre (3 + 64, 5 + 64 cells).
        EXPECT_LE(std::fabs(before[i][0] - 67.0f), 1.0f + 1e-4f) << i;
        EXPECT_LE(std::fabs(before[i][1] - 69.0f), 0.6f + 1e-4f) << i;
    }
    // The box does not move between ClassInit2 and this frame, so the ten positions must come out
    // bit for bit the same, for the riders in the WALK state too.
    Frame(*crowd, 1.0f / 30.0f);
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(crowd->m_pInstances[i].m_vPos[k], before[i][k]) << "the layout depends on the box alone";
}

TEST_F(HFlowPlace, CountsAndAccessoriesStayInsideTheirFields)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow"), CrowdBlocks().at("full.setup")});
    std::vector<ZHFlowLnkObj*> templates;
    // Sixteen templates share one setup block. Only number 3 has another name, which is what the
    // kMale check below tells apart.
    for (int i = 0; i < 16; ++i)
        templates.push_back(Template(i == 3 ? "FeMale" : "Walker", at[1]));
    kvntest::ScriptLogCapture log;
    ZHFlow* crowd = Crowd(at[0], 3000, templates);
    ASSERT_EQ(crowd->m_lInstanceCount, uint32_t(ZHFlow::kMaxInstances)) << "the lookup map's 16-bit entries";
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_NE(log.m_Lines[0].second.find("3000 instances wanted, 2731 placed"), std::string::npos) << log.m_Lines[0].second;
    int with14 = 0;
    for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
        const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
        const int t = f.m_nTemplate;
        // Templates are dealt in turn starting from the second: instance 0 gets template 1,
        // instance 14 gets 15 and instance 15 gets 0.
        EXPECT_EQ(t, int((i + 1) % 16));
        EXPECT_EQ((f.m_nFlags & ZHFlow::kMale) != 0, t != 3) << i;
        if (f.m_nAccessory == ZHFlow::kNoAccessory)
            continue;
        // Accessories are numbered 18 to a template in one byte. Template 14 starts at 14 * 18 =
        // 252, so only its first few fit, and template 15 would start at 270, past 255.
        EXPECT_EQ(f.m_nAccessory / 18, t) << i;
        EXPECT_NE(t, 15) << "template 15's accessories do not fit the byte";
        with14 += t == 14;
    }
    EXPECT_GT(with14, 0) << "template 14 keeps the accessories that fit";
    // The lookup map keeps the highest index first within a cell, up to the last one.
    const ZHFlow::ZFlowInstance* last = &crowd->m_pInstances[crowd->m_lInstanceCount - 1];
    EXPECT_EQ(crowd->FlowInstancesLookup(int(last->m_vPos[0]), int(last->m_vPos[1])), last);
}

TEST_F(HFlowPlace, VersionZeroLeavesTheCrowdInert)
{
    // A copy of the block is changed, since its first byte holds the version and the other tests
    // read the same fixture.
    std::string block = CrowdBlocks().at("small.flow");
    block[0] = 0;
    const auto at = SetStatic({block});
    kvntest::ScriptLogCapture log;
    ZHFlow* crowd = Crowd(at[0], 20, {Template("Walker")}, 20.0f, 20.0f);
    EXPECT_EQ(crowd->m_pFlowData, nullptr);
    EXPECT_FALSE(crowd->Active());
    EXPECT_EQ(crowd->m_pScheduler, nullptr);
    EXPECT_FALSE(m_pDb->GetSceneCom()->Get("rCrowd").Exists()) << "an inert crowd is not published";
    // A frame on the inert crowd must pass quietly: the log still holds just the one line from its
    // creation.
    Frame(*crowd, 1.0f / 30.0f);
    EXPECT_EQ(log.m_Lines.size(), 1u);
}

TEST_F(HFlowPlace, PublishedForShotsAndLookedUpClampedToTheMap)
{
    const auto at = SetStatic({CrowdBlocks().at("small.flow")});
    ZHFlow* crowd = Crowd(at[0], 10, {Template("Walker")}, 20.0f, 20.0f);
    int ref = 0;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("rCrowd", &ref));
    EXPECT_EQ(uint32_t(ref), crowd->GetRef());
    // The instance is pushed off two edges of the map by hand. UpdateLookupMap has to run
    // afterwards, because the chains still hold it under its old cell.
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[4];
    f.m_vPos[0] = 20.0f + 5.0f;
    f.m_vPos[1] = -3.0f;
    crowd->UpdateLookupMap();
    EXPECT_EQ(crowd->FlowInstancesLookup(19, 0), &f) << "x = W + 5 lands in the last column, y < 0 in the first row";
    EXPECT_EQ(crowd->FlowInstancesLookup(20, 0), nullptr);
    ZHFlow::ZFlowInstance* near[8];
    const float point[3] = {19.5f, 0.5f, 50.0f};
    // The search goes by the lookup map's cells, not by the stored position: the instance is at x
    // = 25, 5.5 cells from the point, and is still found in cell 19. Naming it as the last
    // argument leaves it out, which also shows that nobody else is near.
    EXPECT_EQ(crowd->GetInstancesFromMap(near, 8, point, 1, nullptr), 1);
    EXPECT_EQ(crowd->GetInstancesFromMap(near, 8, point, 1, &f), 0);
    const float high[3] = {19.5f, 0.5f, 100.0f};
    EXPECT_EQ(crowd->GetInstancesFromMap(near, 8, high, 1, nullptr), 0) << "100 or more above";
    EXPECT_EQ(crowd->GetInstancesFromMap(near, 8, point, 0, nullptr), 0);
}

TEST_F(HFlowPlace, MapCoordinatesAgreeWithNumpy)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow")});
    // The two sides differ, 3750 by 6100 units, so that swapped axes or a scale taken from one
    // side would show.
    ZHFlow* crowd = Crowd(at[0], 5, {Template("Walker")}, 37.5f, 61.0f, false);
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    // Turned about the vertical (z row first): x = (c, s, 0), y = (-s, c, 0), z = (0, 0, 1).
    const float m[9] = {0, 0, 1, -s, c, 0, c, s, 0}, p[3] = {310.0f, -125.0f, 42.0f};
    crowd->SetMatPos(m, p);
    crowd->ClassInit2();
    std::ostringstream args;
    // Nine significant digits carry a float through text unchanged, so both sides start from the
    // same points.
    args.precision(9);
    float points[6][3];
    for (int i = 0; i < 6; ++i) {
        points[i][0] = -2000.0f + 777.0f * float(i);
        points[i][1] = 1500.0f - 613.0f * float(i);
        points[i][2] = 10.0f * float(i);
        args << points[i][0] << "," << points[i][1] << "," << points[i][2] << ";";
    }
    // The model takes a point into the crowd's own axes, divides by the side lengths and moves the
    // centre to cell 64. The crowd's origin (310, -125, 42) thus gives (64, 64, 0). Its last line
    // is the mean of the two axis scales, about 0.02756.
    const char* program =
        "import sys, numpy as np\n"
        "c, s = np.cos(np.float32(0.6)), np.sin(np.float32(0.6))\n"
        "R = np.column_stack([[c, s, 0], [-s, c, 0], [0, 0, 1]])\n"
        "root = np.array([310.0, -125.0, 42.0])\n"
        "for t in sys.argv[1].strip(';').split(';'):\n"
        "    l = R.T @ (np.array([float(v) for v in t.split(',')]) - root)\n"
        "    print('%.9g %.9g %.9g' % ((l[0] / 3750.0 + 0.5) * 128, (l[1] / 6100.0 + 0.5) * 128, l[2]))\n"
        "print('%.9g' % (0.5 * (128 / 3750.0 + 128 / 6100.0)))\n";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", program, args.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    for (int i = 0; i < 6; ++i) {
        double expected[3];
        lines >> expected[0] >> expected[1] >> expected[2];
        float got[3];
        crowd->RootToMap(got, points[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], expected[k], 1e-5) << i << " " << k;
    }
    double scale = 0;
    lines >> scale;
    EXPECT_NEAR(crowd->GetRootToMapScale(), scale, 1e-7);
    // A direction turns into the heading from its end back to the crowd's origin.
    const float along[3] = {c, s, 0.0f};
    EXPECT_NEAR(double(uint16_t(crowd->RootVectorToMapDirection(along))), 32768.0, 2.0);
}

}  // namespace
