// The player's ground movement: characters ahead slow it (to 40 % at the closest, not at all
// behind, only the first fifteen near ones counted), a special animation of 26 frames ends after
// one second whatever the frame rate, a wall that lets less than a fifth of the move through
// stops the player and shows the ambient animation, a low ceiling keeps a sneaking player
// sneaking, run starts stay off while their switch says so, and the sound-event queue.
#include "game/player/movement/tk3movementprimary.h"
#include "game/player/movement/tk3controlschemes.h"
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/boid.h"
#include "engine/animphys/animmanager.h"
#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/cameras/tk3camera.h"
#include "host/hostalloc.h"
#include "host/input/inputdevice.h"
#include "host/input/tests/inputtestdevices.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using kvntest::TeskerTest;
using PM = ZTK3MovementPrimaryMove;

// Collision that lets only a share of each move through, as a wall at a slant does.
class SWallMove : public ZTK3MovementPrimaryMove {
public:
    using ZTK3MovementPrimaryMove::ZTK3MovementPrimaryMove;
    bool CheckMovingSphereCollision(ZSphereImpact*, const float*, const float* pos, float*, float* newPos,
                                    float*) override
    {
        for (int i : {0, 2})
            newPos[i] = pos[i] + (newPos[i] - pos[i]) * m_fThrough;
        return m_fThrough < 1.0f;
    }
    float m_fThrough = 1.0f;
};

// A game controller that notes the effects it is asked to play.
class SFeelingPad : public ZInputDevice {
public:
    SFeelingPad() { m_lType = SysInput::eGameController; }
    bool Connected() override { return true; }
    bool StartHaptic(unsigned effect, float delay, float scale, bool background) override
    {
        m_Effects.push_back({effect, delay, scale, background});
        return true;
    }
    struct SEffect {
        unsigned effect;
        float delay, scale;
        bool background;
    };
    std::vector<SEffect> m_Effects;
};

// A ceiling this high over the ground: a box whose top reaches above it meets the scene.
class SCeiling : public ZChangeDimensionHelper {
public:
    bool Collides(ZCollisionBox*, const float* pos, const float* size) override { return pos[1] + size[1] > m_fTop; }
    float m_fTop = 90.0f;
};

}  // namespace

namespace tk3movementprimarytest {

// A player who finds walls where the test puts them.
class SWalledHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D1;  // a class number no other test uses
    bool CheckGeometryOnSide(bool left, bool diagonal) override
    {
        return !diagonal && (left ? m_bWallLeft : m_bWallRight);
    }
    bool CheckGeometryInFront(bool behind) override { return !behind && m_bWallAhead; }
    bool m_bWallLeft = false, m_bWallRight = false, m_bWallAhead = false;
};

}  // namespace tk3movementprimarytest

KVN_GEOM_CLASS_DEFINE(tk3movementprimarytest::SWalledHero, tk3movementprimarytest::SWalledHero::kClass, "ZTesker3")

namespace {

const bool s_bWalledHero = ZRegisterGeomClass<tk3movementprimarytest::SWalledHero>();

class TK3MovementPrimary : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        g_lTeskerDisableRunStart = 1;
    }
    void TearDown() override
    {
        if (m_pGameBoids)
            m_Game.m_pBoidSystem = m_pGameBoids;
        m_Boids.clear();
        g_lTeskerDisableRunStart = 1;
        TeskerTest::TearDown();
    }
    PM* Primary(ZTesker3* hero) { return dynamic_cast<PM*>(hero->GetMovement(ZTesker3::kMovePrimary)); }
    // Movers at these places on the boid system the game data lists.
    void Movers(const std::vector<std::array<float, 2>>& at)
    {
        m_Boids.clear();
        m_System = std::make_unique<ZBoidSystem>();
        for (const auto& p : at) {
            const float pos[3] = {p[0], 0.0f, p[1]};
            m_Boids.push_back(std::make_unique<ZBoid>(int(m_Boids.size()), pos, pos));
            m_System->AddBoid(m_Boids.back().get());
        }
        if (!m_pGameBoids)
            m_pGameBoids = m_Game.m_pBoidSystem;
        m_Game.m_pBoidSystem = m_System.get();
    }
    ~TK3MovementPrimary() override
    {
        if (m_System)
            for (auto& boid : m_Boids)
                m_System->RemoveBoid(boid.get());
    }

    ZBoidSystem* m_pGameBoids = nullptr;
    std::unique_ptr<ZBoidSystem> m_System;
    std::vector<std::unique_ptr<ZBoid>> m_Boids;
};

TEST_F(TK3MovementPrimary, IsTheGroundMovementAtIdThree)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_NE(Primary(hero), nullptr);
    EXPECT_EQ(hero->PrimaryMove(), Primary(hero));
}

TEST_F(TK3MovementPrimary, CharactersAheadSlowTheMoveAndThoseBehindDoNot)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    const struct {
        const char* what;
        std::vector<std::array<float, 2>> movers;
        float share;
    } cases[] = {
        {"none", {}, 1.0f},
        // (Distances from where the move ends, at z = 4.)
        {"10 ahead: the floor of the slow-down", {{0.0f, 14.0f}}, 0.4f},
        {"45 ahead", {{0.0f, 49.0f}}, 0.9f},
        {"60 ahead: beyond the reach", {{0.0f, 64.0f}}, 1.0f},
        {"10 behind", {{0.0f, -6.0f}}, 1.0f},
        {"a sixteenth near one is not looked at", std::vector<std::array<float, 2>>(15, {-90.0f, 0.0f}), 1.0f},
    };
    for (const auto& c : cases) {
        std::vector<std::array<float, 2>> movers = c.movers;
        if (movers.size() == 15)
            movers.push_back({0.0f, 14.0f});
        Movers(movers);
        const float pos[3] = {0.0f, 0.0f, 0.0f};
        float newPos[3] = {0.0f, 0.0f, 4.0f};
        move->ActorCollision(pos, newPos);
        EXPECT_NEAR(newPos[2] / 4.0f, c.share, 1e-4f) << c.what;
        EXPECT_NEAR(newPos[0], 0.0f, 1e-4f) << c.what << ": nobody beside, no push";
    }
    // One beside the way pushes the player away from him.
    Movers({{10.0f, 14.0f}});
    const float pos[3] = {0.0f, 0.0f, 0.0f};
    float newPos[3] = {0.0f, 0.0f, 4.0f};
    move->ActorCollision(pos, newPos);
    EXPECT_LT(newPos[0], 0.0f);
}

TEST_F(TK3MovementPrimary, AMoverCloseAheadIsFeltInTheController)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    inputtest::TestSysInput* input = HostNew<inputtest::TestSysInput>();
    SFeelingPad* pad = HostNew<SFeelingPad>();
    input->AddDevice(pad);
    ZSysInput* before = SysInput::instance;
    SysInput::instance = input;
    const struct {
        const char* what;
        float z;
        size_t effects;
    } cases[] = {{"10 ahead", 14.0f, 1}, {"45 ahead", 49.0f, 0}, {"10 behind", -6.0f, 0}};
    for (const auto& c : cases) {
        pad->m_Effects.clear();
        Movers({{0.0f, c.z}});
        const float pos[3] = {0.0f, 0.0f, 0.0f};
        float newPos[3] = {0.0f, 0.0f, 4.0f};
        move->ActorCollision(pos, newPos);
        ASSERT_EQ(pad->m_Effects.size(), c.effects) << c.what;
        if (c.effects) {
            EXPECT_EQ(pad->m_Effects[0].effect, 9u);
            EXPECT_EQ(pad->m_Effects[0].delay, 0.0f);
            EXPECT_EQ(pad->m_Effects[0].scale, 1.0f);
            EXPECT_FALSE(pad->m_Effects[0].background);
        }
    }
    SysInput::instance = before;
    HostDelete(input);
}

TEST_F(TK3MovementPrimary, AnAwakeRiderOfThePlayersElevatorSlowsTheMoveOnce)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    // The rider stands 10 ahead in the car (its group), with no boid in the list.
    ZTK3Actor* rider = Make<ZTK3Actor>(3, "rider");
    ASSERT_NE(rider, nullptr);
    Place(rider, 0.0f, 0.0f, 14.0f);
    ZGEOM* car = rider->m_pBaseGeom->m_pParent->m_pGeom;
    ASSERT_TRUE(car->IsA<ZGROUP>());
    Movers({});
    const auto share = [&] {
        const float pos[3] = {0.0f, 0.0f, 0.0f};
        float newPos[3] = {0.0f, 0.0f, 4.0f};
        move->ActorCollision(pos, newPos);
        return newPos[2] / 4.0f;
    };
    const unsigned long kept = hero->m_rElevator;
    EXPECT_NEAR(share(), 1.0f, 1e-4f) << "outside the elevator riders are not looked at";
    hero->m_rElevator = car->GetRef();
    EXPECT_NEAR(share(), 0.4f, 1e-4f) << "awake";
    rider->m_ActorState = ZActor::ACTORSTATE_UNCONSCIOUS;
    EXPECT_NEAR(share(), 1.0f, 1e-4f) << "unconscious";
    rider->m_ActorState = ZActor::ACTORSTATE_AWAKE;
    // Beside the way, listed as a mover too, it pushes as one.
    Place(rider, 10.0f, 0.0f, 14.0f);
    Movers({{10.0f, 14.0f}});
    m_Boids[0]->m_pOwner = rider;
    const float pos[3] = {0.0f, 0.0f, 0.0f};
    float once[3] = {0.0f, 0.0f, 4.0f};
    hero->m_rElevator = 0;
    move->ActorCollision(pos, once);
    hero->m_rElevator = car->GetRef();
    float riding[3] = {0.0f, 0.0f, 4.0f};
    move->ActorCollision(pos, riding);
    EXPECT_LT(once[0], 0.0f);
    EXPECT_NEAR(riding[0], once[0], 1e-5f);
    hero->m_rElevator = kept;
}

// A rider hangs under the car in his own group: the car's child groups are looked into too.
TEST_F(TK3MovementPrimary, ARiderInHisOwnGroupUnderTheCarSlowsTheMove)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    ZGROUP* car = Group(m_pRoot, "car");
    ZGROUP* own = Group(car, "rider_group");
    ZGEOM* geom = own->CreateGeom("rider", ZTK3Actor::kClass, false);
    ASSERT_TRUE(geom && geom->IsA<ZTK3Actor>());
    auto* rider = static_cast<ZTK3Actor*>(geom);
    rider->m_pBaseGeom->SetPrim(3);
    rider->ClassInit();
    rider->m_nInitStage = 5;
    rider->m_ActorState = ZActor::ACTORSTATE_AWAKE;
    Place(rider, 0.0f, 0.0f, 14.0f);
    Movers({});
    const unsigned long kept = hero->m_rElevator;
    hero->m_rElevator = car->GetRef();
    const float pos[3] = {0.0f, 0.0f, 0.0f};
    float newPos[3] = {0.0f, 0.0f, 4.0f};
    move->ActorCollision(pos, newPos);
    EXPECT_NEAR(newPos[2] / 4.0f, 0.4f, 1e-4f) << "10 ahead: the floor of the slow-down";
    hero->m_rElevator = kept;
}

TEST_F(TK3MovementPrimary, ASpecialAnimationOfTwentySixFramesEndsAfterOneSecondAtEveryFrameRate)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    Animation::Header header;
    std::memset(&header, 0, sizeof header);
    header.m_sFrames = 26;
    move->m_aSpecialDefs[PM::kCrouchToStand].m_pHeader = &header;
    for (int fps : {25, 50, 60}) {
        m_pSys->m_fDeltaFrameTime = 1.0f / float(fps);
        move->EnterSpecial(PM::kCrouchToStand, 0.0f);
        int frames = 0;
        float last = 0.0f;
        for (; frames < 2 * fps && move->m_eSpecialMove == PM::kCrouchToStand; ++frames) {
            Animation::Header* out = nullptr;
            int variant = 0;
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
            float nm[9], np[3] = {};
            std::memcpy(nm, m, sizeof nm);
            last = move->GetActiveAnim(&out, m, p, nm, np, variant);
            EXPECT_EQ(out, &header);
        }
        EXPECT_NEAR(frames, fps, 1) << fps << " fps";
        EXPECT_FLOAT_EQ(last, PM::kHeldEnd) << fps << " fps";
        EXPECT_EQ(move->m_bSpecialMoveEnded, 1);
    }
}

TEST_F(TK3MovementPrimary, AWallThatLetsLessThanAFifthThroughStopsThePlayerWithTheAmbient)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* wall = new SWallMove(hero);
    delete hero->GetMovement(ZTesker3::kMovePrimary);
    ASSERT_TRUE(hero->RegisterMovement(wall));
    hero->SetActiveMovement(ZTesker3::kMovePrimary);
    const struct {
        float through;
        bool blocked;
    } cases[] = {{0.15f, true}, {0.34f, false}, {1.0f, false}};
    for (const auto& c : cases) {
        wall->m_fThrough = c.through;
        hero->m_lStatus = ZPlayer::kStatusWalking;
        // Walking along the move vector at 6 a tick.
        hero->m_vMoveVector[0] = 0.0f;
        hero->m_vMoveVector[1] = 0.0f;
        hero->m_vMoveVector[2] = 1.0f;
        wall->m_aDefs[ZMovementBaseMove::kWalkForward].m_fSpeed = 6.0f;
        wall->m_aDefs[ZMovementBaseMove::kRunForward].m_fSpeed = 6.0f;
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {0.0f, 100.0f, 0.0f};
        float nm[9], np[3], speed[3] = {};
        wall->OverrideFrameTime(1.0f / 30.0f, 1.0f / 30.0f);
        wall->Move(m, p, nm, np, speed);
        wall->OverrideFrameTime(0.0f, 0.0f);
        EXPECT_EQ(wall->m_bAmbient != 0, c.blocked) << c.through;
        if (c.blocked) {
            EXPECT_FLOAT_EQ(np[0], p[0]);
            EXPECT_FLOAT_EQ(np[2], p[2]) << "the position is kept";
        } else {
            EXPECT_NEAR(np[2], 12.0f * c.through, 1e-3f) << c.through;
        }
    }
}

TEST_F(TK3MovementPrimary, StandingUpUnderALowCeilingKeepsTheSneakForced)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SCeiling ceiling;
    // Sneaking: the box takes 82.
    hero->m_lStatus = ZPlayer::kStatusSneaking;
    float pos[3] = {0.0f, 0.0f, 0.0f}, size[3] = {40.0f, 100.0f, 40.0f}, outPos[3], outSize[3];
    ASSERT_TRUE(ceiling.ChangeDimensions(hero, nullptr, outPos, outSize, pos, size));
    EXPECT_FLOAT_EQ(outSize[1], 82.0f);
    EXPECT_EQ(ceiling.m_eStance, ZChangeDimensionHelper::kSneaking);
    // Standing up again needs 100 under a ceiling at 90: the sneak stays, forced.
    hero->m_lStatus = 0;
    hero->m_iStatus = 0;
    EXPECT_FALSE(ceiling.ChangeDimensions(hero, nullptr, outPos, outSize, pos, outSize));
    EXPECT_TRUE(ceiling.m_bBlocked);
    EXPECT_NE(hero->m_iStatus & ZTesker3::kStatusSneakForced, 0u);
    EXPECT_NE(hero->m_lStatus & ZPlayer::kStatusSneaking, 0u);
    EXPECT_EQ(ceiling.m_iForceRequest, 2);
    // With room the player stands.
    ceiling.m_fTop = 200.0f;
    hero->m_lStatus = 0;
    hero->m_iStatus = 0;
    const float low[3] = {40.0f, 82.0f, 40.0f};
    EXPECT_TRUE(ceiling.ChangeDimensions(hero, nullptr, outPos, outSize, pos, low));
    EXPECT_FLOAT_EQ(outSize[1], 100.0f);
    EXPECT_FLOAT_EQ(outPos[1], 18.0f);
    EXPECT_EQ(ceiling.m_iForceRequest, 0);
}

TEST_F(TK3MovementPrimary, RunStartsStayOffWhileTheirSwitchIsOne)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    for (int32_t disable : {1, 0}) {
        g_lTeskerDisableRunStart = disable;
        move->Initialize();
        m_pSys->SetTime(10240);
        hero->m_lStatus = 0;
        move->WantControl(nullptr, nullptr, nullptr);
        m_pSys->SetTime(10240 + 34);
        hero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusRunning;
        hero->m_fMovementSpeedPrc = 1.0f;
        move->WantControl(nullptr, nullptr, nullptr);
        EXPECT_EQ(move->m_eSpecialMove, disable ? PM::kNone : PM::kRunStartForward) << disable;
    }
}

// With run starts on: a turn-around start only in the first 50 ticks after standing still (mirrored
// for the negative bit), the sharp turns' starts and the straight one until 102 ticks, and only
// the straight start asks for the run bit.
TEST_F(TK3MovementPrimary, RunStartsFollowTheTurnBitsAndOnlyTheStraightOneNeedsTheRun)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    g_lTeskerDisableRunStart = 0;
    constexpr uint32_t walk = ZPlayer::kStatusWalking, run = ZPlayer::kStatusWalking | ZPlayer::kStatusRunning;
    const struct {
        uint32_t tesker, status;
        int32_t ticks;
        int state;
        uint8_t mirror;
    } cases[] = {
        {TK3MoveStatus::kTurnAroundPositive, walk, 34, PM::kRunStartBackward, 0},
        {TK3MoveStatus::kTurnAroundNegative, walk, 34, PM::kRunStartBackward, 1},
        {TK3MoveStatus::kTurnAroundPositive, walk, 68, PM::kNone, 0},
        {TK3MoveStatus::kTurnAroundPositive, run, 68, PM::kRunStartForward, 0},
        {TK3MoveStatus::kSharpTurnPositive, walk, 68, PM::kRunStartLeft, 0},
        {TK3MoveStatus::kSharpTurnNegative, walk, 68, PM::kRunStartRight, 0},
        {0, walk, 34, PM::kNone, 0},
        {0, run, 34, PM::kRunStartForward, 0},
        {0, run, 110, PM::kNone, 0},
    };
    for (const auto& c : cases) {
        move->Initialize();
        move->m_bMirror = 0;
        m_pSys->SetTime(10240);
        hero->m_lStatus = 0;
        hero->m_iStatus = 0;
        move->WantControl(nullptr, nullptr, nullptr);
        m_pSys->SetTime(10240 + c.ticks);
        hero->m_bIsInMotion = true;
        hero->m_lStatus = c.status;
        hero->m_iStatus = c.tesker;
        hero->m_fMovementSpeedPrc = 1.0f;
        move->WantControl(nullptr, nullptr, nullptr);
        EXPECT_EQ(move->m_eSpecialMove, c.state) << std::hex << c.tesker << " " << c.status << std::dec << " "
                                                 << c.ticks;
        EXPECT_EQ(move->m_bMirror, c.mirror) << std::hex << c.tesker;
        hero->m_bIsInMotion = false;
    }
    // The turn factor of the movement control scales the turn the movement makes.
    hero->m_fTurnSpeed = 90.0f;
    hero->m_vTurnScale[0] = 0.5f;
    EXPECT_FLOAT_EQ(hero->GetTurnSpeed(), 45.0f);
    hero->m_lStatus = ZPlayer::kStatusTurnPositive;
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
    float speed[3], rotation[3];
    move->CalcNewSpeed(m, p, speed, rotation);
    EXPECT_NEAR(rotation[1], 45.0f * 0.01745329f, 1e-5f);
    hero->m_vTurnScale[0] = 1.0f;
}

// Standing still, the crouch bit coming on plays state 1 and going off state 2, each taking
// over the other at the rest of its fraction; not while moving, not with a dimension block or
// an enemy close and watching; state 1 ends once the player moves, state 2 also on a block.
TEST_F(TK3MovementPrimary, StanceChangesPlayTheirTransitionsOnlyStandingStill)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    auto frame = [&](uint32_t status, bool crouchNow, bool crouchBefore) {
        hero->m_lStatus = status;
        hero->m_iStatus = crouchNow ? ZTesker3::kStatusCrouchSneak : 0;
        hero->m_aStatusHistory[14] = crouchBefore ? ZTesker3::kStatusCrouchSneak : 0;
        move->WantControl(nullptr, nullptr, nullptr);
        return move->m_eSpecialMove;
    };
    const uint32_t walking = ZPlayer::kStatusWalking;
    move->Initialize();
    EXPECT_EQ(frame(0, true, false), PM::kCrouchToStand);
    EXPECT_FLOAT_EQ(move->m_fAnimPrc, 0.0f);
    move->m_fAnimPrc = 0.3f;
    EXPECT_EQ(frame(0, false, true), PM::kStandToCrouch) << "taken over at the rest";
    EXPECT_FLOAT_EQ(move->m_fAnimPrc, 0.7f);
    move->m_fAnimPrc = 0.4f;
    EXPECT_EQ(frame(0, true, false), PM::kCrouchToStand);
    EXPECT_FLOAT_EQ(move->m_fAnimPrc, 0.6f);
    EXPECT_EQ(frame(walking, true, true), PM::kNone) << "state 1 ends when the player moves";
    EXPECT_EQ(frame(walking, false, true), PM::kNone) << "moving: no transition";
    EXPECT_EQ(frame(0, false, true), PM::kStandToCrouch);
    move->m_Dimensions.m_bBlocked = 1;
    EXPECT_EQ(frame(0, false, false), PM::kNone) << "state 2 ends on a dimension block";
    EXPECT_EQ(frame(0, true, false), PM::kNone) << "no transition while blocked";
    move->m_Dimensions.m_bBlocked = 0;
    // An enemy close and watching hard: the stance changes at once.
    auto* guard = Actor<ZTK3Actor>("guard");
    ASSERT_NE(guard, nullptr);
    hero->m_rNearestEnemy = guard->GetRef();
    hero->m_fNearestEnemyValue = 136.0f;
    EXPECT_EQ(frame(0, true, false), PM::kNone);
    hero->m_fNearestEnemyValue = 135.0f;
    EXPECT_EQ(frame(0, true, false), PM::kCrouchToStand) << "135 is not above";
    hero->m_rNearestEnemy = 0;
}

// Running into a turn the bank follows the turn at 0.8 a second; the body leans across its way
// by bank x -25 x 7 and the head looks 500 ahead, turned by bank x 500, its weight eased in at
// ten a second up to 0.7; walking the bank fades and the head lets go.
TEST_F(TK3MovementPrimary, ARunTurnLeansTheBodyAndTurnsTheHeadAlong)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    move->m_aDefs[ZMovementBaseMove::kWalkForward].m_fSpeed = 100.0f;
    move->m_aDefs[ZMovementBaseMove::kRunForward].m_fSpeed = 300.0f;
    move->m_fBank = 0.0f;
    hero->m_fTurnSpeed = 90.0f;
    hero->m_fMovementSpeedPrc = 1.0f;
    hero->m_vMoveVector[0] = 0.0f;
    hero->m_vMoveVector[1] = 0.0f;
    hero->m_vMoveVector[2] = -1.0f;
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
    float speed[3], rotation[3];
    Animation::Model& model = hero->m_AnimModel;
    const float rot = 90.0f * 0.01745329f, target = 300.0f / 500.0f * rot, pull = 0.8f / 30.0f;
    float bank = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        hero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusRunning | ZPlayer::kStatusTurnPositive;
        move->CalcNewSpeed(m, p, speed, rotation);
        bank += (target - bank) * pull;
        EXPECT_NEAR(move->m_fBank, bank, 1e-5f) << i;
        EXPECT_NEAR(model.m_vTurn[0], bank * -25.0f * 7.0f, 1e-3f) << "across the way along -z";
        EXPECT_NEAR(model.m_vTurn[2], 0.0f, 1e-5f);
        EXPECT_NEAR(model.m_fLookWeight, std::min(1.0f, i / 3.0f) * 0.7f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(model.m_fLookSpeed, 4.0f);
        EXPECT_NEAR(model.m_vLookAt[2], -500.0f, 1e-3f) << "500 ahead";
        EXPECT_NEAR(model.m_vLookAt[0], bank * 500.0f, 1e-3f);
    }
    // Walking through the turn: the bank falls back towards 0; once within 0.01 the head lets go.
    for (int i = 0; i < 400 && std::fabs(move->m_fBank) > 0.01f; ++i) {
        hero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusTurnPositive;
        move->CalcNewSpeed(m, p, speed, rotation);
    }
    hero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusTurnPositive;
    move->CalcNewSpeed(m, p, speed, rotation);
    EXPECT_LE(std::fabs(move->m_fBank), 0.01f);
    EXPECT_FLOAT_EQ(model.m_fLookWeight, 0.0f);
    // Crouch-sneaking the bank stands where it is.
    move->m_fBank = 0.5f;
    hero->m_iStatus = ZTesker3::kStatusCrouchSneak;
    hero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusRunning | ZPlayer::kStatusTurnPositive;
    move->CalcNewSpeed(m, p, speed, rotation);
    EXPECT_FLOAT_EQ(move->m_fBank, 0.5f);
    hero->m_iStatus = 0;
}

// Standing: aiming and firing a projectile weapon starts the shooting pose, which loops while
// the aim lasts and 204 ticks beyond, mirrored for a two-handed weapon; after it the stand of
// the stance; in first person always the plain stand.
TEST_F(TK3MovementPrimary, TheShootingPoseOutlastsTheAimAndTheStandFollowsTheStance)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    Animation::Header pose, still, sneak, crouch;
    for (Animation::Header* h : {&pose, &still, &sneak, &crouch}) {
        std::memset(h, 0, sizeof *h);
        h->m_sFrames = 26;
    }
    move->m_aOwnDefs[PM::kShootPoseGun].m_pHeader = &pose;
    move->m_aOwnDefs[PM::kAmbientNormal].m_pHeader = &still;
    move->m_aOwnDefs[PM::kAmbientSneak].m_pHeader = &sneak;
    move->m_aOwnDefs[PM::kAmbientCrouch].m_pHeader = &crouch;
    auto* rifleTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("rifle", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* rifle = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("rifle", ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(rifleTemplate && rifle);
    rifle->SetItemTemplate(rifleTemplate->GetRef());
    rifleTemplate->SetCanFireProjectiles(true);
    rifleTemplate->m_eItemHands = IH_TWOHANDED;
    hero->AttachRHandItem(rifle->GetRef());
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
    auto stand = [&](int& variant) {
        hero->m_lStatus = 0x100;
        Animation::Header* out = nullptr;
        move->GetActiveAnim(&out, m, p, m, p, variant);
        return out;
    };
    int variant = 0;
    m_pSys->SetTime(10240);
    EXPECT_EQ(stand(variant), &still) << "no aim: the stand";
    hero->m_AimTarget.Enable(true);
    EXPECT_EQ(stand(variant), &still) << "aiming without firing";
    hero->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    EXPECT_EQ(stand(variant), &pose);
    EXPECT_EQ(variant, 0x8000) << "two-handed";
    hero->m_lFlags &= ~ZTK3WeaponsControl::kFireHeld;
    int last = 0;
    for (int t = 34; t < 2000; t += 34) {
        last = t;
        m_pSys->SetTime(10240 + t);
        EXPECT_EQ(stand(variant), &pose) << "it loops while aiming";
        EXPECT_LT(move->m_fAnimPrc, 1.0f);
    }
    hero->m_AimTarget.Enable(false);
    m_pSys->SetTime(10240 + last + 200);
    EXPECT_EQ(stand(variant), &pose) << "within 204 ticks after the aim";
    m_pSys->SetTime(10240 + last + 240);
    EXPECT_EQ(stand(variant), &still) << "then the stand";
    EXPECT_EQ(variant, 0);
    // The stances.
    hero->m_iStatus = ZTesker3::kStatusCrouchSneak;
    EXPECT_EQ(stand(variant), &crouch);
    hero->m_lStatus = 0x100 | ZPlayer::kStatusSneaking;
    Animation::Header* out = nullptr;
    move->GetActiveAnim(&out, m, p, m, p, variant);
    EXPECT_EQ(out, &sneak);
    hero->m_iStatus = 0;
    // In first person the plain stand, and no shooting pose.
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    camera.PushCameraMode(ZTesker3::kCameraModeFirstPerson);
    hero->m_lStatus = 0x100 | ZPlayer::kStatusSneaking;
    move->GetActiveAnim(&out, m, p, m, p, variant);
    EXPECT_EQ(out, &still);
    hero->m_AimTarget.Enable(true);
    hero->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    EXPECT_EQ(stand(variant), &still);
    hero->m_lFlags &= ~ZTK3WeaponsControl::kFireHeld;
    hero->m_AimTarget.Enable(false);
    hero->m_pCameraController = nullptr;
    hero->AttachRHandItem(0);
}

// A run of more than a second that stops plays the run stop, its fraction from 0 and the speed
// value zeroed, unless a wall stands ahead or beside, the run was shorter, the player crouches,
// the stop is switched off, an enemy is near, the last frame was no forward move, the stop has
// no animation or the box is blocked. In the stop the animation moves the player, the speed is
// cleared; moving again ends it.
TEST_F(TK3MovementPrimary, ARunLongerThanASecondEndsInItsStopUnlessSomethingStandsInTheWay)
{
    using tk3movementprimarytest::SWalledHero;
    SWalledHero* hero = Hero<SWalledHero>();
    ASSERT_NE(hero, nullptr);
    PM* move = Primary(hero);
    ASSERT_NE(move, nullptr);
    Animation::Header stop;
    std::memset(&stop, 0, sizeof stop);
    stop.m_sFrames = 26;
    auto* guard = Actor<ZTK3Actor>("guard");
    ASSERT_NE(guard, nullptr);
    const struct {
        const char* what;
        int32_t ran;
        void (*set)(SWalledHero*, PM*);
        bool stops;
    } cases[] = {
        {"open space", 1100, [](SWalledHero*, PM*) {}, true},
        {"a wall ahead", 1100, [](SWalledHero* h, PM*) { h->m_bWallAhead = true; }, false},
        {"a wall on the left", 1100, [](SWalledHero* h, PM*) { h->m_bWallLeft = true; }, false},
        {"a wall on the right", 1100, [](SWalledHero* h, PM*) { h->m_bWallRight = true; }, false},
        {"a second only", 1024, [](SWalledHero*, PM*) {}, false},
        {"crouching", 1100, [](SWalledHero* h, PM*) { h->m_iStatus = ZTesker3::kStatusCrouchSneak; }, false},
        {"the stop switched off", 1100, [](SWalledHero*, PM*) { g_lTeskerRunStop = 0; }, false},
        {"no forward move last frame", 1100, [](SWalledHero* h, PM*) { h->m_aMovementFlagsHistory[14] = 0x8; },
         false},
        {"no stop animation", 1100, [](SWalledHero*, PM* m) { m->m_aSpecialDefs[PM::kRunStop].m_pHeader = nullptr; },
         false},
        {"the box blocked", 1100, [](SWalledHero*, PM* m) { m->m_Dimensions.m_bBlocked = 1; }, false},
    };
    for (const auto& c : cases) {
        move->Initialize();
        move->m_aSpecialDefs[PM::kRunStop].m_pHeader = &stop;
        move->m_Dimensions.m_bBlocked = 0;
        hero->m_bWallAhead = hero->m_bWallLeft = hero->m_bWallRight = false;
        hero->m_iStatus = 0;
        hero->m_rNearestEnemy = 0;
        g_lTeskerRunStop = 1;
        // Standing still, then running for the given time.
        m_pSys->SetTime(10240);
        hero->m_lStatus = 0x100;
        move->WantControl(nullptr, nullptr, nullptr);
        m_pSys->SetTime(10240 + c.ran);
        hero->m_lStatus = 0x100 | 0x80;
        hero->m_aMovementFlagsHistory[14] = ZPlayer::kStatusWalking | ZPlayer::kStatusRunning;
        move->m_fSpeedValue = 3.0f;
        c.set(hero, move);
        move->WantControl(nullptr, nullptr, nullptr);
        EXPECT_EQ(move->m_eSpecialMove == PM::kRunStop, c.stops) << c.what;
        if (c.stops) {
            EXPECT_FLOAT_EQ(move->m_fAnimPrc, 0.0f);
            EXPECT_FLOAT_EQ(move->m_fSpeedValue, 0.0f) << c.what;
        }
    }
    // An enemy near keeps the run going.
    move->Initialize();
    move->m_aSpecialDefs[PM::kRunStop].m_pHeader = &stop;
    hero->m_iStatus = 0;
    m_pSys->SetTime(20480);
    hero->m_lStatus = 0x100;
    move->WantControl(nullptr, nullptr, nullptr);
    m_pSys->SetTime(20480 + 1100);
    hero->m_lStatus = 0x180;
    hero->m_rNearestEnemy = guard->GetRef();
    move->WantControl(nullptr, nullptr, nullptr);
    EXPECT_EQ(move->m_eSpecialMove, PM::kNone) << "an enemy near";
    hero->m_rNearestEnemy = 0;
    // In the stop: the speed is cleared, the player's own step is the animation's.
    move->EnterSpecial(PM::kRunStop, 0.0f);
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {0.0f, 100.0f, 0.0f};
    float nm[9], np[3], speed[3] = {5.0f, 0.0f, 5.0f};
    std::memcpy(nm, m, sizeof nm);
    std::memcpy(np, p, sizeof np);
    hero->m_lStatus = 0x100;
    move->OverrideFrameTime(1.0f / 30.0f, 1.0f / 30.0f);
    move->Move(m, p, nm, np, speed);
    move->OverrideFrameTime(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(speed[0], 0.0f);
    EXPECT_FLOAT_EQ(speed[2], 0.0f);
    EXPECT_EQ(move->m_eSpecialMove, PM::kRunStop);
    hero->m_lStatus = ZPlayer::kStatusWalking;
    move->WantControl(nullptr, nullptr, nullptr);
    EXPECT_EQ(move->m_eSpecialMove, PM::kNone) << "moving again ends the stop";
    g_lTeskerRunStop = 1;
}

TEST_F(TK3MovementPrimary, TheSoundQueueFiresTheEarliestFirstAndDropsASixth)
{
    ZTK3AnimationSoundEventTrigger queue;
    for (float t : {3.0f, 1.0f, 2.0f, 5.0f, 4.0f})
        EXPECT_TRUE(queue.AddSoundEvent(t, nullptr, uint32_t(t), 0));
    EXPECT_FALSE(queue.AddSoundEvent(0.5f, nullptr, 9, 0)) << "a sixth is dropped";
    std::vector<uint32_t> fired;
    for (float now = 0.0f; now < 6.0f; now += 0.5f) {
        const int before = queue.m_iCount;
        queue.Update(now);
        if (queue.m_iCount < before)
            fired.push_back(queue.m_aEvents[queue.m_iCount].m_lSound);
    }
    EXPECT_EQ(fired, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    // Two at the same time: the later one goes in behind the earlier and so fires first.
    ZTK3AnimationSoundEventTrigger same;
    same.AddSoundEvent(5.0f, nullptr, 1, 0);
    same.AddSoundEvent(5.0f, nullptr, 2, 0);
    same.Update(5.0f);
    ASSERT_EQ(same.m_iCount, 1);
    EXPECT_EQ(same.m_aEvents[1].m_lSound, 2u);
    EXPECT_EQ(same.m_aEvents[0].m_lSound, 1u);
}

}  // namespace

// A run start turns the player towards the way its step actually went: at once when the frame is
// long, a tenth of the angle per 1/100 s otherwise, not at all for a step under 0.25 or one
// straight ahead; and a point is clamped to a geom's box in the geom's frame.
TEST_F(TK3MovementPrimary, ARunStartTurnsTowardsItsStepAndPointsClampToABox)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PM* primary = Primary(hero);
    ASSERT_NE(primary, nullptr);
    const struct {
        float dx, dz, dt;
        float facingX, facingZ;  // the facing afterwards (it starts at (0, -1))
    } cases[] = {
        {10.0f, 0.0f, 0.2f, 1.0f, 0.0f},
        {-10.0f, 0.0f, 0.2f, -1.0f, 0.0f},
        {10.0f, 0.0f, 1.0f / 30.0f, 0.5f, -0.8660254f},
        {0.2f, 0.0f, 0.2f, 0.0f, -1.0f},
        {0.0f, -10.0f, 0.2f, 0.0f, -1.0f},
    };
    for (const auto& c : cases) {
        float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        const float from[3] = {0.0f, 0.0f, 0.0f}, to[3] = {c.dx, 0.0f, c.dz};
        primary->OverrideFrameTime(c.dt, c.dt);
        primary->AddCameraAngleRotation(from, to, m);
        primary->OverrideFrameTime(0.0f, 0.0f);
        EXPECT_NEAR(-m[0], c.facingX, 1e-4f) << c.dx << " " << c.dz << " " << c.dt;
        EXPECT_NEAR(-m[2], c.facingZ, 1e-4f) << c.dx << " " << c.dz << " " << c.dt;
        EXPECT_NEAR(m[4], 1.0f, 1e-6f);
        EXPECT_NEAR(m[0] * m[6] + m[2] * m[8], 0.0f, 1e-5f) << "the rows stay square";
    }
    ZGEOM* box = m_pRoot->CreateGeom("Box", ZGROUP::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(box, nullptr);
    const float at[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, where[3] = {500.0f, 0.0f, 0.0f};
    box->SetMatPos(at, where);
    const float cen[3] = {0.0f, 5.0f, 0.0f}, half[3] = {10.0f, 20.0f, 30.0f};
    std::memcpy(box->m_pBaseGeom->m_Cen, cen, sizeof cen);
    std::memcpy(box->m_pBaseGeom->m_Size, half, sizeof half);
    float local[3] = {100.0f, 1.0f, -100.0f};
    NearestPointToGeom(box, local);
    EXPECT_FLOAT_EQ(local[0], 10.0f);
    EXPECT_FLOAT_EQ(local[1], 1.0f) << "inside along y: kept";
    EXPECT_FLOAT_EQ(local[2], -30.0f);
    float world[3] = {400.0f, 100.0f, 0.0f};
    ZTK3MovementBaseMove::GetNearestWorldPosToGeom(box, world);
    EXPECT_NEAR(world[0], 490.0f, 1e-3f);
    EXPECT_NEAR(world[1], 25.0f, 1e-3f);
    EXPECT_NEAR(world[2], 0.0f, 1e-3f);
    EXPECT_EQ(ZTK3MovementBaseMove::GetContactFrame(nullptr), 0);
    EXPECT_EQ(ZTK3MovementBaseMove::GetJumpContactFrame(nullptr), 0);
}
