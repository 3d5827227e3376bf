// The prim decoder on records written by the scene kit's Python writers (consoleprims.py),
// installed as the scene load installs a prim file.
#include "host/gpu/primdecode.h"

#include "engine/render/tests/primtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace {

struct SCaseFile {
    std::string data;
    std::map<std::string, uint32_t> names;
};

const SCaseFile& Cases()
{
    static SCaseFile cases = [] {
        SCaseFile c;
        TempDir dir;
        SProcessResult r = RunPython({FixturePath("scenekit/consoleprims.py"), "cases", dir / "cases.prm"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "cases.prm", &c.data);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            c.names[name] = handle;
        return c;
    }();
    return cases;
}

struct SDecoded {
    bool ok = false;
    SPrimDecodeSizes sizes = {};
    std::vector<SPrimDecodeSubMesh> subMeshes;
    std::vector<SPrimDecodeVertex> vertices, variants;
    std::vector<uint16_t> indices;
};

SDecoded Decode(uint32_t handle)
{
    SDecoded d;
    if (!PrimDecodeQuery(handle, &d.sizes))
        return d;
    d.subMeshes.resize(d.sizes.m_lSubMeshes + 1);
    d.vertices.resize(d.sizes.m_lVertices + 1);
    d.indices.resize(d.sizes.m_lIndices + 1);
    d.variants.resize(d.sizes.m_lVariantVertices + 1);
    SPrimDecodeMesh mesh = {d.subMeshes.data(), d.vertices.data(), d.indices.data(), d.variants.data(),
                            d.sizes.m_lSubMeshes, d.sizes.m_lVertices, d.sizes.m_lIndices,
                            d.sizes.m_lVariantVertices, 99, 99, 99, 99};
    d.ok = PrimDecode(handle, &mesh);
    d.subMeshes.resize(mesh.m_lSubMeshCount);
    d.vertices.resize(mesh.m_lVertexCount);
    d.indices.resize(mesh.m_lIndexCount);
    d.variants.resize(mesh.m_lVariantCount);
    return d;
}

class PrimDecodeTest : public PrimTest {
protected:
    void SetUp() override
    {
        PrimTest::SetUp();
        Install(Cases().data);
    }
    uint32_t H(const char* name) { return Cases().names.at(name); }
};

TEST_F(PrimDecodeTest, CountsOfTheWorkedCases)
{
    struct SCase {
        const char* name;
        bool ok;
        uint32_t subMeshes, vertices, indices, variants;
    };
    const SCase cases[] = {
        {"empty", true, 1, 0, 0, 0},        // no sub-prims: one empty sub-mesh
        {"strip2", true, 1, 5, 3, 0},       // a strip of 2 keeps its vertices, gives no triangle
        {"line2", true, 1, 2, 2, 0},        // a line strip of 2 is one segment
        {"budget", true, 1, 15, 9, 0},      // strip count 3 of five strips
        {"sum_wrong", false, 0, 0, 0, 0},   // strip lengths one more than the vertex count
        {"chain_wrong", false, 0, 0, 0, 0}, // a chain that reaches it
        {"unpack6c", false, 0, 0, 0, 0},    // 32-bit components
        {"kind5_of_0", false, 0, 0, 0, 0},  // an instance of a kind-0 record
        {"chain", true, 2, 6, 6, 0},        // the second record's next handle is 40960
        {"variants", true, 1, 3, 3, 3},
        {"passed", true, 1, 4, 6, 0},        // a kind-7 record is passed over
        {"loop", false, 0, 0, 0, 0},         // 40,960 steps and no end
        {"ends", false, 0, 0, 0, 0},         // kind 8 ends the chain at its first record
        {"short_stream1", false, 0, 0, 0, 0},
        {"short_lengths", false, 0, 0, 0, 0},
        {"short_table", false, 0, 0, 0, 0},
        {"short_colours", false, 0, 0, 0, 0},
        {"short_record", false, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SDecoded d = Decode(H(c.name));
        EXPECT_EQ(d.ok, c.ok);
        if (!c.ok) {
            SPrimDecodeSizes sizes;
            EXPECT_FALSE(PrimDecodeQuery(H(c.name), &sizes));
            continue;
        }
        EXPECT_EQ(d.subMeshes.size(), c.subMeshes);
        EXPECT_EQ(d.vertices.size(), c.vertices);
        EXPECT_EQ(d.indices.size(), c.indices);
        EXPECT_EQ(d.variants.size(), c.variants);
    }
    // A chain whose first handle lies past the table fails; a start of 0 is an empty success.
    SPrimDecodeSizes sizes;
    EXPECT_FALSE(PrimDecodeQuery(40960, &sizes));
    EXPECT_TRUE(PrimDecodeQuery(0, &sizes));
    EXPECT_EQ(sizes.m_lSubMeshes, 0u);
}

TEST_F(PrimDecodeTest, StripRecordFieldsVerticesAndWinding)
{
    const SDecoded d = Decode(H("quad"));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.vertices.size(), 4u);
    const SPrimDecodeSubMesh& s = d.subMeshes[0];
    EXPECT_EQ(s.m_lPrim, H("quad"));
    EXPECT_EQ(s.m_lSource, H("quad"));
    EXPECT_EQ(s.m_uByteA, 7);
    EXPECT_EQ(s.m_uByteB, 8);
    EXPECT_EQ(s.m_uWordC, 9);
    EXPECT_EQ(s.m_lBaseColor, 0x80402010u);
    EXPECT_EQ(s.m_uByteI, 1);
    EXPECT_EQ(s.m_uByteK, 3);
    EXPECT_EQ(s.m_uSubPrims, 1);
    EXPECT_EQ(s.m_lDecodeFlags, kPrimDecodeByteB8 | kPrimDecodeTexStream | kPrimDecodeFlag23);
    for (uint32_t i = 0; i < 4; ++i) {
        const SPrimDecodeVertex& v = d.vertices[i];
        EXPECT_FLOAT_EQ(v.m_vPosition[0], 0.5f * float(i + 1));
        EXPECT_FLOAT_EQ(v.m_vPosition[2], 1.5f * float(i + 1));
        EXPECT_FLOAT_EQ(v.m_vTexture[1], 0.25f * float(i + 1));
        EXPECT_EQ(v.m_aColor[0], 0x80);
        EXPECT_EQ(v.m_aColor[3], 0x80);
    }
    // The first triangle of a strip is (s0, s2, s1), the next (s1, s2, s3).
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // The second strip of "strip2" starts at vertex 2.
    EXPECT_EQ(Decode(H("strip2")).indices, (std::vector<uint16_t>{2, 4, 3}));
    EXPECT_EQ(Decode(H("line2")).indices, (std::vector<uint16_t>{0, 1}));
    // Kind 3 draws lines too; a strip of one vertex gives nothing.
    EXPECT_EQ(Decode(H("line3")).indices, (std::vector<uint16_t>{0, 1, 1, 2}));
}

TEST_F(PrimDecodeTest, ColourStreams)
{
    const SDecoded d16 = Decode(H("colour16"));
    ASSERT_TRUE(d16.ok);
    EXPECT_EQ(d16.subMeshes[0].m_lDecodeFlags & (kPrimDecodeColors | kPrimDecodeColors16),
              kPrimDecodeColors | kPrimDecodeColors16);
    const uint8_t expected16[3][4] = {{248, 248, 248, 128}, {248, 0, 248, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, std::memcmp(d16.vertices[i].m_aColor, expected16[i], 4)) << i;
    const SDecoded d32 = Decode(H("colour32"));
    ASSERT_TRUE(d32.ok);
    EXPECT_EQ(d32.vertices[2].m_aColor[0], 90);
    EXPECT_EQ(d32.vertices[2].m_aColor[3], 120);
}

TEST_F(PrimDecodeTest, SkinWeightsInstancesTangentsAndVariants)
{
    const SDecoded skinned = Decode(H("skinned"));
    ASSERT_TRUE(skinned.ok);
    ASSERT_EQ(skinned.vertices.size(), 2u);
    EXPECT_TRUE(skinned.subMeshes[0].m_lDecodeFlags & kPrimDecodeSkinned);
    for (const SPrimDecodeVertex& v : skinned.vertices) {   // the second copies the first
        EXPECT_EQ(v.m_aBones[0], 5);
        EXPECT_EQ(v.m_aBones[1], 6);
        EXPECT_EQ(v.m_aWeights[0], 200);
        EXPECT_EQ(v.m_aWeights[1], 55);
    }
    const SDecoded instance = Decode(H("instance"));
    ASSERT_TRUE(instance.ok);
    EXPECT_EQ(instance.subMeshes[0].m_uKind, 5);
    EXPECT_EQ(instance.subMeshes[0].m_uByteA, 5);
    EXPECT_EQ(instance.subMeshes[0].m_lSource, H("skinned"));
    EXPECT_TRUE(instance.subMeshes[0].m_lDecodeFlags & kPrimDecodeInstance);
    EXPECT_EQ(instance.vertices[1].m_aWeights[1], 55);

    const SDecoded dot3 = Decode(H("dot3"));
    ASSERT_TRUE(dot3.ok);
    EXPECT_TRUE(dot3.subMeshes[0].m_lDecodeFlags & kPrimDecodeTangents);
    EXPECT_FLOAT_EQ(dot3.vertices[2].m_vTangent[0], 1.0f);
    EXPECT_FLOAT_EQ(dot3.vertices[2].m_vTangent[2], -1.0f);
    EXPECT_FLOAT_EQ(dot3.vertices[2].m_vTangent2[1], 1.0f);
    EXPECT_EQ(dot3.subMeshes[0].m_lDot3Word, 0xdeadbeefu);
    EXPECT_FLOAT_EQ(dot3.subMeshes[0].m_aDot3Floats[0], 1.5f);
    EXPECT_FLOAT_EQ(dot3.subMeshes[0].m_aDot3Floats[1], -2.25f);
    EXPECT_EQ(dot3.subMeshes[0].m_aDot3Words[0], 0x1234);
    EXPECT_EQ(dot3.subMeshes[0].m_aDot3Words[1], 0xfedc);

    const SDecoded variants = Decode(H("variants"));
    ASSERT_TRUE(variants.ok);
    EXPECT_EQ(variants.subMeshes[0].m_aVariantHeader[0], 1);
    EXPECT_EQ(variants.subMeshes[0].m_aVariantHeader[3], 13);
    EXPECT_FLOAT_EQ(variants.variants[0].m_vPosition[0], 0.5f * 11);
    EXPECT_FLOAT_EQ(variants.variants[0].m_vTexture[0], variants.vertices[0].m_vTexture[0]);
    EXPECT_EQ(variants.variants[2].m_aColor[3], 4);
}

TEST_F(PrimDecodeTest, EveryKindOfSkinEntry)
{
    const SDecoded d = Decode(H("skin_all"));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.vertices.size(), 5u);
    struct SExpected {
        uint8_t bones[4], weights[4];
    };
    const SExpected expected[5] = {
        {{8, 0, 0, 0}, {255, 0, 0, 0}},      // one bone
        {{7, 9, 0, 0}, {100, 200, 0, 0}},    // three bones, weights past 255
        {{7, 8, 9, 0}, {50, 60, 70, 75}},    // four bones
        {{7, 9, 0, 0}, {100, 200, 0, 0}},    // shared from vertex 1
        {{8, 0, 0, 0}, {255, 0, 0, 0}},      // shared from vertex 0
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, std::memcmp(d.vertices[i].m_aBones, expected[i].bones, 4));
        EXPECT_EQ(0, std::memcmp(d.vertices[i].m_aWeights, expected[i].weights, 4));
    }
}

TEST_F(PrimDecodeTest, RefusedRecordsLeaveTheCountsAndBit31IsAFlag)
{
    // A record that does not fit the capacities adds nothing.
    std::vector<SPrimDecodeSubMesh> sub(2);
    std::vector<SPrimDecodeVertex> vertices(3);
    std::vector<uint16_t> indices(6);
    SPrimDecodeMesh mesh = {sub.data(), vertices.data(), indices.data(), nullptr, 2, 3, 6, 0, 0, 0, 0, 0};
    EXPECT_FALSE(PrimDecode(H("quad"), &mesh));
    EXPECT_EQ(mesh.m_lSubMeshCount + mesh.m_lVertexCount + mesh.m_lIndexCount, 0u);
    // Bit 31 of a handle is masked off before the lookup.
    SPrimDecodeSizes sizes;
    ASSERT_TRUE(PrimDecodeQuery(H("quad") | 0x80000000u, &sizes));
    EXPECT_EQ(sizes.m_lVertices, 4u);
    // The record by pointer.
    const auto* record = reinterpret_cast<const SPrimStripsPS2*>(PrimBlock(H("quad")));
    ASSERT_TRUE(PrimDecodeQueryStrips(record, &sizes));
    EXPECT_EQ(sizes.m_lIndices, 6u);
    EXPECT_FALSE(PrimDecodeQueryStrips(nullptr, &sizes));
}

}  // namespace
}  // namespace kvntest
