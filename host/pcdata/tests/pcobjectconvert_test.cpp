// Object conversion edge cases: batches, quantisation scales, colour streams, frame tables, skin
// blocks; water and static-shadow objects; decal prims, lights and kind-2 records.
#include "host/pcdata/pcobjectconvert.h"

#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimrecords.h"
#include "host/pcdata/pcprimsreport.h"
#include "host/pcdata/pcproperties.h"
#include "host/pcdata/primbuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvntest {
namespace {

// Copies the bytes instead of casting the pointer, because fields are read at arbitrary byte
// offsets in a block and a cast would break the alignment and aliasing rules. W16 and F work the
// same way. The value comes out in the host's byte order.
uint32_t W32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t W16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

float F(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// A PC object built in place: vertices (frame after frame) and triangles in list order.
struct SObj {
    SObject o = {};
    explicit SObj(uint8_t type = 0, uint32_t frames = 1)
    {
        o.m_uType = type;
        o.m_lFrames = frames;
        o.m_lFrameStep = 1;
        // Type 3 is the skinned layout and takes 52 bytes a vertex where the other types take 36.
        // SShadow later overrides this with 16.
        o.m_lStride = type == 3 ? 52 : 36;
        // 0xFFFF stands for no material. Tests that pass a material table set this to 0 so that
        // the object uses records[0].
        o.m_uMaterial = 0xFFFF;
    }
    ~SObj() { PcFreeObject(&o); }
    // Appends one vertex to the current end of the list. The converted colour is set to 128 while
    // the raw colour gets 10, 20, 30, so a test can tell from the output which of the two was
    // written. The defaults give full weight 255 to a single bone.
    void V(float x, float y, float z, float u = 0, float v = 0, uint8_t weights = 1)
    {
        SVertex vertex = {};
        vertex.m_vPosition[0] = x;
        vertex.m_vPosition[1] = y;
        vertex.m_vPosition[2] = z;
        vertex.m_vTexture[0] = u;
        vertex.m_vTexture[1] = v;
        std::memset(vertex.m_aColor, 128, 4);
        vertex.m_aRawColor[0] = 10;
        vertex.m_aRawColor[1] = 20;
        vertex.m_aRawColor[2] = 30;
        vertex.m_uWeightCount = weights;
        vertex.m_aWeights[0] = 255;
        vertex.m_aBones[0] = 1;
        o.m_Vertices.Push(vertex);
        // The list holds all frames one after another, so the count per frame is the total divided
        // by the frames. It is exact once the last frame is complete: nine vertices over three
        // frames give 3.
        o.m_lVertexCount = o.m_Vertices.m_lCount / o.m_lFrames;
    }
    // Takes absolute indices into the vertex list. For an object with several frames, the indices
    // of frame 0 are enough.
    void T(uint32_t a, uint32_t b, uint32_t c)
    {
        o.m_Triangles.Push(a);
        o.m_Triangles.Push(b);
        o.m_Triangles.Push(c);
    }
    // A zigzag strip of n vertices along x.
    void Zigzag(uint32_t n, float dx = 1.0f, float x0 = 0)
    {
        // Indices start from the vertices already present, so a second call appends another strip
        // instead of reusing the first one's vertices.
        const uint32_t base = o.m_Vertices.m_lCount;
        for (uint32_t i = 0; i < n; ++i)
            V(x0 + float(i / 2) * dx, 0, float(i % 2), 0, 0);
        // Written as k + 2 < n because n - 2 would wrap for an unsigned n below 2; such a strip
        // simply gets no triangles.
        for (uint32_t k = 0; k + 2 < n; ++k) {
            // Odd triangles swap their order so that all of them face the same way. With n = 5 the
            // list is (0,2,1), (2,3,1), (2,4,3), and neighbours share an edge, which lets the
            // converter rebuild one strip of n vertices.
            if (k % 2 == 0)
                T(base + k, base + k + 2, base + k + 1);
            else
                T(base + k + 1, base + k + 2, base + k);
        }
    }
    // n separate triangles.
    void Separate(uint32_t n)
    {
        for (uint32_t t = 0; t < n; ++t) {
            const uint32_t base = o.m_Vertices.m_lCount;
            V(float(t) * 3, 0, 0);
            V(float(t) * 3 + 1, 0, 0);
            V(float(t) * 3, 0, 1);
            T(base, base + 2, base + 1);
        }
    }
};

struct SConvert {
    SBuilder b;
    TArray<SSubPrim> staging;
    SPcPrimsReport report = {};
    // The builder starts without a PC member beneath it, so the blocks that the tests read back
    // come from the conversion itself.
    SConvert() { b.Init(nullptr); }
    ~SConvert()
    {
        b.Free();
        staging.Free();
    }
    // Converts one object into the staging list. Output is then read in two steps: Rec gives the
    // fixed record, and the handles stored in that record lead through Block to the
    // variable-length data.
    bool Run(const SObject& o, const SPcMaterials* materials = nullptr)
    {
        return ConvertObject(&b, materials, o, 0, &staging, 0, &report);
    }
    const uint8_t* Rec(uint32_t i) { return staging[i].m_aRecord; }
    const uint8_t* Block(uint32_t h, uint32_t* n = nullptr) { return b.Block(h, n); }
    // Word 60 of a record is the handle of its descriptor block, with one descriptor for each
    // batch. The size is 28 bytes, or 36 for skinned objects, so callers must pass 36 there or
    // every k above 0 would land at the wrong offset.
    const uint8_t* Desc(uint32_t record, uint32_t k, uint32_t size = 28)
    {
        return Block(W32(Rec(record) + 60)) + size * k;
    }
};

TEST(PcObjectConvert, BatchesAndRecords)
{
    // A strip of 130 vertices: segments of 62, 62 and 10 starting at vertices 0, 60 and 120.
    {
        SObj s;
        s.Zigzag(130, 1.0f);
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        ASSERT_EQ(c.staging.m_lCount, 1u);
        EXPECT_EQ(c.Rec(0)[67], 3);
        // Neighbouring segments repeat two vertices, since a strip needs two before it can draw
        // its next triangle. A full segment thus advances by 60, and the total is 62 + 62 + 10 =
        // 134 = 130 + 2 * 2, the number checked at offset 30.
        const uint32_t counts[3] = {62, 62, 10}, starts[3] = {0, 60, 120};
        const uint8_t* stream = c.Block(W32(c.Rec(0) + 32));
        for (uint32_t k = 0; k < 3; ++k) {
            const uint8_t* d = c.Desc(0, k);
            EXPECT_EQ(d[3], counts[k]);
            EXPECT_EQ(d[2], 1);
            // The packet's first element is the segment's first vertex (x = start / 2).
            EXPECT_EQ(int32_t(W32(stream)), int32_t(starts[k] / 2 * 64)) << k;
            // Byte 0 of the descriptor is the packet's size in units of 16 bytes, and the packets
            // lie back to back. Segment 1 starts at vertex 60, where x = 30, so its first word is
            // 30 * 64 = 1920.
            stream += 16 * d[0];
        }
        EXPECT_EQ(W16(c.Rec(0) + 28), 3);
        EXPECT_EQ(W16(c.Rec(0) + 30), 134);
    }
    // Sixteen strips of three fill a batch of 48 vertices; a seventeenth opens another.
    {
        SObj s;
        s.Separate(17);
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        EXPECT_EQ(c.Rec(0)[67], 2);
        EXPECT_EQ(c.Desc(0, 0)[2], 16);
        EXPECT_EQ(c.Desc(0, 0)[3], 48);
        EXPECT_EQ(c.Desc(0, 1)[2], 1);
        EXPECT_EQ(c.report.m_lStripTriangles, 17u);
    }
    // 200 batches: two records of 127 and 73 sub-prims sharing the plane block.
    {
        SObj s;
        s.Separate(200 * 16);
        SPcMaterials materials = {};
        // Owns the records that the table points at, so it has to outlive the Run call.
        std::vector<SPcMaterial> records(kPcMaterialRecords);
        materials.slots = kPcMaterialRecords;
        materials.records = records.data();
        records[0].present = 1;
        records[0].kind = 1;
        std::strcpy(records[0].name, "RoomInsideBound");
        s.o.m_uMaterial = 0;
        SConvert c;
        ASSERT_TRUE(c.Run(s.o, &materials));
        ASSERT_EQ(c.staging.m_lCount, 2u);
        EXPECT_EQ(c.Rec(0)[67], 127);
        EXPECT_EQ(c.Rec(1)[67], 73);
        const uint32_t planes = W32(c.Rec(0) + 44);
        ASSERT_NE(planes, 0u);
        EXPECT_EQ(W32(c.Rec(1) + 44), planes);
        // Both records store the same handle, and the user count must say so. A count of 1 would
        // mean that the second reference went unrecorded.
        EXPECT_EQ(c.b.m_Entries[planes].m_lUsers, 2u);
        EXPECT_EQ(c.report.m_lInsideBoundPlanes, 1u);
        // Every triangle lies in y = 0: two planes facing up and down at most.
        EXPECT_LE(W32(c.Block(planes)), 2u);
    }
}

TEST(PcObjectConvert, Scales)
{
    struct {
        float big, step;
        float scale;
    } const cases[] = {
        {1000, 10, 1.0f / 64},
        {16777216.0f, 1, 1.0f / 32},
    };
    for (const auto& k : cases) {
        SObj s;
        s.V(k.big, 0, 0);
        s.V(k.big - k.step, 0, 0);
        s.V(k.big, 0, 1);
        s.T(0, 2, 1);
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        // Exact comparison is fine here because the scales are powers of two, which a float holds
        // without rounding.
        EXPECT_EQ(F(c.Desc(0, 0) + 8), k.scale) << k.big;
    }
    // Texture coordinates of 0 .. 1 in small steps: shift 10; a step of 40 forces shift 9.
    for (float step : {0.02f, 40.0f}) {
        // In fixed point a step of 40 is 40 * 1024 = 40960 at shift 10, beyond the signed 16-bit
        // limit of 32767, but 40 * 512 = 20480 at shift 9, which is within it.
        SObj s;
        s.V(0, 0, 0, 0, 0);
        s.V(1, 0, 0, 0.02f, 0.01f);
        s.V(0, 0, 1, step, 0.5f);
        s.T(0, 2, 1);
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        EXPECT_EQ(F(c.Rec(0) + 68), step > 1 ? 1.0f / 512 : 1.0f / 1024) << step;
    }
}

TEST(PcObjectConvert, ColoursFramesAndSkin)
{
    // Untextured, no dot3, no extension, bit 23 clear: raw colours even when all are 128.
    {
        SObj s;
        s.Separate(1);
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        const uint32_t colours = W32(c.Rec(0) + 36);
        ASSERT_NE(colours, 0u);
        const uint8_t* p = c.Block(colours);
        EXPECT_EQ(p[0], 10);
        EXPECT_EQ(p[1], 20);
        EXPECT_EQ(p[2], 30);
        // V sets just three raw colour bytes, so this 128 is not one of them.
        EXPECT_EQ(p[3], 128);
        EXPECT_EQ(c.report.m_lColorStreams, 1u);
    }
    // Mode bit 23: no texture packets and no colours.
    {
        SObj s;
        s.Separate(1);
        s.o.m_lMode = 1u << 23;
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        EXPECT_EQ(W32(c.Rec(0) + 36), 0u);
        EXPECT_EQ(W32(c.Rec(0) + 56), 0u);
    }
    // Three frames: a 48-byte frame table, two more position blocks, frame 0 = stream 1.
    {
        // All three frames are pushed before the single triangle. Only y differs between frames,
        // which makes a frame's position block recognisable by its y value.
        SObj s(1, 3);
        for (int f = 0; f < 3; ++f) {
            s.V(0, float(f), 0);
            s.V(1, float(f), 0);
            s.V(0, float(f), 1);
        }
        s.T(0, 2, 1);
        s.o.m_lFirstFrame = 4;
        s.o.m_lFrameStep = 2;
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        uint32_t length = 0;
        const uint8_t* table = c.Block(W32(c.Rec(0) + 40), &length);
        ASSERT_NE(table, nullptr);
        // Eight bytes of header and three entries of 12 bytes make 44, and the block is 48 long.
        // The entries start at offsets 8, 20 and 32, each opening with the handle of that frame's
        // positions.
        EXPECT_EQ(length, 48u);
        EXPECT_EQ(W16(table), 3);
        EXPECT_EQ(W16(table + 2), 4);
        // The last frame number: first frame 4 plus two steps of 2.
        EXPECT_EQ(W16(table + 4), 8);
        EXPECT_EQ(W16(table + 6), 2);
        const uint32_t stream1 = W32(c.Rec(0) + 32);
        EXPECT_EQ(W32(table + 8), stream1);
        EXPECT_NE(W32(table + 20), stream1);
        EXPECT_NE(W32(table + 32), W32(table + 20));
        // One user is the record's own word 32 and the other is the table's entry for frame 0, so
        // the base positions are shared rather than stored twice.
        EXPECT_EQ(c.b.m_Entries[stream1].m_lUsers, 2u);
        // Frame 2's positions: y = 2 at scale 1/64.
        const uint8_t* frame2 = c.Block(W32(table + 32));
        EXPECT_EQ(int32_t(W32(frame2 + 4)), 128);
        EXPECT_EQ(c.report.m_lMorphFrames, 3u);
    }
    // A skinned batch of 10 one-weight vertices: the 32-byte skin block at offset 0.
    {
        SObj s(3);
        s.Zigzag(10);
        s.o.m_Palette.Push(4);
        s.o.m_Palette.Push(0);
        SConvert c;
        ASSERT_TRUE(c.Run(s.o));
        const uint8_t* r = c.Rec(0);
        EXPECT_EQ(W16(r + 2), 1);
        EXPECT_EQ(r[1], 7);
        EXPECT_EQ(c.staging[0].m_lLength, 144u);
        // Skinned descriptors carry two extra words after the usual 28 bytes: the offset and the
        // length of the batch's part of the skin block.
        const uint8_t* d = c.Desc(0, 0, 36);
        EXPECT_EQ(W32(d + 28), 0u);
        EXPECT_EQ(W32(d + 32), 32u);
        uint32_t length = 0;
        const uint8_t* skin = c.Block(W32(r + 104), &length);
        ASSERT_EQ(length, 32u);
        // The first byte is the vertex count less one, 9 for ten vertices. Ten two-byte entries
        // follow from offset 4 and end at 24, where the eight bytes of weights begin, which gives
        // the length of 32.
        const uint8_t head[4] = {9, 0, 0, 0};
        EXPECT_EQ(std::memcmp(skin, head, 4), 0);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(skin[4 + 2 * k], 2 * k);
            EXPECT_EQ(skin[5 + 2 * k], 4);
        }
        const uint8_t tail[8] = {255, 0, 0, 0, 255, 0, 0, 0};
        EXPECT_EQ(std::memcmp(skin + 24, tail, 8), 0);
        EXPECT_EQ(W16(r + 74), 1);
        EXPECT_NE(W32(r + 108), 0u);
    }
}

// A kind-11 block that passes the water test.
std::vector<uint8_t> WaterBlock()
{
    std::vector<uint8_t> b(176);
    b[2] = 11;
    b[14] = 9;
    // Grid size at 40 and 44. The five floats from 48 on are the two side lengths, 10 and 5, then
    // the position 1, 2, 3.
    const uint32_t grid[2] = {4, 2};
    std::memcpy(&b[40], grid, 8);
    const float dims[5] = {10, 5, 1, 2, 3};
    std::memcpy(&b[48], dims, 20);
    // These offsets are 20 bytes apart, the diagonal of a 4 by 4 float matrix starting at 84. With
    // the rest zero it is the identity.
    for (int at : {84, 104, 124, 144}) {
        const float one = 1;
        std::memcpy(&b[at], &one, 4);
    }
    return b;
}

TEST(PcObjectConvert, WaterSurfaces)
{
    struct {
        int at;
        uint32_t value;
    } const refused[] = {{48, 0}, {40, 256}, {104, 0}, {28, 1u << 23}};
    EXPECT_TRUE(PcWaterBlockValid(WaterBlock().data(), 176));
    EXPECT_FALSE(PcWaterBlockValid(WaterBlock().data(), 175));
    for (const auto& k : refused) {
        // A fresh block for each case, so that a refusal can only come from the one field changed.
        std::vector<uint8_t> b = WaterBlock();
        std::memcpy(&b[size_t(k.at)], &k.value, 4);
        EXPECT_FALSE(PcWaterBlockValid(b.data(), 176)) << k.at;
    }
    // Without a material: flags 0x0C, white colours, header word C 0xFFFF.
    std::vector<uint8_t> b = WaterBlock();
    SObject o = {};
    o.m_pBlock = b.data();
    o.m_lBlockLength = 176;
    o.m_bWater = 1;
    SConvert c;
    ASSERT_TRUE(c.Run(o));
    const uint8_t* r = c.Rec(0);
    EXPECT_EQ(W16(r + 2), 11);
    EXPECT_EQ(W16(r + 4), 0xFFFF);
    EXPECT_EQ(r[12], 9);
    // Position 1 plus side length 10 gives the upper x bound; the lower y bound is the position's
    // own 2.
    EXPECT_EQ(c.staging[0].m_vMax[0], 11.0f);
    EXPECT_EQ(c.staging[0].m_vMin[1], 2.0f);
    const uint8_t* w = c.Block(W32(r + 24));
    EXPECT_EQ(W32(w + 200), 0x0Cu);
    EXPECT_EQ(W32(w + 84), 3u);
    const uint8_t white[8] = {255, 255, 255, 127, 255, 255, 255, 127};
    EXPECT_EQ(std::memcmp(w + 188, white, 8), 0);
    EXPECT_EQ(std::memcmp(w + 196, "PCWS", 4), 0);
}

struct SShadow {
    SObj s;
    SShadow()
    {
        s.o.m_b16ByteVertices = 1;
        s.o.m_lStride = 16;
    }
    // Gives the object one shadow byte per vertex. Call it after the last vertex is added, since
    // the size is taken from the count at that moment.
    void Bytes()
    {
        s.o.m_ShadowBytes.Resize(s.o.m_lVertexCount);
    }
};

// The strip bytes of each chunk of a shadow packet block.
std::vector<std::vector<uint8_t>> ShadowStrips(const uint8_t* p, uint32_t length, float* scale)
{
    std::vector<std::vector<uint8_t>> chunks;
    for (uint32_t at = 0; at + 4 <= length;) {
        const uint32_t word = W32(p + at);
        at += 4;
        const uint32_t top = word >> 24;
        if (top == 0x30) {
            at += 16;
        } else if (top == 0x64) {
            chunks.emplace_back(W32(p + at), 0);
            *scale = F(p + at + 4);
            at += 8;
        } else if (top == 0x6E) {
            // Copies just the announced number of bytes and leaves out the padding to a multiple
            // of four. The 102 bytes of the first shadow test, for example, occupy 104 in the
            // packet.
            std::memcpy(chunks.back().data(), p + at, chunks.back().size());
            at += 4 * ((word >> 16) & 255);
        } else if (top >= 0x60) {
            const uint32_t n = (word >> 16) & 255, v = (word >> 24) & 3, c = (word >> 26) & 3;
            // Element size times components times count, rounded up to whole words. For code 0x69
            // with three elements this is 2 * 3 * 3 = 18 bytes, so the walk moves on by 20.
            at += ((4u >> v) * (c + 1) * n + 3) & ~3u;
        }
    }
    return chunks;
}

TEST(PcObjectConvert, ShadowMeshes)
{
    // A strip of 100 vertices: pieces of 64 and 38 starting at 0 and 62.
    {
        SShadow sh;
        sh.s.Zigzag(100, 0.01f);
        sh.Bytes();
        SConvert c;
        ASSERT_TRUE(c.Run(sh.s.o));
        const uint8_t* r = c.Rec(0);
        EXPECT_EQ(W16(r + 2), 10);
        EXPECT_EQ(std::memcmp(r + 96, "PCSS", 4), 0);
        // Triangles, not strip vertices: a strip of 100 draws 100 - 2 = 98, and splitting it in
        // two does not change that.
        EXPECT_EQ(W32(r + 56), 98u);
        float scale = 0;
        const auto chunks = ShadowStrips(c.Block(W32(r + 92)), W32(r + 88), &scale);
        ASSERT_EQ(chunks.size(), 1u);
        const auto& bytes = chunks[0];
        ASSERT_EQ(bytes.size(), 64u + 38u);
        // The low seven bits are the vertex index and bit 7 marks a vertex that completes no
        // triangle. The first two bytes of each piece carry it, and from the third on, as byte 66
        // shows, it is clear.
        EXPECT_EQ(bytes[0], 0x80);
        EXPECT_EQ(bytes[1], 0x81);
        EXPECT_EQ(bytes[64] & 0x7f, 62);   // the second piece starts at strip vertex 62
        EXPECT_EQ(bytes[65] & 0x80, 0x80);
        EXPECT_EQ(bytes[66] & 0x80, 0);
    }
    // A chunk with an odd strip-byte count gets a copy of its last byte with bit 7 set.
    {
        SShadow sh;
        sh.s.Zigzag(101, 0.01f);
        // Starting at x = 10 keeps this strip clear of the first, which ends at x = 0.5, so the
        // two share no position and stay separate strips.
        sh.s.Zigzag(5, 0.01f, 10);
        sh.Bytes();
        SConvert c;
        ASSERT_TRUE(c.Run(sh.s.o));
        float scale = 0;
        const auto chunks = ShadowStrips(c.Block(W32(c.Rec(0) + 92)), W32(c.Rec(0) + 88), &scale);
        ASSERT_EQ(chunks.size(), 1u);
        const auto& bytes = chunks[0];
        // 64 + 39 bytes, then the copy of byte 102, then the 5-vertex strip.
        ASSERT_EQ(bytes.size(), 64u + 39u + 1u + 5u);
        EXPECT_EQ(bytes[103], bytes[102] | 0x80);
    }
    // The unit cube: q = (0.5 * 64 + 2) / 32767 and S = 2^-15.
    {
        // The four points form a sloping quad; it is their bounds that make the unit cube, with a
        // half extent of 0.5 on each axis.
        SShadow sh;
        sh.s.V(0, 0, 0);
        sh.s.V(1, 0, 0);
        sh.s.V(0, 1, 1);
        sh.s.V(1, 1, 1);
        sh.s.T(0, 2, 1);
        sh.s.T(1, 2, 3);
        sh.Bytes();
        SConvert c;
        ASSERT_TRUE(c.Run(sh.s.o));
        float scale = 0;
        ShadowStrips(c.Block(W32(c.Rec(0) + 92)), W32(c.Rec(0) + 88), &scale);
        EXPECT_EQ(scale, std::ldexp(1.0f, -15));
    }
    // Shadow colours: red 255 gives 128 for additive materials and 12 otherwise.
    for (uint8_t blend : {3, 1}) {
        SShadow sh;
        sh.s.Separate(1);
        sh.Bytes();
        // Red sits in bits 16 to 23, below the alpha byte.
        sh.s.o.m_lShadowColor = 0xFFFF0000u;
        sh.s.o.m_uMaterial = 0;
        SPcMaterials materials = {};
        std::vector<SPcMaterial> records(kPcMaterialRecords);
        materials.slots = kPcMaterialRecords;
        materials.records = records.data();
        records[0].present = 1;
        records[0].blendMode = blend;
        SConvert c;
        ASSERT_TRUE(c.Run(sh.s.o, &materials));
        const uint8_t* r = c.Rec(0);
        EXPECT_EQ(W32(r + 20), blend == 3 ? 128u : 12u);
        EXPECT_EQ(r[60], blend == 3 ? 0 : 1);
        EXPECT_EQ(W32(r + 104), blend == 3 ? 1u : 2u);
        EXPECT_EQ(W32(r + 16), 0xC000u);
    }
}

// A builder over a PC member of `count` empty handles.
struct SEmptyMember {
    std::vector<uint8_t> data;
    SPcBuffer pc;
    SBuilder b;
    // Lays out the smallest member that opens: a 32-byte header holding its own size and the entry
    // count, then a zeroed 16-byte entry per handle. The builder refers to pc, which was opened
    // over data, so all three live together in this struct.
    explicit SEmptyMember(uint32_t count) : data(32 + 16 * count)
    {
        const uint32_t head[2] = {32, count};
        std::memcpy(data.data(), head, 8);
        SPcPrimsReport report = {};
        // EXPECT is used because the fatal ASSERT macros of GoogleTest cannot be used in a
        // constructor.
        EXPECT_TRUE(pc.Open(data.data(), uint32_t(data.size()), &report)) << report.m_szMessage;
        b.Init(&pc);
    }
    ~SEmptyMember() { b.Free(); }
};

TEST(PcPrimRecords, DecalPrims)
{
    SEmptyMember m(100);
    SPcDecalSystems systems = {};
    systems.lCount = 2;
    systems.aSystems[0].lDecals = 2;
    systems.aSystems[1].lDecals = 1;
    // The first decal of a system is the sum of the counts before it, here 2, and lTotal is the
    // sum over all systems.
    systems.aSystems[1].lFirstDecal = 2;
    systems.lTotal = 3;
    ASSERT_TRUE(PcAddDecalPrims(&m.b, systems, 100));
    // A decal takes seven handles in a row, with its record in the last: 100 + 7 * i + 6 gives
    // 106, 113 and 120. The base of 100 equals the member's handle count.
    for (uint32_t h : {106u, 113u, 120u}) {
        const uint8_t* r = m.b.Block(h, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r[0], 1);
        EXPECT_EQ(W16(r + 4), 1);
        EXPECT_EQ(r[67], 2);
        EXPECT_EQ(F(r + 68), 1.0f / 512);
    }
    EXPECT_EQ(m.b.Block(106, nullptr)[13], 12);
    EXPECT_EQ(m.b.Block(113, nullptr)[13], 13);
    EXPECT_EQ(m.b.Block(120, nullptr)[13], 12);   // the second system's first decal
    // The first position element and the forty-eighth.
    const uint8_t* positions = m.b.Block(W32(m.b.Block(106, nullptr) + 32), nullptr);
    const int32_t first[4] = {0, 32767, 1016, 0};
    EXPECT_EQ(std::memcmp(positions, first, 16), 0);
    int32_t e[4];
    std::memcpy(e, positions, 16);
    // The first element is stored as four 32-bit values and later ones as 16-bit differences from
    // their predecessor, so the 48th is reached by adding up 47 of them. The cast to int16_t
    // matters: y falls from 32767 to 0, and negative differences would otherwise read as large
    // positive ones.
    for (int i = 1; i < 48; ++i) {
        for (int k = 0; k < 4; ++k)
            e[k] += int16_t(W16(positions + 32 + 8 * i + 2 * k));
    }
    EXPECT_EQ(e[0], 32767);
    EXPECT_EQ(e[1], 0);
    EXPECT_EQ(e[2], 524);
    // A system of 300 decals: header byte E runs 12 .. 255, the last 45 all 255.
    SEmptyMember big(10);
    SPcDecalSystems many = {};
    many.lCount = 1;
    many.aSystems[0].lDecals = 300;
    many.lTotal = 300;
    ASSERT_TRUE(PcAddDecalPrims(&big.b, many, 10));
    EXPECT_EQ(big.b.Block(10 + 6, nullptr)[13], 12);
    // The byte is 12 plus the decal's index within its system, held at 255. Index 242 gives 254
    // and 243 gives 255; without the limit, index 244 would wrap to 0.
    EXPECT_EQ(big.b.Block(10 + 7 * 243 + 6, nullptr)[13], 255);
    EXPECT_EQ(big.b.Block(10 + 7 * 254 + 6, nullptr)[13], 255);
    EXPECT_EQ(big.b.Block(10 + 7 * 299 + 6, nullptr)[13], 255);
    EXPECT_EQ(big.b.Block(10 + 7 * 242 + 6, nullptr)[13], 254);
}

TEST(PcPrimRecords, LightsAndKind2)
{
    struct {
        uint32_t length;
        uint8_t byte1, type;
        uint32_t word12;
        bool converted;
        uint32_t block;
    } const cases[] = {
        {56, 0, 1, 0, false, 56}, {64, 1, 0, 0, false, 64}, {80, 0, 2, 0, true, 96},
        {48, 0, 1, 0, true, 64},  {64, 0, 0, 0, true, 80},  {48, 0, 5, 0, false, 48},
    };
    for (const auto& k : cases) {
        std::vector<uint8_t> block(k.length);
        block[1] = k.byte1;
        block[2] = 12;
        block[12] = k.type;
        const float equal[2] = {5, 5};   // near = far: no division by zero
        std::memcpy(&block[32], equal, 8);
        SBuilder b;
        b.Init(nullptr);
        // Add makes a real entry with an owned buffer, which is then swapped for the test's own
        // block. The owned buffer is freed and its pointer cleared, so that the entry reads as
        // borrowed data.
        const uint32_t h = b.Add(nullptr, 16);
        SBuilderEntry& e = b.m_Entries[h];
        std::free(e.m_pOwned);
        e.m_pOwned = nullptr;
        e.m_pBorrowed = block.data();
        e.m_lLength = k.length;
        e.m_lUsers = 3;
        EXPECT_EQ(PcConvertLight(&b, h), k.converted) << k.length << " " << int(k.type);
        uint32_t length = 0;
        const uint8_t* out = b.Block(h, &length);
        EXPECT_EQ(length, k.block);
        if (k.converted) {
            // The conversion replaces the data behind the same handle, so the three references to
            // it must still be counted afterwards.
            EXPECT_EQ(b.m_Entries[h].m_lUsers, 3u);
            if (k.type == 2) {
                const uint8_t zeros[8] = {};
                EXPECT_EQ(std::memcmp(out + 88, zeros, 8), 0);
            }
            if (k.type != 1) {
                EXPECT_EQ(F(out + 68), 0.0f);
                EXPECT_EQ(F(out + 72), 0.0f);
            }
        }
        // Freed inside the loop body, while the borrowed block is still alive.
        b.Free();
    }
    // The two ends of the accepted range 1 to 7 and the values just outside it. A converted record
    // has its first byte set to 0x81, and a refused one keeps its 0.
    for (uint32_t word : {0u, 8u, 1u, 7u}) {
        std::vector<uint8_t> block(32);
        block[2] = 2;
        std::memcpy(&block[12], &word, 4);
        SBuilder b;
        b.Init(nullptr);
        const uint32_t h = b.Add(nullptr, 16);
        SBuilderEntry& e = b.m_Entries[h];
        std::free(e.m_pOwned);
        e.m_pOwned = nullptr;
        e.m_pBorrowed = block.data();
        e.m_lLength = 32;
        e.m_lUsers = 1;
        const bool converted = word >= 1 && word <= 7;
        EXPECT_EQ(PcConvertKind2(&b, h), converted) << word;
        EXPECT_EQ(b.Block(h, nullptr)[0], converted ? 0x81 : 0);
        b.Free();
    }
}

}  // namespace
}  // namespace kvntest
