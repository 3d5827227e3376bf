// The character-model merge's matching steps: point-set votes, the bone map between a PC and a
// console skeleton, and the assignment of console level-1 slots to PC material slots.
#include "host/pcdata/pcmodelsmatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(PcModelsMatch, VotesCountLabelsNearEachPoint)
{
    SPointSet set;
    std::vector<float> queries;
    for (int i = 0; i < 100; ++i) {
        const float q[3] = {float(i) + 0.001f, 2.0f, -3.0f};
        queries.insert(queries.end(), q, q + 3);
        if (i <= 50) {
            const float p[3] = {float(i) + 0.04f, 2.04f, -3.04f};   // the same cell
            ASSERT_TRUE(set.Add(p, 0));
            ASSERT_TRUE(set.Add(p, 0));                              // a label counts once per point
        }
        if (i >= 50) {
            const float p[3] = {float(i) - 0.04f, 1.97f, -2.97f};   // neighbouring cells
            ASSERT_TRUE(set.Add(p, 1));
        }
        const float far[3] = {float(i) + 0.06f, 2.0f, -3.0f};       // just too far
        ASSERT_TRUE(set.Add(far, 2));
    }
    float votes[kPcModelsLabels];
    ASSERT_TRUE(set.Build());
    set.Votes(queries.data(), 100, votes);
    EXPECT_EQ(votes[0], 0.51f);
    EXPECT_EQ(votes[1], 0.50f);
    EXPECT_EQ(votes[2], 0.0f);
    set.Votes(queries.data(), 0, votes);
    EXPECT_EQ(votes[0], 0.0f);
    set.Free();
    set.Votes(queries.data(), 100, votes);   // an empty set
    EXPECT_EQ(votes[1], 0.0f);
}

struct SSkeleton {
    std::vector<uint8_t> m_Table, m_Rest;
    void Add(const std::string& name, int32_t parent, float rest)
    {
        const size_t at = m_Table.size();
        m_Table.resize(at + 64);
        std::memcpy(&m_Table[at + 12], &parent, 4);
        std::memcpy(&m_Table[at + 28], name.c_str(), name.size() + 1);
        for (int f = 0; f < 12; ++f) {
            const float value = rest + float(f);
            const size_t r = m_Rest.size();
            m_Rest.resize(r + 4);
            std::memcpy(&m_Rest[r], &value, 4);
        }
    }
    SPcModelsSkeleton View() const { return {m_Table.data(), m_Rest.data(), uint32_t(m_Table.size() / 64)}; }
};

// A chain of `bones` console bones; the PC has the same bones and `extra` more under bone 5.
void Skeletons(uint32_t bones, uint32_t extra, SSkeleton& console, SSkeleton& pc)
{
    for (uint32_t i = 0; i < bones; ++i) {
        console.Add("bone" + std::to_string(i), int32_t(i) - 1, float(i));
        pc.Add("bone" + std::to_string(i), int32_t(i) - 1, float(i) + 0.0005f);
    }
    for (uint32_t i = 0; i < extra; ++i)
        pc.Add("pc" + std::to_string(i), i ? int32_t(bones + i - 1) : 5, 0.0f);
}

TEST(PcModelsMatch, MapsBonesByNameAndRest)
{
    std::vector<uint16_t> map(100);
    {
        SSkeleton console, pc;
        Skeletons(89, 11, console, pc);   // 10 x 89 < 9 x 100
        EXPECT_FALSE(PcModelsMapBones(console.View(), 0, pc.View(), map.data()));
    }
    SSkeleton console, pc;
    Skeletons(90, 10, console, pc);
    ASSERT_TRUE(PcModelsMapBones(console.View(), 0, pc.View(), map.data()));
    EXPECT_EQ(map[42], 42);
    EXPECT_EQ(map[95], 5);   // a PC-only bone takes its nearest mapped ancestor's
    ASSERT_TRUE(PcModelsMapBones(console.View(), 10, pc.View(), map.data()));
    EXPECT_EQ(map[42], 9);   // above the cut: the nearest ancestor below it
    EXPECT_EQ(map[95], 5);

    SSkeleton off = pc;
    const float bad = 70.0f + 3.0f + 0.002f;   // bone 70, float 3, 0.002 off
    std::memcpy(&off.m_Rest[70 * 48 + 3 * 4], &bad, 4);
    EXPECT_FALSE(PcModelsMapBones(console.View(), 0, off.View(), map.data()));
    SSkeleton orphan = pc;
    const int32_t nowhere = 500;
    std::memcpy(&orphan.m_Table[92 * 64 + 12], &nowhere, 4);
    EXPECT_FALSE(PcModelsMapBones(console.View(), 0, orphan.View(), map.data()));
}

SPcModelsSlot Slot(std::vector<float> votes, uint32_t triangles)
{
    SPcModelsSlot slot{};
    for (size_t i = 0; i < votes.size(); ++i)
        slot.afVotes[i] = votes[i];
    slot.lTriangles = triangles;
    slot.lMaterial = 99;
    return slot;
}

TEST(PcModelsMatch, AssignsSlotsByVotesAndTriangles)
{
    char message[160] = "";
    {
        std::vector<SPcModelsSlot> s = {Slot({1, 0}, 100), Slot({1, 0}, 50), Slot({0, 1}, 70)};
        const uint32_t triangles[] = {150, 70};
        ASSERT_TRUE(PcModelsAssignSlots(s.data(), 3, triangles, 2, 0, message, sizeof message)) << message;
        EXPECT_EQ(s[0].lMaterial, 0u);
        EXPECT_EQ(s[1].lMaterial, 0u);
        EXPECT_EQ(s[2].lMaterial, 1u);
    }
    {
        // Half on each material: the higher vote has no room left, the triangles decide.
        std::vector<SPcModelsSlot> s = {Slot({1, 0}, 300), Slot({0.51f, 0.50f}, 200)};
        const uint32_t triangles[] = {300, 200};
        ASSERT_TRUE(PcModelsAssignSlots(s.data(), 2, triangles, 2, 0, message, sizeof message)) << message;
        EXPECT_EQ(s[1].lMaterial, 1u);
    }
    {
        // The search backs up: the first slot's first choice leaves no way for the others.
        std::vector<SPcModelsSlot> s = {Slot({0.9f, 0.9f}, 30), Slot({0.9f, 0.9f}, 60), Slot({0.9f, 0.9f}, 60)};
        const uint32_t triangles[] = {60, 90};
        ASSERT_TRUE(PcModelsAssignSlots(s.data(), 3, triangles, 2, 0, message, sizeof message)) << message;
        EXPECT_EQ(s[0].lMaterial, 1u);
        EXPECT_EQ(s[1].lMaterial, 0u);
        EXPECT_EQ(s[2].lMaterial, 1u);
    }
    struct SFailure {
        std::vector<SPcModelsSlot> m_Slots;
        std::vector<uint32_t> m_Triangles;
        const char* m_pszMessage;
    };
    std::vector<SFailure> failures = {
        {{Slot({1, 0}, 10), Slot({0.49f, 0.3f}, 5)}, {10, 5}, "variant 3: a LOD 1 slot (5 triangles) lies on no PC material (0.49)"},
        {std::vector<SPcModelsSlot>(17, Slot({0.6f, 0.59f}, 1)), {17, 0}, "variant 3: 17 ambiguous LOD 1 slots"},
        {{Slot({1, 0}, 10), Slot({0, 1}, 5)}, {10, 6}, "variant 3: the LOD 1 slots do not add up to the PC materials' triangles"},
        {{Slot({0.7f, 0.69f}, 10)}, {4, 4}, "variant 3: the LOD 1 slots do not add up to the PC materials' triangles"},
    };
    for (SFailure& f : failures) {
        EXPECT_FALSE(PcModelsAssignSlots(f.m_Slots.data(), uint32_t(f.m_Slots.size()), f.m_Triangles.data(),
                                         uint32_t(f.m_Triangles.size()), 3, message, sizeof message));
        EXPECT_STREQ(message, f.m_pszMessage);
    }
    // Sixteen ambiguous slots are searched.
    std::vector<SPcModelsSlot> sixteen(16, Slot({0.6f, 0.59f}, 1));
    const uint32_t triangles[] = {8, 8};
    EXPECT_TRUE(PcModelsAssignSlots(sixteen.data(), 16, triangles, 2, 3, message, sizeof message)) << message;
}

}  // namespace
