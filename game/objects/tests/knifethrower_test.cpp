// Thrown items: the launch angle and the arc's return to the start height at the target
// distance (figures from numpy), a flat throw out of reach, a spin that does not depend on the
// frame rate, and a target at the release point.
#include "game/objects/knifethrower.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tests/tk3actortestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace knifethrowertest {

class KnifeFlight : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    ZKnifeThrower* Throw(const char* name, const float* target)
    {
        ZGEOM* item = Object(m_pRoot, name);
        ZEventBase::DoInit(item->AddEvent("KnifeThrower"));
        auto* routine = dynamic_cast<ZKnifeThrower*>(item->FindEvent("KnifeThrower"));
        if (routine)
            routine->SetTarget(target);
        return routine;
    }
    static void Position(ZGEOM* geom, float* at)
    {
        at[0] = at[1] = at[2] = 0.0f;
        geom->GetRootPoint(at);
    }
};

// numpy: 0.5 * arcsin(float32(1000) * float32(3.924e-5)) = 0.019625038; the unscaled height term
// is 0 again at 2.000385 sixths of a second, where the horizontal travel is 999.99998.
TEST_F(KnifeFlight, AThrowOfAThousandRisesAndIsBackAtItsHeightAtTheTarget)
{
    const float target[3] = {1000.0f, 0.0f, 0.0f};
    ZKnifeThrower* knife = Throw("Knife", target);
    ASSERT_NE(knife, nullptr);
    EXPECT_NEAR(knife->m_fAngle, 0.019625038f, 1e-6f);
    EXPECT_NEAR(knife->m_vDirection[0], 1.0f, 1e-6f);
    float last[3] = {0.0f, 0.0f, 0.0f};
    bool crossed = false;
    for (int frame = 0; frame < 40 && !crossed; ++frame) {
        Step(16);
        knife->FrameUpdate();
        float at[3];
        Position(knife->m_pGeom, at);
        if (at[0] < 999.9f)
            EXPECT_GT(at[1], 0.0f) << "above its start before the target, frame " << frame;
        if (at[1] < 0.0f) {
            crossed = true;
            EXPECT_LE(last[0], 1000.0f);
            EXPECT_GE(at[0], 1000.0f);
        }
        std::copy(at, at + 3, last);
    }
    EXPECT_TRUE(crossed);
}

TEST_F(KnifeFlight, OutOfReachItIsThrownFlatAndDropsFromTheFirstFrame)
{
    const float target[3] = {0.0f, 0.0f, 30000.0f};
    ZKnifeThrower* knife = Throw("Knife", target);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(knife->m_fAngle, 0.0f);
    EXPECT_EQ(ZKnifeThrower::ArcSin(1.0f), 0.0f) << "no root: 0";
    EXPECT_NEAR(ZKnifeThrower::ArcSin(0.5f), std::asin(0.5f), 1e-6f);
    Step(16);
    knife->FrameUpdate();
    float at[3];
    Position(knife->m_pGeom, at);
    EXPECT_LT(at[1], 0.0f);
    EXPECT_GT(at[2], 0.0f);
}

// Thirty degrees a thirtieth of a second: one frame at 30 fps turns it as far as two at 60.
TEST_F(KnifeFlight, TheSpinFollowsTimeNotFrames)
{
    const float target[3] = {30000.0f, 0.0f, 0.0f};
    ZKnifeThrower* slow = Throw("Slow", target);
    ZKnifeThrower* fast = Throw("Fast", target);
    ASSERT_TRUE(slow && fast);
    m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    slow->FrameUpdate();
    m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    fast->FrameUpdate();
    fast->FrameUpdate();
    float a[9], b[9], p[3];
    slow->m_pGeom->GetRootTM(a, p);
    fast->m_pGeom->GetRootTM(b, p);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(a[k], b[k], 1e-4f) << k;
    // Turned 30 degrees about its own x axis (elements 6-8): the up axis leans by cos 30.
    EXPECT_NEAR(std::fabs(a[4]), std::cos(30.0f * 3.14159265f / 180.0f), 1e-4f);
}

// A target at the release point: no direction to fly; the item drops at once, can be picked
// up and rests as a rigid body.
TEST_F(KnifeFlight, ATargetAtTheReleasePointDropsTheItemAtOnce)
{
    const float target[3] = {0.0f, 0.0f, 0.0f};
    ZKnifeThrower* knife = Throw("Knife", target);
    ASSERT_NE(knife, nullptr);
    ZGEOM* item = m_pRoot->FindGeom("Knife");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->FindEvent("QRigidBody"), nullptr);
    ZEventBase* still = item->FindEvent("KnifeThrower");
    EXPECT_TRUE(!still || still->m_eStatus != ZEventBase::eStatusRunning) << "the flight is over";
    float at[3];
    Position(item, at);
    for (float v : at)
        EXPECT_EQ(v, 0.0f);
}

// A loaded flight resumes from finite values with a direction; a spin axis past the matrix's
// last axis is the x axis.
TEST_F(KnifeFlight, ALoadedFlightResumesOnlyFromSoundValues)
{
    const float target[3] = {1000.0f, 0.0f, 0.0f};
    ZKnifeThrower* good = Throw("Good", target);
    ZKnifeThrower* bad = Throw("Bad", target);
    ASSERT_TRUE(good && bad);
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.End();
    }
    ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
    ZPackedInput stream(in, nullptr);
    good->m_bTargetSet = false;
    good->m_nSpinAxis = 200;
    bad->m_vDirection[1] = std::nanf("");
    good->PostLoad(stream);
    bad->PostLoad(stream);
    EXPECT_EQ(good->m_nSpinAxis, 6);
    EXPECT_TRUE(good->m_bTargetSet);
    EXPECT_FALSE(bad->m_bTargetSet);
    Step(16);
    good->FrameUpdate();
    bad->FrameUpdate();
    float at[3];
    Position(good->m_pGeom, at);
    EXPECT_GT(at[0], 0.0f);
    Position(bad->m_pGeom, at);
    EXPECT_EQ(at[0], 0.0f) << "stays where it was";
}

}  // namespace knifethrowertest
