// The PC prim member reader on members written by the scene kit's Python writer
// (pcprimmember.py).
#include "host/pcdata/pcprimfile.h"

#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimsreport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace kvntest {
namespace {

// Runs the prim reader over small members and compares what it returns with values worked out by
// hand. A test describes its member as a few lines of Python, and PcMember runs them and hands
// back the bytes together with the handles the script named. The bytes must open as an SPcBuffer
// first, and the handles then select the header, bone data or object to read. One SObject and one
// list of used handles are passed from read to read, so later checks see what earlier reads left,
// and they are freed at the end of the test.
struct SMember {
    std::string data;
    std::map<std::string, uint32_t> names;
};

// A member made by Python: `code` fills `m` (a fresh PcPrimMember, the module imported as M)
// and may name handles in `names`; `count` overrides the written handle count.
SMember PcMember(const std::string& code)
{
    TempDir dir;
    // `code` is pasted in at the top level of the script, so its statements must start in column
    // one. With -c, sys.argv[1] is the first argument after the program text (the kit's folder)
    // and sys.argv[2] the output file.
    const std::string program =
        "import sys\nsys.path.insert(0, sys.argv[1])\nimport pcprimmember as M\nm = M.PcPrimMember()\nnames = {}\n"
        "count = None\n" +
        code + "\nopen(sys.argv[2], 'wb').write(m.build(count))\nfor k, v in names.items(): print(k, v)\n";
    SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "out.prm"});
    // gtest's ASSERT macros return void and can't be used in a function with a result, so a failed
    // script is recorded with its stderr and the test runs on.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    SMember m;
    ReadFile(dir / "out.prm", &m.data);
    std::istringstream lines(r.out);
    std::string name;
    uint32_t handle;
    // The script prints one "name handle" pair a line and extraction splits at white space, so a
    // name must not contain any.
    while (lines >> name >> handle)
        m.names[name] = handle;
    return m;
}

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// A material table of one slot.
struct SOneMaterial {
    SPcMaterial record = {};
    // The table points at this object's own record, so a test can change `record` after
    // construction and the reader sees the change. A copy would still point at the record of the
    // object it was copied from.
    SPcMaterials table = {1, 1, &record};
    SOneMaterial() { record.present = 1; }
};

TEST(PcPrimFile, ContainerChecks)
{
    const SMember sample = PcMember("names['header'] = M.sample().names['header']\nm = M.sample()");
    SPcPrimsReport report = {};
    SPcBuffer buffer;
    EXPECT_TRUE(buffer.Open(Bytes(sample.data), uint32_t(sample.data.size()), &report));
    EXPECT_EQ(report.m_szMessage[0], 0);

    struct SCase {
        const char* what;
        std::string data;
        const char* message;
    };
    // Each case breaks one rule. An empty entry still needs an offset inside the member, and in
    // the last case 17 bytes are declared for a block of 16, so its end falls one byte into the
    // handle table.
    const SCase cases[] = {
        {"31 bytes", sample.data.substr(0, 31), "prim member too small"},
        {"40960 handles", PcMember("m.add(bytes(16))\ncount = 40960").data, "prim handle table out of range"},
        {"no handles", PcMember("count = 0").data, "prim handle table out of range"},
        {"empty entry past the table", PcMember("h = m.empty()\nm.entry(h, 1 << 20, 0, users=0)").data,
         "prim block out of range"},
        {"block reaching into the table", PcMember("h = m.add(bytes(16))\nm.entry(h, 32, 17)").data,
         "prim block out of range"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh report for each case, as a message left by an earlier case would be kept.
        SPcPrimsReport r = {};
        EXPECT_FALSE(buffer.Open(Bytes(c.data), uint32_t(c.data.size()), &r));
        EXPECT_STREQ(r.m_szMessage, c.message);
    }
    // The first message wins.
    SPcPrimsReport r = {};
    // A null pointer with size 0 is refused by the size check. The second Open fails for its
    // handle count, yet the report keeps the first text.
    EXPECT_FALSE(buffer.Open(nullptr, 0, &r));
    EXPECT_FALSE(buffer.Open(Bytes(cases[1].data), uint32_t(cases[1].data.size()), &r));
    EXPECT_STREQ(r.m_szMessage, "prim member too small");
}

TEST(PcPrimFile, HeadersBoneDataAndTriangles)
{
    // `a` starts with a degenerate triangle, `b` has one index too many, `bad` has a list type the
    // reader refuses and `odd` an object type it does not support. The header names all four
    // through a block of packed handles.
    const SMember m = PcMember(R"(
verts = b''.join(M.v36((i, 0, 0)) for i in range(8))
a = m.add(M.object_block(M.geometry(m, verts, 8, [4, 4, 7, 0, 1, 2])))
b = m.add(M.object_block(M.geometry(m, verts, 8, [0, 1, 2, 3, 4, 5, 6])))
bad = m.add(M.object_block(M.geometry(m, verts, 8, [0, 1, 2], list_type=2)))
odd = m.add(M.object_block(M.geometry(m, verts, 8, [0, 1, 2]), obj_type=4))
objects = m.add(M.struct.pack('<4I', a, b, bad, odd))
names['header'] = m.add(M.header_block(objects, 4, flags=1, corner_a=(5, -1, 2), corner_b=(-5, 1, 3)))
names['bones'] = M.bone_data(m, count=3)
names['a'], names['b'], names['bad'], names['odd'] = a, b, bad, odd
)");
    SPcPrimsReport report = {};
    SPcBuffer buffer;
    ASSERT_TRUE(buffer.Open(Bytes(m.data), uint32_t(m.data.size()), &report));

    SHeader header;
    ASSERT_TRUE(ReadHeader(buffer, m.names.at("header"), &header));
    EXPECT_EQ(header.m_lObjectCount, 4u);
    EXPECT_EQ(header.m_lFlags, 1u);
    // The corners are written unordered, (5, -1, 2) and (-5, 1, 3), so minimum and maximum must be
    // taken axis by axis: x gives -5 and 5, z gives 2 as its minimum.
    EXPECT_FLOAT_EQ(header.m_vMin[0], -5.0f);
    EXPECT_FLOAT_EQ(header.m_vMax[0], 5.0f);
    EXPECT_FLOAT_EQ(header.m_vMin[2], 2.0f);
    // A valid handle is not enough: an object block is refused as a header.
    EXPECT_FALSE(ReadHeader(buffer, m.names.at("a"), &header));

    SBoneData bones;
    ASSERT_TRUE(ReadBoneData(buffer, m.names.at("bones"), &bones));
    EXPECT_EQ(bones.m_iBones, 3);
    EXPECT_EQ(bones.m_lWord16, 0x16u);
    EXPECT_EQ(bones.m_auValues56[7], 7u);
    EXPECT_EQ(bones.m_lWord76, 0x76u);

    SObject object;
    TArray<uint32_t> used;
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("a"), &object, &report, &used));
    EXPECT_EQ(object.m_lStride, 36u);
    // The count is of indices, not triangles, so 3 means one triangle. The second and third index
    // change places, which reverses the winding.
    ASSERT_EQ(object.m_Triangles.m_lCount, 3u);   // (4, 4, 7) dropped, (0, 1, 2) as (0, 2, 1)
    EXPECT_EQ(object.m_Triangles[1], 2u);
    EXPECT_EQ(object.m_Triangles[2], 1u);
    EXPECT_EQ(used.m_lCount, 4u);
    // Handles rise as blocks are added, and an object's geometry is added before the object
    // itself. The descriptor, added last of the four, is therefore one below `a`, and the vertex
    // data, added first, four below.
    EXPECT_EQ(used[0], m.names.at("a") - 1);   // descriptor, vertex set, vertex data, index block
    EXPECT_EQ(used[2], m.names.at("a") - 4);
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("b"), &object, &report, &used));
    EXPECT_EQ(object.m_Triangles.m_lCount, 6u);   // seven indices make two triangles
    // The report adds up over reads: one triangle from `a` and two from `b`.
    EXPECT_EQ(report.m_lTrianglesRead, 3u);

    EXPECT_FALSE(ReadObject(buffer, nullptr, m.names.at("bad"), &object, &report, &used));
    EXPECT_FALSE(ReadObject(buffer, nullptr, m.names.at("odd"), &object, &report, &used));
    // Both reads return false, but the report counts a malformed object apart from one of an
    // unsupported type. Neither adds to `used`, which stays at four handles each for `a` and `b`.
    EXPECT_EQ(report.m_lRefusedObjects, 1u);
    EXPECT_EQ(report.m_lUnsupportedObjects, 1u);
    EXPECT_EQ(used.m_lCount, 8u);
    PcFreeObject(&object);
    used.Free();
}

TEST(PcPrimFile, ObjectFieldsAndFrames)
{
    const SMember m = PcMember(R"(
verts = b''.join(M.v36((i, 0, 0)) for i in range(6))
names['plain'] = m.add(M.object_block(M.geometry(m, verts, 6, [0, 1, 2]), destination=0x19, style=4,
                       byte13=0xfd, byte14=0x44, variant=3, material=0x1234, word20=0xa1b2c3d4, mode=0x00800001))
names['morph'] = m.add(M.object_block(M.geometry(m, verts, 3, [0, 1, 2]), obj_type=1, frames=2, first_frame=5,
                       frame_step=7))
names['rigid'] = m.add(M.object_block(M.geometry(m, verts, 6, [0, 1, 2]), obj_type=2, bone_index=9))
)");
    SPcBuffer buffer;
    // The report is optional here, as are the report and the used list of ReadObject below.
    ASSERT_TRUE(buffer.Open(Bytes(m.data), uint32_t(m.data.size()), nullptr));
    SObject object;
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("plain"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_uDestination, 0x19);
    EXPECT_EQ(object.m_uStyle, 4);
    EXPECT_EQ(object.m_uByte14, 0x44);
    EXPECT_EQ(object.m_uVariant, 3);
    EXPECT_EQ(object.m_uMaterial, 0x1234);
    EXPECT_EQ(object.m_lWord20, 0xa1b2c3d4u);
    // Bits 0-1 of byte 13 join the mode word as bits 28-29; its other bits do not.
    EXPECT_EQ(object.m_lMode, 0x10800001u);
    EXPECT_EQ(object.m_lFrames, 1u);
    EXPECT_EQ(object.m_lFrameStep, 1u);
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("morph"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_lFrames, 2u);
    EXPECT_EQ(object.m_lFirstFrame, 5u);
    EXPECT_EQ(object.m_lFrameStep, 7u);
    // Three vertices a frame times two frames. Vertex 4 is the second vertex of the second frame,
    // so its x of 4 shows that the frames follow one another.
    EXPECT_EQ(object.m_Vertices.m_lCount, 6u);
    EXPECT_FLOAT_EQ(object.m_Vertices[4].m_vPosition[0], 4.0f);
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("rigid"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_uBoneIndex, 9);
    PcFreeObject(&object);
}

TEST(PcPrimFile, StridesByLengthAndMaterial)
{
    // The stride is worked out from the length of the vertex data and the vertex count, so each
    // object here has a telling length: 360 bytes for 10 vertices, 48 for one, 35 for one (less
    // than the 36-byte layout needs) and 128 for 8.
    const SMember m = PcMember(R"(
names['ten36'] = m.add(M.object_block(M.geometry(m, b''.join(M.v36((0, 0, i)) for i in range(10)), 10, [0, 1, 2])))
one = M.pad16(M.v36((1, 2, 3)))
names['one'] = m.add(M.object_block(M.geometry(m, one, 1, [])))
names['short'] = m.add(M.object_block(M.geometry(m, bytes(35), 1, [])))
shadowed = b''.join(M.v16((i, 0, 0), 7 * i) for i in range(8))
names['sixteen'] = m.add(M.object_block(M.geometry(m, shadowed, 8, [0, 1, 2]),
                         length=128, shadow_values=[float(k) for k in range(16)], shadow_colour=0x11223344))
)");
    SPcBuffer buffer;
    ASSERT_TRUE(buffer.Open(Bytes(m.data), uint32_t(m.data.size()), nullptr));
    // A material of type "Old" (kind 6), written by the kit's material writer.
    TempDir dir;
    SProcessOptions options;
    options.input = R"([{"name": "Crate", "type": "Old"}])";
    SProcessResult r = RunPython({FixturePath("scenekit/pcmaterialmember.py"), dir / "old.mat"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ReadFile(dir / "old.mat", &member);
    SPcMaterials old = {};
    ASSERT_TRUE(PcParseMaterials(Bytes(member), member.size(), &old, nullptr, 0));
    // Stops here if the kind is not 6, since the stride check with this table depends on it.
    ASSERT_EQ(PcFindMaterial(&old, 0)->kind, 6);
    SObject object;
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("ten36"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_lStride, 36u);   // 360 bytes: 36 x 10, not 40 x 10 rounded up
    // 48 bytes for one vertex fit both layouts: 40 unless the material is of kind 6 ("Old").
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("one"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_lStride, 40u);
    ASSERT_TRUE(ReadObject(buffer, &old, m.names.at("one"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_lStride, 36u);
    EXPECT_FLOAT_EQ(object.m_Vertices[0].m_vPosition[2], 3.0f);
    EXPECT_FALSE(ReadObject(buffer, nullptr, m.names.at("short"), &object, nullptr, nullptr));
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("sixteen"), &object, nullptr, nullptr));
    EXPECT_EQ(object.m_lStride, 16u);
    EXPECT_TRUE(object.m_b16ByteVertices);
    EXPECT_EQ(object.m_lShadowColor, 0x11223344u);
    EXPECT_FLOAT_EQ(object.m_afShadowValues[15], 15.0f);
    // The writer stored 7 * i beside vertex i, so vertex 3 has 21.
    EXPECT_EQ(object.m_ShadowBytes[3], 21);
    EXPECT_EQ(object.m_Vertices[3].m_aColor[3], 128);
    PcFreeObject(&object);
    PcFreeMaterials(&old);
}

TEST(PcPrimFile, SkinWeightsNormalsAndColours)
{
    // Bone references are written as three times the palette index: 18 is bone 6 and 9 is bone 3.
    // The palette holds two runs of (count, first bone), both times 12: 5 bones from 0 and 3 bones
    // from 10.
    const SMember m = PcMember(R"(
verts = b''.join([
    M.v52((0, 0, 0), (0.5, 0.5, 0), (18, 18, 0, 0)),
    M.v52((1, 0, 0), (0.5, 0.25, 0.25), (0, 3, 6, 9)),
    M.v52((2, 0, 0), (1, 0, 0), (99, 0, 0, 0)),
])
palette = m.add(M.struct.pack('<4I', 12 * 5, 0, 12 * 3, 12 * 10))
names['skinned'] = m.add(M.object_block(M.geometry(m, M.pad16(verts), 3, [0, 1, 2]), obj_type=3, palette=(2, palette)))
names['palette'] = palette
lit = M.v40((0, 0, 0), normal=0x808080, col=M.colour(128, 255, 64, 0), uv=(float('nan'), 2e5))
names['lit'] = m.add(M.object_block(M.geometry(m, M.pad16(lit), 1, []), material=0))
)");
    SPcBuffer buffer;
    ASSERT_TRUE(buffer.Open(Bytes(m.data), uint32_t(m.data.size()), nullptr));
    SObject object;
    TArray<uint32_t> used;
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("skinned"), &object, nullptr, &used));
    EXPECT_EQ(object.m_lStride, 52u);
    // 5 + 3 bones over both runs.
    EXPECT_EQ(object.m_lPaletteBones, 8u);
    ASSERT_EQ(object.m_Palette.m_lCount, 4u);
    // The reader rescales the palette: counts from 12 to 4 a bone (60 becomes 20), first bones
    // from 12 to 16 a bone (120 becomes 160).
    EXPECT_EQ(object.m_Palette[0], 20u);    // 5 bones
    EXPECT_EQ(object.m_Palette[3], 160u);   // first bone 10
    EXPECT_EQ(used[0], m.names.at("palette"));
    const SVertex& same = object.m_Vertices[0];   // two halves on bone 6 are one pair
    EXPECT_EQ(same.m_uWeightCount, 1);
    EXPECT_EQ(same.m_aBones[0], 6);
    EXPECT_EQ(same.m_aWeights[0], 255);
    const SVertex& three = object.m_Vertices[1];
    EXPECT_EQ(three.m_uWeightCount, 3);
    // 0.5 and 0.25 of 255 round to 128 and 64, and the last weight takes the rest, 255 - 128 - 64
    // = 63, so that the sum is exactly 255. The fourth reference has no weight and is dropped.
    EXPECT_EQ(three.m_aWeights[0], 128);
    EXPECT_EQ(three.m_aWeights[1], 64);
    EXPECT_EQ(three.m_aWeights[2], 63);
    EXPECT_EQ(three.m_aBones[0], 0);
    EXPECT_EQ(three.m_aBones[1], 1);
    EXPECT_EQ(three.m_aBones[2], 2);
    EXPECT_EQ(object.m_Vertices[2].m_aBones[0], 0);   // reference 99: bone 33 is past the palette

    // Packed normal 0x808080, colour alpha 128 / red 255 / green 64 / blue 0.
    SOneMaterial textured;
    textured.record.mapDiffuse = 3;
    textured.record.blendMode = 1;
    ASSERT_TRUE(ReadObject(buffer, nullptr, m.names.at("lit"), &object, nullptr, nullptr));
    const SVertex& v = object.m_Vertices[0];
    // Three equal components normalise to 1 / sqrt(3) = 0.57735 each.
    for (float n : v.m_vNormal)
        EXPECT_NEAR(n, 0.57735f, 1e-4f);
    // Red, green, blue, alpha at half scale: 255 becomes 128, 64 becomes 32 and alpha 128 becomes
    // 64. The raw colour keeps the unhalved values.
    const uint8_t console[4] = {128, 32, 0, 64};
    EXPECT_EQ(0, std::memcmp(v.m_aColor, console, 4));
    EXPECT_EQ(v.m_aRawColor[0], 255);
    EXPECT_EQ(v.m_aRawColor[1], 64);
    EXPECT_EQ(v.m_vTexture[0], 0.0f);   // NaN
    EXPECT_EQ(v.m_vTexture[1], 0.0f);   // beyond 1e5
    ASSERT_TRUE(ReadObject(buffer, &textured.table, m.names.at("lit"), &object, nullptr, nullptr));
    // With this material the alpha is halved once more, from 64 to 32.
    EXPECT_EQ(object.m_Vertices[0].m_aColor[3], 32);   // alpha from the texture

    PcFreeObject(&object);
    used.Free();

    // Weights that are not finite numbers give defined bytes that still sum to 255.
    SVertex odd = {};
    const uint8_t bones[4] = {1, 2, 3, 4};
    const float infinite[4] = {INFINITY, 0.5f, NAN, 0.0f};
    SetWeights(&odd, bones, infinite);
    // Only the number of weights and their sum are fixed here, not how the 255 is shared between
    // the two.
    EXPECT_EQ(odd.m_uWeightCount, 2);
    EXPECT_EQ(odd.m_aWeights[0] + odd.m_aWeights[1], 255);
}

}  // namespace
}  // namespace kvntest
