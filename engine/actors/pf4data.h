// PF4RunTime::ZData: the navigation runtime over one scene's navigation block (records below,
// all little-endian, packed from offset 28 after thirteen 16-bit counts and two bytes).
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/foundation/zmathtypes.h"

#include <cstdint>

namespace PF4RunTime {

struct ZTreeNode {   // arrays 1 and 2
    int16_t m_aChild[2];
    float m_fNx, m_fNz, m_fD;
};
struct ZPlane {   // array 3: height = c + a·x + b·z
    float m_fA, m_fB, m_fC;
};
struct ZFileComponent {   // array 4
    uint8_t m_bEdges, m_bConnections, m_bStatics, m_bUnused;
    uint8_t m_aUnused[4];
    int16_t m_iGraph, m_iFirstEdge, m_iFirstConnection, m_iFirstStatic, m_iHeightRoot, m_iUnused;
};
class ZData;
struct ZGraph {   // array 5
    int16_t m_iUnused0, m_iPoints, m_iComponents, m_iGates, m_iUnused1;
    int16_t m_iFirstGate, m_iFirstCorner, m_iFirstComponent, m_iTable, m_iTreeRoot;
    uint8_t m_aUnused[4];
    float m_vMin[3], m_vMax[3];

    // The component under (x, z) by the graph's component tree; -1 without a tree or component.
    int GetComponent(const ZData& data, float x, float z) const;
    // The component under pos, or else the nearest point on an edge without a neighbour over all
    // the graph's components (out, with the distance); -1 and infinity when there is none.
    int GetClosestComponent(const ZData& data, const float* pos, float& dist, float* out) const;
};
struct ZGate {   // array 6
    float m_fX, m_fZ, m_fY;
    int16_t m_iFirstLink, m_iEndLink, m_iComponent, m_iGraph;
};
struct ZCorner {   // array 7
    float m_fX, m_fZ, m_fY, m_fNx, m_fNz;
};
struct ZLink {   // array 8
    int16_t m_iCost, m_iTargetGate, m_iTargetGraph;
    uint8_t m_bState, m_bAction;
    uint32_t m_lKeyMask, m_lDoorRef;
};
struct ZEdge {   // array 10: neighbour -1 wall, n component, -n - 2 soft edge to n
    int16_t m_iNeighbour, m_iCorner;
};
struct ZConnection {   // array 11
    int16_t m_iGate, m_iEdge, m_iComponent, m_iOther;
};
struct ZStaticObstacle {   // array 13
    int16_t m_iFirstCorner, m_iCorners;
    // The crossing distance of the ray from `from` along `dir` (x, z) with the first edge it
    // enters, and that edge's corners in out, when 0 < distance < maxDist; else maxDist.
    float Intersect(const ZData* data, ZVector2<float> from, ZVector2<float> dir, float unused, float maxDist,
                    float (*out)[3]) const;
};
static_assert(sizeof(ZTreeNode) == 16 && sizeof(ZPlane) == 12 && sizeof(ZFileComponent) == 20);
static_assert(sizeof(ZGraph) == 48 && sizeof(ZGate) == 20 && sizeof(ZCorner) == 20 && sizeof(ZLink) == 16);

// A component expanded at load.
struct ZComponent {
    uint8_t m_bEdges, m_bConnections, m_bStatics, m_bUnused;
    PF4::ZMetaNode* m_pNodes;
    int16_t m_iGraph, m_iFirstEdge, m_iFirstConnection, m_iFirstStatic, m_iHeightRoot;
};

struct ZPathLink {
    float m_vPos[3];
    int m_iAction;
};

// A pool of equal vertex blocks with a stack of free block numbers.
class ZBlockAlocator {
public:
    ~ZBlockAlocator();
    void Init(int blocks, int blockSize);
    PF4::ZDataRef* Alloc();
    bool BelongsTo(const PF4::ZDataRef* buffer) const;
    void Free(PF4::ZDataRef* buffer);
    int BlockSize() const { return m_iBlockSize; }
    int FreeCount() const { return m_iFree; }

private:
    PF4::ZDataRef* m_pData = nullptr;
    int* m_pFree = nullptr;
    int m_iBlocks = 0;
    int m_iBlockSize = 0;
    int m_iFree = 0;
};

// The A* state: a gate-to-node table and 1000 node records (open and closed together). The open
// nodes are a binary min-heap of (f, insertion) keys; the records stay where they were made.
struct ZOpenNode {
    uint8_t m_bClosed;
    float m_fF;
    int16_t m_iGate, m_iParent, m_iVia, m_iKind, m_iAux;
    float m_fG;
};

class ZOpenNodeList {
public:
    static constexpr int kNodes = 1000;

    // False when the table is full (the search ends).
    bool SetNodeData(int gate, int parent, int via, int kind, int aux, float g, float f);
    void DecreaseKey(int position);
    int ExtractMin();   // the record of the minimum, now closed; -1 when none are open
    void ResetUsedNodeData();
    const ZOpenNode* NodeOfGate(int gate) const;

    int16_t* m_pGateToNode = nullptr;
    int m_iOpen = 0;
    int m_iClosed = 0;
    int m_iUsed = 0;
    uint32_t m_lStamp = 0;   // insertion order, for ties
    ZOpenNode m_aNodes[kNodes] = {};

private:
    struct SKey {
        float m_fF;
        uint32_t m_lOrder;
        int m_iNode;
    };
    // f first, then the later insertion: a strict order, so the extraction order does not
    // depend on how the heap is laid out.
    static bool Before(const SKey& a, const SKey& b) { return a.m_fF < b.m_fF || (a.m_fF == b.m_fF && a.m_lOrder > b.m_lOrder); }
    void Place(int position, const SKey& key);
    void SiftDown(int position);

    SKey m_aHeap[kNodes] = {};
    int16_t m_aPosition[kNodes] = {};
};

class ZData : public PF4::ZInterface {
public:
    static constexpr int kFloodStack = 100;
    static constexpr int kNodeFloodStack = 299;
    static constexpr int kSearchBuffer = 200;
    static constexpr int kElements = 256;    // funnel elements of one search
    static constexpr int kWaypoints = 256;   // waypoints of one search

    ZData();
    ~ZData() override;

    // Takes a copy of the block and checks it; false (logged, empty runtime) when it is refused.
    bool LoadDataBlock(const void* block, unsigned length);

    // ZInterface
    void MapNodeIdx(PF4::ZDataRef ref, float* pos, float* normal, PF4::EPathWayActions& action,
                    unsigned long& flags) override;
    unsigned GetMetaId() override { return ++m_lMetaId; }
    void AddNode(PF4::ZMetaNode* node, const PF4::ZLocation& location) override;
    void RemoveNode(PF4::ZMetaNode* node) override;
    void MoveNodeConstrained(PF4::ZMetaNode* node, const float* pos) override;
    bool TeleportNode(PF4::ZMetaNode* node, const float* pos) override;
    int FindNodes(const PF4::ZLocation& location, ZResult* results, int max, float radius, int type) override;
    void AddObstacle(PF4::ZDynamicObstacle* obstacle, const PF4::ZLocation& location) override;
    void RemoveObstacle(PF4::ZDynamicObstacle* obstacle) override;
    void MoveObstacle(PF4::ZDynamicObstacle* obstacle, const PF4::ZLocation& location) override;
    void AddObstacle(PF4::ZDynamicObstacle* obstacle, const float (&pos)[3]) override;
    void MoveObstacle(PF4::ZDynamicObstacle* obstacle, const float (&pos)[3]) override;
    void PushOutOfObstacles(PF4::ZMetaNode* node, int kindMask, float* pos) override;
    bool HasObstacles() override { return m_iObstacles > 0; }
    bool FindPath(PF4::ZPathRequest* request) override;
    void FreePath(PF4::ZPath* path) override;
    bool AllocateBufferPath(const PF4::ZPath& from, PF4::ZPath* to) override;
    float FindPathLength(PF4::ZPathRequest* request) override;
    bool PositionInside(const float* pos) override;
    bool MapLocation(const float* pos, PF4::ZLocation& location) override;
    bool MapValidLocation(const float* pos, PF4::ZLocation& location) override;
    bool MapInside(const PF4::ZLocation& location, PF4::ZLocation& out, bool flag) override;
    float ComponentHeight(int component, float x, float z) override;
    bool MapOntoComponent(const PF4::ZLocation& location, PF4::ZLocation& out) override;
    int FindComponents(const PF4::ZLocation& location, int* out, int max, float radius) override;
    int CloseExit(float* pos) override;
    int CloseLinks(float* a, float* b, unsigned bits) override;
    int OpenLinks(float* a, float* b, unsigned bits) override;
    int GraphCount() override { return m_aCount[4]; }
    void FindCornersInGraph(int graph, int& count, float* out) override;
    float FindWallIntersection(const PF4::ZLocation& from, const float* to, float maxDist, float (*wall)[3],
                               float* detour, bool& hitWall, PF4::ZLocation* end, bool softEdgesAreWalls,
                               bool ignoreObstacles) override;
    int FindWalls(const PF4::ZLocation& location, float radius, float* out) override;
    int FindObstacles(const PF4::ZLocation& location, PF4::ZDynamicObstacle** out, int max) override;
    void RemapDoorRefs(unsigned* remap, unsigned count) override;

    // Location queries.
    bool GetGraphAndComponent(const float* pos, int& graph, int& component) const;
    bool GetClosestGraphAndComponent(const float* pos, float* out, int& graph, int& component, bool strict) const;
    void AssignGraph(PF4::ZLocation& location) const;

    // Path search.
    // `links` has room for kWaypoints.
    bool FindPath(const PF4::ZLocation& start, const PF4::ZLocation& goal, PF4::ZPath& path, ZPathLink* links,
                  int& linkCount, bool addGoal, unsigned keyMask);
    int FindComponentPathAStar(const PF4::ZLocation& start, const PF4::ZLocation& goal, PF4::ZPath& path,
                               ZPathLink* links, int linkRoom, unsigned keyMask);
    int StraightenGates(const float* start, const float* goal, const int* elements, int count, ZPathLink* links,
                        int linkRoom, PF4::ZPath& path);
    int TraceExit(int graph, int toGate, int fromGate, int* out, int* end);

    // Block access (indices checked at load).
    int Count(int array) const { return m_aCount[array]; }
    const ZGate& Gate(int i) const { return m_pGates[i]; }
    const ZCorner& Corner(int i) const { return m_pCorners[i]; }
    const ZLink& Link(int i) const { return m_pLinks[i]; }
    const ZGraph& Graph(int i) const { return m_pGraphs[i]; }
    const ZComponent& Component(int i) const { return m_pComponents[i]; }
    const ZEdge& Edge(int component, int k) const;
    const ZCorner& EdgeCorner(int component, int k) const { return m_pCorners[Edge(component, k).m_iCorner]; }
    const ZConnection& Connection(int i) const { return m_pConnections[i]; }
    int16_t Table(int graph, int from, int to, int which) const;
    // Walk of a tree from `root`: the final negative value (-1 when the root is negative).
    int WalkTree(const ZTreeNode* nodes, int root, float x, float z) const;
    const ZTreeNode* ComponentTree() const { return m_pComponentTree; }
    float Height(int component, float x, float z) const;
    bool PointInsideComponent(int component, float x, float z) const;
    // The flood of the components around a location: from its component, through every edge
    // with a neighbour whose segment comes within `radius` (measured in 3-D with `height3d`), at
    // most `stackCap` pending, each component once. `take(component)` answers false to stop.
    template <class F>
    void Flood(const PF4::ZLocation& location, float radius, int stackCap, bool height3d, F&& take);
    bool EdgeWithin(int component, int k, const float* pos, float radius, bool height3d) const;
    PF4::ZDynamicObstacle::ZEntry* ObstacleList(int component) const { return m_ppObstacles[component]; }

private:
    bool CheckBlock(const uint8_t* block, unsigned length);
    bool CheckTree(const ZTreeNode* nodes, int count, int leafLimit, bool height, const char* what);
    void Empty();
    void MarkMetricTables();
    void LinkNode(PF4::ZMetaNode* node, int component);
    void UnlinkNode(PF4::ZMetaNode* node);
    void RegisterObstacle(PF4::ZDynamicObstacle* obstacle, const PF4::ZLocation& location);
    int ChangeLinks(float* a, float* b, unsigned bits, bool open);
    bool ReserveGoal(const PF4::ZPathRequest& request, PF4::ZLocation& goal);
    void BeginFlood();
    bool Visited(int component) const { return (m_pVisited[component >> 5] >> (component & 31)) & 1; }
    void Visit(int component) { m_pVisited[component >> 5] |= 1u << (component & 31); }
    void EndFlood() { m_bFlooding = false; }

    uint8_t* m_pBlock = nullptr;
    int m_aCount[13] = {};
    const ZTreeNode* m_pComponentTree = nullptr;
    const ZTreeNode* m_pHeightTree = nullptr;
    const ZPlane* m_pPlanes = nullptr;
    const ZFileComponent* m_pFileComponents = nullptr;
    const ZGraph* m_pGraphs = nullptr;
    const ZGate* m_pGates = nullptr;
    const ZCorner* m_pCorners = nullptr;
    ZLink* m_pLinks = nullptr;
    const int16_t* m_pTables = nullptr;
    const ZEdge* m_pEdges = nullptr;
    const ZConnection* m_pConnections = nullptr;
    const int16_t* m_pStaticLists = nullptr;
    const ZStaticObstacle* m_pStatics = nullptr;

    ZComponent* m_pComponents = nullptr;
    PF4::ZDynamicObstacle::ZEntry** m_ppObstacles = nullptr;
    int m_iObstacles = 0;
    uint32_t* m_pVisited = nullptr;
    bool m_bFlooding = false;
    unsigned m_lMetaId = 0;
    ZOpenNodeList m_Open;
    int16_t* m_pStartConnection = nullptr;   // per gate number: the start connection that seeded it
    float* m_pEstimate = nullptr;            // per gate with a node: its distance to the goal
    bool* m_pMetric = nullptr;   // per graph: its table keeps the triangle inequality (see MarkMetricTables)
    ZBlockAlocator m_aPools[3];
};

template <class F>
void ZData::Flood(const PF4::ZLocation& location, float radius, int stackCap, bool height3d, F&& take)
{
    const int start = location.m_iComponent;
    if (start < 0 || start >= m_aCount[3])
        return;
    BeginFlood();
    int stack[kNodeFloodStack];
    int top = 0;
    stack[top++] = start;
    while (top > 0) {
        const int c = stack[--top];
        if (Visited(c))
            continue;
        Visit(c);
        if (!take(c))
            break;
        const ZComponent& comp = m_pComponents[c];
        for (int k = 0; k < comp.m_bEdges; ++k) {
            int n = Edge(c, k).m_iNeighbour;
            if (n == -1)
                continue;
            if (n < -1)
                n = -n - 2;
            if (!Visited(n) && top < stackCap && EdgeWithin(c, k, location.m_vPos, radius, height3d))
                stack[top++] = n;
        }
    }
    EndFlood();
}

}  // namespace PF4RunTime
