// PC materials drawn on Mesa's software Vulkan and read back: a quad with a PMFX material, a normal
// map and one light shades as numpy predicts from the documented terms
// (tests/fixtures/pcmaterial_oracle.py); refracting glass of one draw-id list is drawn as one
// group; an instance's vertices are rebuilt only when it moved; a hidden record is swallowed;
// cube maps are built from their faces, and a bad one logs once and leaves the white cube; the
// skin set-up takes only the extensions it should.
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/viewentries.h"
#include "host/disc.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/pcmaterial.h"
#include "host/gpu/pcmaterialdraw.h"
#include "host/gpu/primcontrolsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/texturesdl.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"
#include "host/gpu/tests/gpuloglines.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pcmaterialgputest {

using kvntest::SPicture;

// Handles for the blocks a test builds by hand count up from here. TearDown clears the two global
// handle tables from this number up to the last one given out, so each block made by Block() must
// take its handle from this range.
constexpr uint32_t kHandleBase = 39000;

// Textures of the scene by number: PC RGBA blocks, one level, every texel the same.
class PcTextureDll : public ZRenderBaseDll {
public:
    ZTextureBase* GetTexture(unsigned id) override
    {
        // A linear search by number. The first match wins, so adding a number twice would leave
        // the later texture out of reach. An unknown number gives null.
        for (auto& t : m_Textures) {
            if (t->m_Texture.m_nTextureNumber == id)
                return &t->m_Texture;
        }
        return nullptr;
    }
    // Builds a texture buffer by hand and runs it through ZTextureSDL::Load. The buffer holds 16
    // spare bytes, a block (128-byte head, texels, optional face list) and, on the next 16-byte
    // boundary, a 96-byte record that points back at the block. For 8 x 8 texels with faces the
    // texels take 256 bytes, the face list starts at 384 in the block, the block is 408 long and
    // the record lands at 432.
    void Add(uint16_t number, uint16_t width, uint16_t height, const uint8_t rgba[4], uint32_t flags = 0,
             const uint32_t* faces = nullptr)
    {
        // Each texture gets its own allocation because GetTexture hands out pointers into it.
        // Growing the vector then moves only the unique_ptrs, and pointers given out earlier stay
        // good.
        auto t = std::make_unique<STexture>();
        constexpr uint32_t at = 16, head = 128;
        const uint32_t texels = uint32_t(width) * height * 4;
        const uint32_t facesAt = head + texels;
        const uint32_t blockLength = facesAt + (faces ? 24 : 0);
        const uint32_t recordAt = (at + blockLength + 15) / 16 * 16;
        t->m_Buffer.assign(recordAt + 96, 0);
        uint8_t* b = t->m_Buffer.data() + at;
        auto put32 = [](uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); };
        auto put16 = [](uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); };
        put32(b, 0x58544350u);
        put32(b + 4, 3);
        put16(b + 8, width);
        put16(b + 10, height);
        put32(b + 12, 1);
        put32(b + 16, flags);
        put32(b + 32, head);
        put32(b + 36, texels);
        for (uint32_t i = 0; i < texels; i += 4)
            std::memcpy(b + head + i, rgba, 4);
        if (faces) {
            // `faces` holds six texture numbers, not texels. The face textures are separate
            // entries of this class, looked up by number when the cube is built.
            put32(b + 28, facesAt);
            for (int i = 0; i < 6; ++i)
                put32(b + facesAt + 4 * i, faces[i]);
        }
        uint8_t* r = t->m_Buffer.data() + recordAt;
        put16(r, width);
        put16(r + 2, height);
        put32(r + 52, 0x50430003u);
        put32(r + 56, blockLength);
        put16(r + 64, number);
        put32(r + 76, at);
        r[84] = 1;
        t->m_Texture.Load(r, t->m_Buffer.data(), uint32_t(t->m_Buffer.size()));
        m_Textures.push_back(std::move(t));
    }

private:
    struct STexture {
        // Kept beside the texture that was loaded from it, so the bytes passed to Load live
        // exactly as long as the texture.
        std::vector<uint8_t> m_Buffer;
        ZTextureSDL m_Texture;
    };
    std::vector<std::unique_ptr<STexture>> m_Textures;
};

using LogLines = kvntest::GpuLogLines;

// One prim instance as the view hands it over: a camera looking along +z from z = -1000 onto an
// orthographic picture, object x and y landing on logical 256 + x, 224 - y (y up, as a camera
// of the engine sees it: front faces turn clockwise on the picture).
struct SScene {
    ZCameraViewEntrySDL m_Camera;
    ZGeomDrawEntry m_Geom;
    ZGeomViewEntry m_GeomView;
    ZPrimDrawEntry m_Prim;
    ZPrimInstDrawEntry m_Instance;
    ZPrimInstViewEntry m_View;
    SDrawSortEntry m_Sort{};

    explicit SScene(const SPrims* prim, uint32_t list = 15)
    {
        // Row vectors: x becomes x + 2048 and y becomes 2048 - y, with the last row as the
        // translation. Depth is 0.5 and w is 1 for every point, so moving an object in z changes
        // neither its size nor its depth.
        const float screen[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 2048, 2048, 0.5f, 1};
        std::memcpy(m_Camera.m_ViewProjection, screen, sizeof screen);
        std::memcpy(m_Camera.m_Projection, screen, sizeof screen);
        std::memcpy(m_Camera.m_FullMatrix, screen, sizeof screen);
        mreset(m_Camera.m_Mat);
        m_Camera.m_Pos[2] = -1000.0f;
        // Bounds are inclusive: 0 to 511 and 0 to 447 cover a 512 x 448 picture, whose centre
        // (256, 224) is where the object origin lands.
        const int32_t scissor[4] = {0, 511, 0, 447};
        std::memcpy(m_Camera.m_alScissor, scissor, sizeof scissor);
        mreset(m_Geom.m_Mat);
        m_GeomView.m_pDrawEntry = &m_Geom;
        m_GeomView.m_pCamera = &m_Camera;
        m_Prim.m_pPrim = const_cast<SPrims*>(prim);
        m_Instance.m_pPrimEntry = &m_Prim;
        m_Instance.m_pGeomEntry = &m_Geom;
        m_View.m_pDrawEntry = &m_Instance;
        m_View.m_pOwner = &m_GeomView;
        m_Sort.m_pEntry = &m_View;
        // The draw-id list sits in bits 24-27 under a set bit 28, so list 15 gives 0x1F000000. A
        // list above 15 would spill into the bits over it.
        m_Sort.m_lKey = (1u << 28) | (list << 24);
    }
};

class PcMaterialGpu : public kvntest::GpuDrawTest {
protected:
    static void TearDownTestSuite()
    {
        // The cache is shared by the tests of the suite, so it is closed once, and before the base
        // class does its own suite tear-down.
        PcMaterialCacheClose();
        GpuDrawTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        GpuDrawTest::SetUp();
        SDL_CreateDirectory((m_Install / "Scenes").c_str());
        // An empty file is enough: the archive's presence makes the folder count as a PC
        // installation, which the PMFX lookup needs. The disc must be open before a test draws, or
        // its entries come back as not handled.
        if (SDL_IOStream* archive = SDL_IOFromFile((m_Install / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb"))
            SDL_CloseIO(archive);
        ASSERT_TRUE(DiscOpen(m_Install.path().c_str()));
        Settings()->m_szTexturePack[0] = '\0';
        Settings()->m_bMipmaps = false;
        // The global is pointed at this fixture's own texture source, and the old value is kept
        // for TearDown, since m_Dll dies with the fixture.
        m_pSaved = g_pRenderDll;
        g_pRenderDll = &m_Dll;
        // Every test starts on emptied caches.
        MeshCacheClear(s_Gpu.m_pDevice);
        PcMaterialCheckGeneration(&s_DrawList);
    }
    void TearDown() override
    {
        // The globals are put back here, while m_Dll and m_Storage still exist. The members are
        // destroyed after TearDown, so no table entry is left pointing at freed blocks.
        g_pRenderDll = m_pSaved;
        for (uint32_t h = kHandleBase; h < m_lNext; ++h) {
            g_apPrimHandleToPointerTable[h] = nullptr;
            g_alPrimHandleToSizeTable[h] = 0;
        }
        DiscClose();
    }

    // Puts a copy of `bytes` in the global handle tables and returns its handle. The 16 zero bytes
    // behind the copy are not counted in the size table, so bounds checks still see the exact
    // length, which matters for a PMFX record that ends right at the block's end.
    uint32_t Block(const std::vector<uint8_t>& bytes)
    {
        const uint32_t h = m_lNext++;
        m_Storage.emplace_back(new unsigned char[bytes.size() + 16]());
        std::memcpy(m_Storage.back().get(), bytes.data(), bytes.size());
        g_apPrimHandleToPointerTable[h] = m_Storage.back().get();
        g_alPrimHandleToSizeTable[h] = uint32_t(bytes.size());
        return h;
    }
    // A delta stream of `n` four-byte deltas behind its unpack word, padded to 16 bytes.
    static std::vector<uint8_t> Stream(const int8_t (*deltas)[4], int n)
    {
        std::vector<uint8_t> b(32 + 4 * n, 0);
        // The count goes into bits 16-23, so `n` must stay below 256. For n = 4 the word is
        // 0x6E048007, and the stream is 32 + 16 = 48 bytes, already a multiple of 16.
        const uint32_t word = (0x6eu << 24) | (uint32_t(n) << 16) | 0x8000u | uint32_t(n + 3);
        std::memcpy(b.data() + 28, &word, 4);
        for (int i = 0; i < n; ++i)
            std::memcpy(b.data() + 32 + 4 * i, deltas[i], 4);
        b.resize((b.size() + 15) / 16 * 16, 0);
        return b;
    }
    // A kind-0 quad from -100 to 100 in x and y at z 0 facing -z (normal bytes in the streams),
    // texture coordinates 0-1, followed in its block by `pmfx`.
    const SPrims* Quad(const SPcMaterialExtension& pmfx, uint32_t flags = 0x80, uint16_t kind = 0)
    {
        // Each entry is added to the one before: (-50, -50), (50, -50), (-50, 50), (50, 50), which
        // the scale of 2 turns into corners at -100 and 100. The deltas are signed bytes, so a
        // step of the full 200 units would not fit without the scale.
        const int8_t positions[4][4] = {{-50, -50, 0, -63}, {100, 0, 0, 0}, {-100, 100, 0, 0}, {100, 0, 0, 0}};
        const int8_t uvs[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {-1, 1, 0, 0}, {1, 0, 0, 0}};
        const std::vector<uint8_t> s1 = Stream(positions, 4), s2 = Stream(uvs, 4);
        const uint32_t lengths = Block({4, 0, 0, 0});
        std::vector<uint8_t> table(28, 0);
        // Stream lengths are stored in units of 16 bytes, here 3 for each 48-byte stream. This is
        // why Stream pads its result; a remainder would be cut off by the division.
        table[0] = uint8_t(s1.size() / 16);
        table[1] = uint8_t(s2.size() / 16);
        table[2] = 1;
        table[3] = 4;
        const float scale = 2.0f, uvScale = 1.0f;
        std::memcpy(table.data() + 4, &lengths, 4);
        std::memcpy(table.data() + 8, &scale, 4);
        const uint32_t hs1 = Block(s1), hs2 = Block(s2), ht = Block(table);
        // The offset depends on the kind: 72 for kind 0 and 144 for kind 1. The block is sized to
        // end exactly with the extension, the shortest block in which it can still be found.
        const uint32_t at = PcMaterialExtensionOffset(kind);
        std::vector<uint8_t> r(at + sizeof pmfx, 0);
        std::memcpy(r.data() + 2, &kind, 2);
        r[12] = 0xFF;
        const uint32_t colour = 0x80808080u;
        const uint16_t strips = 1;
        std::memcpy(r.data() + 16, &flags, 4);
        std::memcpy(r.data() + 20, &colour, 4);
        std::memcpy(r.data() + 28, &strips, 2);
        std::memcpy(r.data() + 32, &hs1, 4);
        std::memcpy(r.data() + 56, &hs2, 4);
        std::memcpy(r.data() + 60, &ht, 4);
        r[67] = 1;
        // For kind 0 these are the last four bytes of the record (68-71); the extension starts at
        // 72, directly behind them.
        std::memcpy(r.data() + 68, &uvScale, 4);
        std::memcpy(r.data() + at, &pmfx, sizeof pmfx);
        return reinterpret_cast<const SPrims*>(g_apPrimHandleToPointerTable[Block(r)]);
    }
    // A zeroed extension with just the tag, features and kind set, plus a bump scale and an
    // opacity of 1 so that neither scales the result. The tag is four bare characters with no
    // terminator.
    static SPcMaterialExtension Pmfx(uint32_t features, uint8_t kind = kPmfxKindStandard)
    {
        SPcMaterialExtension e{};
        std::memcpy(e.m_aTag, "PMFX", 4);
        e.m_lFeatures = features;
        e.m_uKind = kind;
        e.m_aBumpScale[0] = e.m_aBumpScale[1] = 1.0f;
        e.m_fOpacity = 1.0f;
        return e;
    }
    // One far omni light towards (0.6, 0, -0.8) of colour (100, 150, 200) for the geom.
    static void OneLight(const ZGeomDrawEntry* geom)
    {
        SLightSetSDL* set = LightsStoreForGeom(geom);
        ASSERT_NE(set, nullptr);
        std::memset(set, 0, sizeof *set);
        set->m_lCount = 1;
        SLightSetEntrySDL& l = set->m_aLights[0];
        l.m_bType = eLightOmni;
        // The light is 100000 units away (60000, 0, -80000), so across a quad reaching 100 units
        // from the centre its direction shifts by about 0.001 at most. One direction for the whole
        // quad is then accurate enough for the predicted colour.
        l.m_vPosition[0] = 60000.0f;
        l.m_vPosition[2] = -80000.0f;
        l.m_vTypeColour[0] = 100.0f;
        l.m_vTypeColour[1] = 150.0f;
        l.m_vTypeColour[2] = 200.0f;
        l.m_fIntensity = 1.0f;
        l.m_fBase = 1.0f;
    }

    kvntest::TempDir m_Install;
    PcTextureDll m_Dll;
    ZRenderBaseDll* m_pSaved = nullptr;
    uint32_t m_lNext = kHandleBase;
    std::vector<std::unique_ptr<unsigned char[]>> m_Storage;
};

TEST_F(PcMaterialGpu, ANormalMappedQuadUnderOneLightShadesAsNumpyPredicts)
{
    // Decoded as 2c / 255 - 1 the texel is about (0.6, 0, 0.8). With the quad's frame turning z to
    // -z, the normal becomes (0.6, 0, -0.8), the very direction of the light, so the cosine is
    // about 1.
    const uint8_t texel[4] = {204, 128, 230, 255};
    m_Dll.Add(5, 4, 4, texel);
    SPcMaterialExtension pmfx = Pmfx(kPmfxNormalMap);
    pmfx.m_uNormalMap = 5;
    const SPrims* prim = Quad(pmfx);
    SScene scene(prim);
    OneLight(&scene.m_Geom);
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &scene.m_Sort, 0));
    // An absolute count, so the statistics must start at zero for each test.
    EXPECT_EQ(PcMaterialStats().m_lDraws, 1u);
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());

    // Flat-lit quad: the normal map bends the normal from -z towards the light.
    kvntest::TempDir dir;
    std::ostringstream input;
    // The input repeats the scene's values by hand: texel, bump scale, frame, light and surface
    // colour. A change to Quad, OneLight or the texel must be made here as well, or the prediction
    // describes another scene.
    input << "{\"normal_map\":[204,128,230],\"bump\":[1,1],"
          << "\"frame\":[[1,0,0],[0,1,0],[0,0,-1]],"
          << "\"light\":{\"direction\":[0.6,0,-0.8],\"colour\":[100,150,200]},"
          << "\"albedo\":[" << (128.0 / 255.0) * 0.5 << "," << (128.0 / 255.0) * 0.5 << ","
          << (128.0 / 255.0) * 0.5 << "]}";
    kvntest::WriteFile(dir / "input.json", input.str());
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcmaterial_oracle.py"), dir / "input.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    // Zeroes stay in place if the script prints nothing that parses. That would predict black,
    // which the check on blue at the end rejects.
    int expected[3] = {};
    lines >> expected[0] >> expected[1] >> expected[2];
    const uint8_t want[4] = {uint8_t(expected[0]), uint8_t(expected[1]), uint8_t(expected[2]), 0};
    int inside = 0;
    // The quad covers x 156-356 and y 124-324. The samples keep 10 pixels away from its edges, so
    // edge coverage plays no part, and 20 steps of 9 each way give 400 of them.
    for (uint32_t y = 134; y < 314; y += 9) {
        for (uint32_t x = 166; x < 346; x += 9) {
            ++inside;
            ASSERT_TRUE(kvntest::PixelNear(p.At(x, y), want, 4, false))
                << x << "," << y << " got " << int(p.At(x, y)[0]) << " " << int(p.At(x, y)[1]) << " "
                << int(p.At(x, y)[2]) << " want " << expected[0] << " " << expected[1] << " " << expected[2];
        }
    }
    EXPECT_GT(inside, 300);
    // Outside the quad the cleared picture stays.
    const uint8_t black[4] = {0, 0, 0, 0};
    // One point lies left of the quad's edge at 156, the other below its edge at 324, so a quad
    // that is too large or misplaced either way shows up here.
    EXPECT_TRUE(kvntest::PixelNear(p.At(100, 224), black, 1, false));
    EXPECT_TRUE(kvntest::PixelNear(p.At(256, 400), black, 1, false));
    // The map matters: the flat normal would get 0.8 of the light (blue 80), the bent one all.
    EXPECT_GE(expected[2], 98);
}

TEST_F(PcMaterialGpu, WithoutLightsTheQuadShowsItsColourAtAmbient128)
{
    const SPrims* prim = Quad(Pmfx(0));
    SScene scene(prim);
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &scene.m_Sort, 0));
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    // Ambient 128 is 1.0: the untextured colour 128 x 128 / 256.
    const uint8_t grey[4] = {64, 64, 64, 0};
    EXPECT_TRUE(kvntest::PixelNear(p.At(256, 224), grey, 2, false));
}

TEST_F(PcMaterialGpu, AnInstanceIsRebuiltWhenItMovesAndNotWhenDrawnAgain)
{
    const SPrims* prim = Quad(Pmfx(0));
    SScene scene(prim);
    OneLight(&scene.m_Geom);
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &scene.m_Sort, 0));
    const uint32_t first = PcMaterialStats().m_lRebuilt;
    EXPECT_EQ(first, 1u);
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &scene.m_Sort, 0));
    EXPECT_EQ(PcMaterialStats().m_lRebuilt, first) << "unmoved: not rebuilt";
    // Only the placement changes; the light set stays as it was. The instance count of 1 below
    // shows that the move updates the existing entry instead of adding a second one.
    scene.m_Geom.m_Pos[0] = 20.0f;
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &scene.m_Sort, 0));
    EXPECT_EQ(PcMaterialStats().m_lRebuilt, first + 1) << "moved: rebuilt";
    EXPECT_EQ(PcMaterialStats().m_lInstances, 1u);
    EXPECT_EQ(PcMaterialStats().m_lPrims, 1u);
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
}

TEST_F(PcMaterialGpu, HiddenRecordsAreSwallowedAndRecordsWithoutPmfxAreNotHandled)
{
    // Bit 23 of the record's flags hides it. The draw still returns true, so the caller takes the
    // entry as dealt with, while the unchanged call count shows that nothing was queued.
    SScene hidden(Quad(Pmfx(0), 0x80 | (1u << 23)));
    const uint32_t calls = s_DrawList.m_lCallCount;
    EXPECT_TRUE(DrawPcMaterialEntry(nullptr, &hidden.m_Sort, 0)) << "handled";
    EXPECT_EQ(s_DrawList.m_lCallCount, calls) << "not drawn";

    SPcMaterialExtension none = Pmfx(0);
    // Everything but the tag is valid, so the false below comes from the tag alone and leaves the
    // entry to another draw path.
    std::memcpy(none.m_aTag, "XXXX", 4);
    SScene plain(Quad(none));
    EXPECT_FALSE(DrawPcMaterialEntry(nullptr, &plain.m_Sort, 0));

    // A kind-1 record with a PMFX record is handled (its strips are no mesh here).
    SScene boned(Quad(Pmfx(0), 0x80, 1));
    EXPECT_TRUE(DrawPcMaterialEntry(nullptr, &boned.m_Sort, 0));

    // From here the lookup finds no PC data, so the same kind of record that was handled above is
    // refused. TearDown closes the disc once more, so DiscClose has to bear a second call.
    DiscClose();
    SScene offline(Quad(Pmfx(0)));
    EXPECT_FALSE(DrawPcMaterialEntry(nullptr, &offline.m_Sort, 0)) << "no PC data";
}

TEST_F(PcMaterialGpu, ThreeGlassEntriesOfOneListAreOneGroup)
{
    SPcMaterialExtension glass = Pmfx(kPmfxRefraction, kPmfxKindGlass);
    glass.m_fFresnelMin = 0.2f;
    glass.m_fFresnelMax = 0.8f;
    glass.m_fFresnelPower = 2.0f;
    glass.m_aRefractionColor[0] = glass.m_aRefractionColor[1] = glass.m_aRefractionColor[2] = 1.0f;
    const SPrims* prim = Quad(glass);
    SScene a(prim, 15), b(prim, 15), c(prim, 0), d(prim, 3);
    // The three quads are shifted by 30 units and overlap widely (x -130 to 130 together), yet
    // they must still share a single copy of the picture.
    b.m_Geom.m_Pos[0] = 30.0f;
    c.m_Geom.m_Pos[0] = -30.0f;
    // These are copies of the sort entries, but each still points at the view inside its scene, so
    // the four scenes must outlive the run.
    SDrawSortEntry entries[4] = {a.m_Sort, b.m_Sort, c.m_Sort, d.m_Sort};
    // The glass counters are compared as differences, so what earlier draws added to them does not
    // matter.
    const SPcGlassStatsSDL before = PcGlassStats();
    const uint32_t passes = s_DrawList.m_lPassCount;
    // The return value is the number of entries used up, by which a caller can step forward. The
    // last argument limits how far the run may look ahead, whatever the lists say.
    EXPECT_EQ(PcGlassDrawRun(nullptr, entries, 4), 3u) << "list 0 reads as 15; list 3 ends the run";
    const SPcGlassStatsSDL after = PcGlassStats();
    EXPECT_EQ(after.m_lCopies - before.m_lCopies, 1u);
    EXPECT_EQ(after.m_lAlphaPasses - before.m_lAlphaPasses, 3u);
    EXPECT_EQ(after.m_lDraws - before.m_lDraws, 3u);
    EXPECT_EQ(s_DrawList.m_lPassCount - passes, 2u) << "into the copy, back to the picture";
    EXPECT_EQ(PcGlassDrawRun(nullptr, entries, 1), 1u) << "one available: only this one";
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
}

TEST_F(PcMaterialGpu, CubesAreBuiltFromTheirFacesAndABadCubeLogsOnceAndDrawsWhite)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint32_t faces[6] = {21, 22, 23, 24, 25, 26};
    for (uint32_t f : faces)
        m_Dll.Add(uint16_t(f), 8, 8, white);
    // Flag 0x400 together with a face list makes a cube. The texture's own 8 x 8 texels are
    // separate from its faces, and texture 40 below has neither flag nor list.
    m_Dll.Add(20, 8, 8, white, 0x400, faces);
    const uint32_t bad[6] = {31, 32, 33, 34, 35, 36};
    // Only face 34 differs, 128 x 64 among squares of 128, so a single wrong face is enough to
    // refuse the cube.
    for (uint32_t f : bad)
        m_Dll.Add(uint16_t(f), 128, f == 34 ? 64 : 128, white);
    m_Dll.Add(30, 8, 8, white, 0x400, bad);
    m_Dll.Add(40, 8, 8, white);
    LogLines log;
    EXPECT_NE(PcCubeForTexture(&s_DrawList, 20), nullptr);
    EXPECT_EQ(PcCubeForTexture(&s_DrawList, 30), nullptr);
    EXPECT_EQ(PcCubeForTexture(&s_DrawList, 30), nullptr);
    EXPECT_EQ(log.Count("pc material: cube map 30: faces missing or of different sizes"), 1);
    EXPECT_EQ(PcCubeForTexture(&s_DrawList, 40), nullptr);
    EXPECT_EQ(PcCubeForTexture(&s_DrawList, 40), nullptr);
    EXPECT_EQ(log.Count("pc material: texture 40 is not a cube map"), 1);
    // Textures 20, 30 and 40 each have an entry. Failures are remembered too, which is why the
    // second lookups above return null without logging again.
    EXPECT_EQ(PcCubeCount(), 3u);

    // The bad cube's material takes the white cube and no reflection terms.
    SPcMaterialExtension pmfx = Pmfx(kPmfxEnvironment);
    pmfx.m_uEnvironment = 30;
    pmfx.m_uReflectionMask = 40;
    // Both arrays are left unset on purpose of the checks below: the null expected in slot 3 has
    // to be written by MaterialTerms itself.
    SDL_GPUTexture* slots[8];
    uint32_t samplers[8];
    SFragmentUniformsSDL fragment{};
    // The call gets the address of SpecularColor but also fills Switches, MirrorTerms, TechniquePS
    // and the other terms read in these tests, so it relies on the order of the fields in
    // SFragmentUniformsSDL.
    ASSERT_TRUE(MaterialTerms(&s_DrawList, &pmfx, false, slots, samplers, &fragment.SpecularColor, nullptr));
    EXPECT_EQ(slots[2], PcWhiteCube(s_Gpu.m_pDevice));
    EXPECT_EQ(slots[3], nullptr);
    EXPECT_EQ(fragment.Switches[2], 0.0f);
    pmfx.m_uEnvironment = 20;
    ASSERT_TRUE(MaterialTerms(&s_DrawList, &pmfx, false, slots, samplers, &fragment.SpecularColor, nullptr));
    EXPECT_NE(slots[2], PcWhiteCube(s_Gpu.m_pDevice));
    EXPECT_NE(slots[3], nullptr) << "the reflection mask comes with a valid cube";
    EXPECT_EQ(fragment.Switches[2], 1.0f);
    EXPECT_EQ(samplers[2], 3u);

    // A quad reflecting the white faces draws without trouble.
    SScene scene(Quad(pmfx));
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &scene.m_Sort, 0));
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
}

TEST_F(PcMaterialGpu, MaterialTermsFillTheSlotsByKind)
{
    const uint8_t grey[4] = {128, 128, 128, 255};
    for (uint16_t n : {50, 51, 52, 53, 54})
        m_Dll.Add(n, 4, 4, grey);
    SDL_GPUTexture* slots[8];
    uint32_t samplers[8];
    SFragmentUniformsSDL fragment{};
    SPcMaterialExtension mirror = Pmfx(kPmfxMirror | kPmfxMirrorMask, kPmfxKindMirror);
    mirror.m_uMirrorMask = 50;
    mirror.m_uMirrorColor = 51;
    mirror.m_lAddressModes = 1u << 16;   // slot 5 clamped in u
    ASSERT_TRUE(MaterialTerms(&s_DrawList, &mirror, false, slots, samplers, &fragment.SpecularColor, nullptr));
    EXPECT_NE(slots[5], nullptr);
    EXPECT_NE(slots[6], nullptr);
    // Bit 0 is masked out, so the comparison covers the address modes: clamped in u, not in v.
    EXPECT_EQ(samplers[5] & ~1u, DrawSamplerMode(false, 1, 0));
    EXPECT_EQ(fragment.MirrorTerms[0], 1.0f);
    EXPECT_EQ(fragment.MirrorTerms[1], 1.0f);
    EXPECT_EQ(fragment.TechniquePS[0], 4.0f);
    EXPECT_FLOAT_EQ(fragment.TechniquePS[2], 1.0f / 512.0f);
    EXPECT_EQ(fragment.SkinTerms[3], 1.0f);

    SPcMaterialExtension standard = Pmfx(kPmfxIllumination | kPmfxParallax | kPmfxSubSurface | kPmfxRimLight);
    standard.m_uIllumination = 52;
    standard.m_uParallax = 53;
    standard.m_uTranslucency = 54;
    ASSERT_TRUE(MaterialTerms(&s_DrawList, &standard, false, slots, samplers, &fragment.SpecularColor, nullptr));
    EXPECT_EQ(fragment.Switches[3], 1.0f) << "illumination";
    EXPECT_EQ(fragment.Switches2[0], 1.0f) << "parallax";
    EXPECT_EQ(fragment.Terms[3], 1.0f) << "rim, no subsurface unskinned";
    // The same extension again, now as skinned. The arrays and uniforms still hold the results of
    // the earlier calls, so the zeroes and the null below show that the terms are reset, not
    // merely left alone.
    ASSERT_TRUE(MaterialTerms(&s_DrawList, &standard, true, slots, samplers, &fragment.SpecularColor, nullptr));
    EXPECT_EQ(fragment.Switches[3], 0.0f) << "no illumination when skinned";
    EXPECT_EQ(fragment.Switches2[0], 0.0f) << "no parallax when skinned";
    EXPECT_EQ(slots[6], nullptr);
    EXPECT_NE(slots[5], nullptr) << "the translucency map";
    // The value is a sum: 1 for rim light plus 2 for subsurface. The unskinned call above gave 1
    // because subsurface was dropped there.
    EXPECT_EQ(fragment.Terms[3], 3.0f) << "rim and subsurface";
}

TEST_F(PcMaterialGpu, TheSkinSetUpTakesTheNormalMappedExtensionAndNotTheSpecularOnlyOne)
{
    const ZMatrix model = [] {
        ZMatrix m{};
        mreset(m.m_Mat);
        m.m_Pos[1] = 5.0f;
        return m;
    }();
    // The eye is given in world space. The model is moved up by 5, so in object space the eye is
    // at (0, 0, -100), which the EyeObject checks expect.
    const float eye[3] = {0.0f, 5.0f, -100.0f};
    for (const bool normalMap : {false, true}) {
        SCOPED_TRACE(normalMap ? "normal map" : "specular only");
        const SPrims* prim = Quad(Pmfx(normalMap ? kPmfxNormalMap | kPmfxSpecular : kPmfxSpecular), 0x80, 1);
        SDrawUniformsSDL uniforms;
        DrawUniformsDefault(&uniforms);
        SFragmentUniformsSDL fragment{};
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        state.blend = 1;
        // With these selectors the blend is (source - destination) x source alpha + destination,
        // the case that the set-up swaps for a preset.
        state.blendA = 0;
        state.blendB = 1;
        state.blendC = 0;
        state.blendD = 1;
        SDL_GPUTexture* slots[8] = {};
        uint32_t samplers[8] = {};
        const bool taken =
            PcSkinMaterialSetup(&s_DrawList, prim, &model, eye, &uniforms, &fragment, &state, slots, samplers);
        EXPECT_EQ(taken, normalMap);
        if (!taken) {
            EXPECT_EQ(state.program, 0) << "left as it was";
            continue;
        }
        EXPECT_EQ(state.program, PcSkinShader());
        EXPECT_EQ(state.blendPreset, 1) << "the standard alpha blend becomes premultiplied";
        EXPECT_EQ(fragment.TechniquePS[1], 3.0f);
        EXPECT_NE(slots[2], nullptr);
        const SPcMaterialRowsSDL* r = PcMaterialRows(&uniforms);
        // Index 13 is row 3, column 1 of the flattened matrix, the y translation, here the model's
        // 5.
        EXPECT_EQ(r->ObjectToRoot[13], 5.0f);
        EXPECT_EQ(r->EyeObject[2], -100.0f);
        EXPECT_EQ(r->EyeObject[1], 0.0f);
    }
}

TEST_F(PcMaterialGpu, TheKitsRecordsWithPcMaterialsDrawFromTheInstalledStore)
{
    // consoleprims.py pmfx: records with their PMFX record behind them, installed as a scene's
    // prim buffer is.
    kvntest::TempDir dir;
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/consoleprims.py"), "pmfx", dir / "pmfx.prm"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string file;
    ASSERT_TRUE(kvntest::ReadFile(dir / "pmfx.prm", &file));
    std::map<std::string, uint32_t> names;
    std::istringstream lines(r.out);
    std::string name;
    uint32_t handle;
    while (lines >> name >> handle)
        names[name] = handle;
    m_Dll.m_pPrimControl = new ZPrimControlSDL();
    // The installed block is the file followed by a zeroed run-time area, and the size passed on
    // counts both.
    auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
    std::memcpy(block, file.data(), file.size());
    ASSERT_TRUE(m_Dll.InstallPrimBuffer(block, unsigned(file.size()) + kPrimRunTimeArea));
    const uint8_t texel[4] = {204, 128, 230, 255};
    m_Dll.Add(5, 4, 4, texel);

    // `at` throws on a name the script did not print; `[]` would quietly insert handle 0 and look
    // up the wrong block.
    const auto prim = [&](const char* n) { return reinterpret_cast<const SPrims*>(PrimBlock(names.at(n))); };
    ASSERT_NE(PcMaterialExtension(prim("pmfx_quad")), nullptr);
    ASSERT_NE(PcMaterialExtension(prim("pmfx_dot3")), nullptr);
    EXPECT_EQ(PcMaterialExtension(prim("pmfx_short")), nullptr) << "its block ends one byte short";

    // The normal-mapped quad on the left, the kind-6 one on the right, both lit by one light.
    SScene left(prim("pmfx_quad")), right(prim("pmfx_dot3"));
    // The centres land at 136 and 376 on the picture. Neither quad may reach 120 units from its
    // centre, or the black check at 256 would fail.
    left.m_Geom.m_Pos[0] = -120.0f;
    right.m_Geom.m_Pos[0] = 120.0f;
    OneLight(&left.m_Geom);
    OneLight(&right.m_Geom);
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &left.m_Sort, 0));
    ASSERT_TRUE(DrawPcMaterialEntry(nullptr, &right.m_Sort, 0));
    const SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t black[4] = {0, 0, 0, 0};
    // These checks ask whether something lit was drawn, not for an exact shade: any channel
    // clearly above black will do.
    EXPECT_FALSE(kvntest::PixelNear(p.At(256 - 120, 224), black, 8, false)) << "the left quad";
    EXPECT_FALSE(kvntest::PixelNear(p.At(256 + 120, 224), black, 8, false)) << "the right quad";
    EXPECT_TRUE(kvntest::PixelNear(p.At(256, 224), black, 1, false)) << "between them";
    // With KELVANE_CAPTURE_DIR set the picture is kept there to be looked at.
    if (const char* capture = SDL_getenv("KELVANE_CAPTURE_DIR")) {
        const std::string path = std::string(capture) + "/pcmaterial_kit.png";
        EXPECT_TRUE(GpuWritePNG(path.c_str(), p.pixels.data(), p.width, p.height, false));
    }
}

}  // namespace pcmaterialgputest
