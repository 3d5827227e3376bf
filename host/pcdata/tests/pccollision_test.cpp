// The collision rebuild: runs of strip vertices, quantised boxes, the octree and its layout,
// relinking, failures; every rebuilt tree passes the collision code's own check.
#include "host/pcdata/pccollision.h"

#include "engine/animphys/octreecompiled.h"
#include "host/pcdata/pcprimconvert.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace {

uint32_t R32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t R16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Put(std::vector<uint8_t>& out, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put(out, &v, 4);
}

void PutF(std::vector<uint8_t>& out, float v)
{
    Put(out, &v, 4);
}

struct STreeSpec {
    float origin[3];
    float scale;
    std::vector<uint32_t> items;   // run-table entry indices
};

// A collision member: one bound tree of five empty sub-blocks, the trees, the run table naming
// PC handles.
std::vector<uint8_t> Member(const std::vector<STreeSpec>& trees, const std::vector<uint32_t>& handles)
{
    std::vector<uint8_t> out(16 + 5 * 16, 0);
    for (const STreeSpec& t : trees) {
        const uint32_t size = 64 + 16 * uint32_t(t.items.size());
        Put32(out, size);
        for (uint8_t k = 4; k < 32; ++k)
            out.push_back(k);
        Put32(out, 32);
        for (float f : t.origin)
            PutF(out, f);
        PutF(out, t.scale);
        const uint8_t root[6] = {};
        Put(out, root, 6);
        out.insert(out.end(), 6, 0xCD);
        for (uint32_t e : t.items) {
            Put32(out, 8 * e);
            const uint16_t box[6] = {0, 0, 0, 1, 1, 1};
            Put(out, box, 12);
        }
    }
    Put32(out, 0xFFFFFFFFu);
    for (uint32_t h : handles) {
        Put32(out, 0);
        Put32(out, h);
    }
    return out;
}

// Converted prims and their object map from a Python member (pcconvscene.zigzag and friends).
struct SConverted {
    uint8_t* prims = nullptr;
    size_t size = 0;
    SPcPrimsObjectMap map = {};
    std::map<std::string, uint32_t> names;
    explicit SConverted(const std::string& code)
    {
        TempDir dir;
        const std::string program =
            "import sys\nsys.path.insert(0, sys.argv[1])\nimport pcprimmember as P\nimport pcconvscene as S\n"
            "import struct\nm = P.PcPrimMember()\nnames = {}\n" +
            code +
            "\nopen(sys.argv[2], 'wb').write(m.build())\n"
            "open(sys.argv[3], 'wb').write(S.pcmaterialmember.member(S.MATERIALS))\n"
            "for k, v in names.items(): print(k, v)\n";
        SProcessResult r = RunPython({"-c", program, FixturePath("scenekit"), dir / "a.prm", dir / "a.mat"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string prm, mat;
        ReadFile(dir / "a.prm", &prm);
        ReadFile(dir / "a.mat", &mat);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            names[name] = handle;
        SPcPrimsReport report;
        EXPECT_TRUE(PcConvertPrimsMapped(reinterpret_cast<const uint8_t*>(prm.data()), prm.size(),
                                         reinterpret_cast<const uint8_t*>(mat.data()), mat.size(), nullptr, 0, &prims,
                                         &size, &report, &map))
            << report.m_szMessage;
    }
    ~SConverted()
    {
        std::free(prims);
        PcFreePrimsObjectMap(&map);
    }
};

struct SRebuilt {
    uint8_t* data = nullptr;
    size_t size = 0;
    SPcCollisionReport report = {};
    bool ok = false;
    SRebuilt(const std::vector<uint8_t>& member, SConverted& c, bool relink = false)
    {
        ok = PcRebuildCollision(member.data(), member.size(), c.prims, c.size, &c.map, &data, &size, relink, &report);
    }
    ~SRebuilt() { std::free(data); }
    // The tree records, from the end of the bound tree.
    std::vector<const uint8_t*> Trees() const
    {
        std::vector<const uint8_t*> trees;
        for (uint32_t p = 96; R32(data + p) != 0xFFFFFFFFu; p += R32(data + p))
            trees.push_back(data + p);
        return trees;
    }
    const uint8_t* Table() const
    {
        uint32_t p = 96;
        while (R32(data + p) != 0xFFFFFFFFu)
            p += R32(data + p);
        return data + p + 4;
    }
    // The collision code's check of every tree.
    void Validate() const
    {
        for (const uint8_t* t : Trees()) {
            const char* why = nullptr;
            EXPECT_TRUE(ZOctreeCompiled::Validate(t + 32, R32(t) - 32, EOctreeIds::kAny, &why)) << why;
        }
    }
};

TEST(PcCollision, RunsOfStrips)
{
    SConverted c("names['a'] = S.zigzag(m, 20)\nnames['b'] = S.zigzag(m, 31, x0=30)\nnames['c'] = S.zigzag(m, 3, x0=60)\n");
    const uint32_t a = c.names["a"], b = c.names["b"];
    // The same object named twice gives one pass over its records.
    SRebuilt r(Member({{{0, 0, 0}, 100, {0, 1, 2}}}, {a, b, a}), c);
    ASSERT_TRUE(r.ok) << r.report.message;
    EXPECT_EQ(r.report.objectsUsed, 2u);
    EXPECT_EQ(r.report.recordsRead, 2u);
    EXPECT_EQ(r.report.runs, 5u);
    EXPECT_EQ(r.report.triangles, 18u + 29u);
    const uint8_t* table = r.Table();
    const uint32_t want[5][2] = {{16, 0}, {6, 14}, {16, 0}, {16, 14}, {3, 28}};
    for (int k = 0; k < 5; ++k) {
        const uint32_t header = R32(table + 8 * k);
        EXPECT_EQ(header & 0xFFFF, want[k][0]) << k;
        EXPECT_EQ((header >> 16) & 255, want[k][1]) << k;
        EXPECT_EQ(header >> 31, 0u);
        EXPECT_EQ(R32(table + 8 * k + 4), k < 2 ? a : b);
    }
    r.Validate();
    // A strip of three vertices alone gives one run; one of two would give none.
    SRebuilt small(Member({{{0, 0, 0}, 1, {0}}}, {c.names["c"]}), c);
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.report.runs, 1u);
}

// The node words of a rebuilt tree, by layout index.
std::vector<std::array<uint16_t, 3>> Nodes(const uint8_t* tree)
{
    const uint32_t b = R32(tree + 32);
    std::vector<std::array<uint16_t, 3>> nodes;
    for (uint32_t k = 0; 52 + 6 * k + 6 <= 32 + b && R16(tree + 52 + 6 * k) != 0xCDCD; ++k)
        nodes.push_back({R16(tree + 52 + 6 * k), R16(tree + 54 + 6 * k), R16(tree + 56 + 6 * k)});
    return nodes;
}

TEST(PcCollision, TreesAndLayout)
{
    SConverted c("names['a'] = S.zigzag(m, 4, dx=2, x0=0.5)\nnames['b'] = S.zigzag(m, 4, dx=2, x0=-2.5)\n"
                 "names['w'] = S.zigzag(m, 4, dx=40, x0=-20)\n");
    const uint32_t a = c.names["a"], b = c.names["b"], w = c.names["w"];
    struct {
        STreeSpec tree;
        std::vector<uint32_t> handles;
        uint32_t nodes, blockSize;
    } const cases[] = {
        // Objects the map does not know: the root alone, the record's own origin and scale.
        {{{1, 2, 3}, 4, {0}}, {9999}, 1, 32},
        // Extent above 32768: the item stays in the root.
        {{{0, 0, 0}, 1000, {0}}, {w}, 1, 32},
        // Every coordinate on one quantised value: extent 2, fourteen levels down.
        {{{0, 0, 0}, 1e-6f, {0}}, {a}, 15, 112},
        // Everything below the range: extent 1, fifteen levels down.
        {{{1e6f, 1e6f, 1e6f}, 1, {0}}, {a}, 16, 128},
        // Two boxes of extent 20000 in octants 6 and 7 of the root.
        {{{0, 0, 0}, 10000, {0, 1}}, {a, b}, 3, 48},
    };
    for (const auto& k : cases) {
        SRebuilt r(Member({k.tree}, k.handles), c);
        ASSERT_TRUE(r.ok) << r.report.message;
        const auto trees = r.Trees();
        ASSERT_EQ(trees.size(), 1u);
        const uint8_t* t = trees[0];
        EXPECT_EQ(R32(t + 32), k.blockSize) << k.nodes;
        EXPECT_EQ(std::memcmp(t + 36, k.tree.origin, 12), 0);
        const auto nodes = Nodes(t);
        EXPECT_EQ(nodes.size(), k.nodes);
        for (uint8_t b = 4; b < 32; ++b)
            EXPECT_EQ(t[b], b);
        r.Validate();
        if (k.nodes == 3) {
            EXPECT_EQ(nodes[0][0], 0);
            EXPECT_EQ(nodes[0][1], 1);
            EXPECT_EQ(nodes[1][0], 6 | 1 << 3);            // octant 6, one item
            EXPECT_EQ(nodes[2][0], 7 | 1 << 3 | 0x8000);   // octant 7, one item, last child
            EXPECT_EQ(nodes[1][2], 0);
            EXPECT_EQ(nodes[2][2], 1);
        }
        if (k.handles[0] == 9999) {
            EXPECT_EQ(R32(t), 64u);
            EXPECT_EQ(r.report.unmappedReferences, 1u);
        }
    }
}

TEST(PcCollision, RelinkAndFailures)
{
    SConverted c("a = S.zigzag(m, 5)\nnames['a'] = a\n"
                 "names['h'] = m.add(P.header_block(m.add(struct.pack('<I', a)), 1, word=96 + 5))\n"
                 "b = S.zigzag(m, 5, x0=9)\n"
                 "names['g'] = m.add(P.header_block(m.add(struct.pack('<I', b)), 1, word=0x41))\n");
    const std::vector<uint8_t> member = Member({{{0, 0, 0}, 1, {0}}}, {c.names["a"]});
    {
        SRebuilt r(member, c, true);
        ASSERT_TRUE(r.ok) << r.report.message;
        EXPECT_EQ(r.report.relinked, 1u);
        EXPECT_EQ(r.report.cleared, 1u);
        const uint8_t* table = c.prims + R32(c.prims);
        EXPECT_EQ(R32(c.prims + R32(table + 16 * c.names["h"]) + 48), 101u);
        EXPECT_EQ(R32(c.prims + R32(table + 16 * c.names["g"]) + 48), 0u);
    }
    struct {
        const char* what;
        std::vector<uint8_t> data;
        const char* message;
    } cases[] = {
        {"short", std::vector<uint8_t>(19, 0), "collision member or converted prims malformed"},
        {"bound tree", {}, "bound tree out of range"},
        {"no end marker", {}, "no end marker after the bound-tree blocks"},
        {"tree size", {}, "collision tree record out of range"},
        {"node block", {}, "collision tree malformed"},
    };
    cases[1].data = member;
    std::memset(&cases[1].data[16], 0xFF, 3);   // a sub-block size beyond the member
    cases[1].data[19] = 0;
    cases[2].data.assign(16 + 80, 0);
    cases[3].data = member;
    cases[3].data[96] = 40;                     // below 52
    cases[4].data = member;
    cases[4].data[96 + 32] = 0xF0;              // node block larger than the record
    for (auto& k : cases) {
        SRebuilt r(k.data, c);
        EXPECT_FALSE(r.ok) << k.what;
        EXPECT_EQ(r.data, nullptr);
        EXPECT_STREQ(r.report.message, k.message) << k.what;
    }
}

}  // namespace
}  // namespace kvntest
