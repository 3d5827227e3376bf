// The room sound graph over graphs from the Python sgp writer (tests/fixtures/scenekit/
// soundgraph.py), and the frame update's audibility: rooms, exits, paths, morph, line tests,
// distance and fade bands, delays.
#include "engine/foundation/linkreftab.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Two portals in the plane x = 100 between rooms A (graph room 0, x below 100) and B (1), their
// normals facing into A, with centres at y = 100 and y = 300; room C (2) joins B at x = 200.
const char* kGraph = R"({"rooms": ["A", "B", "C"],
  "exits": [{"open": %s, "rooms": [0, 1], "corners": [[100, 50, -50], [100, 50, 50], [100, 150, 50], [100, 150, -50]]},
            {"open": %s, "rooms": [0, 1], "corners": [[100, 250, -50], [100, 250, 50], [100, 350, 50], [100, 350, -50]]},
            {"open": 1.0, "rooms": [1, 2], "corners": [[200, 50, -50], [200, 50, 50], [200, 150, 50], [200, 150, -50]]}],
  "pairs": [[0, 2, 0]],
  "connections": [[0, 1, {"exit": 0}], [0, 1, {"exit": 1}], [1, 2, {"exit": 2}], [0, 2, {"pair": 0}]],
  "room_exits": [[0, 1], [0, 1, 2], [2]]})";

class SoundGraph : public kvntest::GeomTest {
protected:
    // Rooms and camera are set up here, but no graph is installed: each test installs the one it
    // needs, after the rooms that the graph names exist.
    void SetUp() override
    {
        GeomTest::SetUp();
        g_iListenerMode = 3;
        m_pSys->m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("graph");
        // The static is filled by the first test that runs and reused by the later ones, so the
        // kit is built once per process. InstallSounds receives a fresh copy each time, and the
        // shared block stays untouched.
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        m_Sound.InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        m_pA = Room(m_pRoot, "A");
        m_pB = Room(m_pRoot, "B");
        m_pC = Room(m_pRoot, "C");
        // The environment id that tests look for in the last step of a path into B and in the
        // morph from A towards B.
        m_pB->m_lAudioEnvironment = 0x77;
        m_pCamera = Object(m_pA, "Camera");
        m_Sound.SetCameraListener(*m_pCamera);
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        m_Sound.PopScene();
        m_pSys->m_pSoundModule = nullptr;
        DeleteScene();
        GeomTest::TearDown();
    }
    // Turns a JSON description into graph bytes by way of two files in the test's own temporary
    // directory. A failing script is reported with its error output, but the test carries on with
    // whatever was written.
    std::string Build(const std::string& json)
    {
        const std::string in = m_Dir / "graph.json";
        const std::string out = m_Dir / "graph.sgp";
        FILE* f = std::fopen(in.c_str(), "wb");
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
        kvntest::SProcessResult result =
            kvntest::RunPython({kvntest::FixturePath("scenekit/soundgraph.py"), "build", in, out});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return kvntest::Slurp(out);
    }
    void Install(const std::string& bytes)
    {
        m_Sound.InstallSoundGraph(kvntest::CopyBlock(bytes), int(bytes.size()));
        m_Sound.InitializeSoundGraph();
    }
    // Fills the openness of exits 0 and 1 into kGraph as text. Exit 2, between B and C, stays
    // fully open.
    void Install(const char* open0, const char* open1)
    {
        char json[2048];
        std::snprintf(json, sizeof json, kGraph, open0, open1);
        Install(Build(json));
    }
    ZSoundGraph* Graph() { return m_Sound.GetGraph(); }
    // A looping graph-tested sound attached to an object in the room.
    ZSoundObject* SoundIn(ZROOM* room, float x = 150.0f)
    {
        kvntest::STestGeom* at = Object(room, "Emitter");
        ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(m_Kit.at.at("sound_frame"))));
        EXPECT_NE(sound, nullptr);
        sound->m_rParentGeom = at->GetRef();
        sound->m_lFlags |= ZSoundObject::kGraphTested | ZSoundObject::kLooping;
        sound->m_vLocalPos[0] = x;
        sound->m_fMinDist = 100.0f;
        sound->m_fMaxDist = 100000.0f;
        return sound;
    }
    // Advances one frame of 34 ticks at 1,024 ticks to the second. The system time and the frame
    // delta are set together so that they agree.
    void Frame()
    {
        m_iTime += 34;
        m_pSys->SetTime(m_iTime);
        m_pSys->m_fDeltaFrameTime = 34.0f / 1024.0f;
        m_Sound.RenderFrame();
    }
    // Returns the sound's first path, or null when the graph found no way to it. The pointer leads
    // into the graph's shared table, so it is good only while that graph is installed.
    const SPath* PathOf(const ZSoundObject* sound)
    {
        return sound->m_cPathCount ? &Graph()->m_aPaths[sound->m_aiPaths[0]] : nullptr;
    }

    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    kvntest::TestSynthSound m_Sound;
    ZROOM* m_pA = nullptr;
    ZROOM* m_pB = nullptr;
    ZROOM* m_pC = nullptr;
    kvntest::STestGeom* m_pCamera = nullptr;
    int32_t m_iTime = 1024;
};

TEST_F(SoundGraph, RoomsTakeTheirIndicesByName)
{
    Install("1.0", "1.0");
    EXPECT_EQ(m_pA->m_iSoundGraphNode, 0);
    EXPECT_EQ(m_pB->m_iSoundGraphNode, 1);
    EXPECT_EQ(m_pC->m_iSoundGraphNode, 2);
    // The root is not named in the graph, so it keeps -1, and looking up its exits gives null.
    EXPECT_EQ(m_pRoot->m_iSoundGraphNode, -1);
    EXPECT_EQ(Graph()->m_lExitCount, 3u);
    EXPECT_EQ(Graph()->m_pData, nullptr);   // the file is freed once copied
    EXPECT_TRUE(m_Sound.TestGraph(0, 2));
    // The second argument is a position in the room's own exit list, not a graph exit number. B
    // lists exits 0, 1 and 2, so position 2 is exit 2.
    EXPECT_EQ(m_Sound.GetExit(m_pB, 2), &Graph()->m_pExits[2]);
    // The lists hold 2 + 3 + 1 = 6 entries in one table. C's begins at entry 5, so position 1
    // would be entry 6, just past the end.
    EXPECT_EQ(m_Sound.GetExit(m_pC, 1), nullptr);   // past the exit-index table
    EXPECT_EQ(m_Sound.GetExit(m_pRoot, 0), nullptr);
}

TEST_F(SoundGraph, ClosedExitBlocksUntilAdjusted)
{
    char json[2048];
    std::snprintf(json, sizeof json, kGraph, "0.0", "0.0");
    Install(Build(json));
    ZSoundObject* sound = SoundIn(m_pB);
    m_pCamera->m_pBaseGeom->SetPos(std::array<float, 3>{20.0f, 100.0f, 0.0f}.data());
    Frame();
    // Both portals between A and B are closed, so the sound gets no path and does not start
    // playing.
    EXPECT_EQ(sound->m_cPathCount, 0);
    EXPECT_NE(sound->m_lState, uint32_t(ZSoundObject::eStatePlaying));

    // Position 0 in A's list is exit 0. Half open is enough for a path, and the next frame picks
    // the change up without a new install.
    m_Sound.AdjustExit(m_pA, 0, 0.5f);
    EXPECT_FLOAT_EQ(Graph()->m_pExits[0].m_fOpen, 0.5f);
    Frame();
    const SPath* path = PathOf(sound);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->m_iCount, 3);   // exit, angle, then the sound room's environment
    EXPECT_EQ(path->m_aSteps[0].m_lId, 0u);
    EXPECT_EQ(path->m_aSteps[0].m_lKind, 1u);
    EXPECT_EQ(path->m_aSteps[1].m_lKind, 7u);
    // Listener at (20, 100, 0), exit centre (100, 100, 0), normal +x: |cos| = 1.
    EXPECT_FLOAT_EQ(path->m_aSteps[1].m_fValue, 1.0f);
    // The path ends with the environment of B, the room the sound is in, not that of the
    // listener's room.
    EXPECT_EQ(path->m_aSteps[2].m_lId, 0x77u);
    EXPECT_EQ(path->m_aSteps[2].m_lKind, 2u);
    EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStatePlaying));
}

TEST_F(SoundGraph, TheMoreOpenExitWinsAndTheNearerIsNamedWhenAllAreClosed)
{
    // In the first two cases the listener stands level with the less open exit, which shows that
    // openness outranks nearness. When both are closed nearness decides: y = 120 is 20 from exit 0
    // and 180 from exit 1, while y = 290 is 190 and 10.
    struct SCase {
        const char* m_pOpen0;
        const char* m_pOpen1;
        float m_fY;           // the listener's height: nearer to exit 0 (y 100) or 1 (y 300)
        bool m_bResult;
        uint32_t m_lExit;
    } cases[] = {
        {"0.3", "0.8", 100.0f, true, 1},
        {"0.8", "0.3", 300.0f, true, 0},
        {"0.5", "0.5", 100.0f, true, 1},   // equal gains: the later entry
        {"0.0", "0.0", 120.0f, false, 0},
        {"0.0", "0.0", 290.0f, false, 1},
    };
    for (const SCase& c : cases) {
        // A fresh scene for each case, so no graph or path carries over from the previous openness
        // values.
        m_Sound.PopScene();
        m_Sound.PushScene("graph");
        Install(c.m_pOpen0, c.m_pOpen1);
        SPath path{};
        int steps = 0;
        const float point[3] = {20.0f, c.m_fY, 0.0f};
        EXPECT_EQ(Graph()->TestGraph(1, 0, steps, &path, point), c.m_bResult) << c.m_pOpen0 << " " << c.m_pOpen1;
        ASSERT_GE(steps, 1);
        EXPECT_EQ(path.m_aSteps[0].m_lId, c.m_lExit) << c.m_pOpen0 << " " << c.m_pOpen1;
        // A blocked route stops after naming the exit; an open one adds the angle step.
        EXPECT_EQ(steps, c.m_bResult ? 2 : 1);
    }
}

TEST_F(SoundGraph, SoundsInOneRoomShareAPathReleasedAfterTheyStop)
{
    Install("1.0", "1.0");
    ZSoundObject* sounds[3] = {SoundIn(m_pB, 120), SoundIn(m_pB, 140), SoundIn(m_pB, 160)};
    Frame();
    for (ZSoundObject* s : sounds) {
        ASSERT_EQ(s->m_cPathCount, 1);
        EXPECT_EQ(s->m_aiPaths[0], sounds[0]->m_aiPaths[0]);
    }
    const int shared = sounds[0]->m_aiPaths[0];
    // Entry 0 is not handed to sounds, so one shared path makes the path count 2.
    EXPECT_GT(shared, 0);
    EXPECT_EQ(Graph()->m_iPathCount, 2);
    for (ZSoundObject* s : sounds)
        s->Stop();
    // Stopping the sounds does not release the path by itself. The next frame finds it without
    // users and puts its index, once for the three sounds, in the released list.
    Frame();
    ASSERT_EQ(Graph()->m_ReleasedPaths.Count(), 1);
    EXPECT_EQ(int(Graph()->m_ReleasedPaths.GetRefNr(0)), shared);
    // The frame carries the release record {0x32, 20, 1, index}.
    uint32_t words[4];
    std::memcpy(words, m_Sound.GetCmdFrameBuffer(), sizeof words);
    bool found = false;
    // Walks the command records of the frame. The second word of a record is its length in bytes,
    // which leads to the next one, so records of other kinds are stepped over without knowing
    // their layout.
    for (const char* at = m_Sound.GetCmdFrameBuffer(); at < m_Sound.m_pCmdCursor;) {
        std::memcpy(words, at, sizeof words);
        if (words[0] == 0x32) {
            found = true;
            EXPECT_EQ(words[1], 20u);
            EXPECT_EQ(words[2], 1u);
            EXPECT_EQ(int(words[3]), shared);
        }
        at += words[1];
    }
    EXPECT_TRUE(found);
}

TEST_F(SoundGraph, MorphNearAnExit)
{
    Install("1.0", "1.0");
    // Room A's own exit into B: a 100 x 100 portal at x = 100 centred at y = 100.
    m_pA->m_nExits = 1;
    m_pA->m_pExits = new ZROOM::ZExit[1];
    ZROOM::ZExit& e = m_pA->m_pExits[0];
    const float corners[4][3] = {{100, 50, -50}, {100, 150, -50}, {100, 150, 50}, {100, 50, 50}};
    std::memcpy(e.m_Corners, corners, sizeof corners);
    e.m_pNeighbor = m_pB;
    e.m_nTwin = 0;
    e.m_nFlags = ZROOM::kExitToNeighbor | ZROOM::kExitsResolved;
    e.m_nGate = 0;
    // The distance to the portal plane drives the amount. In the plane, at x = 100, it is 0.5; at
    // x = -50, 150 units away, it has dropped to 0.21875; at x = -150, 250 units away, there is no
    // morph at all.
    struct SCase {
        float m_fX;
        bool m_bMorph;
        float m_fAmount;
    } cases[] = {{-50.0f, true, 0.21875f}, {-150.0f, false, 0.0f}, {100.0f, true, 0.5f}};
    for (const SCase& c : cases) {
        uint32_t env = 0;
        float amount = 0.0f;
        const float point[3] = {c.m_fX, 100.0f, 0.0f};
        EXPECT_EQ(Graph()->GetEnvMorph(m_pA, point, env, amount), c.m_bMorph) << c.m_fX;
        if (c.m_bMorph) {
            // The environment reported is that of the neighbour B.
            EXPECT_EQ(env, 0x77u);
            EXPECT_FLOAT_EQ(amount, c.m_fAmount);
        }
    }
    // At x = 50 the point is well within the range that morphed above, so the closed flag alone
    // makes the call fail.
    e.m_nFlags |= ZROOM::kExitClosed;
    uint32_t env = 0;
    float amount = 0.0f;
    const float point[3] = {50.0f, 100.0f, 0.0f};
    EXPECT_FALSE(Graph()->GetEnvMorph(m_pA, point, env, amount));
}

TEST_F(SoundGraph, LineTestsThroughGatesAndReflections)
{
    Install("1.0", "1.0");
    float out = 0.0f;
    const float hearer[3] = {50.0f, 100.0f, 0.0f};
    const float through[3] = {150.0f, 100.0f, 0.0f};   // straight through exit 0
    // Halfway along, at x = 100, this line is at y = (100 + 600) / 2 = 350. That is exactly the
    // upper edge of exit 1, and the cases below expect it to miss.
    const float missed[3] = {150.0f, 600.0f, 0.0f};    // past both exits
    // Bit 0 of the flags allows a line that misses the exits to be heard by reflection, as long as
    // the reflection limit is above 0. A line straight through an open exit needs no reflection
    // and passes even with a limit of 0.
    struct SCase {
        const float* m_pTo;
        unsigned m_lFlags;
        uint8_t m_cReflections;
        bool m_bHeard;
    } cases[] = {
        {through, 0, 5, true}, {missed, 0, 5, false}, {missed, 1, 5, true},
        {missed, 1, 0, false}, {through, 1, 0, true},
    };
    for (const SCase& c : cases) {
        m_Sound.SetMaxGraphReflections(c.m_cReflections);
        EXPECT_EQ(Graph()->TestRooms(hearer, c.m_pTo, 0, 1, c.m_lFlags, out), c.m_bHeard)
            << c.m_pTo[1] << " flags " << c.m_lFlags << " max " << int(c.m_cReflections);
    }
    // Two rooms through a pair of exits: A to C passes exit 0 then exit 2.
    const float inC[3] = {250.0f, 100.0f, 0.0f};
    EXPECT_TRUE(Graph()->TestRooms(hearer, inC, 0, 2, 0, out));
    // Closing the second exit of the pair is enough to block the whole route, although exit 0 is
    // still open.
    Graph()->m_pExits[2].m_fOpen = 0.0f;
    EXPECT_FALSE(Graph()->TestRooms(hearer, inC, 0, 2, 0, out));
    EXPECT_TRUE(Graph()->TestRooms(hearer, inC, 0, 2, 2, out));   // bit 1 takes closed exits
    // A room outside the graph has index -1, which becomes the largest unsigned value here and
    // must be turned away rather than used to index the room table.
    EXPECT_FALSE(Graph()->TestRooms(hearer, inC, 0, unsigned(-1), 0, out));
}

TEST_F(SoundGraph, DamagedGraphsAreBoundedAndRouteWalksEnd)
{
    // A connection word of the invalid kind is skipped; routes through third rooms that lead
    // round in a circle end.
    Install(Build(R"({"rooms": ["A", "B", "C"],
        "exits": [{"open": 1.0, "rooms": [0, 1], "corners": [[100, 50, -50], [100, 50, 50], [100, 150, 50], [100, 150, -50]]}],
        "connections": [[0, 1, {"word": 3221291008}], [0, 2, {"via": 1}], [1, 2, {"via": 0}]]})"));
    EXPECT_FALSE(Graph()->TestRooms(0, 1, false));
    // A reaches C through B, and B reaches C through A. The walk has to stop by itself, since
    // neither route arrives at an exit.
    EXPECT_FALSE(Graph()->TestRooms(0, 2, false));
    EXPECT_TRUE(Graph()->TestRooms(0, 2, true));
    SPath path{};
    int steps = 0;
    const float point[3] = {0, 0, 0};
    EXPECT_FALSE(Graph()->TestGraph(0, 1, steps, &path, point));

    // Tables that do not fit the file, rooms whose lists run past them, names past the end.
    const std::string good = Build(R"({"rooms": ["A", "B"], "connections": [[0, 1, {"via": 0}]]})");
    // The room table begins at byte 20, so 30 bytes leave just 10 for the tables that the header
    // announces. A graph that is turned down ends up with no rooms, not with part of them.
    std::string cut = good.substr(0, 30);
    Install(cut);
    EXPECT_EQ(Graph()->m_lRoomCount, 0u);
    std::string past = good;
    const uint32_t many = 1000;
    // The graph has a single connection, so a count of 1,000 runs far past its table.
    std::memcpy(past.data() + 20 + 4, &many, 4);   // room 0's connection count
    Install(past);
    EXPECT_EQ(Graph()->m_lRoomCount, 0u);
    const std::string names("A\0\1\0\0\0B\0\2\0\0\0", 12);
    // Names are matched without regard to case. An entry is a zero-terminated name followed by a
    // four-byte index, so B's index takes bytes 8 to 11, and a length of 10 cuts it off.
    EXPECT_EQ(GetSoundGraphIndex("b", names.data(), 12), 2);
    EXPECT_EQ(GetSoundGraphIndex("B", names.data(), 10), -1);   // its index lies past the end
    EXPECT_EQ(GetSoundGraphIndex("C", names.data(), 12), -1);

    // No graph: the reflection limit has nothing to change.
    m_Sound.PopScene();
    m_Sound.PushScene("graph");
    m_Sound.SetMaxGraphReflections(2);
    EXPECT_EQ(m_Sound.GetGraph(), nullptr);
    // Without a graph TestGraph lets everything through, so a scene that has none does not lose
    // its sounds.
    EXPECT_TRUE(m_Sound.TestGraph(0, 1));
}

TEST_F(SoundGraph, RoutesThroughSeveralThirdRoomsReachTheLastExit)
{
    // Five rooms in a row: A reaches E through B, B through C, C through D; only the exit
    // between D and E is open, so the walk must go all three rooms deep to hear E.
    const char* corners = R"("corners": [[100, 50, -50], [100, 50, 50], [100, 150, 50], [100, 150, -50]])";
    std::string json = R"({"rooms": ["A", "B", "C", "D", "E"], "exits": [)";
    // The exits share one set of corners because TestRooms with a bool takes no points and so does
    // not look at geometry.
    for (int e = 0; e < 4; ++e)
        json += std::string(e ? ", " : "") + "{\"open\": " + (e == 3 ? "1.0" : "0.0") + ", \"rooms\": [" +
                std::to_string(e) + ", " + std::to_string(e + 1) + "], " + corners + "}";
    json += R"(], "connections": [[0, 1, {"exit": 0}], [0, 4, {"via": 1}], [1, 2, {"exit": 1}], [1, 4, {"via": 2}],
        [2, 3, {"exit": 2}], [2, 4, {"via": 3}], [3, 4, {"exit": 3}]]})";
    Install(Build(json));
    ASSERT_EQ(Graph()->m_lRoomCount, 5u);
    EXPECT_TRUE(Graph()->TestRooms(3, 4, false));
    EXPECT_TRUE(Graph()->TestRooms(2, 4, false));
    // The walk goes 0 to 4 via 1, then via 2, then via 3, and ends at exit 3, which is open. Exits
    // 0 to 2 are closed and do not matter on the way: only the last exit decides. The direct test
    // from 0 to 1 fails because there exit 0 is the last one.
    EXPECT_TRUE(Graph()->TestRooms(0, 4, false));
    EXPECT_FALSE(Graph()->TestRooms(0, 1, false));
}

TEST_F(SoundGraph, OcclusionStaysInRangeForAnyStoredOpenness)
{
    // Openness is a float from the file: whatever it holds, the occlusion is 0..16,383.
    ZSoundGraph graph;
    graph.m_lExitCount = 1;
    graph.m_pExits = new SExit[1]{};
    graph.m_iPathCount = 1;
    // A path with one step that names exit 0, so the occlusion depends on nothing but that exit's
    // openness. The graph is put together by hand because the values of interest need not come
    // from a file.
    graph.m_aPaths[0].AddStep(0, 0, ZSoundGraph::eStepExit, 0.0f);
    // Half open gives 25 x 163.83 = 4,095.75, cut to 4,095. That is a quarter of the range, not
    // half of it. Openness below 0 is held at 16,383, and NaN counts as no occlusion.
    const struct {
        float m_fOpen;
        int32_t m_iOcclusion;
    } cases[] = {{std::nanf(""), 0}, {-INFINITY, 16383}, {INFINITY, 0}, {-1.0f, 16383}, {0.5f, int(25.0f * 163.83f)}};
    for (const auto& c : cases) {
        graph.m_pExits[0].m_fOpen = c.m_fOpen;
        EXPECT_EQ(graph.GetPathOcclusion(0), c.m_iOcclusion) << c.m_fOpen;
    }
}

TEST_F(SoundGraph, AThirtyThirdDistinctPathSharesTheLast)
{
    // 40 rooms, each joined to room 0 by its own open exit.
    std::string json = R"({"rooms": ["A")";
    std::string exits, connections;
    for (int r = 1; r < 40; ++r) {
        json += ", \"R" + std::to_string(r) + "\"";
        exits += std::string(r > 1 ? ", " : "") + "{\"open\": 1.0, \"rooms\": [0, " + std::to_string(r) +
                 "], \"corners\": [[100, 50, -50], [100, 50, 50], [100, 150, 50], [100, 150, -50]]}";
        connections += std::string(r > 1 ? ", " : "") + "[0, " + std::to_string(r) + ", {\"exit\": " +
                       std::to_string(r - 1) + "}]";
    }
    json += "], \"exits\": [" + exits + "], \"connections\": [" + connections + "]}";
    std::vector<ZSoundObject*> sounds;
    // Rooms and emitters are made before the graph goes in, so that R1 to R39 receive their
    // indices when it is initialised.
    for (int r = 1; r < 40; ++r)
        sounds.push_back(SoundIn(Room(m_pRoot, ("R" + std::to_string(r)).c_str())));
    Install(Build(json));
    Frame();
    EXPECT_EQ(Graph()->m_iPathCount, ZSoundGraph::kMaxPaths);
    for (size_t i = 0; i < sounds.size(); ++i) {
        ASSERT_EQ(sounds[i]->m_cPathCount, 1) << i;
        // Sound i is in room i + 1 behind its own exit, so it would need its own path. The first
        // 30 sounds get entries 1 to 30. From i = 30 on they get the last entry, so a full table
        // still leaves each sound with a valid path index.
        EXPECT_EQ(sounds[i]->m_aiPaths[0], i < 30 ? int(i) + 1 : ZSoundGraph::kMaxPaths - 1) << i;
    }
}

TEST_F(SoundGraph, DistanceFadeBandAndDelay)
{
    // With fade 3 the sound ends at 3 x the minimum distance of 100, which is 300. With fade 0 the
    // maximum distance of 5,000 applies. The limit itself is out of range: 299.9 is in and 300.0
    // is out.
    struct SCase {
        float m_fZ;
        uint8_t m_cFade;
        bool m_bInRange;
    } cases[] = {
        {299.9f, 3, true}, {300.0f, 3, false}, {4999.0f, 0, true}, {5000.0f, 0, false}, {50.0f, 3, true},
    };
    for (const SCase& c : cases) {
        ZSoundObject* sound = SoundIn(m_pA);
        sound->m_fMinDist = 100.0f;
        sound->m_fMaxDist = 5000.0f;
        sound->m_cRolloff = c.m_cFade;
        sound->m_vLocalPos[0] = 0.0f;
        sound->m_vLocalPos[2] = c.m_fZ;
        sound->m_cVoice = 9;
        sound->m_fVolumeScale = 1.0f;
        REFTAB32 sources, candidates, audible, stops;
        sources.Add(sound->m_rSelf);
        // This call also works out the sound's world position, which the distance check in
        // GetAudiable relies on, so it has to come first.
        m_Sound.GetDeletedSounds(sources, stops);
        m_Sound.GetAudiable(sources, candidates, audible, stops);
        // In range the sound may land in either list, so the two counts are added. Out of range it
        // lands in neither and is listed once among the stops instead.
        EXPECT_EQ(audible.Count() + candidates.Count(), c.m_bInRange ? 1 : 0) << c.m_fZ;
        EXPECT_EQ(stops.Count(), c.m_bInRange ? 0 : 1) << c.m_fZ;
        // The volume falls to almost nothing at the outer end of the fade band, while at 50,
        // inside the minimum distance, it is left at exactly 1.
        if (c.m_fZ == 299.9f)
            EXPECT_LT(sound->m_fVolumeScale, 0.01f);
        if (c.m_fZ == 50.0f)
            EXPECT_EQ(sound->m_fVolumeScale, 1.0f);
        // Removed before the next case, so that one sound exists at a time.
        ZSoundObject::Destroy(sound);
    }

    // Half a second of delay: waiting for 512 ticks, then audible again.
    ZSoundObject* sound = SoundIn(m_pA);
    sound->m_fStartDelay = 0.5f;
    const int32_t start = sound->m_tStart.secs;
    // 0.5 seconds x 1,024 ticks = 512. At 511 ticks the sound still waits, and at 512 it is
    // audible. The state is set back to starting each time, so the second pass does not build on
    // the first.
    for (int32_t t : {start + 511, start + 512}) {
        m_pSys->SetTime(t);
        REFTAB32 sources, candidates, audible, stops;
        sources.Add(sound->m_rSelf);
        sound->m_lState = ZSoundObject::eStateStarting;
        m_Sound.GetAudiable(sources, candidates, audible, stops);
        EXPECT_EQ(sound->m_lState, uint32_t(t == start + 511 ? ZSoundObject::eStateWaiting : ZSoundObject::eStateAudible));
    }
}

TEST_F(SoundGraph, AnOwnedSoundFacesAlongItsOwnersZAxis)
{
    // The owner is turned a quarter round the y axis: its z axis points along world x. Stored
    // rows are z, y, x.
    kvntest::STestGeom* owner = Object(m_pA, "Owner");
    // The first stored row is the z axis, here (1, 0, 0). An owner that is not turned would have
    // (0, 0, 1) there and could not be told from a sound that ignores its owner.
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    const float at[3] = {10.0f, 20.0f, 30.0f};
    owner->m_pBaseGeom->SetMatPos(turned, at);
    ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(m_Kit.at.at("sound_frame"))));
    ASSERT_NE(sound, nullptr);
    sound->m_rOwnerGeom = owner->GetRef();
    sound->m_lFlags |= ZSoundObject::kLooping;
    REFTAB32 sources, stops;
    sources.Add(sound->m_rSelf);
    // No frame is rendered: this call alone copies the owner's facing and position into the sound.
    m_Sound.GetDeletedSounds(sources, stops);
    const std::array<float, 3> dir{sound->m_vLocalDir[0], sound->m_vLocalDir[1], sound->m_vLocalDir[2]};
    EXPECT_EQ(dir, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    const std::array<float, 3> pos{sound->m_vWorldPos[0], sound->m_vWorldPos[1], sound->m_vWorldPos[2]};
    EXPECT_EQ(pos, (std::array<float, 3>{10.0f, 20.0f, 30.0f}));
    ZSoundObject::Destroy(sound);
}

TEST_F(SoundGraph, ASoundSetPlaysAlongTheGeomsZAxis)
{
    // Turned a quarter round the y axis as above: the sound faces world x, with or without a
    // sound object to reuse.
    kvntest::STestGeom* owner = Object(m_pA, "Owner");
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    const float at[3] = {10.0f, 20.0f, 30.0f};
    owner->m_pBaseGeom->SetMatPos(turned, at);
    ZSDOwner set;
    set.m_lSet = m_Kit.at.at("set");
    ZSoundObject* sound = set.PlaySound(0, *owner, nullptr);
    ASSERT_NE(sound, nullptr);
    using V = std::array<float, 3>;
    EXPECT_EQ((V{sound->m_vLocalDir[0], sound->m_vLocalDir[1], sound->m_vLocalDir[2]}), (V{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ((V{sound->m_vLocalPos[0], sound->m_vLocalPos[1], sound->m_vLocalPos[2]}), (V{10.0f, 20.0f, 30.0f}));
    // Wiped so that the second call has to write the direction again. Otherwise a reused sound
    // could pass with the value left from the first call.
    sound->m_vLocalDir[0] = 0.0f;
    ZSoundObject* again = set.PlaySound(1, *owner, sound);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ((V{again->m_vLocalDir[0], again->m_vLocalDir[1], again->m_vLocalDir[2]}), (V{1.0f, 0.0f, 0.0f}));
    ZSoundObject::Destroy(again);
}

TEST_F(SoundGraph, RoomLimitedSoundSwitchesItsOwnersEvents)
{
    kvntest::STestGeom* owner = Object(m_pA, "Owner");
    ZEventBase* event = owner->AddEvent("GeomTestRoutine");
    ASSERT_NE(event, nullptr);
    // The event starts switched off, so the first step, with the listener in A, has to switch it
    // on.
    event->ActivateFrameUpdate(false);
    ZSoundObject* sound = SoundIn(m_pA);
    sound->m_iSourceValue = 3;   // not positional
    sound->m_rOwnerGeom = owner->GetRef();
    sound->AddCanPlayIn(m_pA->GetRef());
    kvntest::STestGeom* elsewhere = Object(m_pB, "Elsewhere");
    // The second step in a row with the listener in B checks that the events stay off and are not
    // toggled on each frame. The last step checks that they come back.
    struct SStep {
        kvntest::STestGeom* m_pListener;
        bool m_bOn;
    } steps[] = {{m_pCamera, true}, {elsewhere, false}, {elsewhere, false}, {m_pCamera, true}};
    for (const SStep& step : steps) {
        m_Sound.SetCameraListener(*step.m_pListener);
        Frame();
        EXPECT_EQ((event->m_lEventFlags & ZEventBase::kFrameUpdate) != 0, step.m_bOn);
        EXPECT_EQ((sound->m_lFlags & ZSoundObject::kEventsOff) == 0, step.m_bOn);
    }
}

TEST_F(SoundGraph, MultiListenerPutsSoundsInTheNearestListenersFrame)
{
    kvntest::STestGeom* second = Object(m_pRoot, "Second");
    const float at[3] = {900.0f, 0.0f, 0.0f};
    second->m_pBaseGeom->SetPos(at);
    m_Sound.EnableMultiListeners(true);
    ASSERT_TRUE(m_Sound.ListenerEnable(0, 0, m_pCamera->GetRef()));
    ASSERT_TRUE(m_Sound.ListenerEnable(1, 0, second->GetRef()));
    ZSoundObject* sound = SoundIn(m_pA, 1000.0f);
    Frame();
    // The sound is 1,000 from the camera but 1,000 - 900 = 100 from the second listener, so it is
    // placed relative to the second one. The common listener position stays at 0, which makes the
    // stored world position an offset from the nearest listener.
    EXPECT_FLOAT_EQ(sound->m_vWorldPos[0], 100.0f);
    EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStatePlaying));
    EXPECT_EQ(m_Sound.m_vListener[0], 0.0f);
}

TEST_F(SoundGraph, ACameraListenerFindsItsRoomEachFrame)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(camera, nullptr);
    const float cen[3] = {150.0f, 0.0f, 0.0f};
    const float size[3] = {50.0f, 50.0f, 50.0f};
    // Gives B bounds around the camera's position. The camera sits at their centre, so it is
    // inside whatever the exact extent.
    std::memcpy(m_pB->m_pBaseGeom->m_Cen, cen, sizeof cen);
    std::memcpy(m_pB->m_pBaseGeom->m_Size, size, sizeof size);
    camera->m_pBaseGeom->SetPos(cen);
    camera->m_lFlags |= ZCAMERA::kFreeCamera;
    m_Sound.SetCameraListener(*camera);
    // Moving the camera and making it the listener do not change its room. It stays in the root,
    // where it was created, until a frame runs.
    EXPECT_EQ(camera->CurrentRoom(), m_pRoot);
    Frame();
    EXPECT_EQ(camera->CurrentRoom(), m_pB);
    EXPECT_TRUE(m_Sound.IsListenerFreeCam(camera));
    EXPECT_EQ(m_Sound.GetListenerRoom(), reinterpret_cast<ZGEOM*>(m_pB));
    // Outside every room the camera keeps the room it had.
    const float away[3] = {5000.0f, 0.0f, 0.0f};
    camera->m_pBaseGeom->SetPos(away);
    Frame();
    EXPECT_EQ(camera->CurrentRoom(), m_pB);
}

TEST_F(SoundGraph, ConesAndPriorities)
{
    ZSoundObject* sound = SoundIn(m_pA);
    // Position and direction are written straight into the world fields because no frame runs here
    // to derive them.
    std::memset(sound->m_vWorldPos, 0, sizeof sound->m_vWorldPos);
    const float dir[3] = {0.0f, 0.0f, 1.0f};
    std::memcpy(sound->m_vWorldDir, dir, sizeof dir);
    // The cone angles are full widths: 90 degrees reaches 45 to each side, so the point at (100,
    // 0, 100) lies right on the inner edge and still gets full volume. Behind the source the
    // volume is 100 x (1 - 0.9) = 10.
    sound->m_fConeInside = 90.0f;
    sound->m_fConeOutside = 180.0f;
    sound->m_cDefParam = -20;   // 10^(-1): a = 0.9 outside the cone
    sound->m_fVolumeScale = 1.0f;
    struct SCase {
        float m_aPoint[3];
        float m_fVolume;
    } cases[] = {
        {{0, 0, 100}, 100.0f},       // ahead: inside
        {{0, 0, -100}, 10.0f},       // behind: outside
        {{100, 0, 100}, 100.0f},     // 45 degrees: the inner edge
        {{0, 0, 0}, 100.0f},         // on the source itself: no direction to normalise
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(m_Sound.GetSndVolume(c.m_aPoint, sound), c.m_fVolume, 0.1f) << c.m_aPoint[2];
    // Priority: (volume / (distance / minimum) + 100 x class + 10) x 10.
    sound->m_cPriorityClass = 3;
    std::memcpy(m_Sound.m_vListener, std::array<float, 3>{0, 0, 400}.data(), 12);
    // The listener is 400 away and the minimum distance is 100, so the volume term is 100 / 4 =
    // 25.
    m_Sound.CalcPriority(*sound);
    EXPECT_FLOAT_EQ(sound->m_fPriority, (25.0f + 300.0f + 10.0f) * 10.0f);
    // For this source value distance does not lower the volume term. It comes to 100, not 120, so
    // the percentage is capped.
    sound->m_iSourceValue = 4;
    sound->m_cVolumePercent = 120;
    m_Sound.CalcPriority(*sound);
    EXPECT_FLOAT_EQ(sound->m_fPriority, (100.0f + 300.0f + 10.0f) * 10.0f);
}

}  // namespace

namespace {

// Runs the graph writer's own checks, since the graphs built in this suite depend on it.
TEST(SoundGraphWriter, SelfTest)
{
    kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("scenekit/soundgraph.py"), "selftest"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// The scene kit's graph of its own rooms: ROOT, then the rooms in file order, one exit per
// portal between two rooms (a closed portal closed), a direct connection for each.
TEST_F(SoundGraph, SceneKitGraphFollowsTheKitsRoomsAndExits)
{
    const std::string desc = m_Dir / "scene.json";
    FILE* f = std::fopen(desc.c_str(), "wb");
    const char* json = R"({"scene": "GraphScene", "sound_graph": "rooms", "objects": [
        {"name": "A", "class": "ZROOM", "exits": [
            {"corners": [[100, 50, -50], [100, 50, 50], [100, 150, 50], [100, 150, -50]], "to": "B"},
            {"corners": [[0, 50, 100], [50, 50, 100], [50, 150, 100], [0, 150, 100]], "to": "C", "closed": true}]},
        {"name": "B", "class": "ZROOM", "exits": [
            {"corners": [[100, 50, -50], [100, 50, 50], [100, 150, 50], [100, 150, -50]], "to": "A"}]},
        {"name": "C", "class": "ZROOM"}]})";
    std::fwrite(json, 1, std::strlen(json), f);
    std::fclose(f);
    const std::string out = m_Dir / "kit";
    kvntest::SProcessResult result =
        kvntest::RunPython({kvntest::FixturePath("scenekit/scenekit.py"), "build", desc, out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Install(kvntest::Slurp(out + "/SCENES/GRAPHSCENE/GraphScene.sgp"));
    EXPECT_EQ(Graph()->m_lRoomCount, 4u);
    EXPECT_EQ(Graph()->m_lExitCount, 2u);   // A-B once, A-C
    // The root takes index 0 here, so A, B and C are 1, 2 and 3, one higher than with kGraph.
    EXPECT_EQ(m_pRoot->m_iSoundGraphNode, 0);
    EXPECT_EQ(m_pA->m_iSoundGraphNode, 1);
    EXPECT_EQ(m_pB->m_iSoundGraphNode, 2);
    EXPECT_EQ(m_pC->m_iSoundGraphNode, 3);
    EXPECT_TRUE(Graph()->TestRooms(1, 2, false));
    // The portal to C is closed, so the route fails unless the last argument lets closed exits
    // count.
    EXPECT_FALSE(Graph()->TestRooms(1, 3, false));
    EXPECT_TRUE(Graph()->TestRooms(1, 3, true));
    // Position 1 in A's list is the exit to C. Once it is open the test passes from C to A as
    // well, so a connection serves both directions.
    m_Sound.AdjustExit(m_pA, 1, 1.0f);
    EXPECT_TRUE(Graph()->TestRooms(3, 1, false));
}

}  // namespace
