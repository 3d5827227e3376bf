// Grass records, points and blades: a small scatter record built here, blades placed on a
// triangle under a plain projection, and the batches sent to a CPU-side draw list.
#include "host/gpu/drawlist.h"
#include "host/gpu/grassrecord.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace grassblades_test {

// Backing store for the two tables a record refers to. Resolve hands out pointers into these
// vectors and Record refills them, so a record read earlier must not be used after Record is
// called again.
std::vector<uint8_t> g_Types;
std::vector<uint8_t> g_Variants;

// References 1 and 2 are the values Record writes at offsets 72 and 80. Anything else gives a null
// block, which makes the record unreadable.
SGrassBlockSDL Resolve(int32_t reference)
{
    if (reference == 1)
        return {g_Types.data(), uint32_t(g_Types.size())};
    if (reference == 2)
        return {g_Variants.data(), uint32_t(g_Variants.size())};
    return {nullptr, 0};
}

// The argument's type decides how many bytes are written, which is why callers spell out int32_t
// or uint32_t. The copy also works at offsets that are not aligned for T.
template <class T>
void Put(std::vector<uint8_t>& b, uint32_t at, T v)
{
    std::memcpy(&b[at], &v, sizeof v);
}

// A record of one 1 x 1 block with `blades` blades; point steps of 10 units along both axes.
std::vector<uint8_t> Record(uint32_t blades, uint8_t tilesZ = 1)
{
    // 160 bytes of header, then one block: 16 bytes of its own and four 8-byte points, as a 1 x 1
    // block has 2 x 2 corners. The total is 208 bytes.
    std::vector<uint8_t> r(160 + 16 + 4 * 8, 0);
    r[56] = 1;
    r[57] = tilesZ;
    r[59] = 4;
    Put(r, 60, 2.0f);
    Put(r, 64, 10.0f);
    Put(r, 72, int32_t(1));
    Put(r, 80, int32_t(2));
    Put(r, 92, blades);
    Put(r, 108, 10.0f);
    Put(r, 112, 10.0f);
    Put(r, 116, 1.0f);
    Put(r, 144, 100.0f);
    // 128 bytes come before the blades, which take 3 bytes each, so 10 blades make 158 bytes. The
    // variant table has one byte a blade.
    g_Types.assign(128 + 3 * blades, 0);
    for (uint32_t n = 0; n < blades; ++n) {
        g_Types[128 + 3 * n] = 85;       // a third along each edge
        g_Types[128 + 3 * n + 1] = 85;
        g_Types[128 + 3 * n + 2] = 255;
    }
    g_Variants.assign(blades, 1);
    // Points: (0,0) then +10 steps; type 0, colour 255, size 255.
    const uint8_t steps[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = &r[176 + 8 * i];
        p[0] = steps[i][0];
        p[1] = steps[i][1];
        p[3] = 0;
        p[4] = p[5] = p[6] = 255;
        p[7] = 255;
    }
    return r;
}

// Each refusal starts from a fresh copy of a record that reads well and changes one thing, so a
// failure points at a single check.
TEST(GrassRecord, ReadAndRefuse)
{
    std::vector<uint8_t> r = Record(10);
    SGrassRecordSDL rec;
    ASSERT_TRUE(GrassReadRecord(r.data(), uint32_t(r.size()), Resolve, &rec));
    EXPECT_EQ(rec.m_lBlades, 10u);
    EXPECT_EQ(rec.m_lBlockBytes, 48u);
    // Not drawn, a reference that does not resolve, more blades than the tables hold.
    std::vector<uint8_t> hidden = r;
    // Bit 23 of the word at offset 16 marks a record as not drawn.
    Put(hidden, 16, uint32_t(1u << 23));
    EXPECT_FALSE(GrassReadRecord(hidden.data(), uint32_t(hidden.size()), Resolve, &rec));
    std::vector<uint8_t> lost = r;
    Put(lost, 80, int32_t(-5));
    EXPECT_FALSE(GrassReadRecord(lost.data(), uint32_t(lost.size()), Resolve, &rec));
    std::vector<uint8_t> many = r;
    // 11 blades would need 128 + 33 = 161 type bytes and 11 variants, but the tables were built
    // for 10.
    Put(many, 92, uint32_t(11));
    EXPECT_FALSE(GrassReadRecord(many.data(), uint32_t(many.size()), Resolve, &rec));
    // One byte short of the 160-byte header.
    EXPECT_FALSE(GrassReadRecord(r.data(), 159, Resolve, &rec));
}

TEST(GrassRecord, PointsFadesAndAtlas)
{
    std::vector<uint8_t> r = Record(1);
    SGrassRecordSDL rec;
    ASSERT_TRUE(GrassReadRecord(r.data(), uint32_t(r.size()), Resolve, &rec));
    const float eye[3] = {0, 0, 0};
    // Room for the largest block, 8 x 8 tiles with 9 x 9 corners.
    SGrassVertexSDL pts[81];
    EXPECT_EQ(GrassDecodeBlock(rec, 0, 1, 1, eye, 100.0f, pts), 48u);
    // Row 0: (0,0), (10,0); row 1 starts from row 0's first point: (0,10), (10,10).
    const float expect[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(pts[i].m_afGround[0], expect[i][0]) << i;
        EXPECT_FLOAT_EQ(pts[i].m_afGround[1], expect[i][1]) << i;
        // A colour byte of 255 decodes to 128, the full strength of the console's scale.
        EXPECT_FLOAT_EQ(pts[i].m_afColour[0], 128.0f);
        EXPECT_EQ(pts[i].m_fFade, 64.0f);
    }
    // A block running past the record is refused; so is a block of more than 8 rows.
    EXPECT_EQ(GrassDecodeBlock(rec, 8, 1, 1, eye, 100.0f, pts), 0u);
    EXPECT_EQ(GrassDecodeBlock(rec, 0, 9, 1, eye, 100.0f, pts), 0u);
    // Fades: 64 at the distance, 0 from 400 beyond, halfway at 200.
    EXPECT_FLOAT_EQ(GrassFade(100.0f, 100.0f), 64.0f);
    EXPECT_FLOAT_EQ(GrassFade(500.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(GrassFade(300.0f, 100.0f), 32.0f);
    float atlas[8][2];
    // A count of 0 gives one range over the whole texture, while 4 gives quarters. Entries from 4
    // on hold the ranges in mirrored order, so entry 7 runs from 1 down to 0.75.
    GrassAtlasRanges(0, atlas);
    EXPECT_FLOAT_EQ(atlas[0][1], 1.0f);
    EXPECT_FLOAT_EQ(atlas[4][0], 1.0f);
    GrassAtlasRanges(4, atlas);
    EXPECT_FLOAT_EQ(atlas[7][0], 1.0f);
    EXPECT_FLOAT_EQ(atlas[7][1], 0.75f);
}

// Builds a draw list by hand from zeroed memory, so blades can be placed and batches sent with no
// GPU device. Tests must point the setup at a record they have read before placing blades.
class GrassBatches : public ::testing::Test {
public:
    void SetUp() override
    {
        m_pList = static_cast<SDrawListSDL*>(SDL_calloc(1, sizeof(SDrawListSDL)));
        // Space for 8,192 blades at 4 vertices and 6 indices each, more than the 2,049 blades sent
        // twice that the batch test needs.
        m_pList->m_lVertexCapacity = 4 * 8192;
        m_pList->m_lIndexCapacity = 6 * 8192;
        m_pList->m_pVertices = static_cast<SDrawVertexSDL*>(SDL_calloc(4 * 8192, sizeof(SDrawVertexSDL)));
        m_pList->m_pIndices = static_cast<uint32_t*>(SDL_calloc(6 * 8192, 4));
        m_pList->m_pCalls = static_cast<SDrawCallSDL*>(SDL_calloc(kDrawRecordMax, sizeof(SDrawCallSDL)));
        m_pList->m_pVertexUniforms = static_cast<SDrawUniformsSDL*>(SDL_calloc(4, sizeof(SDrawUniformsSDL)));
        m_pList->m_pFragmentUniforms = static_cast<SFragmentUniformsSDL*>(SDL_calloc(4, sizeof(SFragmentUniformsSDL)));
        m_pList->m_lUniformCount = 2;
        DrawStateOpaque(&m_aStates[0]);
        DrawStateOpaque(&m_aStates[1]);
        // The lack of depth writes is what lets a test tell the second pass from the first.
        m_aStates[1].depthWrite = 0;
        m_pBatch = static_cast<SGrassBatchSDL*>(SDL_calloc(1, sizeof(SGrassBatchSDL)));
        m_Passes = {m_pList, {&m_aStates[0], &m_aStates[1]}, {0, 1}, nullptr, 0, false};
        SDL_zero(m_Setup);
        // Screen x = x, y = -y, w = 1 + z / 100: a blade's screen position is its ground point.
        const float m[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0.01f, 1};
        std::memcpy(m_Setup.m_afToScreen, m, sizeof m);
        m_Setup.m_fHalfWidth = 1.0f;
        m_Setup.m_fHeightA = 10.0f;
        for (int k = 0; k < 3; ++k)
            m_Setup.m_afColourA[k] = m_Setup.m_afColourB[k] = 1.0f;
        GrassAtlasRanges(4, m_Setup.m_afAtlas);
    }
    // The arrays are reached through the list, so they are freed before it.
    void TearDown() override
    {
        SDL_free(m_pList->m_pVertices);
        SDL_free(m_pList->m_pIndices);
        SDL_free(m_pList->m_pCalls);
        SDL_free(m_pList->m_pVertexUniforms);
        SDL_free(m_pList->m_pFragmentUniforms);
        SDL_free(m_pList);
        SDL_free(m_pBatch);
    }
    // A corner at full size, colour and fade, with the remaining fields zero.
    SGrassVertexSDL Point(float x, float z)
    {
        SGrassVertexSDL v{};
        v.m_afGround[0] = x;
        v.m_afGround[1] = z;
        v.m_fSize = 1.0f;
        v.m_afColour[0] = v.m_afColour[1] = v.m_afColour[2] = 128.0f;
        v.m_fFade = 64.0f;
        return v;
    }

    SDrawListSDL* m_pList = nullptr;
    SDrawStateSDL m_aStates[2];
    SGrassBatchSDL* m_pBatch = nullptr;
    SGrassPassesSDL m_Passes;
    SGrassSetupSDL m_Setup;
};

TEST_F(GrassBatches, BladeStandsAtItsWeights)
{
    std::vector<uint8_t> r = Record(1);
    SGrassRecordSDL rec;
    ASSERT_TRUE(GrassReadRecord(r.data(), uint32_t(r.size()), Resolve, &rec));
    m_Setup.m_pRecord = &rec;
    // The random state is kept as the bits of a float from 1 up to 2. Its top nine bits must stay
    // as they are, which is checked after the call.
    uint32_t random = 0x3F800000u | 0x1234;
    GrassTriangle(m_Passes, m_pBatch, m_Setup, Point(0, 0), Point(30, 0), Point(0, 30), 0, 1, &random);
    ASSERT_EQ(m_pBatch->m_lBlades, 1u);
    // Weights 85/255 on a and b: base = (30/3, 0) on the ground, w = 1 + 0.01 * z.
    const SDrawVertexSDL* v = m_pBatch->m_aVertices;
    // The third weight is what the other two leave, also a third here, so the blade stands at x =
    // 10, z = 10 with w = 1.1. Vertices 0 and 1 are the top and 2 and 3 the base, at x = 9 and 11.
    const float wc = 1.0f - 2.0f * 85.0f / 255.0f;
    const float x = 85.0f / 255.0f * 30.0f;
    const float z = wc * 30.0f;
    EXPECT_NEAR(v[2].x, x - 1.0f, 1e-4);
    EXPECT_NEAR(v[3].x, x + 1.0f, 1e-4);
    EXPECT_NEAR(v[0].y, -10.0f, 1e-4);     // height term 10 above the base
    EXPECT_NEAR(v[0].w, 1.0f + 0.01f * z, 1e-5);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);        // variant 1
    EXPECT_FLOAT_EQ(v[0].v, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[3].v, 127.0f / 128.0f);
    EXPECT_EQ(v[0].a, 64);
    EXPECT_EQ(random & 0xFF800000u, 0x3F800000u);
    // A variant byte of 9 uses range 0; a blade behind the eye is skipped.
    g_Variants[0] = 9;
    GrassTriangle(m_Passes, m_pBatch, m_Setup, Point(0, 0), Point(30, 0), Point(0, 30), 0, 1, &random);
    // The second blade's vertices start at 4, as the batch has not been flushed.
    EXPECT_FLOAT_EQ(m_pBatch->m_aVertices[4].u, 0.0f);
    // At z = -500 the w is 1 - 5 = -4, so the count stays at 2.
    GrassTriangle(m_Passes, m_pBatch, m_Setup, Point(0, -500), Point(0, -500), Point(0, -500), 0, 1, &random);
    EXPECT_EQ(m_pBatch->m_lBlades, 2u);
}

// 2,049 blades are one more than a batch holds: placement sends 2,048 itself and the caller must
// flush the last one.
TEST_F(GrassBatches, BatchesOf2048AndPasses)
{
    std::vector<uint8_t> r = Record(2049);
    SGrassRecordSDL rec;
    ASSERT_TRUE(GrassReadRecord(r.data(), uint32_t(r.size()), Resolve, &rec));
    m_Setup.m_pRecord = &rec;
    // Two batches in two passes make four draws; with the PC data flag there is one pass and so
    // two.
    struct SCase { bool pc; uint32_t draws; } cases[] = {{false, 4}, {true, 2}};
    for (const SCase& c : cases) {
        DrawListReset(m_pList);
        // Set again after the reset, because the passes refer to uniform blocks 0 and 1, which
        // were never added through the list.
        m_pList->m_lUniformCount = 2;
        // This counts draws sent, not calls to GrassFlush, and is set back by hand between cases.
        m_pBatch->m_lFlushes = 0;
        m_Passes.m_bPcData = c.pc;
        uint32_t random = 0x3F800001u;
        GrassTriangle(m_Passes, m_pBatch, m_Setup, Point(0, 0), Point(30, 0), Point(0, 30), 0, 2049, &random);
        EXPECT_EQ(m_pBatch->m_lBlades, 1u);   // one flush during placement
        GrassFlush(m_Passes, m_pBatch);
        EXPECT_EQ(m_pBatch->m_lFlushes, c.draws) << c.pc;
        EXPECT_EQ(m_pList->m_lCallCount, c.draws) << c.pc;
        EXPECT_EQ(m_pList->m_lIndexCount, (c.pc ? 1u : 2u) * 6u * 2049u);
        // The fifth index of the first batch's last blade, which names that blade's last vertex,
        // 8,191.
        EXPECT_EQ(m_pList->m_pIndices[6 * 2047 + 4], 4u * 2047 + 3);
        EXPECT_EQ(m_pList->m_pCalls[0].m_State.depthWrite, m_aStates[0].depthWrite);
        // Both passes of a batch are sent before the next batch, so call 1 is already the second
        // pass.
        if (!c.pc)
            EXPECT_EQ(m_pList->m_pCalls[1].m_State.depthWrite, 0);
    }
    // Nothing queued: nothing sent.
    const uint32_t calls = m_pList->m_lCallCount;
    GrassFlush(m_Passes, m_pBatch);
    EXPECT_EQ(m_pList->m_lCallCount, calls);
}

}  // namespace grassblades_test
