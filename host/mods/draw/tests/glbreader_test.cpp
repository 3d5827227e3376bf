// The GLB reader over the files tests/fixtures/glbfile.py writes with Python's struct and json:
// every case decodes to the generator's arrays or fails as a whole, images are found where the
// generator put them, and PNG headers (real PNGs of zlib) pass or fail the size check.
#include "host/mods/draw/glbreader.h"

#include "host/gpu/primdecode.h"
#include "host/modjson.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The generator runs once for the whole suite, writing the case files and cases.json into a
// temporary directory. The tests then read the shared case list without changing it, and each
// picks its cases by the keys they carry: mesh, image or png.
class GlbReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir;
        const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("glbfile.py"), "cases", s_pDir->path()});
        // A failed assertion here leaves s_pCases null, so the tests depend on this setup having
        // passed.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        s_pCases = ModJsonLoadFile((*s_pDir / "cases.json").c_str(), 1 << 22);
        ASSERT_NE(s_pCases, nullptr);
    }
    static void TearDownTestSuite()
    {
        ModJsonFree(s_pCases);
        s_pCases = nullptr;
        delete s_pDir;
        s_pDir = nullptr;
    }

    // The case names its file relative to the temporary directory. A file that cannot be read is
    // recorded as a failure and comes back as empty data.
    static std::string Bytes(const SModJson* c)
    {
        std::string data;
        EXPECT_TRUE(kvntest::ReadFile(*s_pDir / ModJsonString(c, "file", ""), &data));
        return data;
    }

    static kvntest::TempDir* s_pDir;
    static SModJson* s_pCases;
};

kvntest::TempDir* GlbReader::s_pDir = nullptr;
SModJson* GlbReader::s_pCases = nullptr;

// The pointer is good only while the string lives, so callers keep the bytes in a named variable.
const uint8_t* U8(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// A missing array or entry gives a negative number that no byte, count or index can equal, so a
// short list shows up as a failed comparison instead of a bad read.
double Item(const SModJson* array, uint32_t i)
{
    return array && i < array->m_uCount ? array->m_ppItems[i]->m_dNumber : -12345.0;
}

// The generator writes a vertex as 20 numbers: eight floats, then twelve bytes. Its doubles are
// narrowed to float first, so the comparison can be exact.
void ExpectVertex(const SPrimDecodeVertex& v, const SModJson* e, const std::string& where)
{
    const float floats[8] = {v.m_vPosition[0], v.m_vPosition[1], v.m_vPosition[2], v.m_vNormal[0],
                             v.m_vNormal[1],   v.m_vNormal[2],   v.m_vTexture[0],  v.m_vTexture[1]};
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(floats[k], float(Item(e, k))) << where << " float " << k;
    const uint8_t* bytes[3] = {v.m_aColor, v.m_aBones, v.m_aWeights};
    // k / 4 picks the array and k % 4 the byte in it: k = 5 is m_aBones[1], compared with number
    // 13 of the vertex.
    for (uint32_t k = 0; k < 12; ++k)
        EXPECT_EQ(bytes[k / 4][k % 4], Item(e, 8 + k)) << where << " byte " << k;
}

// The ASSERT macros need a function returning void, and they leave this helper alone: the caller
// goes on and still frees the mesh.
void ExpectMesh(const SPrimDecodeMesh& m, const SModJson* e, const float* low, const float* high,
                const std::string& name)
{
    const SModJson* subs = ModJsonGet(e, "submeshes");
    ASSERT_EQ(m.m_lSubMeshCount, subs->m_uCount) << name;
    // Count and capacity are equal because the decoder leaves no spare room; the same holds for
    // the vertices and indices below.
    EXPECT_EQ(m.m_lSubMeshCapacity, m.m_lSubMeshCount);
    EXPECT_EQ(m.m_lVertexCount, ModJsonNumber(e, "vertex_count", -1)) << name;
    EXPECT_EQ(m.m_lVertexCapacity, m.m_lVertexCount);
    EXPECT_EQ(m.m_lIndexCount, ModJsonNumber(e, "index_count", -1)) << name;
    EXPECT_EQ(m.m_lIndexCapacity, m.m_lIndexCount);
    EXPECT_EQ(m.m_lVariantCount, 0u);
    // The variant pointer must be set even though there are no variants.
    ASSERT_NE(m.m_pVariantVertices, nullptr);
    for (uint32_t i = 0; i < subs->m_uCount; ++i) {
        const SPrimDecodeSubMesh& s = m.m_pSubMeshes[i];
        const SModJson* row = subs->m_ppItems[i];
        // In the order of the generator's row, so field k in a failure message is the position in
        // this list.
        const uint32_t got[5] = {s.m_lFirstVertex, s.m_lVertexCount, s.m_lFirstIndex, s.m_lIndexCount, s.m_lDecodeFlags};
        for (uint32_t k = 0; k < 5; ++k)
            EXPECT_EQ(got[k], Item(row, k)) << name << " sub-mesh " << i << " field " << k;
        EXPECT_EQ(s.m_uKind, 6) << "kept from the template";
        // The caller's template is zeroed apart from its kind, so its scale of 0 reaches the
        // decoder.
        EXPECT_EQ(s.m_fTextureScale, 1.0f) << "a scale of 0 becomes 1";
    }
    // Two rows of three: the lowest corner, then the highest.
    const SModJson* bounds = ModJsonGet(e, "bounds");
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(low[k], float(Item(bounds->m_ppItems[0], k))) << name;
        EXPECT_EQ(high[k], float(Item(bounds->m_ppItems[1], k))) << name;
    }
    // A case may give its counts without its arrays; then the checks above are all it gets.
    if (const SModJson* vertices = ModJsonGet(e, "vertices")) {
        // Asserted first, since the loop indexes the decoded vertices by the generator's count.
        ASSERT_EQ(vertices->m_uCount, m.m_lVertexCount) << name;
        for (uint32_t i = 0; i < vertices->m_uCount; ++i)
            ExpectVertex(m.m_pVertices[i], vertices->m_ppItems[i], name + " vertex " + std::to_string(i));
        const SModJson* indices = ModJsonGet(e, "indices");
        ASSERT_EQ(indices->m_uCount, m.m_lIndexCount) << name;
        for (uint32_t i = 0; i < indices->m_uCount; ++i)
            EXPECT_EQ(m.m_pIndices[i], Item(indices, i)) << name << " index " << i;
    }
}

TEST_F(GlbReader, EveryMeshCaseDecodesToTheGeneratorsArraysOrFailsWhole)
{
    // Only the kind is set, which shows two things at once: template fields are carried over, and
    // a zero scale is replaced.
    SPrimDecodeSubMesh templ{};
    templ.m_uKind = 6;
    int meshes = 0;
    for (uint32_t i = 0; i < s_pCases->m_uCount; ++i) {
        const SModJson* c = s_pCases->m_ppItems[i];
        const SModJson* e = ModJsonGet(c, "mesh");
        // Cases that carry an image or png key belong to the tests further down, and an entry
        // without a file has nothing to decode.
        if (!ModJsonGet(c, "file") || ModJsonGet(c, "image") || ModJsonGet(c, "png"))
            continue;
        ++meshes;
        const std::string name = ModJsonString(c, "name", "?");
        const std::string data = Bytes(c);
        SPrimDecodeMesh m;
        // Filled with junk so that a record left untouched cannot pass for a cleared one.
        std::memset(&m, 0x5A, sizeof m);   // cleared by the decode either way
        float low[3] = {}, high[3] = {};
        const bool ok = ModGlbParseMesh(U8(data), data.size(), &templ, &m, low, high);
        // A JSON null in place of the mesh marks a file that must be refused.
        if (e->m_uKind == MODJSON_NULL) {
            EXPECT_FALSE(ok) << name;
            const SPrimDecodeMesh zero{};
            // Compared byte for byte, so no pointer or count may survive a failure, and the record
            // needs no ModGlbFreeMesh.
            EXPECT_EQ(std::memcmp(&m, &zero, sizeof m), 0) << name << ": a failed decode leaves the record cleared";
            continue;
        }
        ASSERT_TRUE(ok) << name;
        ExpectMesh(m, e, low, high, name);
        ModGlbFreeMesh(&m);
    }
    // Keeps the test from passing on a case list that is empty or filtered away.
    EXPECT_GE(meshes, 40);
}

TEST_F(GlbReader, TemplateScaleIsKeptUnlessZeroAndNoTemplateMeansZeroedSubMeshes)
{
    for (uint32_t i = 0; i < s_pCases->m_uCount; ++i) {
        const SModJson* c = s_pCases->m_ppItems[i];
        // One plain file is enough here; the loop returns after it, and reaching the end means the
        // case is missing.
        if (SDL_strcmp(ModJsonString(c, "name", ""), "basic") != 0)
            continue;
        const std::string data = Bytes(c);
        SPrimDecodeSubMesh templ{};
        // A scale other than 0 and 1 tells a kept value from the default.
        templ.m_fTextureScale = 2.5f;
        templ.m_lBaseColor = 0x11223344u;
        SPrimDecodeMesh m{};
        ASSERT_TRUE(ModGlbParseMesh(U8(data), data.size(), &templ, &m, nullptr, nullptr));
        EXPECT_EQ(m.m_pSubMeshes[0].m_fTextureScale, 2.5f);
        EXPECT_EQ(m.m_pSubMeshes[0].m_lBaseColor, 0x11223344u);
        ModGlbFreeMesh(&m);
        // The same record is decoded into again, after ModGlbFreeMesh has released its first
        // contents.
        ASSERT_TRUE(ModGlbParseMesh(U8(data), data.size(), nullptr, &m, nullptr, nullptr));
        EXPECT_EQ(m.m_pSubMeshes[0].m_fTextureScale, 1.0f);
        EXPECT_EQ(m.m_pSubMeshes[0].m_lBaseColor, 0u);
        ModGlbFreeMesh(&m);
        // Freeing also resets the record, so stale pointers and counts do not remain.
        EXPECT_EQ(m.m_pVertices, nullptr);
        EXPECT_EQ(m.m_lIndexCount, 0u);
        // Freeing null must do nothing.
        ModGlbFreeMesh(nullptr);
        return;
    }
    FAIL() << "no basic case";
}

TEST_F(GlbReader, TheFirstImageIsFoundInTheBinChunk)
{
    int images = 0;
    for (uint32_t i = 0; i < s_pCases->m_uCount; ++i) {
        const SModJson* c = s_pCases->m_ppItems[i];
        const SModJson* e = ModJsonGet(c, "image");
        if (!e)
            continue;
        ++images;
        const std::string name = ModJsonString(c, "name", "?");
        const std::string data = Bytes(c);
        // Pointer and length start out non-empty, so the failure branch proves that the call
        // resets them.
        const uint8_t* image = U8(data);
        uint32_t length = 7;
        const bool found = ModGlbFindEmbeddedImage(U8(data), data.size(), &image, &length);
        if (e->m_uKind == MODJSON_NULL) {
            EXPECT_FALSE(found) << name;
            EXPECT_EQ(image, nullptr);
            EXPECT_EQ(length, 0u);
            continue;
        }
        ASSERT_TRUE(found) << name;
        const uint8_t *json, *bin;
        uint32_t jsonLength, binLength;
        // The generator records the image's offset from the start of the BIN data, so the
        // container is split here to find that start.
        ASSERT_TRUE(ModGlbSplitChunks(U8(data), data.size(), &json, &jsonLength, &bin, &binLength));
        // The subtraction works because the result points into the file's own bytes and is not a
        // copy; those bytes must outlive it.
        EXPECT_EQ(image - bin, Item(e, 0)) << name;
        EXPECT_EQ(length, Item(e, 1)) << name;
        uint32_t w = 0, h = 0;
        // The found bytes have to be a real PNG header too, of an image 2 pixels wide, not merely
        // lie at the right offset.
        EXPECT_TRUE(ModGlbPngSizeAllowed(image, length, &w, &h));
        EXPECT_EQ(w, 2u);
    }
    // An exact count, so a case that loses its image key is noticed.
    EXPECT_EQ(images, 6);
}

TEST_F(GlbReader, PngHeadersOfAtMost4096ASideAreAllowed)
{
    int pngs = 0;
    for (uint32_t i = 0; i < s_pCases->m_uCount; ++i) {
        const SModJson* c = s_pCases->m_ppItems[i];
        const SModJson* e = ModJsonGet(c, "png");
        if (!e)
            continue;
        ++pngs;
        const std::string name = ModJsonString(c, "name", "?");
        const std::string data = Bytes(c);
        // 77 is a marker: where the generator gives no size, both outputs must still hold it
        // afterwards.
        uint32_t w = 77, h = 77;
        EXPECT_EQ(ModGlbPngSizeAllowed(U8(data), data.size(), &w, &h), ModJsonBool(e, "allowed", false)) << name;
        const SModJson* size = ModJsonGet(e, "size");
        EXPECT_EQ(w, size->m_uKind == MODJSON_NULL ? 77.0 : Item(size, 0)) << name;
        EXPECT_EQ(h, size->m_uKind == MODJSON_NULL ? 77.0 : Item(size, 1)) << name;
        // The verdict must be the same when the caller does not want the size.
        EXPECT_EQ(ModGlbPngSizeAllowed(U8(data), data.size(), nullptr, nullptr), ModJsonBool(e, "allowed", false));
    }
    EXPECT_EQ(pngs, 6);
}

// The container walk on its own: the chunks found, and what makes it give up.
TEST_F(GlbReader, ChunksAreFoundOnlyWhenBothKindsFitTheFile)
{
    // Non-null pointers and non-zero lengths, so the first call has something to clear.
    const uint8_t *json = U8("x"), *bin = U8("x");
    uint32_t jsonLength = 9, binLength = 9;
    // The data is null although the length says 100; the call must refuse it without reading.
    EXPECT_FALSE(ModGlbSplitChunks(nullptr, 100, &json, &jsonLength, &bin, &binLength));
    EXPECT_EQ(json, nullptr);
    EXPECT_EQ(bin, nullptr);
    EXPECT_EQ(jsonLength + binLength, 0u);
    // Header, an empty JSON chunk and an empty BIN chunk: 28 bytes, both found at the end.
    uint8_t file[28] = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 'J', 'S', 'O', 'N',
                        0,   0,   0,   0,   'B', 'I', 'N', 0};
    // The file header takes 12 bytes and each chunk header 8. The JSON data therefore starts at 12
    // + 8 = 20 and, being empty, is followed by the BIN header, so the BIN data starts at 28. That
    // is one past the end of the file, which is fine for a length of 0.
    EXPECT_TRUE(ModGlbSplitChunks(file, sizeof file, &json, &jsonLength, &bin, &binLength));
    EXPECT_EQ(json, file + 20);
    EXPECT_EQ(bin, file + 28);
    EXPECT_FALSE(ModGlbSplitChunks(file, 27, &json, &jsonLength, &bin, &binLength)) << "the BIN header is cut";
    SPrimDecodeMesh m{};
    // The same 28 bytes pass the container walk but hold no JSON to describe a mesh, so the
    // refusal comes from the parse.
    EXPECT_FALSE(ModGlbParseMesh(file, sizeof file, nullptr, &m, nullptr, nullptr)) << "an empty JSON chunk";
}

}  // namespace
