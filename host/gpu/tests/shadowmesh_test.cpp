// Shadow packet streams written by the scene kit's Python writer (from the packet layout) are
// decoded and compared with the vertices and indices the writer predicts; broken streams fail
// as a whole, and the mesh cache then holds the record as failed.
#include "host/gpu/shadowmesh.h"

#include "engine/render/primhandles.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/meshcache.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace shadowmeshtest {

// Checks the shadow stream decoder against predictions from a Python script, then the limits it
// keeps and what the mesh cache does with a stream that fails. Cases() runs the script once and
// parses its text into named cases. ShadowRecord puts one case behind fixed handles in the global
// primitive tables for as long as it lives, and the tests hand its record to the decoder or the
// cache. Decoding takes two steps, a query for the sizes and then a decode into arrays of that
// size, and either step has to refuse a broken stream by itself.
struct SStreamCase {
    bool valid = false;
    std::vector<uint8_t> stream;
    // When empty, the record gets no projection handle.
    std::vector<float> projection;
    // Seven floats a vertex: x, y, z, w, u, v and the shade expected in the four colour bytes.
    std::vector<std::vector<float>> vertices;
    std::vector<uint32_t> indices;
};

const std::map<std::string, SStreamCase>& Cases()
{
    // The script runs on first use only. If it fails, the cases it didn't print are absent and
    // at() throws for their names.
    static const std::map<std::string, SStreamCase> cases = [] {
        std::map<std::string, SStreamCase> out;
        SProcessResult r = RunPython({FixturePath("scenekit/shadowstream.py")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::string word, name;
        // The header gives the counts as vertices, indices, projection floats, but the blocks
        // follow as stream, projection, vertices, indices. The label before a block or vertex is
        // read and dropped, so the order alone decides what a number means.
        while (in >> word) {
            if (word != "case")
                break;
            SStreamCase c;
            int valid = 0;
            size_t nv = 0, ni = 0, np = 0;
            in >> name >> valid >> nv >> ni >> np;
            c.valid = valid != 0;
            std::string hex;
            in >> word >> hex;
            // Two hex digits make a byte, so "0a14" gives 10 and 20. A lone "-" stands for an
            // empty stream and keeps the field from being blank, which would put the reads out of
            // step.
            for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
                c.stream.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
            in >> word;
            c.projection.resize(np);
            for (float& f : c.projection)
                in >> f;
            for (size_t i = 0; i < nv; ++i) {
                std::vector<float> v(7);
                in >> word;
                for (float& f : v)
                    in >> f;
                c.vertices.push_back(v);
            }
            in >> word;
            c.indices.resize(ni);
            for (uint32_t& x : c.indices)
                in >> x;
            out[name] = c;
        }
        return out;
    }();
    return cases;
}

// A kind-10 record with its stream and projection blocks behind three spare handles.
class ShadowRecord {
public:
    static constexpr uint32_t kRecord = 40950, kStream = 40951, kProjection = 40952;

    // The default recordLength means the stream's true length; other values let the record claim
    // more or less than the block holds. blockExtra lengthens the block without changing the
    // record's claim.
    ShadowRecord(const SStreamCase& c, uint32_t recordLength = 0xffffffffu, uint32_t blockExtra = 0)
        : m_Stream(c.stream)
    {
        const uint16_t kind = 10;
        std::memcpy(m_aRecord + 2, &kind, 2);
        const uint32_t length = recordLength == 0xffffffffu ? uint32_t(c.stream.size()) : recordLength;
        std::memcpy(m_aRecord + kShadowRecordStreamLength, &length, 4);
        const uint32_t stream = kStream;
        std::memcpy(m_aRecord + kShadowRecordStreamHandle, &stream, 4);
        // The stream in exactly its own bytes (plus any extra asked for), so a read past is seen.
        m_Stream.resize(c.stream.size() + blockExtra, 0x14);
        Set(kRecord, m_aRecord, sizeof m_aRecord);
        // Comes after the resize, which may move the bytes. An empty stream still gets a non-null
        // pointer, with size 0.
        Set(kStream, m_Stream.empty() ? m_aRecord : m_Stream.data(), uint32_t(m_Stream.size()));
        if (!c.projection.empty()) {
            const uint32_t projection = kProjection | 0x80000000u;   // bit 31 is no part of a handle
            std::memcpy(m_aRecord + kShadowRecordProjection, &projection, 4);
            // The table points at the case's own floats, not a copy; they last because Cases()
            // holds them in a static map.
            Set(kProjection, const_cast<float*>(c.projection.data()), uint32_t(4 * c.projection.size()));
        }
    }
    ~ShadowRecord()
    {
        // The tables point into this object and the handles are fixed, so only one ShadowRecord
        // may be alive at a time, and its entries are cleared before its memory goes.
        for (uint32_t h : {kRecord, kStream, kProjection})
            Set(h, nullptr, 0);
    }
    const SPrimShadowMesh* Record() const { return reinterpret_cast<const SPrimShadowMesh*>(m_aRecord); }

private:
    static void Set(uint32_t h, void* p, uint32_t size)
    {
        g_apPrimHandleToPointerTable[h] = static_cast<unsigned char*>(p);
        g_alPrimHandleToSizeTable[h] = size;
    }
    alignas(16) uint8_t m_aRecord[96] = {};
    std::vector<uint8_t> m_Stream;
};

bool Decode(const SPrimShadowMesh* record, std::vector<SDrawVertexSDL>* vertices, std::vector<uint16_t>* indices)
{
    SShadowDecodeSizes sizes{};
    if (!ShadowDecodeQuery(record, &sizes))
        return false;
    vertices->resize(sizes.m_lVertices);
    // The spare element keeps data() usable when there are no indices; the decoder is still told
    // the exact count.
    indices->resize(sizes.m_lIndices + 1);
    SShadowDecodeMesh mesh{vertices->data(), sizes.m_lVertices, indices->data(), sizes.m_lIndices, 0, 0};
    if (!ShadowDecode(record, &mesh))
        return false;
    EXPECT_EQ(mesh.m_lVertexCount, sizes.m_lVertices);
    EXPECT_EQ(mesh.m_lIndexCount, sizes.m_lIndices);
    indices->resize(mesh.m_lIndexCount);
    return true;
}

TEST(ShadowMesh, DecodesChunksAsTheWriterPredicts)
{
    for (const char* name : {"two_chunks", "projected", "far_centre", "padded_chunks"}) {
        SCOPED_TRACE(name);
        const SStreamCase& c = Cases().at(name);
        ASSERT_TRUE(c.valid);
        ShadowRecord record(c);
        std::vector<SDrawVertexSDL> v;
        std::vector<uint16_t> idx;
        ASSERT_TRUE(Decode(record.Record(), &v, &idx));
        ASSERT_EQ(v.size(), c.vertices.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const std::vector<float>& e = c.vertices[i];
            const float got[6] = {v[i].x, v[i].y, v[i].z, v[i].w, v[i].u, v[i].v};
            // The tolerance is relative above 1 and absolute below: 0.05 for an expected 500,
            // 0.0001 for 0.2.
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(got[k], e[k], 1e-4f * std::max(1.0f, std::fabs(e[k]))) << "vertex " << i << " component " << k;
            const uint8_t shade = uint8_t(e[6]);
            EXPECT_TRUE(v[i].r == shade && v[i].g == shade && v[i].b == shade && v[i].a == shade) << i;
        }
        EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.end()), c.indices);
    }
}

TEST(ShadowMesh, BrokenStreamsFailWhole)
{
    for (const auto& [name, c] : Cases()) {
        if (c.valid)
            continue;
        SCOPED_TRACE(name);
        ShadowRecord record(c);
        SShadowDecodeSizes sizes{};
        EXPECT_FALSE(ShadowDecodeQuery(record.Record(), &sizes));
        // Room for 8192 of each, so that the refusal comes from the stream and not from short
        // arrays. The decode is tried even though the query has already failed.
        std::vector<SDrawVertexSDL> v(8192);
        std::vector<uint16_t> idx(8192);
        SShadowDecodeMesh mesh{v.data(), 8192, idx.data(), 8192, 0, 0};
        EXPECT_FALSE(ShadowDecode(record.Record(), &mesh));
    }
}

TEST(ShadowMesh, StreamIsBoundedByTheRecordLengthAndTheBlock)
{
    const SStreamCase& c = Cases().at("two_chunks");
    // The record claims less than the chunks take: the second chunk is cut.
    {
        ShadowRecord record(c, uint32_t(c.stream.size() - 8));
        SShadowDecodeSizes sizes{};
        EXPECT_FALSE(ShadowDecodeQuery(record.Record(), &sizes));
    }
    // The record claims more than its block holds: the block's end bounds it, and the stream
    // then ends cleanly.
    {
        // The excess of 4096 bytes exists only in the record's claim; the size table still has the
        // true block length.
        ShadowRecord record(c, uint32_t(c.stream.size() + 4096));
        SShadowDecodeSizes sizes{};
        EXPECT_TRUE(ShadowDecodeQuery(record.Record(), &sizes));
        EXPECT_EQ(sizes.m_lVertices, c.vertices.size());
    }
    // Bytes after the record's length are never read, even when the block has them.
    {
        ShadowRecord record(c, uint32_t(c.stream.size()), 12);
        SShadowDecodeSizes sizes{};
        EXPECT_TRUE(ShadowDecodeQuery(record.Record(), &sizes));
    }
    // Arrays one vertex or one index short are refused.
    {
        ShadowRecord record(c);
        std::vector<SDrawVertexSDL> v(c.vertices.size());
        std::vector<uint16_t> idx(c.indices.size());
        // Only the stated capacity is one short. The vector keeps its full size, so one element
        // written too many would show in the result without leaving the allocation.
        SShadowDecodeMesh shortVertices{v.data(), uint32_t(v.size() - 1), idx.data(), uint32_t(idx.size()), 0, 0};
        EXPECT_FALSE(ShadowDecode(record.Record(), &shortVertices));
        SShadowDecodeMesh shortIndices{v.data(), uint32_t(v.size()), idx.data(), uint32_t(idx.size() - 1), 0, 0};
        EXPECT_FALSE(ShadowDecode(record.Record(), &shortIndices));
    }
}

TEST(ShadowMesh, RecordLookupTakesKindTenOnly)
{
    const SStreamCase& c = Cases().at("two_chunks");
    ShadowRecord record(c);
    // The address has to match: the lookup returns the table's pointer and ignores bit 31 of the
    // handle.
    EXPECT_EQ(ShadowDecodeRecord(ShadowRecord::kRecord), record.Record());
    EXPECT_EQ(ShadowDecodeRecord(ShadowRecord::kRecord | 0x80000000u), record.Record());
    EXPECT_EQ(ShadowDecodeRecord(ShadowRecord::kStream), nullptr);   // its first bytes are no kind 10
    EXPECT_EQ(ShadowDecodeRecord(0), nullptr);
    EXPECT_EQ(ShadowDecodeRecord(kPrimHandleCount), nullptr);
}

TEST(ShadowMesh, MeshCacheHoldsABrokenRecordAsFailed)
{
    // Removes entries left by earlier tests, since the count below has to be exactly 1. No device
    // is given, so the null result has to come before anything needs one.
    MeshCacheClear(nullptr);
    SDrawListSDL list{};
    list.m_lFrame = 1;
    for (const char* name : {"129_vertices", "strip_byte_110_of_100"}) {
        SCOPED_TRACE(name);
        ShadowRecord record(Cases().at(name));
        const auto* prim = reinterpret_cast<const SPrims*>(record.Record());
        EXPECT_EQ(MeshForDraw(&list, prim), nullptr);
        // The failure itself takes an entry, and the second lookup finds it there.
        EXPECT_EQ(MeshCacheCount(), 1u);
        EXPECT_EQ(MeshForDraw(&list, prim), nullptr);   // not built again
        // The next record reuses the same handles, so the failed entry must not carry over to it.
        MeshCacheClear(nullptr);
    }
}

}  // namespace shadowmeshtest
}  // namespace kvntest
