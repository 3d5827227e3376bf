// The box of an item's primitive: a material mesh's own corners, a strip's bounds record, no box
// for other kinds, in root space or local; and the fitted upgrades the campaign asks about.
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/player/items/tk3itemtool.h"

#include <cstring>
#include <vector>

namespace {

using kvntest::GuiTest;
using kvntest::STestGeom;

class TK3ItemBounds : public GuiTest {
protected:
    // A prim of a kind, 60 bytes, with floats at 32 and 44 and a word at 24.
    uint32_t Prim(uint16_t kind, const float* at32, const float* at44, uint32_t at24 = 0)
    {
        std::vector<unsigned char> record(60, 0);
        std::memcpy(record.data() + 2, &kind, 2);
        std::memcpy(record.data() + 24, &at24, 4);
        std::memcpy(record.data() + 32, at32, 12);
        std::memcpy(record.data() + 44, at44, 12);
        return m_pStore->AddPrimDataUnique(record.data(), unsigned(record.size()), false);
    }
    ZGEOM* Geom(uint32_t prim)
    {
        ZGEOM* g = m_pRoot->CreateGeom("Box", STestGeom::kClass, false);
        g->m_pBaseGeom->SetPrim(prim);
        return g;
    }
};

TEST_F(TK3ItemBounds, MeshesGiveTheirOwnCornersAndStripsTheirBoundsRecords)
{
    const float lower[3] = {-2, 0, -6}, upper[3] = {4, 10, 2};
    const uint32_t mesh = Prim(7, lower, upper);
    // A strip's bounds record holds the largest corner first.
    const uint32_t bounds = Prim(0, upper, lower);
    const uint32_t strip = Prim(1, lower, lower, bounds);
    const uint32_t light = Prim(12, lower, upper);
    ASSERT_NE(mesh, 0u);
    ASSERT_NE(strip, 0u);
    for (uint32_t prim : {mesh, strip}) {
        float offset[3], size[3];
        ZTK3ItemTool::GetBBOffsetSize(Geom(prim), offset, size);
        EXPECT_EQ(offset[0], 1.0f) << prim;
        EXPECT_EQ(offset[1], 5.0f);
        EXPECT_EQ(offset[2], -2.0f);
        EXPECT_EQ(size[0], 3.0f);
        EXPECT_EQ(size[1], 5.0f);
        EXPECT_EQ(size[2], 4.0f);
    }
    for (uint32_t prim : {light, 0u}) {
        float offset[3] = {9, 9, 9}, size[3] = {9, 9, 9};
        ZTK3ItemTool::GetBBOffsetSize(Geom(prim), offset, size);
        EXPECT_EQ(offset[0], 0.0f);
        EXPECT_EQ(size[2], 0.0f);
    }
    // In root space: a geom turned half round about y and moved along x.
    ZGEOM* turned = Geom(mesh);
    const float half[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0}, at[3] = {100, 0, 0};
    turned->m_pBaseGeom->SetMatPos(half, at);
    float centre[3], size[3];
    ZTK3ItemTool::GetCenSize(turned, centre, size);
    float expected[3] = {1, 5, -2}, extent[3] = {3, 5, 4};
    turned->GetRootPoint(expected);
    turned->GetRootVect(extent);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(centre[k], expected[k]) << k;
        EXPECT_FLOAT_EQ(size[k], extent[k]) << k;
    }
    EXPECT_FLOAT_EQ(centre[0], 99.0f);
    EXPECT_FLOAT_EQ(size[0], -3.0f) << "the half-extent is turned, not made positive";
    ZTK3ItemTool::GetCenSize(nullptr, centre, size);
    EXPECT_EQ(centre[0], 0.0f);
}

}  // namespace
