// The game actor's natives of tension, vision, needs and bodies through their interface rows:
// what they change on a game actor, what they answer for a REF that names none.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

namespace {

class TK3ActorNatives : public kvntest::TK3ActorTest {};

TEST_F(TK3ActorNatives, TensionVisionNeedsAndBodies)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("guard");
    ZTK3Actor* body = Actor<ZTK3Actor>("body");
    ASSERT_TRUE(a && body);
    const uint32_t ref = uint32_t(a->GetRef());
    ScriptAdapter_Ztk3Actor__Settension(ref, 3);
    EXPECT_EQ(a->m_fTension, 60.0f);
    EXPECT_EQ(m_pOsd->m_fTension, 60.0f) << "the display shows it";
    a->m_fTension = 90.5f;
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gettension(ref), 90.0f) << "truncated";
    ScriptAdapter_Ztk3Actor__Increasetension(ref, 4, 25.0f);
    EXPECT_EQ(a->m_fTension, 100.0f) << "capped";
    ScriptAdapter_Ztk3Actor__Releasetension(ref, 4);
    EXPECT_TRUE(a->m_bTensionDecay);

    ScriptAdapter_Ztk3Actor__Setvisionrangesandfovs(ref, 1000.0f, 50.0f, 2000.0f, 90.0f);
    EXPECT_EQ(a->m_fRelaxedVisionRange, 1000.0f);
    EXPECT_EQ(a->m_fAlertFOV, 90.0f);
    ScriptAdapter_Ztk3Actor__Setvisionrangeandfov(ref, 700.0f, 30.0f);
    EXPECT_EQ(a->m_fRelaxedVisionRange, 1000.0f) << "the stored settings stay";

    ScriptAdapter_Ztk3Actor__Setneed(ref, 2, 70.0f);
    ScriptAdapter_Ztk3Actor__Setneed(ref, 5, 99.0f);
    ScriptAdapter_Ztk3Actor__Setneedtime(ref, 2, 4.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getneed(ref, 2), 70.0f);
    EXPECT_EQ(a->m_aNeeds[1].m_fRate, 25.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getneed(ref, 5), 0.0f);
    for (int n : {1, 3, 4})
        ScriptAdapter_Ztk3Actor__Setneed(ref, n, 10.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getmaxneed(ref, 50.0f), 2);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getmaxneed(ref, 71.0f), 0);

    const uint32_t bodyRef = uint32_t(body->GetRef());
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Isbodyknownandunchanged(ref, bodyRef), 0);
    ScriptAdapter_Ztk3Actor__Registerdeadbody(ref, bodyRef);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Isbodyknownandunchanged(ref, bodyRef), 1);
    EXPECT_EQ(a->m_nKnownBodies, 1);

    // A REF that names no game actor: neutral answers, nothing changed.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gettension(0), 0.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getneed(0, 1), 0.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getmaxneed(0, 0.0f), 0);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Isbodyknownandunchanged(0, bodyRef), 1);
    ScriptAdapter_Ztk3Actor__Settension(0, 3);
    ScriptAdapter_Ztk3Actor__Registerdeadbody(0, bodyRef);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getflankingpos(0, bodyRef, 1, nullptr), 0);
}

}  // namespace
