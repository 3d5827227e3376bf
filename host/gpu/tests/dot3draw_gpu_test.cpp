// Normal-mapped drawing on Mesa's software Vulkan: kind-6 quads written by the scene kit
// (consoleprims.dot3_quad) drawn in their dot3 passes. The passes a record gets (by its distance
// limits and flags) are checked on the recorded draws; the picture read back is checked against
// a numpy evaluation of the passes: the bump term written to alpha, the base colour multiplied by
// it, and the second map added only where the specular term in alpha lets it through.
#include "host/gpu/dot3draw.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/primcontrolsdl.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/stripdraw.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "tests/support/testsupport.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace dot3drawtest {

// Texture numbers of the fake renderer module: uniform 4 x 4 textures.
constexpr uint32_t kTilted = 10, kFlat = 11, kBase = 12, kSecond = 13, kMissing = 14;
// The tilted normal points 60 degrees away from the surface normal, towards +x.
const uint8_t kTexels[4][4] = {{238, 128, 191, 255}, {128, 128, 255, 255}, {150, 90, 60, 255}, {200, 220, 240, 255}};
constexpr uint32_t kBaseWord = 0x80c0a080u;    // colour word of every quad (R a0, G c0, B 80 at 0x80 = 1.0)
constexpr uint32_t kSecondWord = 0x00406080u;  // the second map's colour word

struct SDot3Prims {
    std::string data;
    std::map<std::string, uint32_t> names;
};

// "tilted" and "flat": 160-unit quads with both maps and no distance limit; "near": the flat
// quad whose limits (100^2) leave out both maps beyond 100 units; "hidden": flag bit 23;
// "noMap": a normal map number the module does not know; "reversed": the strip's winding
// turned, which the culled front faces hide.
const SDot3Prims& Prims()
{
    static SDot3Prims prims = [] {
        SDot3Prims p;
        TempDir dir;
        const std::string program = R"(
import sys
sys.path.insert(0, sys.argv[1])
import consoleprims as C
c = C.Cases()
common = dict(texture=12, colour_word=0x80c0a080, second_colour=0x00406080)
C.dot3_quad(c, 'tilted', normal_map=10, second_map=13, **common)
C.dot3_quad(c, 'flat', normal_map=11, second_map=13, **common)
C.dot3_quad(c, 'near', normal_map=11, second_map=13, limits=(10000.0, 10000.0), **common)
C.dot3_quad(c, 'hidden', normal_map=11, flags=1 << 23, **common)
C.dot3_quad(c, 'noMap', normal_map=14, **common)
C.dot3_quad(c, 'reversed', normal_map=11, reverse=True, **common)
open(sys.argv[2], 'wb').write(c.p.build())
for name, h in c.names.items():
    print(name, h)
)";
        SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "dot3.prm"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "dot3.prm", &p.data);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            p.names[name] = handle;
        return p;
    }();
    return prims;
}

class Dot3RenderDll : public ZRenderBaseDll {
public:
    Dot3RenderDll()
    {
        for (int t = 0; t < 4; ++t) {
            std::vector<uint8_t>& b = m_aBuffers[t];
            b.assign(96 + 4 * 4 * 4, 0);
            const uint16_t sides[2] = {4, 4};
            std::memcpy(&b[0], sides, 4);
            const uint32_t pixels = 96;
            std::memcpy(&b[76], &pixels, 4);
            b[84] = 1;
            const uint16_t number = uint16_t(kTilted + t);
            std::memcpy(&b[64], &number, 2);
            for (int i = 0; i < 16; ++i)
                std::memcpy(&b[96 + 4 * i], kTexels[t], 4);
            m_aTextures[t].Load(b.data(), b.data(), uint32_t(b.size()));
        }
    }
    ZTextureBase* GetTexture(unsigned id) override
    {
        return id >= kTilted && id <= kSecond ? &m_aTextures[id - kTilted] : nullptr;
    }
    ZTextureSDL& Texture(uint32_t id) { return m_aTextures[id - kTilted]; }

private:
    std::vector<uint8_t> m_aBuffers[4];
    ZTextureSDL m_aTextures[4];
};

class Dot3DrawGpu : public GpuDrawTest {
protected:
    void SetUp() override
    {
        GpuDrawTest::SetUp();
        Settings()->m_lVersion = 0;
        Settings()->m_szTexturePack[0] = '\0';
        Settings()->m_bMipmaps = false;
        g_lPrimToFreeCount = 0;
        m_pModule = new Dot3RenderDll();
        m_pModule->m_pPrimControl = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        const std::string& file = Prims().data;
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        const unsigned used = m_pModule->CompactPrimBuffer(block, unsigned(file.size()));
        ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, used + kPrimRunTimeArea));
        MeshCacheClear(s_Gpu.m_pDevice);
        Dot3MeshClear();
        // World units are GS pixels; depth 0.5; the eye far in front of the picture.
        std::memset(&m_Camera, 0, sizeof m_Camera);
        for (float* m : {m_Camera.m_Projection, m_Camera.m_ViewProjection}) {
            m[0] = m[5] = m[10] = m[15] = 1.0f;
            m[12] = 1792.0f;
            m[13] = 1824.0f;
            m[14] = 0.5f;
        }
        mreset(m_Camera.m_WorldRotation);
        m_Camera.m_vEye[0] = 256.0f;
        m_Camera.m_vEye[1] = 224.0f;
        m_Camera.m_vEye[2] = 100000.0f;
        mreset(m_Geom.m_Mat);
        m_TextureEntry.m_pTexture = &m_pModule->Texture(kBase);
        m_PrimEntry.m_pTexture = &m_TextureEntry;
        m_Instance.m_pPrimEntry = &m_PrimEntry;
    }
    void TearDown() override
    {
        Dot3MeshClear();
        MeshCacheClear(s_Gpu.m_pDevice);
        for (uint32_t t = kTilted; t <= kSecond; ++t)
            TextureRelease(s_Gpu.m_pDevice, &m_pModule->Texture(t));
        g_pRenderDll = nullptr;
        delete m_pModule;
        g_lPrimToFreeCount = 0;
    }

    SPrims* Prim(const char* name) { return reinterpret_cast<SPrims*>(PrimBlock(Prims().names.at(name))); }

    // The quad `name` drawn with its top left at (x, y).
    bool DrawAt(const char* name, float x, float y)
    {
        m_Geom.m_Pos[0] = x;
        m_Geom.m_Pos[1] = y;
        m_PrimEntry.m_pPrim = Prim(name);
        SDot3EntrySDL entry{};
        entry.m_pPrim = m_PrimEntry.m_pPrim;
        entry.m_pInstance = &m_Instance;
        entry.m_pGeom = &m_Geom;
        entry.m_pCamera = &m_Camera;
        return Dot3Draw(&s_DrawList, &entry);
    }

    // The programs and blend destinations of the draws recorded from `first` on.
    std::vector<std::pair<int, int>> Passes(uint32_t first = 0)
    {
        std::vector<std::pair<int, int>> out;
        for (uint32_t i = first; i < s_DrawList.m_lCallCount; ++i) {
            const SDrawStateSDL& s = s_DrawList.m_pCalls[i].m_State;
            if (!s_DrawList.m_pCalls[i].m_pPass)
                out.emplace_back(s.program, s.blend ? s.blendD : -1);
        }
        return out;
    }

    Dot3RenderDll* m_pModule = nullptr;
    SStripCameraSDL m_Camera;
    ZGeomDrawEntry m_Geom;
    ZTextureDrawEntry m_TextureEntry;
    ZPrimDrawEntry m_PrimEntry;
    ZPrimInstDrawEntry m_Instance;
};

uint32_t PixelX(float x)
{
    return uint32_t((x - GpuView().m_fLeft) * GpuView().m_fScaleX);
}

uint32_t PixelY(float y)
{
    return uint32_t(y * GpuView().m_fScaleY);
}

TEST_F(Dot3DrawGpu, PassesFollowTheMapsTheDistanceAndTheFlags)
{
    const int dot3 = ShaderIndexSDL("dot3");
    ASSERT_EQ(dot3, 3);
    // Both maps: bump, base x alpha, specular, second map x alpha added.
    ASSERT_TRUE(DrawAt("flat", 40, 100));
    const std::vector<std::pair<int, int>> all = {{dot3, -1}, {0, 2}, {dot3, -1}, {0, 1}};
    EXPECT_EQ(Passes(), all);
    const SDrawCallSDL* c = s_DrawList.m_pCalls;
    EXPECT_EQ(c[0].m_State.colorMask, 8);
    EXPECT_EQ(c[0].m_State.depthWrite, 1);
    EXPECT_EQ(c[1].m_State.colorMask, 7);
    EXPECT_EQ(c[1].m_State.depthWrite, 0);
    EXPECT_EQ(c[1].m_State.blendC, 1) << "times destination alpha";
    EXPECT_EQ(c[2].m_State.depthWrite, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].m_State.cull, 1) << i;
        EXPECT_EQ(c[i].m_State.depthTest, 2) << i;
        EXPECT_EQ(c[i].m_lCount, 6u) << "two triangles, not indexed";
    }

    // Just past the limits (the eye 100 units and a little from the quad's origin): the plain
    // pass alone, writing depth.
    DrawListReset(&s_DrawList);
    m_Camera.m_vEye[0] = 40.0f;
    m_Camera.m_vEye[1] = 100.0f;
    m_Camera.m_vEye[2] = 100.01f;
    ASSERT_TRUE(DrawAt("near", 40, 100));
    const std::vector<std::pair<int, int>> plain = {{0, -1}};
    EXPECT_EQ(Passes(), plain);
    EXPECT_EQ(s_DrawList.m_pCalls[0].m_State.depthWrite, 1);
    // Within them: the full set.
    DrawListReset(&s_DrawList);
    m_Camera.m_vEye[2] = 99.99f;
    ASSERT_TRUE(DrawAt("near", 40, 100));
    EXPECT_EQ(Passes().size(), 4u);

    // A normal map the module does not have draws the plain pass; flag bit 23 draws nothing.
    DrawListReset(&s_DrawList);
    ASSERT_TRUE(DrawAt("noMap", 40, 100));
    EXPECT_EQ(Passes(), plain);
    DrawListReset(&s_DrawList);
    EXPECT_FALSE(DrawAt("hidden", 40, 100));
    EXPECT_EQ(s_DrawList.m_lCallCount, 0u);
}

TEST_F(Dot3DrawGpu, ASubMeshWithDecodeFlag200IsSkippedInEveryPass)
{
    const SDot3MeshSDL* decoded = Dot3MeshForDraw(Prim("flat"));
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->m_lSubMeshCount, 1u);
    // The same mesh with the sub-mesh twice, the second flagged.
    SPrimDecodeSubMesh subs[2] = {decoded->m_pSubMeshes[0], decoded->m_pSubMeshes[0]};
    subs[1].m_lDecodeFlags |= kDot3SubMeshSkipped;
    SDot3MeshSDL mesh = *decoded;
    mesh.m_pSubMeshes = subs;
    mesh.m_lSubMeshCount = 2;
    std::vector<SDot3VertexSDL> vertices(mesh.m_lVertexCount);
    LightVertices(&mesh, nullptr, m_Camera.m_vEye, true, vertices.data());
    m_Geom.m_Pos[0] = 40;
    m_Geom.m_Pos[1] = 100;
    SDot3EntrySDL entry{Prim("flat"), &m_Instance, &m_Geom, &m_Camera, 0, false};
    for (uint32_t pass = 0; pass <= eDot3PassSecond; ++pass)
        EXPECT_EQ(Dot3DrawPass(&s_DrawList, &entry, &mesh, vertices.data(), pass, nullptr, true), 1u) << pass;
    subs[0].m_lDecodeFlags |= kDot3SubMeshSkipped;
    const uint32_t calls = s_DrawList.m_lCallCount;
    for (uint32_t pass = 0; pass <= eDot3PassSecond; ++pass)
        EXPECT_EQ(Dot3DrawPass(&s_DrawList, &entry, &mesh, vertices.data(), pass, nullptr, true), 0u) << pass;
    EXPECT_EQ(s_DrawList.m_lCallCount, calls);
}

TEST_F(Dot3DrawGpu, TheBumpTermLandsOnlyWhereDestinationAlphaAllowsIt)
{
    ASSERT_TRUE(DrawAt("tilted", 40, 100));
    ASSERT_TRUE(DrawAt("flat", 280, 100));
    ASSERT_TRUE(DrawAt("reversed", 150, 270)) << "recorded, though culled";
    // The vertex terms of the last quad (all quads are lit alike: no lights, the eye far away).
    const SDot3VertexSDL v = Dot3Scratch(1)[0];
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const char* keep = SDL_getenv("KELVANE_DOT3_PNG");
    if (keep && *keep)
        GpuWritePNG(keep, p.pixels.data(), p.width, p.height, false);

    // numpy: each pass as the programs compute it, the picture quantised to bytes between them.
    const std::string oracle = R"(
import sys
import numpy as np
a = [int(x) for x in sys.argv[1:]]
lit, level, light, half = (np.array(a[i:i + 4], dtype=np.float64) for i in (0, 4, 8, 12))
tilted, flat, base, second = (np.array(a[i:i + 3], dtype=np.float64) / 255 for i in (16, 19, 22, 25))
word, word2 = a[28], a[29]
def scale(w):
    return np.array([(w >> s) & 255 for s in (0, 8, 16)], dtype=np.float64) / 256
def q(x):
    return np.round(np.clip(x, 0, 1) * 255) / 255
def general(texel, colour, s):
    c = np.clip(colour[:3] / 255 * s, 0, 1)
    return np.clip(texel * c * 1.9921875, 0, 1)
def term(normal, vector):
    return np.clip(np.dot(normal * 2 - 1, vector[:3] / 255 * 2 - 1), 0, 1)
for normal in (tilted, flat):
    a0 = q(term(normal, light))
    rgb = q(general(base, lit, scale(word)) * a0)
    a3 = q(term(normal, half) ** 16)
    rgb = q(rgb + general(second, level, scale(word2)) * a3)
    print(*np.round(rgb * 255).astype(int), int(round(a3 * 255)))
)";
    std::vector<std::string> args = {"-c", oracle};
    for (const uint8_t* row : {v.m_aLit, v.m_aLevel, v.m_aLight, v.m_aHalf})
        for (int k = 0; k < 4; ++k)
            args.push_back(std::to_string(row[k]));
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k)
            args.push_back(std::to_string(kTexels[t][k]));
    args.push_back(std::to_string(kBaseWord));
    args.push_back(std::to_string(kSecondWord));
    const SProcessResult r = RunPython(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream out(r.out);
    int expect[2][4] = {};
    for (auto& e : expect)
        out >> e[0] >> e[1] >> e[2] >> e[3];
    ASSERT_TRUE(out) << r.out;
    // Unlit vertices: the light along the normal, the colour the vertex's own.
    EXPECT_EQ(v.m_aLight[2], 255);
    EXPECT_EQ(v.m_aLit[0], 128);

    const float centres[2][2] = {{120, 180}, {360, 180}};
    for (int q = 0; q < 2; ++q) {
        for (const float dx : {-50.0f, 0.0f, 50.0f}) {
            const uint8_t* px = p.At(PixelX(centres[q][0] + dx), PixelY(centres[q][1] + dx));
            const uint8_t want[4] = {uint8_t(expect[q][0]), uint8_t(expect[q][1]), uint8_t(expect[q][2]),
                                     uint8_t(expect[q][3])};
            EXPECT_TRUE(PixelNear(px, want, 3, true)) << (q ? "flat" : "tilted") << " at " << dx;
        }
    }
    // The tilted quad: half the base colour and none of the second map; the flat one: all of both.
    EXPECT_LT(expect[0][3], 2);
    EXPECT_GT(expect[1][3], 250);
    const uint8_t black[4] = {0, 0, 0, 0};
    EXPECT_TRUE(PixelNear(p.At(PixelX(230), PixelY(350)), black, 0, false)) << "front faces are culled";
    EXPECT_TRUE(PixelNear(p.At(PixelX(250), PixelY(180)), black, 0, false)) << "between the quads";
}

}  // namespace dot3drawtest
}  // namespace kvntest
