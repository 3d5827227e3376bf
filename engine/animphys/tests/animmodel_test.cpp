// The animation model and the human state: layer order, easing, mirroring, aim and the fit of
// feet and hands on a generated skeleton.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/animphys/animmodel.h"
#include "engine/animphys/tests/animtestsupport.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"

namespace {

using Animation::Model;

constexpr float kPi = 3.14159265358979f;

// A human skeleton: root, spine 1-3, neck and head, legs, arms in a T pose, twist bones. With
// `twoBoneSpine` it has no bone 1: bone 2 hangs from the root, bones 2 and 3 are 30 long each.
struct SSkeletonFixture {
    static constexpr int kBones = 24;
    int m_nBones = 0;
    float m_afBind[8 * kBones] = {};
    uint8_t m_abMap[Animation::kBoneIdCount];
    uint8_t m_abParents[kBones];
    std::vector<uint8_t> m_Storage;
    ZBoneQuat m_aBones[kBones] = {};
    Model m_Model;

    explicit SSkeletonFixture(bool twoBoneSpine = false)
    {
        std::memset(m_abMap, 255, sizeof m_abMap);
        // id, parent id, bind position
        const struct {
            int m_iId, m_iParent;
            float m_afPos[3];
        } bones[] = {
            {0, -1, {0, 0, 0}},      {1, 0, {0, 12, 0}},     {2, 1, {0, 12, 0}},     {3, 2, {0, 12, 0}},
            {4, 3, {0, 10, 0}},      {5, 4, {0, 8, 0}},      {6, 0, {10, -5, 0}},    {7, 6, {0, -44, 1}},
            {8, 7, {0, -42, -1}},    {9, 8, {0, -5, 10}},    {10, 0, {-10, -5, 0}},  {11, 10, {0, -44, 1}},
            {12, 11, {0, -42, -1}},  {13, 12, {0, -5, 10}},  {14, 3, {8, 6, 0}},     {15, 14, {10, 0, 0}},
            {16, 15, {28, 0, 0}},    {17, 16, {25, 0, 0}},   {20, 3, {-8, 6, 0}},    {21, 20, {-10, 0, 0}},
            {22, 21, {-28, 0, 0}},   {23, 22, {-25, 0, 0}},  {58, 0, {3, 0, 0}},     {59, 0, {-3, 0, 0}},
        };
        int index = 0;
        for (const auto& b : bones) {
            if (twoBoneSpine && b.m_iId == 1)
                continue;
            m_abMap[b.m_iId] = uint8_t(index);
            float* bind = m_afBind + 8 * index;
            bind[3] = 1.0f;
            std::memcpy(bind + 4, b.m_afPos, sizeof b.m_afPos);
            const int parent = twoBoneSpine && b.m_iParent == 1 ? 0 : b.m_iParent;
            m_abParents[index] = parent < 0 ? 255 : m_abMap[parent];
            if (twoBoneSpine && (b.m_iId == 2 || b.m_iId == 3))
                bind[5] = 30.0f;
            ++index;
        }
        m_nBones = index;
        ResetBones();
    }
    void ResetBones()
    {
        for (int i = 0; i < m_nBones; ++i) {
            std::memset(&m_aBones[i], 0, sizeof m_aBones[i]);
            std::memcpy(m_aBones[i].m_Quat, m_afBind + 8 * i, 4 * sizeof(float));
            std::memcpy(m_aBones[i].m_Pos, m_afBind + 8 * i + 4, 3 * sizeof(float));
        }
    }
    bool Init(bool withState, Animation::Manager* m)
    {
        Animation::SSkeleton s;
        s.m_pBind = m_afBind;
        s.m_pBoneMap = m_abMap;
        s.m_nBoneMap = Animation::kBoneIdCount;
        s.m_pParents = m_abParents;
        s.m_nBones = m_nBones;
        m_Storage.assign(Model::DynamicSize(0, withState, m_nBones), 0);
        return m_Model.Init(nullptr, m_aBones, s, nullptr, withState, m_Storage.data(), unsigned(m_Storage.size()), m);
    }
    // Model-space position of a bone, from the records (parent * local).
    void World(int id, float* rot, float* pos) const
    {
        int i = m_abMap[id];
        float r[4] = {0, 0, 0, 1}, p[3] = {0, 0, 0};
        std::vector<int> chain;
        for (int b = i; b != 255; b = m_abParents[b])
            chain.insert(chain.begin(), b);
        for (int b : chain) {
            float t[3], nr[4];
            qtran(t, r, m_aBones[b].m_Pos);
            for (int k = 0; k < 3; ++k)
                p[k] += t[k];
            qmul(nr, r, m_aBones[b].m_Quat);
            std::memcpy(r, nr, sizeof r);
        }
        std::memcpy(rot, r, sizeof r);
        std::memcpy(pos, p, sizeof p);
    }
};

class AnimModel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir();
        kvntest::MakeAnmFixture({"database", s_pDir->path()});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    static kvntest::TempDir* s_pDir;
};

kvntest::TempDir* AnimModel::s_pDir = nullptr;

TEST_F(AnimModel, LayerOrderPriorityAndMirror)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "db.anm"));
    Animation::Manager& m = anm.m_Manager;
    SSkeletonFixture sk;
    ASSERT_TRUE(sk.Init(false, &m));
    Model& model = sk.m_Model;
    Animation::Header* walk = &m.m_pEntries[0];
    const int b58 = sk.m_abMap[58], b59 = sk.m_abMap[59];

    // Priority 0x10000 is applied after priority 0, so it wins.
    model.m_aLayers[0].header = walk;
    model.m_aLayers[0].Mode = 1 | 0x8000 | 0x10000;
    model.m_aLayers[0].Frame = 2.0f;
    model.m_aLayers[1].header = walk;
    model.m_aLayers[1].Mode = 1 | 0x8000;
    model.m_aLayers[1].Frame = 7.0f;
    model.PrepareAnim();
    ASSERT_EQ(model.m_nOrder, 2);
    EXPECT_EQ(model.m_aiOrder[0], 1);
    EXPECT_EQ(model.m_aiOrder[1], 0);
    model.AnimateQuats(&m);
    EXPECT_NEAR(sk.m_aBones[b58].m_Pos[0], -10.0f + 20.0f / 255 * 20, 1e-5f);
    // Bit 15 clear sorts as priority + 4; a cross-faded layer hides the next one.
    model.m_aLayers[1].Mode = 1;
    model.m_aLayers[0].Mode = 1 | 0x8000;
    model.PrepareAnim();
    EXPECT_EQ(model.m_aiOrder[0], 0);
    model.m_aLayers[0].Mode = 1 | 0x8;
    model.m_aLayers[2].Mode = 1;
    model.PrepareAnim();
    ASSERT_EQ(model.m_nOrder, 2);
    EXPECT_EQ(model.m_aiOrder[0], 0);
    EXPECT_EQ(model.m_aiOrder[1], 2);

    // A mirrored layer drives bone 59 with the channel of bone 58.
    model.m_aLayers[1].Mode = 0;
    model.m_aLayers[2].Mode = 0;
    model.m_aLayers[0].Mode = 1;
    model.m_aLayers[0].Frame = 3.0f;
    sk.ResetBones();
    model.PrepareAnim();
    model.AnimateQuats(&m);
    ZBoneQuat plain = sk.m_aBones[b58];
    sk.ResetBones();
    model.m_aLayers[0].Mode = 1 | 0x100;
    model.AnimateQuats(&m);
    const ZBoneQuat& mirrored = sk.m_aBones[b59];
    float expect[4] = {plain.m_Quat[0], -plain.m_Quat[1], plain.m_Quat[2], -plain.m_Quat[3]};
    const float halfTurn[4] = {1, 0, 0, 0};
    qmul(expect, halfTurn);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(mirrored.m_Quat[k], expect[k], 1e-6f);
    EXPECT_NEAR(mirrored.m_Pos[0], plain.m_Pos[0], 1e-6f);
    EXPECT_NEAR(mirrored.m_Pos[1], -plain.m_Pos[1], 1e-6f);
    EXPECT_EQ(mirrored.m_iKey, model.LayerKey(0));

    // A one-frame layer stops at the end of the frame.
    model.m_aLayers[0].Mode = 2;
    model.PostAnim(0.04f);
    EXPECT_EQ(model.m_aLayers[0].Mode & 7, 0);
}

TEST_F(AnimModel, BlendArrivesAfterItsLength)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "db.anm"));
    Animation::Manager& m = anm.m_Manager;
    SSkeletonFixture sk;
    ASSERT_TRUE(sk.Init(false, &m));
    Model& model = sk.m_Model;
    const int b58 = sk.m_abMap[58];
    Animation::ActiveAnimation& layer = model.m_aLayers[0];
    layer.header = &m.m_pEntries[0];
    layer.Mode = 1;
    layer.SequenceId = 1;
    layer.Blend = 0.0f;
    layer.Frame = 0.0f;
    model.PrepareAnim();
    auto frame = [&] {
        model.AnimateQuats(&m);
        model.BlendQuats(0.04f);
        return sk.m_aBones[b58].m_Pos[0];
    };
    const float a = frame();  // first play: set at once
    EXPECT_NEAR(a, -10.0f, 1e-6f);
    EXPECT_EQ(frame(), a);
    // A new play (new key) with Blend 10 at 25 frames per second: a tenth per frame, there at 10.
    layer.SequenceId = 2;
    layer.Blend = 10.0f;
    layer.Frame = 9.0f;
    const float b = -10.0f + 20.0f / 255 * 90;
    for (int k = 1; k <= 10; ++k) {
        float got = frame();
        EXPECT_NEAR(got, a + (b - a) * float(k) / 10.0f, 2e-5f) << "frame " << k;
        if (k < 10)
            EXPECT_NE(got, b);
    }
    EXPECT_NEAR(frame(), b, 1e-6f);
    // A Blend of 0 sets the bones at once.
    layer.SequenceId = 3;
    layer.Blend = 0.0f;
    layer.Frame = 0.0f;
    EXPECT_NEAR(frame(), a, 1e-6f);
    // Fewer than two bones: nothing to ease.
    Model tiny;
    tiny.BlendQuats(0.04f);
}

// A start pose is the entry's last key, also for an entry stored at another frame rate (entry 2:
// 20 frames at 50 per second, pelvis y 10 per frame), mirrored when its reference says so.
TEST_F(AnimModel, StartPoseIsTheLastKey)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "db.anm"));
    Animation::Manager& m = anm.m_Manager;
    ASSERT_NE(m.m_pEntries[2].m_lFlags & Animation::Header::kRateScaled, 0u);
    for (uint16_t start : {uint16_t(2), uint16_t(0x8002)}) {
        SCOPED_TRACE(start);
        SSkeletonFixture sk;
        sk.m_Model.m_asStartPose[0] = start;
        ASSERT_TRUE(sk.Init(true, &m));
        EXPECT_NEAR(sk.m_Model.m_pState->Scalar(1), -1.0f + 2.0f / 1023 * 190, 1e-5f);
    }
}

// Without a human state the first start pose is decoded at its last frame into the bones and the
// previous pose, the bones become model-space matrices, and bone 0 an identity matrix.
TEST_F(AnimModel, StartPoseWithoutStateSetsMatrices)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "db.anm"));
    Animation::Manager& m = anm.m_Manager;
    const Animation::Header& walk = m.m_pEntries[0];
    SSkeletonFixture sk;
    sk.m_Model.m_asStartPose[0] = 0;
    sk.m_aBones[0].m_Quat[0] = 5.0f;  // whatever bone 0 held
    ASSERT_TRUE(sk.Init(false, &m));
    // The decode of the last frame over the bind pose.
    SSkeletonFixture plain;
    ASSERT_TRUE(plain.Init(false, nullptr));
    walk.DePackQuats(plain.m_Model.m_pChannelMap, Animation::kBoneIdCount, &plain.m_aBones[0].m_Quat[0],
                     12u * SSkeletonFixture::kBones, float(walk.m_sFrames - 1), &m);
    const int b58 = sk.m_abMap[58];
    const ZBoneQuat& prev = sk.m_Model.m_pPrevBones[b58];
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(prev.m_Quat[k], plain.m_aBones[b58].m_Quat[k]) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(prev.m_Pos[k], plain.m_aBones[b58].m_Pos[k]) << k;
    // Bone 58 hangs from bone 0: its matrix is its own rotation.
    float m9[9];
    quattomat(m9, plain.m_aBones[b58].m_Quat);
    const float* record = &sk.m_aBones[b58].m_Quat[0];
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(record[k], m9[k], 1e-6f) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(record[9 + k], plain.m_aBones[b58].m_Pos[k], 1e-6f) << k;
    const float* root = &sk.m_aBones[0].m_Quat[0];
    float identity[12] = {};
    mreset(identity);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(root[k], identity[k]) << k;
}

// Poses: each weighted pose turns its bones by 2w times its amount about its axis (on the right)
// and moves their second position by 2w times its translation; entries of bones beyond the
// skeleton and poses of weight 0 do nothing. Weights fade toward 0 by 5 per second.
TEST(AnimModelPoses, WeightedPosesTurnAndMoveTheirBones)
{
    struct SEntry {
        float m_afAxis[3], m_fAmount, m_afMove[3], m_afUnread[3];
        int32_t m_iBone;
    };
    static_assert(sizeof(SEntry) == 44);
    const SEntry entries[] = {
        {{0, 1, 0}, 0.3f, {1, 2, 3}, {}, 1},     // pose 0
        {{1, 0, 0}, 0.0f, {0, 0, 4}, {}, 2},     // pose 0: a move only
        {{0, 0, 1}, 0.2f, {5, 5, 5}, {}, 40},    // pose 0: no such bone
        {{1, 0, 0}, 0.7f, {9, 9, 9}, {}, 1},     // pose 1, weight 0
    };
    const uint32_t firsts[3] = {0, 3, 4};
    Model model;
    ZBoneQuat bones[3] = {};
    for (ZBoneQuat& b : bones)
        b.m_Quat[3] = 1.0f;
    const float start[4] = {0.1f, 0.2f, 0.3f, 0.927362f};
    std::memcpy(bones[1].m_Quat, start, sizeof start);
    float weights[2] = {0.5f, 0.0f};
    model.m_pBones = bones;
    model.m_nBones = 3;
    model.m_pPoseWeights = weights;
    model.m_Poses.m_pPoseData = reinterpret_cast<const uint8_t*>(entries);
    model.m_Poses.m_lPoseDataSize = sizeof entries;
    model.m_Poses.m_pIndexToOffset = firsts;
    model.m_Poses.m_nPoses = 2;
    model.PoseRotationAndTranslation();
    float want[4];
    const float turn[4] = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
    qmul(want, start, turn);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(bones[1].m_Quat[k], want[k], 1e-6f) << k;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bones[1].m_Pos2[k], float(k + 1), 1e-6f) << k;
        EXPECT_EQ(bones[1].m_Pos[k], 0.0f) << k;
    }
    EXPECT_EQ(bones[2].m_Pos2[2], 4.0f);
    EXPECT_EQ(bones[2].m_Quat[3], 1.0f);
    weights[0] = 0.5f;
    weights[1] = -0.1f;
    model.BlendOutPoseWeights(0.04f);
    EXPECT_NEAR(weights[0], 0.3f, 1e-6f);
    EXPECT_EQ(weights[1], 0.0f);
}

TEST(AnimHumanState, MirrorTwiceRestores)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int round = 0; round < 20; ++round) {
        ZHumanState s;
        for (float& f : s.m_afData)
            f = u(rng);
        for (int q = 0; q < ZHumanState::kQuats; ++q) {
            float* p = s.Quat(q);
            qnorm(p);
        }
        ZHumanState t = s;
        EXPECT_EQ(t.Mirror(0x1FF), 0x1FFu);
        EXPECT_EQ(t.Mirror(0x1FF), 0x1FFu);
        for (int k = 0; k < ZHumanState::kFloats; ++k) {
            if (k < 4)
                EXPECT_NEAR(std::fabs(t.m_afData[k]), std::fabs(s.m_afData[k]), 1e-6f);
            else
                EXPECT_NEAR(t.m_afData[k], s.m_afData[k], 1e-6f) << k;
        }
        float dot = 0.0f;
        for (int k = 0; k < 4; ++k)
            dot += t.Quat(0)[k] * s.Quat(0)[k];
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
    }
    ZHumanState s;
    EXPECT_EQ(s.Mirror(0x08), 0x10u);
    EXPECT_EQ(s.Mirror(0x18), 0x18u);
    EXPECT_EQ(s.Mirror(0x21), 0x41u);
    // Left foot x moves to the right foot with its sign changed.
    s.Reset();
    s.Scalar(6) = 12.0f;
    s.Scalar(7) = 3.0f;
    s.Mirror(0x08);
    EXPECT_EQ(s.Scalar(11), -12.0f);
    EXPECT_EQ(s.Scalar(12), 3.0f);
    int ids[16];
    EXPECT_EQ(ZHumanState::BoneIds(2, ids), 2);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ZHumanState::BoneIds(8, ids), 15);
    EXPECT_EQ(ids[14], 55);
    EXPECT_EQ(ZHumanState::BoneIds(9, ids), 0);
}

TEST(AnimHumanState, BlendingGroups)
{
    ZHumanState own, target;
    // An angle from 3.0 to -3.0 at one half passes through pi.
    own.Scalar(9) = 3.0f;
    target.Scalar(9) = -3.0f;
    ZHumanState half = own;
    half.Blend(target, 0.5f, 1u << 3);
    EXPECT_NEAR(std::fabs(half.Scalar(9)), kPi, 1e-5f);
    // A new key starts a blend of the layer's length; Blend 0 copies at once.
    Animation::ZStateBlending current[9], wanted[9];
    for (int k = 0; k < 9; ++k) {
        current[k] = {1, 0.0f};
        wanted[k] = {2, 4.0f};
    }
    target.Scalar(1) = 5.0f;  // Pelvis y from 1
    ZHumanState s = own;
    s.Blend(1, target, current, wanted, 0.04f);
    EXPECT_NEAR(s.Scalar(1), 1.0f + 4.0f * 0.25f, 1e-6f);
    EXPECT_EQ(current[0].m_iKey, 2);
    EXPECT_NEAR(current[0].m_fTime, 3.0f, 1e-6f);
    s.Blend(1, target, current, wanted, 0.04f);
    EXPECT_NEAR(s.Scalar(1), 1.0f + 4.0f * 0.5f, 1e-5f);
    wanted[0] = {3, 0.0f};
    s.Blend(1, target, current, wanted, 0.04f);
    EXPECT_EQ(s.Scalar(1), 5.0f);
    // Without blending every group copies its target.
    g_AnimNoBlend = true;
    wanted[0] = {4, 8.0f};
    ZHumanState c = own;
    c.Blend(1, target, current, wanted, 0.04f);
    g_AnimNoBlend = false;
    EXPECT_EQ(c.Scalar(1), 5.0f);
    // A hand keeps a blended length.
    ZHumanState h1, h2;
    h1.Scalar(16) = 0.3f, h1.Scalar(17) = 0.0f, h1.Scalar(18) = 0.0f;
    h2.Scalar(16) = 0.0f, h2.Scalar(17) = 0.5f, h2.Scalar(18) = 0.0f;
    h1.Blend(h2, 0.5f, 1u << 5);
    EXPECT_NEAR(std::hypot(h1.Scalar(16), h1.Scalar(17)), 0.4f, 1e-6f);
}

TEST_F(AnimModel, AimOutOfRangePlaysNothing)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "db.anm"));
    Animation::Manager& m = anm.m_Manager;
    SSkeletonFixture sk;
    ASSERT_TRUE(sk.Init(true, &m));
    Model& model = sk.m_Model;
    ASSERT_NE(model.m_pState, nullptr);
    Animation::ActiveAnimation& layer = model.m_aLayers[0];
    layer.header = &m.m_pEntries[2];  // state stream: pelvis y 1 -> ...
    layer.Mode = 1 | 0x800;
    layer.Frame = 5.0f;
    model.PrepareAnim();
    const ZHumanState before = *model.m_pState;
    // Aim point at yaw pi/4 (behind and to the side).
    model.m_vAimPoint[0] = -1.0f;
    model.m_vAimPoint[1] = 0.0f;
    model.m_vAimPoint[2] = -1.0f;
    model.AnimateState(&m, 0.04f);
    EXPECT_NEAR(model.m_fAimYaw, kPi / 4, 1e-6f);
    for (int k = 0; k < ZHumanState::kFloats; ++k)
        EXPECT_NEAR(model.m_pState->m_afData[k], before.m_afData[k], 1e-6f) << k;
    // Straight ahead it plays.
    model.m_vAimPoint[0] = 0.0f;
    model.m_vAimPoint[2] = 1.0f;
    model.m_bAimStarted = false;
    model.AnimateState(&m, 0.04f);
    EXPECT_NEAR(model.m_pState->Scalar(1), -1.0f + 2.0f / 1023 * 100, 1e-5f);

    // Without an aim bit the layer decodes its state; a mirrored layer mirrors it.
    layer.Mode = 1;
    model.AnimateState(&m, 0.04f);
    EXPECT_NEAR(model.m_pState->Scalar(1), -1.0f + 2.0f / 1023 * 100, 1e-5f);
    int frames[2];
    float weight;
    Model::GetAimFrames(1.0f, kPi / 2, frames, &weight);
    EXPECT_EQ(frames[0], 10);
    EXPECT_EQ(frames[1], 140);
    EXPECT_NEAR(weight, 1.0f, 1e-6f);
}

// The pose stream of a state layer follows the state stream's frames, also for an entry stored
// at another frame rate (pose.anm: 20 frames at 50 per second, both streams 10 per frame), and
// decodes nothing where the state does not.
TEST(AnimHumanState, PoseStreamKeepsTheStatesFrame)
{
    kvntest::TempDir dir;
    kvntest::MakeAnmFixture({"pose", dir.path()});
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "pose.anm"));
    Animation::Manager& m = anm.m_Manager;
    ASSERT_EQ(m.m_iCount, 1);
    const struct {
        float m_fFrame;
        float m_fValue;  // -2 = nothing decoded
    } cases[] = {{0.0f, -1.0f}, {5.0f, -1.0f + 2.0f / 1023 * 100}, {9.5f, -1.0f + 2.0f / 1023 * 190}, {12.0f, -2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fFrame);
        ZHumanState state;
        state.Scalar(1) = -2.0f;
        float weight = -2.0f;
        const int16_t idToPos[1] = {0};
        Model model;
        model.m_pState = &state;
        model.m_nBones = 60;
        model.m_pPoseWeights = &weight;
        model.m_Poses.m_pIdToPos = idToPos;
        model.m_Poses.m_nIdToPos = 1;
        model.m_Poses.m_nPoses = 1;
        model.m_aLayers[0].header = &m.m_pEntries[0];
        model.m_aLayers[0].Mode = 1;
        model.m_aLayers[0].Frame = c.m_fFrame;
        model.PrepareAnim();
        model.AnimateState(&m, 0.04f);
        EXPECT_NEAR(state.Scalar(1), c.m_fValue, 1e-5f);
        EXPECT_NEAR(weight, c.m_fValue, 1e-5f);
    }
}

TEST_F(AnimModel, FeetAndHandsReachTheirTargets)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int round = 0; round < 25; ++round) {
        SSkeletonFixture sk;
        ASSERT_TRUE(sk.Init(true, nullptr));
        Model& model = sk.m_Model;
        ZHumanState& s = *model.m_pState;
        EXPECT_NEAR(model.m_fLegLength, std::sqrt(44.0f * 44 + 1) + std::sqrt(42.0f * 42 + 1), 1e-4f);
        // A random body turn, pelvis and spine.
        float q0[4] = {0.2f * u(rng), 0.2f * u(rng), 0.2f * u(rng), 1.0f};
        qnorm(q0);
        std::memcpy(s.Quat(0), q0, sizeof q0);
        s.Scalar(0) = 0.1f * u(rng), s.Scalar(1) = 1.0f + 0.05f * u(rng), s.Scalar(2) = 0.1f * u(rng);
        s.Scalar(3) = 2.0f * u(rng), s.Scalar(4) = 36.0f, s.Scalar(5) = 2.0f * u(rng);
        float q1[4] = {0.2f * u(rng), 0.2f * u(rng), 0.2f * u(rng), 1.0f};
        qnorm(q1);
        std::memcpy(s.Quat(1), q1, sizeof q1);
        s.Scalar(9) = u(rng), s.Scalar(14) = u(rng), s.Scalar(19) = u(rng), s.Scalar(23) = u(rng);
        model.StateFit(sk.m_aBones);
        // Feet: targets around each hip within 30-95 % of the leg.
        float targets[2][3];
        for (int side = 0; side < 2; ++side) {
            float r[4], hip[3];
            sk.World(side ? 10 : 6, r, hip);
            float d[3] = {u(rng), -1.0f - std::fabs(u(rng)), u(rng)};
            float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            float reach = 86.0f * (0.3f + 0.65f * std::fabs(u(rng)));
            for (int k = 0; k < 3; ++k) {
                targets[side][k] = hip[k] + d[k] / len * reach;
                s.Scalar((side ? 11 : 6) + k) = targets[side][k];
            }
        }
        // Hands: targets around each upper-arm joint, given in the chest's frame.
        float chestRot[4], chestPos[3], hands[2][3];
        sk.World(3, chestRot, chestPos);
        for (int side = 0; side < 2; ++side) {
            float r[4], joint[3];
            sk.World(side ? 21 : 15, r, joint);
            float d[3] = {u(rng), u(rng), u(rng)};
            float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            float reach = 53.0f * (0.3f + 0.65f * std::fabs(u(rng)));
            float inChest[3], rel[3], inv[4] = {-chestRot[0], -chestRot[1], -chestRot[2], chestRot[3]};
            for (int k = 0; k < 3; ++k) {
                hands[side][k] = joint[k] + d[k] / len * reach;
                rel[k] = hands[side][k] - chestPos[k];
            }
            qtran(inChest, inv, rel);
            const int first = side ? 20 : 16;
            s.Scalar(first) = inChest[0] / 100.0f;
            s.Scalar(first + 2) = inChest[1] / 100.0f;
            s.Scalar(first + 1) = inChest[2] / 100.0f;
        }
        model.StateFit(sk.m_aBones);
        for (int side = 0; side < 2; ++side) {
            float r[4], foot[3], hand[3];
            sk.World(side ? 12 : 8, r, foot);
            sk.World(side ? 23 : 17, r, hand);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(foot[k], targets[side][k], 86.0f * 1e-3f) << "round " << round << " side " << side;
                EXPECT_NEAR(hand[k], hands[side][k], 53.0f * 1e-3f) << "round " << round << " side " << side;
            }
        }
    }
}

// The fit only touches the groups asked for: the right arm alone moves only its upper arm,
// forearm and hand, reaching the hand's target; every other bone keeps its record.
TEST_F(AnimModel, AFitOfTheRightArmLeavesTheOtherGroupsAlone)
{
    SSkeletonFixture sk;
    ASSERT_TRUE(sk.Init(true, nullptr));
    Model& model = sk.m_Model;
    ZHumanState& s = *model.m_pState;
    float chestRot[4], chestPos[3], joint[3], r[4];
    sk.World(3, chestRot, chestPos);
    sk.World(21, r, joint);
    const float hand[3] = {joint[0] - 10.0f, joint[1] - 20.0f, joint[2] + 30.0f};
    float rel[3], inChest[3], inv[4] = {-chestRot[0], -chestRot[1], -chestRot[2], chestRot[3]};
    for (int k = 0; k < 3; ++k)
        rel[k] = hand[k] - chestPos[k];
    qtran(inChest, inv, rel);
    s.Scalar(20) = inChest[0] / 100.0f;
    s.Scalar(22) = inChest[1] / 100.0f;
    s.Scalar(21) = inChest[2] / 100.0f;
    ZBoneQuat before[SSkeletonFixture::kBones];
    std::memcpy(before, sk.m_aBones, sizeof before);
    model.StateFit(sk.m_aBones, 0x40);
    const uint8_t* map = sk.m_abMap;
    for (int b = 0; b < SSkeletonFixture::kBones; ++b) {
        const bool arm = b == map[21] || b == map[22] || b == map[23];
        if (!arm)
            EXPECT_EQ(std::memcmp(&sk.m_aBones[b], &before[b], sizeof before[b]), 0) << "bone " << b;
    }
    EXPECT_NE(std::memcmp(&sk.m_aBones[map[21]], &before[map[21]], sizeof before[0]), 0);
    float reached[3];
    sk.World(23, r, reached);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(reached[k], hand[k], 0.05f) << k;
}

}  // namespace

namespace {

// Root overrides with full weight put the spine base (the chest, at the end of the three spine
// bones) at the override's rotation and position in model space; an override of -2 is not used.
TEST(AnimHumanFit, RootOverridesPlaceTheSpineBase)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        SSkeletonFixture sk;
        ASSERT_TRUE(sk.Init(true, nullptr));
        Model& model = sk.m_Model;
        ZHumanState& s = *model.m_pState;
        float q0[4] = {0.3f * u(rng), 0.3f * u(rng), 0.3f * u(rng), 1.0f}, q1[4] = {0.3f * u(rng), 0.3f * u(rng), 0.3f * u(rng), 1.0f};
        qnorm(q0);
        qnorm(q1);
        std::memcpy(s.Quat(0), q0, sizeof q0);
        std::memcpy(s.Quat(1), q1, sizeof q1);
        s.Scalar(0) = 0.1f * u(rng), s.Scalar(2) = 0.1f * u(rng);
        s.Scalar(3) = 30.0f + 3.0f * u(rng), s.Scalar(4) = 3.0f * u(rng), s.Scalar(5) = 3.0f * u(rng);
        float q[4] = {u(rng), u(rng), u(rng), u(rng)};
        qnorm(q);
        const float p[3] = {10.0f * u(rng), 90.0f + 10.0f * u(rng), 10.0f * u(rng)};
        std::memcpy(model.m_RootQuatOverride, q, sizeof q);
        std::memcpy(model.m_RootPosOverride, p, sizeof p);
        const bool noRotation = round % 2 == 1;
        if (noRotation)
            model.m_RootQuatOverride[0] = -2.0f;
        model.m_fOverrideWeight = 1.0f;
        model.StateFit(sk.m_aBones);
        float rot[4], pos[3], want[4];
        sk.World(3, rot, pos);
        if (noRotation)
            qmul(want, q0, q1);
        else
            std::memcpy(want, q, sizeof want);
        const float dot = rot[0] * want[0] + rot[1] * want[1] + rot[2] * want[2] + rot[3] * want[3];
        EXPECT_GT(std::fabs(dot), 0.9999f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pos[k], p[k], 1e-3f) << k;
    }
}

// A skeleton without bone 1 shares the spine between bones 2 and 3: the chest ends where the
// spine scalars put it from the root (not that far beyond bone 2's bind place), turned by the
// whole spine rotation, bone 2 halfway and turned by half of it.
TEST(AnimHumanFit, ATwoBoneSpineSharesTheSpineBetweenItsBones)
{
    SSkeletonFixture sk(true);
    ASSERT_EQ(sk.m_abMap[1], 255);
    ASSERT_TRUE(sk.Init(true, nullptr));
    Model& model = sk.m_Model;
    ZHumanState& s = *model.m_pState;
    const float turn = kPi / 3;
    const float q0[4] = {0, 0, 0, 1}, q1[4] = {0, 0, std::sin(turn / 2), std::cos(turn / 2)};
    std::memcpy(s.Quat(0), q0, sizeof q0);
    std::memcpy(s.Quat(1), q1, sizeof q1);
    s.Scalar(3) = 0.0f, s.Scalar(4) = 60.0f, s.Scalar(5) = 0.0f;
    model.StateFit(sk.m_aBones);
    float rootRot[4], rootPos[3], midRot[4], midPos[3], chestRot[4], chestPos[3];
    sk.World(0, rootRot, rootPos);
    sk.World(2, midRot, midPos);
    sk.World(3, chestRot, chestPos);
    const float wantChest[3] = {0, 60, 0}, wantMid[3] = {0, 30, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(chestPos[k] - rootPos[k], wantChest[k], 1e-3f) << k;
        EXPECT_NEAR(midPos[k] - rootPos[k], wantMid[k], 1e-3f) << k;
    }
    const float halfTurn[4] = {0, 0, std::sin(turn / 4), std::cos(turn / 4)};
    auto same = [](const float* a, const float* b) {
        return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    };
    EXPECT_GT(same(chestRot, q1), 0.99999f);
    EXPECT_GT(same(midRot, halfTurn), 0.99999f);
}

// The spine's turn is shared out the short way whatever the sign of its quaternion: bone 1 turns
// by a third of it relative to the root.
TEST(AnimHumanFit, SpineSharesTheShortTurn)
{
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        SSkeletonFixture sk;
        ASSERT_TRUE(sk.Init(true, nullptr));
        Model& model = sk.m_Model;
        const float angle = 0.6f, axis[3] = {0.6f, 0.0f, 0.8f};
        float* q1 = model.m_pState->Quat(1);
        for (int k = 0; k < 3; ++k)
            q1[k] = sign * axis[k] * std::sin(angle / 2);
        q1[3] = sign * std::cos(angle / 2);
        model.StateFit(sk.m_aBones);
        const float* got = sk.m_aBones[sk.m_abMap[1]].m_Quat;
        const float want[4] = {axis[0] * std::sin(angle / 6), axis[1] * std::sin(angle / 6), axis[2] * std::sin(angle / 6),
                               std::cos(angle / 6)};
        EXPECT_GT(std::fabs(got[0] * want[0] + got[1] * want[1] + got[2] * want[2] + got[3] * want[3]), 0.99999f);
    }
}

// Leaning reads the turn in the body's own heading: the torso's rest rotation does not count,
// a torso turned about the up axis does.
TEST(AnimHumanBank, TurnIsTakenInTheBodysHeading)
{
    SSkeletonFixture sk;
    ASSERT_TRUE(sk.Init(true, nullptr));
    Model& model = sk.m_Model;
    ASSERT_NE(model.m_pState, nullptr);
    const float legs = model.m_fLegLength;
    ASSERT_GT(legs, 0.0f);
    const float half = 0.5f * kPi / 2;  // a quarter turn about the up axis, as a half angle
    const struct {
        float m_afTurn[3];
        bool m_bTurned;       // torso turned a quarter about the up axis
        float m_fLocalX, m_fLocalZ;  // the turn in the body's heading
    } cases[] = {
        {{10, 0, 0}, false, 10, 0},
        {{0, 0, 10}, false, 0, 10},
        {{-6, 0, 8}, false, -6, 8},
        {{10, 0, 0}, true, 0, 10},
        {{0, 0, 10}, true, -10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_afTurn[0]) + " " + std::to_string(c.m_afTurn[2]) +
                     (c.m_bTurned ? " turned" : ""));
        model.m_pState->Reset();
        if (c.m_bTurned) {
            const float up[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
            float q[4];
            qmul(q, up, model.m_pState->Quat(0));
            std::memcpy(model.m_pState->Quat(0), q, sizeof q);
        }
        const ZHumanState before = *model.m_pState;
        std::memcpy(model.m_vTurn, c.m_afTurn, sizeof c.m_afTurn);
        model.Bank(0.04f);
        const ZHumanState& s = *model.m_pState;
        EXPECT_NEAR(s.Scalar(0), -c.m_fLocalX / legs, 1e-5f);
        EXPECT_NEAR(s.Scalar(2), -c.m_fLocalZ / legs, 1e-5f);
        EXPECT_NEAR(s.Scalar(1), 1.0f - 0.0003f * 10.0f, 1e-6f);
        // Feet on the ground shift against the turn.
        EXPECT_NEAR(s.Scalar(6), -1.5f * c.m_fLocalX, 1e-4f);
        EXPECT_NEAR(s.Scalar(8), -1.5f * c.m_fLocalZ, 1e-4f);
        // The torso leans by twice 0.004 x the length.
        const float* q0 = before.Quat(0);
        const float* q1 = s.Quat(0);
        const float dot = std::fabs(q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3]);
        EXPECT_NEAR(2.0f * std::acos(std::min(dot, 1.0f)), 2.0f * 0.004f * 10.0f, 1e-3f);
    }
}

}  // namespace

namespace {

// Looking: the yaw's share between head and spine, the limit ellipse, and a weight of 0.
TEST(AnimHumanLook, HeadAndSpineShareTheTurn)
{
    SSkeletonFixture sk;
    ASSERT_TRUE(sk.Init(true, nullptr));
    Model& model = sk.m_Model;
    ASSERT_NE(model.m_pState, nullptr);
    auto share = [](float yaw, float* head, float* spine) {
        const float eased = 0.864f * (yaw / 2);  // pulled toward 0 by |0.136 half|
        float h = std::clamp(eased, -0.2967f, 0.2967f);
        h += 0.272f * (eased - h);
        *head = h;
        *spine = eased - h;
    };
    const struct {
        float m_fYaw;       // of the look-at point, about the up axis
        float m_fLimited;   // after the ellipse
    } cases[] = {{0.3f, 0.3f}, {1.2f, 1.2f}, {-1.2f, -1.2f}, {2.8f, 125.0f * kPi / 180.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fYaw);
        model.m_pState->Reset();
        model.m_fLookYaw = model.m_fLookPitch = 0.0f;
        model.m_fLookWeight = 1.0f;
        model.m_fLookSpeed = 1000.0f;
        model.m_lLookFlags = 0;
        model.m_vLookAt[0] = 100.0f * std::sin(c.m_fYaw);
        model.m_vLookAt[1] = 0.0f;
        model.m_vLookAt[2] = 100.0f * std::cos(c.m_fYaw);
        model.LookAt(sk.m_aBones, nullptr, 0.04f);
        // The yaw counts to the right; head and spine turn about the torso's up axis (its x).
        const float yaw = -c.m_fLimited;
        EXPECT_NEAR(model.m_fLookYaw, yaw, 1e-5f);
        float head, spine;
        share(yaw, &head, &spine);
        const float* q3 = model.m_pState->Quat(3);
        const float* q1 = model.m_pState->Quat(1);
        EXPECT_NEAR(q3[0], -std::sin(head), 1e-5f);
        EXPECT_NEAR(q3[3], std::cos(head), 1e-5f);
        EXPECT_NEAR(q1[0], -std::sin(spine), 1e-5f);
        EXPECT_NEAR(q1[3], std::cos(spine), 1e-5f);
    }
    // A weight of 0 leaves the state and resets the look angles.
    model.m_pState->Reset();
    const ZHumanState before = *model.m_pState;
    model.m_fLookWeight = 0.0f;
    model.LookAt(sk.m_aBones, nullptr, 0.04f);
    EXPECT_EQ(model.m_fLookYaw, 0.0f);
    EXPECT_EQ(std::memcmp(before.m_afData, model.m_pState->m_afData, sizeof before.m_afData), 0);
}

}  // namespace

namespace {

// Looking turns the head toward the point: after the fit, the head's forward (its parent's -z at
// rest: the chest's x runs up the spine, y to the left, z to the back) leans toward a point to
// the left, right, above or below, in every look mode, and not across.
TEST(AnimHumanLook, HeadTurnsTowardThePoint)
{
    const struct {
        float m_afPoint[3];  // relative to the body: x left, y up, z forward
        int m_iAxis;         // model axis the head's forward must move along, with its sign
        float m_fSign;
    } points[] = {
        {{600.0f, 0.0f, 800.0f}, 0, 1.0f},
        {{-600.0f, 0.0f, 800.0f}, 0, -1.0f},
        {{0.0f, 300.0f, 1000.0f}, 1, 1.0f},
        {{0.0f, -300.0f, 1000.0f}, 1, -1.0f},
    };
    for (unsigned mode : {0u, 2u, 3u}) {
        for (const auto& c : points) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " axis " + std::to_string(c.m_iAxis) + " sign " +
                         std::to_string(c.m_fSign));
            SSkeletonFixture sk;
            ASSERT_TRUE(sk.Init(true, nullptr));
            Model& model = sk.m_Model;
            model.m_fLookWeight = 1.0f;
            model.m_fLookSpeed = 1000.0f;
            model.m_lLookFlags = mode;
            std::memcpy(model.m_vLookAt, c.m_afPoint, sizeof c.m_afPoint);
            model.LookAt(sk.m_aBones, nullptr, 0.04f);
            model.StateFit(sk.m_aBones);
            float rot[4], pos[3], forward[3];
            const float back[3] = {0.0f, 0.0f, -1.0f};
            sk.World(5, rot, pos);
            qtran(forward, rot, back);
            EXPECT_GT(forward[c.m_iAxis] * c.m_fSign, 0.05f);
            EXPECT_LT(std::fabs(forward[1 - c.m_iAxis]), 0.02f);
        }
    }
}

// Aim entries (aim.anm): 0 aims relative to the torso and drives the arms, 1 also drives the
// torso group, 2 turns the torso 0.5 about the up axis.
class AnimAim : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new kvntest::TempDir();
        kvntest::MakeAnmFixture({"aim", s_pDir->path()});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    static kvntest::TempDir* s_pDir;
};

kvntest::TempDir* AnimAim::s_pDir = nullptr;

// Model-space hands and the right-shoulder pivot: the chest-frame point 20 to the right and 5
// behind the chest (its x runs up the spine, y to the left, z to the back).
void MeasureHands(const SSkeletonFixture& sk, float (*hands)[3], float* pivot)
{
    float chestRot[4], chestPos[3], r[4];
    sk.World(3, chestRot, chestPos);
    const float local[3] = {0.0f, -20.0f, 5.0f};
    qtran(pivot, chestRot, local);
    for (int k = 0; k < 3; ++k)
        pivot[k] += chestPos[k];
    sk.World(17, r, hands[0]);
    sk.World(23, r, hands[1]);
}

// A level aim point turned by `turn` from straight ahead about the up axis (left when positive).
void AimAt(Model& model, float turn)
{
    model.m_vAimPoint[0] = 100.0f * std::sin(turn);
    model.m_vAimPoint[1] = 0.0f;
    model.m_vAimPoint[2] = 100.0f * std::cos(turn);
    model.m_bAimStarted = false;
}

// The torso takes half the yaw about the model's up axis when the entry drives it; the hands
// turn about the right shoulder by the rest, so that in model space each hand swings about the
// up axis by the whole yaw, toward the aim point's side. A hand whose keep bit is set stays.
TEST_F(AnimAim, HandsFollowTheWholeYawAboutTheRightShoulder)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "aim.anm"));
    Animation::Manager& m = anm.m_Manager;
    // m_bUnder: an earlier layer drives the torso (entry 2); an aim in model axes then keeps
    // its torso turn, so the hands take only the other half.
    const struct {
        int m_iEntry;
        float m_fTurn;
        uint32_t m_lKeep;
        bool m_bUnder;
    } cases[] = {
        {0, 0.3f, 0, false},        {0, -0.3f, 0, false}, {1, 0.3f, 0, false}, {1, -0.3f, 0, false},
        {0, 0.3f, 0x800000, false}, {0, -0.3f, 0x1000000, false}, {3, 0.3f, 0, true}, {3, -0.3f, 0, true},
        {3, 0.3f, 0, false},
    };
    ASSERT_EQ(m.m_iCount, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.m_iEntry) + " turn " + std::to_string(c.m_fTurn) + " keep " +
                     std::to_string(c.m_lKeep) + (c.m_bUnder ? " under a torso layer" : ""));
        SSkeletonFixture sk;
        ASSERT_TRUE(sk.Init(true, &m));
        Model& model = sk.m_Model;
        if (c.m_bUnder) {
            model.m_aLayers[0].header = &m.m_pEntries[2];
            model.m_aLayers[0].Mode = 1;
        }
        Animation::ActiveAnimation& layer = model.m_aLayers[1];
        layer.header = &m.m_pEntries[c.m_iEntry];
        layer.Frame = 0.0f;
        layer.Blend = 0.0f;
        layer.Mode = 1;
        model.PrepareAnim();
        model.AnimateState(&m, 0.04f);
        model.StateFit(sk.m_aBones);
        const ZHumanState plain = *model.m_pState;
        float before[2][3], pivotBefore[3];
        MeasureHands(sk, before, pivotBefore);

        layer.Mode = 1 | 0x800 | c.m_lKeep;
        AimAt(model, c.m_fTurn);
        model.AnimateState(&m, 0.04f);
        model.StateFit(sk.m_aBones);
        EXPECT_NEAR(model.m_fAimYaw, kPi + c.m_fTurn, 1e-5f);
        const ZHumanState& s = *model.m_pState;
        const float half = c.m_iEntry == 1 || c.m_bUnder ? c.m_fTurn / 2 : 0.0f;
        const float up[4] = {0.0f, std::sin(half / 2), 0.0f, std::cos(half / 2)};
        float torso[4];
        qmul(torso, up, plain.Quat(0));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(s.Quat(0)[k], torso[k], 1e-5f);
        float after[2][3], pivotAfter[3];
        MeasureHands(sk, after, pivotAfter);
        for (int side = 0; side < 2; ++side) {
            const int first = side ? 20 : 16;
            // Level: the height and the arm's turn are the animation's.
            EXPECT_NEAR(s.Scalar(first), plain.Scalar(first), 1e-6f) << side;
            EXPECT_NEAR(s.Scalar(first + 3), plain.Scalar(first + 3), 1e-6f) << side;
            const bool kept = c.m_lKeep == (side ? 0x1000000u : 0x800000u);
            const float turn = kept ? 0.0f : c.m_fTurn;
            const float v[3] = {before[side][0] - pivotBefore[0], before[side][1] - pivotBefore[1],
                                before[side][2] - pivotBefore[2]};
            const float want[3] = {v[0] * std::cos(turn) + v[2] * std::sin(turn), v[1],
                                   -v[0] * std::sin(turn) + v[2] * std::cos(turn)};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(after[side][k] - pivotAfter[k], want[k], 0.06f) << "side " << side << " axis " << k;
        }
        // Toward the aim point's side: model x is the body's left.
        if (!c.m_lKeep)
            EXPECT_GT((after[1][0] - pivotAfter[0]) * c.m_fTurn, (before[1][0] - pivotBefore[0]) * c.m_fTurn);
    }
}

// A torso-relative entry takes the aim point in the torso's frame, with the torso the earlier
// layers give this very frame (eased first); an entry in model axes does not.
TEST_F(AnimAim, TorsoRelativeAimReadsTheEasedTorso)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "aim.anm"));
    Animation::Manager& m = anm.m_Manager;
    ASSERT_EQ(m.m_iCount, 4);
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        SSkeletonFixture sk;
        ASSERT_TRUE(sk.Init(true, &m));
        Model& model = sk.m_Model;
        // Layer 0 turns the torso 0.5 to the left; layer 1 aims straight ahead of that torso.
        model.m_aLayers[0].header = &m.m_pEntries[2];
        model.m_aLayers[0].Mode = 1;
        model.m_aLayers[1].header = &m.m_pEntries[entry];
        model.m_aLayers[1].Mode = 1 | 0x800;
        model.PrepareAnim();
        ASSERT_EQ(model.m_nOrder, 2);
        ASSERT_EQ(model.m_aiOrder[0], 0);
        AimAt(model, 0.5f);
        model.AnimateState(&m, 0.04f);
        // The torso carries the turn (to within its 12-bit storage).
        const float* q = model.m_pState->Quat(0);
        const float a = 0.7071068f, sn = std::sin(0.25f), cs = std::cos(0.25f);
        const float turned[4] = {cs * a, cs * a, -sn * a, -sn * a};
        float want[4];
        if (entry == 0) {
            // Straight ahead of the torso: nothing to turn.
            EXPECT_NEAR(model.m_fAimYaw, kPi, 5e-3f);
            std::memcpy(want, turned, sizeof want);
        } else {
            // Model axes: the point lies 0.5 to the left, and the torso turns by half of it more.
            EXPECT_NEAR(model.m_fAimYaw, kPi + 0.5f, 1e-5f);
            const float up[4] = {0.0f, std::sin(0.125f), 0.0f, std::cos(0.125f)};
            qmul(want, up, turned);
        }
        const float dot = q[0] * want[0] + q[1] * want[1] + q[2] * want[2] + q[3] * want[3];
        EXPECT_GT(std::fabs(dot), 0.99999f);
    }
}

}  // namespace

namespace {

// Start poses: a full-body pose (the torso turned 0.5 to the left) under a mirrored upper-body
// pose (both arms): the mirror exchanges the arms and leaves the torso as the first pose left it.
TEST_F(AnimAim, MirroredStartPoseMirrorsOnlyItsGroups)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "aim.anm"));
    Animation::Manager& m = anm.m_Manager;
    SSkeletonFixture sk;
    sk.m_Model.m_asStartPose[0] = 2;
    sk.m_Model.m_asStartPose[1] = 0x8000 | 0;
    ASSERT_TRUE(sk.Init(true, &m));
    const ZHumanState& s = *sk.m_Model.m_pState;
    const float a = 0.7071068f, sn = std::sin(0.25f), cs = std::cos(0.25f);
    const float turned[4] = {cs * a, cs * a, -sn * a, -sn * a};
    const float* q = s.Quat(0);
    EXPECT_GT(std::fabs(q[0] * turned[0] + q[1] * turned[1] + q[2] * turned[2] + q[3] * turned[3]), 0.9999f);
    // Left hand from the right one (its left component negated), and the other way round.
    const float hands[6] = {-0.15f, -0.3f, 0.15f, -0.2f, -0.25f, -0.1f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.Scalar(16 + k), hands[k], 2e-3f) << k;
        EXPECT_NEAR(s.Scalar(20 + k), hands[3 + k], 2e-3f) << k;
    }
}

// The start poses are decoded once the model is set up, though no layer plays: the fit turns the
// root by the start pose's torso, not leaving it in its bind pose.
TEST_F(AnimAim, StartPosesAreFittedWithoutALayer)
{
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(*s_pDir / "aim.anm"));
    Animation::Manager& m = anm.m_Manager;
    SSkeletonFixture sk;
    sk.m_Model.m_asStartPose[0] = 2;
    sk.m_Model.m_asStartPose[1] = 0x8000 | 0;
    ASSERT_TRUE(sk.Init(true, &m));
    ASSERT_NE(unsigned(uint16_t(m.m_pEntries[2].m_sStateMask)) & 1u, 0u);
    sk.m_Model.StateFit(sk.m_aBones);
    const float* q = sk.m_aBones[sk.m_abMap[0]].m_Quat;
    const float* want = sk.m_Model.m_pState->Quat(0);
    EXPECT_GT(std::fabs(q[0] * want[0] + q[1] * want[1] + q[2] * want[2] + q[3] * want[3]), 0.9999f);
    EXPECT_LT(std::fabs(q[3]), 0.9f) << "turned away from the bind pose";
}

// An arm aiming with full weight half-turns its hand from the chest's forward (its -z) toward
// the aim point (given in model space; chest frame: x up, y left, z back): straight ahead leaves
// the hand as it is, a point to the side turns it a quarter of the way round about the chest's
// up axis. The chest is turned and moved away from the model's axes.
TEST(AnimArmAim, HandHalfTurnsFromTheChestsForward)
{
    const float s8 = std::sin(kPi / 8), c8 = std::cos(kPi / 8);
    const struct {
        bool m_bRight;
        float m_afAim[3];
        float m_afHand[4];
    } cases[] = {
        {false, {0.0f, 0.0f, -50.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {true, {0.0f, 0.0f, -50.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {false, {0.0f, 50.0f, 0.0f}, {s8, 0.0f, 0.0f, c8}},
        {true, {0.0f, -50.0f, 0.0f}, {-s8, 0.0f, 0.0f, c8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_bRight ? "right" : "left") + " aim " + std::to_string(c.m_afAim[1]));
        SSkeletonFixture sk;
        ASSERT_TRUE(sk.Init(true, nullptr));
        Model& model = sk.m_Model;
        const float spine[4] = {0.1f, 0.3f, -0.2f, 0.927362f};
        std::memcpy(model.m_pState->Quat(1), spine, sizeof spine);
        model.m_pState->Scalar(3) = 5.0f;
        model.StateFit(sk.m_aBones);
        float chestRot[4], chestPos[3], aim[3];
        sk.World(3, chestRot, chestPos);
        qtran(aim, chestRot, c.m_afAim);
        for (int k = 0; k < 3; ++k)
            aim[k] += chestPos[k];
        model.m_afAimWeight[c.m_bRight ? 1 : 0] = 1.0f;
        std::memcpy(model.m_avArmAim[c.m_bRight ? 0 : 1], aim, sizeof aim);
        model.StateFit(sk.m_aBones);
        const float* q = sk.m_aBones[sk.m_abMap[c.m_bRight ? 23 : 17]].m_Quat;
        const float dot = q[0] * c.m_afHand[0] + q[1] * c.m_afHand[1] + q[2] * c.m_afHand[2] + q[3] * c.m_afHand[3];
        EXPECT_GT(std::fabs(dot), 0.99999f) << q[0] << " " << q[1] << " " << q[2] << " " << q[3];
    }
}

}  // namespace
