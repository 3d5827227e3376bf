// Weather boxes and cube-grid particles: class init (velocities in box units, texture bands,
// the box record), the flip step and the wrap, the four view headers of a frame, and the
// sub-box records, wrap masks and batches of a cube grid.
#include <gtest/gtest.h>

#include "engine/foundation/proptypes.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/bloodspray.h"
#include "engine/objects/motionblur.h"
#include "engine/objects/weatherbox.h"
#include "engine/objects/zcubegridparticles.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace kvntest;

namespace {

// Records each sprite array call instead of drawing it. Only the header's address is kept, so a
// test reads the header as it stands at the time of the check, not as it was during the call.
class SWeatherDrawBuffer : public ZDrawBuffer {
public:
    SWeatherDrawBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* array, const float*, const float*, uint8_t kind,
                                        bool forList, uint32_t) override
    {
        // The array comes in as plain words and is cast back to the header type the weather
        // classes pass here.
        m_Calls.push_back({id, reinterpret_cast<SWeatherSpriteArray*>(array), kind, forList});
        return nullptr;
    }
    struct SCall {
        int32_t id;
        SWeatherSpriteArray* header;
        uint8_t kind;
        bool forList;
    };
    std::vector<SCall> m_Calls;
};

// The reserved bytes of an element hold three floats: half the particle size, the start of its
// texture band and the end of the band. This returns the start.
float Band(ZParticleBox* box, uint32_t i)
{
    float extra[3];
    std::memcpy(extra, box->Element(i)->m_Reserved, sizeof(extra));
    return extra[1];
}

class Weather : public GeomTest {
protected:
    // Creates a weather box and lets `setup` change its fields before ClassInit runs, because
    // ClassInit derives the particles, bands and record from those fields. `setup` is a plain
    // function pointer, so only lambdas without captures fit.
    ZParticleBox* Box(void (*setup)(ZParticleBox&))
    {
        auto* b = static_cast<ZParticleBox*>(m_pRoot->CreateGeom("Rain", ZParticleBox::kClass, false));
        EXPECT_NE(b, nullptr);
        // A box without a prim draws nothing, so the helper gives it one; the far distance of 500
        // turns up again in the view headers.
        b->m_lPrim = 4;
        b->m_fFarDistance = 500.0f;
        if (setup)
            setup(*b);
        b->ClassInit();
        return b;
    }
    // Builds a grid from a raw block: 32 bytes of head, then the sub-boxes packed one after
    // another. The block dies when this function returns, so nothing the grid keeps may point into
    // it.
    ZCubeGridParticles* Grid(const std::vector<ZCubeGrid::ZSubBox>& boxes, uint64_t box)
    {
        auto* g = static_cast<ZCubeGridParticles*>(m_pRoot->CreateGeom("Streets", ZCubeGridParticles::kClass, false));
        EXPECT_TRUE(g && g->IsA<ZCubeGrid>());
        std::vector<unsigned char> data(32 + boxes.size() * sizeof(ZCubeGrid::ZSubBox), 0);
        data[0] = 1;
        std::memcpy(data.data() + 32, boxes.data(), boxes.size() * sizeof(ZCubeGrid::ZSubBox));
        ZRawData raw;
        raw.m_pData = data.data();
        raw.m_lSize = uint32_t(data.size());
        g->SetSubBoxes(raw);
        // The box ref, alpha and colour must be in place before ClassInit, which checks the ref
        // and merges alpha into the top byte of the colour: 0x11 and 0x00203040 give 0x11203040.
        g->m_rParticleBox = box;
        g->m_lAlpha = 0x11;
        g->m_lColor = 0x00203040;
        g->ClassInit();
        return g;
    }
};

// A row of axis-aligned sub-boxes of half size 10 along x, linked as neighbours.
std::vector<ZCubeGrid::ZSubBox> Row(int n, int flagged = -1)
{
    // `flagged` is an index from 0, while the stored numbers start at 1; the default of -1 matches
    // no sub-box.
    std::vector<ZCubeGrid::ZSubBox> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ZCubeGrid::MakeDefaultSubBox(row[size_t(i)]);
        ZCubeGrid::ZSubBox& b = row[size_t(i)];
        b.m_iNumber = uint16_t(i + 1);
        for (auto& c : b.m_aCorners)
            for (float& v : c)
                v *= 0.1f;
        // Origins lie 20 apart, twice the half size, so neighbours share a face: the first spans
        // -10 to 10, the second 10 to 30.
        b.m_vOrigin[0] = 20.0f * float(i);
        // Neighbours are named by number, and 0 means there is none. In a row of three the first
        // gets 0 and 2, the second 1 and 3, the third 2 and 0.
        b.m_aNeighbours[0] = uint16_t(i > 0 ? i : 0);
        b.m_aNeighbours[1] = uint16_t(i + 1 < n ? i + 2 : 0);
        if (i == flagged)
            b.m_iFlags = ZCubeGrid::kExcluded;
    }
    return row;
}

}  // namespace

TEST_F(Weather, TextureBandsAndTheBoxRecord)
{
    ZParticleBox* plain = Box([](ZParticleBox& b) {
        b.m_lParticleCount = 9;
        b.m_fParticleSize = 3.0f;
    });
    // Without streaks the four bands simply take turns. Element 5 has 5 % 4 = 1, so its band runs
    // from 0.25 to 0.5.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(Band(plain, i), 0.25f * float(i % 4)) << i;
    float extra[3];
    std::memcpy(extra, plain->Element(5)->m_Reserved, sizeof(extra));
    EXPECT_EQ(extra[0], 1.5f) << "half size";
    EXPECT_EQ(extra[2], 0.5f) << "band end = start + 0.25";
    // The record describes the default box of 200 units a side, centred on its origin, by corner
    // points and full-length edges.
    const SWeatherBoxRecord& r = plain->m_BoxRecord;
    EXPECT_EQ(r.m_aPoints[0][0], -100.0f);
    EXPECT_EQ(r.m_aPoints[3][1], 100.0f);
    EXPECT_EQ(r.m_aPoints[2][2], -100.0f);
    EXPECT_EQ(r.m_aEdges[1][2], 200.0f);
    EXPECT_EQ(r.m_lCellMask, 0x7FFFFFFFu);
    // Streaks: bands by share of the count (0.4, 0.7, 0.9 of 20: 8, 14, 18).
    ZParticleBox* streaks = Box([](ZParticleBox& b) {
        b.m_lParticleCount = 20;
        b.m_fDirectionScale = 2.0f;
    });
    // The limits are inclusive: indexes 0 to 8 take the first band, 9 to 14 the second, 15 to 18
    // the third, and 19 alone the last.
    const float expected[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f};
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(Band(streaks, i), expected[i]) << i;
    // The streak vector is the velocity times the direction scale (box units).
    auto* dir = static_cast<SSpriteArrayElementBoxDir*>(streaks->m_pElements);
    // The direction belongs to the streak element type, so the array has to be indexed as that
    // type. The velocity of -0.01 times the scale of 2 gives -0.02.
    EXPECT_FLOAT_EQ(dir[3].m_vDir[1], -0.01f * 2.0f);
}

TEST_F(Weather, OneSixtiethOfASecondMovesAHundredthOfTheBoxAndWraps)
{
    ZParticleBox* b = Box([](ZParticleBox& s) { s.m_lParticleCount = 64; });
    EXPECT_FLOAT_EQ(b->m_pParticles[0].m_vVel[1], -0.01f);
    std::vector<float> before(64);
    for (uint32_t i = 0; i < 64; ++i)
        before[i] = b->Element(i)->m_vPos[1];
    m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    b->FlipStep();
    int wrapped = 0;
    for (uint32_t i = 0; i < 64; ++i) {
        const float y = b->Element(i)->m_vPos[1];
        // Positions are fractions of the box. A particle that starts below 0.01 crosses the bottom
        // in this step, so it is counted here and left out of the plain comparison.
        if (before[i] >= 0.01f) {
            EXPECT_NEAR(y, before[i] - 0.01f, 1e-6f) << i;
            continue;
        }
        ++wrapped;
    }
    // A particle leaving through the bottom face comes back at the top.
    SSpriteArrayElementBox* e = b->Element(0);
    // 0.004 - 0.01 = -0.006, which wraps by one whole box to 0.994. The history is cleared first
    // because the earlier step may already have marked a wrap.
    e->m_vPos[1] = 0.004f;
    b->m_pParticles[0].m_uWrapHistory = 0;
    b->FlipStep();
    EXPECT_NEAR(e->m_vPos[1], 0.994f, 1e-5f);
    EXPECT_EQ(b->m_pParticles[0].m_uWrapHistory, 2u) << "axis y, below";
    // At most 13 of the 64 may have wrapped, so the loop above has really compared the plain
    // movement of most particles.
    EXPECT_GT(64 - wrapped, 50);
}

TEST_F(Weather, FourViewHeadersAFrameAndOneFlipStep)
{
    ZParticleBox* b = Box([](ZParticleBox& s) { s.m_lParticleCount = 8; });
    SWeatherDrawBuffer buffer;
    // The frame counter stands still here, so each call takes the next of the box's four headers.
    // The buffer holds on to their addresses, so views of one frame can't share a header.
    for (int v = 0; v < 5; ++v)
        b->DrawBufferViewUpdate(&buffer, nullptr);
    ASSERT_EQ(buffer.m_Calls.size(), 4u) << "the fifth view draws nothing";
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(buffer.m_Calls[size_t(v)].header, &b->m_aViewHeaders[v]);
        EXPECT_EQ(buffer.m_Calls[size_t(v)].kind, 9);
        EXPECT_TRUE(buffer.m_Calls[size_t(v)].forList);
    }
    const SWeatherSpriteArray& h = b->m_aViewHeaders[1];
    EXPECT_EQ(h.m_lCount, 8u);
    EXPECT_EQ(h.m_fNear, 10.0f);
    EXPECT_EQ(h.m_fFar, 500.0f);
    EXPECT_EQ(h.m_lNumBoxes, 1u);
    EXPECT_EQ(h.m_apBoxes[0], &b->m_BoxRecord);
    EXPECT_EQ(h.m_lColor, 0xFFFFFFFFu);
    // The next frame starts again at the first header.
    ++m_pSys->m_lFrameCount;
    b->DrawBufferViewUpdate(&buffer, nullptr);
    EXPECT_EQ(buffer.m_Calls.back().header, &b->m_aViewHeaders[0]);
    // Without a prim nothing is drawn.
    b->m_lPrim = 0;
    // A new frame makes all four headers available again, so the refusal can only come from the
    // missing prim.
    ++m_pSys->m_lFrameCount;
    EXPECT_FALSE(b->DrawBufferViewUpdate(&buffer, nullptr));
}

TEST_F(Weather, DamagedBoxesAreBounded)
{
    // Velocities are converted to box units, which needs a size above zero on each axis. A flat
    // box therefore ends up with no particles and a null array, and FlipStep must cope with that.
    ZParticleBox* flat = Box([](ZParticleBox& s) {
        s.m_lParticleCount = 10;
        s.m_vBoxSize[2] = 0.0f;
    });
    EXPECT_EQ(flat->m_lParticleCount, 0u);
    EXPECT_EQ(flat->m_pParticles, nullptr);
    flat->FlipStep();
    // An oversized count is cut down to the maximum rather than refused, so the box still works.
    ZParticleBox* huge = Box([](ZParticleBox& s) { s.m_lParticleCount = 0xFFFFFFF0u; });
    EXPECT_EQ(huge->m_lParticleCount, ZParticleBox::kMaxParticles);
}

TEST_F(Weather, CubeGridRecordsMasksAndBatches)
{
    ZParticleBox* rain = Box([](ZParticleBox& s) { s.m_lParticleCount = 16; });
    // With the first sub-box flagged, records 0 and 1 belong to sub-boxes 2 and 3, so record
    // indexes no longer follow sub-box indexes.
    ZCubeGridParticles* g = Grid(Row(3, 0), rain->GetRef());
    ASSERT_EQ(g->m_lNumBoxes, 2u) << "the flagged sub-box is left out";
    EXPECT_EQ(g->m_lColor, 0x11203040u);
    EXPECT_EQ(g->m_lNumSubBoxes, 0u) << "the sub-boxes are released";
    const float p[3] = {20, 0, 0};
    // The point is the centre of sub-box 2, yet the answer is false, because ClassInit has
    // released the sub-boxes that this query needs.
    EXPECT_FALSE(g->IsLocalPointInside(p));
    // Sub-box 2 (origin x = 20): its -x neighbour is flagged: bit 0 + 3 + 9 = 12 cleared.
    const SWeatherBoxRecord& r = g->m_pBoxRecords[0];
    EXPECT_EQ(r.m_lCellMask, 0x0FFFFFFFu & ~(1u << 12));
    // Sub-box 3 has no +x neighbour at all and keeps its full mask: a flagged neighbour clears a
    // bit, a missing one doesn't.
    EXPECT_EQ(g->m_pBoxRecords[1].m_lCellMask, 0x0FFFFFFFu);
    // Points: corners 6, 2, 7, 3 plus the origin; edges 5 - 6, 1 - 2, 4 - 7, 0 - 3.
    EXPECT_EQ(r.m_aPoints[0][0], 20.0f - 10.0f);
    EXPECT_EQ(r.m_aPoints[0][2], -10.0f);
    EXPECT_EQ(r.m_aPoints[1][2], 10.0f);
    EXPECT_EQ(r.m_aEdges[0][0], 20.0f);
    EXPECT_EQ(r.m_aEdges[0][1], 0.0f);
    EXPECT_EQ(r.m_aEdges[1][0], 20.0f);
    EXPECT_EQ(g->m_pCullRecords[0].m_vCentre[0], 20.0f);
    // The radius reaches the corners: the root of 3 * 10 * 10, about 17.3. The corners are stored
    // relative to the centre, hence -10 and not 10.
    EXPECT_FLOAT_EQ(g->m_pCullRecords[0].m_fRadius, std::sqrt(300.0f));
    EXPECT_EQ(g->m_pCullRecords[0].m_Corners[2][0], -10);

    // Forty sub-boxes go out in batches of 32; a plane cuts those beyond x = 410.
    ZCubeGridParticles* wide = Grid(Row(40), rain->GetRef());
    ASSERT_EQ(wide->m_lNumBoxes, 40u);
    ++m_pSys->m_lFrameCount;
    SWeatherDrawBuffer buffer;
    EXPECT_EQ(wide->DrawVisible(&buffer, nullptr, 0), 40);
    ASSERT_EQ(buffer.m_Calls.size(), 2u);
    EXPECT_EQ(buffer.m_Calls[0].header->m_lNumBoxes, 32u);
    EXPECT_EQ(buffer.m_Calls[1].header->m_lNumBoxes, 8u);
    EXPECT_EQ(buffer.m_Calls[0].header->m_lColor, 0x11203040u);
    EXPECT_EQ(buffer.m_Calls[0].header->m_pClipPlanes, &wide->m_ClipPlanes);
    ++m_pSys->m_lFrameCount;
    buffer.m_Calls.clear();
    const float planes[1][4] = {{1.0f, 0.0f, 0.0f, -410.0f}};
    // The positive side of the plane is cut. The sub-box centred at 400 ends at 410 and stays,
    // which makes 21; the one at 420 only touches the plane and goes. Its sphere of radius 17.3
    // would still reach across, so the corners have to decide.
    EXPECT_EQ(wide->DrawVisible(&buffer, planes, 1), 21);

    // A grid whose box ref names no weather box draws nothing.
    ZCubeGridParticles* none = Grid(Row(2), g->GetRef());
    EXPECT_EQ(none->m_rParticleBox, 0u);
    EXPECT_EQ(none->DrawVisible(&buffer, nullptr, 0), 0);
}

// A kit scene's weather box and cube-grid particles: the positional lists and their class init;
// the bone effects of the same scene.
TEST(WeatherKitScene, ABoxAndAGridLoadAndConnect)
{
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "scenekit.py' weather", "WeatherScene"));
    auto* db = kit.db;
    ZGEOM* rainGeom = db->m_pRoot->FindGeom("Street\\Rain");
    ZGEOM* gridGeom = db->m_pRoot->FindGeom("Street\\Streets");
    ASSERT_TRUE(rainGeom && rainGeom->IsA<ZParticleBox>());
    ASSERT_TRUE(gridGeom && gridGeom->IsA<ZCubeGridParticles>() && gridGeom->IsA<ZCubeGrid>());
    const auto* rain = static_cast<ZParticleBox*>(rainGeom);
    EXPECT_EQ(rain->m_fDirectionScale, 3.0f);
    EXPECT_EQ(rain->m_vBoxSize[1], 80.0f);
    EXPECT_EQ(rain->m_lParticleCount, 40u);
    EXPECT_EQ(rain->m_fParticleSize, 1.0f) << "halved";
    EXPECT_EQ(rain->m_fFarDistance, 300.0f);
    EXPECT_EQ(rain->m_lPrim, 9u);
    EXPECT_FLOAT_EQ(rain->m_vVelocity[1], -0.1f) << "in box units";
    EXPECT_EQ(rain->m_BoxRecord.m_aEdges[0][2], 100.0f);
    const auto* grid = static_cast<ZCubeGridParticles*>(gridGeom);
    EXPECT_EQ(grid->m_rParticleBox, rainGeom->GetRef());
    EXPECT_EQ(grid->m_lColor, 0x40102030u);
    ASSERT_EQ(grid->m_lNumBoxes, 2u);
    // The flagged sub-box lies between the two that remain, so each loses the bit facing it. For
    // +x the sum is 2 + 3 + 9 = 14, where -x gives 0 + 3 + 9 = 12.
    EXPECT_EQ(grid->m_pBoxRecords[0].m_lCellMask, 0x0FFFFFFFu & ~(1u << 14)) << "+x neighbour flagged";
    EXPECT_EQ(grid->m_pBoxRecords[1].m_lCellMask, 0x0FFFFFFFu & ~(1u << 12)) << "-x neighbour flagged";
    EXPECT_EQ(grid->m_vHalfSize[0], 300.0f) << "the flagged sub-box does not widen the bounds";
    // The bone effects of the same scene: the spray publishes itself, the blur draws itself.
    ZGEOM* spray = db->m_pRoot->FindGeom("Street\\Spray");
    ZGEOM* blur = db->m_pRoot->FindGeom("Street\\Blur");
    ASSERT_TRUE(spray && spray->IsA<ZBloodSpray>());
    ASSERT_TRUE(blur && blur->IsA<ZMotionBlur>());
    int published = 0;
    EXPECT_NE(db->GetSceneCom()->GetVal("rBloodSpray", &published), 0);
    // The value is published as an int, so both sides are compared as 32 unsigned bits; a ref with
    // its top bit set would otherwise differ by sign extension.
    EXPECT_EQ(uint32_t(published), uint32_t(spray->GetRef()));
    EXPECT_TRUE(blur->m_pBaseGeom->m_lControl & ZBaseGeom::kControlOwnerDraw);
    FreeKitScene(kit);
}
