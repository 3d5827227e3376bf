// The navigation runtime's block: loading, the checks of everything the runtime follows, and
// the reference lookups.
#include "engine/actors/pf4data.h"

#include "engine/foundation/fataltrap.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>

namespace PF4RunTime {

namespace {

// Turns a scene's navigation block into the running ZData object and refuses it unless its indices
// stay inside their arrays. LoadDataBlock copies the bytes, CheckBlock points typed record views
// into that copy and checks them, and only then are the per-component lists, the flood bits and
// the search arrays allocated. Later lookups index without testing again, so they depend on those
// checks. Door changes write key masks and door refs straight into the copied link records, which
// makes them last until the next load. Empty undoes a load and also runs before a new one.
constexpr unsigned kHeaderSize = 28;
// Bytes per record, in the order of the thirteen counts. CheckBlock steps through the block with
// these sizes and then casts to the record structs, so an entry must change together with its
// struct.
constexpr unsigned kRecordSize[13] = {16, 16, 12, 20, 48, 20, 20, 16, 2, 4, 8, 2, 4};

// Returns false so that a failing check can log and leave in one statement.
bool Refuse(const char* what, int index)
{
    SDL_Log("navigation: block refused: %s %d points outside its arrays", what, index);
    return false;
}

}  // namespace

ZData::ZData()
{
    // Block counts and block sizes: 20 blocks of 10 vertices, 20 of 30 and 10 of 200.
    m_aPools[0].Init(20, 10);
    m_aPools[1].Init(20, 30);
    m_aPools[2].Init(10, 200);
}

ZData::~ZData()
{
    Empty();
}

// Safe to repeat, since the owned pointers are nulled after deletion. The record views point into
// m_pBlock and would dangle after it is freed, so they are cleared too, and the zero counts keep
// the index tests and loops from reaching them.
void ZData::Empty()
{
    delete[] m_pBlock;
    delete[] m_pComponents;
    delete[] m_ppObstacles;
    delete[] m_pVisited;
    delete[] m_Open.m_pGateToNode;
    delete[] m_pStartConnection;
    delete[] m_pEstimate;
    delete[] m_pMetric;
    m_pMetric = nullptr;
    m_pStartConnection = nullptr;
    m_pEstimate = nullptr;
    m_pBlock = nullptr;
    m_pComponents = nullptr;
    m_ppObstacles = nullptr;
    m_pVisited = nullptr;
    m_Open.m_pGateToNode = nullptr;
    std::memset(m_aCount, 0, sizeof m_aCount);
    m_pComponentTree = m_pHeightTree = nullptr;
    m_pPlanes = nullptr;
    m_pFileComponents = nullptr;
    m_pGraphs = nullptr;
    m_pGates = nullptr;
    m_pCorners = nullptr;
    m_pLinks = nullptr;
    m_pTables = nullptr;
    m_pEdges = nullptr;
    m_pConnections = nullptr;
    m_pStaticLists = nullptr;
    m_pStatics = nullptr;
    m_iObstacles = 0;
}

bool ZData::LoadDataBlock(const void* block, unsigned length)
{
    Empty();
    if (!block || length < kHeaderSize) {
        SDL_Log("navigation: block refused: %u bytes are shorter than its header", length);
        return false;
    }
    // A copy of our own, so that the records are aligned and outlive the scene's buffer.
    m_pBlock = new uint8_t[length];
    std::memcpy(m_pBlock, block, length);
    // CheckBlock has already filled counts and views when it refuses, so Empty must run to leave
    // none of them behind.
    if (!CheckBlock(m_pBlock, length)) {
        Empty();
        return false;
    }
    const int components = m_aCount[3];
    if (components > 0) {
        m_pComponents = new ZComponent[components];
        // The expanded copy adds the head of the node list, which starts empty; the file record
        // has no such field.
        for (int i = 0; i < components; ++i) {
            const ZFileComponent& f = m_pFileComponents[i];
            m_pComponents[i] = {f.m_bEdges, f.m_bConnections, f.m_bStatics, f.m_bUnused, nullptr, f.m_iGraph,
                                f.m_iFirstEdge, f.m_iFirstConnection, f.m_iFirstStatic, f.m_iHeightRoot};
        }
        m_ppObstacles = new PF4::ZDynamicObstacle::ZEntry*[components]();
        // One bit per component, rounded up to whole words: 33 components take (33 + 31) / 32 = 2
        // words.
        m_pVisited = new uint32_t[(components + 31) / 32]();
    }
    if (m_aCount[5] > 0) {
        m_Open.m_pGateToNode = new int16_t[m_aCount[5]];
        // Bytes of 0xFF make every int16_t entry -1, so no gate starts out with a node. Zero would
        // not do, because it is a valid record number.
        std::memset(m_Open.m_pGateToNode, 0xFF, sizeof(int16_t) * m_aCount[5]);
        m_pStartConnection = new int16_t[m_aCount[5]]();
        m_pEstimate = new float[m_aCount[5]]();
    }
    m_Open.m_iOpen = m_Open.m_iClosed = 0;
    MarkMetricTables();
    return true;
}

// A graph whose table keeps the triangle inequality (every way through a third gate is at least
// as long as the direct entry, and connected whenever both parts are): a gate reached through the
// table of such a graph cannot shorten any entry of the same table, so the search skips its row.
void ZData::MarkMetricTables()
{
    if (m_aCount[4] == 0)
        return;
    // Zeroed at allocation, so a graph skipped below stays marked as not metric.
    m_pMetric = new bool[m_aCount[4]]();
    for (int graph = 0; graph < m_aCount[4]; ++graph) {
        const ZGraph& g = m_pGraphs[graph];
        if (g.m_iTable < 0 || g.m_iGates <= 0)
            continue;   // a graph without gates has no table to read, wherever its offset points
        const int n = g.m_iGates;
        const int16_t* t = m_pTables + g.m_iTable;
        bool metric = true;
        for (int i = 0; i < n && metric; ++i)
            for (int k = 0; k < n && metric; ++k) {
                // Table entries come in pairs with the distance first, hence the factor 2; -1
                // means that no way exists. The sums are made in int, so two large 16-bit
                // distances do not overflow.
                const int ik = t[(i * n + k) * 2];
                if (ik == -1)
                    continue;
                for (int m = 0; m < n; ++m) {
                    const int km = t[(k * n + m) * 2], im = t[(i * n + m) * 2];
                    // With 10 from i to k and 5 from k to m, a direct entry of 20 breaks the rule
                    // because 20 > 15; an entry of 15 keeps it. The diagonal is tested as well: a
                    // -1 from i to itself fails as soon as a round trip through k exists.
                    if (km != -1 && (im == -1 || im > ik + km)) {
                        metric = false;
                        break;
                    }
                }
            }
        m_pMetric[graph] = metric;
    }
}

// Checks child by child, then sorts the nodes topologically. A node may have several parents; only
// a cycle is refused, because a walk that follows children until it meets a negative value might
// never end.
bool ZData::CheckTree(const ZTreeNode* nodes, int count, int leafLimit, bool height, const char* what)
{
    // Negative children are leaves, coded differently per tree. In the height tree -1 is plane 0
    // and -3 is plane 2 (~v). In the component tree -1 means no component, -2 is component 0 and
    // -5 is component 3 (-v - 2).
    auto leafOk = [&](int v) { return height ? (~v < leafLimit) : (v == -1 || -v - 2 < leafLimit); };
    // Every child inside the array, every leaf inside its target, and no cycle (Kahn's order).
    int* incoming = count > 0 ? new int[count]() : nullptr;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
        for (int c : nodes[i].m_aChild) {
            if (c >= count || (c < 0 && !leafOk(c))) {
                ok = Refuse(what, i);
                break;
            }
            if (c >= 0)
                ++incoming[c];
        }
    if (ok && count > 0) {
        int* ready = new int[count];
        int top = 0, done = 0;
        // Nodes that no other node points to start the order. There may be several, since graphs
        // and components enter the shared trees at roots of their own.
        for (int i = 0; i < count; ++i)
            if (incoming[i] == 0)
                ready[top++] = i;
        while (top > 0) {
            const int n = ready[--top];
            ++done;
            for (int c : nodes[n].m_aChild)
                if (c >= 0 && --incoming[c] == 0)
                    ready[top++] = c;
        }
        delete[] ready;
        // Nodes on a cycle never drop to zero incoming links. If 0 and 1 point at each other,
        // nothing is ready and done stays 0 of 2.
        if (done != count) {
            SDL_Log("navigation: block refused: the %s has a cycle", what);
            ok = false;
        }
    }
    delete[] incoming;
    return ok;
}

// Needs at least kHeaderSize bytes, which LoadDataBlock has tested. The order matters: array
// bounds come before any record is read, and graphs before the gates and links that look things up
// through them.
bool ZData::CheckBlock(const uint8_t* block, unsigned length)
{
    const uint8_t* arrays[13];
    size_t at = kHeaderSize;
    for (int i = 0; i < 13; ++i) {
        int16_t raw;
        std::memcpy(&raw, block + 2 * i, 2);
        // Array 9, the distance tables, has its count read as unsigned and can hold up to 65535
        // entries. The other counts are signed, and a negative one is taken as an empty array.
        const int count = i == 8 ? static_cast<uint16_t>(raw) : (raw < 0 ? 0 : raw);
        m_aCount[i] = count;
        arrays[i] = count ? block + at : nullptr;
        at += static_cast<size_t>(count) * kRecordSize[i];
        if (at > length) {
            SDL_Log("navigation: block refused: array %d runs past the block's %u bytes", i + 1, length);
            return false;
        }
    }
    m_pComponentTree = reinterpret_cast<const ZTreeNode*>(arrays[0]);
    m_pHeightTree = reinterpret_cast<const ZTreeNode*>(arrays[1]);
    m_pPlanes = reinterpret_cast<const ZPlane*>(arrays[2]);
    m_pFileComponents = reinterpret_cast<const ZFileComponent*>(arrays[3]);
    m_pGraphs = reinterpret_cast<const ZGraph*>(arrays[4]);
    m_pGates = reinterpret_cast<const ZGate*>(arrays[5]);
    m_pCorners = reinterpret_cast<const ZCorner*>(arrays[6]);
    // Links are the one array that is written after loading, so the const of the view is cast
    // away; the bytes belong to m_pBlock.
    m_pLinks = reinterpret_cast<ZLink*>(const_cast<uint8_t*>(arrays[7]));
    m_pTables = reinterpret_cast<const int16_t*>(arrays[8]);
    m_pEdges = reinterpret_cast<const ZEdge*>(arrays[9]);
    m_pConnections = reinterpret_cast<const ZConnection*>(arrays[10]);
    m_pStaticLists = reinterpret_cast<const int16_t*>(arrays[11]);
    m_pStatics = reinterpret_cast<const ZStaticObstacle*>(arrays[12]);

    const int C[13] = {m_aCount[0], m_aCount[1], m_aCount[2], m_aCount[3], m_aCount[4],  m_aCount[5], m_aCount[6],
                       m_aCount[7], m_aCount[8], m_aCount[9], m_aCount[10], m_aCount[11], m_aCount[12]};
    auto in = [](int v, int n) { return v >= 0 && v < n; };
    // An empty range passes whatever its first index holds, so such an index must not be followed
    // without looking at the count.
    auto range = [](int first, int count, int n) { return count <= 0 || (first >= 0 && first + count <= n); };

    if (!CheckTree(m_pComponentTree, C[0], C[3], false, "component tree node") ||
        !CheckTree(m_pHeightTree, C[1], C[2], true, "height tree node"))
        return false;
    for (int i = 0; i < C[3]; ++i) {
        const ZFileComponent& c = m_pFileComponents[i];
        if (!in(c.m_iGraph, C[4]) || !range(c.m_iFirstEdge, c.m_bEdges, C[9]) ||
            !range(c.m_iFirstConnection, c.m_bConnections, C[10]) || !range(c.m_iFirstStatic, c.m_bStatics, C[11]) ||
            c.m_iHeightRoot >= C[1])
            return Refuse("component", i);
    }
    for (int i = 0; i < C[4]; ++i) {
        const ZGraph& g = m_pGraphs[i];
        const int G = g.m_iGates;
        // The root may be a node, -1 for no tree, or a component coded directly: -5 stands for
        // component 3.
        const bool treeOk = g.m_iTreeRoot < C[0] && (g.m_iTreeRoot >= -1 || -g.m_iTreeRoot - 2 < C[3]);
        // m_iPoints counts gates and corners together, so the corners number m_iPoints - G. The
        // table needs two entries for every ordered pair of gates.
        if (G < 0 || g.m_iPoints < G || !range(g.m_iFirstGate, G, C[5]) ||
            !range(g.m_iFirstCorner, g.m_iPoints - G, C[6]) || !range(g.m_iFirstComponent, g.m_iComponents, C[3]) ||
            (G > 0 && g.m_iTable >= 0 && g.m_iTable + 2 * G * G > C[8]) || (g.m_iTable < -1) || !treeOk)
            return Refuse("graph", i);
        for (int e = 0; e < G * G && g.m_iTable >= 0; ++e) {
            // The second entry of a pair is the hop: a connection index from 0 up, -1 for none, or
            // a link coded as -hop - 2, so -4 is link 2.
            const int hop = m_pTables[g.m_iTable + 2 * e + 1];
            if (hop >= C[10] || (hop < -1 && -hop - 2 >= C[7]))
                return Refuse("graph distance table of graph", i);
        }
    }
    for (int i = 0; i < C[5]; ++i) {
        const ZGate& g = m_pGates[i];
        // The gate must also lie in the gate range of the graph it names, so that its index minus
        // m_iFirstGate is a valid row of that graph's table.
        if (!in(g.m_iComponent, C[3]) || !in(g.m_iGraph, C[4]) ||
            !in(i - m_pGraphs[g.m_iGraph].m_iFirstGate, m_pGraphs[g.m_iGraph].m_iGates) ||
            (g.m_iFirstLink < g.m_iEndLink && (g.m_iFirstLink < 0 || g.m_iEndLink > C[7])))
            return Refuse("gate", i);
    }
    for (int i = 0; i < C[7]; ++i) {
        const ZLink& l = m_pLinks[i];
        // The target gate is numbered within its graph. Together with the graph's checked gate
        // range this makes m_iFirstGate + m_iTargetGate a valid gate index.
        if (!in(l.m_iTargetGraph, C[4]) || !in(l.m_iTargetGate, m_pGraphs[l.m_iTargetGraph].m_iGates))
            return Refuse("link", i);
    }
    for (int i = 0; i < C[9]; ++i) {
        const ZEdge& e = m_pEdges[i];
        // A soft edge is decoded before the test: -6 is component 4. A wall stays -1 and passes.
        const int n = e.m_iNeighbour < -1 ? -e.m_iNeighbour - 2 : e.m_iNeighbour;
        if (!in(e.m_iCorner, C[6]) || n >= C[3])
            return Refuse("edge", i);
    }
    for (int i = 0; i < C[10]; ++i) {
        // m_iEdge counts within the component's own edges and is not an index into the edge array;
        // -1 is accepted for no edge.
        const ZConnection& c = m_pConnections[i];
        if (!in(c.m_iGate, C[5]) || !in(c.m_iComponent, C[3]) || c.m_iOther < -1 || c.m_iOther >= C[3] ||
            c.m_iEdge < -1 || c.m_iEdge >= m_pFileComponents[c.m_iComponent].m_bEdges)
            return Refuse("connection", i);
    }
    for (int i = 0; i < C[11]; ++i)
        if (!in(m_pStaticLists[i], C[12]))
            return Refuse("static obstacle list entry", i);
    for (int i = 0; i < C[12]; ++i)
        if (m_pStatics[i].m_iCorners < 0 || !range(m_pStatics[i].m_iFirstCorner, m_pStatics[i].m_iCorners, C[6]))
            return Refuse("static obstacle", i);
    return true;
}

const ZEdge& ZData::Edge(int component, int k) const
{
    const ZComponent& c = m_pComponents[component];
    return m_pEdges[c.m_iFirstEdge + k];
}

// `from` and `to` are gate numbers within the graph; `which` is 0 for the distance and 1 for the
// hop. With 4 gates and the table at 100, from 2 to 3 with which 1 reads entry 100 + (2 * 4 + 3) *
// 2 + 1 = 123.
int16_t ZData::Table(int graph, int from, int to, int which) const
{
    const ZGraph& g = m_pGraphs[graph];
    if (g.m_iTable < 0)
        return -1;   // a graph without a table: its gates reach nothing through it
    return m_pTables[g.m_iTable + (from * g.m_iGates + to) * 2 + which];
}

// An index past its array, or a CUSTOM reference, leaves every output untouched, so callers should
// set them beforehand. The normal is written for corners only and may be null.
void ZData::MapNodeIdx(PF4::ZDataRef ref, float* pos, float* normal, PF4::EPathWayActions& action,
                       unsigned long& flags)
{
    const int index = static_cast<int>(ref.Index());
    switch (ref.Type()) {
    case PF4::ZDataRef::GATE:
        if (index < m_aCount[5]) {
            const ZGate& g = m_pGates[index];
            pos[0] = g.m_fX, pos[1] = g.m_fY, pos[2] = g.m_fZ;
            action = PF4::PATHWAY_NONE;
            flags = 0;
        }
        break;
    case PF4::ZDataRef::CORNER:
        if (index < m_aCount[6]) {
            const ZCorner& c = m_pCorners[index];
            pos[0] = c.m_fX, pos[1] = c.m_fY, pos[2] = c.m_fZ;
            if (normal)
                normal[0] = c.m_fNx, normal[1] = 0, normal[2] = c.m_fNz;
            action = PF4::PATHWAY_NONE;
            flags = 0;
        }
        break;
    case PF4::ZDataRef::LINK:
        if (index < m_aCount[7]) {
            const ZLink& l = m_pLinks[index];
            // A link has no position of its own and answers with that of the gate it leads to.
            const ZGate& g = m_pGates[m_pGraphs[l.m_iTargetGraph].m_iFirstGate + l.m_iTargetGate];
            pos[0] = g.m_fX, pos[1] = g.m_fY, pos[2] = g.m_fZ;
            action = static_cast<PF4::EPathWayActions>(l.m_bAction);
            flags = l.m_lDoorRef;
        }
        break;
    default:
        break;
    }
}

// All floods share one set of visited bits, so a second flood started from within a `take`
// callback would wipe the marks of the first. The flag catches that, and EndFlood must follow to
// release it.
void ZData::BeginFlood()
{
    if (m_bFlooding)
        ZFatalTrap("navigation: a flood query ran inside another one");
    m_bFlooding = true;
    if (m_pVisited)
        std::memset(m_pVisited, 0, sizeof(uint32_t) * ((m_aCount[3] + 31) / 32));
}

// Links (doors).

int ZData::ChangeLinks(float* a, float* b, unsigned bits, bool open)
{
    // The two points may come in any order. The box grows by 1 in x and z but by 100 in height,
    // and gates exactly on its border count as inside.
    const float lo[3] = {std::min(a[0], b[0]) - 1, std::min(a[1], b[1]) - 100, std::min(a[2], b[2]) - 1};
    const float hi[3] = {std::max(a[0], b[0]) + 1, std::max(a[1], b[1]) + 100, std::max(a[2], b[2]) + 1};
    int touched = 0;
    for (int i = 0; i < m_aCount[7]; ++i) {
        ZLink& l = m_pLinks[i];
        const ZGate& g = m_pGates[m_pGraphs[l.m_iTargetGraph].m_iFirstGate + l.m_iTargetGate];
        if (g.m_fX < lo[0] || g.m_fX > hi[0] || g.m_fY < lo[1] || g.m_fY > hi[1] || g.m_fZ < lo[2] || g.m_fZ > hi[2])
            continue;
        // Only the low 16 bits can change. Closing 0x0005 on a mask of 0x000F leaves 0x000A, and
        // opening 0x0005 restores 0x000F.
        if (open)
            l.m_lKeyMask |= bits & 0xFFFF;
        else
            l.m_lKeyMask &= ~(bits & 0xFFFF);
        // Counts links in the box, including those whose mask already had the wanted bits.
        ++touched;
    }
    return touched;
}

int ZData::CloseLinks(float* a, float* b, unsigned bits)
{
    return ChangeLinks(a, b, bits, false);
}

int ZData::OpenLinks(float* a, float* b, unsigned bits)
{
    return ChangeLinks(a, b, bits, true);
}

int ZData::CloseExit(float* pos)
{
    int closed = 0;
    for (int i = 0; i < m_aCount[7]; ++i) {
        ZLink& l = m_pLinks[i];
        if (l.m_bState != 1)
            continue;
        const ZGate& g = m_pGates[m_pGraphs[l.m_iTargetGraph].m_iFirstGate + l.m_iTargetGate];
        const float dx = g.m_fX - pos[0], dy = g.m_fY - pos[1], dz = g.m_fZ - pos[2];
        // 62500 is 250 squared, which saves the square root; a gate exactly 250 away is left
        // alone.
        if (dx * dx + dy * dy + dz * dz < 62500.0f) {
            l.m_lKeyMask &= ~0xFFFFu;
            ++closed;
        }
    }
    return closed;
}

// Replaces refs in place, so a second call would translate numbers that are already new. A ref of
// 0 stays 0, and ref 3 takes remap[2].
void ZData::RemapDoorRefs(unsigned* remap, unsigned count)
{
    for (int i = 0; i < m_aCount[7]; ++i) {
        const unsigned r = m_pLinks[i].m_lDoorRef;
        if (r > 0 && r < count)
            m_pLinks[i].m_lDoorRef = remap[r - 1];
    }
}

}  // namespace PF4RunTime

PF4::ZInterface* PF4::CreatePathFinder(const void* block, unsigned length)
{
    PF4RunTime::ZData* data = new PF4RunTime::ZData();
    // The result is not needed here: a refusal leaves an object with zero counts, and that object
    // is returned as well. The caller owns it and can delete it through ZInterface's virtual
    // destructor.
    data->LoadDataBlock(block, length);
    return data;
}
