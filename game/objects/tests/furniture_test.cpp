// Furniture: sofa seats and their offsets, the users it counts, a body lying on it, and the
// moveable chair that goes back home once the camera has left it.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/objects/furniture.h"

#include "engine/animphys/tests/boxcollisionsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvntest {

class Furniture : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pPrevCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Box;
        m_pHall = Room(m_pRoot, "Hall");
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevCollision;
        TK3ActorTest::TearDown();
    }
    // A piece of furniture of `type` in the hall, 40 x 20 x 30 (half sizes), started.
    ZFurniture* Piece(EFurnitureType type, const char* name = "Seat")
    {
        STestGeom* geom = Object(m_pHall, name);
        const float size[3] = {40.0f, 20.0f, 30.0f};
        geom->SetSize(size);
        auto* furniture = static_cast<ZFurniture*>(geom->AddEvent("ZGEOM_Furniture"));
        EXPECT_NE(furniture, nullptr);
        if (furniture) {  // started as a chair; started again as what the test wants
            furniture->m_eType = type;
            furniture->Init2();
        }
        return furniture;
    }
    ZTK3Actor* Sitter(const char* name) { return Actor<ZTK3Actor>(name); }

    SBoxQueryCollision m_Box;
    ZCollisionBase* m_pPrevCollision = nullptr;
    ZROOM* m_pHall = nullptr;
};

TEST_F(Furniture, SofasSeatTheirSittersLeftRightThenMiddle)
{
    ZFurniture* sofa = Piece(SOFA_3PERS);
    ASSERT_NE(sofa, nullptr);
    EXPECT_EQ(m_pHall->m_Furniture.Count(), 1);
    struct {
        float offset;
        uint8_t seat;
    } expected[] = {{-60.0f, 1}, {60.0f, 3}, {0.0f, 2}};
    std::vector<ZTK3Actor*> sitters;
    for (const auto& e : expected) {
        ASSERT_FALSE(sofa->IsOccupied());
        ZTK3Actor* actor = Sitter(("s" + std::to_string(sitters.size())).c_str());
        ASSERT_NE(actor, nullptr);
        float offset = 0.0f;
        EXPECT_EQ(sofa->AddUser(actor, offset), 1);
        EXPECT_EQ(offset, e.offset);
        EXPECT_EQ(actor->m_nFurnitureSeat, e.seat);
        sitters.push_back(actor);
    }
    EXPECT_TRUE(sofa->IsOccupied());
    // Asked all the same, a full sofa gives no seat.
    ZTK3Actor* extra = Sitter("extra");
    float offset = 0.0f;
    sofa->AddUser(extra, offset);
    EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(extra->m_nFurnitureSeat, 0);
    sofa->RemoveUser(extra);
    // The left sitter stands up on a two-seat sofa: the next one gets the left seat.
    ZFurniture* small = Piece(SOFA_2PERS, "Loveseat");
    ZTK3Actor* left = sitters[0];
    sofa->RemoveUser(left);
    float first = 0.0f, second = 0.0f, third = 0.0f;
    small->AddUser(left, first);
    small->AddUser(sitters[1], second);
    EXPECT_TRUE(small->IsOccupied());
    small->RemoveUser(left);
    EXPECT_EQ(left->m_nFurnitureSeat, 0);
    small->AddUser(sitters[2], third);
    EXPECT_EQ(first, -35.0f);
    EXPECT_EQ(second, 35.0f);
    EXPECT_EQ(third, -35.0f);
}

TEST_F(Furniture, UsersByTypeAndTheCountNeverBelowZero)
{
    struct {
        EFurnitureType type;
        int32_t result;
    } cases[] = {{CHAIR, 1}, {MOVEABLECHAIR, 1}, {BARCHAIR, 2}, {BED, 3}};
    for (const auto& c : cases) {
        ZFurniture* piece = Piece(c.type);
        ASSERT_NE(piece, nullptr);
        float offset = 0.0f;
        EXPECT_EQ(piece->AddUser(nullptr, offset), c.result) << c.type;
        EXPECT_TRUE(piece->IsOccupied()) << c.type;
        piece->RemoveUser(nullptr);
        piece->RemoveUser(nullptr);
        EXPECT_EQ(piece->m_nUsers, 0) << c.type;
        EXPECT_FALSE(piece->IsOccupied()) << c.type;
    }
    ZFurniture* odd = Piece(static_cast<EFurnitureType>(6));
    EXPECT_TRUE(odd->IsOccupied());
}

// The actor's root point relative to the chair's point raised by its half height: within
// 45 on x and 25 on y, at any z, a body that is not awake makes the chair occupied.
TEST_F(Furniture, ABodyLyingOnItMakesItOccupied)
{
    ZFurniture* chair = Piece(CHAIR);
    ZTK3Actor* body = Sitter("body");
    ASSERT_TRUE(chair && body);
    m_Box.m_Records.push_back(body->m_pBaseGeom);
    struct {
        float x, y, z;
        bool occupied;
    } cases[] = {{44.0f, 20.0f + 24.0f, 500.0f, true}, {-45.0f, 20.0f - 25.0f, -300.0f, true},
                 {46.0f, 20.0f, 0.0f, false}, {0.0f, 20.0f + 26.0f, 0.0f, false}};
    for (const auto& c : cases) {
        Place(body, c.x, c.y, c.z);
        body->m_ActorState = ZActor::ACTORSTATE_UNCONSCIOUS;
        EXPECT_EQ(chair->IsOccupied(), c.occupied) << c.x << " " << c.y << " " << c.z;
        body->m_ActorState = ZActor::ACTORSTATE_AWAKE;
        EXPECT_FALSE(chair->IsOccupied());
    }
}

TEST_F(Furniture, APulledInChairGoesHomeOnceTheCameraLeftItAndNoBodyLiesOnIt)
{
    ZFurniture* chair = Piece(MOVEABLECHAIR);
    ASSERT_NE(chair, nullptr);
    ZGEOM* geom = chair->m_pGeom;
    float offset = 0.0f;
    // Left at home: no camera messages asked for.
    chair->SetPulledIn(true);
    chair->AddUser(nullptr, offset);
    chair->RemoveUser(nullptr);
    EXPECT_FALSE(geom->WantCameraMsg());
    // Left moved: it waits for the camera to leave it.
    chair->AddUser(nullptr, offset);
    const float moved[3] = {30.0f, 0.0f, 10.0f};
    geom->SetWorldPosition(moved);
    chair->RemoveUser(nullptr);
    EXPECT_TRUE(geom->WantCameraMsg());
    ZTK3Actor* body = Sitter("body");
    body->m_ActorState = ZActor::ACTORSTATE_DEAD;
    Place(body, 30.0f, 20.0f, 10.0f);
    m_Box.m_Records.push_back(body->m_pBaseGeom);
    geom->SendCommand(ZFurniture::kMsgCamLeaveCamera, nullptr, nullptr);
    float at[3] = {};
    geom->GetWorldPosition(at);
    EXPECT_EQ(at[0], 30.0f);
    EXPECT_TRUE(chair->m_Bits.m_bPulledIn);
    m_Box.m_Records.clear();
    geom->SendCommand(ZFurniture::kMsgCamLeaveCamera, nullptr, nullptr);
    geom->GetWorldPosition(at);
    EXPECT_EQ(at[0], 0.0f);
    EXPECT_EQ(at[2], 0.0f);
    EXPECT_FALSE(chair->m_Bits.m_bPulledIn);
    EXPECT_FALSE(geom->WantCameraMsg());
    EXPECT_FALSE(chair->IsOccupied());
}

}  // namespace kvntest
