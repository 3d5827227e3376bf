// ZSoundGraph: the scene's room sound graph, installed from its "sgp" file. It holds the exits
// between rooms with their openness, pairs of exits, and per room the sorted connection words to
// every other room it can hear. The graph decides which sounds in other rooms reach the listener
// and along which path (exits passed, exit angles, reverb environments), whether a straight line
// between two rooms passes through their exits (sound events heard by actors), and how much of
// the neighbour room's reverb blends in near an exit.
//
// The file is outside data: every count is checked against the file's size at Initialize, and
// every index taken from it is checked against its table before use.
#pragma once

#include "engine/foundation/reftab.h"

#include <cstdint>

class ZROOM;
class ZSoundObject;

// One exit between two rooms (92 bytes in the file).
struct SExit {
    float m_fOpen;           // 0 closed, 1 open
    uint32_t m_aUnused[2];
    uint32_t m_lRoomA;
    uint32_t m_lRoomB;
    float m_vCenter[3];
    float m_vNormal[3];
    float m_vCorners[4][3];
};
static_assert(sizeof(SExit) == 92, "an exit record is 92 bytes");

// Two exits in a row.
struct SExitPair {
    uint32_t m_lFirst;
    uint32_t m_lSecond;
    uint32_t m_lValue;
};

struct SGraphRoom {
    uint32_t m_lFirstExit;        // first entry in the exit-index table
    uint32_t m_lConnections;      // number of connection words
    uint32_t m_lFirstConnection;  // first connection word
};

struct SPathStep {
    uint32_t m_lId;
    uint32_t m_lKind;
    float m_fValue;
};

// One audible path of a frame.
struct SPath {
    enum { kMaxSteps = 8 };
    uint8_t m_bNew;
    int32_t m_iPrev;
    uint32_t m_aChain[kMaxSteps];
    int32_t m_iCount;
    SPathStep m_aSteps[kMaxSteps];

    // Appends a step with its chain identifier; false when the path is full.
    bool AddStep(uint32_t chain, uint32_t id, uint32_t kind, float value);
};

class ZSoundGraph {
public:
    enum { kMaxPaths = 32, kHeaderSize = 20, kExitSize = 92, kPairSize = 12, kRoomSize = 12 };
    enum : uint32_t {
        eStepExit = 1,
        eStepEnvironment = 2,
        eStepDefault = 3,
        eStepMorph = 5,
        eStepAngle = 7,
        kDefaultReverb = 0x12345678,
    };
    // Connection words.
    enum : uint32_t { kConnKindMask = 0xC0000000, kConnPair = 0x40000000, kConnVia = 0x80000000 };

    ZSoundGraph() = default;
    virtual ~ZSoundGraph();
    ZSoundGraph(const ZSoundGraph&) = delete;
    ZSoundGraph& operator=(const ZSoundGraph&) = delete;

    // Takes the file's data (new[]; the graph frees it).
    void InstallLoadedGraph(char* data, int size);
    // Copies the counts and tables out of the installed data and gives every room of the scene
    // its graph index; then frees the data. A file whose tables do not fit it is refused with
    // one log line and leaves an empty graph.
    virtual void Initialize();
    virtual void CleanUp();
    // Moves the candidates that reach the listener's room to the audible list, with their paths.
    virtual void GetAudiable(ZROOM* listenerRoom, REFTAB32& candidates, REFTAB32& audible);
    // Whether two rooms are joined through open exits (any: a listed connection is enough).
    virtual bool TestRooms(unsigned roomA, unsigned roomB, bool any);
    // Whether the line from p1 (in roomA) to p2 (in roomB) passes the exits between them.
    virtual bool TestRooms(const float* p1, const float* p2, unsigned roomA, unsigned roomB, unsigned flags,
                           float& out);

    SExit* GetExit(int room, int i);
    SExit* GetRoomExit(const SExitPair* pair, unsigned room);
    // The connection words of a room, or null for a room outside the graph.
    const uint32_t* GetConnections(unsigned room) const;
    void GetGateVertices(const SExit* exit, unsigned room, float* c0, float* c1, float* c2, float* c3,
                         float* centre, float* normal, bool flip) const;
    // The path from the sound's room to the listener's room through the connections between
    // them; false when no exit entry is open (the path still names the chosen exit).
    bool TestGraph(unsigned roomA, unsigned roomB, int& steps, SPath* path, const float* point);
    static int FindChain(const SPath* paths, int n, const SPath* path);
    static void CopyChain(SPath* dst, const SPath* src);
    bool GetEnvMorph(ZROOM* room, const float* point, uint32_t& environment, float& amount);
    void AddDefaultReverb();
    // Occlusion 0..16,383 along one of the frame's paths: 50 per fully closed exit, of 100.
    int32_t GetPathOcclusion(int path) const;

    // Graph data.
    char* m_pData = nullptr;
    int32_t m_iDataSize = 0;
    float m_fMorph = 0.0f;
    int32_t m_iListenerRoom = -1;
    uint32_t m_lMorphEnvironment = 0;
    uint8_t m_bMorphActive = 0;
    uint8_t m_cMaxReflections = 5;
    REFTAB32 m_ReleasedPaths;
    int32_t m_iPathCount = 0;
    SPath m_aPaths[kMaxPaths] = {};
    uint32_t m_lExitCount = 0;
    uint32_t m_lRoomCount = 0;
    uint32_t m_lPairCount = 0;
    uint32_t m_lConnectionCount = 0;
    SExit* m_pExits = nullptr;
    SExitPair* m_pPairs = nullptr;
    SGraphRoom* m_pRooms = nullptr;
    uint32_t* m_pConnections = nullptr;
    uint32_t* m_pExitIndices = nullptr;
    uint32_t m_lExitIndexCount = 0;

private:
    // The run of connection words of the smaller room that name the larger one: false when a
    // room is outside the graph, has no connections or fails the range check (rangeFailed says
    // which).
    bool FindConnections(unsigned a, unsigned b, uint32_t& first, uint32_t& count, bool* rangeFailed) const;
    // A connection word's kind is one we know; invalid words are logged once per call site.
    bool ValidConnection(uint32_t word) const;
    float Openness(uint32_t exit) const { return exit < m_lExitCount ? m_pExits[exit].m_fOpen : 0.0f; }
    // Adds a path to this frame's table (the last slot is shared once the table is full) and
    // returns its index.
    int AddFramePath(SPath* frame, int& count, SPath& path);
};

// dot(normalised (point - exit centre), exit normal); 0 for a point on the centre.
float GetCosAngle(const float* point, const SExit* exit);
// The index stored after the matching name (case-insensitive) in a room-name table, or -1.
int32_t GetSoundGraphIndex(const char* name, const char* names, int size);
