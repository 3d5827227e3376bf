// Human boids in a saved game: every saved field comes back, the node is placed again at the
// saved location, both targets are the loaded lead point; cut-short records leave a usable boid.
#include "engine/actors/tests/boidtestsupport.h"

#include "engine/sound/tests/soundtestsupport.h"

namespace {

class BoidSave : public kvntest::BoidTest {
protected:
    static std::string Save(ZHumanBoid* boid, unsigned type)
    {
        return kvntest::SaveToString(
            [&](ISerializerStream& s) {
                boid->LoadSave(s, true);
                boid->LoadSaveSubTarget(s, true);
            },
            type);
    }
    static bool Load(ZHumanBoid* boid, const std::string& bytes)
    {
        return kvntest::LoadFromString(bytes, [&](IInputSerializerStream& s) {
            boid->LoadSave(s, false);
            boid->LoadSaveSubTarget(s, false);
        });
    }
};

TEST_F(BoidSave, EveryFieldComesBackAndTheNodeIsPlacedAgain)
{
    kvntest::STestBoid* a = Add(300.0f, 300.0f);
    const float moved[3] = {350.0f, 0.0f, 420.0f};
    a->MovePosition(moved);
    a->m_Tracker[0] = 340.0f;
    a->m_fSpeed = 12.5f;
    a->m_TrackerDist = 60.0f;
    a->m_Mask = 0x5;
    a->m_Weight = 2.0f;
    a->m_PushRadius = 80.0f;
    a->m_ActualSpeed = 7.0f;
    a->m_fMaxSpeed = 150.0f;
    a->m_PathRemaining = 512.0f;
    a->m_fSpeedMultiplier = 0.0f;
    a->m_fEndSpeed = 33.0f;
    a->m_vEndDir[0] = 0.6f;
    a->m_vEndDir[1] = 0.8f;
    a->m_fPauseMovementAtDistance = 12.0f;
    a->m_bFlags = ZHumanBoid::kPathEndsInObstacle | ZHumanBoid::kFollowSubTarget;
    const float sub[3] = {360.0f, 0.0f, 380.0f};
    std::memcpy(a->m_SubTarget, sub, sizeof(sub));

    float lead[3], tracker[3], nodeAt[3];
    std::memcpy(lead, a->m_kPosition, sizeof(lead));
    std::memcpy(tracker, a->m_Tracker, sizeof(tracker));
    std::memcpy(nodeAt, a->m_pNode->m_Location.m_vPos, sizeof(nodeAt));
    const int component = a->m_pNode->m_Location.m_iComponent;
    // Saved before anything steps: the loaded boids step on below.
    const std::string saved[] = {Save(a, ISerializerStream::TYPE_TAGS), Save(a, ISerializerStream::TYPE_STRINGTABLE)};
    for (const std::string& bytes : saved) {
        kvntest::STestBoid* b = Add(100.0f, 100.0f, ZBoid::BOID_IDLE);
        ASSERT_TRUE(Load(b, bytes));
        EXPECT_EQ(0, std::memcmp(b->m_kPosition, lead, sizeof(lead)));
        EXPECT_EQ(0, std::memcmp(b->m_Tracker, tracker, sizeof(tracker)));
        EXPECT_EQ(b->m_eState, ZBoid::BOID_ACTIVE);
        EXPECT_EQ(b->m_fSpeed, 12.5f);
        EXPECT_EQ(b->m_TrackerDist, 60.0f);
        EXPECT_EQ(b->m_Mask, 0x5u);
        EXPECT_EQ(b->m_Weight, 2.0f);
        EXPECT_EQ(b->m_PushRadius, 80.0f);
        EXPECT_EQ(b->m_ActualSpeed, 7.0f);
        EXPECT_EQ(b->m_fMaxSpeed, 150.0f);
        EXPECT_EQ(b->m_PathRemaining, 512.0f);
        EXPECT_EQ(b->m_fSpeedMultiplier, 0.0f);
        EXPECT_EQ(b->m_fEndSpeed, 33.0f);
        EXPECT_EQ(b->m_vEndDir[0], 0.6f);
        EXPECT_EQ(b->m_vEndDir[1], 0.8f);
        EXPECT_EQ(b->m_fPauseMovementAtDistance, 12.0f);
        EXPECT_TRUE(b->PathEndsInObstacle());
        EXPECT_TRUE(b->FollowsSubTarget());
        EXPECT_EQ(0, std::memcmp(b->m_SubTarget, sub, sizeof(sub)));
        // The node stands where the saved one stood, in the same component.
        EXPECT_EQ(b->m_pNode->m_Location.m_iComponent, component);
        EXPECT_EQ(0, std::memcmp(b->m_pNode->m_Location.m_vPos, nodeAt, sizeof(nodeAt)));
        // Both targets are the loaded lead point, final, with nothing left after them.
        for (const ZHumanBoid::ZTarget* t : {&b->m_CurrentTarget, &b->m_NextTarget}) {
            EXPECT_EQ(0, std::memcmp(t->m_vPos, b->m_kPosition, sizeof(float) * 3));
            EXPECT_TRUE(t->m_bFinal);
            EXPECT_EQ(t->m_fRemaining, 0.0f);
            EXPECT_EQ(t->m_Location.m_iComponent, b->m_pNode->m_Location.m_iComponent);
        }
        // The loaded boid steps on with the others.
        Steps(3);
        EXPECT_NE(b->m_pNode->m_Location.m_iComponent, -1);
    }
}

// Every cut of a saved record loads without harm: the boid keeps a placed node or none, and
// still steps.
TEST_F(BoidSave, CutRecordsLeaveAUsableBoid)
{
    kvntest::STestBoid* a = Add(500.0f, 300.0f);
    const std::string saved = Save(a, ISerializerStream::TYPE_TAGS);
    kvntest::STestBoid* b = Add(100.0f, 100.0f);
    for (size_t n = 0; n < saved.size(); n += 3) {
        Load(b, saved.substr(0, n));
        ASSERT_TRUE(std::isfinite(b->m_kPosition[0]) && std::isfinite(b->m_Tracker[2]));
        Steps(1);
    }
}

}  // namespace
