// The laser sight's set-up and drawing: the material and sprites, testing the frame's lines, the
// dots' corners, texture frames and sizes, and the element layout the renderer reads.
#include "engine/foundation/sharedcom.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "host/gpu/spritearrays.h"
#include "host/settings.h"

#include <cmath>
#include <cstddef>

namespace {

using kvntest::GuiTest;

class TK3LaserAim : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The settings are shared beyond this fixture, so the flag is kept here and put back in
        // TearDown; the size test changes it.
        m_bTuning = Settings()->m_bPcTuning;
        m_pLaser = static_cast<ZLaserAim*>(m_pRoot->CreateGeom("Laser", ZLaserAim::kClass, false));
        m_pLaser->ClassInit();
        m_pLaser->ClassInit2();
        // Axis 2 sets the wall across z, so m_fWall is a depth along the view.
        m_Wall.m_iAxis = 2;
    }
    void TearDown() override
    {
        Settings()->m_bPcTuning = m_bTuning;
        GuiTest::TearDown();
    }
    // One line along the view (camera-space z) to z = 5000 hitting the wall at depth.
    const SSpriteArrayElementRaw& DrawAt(float depth)
    {
        m_Wall.m_bWall = true;
        m_Wall.m_fWall = depth;
        const float start[3] = {0, 0, 0}, end[3] = {0, 0, 5000};
        m_pLaser->AddAim(start, end);
        m_Buffer.m_Calls.clear();
        // False is the answer when dots were drawn; an update with nothing to draw answers true.
        EXPECT_FALSE(m_pLaser->DrawBufferViewUpdate(&m_Buffer, &m_Space));
        // The reference points into the laser's own dot array, so the next DrawAt writes over it.
        // Take what is needed from one result before asking for another.
        return m_pLaser->m_pDots[0];
    }
    // The picture half-width of a dot (the projection of its corner 1 minus its centre's).
    float PictureHalfWidth(const SSpriteArrayElementRaw& dot) const
    {
        float corner[3], centre[2], at[2];
        for (int k = 0; k < 3; ++k)
            corner[k] = dot.m_vCentre[k] + dot.m_aCorner[1][k];
        // Corners are offsets from the centre, so the sum is projected and the projected centre
        // taken off. The bare offset would not show how depth shrinks the dot.
        m_Space.Proj2D(at, corner);
        m_Space.Proj2D(centre, dot.m_vCentre);
        return at[0] - centre[0];
    }

    kvntest::SItemWallScope m_Scope;
    // Refers into m_Scope, which has to stay declared first because members are initialised in
    // declaration order.
    kvntest::SItemWall& m_Wall = m_Scope.m_Wall;
    kvntest::SRecordingDrawBuffer m_Buffer;
    ZCameraSpace m_Space;
    ZLaserAim* m_pLaser = nullptr;
    bool m_bTuning = false;
};

TEST_F(TK3LaserAim, SetUpMakesARawSpriteMaterialAndNamesTheLaser)
{
    float size[3];
    m_pLaser->GetSize(size);
    EXPECT_EQ(size[0], 1000000.0f);
    EXPECT_EQ(size[2], 1000000.0f);
    ASSERT_NE(m_pLaser->m_lMaterial, 0u);
    const unsigned char* material = m_pStore->GetPrimData(m_pLaser->m_lMaterial);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material[12], 6) << "raw quads";
    ASSERT_NE(m_pLaser->m_pSprites, nullptr);
    ASSERT_NE(m_pLaser->m_pDots, nullptr);
    EXPECT_EQ(m_pLaser->m_pSprites->m_pElements, m_pLaser->m_pDots);
    // Looking at the fourth dot shows that set-up fills elements past the first. Before an update
    // they hold the first texture frame, v from 0 to 0.25.
    const SSpriteArrayElementRaw& dot = m_pLaser->m_pDots[3];
    EXPECT_EQ(dot.m_aUV[0][1], 0.25f);
    EXPECT_EQ(dot.m_aUV[2][1], 0.0f);
    EXPECT_EQ(dot.m_alColour[2], ZLaserAim::kColourFactorOne);
    int ref = 0;
    ASSERT_TRUE(g_pEngineData->GetSceneCom()->GetVal("rLaserAim", &ref));
    EXPECT_EQ(unsigned(ref), unsigned(m_pLaser->GetRef()));
}

TEST_F(TK3LaserAim, TheEngineRawElementIsTheOneTheRendererReads)
{
    // Two separately declared structs describe the same bytes, so a field moved in one alone would
    // make the renderer read the wrong values. Field names differ between them (m_aCorner is
    // m_aOffset there), hence the comparison by offset.
    EXPECT_EQ(sizeof(SSpriteArrayElementRaw), sizeof(SSpriteRawElement));
    EXPECT_EQ(offsetof(SSpriteArrayElementRaw, m_aUV), offsetof(SSpriteRawElement, m_aUV));
    EXPECT_EQ(offsetof(SSpriteArrayElementRaw, m_aCorner), offsetof(SSpriteRawElement, m_aOffset));
    EXPECT_EQ(offsetof(SSpriteArrayElementRaw, m_fScaleX), offsetof(SSpriteRawElement, m_fScaleX));
    EXPECT_EQ(offsetof(SSpriteArrayElementRaw, m_alColour), offsetof(SSpriteRawElement, m_alColour));
}

TEST_F(TK3LaserAim, HitsBecomeDotsDrawnOnceAndTheLinesAreUsedUp)
{
    // 229 / 32 is 7 in whole numbers, and 7 modulo four frames is 3, which gives the v range 0.75
    // to 1 expected below.
    g_pSysInterface->m_FrameTime.secs = 32 * 7 + 5;  // the fourth texture frame
    m_Wall.m_bWall = true;
    m_Wall.m_fWall = 3000.0f;
    // The third line meets z = 3000 halfway to z = 6000, so its x there is half of 10, the 5
    // expected below.
    const float start[3] = {0, 0, 0}, ahead[3] = {0, 0, 5000}, back[3] = {0, 0, -5000}, side[3] = {10, 0, 6000};
    m_pLaser->AddAim(start, ahead);
    m_pLaser->AddAim(start, back);
    m_pLaser->AddAim(start, side);
    EXPECT_FALSE(m_pLaser->DrawBufferViewUpdate(&m_Buffer, &m_Space));
    ASSERT_EQ(m_Buffer.m_Calls.size(), 1u);
    EXPECT_EQ(m_Buffer.m_Calls[0].id, int32_t(m_pLaser->m_lMaterial));
    // Three lines give two dots, because a miss leaves no gap in the dot array. GetAimPos still
    // counts by line, so the third line is index 2 there but dot 1 here.
    EXPECT_EQ(m_pLaser->m_pSprites->m_lCount, 2u);
    EXPECT_EQ(m_pLaser->m_lAims, 0);
    ASSERT_EQ(m_Wall.m_Tests.size(), 3u);
    for (const auto& test : m_Wall.m_Tests)
        EXPECT_EQ(test.m_uMask, 6u);
    float at[3];
    ASSERT_TRUE(m_pLaser->GetAimPos(at, 0));
    EXPECT_EQ(at[2], 3000.0f);
    EXPECT_FALSE(m_pLaser->GetAimPos(at, 1)) << "the line away from the wall";
    ASSERT_TRUE(m_pLaser->GetAimPos(at, 2));
    EXPECT_FLOAT_EQ(at[0], 5.0f);
    // The second dot is the third line's; both at depth -2 toward the camera, frame 0.75.
    const SSpriteArrayElementRaw& dot = m_pLaser->m_pDots[1];
    EXPECT_FLOAT_EQ(dot.m_vCentre[0], 5.0f);
    EXPECT_FLOAT_EQ(dot.m_vCentre[2], 2998.0f);
    EXPECT_EQ(dot.m_aUV[0][1], 1.0f);
    EXPECT_EQ(dot.m_aUV[3][1], 0.75f);
    EXPECT_EQ(dot.m_aUV[1][0], 1.0f);
    // Nothing to draw without lines; disabled, the lines are dropped undrawn.
    m_Buffer.m_Calls.clear();
    EXPECT_TRUE(m_pLaser->DrawBufferViewUpdate(&m_Buffer, &m_Space));
    m_pLaser->AddAim(start, ahead);
    m_pLaser->m_bDisabled = true;
    EXPECT_TRUE(m_pLaser->DrawBufferViewUpdate(&m_Buffer, &m_Space));
    EXPECT_EQ(m_pLaser->m_lAims, 0);
    EXPECT_TRUE(m_Buffer.m_Calls.empty());
}

TEST_F(TK3LaserAim, DotsFarAwayKeepOneSizeOnTheScreenOrInTheWorld)
{
    // Auto-aim on: a pixel size, the same for 4000 and 2000 (s is capped at 1).
    Settings()->m_bPcTuning = false;
    // Each width is worked out before the next DrawAt reuses dot 0. Equal widths in the picture
    // mean the dot at 4000 is twice as large in world units as the one at 2000.
    const float far = PictureHalfWidth(DrawAt(4000.0f));
    const float mid = PictureHalfWidth(DrawAt(2000.0f));
    EXPECT_NEAR(far, mid, 1e-7f);
    EXPECT_NEAR(far, 1.3f / 512.0f, 1e-6f);
    EXPECT_NEAR(PictureHalfWidth(DrawAt(1000.0f)), 2.9f / 512.0f, 1e-6f);
    // Auto-aim off: world units, 15 from 2000 on.
    Settings()->m_bPcTuning = true;
    EXPECT_FLOAT_EQ(DrawAt(4000.0f).m_aCorner[1][0], 15.0f);
    EXPECT_FLOAT_EQ(DrawAt(2000.0f).m_aCorner[2][1], 15.0f);
    EXPECT_FLOAT_EQ(DrawAt(1000.0f).m_aCorner[0][0], -9.0f);
}

}  // namespace
