// The kit's LightScene loaded by the scene loader: the camera takes its back colour, field of
// view, aspect and fog switch through the property stream, every light class is created with
// its entries, the gate light's clones know it, the environment finds its character-shadow
// environment, and the scene saves, restores and saves again to the same bytes.
#include "engine/objects/zcamera.h"
#include "engine/objects/zgatelight.h"
#include "engine/objects/zlightkinds.h"
#include "engine/objects/zlightoverlay.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks a loaded scene in two ways. One test finds objects by their path and compares their
// fields, links and pointers with what the kit wrote into the scene. The other writes the scene to
// an image, restores the image over the same live database and writes it again. SetUp opens the
// scene afresh and allocates the sequence before either body runs, and a fatal failure there keeps
// the body from running, so the tests use m_pDb without checking it.
class LightScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("scenekit.py' lights", "LightScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
};

TEST_F(LightScene, EveryClassLoadsWithItsProperties)
{
    auto* camera = Find<ZCAMERA>("KitCam");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->m_lBackColor, 0x002060A0u);
    EXPECT_NEAR(camera->GetFOV(), 50.0f, 1e-3f);
    EXPECT_EQ(camera->m_fNear, 1.0f) << "a near of 0.5 is raised after loading";
    EXPECT_EQ(camera->m_fFar, 5000.0f);
    EXPECT_EQ(camera->m_lSpare, 9u);
    EXPECT_FALSE(camera->GetFogEnabled());
    float v[4];
    // The four values hold the top edge in v[1] and the height in v[3]: 0.216 + 0.568 = 0.784,
    // which leaves the same 0.216 below the picture as above it.
    camera->GetViewport(v);
    EXPECT_FLOAT_EQ(v[1], 0.216f);
    EXPECT_FLOAT_EQ(v[3], 0.568f);
    EXPECT_EQ(camera->m_lClearType, ZCAMERA::kClearLetterbox);

    auto* lamp = Find<ZOMNILIGHT>("Hall\\Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->GetParentBound());
    EXPECT_EQ(lamp->ExcludeCount(), 2u);
    // Exclusion is asked by object reference, and the two entries counted above are a geom outside
    // the lamp's own room and one inside it.
    EXPECT_TRUE(lamp->IsGeomExcluded(m_pDb->m_pRoot->FindGeom("Yard")->GetRef()));
    EXPECT_TRUE(lamp->IsGeomExcluded(m_pDb->m_pRoot->FindGeom("Hall\\Sampler")->GetRef()));
    EXPECT_FALSE(lamp->DisableParentBoundAdjust());
    ASSERT_NE(Find<ZSPOTLIGHT>("Hall\\Spot"), nullptr);
    ASSERT_NE(Find<ZSPOTLIGHTSQUARE>("Hall\\Square"), nullptr);
    ASSERT_NE(Find<ZUSERLIGHT>("Hall\\User"), nullptr);
    ASSERT_NE(Find<ZGateLightSpot>("Hall\\GateSpot"), nullptr);
    ASSERT_NE(Find<ZGateLightSpotSquare>("Hall\\GateSquare"), nullptr);

    auto* gate = Find<ZGateLightOmni>("Hall\\Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_eType, AIMATGATES);
    EXPECT_EQ(gate->m_eFilter, INCLUDE);
    ASSERT_EQ(gate->m_Clones.Count(), 2);
    // The link has two sides: the gate counts its clones and each clone holds the gate's
    // reference, so a change to one side has to keep the other in step.
    for (const char* clone : {"Hall\\GateCloneA", "Hall\\GateCloneB"})
        EXPECT_EQ(Find<ZOMNILIGHT>(clone)->m_rGateLight, gate->GetRef()) << clone;

    auto* env = Find<ZENVIRONMENT>("Hall\\Hall_env");
    auto* shadow = Find<ZENVIRONMENT>("Hall\\Hall_env_character");
    ASSERT_TRUE(env && shadow);
    EXPECT_EQ(env->m_OnColor1, 0x00102030u);
    EXPECT_EQ(env->m_OffColor1, 0x00010203u);
    EXPECT_EQ(env->m_pCharacterShadow, shadow);
    // With a character-shadow environment found, the shadow pointer leaves this object, while the
    // light pointer comes back to the environment itself.
    EXPECT_EQ(env->m_pCharacterLight, env);
    EXPECT_TRUE(shadow->_GetCharacterShadow());
    EXPECT_TRUE(env->GetAmbientEnable());

    auto* sampler = Find<ZEnvSampler>("Hall\\Sampler");
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->m_lSamplerId, 4u);
    EXPECT_EQ(sampler->m_fSampleValue2, 2.5f);
    EXPECT_EQ(sampler->m_SampleColor, 0x00FF8000u);
    EXPECT_EQ(sampler->m_eUpdateFrequency, UF_FAST);
    EXPECT_TRUE(sampler->m_bSamplerFlag);

    auto* glare = Find<ZLightOverlay>("Hall\\Glare");
    ASSERT_NE(glare, nullptr);
    EXPECT_EQ(glare->m_fHaloSize, 8.0f);
    EXPECT_EQ(glare->m_iOcclusionSamples, 4);
    EXPECT_EQ(glare->m_Files[0].Compare("Flares\\Halo.tex"), 0);
    // The first slot has a sprite and the second is null, so code that walks this array has to
    // test each pointer.
    EXPECT_NE(glare->m_apFlareSprites[0], nullptr);
    EXPECT_EQ(glare->m_apFlareSprites[1], nullptr);
    EXPECT_TRUE(glare->WantDrawBufferControl());
}

TEST_F(LightScene, SavesRestoresAndSavesTheSameBytes)
{
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    // Keyed by GetName(), so the comparison relies on distinct names; of two equal ones the later
    // control word would replace the earlier.
    std::map<std::string, uint32_t> before;
    const ZBaseGeom* cursor = m_pDb->m_pRoot->m_pBaseGeom;
    while (ZBaseGeom* r = m_pDb->m_pRoot->RecurGetNext(&cursor))
        before[r->GetName()] = r->GetControl();
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    // The first walk ran the cursor to its end, so it must be set back to the root before the
    // second.
    cursor = m_pDb->m_pRoot->m_pBaseGeom;
    // Comparing object by object names the one that changed, which the block comparison below
    // cannot do. An object that was not there before reads as 0 from the map and is reported if
    // its control word is not 0.
    while (ZBaseGeom* r = m_pDb->m_pRoot->RecurGetNext(&cursor))
        if (before[r->GetName()] != r->GetControl())
            ADD_FAILURE() << r->GetName() << std::hex << " " << before[r->GetName()] << " -> " << r->GetControl();
    const kvntest::SImage second = Save();
    EXPECT_TRUE(first.control == second.control) << "control block";
    EXPECT_TRUE(first.data == second.data) << "data block";
    auto* camera = Find<ZCAMERA>("KitCam");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->m_lBackColor, 0x002060A0u) << "the back colour travels in the save";
}

}  // namespace
