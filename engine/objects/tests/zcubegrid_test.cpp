// Cube grids: the sub-box data, the bounds and the default box, and the point-inside test by
// tetrahedra.
#include <gtest/gtest.h>

#include "engine/foundation/proptypes.h"
#include "engine/objects/zcubegrid.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace kvntest;

namespace {

using SSubBox = ZCubeGrid::ZSubBox;

// An axis-aligned sub-box with the given origin and half extents.
SSubBox Box(uint16_t number, const float* origin, const float* half, uint16_t flags = 0)
{
    SSubBox b;
    ZCubeGrid::MakeDefaultSubBox(b);
    b.m_iNumber = number;
    b.m_iFlags = flags;
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k)
            b.m_aCorners[i][k] *= half[k] / 100.0f;
    }
    std::memcpy(b.m_vOrigin, origin, 12);
    return b;
}

// Scene data: the header (carries-sub-boxes word, cell size) and the boxes, cut or padded to
// the given size when it is not 0.
std::vector<unsigned char> Data(const std::vector<SSubBox>& boxes, uint32_t first = 1, size_t size = 0)
{
    std::vector<unsigned char> out(32 + boxes.size() * sizeof(SSubBox), 0);
    std::memcpy(out.data(), &first, 4);
    const float cell[3] = {50.0f, 60.0f, 70.0f};
    std::memcpy(out.data() + 20, cell, 12);
    if (!boxes.empty())
        std::memcpy(out.data() + 32, boxes.data(), boxes.size() * sizeof(SSubBox));
    if (size)
        out.resize(size);
    return out;
}

class CubeGrid : public GeomTest {
protected:
    ZCubeGrid* Grid(const char* name = "Grid")
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZCubeGrid::kClass, false);
        EXPECT_TRUE(geom && geom->IsA<ZCubeGrid>() && geom->IsA<ZSTDOBJ>());
        return static_cast<ZCubeGrid*>(geom);
    }
    void Set(ZCubeGrid* grid, std::vector<unsigned char> bytes)
    {
        m_Keep.push_back(std::move(bytes));
        ZRawData raw;
        raw.m_pData = m_Keep.back().empty() ? nullptr : m_Keep.back().data();
        raw.m_lSize = static_cast<uint32_t>(m_Keep.back().size());
        grid->SetSubBoxes(raw);
    }
    static bool In(const ZCubeGrid* grid, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        return grid->IsLocalPointInside(p);
    }
    std::vector<std::vector<unsigned char>> m_Keep;
};

}  // namespace

TEST_F(CubeGrid, TheDataSizeGivesTheSubBoxesOrTheDefaultBox)
{
    const float origin[3] = {10, 20, 30}, half[3] = {5, 6, 7};
    const std::vector<SSubBox> one = {Box(1, origin, half)};
    struct Case {
        size_t size;
        uint32_t boxes;
        float halfX, cellX;
    } cases[] = {
        {32 + 124, 1, 5.0f, 50.0f},       // one sub-box
        {32 + 123, 1, 100.0f, 100.0f},    // none: the default box
        {32 + 124 + 123, 1, 5.0f, 50.0f},  // a partial second record is not read
    };
    for (const Case& c : cases) {
        ZCubeGrid* grid = Grid();
        Set(grid, Data(one, 1, c.size));
        ASSERT_EQ(grid->m_lNumSubBoxes, c.boxes) << c.size;
        EXPECT_EQ(grid->m_vHalfSize[0], c.halfX) << c.size;
        EXPECT_EQ(grid->m_vCellSize[0], c.cellX) << c.size;
        grid->Delete();
    }
    ZCubeGrid* grid = Grid();
    Set(grid, Data(one));
    EXPECT_EQ(grid->m_vCentre[0], 10.0f);
    EXPECT_EQ(grid->m_vCentre[2], 30.0f);
    EXPECT_EQ(grid->m_vHalfSize[1], 6.0f);
    float size[3];
    grid->GetSize(size);
    EXPECT_EQ(size[2], 7.0f);
    EXPECT_FLOAT_EQ(grid->m_pBaseGeom->GetRadius(), std::sqrt(25.0f + 36.0f + 49.0f) + 1.0f);
    EXPECT_TRUE(In(grid, 14, 25, 36));
    EXPECT_FALSE(In(grid, 0, 0, 0));
    // A first word of 0 keeps the sub-boxes held; empty data and data shorter than the header
    // change nothing.
    Set(grid, Data({}, 0, 32 + 124));
    Set(grid, {});
    Set(grid, Data(one, 1, 20));
    EXPECT_EQ(grid->m_lNumSubBoxes, 1u);
    EXPECT_TRUE(In(grid, 14, 25, 36));
    EXPECT_EQ(grid->m_vCellSize[1], 60.0f);
}

TEST_F(CubeGrid, TheDefaultBoxAndFlaggedSubBoxes)
{
    ZCubeGrid* grid = Grid();
    Set(grid, Data({}, 1));
    ASSERT_EQ(grid->m_lNumSubBoxes, 1u);
    EXPECT_EQ(grid->m_pSubBoxes[0].m_iNumber, 1);
    EXPECT_TRUE(In(grid, 99, -99, 0));
    EXPECT_FALSE(In(grid, 101, 0, 0));
    EXPECT_TRUE(In(grid, 100, 100, -100)) << "a corner counts as inside";

    // A flagged sub-box far away neither widens the bounds nor stops answering.
    const float a[3] = {0, 0, 0}, b[3] = {1000, 0, 0}, half[3] = {10, 10, 10};
    ZCubeGrid* flagged = Grid("Flagged");
    Set(flagged, Data({Box(1, a, half), Box(2, b, half, ZCubeGrid::kExcluded)}));
    EXPECT_EQ(flagged->m_vHalfSize[0], 10.0f);
    EXPECT_EQ(flagged->m_vCentre[0], 0.0f);
    EXPECT_TRUE(In(flagged, 1005, 0, 0));
    flagged->FreeSubBoxes();
    EXPECT_FALSE(In(flagged, 0, 0, 0)) << "without sub-boxes nothing is inside";
}

TEST_F(CubeGrid, NeighbourLinksPastTheCountAreDropped)
{
    const float a[3] = {0, 0, 0}, b[3] = {20, 0, 0}, half[3] = {10, 10, 10};
    SSubBox left = Box(1, a, half), right = Box(2, b, half);
    left.m_aNeighbours[1] = 2;
    right.m_aNeighbours[0] = 1;
    right.m_aNeighbours[3] = 3;
    right.m_aNeighbours[5] = 0xFFFF;
    ZCubeGrid* grid = Grid();
    Set(grid, Data({left, right}));
    ASSERT_EQ(grid->m_lNumSubBoxes, 2u);
    EXPECT_EQ(grid->m_pSubBoxes[0].m_aNeighbours[1], 2);
    EXPECT_EQ(grid->m_pSubBoxes[1].m_aNeighbours[0], 1);
    EXPECT_EQ(grid->m_pSubBoxes[1].m_aNeighbours[3], 0);
    EXPECT_EQ(grid->m_pSubBoxes[1].m_aNeighbours[5], 0);
    EXPECT_EQ(grid->m_vHalfSize[0], 20.0f);
    EXPECT_EQ(grid->m_vCentre[0], 10.0f);
    // The face the two share, and the diagonal faces inside each box, are inside.
    EXPECT_TRUE(In(grid, 10, 3, -4));
    EXPECT_TRUE(In(grid, 0, 0, 0));
    EXPECT_TRUE(In(grid, 5, 5, 5));
    EXPECT_FALSE(In(grid, 30.5f, 0, 0));
}

// A sheared, offset sub-box against its own parallelepiped: inside exactly when the point's
// coordinates along the three edges lie in [0, 1] (away from the faces by a small margin).
TEST_F(CubeGrid, ASkewedSubBoxMatchesItsParallelepiped)
{
    const float base[3] = {-40, 10, -30};                 // corner 6: (-x, -y, -z)
    const float ex[3] = {80, 10, 0}, ey[3] = {15, 60, 5}, ez[3] = {0, 20, 90};
    SSubBox box;
    std::memset(&box, 0, sizeof(box));
    box.m_iNumber = 1;
    const float origin[3] = {300, -200, 50};
    std::memcpy(box.m_vOrigin, origin, 12);
    // Face order (+x, +y), (+x, -y), (-x, -y), (-x, +y); +z face first.
    const int sx[4] = {1, 1, 0, 0}, sy[4] = {1, 0, 0, 1};
    for (int i = 0; i < 8; ++i) {
        const int sz = i < 4 ? 1 : 0;
        for (int k = 0; k < 3; ++k)
            box.m_aCorners[i][k] = base[k] + sx[i & 3] * ex[k] + sy[i & 3] * ey[k] + sz * ez[k];
    }
    ZCubeGrid* grid = Grid();
    Set(grid, Data({box}));
    const ZCubeGrid::ZSubBox& held = grid->m_pSubBoxes[0];
    float tetras[20][3];
    grid->GetThetrasFromSubBox(tetras, held);
    EXPECT_EQ(tetras[0][0], origin[0] + box.m_aCorners[0][0]);
    EXPECT_EQ(tetras[19][2], origin[2] + box.m_aCorners[6][2]);

    // Edge coordinates by Cramer's rule.
    auto det = [](const float* a, const float* b, const float* c) {
        return double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
               double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
               double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    };
    const double d = det(ex, ey, ez);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-0.3f, 1.3f);
    int inside = 0, checked = 0;
    for (int n = 0; n < 4000; ++n) {
        const float s[3] = {u(rng), u(rng), u(rng)};
        float p[3], r[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = origin[k] + base[k] + s[0] * ex[k] + s[1] * ey[k] + s[2] * ez[k];
            r[k] = p[k] - origin[k] - base[k];
        }
        const double c[3] = {det(r, ey, ez) / d, det(ex, r, ez) / d, det(ex, ey, r) / d};
        bool in = true, near = false;
        for (double v : c) {
            in = in && v >= 0.0 && v <= 1.0;
            near = near || std::fabs(v) < 1e-3 || std::fabs(v - 1.0) < 1e-3;
        }
        if (near)
            continue;
        ++checked;
        inside += in;
        ASSERT_EQ(grid->IsLocalPointInside(p), in) << s[0] << " " << s[1] << " " << s[2];
    }
    EXPECT_GT(inside, 500);
    EXPECT_GT(checked - inside, 500);
}

TEST_F(CubeGrid, CopiesAreShownWithoutSubBoxes)
{
    ZCubeGrid* grid = Grid();
    Set(grid, Data({}, 1));
    ZCubeGrid* copy = Grid("Copy");
    copy->CopyData(grid);
    EXPECT_TRUE(copy->m_GeomControl & ZGEOM::kDisplayed);
    EXPECT_EQ(copy->m_lNumSubBoxes, 0u);
    EXPECT_FALSE(In(copy, 0, 0, 0));
}
