// PF4: the navigation runtime's interface types. Walkable space is a scene's navigation block of
// convex components grouped into graphs; components meet at gates, links join gates across
// graphs. Actors, boids, the player body and level objects reach the runtime only through
// PF4::ZInterface (made by PF4::CreatePathFinder, kept by the scene database).
#pragma once

#include <cstdint>

class ISerializerStream;

namespace PF4 {

class ZInterface;

// Link action codes: data of the scene and of the actors that follow paths (0 = none).
enum EPathWayActions : int { PATHWAY_NONE = 0 };

// The navigation position of a point.
struct ZLocation {
    int16_t m_iComponent = -1;   // -1 when not mapped
    int16_t m_iGraph = -1;       // -1 when not mapped
    uint8_t m_bInside = 0;       // 1 when the position lies inside the component
    uint8_t m_bUser = 0;         // copied along unchanged
    int16_t m_iUser = 0;         // copied along unchanged
    float m_vPos[3] = {0, 0, 0};

    void LoadSave(ISerializerStream& stream);
};

// A path vertex: index (14 bits) and type (2 bits) into the navigation block, with the cached
// horizontal position.
struct ZDataRef {
    enum EType : unsigned { GATE = 0, CORNER = 1, LINK = 2, CUSTOM = 3 };

    static ZDataRef Make(unsigned type, unsigned index, float x, float z)
    {
        ZDataRef ref;
        ref.m_wId = static_cast<uint16_t>((index & 0x3FFF) | ((type & 3) << 14));
        ref.m_fX = x;
        ref.m_fZ = z;
        return ref;
    }
    unsigned Index() const { return m_wId & 0x3FFF; }
    unsigned Type() const { return m_wId >> 14; }
    void LoadSave(ISerializerStream& stream);

    uint16_t m_wId = 0;
    uint16_t m_wZero = 0;
    float m_fX = 0;
    float m_fZ = 0;
};
static_assert(sizeof(ZDataRef) == 12);

// A found path: vertex references into the navigation block plus up to four free positions.
class ZPath {
public:
    static constexpr int kMaxCustom = 4;

    ZPath() = default;
    ZPath(ZDataRef* buffer, int capacity) : m_pBuffer(buffer), m_iCapacity(capacity) {}

    void Clear() { m_iSize = 0; m_iCustom = 0; m_fCost = 0; }
    void AddRef(const ZDataRef& ref);
    // The new vertex's reference; dropped (a type-3 reference to nothing is answered) when the
    // path has no room for it.
    ZDataRef AddVertex(const float* pos);
    ZDataRef GetRef(int i) const { return m_pBuffer[i]; }
    void GetPosition(int i, float* out) const;
    int GetAction(int i) const;
    bool GetNormal(int i, float* out) const;
    void GetEndPosition(float* out) const;
    float GetDistanceFromStart(int i) const;
    bool PositionAtDistance(float d, float* out) const;
    bool CutAtDistance(float d);
    void LoadSave(ISerializerStream& stream, bool saving);

    int Size() const { return m_iSize; }
    float Length() const { return m_fCost; }

    ZDataRef* m_pBuffer = nullptr;
    int m_iCapacity = 0;
    float m_vVertices[kMaxCustom][3] = {};
    int m_iCustom = 0;
    ZInterface* m_pInterface = nullptr;
    int m_iSize = 0;
    float m_fCost = 0;
};

struct ZMetaNode;

struct ZPathRequest {
    const ZLocation* m_pStart = nullptr;
    const ZLocation* m_pGoal = nullptr;
    ZMetaNode* m_pReservation = nullptr;
    ZPath* m_pResult = nullptr;
    bool m_bAddGoal = false;
    uint32_t m_lKeyMask = 0xFFFF;
    uint8_t m_bFlags = 0;   // bit 0: do not move the goal for reservations
    float m_fCutDistance = 0;
};

// A character's navigation presence, kept in the list of the component it stands in.
struct ZMetaNode {
    uint64_t m_lOwner = 0;
    uint32_t m_lType = 0;
    void* m_pUserData = nullptr;
    ZMetaNode* m_pNext = nullptr;
    ZMetaNode* m_pPrev = nullptr;
    ZLocation m_Location;
};

// A convex hull that a level object registers in the components around it.
class ZDynamicObstacle {
public:
    static constexpr int kMaxPoints = 10;
    static constexpr int kMaxEntries = 16;

    struct ZEntry {
        ZEntry* m_pNext = nullptr;
        ZEntry* m_pPrev = nullptr;
        ZDynamicObstacle* m_pOwner = nullptr;
    };

    ZDynamicObstacle() = default;
    ZDynamicObstacle(const float (&halfSize)[3], int kindMask);

    void CreateHullFromBox(const float (&half)[2]);
    // World points are (x, y, z) triples of which x and z count; local points are pairs.
    bool IsInside(const float* pos) const;
    float ClosestPoint(const float* pos, float* out) const;
    float Intersect(const float* from, const float* to, float unused, float maxDist, float (*out)[2], int& posIndex,
                    int& offIndex) const;
    void FindShortestRouteToTarget(const float* from, const float* to, int posIndex, int offIndex, float* out) const;

    void ToLocal(const float* pos, float* local) const;
    void ToWorld(const float* local, float* pos) const;   // y 0

    float m_vHull[kMaxPoints][2] = {};
    int m_iPoints = 0;
    int m_iKindMask = 0;
    float m_fRadius = 0;
    float m_fCos = 1;
    float m_fSin = 0;
    ZLocation m_Location;
    ZEntry m_Entries[kMaxEntries];
    int m_aiComponents[kMaxEntries] = {};
    int m_iEntries = 0;
};

class ZInterface {
public:
    struct ZResult {
        float m_fDistance = 0;
        ZMetaNode* m_pNode = nullptr;
    };

    virtual ~ZInterface() = default;

    virtual void MapNodeIdx(ZDataRef ref, float* pos, float* normal, EPathWayActions& action, unsigned long& flags) = 0;
    virtual unsigned GetMetaId() = 0;
    virtual void AddNode(ZMetaNode* node, const ZLocation& location) = 0;
    virtual void RemoveNode(ZMetaNode* node) = 0;
    virtual void MoveNodeConstrained(ZMetaNode* node, const float* pos) = 0;
    virtual bool TeleportNode(ZMetaNode* node, const float* pos) = 0;
    virtual int FindNodes(const ZLocation& location, ZResult* results, int max, float radius, int type) = 0;
    virtual void AddObstacle(ZDynamicObstacle* obstacle, const ZLocation& location) = 0;
    virtual void RemoveObstacle(ZDynamicObstacle* obstacle) = 0;
    virtual void MoveObstacle(ZDynamicObstacle* obstacle, const ZLocation& location) = 0;
    virtual void AddObstacle(ZDynamicObstacle* obstacle, const float (&pos)[3]) = 0;
    virtual void MoveObstacle(ZDynamicObstacle* obstacle, const float (&pos)[3]) = 0;
    virtual void PushOutOfObstacles(ZMetaNode* node, int kindMask, float* pos) = 0;
    virtual bool HasObstacles() = 0;
    virtual bool FindPath(ZPathRequest* request) = 0;
    virtual void FreePath(ZPath* path) = 0;
    virtual bool AllocateBufferPath(const ZPath& from, ZPath* to) = 0;
    virtual float FindPathLength(ZPathRequest* request) = 0;
    virtual bool PositionInside(const float* pos) = 0;
    virtual bool MapLocation(const float* pos, ZLocation& location) = 0;
    virtual bool MapValidLocation(const float* pos, ZLocation& location) = 0;
    virtual bool MapInside(const ZLocation& location, ZLocation& out, bool flag) = 0;
    virtual float ComponentHeight(int component, float x, float z) = 0;
    virtual bool MapOntoComponent(const ZLocation& location, ZLocation& out) = 0;
    virtual int FindComponents(const ZLocation& location, int* out, int max, float radius) = 0;
    virtual int CloseExit(float* pos) = 0;
    virtual int CloseLinks(float* a, float* b, unsigned bits) = 0;
    virtual int OpenLinks(float* a, float* b, unsigned bits) = 0;
    virtual int GraphCount() = 0;
    virtual void FindCornersInGraph(int graph, int& count, float* out) = 0;
    virtual float FindWallIntersection(const ZLocation& from, const float* to, float maxDist, float (*wall)[3],
                                       float* detour, bool& hitWall, ZLocation* end, bool softEdgesAreWalls,
                                       bool ignoreObstacles) = 0;
    virtual int FindWalls(const ZLocation& location, float radius, float* out) = 0;
    virtual int FindObstacles(const ZLocation& location, ZDynamicObstacle** out, int max) = 0;
    // Entry k - 1 of remap is the ref of old object number k (count entries).
    virtual void RemapDoorRefs(unsigned* remap, unsigned count) = 0;
};

// Makes the runtime over a copy of `length` bytes of navigation block. A block that does not
// check out (an array past its length, an index outside its array, a tree with a cycle) is
// refused with one log line and gives an empty runtime, on which every query fails.
ZInterface* CreatePathFinder(const void* block, unsigned length);

}  // namespace PF4
