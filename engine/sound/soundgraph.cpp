/*
 * Works out which sounds reach the listener through a graph of rooms and exits, and by which path.
 * InstallLoadedGraph hands over the raw bytes, Initialize checks them, copies the tables out and
 * gives the scene rooms their node numbers; with no graph loaded the lookups find nothing.
 * GetAudiable then moves heard refs from one table to another and builds a new path table,
 * comparing it with the last one. Old paths no longer in use end up in m_ReleasedPaths, which
 * ZDllSound reads when it builds its command frame. FindConnections is the shared lookup under
 * TestGraph and both TestRooms.
 */
#include "engine/sound/soundgraph.h"

#include "engine/animphys/roomquery.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// A connection is listed under the lower-numbered room of its pair; bits 16 to 29 hold the higher
// one. 0x00050012 leads to room 5, with 0x12 as its low word.
uint32_t GraphOtherRoom(uint32_t word)
{
    return (word >> 16) & 0x3FFF;
}

// The caller must have checked that the range lies inside data. An empty table is null, and
// CleanUp frees the others with delete[]. The byte copy also lets a table start at an unaligned
// offset.
template <class T>
T* GraphCopyTable(const char* data, uint64_t at, uint32_t count)
{
    if (!count)
        return nullptr;
    T* table = new T[count];
    std::memcpy(static_cast<void*>(table), data + at, size_t(count) * sizeof(T));
    return table;
}

void GraphCorner(float* out, const SExit* exit, int i)
{
    std::memcpy(out, exit->m_vCorners[i], 3 * sizeof(float));
}

float GraphDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// m_aChain and m_aSteps run in parallel. The chain word is what FindChain compares, while id, kind
// and value only describe the step. A full path refuses the step and stays unchanged.
bool SPath::AddStep(uint32_t chain, uint32_t id, uint32_t kind, float value)
{
    if (m_iCount < 0 || m_iCount >= kMaxSteps)
        return false;
    m_aChain[m_iCount] = chain;
    m_aSteps[m_iCount] = {id, kind, value};
    ++m_iCount;
    return true;
}

ZSoundGraph::~ZSoundGraph()
{
    CleanUp();
}

// Takes ownership, so data must come from new char[]. The tables in use do not change until
// Initialize runs.
void ZSoundGraph::InstallLoadedGraph(char* data, int size)
{
    delete[] m_pData;
    m_pData = data;
    m_iDataSize = size;
}

// Pointers are nulled and counts zeroed together: the range checks of the lookups rely on a zero
// count meaning that no table may be read. A second call finds nothing left to free.
void ZSoundGraph::CleanUp()
{
    delete[] m_pExits;
    delete[] m_pPairs;
    delete[] m_pRooms;
    delete[] m_pConnections;
    delete[] m_pExitIndices;
    delete[] m_pData;
    m_pExits = nullptr;
    m_pPairs = nullptr;
    m_pRooms = nullptr;
    m_pConnections = nullptr;
    m_pExitIndices = nullptr;
    m_pData = nullptr;
    m_iDataSize = 0;
    m_lExitCount = m_lRoomCount = m_lPairCount = m_lConnectionCount = m_lExitIndexCount = 0;
    m_iPathCount = 0;
    m_ReleasedPaths.Clear();
}

void ZSoundGraph::Initialize()
{
    char* data = m_pData;
    const uint64_t size = m_pData && m_iDataSize > 0 ? uint64_t(m_iDataSize) : 0;
    // The bytes are detached from the member first, since CleanUp would otherwise delete them
    // before they are read.
    m_pData = nullptr;
    m_iDataSize = 0;
    CleanUp();
    // Frees the raw bytes on each way out of this function, early returns included; the tables
    // below are copies and do not point into them.
    struct SFree {
        char* m_p;
        ~SFree() { delete[] m_p; }
    } release{data};
    if (size < kHeaderSize) {
        if (data)
            SDL_Log("sound: the sound graph is shorter than its header; no graph");
        return;
    }
    uint32_t header[5];
    std::memcpy(header, data, sizeof header);
    const uint32_t exits = header[0], pairs = header[1], rooms = header[2], connections = header[3],
                   indices = header[4];
    // Offsets are 64-bit because a 32-bit count times a record size could wrap and make oversized
    // tables seem to fit.
    const uint64_t atExits = kHeaderSize;
    const uint64_t atPairs = atExits + uint64_t(exits) * kExitSize;
    const uint64_t atRooms = atPairs + uint64_t(pairs) * kPairSize;
    const uint64_t atConnections = atRooms + uint64_t(rooms) * kRoomSize;
    const uint64_t atIndices = atConnections + uint64_t(connections) * 4;
    const uint64_t atNames = atIndices + uint64_t(indices) * 4;
    if (atNames > size) {
        SDL_Log("sound: the sound graph's tables do not fit its %llu bytes; no graph", (unsigned long long)size);
        return;
    }
    // A room whose lists reach past their tables makes the whole graph untrustworthy.
    for (uint32_t r = 0; r < rooms; ++r) {
        SGraphRoom room;
        std::memcpy(&room, data + atRooms + uint64_t(r) * kRoomSize, sizeof room);
        // FindConnections reads the first and last word of a room's list without a check of its
        // own and relies on this one. The sum is 64-bit: in 32 bits 0xFFFFFFFF + 2 would wrap to 1
        // and pass.
        if (uint64_t(room.m_lFirstConnection) + room.m_lConnections > connections) {
            SDL_Log("sound: room %u of the sound graph lists connections past the table; no graph", r);
            return;
        }
    }
    // Counts and tables are set only after the checks have passed, so a rejected graph leaves the
    // object empty, not half filled.
    m_lExitCount = exits;
    m_lPairCount = pairs;
    m_lRoomCount = rooms;
    m_lConnectionCount = connections;
    m_lExitIndexCount = indices;
    m_pExits = GraphCopyTable<SExit>(data, atExits, exits);
    m_pPairs = GraphCopyTable<SExitPair>(data, atPairs, pairs);
    m_pRooms = GraphCopyTable<SGraphRoom>(data, atRooms, rooms);
    m_pConnections = GraphCopyTable<uint32_t>(data, atConnections, connections);
    m_pExitIndices = GraphCopyTable<uint32_t>(data, atIndices, indices);
    if (!rooms)
        return;
    struct SNames {
        const char* m_pNames;
        int m_iSize;
    } names{data + atNames, int(size - atNames)};
    // A room whose name is not in the list gets -1. Turned into unsigned that is 0xFFFFFFFF, which
    // the room tests treat as no room.
    auto index = [](ZROOM* room, void* context) {
        const auto* table = static_cast<const SNames*>(context);
        const MYSTR name = room->CalcTotalName(false);
        room->m_iSoundGraphNode = GetSoundGraphIndex(name.GetText(), table->m_pNames, table->m_iSize);
        return true;
    };
    if (g_pEngineData && g_pEngineData->m_pRoot)
        index(g_pEngineData->m_pRoot, &names);
    ForEachSceneRoom(index, &names);
}

// Each entry is a name, its zero byte and a four-byte value in host order. "Hall" takes 5 + 4 = 9
// bytes, so the next entry starts 9 further on. Case is ignored and the first match wins; an entry
// cut short ends the search with -1.
int32_t GetSoundGraphIndex(const char* name, const char* names, int size)
{
    if (!name || !names || size <= 0)
        return -1;
    int at = 0;
    while (at < size) {
        const char* entry = names + at;
        // The search for the zero byte stops at the end of the list. Only after it succeeds may
        // the entry be compared as a string.
        const void* end = std::memchr(entry, 0, size_t(size - at));
        if (!end)
            return -1;
        const int length = int(static_cast<const char*>(end) - entry);
        if (at + length + 1 + 4 > size)
            return -1;
        uint32_t value = 0;
        std::memcpy(&value, entry + length + 1, 4);
        if (SDL_strcasecmp(entry, name) == 0)
            return int32_t(value);
        at += length + 1 + 4;
    }
    return -1;
}

// Goes from the room's first entry in the index table to an exit number, then to the exit. Only
// the end of the whole index table is checked, so an i beyond the room's own exits would reach the
// entries of another room.
SExit* ZSoundGraph::GetExit(int room, int i)
{
    if (room < 0 || uint32_t(room) >= m_lRoomCount || i < 0)
        return nullptr;
    const uint64_t entry = uint64_t(m_pRooms[room].m_lFirstExit) + uint32_t(i);
    if (entry >= m_lExitIndexCount)
        return nullptr;
    const uint32_t exit = m_pExitIndices[entry];
    return exit < m_lExitCount ? &m_pExits[exit] : nullptr;
}

// The room must be one that the pair touches: if the first exit does not border it, the second is
// returned without a test.
SExit* ZSoundGraph::GetRoomExit(const SExitPair* pair, unsigned room)
{
    if (!pair || pair->m_lFirst >= m_lExitCount || pair->m_lSecond >= m_lExitCount)
        return nullptr;
    SExit* first = &m_pExits[pair->m_lFirst];
    if (first->m_lRoomA == room || first->m_lRoomB == room)
        return first;
    return &m_pExits[pair->m_lSecond];
}

// Gives only the start of the list; its length is the room's m_lConnections.
const uint32_t* ZSoundGraph::GetConnections(unsigned room) const
{
    if (room >= m_lRoomCount || m_pRooms[room].m_lFirstConnection >= m_lConnectionCount)
        return nullptr;
    return m_pConnections + m_pRooms[room].m_lFirstConnection;
}

// Turns a stored exit into a gate seen from one side. Corner order and normal change together,
// since GraphGatePassed needs both to agree. For m_lRoomA without flip the corners come out as 3,
// 2, 1, 0 with the stored normal; with flip they keep their order and the normal is negated.
void ZSoundGraph::GetGateVertices(const SExit* exit, unsigned room, float* c0, float* c1, float* c2, float* c3,
                                  float* centre, float* normal, bool flip) const
{
    std::memcpy(centre, exit->m_vCenter, 3 * sizeof(float));
    std::memcpy(normal, exit->m_vNormal, 3 * sizeof(float));
    const bool isA = exit->m_lRoomA == room;
    if (isA != flip) {
        GraphCorner(c0, exit, 3);
        GraphCorner(c1, exit, 2);
        GraphCorner(c2, exit, 1);
        GraphCorner(c3, exit, 0);
    } else {
        GraphCorner(c0, exit, 0);
        GraphCorner(c1, exit, 1);
        GraphCorner(c2, exit, 2);
        GraphCorner(c3, exit, 3);
        vneg(normal);
    }
}

// Compares the direction from the exit's centre to the point with the exit's normal: 1 straight
// along it, 0 in the plane of the exit, -1 straight behind. This holds for a stored normal of unit
// length.
float GetCosAngle(const float* point, const SExit* exit)
{
    float d[3] = {point[0] - exit->m_vCenter[0], point[1] - exit->m_vCenter[1], point[2] - exit->m_vCenter[2]};
    vnorm(d);
    return GraphDot(d, exit->m_vNormal);
}

bool ZSoundGraph::ValidConnection(uint32_t word) const
{
    if ((word & kConnKindMask) != kConnKindMask)
        return true;
    SDL_Log("sound: the sound graph holds an invalid connection word %08x; skipped", word);
    return false;
}

// The order of a and b does not matter. first is an index into the whole connection table, not
// into the room's list. If room 2 lists rooms 4, 6, 6, 9, the pair 6 and 2 gives the second entry
// and a count of 2. Room 5 just fails, while room 11 also sets rangeFailed.
bool ZSoundGraph::FindConnections(unsigned a, unsigned b, uint32_t& first, uint32_t& count, bool* rangeFailed) const
{
    if (rangeFailed)
        *rangeFailed = false;
    const unsigned lo = a < b ? a : b;
    const unsigned hi = a < b ? b : a;
    if (lo >= m_lRoomCount || hi >= m_lRoomCount)
        return false;
    const SGraphRoom& room = m_pRooms[lo];
    if (!room.m_lConnections)
        return false;
    const uint32_t* list = m_pConnections + room.m_lFirstConnection;
    const uint32_t n = room.m_lConnections;
    // Comparing with the first and last entry works only if each list is sorted by the other room.
    // The run search below likewise needs equal rooms to be adjacent.
    if (hi < GraphOtherRoom(list[0]) || hi > GraphOtherRoom(list[n - 1])) {
        if (rangeFailed)
            *rangeFailed = true;
        return false;
    }
    uint32_t i = 0;
    while (i < n && GraphOtherRoom(list[i]) != hi)
        ++i;
    uint32_t j = i;
    while (j < n && GraphOtherRoom(list[j]) == hi)
        ++j;
    if (i == j)
        return false;
    first = room.m_lFirstConnection + i;
    count = j - i;
    return true;
}

// Returns whether some weighed connection is open, and writes the chosen one to path. When all are
// shut it returns false but still records the nearest, so a filled path does not mean the sound is
// heard. steps is the total in path, including steps it held before the call.
bool ZSoundGraph::TestGraph(unsigned roomA, unsigned roomB, int& steps, SPath* path, const float* point)
{
    steps = 0;
    if (roomA == 0xFFFFFFFFu || roomB == 0xFFFFFFFFu)
        return false;
    uint32_t first = 0;
    uint32_t count = 0;
    if (!FindConnections(roomA, roomB, first, count, nullptr))
        return false;
    float bestGain = 0.0f;
    int bestGainAt = -1;
    float bestDist = 0.0f;
    int nearestAt = -1;
    bool result = false;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t word = m_pConnections[first + k];
        if (!ValidConnection(word))
            continue;
        const uint32_t low = word & 0xFFFF;
        float gain = 0.0f;
        float d2 = 0.0f;
        if ((word & kConnKindMask) == 0) {
            if (low >= m_lExitCount)
                continue;
            gain = m_pExits[low].m_fOpen;
            d2 = vdist2(point, m_pExits[low].m_vCenter);
        } else if ((word & kConnKindMask) == kConnPair) {
            if (low >= m_lPairCount || m_pPairs[low].m_lFirst >= m_lExitCount ||
                m_pPairs[low].m_lSecond >= m_lExitCount)
                continue;
            const SExit& e1 = m_pExits[m_pPairs[low].m_lFirst];
            const SExit& e2 = m_pExits[m_pPairs[low].m_lSecond];
            // Both exits of a pair have to let sound through: two half-open ones give 0.25, and
            // one closed exit gives 0.
            gain = e1.m_fOpen * e2.m_fOpen;
            const float d1 = vdist2(point, e1.m_vCenter);
            const float dd = vdist2(point, e2.m_vCenter);
            d2 = d1 < dd ? d1 : dd;
        } else {
            continue;  // a route through a third room is not weighed
        }
        if (gain != 0.0f)
            result = true;
        // Among equal gains the later connection wins: 0.2, 0.8, 0.8 picks the third. The distance
        // test below is strict, so there the earlier one stays.
        if (gain != 0.0f && (bestGainAt < 0 || gain >= bestGain)) {
            bestGain = gain;
            bestGainAt = int(k);
        }
        if (nearestAt < 0 || d2 < bestDist) {
            bestDist = d2;
            nearestAt = int(k);
        }
    }
    const int chosen = bestGainAt >= 0 ? bestGainAt : nearestAt;
    if (chosen < 0 || !path)
        return result;
    const uint32_t word = m_pConnections[first + uint32_t(chosen)];
    // No new range check is needed: only connections that passed the checks in the loop can be
    // chosen, and those are single exits or pairs.
    const uint32_t low = word & 0xFFFF;
    if ((word & kConnKindMask) == 0) {
        // A shut exit 3 gives the chain 3, an open one 3, 3. FindChain therefore sees two
        // different paths, and opening the exit releases one and brings in the other.
        path->AddStep(low, low, eStepExit, 0.0f);
        if (bestGainAt >= 0)
            path->AddStep(low, low, eStepAngle, std::fabs(GetCosAngle(point, &m_pExits[low])));
    } else {
        // The chain holds the pair's number, but the step ids are the exits themselves, which
        // GetPathOcclusion looks up.
        path->AddStep(low, m_pPairs[low].m_lFirst, eStepExit, 0.0f);
        path->AddStep(low, m_pPairs[low].m_lSecond, eStepExit, 0.0f);
    }
    steps = path->m_iCount;
    return result;
}

// With any set, a listed connection is enough, open or not. Otherwise the openness of the exits
// counts, and only the first connection listed for a pair of rooms is looked at.
bool ZSoundGraph::TestRooms(unsigned roomA, unsigned roomB, bool any)
{
    if (roomA == roomB)
        return true;
    struct SPair {
        unsigned a, b;
    } work[2] = {{roomA, roomB}, {0, 0}};
    unsigned pending = 1;
    unsigned next = 0;
    bool result = false;
    // Routes through third rooms come from the data: a walk goes through at most as many third
    // rooms as the graph has rooms, so a route that leads round in a circle ends.
    uint32_t hops = 0;
    while (next < pending) {
        const SPair pair = work[next++];
        if (pair.a == 0xFFFFFFFFu || pair.b == 0xFFFFFFFFu)
            continue;
        uint32_t first = 0;
        uint32_t count = 0;
        bool rangeFailed = false;
        // A room outside the span of the list ends the walk with the result so far; a room merely
        // absent from it lets the next pending pair be tried.
        if (!FindConnections(pair.a, pair.b, first, count, &rangeFailed)) {
            if (rangeFailed)
                return any ? false : result;
            continue;
        }
        if (any)
            return true;
        const uint32_t word = m_pConnections[first];
        if (!ValidConnection(word))
            continue;
        const uint32_t low = word & 0xFFFF;
        if ((word & kConnKindMask) == 0) {
            result = result || Openness(low) != 0.0f;
        } else if ((word & kConnKindMask) == kConnPair) {
            if (low < m_lPairCount)
                result = result || (Openness(m_pPairs[low].m_lFirst) != 0.0f &&
                                    Openness(m_pPairs[low].m_lSecond) != 0.0f);
        } else {
            if (++hops > m_lRoomCount)
                break;
            // For rooms 2 and 7 joined through room 4, the work list becomes 4 with 2 and 4 with
            // 7, and the walk starts again at its first entry.
            const unsigned lo = pair.a < pair.b ? pair.a : pair.b;
            const unsigned hi = pair.a < pair.b ? pair.b : pair.a;
            work[0] = {low, lo};
            work[1] = {low, hi};
            pending = 2;
            next = 0;
        }
    }
    return result;
}

namespace {

// The corners go round the gate in order, and their direction has to match the normal as
// GetGateVertices sets them.
struct SGraphGate {
    float m_aCorners[4][3];
    float m_vCenter[3];
    float m_vNormal[3];
};

// p2 must lie in front of the gate, and the line from p1 to p2 must pass inside the pyramid that
// p1 forms with the four edges. Grazing an edge counts as a miss. The negated comparisons also
// turn a result that is not a number into a miss.
bool GraphGatePassed(const SGraphGate& gate, const float* p1, const float* p2)
{
    float d[3] = {p2[0] - gate.m_vCenter[0], p2[1] - gate.m_vCenter[1], p2[2] - gate.m_vCenter[2]};
    if (!(GraphDot(d, gate.m_vNormal) > 0.0f))
        return false;
    const float line[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    for (int i = 0; i < 4; ++i) {
        const float* c = gate.m_aCorners[i];
        // The mask joins the last corner back to the first: for i = 3 the next corner is 0.
        const float* n = gate.m_aCorners[(i + 1) & 3];
        const float a[3] = {p1[0] - c[0], p1[1] - c[1], p1[2] - c[2]};
        const float b[3] = {p1[0] - n[0], p1[1] - n[1], p1[2] - n[2]};
        float edge[3];
        vcross(edge, a, b);
        vnorm(edge);
        if (!(GraphDot(line, edge) < 0.0f))
            return false;
    }
    return true;
}

}  // namespace

// Collects the usable connections as routes of one or two gates, then tests the line against each.
// Flag 2 lets shut exits count too. Flag 1 accepts up to m_cMaxReflections missed gates per route;
// without it each gate of the route must be hit.
bool ZSoundGraph::TestRooms(const float* p1, const float* p2, unsigned roomA, unsigned roomB, unsigned flags,
                            float& /*out*/)
{
    if (roomA == roomB)
        return true;
    if (roomA == 0xFFFFFFFFu || roomB == 0xFFFFFFFFu)
        return false;
    uint32_t first = 0;
    uint32_t count = 0;
    if (!FindConnections(roomA, roomB, first, count, nullptr))
        return false;
    struct SRoute {
        int m_iGates;
        SGraphGate m_aGates[2];
    };
    SRoute routes[kMaxPaths];
    int made = 0;
    const bool forced = (flags & 2) != 0;
    for (uint32_t k = 0; k < count && made < kMaxPaths; ++k) {
        const uint32_t word = m_pConnections[first + k];
        if (!ValidConnection(word))
            continue;
        const uint32_t low = word & 0xFFFF;
        // The slot is claimed only when made is raised, so a connection skipped halfway leaves it
        // to the next one.
        SRoute& route = routes[made];
        if ((word & kConnKindMask) == 0) {
            if (low >= m_lExitCount || (m_pExits[low].m_fOpen == 0.0f && !forced))
                continue;
            SGraphGate& g = route.m_aGates[0];
            GetGateVertices(&m_pExits[low], roomB, g.m_aCorners[0], g.m_aCorners[1], g.m_aCorners[2],
                            g.m_aCorners[3], g.m_vCenter, g.m_vNormal, false);
            route.m_iGates = 1;
            ++made;
        } else if ((word & kConnKindMask) == kConnPair) {
            if (low >= m_lPairCount)
                continue;
            const SExitPair& pair = m_pPairs[low];
            if (pair.m_lFirst >= m_lExitCount || pair.m_lSecond >= m_lExitCount)
                continue;
            if (!forced && (m_pExits[pair.m_lFirst].m_fOpen == 0.0f || m_pExits[pair.m_lSecond].m_fOpen == 0.0f))
                continue;
            const SExit* toA = GetRoomExit(&pair, roomA);
            const SExit* toB = GetRoomExit(&pair, roomB);
            SGraphGate& g0 = route.m_aGates[0];
            SGraphGate& g1 = route.m_aGates[1];
            // The near gate is asked for from roomA with flip, the far one from roomB without.
            // Both normals then point along the way from A to B, as the test for p2 in front of
            // the gate requires.
            GetGateVertices(toA, roomA, g0.m_aCorners[0], g0.m_aCorners[1], g0.m_aCorners[2], g0.m_aCorners[3],
                            g0.m_vCenter, g0.m_vNormal, true);
            GetGateVertices(toB, roomB, g1.m_aCorners[0], g1.m_aCorners[1], g1.m_aCorners[2], g1.m_aCorners[3],
                            g1.m_vCenter, g1.m_vNormal, false);
            route.m_iGates = 2;
            ++made;
        }
    }
    for (int r = 0; r < made; ++r) {
        int missed = 0;
        for (int g = 0; g < routes[r].m_iGates; ++g) {
            if (!GraphGatePassed(routes[r].m_aGates[g], p1, p2))
                ++missed;
        }
        if ((flags & 1) ? missed <= int(m_cMaxReflections) : missed == 0)
            return true;
    }
    return false;
}

// Paths are the same when their step counts and chain words match. Values are not compared, so a
// path whose angle has changed since the last frame is still found. Returns the first match or -1.
int ZSoundGraph::FindChain(const SPath* paths, int n, const SPath* path)
{
    const int count = path->m_iCount < 0 ? 0 : (path->m_iCount > SPath::kMaxSteps ? SPath::kMaxSteps : path->m_iCount);
    for (int i = 0; i < n; ++i) {
        if (paths[i].m_iCount != path->m_iCount)
            continue;
        if (std::memcmp(paths[i].m_aChain, path->m_aChain, size_t(count) * sizeof(uint32_t)) == 0)
            return i;
    }
    return -1;
}

// m_iPrev is not copied; dst keeps its own.
void ZSoundGraph::CopyChain(SPath* dst, const SPath* src)
{
    dst->m_iCount = src->m_iCount;
    dst->m_bNew = src->m_bNew;
    std::memcpy(dst->m_aChain, src->m_aChain, sizeof dst->m_aChain);
    std::memcpy(dst->m_aSteps, src->m_aSteps, sizeof dst->m_aSteps);
}

// Replaces the table with a single path, and path 0 then carries the default reverb.
void ZSoundGraph::AddDefaultReverb()
{
    SPath& path = m_aPaths[0];
    path = SPath{};
    path.m_iPrev = -1;
    path.AddStep(kDefaultReverb, kDefaultReverb, eStepDefault, 0.0f);
    m_iPathCount = 1;
}

// Looks for the nearest exit not flagged closed and blends toward the room behind it. The two
// outputs are written only when it returns true.
bool ZSoundGraph::GetEnvMorph(ZROOM* room, const float* point, uint32_t& environment, float& amount)
{
    if (!m_lConnectionCount || !room || !room->m_nExits || !room->m_pExits)
        return false;
    float rootMat[9];
    float rootPos[3];
    room->m_pBaseGeom->GetRootTM(rootMat, rootPos);
    int nearest = -1;
    float best = 0.0f;
    for (uint32_t i = 0; i < room->m_nExits; ++i) {
        if (room->m_pExits[i].m_nFlags & ZROOM::kExitClosed)
            continue;
        float matrix[9], centre[3], half[3], world[3];
        ZROOM::CalcBoundFromExit(room->m_pExits[i], matrix, centre, half);
        // The exit's centre is relative to the room, so it is rotated by the root matrix and then
        // moved by the root position before it is measured against point.
        vmmul(world, centre, rootMat);
        for (int k = 0; k < 3; ++k)
            world[k] += rootPos[k];
        const float d2 = vdist2(point, world);
        if (nearest < 0 || d2 < best) {
            nearest = int(i);
            best = d2;
        }
    }
    if (nearest < 0)
        return false;
    const ZROOM::ZExit& exit = room->m_pExits[nearest];
    // Only the nearest exit counts: if it has no resolved neighbour there is no blend, even when a
    // farther exit has one.
    if (!(exit.m_nFlags & ZROOM::kExitToNeighbor) || !(exit.m_nFlags & ZROOM::kExitsResolved) || !exit.m_pNeighbor)
        return false;
    // The blend is 0.5 right at the exit and fades with the square of the distance: at 100 units e
    // is 0.5 and the amount 0.375, at 200 it is 0, and beyond that there is none.
    const float e = std::sqrt(best) * 0.01f * 0.5f;
    if (e > 1.0f)
        return false;
    environment = exit.m_pNeighbor->m_lAudioEnvironment;
    amount = (1.0f - e * e) * 0.5f;
    return true;
}

// Returns the path's index in the new table, reusing an equal chain so that sounds behind the same
// exit share one path.
int ZSoundGraph::AddFramePath(SPath* frame, int& count, SPath& path)
{
    const int found = FindChain(frame, count, &path);
    if (found >= 0)
        return found;
    // m_aPaths still holds the previous table at this point; GetAudiable overwrites it only after
    // the last path has been added.
    const int previous = FindChain(m_aPaths, m_iPathCount, &path);
    path.m_bNew = previous >= 0 ? 0 : 1;
    path.m_iPrev = previous;
    // The table tells 32 paths apart; further distinct paths share the last one.
    if (count >= kMaxPaths)
        return kMaxPaths - 1;
    frame[count] = path;
    return count++;
}

// Heard refs move to audible and refs without a sound are dropped. Those the graph rejects stay in
// candidates for the caller. Without a camera listener nothing changes, not even the released
// paths.
void ZSoundGraph::GetAudiable(ZROOM* listenerRoom, REFTAB32& candidates, REFTAB32& audible)
{
    ZDllSound* module = Audio::Module();
    ZGEOM* camera = module ? module->GetCameraListener() : nullptr;
    if (!camera)
        return;
    float point[3] = {0.0f, 0.0f, 0.0f};
    camera->m_pBaseGeom->GetRootPoint(point);
    m_iListenerRoom = listenerRoom ? listenerRoom->m_iSoundGraphNode : -1;
    m_bMorphActive = GetEnvMorph(listenerRoom, point, m_lMorphEnvironment, m_fMorph) ? 1 : 0;

    SPath frame[kMaxPaths];
    int count = 0;
    {
        // The listener's own room is added before any sound so that it gets index 0, which the
        // calls heard(0) below depend on.
        SPath first{};
        first.m_iPrev = -1;
        const uint32_t environment = listenerRoom ? listenerRoom->m_lAudioEnvironment : 0;
        if (environment)
            first.AddStep(environment, environment, m_bMorphActive ? eStepMorph : eStepEnvironment,
                          m_bMorphActive ? m_fMorph : 0.0f);
        else
            first.AddStep(kDefaultReverb, kDefaultReverb, eStepDefault, 0.0f);
        AddFramePath(frame, count, first);
    }

    ZGEOM* sceneRoot = g_pEngineData ? reinterpret_cast<ZGEOM*>(g_pEngineData->m_pRoot) : nullptr;
    const bool atRoot = reinterpret_cast<ZGEOM*>(listenerRoom) == sceneRoot;
    const int n = candidates.Count();
    // The refs are copied out first because the loop below removes entries from candidates, which
    // must not happen while a run over that table is in progress.
    uint32_t refs[ZSoundObjectManager::kObjects];
    int taken = 0;
    RefRun run;
    candidates.RunInitNxtRef(run);
    while (const REF* entry = candidates.RunNxtRefPtr(run)) {
        if (taken < int(ZSoundObjectManager::kObjects) && taken < n)
            refs[taken++] = uint32_t(*entry);
    }
    for (int i = 0; i < taken; ++i) {
        const uint32_t ref = refs[i];
        ZSoundObject* sound = module->SRefToPtr(ref);
        if (!sound) {
            candidates.RemoveIfExists(ref);
            continue;
        }
        // Cleared for each sound, so one that becomes audible without the graph has no path and
        // FillStartRecord sends -1 for it.
        sound->m_cPathCount = 0;
        auto heard = [&](int path) {
            sound->m_aiPaths[0] = path;
            sound->m_cPathCount = 1;
            candidates.RemoveIfExists(ref);
            audible.Add(ref);
        };
        ZGEOM* attached = sound->m_rParentGeom ? ZGEOM::RefToPtr(sound->m_rParentGeom) : nullptr;
        const uint32_t flags = sound->m_lFlags;
        // These sounds skip the graph and are audible without a path: no parent, no connections
        // loaded, kOutsideRooms with the listener at the scene root, or no kGraphTested with the
        // listener elsewhere.
        if (!attached || !m_lConnectionCount || ((flags & ZSoundObject::kOutsideRooms) && atRoot) ||
            (!(flags & ZSoundObject::kGraphTested) && !atRoot)) {
            candidates.RemoveIfExists(ref);
            audible.Add(ref);
            continue;
        }
        ZGEOM* owner = attached->m_pBaseGeom->GetOwnerRoom();
        ZROOM* soundRoom = owner && owner->IsA<ZROOM>() ? static_cast<ZROOM*>(owner) : nullptr;
        if (soundRoom == listenerRoom) {
            heard(0);
            continue;
        }
        // A room-limited sound counts as heard in the rooms of its chain, wherever it stands, and
        // takes the listener's own path.
        if ((flags & ZSoundObject::kRoomLimited) && listenerRoom && sound->m_lCanPlayIn &&
            module->ChainHolds(sound->m_lCanPlayIn, listenerRoom->GetRef())) {
            heard(0);
            module->SetOwnerEventsActive(*sound, true);
            continue;
        }
        SPath path{};
        path.m_iPrev = -1;
        int steps = 0;
        const unsigned from = soundRoom ? unsigned(soundRoom->m_iSoundGraphNode) : 0xFFFFFFFFu;
        if (!TestGraph(from, unsigned(m_iListenerRoom), steps, &path, point))
            continue;
        // The chain word is 0, not the environment, so the environment itself does not tell two
        // paths apart in FindChain; only the extra step does.
        if (soundRoom && soundRoom->m_lAudioEnvironment)
            path.AddStep(0, soundRoom->m_lAudioEnvironment, eStepEnvironment, 0.0f);
        heard(AddFramePath(frame, count, path));
    }

    m_ReleasedPaths.Clear();
    // Has to run before the copy below, because the released numbers are indices into the old
    // table. If it held A, B, C and the new one holds A, C, then 1 is released.
    for (int i = 0; i < m_iPathCount; ++i) {
        if (FindChain(frame, count, &m_aPaths[i]) < 0)
            m_ReleasedPaths.Add(REF(i));
    }
    for (int i = 0; i < count; ++i)
        m_aPaths[i] = frame[i];
    m_iPathCount = count;
}

// Each exit on the path adds up to 50 for being shut, the sum is held to 0..100 and scaled to
// 0..16383. One half-open exit gives 25 and so 4095; two shut ones give 16383. An unknown path
// gives 0.
int32_t ZSoundGraph::GetPathOcclusion(int path) const
{
    if (path < 0 || path >= kMaxPaths || path >= m_iPathCount)
        return 0;
    const SPath& p = m_aPaths[path];
    const int steps = p.m_iCount < 0 ? 0 : (p.m_iCount > SPath::kMaxSteps ? SPath::kMaxSteps : p.m_iCount);
    float sum = 0.0f;
    for (int i = 0; i < steps; ++i) {
        if (p.m_aSteps[i].m_lKind == eStepExit && p.m_aSteps[i].m_lId < m_lExitCount)
            sum += 50.0f * (1.0f - m_pExits[p.m_aSteps[i].m_lId].m_fOpen);
    }
    // An openness read from the file may be any float: a sum that is not a number counts as open.
    sum = !(sum > 0.0f) ? 0.0f : (sum > 100.0f ? 100.0f : sum);
    return int32_t(sum * 163.83f);
}
