// Sprite entries drawn through the desktop view and read back from Mesa's software Vulkan: a
// unit raw quad shows its texture once, particles cover the squares their CPU projection gives;
// and through the view's dispatcher: particles go through ParticleCalc in batches, weather
// elements are filtered per box, and the types without a routine say so.
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/particlecontroller.h"
#include "engine/objects/weatherbox.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"
#include "game/player/items/laseraim.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/particledraw.h"
#include "host/gpu/spritearrays.h"
#include "host/gpu/spritedraw.h"
#include "host/gpu/stripdraw.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/tests/oldviewgputest.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace spritedrawgputest {

using kvntest::PixelNear;
using kvntest::SPicture;

// x = 2048 + 256 x / z, y = 2048 - 256 y / z, w = z, depth 1 / z (row-vector).
const float kProjection[16] = {256, 0, 0, 0, 0, -256, 0, 0, 2048, 2048, 0, 1, 0, 0, 1, 0};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<std::string>* s_pLines = nullptr;

// The picture pixel at a point of the logical 512 x 448 screen.
const uint8_t* At(const SPicture& p, float x, float y)
{
    const SGpuViewSDL& v = GpuView();
    return p.At(uint32_t((x - v.m_fLeft) * v.m_fScaleX), uint32_t(y * v.m_fScaleY));
}

void Capture(void*, int, SDL_LogPriority, const char* message)
{
    if (s_pLines)
        s_pLines->push_back(message);
}

class SpriteDrawGpu : public kvntest::OldViewGpuTest {
protected:
    void SetUp() override
    {
        kvntest::OldViewGpuTest::SetUp();
        if (HasFatalFailure())
            return;
        std::memcpy(m_Camera.m_Projection, kProjection, sizeof kProjection);
        std::memcpy(m_Camera.m_ViewProjection, kProjection, sizeof kProjection);
        std::memcpy(m_Camera.m_ViewMatrix4, kIdentity, sizeof kIdentity);
        const int32_t scissor[4] = {0, 511, 0, 447};
        std::memcpy(m_Camera.m_alScissor, scissor, sizeof scissor);
        m_Geom.m_pCamera = &m_Camera;
        m_PrimEntry.m_pPrim = reinterpret_cast<SPrims*>(m_aPrim);
        m_Draw.m_pPrimEntry = &m_PrimEntry;
        mreset(m_Matrix.m_Mat);
        m_Instance.m_pDrawEntry = &m_Draw;
        m_Instance.m_pOwner = &m_Geom;
        m_Instance.m_pMatrix = &m_Matrix;
        m_Sort.m_lKey = (1u << 28) | (15u << 24) | 2u;
        m_Sort.m_pEntry = &m_Instance;
        DrawListFillRect(&s_DrawList, 0, 0, 512, 448, 0, true, true, 0x80);
        m_pView->SetCameraScissor(&m_Camera);
        SpriteForgetReason();
    }
    void TearDown() override
    {
        if (m_Texture.m_pGpuTexture)
            TextureRelease(s_Gpu.m_pDevice, &m_Texture);
        kvntest::OldViewGpuTest::TearDown();
    }
    // The sprite prim: kind 2, its texture number and sprite type.
    void SpritePrim(uint32_t type, uint16_t texture = 0)
    {
        std::memset(m_aPrim, 0, sizeof m_aPrim);
        const uint16_t kind = 2;
        std::memcpy(m_aPrim + 2, &kind, 2);
        std::memcpy(m_aPrim + 4, &texture, 2);
        std::memcpy(m_aPrim + 12, &type, 4);
    }
    void Attach(void* array) { m_Instance.m_pNext = array; }
    uint32_t VerticesDrawn() const { return s_DrawList.m_lVertexCount - m_lVerticesBefore; }
    void Draw()
    {
        m_lVerticesBefore = s_DrawList.m_lVertexCount;
        m_pView->DrawSprites(&m_Sort);
    }

    ZCameraViewEntrySDL m_Camera;
    ZGeomViewEntry m_Geom;
    ZPrimDrawEntry m_PrimEntry;
    ZPrimInstDrawEntry m_Draw;
    ZPrimInstViewEntry m_Instance;
    ZMatrix m_Matrix{};
    SDrawSortEntry m_Sort{};
    ZTextureSDL m_Texture;
    ZTextureDrawEntry m_TextureEntry;
    alignas(8) unsigned char m_aPrim[32] = {};
    uint32_t m_lVerticesBefore = 0;
};

// A console texture record of w x h 32-bit texels (record at 0, texels at 96).
std::vector<uint8_t> TextureBuffer(uint32_t w, uint32_t h, uint16_t number)
{
    std::vector<uint8_t> b(96 + size_t(w) * h * 4);
    const uint16_t sides[2] = {uint16_t(w), uint16_t(h)};
    std::memcpy(&b[0], sides, 4);
    std::memcpy(&b[64], &number, 2);
    const uint32_t pixels = 96;
    std::memcpy(&b[76], &pixels, 4);
    b[84] = 1;
    uint32_t s = 12345;
    for (size_t i = 96; i < b.size(); ++i) {
        s = s * 1103515245u + 12345u;
        b[i] = (i % 4 == 3) ? 255 : uint8_t(40 + (s >> 16) % 200);
    }
    return b;
}

TEST_F(SpriteDrawGpu, AUnitRawQuadShowsItsTextureExactlyOnce)
{
    const std::vector<uint8_t> texels = TextureBuffer(4, 4, 1);
    m_Texture.Load(texels.data(), texels.data(), uint32_t(texels.size()));
    m_TextureEntry.m_pTexture = &m_Texture;
    m_PrimEntry.m_pTexture = &m_TextureEntry;
    SpritePrim(kSpriteTypeRaw, 1);
    m_Instance.m_nFlags |= kSpriteInstanceCameraSpace;
    // The unit quad with the default texture pairs, scaled by 8 at z 8: 256 x 256 pixels from
    // (128, 96).
    SSpriteRawElement quad{};
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        quad.m_aOffset[k][0] = corners[k][0];
        quad.m_aOffset[k][1] = corners[k][1];
        quad.m_aUV[k][0] = uv[k][0];
        quad.m_aUV[k][1] = uv[k][1];
        quad.m_alColour[k] = 0xffffffffu;
    }
    quad.m_vCentre[2] = 8.0f;
    quad.m_fScaleX = quad.m_fScaleY = 8.0f;
    SSpriteArrayHead array = {1, 0, &quad};
    Attach(&array);
    Draw();
    EXPECT_EQ(VerticesDrawn(), 6u);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    // Each texel fills one 64 x 64 block, every block a texel of its own (nearest sampling).
    for (uint32_t ty = 0; ty < 4; ++ty) {
        for (uint32_t tx = 0; tx < 4; ++tx) {
            const uint8_t* texel = &texels[96 + (size_t(ty) * 4 + tx) * 4];
            for (float dy : {3.0f, 32.0f, 61.0f}) {
                for (float dx : {3.0f, 32.0f, 61.0f}) {
                    ASSERT_TRUE(PixelNear(At(p, 128.0f + float(tx) * 64 + dx, 96.0f + float(ty) * 64 + dy), texel, 4, false))
                        << "texel " << tx << "," << ty << " at +" << dx << ",+" << dy;
                }
            }
        }
    }
    // Nothing outside the square: the texture is not repeated.
    const uint8_t black[4] = {0, 0, 0, 0};
    for (auto [x, y] : {std::pair{125.0f, 200.0f}, std::pair{387.0f, 200.0f}, std::pair{250.0f, 93.0f},
                        std::pair{250.0f, 355.0f}})
        EXPECT_TRUE(PixelNear(At(p, x, y), black, 2, false)) << x << "," << y;
}

// The laser sight's dots as the laser aim makes them (camera space, world-unit size, colour
// factor 1), drawn as raw quads of a texture whose top quarter (the first of its four frames) is
// red and the rest green: a square of the texture's full red around each hit's picture point,
// nothing between them.
TEST_F(SpriteDrawGpu, LaserDotsShowTheirFirstFrameAroundTheirHits)
{
    std::vector<uint8_t> texels = TextureBuffer(4, 4, 1);
    for (size_t i = 0; i < 16; ++i) {
        const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
        std::memcpy(&texels[96 + i * 4], i < 4 ? red : green, 4);
    }
    m_Texture.Load(texels.data(), texels.data(), uint32_t(texels.size()));
    m_TextureEntry.m_pTexture = &m_Texture;
    m_PrimEntry.m_pTexture = &m_TextureEntry;
    SpritePrim(kSpriteTypeRaw, 1);
    m_Instance.m_nFlags |= kSpriteInstanceCameraSpace;
    const float hits[2][3] = {{-20.0f, 0.0f, 100.0f}, {30.0f, 20.0f, 100.0f}};
    SSpriteArrayElementRaw dots[2] = {};
    ZCameraSpace space;
    const float pixel[2] = {1.0f / 512.0f, 1.0f / 448.0f};
    for (int i = 0; i < 2; ++i) {
        ZLaserAim::MakeDot(&dots[i], space, hits[i], 0.0f, true, pixel);
        for (uint32_t& colour : dots[i].m_alColour)
            colour = ZLaserAim::kColourFactorOne;  // as the laser's set-up leaves every dot
    }
    SSpriteArrayHead array = {2, 0, dots};
    Attach(&array);
    Draw();
    EXPECT_EQ(VerticesDrawn(), 12u);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    if (const char* keep = std::getenv("KELVANE_LASER_PNG"); keep && *keep)
        GpuWritePNG(keep, p.pixels.data(), p.width, p.height, false);
    // Colour factor 1 shows the texture's own red.
    auto red = [&](float x, float y) {
        const uint8_t* px = At(p, x, y);
        return px[0] > 240 && px[1] < 16 && px[2] < 16;
    };
    // Each dot: half-size 12 * (100 / 2000) + 3 = 3.6 units at depth 98, 9.4 picture units.
    const float half = 256.0f * ZLaserAim::DotHalfSize(100.0f, true) / 98.0f;
    for (const auto& hit : hits) {
        const float x = 256.0f + 256.0f * hit[0] / 98.0f, y = 224.0f - 256.0f * hit[1] / 98.0f;
        EXPECT_TRUE(red(x, y)) << hit[0];
        EXPECT_TRUE(red(x - half + 2.0f, y + half - 2.0f)) << "corner " << hit[0];
        EXPECT_FALSE(red(x + half + 3.0f, y)) << "beside " << hit[0];
    }
    EXPECT_FALSE(red(256.0f, 224.0f)) << "between the dots";
}

// A particle group at rest: records of 11 floats as the particle controller keeps them.
struct SParticleGroupFixture {
    std::vector<SParticleRecord> records;
    float keys[32] = {};
    SParticleSpriteArray array{};
    explicit SParticleGroupFixture(float size)
    {
        for (int k = 0; k < 8; ++k) {
            keys[k * 4 + 0] = 255;
            keys[k * 4 + 3] = 128;
        }
        array.m_fStartSize = size;
        array.m_pColorKeys = keys;
    }
    void Add(float x, float y, float z, float now, float angle = 0.0f)
    {
        SParticleRecord r{};
        r.m_vBase[0] = x, r.m_vBase[1] = y, r.m_vBase[2] = z;
        r.m_fBirth = now;
        r.m_fDeath = now + 10.0f;
        r.m_fStartAngle = angle;
        records.push_back(r);
        array.m_lCount = uint32_t(records.size());
        array.m_pRecords = records.data();
    }
};

TEST_F(SpriteDrawGpu, ParticlesCoverTheSquaresOfTheirCpuProjection)
{
    m_pSys->m_FrameTime = TIMETYPE(5 * 1024);
    SpritePrim(kSpriteTypeParticles);
    SParticleGroupFixture group(50.0f);
    group.Add(-200, 60, 400, 5.0f);    // half size 256 x 0.5 x 50 / 400 = 16 GS units
    group.Add(100, -40, 200, 5.0f);    // 32 units
    group.Add(0, 0, 49.9f, 5.0f);      // too near: not drawn
    Attach(&group.array);
    Draw();
    ASSERT_EQ(VerticesDrawn(), 12u);
    const SDrawVertexSDL* drawn = s_DrawList.m_pVertices + m_lVerticesBefore;
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t black[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // The square its CPU projection gave, in picture pixels.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int k = 0; k < 6; ++k) {
            x0 = std::fmin(x0, drawn[i * 6 + k].x - 1792), x1 = std::fmax(x1, drawn[i * 6 + k].x - 1792);
            y0 = std::fmin(y0, drawn[i * 6 + k].y - 1824), y1 = std::fmax(y1, drawn[i * 6 + k].y - 1824);
        }
        EXPECT_NEAR(x1 - x0, i == 0 ? 32.0f : 64.0f, 1e-3);
        for (float fy : {0.02f, 0.5f, 0.98f})
            for (float fx : {0.02f, 0.5f, 0.98f})
                EXPECT_TRUE(PixelNear(At(p, x0 + fx * (x1 - x0), y0 + fy * (y1 - y0)), red, 2, false))
                    << "particle " << i;
        EXPECT_TRUE(PixelNear(At(p, x0 - 2, (y0 + y1) / 2), black, 2, false));
        EXPECT_TRUE(PixelNear(At(p, x1 + 2, (y0 + y1) / 2), black, 2, false));
        EXPECT_TRUE(PixelNear(At(p, (x0 + x1) / 2, y0 - 2), black, 2, false));
        EXPECT_TRUE(PixelNear(At(p, (x0 + x1) / 2, y1 + 2), black, 2, false));
    }
    EXPECT_TRUE(PixelNear(At(p, 256, 224), black, 2, false)) << "the particle at 49.9 is not drawn";
    EXPECT_STREQ(SpriteLastReason(), "particles: outside near or far");
}

TEST_F(SpriteDrawGpu, ParticlesGoThroughTheirDrawRecordsInBatchesOf41)
{
    m_pSys->m_FrameTime = TIMETYPE(5 * 1024);
    SpritePrim(kSpriteTypeParticles);
    SParticleGroupFixture group(0.1f);
    const int n = 2 * kParticleBatch + 1;
    for (int i = 0; i < n; ++i)
        group.Add(float(i % 9) * 20.0f - 80.0f, float(i / 9) * 10.0f - 45.0f, 300.0f, 5.0f, 0.05f * float(i));
    Attach(&group.array);
    Draw();
    ASSERT_EQ(VerticesDrawn(), uint32_t(6 * n));
    const SDrawVertexSDL* drawn = s_DrawList.m_pVertices + m_lVerticesBefore;
    SParticleFrameSDL frame{};
    std::memcpy(frame.m_Matrix, kProjection, sizeof kProjection);
    frame.m_fFocal = 256.0f;
    frame.m_fAspect = 1.0f;
    frame.m_fNow = 5.0f;
    frame.m_fSize = 0.1f;
    frame.m_pKeys = group.keys;
    for (int i = 0; i < n; ++i) {
        const SParticleRecord& r = group.records[size_t(i)];
        const float record[8] = {r.m_vBase[0], r.m_vBase[1], r.m_vBase[2], r.m_fBirth, 0, 0, 0, 0};
        // The start angle in 1/4096 turns.
        const int16_t angle = int16_t(int(r.m_fStartAngle * 651.8986206054688f) & 4095);
        SDrawVertexSDL six[6];
        ASSERT_EQ(ParticleProject(frame, record, angle, six), nullptr);
        for (int k = 0; k < 6; ++k) {
            ASSERT_NEAR(drawn[i * 6 + k].x, six[k].x, 2e-3) << "particle " << i << " vertex " << k;
            ASSERT_NEAR(drawn[i * 6 + k].y, six[k].y, 2e-3) << "particle " << i << " vertex " << k;
        }
    }
}

TEST_F(SpriteDrawGpu, WeatherElementsAreDrawnInEveryBoxThatLetsThemThrough)
{
    SpritePrim(kSpriteTypeSnow);
    m_Instance.m_nFlags |= kSpriteInstanceCameraSpace;
    SWeatherBoxRecord boxes[3] = {};
    for (int b = 0; b < 3; ++b) {
        const float points[4][3] = {{-50, -50, 100}, {50, -50, 100}, {-50, 50, 100}, {50, 50, 100}};
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c)
                boxes[b].m_aPoints[k][c] = points[k][c];
            boxes[b].m_aEdges[k][2] = 100.0f;
        }
    }
    boxes[0].m_lCellMask = 0x00010001;
    boxes[1].m_lCellMask = 0x00000001;
    boxes[2].m_lCellMask = 0x00000000;
    SSpriteArrayElementBox elements[2] = {};
    for (SSpriteArrayElementBox& e : elements) {
        e.m_vPos[0] = e.m_vPos[1] = e.m_vPos[2] = 0.5f;
        const float extra[3] = {1.0f, 0.0f, 1.0f};
        std::memcpy(e.m_Reserved, extra, sizeof extra);
    }
    elements[1].m_uCellMask = 1;      // low mask 1
    elements[1].m_uCellMaskHigh = 1;  // high mask 1
    SWeatherSpriteArray array{};
    array.m_lCount = 2;
    array.m_pElements = elements;
    array.m_fNear = 10.0f;
    array.m_fFar = 1000.0f;
    array.m_lColor = 0x80808080u;
    array.m_lNumBoxes = 3;
    for (int b = 0; b < 3; ++b)
        array.m_apBoxes[b] = &boxes[b];
    Attach(&array);
    Draw();
    // Element 0 in all three boxes, element 1 only in the first.
    EXPECT_EQ(VerticesDrawn(), 4u * 6u);
    // A box count past the list's capacity reads no further than the list.
    array.m_lNumBoxes = 1000;
    for (uint32_t b = 3; b < uint32_t(SWeatherSpriteArray::kMaxBoxes); ++b)
        array.m_apBoxes[b] = &boxes[2];
    Draw();
    EXPECT_EQ(VerticesDrawn(), (4u + 29u) * 6u);
}

TEST_F(SpriteDrawGpu, TypesWithoutARoutineAreTracedAndTypeTwoSaysSoOnce)
{
    std::vector<std::string> lines;
    SDL_LogOutputFunction saved = nullptr;
    void* savedData = nullptr;
    SDL_GetLogOutputFunction(&saved, &savedData);
    s_pLines = &lines;
    SDL_SetLogOutputFunction(Capture, nullptr);
    SSpriteQuadElement element{};
    SSpriteArrayHead array = {1, 0, &element};
    Attach(&array);
    for (uint32_t type : {2u, 2u, 9u, 9u}) {
        SpritePrim(type);
        SpriteForgetReason();
        Draw();
        EXPECT_STREQ(SpriteLastReason(), "sprites: unknown type") << type;
    }
    SDL_SetLogOutputFunction(saved, savedData);
    s_pLines = nullptr;
    int type2 = 0, type9 = 0;
    for (const std::string& line : lines) {
        type2 += line == "SDL view: sprite type 2 not drawn yet";
        type9 += line.find("sprite type 9") != std::string::npos;
    }
    EXPECT_EQ(type2, 1);
    EXPECT_EQ(type9, 0);
    EXPECT_EQ(VerticesDrawn(), 0u);

    // Without an array, and with an empty one.
    SpritePrim(kSpriteTypeQuad);
    Attach(nullptr);
    Draw();
    EXPECT_STREQ(SpriteLastReason(), "sprites: no array");
    array.m_lCount = 0;
    Attach(&array);
    Draw();
    EXPECT_STREQ(SpriteLastReason(), "sprites: empty");
}

TEST_F(SpriteDrawGpu, APrimOfAChildViewIsLeftToThatView)
{
    SpritePrim(kSpriteTypeQuad);
    m_Instance.m_nFlags |= kSpriteInstanceCameraSpace;
    SSpriteQuadElement quad = {{0, 0, 10}, 10.0f, 0, 0x80ff0000u};
    SSpriteArrayHead array = {1, 0, &quad};
    Attach(&array);
    m_PrimEntry.m_bChildView = 1;
    Draw();
    EXPECT_STREQ(SpriteLastReason(), "sprites: child view");
    EXPECT_EQ(VerticesDrawn(), 0u);
    // The same entry with the byte clear is drawn.
    m_PrimEntry.m_bChildView = 0;
    SpriteForgetReason();
    Draw();
    EXPECT_EQ(SpriteLastReason(), nullptr);
    EXPECT_EQ(VerticesDrawn(), 6u);
}

TEST_F(SpriteDrawGpu, AQuadSpriteThroughTheView)
{
    SpritePrim(kSpriteTypeQuad);
    m_Instance.m_nFlags |= kSpriteInstanceCameraSpace;
    SSpriteQuadElement quads[3] = {};
    quads[0] = {{0, 0, 10}, 10.0f, 0, 0x80ff0000u};    // 256 units wide: pixels 128..384
    quads[1] = {{0, 0, 4.99997f}, 1.0f, 0, 0x80ffffffu};
    quads[2] = {{0, 0, 1000001.0f}, 1.0f, 0, 0x80ffffffu};
    SSpriteArrayHead array = {3, 0, quads};
    Attach(&array);
    Draw();
    EXPECT_EQ(VerticesDrawn(), 6u);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    // Untextured: the full colour form, red (bits 16-23) first.
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t black[4] = {0, 0, 0, 0};
    EXPECT_TRUE(PixelNear(At(p, 256, 224), red, 2, false));
    EXPECT_TRUE(PixelNear(At(p, 130, 100), red, 2, false));
    EXPECT_TRUE(PixelNear(At(p, 125, 224), black, 2, false));
    EXPECT_TRUE(PixelNear(At(p, 388, 224), black, 2, false));
}

// Two cameras of one view, a perspective one (the follow camera) and after it an orthographic one
// (the scope's overlay, flags 0x1), each with its matrices built by the view's camera update from
// its camera space, draw the same solid quad in camera space. The orthographic camera scales by
// its x scale whatever the depth: its quad of 100 units at depth 300, 100 units right, is 128
// logical units wide about x = 384 (from 320 to 448; 112 high from 168 with the render's pixel
// aspect of 8 / 7) and not a point at the centre, as it was when its 1/8192 projection distance
// was taken for a perspective one.
TEST_F(SpriteDrawGpu, ASecondOrthographicCameraShowsItsQuadAtItsScale)
{
    std::vector<uint8_t> texels = TextureBuffer(4, 4, 1);
    const uint8_t green[4] = {0, 255, 0, 255};
    for (size_t i = 0; i < 16; ++i)
        std::memcpy(&texels[96 + i * 4], green, 4);
    m_Texture.Load(texels.data(), texels.data(), uint32_t(texels.size()));
    m_TextureEntry.m_pTexture = &m_Texture;
    m_PrimEntry.m_pTexture = &m_TextureEntry;
    SpritePrim(kSpriteTypeRaw, 1);
    m_Instance.m_nFlags |= kSpriteInstanceCameraSpace;

    ZCameraSpace follow;
    follow.m_fProjFactor = 0.5f / std::tan(0.5f * 1.0471976f);
    ZCameraSpace overlay;
    overlay.m_bFlag1 = 1;
    overlay.m_fProjFactor = 0.00012207031f;
    overlay.m_fXScale = 1.0f / 400.0f;
    overlay.m_fYScale = 1.0f / 400.0f;
    for (ZCameraSpace* space : {&follow, &overlay}) {
        space->m_fNear = 5.0f;
        space->m_fFar = 20000.0f;
    }
    ZCameraViewEntrySDL second;
    for (ZCameraViewEntrySDL* entry : {&m_Camera, &second}) {
        mreset(entry->m_InvMat);
        const int32_t scissor[4] = {0, 511, 0, 447};
        std::memcpy(entry->m_alScissor, scissor, sizeof scissor);
    }
    m_Camera.UpdateMatrices(m_pView, &follow, false);
    second.UpdateMatrices(m_pView, &overlay, false);

    auto quad = [](float x, float z, float size) {
        SSpriteRawElement q{};
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int k = 0; k < 4; ++k) {
            q.m_aOffset[k][0] = corners[k][0];
            q.m_aOffset[k][1] = corners[k][1];
            q.m_alColour[k] = 0xffffffffu;
        }
        q.m_vCentre[0] = x;
        q.m_vCentre[2] = z;
        q.m_fScaleX = q.m_fScaleY = size;
        return q;
    };
    // The follow camera's quad: 4 units at depth 16, 2 units left.
    SSpriteRawElement near = quad(-2.0f, 16.0f, 4.0f);
    SSpriteArrayHead first = {1, 0, &near};
    Attach(&first);
    Draw();
    EXPECT_EQ(VerticesDrawn(), 6u);
    SSpriteRawElement far = quad(100.0f, 300.0f, 100.0f);
    SSpriteArrayHead again = {1, 0, &far};
    Attach(&again);
    m_Geom.m_pCamera = &second;
    m_pView->SetCameraScissor(&second);
    Draw();
    EXPECT_EQ(VerticesDrawn(), 6u) << SpriteLastReason();
    m_Geom.m_pCamera = &m_Camera;

    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t black[4] = {0, 0, 0, 0};
    // The follow camera's quad about x = 256 - 2 x 443.4 / 16 = 200.6, 110.9 wide.
    EXPECT_TRUE(PixelNear(At(p, 200.0f, 224.0f), green, 4, false));
    EXPECT_TRUE(PixelNear(At(p, 150.0f, 224.0f), green, 4, false));
    EXPECT_TRUE(PixelNear(At(p, 140.0f, 224.0f), black, 4, false));
    // The overlay's quad: inside its square and just outside each edge.
    for (auto [x, y] : {std::pair{384.0f, 224.0f}, std::pair{323.0f, 171.0f}, std::pair{445.0f, 277.0f}})
        EXPECT_TRUE(PixelNear(At(p, x, y), green, 4, false)) << x << "," << y;
    for (auto [x, y] : {std::pair{316.0f, 224.0f}, std::pair{452.0f, 224.0f}, std::pair{384.0f, 164.0f},
                        std::pair{384.0f, 284.0f}})
        EXPECT_TRUE(PixelNear(At(p, x, y), black, 4, false)) << x << "," << y;
}

}  // namespace spritedrawgputest
