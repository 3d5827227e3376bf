#include "engine/render/roomcull.h"

#include "engine/render/drawentries.h"
#include "engine/render/renderexit.h"
#include "engine/render/speedcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float kNoMove[3] = {0, 0, 0};
// Near, far and four sides of a 90-degree frustum along +z, outside where positive.
const float kPlanes[6][4] = {{0, 0, -1, 1}, {0, 0, 1, -150}, {-0.7071f, 0, -0.7071f, 0},
                             {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};

std::vector<SRoomCullElement> Elements(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> pos(-120.0f, 160.0f), half(0.2f, 6.0f);
    std::vector<SRoomCullElement> out(static_cast<size_t>(count));
    for (SRoomCullElement& e : out) {
        for (float& c : e.m_Cen)
            c = pos(rng);
        std::copy(kIdentity, kIdentity + 9, e.m_Mat);
        for (float& h : e.m_Size)
            h = half(rng);
        e.m_fRadius = std::sqrt(e.m_Size[0] * e.m_Size[0] + e.m_Size[1] * e.m_Size[1] + e.m_Size[2] * e.m_Size[2]);
    }
    return out;
}

// A window looking down +z, a half-width of `a` at unit depth, its centre moved sideways.
ZExitViewEntry Window(float a, float shift)
{
    const float corners[4][3] = {{shift - a, a, 1}, {shift - a, -a, 1}, {shift + a, -a, 1}, {shift + a, a, 1}};
    ZExitViewEntry w{};
    for (int k = 0; k < 4; ++k)
        CreatePlane(w.m_Exit.m_Planes[k], corners[k], corners[(k + 1) & 3]);
    return w;
}

using SVisible = std::vector<std::pair<int32_t, int32_t>>;

void Collect(void* user, int32_t room, int32_t element)
{
    static_cast<SVisible*>(user)->emplace_back(room, element);
}

// The reference: every element tested on its own.
SVisible OneByOne(const std::vector<SRoomCullInput>& rooms)
{
    SVisible out;
    for (int32_t r = 0; r < int32_t(rooms.size()); ++r) {
        const SRoomCullInput& room = rooms[size_t(r)];
        for (int32_t j = 0; j < room.m_lCount; ++j) {
            uint64_t code = ~0ull;
            doSpeedCheck(room.m_pElements + j, 1, kPlanes, room.m_pExits, room.m_lExits, &code, room.m_pRotation,
                         room.m_pTranslation, nullptr);
            if ((SpeedCheckCode(&code, 0) & 2) == 0)
                out.emplace_back(r, j);
        }
    }
    return out;
}

// Rooms whose codes overflow the 2,048-byte buffer (one alone holds more than 8,192 elements)
// are read in further batches: the visible set and its order equal testing each element alone.
TEST(RoomCull, BatchesPastTheCodeBufferEqualTestingEachElementAlone)
{
    std::mt19937 rng(32);
    std::vector<ZExitViewEntry> windows = {Window(0.3f, 0.2f), Window(0.2f, -0.5f)};
    windows[0].m_pNext = &windows[1];
    windows[1].m_pNext = nullptr;
    const int counts[] = {3, 8192 + 37, 0, 700, 5000, 40, 1, 2500};
    std::vector<std::vector<SRoomCullElement>> elements;
    for (int count : counts)
        elements.push_back(Elements(rng, count));
    std::vector<SRoomCullInput> rooms;
    for (size_t i = 0; i < elements.size(); ++i) {
        const bool seenThroughWindows = i % 2 == 1;
        rooms.push_back({elements[i].data(), int32_t(elements[i].size()), kIdentity, kNoMove,
                         seenThroughWindows ? windows.data() : nullptr, seenThroughWindows ? 2 : 0});
    }
    SVisible got;
    CullRoomsInBatches(rooms.data(), int32_t(rooms.size()), kPlanes, Collect, &got);
    const SVisible want = OneByOne(rooms);
    EXPECT_GT(want.size(), 100u);
    EXPECT_LT(want.size(), 10000u) << "the scene has culled elements";
    EXPECT_EQ(got, want);

    // Dynamics: batches of 512, the room index passed on.
    SVisible dynamics;
    CullDynamicsInBatches(rooms[1], 1, kPlanes, Collect, &dynamics);
    SVisible room1;
    for (const auto& v : want)
        if (v.first == 1)
            room1.push_back(v);
    EXPECT_EQ(dynamics, room1);
}

}  // namespace
