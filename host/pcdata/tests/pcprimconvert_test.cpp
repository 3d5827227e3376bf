// The prim conversion of a whole PC scene (pcconvscene.py), decoded by the kit's Python readers
// of the console formats, and the driver's own rules.
#include "host/pcdata/pccollision.h"
#include "host/pcdata/pcprimconvert.h"
#include "host/pcdata/pcprimmaterial.h"
#include "host/pcdata/pcproperties.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace kvntest {
namespace {

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

struct SScene {
    TempDir dir;
    std::string prm, mat, oct;

    SScene()
    {
        SProcessResult r = RunPython({FixturePath("scenekit/pcconvscene.py"), "scene", dir.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "scene.prm", &prm);
        ReadFile(dir / "scene.mat", &mat);
        ReadFile(dir / "scene.oct", &oct);
    }
};


uint32_t W32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A member written by Python: `code` fills `m` (pcprimmember as P, pcconvscene as S) and may
// name handles in `names`.
struct SMember {
    std::string data;
    std::map<std::string, uint32_t> names;
    explicit SMember(const std::string& code)
    {
        TempDir dir;
        const std::string program =
            "import sys\nsys.path.insert(0, sys.argv[1])\nimport pcprimmember as P\nimport pcconvscene as S\n"
            "import struct\nm = P.PcPrimMember()\nnames = {}\n" +
            code + "\nopen(sys.argv[2], 'wb').write(m.build())\nfor k, v in names.items(): print(k, v)\n";
        SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "out.prm"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ReadFile(dir / "out.prm", &data);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            names[name] = handle;
    }
};

// The kit scene's materials (pcconvscene.MATERIALS).
const std::string& Materials()
{
    static const std::string mat = [] {
        TempDir dir;
        SProcessResult r = RunPython({"-c",
                                      "import sys\nsys.path.insert(0, sys.argv[1])\nimport pcconvscene as S\n"
                                      "open(sys.argv[2], 'wb').write(S.pcmaterialmember.member(S.MATERIALS))",
                                      FixturePath("scenekit"), dir / "m.mat"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string out;
        ReadFile(dir / "m.mat", &out);
        return out;
    }();
    return mat;
}

// The converted buffer: blocks by handle.
struct SOut {
    uint8_t* data = nullptr;
    size_t size = 0;
    SPcPrimsReport report = {};
    bool ok = false;
    explicit SOut(const std::string& prm, const uint8_t* prp = nullptr, size_t prpSize = 0)
    {
        ok = PcConvertPrims(Bytes(prm), prm.size(), Bytes(Materials()), Materials().size(), nullptr, 0, prp, prpSize,
                            &data, &size, &report);
    }
    ~SOut() { std::free(data); }
    uint32_t Count() const { return W32(data + 4); }
    const uint32_t* Entry(uint32_t h) const
    {
        return reinterpret_cast<const uint32_t*>(data + W32(data) + 16 * h);
    }
    const uint8_t* Block(uint32_t h) const { return Entry(h)[1] ? data + Entry(h)[0] : nullptr; }
    uint32_t Length(uint32_t h) const { return Entry(h)[1]; }
    uint32_t Users(uint32_t h) const { return Entry(h)[2]; }
};

TEST(PcPrimConvert, SceneDecodesToItsInput)
{
    SScene scene;
    uint8_t* out = nullptr;
    size_t size = 0;
    SPcPrimsReport report;
    ASSERT_TRUE(PcConvertPrims(Bytes(scene.prm), scene.prm.size(), Bytes(scene.mat), scene.mat.size(),
                               Bytes(scene.oct), scene.oct.size(), &out, &size, &report))
        << report.m_szMessage;
    EXPECT_EQ(report.m_lOutputBytes, size);
    EXPECT_EQ(report.m_lObjects, 7u);   // strip, rigid, morph, skinned, dot3, water, shadow
    EXPECT_EQ(report.m_alObjectsByType[1], 1u);
    EXPECT_EQ(report.m_alObjectsByType[2], 1u);
    EXPECT_EQ(report.m_alObjectsByType[3], 1u);
    EXPECT_EQ(report.m_lObjects16, 1u);
    EXPECT_EQ(report.m_lScatterFields, 1u);
    EXPECT_EQ(report.m_lScatterListed, 0u);
    EXPECT_EQ(report.m_lDot3Records, 1u);
    EXPECT_EQ(report.m_lLights, 4u);
    EXPECT_EQ(report.m_lKind2Records, 1u);
    EXPECT_EQ(report.m_lMorphFrames, 3u);
    EXPECT_EQ(report.m_lHeaders, 4u);
    EXPECT_EQ(report.m_lRefusedObjects, 0u);
    // Surface-material descriptors of the placed records, limited to 16 bits.
    EXPECT_EQ(PcPrimMaterialDescription(0xA000), 0u);
    EXPECT_EQ(PcPrimMaterialDescription(5), 7u);        // the strip object (material "Plain")
    EXPECT_EQ(PcPrimMaterialDescription(10), 65535u);   // the rigid box (descriptor 70000)
    std::string prims(reinterpret_cast<const char*>(out), size);
    ASSERT_TRUE(WriteFile(scene.dir / "out.prm", prims));
    if (const char* keep = std::getenv("KVN_KEEP_PRIMS"))
        WriteFile(keep, prims);

    // The rebuilt collision member, and the relinked header record.
    SPcPrimsObjectMap map = {};
    uint8_t* mapped = nullptr;
    size_t mappedSize = 0;
    ASSERT_TRUE(PcConvertPrimsMapped(Bytes(scene.prm), scene.prm.size(), Bytes(scene.mat), scene.mat.size(), nullptr,
                                     0, &mapped, &mappedSize, nullptr, &map));
    uint8_t* oct = nullptr;
    size_t octSize = 0;
    SPcCollisionReport collision;
    ASSERT_TRUE(PcRebuildCollision(Bytes(scene.oct), scene.oct.size(), mapped, mappedSize, &map, &oct, &octSize, true,
                                   &collision))
        << collision.message;
    EXPECT_EQ(collision.boundTrees, 1u);
    EXPECT_EQ(collision.trees, 1u);
    EXPECT_EQ(collision.objectsUsed, 2u);
    EXPECT_EQ(collision.unmappedReferences, 1u);
    EXPECT_EQ(collision.relinked, 1u);
    EXPECT_GT(collision.runs, 10u);
    ASSERT_TRUE(WriteFile(scene.dir / "out.oct", std::string(reinterpret_cast<const char*>(oct), octSize)));
    std::free(oct);
    std::free(mapped);
    PcFreePrimsObjectMap(&map);
    EXPECT_EQ(map.m_plFirst, nullptr);

    SProcessResult r = RunPython(
        {FixturePath("scenekit/pcconvscene.py"), "check", scene.dir.path(), scene.dir / "out.prm", scene.dir / "out.oct"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ok"), std::string::npos) << r.out;
    std::free(out);
}

TEST(PcPrimConvert, DecalHandlesOfThePropertyStreamLandOnDecalRecords)
{
    SScene scene;
    TempDir dir;
    SProcessResult r = RunPython({FixturePath("iopacked.py"), "cases", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string prp;
    ASSERT_TRUE(ReadFile(dir / "four_and_two.prp", &prp));
    SOut out(scene.prm, Bytes(prp), prp.size());
    ASSERT_TRUE(out.ok) << out.report.m_szMessage;
    // The property conversion points the decal lists at the appended decal records.
    uint8_t* stream = nullptr;
    size_t streamSize = 0;
    SPcPropertiesReport properties = {};
    ASSERT_TRUE(PcConvertProperties(Bytes(prp), prp.size(), Bytes(scene.prm), scene.prm.size(), &stream, &streamSize,
                                    &properties));
    SPcDecalSystems systems = {};   // positions and kept decals, from the PC stream
    ASSERT_TRUE(PcFindDecalSystems(Bytes(prp), prp.size(), &systems, nullptr, 0));
    ASSERT_EQ(systems.lTotal, 6u);
    ASSERT_EQ(streamSize, prp.size());
    uint32_t named = 0;
    for (uint32_t s = 0; s < systems.lCount; ++s) {
        const SPcDecalSystem& system = systems.aSystems[s];
        for (uint32_t k = 0; k < system.lListLength; ++k) {
            const uint32_t handle = W32(stream + system.lListPosition + 5 * k + 1);
            if (k >= system.lDecals) {
                EXPECT_EQ(handle, 0u);
                continue;
            }
            ++named;
            ASSERT_LT(handle, out.Count());
            const uint8_t* record = out.Block(handle);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(out.Length(handle), 80u);
            EXPECT_EQ(record[0], 1);
            EXPECT_EQ(record[2], 0);
            EXPECT_EQ(record[4], 1);
            EXPECT_EQ(record[13], k + 12);
            EXPECT_EQ(record[67], 2);
        }
    }
    EXPECT_EQ(named, 6u);
    std::free(stream);
}

TEST(PcPrimConvert, LooseObjectsAndSharedData)
{
    // Two loose objects share their vertex and index blocks (two users each).
    const char* shared =
        "data = m.add(P.pad16(b''.join(P.v36((x, 0, z)) for x, z in ((0, 0), (1, 0), (0, 1)))), users=2)\n"
        "ib = m.add(P.index_block([0, 1, 2]), users=2)\n"
        "names['data'] = data\n"
        "for k, t in enumerate((0, TYPE)):\n"
        "    vs = m.add(struct.pack('<4I', 3, data, 0, ib))\n"
        "    names['o%d' % k] = m.add(P.object_block(m.add(struct.pack('<I', vs)), obj_type=t))\n"
        "names['small'] = m.add(P.object_block(0, length=48))\n";
    for (int second : {0, 5}) {
        std::string code = shared;
        code.replace(code.find("TYPE"), 4, std::to_string(second));
        SMember m(code);
        SOut out(m.data);
        ASSERT_TRUE(out.ok) << out.report.m_szMessage;
        const uint32_t data = m.names["data"];
        const uint8_t* r = out.Block(m.names["o0"]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r[2], 0);
        EXPECT_EQ(out.Length(W32(r + 24)), 64u);   // its own bounds record
        const bool both = second == 0;
        EXPECT_EQ(out.report.m_lObjects, both ? 2u : 1u);
        if (both) {
            // Consumed by both: released (and reused by a new block).
            EXPECT_TRUE(out.Users(data) == 0 || out.Length(data) != 112) << out.Length(data);
        } else {
            EXPECT_EQ(out.Users(data), 2u);
            EXPECT_EQ(out.Length(data), 112u);   // the PC block, kept
            EXPECT_EQ(out.report.m_lUnsupportedObjects, 1u);
        }
        // The 48-byte object no header lists: an empty record with a markers-only bounds record.
        const uint8_t* e = out.Block(m.names["small"]);
        EXPECT_EQ(e[0], 0x81);
        EXPECT_EQ(W32(e + 16), 0x00800010u);
        const uint8_t* bounds = out.Block(W32(e + 24));
        float marker;
        std::memcpy(&marker, bounds, 4);
        EXPECT_EQ(marker, 1e38f);
        EXPECT_EQ(W32(bounds + 32), 0u);
    }
}

TEST(PcPrimConvert, HeaderChains)
{
    // Three single-record objects, the second listed only (48 bytes) yet converted.
    SMember m("a = S.zigzag(m, 5)\nb = S.zigzag(m, 4, x0=10, length=48)\nc = S.zigzag(m, 6, x0=20)\n"
              "h = m.add(P.header_block(m.add(struct.pack('<3I', a, b, c)), 3, word=0x40))\n"
              "names.update(a=a, b=b, c=c, h=h)\n");
    SOut out(m.data);
    ASSERT_TRUE(out.ok) << out.report.m_szMessage;
    const uint32_t a = m.names["a"], b = m.names["b"], c = m.names["c"], h = m.names["h"];
    EXPECT_EQ(W32(out.Block(h) + 8), b);
    EXPECT_EQ(W32(out.Block(a) + 8), b);
    EXPECT_EQ(W32(out.Block(b) + 8), c);
    EXPECT_EQ(W32(out.Block(c) + 8), 0u);
    EXPECT_EQ(W32(out.Block(h) + 48), 0x40u);
    EXPECT_EQ(std::memcmp(out.Block(h) + 12, out.Block(a) + 12, 36), 0);
    const uint32_t bounds = W32(out.Block(h) + 24);
    EXPECT_EQ(W32(out.Block(a) + 24), bounds);
    EXPECT_EQ(out.Users(bounds), 4u);   // the three records and the header's copy
    EXPECT_EQ(out.report.m_lRecordsPlaced, 3u);
    // Blocks the copy names have one more user.
    EXPECT_EQ(out.Users(W32(out.Block(a) + 32)), 2u);
}

TEST(PcPrimConvert, RetriesWithHigherDot3Minimums)
{
    // 6,200 two-triangle dot3 quads and one dot3 strip of 40 triangles: with dot3 everywhere
    // the tangent blocks exhaust the handles; with the minimum 32 only the strip keeps dot3.
    SMember dot3("for k in range(6200):\n    S.zigzag(m, 4, x0=k, stride=40, material=2)\n"
                 "names['big'] = S.zigzag(m, 42, x0=-100, stride=40, material=2)\n");
    SOut out(dot3.data);
    ASSERT_TRUE(out.ok) << out.report.m_szMessage;
    EXPECT_EQ(out.report.m_lDot3Records, 1u);
    EXPECT_EQ(out.Block(dot3.names["big"])[2], 6);
    // Untextured quads with colour streams need the same number of handles and have no dot3
    // records: the first failure is final.
    SMember plain("for k in range(6200):\n    S.zigzag(m, 4, x0=k, material=1)\n");
    SOut failed(plain.data);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.data, nullptr);
    EXPECT_EQ(failed.report.m_lDot3Records, 0u);
    EXPECT_STREQ(failed.report.m_szMessage,
                 "the converted prims need more handles than the engine's table holds");
    // Dot3 objects of 40 triangles keep their tangent blocks at the minimum 32 and still run out
    // of handles; the next minimum, 128, drops them and keeps the strip of 130 triangles.
    SMember mid("for k in range(6200):\n    S.zigzag(m, 42, x0=k, stride=40, material=2)\n"
                "names['big'] = S.zigzag(m, 132, x0=-100, stride=40, material=2)\n");
    SOut third(mid.data);
    ASSERT_TRUE(third.ok) << third.report.m_szMessage;
    EXPECT_EQ(third.report.m_lDot3Records, 1u);
    EXPECT_EQ(third.Block(mid.names["big"])[2], 6);
}

TEST(PcPrimConvert, ScatterFields)
{
    struct {
        const char* code;
        bool converted;
        uint32_t length;
        uint8_t alphaReference = 100;   // alphaRef 200 / 2
    } const cases[] = {
        {"m = S.scatter_member((1, 1), material=0)", true, 160 + 16 + 32, 0},   // no alpha test
        {"m = S.scatter_member((1, 1), material=99)", true, 160 + 16 + 32, 63}, // no material
        {"m = S.scatter_member((4, 3))", true, 160 + 16 + 160},
        {"m = S.scatter_member((2, 2))", true, 160 + 16 + 72 + 8},
        {"m = S.scatter_member((20, 3))", true, 160 + 3 * 16 + 2 * 9 * 4 * 8 + 5 * 4 * 8},
        {"m = S.scatter_member((4, 3), flat=True)", true, 160 + 16 + 160},
        {"m = S.scatter_member((4, 3), jump=True)", false, 80},
    };
    for (const auto& k : cases) {
        SMember m(std::string(k.code) + "\nnames.update(m.names)\n");
        SOut out(m.data);
        ASSERT_TRUE(out.ok) << out.report.m_szMessage;
        const uint8_t* r = out.Block(m.names["header"]);
        EXPECT_EQ(out.Length(m.names["header"]), (k.length + 15) & ~15u) << k.code;
        EXPECT_EQ(out.report.m_lScatterFields, k.converted ? 1u : 0u) << k.code;
        EXPECT_EQ(out.report.m_lScatterListed, k.converted ? 0u : 1u) << k.code;
        if (!k.converted) {
            EXPECT_EQ(r[0], 0x81);   // an ordinary header without records
            continue;
        }
        EXPECT_EQ(r[2], 9);
        EXPECT_EQ(r[156], k.alphaReference) << k.code;
        if (std::string(k.code).find("flat") != std::string::npos) {
            float steps[3], offsets[3];
            std::memcpy(offsets, r + 96, 12);
            std::memcpy(steps, r + 108, 12);
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(offsets[c], 0.0f);
                EXPECT_EQ(steps[c], 1e-6f);
            }
            for (uint32_t p = 0; p < 20; ++p)
                EXPECT_EQ(r[176 + 8 * p] | r[177 + 8 * p] | r[178 + 8 * p], 0) << p;
        }
        if (std::string(k.code).find("20, 3") != std::string::npos) {
            EXPECT_EQ(W32(r + 160 + 12), 0x38u);
            EXPECT_EQ(W32(r + 160 + 16 + 9 * 4 * 8 + 12), 0x38u);
            EXPECT_EQ(W32(r + 160 + 2 * (16 + 9 * 4 * 8) + 12), 0x34u);
        }
    }
}

}  // namespace
}  // namespace kvntest
