// The texture priority of the sort key, case by case from the prim's kind, pack type and draw
// mode.
#include "host/gpu/texturepriority.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct SCase {
    uint8_t packType;
    uint16_t kind;
    uint32_t mode;
    bool extended;
    bool pcData;
    int want;
};

std::vector<uint8_t> Record(const SCase& c, bool blendedExtension = false)
{
    std::vector<uint8_t> prim(96 + 320, 0);
    prim[1] = c.packType;
    std::memcpy(&prim[2], &c.kind, 2);
    std::memcpy(&prim[16], &c.mode, 4);
    if (c.kind == 6) {
        std::memcpy(&prim[96], "PMFX", 4);
        const uint32_t features = blendedExtension ? 0x40 : 0x3F;
        std::memcpy(&prim[100], &features, 4);
    }
    return prim;
}

TEST(TexturePriority, Table)
{
    const SCase cases[] = {
        // Pack type 4.
        {4, 1, 0x8400201, false, false, 0},
        {4, 0, 0x0000001, false, false, 1},
        {4, 0, 0x0000200, false, true, 2},
        {4, 0, 0x0040201, false, true, 1},
        {4, 0, 0x0100000, false, true, 0},
        {4, 0, 0x0000002, false, false, 2},
        {4, 0, 0x0000002, false, true, 3},
        // Kind 0, in order of the tests.
        {0, 0, 0x2000 | 0x400, false, false, 5},
        {8, 0, 0x0000300, false, false, 11},
        {8, 0, 0x0000004, false, false, 10},
        {0, 0, 0x400 | 0x100, false, false, 3},
        {0, 0, 0x100 | 0x8, false, false, 5},
        {0, 0, 0x8 | 0x20, false, false, 16},
        {0, 0, 0x20 | 0x2, false, false, 17},
        {0, 0, 0x8000000, false, false, 20},
        {0, 0, 0x2, false, true, 20},
        {0, 0, 0x400000, false, false, 19},
        {0, 0, 0x1, false, false, 19},
        {0, 0, 0x4, false, false, 3},
        // Boned strips and kind 5.
        {0, 1, 0, false, false, 9},
        {0, 1, 0x200, false, false, 12},
        {0, 5, 0, true, false, 13},
        {0, 5, 0x8000000, true, false, 14},
        // The rest.
        {0, 2, 0, false, false, 22},
        {0, 3, 0, false, false, 15},
        {0, 4, 0, false, false, 15},
        {0, 6, 0, false, false, 4},
        {0, 8, 0, false, false, 0},
        {0, 9, 0, false, false, 21},
        {0, 10, 0, false, false, 6},
        {0, 11, 0, false, false, 19},
    };
    for (const SCase& c : cases) {
        const auto prim = Record(c);
        EXPECT_EQ(CalcTexturePriority(prim.data(), prim.size(), c.extended, c.pcData), c.want)
            << "pack " << int(c.packType) << " kind " << c.kind << " mode 0x" << std::hex << c.mode;
    }
    // A kind 6 prim whose PC material is blended.
    const auto blended = Record({0, 6, 0, false, false, 0}, true);
    EXPECT_EQ(CalcTexturePriority(blended.data(), blended.size(), false, true), 19);
    // Without room for the extension it is not read.
    EXPECT_EQ(CalcTexturePriority(blended.data(), 100, false, true), 4);
}

TEST(TexturePriority, KindsNoRoutineDrawsSortInClassZero)
{
    // Scene data may hold them: they sort, and the view logs them as not drawn.
    for (uint16_t kind : {7, 12, 13, 14, 15, 0xffff}) {
        const auto prim = Record({0, kind, 0x08400201, false, false, 0});
        EXPECT_EQ(CalcTexturePriority(prim.data(), prim.size(), false, false), 0) << kind;
    }
}

}  // namespace
