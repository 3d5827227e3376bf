// Look-at bone constraints against numpy (tests/fixtures/lookat.py builds the written steps in
// double precision): random skeletons and records of every row choice and flag, including an
// up point on the bone itself; and records that do not fit their list or skeleton are passed over.
#include "engine/animphys/bonemodifier.h"

#include "engine/foundation/shadowkernel.h"
#include "engine/render/primcontrolps2.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The tests let ZBoneModifyBase change a skeleton in place and then look at the bones. RandomCase
// fills the bones and one 60-byte record, and List puts a count in front to form the block that
// ApplyBoneConstraints reads. The first test hands the same raw bytes to a Python script and
// compares matrices. The other two compare with untouched bones or with a direct call, so a
// passed-over record shows as no change.
constexpr int kBones = 6;

struct SCase {
    ZBone bones[kBones];
    uint8_t record[60];
};

// A random rotation as a stored matrix (rows z, y, x) from a unit quaternion.
void RandomRotation(std::mt19937& rng, float* m)
{
    // Four independent normal draws scaled to unit length favour no direction, so the quaternions
    // cover all rotations evenly.
    std::normal_distribution<double> n(0.0, 1.0);
    double q[4] = {n(rng), n(rng), n(rng), n(rng)};
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= len;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double rows[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                               {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                               {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};
    // The stored order is z, y, x while rows holds x, y, z: r = 0 lands in m[6..8] and r = 2 in
    // m[0..2].
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            m[3 * (2 - r) + k] = float(rows[r][k]);
}

SCase RandomCase(std::mt19937& rng, int i)
{
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), off(-10.0f, 10.0f), weight(0.1f, 2.0f);
    std::uniform_int_distribution<int> bone(0, kBones - 1), bit(0, 1), pair(0, 5);
    SCase c = {};
    for (ZBone& b : c.bones) {
        RandomRotation(rng, b.m_Mat);
        for (float& p : b.m_Pos)
            p = pos(rng);
    }
    // A row choice is the offset of the row's first element in the nine-float matrix: 0, 3 or 6.
    // The table lists the six ordered pairs of two different rows.
    static const uint8_t kRows[6][2] = {{0, 3}, {0, 6}, {3, 0}, {3, 6}, {6, 0}, {6, 3}};
    uint8_t* r = c.record;
    r[1] = 60;
    r[2] = uint8_t(bone(rng));
    r[4] = uint8_t(1 + bit(rng));
    const int rows = pair(rng);
    r[5] = kRows[rows][0];
    r[6] = kRows[rows][1];
    r[7] = uint8_t(bit(rng));
    r[8] = uint8_t(bit(rng));
    r[9] = uint8_t(bit(rng));
    r[11] = uint8_t(bone(rng));
    r[12] = uint8_t(bone(rng));
    r[13] = uint8_t(bone(rng));
    const float w[2] = {weight(rng), weight(rng)};
    // Two floats at byte 16 end at 24, and the nine offsets from there end at 24 + 36 = 60, which
    // fills the record exactly.
    std::memcpy(r + 16, w, sizeof w);
    float offsets[9];
    for (float& o : offsets)
        o = off(rng);
    std::memcpy(r + 24, offsets, sizeof offsets);
    // This applies to 40 of the 400 cases; the other tests pass i = 1 and so never get it.
    if (i % 10 == 0) {
        // The up point is the constrained bone itself.
        r[9] = 0;
        r[11] = r[2];
        std::memset(r + 48, 0, 12);
    }
    return c;
}

// The count is written as given and not checked against the single record that follows, which lets
// tests promise 0, 3 or 1000 records in a block of 4 + 60 = 64 bytes.
std::vector<uint8_t> List(const uint8_t* record, uint32_t count = 1)
{
    std::vector<uint8_t> list(4);
    std::memcpy(list.data(), &count, 4);
    list.insert(list.end(), record, record + 60);
    return list;
}

TEST(AnimphysBoneLookAt, RecordsMatchTheNumpyConstruction)
{
    std::mt19937 rng(20261218);
    std::vector<SCase> cases;
    for (int i = 0; i < 400; ++i)
        cases.push_back(RandomCase(rng, i));
    kvntest::TempDir dir;
    std::string in;
    const uint32_t head[2] = {uint32_t(cases.size()), kBones};
    in.append(reinterpret_cast<const char*>(head), sizeof head);
    for (const SCase& c : cases) {
        in.append(reinterpret_cast<const char*>(c.bones), sizeof c.bones);
        in.append(reinterpret_cast<const char*>(c.record), sizeof c.record);
    }
    ASSERT_TRUE(kvntest::WriteFile(dir / "in.bin", in));
    kvntest::SProcessResult run =
        kvntest::RunPython({kvntest::FixturePath("lookat.py"), dir / "in.bin", dir / "out.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string out;
    ASSERT_TRUE(kvntest::ReadFile(dir / "out.bin", &out));
    // That is 400 cases of 72 bytes; with a shorter file the memcpy below would read past the end
    // of out.
    ASSERT_EQ(out.size(), cases.size() * 9 * sizeof(double));

    int bad = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCase c = cases[i];
        const std::vector<uint8_t> list = List(c.record);
        ZBoneModifyBase::ApplyBoneConstraints(c.bones, kBones, list.data(), list.size());
        double expected[9];
        std::memcpy(expected, out.data() + i * sizeof expected, sizeof expected);
        const float* got = c.bones[c.record[2]].m_Mat;
        for (int k = 0; k < 9; ++k) {
            // The negated <= makes a NaN count as bad too. Only the first five misses are printed,
            // while bad goes on counting for the check after the loop.
            if (!(std::fabs(got[k] - expected[k]) <= 1e-5) && ++bad <= 5)
                ADD_FAILURE() << "case " << i << " element " << k << ": " << got[k] << " vs " << expected[k];
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(AnimphysBoneLookAt, RecordsThatDoNotFitArePassedOver)
{
    std::mt19937 rng(7);
    const SCase base = RandomCase(rng, 1);
    struct Variant {
        const char* what;
        int at;
        uint8_t value;
        size_t cut;   // bytes taken off the list's end
        uint32_t count;
    } variants[] = {
        {"bone beyond the skeleton", 2, kBones, 0, 1},
        {"target beyond the skeleton", 12, 200, 0, 1},
        {"up bone beyond the skeleton", 11, kBones, 0, 1},
        {"row that is no row", 5, 4, 0, 1},
        {"same row twice", 6, 3, 0, 1},
        {"no targets", 4, 0, 0, 1},
        {"record too small to hold a look-at", 1, 59, 0, 1},
        {"record size 0", 1, 0, 0, 1},
        {"record longer than the list", 0, 0, 1, 1},
        {"another type", 0, 1, 0, 1},
        {"no records", 0, 0, 0, 0},
    };
    for (const Variant& v : variants) {
        SCase c = base;
        // Rows 3 and 6 are set first so that a variant's edit has a known effect: writing 3 at
        // byte 6 then repeats the row at byte 5.
        c.record[5] = 3;
        c.record[6] = 6;
        // Variants with at and value both 0 change only the list's length or its count.
        if (v.at || v.value)
            c.record[v.at] = v.value;
        std::vector<uint8_t> list = List(c.record, v.count);
        list.resize(list.size() - v.cut);
        ZBoneModifyBase::ApplyBoneConstraints(c.bones, kBones, list.data(), list.size());
        EXPECT_EQ(std::memcmp(c.bones, base.bones, sizeof c.bones), 0) << v.what;
    }
    // A count larger than the records present stops at the list's end.
    SCase c = base;
    c.record[5] = 3;
    c.record[6] = 6;
    std::vector<uint8_t> list = List(c.record, 1000);
    ZBoneModifyBase::ApplyBoneConstraints(c.bones, kBones, list.data(), list.size());
    // This also shows that the base record with rows 3 and 6 does change the skeleton, so the
    // variants above were skipped because of their own edit.
    EXPECT_NE(std::memcmp(c.bones, base.bones, sizeof c.bones), 0) << "the one record present applies";
}

TEST(AnimphysBoneLookAt, AStoredListIsReadOnlyAsFarAsItsBlock)
{
    // Prim 1 names its skeleton (handle 2) at byte 24, the skeleton its constraint list (handle
    // 3) at byte 72. The list's count promises three records; its block ends after the first.
    std::mt19937 rng(11);
    const SCase base = RandomCase(rng, 1);
    SCase c = base;
    c.record[5] = 3;
    c.record[6] = 6;
    const std::vector<uint8_t> built = List(c.record, 3);
    std::vector<uint8_t> list(built.begin(), built.end());   // a block of exactly 64 bytes
    std::vector<uint8_t> prim(32), skeleton(80);
    const uint32_t skeletonHandle = 2, listHandle = 3;
    std::memcpy(prim.data() + 24, &skeletonHandle, 4);
    std::memcpy(skeleton.data() + 72, &listHandle, 4);
    unsigned char* const blocks[3] = {prim.data(), skeleton.data(), list.data()};
    for (uint32_t h = 1; h <= 3; ++h) {
        // Handle h stands for blocks[h - 1]; the size entry for the list is 64, although its count
        // would need 4 + 3 * 60 = 184 bytes.
        g_apPrimHandleToPointerTable[h] = blocks[h - 1];
        g_alPrimHandleToSizeTable[h] = uint32_t(h == 1 ? prim.size() : h == 2 ? skeleton.size() : list.size());
    }
    ZRenderBaseDll* previous = g_pRenderDll;
    {
        ZRenderBaseDll render;
        render.m_pPrimControl = new ZPrimControlPS2();
        g_pRenderDll = &render;
        ZBoneModifyBase modifier(kBones);
        modifier.UpdateConstraintBones(c.bones, 1, nullptr);
        // The old pointer goes back before render leaves its scope, so the global never points at
        // a destroyed object.
        g_pRenderDll = previous;
    }
    // The entries point into this test's local vectors and must be cleared before those are freed.
    for (uint32_t h = 1; h <= 3; ++h) {
        g_apPrimHandleToPointerTable[h] = nullptr;
        g_alPrimHandleToSizeTable[h] = 0;
    }
    SCase direct = base;
    direct.record[5] = 3;
    direct.record[6] = 6;
    ZBoneModifyBase::ApplyBoneConstraints(direct.bones, kBones, list.data(), list.size());
    // Without this check, two skeletons that were both left alone would pass the comparison below.
    EXPECT_NE(std::memcmp(direct.bones, base.bones, sizeof base.bones), 0);
    EXPECT_EQ(std::memcmp(c.bones, direct.bones, sizeof c.bones), 0) << "the one record present applies";
}

}  // namespace
