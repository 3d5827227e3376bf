// Physics cost per game second, in the same run: a rigid body with the desktop hull (500
// vertices, four passes) against the console hull (80 vertices, three passes), both stepped at
// 60 frames per second onto a floor; and a cloth of 400 particles (20 × 20) stepped with the
// desktop step. Compare RigidBodyDesktop with RigidBodyConsole (the desktop form should stay
// within ten times the console form); ClothDesktop is its own figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/animphys/clothsim.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/rigidbody.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

namespace {

// The floor under everything: two triangles at height 0.
class SFloor : public ZCollisionBase {
public:
    // The box asked for is ignored: the whole floor is handed out, moved into the caller's frame
    // by centre and matrix. The result is true even when nothing was written, so the count is what
    // tells.
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned size, const float* matrix, const float* centre,
                            const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        // 72 bytes are six vertices of three 4-byte floats. A smaller buffer gets a count of zero
        // and is left untouched.
        if (size < sizeof(ZRawStrip) + 72)
            return true;
        ZRawStrip strip = {};
        // With the list bit set the 2 counts separate triangles, so six vertices follow the header
        // rather than the four of a strip.
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | 2u);
        std::memcpy(buffer, &strip, sizeof(strip));
        const float world[6][3] = {{-5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, -5000},
                                   {5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, 5000}};
        float* out = reinterpret_cast<float*>(buffer + sizeof(strip));
        // Each vertex is taken relative to the centre first, then multiplied by the matrix rows.
        // With centre (0, 70, 0) and an identity matrix the floor comes out at y = -70.
        for (int v = 0; v < 6; ++v) {
            const float d[3] = {world[v][0] - centre[0], world[v][1] - centre[1], world[v][2] - centre[2]};
            for (int k = 0; k < 3; ++k)
                out[3 * v + k] = d[0] * matrix[3 * k] + d[1] * matrix[3 * k + 1] + d[2] * matrix[3 * k + 2];
        }
        *count = 1;
        return true;
    }
};

// A scene with one box object carrying a rigid body whose hull is `vertices` points on a
// sphere of radius 50.
struct SScene {
    // Members are destroyed in reverse order, so the system interface, declared first, outlives
    // the database and the floor.
    kvntest::TestSysInterface m_System;
    ZEngineDataBase m_Db{"bench"};
    ZGeomBuffer* m_pBuffer;
    SFloor m_Floor;
    CRigidBody* m_pBody = nullptr;

    explicit SScene(int vertices)
    {
        m_pBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x28000, 1u << 18);
        m_Db.m_pGeomBuffer = m_pBuffer;
        // These statics are shared by the whole process. They are set before the first geom is
        // created, and the destructor puts them back to 0.
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        EngineGeomControl.Clear();
        EngineGeomControl.m_bEnabled = false;
        ZBaseGeom* root = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_Db.m_pRoot = static_cast<ZROOM*>(root->m_pGeom);
        ZGEOM* box = m_Db.m_pRoot->CreateGeom("Box", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const float zero[3] = {0, 0, 0};
        const float half[3] = {50, 50, 50};
        box->m_pBaseGeom->SetCen(zero);
        box->m_pBaseGeom->SetSize(half);
        // The global points at a member of this scene, so the destructor clears it before the
        // floor goes away.
        ZCollisionBase::s_pCollisionBase = &m_Floor;
        m_pBody = static_cast<CRigidBody*>(box->AddEvent("ZGEOM_QRigidBody"));
        // A refused event leaves the body null. RigidBody tests for that before it calls
        // GameSecond, which does not check.
        if (!m_pBody)
            return;
        m_pBody->SetRemoveAfterUse(false);
        std::vector<float> points(3 * static_cast<size_t>(vertices));
        for (int i = 0; i < vertices; ++i) {
            // Heights go down in equal steps and the half step keeps points off the poles: 80
            // vertices run from 0.9875 to -0.9875. The root below therefore never sees a negative
            // value, and each point turns about 2.4 radians on from the last.
            const float z = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(vertices);
            const float r = std::sqrt(1.0f - z * z);
            const float a = 2.39996323f * static_cast<float>(i);
            points[3 * i] = 50.0f * r * std::cos(a);
            points[3 * i + 1] = 50.0f * z;
            points[3 * i + 2] = 50.0f * r * std::sin(a);
        }
        m_pBody->InitVertexReps(reinterpret_cast<const float(*)[3]>(points.data()), vertices);
    }
    ~SScene()
    {
        ZCollisionBase::s_pCollisionBase = nullptr;
        // The root is deleted while the buffer it was allocated from is still attached. The buffer
        // is freed only after both database pointers are cleared.
        m_Db.m_pRoot->Delete();
        m_Db.m_pRoot = nullptr;
        m_Db.m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
    }

    // One game second at 60 frames per second, dropped from 20 units above the floor.
    void GameSecond()
    {
        // The hull has radius 50, so a centre at 70 puts its lowest point about 20 above the
        // floor. Setting the position on each call lets one body serve every iteration.
        const float pos[3] = {0, 70, 0};
        m_pBody->SetPos(pos);
        m_pBody->Enable();
        m_pBody->m_nLifeCountdown = 0;
        for (int f = 0; f < 60; ++f)
            benchmark::DoNotOptimize(m_pBody->Move(1.0f / 60.0f));
    }
};

void RigidBody(benchmark::State& state, bool desktop)
{
    const bool before = Settings()->m_bPcPhysics;
    // The setting is switched before the scene is built, so hull creation and stepping both run
    // under it.
    Settings()->m_bPcPhysics = desktop;
    SScene scene(desktop ? 500 : 80);
    if (!scene.m_pBody) {
        state.SkipWithError("no rigid body");
        return;
    }
    for (auto _ : state)
        scene.GameSecond();
    Settings()->m_bPcPhysics = before;
}

void RigidBodyDesktop(benchmark::State& state) { RigidBody(state, true); }
void RigidBodyConsole(benchmark::State& state) { RigidBody(state, false); }

void ClothDesktop(benchmark::State& state)
{
    const bool before = Settings()->m_bPcPhysics;
    Settings()->m_bPcPhysics = true;
    kvntest::TestSysInterface system;
    // A 20 × 20 grid record with neighbour constraints and one instance.
    const int w = 20;
    const uint32_t n = w * w;
    // The record starts with 28 bytes. The five header words fill bytes 8 to 27 and the first
    // eight stay zero.
    std::vector<uint8_t> out(28, 0);
    auto put = [&](const void* p, size_t s) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + s);
    };
    // Each particle links only to its right and lower neighbour, so no pair is entered twice: 2 ×
    // 20 × 19 = 760 links.
    std::vector<std::pair<uint16_t, uint16_t>> links;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            if (x + 1 < w)
                links.push_back({uint16_t(y * w + x), uint16_t(y * w + x + 1)});
            if (y + 1 < w)
                links.push_back({uint16_t(y * w + x), uint16_t((y + 1) * w + x)});
        }
    const uint32_t header[5] = {0, n, static_cast<uint32_t>(links.size()), 0, 0};
    std::memcpy(out.data() + 8, header, sizeof(header));
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const float p[3] = {10.0f * x, -10.0f * y, 0.0f};
            put(p, 12);
        }
    // Two floats of 1 for each particle, 800 in all, go between the positions and the links.
    const float one = 1.0f;
    for (uint32_t i = 0; i < 2 * n; ++i)
        put(&one, 4);
    // A link takes 16 bytes: two 16-bit particle indices, then three floats. Writing the fields
    // one at a time keeps padding out of the record.
    for (auto [a, b] : links) {
        const float tail[3] = {0.5f, 100.0f, 200.0f};
        put(&a, 2);
        put(&b, 2);
        put(tail, 12);
    }
    const uint32_t entry[4] = {0, 0, 0, 0};
    put(entry, 16);
    // The record ends with 24 zero bytes per particle. Its size is then 28 + 4800 + 3200 + 12160 +
    // 16 + 9600 = 29804 bytes.
    out.resize(out.size() + 24 * n, 0);
    // Copying into 32-bit words gives the record 4-byte alignment, which a byte vector does not
    // promise. The vector is declared before the cloth and so outlives it.
    std::vector<uint32_t> words((out.size() + 3) / 4);
    std::memcpy(words.data(), out.data(), out.size());
    ZClothSimulation cloth;
    if (!cloth.SetRecord(reinterpret_cast<uint8_t*>(words.data()), out.size(), 1)) {
        state.SkipWithError("record refused");
        return;
    }
    cloth.m_lIterations = 4;
    cloth.m_fGravityScale = 2000.0f;
    cloth.Initialize(nullptr, nullptr);
    cloth.Prepare(0);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float origin[3] = {0, 0, 0};
    // Nothing here resets the cloth, so each iteration carries on from the state the last one
    // left.
    for (auto _ : state)
        for (int f = 0; f < 60; ++f)
            benchmark::DoNotOptimize(cloth.Frame(1.0f / 60.0f, identity, origin, origin));
    Settings()->m_bPcPhysics = before;
}

}  // namespace

// One iteration is 60 steps, a full game second, so a result of 10 ms means 1% of real time.
BENCHMARK(RigidBodyDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(RigidBodyConsole)->Unit(benchmark::kMillisecond);
BENCHMARK(ClothDesktop)->Unit(benchmark::kMillisecond);
