// The mesh cache and strip drawing on Mesa's software Vulkan: strip prims written by the scene
// kit's Python writers are decoded, staged, uploaded in the frame's copy pass and drawn; the
// picture is read back.
#include "host/gpu/litmesh.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/stripdraw.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/primcontrol.h"
#include "engine/render/tests/primtestsupport.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/mods/draw/tests/glbtestsupport.h"
#include "host/mods/modmodels.h"

#include <SDL3/SDL.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace kvntest {
namespace {

// Prim file: "quad" a 20 x 20 strip quad (colour word 0x80808080) with its stream-1 block
// "quad_s1"; "broken" the same quad, which the tests break by clearing its descriptor table;
// "lit" the quad lit per vertex.
struct SMeshPrims {
    std::string data;
    std::map<std::string, uint32_t> names;
};

const SMeshPrims& MeshPrims()
{
    static SMeshPrims prims = [] {
        SMeshPrims p;
        TempDir dir;
        const std::string program = R"(
import sys
sys.path.insert(0, sys.argv[1])
import consoleprims as C
c = C.Cases()
deltas = [(0, 0, 0, 0), (40, 0, 0, 0), (-40, 40, 0, 0), (40, 0, 0, 0)]
table, s1, s2 = c.mesh([4], deltas=deltas)
print('quad', c.add(C.record(0, s1=s1, s2=s2, table=table, count=1, strips=1, colour_word=0x80808080)))
print('quad_s1', s1)
print('broken', c.add(C.record(0, s1=s1, s2=s2, table=table, count=1, strips=1)))
print('lit', c.add(C.record(0, s1=s1, s2=s2, table=table, count=1, strips=1, colour_word=0x80808080, flags=0x80)))
open(sys.argv[2], 'wb').write(c.p.build())
)";
        SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "mesh.prm"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "mesh.prm", &p.data);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            p.names[name] = handle;
        return p;
    }();
    return prims;
}

class MeshCacheGpu : public GpuDrawTest {
protected:
    void SetUp() override
    {
        GpuDrawTest::SetUp();
        Settings()->m_lVersion = 0;
        g_lPrimToFreeCount = 0;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        const std::string& file = MeshPrims().data;
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        const unsigned used = m_pModule->CompactPrimBuffer(block, unsigned(file.size()));
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
        MeshCacheClear(s_Gpu.m_pDevice);
        // World units are GS pixels; the picture's top left is world (0, 0), depth 0.5.
        std::memset(&m_Camera, 0, sizeof m_Camera);
        for (float* m : {m_Camera.m_Projection, m_Camera.m_ViewProjection}) {
            m[0] = m[5] = m[10] = m[15] = 1.0f;
            m[12] = 1792.0f;
            m[13] = 1824.0f;
            m[14] = 0.5f;
        }
        mreset(m_Camera.m_WorldRotation);
        mreset(m_Geom.m_Mat);
    }
    void TearDown() override
    {
        MeshCacheClear(s_Gpu.m_pDevice);
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
    }

    const SPrims* Prim(const char* name) { return reinterpret_cast<const SPrims*>(PrimBlock(MeshPrims().names.at(name))); }

    // The quad of `prim` drawn with its top left at (x, y).
    bool DrawAt(const char* name, float x, float y)
    {
        m_Geom.m_Pos[0] = x;
        m_Geom.m_Pos[1] = y;
        SStripEntrySDL entry{};
        entry.m_pPrim = Prim(name);
        entry.m_pGeom = &m_Geom;
        entry.m_pCamera = &m_Camera;
        return StripsDraw(&s_DrawList, &entry);
    }

    ZRenderBaseDll* m_pModule = nullptr;
    SStripCameraSDL m_Camera;
    ZGeomDrawEntry m_Geom;
};

const uint8_t kBlack[4] = {0, 0, 0, 255};
// Colour word 0x80808080 at level 128 gives the colour uniform 0.5; the untextured general
// program passes vertex colour (128 / 255) times that.
const uint8_t kHalf[4] = {64, 64, 64, 0};

// The picture pixel of a logical (GS - 1792) x.
uint32_t PixelX(float x)
{
    return uint32_t((x - GpuView().m_fLeft) * GpuView().m_fScaleX);
}

TEST_F(MeshCacheGpu, AStripQuadDrawsItsColourAtLevel128)
{
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    EXPECT_EQ(MeshCacheCount(), 1u);
    EXPECT_GT(MeshStagedBytes(&s_DrawList), 0u);
    const SPicture p = Frame();
    EXPECT_EQ(MeshStagedBytes(&s_DrawList), 0u);   // uploaded in the frame's copy pass
    EXPECT_TRUE(PixelNear(p.At(PixelX(110), 60), kHalf, 3, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(101), 51), kHalf, 3, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(118), 68), kHalf, 3, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(122), 60), kBlack, 0, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(110), 48), kBlack, 0, false));
    // The next frame draws from the cache: nothing is staged again.
    DrawListReset(&s_DrawList);
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    EXPECT_EQ(MeshStagedBytes(&s_DrawList), 0u);
    const SPicture again = Frame();
    EXPECT_TRUE(PixelNear(again.At(PixelX(110), 60), kHalf, 3, false));
}

TEST_F(MeshCacheGpu, AMeshChangedMidFrameDrawsOldDataFirstAndNewDataAfter)
{
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    SMeshSDL* mesh = MeshForDraw(&s_DrawList, Prim("quad"));
    ASSERT_NE(mesh, nullptr);
    SDL_GPUBuffer* before = mesh->m_pVertices;
    // The record's first vertex step grows by 60 (x 0.5): every vertex moves 30 units right.
    unsigned char* stream = PrimBlock(MeshPrims().names.at("quad_s1"));
    ASSERT_NE(stream, nullptr);
    stream[32] = 60;
    MeshChanged(Prim("quad"));
    ASSERT_TRUE(DrawAt("quad", 100, 150));
    EXPECT_NE(mesh->m_pVertices, before);   // a buffer drawn this frame is never written again
    const SPicture p = Frame();
    // The first draw keeps the old quad: (100..120, 50..70).
    EXPECT_TRUE(PixelNear(p.At(PixelX(105), 60), kHalf, 3, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(118), 68), kHalf, 3, false));
    // The second draws the new one: every vertex 30 units right (130..150, 150..170).
    EXPECT_TRUE(PixelNear(p.At(PixelX(105), 160), kBlack, 0, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(140), 160), kHalf, 3, false));
    stream[32] = 0;
}

// A cloth, tie, plant or shattering pane rewrites its mesh's vertices through the prim store; the
// store tells the cache, which builds the mesh again (in new buffers, as this frame drew it).
TEST_F(MeshCacheGpu, VerticesRewrittenThroughThePrimStoreReachTheCachedMesh)
{
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    SMeshSDL* mesh = MeshForDraw(&s_DrawList, Prim("quad"));
    ASSERT_NE(mesh, nullptr);
    SDL_GPUBuffer* before = mesh->m_pVertices;
    // The quad's four strip vertices, 30 units to the right of where the record had them.
    const float moved[4][3] = {{30, 0, 0}, {50, 0, 0}, {30, 20, 0}, {50, 20, 0}};
    ZPrimControlBase::Instance()->SetPrimExtraData(MeshPrims().names.at("quad"), 1, moved, 4);
    ASSERT_TRUE(DrawAt("quad", 100, 150));
    EXPECT_NE(mesh->m_pVertices, before);
    const SPicture p = Frame();
    // The first draw keeps the old quad (100..120, 50..70), the second the moved one.
    EXPECT_TRUE(PixelNear(p.At(PixelX(110), 60), kHalf, 3, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(110), 160), kBlack, 0, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(140), 160), kHalf, 3, false));
}

TEST_F(MeshCacheGpu, AFailedDecodeStaysFailedUntilChangedOrCleared)
{
    const SPrims* broken = Prim("broken");
    unsigned char* record = PrimBlock(MeshPrims().names.at("broken"));
    uint32_t table;
    std::memcpy(&table, record + 60, 4);
    const uint32_t none = 0;
    std::memcpy(record + 60, &none, 4);
    EXPECT_EQ(MeshForDraw(&s_DrawList, broken), nullptr);
    EXPECT_EQ(MeshCacheCount(), 1u);
    // Mended behind the cache's back: still failed (no retry each frame).
    std::memcpy(record + 60, &table, 4);
    EXPECT_EQ(MeshForDraw(&s_DrawList, broken), nullptr);
    MeshChanged(broken);
    EXPECT_NE(MeshForDraw(&s_DrawList, broken), nullptr);
    std::memcpy(record + 60, &none, 4);
    MeshChanged(broken);
    EXPECT_EQ(MeshForDraw(&s_DrawList, broken), nullptr);
    std::memcpy(record + 60, &table, 4);
    const uint32_t generation = MeshCacheGeneration();
    MeshCacheClear(s_Gpu.m_pDevice);
    EXPECT_EQ(MeshCacheGeneration(), generation + 1);
    EXPECT_EQ(MeshCacheCount(), 0u);
    EXPECT_NE(MeshForDraw(&s_DrawList, broken), nullptr);
    // Never submitted: the next frame's start releases the retired buffers and drops their uploads.
    MeshCacheClear(s_Gpu.m_pDevice);
    DrawListReset(&s_DrawList);
    EXPECT_EQ(MeshQueuedItems(&s_DrawList), 0u);
}

TEST_F(MeshCacheGpu, ALitInstanceDrawsItsLightAndTheCacheClearEmptiesTheLitTables)
{
    const SPrims* lit = Prim("lit");
    ASSERT_TRUE(LitMeshLightEnabled(lit));
    ZPrimDrawEntry primEntry;
    primEntry.m_pPrim = const_cast<SPrims*>(lit);
    ZPrimInstDrawEntry instance;
    instance.m_pPrimEntry = &primEntry;
    instance.m_pGeomEntry = &m_Geom;
    // An ambient of (64, 128, 255): light bytes scale the vertex colour (128) by light / 128.
    SLightSetSDL set{};
    set.m_vAmbient[0] = 64;
    set.m_vAmbient[1] = 128;
    set.m_vAmbient[2] = 300;
    LitMeshUpdate(&instance, lit, &m_Geom, &set);
    EXPECT_EQ(LitMeshInstanceCount(), 1u);
    m_Geom.m_Pos[0] = 200;
    m_Geom.m_Pos[1] = 100;
    SStripEntrySDL entry{};
    entry.m_pPrim = lit;
    entry.m_pInstance = &instance;
    entry.m_pGeom = &m_Geom;
    entry.m_pCamera = &m_Camera;
    ASSERT_TRUE(StripsDraw(&s_DrawList, &entry));
    SDL_GPUBuffer* buffer = LitMeshVertexBuffer(&s_DrawList, &instance, lit);
    ASSERT_NE(buffer, nullptr);
    const SPicture p = Frame();
    // Vertex colour min(128 x light >> 7, 255) = (64, 128, 255), times the colour uniform 0.5.
    const uint8_t expected[4] = {32, 64, 128, 0};
    EXPECT_TRUE(PixelNear(p.At(PixelX(210), 110), expected, 3, false));
    // Unchanged next frame: the same buffer; after a cache clear the lit tables empty.
    DrawListReset(&s_DrawList);
    EXPECT_EQ(LitMeshVertexBuffer(&s_DrawList, &instance, lit), buffer);
    MeshCacheClear(s_Gpu.m_pDevice);
    EXPECT_EQ(LitMeshVertexBuffer(&s_DrawList, &instance, lit), nullptr);
    EXPECT_EQ(LitMeshInstanceCount(), 0u);
    EXPECT_EQ(LitMeshPrimCount(), 0u);
}

TEST_F(MeshCacheGpu, StripsRefuseHiddenMirrorAndOtherKinds)
{
    unsigned char* record = PrimBlock(MeshPrims().names.at("quad"));
    uint32_t flags = 1u << 23;
    std::memcpy(record + 16, &flags, 4);
    EXPECT_FALSE(DrawAt("quad", 0, 0));
    flags = 1u << 16;
    std::memcpy(record + 16, &flags, 4);
    EXPECT_FALSE(DrawAt("quad", 0, 0));
    flags = 0;
    std::memcpy(record + 16, &flags, 4);
    record[2] = 1;
    EXPECT_FALSE(DrawAt("quad", 0, 0));
    record[2] = 0;
    EXPECT_EQ(MeshCacheCount(), 0u);   // refused before the mesh was looked up
    EXPECT_TRUE(DrawAt("quad", 0, 0));
}

// A mod's GLB model takes the decoded quad's place once the prim is registered and its mesh is
// built again: a triangle over the quad's left half, drawn untextured (the file has no image)
// and without the per-instance lit copy; a GLB that does not decode leaves the quad's own mesh
// (drawn untextured, the override standing), and clearing the registry brings the quad back.
TEST_F(MeshCacheGpu, AModsGlbModelReplacesTheDecodedMeshUntilCleared)
{
    const glbtest::GlbMod mod({{"models/tri.glb", glbtest::Model(R"({"positions": [[0, 0, 0], [10, 0, 0], [0, 20, 0]],
        "colours": [[1, 1, 1], [1, 1, 1], [1, 1, 1]], "indices": [0, 1, 2]})")},
                               {"models/broken.glb", "glTF but not a model"}});
    ASSERT_TRUE(mod.ready());
    const SPrims* quad = Prim("quad");
    ASSERT_TRUE(DrawAt("quad", 100, 50));   // built from the record first
    ASSERT_TRUE(ModModelsRegisterPrim(quad, "models/tri.glb"));
    EXPECT_TRUE(ModModelsHasOverride(quad));
    EXPECT_FALSE(ModModelsHasOverride(Prim("lit")));
    MeshChanged(quad);
    SMeshSDL* mesh = MeshForDraw(&s_DrawList, quad);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->m_lSubMeshCount, 1u);
    EXPECT_EQ(mesh->m_pSubMeshes[0].m_lVertexCount, 3u);
    EXPECT_EQ(mesh->m_pSubMeshes[0].m_lIndexCount, 3u);
    EXPECT_EQ(ModModelsOverriddenCount(), 1);
    DrawListReset(&s_DrawList);
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    SPicture p = Frame();
    EXPECT_TRUE(PixelNear(p.At(PixelX(102), 53), kHalf, 3, false));
    EXPECT_TRUE(PixelNear(p.At(PixelX(118), 68), kBlack, 0, false)) << "the quad's far corner is gone";

    ASSERT_TRUE(ModModelsRegisterPrim(quad, "models/broken.glb"));
    EXPECT_EQ(ModModelsRegisteredCount(), 1);
    MeshChanged(quad);
    DrawListReset(&s_DrawList);
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    EXPECT_EQ(MeshForDraw(&s_DrawList, quad)->m_pSubMeshes[0].m_lVertexCount, 4u) << "the quad's own mesh";
    EXPECT_EQ(ModModelsOverriddenCount(), 1);

    ModModelsClear();
    EXPECT_FALSE(ModModelsHasOverride(quad));
    MeshChanged(quad);
    DrawListReset(&s_DrawList);
    ASSERT_TRUE(DrawAt("quad", 100, 50));
    p = Frame();
    EXPECT_TRUE(PixelNear(p.At(PixelX(118), 68), kHalf, 3, false));
}

}  // namespace
}  // namespace kvntest

