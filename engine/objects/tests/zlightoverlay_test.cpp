// Light overlays: nothing is drawn for a source closer than 6 units or behind the camera, the
// distance fade has a hard edge for equal fade distances, two of four blocked occlusion lines
// halve the alpha (and a scene's count of lines is bounded), and a flare of size 0 has no sprite
// array.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/objects/zlightoverlay.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

class SCountingBuffer : public ZDrawBuffer {
public:
    SCountingBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawSpriteArray(int32_t, uint32_t*, const float* rotation, const float*, uint8_t, bool,
                                        uint32_t) override
    {
        ++m_iSprites;
        std::memcpy(m_afRotation, rotation, sizeof m_afRotation);
        return nullptr;
    }
    int m_iSprites = 0;
    float m_afRotation[9] = {};
};

// Line tests answer from a script: call n is blocked when bit n is set.
class SScriptedCollision : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo&, int, const float*, const float*, bool, unsigned, bool, bool) override
    {
        const int call = m_iCalls++;
        return call < 32 ? int((m_lBlocked >> call) & 1) : 0;
    }
    uint32_t m_lBlocked = 0;
    int m_iCalls = 0;
};

class LightOverlay : public kvntest::GeomTest {
protected:
    ZLightOverlay* Overlay(float z)
    {
        auto* overlay =
            static_cast<ZLightOverlay*>(m_pRoot->CreateGeom("Flare", ZLightOverlay::m_OldClassInfo.m_lKey, false));
        overlay->m_fHaloSize = 10.0f;
        overlay->m_fFadeOutDist = 2.0f;
        overlay->m_fFullAlphaDist = 1.0f;
        overlay->m_fFlareSize1 = 4.0f;
        overlay->ClassInit();
        overlay->m_aFlares[0].m_lPrim = 77;
        const float at[3] = {0.0f, 0.0f, z};
        overlay->SetPos(at);
        return overlay;
    }
    ZCameraSpace m_Space;
};

TEST_F(LightOverlay, SourcesTooCloseOrBehindDrawNothing)
{
    struct {
        float z;
        int sprites;
    } cases[] = {{100.0f, 1}, {6.0f, 1}, {5.9f, 0}, {-50.0f, 0}};
    for (auto& c : cases) {
        ZLightOverlay* overlay = Overlay(c.z);
        SCountingBuffer buffer;
        EXPECT_FALSE(overlay->DrawBufferViewUpdate(&buffer, &m_Space));
        EXPECT_EQ(buffer.m_iSprites, c.sprites) << c.z;
        if (c.sprites) {
            // Flares are drawn unrotated: the engine's identity holds its axis rows reversed.
            const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
            EXPECT_EQ(0, std::memcmp(buffer.m_afRotation, identity, sizeof identity)) << c.z;
        }
        overlay->Delete();
    }
}

TEST_F(LightOverlay, SizeZeroFlaresGetNoSpritesAndEqualFadeDistancesCutHard)
{
    ZLightOverlay* overlay = Overlay(100.0f);
    EXPECT_NE(overlay->m_apFlareSprites[0], nullptr);
    for (unsigned i = 1; i < ZLightOverlay::kFlares; ++i)
        EXPECT_EQ(overlay->m_apFlareSprites[i], nullptr) << i;
    ASSERT_NE(overlay->m_pFeedbackSprites, nullptr);
    float halo;
    std::memcpy(&halo, &overlay->m_pFeedbackSprites->m_alWords[23], 4);
    EXPECT_EQ(halo, 20.0f);

    // Half the picture at depth 100 is 50 units: d = |xy| / (10 + 50).
    overlay->m_fFadeOutDist = 1.0f;
    overlay->m_fFullAlphaDist = 1.0f;
    struct {
        float x;
        unsigned alpha;
    } cases[] = {{30.0f, 255}, {60.0f, 255}, {90.0f, 0}};
    for (auto& c : cases) {
        const float p[3] = {c.x, 0.0f, 100.0f};
        EXPECT_EQ(overlay->CalcTrans(m_Space, p), c.alpha) << c.x;
    }
    overlay->m_fFadeOutDist = 2.0f;
    const float p[3] = {90.0f, 0.0f, 100.0f};
    EXPECT_EQ(overlay->CalcTrans(m_Space, p), 127u) << "half way between the fade distances";
}

// Fade values come from the scene file: one that is not a number must not turn into an alpha.
TEST_F(LightOverlay, FadeValuesThatAreNotNumbersDrawNothingOrFull)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        float fadeOut, fullAlpha, halo, x;
        unsigned alpha;
    } cases[] = {{nan, 0.0f, 10.0f, 30.0f, 0},  {2.0f, nan, 10.0f, 30.0f, 255}, {2.0f, 1.0f, nan, 30.0f, 0},
                 {inf, 1.0f, 10.0f, inf, 0},    {inf, 1.0f, 10.0f, 90.0f, 255}};
    ZLightOverlay* overlay = Overlay(100.0f);
    for (auto& c : cases) {
        overlay->m_fFadeOutDist = c.fadeOut;
        overlay->m_fFullAlphaDist = c.fullAlpha;
        overlay->m_fHaloSize = c.halo;
        const float p[3] = {c.x, 0.0f, 100.0f};
        EXPECT_EQ(overlay->CalcTrans(m_Space, p), c.alpha) << c.fadeOut << " " << c.fullAlpha << " " << c.halo;
    }
}

TEST_F(LightOverlay, BlockedOcclusionLinesDimTheColour)
{
    ZLightOverlay* overlay = Overlay(100.0f);
    SScriptedCollision collision;
    ZCollisionBase* old = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &collision;
    const float p[3] = {0.0f, 0.0f, 100.0f};
    const float screen[2] = {0.0f, 0.0f};
    overlay->m_iOcclusionSamples = 4;
    collision.m_lBlocked = 0b01010;  // the direct line clear, sample lines 1 and 3 blocked
    EXPECT_EQ(overlay->Update(m_Space, p, 255, screen), 0x7FFFFFFFu);
    EXPECT_EQ(collision.m_iCalls, 5);
    collision.m_iCalls = 0;
    collision.m_lBlocked = 1;
    EXPECT_EQ(overlay->Update(m_Space, p, 255, screen) >> 24, 0u) << "the direct line blocked";
    overlay->m_iOcclusionSamples = 0;
    EXPECT_EQ(overlay->Update(m_Space, p, 200, screen), 0xC8FFFFFFu);
    // The count comes from the scene: a huge one tests 256 lines a view, not billions.
    overlay->m_iOcclusionSamples = std::numeric_limits<int32_t>::max();
    collision.m_iCalls = 0;
    collision.m_lBlocked = 0b10;   // the direct line clear, one sample line of 256 blocked
    EXPECT_EQ(overlay->Update(m_Space, p, 255, screen), 0xFEFFFFFFu);
    EXPECT_EQ(collision.m_iCalls, 1 + ZLightOverlay::kMaxOcclusionSamples);
    overlay->m_iOcclusionSamples = -5;
    EXPECT_EQ(overlay->Update(m_Space, p, 255, screen), 0xFFFFFFFFu) << "a negative count tests nothing";
    ZCollisionBase::s_pCollisionBase = old;
}

}  // namespace
