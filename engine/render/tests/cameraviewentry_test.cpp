// A camera entry's view-to-screen matrix against numpy, its inverse transform, and the packing
// of the sort key.
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The matrix built in numpy from the documented terms (row-major 4 × 4, row vectors).
const char* kCameraToViewPy = R"PY(
import sys
import numpy as np
a = [float(x) for x in sys.argv[1:]]
x0, y0, x1, y1, sx, sy, sw, sh, proj, width, height, sWidth, sHeight, zlo, zhi, near, far, aspect = a
W = x1 - x0
H = y1 - y0
cx = 2048 - int(sWidth) // 2 + (int(x0) + int(x1)) // 2 + (sx + sw / 2 - 0.5) * W
cy = 2048 - int(sHeight) // 2 + (int(y0) + int(y1)) // 2 + (sy + sh / 2 - 0.5) * H
d = proj * W
scx = width / sWidth * sw
scy = -(height / sHeight) * sw / aspect
m = np.zeros((4, 4))
m[0, 0] = d * scx
m[1, 1] = d * scy
m[2, 0] = cx
m[2, 1] = cy
m[2, 2] = (zlo * far - zhi * near) / (far - near)
m[2, 3] = 1
m[3, 2] = (zhi - zlo) * near * far / (far - near)
print(" ".join(repr(float(v)) for v in m.reshape(-1)))
)PY";

TEST(CameraViewEntry, CalcCameraToViewEqualsNumpy)
{
    struct SCase {
        uint32_t viewport[4];
        float sub[4];
        float proj, width, height, screenWidth, screenHeight;
        uint32_t lo, hi;
        float nearDist, farDist;
    };
    const SCase cases[] = {
        {{0, 0, 512, 448}, {0, 0, 1, 1}, 1.0f, 512, 448, 512, 448, 0, 1, 5, 20000},
        {{17, 9, 301, 250}, {0.25f, 0.1f, 0.5f, 0.6f}, 1.3f, 640, 480, 512, 448, 3, 70000, 0.5f, 900},
        {{100, 50, 101, 51}, {0, 0.5f, 0.25f, 0.5f}, 0.7f, 512, 448, 1023, 777, 1, 0, 1, 2},
    };
    for (const SCase& c : cases) {
        ZCameraSpace space;
        std::memcpy(space.m_aViewport, c.sub, sizeof(c.sub));
        space.m_fProjFactor = c.proj;
        space.m_fNear = c.nearDist;
        space.m_fFar = c.farDist;
        float got[16];
        ZCameraViewEntry::CalcCameraToView(got, c.viewport, space, c.width, c.height, c.screenWidth, c.screenHeight,
                                           uint64_t(c.lo) | (uint64_t(c.hi) << 32));
        // No render exists here: the pixel aspect is 1.
        std::vector<std::string> args{"-c", kCameraToViewPy};
        for (double v : {double(c.viewport[0]), double(c.viewport[1]), double(c.viewport[2]), double(c.viewport[3]),
                         double(c.sub[0]), double(c.sub[1]), double(c.sub[2]), double(c.sub[3]), double(c.proj),
                         double(c.width), double(c.height), double(c.screenWidth), double(c.screenHeight),
                         double(c.lo), double(c.hi), double(c.nearDist), double(c.farDist), 1.0}) {
            char text[64];
            std::snprintf(text, sizeof(text), "%.9g", v);
            args.push_back(text);
        }
        const auto r = kvntest::RunPython(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        for (int i = 0; i < 16; ++i) {
            double want = 0;
            in >> want;
            EXPECT_NEAR(got[i], want, 1e-4 * std::max(1.0, std::fabs(want))) << "element " << i;
        }
    }
}

TEST(SortKey, FieldsPackIntoTheirBits)
{
    // Camera 2, mirror list 3, priority 7, texture priority 22, texture 0x7FF, kind 11.
    EXPECT_EQ(MakeSortKey(2, 3, 0, 7, 22, 0x7FF, 11), 0x237B7FFBu);
    // Pack type 4 takes list 0 in the main list; in another list it keeps that list's index.
    EXPECT_EQ(MakeSortKey(1, 15, 4, 0, 0, 0, 0), 0x10000000u);
    EXPECT_EQ(MakeSortKey(1, 15, 0, 0, 0, 0, 0), 0x1F000000u);
    EXPECT_EQ(MakeSortKey(1, 5, 4, 0, 0, 0, 0), 0x15000000u);
    // Only the low 11 bits of the texture id count.
    EXPECT_EQ(MakeSortKey(0, 0, 0, 0, 0, 0x801, 0), 0x10u);
    // A main-list and a mirror-list key of one instance differ only in bits 24-27.
    const uint32_t main = MakeSortKey(3, 15, 0, 9, 12, 300, 1);
    const uint32_t mirror = MakeSortKey(3, 2, 0, 9, 12, 300, 1);
    EXPECT_EQ(main ^ mirror, (15u ^ 2u) << 24);
    EXPECT_EQ(SortKeyList(main), 15u);
    EXPECT_EQ(SortKeyList(mirror), 2u);
}

}  // namespace
