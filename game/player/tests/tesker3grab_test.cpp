// Grabbing: which objects are within the grab bone's reach and ahead of him, and a grab and
// release of a real physics-driven object, whose "Grab"/"Release" read and write their own
// record (a record of the wrong size would be written past under ASan).
#include "engine/animphys/physanimgeom.h"

#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/events/action.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

namespace {

const float kAhead[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // facing -z, as the player does

class TeskerGrab : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pPool = new ZBoneExtendPoolSingleton();
        float m[9];
        ASSERT_TRUE(m_pHero->GetBoneMatPos(m, m_vBone, m_pHero->m_iGrabHeadBone));
    }
    void TearDown() override
    {
        DeleteScene();
        delete m_pPool;
        m_pPool = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // An object with one action of the type, at (dx, dy, dz) from his grab bone.
    ZAction* Object(const char* name, EActionType type, float dx, float dy, float dz)
    {
        ZGEOM* object = m_pRoot->CreateGeom(name, kvntest::STestGeom::kClass, false);
        const float at[3] = {m_vBone[0] + dx, m_vBone[1] + dy, m_vBone[2] + dz};
        object->SetRootTM(kAhead, at);
        EngineGeomControl.UpdateMovedGeoms();
        ZAction* action = ZAction::AddAction(object, name, name, type, 0, object->GetRef(), 1, 0);
        EXPECT_NE(action, nullptr);
        if (action)
            action->m_lFlags = 0;
        return action;
    }
    ZTesker3* m_pHero = nullptr;
    ZBoneExtendPoolSingleton* m_pPool = nullptr;
    float m_vBone[3] = {};
};

// The object's centre within 50 of his grab bone and under 100 degrees off his facing, and
// nothing grabbed yet.
TEST_F(TeskerGrab, AnObjectIsGrabbedWithinFiftyOfTheGrabBoneAndAhead)
{
    const struct {
        float dx, dy, dz;
        bool offered;
        const char* why;
    } rows[] = {
        {0, 0, -30, true, "30 ahead"},
        {0, 0, -49.9f, true, "just under 50 ahead"},
        {0, 0, -50.1f, false, "just over 50 ahead"},
        {0, 40, -20, true, "above and ahead, 45 away"},
        {40, 0, 3, true, "to his side, a little behind: 94 degrees"},
        {30, 0, 10, false, "to his side and behind: 108 degrees"},
        {0, 0, 30, false, "behind him"},
    };
    for (const auto& r : rows) {
        ZAction* grab = Object("thing", AT_GRAB, r.dx, r.dy, r.dz);
        EXPECT_EQ(m_pHero->CanOperateObject(grab), r.offered) << r.why;
        grab->Hide();
    }
    ZAction* grab = Object("thing", AT_GRAB, 0, 0, -30);
    ZGEOM* other = m_pRoot->CreateGeom("held", kvntest::STestGeom::kClass, false);
    m_pHero->m_pGrabbedObject = other;
    EXPECT_FALSE(m_pHero->CanOperateObject(grab)) << "something grabbed already";
    m_pHero->m_pGrabbedObject = nullptr;
}

// A chain hanging 30 ahead of his grab bone, its top 12 above it: the use input grabs it by the
// particle nearest the bone (the first link) and the release lets that particle go again.
TEST_F(TeskerGrab, AGrabAndReleaseOfAPhysicsDrivenObjectHoldAndLetGoItsNearestParticle)
{
    kvntest::SChainDesc d = kvntest::Chain(3);
    d.pp.m_Bodies[0].m_vPos[0] = m_vBone[0];
    d.pp.m_Bodies[0].m_vPos[1] = m_vBone[1] + 12.0f;
    d.pp.m_Bodies[0].m_vPos[2] = m_vBone[2] - 30.0f;
    m_pPool->Create(1);
    ZBoneExtend* ext = m_pPool->Get(0);
    ASSERT_TRUE(ext->Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
    ZAction* grab = Object("chain", AT_GRAB, 0, 12, -30);
    ZGEOM* chain = ZGEOM::RefToPtr(grab->m_rTarget.m_rRef);
    const int status = ZEventBase::m_DefaultStatus;
    ZEventBase::m_DefaultStatus = 0;
    auto* event = dynamic_cast<ZPhysicsBasedAnimated*>(chain->AddEvent("PhysicsBasedAnimated"));
    ZEventBase::m_DefaultStatus = status;
    ASSERT_NE(event, nullptr);
    event->m_nExtension = 0;
    event->m_nBody = 0;
    event->m_bFlags = 0;
    ASSERT_NE(ZEventBase::DoInit(event), nullptr);
    ZAction* release = ZAction::AddAction(chain, "release", "release", AT_RELEASE, 0, chain->GetRef(), 1, 0);
    ASSERT_NE(release, nullptr);
    release->m_lFlags = 0;

    EXPECT_FALSE(m_pHero->CanOperateObject(release)) << "nothing grabbed";
    ASSERT_TRUE(m_pHero->CanOperateObject(grab));
    m_pHero->OperateObject(grab);
    EXPECT_EQ(m_pHero->m_pGrabbedObject, chain);
    EXPECT_TRUE(m_pHero->m_Grab.m_bGrabbed);
    EXPECT_EQ(m_pHero->m_nGrabParticle, 1);
    EXPECT_TRUE(ext->Body(0)->IsLocked(1));
    EXPECT_FALSE(m_pHero->CanOperateObject(grab)) << "one grab at a time";

    ASSERT_TRUE(m_pHero->CanOperateObject(release));
    m_pHero->OperateObject(release);
    EXPECT_EQ(m_pHero->m_pGrabbedObject, nullptr);
    EXPECT_FALSE(m_pHero->m_Grab.m_bGrabbed);
    EXPECT_FALSE(ext->Body(0)->IsLocked(1));
    EXPECT_TRUE(ext->Body(0)->IsLocked(0)) << "the chain still hangs from its top";
}

}  // namespace
