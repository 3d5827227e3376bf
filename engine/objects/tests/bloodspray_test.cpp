// Bone-attached effects: a blood spray publishes itself and draws nothing; a motion blur keeps
// the history of at most 16 bodies and drops those not seen for a quarter of a second.
#include <gtest/gtest.h>

#include "engine/foundation/sharedcom.h"
#include "engine/objects/bloodspray.h"
#include "engine/objects/motionblur.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/tests/geomtestsupport.h"

using namespace kvntest;

namespace {

// Counts sprite-array draws instead of queuing them, so a test can prove that an effect drew
// nothing. The override hands back null, so a caller gets no view entry to fill in.
class SCountingDrawBuffer : public ZDrawBuffer {
public:
    SCountingDrawBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawSpriteArray(int32_t, uint32_t*, const float*, const float*, uint8_t, bool,
                                        uint32_t) override
    {
        ++m_iCalls;
        return nullptr;
    }
    int m_iCalls = 0;
};

using BoneEffects = GeomTest;

}  // namespace

TEST_F(BoneEffects, ABloodSprayPublishesItselfAndDrawsNothing)
{
    auto* spray = static_cast<ZBloodSpray*>(m_pRoot->CreateGeom("Spray", ZBloodSpray::kClass, false));
    ASSERT_TRUE(spray && spray->IsA<ZBloodSpray>() && spray->WantDrawBufferControl());
    spray->ClassInit();
    int published = 0;
    // ClassInit has to run first: the lookup expects the spray's own ref under this name in the
    // scene's shared values. The value is read as an int, so both sides are compared as 32-bit
    // unsigned numbers.
    EXPECT_NE(m_pDb->GetSceneCom()->GetVal("rBloodSpray", &published), 0);
    EXPECT_EQ(uint32_t(published), uint32_t(spray->GetRef()));
    EXPECT_EQ(spray->m_lNumGroups, 0u);
    ZGEOM* body = Object(m_pRoot, "Body");
    SCountingDrawBuffer buffer;
    EXPECT_FALSE(spray->DrawBufferViewUpdate(&buffer, body, 7));
    EXPECT_EQ(spray->FindParticles(body->GetRef(), 7), ZBoneParticle::kNoGroup);
    float m[9] = {}, p[3] = {};
    spray->CorrectOwnerDrawMatrix(m, p, body, 7);
    // Checked last so that the count covers both the view update and the matrix correction above.
    EXPECT_EQ(buffer.m_iCalls, 0);
}

TEST_F(BoneEffects, AMotionBlurKeepsSixteenBodiesForAQuarterSecond)
{
    auto* blur = static_cast<ZMotionBlur*>(m_pRoot->CreateGeom("Blur", ZMotionBlur::kClass, false));
    ASSERT_NE(blur, nullptr);
    blur->ClassInit();
    EXPECT_TRUE(blur->m_pBaseGeom->m_lControl & ZBaseGeom::kControlOwnerDraw);
    m_pSys->SetTime(1000);
    // Sixteen different refs at one time fill the table in order, so ref g lands in record g - 1.
    // That is why asking for ref 5 again must give m_aRecords[4] and not a new record.
    for (uint64_t g = 1; g <= 16; ++g)
        EXPECT_NE(blur->GetObject(g, 0), nullptr) << g;
    EXPECT_EQ(blur->GetObject(17, 0), nullptr) << "a seventeenth body within the quarter second is ignored";
    EXPECT_EQ(blur->GetObject(5, 0), &blur->m_aRecords[4]);
    // All sixteen records were last used at 1000 and are now 257 old, past the limit. Asking for
    // ref 17 drops them all and takes one record, which leaves m_lUsed at 1.
    m_pSys->SetTime(1000 + 257);
    EXPECT_NE(blur->GetObject(17, 0), nullptr) << "stale records are dropped";
    EXPECT_EQ(blur->m_lUsed, 1u);
    // Its own history: nothing without a camera; a move of 30 units takes 7 steps.
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, a[3] = {0, 0, 0}, b[3] = {30, 0, 0};
    int camera = 0;
    blur->Draw(nullptr, nullptr, m, a);
    EXPECT_EQ(blur->m_lUsed, 1u);
    blur->Draw(nullptr, &camera, m, a);
    EXPECT_EQ(blur->m_iLastSteps, 0) << "a fresh record only stores";
    blur->Draw(nullptr, &camera, m, b);
    EXPECT_EQ(blur->m_iLastSteps, 7);
    const float far[3] = {500, 0, 0};
    // The jump from x = 30 to x = 500 is 470 units, and the step count stops at 16.
    blur->Draw(nullptr, &camera, m, far);
    EXPECT_EQ(blur->m_iLastSteps, 16);
}
