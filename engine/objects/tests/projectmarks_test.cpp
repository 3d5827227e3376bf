// Projected marks on the render core's decal store: the ring of bullet holes (recycling, the
// kept newest, fading and removal by age), ring sizes, splatter and pool shapes, blood off,
// the sliding splatter's stretch and the growing pool's texture scale.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/objects/bloodmarks.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/sharedcom.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <map>
#include <vector>

using namespace kvntest;

namespace {

// One floor triangle under the mark for every record listed.
class SFloorCollision : public ZCollisionBase {
public:
    // Ignores the box and the filters and writes one block per record: a 24-byte strip header,
    // then nine floats for the triangle's corners, 60 bytes in all.
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float*, const float*,
                            const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        char* at = buffer;
        *count = 0;
        for (ZBaseGeom* record : m_Records) {
            // Tested before anything is written, so a block is never cut in half. When the buffer
            // is full the rest are dropped and the call still succeeds: 150 bytes take two blocks.
            if (unsigned(at - buffer) + 24 + 36 > bufferSize)
                break;
            ZRawStrip strip{};
            // One triangle, marked as a list; only three corners follow, so the count has to stay
            // 1.
            strip.m_iCount = int32_t(ZRawStrip::kListBit | 1u);
            strip.m_lHeader[0] = 3;
            strip.m_lHeader[1] = m_lPrim;
            strip.m_pRecord = record;
            std::memcpy(at, &strip, sizeof strip);
            // The triangle lies one unit below the marks at y = 0 and surrounds the origin, so a
            // mark made there has a surface to land on. The offset 24 below is the size of
            // ZRawStrip and has to change with it.
            const float v[9] = {-20, -1, -20, 20, -1, 0, -20, -1, 20};
            std::memcpy(at + 24, v, sizeof v);
            at += 24 + 36;
            ++*count;
        }
        return true;
    }
    // The line test: the ground y = 0 within 100 units of the origin along x, when listed.
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        // Rays that are level, rise or start under the floor miss. Refusing a level ray here also
        // keeps the division below from dividing by zero.
        if (m_Records.empty() || dir[1] >= 0.0f || start[1] < 0.0f)
            return 0;
        // The direction carries the segment's length, so t is a fraction of the segment: from y =
        // 10 with a drop of 20, t = 0.5. Above 1 the ground lies past the end of the segment.
        const float t = -start[1] / dir[1];
        const float x = start[0] + t * dir[0];
        if (t > 1.0f || std::fabs(x) > 100.0f)
            return 0;
        hit.m_fFraction = t;
        hit.m_vHit[0] = x;
        hit.m_vHit[1] = 0.0f;
        hit.m_vHit[2] = start[2] + t * dir[2];
        hit.m_pRecord = m_Records[0];
        const float floor[9] = {0, 0, 0, 0, 0, 1, 1, 0, 0};
        std::memcpy(hit.m_Triangle, floor, sizeof floor);
        // Reached only on a hit, so the counter holds hits and leaves out rays that missed.
        ++m_iLineTests;
        return 1;
    }
    // Borrowed records of scene geoms. While the list is empty there is no ground, and every ray
    // misses.
    std::vector<ZBaseGeom*> m_Records;
    uint32_t m_lPrim = 0;
    int m_iLineTests = 0;
};

// Keeps the triangle counts it is told and the last texture coordinates of each prim.
class SMarkStore : public SDrawTestStore {
public:
    int GetActiveNrTriangles(uint32_t prim) override { return m_Triangles[prim]; }
    void SetPrimExtraData(uint32_t prim, int what, const void* values, int count) override
    {
        SDrawTestStore::SetPrimExtraData(prim, what, values, count);
        // Kind 8 carries two floats per vertex, the texture coordinates. Each write replaces the
        // earlier one for that prim, so clearing the map shows whether anything is written
        // afterwards.
        if (what == 8) {
            const auto* f = static_cast<const float*>(values);
            m_UV[prim].assign(f, f + 2 * count);
        }
    }
    std::map<uint32_t, std::vector<float>> m_UV;
};

// A drawing scene whose prim store and collision are replaced by the two classes above, so that a
// test can decide what a mark hits and read back what was drawn.
class Marks : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        // The base fixture has already installed a prim control, which is deleted before its
        // pointer is overwritten. All three pointers then name the one new store.
        delete m_pModule->m_pPrimControl;
        m_pModule->m_pPrimControl = m_pStore = m_pMarkStore = new SMarkStore();
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        m_Collision.m_lPrim = Prim(0);
        m_pSys->m_bWantBlood = true;
        // The clock counts 1024 units a second. It starts at 100 seconds, and the tests build
        // their own times from the same number.
        m_pSys->SetTime(100 * 1024);
    }
    void TearDown() override
    {
        // The collision object is a member of this fixture, so the global pointer has to be
        // cleared before the object goes away.
        ZCollisionBase::s_pCollisionBase = nullptr;
        DrawSceneTest::TearDown();
    }
    template <class T>
    T* Make(const char* name)
    {
        // The prims and the decal store are filled in before ClassInit, so the object is
        // initialised with everything it needs to make marks. A test that wants other values
        // before ClassInit has to create its object by hand.
        auto* marks = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        EXPECT_NE(marks, nullptr);
        for (uint32_t i = 0; i < marks->Capacity(); ++i)
            marks->m_pPrims[i] = Prim(0);
        marks->m_pDecals = &m_pDraw->m_Decals;
        marks->ClassInit();
        return marks;
    }
    // A hit on a floor (normal up) or a wall (normal along x).
    static COLI Hit(bool wall)
    {
        // The segment starts 10 units above the hit and is 20 long, so the hit lies halfway along
        // it. It points straight down for a wall too; only the triangle tells the two apart.
        COLI c;
        const float start[3] = {0, 10, 0}, seg[3] = {0, -20, 0}, hit[3] = {0, 0, 0};
        std::memcpy(c.m_vStart, start, sizeof start);
        std::memcpy(c.m_vSegment, seg, sizeof seg);
        std::memcpy(c.m_vHit, hit, sizeof hit);
        // Corner order sets the normal: for the floor (0,0,1) x (1,0,0) = (0,1,0), for the wall
        // (0,1,0) x (0,0,1) = (1,0,0).
        const float floor[9] = {0, 0, 0, 0, 0, 1, 1, 0, 0};
        const float side[9] = {0, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(c.m_Triangle, wall ? side : floor, sizeof floor);
        return c;
    }
    // A floor object the decal store projects onto.
    void Ground()
    {
        // The same record goes to both the drawing side and the collision, and a frame passes
        // before any mark is made on it.
        STestGeom* g = Plain("Ground", Prim(0));
        m_pDraw->OnGeomNotify(g->m_pBaseGeom);
        m_Collision.m_Records.push_back(g->m_pBaseGeom);
        NextFrame();
    }
    void Frame()
    {
        m_pDraw->m_Decals.Update();
        NextFrame();
    }
    // Counts the occupied slots themselves, as a check on RingCount that does not rely on the
    // ring's own bookkeeping.
    static uint32_t Live(const ZProjectMarks& m)
    {
        uint32_t n = 0;
        for (ZDecalMark* d : m.m_aMarks)
            n += d ? 1 : 0;
        return n;
    }

    SFloorCollision m_Collision;
    SMarkStore* m_pMarkStore = nullptr;
};

}  // namespace

TEST_F(Marks, TheThirtySecondHoleRecyclesTheOldestSoThirtyOneAreShown)
{
    auto* holes = Make<ZBulletMarks>("Holes");
    EXPECT_EQ(holes->Decals(), &m_pDraw->m_Decals);
    const COLI hit = Hit(false);
    // The decals are remembered here because slot 0 gets a new decal on recycling, and the old
    // one's removed flag could no longer be reached through the ring.
    std::vector<ZDecalMark*> decals;
    for (uint32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(holes->CreateBulletMark(hit, 0, 8.0f, 0.0f), i);
        decals.push_back(holes->m_aMarks[i]);
    }
    EXPECT_EQ(holes->RingCount(), 31u);
    // The ring has 32 places but holds at most 31 marks, so the 32nd hole first gives up the
    // oldest, number 0, and then takes that number.
    EXPECT_EQ(holes->CreateBulletMark(hit, 0, 8.0f, 0.0f), 0u) << "the oldest number again";
    EXPECT_TRUE(decals[0]->m_lFlags & kMarkRemoved);
    EXPECT_EQ(holes->RingCount(), 31u);
    EXPECT_EQ(Live(*holes), 31u);
    EXPECT_EQ(holes->CreateBulletMark(hit, 0, 8.0f, 0.0f), 1u);
    // Removed decals leave the store in its update, so the count is read afterwards: 33 made less
    // 2 recycled is 31.
    Frame();
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), 31u);
    // The decal store got the hole as asked: the shot's point and direction, square, angle + 90.
    const ZDecalMark* d = holes->m_aMarks[1];
    EXPECT_EQ(d->m_fHalf1, 8.0f);
    EXPECT_EQ(d->m_fHalf2, 8.0f);
    EXPECT_EQ(d->m_fAngle, 90.0f);
    EXPECT_EQ(d->m_vDir[1], -20.0f);
    EXPECT_EQ(d->m_lAllocator, holes->m_lPrimArray);
}

TEST_F(Marks, OldHolesFadeFromEightSecondsAndGoAtTenWhileTheSixteenNewestStay)
{
    auto* holes = Make<ZBulletMarks>("Holes");
    const COLI hit = Hit(false);
    const int32_t t0 = 100 * 1024;
    for (int i = 0; i < 20; ++i)
        holes->CreateBulletMark(hit, 0, 8.0f, 0.0f);
    holes->UpdateActiveMarks();   // stamps every hole with now
    EXPECT_EQ(holes->m_aMarkStart[0], ZProjectMarks::Tick60(t0));
    // Copied before any hole is removed, so that the flags of the removed decals can still be
    // read.
    std::vector<ZDecalMark*> d(holes->m_aMarks, holes->m_aMarks + 20);
    m_pSys->SetTime(t0 + 8 * 1024 + 512);
    holes->UpdateActiveMarks();
    // With 20 holes and the 16 newest kept, only numbers 0 to 3 may age.
    for (int i = 0; i < 20; ++i) {
        if (i < 4)
            EXPECT_NEAR(d[i]->m_fOpacity, 0.25f, 0.01f) << i;
        else
            EXPECT_EQ(d[i]->m_fOpacity, 1.0f) << "among the 16 newest: " << i;
    }
    // 20 clock units, about a fiftieth of a second, short of the limit; at the limit itself the
    // four old holes go.
    m_pSys->SetTime(t0 + 10 * 1024 - 20);
    holes->UpdateActiveMarks();
    EXPECT_EQ(holes->RingCount(), 20u) << "not yet ten seconds old";
    m_pSys->SetTime(t0 + 10 * 1024);
    holes->UpdateActiveMarks();
    EXPECT_EQ(holes->RingCount(), 16u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d[i]->m_lFlags & kMarkRemoved) << i;
    // Nearly a quarter of an hour later the same 16 are left, so age alone never empties the ring.
    m_pSys->SetTime(t0 + 1000 * 1024);
    holes->UpdateActiveMarks();
    EXPECT_EQ(holes->RingCount(), 16u) << "the newest never go by age";
    EXPECT_EQ(Live(*holes), 16u);
    // A freed number is reused first.
    EXPECT_LT(holes->CreateBulletMark(hit, 0, 8.0f, 0.0f), 4u);
}

TEST_F(Marks, RingSizesAreCutToAPowerOfTwoWithinTheCapacityAndZeroMakesNothing)
{
    // Sizes round down, so 31 becomes 16 and not 32, and are then held to the capacity of 32 for
    // holes or 16 for blood. The largest 32-bit number has to come out as the capacity and not
    // wrap to 0.
    const struct {
        uint32_t asked, bullets, blood;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 2, 2}, {16, 16, 16}, {17, 16, 16}, {31, 16, 16}, {32, 32, 16},
                 {33, 32, 16}, {0xFFFFFFFFu, 32, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(MarkRingSize(c.asked, 32), c.bullets) << c.asked;
        EXPECT_EQ(MarkRingSize(c.asked, 16), c.blood) << c.asked;
    }
    // Built without Make, because the maximum has to be 0 before ClassInit works out the ring.
    auto* holes = static_cast<ZBulletMarks*>(m_pRoot->CreateGeom("None", ZBulletMarks::kClass, false));
    holes->m_pDecals = &m_pDraw->m_Decals;
    holes->m_lMaxMarks = 0;
    holes->ClassInit();
    // An empty ring answers kNoMark and not 0, since 0 is the number of a real mark. The update at
    // the end must also cope with a ring that holds nothing.
    EXPECT_EQ(holes->CreateBulletMark(Hit(false), 0, 8.0f, 0.0f), ZProjectMarks::kNoMark);
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), 0u);
    holes->UpdateActiveMarks();
}

TEST_F(Marks, SplattersAreAtLeastFifteenTallOnWallsAndNoBloodMakesNoSplattersOrPools)
{
    auto* splatters = Make<ZBloodSplatters>("Splatters");
    auto* pools = Make<ZBloodStains>("Pools");
    auto* holes = Make<ZBulletMarks>("Holes");
    // The three flags are fade down, slide and override visibility. The size of 10 is raised to
    // 15, and on a floor both halves are 0.75 * 15 = 11.25.
    uint32_t m = splatters->CreateBloodSplatter(Hit(false), 2, 10.0f, false, false, true);
    // The number indexes arrays of 16 slots, so a larger one has to stop the test before they are
    // read.
    ASSERT_LT(m, 16u);
    EXPECT_FLOAT_EQ(splatters->m_aMarks[m]->m_fHalf1, 0.75f * 15.0f);
    EXPECT_FLOAT_EQ(splatters->m_aMarks[m]->m_fHalf2, 0.75f * 15.0f);
    EXPECT_EQ(splatters->m_aData[m].m_fSize, 15.0f);
    EXPECT_EQ(splatters->m_aSlideSpeed[m], 0.0f) << "floors do not slide";
    m = splatters->CreateBloodSplatter(Hit(true), 2, 40.0f, false, true, true);
    ASSERT_LT(m, 16u);
    const ZDecalMark* wall = splatters->m_aMarks[m];
    // On a wall the mark is tall and narrow: a size of 40 gives halves of 24 and 60. It keeps its
    // texture coordinates because sliding rescales them later.
    EXPECT_FLOAT_EQ(wall->m_fHalf1, 0.6f * 40.0f);
    EXPECT_FLOAT_EQ(wall->m_fHalf2, 1.5f * 40.0f);
    EXPECT_EQ(wall->m_afRect[1], 0.5f);
    EXPECT_TRUE(wall->m_lFlags & kMarkKeepUV);
    EXPECT_EQ(splatters->m_aSlideSpeed[m], g_fBloodSlideSpeed);
    // A large splatter made to fade down starts partly faded.
    m = splatters->CreateBloodSplatter(Hit(false), 2, 100.0f, true, false, true);
    EXPECT_FLOAT_EQ(splatters->m_aMarks[m]->m_fOpacity, 0.5f);

    const uint32_t before = m_pDraw->m_Decals.MarksInUse();
    m_pSys->m_bWantBlood = false;
    // With blood off the answer is 0, which is also a valid mark number. Only the unchanged count
    // of decals in use shows that nothing was made.
    EXPECT_EQ(splatters->CreateBloodSplatter(Hit(false), 2, 20.0f, false, false, false), 0u);
    EXPECT_EQ(pools->CreateBloodStain(Hit(false), 1, false, 20.0f), 0u);
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), before);
    EXPECT_EQ(pools->RingCount(), 0u);
    // This 0 is a real mark, the first in the ring of holes; the count going up by one tells it
    // from the refusals above.
    EXPECT_EQ(holes->CreateBulletMark(Hit(false), 0, 8.0f, 0.0f), 0u) << "holes are not blood";
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), before + 1);
}

TEST_F(Marks, AWallSplatterStretchesTowardOneAndAHalfAndStops)
{
    // Without ground the decal would project onto nothing and have no coordinates to stretch.
    Ground();
    auto* splatters = Make<ZBloodSplatters>("Splatters");
    const uint32_t m = splatters->CreateBloodSplatter(Hit(true), 0, 20.0f, false, true, true);
    ASSERT_LT(m, 16u);
    ZDecalMark* decal = splatters->m_aMarks[m];
    Frame();   // projected
    ASSERT_NE(decal->m_pKept, nullptr);
    const uint32_t floats = decal->m_lKeptBytes / 4;
    // A copy, since sliding rewrites the kept coordinates in place. They alternate u and v, so the
    // loop below walks them in pairs.
    const std::vector<float> built(static_cast<float*>(decal->m_pKept), static_cast<float*>(decal->m_pKept) + floats);
    // The decay is set after the update and before the frame, so 0.99 is in force while the decal
    // store runs. The limit of 2000 frames lets a splatter that never stops fail the next check
    // instead of hanging.
    for (int frame = 0; frame < 2000 && splatters->m_aSlideSpeed[m] > 0.01f; ++frame) {
        splatters->UpdateActiveMarks();
        splatters->m_fSlideDecay = 0.99f;
        Frame();
    }
    EXPECT_LE(splatters->m_aSlideSpeed[m], 0.01f);
    EXPECT_EQ(splatters->m_aData[m].m_fSlideCount, splatters->m_aSlideSpeed[m]);
    const auto* now = static_cast<const float*>(decal->m_pKept);
    // The factor is 1 at a speed of 0.5 and falls to 1 / 1.5 = 0.667 at 0. A smaller span of u
    // over the same surface makes the picture look up to one and a half times as long.
    const float stretch = (splatters->m_aSlideSpeed[m] + 1.0f) / 1.5f;
    bool any = false;
    for (uint32_t i = 0; i < floats; i += 2) {
        EXPECT_NEAR(now[i], built[i] * stretch, 1e-4f) << "u, vertex " << i / 2;
        EXPECT_EQ(now[i + 1], built[i + 1]) << "v stays";
        any |= built[i] != 0.0f;
    }
    // If every u were zero, the scaled comparisons above would hold whatever the factor was.
    EXPECT_TRUE(any);
    EXPECT_LT(stretch, 1.0f / 1.5f + 0.01f);
    // Stopped: no further callbacks.
    const std::vector<float> stopped(now, now + floats);
    splatters->UpdateActiveMarks();
    Frame();
    EXPECT_EQ(std::vector<float>(now, now + floats), stopped);
}

TEST_F(Marks, APoolGrowsFromATenthToFullSizeOverFifteenSeconds)
{
    Ground();
    auto* pools = Make<ZBloodStains>("Pools");
    const uint32_t m = pools->CreateBloodStain(Hit(false), 0, true, 30.0f);
    ASSERT_LT(m, 16u);
    ZDecalMark* decal = pools->m_aMarks[m];
    // The run time is the growth still to come and counts down from 15 seconds to 0.
    EXPECT_EQ(pools->m_aData[m].m_fRunFrameTime, 15.0f);
    Frame();
    ASSERT_NE(decal->m_pKept, nullptr);
    ASSERT_GE(decal->m_lTargets, 1u);
    const uint32_t prim = decal->m_aTargets[0].m_lPrim;
    const auto* kept = static_cast<const float*>(decal->m_pKept);
    const std::vector<float> built(kept, kept + decal->m_lKeptBytes / 4);
    // Scale of the texture (its inverse is the pool's apparent size) at the run times.
    auto check = [&](float scale, const char* what) {
        const std::vector<float>& uv = m_pMarkStore->m_UV[prim];
        ASSERT_FALSE(uv.empty());
        for (size_t i = 0; i < uv.size(); ++i)
            EXPECT_NEAR(uv[i], (built[i] - 0.5f) * scale + 0.5f, 1e-4f) << what << " " << i;
        EXPECT_EQ(std::vector<float>(kept, kept + built.size()), built) << "the record's own stay";
    };
    check(11.0f, "new");
    // Two updates of 7.5 seconds make up the full growth.
    m_pSys->m_fDeltaFrameTime = 7.5f;
    pools->UpdateActiveMarks();
    Frame();
    // Half the time is left, and the fourth power of that sets the scale: 0.0625 * 10 + 1 = 1.625.
    // The pool therefore grows fast at first and slowly at the end.
    check(0.5f * 0.5f * 0.5f * 0.5f * 10.0f + 1.0f, "half way");
    EXPECT_EQ(pools->m_aData[m].m_fRunFrameTime, 7.5f);
    pools->UpdateActiveMarks();
    Frame();
    check(1.0f, "grown");
    // Emptied so that any further write of coordinates would show up.
    m_pMarkStore->m_UV.clear();
    pools->UpdateActiveMarks();
    Frame();
    EXPECT_TRUE(m_pMarkStore->m_UV.empty()) << "no more growth";
}

TEST_F(Marks, BloodRecordsSurviveASaveAndARestoreKeepsOnlyRaysThatStillHit)
{
    auto* splatters = Make<ZBloodSplatters>("Splatters");
    auto* pools = Make<ZBloodStains>("Pools");
    auto* trails = Make<ZBloodTrails>("Trails");
    const uint32_t s = splatters->CreateBloodSplatter(Hit(true), 3, 20.0f, true, true, false);
    const uint32_t p = pools->CreateBloodStain(Hit(false), 1, true, 30.0f);
    ASSERT_LT(s, 16u);
    ASSERT_LT(p, 16u);
    // Values that differ from those of a new mark, so that a record left at its starting state
    // cannot pass for a loaded one.
    splatters->m_aData[s].m_fSlideCount = 0.25f;
    pools->m_aData[p].m_fRunFrameTime = 4.0f;
    trails->m_fTrailMarkSize[2] = 12.0f;
    trails->m_fTrailMarkAngle[2] = 45.0f;
    trails->m_vTrailMarkPosition[2][1] = 7.0f;

    auto* splatters2 = Make<ZBloodSplatters>("Splatters2");
    auto* pools2 = Make<ZBloodStains>("Pools2");
    auto* trails2 = Make<ZBloodTrails>("Trails2");
    const std::pair<ZBloodMarks*, ZBloodMarks*> pairs[] = {{splatters, splatters2}, {pools, pools2}, {trails, trails2}};
    for (const auto& pair : pairs) {
        ZBloodMarks* from = pair.first;
        ZBloodMarks* to = pair.second;
        const std::string saved = SaveToString([&](ISerializerStream& out) { from->LoadSave(out, true); });
        ASSERT_TRUE(LoadFromString(saved, [&](IInputSerializerStream& in) { to->LoadSave(in, false); }));
        // Saving the loaded object again must give the same bytes, which also covers the saved
        // fields that are not checked one by one below.
        EXPECT_EQ(SaveToString([&](ISerializerStream& out) { to->LoadSave(out, true); }), saved);
    }
    const auto& d = splatters2->m_aData[s];
    EXPECT_EQ(d.m_fSize, 20.0f);
    EXPECT_EQ(d.m_lSourcePrim, 3u);
    EXPECT_EQ(d.m_vDirAndLength[1], -20.0f);
    EXPECT_EQ(d.m_fSlideCount, 0.25f);
    EXPECT_EQ(d.m_bFlags, ZBloodSplatters::kFadeDown | ZBloodSplatters::kSlide);
    EXPECT_EQ(pools2->m_aData[p].m_fRunFrameTime, 4.0f);
    EXPECT_EQ(pools2->m_aData[p].m_bOverrideVisibility, 1);
    EXPECT_EQ(trails2->m_vTrailMarkPosition[2][1], 7.0f);
    EXPECT_EQ(trails2->m_fTrailMarkAngle[2], 45.0f);

    // The first frame casts the records again; in this scene no ray hits, so none comes back.
    splatters2->m_aData[5].m_fSize = std::numeric_limits<float>::infinity();
    for (ZBloodMarks* m : {static_cast<ZBloodMarks*>(splatters2), static_cast<ZBloodMarks*>(pools2),
                           static_cast<ZBloodMarks*>(trails2)}) {
        m->ClassFrameUpdate();
        EXPECT_TRUE(m->m_bRestored);
        EXPECT_EQ(m->RingCount(), 0u);
    }
    // A size of 0 marks a record as empty. Records whose ray misses are emptied, so they are not
    // left behind as marks that do not exist.
    EXPECT_EQ(splatters2->m_aData[s].m_fSize, 0.0f);
    EXPECT_EQ(splatters2->m_aData[5].m_fSize, 0.0f);
    EXPECT_EQ(pools2->m_aData[p].m_fSize, 0.0f);
    EXPECT_EQ(trails2->m_fTrailMarkSize[2], 0.0f);
}

TEST_F(Marks, ARestoreCastsAgainAndRemakesTheMarksThatStillHit)
{
    Ground();
    auto* splatters = Make<ZBloodSplatters>("Splatters");
    auto* pools = Make<ZBloodStains>("Pools");
    // Loaded records: one of each over the ground, one pool beyond it.
    auto& sp = splatters->m_aData[6];
    const float start[3] = {5, 10, 0}, seg[3] = {0, -20, 0};
    std::memcpy(sp.m_vStartPos, start, sizeof start);
    std::memcpy(sp.m_vDirAndLength, seg, sizeof seg);
    sp.m_lSourcePrim = 2;
    sp.m_fSize = 25.0f;
    sp.m_fSlideCount = 0.3f;
    sp.m_bFlags = ZBloodSplatters::kSlide;
    auto& over = pools->m_aData[2];
    // A pool keeps only the point it was cast from, here 50 above the ground. That point, and not
    // the hit, must still be in the record after the remake.
    over.m_vPos[1] = 50.0f;
    over.m_fSize = 18.0f;
    over.m_fRunFrameTime = 6.0f;
    auto& beyond = pools->m_aData[4];
    // The test ground ends at x = 100, so this ray finds nothing.
    beyond.m_vPos[0] = 500.0f;
    beyond.m_vPos[1] = 50.0f;
    beyond.m_fSize = 18.0f;
    splatters->ClassFrameUpdate();
    pools->ClassFrameUpdate();
    ASSERT_EQ(splatters->RingCount(), 1u);
    ASSERT_EQ(pools->RingCount(), 1u) << "the pool beyond the ground misses";
    const uint32_t s = splatters->m_aRing[splatters->m_lRingTail];
    const uint32_t p = pools->m_aRing[pools->m_lRingTail];
    EXPECT_EQ(splatters->m_aData[s].m_fSize, 25.0f);
    EXPECT_EQ(splatters->m_aData[s].m_fSlideCount, 0.3f) << "the saved slide speed";
    EXPECT_EQ(splatters->m_aSlideSpeed[s], 0.3f);
    // The loaded flags held only kSlide. The restore adds the override, and an overridden splatter
    // is not reported as a new thing to see.
    EXPECT_TRUE(splatters->m_aData[s].m_bFlags & ZBloodSplatters::kOverrideVisibility);
    EXPECT_EQ(splatters->m_aMarks[s]->m_vPos[0], 5.0f) << "at the new hit";
    EXPECT_EQ(pools->m_aRunTime[p], 6.0f) << "the saved growth left";
    EXPECT_EQ(pools->m_aData[p].m_fSize, 18.0f);
    EXPECT_EQ(pools->m_aData[p].m_vPos[1], 50.0f);
    // The old records are gone even for the pool that came back, unless its new number happens to
    // be the old one.
    for (uint32_t i = 0; i < 16; ++i)
        if (i != p)
            EXPECT_EQ(pools->m_aData[i].m_fSize, 0.0f) << i;
    const int tests = m_Collision.m_iLineTests;
    // The second update casts nothing that hits, and the record that missed was already emptied by
    // the first.
    splatters->ClassFrameUpdate();
    EXPECT_EQ(m_Collision.m_iLineTests, tests) << "once only";
}

TEST_F(Marks, SeeableDecalsKeepTheirIntervalAndKindAndOverriddenPoolsStillCountIt)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* service = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_NE(service, nullptr);
    // The box has to contain all the hit points, which go out to x = 7000.
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    service->m_Space.SetBox(lo, hi);
    auto* holes = Make<ZBulletMarks>("Holes");
    auto* splatters = Make<ZBloodSplatters>("Splatters");
    auto* pools = Make<ZBloodStains>("Pools");
    for (ZProjectMarks* m : {static_cast<ZProjectMarks*>(holes), static_cast<ZProjectMarks*>(splatters),
                             static_cast<ZProjectMarks*>(pools)}) {
        m->m_bSeeable = true;
        m->m_fSeeableInterval = 2.0f;
    }
    COLI hit = Hit(false);
    // Far apart each time, so that only the interval decides.
    auto at = [&](float x) {
        hit.m_vHit[0] = x;
        return hit;
    };
    const int32_t t0 = 100 * 1024;
    const uint32_t before = service->m_nSeeables;
    holes->CreateBulletMark(at(0), 0, 8.0f, 0.0f);
    ASSERT_EQ(service->m_nSeeables, before + 1);
    // The values are read right away, before later marks add further entries to the service's
    // array.
    const ZSeeable& first = service->m_aSeeables[service->m_nLastDecalIndex];
    EXPECT_EQ(first.decal.wDecalType, 4);
    EXPECT_EQ(first.decal.wTime, 8 * 60) << "seeable while the hole is young";
    m_pSys->SetTime(t0 + 1024);
    holes->CreateBulletMark(at(1000), 0, 8.0f, 0.0f);
    EXPECT_EQ(service->m_nSeeables, before + 1) << "within the interval";
    // Exactly two seconds after the first report: the end of the interval already counts as
    // outside it.
    m_pSys->SetTime(t0 + 2048);
    holes->CreateBulletMark(at(2000), 0, 8.0f, 0.0f);
    EXPECT_EQ(service->m_nSeeables, before + 2);

    // The holes reported at this same moment, yet a splatter can report too, so each object keeps
    // its own interval. An overridden splatter does not start it, as the next one is reported at
    // once.
    splatters->CreateBloodSplatter(at(3000), 0, 20.0f, false, false, true);
    EXPECT_EQ(service->m_nSeeables, before + 2) << "overridden";
    splatters->CreateBloodSplatter(at(4000), 0, 20.0f, false, false, false);
    EXPECT_EQ(service->m_nSeeables, before + 3);
    EXPECT_EQ(service->m_aSeeables[service->m_nLastDecalIndex].decal.wDecalType, 2);

    // Pools differ from splatters here: the overridden pool is not reported but still starts the
    // two seconds. The pool one second later stays silent, and the one at two seconds is reported.
    pools->CreateBloodStain(at(5000), 0, true, 20.0f);
    m_pSys->SetTime(t0 + 3072);
    pools->CreateBloodStain(at(6000), 0, false, 20.0f);
    EXPECT_EQ(service->m_nSeeables, before + 3) << "the overridden pool started the interval";
    m_pSys->SetTime(t0 + 4096);
    pools->CreateBloodStain(at(7000), 0, false, 20.0f);
    EXPECT_EQ(service->m_nSeeables, before + 4);
    EXPECT_EQ(service->m_aSeeables[service->m_nLastDecalIndex].decal.wDecalType, 1);
}

TEST_F(Marks, ATrailOnASurfaceWithoutABloodTrailsGeomMakesNothing)
{
    auto* trails = Make<ZBloodTrails>("Trails");
    const uint32_t before = m_pDraw->m_Decals.MarksInUse();
    // The 0 could be mistaken for the first mark's number, so the ring and the decal store are
    // checked as well.
    EXPECT_EQ(trails->CreateBloodTrail(Hit(false), 10.0f, 30.0f), 0u);
    EXPECT_EQ(trails->RingCount(), 0u);
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), before);
}

// The kit's mark objects: their positional lists, the ring cut at class init, the scene values,
// and a blood trail made from the scene's material descriptions.
TEST(MarksKitScene, TheFourMarkObjectsLoadAndPublishThemselves)
{
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "scenekit.py' marks", "MarksScene"));
    auto* db = kit.db;
    ZGEOM* holesGeom = db->m_pRoot->FindGeom("Yard\\Holes");
    ZGEOM* splattersGeom = db->m_pRoot->FindGeom("Yard\\Splatters");
    ASSERT_TRUE(holesGeom && holesGeom->IsA<ZBulletMarks>());
    ASSERT_TRUE(splattersGeom && splattersGeom->IsA<ZBloodSplatters>());
    const auto* holes = static_cast<ZBulletMarks*>(holesGeom);
    EXPECT_EQ(holes->m_lMaxMarks, 16u) << "20 cut to a power of two";
    EXPECT_EQ(holes->m_fFadeStart, 8.0f);
    EXPECT_EQ(holes->m_fRemoveAge, 10.0f);
    EXPECT_TRUE(holes->m_bSeeable);
    EXPECT_EQ(holes->m_fSeeableInterval, 2.0f);
    EXPECT_EQ(holes->m_fSeeableDistance, 50.0f);
    // The prim list is read in full, 64 entries in a row, and is not shortened when the ring is
    // cut to 16.
    EXPECT_EQ(holes->m_aPrims[0], 101u);
    EXPECT_EQ(holes->m_aPrims[63], 164u);
    const auto* splatters = static_cast<ZBloodSplatters*>(splattersGeom);
    EXPECT_EQ(splatters->m_lMaxMarks, 16u);
    EXPECT_EQ(splatters->m_fFadeStart, 4.0f);
    EXPECT_EQ(splatters->m_fRemoveAge, 6.0f);
    EXPECT_EQ(splatters->m_aPrims[0], 201u);
    EXPECT_EQ(splatters->m_aPrims[31], 232u);
    EXPECT_TRUE(splatters->m_bSeeable);
    EXPECT_EQ(splatters->m_fSeeableDistance, -1.0f);
    const struct {
        const char* name;
        const char* path;
    } published[] = {{"rBulletMarks", "Yard\\Holes"}, {"rBloodSplatters", "Yard\\Splatters"},
                     {"rBloodStains", "Yard\\Pools"}, {"rBloodTrails", "Yard\\Trails"}};
    // Each object puts its own reference into the scene's values under a fixed name. The value
    // comes back as an int, so both sides are compared as 32-bit unsigned numbers.
    for (const auto& p : published) {
        int ref = 0;
        EXPECT_NE(db->GetSceneCom()->GetVal(p.name, &ref), 0) << p.name;
        ZGEOM* g = db->m_pRoot->FindGeom(p.path);
        ASSERT_NE(g, nullptr) << p.path;
        EXPECT_EQ(uint32_t(ref), uint32_t(g->GetRef())) << p.name;
    }

    // A trail on the kit's material descriptions: "Stone" (id 1, and any id below 2) names the
    // object TrailDrop as its "BloodTrails" geom, whose prim the drop is drawn with; "Grass"
    // (id 2) names none, and an id past the descriptions reads nothing.
    ZGEOM* trailsGeom = db->m_pRoot->FindGeom("Yard\\Trails");
    ZGEOM* drop = db->m_pRoot->FindGeom("Yard\\TrailDrop");
    ASSERT_TRUE(trailsGeom && trailsGeom->IsA<ZBloodTrails>());
    ASSERT_NE(drop, nullptr);
    auto* trails = static_cast<ZBloodTrails*>(trailsGeom);
    EXPECT_EQ(trails->m_lTrailProperty, 1);
    // An arbitrary number that the decal's template can be recognised by later.
    drop->m_pBaseGeom->m_lPrim = 77;
    // The trails are given a store of the test's own, so its count changes only through the marks
    // made below.
    ZGeometryDecal decals;
    trails->m_pDecals = &decals;
    COLI hit;
    const float start[3] = {4, 30, -2}, seg[3] = {0, -200, 0}, at[3] = {4, 0, -2};
    std::memcpy(hit.m_vStart, start, sizeof start);
    std::memcpy(hit.m_vSegment, seg, sizeof seg);
    std::memcpy(hit.m_vHit, at, sizeof at);
    const struct {
        int32_t material;
        bool made;
    } surfaces[] = {{1, true}, {0, true}, {-3, true}, {2, false}, {3, false}, {1000, false}};
    for (const auto& surface : surfaces) {
        hit.m_iMaterial = surface.material;
        const uint32_t before = decals.MarksInUse();
        const uint32_t mark = trails->CreateBloodTrail(hit, 12.0f, 30.0f);
        if (!surface.made) {
            // A refusal answers 0 and so does the very first trail mark; the count in the store
            // tells them apart.
            EXPECT_EQ(mark, 0u) << surface.material;
            EXPECT_EQ(decals.MarksInUse(), before) << surface.material;
            continue;
        }
        ASSERT_LT(mark, 16u) << surface.material;
        EXPECT_EQ(decals.MarksInUse(), before + 1);
        const ZDecalMark* d = trails->m_aMarks[mark];
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_lTemplate, 77u) << "the BloodTrails geom's prim";
        // The size is used as the half size directly, without the factors that splatters apply.
        EXPECT_EQ(d->m_fHalf1, 12.0f);
        EXPECT_EQ(d->m_fHalf2, 12.0f);
        EXPECT_EQ(d->m_fAngle, 30.0f + 90.0f);
        EXPECT_EQ(d->m_afRect[1], -0.5f);
        EXPECT_EQ(d->m_afRect[2], -0.5f);
        EXPECT_EQ(d->m_vPos[0], 4.0f);
        EXPECT_EQ(trails->m_fTrailMarkSize[mark], 12.0f);
        EXPECT_EQ(trails->m_fTrailMarkAngle[mark], 30.0f);
        EXPECT_EQ(trails->m_vTrailMarkPosition[mark][1], 30.0f) << "the casting point";
        EXPECT_EQ(trails->m_aRunTime[mark], 15.0f);
    }
    // Three of the six surfaces made a mark, and the refused ones took no place in the ring.
    EXPECT_EQ(trails->RingCount(), 3u);
    // Cleared before the scene is freed, so the trails object is torn down without a pointer to
    // this local store.
    trails->m_pDecals = nullptr;

    FreeKitScene(kit);
}
