// The crowd's animation controllers: how buffers start, weighted picks, shared
// bone sets from the per-frame pool, blends and their limit, the dying hold,
// and the speed table the crowd reads.
#include "engine/foundation/zmathvector.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"
#include "tests/support/rawbonesblock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace {

using C = ZAnimBufferControler;
using ZHFlowState::DEAD;
using ZHFlowState::STAND;
using ZHFlowState::WALK;

std::vector<int16_t> Ramp(int frames, int bones) {
  std::vector<int16_t> keys;
  for (int f = 0; f < frames; ++f)
    for (int b = 0; b < bones; ++b)
      keys.insert(keys.end(), {int16_t(32 * f), int16_t(b), 0, 0, 0, 0, 32767});
  return keys;
}

class HFlowAnim : public kvntest::HFlowTest {
protected:
  void SetUp() override {
    kvntest::HFlowTest::SetUp();
    m_pSys->SRand(107, __FILE__, __LINE__);
    m_Block = kvntest::RawBonesBlock(
        {kvntest::RawTrack("Walk", 16, 2, 1, 0.1f, 90.0f, Ramp(16, 2)),
         kvntest::RawTrack("Walk02", 16, 2, 1, 0.1f, 60.0f, Ramp(16, 2)),
         kvntest::RawTrack("walk_wave_left", 8, 2, 1, 0.1f, 30.0f, Ramp(8, 2)),
         kvntest::RawTrack("Drunk_Walk", 4, 2, 1, 0.1f, 20.0f, Ramp(4, 2)),
         kvntest::RawTrack("Die_Forward", 6, 2, 0, 0.1f, 0.0f, Ramp(6, 2))});
    m_pPool = std::make_unique<ZBonesAlloc>();
    m_pControl = std::make_unique<C>(
        nullptr, reinterpret_cast<const uint8_t *>(m_Block.data()),
        m_pPool.get());
    m_pControl->Init(g_M06AnimSubsetLists);
  }
  void TearDown() override {
    m_pControl.reset();
    kvntest::HFlowTest::TearDown();
  }
  C::ZAnimBuffer::ZAnimMode *Mode(int state, int mode, int variant) {
    return m_pControl->Mode(state, mode, variant);
  }

  std::string m_Block;
  std::unique_ptr<ZBonesAlloc> m_pPool;
  std::unique_ptr<C> m_pControl;
};

} // namespace

TEST_F(HFlowAnim, BuffersStartAnEighthApartWithNormalisedWeights) {
  for (int v = 0; v < 8; ++v) {
    C::ZAnimBuffer::ZAnimMode *m = Mode(WALK, 0, v);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->m_lEntries, 3u)
        << "rows whose animation is missing are skipped";
    EXPECT_FLOAT_EQ(m->m_aEntries[0].m_fWeight, 128.0f / 264.0f);
    EXPECT_FLOAT_EQ(m->m_aEntries[2].m_fWeight, 8.0f / 264.0f);
    EXPECT_EQ(m->m_pActive, &m->m_aEntries[0])
        << "the first of the largest weight";
    EXPECT_FLOAT_EQ(m->m_fRemaining, 16.0f * float(v) / 8.0f);
    for (uint32_t i = 0; i < m->m_lEntries; ++i)
      EXPECT_TRUE(m->m_aEntries[i].m_fAccumulator >= 0.0f &&
                  m->m_aEntries[i].m_fAccumulator < 1.0f);
    EXPECT_FALSE(m_pControl->Valid(WALK, 1, v)) << "no dance walk";
    EXPECT_TRUE(m_pControl->Valid(WALK, 2, v));
    EXPECT_FALSE(m_pControl->Valid(STAND, 0, v))
        << "none of the stand animations exist";
    EXPECT_FLOAT_EQ(m_pControl->GetSpeedPerSecond(WALK, 0, v), 90.0f);
    EXPECT_FLOAT_EQ(m_pControl->GetSpeedPerSecond(STAND, 0, v), 0.0f);
  }
  EXPECT_NE(Mode(WALK, 0, 0)->m_aEntries[0].m_fAccumulator,
            Mode(WALK, 0, 1)->m_aEntries[0].m_fAccumulator);
}

// Over many picks each entry comes up in proportion to its weight; the loop
// counter counts them.
TEST_F(HFlowAnim, PicksFollowTheWeights) {
  C::ZAnimBuffer::ZAnimMode *m = Mode(WALK, 0, 3);
  int counts[3] = {};
  const int picks = 20000;
  for (int i = 0; i < picks; ++i) {
    C::ZAnimEntry *e = m->GetNewActiveAnim();
    ++counts[e - m->m_aEntries];
  }
  EXPECT_NEAR(counts[0] / double(picks), 128.0 / 264.0, 0.02);
  EXPECT_NEAR(counts[1] / double(picks), 128.0 / 264.0, 0.02);
  EXPECT_NEAR(counts[2] / double(picks), 8.0 / 264.0, 0.01);
  const uint32_t before = m->m_lLoopCounter;
  m->m_fRemaining = 0.5f;
  m->Update(m_pControl->m_Header,
            0.1f); // one frame of 0.1 s: half a frame past the end
  EXPECT_EQ(m->m_lLoopCounter, before + 1);
  EXPECT_GT(m->m_fRemaining, 0.0f);
}

// Instances 8 apart share a variant and so one bone set; the set is computed at
// the flip; with the pool used up further modes get the identity set.
TEST_F(HFlowAnim, SharedSetsComeFromThePoolAndTheIdentityWhenItIsGone) {
  const float *a = m_pControl->GetBones(WALK, 0, 2, nullptr);
  EXPECT_EQ(m_pControl->GetBones(WALK, 0, 2, nullptr), a);
  EXPECT_NE(a, m_pPool->Identity());
  m_pControl->UpdateBones(5);
  float expected[kHFlowBoneSetFloats];
  C::ZAnimBuffer::ZAnimMode *m = Mode(WALK, 0, 2);
  m_pControl->m_Header.GetAnim(m->m_pActive->m_nAnim)
      .CalculateInterpolatedBones(expected,
                                  12.0f); // 16 frames less 4 remaining
  EXPECT_EQ(std::memcmp(a, expected, sizeof expected), 0);

  while (m_pPool->Alloc()) {
  }
  EXPECT_EQ(m_pControl->GetBones(WALK, 0, 3, nullptr), m_pPool->Identity());
  m_pControl->ResetBones();
  m_pPool->Reset();
  EXPECT_EQ(Mode(WALK, 0, 2)->m_pBones, nullptr);
  m_pControl->m_nNoAlloc = 1;
  EXPECT_EQ(m_pControl->GetBones(WALK, 0, 2, nullptr), nullptr)
      << "outside the view fill nothing is taken";
}

// A change of animation blends from the old set to the new for 10/32 s; the
// ninth change of a frame snaps.
TEST_F(HFlowAnim, ChangesBlendUntilTheNinthOfAFrame) {
  m_pControl->m_lTime = 100;
  ZHFlow::ZAnimHistory h[9];
  const float *blended[9];
  for (int i = 0; i < 9; ++i) {
    h[i] = {0, WALK, uint8_t(i % 8), 0};
    blended[i] = m_pControl->GetBones(WALK, 2, i % 8, &h[i]);
  }
  EXPECT_EQ(m_pControl->m_lBlends, 8u);
  EXPECT_EQ(h[0].m_lTime, 110);
  EXPECT_EQ(h[0].m_nMode, 0) << "still naming the old mode while blending";
  EXPECT_EQ(blended[8], Mode(WALK, 2, 0)->m_pBones) << "the ninth snaps";
  EXPECT_EQ(h[8].m_nMode, 2);
  m_pControl->UpdateBones(1);
  EXPECT_EQ(m_pControl->m_lBlends, 0u);
  for (int i = 0; i < kHFlowBoneSetFloats; ++i)
    EXPECT_NEAR(blended[1][i], Mode(WALK, 0, 1)->m_pBones[i], 1e-5)
        << "weight 1 of the previous set";

  m_pControl->m_lTime = 105;
  m_pControl->GetBones(WALK, 2, 1, &h[1]);
  EXPECT_EQ(m_pControl->m_lBlends, 1u) << "half way";
  EXPECT_FLOAT_EQ(m_pControl->m_aBlends[0].m_fWeight, 0.5f);
  m_pControl->m_lTime = 111;
  EXPECT_EQ(m_pControl->GetBones(WALK, 2, 1, &h[1]), Mode(WALK, 2, 1)->m_pBones)
      << "the blend is over";
  EXPECT_EQ(h[1].m_nMode, 2);
  EXPECT_EQ(h[1].m_lTime, 0);
}

// Entering the dying state snaps (hold modes do not blend); once the variant's
// loop counter has moved past the one remembered, the held last frame shows.
TEST_F(HFlowAnim, TheDyingSnapThenHoldTheLastFrame) {
  ZHFlow::ZAnimHistory h = {0, WALK, 3, 0};
  const float *b = m_pControl->GetBones(DEAD, 0, 3, &h);
  EXPECT_EQ(b, Mode(DEAD, 0, 3)->m_pBones);
  EXPECT_EQ(h.m_nState, DEAD);
  const uint32_t loop = m_pControl->GetVariantLoopCounter(DEAD, 3);
  EXPECT_EQ(m_pControl->GetLoopBones(DEAD, 0, 3, loop), b);
  for (int i = 0; i < 20 && m_pControl->GetVariantLoopCounter(DEAD, 3) == loop;
       ++i)
    m_pControl->Update(0.1f);
  ASSERT_NE(m_pControl->GetVariantLoopCounter(DEAD, 3), loop);
  const float *held = m_pControl->GetLoopBones(DEAD, 0, 3, loop);
  ASSERT_NE(held, b);
  EXPECT_FLOAT_EQ(held[12 + 9], 5.0f) << "the last of six frames";
}

// The least advanced variant of a state, first of equals.
TEST_F(HFlowAnim, NearestStartTimeIsTheLeastAdvancedVariant) {
  EXPECT_EQ(m_pControl->FindNearestStartTimeVariant(WALK), 7)
      << "its drunk walk at frame 0.5 of 4";
  for (int v : {5, 3}) {
    Mode(WALK, 0, v)->m_fRemaining = 16.0f;
    Mode(WALK, 2, v)->m_fRemaining = 4.0f;
  }
  EXPECT_EQ(m_pControl->FindNearestStartTimeVariant(WALK), 3)
      << "3 and 5 at frame 0: the first";
}

// The crowd's speed table: map scale x the active animation's speed / 30 by
// controller, state, mode and variant.
TEST_F(HFlowAnim, TheCrowdReadsItsSpeedsFromTheAnimations) {
  const auto at = SetStatic({kvntest::CrowdBlocks().at("small.flow"), m_Block});
  ZHFlowLnkObj *t = Template("Walker");
  t->SetRawBonesDataOffset(at[1]);
  ZHFlow *crowd = Crowd(at[0], 20, {t}, 20.0f, 20.0f);
  ASSERT_TRUE(crowd->Active());
  ASSERT_NE(crowd->m_apAnimControlers[0], nullptr);
  EXPECT_EQ(crowd->m_apAnimControlers[1], nullptr);
  const float scale = crowd->GetRootToMapScale();
  for (int v = 0; v < 8; ++v) {
    EXPECT_FLOAT_EQ(crowd->m_afAnimSpeed[WALK * 32 + v], scale * 90.0f / 30.0f);
    EXPECT_FLOAT_EQ(crowd->m_afAnimSpeed[WALK * 32 + 16 + v],
                    scale * 20.0f / 30.0f);
    EXPECT_FLOAT_EQ(crowd->m_afAnimSpeed[256 + WALK * 32 + v], 0.0f);
  }
}

// Blends of random bone sets of a ten-bone tree against numpy: relative to each parent, rows made
// orthonormal again, back through the bind pose.
TEST(HFlowBlend, InterpolatedBonesAgreeWithNumpy)
{
    kvntest::TempDir dir;
    const std::string out = dir / "blends.bin";
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("rawbones_oracle.py"), "blend", "107", "1000", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    ASSERT_TRUE(kvntest::ReadFile(out, &bytes));
    const size_t head = 40 + 4 * kHFlowBoneSetFloats, record = 4 + 3 * 4 * kHFlowBoneSetFloats;
    ASSERT_EQ(bytes.size(), head + 1000 * record);
    std::string header = kvntest::RawBonesBlock({kvntest::RawTrack("Walk")});
    std::memcpy(&header[4], bytes.data(), 40);
    const ZRawBonesHeader h(reinterpret_cast<const uint8_t*>(header.data()));
    float inverseBind[kHFlowBoneSetFloats];
    std::memcpy(inverseBind, bytes.data() + 40, sizeof inverseBind);
    double worst = 0.0;
    for (size_t at = head; at < bytes.size(); at += record) {
        float w, a[kHFlowBoneSetFloats], b[kHFlowBoneSetFloats], expected[kHFlowBoneSetFloats], got[kHFlowBoneSetFloats];
        std::memcpy(&w, &bytes[at], 4);
        std::memcpy(a, &bytes[at + 4], sizeof a);
        std::memcpy(b, &bytes[at + 4 + sizeof a], sizeof b);
        std::memcpy(expected, &bytes[at + 4 + 2 * sizeof a], sizeof expected);
        InterpolateBones(got, a, b, w, h, inverseBind);
        // Positions compound down the tree to several units; errors are taken relative to them.
        for (int i = 0; i < kHFlowBoneSetFloats; ++i)
            worst = std::fmax(worst, std::fabs(double(got[i]) - expected[i]) / std::fmax(1.0, std::fabs(expected[i])));
    }
    EXPECT_LT(worst, 1e-5);
}

// Pool blocks live for one frame: the first view fill of a frame takes them all back, later fills
// of the same frame keep them; after the fills nothing more is handed out. A dying instance takes
// the least advanced variant of the dying animation and remembers its loop counter.
TEST_F(HFlowAnim, BonesLiveForAFrameAndTheDyingPickTheLeastAdvancedVariant)
{
    const auto at = SetStatic({kvntest::CrowdBlocks().at("small.flow"), m_Block});
    ZHFlowLnkObj* t = Template("Walker");
    t->SetRawBonesDataOffset(at[1]);
    ZHFlow* crowd = Crowd(at[0], 20, {t}, 20.0f, 20.0f);
    ASSERT_TRUE(crowd->Active());
    ZAnimBufferControler* c = crowd->m_apAnimControlers[0];
    ASSERT_NE(c, nullptr);
    m_pSys->m_lFrameCount = 40;
    crowd->VisibleUpdateBegin();
    const float* a = c->GetBones(WALK, 0, 1, nullptr);
    ASSERT_NE(a, ZHFlow::m_pBonesAlloc->Identity());
    crowd->VisibleUpdateEnd();
    EXPECT_EQ(c->GetBones(WALK, 0, 2, nullptr), nullptr) << "after the fills";
    crowd->VisibleUpdateBegin();
    EXPECT_EQ(c->GetBones(WALK, 0, 1, nullptr), a) << "a second view of the frame";
    m_pSys->m_lFrameCount = 41;
    crowd->VisibleUpdateBegin();
    EXPECT_EQ(c->Mode(WALK, 0, 1)->m_pBones, nullptr) << "a new frame";
    EXPECT_EQ(ZHFlow::m_pBonesAlloc->Used(), 1);

    for (int v = 0; v < 8; ++v)
        c->Mode(DEAD, 0, v)->m_fRemaining = v == 2 || v == 6 ? 6.0f : 2.0f;  // 2 and 6 at frame 0
    c->Mode(DEAD, 0, 2)->m_lLoopCounter = 9;
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[3];
    f.m_nFlags &= uint8_t(~ZHFlow::kController1);
    crowd->ChangeState(f, DEAD);
    ASSERT_EQ(f.m_eState, DEAD);
    EXPECT_EQ(f.m_History.m_nVariant, 2) << "frame 0 of six, the first of equals";
    EXPECT_EQ(f.m_History.m_lTime, 9);
    EXPECT_GE(f.m_nStateTimer, 1);
}

// A drawing record: the state's shared set, the light record under the instance, and the world
// transform, whose position maps back to the instance's map position.
TEST_F(HFlowAnim, DrawingRecordsCarryTheStatesSetTheLightAndThePlace)
{
    const auto at = SetStatic({kvntest::CrowdBlocks().at("small.flow"), m_Block});
    ZHFlowLnkObj* t = Template("Walker");
    t->SetRawBonesDataOffset(at[1]);
    ZHFlow* crowd = Crowd(at[0], 20, {t}, 20.0f, 20.0f);
    ASSERT_TRUE(crowd->Active());
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[9];
    f.m_nFlags = uint8_t(f.m_nFlags & ~(ZHFlow::kController1 | ZHFlow::kAltWalk));
    f.m_History = {0, ZHFlowState::NONE, 0, 0};
    crowd->ChangeState(f, WALK);
    ASSERT_EQ(f.m_eState, WALK);
    f.m_vPos[0] = 7.25f;
    f.m_vPos[1] = 3.5f;
    f.m_vPos[2] = 12.0f;
    struct {
        int16_t heading;
        float z0, z1, x0, x1;
    } cases[] = {{0, -1.0f, 0.0f, 0.0f, -1.0f}, {0x4000, 0.0f, -1.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        f.m_nHeading = c.heading;
        SFlowBoneInstance record = {};
        crowd->VisibleUpdateBegin();
        crowd->m_apStates[WALK]->VisibleUpdate(*crowd, f, record);
        EXPECT_EQ(record.m_pBones, crowd->m_apAnimControlers[0]->Mode(WALK, 0, 1)->m_pBones) << "variant 9 % 8";
        EXPECT_EQ(f.m_History.m_nState, WALK) << "from none: no blend";
        const SHFlowData& d = crowd->m_Flow;
        const uint8_t light = d.m_pLightPlane[int(7.25f * d.m_lLightWidth / d.m_lWidth) +
                                              d.m_lLightWidth * int(3.5f * d.m_lLightHeight / d.m_lHeight)];
        EXPECT_EQ(record.m_pLight, d.m_pLights + 112 * light);
        float back[3];
        crowd->RootToMap(back, record.m_vPos);
        EXPECT_NEAR(back[0], 7.25f, 1e-3);
        EXPECT_NEAR(back[1], 3.5f, 1e-3);
        EXPECT_NEAR(back[2], 12.0f, 1e-3);
        float local[9];
        for (int r = 0; r < 3; ++r)
            vmtmul(local + 3 * r, record.m_mMatrix + 3 * r, crowd->m_mRoot);
        EXPECT_NEAR(local[0], c.z0, 1e-5);
        EXPECT_NEAR(local[1], c.z1, 1e-5);
        EXPECT_NEAR(local[5], 1.0f, 1e-5) << "up";
        EXPECT_NEAR(local[6], c.x0, 1e-5);
        EXPECT_NEAR(local[7], c.x1, 1e-5);
    }
}

// Two crowds share the one block pool: the first view fill of a frame takes back every crowd's
// blocks, so in the next frame no block serves two modes (the first crowd now drawing more of
// them), and each crowd's shared sets are its own animations at the flip.
TEST_F(HFlowAnim, TwoCrowdsNeverShareABlockInAFrame)
{
    std::vector<int16_t> other = Ramp(16, 2);
    for (size_t i = 0; i < other.size(); i += 7)
        other[i + 2] = int16_t(-64 - int16_t(i));   // another walk: the z positions differ
    const std::string block = kvntest::RawBonesBlock({kvntest::RawTrack("Walk", 16, 2, 1, 0.1f, 90.0f, other)});
    const auto at = SetStatic({kvntest::CrowdBlocks().at("small.flow"), m_Block, block});
    ZHFlowLnkObj* ta = Template("Walker");
    ZHFlowLnkObj* tb = Template("Other_Walker");
    ta->SetRawBonesDataOffset(at[1]);
    tb->SetRawBonesDataOffset(at[2]);
    ZHFlow* a = Crowd(at[0], 20, {ta}, 20.0f, 20.0f);
    ZHFlow* b = Crowd(at[0], 20, {tb}, 20.0f, 20.0f);
    ASSERT_TRUE(a->Active() && b->Active());
    C* ca = a->m_apAnimControlers[0];
    C* cb = b->m_apAnimControlers[0];
    ASSERT_TRUE(ca && cb);
    auto fill = [](ZHFlow* crowd, C* c, std::initializer_list<int> variants) {
        crowd->VisibleUpdateBegin();
        for (int v : variants)
            ASSERT_NE(c->GetBones(WALK, 0, v, nullptr), ZHFlow::m_pBonesAlloc->Identity());
        crowd->VisibleUpdateEnd();
    };
    m_pSys->m_lFrameCount = 1070001;
    fill(a, ca, {0, 1});
    fill(b, cb, {0, 1});
    m_pSys->m_lFrameCount = 1070002;
    fill(a, ca, {0, 1, 2, 3});
    fill(b, cb, {0, 1, 4});
    std::set<const float*> blocks;
    int modes = 0;
    for (C* c : {ca, cb})
        for (int v = 0; v < 8; ++v)
            if (const float* bones = c->Mode(WALK, 0, v)->m_pBones) {
                ++modes;
                EXPECT_TRUE(blocks.insert(bones).second) << "a block serves two modes (variant " << v << ")";
            }
    EXPECT_EQ(modes, 7);
    a->UpdateBones();
    b->UpdateBones();
    for (C* c : {ca, cb})
        for (int v = 0; v < 8; ++v) {
            const C::ZAnimBuffer::ZAnimMode* m = c->Mode(WALK, 0, v);
            if (!m->m_pBones)
                continue;
            float want[kHFlowBoneSetFloats];
            c->m_Header.GetAnim(m->m_pActive->m_nAnim).CalculateInterpolatedBones(want, m->GetActiveFrameNumber(c->m_Header));
            EXPECT_EQ(std::memcmp(m->m_pBones, want, sizeof want), 0) << (c == ca ? "first" : "second") << " crowd, variant " << v;
        }
}
