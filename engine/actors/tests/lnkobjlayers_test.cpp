// Link object animation layers: the frame step and its end message, segments of one frame,
// replacing one body part, full layers, frame sets, dual frames, stops and the random values of
// variation lookups.
#include "engine/actors/tests/lnkobjtestsupport.h"

namespace {

class LinkLayers : public kvntest::LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        Chain(7, 3);
        kvntest::SAnimEntry full, upper, other;
        upper.m_bActorFlags = ZLNKOBJ::kHeaderUpperBody;
        full.m_iFrames = upper.m_iFrames = other.m_iFrames = 10;
        m_Db.Build({full, upper, other});
        m_pBody = Body(7);
        ASSERT_NE(m_pBody, nullptr);
    }
    void Step(float dt) { m_pBody->UpdateAnimationsAndGroundLink(dt); }
    Animation::ActiveAnimation* Layer(int l) { return &m_pBody->m_AnimModel.m_aLayers[l]; }

    kvntest::SAnimDatabase m_Db;
    kvntest::STestLink* m_pBody = nullptr;
};

// Steps of 1.25 frames: the step that would pass frame 9 shows exactly frame 9; the next one
// ends the layer, sends 2051 with its id and frees it.
TEST_F(LinkLayers, OnceLayerShowsItsLastFrameBeforeTheEndMessage)
{
    Animation::ActiveAnimation* layer = m_pBody->ActivateAnim(m_Db.At(0), 0);
    ASSERT_EQ(layer, Layer(0));
    EXPECT_EQ(layer->Mode & 7, 3);
    EXPECT_NE(layer->Mode & ZLNKOBJ::kModeFullBody, 0);
    EXPECT_EQ(layer->Blend, 8.0f);   // the header's 4 frames raised to 8
    const int32_t id = layer->SequenceId;
    for (int s = 0; s < 8; ++s)
        Step(0.05f);
    EXPECT_EQ(layer->Frame, 9.0f);
    EXPECT_TRUE(m_pBody->m_Finished.empty());
    Step(0.05f);
    EXPECT_EQ(m_pBody->m_Finished, std::vector<int32_t>{id});
    EXPECT_EQ(m_pBody->m_Ended, std::vector<int>{0});
    EXPECT_EQ(layer->Mode & 7, 0);
    EXPECT_FALSE(m_pBody->IsAnimationRunning(id));
}

// A segment of one frame: once, it ends on its first step; looped, it holds its frame.
TEST_F(LinkLayers, SegmentsOfOneFrame)
{
    struct { unsigned flags; bool ends; } cases[] = {{0, true}, {ZLNKOBJ::kStartLoop, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        m_pBody->m_Finished.clear();
        Animation::ActiveAnimation* layer = m_pBody->ActivateAnimSegment(m_Db.At(0), c.flags, 4.0f, 4.0f, 1.0f);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->Blend, 0.0f);
        for (int s = 0; s < 3; ++s)
            Step(0.04f);
        EXPECT_EQ(m_pBody->m_Finished.size(), c.ends ? 1u : 0u);
        if (!c.ends) {
            EXPECT_EQ(layer->Frame, 4.0f);
            m_pBody->StopAnim(layer);
        }
    }
    // Segments outside the animation do not start.
    EXPECT_EQ(m_pBody->ActivateAnimSegment(m_Db.At(0), 0, -1.0f, 3.0f, 1.0f), nullptr);
    EXPECT_EQ(m_pBody->ActivateAnimSegment(m_Db.At(0), 0, 5.0f, 3.0f, 1.0f), nullptr);
    EXPECT_EQ(m_pBody->ActivateAnimSegment(m_Db.At(0), 0, 0.0f, 10.0f, 1.0f), nullptr);
}

TEST_F(LinkLayers, ReplaceStopsOnlyItsBodyPartAndFullLayersRefuse)
{
    Animation::ActiveAnimation* full = m_pBody->ActivateAnim(m_Db.At(0), ZLNKOBJ::kStartLoop);
    Animation::ActiveAnimation* upper = m_pBody->ActivateAnim(m_Db.At(1), ZLNKOBJ::kStartLoop);
    ASSERT_TRUE(full && upper);
    const int32_t fullId = full->SequenceId, upperId = upper->SequenceId;
    EXPECT_EQ(m_pBody->m_AnimModel.m_asStartPose[1], uint16_t(1));
    // A full-body start with replace ends the full-body layer only.
    Animation::ActiveAnimation* next = m_pBody->ActivateAnim(m_Db.At(2), ZLNKOBJ::kStartReplace);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(m_pBody->m_Finished, std::vector<int32_t>{fullId});
    EXPECT_TRUE(m_pBody->IsAnimationRunning(upperId));
    EXPECT_EQ(m_pBody->m_AnimModel.m_asStartPose[0], uint16_t(2));
    EXPECT_EQ(m_pBody->m_AnimModel.m_asStartPose[1], uint16_t(0x7FFF));
    // An upper-body start with replace ends the upper-body layer only.
    m_pBody->m_Finished.clear();
    ASSERT_NE(m_pBody->ActivateAnim(m_Db.At(1), ZLNKOBJ::kStartReplace | ZLNKOBJ::kStartMirrored), nullptr);
    EXPECT_EQ(m_pBody->m_Finished, std::vector<int32_t>{upperId});
    EXPECT_EQ(m_pBody->m_AnimModel.m_asStartPose[1], uint16_t(0x8001));
    // Four layers used: the next start fails.
    ASSERT_NE(m_pBody->ActivateAnim(m_Db.At(0), 0), nullptr);
    ASSERT_NE(m_pBody->ActivateAnim(m_Db.At(0), 0), nullptr);
    EXPECT_EQ(m_pBody->ActivateAnim(m_Db.At(0), 0), nullptr);
    EXPECT_EQ(m_pBody->SetBoneFrameBlend(m_Db.At(1), 0.5f, 0.0f, false, 0), nullptr);
    EXPECT_EQ(m_pBody->PlayAnimSegment(m_Db.At(0), 0, 0.0f, -1.0f, 1.0f), 0u);
    // A missing animation announces its end at once, with id 0.
    m_pBody->m_Finished.clear();
    EXPECT_EQ(m_pBody->PlayAnimSegment(99, 0, 0.0f, -1.0f, 1.0f), 0u);
    EXPECT_EQ(m_pBody->m_Finished, std::vector<int32_t>{0});
}

TEST_F(LinkLayers, FrameSetsAndDualFrames)
{
    struct { float fraction; float frame; } cases[] = {{1.0f, 9.0f}, {1.5f, 4.5f}, {0.25f, 2.25f}};
    for (const auto& c : cases) {
        Animation::ActiveAnimation* layer = m_pBody->SetBoneFrameBlend(m_Db.At(0), c.fraction, 0.0f, false, 0);
        ASSERT_EQ(layer, Layer(0));   // the same header reuses its frame-set layer
        EXPECT_FLOAT_EQ(layer->Frame, c.frame) << c.fraction;
        EXPECT_EQ(layer->Mode, ZLNKOBJ::kModeFrameSet | ZLNKOBJ::kModeFullBody);
        EXPECT_EQ(layer->SequenceId, -1);
    }
    EXPECT_FLOAT_EQ(m_pBody->SetBoneFrameBlend(m_Db.At(0), 12.0f, 0.0f, true, 0)->Frame, 9.0f);
    // Dual frames take the first two consecutive free layers: 1 and 2 here.
    m_pBody->SetDualFrame(m_Db.At(0), 0.5f, m_Db.At(1), 1.0f, 3.0f, 2.0f);
    EXPECT_EQ(Layer(1)->Mode, 0x2800A);
    EXPECT_EQ(Layer(2)->Mode, 0x28002);
    EXPECT_FLOAT_EQ(Layer(1)->Frame, 4.5f);
    EXPECT_FLOAT_EQ(Layer(2)->Frame, 9.0f);
    EXPECT_EQ(Layer(1)->Blend, 2.0f);
    EXPECT_EQ(Layer(2)->Blend, 3.0f);
    // No two consecutive free layers left (0, 1, 2 used): nothing changes.
    m_pBody->SetDualFrame(m_Db.At(1), 0.0f, m_Db.At(1), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Layer(3)->Mode & 7, 0);
}

// The stops end a layer's sound only when the sound was started with animation id 0; the frame
// step ends the sound of the animation that started it.
TEST_F(LinkLayers, StopsEndOnlySoundsOfAnimationIdZero)
{
    enum { kAll, kUpper, kOne };
    struct { int header; int stop; bool realId; bool ended; } cases[] = {
        {0, kAll, true, false}, {0, kAll, false, true},   {1, kUpper, true, false},
        {1, kUpper, false, true}, {0, kOne, true, false}, {0, kOne, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Animation::ActiveAnimation* layer = m_pBody->ActivateAnim(m_Db.At(c.header), ZLNKOBJ::kStartLoop);
        ASSERT_NE(layer, nullptr);
        m_pBody->m_aAnimSounds[1] = {7, c.realId ? layer->SequenceId : 0};
        m_pBody->m_aAnimSounds[0] = {5, 0};   // not these headers' slot: never touched
        if (c.stop == kAll)
            m_pBody->StopAllAnims(false);
        else if (c.stop == kUpper)
            m_pBody->StopUBAnims();
        else
            m_pBody->StopAnim(layer);
        EXPECT_EQ(layer->Mode & 7, 0);
        EXPECT_EQ(m_pBody->m_aAnimSounds[1].m_rSound, c.ended ? 0u : 7u);
        EXPECT_EQ(m_pBody->m_aAnimSounds[0].m_rSound, 5u);
    }
    // The frame step ends the sound its own animation started.
    Animation::ActiveAnimation* layer = m_pBody->ActivateAnim(m_Db.At(0), 0);
    m_pBody->m_aAnimSounds[1] = {7, layer->SequenceId};
    for (int s = 0; s < 11; ++s)
        Step(0.04f);
    EXPECT_EQ(m_pBody->m_aAnimSounds[1].m_rSound, 0u);
}

// Every variation lookup draws one random value, whether it finds an animation or not.
TEST_F(LinkLayers, EachVariationLookupDrawsOneRandomValue)
{
    // One list whose default entry names animation 2; handle 0 names it.
    const uint32_t words[6] = {1, 0, 2, 0, 1, 4};
    ASSERT_TRUE(m_pBody->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(words), sizeof words));
    auto draws = [&](auto&& lookup) {
        m_pSys->m_lRandSeed = 4321;
        lookup();
        const uint32_t after = m_pSys->m_lRandSeed;
        m_pSys->m_lRandSeed = 4321;
        m_pSys->FRand(nullptr, 0);
        return after == m_pSys->m_lRandSeed;
    };
    ZAnimVariationHandle hit, miss, bad;
    hit.m_iHandle = 0;
    miss.m_iHandle = 5;
    bad.m_iHandle = -1;
    Animation::ActiveAnimation* started = nullptr;
    EXPECT_TRUE(draws([&] { started = m_pBody->ActivateAnimSegment(hit, 0, 0.0f, -1.0f, 1.0f); }));
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->header, m_Db.At(2));
    EXPECT_TRUE(draws([&] { EXPECT_EQ(m_pBody->ActivateAnimSegment(miss, 0, 0.0f, -1.0f, 1.0f), nullptr); }));
    EXPECT_TRUE(draws([&] { EXPECT_EQ(m_pBody->ActivateAnimSegment(bad, 0, 0.0f, -1.0f, 1.0f), nullptr); }));
    EXPECT_TRUE(draws([&] { EXPECT_EQ(m_pBody->GetAnimHeaderFromHandleName("unknown"), nullptr); }));
    EXPECT_TRUE(draws([&] { EXPECT_EQ(m_pBody->GetAnimHeaderFromVariation(hit), m_Db.At(2)); }));
}

}  // namespace
