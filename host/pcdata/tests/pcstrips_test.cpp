// Triangle strips: the worked cases, and random meshes taken through the strip maker, packets,
// the prim builder, the prim store and the prim decoder back to the same triangles.
#include "host/pcdata/pcstrips.h"

#include "engine/render/tests/primtestsupport.h"
#include "host/gpu/primdecode.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/primbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace kvntest {
namespace {

using Triangle = std::array<uint32_t, 3>;

// Copying into a vector lets the array be compared and printed by gtest, and keeps the values
// after the source has been freed.
std::vector<uint32_t> Vec(const TArray<uint32_t>& a)
{
    return std::vector<uint32_t>(a.m_pData, a.m_pData + a.m_lCount);
}

// The strips lie end to end in indices, and lengths says how many indices belong to each. Strip i
// starts at the sum of the lengths before it.
struct SStripsOf {
    std::vector<uint32_t> indices, lengths;
};

// A refusal by either call is recorded as a test failure but does not stop the caller, which still
// gets whatever the arrays hold.
SStripsOf Strip(const std::vector<uint32_t>& list, bool sort = false)
{
    SStrips s;
    EXPECT_TRUE(MakeStrips(list.data(), uint32_t(list.size()), &s));
    if (sort)
        EXPECT_TRUE(SortStrips(&s));
    // Both arrays must be copied out before Free releases them.
    SStripsOf r = {Vec(s.m_Indices), Vec(s.m_Lengths)};
    s.Free();
    return r;
}

TEST(PcStrips, WorkedCases)
{
    // No index at all, and a list too short for one triangle, both succeed and give no strips.
    EXPECT_TRUE(Strip({}).lengths.empty());
    EXPECT_TRUE(Strip({0, 1}).lengths.empty());
    // The list triangle (0, 2, 1) is stored as 0, 1, 2: the last two corners change places. The
    // decoder turns them back, so the round trip below keeps the winding.
    const SStripsOf one = Strip({0, 2, 1});
    EXPECT_EQ(one.indices, (std::vector<uint32_t>{0, 1, 2}));
    // Consistent winding across the shared edge: one strip of four.
    EXPECT_EQ(Strip({0, 2, 1, 1, 2, 3}).lengths, (std::vector<uint32_t>{4}));
    // Opposite winding: two strips of three.
    EXPECT_EQ(Strip({0, 2, 1, 2, 1, 3}).lengths, (std::vector<uint32_t>{3, 3}));
    // Two candidates across the same edge: the later one continues the strip.
    const SStripsOf later = Strip({0, 2, 1, 1, 2, 3, 1, 2, 4});
    // The triangle (1, 2, 4) extends the first strip in place of (1, 2, 3), which is left as a
    // strip of its own. The fourth index is therefore 4.
    EXPECT_EQ(later.lengths, (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(later.indices[3], 4u);
}

TEST(PcStrips, SortLongestFirstKeepingOrder)
{
    // Three strips of 3, 5 and 5 indices, starting at 0, 3 and 8. The two of length 5 tie, so the
    // test shows both that the longer ones move ahead and that equal ones keep their order.
    SStrips s;
    for (uint32_t v : {1, 2, 3, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24})
        s.m_Indices.Push(v);
    for (uint32_t n : {3, 5, 5})
        s.m_Lengths.Push(n);
    ASSERT_TRUE(SortStrips(&s));
    EXPECT_EQ(Vec(s.m_Lengths), (std::vector<uint32_t>{5, 5, 3}));
    EXPECT_EQ(Vec(s.m_Indices), (std::vector<uint32_t>{10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 1, 2, 3}));
    s.Free();
    // The same strips as (length, start) pairs. A negative result puts the left one first: greater
    // length wins, and for equal lengths the lower start does, 3 before 8.
    const SStripOrder a = {5, 3}, b = {5, 8}, c = {3, 0};
    EXPECT_LT(CompareStrips(&a, &b), 0);
    EXPECT_LT(CompareStrips(&b, &c), 0);
    EXPECT_GT(CompareStrips(&c, &a), 0);
}

// Rotated so that the smallest vertex comes first: equal triangles with equal winding match.
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // A rotation keeps the winding, while exchanging two corners would reverse it. (4, 1, 3)
    // becomes (1, 3, 4), but (4, 3, 1) becomes (1, 4, 3), so the two stay different.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    // Reached when a is the smallest. The comparisons are strict, so this relies on three
    // different corners, which the meshes of both tests have.
    return {a, b, c};
}

// One kind-0 record of the strips, the vertex index carried in x: sub-prims of at most 16
// strips and 255 vertices, strip-length lists shared through the builder. The buffer and the
// record's handle.
std::string ConsoleBuffer(SStrips& strips, uint32_t* record)
{
    SBuilder b;
    EXPECT_TRUE(b.Init(nullptr));
    SBytes positions, table;
    // s counts strips and at counts indices. Both run on across sub-prims, while k and n below
    // start again at 0 for each one.
    uint32_t s = 0, at = 0, subPrims = 0;
    while (s < strips.m_Lengths.m_lCount) {
        uint8_t lengths[16];
        int32_t elements[255][4] = {};
        uint32_t k = 0, n = 0;
        // A strip is taken whole or left for the next sub-prim. With 250 vertices placed, a strip
        // of 6 would make 256 and has to wait.
        while (s < strips.m_Lengths.m_lCount && k < 16 && n + strips.m_Lengths[s] <= 255) {
            lengths[k++] = uint8_t(strips.m_Lengths[s]);
            for (uint32_t i = 0; i < strips.m_Lengths[s]; ++i)
                elements[n++][0] = int32_t(strips.m_Indices[at++]);
            ++s;
        }
        // The outer loop moves on only if at least one strip fits, so a strip must have no more
        // than 255 vertices. One of n vertices holds n - 2 triangles, so the largest mesh here, 60
        // triangles, needs at most 62.
        EXPECT_GT(k, 0u);
        // The packets of the sub-prims share one stream, so the size of this one is the growth
        // since here, counted below in units of 16 bytes.
        const uint32_t before = positions.m_lLength;
        EXPECT_TRUE(PutPacket(&positions, elements, n, n + 3, 0x05000002, false));
        // The limits of 16 strips and 255 vertices let both counts fit in a byte. Bytes 4 to 7
        // take the reference to the length list, and 8 to 11 a scale of 1, so that x comes back as
        // the plain vertex index.
        uint8_t d[28] = {uint8_t((positions.m_lLength - before) / 16), 0, uint8_t(k), uint8_t(n)};
        const uint32_t list = b.StripList(lengths, k);
        const float scale = 1.0f;
        std::memcpy(d + 4, &list, 4);
        std::memcpy(d + 8, &scale, 4);
        table.Put(d, 28);
        ++subPrims;
    }
    // The record is added last because it stores what Add returned for the stream and for the
    // descriptors, at bytes 32 and 60.
    uint8_t r[72] = {};
    const uint32_t stream = b.Add(positions.m_pData, positions.m_lLength);
    const uint32_t descriptors = b.Add(table.m_pData, table.m_lLength);
    const uint16_t stripCount = uint16_t(strips.m_Lengths.m_lCount);
    const float scale = 1.0f;
    std::memcpy(r + 28, &stripCount, 2);
    std::memcpy(r + 32, &stream, 4);
    std::memcpy(r + 60, &descriptors, 4);
    r[67] = uint8_t(subPrims);
    std::memcpy(r + 68, &scale, 4);
    *record = b.Add(r, 72);
    uint8_t* out = nullptr;
    uint32_t length = 0;
    // The results of the earlier Add and StripList calls are not looked at one by one; m_bFailed
    // is checked once after the write.
    EXPECT_TRUE(b.Write(&out, &length));
    EXPECT_FALSE(b.m_bFailed);
    // The explicit length matters: the buffer contains zero bytes, which would otherwise end the
    // string early.
    std::string buffer(reinterpret_cast<char*>(out), length);
    std::free(out);
    positions.Free();
    table.Free();
    b.Free();
    return buffer;
}

using PcStripsRoundTrip = PrimTest;

TEST_F(PcStripsRoundTrip, RandomMeshesComeBackWithTheirWinding)
{
    // A fixed seed gives the same meshes on each run, so a failing mesh number can be run again.
    // The plain remainder is used because the library's distributions may differ between
    // implementations, while mt19937 itself may not.
    std::mt19937 rng(20261217);
    for (int mesh = 0; mesh < 1000; ++mesh) {
        SCOPED_TRACE(mesh);
        // Few vertices and many triangles: shared edges in both windings, edges shared by three
        // or more triangles, repeated triangles.
        const uint32_t vertices = 3 + rng() % 10, triangles = 1 + rng() % 60;
        std::vector<uint32_t> list;
        std::vector<Triangle> expected;
        for (uint32_t t = 0; t < triangles; ++t) {
            // There are at least 3 vertices, so both loops below can find a free one. With exactly
            // 3, the last corner is whichever vertex is left over.
            uint32_t a = rng() % vertices, b, c;
            do
                b = rng() % vertices;
            while (b == a);
            do
                c = rng() % vertices;
            while (c == a || c == b);
            list.insert(list.end(), {a, b, c});
            expected.push_back(Canonical(a, b, c));
        }
        SStrips strips;
        ASSERT_TRUE(MakeStrips(list.data(), uint32_t(list.size()), &strips));
        ASSERT_TRUE(SortStrips(&strips));
        // The record is a handle within this buffer, so the buffer has to be installed before the
        // handle is queried.
        uint32_t record = 0;
        const std::string buffer = ConsoleBuffer(strips, &record);
        strips.Free();
        Install(buffer);

        SPrimDecodeSizes sizes;
        ASSERT_TRUE(PrimDecodeQuery(record, &sizes));
        // Three indices for each input triangle: none is lost, and joining strips adds no extra
        // ones.
        ASSERT_EQ(sizes.m_lIndices, 3 * triangles);
        // The query gives the sizes and the decoder then fills arrays of the caller, so these must
        // be sized from the query before the decode.
        std::vector<SPrimDecodeSubMesh> sub(sizes.m_lSubMeshes);
        std::vector<SPrimDecodeVertex> verts(sizes.m_lVertices);
        std::vector<uint16_t> indices(sizes.m_lIndices);
        SPrimDecodeVertex variant;
        SPrimDecodeMesh m = {sub.data(), verts.data(), indices.data(), &variant, sizes.m_lSubMeshes,
                             sizes.m_lVertices, sizes.m_lIndices, 1, 0, 0, 0, 0};
        ASSERT_TRUE(PrimDecode(record, &m));
        std::vector<Triangle> decoded;
        for (uint32_t i = 0; i < m.m_lIndexCount; i += 3) {
            // Decoded indices refer to the decoder's own vertex array, not to the mesh. The
            // original vertex number is read back from x.
            auto x = [&](uint32_t k) { return uint32_t(verts[indices[i + k]].m_vPosition[0]); };
            decoded.push_back(Canonical(x(0), x(1), x(2)));
        }
        // Strips change the order of the triangles, so both sides are sorted. Repeated triangles
        // stay in the lists and must come back as often as they went in.
        std::sort(expected.begin(), expected.end());
        std::sort(decoded.begin(), decoded.end());
        ASSERT_EQ(decoded, expected);
    }
}

// A PC member's triangles through the reader, the strip maker, the builder and the decoder come
// back with the winding reversed, as the console draws the PC edition's front faces.
TEST_F(PcStripsRoundTrip, PcMemberTrianglesComeBackReversed)
{
    // A 3 x 2 grid of squares, two triangles each, wound (a, b, c) in the member.
    std::vector<uint32_t> pc;
    for (uint32_t r = 0; r < 2; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            // Points are numbered four to a row. The first square has corners 0, 1, 4 and 5 and
            // gives (0, 1, 4) and (1, 5, 4); in total there are 12 points and 12 triangles.
            const uint32_t a = r * 4 + c, b = a + 1, d = a + 4, e = d + 1;
            pc.insert(pc.end(), {a, b, d, b, e, d});
        }
    }
    // The comma left at the end is valid in the Python list that this text is pasted into.
    std::string list;
    for (uint32_t v : pc)
        list += std::to_string(v) + ",";
    TempDir dir;
    // Vertex i is placed at (i, 0, 0), so x carries its number here too. The points lie on one
    // line, which does no harm as only the connections are compared.
    const std::string program = "import sys\nsys.path.insert(0, sys.argv[1])\nimport pcprimmember as M\n"
                                "m = M.PcPrimMember()\n"
                                "verts = b''.join(M.v36((i, 0, 0)) for i in range(12))\n"
                                "m.add(M.object_block(M.geometry(m, verts, 12, [" + list + "])))\n"
                                "open(sys.argv[2], 'wb').write(m.build())\n";
    // After -c, Python's sys.argv[1] is the kit's folder and sys.argv[2] the output path.
    SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "grid.prm"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ReadFile(dir / "grid.prm", &member);
    SPcBuffer buffer;
    ASSERT_TRUE(buffer.Open(reinterpret_cast<const uint8_t*>(member.data()), uint32_t(member.size()), nullptr));
    SObject object;
    // The script adds the object block after building its geometry, so the object is read from the
    // last index.
    ASSERT_TRUE(ReadObject(buffer, nullptr, buffer.m_lCount - 1, &object, nullptr, nullptr));
    SStrips strips;
    ASSERT_TRUE(MakeStrips(object.m_Triangles.m_pData, object.m_Triangles.m_lCount, &strips));
    ASSERT_TRUE(SortStrips(&strips));
    EXPECT_LT(strips.m_Lengths.m_lCount, 12u);   // neighbours share strips
    uint32_t record = 0;
    Install(ConsoleBuffer(strips, &record));
    strips.Free();
    PcFreeObject(&object);

    SPrimDecodeSizes sizes;
    ASSERT_TRUE(PrimDecodeQuery(record, &sizes));
    std::vector<SPrimDecodeSubMesh> sub(sizes.m_lSubMeshes);
    std::vector<SPrimDecodeVertex> verts(sizes.m_lVertices);
    std::vector<uint16_t> indices(sizes.m_lIndices);
    SPrimDecodeVertex variant;
    SPrimDecodeMesh m = {sub.data(), verts.data(), indices.data(), &variant, sizes.m_lSubMeshes,
                         sizes.m_lVertices, sizes.m_lIndices, 1, 0, 0, 0, 0};
    ASSERT_TRUE(PrimDecode(record, &m));
    std::vector<Triangle> decoded, expected;
    for (uint32_t i = 0; i < m.m_lIndexCount; i += 3) {
        auto x = [&](uint32_t k) { return uint32_t(verts[indices[i + k]].m_vPosition[0]); };
        decoded.push_back(Canonical(x(0), x(1), x(2)));
    }
    // Exchanging the last two corners reverses the winding: (0, 1, 4) is expected back as (0, 4,
    // 1). The random meshes show that strips and decoder keep the winding, so the reversal comes
    // from ReadObject.
    for (size_t t = 0; t < pc.size(); t += 3)
        expected.push_back(Canonical(pc[t], pc[t + 2], pc[t + 1]));
    std::sort(decoded.begin(), decoded.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(decoded, expected);
}

}  // namespace
}  // namespace kvntest
