// Trees and strip groups written by the scene kit's Python compiler from the file layouts: the
// engine takes them as they are and answers as a scan of the kit's own boxes and vertices does.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/tests/meshsupport.h"
#include "engine/animphys/tests/octreeoracle.h"
#include "engine/render/primcontrolps2.h"
#include "tests/support/testsupport.h"

namespace {

// Extends the engine's query record with a result set, so the callback can store ids without any
// global state. Being a set, it ignores order and repeats: an id reported twice compares the same
// as one reported once.
struct SCollect : SRecurseInfoCompiled {
    std::set<uint32_t> m_Ids;
};

// The downcast is valid only because every query that installs this callback passes an SCollect.
int Collect(uint32_t id, SRecurseInfoCompiled* info)
{
    static_cast<SCollect*>(info)->m_Ids.insert(id);
    return 1;
}

}  // namespace

TEST(AnimphysKitTrees, KitTreesAnswerAsAScanOfTheirBoxes)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/colitrees.py"), "sample", dir.path(), "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data, text;
    ASSERT_TRUE(kvntest::ReadFile(dir / "tree.bin", &data));
    ASSERT_TRUE(kvntest::ReadFile(dir / "boxes.txt", &text));
    std::vector<octreeoracle::SBox> boxes;
    std::istringstream lines(text);
    long v[7];
    // Each line holds an id followed by two corners of three quantised coordinates. These boxes
    // feed the plain scan that the tree's answers are compared with.
    while (lines >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6])
        boxes.push_back({static_cast<uint32_t>(v[0]),
                         {uint16_t(v[1]), uint16_t(v[2]), uint16_t(v[3])},
                         {uint16_t(v[4]), uint16_t(v[5]), uint16_t(v[6])}});
    ASSERT_EQ(boxes.size(), 3000u);
    // The bytes are moved into 32-bit words so the tree data is aligned, rounding up: 10 bytes
    // take 3 words. The tree is still given the real byte count, without the padding.
    std::vector<uint32_t> words((data.size() + 3) / 4);
    std::memcpy(words.data(), data.data(), data.size());
    ZOctreeCompiled tree(reinterpret_cast<const uint8_t*>(words.data()), static_cast<uint32_t>(data.size()));
    ASSERT_TRUE(tree.IsValid());
    ASSERT_EQ(tree.ObjectCount(), 3000u);
    const float origin[3] = {10.0f, -20.0f, 5.0f}, scale = 2.0f;
    // Turns a quantised coordinate into a world position, using the origin and scale the tree must
    // itself apply. The added quarter step keeps the position off a cell boundary, so a small
    // float error does not move it to the neighbouring cell. On axis 0, q = 32768 gives 10 + 0.25
    // / 2 = 10.125.
    auto world = [&](long q, int k) { return origin[k] + (static_cast<float>(q) + 0.25f - 32768.0f) / scale; };
    std::mt19937 rng(9);
    for (int i = 0; i < 2000; ++i) {
        long q[3], lo[3], hi[3];
        float p[3], min[3], max[3];
        for (int k = 0; k < 3; ++k) {
            q[k] = static_cast<long>(rng() % 65536);
            p[k] = world(q[k], k);
            lo[k] = static_cast<long>(rng() % 65000);
            // The upper corner is clipped to 65534. Since lo is at most 64999, hi never falls
            // below it: 64000 + 2999 becomes 65534.
            hi[k] = std::min<long>(65534, lo[k] + static_cast<long>(rng() % 3000));
            min[k] = world(lo[k], k);
            max[k] = world(hi[k], k);
        }
        std::set<uint32_t> point, cube;
        for (const octreeoracle::SBox& b : boxes) {
            if (octreeoracle::PointIn(b, q))
                point.insert(b.m_lId);
            if (octreeoracle::CubeHits(b, lo, hi))
                cube.insert(b.m_lId);
        }
        // A fresh collector for each query keeps ids from an earlier one out of the comparison.
        // The callback must be set before the tree is asked.
        SCollect a{};
        a.m_pCallback = Collect;
        tree.CheckPoint(&a, p);
        EXPECT_EQ(a.m_Ids, point) << i;
        SCollect c{};
        c.m_pCallback = Collect;
        tree.CheckCube(&c, min, max);
        EXPECT_EQ(c.m_Ids, cube) << i;
    }
}

TEST(AnimphysKitTrees, KitStripGroupsUnpackToTheirVertices)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/colitrees.py"), "sample", dir.path(), "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data, text;
    ASSERT_TRUE(kvntest::ReadFile(dir / "groups.bin", &data));
    ASSERT_TRUE(kvntest::ReadFile(dir / "groups.txt", &text));
    uint32_t tableSize, packetSize;
    std::memcpy(&tableSize, data.data(), 4);
    std::memcpy(&packetSize, data.data() + 4, 4);
    // The file is two 32-bit sizes, the group table and then the packets. Checking the total first
    // keeps the two slices below inside the data.
    ASSERT_EQ(data.size(), 8u + tableSize + packetSize);
    meshsupport::CPrims prims;
    const uint32_t table = prims.Add(std::vector<uint8_t>(data.begin() + 8, data.begin() + 8 + tableSize));
    const uint32_t packets = prims.Add(std::vector<uint8_t>(data.begin() + 8 + tableSize, data.end()));
    // A primitive record is put together by hand, with the packet handle at byte 32, the table
    // handle at 60 and the group count at 67. Both blocks are added first because their handles go
    // into it. Table entries are 28 bytes, so a table of 168 bytes gives 6 groups.
    std::vector<uint8_t> record(72, 0);
    meshsupport::Put<uint32_t>(record, 32, packets);
    meshsupport::Put<uint32_t>(record, 60, table);
    record[67] = static_cast<uint8_t>(tableSize / 28);
    const uint32_t prim = prims.Add(record);
    std::istringstream lines(text);
    std::string line;
    unsigned group = 0;
    std::mt19937 rng(2);
    // Each line describes one group, in table order: the vertex count, the scale, then the integer
    // coordinates. The line number therefore serves as the group index.
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        unsigned n;
        float scale;
        in >> n >> scale;
        std::vector<float> expected(3 * n);
        for (unsigned i = 0; i < n; ++i) {
            long x, y, z;
            in >> x >> y >> z;
            expected[3 * i] = float(x) * scale;
            expected[3 * i + 1] = float(y) * scale;
            expected[3 * i + 2] = float(z) * scale;
        }
        for (int t = 0; t < 20; ++t) {
            // The random run always fits: with n = 10 and first = 7, count is 1 to 3. Each group
            // needs at least one vertex for the remainder to be defined.
            const unsigned first = rng() % n, count = 1 + rng() % (n - first);
            // Output takes four floats per vertex against three in the expected list, hence the
            // different strides below. The fourth is not compared.
            std::vector<float> out(4 * count);
            ASSERT_EQ(ZPrimControlPS2::UnpackSubStrip(out.data(), prim, group, first, count), int(count));
            for (unsigned i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k)
                    EXPECT_FLOAT_EQ(out[4 * i + k], expected[3 * (first + i) + k]) << group << " " << first + i;
            // A run one vertex past the group's end must be refused whole, not shortened: from
            // first = 7 of 10 it asks for 4 and expects 0.
            EXPECT_EQ(ZPrimControlPS2::UnpackSubStrip(out.data(), prim, group, first, n - first + 1), 0);
        }
        ++group;
    }
    // Both the lines read and the count stored in the record must come to six, so a short text
    // file cannot leave groups unchecked.
    EXPECT_EQ(group, 6u);
    EXPECT_EQ(ZPrimControlPS2::StripGroupCount(prim), 6u);
}
