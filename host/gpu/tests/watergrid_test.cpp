// The water grid and the water record: the grid of a patch with four waves and two ripples
// against a numpy evaluation of the documented terms (with and without Fresnel flags), a ripple
// exactly on a grid point, the triangles of a small grid, what a patch takes from its record
// (clamped segments, the y offset left out, wave numbers, colours) and where the PC extension is
// found; a build after a change to any of its inputs, and before one. The mirror clip plane's margin comes from
// KELVANE_MIRROR_MARGIN.
#include "engine/foundation/envswitch.h"
#include "engine/render/watermanager.h"
#include "host/gpu/mirrorstate.h"
#include "host/gpu/watergrid.h"
#include "host/gpu/waterrecord.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace watergrid_test {

// The kit is wired to itself: MakePatch points the surface at this patch and the patch at these
// two ripples. A copied kit would still point into the one it was copied from, so the tests
// declare each kit and fill it in place.
struct SPatchKit {
    SWaterPatchInst patch{};
    SWaterSurfaceSDL surface{};
    SWaterRipple ripples[2]{};
};

// 60 x 40 segments of 2.5 x 3 from (-30, 5, 12), four waves turned to a phase, a ripple centred on
// grid point (10, 7) and one between points.
void MakePatch(SPatchKit* kit, uint32_t flags)
{
    SWaterPatchInst& p = kit->patch;
    p.m_iCellsX = 60, p.m_iCellsZ = 40;
    p.m_fCellSizeX = 2.5f, p.m_fCellSizeZ = 3.0f;
    p.m_fOriginX = -30.0f, p.m_fHeight = 5.0f, p.m_fOriginZ = 12.0f;
    // Each row gives the phase first, which goes to the patch; the other three go to the surface's
    // wave, whose initialiser takes the row's last value before its third.
    const float waves[4][4] = {{0.3f, 0.2f, 0.05f, 1.5f}, {1.1f, -0.04f, 0.15f, 0.8f}, {2.0f, 0.09f, 0.09f, 0.3f},
                               {-0.7f, 0.31f, -0.02f, 0.1f}};
    for (int w = 0; w < 4; ++w) {
        p.m_afWavePhase[w] = waves[w][0];
        kit->surface.m_aWaves[w] = {waves[w][1], waves[w][3], waves[w][2]};
    }
    SWaterRipple& a = kit->ripples[0];
    // Ten cells of 2.5 from -30 give x = -5 and seven cells of 3 from 12 give z = 33. Floats hold
    // these values exactly, so the distance from the ripple to that point is zero and not merely
    // small.
    a.m_fX = -30.0f + 2.5f * 10, a.m_fZ = 12.0f + 3.0f * 7;
    a.m_fRadius = 20.0f, a.m_fInvRadius = 1.0f / 20.0f, a.m_fAmplitude = 2.0f, a.m_fWaveNumber = 0.6f,
    a.m_fPhase = 0.4f;
    // This centre lies about 36.04 cells along x and 29.43 along z, so no point coincides with it.
    // Its radius of 35 reaches z = 135.3, past the patch's far edge at 132, so the edge cuts the
    // ripple.
    SWaterRipple& b = kit->ripples[1];
    b.m_fX = 60.1f, b.m_fZ = 100.3f;
    b.m_fRadius = 35.0f, b.m_fInvRadius = 1.0f / 35.0f, b.m_fAmplitude = 1.0f, b.m_fWaveNumber = 0.3f,
    b.m_fPhase = -1.0f;
    p.m_lRippleCount = 2;
    p.m_apRipples[0] = &a;
    p.m_apRipples[1] = &b;
    kit->surface.m_pPatch = &p;
    kit->surface.m_lFlags = flags;
    kit->surface.m_fFresnelBase = 0.2f;
    kit->surface.m_fReflectDistortion = 0.3f;
}

std::string Json(const SPatchKit& kit, const float* eye)
{
    const SWaterPatchInst& p = kit.patch;
    std::ostringstream o;
    // Nine significant digits are enough to bring any float back unchanged, so the oracle starts
    // from the same inputs as the grid.
    o.precision(9);
    o << "{\"origin\": [" << p.m_fOriginX << ", " << p.m_fHeight << ", " << p.m_fOriginZ << "], \"cells\": ["
      << p.m_iCellsX << ", " << p.m_iCellsZ << "], \"cell\": [" << p.m_fCellSizeX << ", " << p.m_fCellSizeZ
      << "], \"waves\": [";
    for (int w = 0; w < 4; ++w) {
        const SWaterWaveSDL& v = kit.surface.m_aWaves[w];
        o << (w ? ", " : "") << "[" << p.m_afWavePhase[w] << ", " << v.m_fKx << ", " << v.m_fKz << ", "
          << v.m_fAmplitude << "]";
    }
    o << "], \"ripples\": [";
    // Only the counted ripples are written, and a count of zero leaves an empty list. The inverse
    // radius is left out, so the oracle has only the radius to work from.
    for (uint32_t r = 0; r < p.m_lRippleCount; ++r) {
        const SWaterRipple& v = *p.m_apRipples[r];
        o << (r ? ", " : "") << "[" << v.m_fX << ", " << v.m_fZ << ", " << v.m_fRadius << ", " << v.m_fAmplitude
          << ", " << v.m_fWaveNumber << ", " << v.m_fPhase << "]";
    }
    o << "], \"flags\": " << kit.surface.m_lFlags << ", \"base\": " << kit.surface.m_fFresnelBase
      << ", \"distortion\": " << kit.surface.m_fReflectDistortion << ", \"eye\": [" << eye[0] << ", " << eye[1]
      << ", " << eye[2] << "]}";
    return o.str();
}

TEST(WaterGrid, WavesRipplesAndFresnelMatchANumpyEvaluation)
{
    const float eye[3] = {10.0f, 80.0f, -40.0f};
    for (uint32_t flags : {0u, 3u}) {
        SPatchKit kit;
        MakePatch(&kit, flags);
        // The grid is built before the oracle runs and read back afterwards through WaterGrid, so
        // no other build may come between the two.
        WaterBuildGrid(&kit.surface, eye);
        kvntest::TempDir dir;
        const std::string in = dir / "grid.json", out = dir / "grid.bin";
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // in the file before Python opens it.
        std::ofstream(in) << Json(kit, eye);
        const kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("watergrid_oracle.py"), in, out});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string bytes;
        ASSERT_TRUE(kvntest::ReadFile(out, &bytes));
        const size_t points = 61 * 41;
        // The size is checked before the copy: 61 x 41 points of nine doubles make 180,072 bytes.
        // A shorter file would make the memcpy below read past its end.
        ASSERT_EQ(bytes.size(), points * 9 * sizeof(double));
        std::vector<double> want(points * 9);
        std::memcpy(want.data(), bytes.data(), bytes.size());
        const SWaterGridPointSDL* grid = WaterGrid();
        for (size_t i = 0; i < points; ++i) {
            // The order of these nine values is the column order of the oracle's output. Points
            // run along x first, so point i is column i % 61 of row i / 61.
            const float got[9] = {grid[i].x,  grid[i].y, grid[i].z, grid[i].nx,     grid[i].ny,
                                  grid[i].nz, grid[i].u, grid[i].v, grid[i].fresnel};
            // The tolerance is absolute near zero and relative for large values: 0.0002 for a
            // wanted 0, about 0.02 for a wanted 100.
            for (int c = 0; c < 9; ++c)
                ASSERT_NEAR(got[c], want[i * 9 + c], 2e-4 * (1.0 + std::fabs(want[i * 9 + c])))
                    << "flags " << flags << ", point " << i % 61 << "," << i / 61 << ", value " << c;
        }
        if (flags == 0) {
            // The plain grid: u = k / 60, v = j / 40, no Fresnel.
            EXPECT_FLOAT_EQ(grid[61 * 3 + 30].u, 0.5f);
            EXPECT_FLOAT_EQ(grid[61 * 20 + 30].v, 0.5f);
            EXPECT_EQ(grid[61 * 20 + 30].fresnel, 0.0f);
        }
    }
}

TEST(WaterGrid, ARippleCentredOnAPointAddsNothingThere)
{
    const float eye[3] = {0.0f, 100.0f, 0.0f};
    SPatchKit with, without;
    MakePatch(&with, 0);
    MakePatch(&without, 0);
    // A count of zero switches both ripples off although their pointers stay set, so the two kits
    // differ in nothing else.
    without.patch.m_lRippleCount = 0;
    WaterBuildGrid(&without.surface, eye);
    // Points are copied by value, because the second build replaces the grid they come from. Index
    // 61 * 7 + 10 is column 10 of row 7, the first ripple's centre.
    const SWaterGridPointSDL plain = WaterGrid()[61 * 7 + 10];
    const SWaterGridPointSDL beside = WaterGrid()[61 * 7 + 11];
    WaterBuildGrid(&with.surface, eye);
    const SWaterGridPointSDL centre = WaterGrid()[61 * 7 + 10];
    // The comparison is exact. A slope taken by dividing by the zero distance would give NaN,
    // which equals nothing and fails here too.
    EXPECT_EQ(centre.y, plain.y);
    EXPECT_EQ(centre.nx, plain.nx);
    EXPECT_EQ(centre.nz, plain.nz);
    // The neighbour is 2.5 from the centre, well inside the radius of 20. Without this check the
    // test would also pass if ripples were ignored altogether.
    EXPECT_NE(WaterGrid()[61 * 7 + 11].y, beside.y) << "its neighbour is lifted";
}

TEST(WaterGrid, ABuildTakesTheSurfaceItsRipplesAndTheEyeAsTheyAreWhenAskedFor)
{
    float eye[3] = {10.0f, 80.0f, -40.0f};
    SPatchKit kit, other;
    MakePatch(&kit, 3);
    MakePatch(&other, 0);
    const size_t points = 61 * 41;
    auto grid = [&] {
        const SWaterGridPointSDL* g = WaterGrid();
        return std::vector<SWaterGridPointSDL>(g, g + points);
    };
    auto same = [](const std::vector<SWaterGridPointSDL>& a, const std::vector<SWaterGridPointSDL>& b) {
        // Points are compared bit for bit, with no tolerance. Both vectors hold 2,501 points, so
        // the size of the first also fits the second.
        return std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
    };
    WaterBuildGrid(&kit.surface, eye);
    const std::vector<SWaterGridPointSDL> first = grid();
    WaterBuildGrid(&kit.surface, eye);
    EXPECT_TRUE(same(grid(), first));
    // The state counts as it is when the build is asked for, not when the grid is read.
    WaterBuildGrid(&other.surface, eye);
    const float phase = kit.ripples[0].m_fPhase;
    WaterBuildGrid(&kit.surface, eye);
    // The phase changes after the build but before the grid is read, and the grid must still show
    // the old phase. It is put back below so that the list of changes starts from the first state.
    kit.ripples[0].m_fPhase = phase + 2.0f;
    EXPECT_TRUE(same(grid(), first));
    kit.ripples[0].m_fPhase = phase;
    // Each change, made in place, moves the grid; the same state built after another surface
    // gives the same grid again.
    const std::vector<std::function<void()>> changes = {
        [&] { kit.ripples[0].m_fPhase += 1.0f; },      [&] { kit.ripples[0].m_fAmplitude *= 0.5f; },
        [&] { kit.patch.m_afWavePhase[2] += 0.25f; }, [&] { kit.patch.m_fHeight += 1.0f; },
        [&] { kit.surface.m_aWaves[1].m_fAmplitude = 0.4f; }, [&] { kit.surface.m_fReflectDistortion = 0.5f; },
        [&] { eye[1] += 3.0f; },                       [&] { kit.patch.m_lRippleCount = 1; },
    };
    // Changes add up and none is undone, so each grid is compared with the one just before it, not
    // with the first.
    std::vector<SWaterGridPointSDL> before = first;
    for (size_t c = 0; c < changes.size(); ++c) {
        changes[c]();
        WaterBuildGrid(&kit.surface, eye);
        const std::vector<SWaterGridPointSDL> now = grid();
        EXPECT_FALSE(same(now, before)) << "change " << c;
        // Building the other surface in between replaces the grid, so the match after the next
        // build cannot come from a grid simply left in place.
        WaterBuildGrid(&other.surface, eye);
        EXPECT_FALSE(same(grid(), now)) << "change " << c;
        WaterBuildGrid(&kit.surface, eye);
        EXPECT_TRUE(same(grid(), now)) << "change " << c;
        before = now;
    }
}

TEST(WaterGrid, TwoCellsMakeFourTriangles)
{
    uint32_t indices[12];
    // Two cells by one have 3 x 2 points, numbered 0 to 5 along x first, and need six indices per
    // cell. The cell at point k uses k, k+3, k+1 and then k+1, k+3, k+4; for k = 1 that is 1, 4, 2
    // and 2, 4, 5.
    ASSERT_EQ(WaterGridIndices(2, 1, indices), 12u);
    const uint32_t want[12] = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], want[i]) << i;
}

void Put(std::vector<unsigned char>& r, uint32_t at, const void* v, size_t n = 4)
{
    // Nothing checks the bounds here: the caller keeps at + n within the record's size.
    std::memcpy(r.data() + at, v, n);
}

TEST(WaterRecord, APatchTakesClampedSegmentsTheRootsHeightAndItsWaves)
{
    struct {
        int32_t segments;
        int32_t expected;
    } const cases[] = {{300, 255}, {255, 255}, {-4, 0}, {7, 7}};
    for (const auto& c : cases) {
        // The record is zeroed and ends at 196 bytes, so fields not written below read as zero and
        // there is no room for a PC extension.
        std::vector<unsigned char> r(196, 0);
        const float size = 510.0f, offset[3] = {5.0f, 10.0f, -7.0f};
        Put(r, 56, &c.segments);
        Put(r, 60, &c.segments);
        Put(r, 64, &size);
        Put(r, 68, &size);
        Put(r, 72, offset, 12);
        const float wave[5] = {0.6f, 0.8f, 3.0f, 50.0f, 1.25f};
        // Waves start at byte 88 and take 20 bytes each, so this fills the second one: direction,
        // speed, length and amplitude. The others keep a length of zero.
        Put(r, 88 + 20, wave, 20);
        const uint32_t colours[2] = {0x80402010u, 0x01FF7F00u}, flags = 2;
        Put(r, 188, colours, 8);
        Put(r, 84, &flags);
        // The rows have different lengths, 2 and 3, to show which one scales which axis. With 255
        // segments a cell is 510 * 3 / 255 = 6 along x and 510 * 2 / 255 = 4 along z.
        const float matrix[9] = {2, 0, 0, 0, 1, 0, 0, 0, 3}, position[3] = {100, 20, 30};
        SWaterPatchInst patch{};
        SWaterSurfaceSDL surface;
        WaterPatchFill(&patch, &surface, r.data(), uint32_t(r.size()), matrix, position);
        EXPECT_EQ(patch.m_iCellsX, c.expected) << c.segments;
        EXPECT_EQ(patch.m_iCellsZ, c.expected) << c.segments;
        if (c.expected) {
            EXPECT_FLOAT_EQ(patch.m_fCellSizeX, 510.0f * 3.0f / float(c.expected)) << "the third row's length";
            EXPECT_FLOAT_EQ(patch.m_fCellSizeZ, 510.0f * 2.0f / float(c.expected)) << "the first row's length";
        } else {
            // With no segments there is nothing to divide the size by, and the cell size is zero
            // instead of infinite.
            EXPECT_EQ(patch.m_fCellSizeX, 0.0f);
        }
        // The offset is added without the matrix's scale: 100 + 5 = 105 here, and 30 - 7 = 23 for
        // z.
        EXPECT_FLOAT_EQ(patch.m_fOriginX, 105.0f);
        EXPECT_FLOAT_EQ(patch.m_fHeight, 20.0f) << "the record's y offset of 10 is not applied";
        EXPECT_FLOAT_EQ(patch.m_fOriginZ, 23.0f);
        const float k = 6.2831855f / 50.0f;
        EXPECT_FLOAT_EQ(patch.m_afWaveFrequency[1], k);
        EXPECT_FLOAT_EQ(patch.m_afWaveSpeed[1], 3.0f);
        EXPECT_FLOAT_EQ(surface.m_aWaves[1].m_fKx, k * 0.6f);
        EXPECT_FLOAT_EQ(surface.m_aWaves[1].m_fKz, k * 0.8f);
        EXPECT_FLOAT_EQ(surface.m_aWaves[1].m_fAmplitude, 1.25f);
        EXPECT_EQ(surface.m_aWaves[0].m_fKx, 0.0f) << "a wave without length stands still";
        // Component 0 comes from the lowest byte of the packed colour and component 3 from the
        // highest: 0x80402010 gives 0x10 = 16 first and 0x80 = 128 last.
        EXPECT_FLOAT_EQ(surface.m_afColour1[0], 16.0f / 255.0f);
        EXPECT_FLOAT_EQ(surface.m_afColour1[3], 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(surface.m_afColour2[1], 127.0f / 255.0f);
        EXPECT_EQ(surface.m_lFlags, 2u);
        EXPECT_FALSE(surface.m_bPc);
        EXPECT_EQ(surface.m_pPatch, &patch);
    }
}

TEST(WaterRecord, ThePcExtensionIsReadOnlyWholeAndTagged)
{
    std::vector<unsigned char> r(328, 0);
    Put(r, 196, "PCWS");
    const uint32_t flags = 0x2D, fog = 0xAB123456u;
    const float end = 0.75f, bump[2] = {0.5f, 0.25f};
    Put(r, 200, &flags);
    Put(r, 208, bump, 8);
    Put(r, 316, &fog);
    Put(r, 324, &end);
    EXPECT_EQ(WaterRecordPcExtension(r.data(), 328), r.data() + 196);
    // The buffer stays the same and only the stated length shrinks, so the length alone decides
    // whether the extension counts as whole.
    EXPECT_EQ(WaterRecordPcExtension(r.data(), 327), nullptr) << "one byte short";
    SPcWaterExtension e;
    WaterPcExtensionRead(r.data() + 196, &e);
    EXPECT_EQ(e.m_lFlags, 0x2Du);
    EXPECT_EQ(e.m_afBump[1], 0.25f);
    // The top byte, 0xAB, is dropped when the fog colour is read.
    EXPECT_EQ(e.m_lFogColour, 0x123456u);
    EXPECT_EQ(e.m_fFogEnd, 0.75f);
    SWaterPatchInst patch{};
    SWaterSurfaceSDL surface;
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, position[3] = {};
    WaterPatchFill(&patch, &surface, r.data(), 328, matrix, position);
    EXPECT_TRUE(surface.m_bPc);
    // This turns the last letter of the tag from S to T; the length is still right, so the tag
    // alone rejects the extension.
    r[199] = 'T';
    EXPECT_EQ(WaterRecordPcExtension(r.data(), 328), nullptr) << "another tag";
}

TEST(MirrorMargin, ZeroPutsTheClipPlaneOnTheMirrorPlane)
{
    setenv("KELVANE_MIRROR_MARGIN", "0", 1);
    // The switch is forgotten after each change of the variable, so the next margin is read from
    // the environment again. The second time also keeps the zero from reaching later tests.
    EnvSwitchForget();
    const float margin = MirrorClipMargin();
    unsetenv("KELVANE_MIRROR_MARGIN");
    EnvSwitchForget();
    EXPECT_EQ(margin, 0.0f);
    EXPECT_EQ(MirrorClipMargin(), 1.0f) << "unset, on console data";
    // A point on the plane y = 10 (normal up) lies on the clip plane: its dot product is 0.
    const float m[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 1, 3, -1, 2, 4};
    const float plane[4] = {0.0f, 1.0f, 0.0f, -10.0f};
    float q[4];
    MirrorClipPlane(q, m, plane, margin);
    for (const float x : {-7.0f, 0.0f, 13.0f}) {
        const float point[4] = {x, 10.0f, 2.0f * x + 1.0f, 1.0f};
        // The point is multiplied as a row vector, so the matrix's last row holds the translation:
        // (0, 10, 1, 1) becomes (3, 19, 2.5, 5).
        float clip[4] = {};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                clip[c] += point[r] * m[r * 4 + c];
        EXPECT_NEAR(q[0] * clip[0] + q[1] * clip[1] + q[2] * clip[2] + q[3] * clip[3], 0.0f, 1e-4f) << x;
    }
}

}  // namespace watergrid_test
