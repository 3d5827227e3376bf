// Strip vertex streams: the kit's packets decoded, re-encoding set against the numpy model,
// texture coordinates, normals, values, keys, entry counts and copies with positions.
#include "engine/render/tests/primtestsupport.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace kvntest {
namespace {

// Python snippets are built into prim files and installed, and the strip store's reads and writes
// are checked against hand-worked numbers or the output of stripmodel.py. A strip record refers by
// handle to a chunk table, a position stream and a texture stream; a packet holds an integer base
// of four components and per-vertex deltas, which a scale turns into floats. Tests write through
// SetPrimExtraData, then look at raw packet fields with PrimField or decode with Unpack. The
// install has to come first, since handles and offsets refer to the installed buffer.
class PrimStrips : public PrimTest {
protected:
    // Installs a Python-built file; its block.
    void InstallPy(const std::string& code)
    {
        // Kept after the install because the numpy comparison hands the same bytes to its script;
        // Install works on a copy, so this string stays unmodified.
        m_File = PyPrims(code);
        Install(m_File);
    }
    std::vector<float> Unpack(uint32_t prim)
    {
        // One vertex more than the strip counts, filled with -99 so that a component the decoder
        // leaves unwritten shows up in the comparisons.
        std::vector<float> out(4 * (ZPrimControlPS2::StripVertexCount(prim) + 1), -99.0f);
        // Four floats for each vertex decoded. A refused prim returns 0 and so gives an empty
        // vector, which the damage checks rely on.
        out.resize(4 * m_pStore->UnpackVertices(out.data(), prim));
        return out;
    }
    std::string m_File;
};

// Three chunks: 4 vertices with 8-bit deltas (delta slot 0 is not zero), an empty chunk, and
// 3 vertices with 16-bit deltas; texture-coordinate packets alike; a value stream of 7 words.
const char* kThreeChunks =
    "ct, pos, tex = P.strip_streams(p, [(0.01, (5, 6, 7, 63), [(2, -1, 0, 0), (1, 1, 1, 0), (0, 0, 0, 0), (3, 3, 3, 0)], 1),\n"
    "                                  (1.0, (0, 0, 0, 0), [], 1),\n"
    "                                  (0.5, (-10, 20, 0, 0), [(0, 0, 0, 0), (100, -100, 5, 0), (1, 1, 1, 0)], 2)])\n"
    "values = p.add(bytes(28))\n"
    "keys = p.add(P.struct.pack('<HHHH', 3, 11, 0, 22))\n"
    "p.add(P.strip_record(0, pos=pos, uv=tex, chunks=ct, chunk_count=3, uv_scale=0.5, values=values,\n"
    "                     active=10, entries=30))\n"
    "p.add(P.strip_record(0, pos=pos, uv=tex, chunks=ct, chunk_count=3, keys=keys, active=10, entries=30))\n"
    "p.add(P.strip_record(6, pos=pos, uv=tex, chunks=ct, chunk_count=3, uv_scale=0.5))\n";
// Handles follow the order in which the snippet adds its blocks: the streams come first, then
// values (4), keys (5) and the three records (6, 7, 8). A block added in the middle shifts the
// later ones. The three records share one position stream, so a write through one of them changes
// what the others decode.
constexpr uint32_t kThreeChunksPrim = 6, kKeyedPrim = 7, kCollisionPrim = 8, kPositions = 2, kTextures = 3,
                   kValues = 4;

TEST_F(PrimStrips, TheKitStripDecodesScaledAndTheCheckWordsAreChecked)
{
    Install(KitSamplePrims().data);
    const uint32_t strip = Kit("strip");
    const std::vector<float> v = Unpack(strip);
    ASSERT_EQ(v.size(), 12u);
    const float expected[12] = {1, 2, 3, 1, 1.01f, 2.02f, 3.03f, 1, 1, 2.02f, 3.04f, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(v[i], expected[i], 1e-5) << i;
    float xyz[9];
    EXPECT_EQ(m_pStore->GetVerticesXYZ(strip, xyz, 2), 2);
    // The array has room for three vertices only; the request for 9 relies on the store stopping
    // at the strip's own count.
    EXPECT_EQ(m_pStore->GetVerticesXYZ(strip, xyz, 9), 3) << "the entry count";
    EXPECT_NEAR(xyz[8], 3.04f, 1e-5);

    // A damaged check word or chunk count decodes nothing.
    const uint32_t positions = PrimField<uint32_t>(strip, 32);
    // The check word is the last word of the 32-byte packet header; the deltas start right behind
    // it.
    const uint32_t word = PrimField<uint32_t>(positions, 28);
    const uint32_t bad = word + 1;
    PrimWrite(positions, 28, &bad, 4);
    EXPECT_EQ(Unpack(strip).size(), 0u);
    EXPECT_EQ(m_pStore->GetVerticesXYZ(strip, xyz, 3), 0);
    // Put back first, so that the next empty result can come only from the chunk count at byte 67
    // of the record.
    PrimWrite(positions, 28, &word, 4);
    const uint8_t chunks = 200;
    PrimWrite(strip, 67, &chunks, 1);
    EXPECT_EQ(Unpack(strip).size(), 0u);
}

TEST_F(PrimStrips, ReencodedPositionsDecodeAsTheNumpyModelSays)
{
    InstallPy(kThreeChunks);
    // Vertices 0 to 3 fall in the 0.01 chunk and 4 to 6 in the 0.5 chunk; the empty chunk takes
    // none. The jump in x from -7 to 9000 is 18014 steps of 0.5, which still fits a 16-bit delta.
    const float positions[7][3] = {{1.0f, 2.0f, 3.0f},   {1.5f, 2.0f, 1.0f},  {3.0f, 2.0f, 3.5f},
                                   {3.01f, 1.99f, 3.5f}, {-7.0f, 9.0f, 0.0f}, {9000.0f, 0.25f, -3.0f},
                                   {9001.0f, 0.7f, -3.6f}};
    m_pStore->SetPrimExtraData(kThreeChunksPrim, 1, positions, 7);
    EXPECT_EQ(m_pStore->m_lMeshChanges, 1u);
    TempDir dir;
    std::ostringstream text;
    // Nine significant digits carry a float through text without loss, so the script starts from
    // exactly the values the store was given. The decoded lines below use %.9g for the same
    // reason.
    text.precision(9);
    for (const auto& p : positions)
        text << p[0] << " " << p[1] << " " << p[2] << "\n";
    WriteFile(dir / "in.prm", m_File);
    WriteFile(dir / "values.txt", text.str());
    SProcessResult r = RunPython({FixturePath("stripmodel.py"), dir / "in.prm", std::to_string(kThreeChunksPrim),
                                  dir / "values.txt", dir / "out.prm"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string model;
    ReadFile(dir / "out.prm", &model);
    const std::vector<float> v = Unpack(kThreeChunksPrim);
    std::string decoded;
    char line[160];
    for (size_t i = 0; i < v.size(); i += 4) {
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g\n", v[i], v[i + 1], v[i + 2], v[i + 3]);
        decoded += line;
    }
    EXPECT_EQ(decoded, r.out);
    // The position stream is byte for byte the model's.
    uint32_t table = 0, entry[4];
    // The file's first word is the offset of the handle table. Its entries are 16 bytes each and
    // begin with the block's offset and size.
    std::memcpy(&table, model.data(), 4);
    std::memcpy(entry, model.data() + table + 16 * kPositions, 16);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m_pStore->GetPrimData(kPositions)), entry[1]),
              model.substr(entry[0], entry[1]));
    // Slot 0 is left alone and added by the decoder: the first vertex is the base plus (2, -1).
    EXPECT_NEAR(v[0], 1.02f, 1e-5);
    EXPECT_NEAR(v[1], 1.99f, 1e-5);
    // 8-bit steps clamp at 127 and the next delta starts from the clamped running value.
    EXPECT_EQ(int8_t(PrimField<uint8_t>(kPositions, 32 + 4 * 2 + 0)), 127);
    // In units of 0.01, x runs 100, 150, 300, 301. The step of 150 is stored as 127, leaving the
    // running value at 277, so the last delta is 301 - 277 = 24 and the decoded strip is back on
    // target.
    EXPECT_EQ(int8_t(PrimField<uint8_t>(kPositions, 32 + 4 * 3 + 0)), 300 - 150 - 127 + 1);
}

TEST_F(PrimStrips, TextureCoordinatesNormalsAndValues)
{
    InstallPy(kThreeChunks);
    const std::string before(reinterpret_cast<char*>(m_pStore->GetPrimData(kTextures)), g_alPrimHandleToSizeTable[kTextures]);
    std::vector<float> uv(2 * 100, 0.0f);
    // Stored units are the coordinate divided by the 0.5 scale: 20 becomes 40, -0.25 becomes -0.5
    // and then -1, 0.74 becomes 1.48 and then 1, -0.26 becomes -0.52 and then -1.
    uv[0] = 25.0f, uv[1] = -0.25f;     // u clamped to 20; v -0.5 rounds away from zero
    uv[2] = 0.74f, uv[3] = -0.26f;
    m_pStore->SetPrimExtraData(kThreeChunksPrim, 8, uv.data(), 100);   // more than the 7 vertices
    EXPECT_EQ(PrimField<int32_t>(kTextures, 0), 40);
    EXPECT_EQ(PrimField<int32_t>(kTextures, 4), -1);
    // Slot 1 is measured from the base: 1 - 40 = -39.
    EXPECT_EQ(int8_t(PrimField<uint8_t>(kTextures, 32 + 4)), 1 - 40);
    EXPECT_EQ(int8_t(PrimField<uint8_t>(kTextures, 32 + 5)), -1 - -1);
    const std::string after(reinterpret_cast<char*>(m_pStore->GetPrimData(kTextures)), before.size());
    EXPECT_EQ(after.substr(8, 24), before.substr(8, 24)) << "components 2 and 3 and the check word stay";

    // A normal is split over two streams: x and y go to components 2 and 3 of the texture packet,
    // z to component 3 of the position packet. The scale is 63 with the fraction dropped, so 0.5
    // gives 31 and 0.25 gives 15.
    const float normals[2][3] = {{0.0f, 0.5f, 1.0f}, {0.25f, 0.0f, -1.0f}};
    m_pStore->SetPrimExtraData(kThreeChunksPrim, 4, normals, 2);
    EXPECT_EQ(PrimField<int32_t>(kTextures, 8), 0);
    EXPECT_EQ(PrimField<int32_t>(kTextures, 12), 31);
    EXPECT_EQ(PrimField<int32_t>(kPositions, 12), 63);
    EXPECT_EQ(int8_t(PrimField<uint8_t>(kTextures, 32 + 4 + 2)), 15);
    EXPECT_EQ(int8_t(PrimField<uint8_t>(kPositions, 32 + 4 + 3)), -126) << "-63 - 63";

    const uint32_t words[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    m_pStore->SetPrimExtraData(kThreeChunksPrim, 2, words, 9);
    EXPECT_EQ(PrimField<uint32_t>(kValues, 24), 7u) << "the stream holds 7 words";
    // One count for each of the three SetPrimExtraData calls so far, however many vertices they
    // touched.
    EXPECT_EQ(m_pStore->m_lMeshChanges, 3u);

    // The desktop store re-encodes a kind-6 prim as a kind-0 one and leaves it of kind 6.
    const float one[3] = {0.5f, 0.5f, 0.5f};
    m_pStore->SetPrimExtraData(kCollisionPrim, 1, one, 1);
    // 0.5 / 0.01 = 50, written to the position stream that the kind-0 records use as well.
    EXPECT_EQ(PrimField<int32_t>(kPositions, 0), 50);
    EXPECT_EQ(m_pStore->GetPrimType(kCollisionPrim), 6);
}

TEST_F(PrimStrips, RoundingIsHalfAwayFromZeroAndValuesStopAtTheLastVertex)
{
    // Two vertices; the value stream has room for four words.
    InstallPy(
        "ct, pos, tex = P.strip_streams(p, [(1.0, (0, 0, 0, 0), [(0, 0, 0, 0), (0, 0, 0, 0)], 1)])\n"
        "values = p.add(bytes(16))\n"
        "p.add(P.strip_record(0, pos=pos, uv=tex, chunks=ct, chunk_count=1, values=values, uv_scale=1.0))\n");
    const uint32_t prim = 5, textures = 3, values = 4;
    // Just below one half rounds to 0 (adding 0.5 in floats would give 1).
    const float uv[4] = {0.49999997f, -0.49999997f, 2.5f, -2.5f};
    m_pStore->SetPrimExtraData(prim, 8, uv, 2);
    EXPECT_EQ(PrimField<int32_t>(textures, 0), 0);
    EXPECT_EQ(PrimField<int32_t>(textures, 4), 0);
    // Rounding half to even would give 2 and -2 here.
    EXPECT_EQ(int8_t(PrimField<uint8_t>(textures, 32 + 4)), 3);
    EXPECT_EQ(int8_t(PrimField<uint8_t>(textures, 32 + 5)), -3);

    // The stream could take all four words, so only the strip's count of two vertices can end the
    // copy.
    const uint32_t words[4] = {1, 2, 3, 4};
    m_pStore->SetPrimExtraData(prim, 2, words, 4);
    EXPECT_EQ(PrimField<uint32_t>(values, 4), 2u);
    EXPECT_EQ(PrimField<uint32_t>(values, 8), 0u) << "input past the last vertex changes nothing";
    EXPECT_EQ(PrimField<uint32_t>(values, 12), 0u);
}

TEST_F(PrimStrips, EntriesKeysAndCopiesWithPositions)
{
    InstallPy(kThreeChunks);
    EXPECT_EQ(m_pStore->GetNumEntries(kThreeChunksPrim, 16), 41);
    EXPECT_EQ(m_pStore->GetNumEntries(kThreeChunksPrim, 1), 30);
    EXPECT_EQ(m_pStore->GetNumEntries(kKeyedPrim, 4), 90) << "times the 3 keys";
    EXPECT_EQ(m_pStore->GetNumEntries(kCollisionPrim, 16), 0) << "kind 0 only";
    int a = -1, b = -1, keys = -1;
    // The key block starts with four 16-bit numbers, 3, 11, 0, 22: the first is the key count, the
    // second and fourth come back as a and b.
    ASSERT_TRUE(m_pStore->GetPrimVertAnim(kKeyedPrim, a, b, keys));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(keys, 3);
    // A kind-0 strip without a key block still succeeds and reports a single key.
    ASSERT_TRUE(m_pStore->GetPrimVertAnim(kThreeChunksPrim, a, b, keys));
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(m_pStore->HasKeys(kKeyedPrim));
    EXPECT_FALSE(m_pStore->GetPrimVertAnim(kCollisionPrim, a, b, keys));

    // The copy gets a position stream of its own under a new handle, equal in size and bytes until
    // one of them is written.
    const uint32_t copy = m_pStore->CopySinglePrim(kThreeChunksPrim, 1);
    ASSERT_NE(copy, 0u);
    const uint32_t stream = PrimField<uint32_t>(copy, 32);
    EXPECT_NE(stream, kPositions);
    EXPECT_EQ(g_alPrimHandleToSizeTable[stream], g_alPrimHandleToSizeTable[kPositions]);
    EXPECT_EQ(std::memcmp(m_pStore->GetPrimData(stream), m_pStore->GetPrimData(kPositions),
                          g_alPrimHandleToSizeTable[kPositions]),
              0);
    const float moved[3] = {9.0f, 9.0f, 9.0f};
    m_pStore->SetPrimExtraData(copy, 1, moved, 1);
    // 9 / 0.01 = 900 in the copy's base.
    EXPECT_EQ(PrimField<int32_t>(stream, 0), 900);
    EXPECT_EQ(PrimField<int32_t>(kPositions, 0), 5) << "the original keeps its positions";
    EXPECT_EQ(m_pStore->CopySinglePrim(kCollisionPrim, 1), 0u) << "positions are copied for kind 0 only";
}

TEST_F(PrimStrips, KeyedPrimsDecodeEveryKey)
{
    // Each key is a 12-byte entry after the 8-byte key header, and its first word is the handle of
    // that key's position stream. Both keys are decoded with the one chunk table, scale 1.
    InstallPy(
        "ct, pos, tex = P.strip_streams(p, [(1.0, (1, 0, 0, 0), [(0, 0, 0, 0), (1, 0, 0, 0)], 1)])\n"
        "k2 = p.add(P.packet((10, 0, 0, 0), [(0, 0, 0, 0), (5, 0, 0, 0)]))\n"
        "keys = p.add(P.struct.pack('<HHHH', 2, 0, 0, 0) + P.struct.pack('<3I', pos, 0, 0) +\n"
        "             P.struct.pack('<3I', k2, 0, 0))\n"
        "p.add(P.strip_record(0, pos=pos, uv=tex, chunks=ct, chunk_count=1, keys=keys))\n");
    std::vector<float> out(16, 0.0f);
    // Two keys of two vertices, written key after key with four floats per vertex. The x values
    // are base plus delta: 1 and 1 + 1, then 10 and 10 + 5.
    ASSERT_EQ(m_pStore->UnpackKeyVertices(out.data(), 6), 4);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[4], 2.0f);
    EXPECT_EQ(out[8], 10.0f);
    EXPECT_EQ(out[12], 15.0f);
}

}  // namespace
}  // namespace kvntest
