// Where a game actor's body is checked from (beside its spine, on the navigation grid, facing
// its head) and the bodies with hands a box query keeps.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/actors/tests/navtestsupport.h"
#include "engine/animphys/tests/boxcollisionsupport.h"
#include "engine/scene/classregistry.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace kvntest {

// A body whose spine and head the test places, on the fixture's 800 x 600 grid.
class SLyingActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003F9;

    bool GetIKBoneMatPos(int bone, float* matrix, float* position) const override
    {
        if (bone != 3 && bone != HeadBoneIndex())
            return false;
        if (matrix)
            std::memcpy(matrix, m_Spine, sizeof m_Spine);
        std::memcpy(position, bone == 3 ? m_vSpine : m_vHead, sizeof m_vSpine);
        return true;
    }
    PF4::ZInterface* GetPathFinder4() const override { return m_pNav; }

    // Lying on its back along x: the bone's x row (elements 6-8) along the body, its z row
    // (elements 0-2) up.
    float m_Spine[9] = {0, 1, 0, 0, 0, -1, 1, 0, 0};
    float m_vSpine[3] = {400, 0, 50};
    float m_vHead[3] = {300, 0, 50};
    PF4::ZInterface* m_pNav = nullptr;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SLyingActor, kvntest::SLyingActor::kClass, "ZTK3Actor")

namespace {

using kvntest::SLyingActor;
using kvntest::SBoxQueryCollision;

const bool s_bLyingActorRegistered = ZRegisterGeomClass<SLyingActor>();

class TK3BodyQuery : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pNav = kvntest::NavRuntimeOf("grid");
    }
    std::unique_ptr<PF4RunTime::ZData> m_pNav;
};

TEST_F(TK3BodyQuery, TheCheckPlaceLiesBesideTheSpineAndFacesTheHead)
{
    auto* body = Actor<SLyingActor>("body");
    ASSERT_TRUE(body);
    body->m_pNav = m_pNav.get();
    float at[3] = {}, dir[3] = {};
    EXPECT_FALSE(body->GetBodyCheckPosDir(at, dir)) << "awake";
    body->m_ActorState = ZActor::ACTORSTATE_DEAD;

    struct SCase {
        float spine[3], head[3];
        bool alongZ;
        float at[3];
    };
    const SCase cases[] = {
        // Up x the length axis first: the side of greater z.
        {{400, 0, 50}, {300, 0, 50}, false, {400, 0, 150}},
        // That side off the grid: the other.
        {{400, 0, 550}, {300, 0, 550}, false, {400, 0, 450}},
        // Along z: up x (0, 0, 1) = (1, 0, 0), off the grid at x = -50, so x = 150.
        {{50, 0, 300}, {50, 0, 200}, true, {150, 0, 300}},
    };
    for (const SCase& c : cases) {
        std::memcpy(body->m_vSpine, c.spine, sizeof c.spine);
        std::memcpy(body->m_vHead, c.head, sizeof c.head);
        const float x[3] = {c.alongZ ? 0.0f : 1.0f, 0.0f, c.alongZ ? 1.0f : 0.0f};
        std::memcpy(body->m_Spine + 6, x, sizeof x);
        ASSERT_TRUE(body->GetBodyCheckPosDir(at, dir)) << c.spine[0] << "," << c.spine[2];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(at[k], c.at[k], 1e-3f) << k;
        const float dx = c.head[0] - c.at[0], dz = c.head[2] - c.at[2], l = std::hypot(dx, dz);
        EXPECT_NEAR(dir[0], dx / l, 1e-5f);
        EXPECT_EQ(dir[1], 0.0f);
        EXPECT_NEAR(dir[2], dz / l, 1e-5f);
    }

    // Through the native, with its ignored first word.
    const uint32_t ref = uint32_t(body->GetRef());
    float pos[3] = {}, facing[3] = {};
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getbodycheckposdir(0, ref, pos, facing), 1);
    EXPECT_NEAR(pos[0], 150.0f, 1e-3f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getbodycheckposdir(0, 0, pos, facing), 0);

    // No navigation data: no place.
    body->m_pNav = nullptr;
    EXPECT_FALSE(body->GetBodyCheckPosDir(at, dir));
}

TEST_F(TK3BodyQuery, TheBoxKeepsTheBodiesWithHandsInPlace)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("a");
    auto* ik = Make<ZIKLNKOBJ>(3, "ik");
    ZTK3Actor* b = Actor<ZTK3Actor>("b");
    ASSERT_TRUE(a && ik && b);
    SBoxQueryCollision collision;
    ZCollisionBase* previous = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &collision;
    // Each record under the bound tree its class belongs in, as the collision module holds them.
    for (ZBaseGeom* r : {ik->m_pBaseGeom, a->m_pBaseGeom, m_pRoot->m_pBaseGeom, b->m_pBaseGeom})
        collision.m_TreeRecords[r->GetBoundTreeType()].push_back(r);
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {}, s[3] = {100, 100, 100};
    ZBaseGeom* out[4] = {};
    EXPECT_EQ(ZTK3Actor::GetListOfActorsWithinBox(out, out + 4, p, m, s), 2);
    EXPECT_EQ(out[0], a->m_pBaseGeom);
    EXPECT_EQ(out[1], b->m_pBaseGeom);
    EXPECT_FALSE(collision.m_bStatic);
    EXPECT_TRUE(collision.m_bDynamic);
    // The query fills the array first: two places hold the other body and the first actor.
    EXPECT_EQ(ZTK3Actor::GetListOfActorsWithinBox(out, out + 2, p, m, s), 1);
    EXPECT_EQ(out[0], a->m_pBaseGeom);
    EXPECT_EQ(ZTK3Actor::GetListOfActorsWithinBox(out, out, p, m, s), 0);
    ZCollisionBase::s_pCollisionBase = previous;
}

}  // namespace
