// The crowd in saved games: save, load and save again give the same bytes and slot lists, with
// positions rounded down to sixteenths; a damaged record leaves the crowd as it was placed.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kvntest::CrowdBlocks;

// Running gives a crowd of 200 that has walked for three seconds. Slots and Records turn its
// scheduler lists and its people into plain values, so two crowds can be compared with EXPECT_EQ
// although their pointers differ.
class HFlowSave : public kvntest::HFlowTest {
protected:
    ZHFlow* Running(uint32_t seed)
    {
        // A test that loads into a second crowd gives it another seed. With the same seed both
        // crowds would agree even if the load did nothing.
        m_pSys->SRand(seed, __FILE__, __LINE__);
        const auto at = SetStatic({CrowdBlocks().at("walk.flow"), CrowdBlocks().at("table.setup")});
        ZHFlow* crowd = Crowd(at[0], 200, {Template("Walker", at[1]), Template("Female", at[1])});
        SetSpeeds(*crowd, 0.07f);
        // 90 frames of 1/30 s at 0.07 cells a frame take people off their starting positions and
        // leave the scheduler partway through its work, so a save has more than initial values to
        // carry.
        for (int i = 0; i < 90; ++i)
            Frame(*crowd, 1.0f / 30.0f);
        return crowd;
    }
    // One inner list per scheduler slot, empty slots included, with indices in link order.
    // Equality therefore covers which slot a person is in as well as the order within it.
    static std::vector<std::vector<int>> Slots(const ZHFlow& crowd)
    {
        std::vector<std::vector<int>> slots;
        for (const ZHFlow::ZFlowInstance* head : crowd.m_pScheduler->m_apSlots) {
            slots.emplace_back();
            for (const ZHFlow::ZFlowInstance* f = head; f; f = f->m_pSchedulerNext)
                slots.back().push_back(crowd.IndexOf(*f));
        }
        return slots;
    }
    static std::string Records(const ZHFlow& crowd)
    {
        // FillRecords writes into memory the caller provides, so the string must first have
        // kRecordSize bytes for each person.
        std::string r(crowd.m_lInstanceCount * ZHFlow::kRecordSize, '\0');
        crowd.FillRecords(reinterpret_cast<uint8_t*>(&r[0]));
        return r;
    }
};

TEST_F(HFlowSave, SaveLoadSaveIsByteIdentical)
{
    ZHFlow* crowd = Running(7);
    // The positions are copied first because saving rounds the live crowd itself, not just the
    // bytes it writes.
    float before[200][3];
    for (int i = 0; i < 200; ++i)
        for (int k = 0; k < 3; ++k)
            before[i][k] = crowd->m_pInstances[i].m_vPos[k];
    const auto slots = Slots(*crowd);
    const std::string first = kvntest::SaveRecord("Crowd", *crowd);
    // For example, 10.30 becomes floor(164.8) / 16 = 10.25. Dividing by 16 is exact in a float
    // here, so plain equality will do.
    for (int i = 0; i < 200; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(crowd->m_pInstances[i].m_vPos[k], std::floor(before[i][k] * 16.0f) / 16.0f) << i << " " << k;
    EXPECT_EQ(Slots(*crowd), slots);

    ZHFlow* other = Running(8);
    kvntest::LoadRecord("Crowd", first, *other);
    EXPECT_EQ(Slots(*other), slots);
    EXPECT_EQ(Records(*other), Records(*crowd));
    EXPECT_EQ(other->m_pScheduler->SchedulerlFrameCurrent, crowd->m_pScheduler->SchedulerlFrameCurrent);
    EXPECT_EQ(other->m_pScheduler->SchedulerlCurrentSecondUpdate, crowd->m_pScheduler->SchedulerlCurrentSecondUpdate);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(other->m_pInstances[i].m_History.m_lTime, 0);
    // This can hold because the loaded positions are already whole sixteenths, and rounding them
    // down again changes nothing.
    EXPECT_EQ(kvntest::SaveRecord("Crowd", *other), first);
}

// Placement puts some people off the map: the one instance of a crowd of one at its fixed cell
// (117, 66) on a 20 x 20 map, dancers at a box that pokes past the map's edge. Their own save
// loads back whole.
TEST_F(HFlowSave, PeoplePlacedOffTheMapLoadBackWhole)
{
    struct SCase {
        const char* what;
        const char* flow;
        uint32_t count;
        float size;
        // In the second case the box centre lies 10 units short of the map's edge at 6,400 (128
        // cells of 100, centred on the origin). With a half width of 200 it reaches 6,590, almost
        // two cells past the edge.
        float boxX;  // 0: no box
    } const cases[] = {
        {"one instance on a 20 x 20 map", "small.flow", 1, 20.0f, 0.0f},
        {"dancers past the right edge", "walk.flow", 40, 128.0f, 6390.0f},
    };
    for (const SCase& c : cases) {
        auto make = [&](uint32_t seed) {
            m_pSys->SRand(seed, __FILE__, __LINE__);
            const auto at = SetStatic({CrowdBlocks().at(c.flow), CrowdBlocks().at("table.setup")});
            ZHFlow* crowd = Crowd(at[0], c.count, {Template("Walker", at[1]), Template("Female", at[1])}, c.size,
                                  c.size, false);
            if (c.boxX != 0.0f) {
                const float p[3] = {c.boxX, 0.0f, 0.0f};
                REFTAB32 boxes;
                boxes.Add(Box("StageHFlowBox", 200.0f, 50.0f, p)->GetRef());  // 8 slots 50 apart, 4 dancers
                // The boxes go in between the two init stages: Crowd() was told to stop after
                // ClassInit, and ClassInit2 follows below.
                crowd->SetStaticBoxList(boxes);
            }
            crowd->ClassInit2();
            // ClassInit2 was called directly, so the stage is set by hand before DoInit, as
            // Crowd() does after ClassInit.
            crowd->m_nInitStage = 2;
            crowd->DoInit();
            SetSpeeds(*crowd, 0.07f);
            for (int i = 0; i < 90; ++i)
                Frame(*crowd, 1.0f / 30.0f);
            return crowd;
        };
        ZHFlow* crowd = make(7);
        ASSERT_EQ(crowd->m_lInstanceCount, c.count) << c.what;
        // Guards the premise: with everyone inside the map, the round trip below would prove
        // nothing about people beyond it.
        bool off = false;
        for (uint32_t i = 0; i < c.count; ++i)
            off = off || crowd->m_pInstances[i].m_vPos[0] >= float(crowd->m_Flow.m_lWidth);
        ASSERT_TRUE(off) << c.what << ": someone stands off the map";
        const std::string first = kvntest::SaveRecord("Crowd", *crowd);
        ZHFlow* other = make(8);
        // Capture starts after both crowds are built, so a line in it comes from the load.
        kvntest::ScriptLogCapture log;
        kvntest::LoadRecord("Crowd", first, *other);
        EXPECT_TRUE(log.m_Lines.empty()) << c.what << ": " << (log.m_Lines.empty() ? std::string() : log.m_Lines[0].second);
        EXPECT_EQ(Records(*other), Records(*crowd)) << c.what;
        EXPECT_EQ(Slots(*other), Slots(*crowd)) << c.what;
        EXPECT_EQ(other->m_pScheduler->SchedulerlFrameCurrent, crowd->m_pScheduler->SchedulerlFrameCurrent) << c.what;
        // The scheduler's fractional carry is compared exactly; unlike the positions it is not
        // rounded.
        EXPECT_EQ(other->m_pScheduler->SchedulerfNumSecondUpdate, crowd->m_pScheduler->SchedulerfNumSecondUpdate)
            << c.what;
        EXPECT_EQ(other->m_pScheduler->SchedulerlCurrentSecondUpdate,
                  crowd->m_pScheduler->SchedulerlCurrentSecondUpdate)
            << c.what;
        EXPECT_EQ(kvntest::SaveRecord("Crowd", *other), first) << c.what;
    }
}

TEST_F(HFlowSave, ADamagedSaveLeavesTheFreshPlacement)
{
    ZHFlow* saved = Running(7);
    const std::string records = Records(*saved);
    const std::string stream = kvntest::SaveRecord("Crowd", *saved);
    // Searching for the records avoids assuming what precedes them in the stream. They were taken
    // before the save rounded the crowd, so a match also shows that FillRecords writes rounded
    // positions by itself.
    const size_t at = stream.find(records);
    ASSERT_NE(at, std::string::npos);
    // Rebuilds the saved slot heads: 256 little-endian 16-bit values, each the index plus one,
    // with 0 for an empty slot. Index 130 is stored as 131, bytes 83 00 in hex.
    std::string heads(512, '\0');
    for (int s = 0; s < 256; ++s) {
        const ZHFlow::ZFlowInstance* head = saved->m_pScheduler->m_apSlots[s];
        const int v = head ? saved->IndexOf(*head) + 1 : 0;
        heads[2 * s] = char(v & 255);
        heads[2 * s + 1] = char(v >> 8);
    }
    const size_t headsAt = stream.find(heads, at + records.size());
    ASSERT_NE(headsAt, std::string::npos);
    int slot = 0;  // a slot with a list of two or more
    while (slot < 256 && !(saved->m_pScheduler->m_apSlots[slot] && saved->m_pScheduler->m_apSlots[slot]->m_pSchedulerNext))
        ++slot;
    ASSERT_LT(slot, 256);
    const int head = saved->IndexOf(*saved->m_pScheduler->m_apSlots[slot]);
    const int second = saved->IndexOf(*saved->m_pScheduler->m_apSlots[slot]->m_pSchedulerNext);
    // The search needs no bound: 200 people can head at most 200 of the 256 slots.
    int empty = 0;
    while (saved->m_pScheduler->m_apSlots[empty])
        ++empty;
    // A record takes 14 bytes. Byte 2 holds the state in its low half and the template in its high
    // half, byte 3 the accessory at 18 to a template, bytes 6 and 7 the next person's index plus
    // one, bytes 8 to 11 x and y in sixteenths. So 00 08 is 2,048 / 16 = 128, the first x past the
    // map, F0 FF is -16 / 16 = -1, and C9 00 is 201, index 200 in a crowd ending at 199.
    struct SCase {
        const char* what;
        size_t offset;  // in the stream
        // The loop case links the second person back to the head. The two-slot case makes that
        // second person head of an empty slot as well. Indices stay below 200, so index plus one
        // fits the low byte and the high byte is zero.
        std::string bytes;
    } const cases[] = {
        {"template 2 of two", at + 14 * 5 + 2, std::string(1, char(0x22))},
        {"state 8", at + 14 * 5 + 2, std::string(1, char(0x08))},
        {"accessory of another template", at + 14 * 6 + 3, std::string(1, char(18 * 3))},
        {"accessory 3 of two", at + 14 * 6 + 3, std::string(1, char(18 + 2))},
        {"x outside the map", at + 14 * 7 + 8, std::string("\x00\x08", 2)},
        {"y below the map", at + 14 * 7 + 10, std::string("\xF0\xFF", 2)},
        {"link past the count", at + 14 * 8 + 6, std::string("\xC9\x00", 2)},
        {"a list that loops", at + 14 * second + 6, std::string(1, char(head + 1)) + '\0'},
        {"an instance in two slots", headsAt + 2 * empty, std::string(1, char(second + 1)) + '\0'},
        {"a head past the count", headsAt + 2 * empty, std::string("\xC9\x00", 2)},
    };
    for (const SCase& c : cases) {
        std::string bad = stream;
        // The replacement has the length of what it overwrites, so later offsets hold and the
        // damage is confined to the value.
        bad.replace(c.offset, c.bytes.size(), c.bytes);
        ZHFlow* fresh = Running(9);
        const std::string placed = Records(*fresh);
        const auto slots = Slots(*fresh);
        kvntest::ScriptLogCapture log;
        kvntest::LoadRecord("Crowd", bad, *fresh);
        // The heads follow the records in the stream, so a load that applied records before
        // checking the heads would show up here.
        EXPECT_EQ(Records(*fresh), placed) << c.what;
        EXPECT_EQ(Slots(*fresh), slots) << c.what;
        EXPECT_EQ(log.m_Lines.size(), 1u) << c.what;
    }
    // A save of another crowd size.
    ZHFlow* smaller = nullptr;
    {
        m_pSys->SRand(3, __FILE__, __LINE__);
        const auto offsets = SetStatic({CrowdBlocks().at("walk.flow")});
        smaller = Crowd(offsets[0], 150, {Template("Walker"), Template("Other")});
    }
    const std::string placed = Records(*smaller);
    kvntest::ScriptLogCapture log;
    // This stream is undamaged; what doesn't fit is its 200 people against a crowd of 150.
    kvntest::LoadRecord("Crowd", stream, *smaller);
    EXPECT_EQ(Records(*smaller), placed);
    EXPECT_GE(log.m_Lines.size(), 1u);
}

}  // namespace

namespace {

// A scene property stream read over a live crowd (as the fuzz target's saves that claim to be
// scene data do) names the offset and the count again: the map and the arrays they sized stay.
TEST_F(HFlowSave, SceneStreamOverALiveCrowdKeepsItsMap)
{
    ZHFlow* crowd = Running(7);
    crowd->SetFlowDataOffset(0);  // the lead-in of the static buffer: no flow block
    // The instance array was made for 200, so taking over 5,000 would send loops over the count
    // past its end.
    crowd->SetInstanceCount(5000);
    EXPECT_EQ(crowd->m_lInstanceCount, 200u);
    EXPECT_EQ(crowd->m_Flow.m_lWidth, 128u);
    ASSERT_NE(crowd->m_pFlowData, nullptr);
    // A frame makes the crowd use its map and people after the two calls, and the lookup below
    // must still find an entry at the first person's cell.
    Frame(*crowd, 1.0f / 30.0f);
    const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[0];
    EXPECT_NE(crowd->FlowInstancesLookup(int(f.m_vPos[0]), int(f.m_vPos[1])), nullptr);
}

}  // namespace
