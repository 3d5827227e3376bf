// The sgp installer on arbitrary bytes over a scene with three named rooms, then every graph
// query: room and line tests, paths, exits, occlusion, morph and the audibility walk.
#include "fuzz/scenefuzzsupport.h"
#include "fuzz/soundfuzzsupport.h"

#include "engine/scene/zroom.h"
#include "engine/sound/soundgraph.h"

#include <cstring>

// Builds a fresh sound world and scene for each input, installs a copy of the bytes as the sound
// graph and queries it from many sides. The rooms and the camera listener are set up before the
// graph is installed, and the graph is initialised before it is fetched. No answer is checked, so
// only a crash or a sanitizer report marks a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    kvnfuzz::SSoundWorld world;
    kvnfuzz::SFuzzScene scene;
    ZDllSound& sound = world.m_Sound;
    ZROOM* rooms[3];
    const char* names[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        rooms[i] = static_cast<ZROOM*>(scene.m_pRoot->CreateGeom(names[i], ZROOM::m_OldClassInfo.m_lKey, false));
    ZGEOM* camera = rooms[0]->CreateGeom("cam", 0x200002u, false);
    sound.SetCameraListener(*camera);
    // An empty input still gets a one-byte buffer.
    char* copy = new char[size ? size : 1];
    std::memcpy(copy, data, size);
    sound.InstallSoundGraph(copy, static_cast<int>(size));
    sound.InitializeSoundGraph();
    ZSoundGraph* graph = sound.GetGraph();
    if (!graph)
        return 0;
    const float points[3][3] = {{50, 100, 0}, {150, 100, 0}, {250, 600, -40}};
    for (unsigned a = 0; a < 5; ++a) {
        for (unsigned b = 0; b < 5; ++b) {
            // Values 0 to 2 match the number of rooms made, 3 is one past them, and 4 becomes
            // 0xFFFFFFFF.
            const unsigned ra = a == 4 ? 0xFFFFFFFFu : a;
            const unsigned rb = b == 4 ? 0xFFFFFFFFu : b;
            (void)graph->TestRooms(ra, rb, false);
            (void)graph->TestRooms(ra, rb, true);
            SPath path{};
            int steps = 0;
            (void)graph->TestGraph(ra, rb, steps, &path, points[a % 3]);
            float out = 0.0f;
            for (unsigned flags = 0; flags < 4; ++flags)
                (void)graph->TestRooms(points[a % 3], points[b % 3], ra, rb, flags, out);
        }
        for (int i = 0; i < 4; ++i)
            (void)sound.GetExit(rooms[a % 3], i);
        // Runs after the queries of this round, with an exit number that reaches 4.
        sound.AdjustExit(rooms[a % 3], int(a), 0.5f);
    }
    // Sounds in each room through the audibility walk, twice (paths then released paths).
    REFTAB32 candidates;
    REFTAB32 audible;
    for (int r = 0; r < 3; ++r) {
        ZGEOM* at = rooms[r]->CreateGeom("snd", 0x200002u, false);
        if (ZSoundObject* object = sound.SRefToPtr(sound.m_Pool.AllocateObject())) {
            object->m_rParentGeom = at ? at->GetRef() : 0;
            object->m_lFlags |= ZSoundObject::kGraphTested;
            candidates.Add(object->m_rSelf);
        }
    }
    // The second pass moves to the next room but keeps the same audible table, so it starts from
    // the first pass's result.
    for (int pass = 0; pass < 2; ++pass) {
        graph->GetAudiable(rooms[pass], candidates, audible);
        // Starts at -1 and includes kMaxPaths itself, so numbers at both ends of the range are
        // tried.
        for (int p = -1; p <= ZSoundGraph::kMaxPaths; ++p)
            (void)graph->GetPathOcclusion(p);
    }
    uint32_t env = 0;
    float amount = 0.0f;
    (void)graph->GetEnvMorph(rooms[1], points[0], env, amount);
    return 0;
}
