// Link object ground link against numpy's composition of ground deltas, the once-animation's
// last step, destination blends, and the bone line, box and point tests.
#include "engine/actors/tests/lnkobjtestsupport.h"

#include "engine/foundation/collide.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

class LinkGround : public kvntest::LinkTest {};

// Reads the keys and the expected parent matrix and position written by lnkpose.py ground.
bool ReadGround(const std::string& path, std::vector<std::array<float, 7>>& keys, float* matrix, float* position)
{
    std::string text;
    if (!kvntest::ReadFile(path, &text))
        return false;
    for (char& c : text)
        if (c == '[' || c == ']' || c == ',' || c == ':' || c == '{' || c == '}' || c == '"')
            c = ' ';
    std::istringstream in(text);
    std::string word;
    std::vector<double> numbers[3];
    int section = -1;
    while (in >> word) {
        if (word == "keys") section = 0;
        else if (word == "matrix") section = 1;
        else if (word == "position") section = 2;
        else if (section >= 0) numbers[section].push_back(std::stod(word));
    }
    if (numbers[0].size() % 7 || numbers[1].size() != 9 || numbers[2].size() != 3)
        return false;
    for (size_t k = 0; k < numbers[0].size(); k += 7) {
        std::array<float, 7> key;
        for (int i = 0; i < 7; ++i)
            key[size_t(i)] = float(numbers[0][k + size_t(i)]);
        keys.push_back(key);
    }
    for (int i = 0; i < 9; ++i)
        matrix[i] = float(numbers[1][size_t(i)]);
    for (int i = 0; i < 3; ++i)
        position[i] = float(numbers[2][size_t(i)]);
    return true;
}

// 300 frames of a looping ground animation (a line along z with a steady turn about y, 40
// frames, 0.925 frames a step so that loops wrap mid-step): the parent group ends where numpy's
// composition of the same ground deltas puts it.
TEST_F(LinkGround, LoopingGroundAnimationMovesTheGroupAsNumpyComposesIt)
{
    kvntest::TempDir dir;
    const std::string out = dir / "ground.json";
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("lnkpose.py"), "ground", "40", "300", "0.037", "25", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    kvntest::SAnimEntry entry;
    entry.m_iFrames = 40;
    entry.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
    float matrix[9], position[3];
    ASSERT_TRUE(ReadGround(out, entry.m_Ground, matrix, position));
    kvntest::SAnimDatabase db;
    db.Build({entry});
    Chain(7, 2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    Animation::ActiveAnimation* layer = body->ActivateAnim(db.At(0), ZLNKOBJ::kStartLoop);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->Mode & ZLNKOBJ::kModeGroundBone, 0);
    EXPECT_EQ(body->GetGroundAnimation(), layer);
    EXPECT_TRUE(body->GroundAnimated());
    m_pSys->m_fDeltaFrameTime = 0.037f;
    for (int s = 0; s < 300; ++s)
        body->ClassFrameUpdate();
    float m[9], p[3];
    body->ParentGroup()->GetMatPos(m, p);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], matrix[i], 1e-3f) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], position[i], 1e-3f) << i;
}

// A once-animation along z carries the group the whole track, its last step included, and
// nothing after it has ended.
TEST_F(LinkGround, OnceAnimationAddsItsLastStep)
{
    kvntest::SAnimEntry entry;
    entry.m_iFrames = 10;
    entry.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
    for (int k = 0; k < 10; ++k)
        entry.m_Ground.push_back({0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.05f * float(k)});
    kvntest::SAnimDatabase db;
    db.Build({entry});
    Chain(7, 2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->ActivateAnim(db.At(0), 0), nullptr);
    m_pSys->m_fDeltaFrameTime = 0.1f;   // 2.5 frames a step
    float p[3];
    for (int s = 0; s < 6; ++s)
        body->ClassFrameUpdate();
    EXPECT_EQ(body->m_Finished.size(), 1u);
    body->ParentGroup()->GetPos(p);
    EXPECT_NEAR(p[2], 0.45f, 1e-5f);
    EXPECT_FALSE(body->UpdateAnimationsAndGroundLink(0.1f));
}

// A destination blend reaches the destination at its end frame, limited to the animation's end,
// and the correction is used up afterwards.
TEST_F(LinkGround, DestinationBlendReachesItsTarget)
{
    kvntest::SAnimEntry entry;
    entry.m_iFrames = 20;
    entry.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
    for (int k = 0; k < 20; ++k)
        entry.m_Ground.push_back({0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.1f * float(k)});
    kvntest::SAnimDatabase db;
    db.Build({entry});
    Chain(7, 2);
    kvntest::STestLink* body = Body(7);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->ActivateAnim(db.At(0), 0), nullptr);
    float identity[9], dest[3] = {1.0f, 0.0f, 2.5f};
    mreset(identity);
    float m[9], p[3];
    EXPECT_FALSE(body->GetActiveAnimDestination(m, p));
    ASSERT_TRUE(body->SetActiveAnimDestination(identity, dest, 50.0f));
    EXPECT_EQ(body->m_GroundAnimDestEndFrame, 19.0f);
    ASSERT_TRUE(body->GetActiveAnimDestination(m, p));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], dest[i], 1e-4f);
    m_pSys->m_fDeltaFrameTime = 0.04f;
    for (int s = 0; s < 19; ++s)
        body->ClassFrameUpdate();
    body->ParentGroup()->GetPos(p);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], dest[i], 1e-4f);
    EXPECT_EQ(body->m_DestOffset.m_OffsetPos[2], 0.0f);
}

class LinkBones : public kvntest::LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        kvntest::SBonedPrim& prim = m_pPrims->m_Prims[7];
        const float origin[3] = {}, half[3] = {0.5f, 0.5f, 0.5f}, zero[3] = {};
        const float at1[3] = {0.0f, 1.0f, 0.0f}, at2[3] = {0.0f, 1.5f, 0.0f}, at3[3] = {0.0f, 3.0f, 0.0f};
        prim.Add(0, 0, "root", origin);
        prim.Add(0, 11, "low", at1, half, zero, 3);
        prim.Add(0, 12, "high", at2, half, zero, 2);
        prim.Add(0, 13, "flat", at3, zero, zero, 1);
        m_pBody = Body(7);
        ASSERT_NE(m_pBody, nullptr);
    }
    kvntest::STestLink* m_pBody = nullptr;
};

TEST_F(LinkBones, LineTests)
{
    const float none[3] = {0.0f, 0.0f, 0.0f}, up[3] = {0.0f, 0.5f, 0.0f};
    struct {
        float from[3];
        const float* extent;
        float t;
        int bone;
        float tAfter;
    } cases[] = {
        {{0.0f, 0.8f, -5.0f}, none, 1.0f, 11, 0.45f},   // only the low bone
        {{0.0f, 0.8f, -5.0f}, none, 0.0f, 0, 0.0f},     // t 0: nothing nearer
        {{0.0f, 0.8f, -5.0f}, none, 0.4f, 0, 0.4f},     // the hit is farther than t
        {{0.0f, 3.0f, -5.0f}, none, 1.0f, 0, 1.0f},     // a bone without a box
        {{0.0f, 2.3f, -5.0f}, none, 1.0f, 0, 1.0f},     // above the high bone
        {{0.0f, 2.3f, -5.0f}, up, 1.0f, 12, 0.45f},     // ... within the extent
    };
    const float dir[3] = {0.0f, 0.0f, 10.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        float t = c.t;
        EXPECT_EQ(m_pBody->CheckLineCollision(t, c.from, dir, c.extent), c.bone);
        EXPECT_NEAR(t, c.tAfter, 1e-5f);
    }
}

TEST_F(LinkBones, PointAndBoxTests)
{
    const float both[3] = {0.0f, 1.25f, 0.0f}, far[3] = {0.0f, 10.0f, 0.0f}, low[3] = {0.0f, 0.7f, 0.0f};
    EXPECT_EQ(m_pBody->GetBoneFromPoint(both), 2);   // inside two bones: the higher one
    EXPECT_EQ(m_pBody->GetBoneFromPoint(low), 1);
    EXPECT_EQ(m_pBody->GetBoneFromPoint(far), 3);    // inside none: the nearest centre
    float identity[9];
    mreset(identity);
    const float small[3] = {0.05f, 0.05f, 0.05f}, wide[3] = {0.1f, 0.1f, 0.1f};
    const float atLow[3] = {0.0f, 0.6f, 0.0f}, atBoth[3] = {0.0f, 1.0f, 0.0f}, away[3] = {5.0f, 5.0f, 5.0f};
    EXPECT_EQ(m_pBody->CheckBoxCollision(identity, atLow, small), 3);
    EXPECT_EQ(m_pBody->CheckBoxCollision(identity, atBoth, wide), 2);   // the smaller class
    EXPECT_EQ(m_pBody->CheckBoxCollision(identity, away, wide), 0);
}

}  // namespace
