// The views' culling. (1) doSpeedCheck over 2,048 elements and 24 windows against the plain
// loop that carries each element into camera space and evaluates every plane in turn; reports
// ratio_vs_plane_loop (ours / reference; at most 1 is the target). (2) The visibility pass of a
// room walk plus the batch test of the rooms reached, against testing every element of every
// room's sphere against the camera planes as a camera without gates does; both sides collect the
// elements they find visible (where the views register them): a 16-room corridor
// with every other door closed (ratio_vs_no_gates, target at most 1) and an 8 × 8 grid of open
// rooms (reported; target at most 3).
#include "engine/foundation/zmathvector.h"
#include "engine/render/bits2scan.h"
#include "engine/render/drawentries.h"
#include "engine/render/roomwalk.h"
#include "engine/render/speedcheck.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zroom.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Leaves vectors unchanged under vmmul although it doesn't look like an identity: the x axis is in
// the last three floats and the z axis in the first. PlaneLoop reads the rows in that same
// reversed order.
const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

// A 90-degree frustum along +z, outside where positive.
const float kPlanes[6][4] = {{0, 0, -1, 1}, {0, 0, 1, -2000}, {-0.7071f, 0, -0.7071f, 0},
                             {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};

// Takes the generator by reference, so successive calls continue one random sequence and adding or
// reordering calls changes the scene that follows.
std::vector<SRoomCullElement> Elements(int count, std::mt19937& rng, float x0, float x1, float z0, float z1)
{
    std::uniform_real_distribution<float> ux(x0, x1), uy(-5, 5), uz(z0, z1), us(0.2f, 2);
    std::vector<SRoomCullElement> out(static_cast<size_t>(count));
    for (SRoomCullElement& e : out) {
        e.m_Cen[0] = ux(rng);
        e.m_Cen[1] = uy(rng);
        e.m_Cen[2] = uz(rng);
        std::memcpy(e.m_Mat, kIdentity, sizeof(kIdentity));
        for (float& h : e.m_Size)
            h = us(rng);
        // The radius is the length of the half extents, so the sphere just encloses the box: half
        // extents 1, 2, 2 give 3.
        e.m_fRadius = std::sqrt(e.m_Size[0] * e.m_Size[0] + e.m_Size[1] * e.m_Size[1] + e.m_Size[2] * e.m_Size[2]);
    }
    return out;
}

// The plain loop: each element into camera space, then sphere and box against every plane.
int PlaneLoop(const std::vector<SRoomCullElement>& elements, const ZExitViewEntry* exits, const float* R,
              const float* T)
{
    int visible = 0;
    for (const SRoomCullElement& e : elements) {
        float c[3], rows[3][3];
        // Rotation first, then translation, so T is given in camera space.
        vmmul(c, e.m_Cen, R);
        for (int i = 0; i < 3; ++i)
            c[i] += T[i];
        // Row 0 comes from m_Mat + 6 because that is the box's x axis, which must meet m_Size[0]
        // in the box test below.
        vmmul(rows[0], e.m_Mat + 6, R);
        vmmul(rows[1], e.m_Mat + 3, R);
        vmmul(rows[2], e.m_Mat + 0, R);
        auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        // Negative once the centre lies further outside the plane than the radius. A sphere that
        // just touches gives zero and still counts as inside.
        auto sphere = [&](const float* n, float d) { return e.m_fRadius - (dot(c, n) + d); };
        // The box's reach along the normal replaces the radius. For half extents 1, 2, 3,
        // unrotated, and the normal (-0.7071, 0, -0.7071), the reach is 0.7071 x 1 + 0.7071 x 3,
        // about 2.83.
        auto box = [&](const float* n, float d) {
            return std::fabs(dot(rows[0], n)) * e.m_Size[0] + std::fabs(dot(rows[1], n)) * e.m_Size[1] +
                   std::fabs(dot(rows[2], n)) * e.m_Size[2] - (dot(c, n) + d);
        };
        bool out = false, boxOut = false;
        // All planes are evaluated with no early exit, which is the plain cost the batch test is
        // measured against.
        for (const auto& p : kPlanes) {
            out |= std::signbit(sphere(p, p[3]));
            boxOut |= std::signbit(box(p, p[3]));
        }
        if (out)
            continue;
        // Without windows the camera planes alone decide. With them, an element also has to pass
        // one window.
        bool seen = exits == nullptr && !boxOut;
        for (const ZExitViewEntry* x = exits; x && !seen; x = x->m_pNext) {
            bool sIn = true, bIn = true;
            // Window planes go through the eye, hence the distance of 0. Sphere and box must pass
            // all four planes of the same window; passing some planes of one and the rest of
            // another isn't enough.
            for (const auto& n : x->m_Exit.m_Planes) {
                sIn &= !std::signbit(sphere(n, 0));
                bIn &= !std::signbit(box(n, 0));
            }
            seen = sIn && bIn && !boxOut;
        }
        visible += seen;
    }
    return visible;
}

// The entries are linked by pointers into the vector's own storage. Moving the vector out keeps
// them valid, but growing or copying it would leave the links pointing at the old elements.
std::vector<ZExitViewEntry> Windows(int count)
{
    std::vector<ZExitViewEntry> chain(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Centres run from -0.6 to 0.55 in steps of 0.05. Each window is 0.2 wide, so neighbours
        // overlap and one element may be seen through several.
        const float x = -0.6f + 0.05f * float(i);
        const float c[4][3] = {{x - 0.1f, 0.2f, 1}, {x - 0.1f, -0.2f, 1}, {x + 0.1f, -0.2f, 1}, {x + 0.1f, 0.2f, 1}};
        for (int k = 0; k < 4; ++k) {
            CreatePlane(chain[size_t(i)].m_Exit.m_Planes[k], c[k], c[(k + 1) & 3]);
            if (chain[size_t(i)].m_Exit.m_Planes[k][2] > 0)
                vneg(chain[size_t(i)].m_Exit.m_Planes[k]);
        }
        chain[size_t(i)].m_pNext = i + 1 < count ? &chain[size_t(i) + 1] : nullptr;
    }
    return chain;
}

void BM_SpeedCheckVsPlaneLoop(benchmark::State& state)
{
    std::mt19937 rng(5);
    // The volume starts behind the camera and reaches far to both sides, so the planes have
    // elements to reject as well as to accept.
    const auto elements = Elements(2048, rng, -300, 300, -50, 600);
    const auto windows = Windows(24);
    const float T[3] = {3, -1, 20};
    // 64 words hold 4,096 bits, two for each of the 2,048 elements.
    std::vector<uint64_t> codes(64);
    double ours = 0, reference = 0;
    int sink = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < 20; ++r)
            doSpeedCheck(elements.data(), 2048, kPlanes, windows.data(), 24, codes.data(), kIdentity, T, nullptr);
        benchmark::DoNotOptimize(codes.data());
        auto t1 = std::chrono::steady_clock::now();
        // The counts are summed and passed to DoNotOptimize later, so the compiler can't drop the
        // reference work.
        for (int r = 0; r < 20; ++r)
            sink += PlaneLoop(elements, windows.data(), kIdentity, T);
        auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        // Only the batch test's time is reported as the iteration time; the plane loop shows up
        // through the ratio alone.
        state.SetIterationTime(a);
        ours += a;
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio_vs_plane_loop"] = ours / reference;
}
BENCHMARK(BM_SpeedCheckVsPlaneLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

// Rooms outside any scene: records at the origin, never destroyed (the benchmark process ends).
struct SRoomScene {
    std::vector<ZROOM*> rooms;
    std::vector<std::vector<SRoomCullElement>> elements;
};

// Gives the walk a non-null entry for every room without a view behind it. The pointer addresses a
// plain int, so it can be tested or passed on but not read as a ZRoomViewEntry.
class SBenchWalk : public ZRoomWalk {
public:
    ZRoomViewEntry* OnRoomNotify(ZROOM*) override { return reinterpret_cast<ZRoomViewEntry*>(&m_Token); }
    int m_Token = 0;
};

// The record is built first because the room's constructor takes it. Both sit in malloc memory, so
// plain delete isn't the way to release them.
ZROOM* NewRoom()
{
    auto* record = ::new (std::malloc(sizeof(ZBaseGeom))) ZBaseGeom();
    return new (std::malloc(sizeof(ZROOM))) ZROOM(nullptr, record);
}

// Adds one direction only; a passable door needs a second call with the rooms swapped and the
// normal reversed. a is the half width and b the half height.
void AddExit(ZROOM* from, ZROOM* to, const float* centre, const float* normal, float a, float b, bool closed)
{
    const float up[3] = {0, 1, 0};
    float u[3];
    // u is the horizontal direction within the exit's plane. Reversing the normal reverses u, so
    // the two sides of a door wind their corners in opposite directions. A vertical normal would
    // make u zero and collapse the exit.
    vcross(u, normal, up);
    ZROOM::ZExit exit{};
    const float s[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            exit.m_Corners[k][i] = centre[i] + s[k][0] * a * u[i] + s[k][1] * b * up[i];
    exit.m_pNeighbor = to;
    exit.m_nFlags = uint8_t(ZROOM::kExitToNeighbor | (closed ? ZROOM::kExitClosed : 0));
    // The array is reallocated on every call, so pointers to a room's exits don't survive adding
    // another one.
    auto* grown = new ZROOM::ZExit[from->m_nExits + 1];
    for (uint32_t i = 0; i < from->m_nExits; ++i)
        grown[i] = from->m_pExits[i];
    grown[from->m_nExits] = exit;
    delete[] from->m_pExits;
    from->m_pExits = grown;
    ++from->m_nExits;
}

SWalkCamera BenchCamera(float x, float z)
{
    SWalkCamera c{};
    std::memcpy(c.m_InvMat, kIdentity, sizeof(kIdentity));
    c.m_Pos[0] = x;
    c.m_Pos[2] = z;
    const float corners[4][3] = {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}};
    for (int k = 0; k < 4; ++k) {
        CreatePlane(c.m_Exit.m_Planes[k], corners[k], corners[(k + 1) & 3]);
        // For these four symmetric edges the outward normal has a negative z, as the right edge's
        // (1, 0, -1) direction shows. Flipping the others puts positive on the outside, as in
        // kPlanes.
        if (c.m_Exit.m_Planes[k][2] > 0)
            vneg(c.m_Exit.m_Planes[k]);
        // Scaled to depth 2,000, the same distance as the far plane in kPlanes; change both
        // together.
        for (int i = 0; i < 3; ++i)
            c.m_Corners[k][i] = corners[k][i] * 2000.0f;
    }
    return c;
}

// Ours: the walk, then the batch test of every reached room's elements with its windows.
// Reference: every room's elements, spheres against the camera planes.
void VisibilityPair(benchmark::State& state, SRoomScene& scene, const SWalkCamera& camera)
{
    SBenchWalk walk;
    std::vector<uint64_t> codes(256);
    // Both sides collect what they find visible, as the views register it.
    std::vector<const SRoomCullElement*> collected;
    // The larger scene holds 64 x 128 = 8,192 elements, so this reserve keeps reallocation out of
    // both timed spans.
    collected.reserve(1 << 16);
    double ours = 0, reference = 0;
    int sink = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < 20; ++r) {
            collected.clear();
            // The walk starts from rooms[0], so the scene has to put the camera's room there.
            ZROOM* first = scene.rooms[0];
            walk.LocateRoomsAndExits(&first, 1, camera, false);
            for (int i = 0; i < walk.RoomCount(); ++i) {
                ZTempRoom& room = walk.Room(i);
                size_t index = 0;
                // Finds the room's elements by its address, with no end check: every room the walk
                // can reach must be in scene.rooms. Exits link only rooms of the same scene, which
                // ensures it. The search counts towards our time.
                while (scene.rooms[index] != room.m_pRoom)
                    ++index;
                float R[9], T[3];
                ZRoomWalk::RoomToCamera(room.m_pRoom, camera, R, T);
                const auto& els = scene.elements[index];
                // Tests the room's elements against the windows the walk reached it through. Each
                // room writes codes from the start, so the scan below has to finish before the
                // next room is tested.
                doSpeedCheck(els.data(), int(els.size()), kPlanes, room.m_pExits, int(room.m_lExits), codes.data(), R, T,
                             nullptr);
                // The scan's position is kept outside these calls, which take no handle, so two
                // scans can't be interleaved. A negative index ends it.
                InitBits2Scan(reinterpret_cast<const uint32_t*>(codes.data()), int32_t(els.size()));
                for (int32_t j = FindNextBits2Scan(); j >= 0; j = FindNextBits2Scan())
                    collected.push_back(&els[size_t(j)]);
            }
            sink += walk.RoomCount();
            walk.EndWalk();
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int r = 0; r < 20; ++r) {
            collected.clear();
            for (const auto& els : scene.elements) {
                for (const SRoomCullElement& e : els) {
                    // Subtracting the position is enough because the camera isn't rotated and the
                    // rooms lie at the origin. A turned camera would need its rotation applied
                    // here too.
                    float c[3] = {e.m_Cen[0] - camera.m_Pos[0], e.m_Cen[1] - camera.m_Pos[1], e.m_Cen[2] - camera.m_Pos[2]};
                    bool in = true;
                    for (const auto& p : kPlanes)
                        in &= p[0] * c[0] + p[1] * c[1] + p[2] * c[2] + p[3] <= e.m_fRadius;
                    if (in)
                        collected.push_back(&e);
                }
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(a);
        ours += a;
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(collected.data());
    state.counters["ratio_vs_no_gates"] = ours / reference;
}

void BM_CorridorWalkVsNoGates(benchmark::State& state)
{
    // Built on the first call and kept, so repeated runs of the benchmark reuse the same rooms.
    static SRoomScene scene = [] {
        SRoomScene s;
        std::mt19937 rng(9);
        for (int i = 0; i < 16; ++i) {
            s.rooms.push_back(NewRoom());
            s.elements.push_back(Elements(128, rng, -20, 20, float(i) * 40, float(i + 1) * 40));
        }
        // An exit's normal points back into the room it leaves: the nearer room gets -z, the
        // further one +z.
        const float back[3] = {0, 0, -1}, forth[3] = {0, 0, 1};
        for (int i = 0; i + 1 < 16; ++i) {
            const float c[3] = {0, 0, float(i + 1) * 40};
            // Doors 0, 2, 4 and so on are open and the odd ones closed, so open doors join the
            // rooms in pairs only: 0 with 1, 2 with 3.
            const bool closed = (i % 2) == 1;
            AddExit(s.rooms[size_t(i)], s.rooms[size_t(i) + 1], c, back, 8, 8, closed);
            AddExit(s.rooms[size_t(i) + 1], s.rooms[size_t(i)], c, forth, 8, 8, closed);
        }
        return s;
    }();
    VisibilityPair(state, scene, BenchCamera(0, 5));
}
BENCHMARK(BM_CorridorWalkVsNoGates)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenGridWalkVsNoGates(benchmark::State& state)
{
    static SRoomScene scene = [] {
        SRoomScene s;
        std::mt19937 rng(11);
        constexpr int kSide = 8;
        constexpr float kCell = 40;
        // Column i spans x from (i - 3) x 40 to (i - 2) x 40, so column 3 covers 0 to 40 and, in
        // row 0, holds the camera at (20, 0, 5).
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                s.rooms.push_back(NewRoom());
                s.elements.push_back(Elements(128, rng, float(i) * kCell - 3 * kCell, float(i + 1) * kCell - 3 * kCell,
                                              float(j) * kCell, float(j + 1) * kCell));
            }
        }
        // Valid only until the swap below, after which an index no longer gives the grid position
        // for the two exchanged rooms.
        auto at = [&](int i, int j) { return s.rooms[size_t(i * kSide + j)]; };
        const float px[3] = {1, 0, 0}, nx[3] = {-1, 0, 0}, pz[3] = {0, 0, 1}, nz[3] = {0, 0, -1};
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                if (i + 1 < kSide) {
                    // The middle of the wall shared with the next column: for i = 3, j = 0 it is x
                    // = 40, z = 20.
                    const float c[3] = {float(i + 1) * kCell - 3 * kCell, 0, float(j) * kCell + kCell / 2};
                    AddExit(at(i, j), at(i + 1, j), c, nx, 10, 8, false);
                    AddExit(at(i + 1, j), at(i, j), c, px, 10, 8, false);
                }
                if (j + 1 < kSide) {
                    const float c[3] = {float(i) * kCell - 3 * kCell + kCell / 2, 0, float(j + 1) * kCell};
                    AddExit(at(i, j), at(i, j + 1), c, nz, 10, 8, false);
                    AddExit(at(i, j + 1), at(i, j), c, pz, 10, 8, false);
                }
            }
        }
        // The camera's room goes first in the list the walk starts from.
        std::swap(s.rooms[0], s.rooms[size_t(3 * kSide)]);
        // Keeps the elements beside their room. The exits need no change, since they refer to
        // neighbours by pointer and not by index.
        std::swap(s.elements[0], s.elements[size_t(3 * kSide)]);
        return s;
    }();
    VisibilityPair(state, scene, BenchCamera(20, 5));
}
BENCHMARK(BM_OpenGridWalkVsNoGates)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
