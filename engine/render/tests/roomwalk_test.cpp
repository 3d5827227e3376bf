// The room walk on synthetic room graphs: cycles end, a neighbour reached through two exits is
// recorded once with both windows, closed exits hide what lies beyond, attached rooms of
// attached rooms are reached, the 129th room is left out, a taken room list is walked as it is,
// and on grids of rooms the visible set equals a brute-force walk over every simple path.
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawentries.h"
#include "engine/render/roomcull.h"
#include "engine/render/roomwalk.h"
#include "engine/render/speedcheck.h"
#include "engine/render/tests/walkeye.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// A walk that registers every room (the entry is a non-null token) and records the order.
class SRecordingWalk : public ZRoomWalk {
public:
    ZRoomViewEntry* OnRoomNotify(ZROOM* room) override
    {
        m_Notified.push_back(room);
        return reinterpret_cast<ZRoomViewEntry*>(&m_Token);
    }
    std::vector<ZROOM*> m_Notified;
    int m_Token = 0;
};

class RoomWalkTest : public GeomTest {
protected:
    void TearDown() override
    {
        m_Walk.EndWalk();
        GeomTest::TearDown();
    }

    // An exit of `from` into `to`: a rectangle about centre, half-sizes a (across) and b (up),
    // whose normal points back into `from` (normal given).
    void AddExit(ZROOM* from, ZROOM* to, const float* centre, const float* normal, float a, float b,
                 uint8_t flags = ZROOM::kExitToNeighbor)
    {
        const float up[3] = {0, 1, 0};
        float u[3];
        vcross(u, normal, up);
        ZROOM::ZExit exit{};
        const float s[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                exit.m_Corners[k][i] = centre[i] + s[k][0] * a * u[i] + s[k][1] * b * up[i];
        exit.m_pNeighbor = to;
        exit.m_nFlags = flags;
        ZROOM::ZExit* grown = new ZROOM::ZExit[from->m_nExits + 1];
        for (uint32_t i = 0; i < from->m_nExits; ++i)
            grown[i] = from->m_pExits[i];
        grown[from->m_nExits] = exit;
        delete[] from->m_pExits;
        from->m_pExits = grown;
        ++from->m_nExits;
    }
    // A door facing +z at depth z between two rooms, both ways.
    void Door(ZROOM* near, ZROOM* far, float x, float z, float half = 2)
    {
        const float centre[3] = {x, 0, z};
        const float back[3] = {0, 0, -1}, forth[3] = {0, 0, 1};
        AddExit(near, far, centre, back, half, half);
        AddExit(far, near, centre, forth, half, half);
    }

    std::vector<std::string> Walked()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_Walk.RoomCount(); ++i)
            names.push_back(m_Walk.Room(i).m_pRoom->m_pBaseGeom->DisplayName());
        return names;
    }

    void Walk(ZROOM* cameraRoom, const SWalkCamera& camera)
    {
        m_Walk.EndWalk();
        ZROOM* rooms[1] = {cameraRoom};
        m_Walk.LocateRoomsAndExits(rooms, 1, camera, false);
    }

    SRecordingWalk m_Walk;
};

TEST_F(RoomWalkTest, CycleEndsAndCameraRoomsAreNotReentered)
{
    ZROOM* d = Room(m_pRoot, "D");
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    ZROOM* c = Room(m_pRoot, "C");
    Door(d, a, 0, 5);
    Door(a, b, 0, 10);
    Door(b, c, 0, 15);
    // C leads back to A and to the camera's room D.
    const float ca[3] = {0, 0, 20}, cd[3] = {0.5f, 0, 25}, back[3] = {0, 0, -1};
    AddExit(c, a, ca, back, 2, 2);
    AddExit(c, d, cd, back, 2, 2);
    Walk(d, WalkEye());
    EXPECT_EQ(Walked(), (std::vector<std::string>{"D", "A", "B", "C"}));
    // Every room reached holds a window except the camera's (tested against its planes alone).
    EXPECT_EQ(m_Walk.Room(0).m_lExits, 0u);
    EXPECT_EQ(m_Walk.Room(0).m_pExits, nullptr);
    EXPECT_EQ(m_Walk.Room(1).m_bCameraRoom, 0);
    EXPECT_EQ(m_Walk.Room(0).m_bCameraRoom, 1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(m_Walk.Room(i).m_lExits, 1u) << i;
    // Walk marks are back at 0 and the pointers cleared at the end.
    m_Walk.EndWalk();
    for (ZROOM* r : {a, b, c, d}) {
        EXPECT_EQ(r->m_nWalkMark, 0);
        EXPECT_EQ(r->m_pWalkEntry, nullptr);
    }
}

TEST_F(RoomWalkTest, TwoExitsToOneNeighbourRecordItOnceWithBothWindows)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    ZROOM* c = Room(m_pRoot, "C");
    Door(a, b, -2, 5, 1);
    Door(a, b, 2, 5, 1);
    Door(b, c, 0, 10, 4);
    Walk(a, WalkEye());
    EXPECT_EQ(Walked(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(m_Walk.Room(1).m_lExits, 2u);
    // C is seen through both of B's windows.
    EXPECT_EQ(m_Walk.Room(2).m_lExits, 2u);
    EXPECT_EQ(std::count(m_Walk.m_Notified.begin(), m_Walk.m_Notified.end(), b), 1);
}

TEST_F(RoomWalkTest, ClosedExitsExitsFacingAwayAndExitsBeyondTheFarCornersAreNotFollowed)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    ZROOM* c = Room(m_pRoot, "C");
    ZROOM* behind = Room(m_pRoot, "Behind");
    ZROOM* far = Room(m_pRoot, "Far");
    Door(a, b, 0, 5);
    Door(b, c, 0, 10);
    // Behind the eye: the exit faces away. Beyond the far corners: never followed.
    Door(behind, a, 0, -5);
    Door(a, far, 30, 2000, 5);
    Walk(a, WalkEye());
    EXPECT_EQ(Walked(), (std::vector<std::string>{"A", "B", "C"}));
    // A door closes (both sides): the next walk stops before it.
    b->m_pExits[1].m_nFlags |= ZROOM::kExitClosed;
    c->m_pExits[0].m_nFlags |= ZROOM::kExitClosed;
    Walk(a, WalkEye());
    EXPECT_EQ(Walked(), (std::vector<std::string>{"A", "B"}));
    // Only the camera's rooms when asked.
    m_Walk.EndWalk();
    ZROOM* rooms[1] = {a};
    m_Walk.LocateRoomsAndExits(rooms, 1, WalkEye(), true);
    EXPECT_EQ(Walked(), (std::vector<std::string>{"A"}));
}

TEST_F(RoomWalkTest, AttachedRoomOfAnAttachedRoomIsReached)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* x = Room(m_pRoot, "X");
    ZROOM* y = Room(m_pRoot, "Y");
    a->m_rAttached1 = x->GetRef();
    x->m_rAttached2 = y->GetRef();
    y->m_rAttached1 = a->GetRef();   // back to a room already in the walk: nothing more
    Walk(a, WalkEye());
    EXPECT_EQ(Walked(), (std::vector<std::string>{"A", "X", "Y"}));
    EXPECT_NE(x->m_nWalkMark & 2, 0);
    EXPECT_EQ(m_Walk.Room(2).m_bCameraRoom, 0);
}

TEST_F(RoomWalkTest, The129thRoomIsLeftOut)
{
    // A straight corridor of 140 rooms, every door in view.
    std::vector<ZROOM*> rooms;
    for (int i = 0; i < 140; ++i)
        rooms.push_back(Room(m_pRoot, ("R" + std::to_string(i)).c_str()));
    for (int i = 0; i + 1 < 140; ++i)
        Door(rooms[size_t(i)], rooms[size_t(i) + 1], 0, 5.0f + float(i), 2);
    Walk(rooms[0], WalkEye());
    EXPECT_EQ(m_Walk.RoomCount(), ZRoomWalk::kMaxRooms);
    EXPECT_EQ(m_Walk.Room(127).m_pRoom, rooms[127]);
}

// A taken room list is the whole walk: in the given order, each room once, each marked as
// holding the camera and without windows; no door and no attachment is followed, though an
// attached room in the list keeps its mark; past 128 rooms the rest is left out.
TEST_F(RoomWalkTest, TakenRoomsAreTheWholeWalk)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    ZROOM* beyond = Room(m_pRoot, "Beyond");
    Door(b, beyond, 0, 5);
    ZROOM* kept = Room(m_pRoot, "Kept");
    ZROOM* left = Room(m_pRoot, "Left");
    a->m_rAttached1 = kept->GetRef();
    a->m_rAttached2 = left->GetRef();   // attached but not in the list: not taken
    ZROOM* taken[] = {b, nullptr, a, b, kept};
    m_Walk.TakeRooms(taken, 5);
    EXPECT_EQ(Walked(), (std::vector<std::string>{"B", "A", "Kept"}));
    EXPECT_TRUE(ZRoomWalk::IsAttached(kept));
    EXPECT_FALSE(ZRoomWalk::IsAttached(a));
    for (int i = 0; i < m_Walk.RoomCount(); ++i) {
        EXPECT_EQ(m_Walk.Room(i).m_bCameraRoom, 1) << i;
        EXPECT_EQ(m_Walk.Room(i).m_pExits, nullptr) << i;
        EXPECT_EQ(m_Walk.Find(m_Walk.Room(i).m_pRoom), &m_Walk.Room(i)) << i;
    }
    m_Walk.EndWalk();
    EXPECT_EQ(m_Walk.Find(a), nullptr);

    std::vector<ZROOM*> many;
    for (int i = 0; i < 130; ++i)
        many.push_back(Room(m_pRoot, ("T" + std::to_string(i)).c_str()));
    m_Walk.TakeRooms(many.data(), unsigned(many.size()));
    EXPECT_EQ(m_Walk.RoomCount(), ZRoomWalk::kMaxRooms);
    EXPECT_EQ(m_Walk.Room(127).m_pRoom, many[127]);
}

// A camera outside every room reaches no room, but the root group joins as a room without
// exits: its dynamic objects are tested against the camera planes alone. A root already walked
// is not added twice.
TEST_F(RoomWalkTest, CameraOutsideAllRoomsStillTestsTheRootGroupsDynamics)
{
    ZROOM* a = Room(m_pRoot, "A");
    Door(a, Room(m_pRoot, "B"), 0, 5);
    m_Walk.LocateRoomsAndExits(nullptr, 0, WalkEye(), false);
    ASSERT_EQ(m_Walk.RoomCount(), 0);
    ZTempRoom* root = m_Walk.AddRootGroup(m_pRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(m_Walk.RoomCount(), 1);
    EXPECT_EQ(root->m_pExits, nullptr);
    EXPECT_EQ(root->m_bCameraRoom, 0);
    EXPECT_EQ(m_Walk.AddRootGroup(m_pRoot), root) << "once only";

    // In front of the eye (+z), behind it, and in front but beyond the door's window.
    SRoomCullElement elements[3] = {};
    const float centres[3][3] = {{0, 0, 50}, {0, 0, -50}, {30, 0, 40}};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(elements[i].m_Cen, centres[i], sizeof(centres[i]));
        elements[i].m_Mat[0] = elements[i].m_Mat[4] = elements[i].m_Mat[8] = 1;
        elements[i].m_Size[0] = elements[i].m_Size[1] = elements[i].m_Size[2] = 1;
        elements[i].m_fRadius = 1.8f;
    }
    float rotation[9], translation[3];
    ZRoomWalk::RoomToCamera(m_pRoot, WalkEye(), rotation, translation);
    const SRoomCullInput input{elements, 3, rotation, translation, root->m_pExits, int32_t(root->m_lExits)};
    const float planes[6][4] = {{0, 0, -1, 1}, {0, 0, 1, -1000}, {-0.7071f, 0, -0.7071f, 0},
                                {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};
    std::vector<int32_t> seen;
    CullDynamicsInBatches(input, 0, planes,
                          [](void* user, int32_t, int32_t element) {
                              static_cast<std::vector<int32_t>*>(user)->push_back(element);
                          },
                          &seen);
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2})) << "only the camera planes count";
}

// The reference: every simple path from the camera room, one window at a time.
void BruteForce(ZROOM* room, const SRenderExit& window, const SWalkCamera& camera, std::vector<ZROOM*>& path,
                std::set<ZROOM*>& reached, std::map<ZROOM*, std::vector<SRenderExit>>& windows)
{
    float rotation[9], translation[3];
    ZRoomWalk::RoomToCamera(room, camera, rotation, translation);
    for (uint32_t e = 0; e < room->m_nExits; ++e) {
        const ZROOM::ZExit& exit = room->m_pExits[e];
        if (!(exit.m_nFlags & ZROOM::kExitToNeighbor) || (exit.m_nFlags & ZROOM::kExitClosed))
            continue;
        ZROOM* next = exit.m_pNeighbor;
        if (std::find(path.begin(), path.end(), next) != path.end())
            continue;
        float plane[4], corners[12];
        if (!TransformRenderExit(camera.m_Corners, plane, corners, rotation, translation, exit.m_Corners))
            continue;
        SRenderExit clipped;
        if (!ClipRenderExit(&clipped, corners, &window))
            continue;
        reached.insert(next);
        windows[next].push_back(clipped);
        path.push_back(next);
        BruteForce(next, clipped, camera, path, reached, windows);
        path.pop_back();
    }
}

TEST_F(RoomWalkTest, GridVisibleSetsEqualBruteForce)
{
    constexpr int kSide = 4;
    constexpr float kCell = 10;
    std::mt19937 rng(77);
    int total = 0;
    int elementsSeen = 0;
    for (int round = 0; round < 12; ++round) {
        DeleteScene();
        ZBaseGeom* rootRecord = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot = static_cast<ZROOM*>(rootRecord->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        ZROOM* grid[kSide][kSide];
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                grid[i][j] = Room(m_pRoot, ("G" + std::to_string(i) + std::to_string(j)).c_str());
        std::bernoulli_distribution open(0.8);
        std::uniform_real_distribution<float> offset(-1, 1);
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                // Doors to +x and +z neighbours, both ways, at random places along the walls.
                const float px[3] = {1, 0, 0}, nx[3] = {-1, 0, 0}, pz[3] = {0, 0, 1}, nz[3] = {0, 0, -1};
                if (i + 1 < kSide && open(rng)) {
                    const float c[3] = {(i + 1) * kCell, 0, j * kCell + kCell / 2 + offset(rng)};
                    AddExit(grid[i][j], grid[i + 1][j], c, nx, 3.5f, 3);
                    AddExit(grid[i + 1][j], grid[i][j], c, px, 3.5f, 3);
                }
                if (j + 1 < kSide && open(rng)) {
                    const float c[3] = {i * kCell + kCell / 2 + offset(rng), 0, (j + 1) * kCell};
                    AddExit(grid[i][j], grid[i][j + 1], c, nz, 3.5f, 3);
                    AddExit(grid[i][j + 1], grid[i][j], c, pz, 3.5f, 3);
                }
            }
        }
        // The eye in cell (0, 0) looking diagonally into the grid.
        const float eye[3] = {2, 0, 2};
        SWalkCamera camera = WalkEye(eye, 1.2f);
        const float yaw = 0.785398f + std::uniform_real_distribution<float>(-0.5f, 0.5f)(rng);
        // World-to-camera: the camera's axes as columns; its z axis points along (sin, 0, cos).
        const float s = std::sin(yaw), co = std::cos(yaw);
        const float inv[9] = {-s, 0, co, 0, 1, 0, co, 0, s};   // rows z, y, x of the transpose
        std::memcpy(camera.m_InvMat, inv, sizeof(inv));
        Walk(grid[0][0], camera);
        std::set<ZROOM*> walked;
        for (int r = 1; r < m_Walk.RoomCount(); ++r)
            walked.insert(m_Walk.Room(r).m_pRoom);
        std::set<ZROOM*> reference;
        std::map<ZROOM*, std::vector<SRenderExit>> windows;
        std::vector<ZROOM*> path{grid[0][0]};
        BruteForce(grid[0][0], camera.m_Exit, camera, path, reference, windows);
        EXPECT_EQ(walked, reference) << "round " << round;

        // Objects scattered over the grid, listed in every room walked: the batch culling with
        // the walk's windows sees what some simple path's window sees (the camera room: what
        // the camera planes alone see).
        std::uniform_real_distribution<float> where(-5.0f, kSide * kCell + 5.0f);
        std::vector<SRoomCullElement> scattered(200);
        for (SRoomCullElement& e : scattered) {
            e = SRoomCullElement{};
            e.m_Cen[0] = where(rng);
            e.m_Cen[1] = where(rng) * 0.1f - 2.0f;
            e.m_Cen[2] = where(rng);
            e.m_Mat[0] = e.m_Mat[4] = e.m_Mat[8] = 1;
            e.m_Size[0] = e.m_Size[1] = e.m_Size[2] = 0.4f;
            e.m_fRadius = 0.7f;
        }
        const float planes[6][4] = {{0, 0, -1, 0.5f}, {0, 0, 1, -1000}, {-0.6402f, 0, -0.7682f, 0},
                                    {0.6402f, 0, -0.7682f, 0}, {0, -0.6402f, -0.7682f, 0}, {0, 0.6402f, -0.7682f, 0}};
        std::vector<std::array<float, 12>> transforms(size_t(m_Walk.RoomCount()));
        std::vector<SRoomCullInput> inputs;
        for (int r = 0; r < m_Walk.RoomCount(); ++r) {
            ZTempRoom& temp = m_Walk.Room(r);
            float* t = transforms[size_t(r)].data();
            ZRoomWalk::RoomToCamera(temp.m_pRoom, camera, t, t + 9);
            ASSERT_LE(temp.m_lExits, 24u) << "every window counts";
            inputs.push_back({scattered.data(), int32_t(scattered.size()), t, t + 9, temp.m_pExits, int32_t(temp.m_lExits)});
        }
        std::vector<std::pair<int32_t, int32_t>> culled, expected;
        CullRoomsInBatches(inputs.data(), int32_t(inputs.size()), planes,
                           [](void* user, int32_t room, int32_t element) {
                               static_cast<std::vector<std::pair<int32_t, int32_t>>*>(user)->emplace_back(room, element);
                           },
                           &culled);
        for (int r = 0; r < m_Walk.RoomCount(); ++r) {
            const SRoomCullInput& in = inputs[size_t(r)];
            const std::vector<SRenderExit>& seenThrough = windows[m_Walk.Room(r).m_pRoom];
            for (int32_t j = 0; j < in.m_lCount; ++j) {
                bool visible = false;
                auto test = [&](const ZExitViewEntry* chain, int count) {
                    uint64_t code = ~0ull;
                    doSpeedCheck(in.m_pElements + j, 1, planes, chain, count, &code, in.m_pRotation, in.m_pTranslation,
                                 nullptr);
                    return (SpeedCheckCode(&code, 0) & 2) == 0;
                };
                if (r == 0)
                    visible = test(nullptr, 0);
                for (const SRenderExit& w : seenThrough) {
                    const ZExitViewEntry one{w, nullptr};
                    visible = visible || test(&one, 1);
                }
                if (visible)
                    expected.emplace_back(r, j);
            }
        }
        EXPECT_EQ(culled, expected) << "round " << round;
        elementsSeen += int(expected.size());
        total += int(walked.size());
        EXPECT_EQ(m_Walk.RoomCount(), int(walked.size()) + 1);
        m_Walk.EndWalk();
    }
    // The grids are seen well into: on average more than three rooms beyond the camera's.
    EXPECT_GT(total, 12 * 3) << total;
    EXPECT_GT(elementsSeen, 12 * 20) << elementsSeen;
}

}  // namespace
