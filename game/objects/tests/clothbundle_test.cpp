// Cloth bundles: a disguise's pool hands out free bundles first and, when all are out, the one
// farthest from the player; a bundle placed inside an elevator car rides it; retired, it goes
// back to its home group and its pool.
#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/objects/elevator.h"
#include "game/objects/objectclassids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ClothBundles : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_NE(Player(), nullptr);
        m_pDisguise = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Chef", ActorClassIds::kTK3TkAs, false));
        m_pPool = Group(m_pRoot, "ChefClothes");
        m_pDisguise->m_rClothBundles = m_pPool->GetRef();
    }
    void TearDown() override
    {
        TK3ActorTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    ZTK3ClothBundle* Bundle(const char* name, float z)
    {
        auto* bundle = static_cast<ZTK3ClothBundle*>(m_pPool->CreateGeom(name, ObjectClassIds::kClothBundle, false));
        bundle->ClassInit2();
        Move(bundle, 0.0f, 0.0f, z);
        return bundle;
    }
    static void Move(ZGEOM* geom, float x, float y, float z)
    {
        float m[9], p[3];
        geom->GetRootTM(m, p);
        const float at[3] = {x, y, z};
        geom->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    static float Height(ZGEOM* geom)
    {
        float p[3];
        geom->GetWorldPosition(p);
        return p[1];
    }

    ZTK3TkAs* m_pDisguise = nullptr;
    ZGROUP* m_pPool = nullptr;
};

TEST_F(ClothBundles, AFullPoolHandsOutTheFarthestBundle)
{
    EXPECT_EQ(m_pDisguise->GetClothBundle(), nullptr);
    ZTK3ClothBundle* near = Bundle("Near", 100.0f);
    ZTK3ClothBundle* far = Bundle("Far", 300.0f);
    ZTK3ClothBundle* alsoFar = Bundle("AlsoFar", -300.0f);
    EXPECT_EQ(m_pDisguise->GetClothBundle(), near);
    EXPECT_EQ(m_pDisguise->GetClothBundle(), far);
    EXPECT_EQ(m_pDisguise->GetClothBundle(), alsoFar);
    EXPECT_EQ(alsoFar->m_rTkAs, m_pDisguise->GetRef());
    // All claimed: the farthest, the first of equals.
    EXPECT_EQ(m_pDisguise->GetClothBundle(), far);
    Move(m_pPlayer->ParentGroup(), 0.0f, 0.0f, 250.0f);
    EXPECT_EQ(m_pDisguise->GetClothBundle(), alsoFar);
    // Zones: every bit must be allowed; no zone always is.
    m_pDisguise->m_AllowedZones.m_lBits = eZone1 | eZone2;
    EXPECT_TRUE(m_pDisguise->IsZoneAllowed(eZone2));
    EXPECT_TRUE(m_pDisguise->IsZoneAllowed(eZoneUNDEFINED));
    EXPECT_FALSE(m_pDisguise->IsZoneAllowed(eZone2 | eZone3));
}

// The pick-up actions a geom carries, after the controller removed those queued for removal.
int Actions(ZGEOM* geom, ZAction** first)
{
    if (ZActionController* controller = ZActionController::GetCurrentController(true))
        controller->FrameUpdate();
    ZEventBase* events[16];
    const unsigned n = geom->CollectEvents(events, 16);
    int count = 0;
    for (unsigned i = 0; i < n; ++i)
        if (auto* action = dynamic_cast<ZAction*>(events[i])) {
            if (count++ == 0)
                *first = action;
        }
    return count;
}

TEST_F(ClothBundles, ABundlePlacedAgainKeepsOnePickupAction)
{
    ZTK3ClothBundle* bundle = Bundle("Only", 100.0f);
    ASSERT_EQ(m_pDisguise->GetClothBundle(), bundle);
    float identity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float here[3] = {0.0f, 0.0f, 100.0f}, there[3] = {0.0f, 0.0f, 400.0f};
    bundle->PlaceOnLevel(identity, here);
    // The pool is full: the same bundle is handed out again and placed elsewhere.
    ASSERT_EQ(m_pDisguise->GetClothBundle(), bundle);
    bundle->PlaceOnLevel(identity, there);
    ZAction* action = nullptr;
    ASSERT_EQ(Actions(bundle, &action), 1);
    EXPECT_EQ(action->m_rEvent, bundle->m_rPickupAction);
    // A disguise without a display name still gets the blank after the pick-up text.
    const char* label = action->m_strName.GetText();
    const char* text = action->m_strText.GetText();
    EXPECT_TRUE((label && std::string(label) == "PickupClothes ") || (text && std::string(text) == "PickupClothes "))
        << (label ? label : "") << "|" << (text ? text : "");
    bundle->RetireFromLevel();
    EXPECT_EQ(Actions(bundle, &action), 0);
}

TEST_F(ClothBundles, ABundleInACarRidesItAndGoesHomeWhenRetired)
{
    ZGROUP* car = Group(m_pRoot, "Car");
    const float size[3] = {100.0f, 100.0f, 100.0f};
    car->m_pBaseGeom->SetSize(size);
    auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
    ASSERT_NE(house, nullptr);
    ZTK3ClothBundle* bundle = Bundle("Bundle", 0.0f);
    ZTK3ClothBundle* outside = Bundle("Outside", 0.0f);
    bundle->m_rTkAs = m_pDisguise->GetRef();
    outside->m_rTkAs = m_pDisguise->GetRef();
    float identity[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    const float inCar[3] = {20.0f, 10.0f, -30.0f}, onFloor[3] = {0.0f, 0.0f, 500.0f};
    bundle->PlaceOnLevel(identity, inCar);
    outside->PlaceOnLevel(identity, onFloor);
    EXPECT_EQ(bundle->m_rElevator, car->GetRef());
    EXPECT_EQ(bundle->ParentGroup(), car);
    EXPECT_EQ(outside->m_rElevator, 0u);
    EXPECT_EQ(outside->ParentGroup(), m_pPool);
    EXPECT_NE(bundle->m_rPickupAction, 0u);
    EXPECT_FALSE(bundle->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_FLOAT_EQ(Height(bundle), 10.0f);
    // The car goes up: the bundle with it.
    Move(car, 0.0f, 250.0f, 0.0f);
    EXPECT_FLOAT_EQ(Height(bundle), 260.0f);
    EXPECT_FLOAT_EQ(Height(outside), 0.0f);
    // Picked up: back to its pool, hidden, without action or disguise.
    bundle->RetireFromLevel();
    EXPECT_EQ(bundle->ParentGroup(), m_pPool);
    EXPECT_EQ(bundle->m_rTkAs, 0u);
    EXPECT_EQ(bundle->m_rPickupAction, 0u);
    EXPECT_TRUE(bundle->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_TRUE(bundle->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_FLOAT_EQ(Height(bundle), 260.0f);
}

}  // namespace

namespace {

TEST_F(ClothBundles, ACarsBoundDecidesWhetherABundleRidesIt)
{
    ZGROUP* car = Group(m_pRoot, "Car");
    auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
    ASSERT_NE(house, nullptr);
    // The bound: a box 60 wide, 100 high (and 50 more above and below) and 60 deep around its
    // centre at 100 up, 200 along x from the car's root.
    ZGEOM* bound = Object(car, "Bound");
    const float cen[3] = {0.0f, 100.0f, 0.0f}, size[3] = {30.0f, 50.0f, 30.0f};
    bound->m_pBaseGeom->SetCen(cen);
    bound->m_pBaseGeom->SetSize(size);
    Move(bound, 200.0f, 0.0f, 0.0f);
    house->m_pBound = bound;
    ZTK3ClothBundle* bundle = Bundle("Bundle", 0.0f);
    struct Case {
        float x, y;
        bool rides;
    };
    for (const Case& c : {Case{200.0f, 0.0f, true}, Case{225.0f, 199.0f, true}, Case{200.0f, 201.0f, false},
                          Case{235.0f, 100.0f, false}, Case{0.0f, 10.0f, false}}) {
        Move(bundle, c.x, c.y, 0.0f);
        EXPECT_EQ(bundle->IsClothInElevator() != 0, c.rides) << c.x << " " << c.y;
    }
}

}  // namespace
