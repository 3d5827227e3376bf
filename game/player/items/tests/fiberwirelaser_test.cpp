// The fibre wire between the hands and the laser sight's aim lines and dots.
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "game/player/items/fiberwire.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tests/tk3itemsupport.h"

#include <cmath>

namespace {

using kvntest::TK3ItemTest;

class TK3FiberWireLaser : public TK3ItemTest {};

TEST_F(TK3FiberWireLaser, TheWireStretchesBetweenTheAnchorsAndTheHandlesSitOnThem)
{
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float at[3] = {100, 0, 0};
    ZMatrix right;
    ZFiberWire::Anchor(identity, at, &right);
    // -1 along the third stored row, +7 along the second, +8 along the first.
    EXPECT_EQ(right.m_Pos[0], 108.0f);
    EXPECT_EQ(right.m_Pos[1], 7.0f);
    EXPECT_EQ(right.m_Pos[2], -1.0f);
    ZMatrix left = right;
    // The left anchor moves from z = -1 to z = 43, so right minus left is (0, 0, -44) and the
    // midpoint lies at z = 21.
    left.m_Pos[2] += 44.0f;
    ZMatrix wire = {};
    ZFiberWire::Place(FW_WIRE, right, left, &wire);
    EXPECT_FLOAT_EQ(vlen(wire.m_Mat), 2.0f);  // 44 apart: twice the 22-unit model
    EXPECT_FLOAT_EQ(wire.m_Mat[2], -2.0f);    // along right minus left
    // The second row keeps length 1, as only the row along the wire is stretched.
    EXPECT_FLOAT_EQ(vlen(wire.m_Mat + 3), 1.0f);
    EXPECT_FLOAT_EQ(wire.m_Pos[2], 21.0f);
    ZMatrix handle = {};
    ZFiberWire::Place(FW_HANDLE_LEFT, right, left, &handle);
    EXPECT_EQ(handle.m_Pos[2], left.m_Pos[2]);
    ZFiberWire::Place(FW_HANDLE_RIGHT, right, left, &handle);
    EXPECT_EQ(handle.m_Pos[2], right.m_Pos[2]);
    ZMatrix other = {};
    // The enum has a fixed underlying type, so 7 is a valid value to cast to although it names no
    // part. The zeroed matrix must come back untouched.
    ZFiberWire::Place(FIBERWIRETYPE(7), right, left, &other);
    EXPECT_EQ(other.m_Pos[0], 0.0f);
}

TEST_F(TK3FiberWireLaser, TheWireShowsOnlyWhileActive)
{
    auto* wire = static_cast<ZFiberWire*>(m_pRoot->CreateGeom("Wire", ZFiberWire::kClass, false));
    ASSERT_NE(wire, nullptr);
    // ClassInit2 calls SetInactive, which sets the hide bit as well as the flag; both are checked
    // here and after activation.
    wire->ClassInit2();
    EXPECT_EQ(wire->m_bActive, 0);
    EXPECT_NE(wire->m_pBaseGeom->GetControl() & 0x2000u, 0u);
    EXPECT_EQ(wire->ClassCommand(ZFiberWire::m_msgActivate.Id(), nullptr), 1);
    EXPECT_EQ(wire->m_bActive, 1);
    EXPECT_EQ(wire->m_pBaseGeom->GetControl() & 0x2000u, 0u);
    wire->ClassCommand(ZFiberWire::m_msgDeactivate.Id(), nullptr);
    EXPECT_EQ(wire->m_bActive, 0);
    ZMatrix m = {};
    m.m_Pos[0] = 5.0f;
    // An inactive part leaves the matrix alone before it looks at the holder, so null is enough
    // here.
    wire->CorrectOwnerDrawPartMatrix(&m, nullptr, 0);
    EXPECT_EQ(m.m_Pos[0], 5.0f);
}

TEST_F(TK3FiberWireLaser, FourAimsAFrameAndDotsSizedByDepth)
{
    auto* laser = static_cast<ZLaserAim*>(m_pRoot->CreateGeom("Laser", ZLaserAim::kClass, false));
    ASSERT_NE(laser, nullptr);
    float out[3];
    // The constructor calls ResetHits, so no aim reports a hit before the first view.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(laser->GetAimPos(out, i)) << i;
    const float start[3] = {0, 0, 0};
    // The end points carry their index in x. Slot 3 still holding 3 shows that the fifth line was
    // dropped and did not overwrite the fourth.
    for (int i = 0; i < 5; ++i) {
        const float end[3] = {float(i), 0, 100};
        laser->AddAim(start, end);
    }
    EXPECT_EQ(laser->m_lAims, 4);
    EXPECT_EQ(laser->m_avAimEnd[3][0], 3.0f);
    // The hit is written straight into the array, as no view runs in this test. GetAimPos looks at
    // the stored point, not at the number of aims.
    laser->m_avHits[2][0] = 1.0f;
    laser->m_avHits[2][1] = 2.0f;
    laser->m_avHits[2][2] = 3.0f;
    ASSERT_TRUE(laser->GetAimPos(out, 2));
    EXPECT_EQ(out[2], 3.0f);
    // Index 4 is one past the last slot and -1 one before the first; both must be refused before
    // the array is read.
    EXPECT_FALSE(laser->GetAimPos(out, 4));
    EXPECT_FALSE(laser->GetAimPos(out, -1));
    // Depths 2000 and 4000 share the limit s = 1. At 1000, s is 0.5: 12 · 0.5 + 3 = 9 world units,
    // or 4.5 - 3.2 · 0.5 = 2.9 pixels.
    for (bool world : {false, true}) {
        EXPECT_EQ(ZLaserAim::DotHalfSize(4000.0f, world), ZLaserAim::DotHalfSize(2000.0f, world));
        EXPECT_FLOAT_EQ(ZLaserAim::DotHalfSize(1000.0f, world), world ? 9.0f : 2.9f);
    }
}

}  // namespace
