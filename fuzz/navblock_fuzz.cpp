// The navigation runtime over arbitrary bytes, as a damaged scene would hand them over: the block
// is checked by CreatePathFinder, and on every block it accepts a fixed battery of queries runs
// at the block's own gates and corners (location mapping, floods, path searches with their
// pools, walls, obstacles, meta nodes, links and a saved path read back).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/actors/entitytracker.h"
#include "engine/actors/pf4data.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"

#include <SDL3/SDL_log.h>

#include <memory>
#include <string>

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// Collects a packed stream in memory. The length is given to append, so zero bytes inside the
// stream are kept.
class CStringOutput : public IOutputStream {
public:
    void Write(const void* src, unsigned long n) override { data.append(static_cast<const char*>(src), n); }
    std::string data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression installs the log function once, on the first input, and yields true for
    // the variable.
    static bool quiet = (SDL_SetLogOutputFunction(Quiet, nullptr), true);
    (void)quiet;
    // Declared before the tracker, obstacle, nodes and paths, so it outlives all of them.
    std::unique_ptr<PF4::ZInterface> nav(PF4::CreatePathFinder(data, static_cast<unsigned>(size)));
    // The cast is not checked at run time: it relies on the path finder being a ZData, whose gates
    // and corners are read directly below.
    auto* d = static_cast<PF4RunTime::ZData*>(nav.get());
    ZEntityTracker tracker(nav.get());

    // Points to ask about: the gates and corners of the block, and a few around them.
    float points[24][3] = {};
    // n runs on through the three loops: gates fill up to 12 places, corners go on up to 20, and
    // made-up points take the rest, at least four. With 5 gates and 30 corners, points 0 to 4 are
    // gates, 5 to 19 corners and 20 to 23 made up, the first of these at (740, 0, 1060).
    int n = 0;
    for (int i = 0; i < d->Count(5) && n < 12; ++i, ++n)
        points[n][0] = d->Gate(i).m_fX, points[n][1] = d->Gate(i).m_fY, points[n][2] = d->Gate(i).m_fZ;
    for (int i = 0; i < d->Count(6) && n < 20; ++i, ++n)
        points[n][0] = d->Corner(i).m_fX + 3, points[n][1] = d->Corner(i).m_fY, points[n][2] = d->Corner(i).m_fZ - 3;
    for (; n < 24; ++n)
        points[n][0] = 37.0f * n, points[n][1] = 0, points[n][2] = 53.0f * n;

    // Filled by the loop below and used again for the obstacle and the path requests, so the
    // mapping has to come first.
    PF4::ZLocation where[24];
    for (int i = 0; i < 24; ++i) {
        nav->MapLocation(points[i], where[i]);
        PF4::ZLocation other;
        nav->MapValidLocation(points[i], other);
        nav->PositionInside(points[i]);
        nav->MapOntoComponent(where[i], other);
        int comps[8];
        nav->FindComponents(where[i], comps, 8, 150);
        float walls[3];
        nav->FindWalls(where[i], 200, walls);
        float wall[2][3], detour[3];
        bool hit;
        PF4::ZLocation end;
        // The target is the X and Z of the point seven places on, wrapping round: for i = 20 it is
        // point 3.
        const float to[2] = {points[(i + 7) % 24][0], points[(i + 7) % 24][2]};
        nav->FindWallIntersection(where[i], to, 800, wall, detour, hit, &end, (i & 1) != 0, false);
    }
    int count = 4;
    float corners[36];
    nav->FindCornersInGraph(0, count, corners);

    const float half[3] = {40, 0, 25};
    PF4::ZDynamicObstacle box(half, 1);
    nav->AddObstacle(&box, where[1]);
    PF4::ZMetaNode nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i].m_lType = tracker.m_alMetaIds[i % 3];
        nav->TeleportNode(&nodes[i], points[i * 2]);
    }
    // A copy, because the call may move it. It starts at the point whose location the box was just
    // added at.
    float push[3] = {points[1][0], points[1][1], points[1][2]};
    nav->PushOutOfObstacles(&nodes[0], 1, push);
    PF4::ZInterface::ZResult results[4];
    tracker.GetClosest(&nodes[0], results, 4, 500);

    for (int i = 0; i < 12; ++i) {
        PF4::ZPath path;
        PF4::ZPathRequest request;
        request.m_pStart = &where[i];
        // Start and goal are never the same place: they would need 4i + 3 to be a multiple of 24,
        // and it is odd. Request 5 goes from 5 to 4, request 11 from 11 to 10.
        request.m_pGoal = &where[(i * 5 + 3) % 24];
        request.m_pResult = &path;
        // The options depend on the bits of i and on i modulo 3, so no two of the twelve requests
        // have the same mix. Request 7 has the wide mask, the added goal, a cut at 120 and the
        // first node as reservation.
        request.m_lKeyMask = (i & 1) ? 0xFFFF : 0x0004;
        request.m_bAddGoal = (i & 2) != 0;
        request.m_fCutDistance = (i % 3 == 0) ? 0 : (i % 3 == 1 ? 120.0f : -60.0f);
        request.m_pReservation = (i & 4) ? &nodes[0] : nullptr;
        nav->FindPath(&request);
        if (path.Size() > 0) {
            float p[3];
            path.PositionAtDistance(path.Length() / 2, p);
            for (int k = 0; k < path.Size(); ++k) {
                path.GetPosition(k, p);
                path.GetAction(k);
                path.GetNormal(k, p);
            }
            CStringOutput out;
            {
                // The inner block ends the stream and destroys it before the collected bytes are
                // read back.
                ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
                path.LoadSave(stream, true);
                stream.End();
            }
            PF4::ZPath loaded;
            // This path never goes through a search, so its interface is set by hand before
            // loading.
            loaded.m_pInterface = nav.get();
            ZMemoryInputStream source(out.data.data(), static_cast<unsigned>(out.data.size()));
            ZPackedInput reader(source, nullptr);
            loaded.LoadSave(reader, false);
            nav->FreePath(&loaded);
            // Cut only after the round trip, so the full path is what gets saved. The FreePath
            // below runs for empty and cut paths alike.
            path.CutAtDistance(path.Length() / 3);
        }
        nav->FreePath(&path);
    }
    float a[3] = {-1e6f, -1e6f, -1e6f}, b[3] = {1e6f, 1e6f, 1e6f};
    nav->CloseLinks(a, b, 4);
    nav->CloseExit(points[0]);
    nav->OpenLinks(a, b, 4);
    // Door references are remapped only after the searches, which therefore run on the block's own
    // numbers.
    unsigned table[3] = {5, 6, 7};
    nav->RemapDoorRefs(table, 3);
    // Nodes and box are locals that are destroyed before the path finder, so they are taken out of
    // it first.
    for (auto& node : nodes)
        nav->RemoveNode(&node);
    nav->RemoveObstacle(&box);
    return 0;
}
