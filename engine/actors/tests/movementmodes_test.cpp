// Movement modes of the player body: the walk's status bits, the sweep's steps, the walk
// cycle's foot events, the walk's hold after the last request, the animation mode at a zero
// frame time, and an animation choice that keeps its variant for a whole cycle.
#include "engine/actors/movementanimation.h"
#include "engine/actors/movementstand.h"
#include "engine/actors/movementwalk.h"
#include "engine/actors/tests/playertestsupport.h"

#include "engine/animphys/animmanager.h"
#include "engine/scene/classregistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

KVN_GEOM_CLASS_DEFINE(kvntest::STestPlayer, kvntest::STestPlayer::kClass, "ZPlayer")

namespace movementmodestest {

const bool s_bTestPlayerRegistered = ZRegisterGeomClass<kvntest::STestPlayer>();

using kvntest::STestPlayer;
using P = ZPlayer;
using W = ZMovementBaseMove;

class MovementModes : public kvntest::PlayerTest {
protected:
    W* Walk(STestPlayer* player) { return static_cast<W*>(player->GetMovement(ZMovementBase::kBaseMove)); }
};

// Status bits to the walk's choice: movement per tick (length of the chosen speed) and turn.
TEST_F(MovementModes, WalkStatusBitsChooseDirectionSpeedAndTurn)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    W* walk = Walk(player);
    ASSERT_NE(walk, nullptr);
    // Speeds by slot, so each choice shows in the movement's length.
    const std::vector<std::pair<int, float>> speeds = {
        {W::kWalkForward, 2}, {W::kWalkBackwards, 3}, {W::kWalkLeft, 4}, {W::kWalkRight, 5},
        {W::kRunForward, 10}, {W::kRunLeft, 11}, {W::kRunRight, 12}, {W::kRunBackwards, 13},
        {W::kSneakForward, 7}, {W::kDragForward, 8}};
    for (const auto& s : speeds)
        walk->m_aDefs[s.first].m_fSpeed = s.second;
    const float d = 0.08726645f;
    const float r = 11.0f / std::sqrt(2.0f);
    const struct {
        uint32_t status;
        float move[3];
        float turn;
    } cases[] = {
        {0, {0, 0, 0}, 0},
        {P::kStatusWalking, {0, 0, -2}, 0},
        {P::kStatusWalking | P::kStatusBackwards, {0, 0, 3}, 0},
        {P::kStatusLeft, {4, 0, 0}, 0},
        {P::kStatusRight, {-5, 0, 0}, 0},
        {P::kStatusRunning, {0, 0, -10}, 0},
        {P::kStatusRunning | P::kStatusLeft, {r, 0, -r}, 0},
        {P::kStatusRunning | P::kStatusBackwards, {0, 0, 13}, 0},
        {P::kStatusTurnNegative, {0, 0, 0}, -d},
        {P::kStatusTurnPositive | P::kStatusWalking, {0, 0, -2}, d},
        {P::kStatusSideStepPlus | P::kStatusSideStepMove, {6, 0, 0}, 0},
        {P::kStatusSideStepPlus | P::kStatusSideStepMove | P::kStatusSideStepReverse, {-6, 0, 0}, 0},
        {P::kStatusSideStepMinus | P::kStatusSideStepMove, {-6, 0, 0}, 0},
        {P::kStatusSideStepPlus, {0, 0, 0}, 0},
        {P::kStatusSneaking | P::kStatusWalking, {0, 0, -7}, 0},
        {P::kStatusDragging | P::kStatusWalking, {0, 0, -8}, 0},
    };
    float mat[9], pos[3] = {};
    mreset(mat);
    for (const auto& c : cases) {
        player->m_lStatus = c.status;
        float move[3], rotation[3];
        walk->CalcNewSpeed(mat, pos, move, rotation);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(move[i], c.move[i], 1e-4f) << std::hex << c.status << " axis " << i;
        EXPECT_NEAR(rotation[1], c.turn, 1e-6f) << std::hex << c.status;
        EXPECT_EQ(rotation[0], 0.0f);
        EXPECT_EQ(rotation[2], 0.0f);
    }
    // Without any choice the movement would have length 1; with no request there is none.
    player->m_lStatus = 0;
    float move[3], rotation[3];
    walk->CalcNewSpeed(mat, pos, move, rotation);
    EXPECT_EQ(walk->m_pActiveDefs, nullptr);
}

// A move is swept in steps of at most 10 units; a runaway or unnumbered move once (0 and 1 both
// mean one sweep).
TEST_F(MovementModes, SweepStepsByTheLargestComponent)
{
    const struct {
        float delta[3];
        int steps;
    } cases[] = {
        {{35, 0, 0}, 4}, {{10, 0, 0}, 1}, {{0, 0, 0}, 0},  {{0, -10.5f, 0}, 2},
        {{3, 4, -25}, 3}, {{200000, 0, 0}, 1}, {{NAN, 0, 0}, 0},
    };
    const float from[3] = {100, 50, -20};
    for (const auto& c : cases) {
        const float to[3] = {from[0] + c.delta[0], from[1] + c.delta[1], from[2] + c.delta[2]};
        EXPECT_EQ(ZMovementBase::SweepSteps(from, to), c.steps) << c.delta[0] << ", " << c.delta[1];
    }
}

// Through an empty collision box: a 35-unit move arrives in steps and its speed is the summed
// sweep over the frame; a 10-unit move is one sweep that leaves the speed as it was.
TEST_F(MovementModes, SteppedSweepRecomputesTheSpeed)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    ZCollisionBase collision;
    ZCollisionBase* previous = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &collision;
    static char buffer[4096];
    ZCollisionBox* box = collision.LockCollisionBox(buffer, sizeof buffer);
    ASSERT_NE(box, nullptr);
    float mat[9];
    mreset(mat);
    const float centre[3] = {0, 100, 0}, half[3] = {500, 500, 500};
    box->SetBox(mat, centre, half);
    ZMovementBase* stand = player->GetMovement(ZMovementBase::kStand);
    stand->m_pCollisionBox = box;
    stand->OverrideFrameTime(1.0f / 30.0f, 1.0f / 30.0f);
    box->OverrideFrameTime(0, 1.0f / 30.0f);

    const float pos[3] = {0, 100, 0};
    float far[3] = {35, 100, 0}, speed[3] = {9, 9, 9};
    stand->CheckMovingSphereCollision(&player->m_SphereImpact, mat, pos, mat, far, speed);
    EXPECT_NEAR(far[0], 35.0f, 1e-3f);
    EXPECT_NEAR(speed[0], 35.0f / 60.0f * 30.0f, 1e-3f);
    EXPECT_NEAR(speed[1], 0.0f, 1e-4f);

    float near[3] = {10, 100, 0}, kept[3] = {9, 0, 0};
    stand->CheckMovingSphereCollision(&player->m_SphereImpact, mat, pos, mat, near, kept);
    EXPECT_NEAR(near[0], 10.0f, 1e-3f);
    EXPECT_EQ(kept[0], 9.0f);

    // Without collision nothing is swept.
    player->DisableCollision();
    float skipped[3] = {35, 100, 0};
    EXPECT_FALSE(stand->CheckMovingSphereCollision(&player->m_SphereImpact, mat, pos, mat, skipped, speed));
    EXPECT_EQ(skipped[0], 35.0f);
    stand->m_pCollisionBox = nullptr;
    collision.UnlockCollisionBox(box);
    ZCollisionBase::s_pCollisionBase = previous;
}

// Crossing a quarter of the cycle forwards (or three quarters backwards) is the right foot, the
// other crossings the left; a jump of half a cycle or more (a wrap) triggers nothing.
TEST_F(MovementModes, WalkCycleFeetCrossQuarterAndThreeQuarters)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    W* walk = Walk(player);
    const struct {
        float prev, prc;
        const char* feet;
    } cases[] = {
        {0.2f, 0.3f, "R"}, {0.7f, 0.8f, "L"},  {0.8f, 0.7f, "R"},   {0.3f, 0.2f, "L"},
        {0.25f, 0.3f, "R"}, {0.3f, 0.7f, ""},  {0.2f, 0.7f, ""},    {0.2f, 0.8f, ""},
        {0.9f, 1.05f, ""},  {0.1f, 0.2f, ""},  {0.74f, 0.76f, "L"},
    };
    player->m_lStatus = P::kStatusWalking;
    for (const auto& c : cases) {
        player->m_Feet.clear();
        walk->CheckGroundContact(c.prev, c.prc);
        EXPECT_EQ(player->m_Feet, c.feet) << c.prev << " -> " << c.prc;
    }
    player->m_lStatus = P::kStatusWalking | P::kStatusNoFootsteps;
    player->m_Feet.clear();
    walk->CheckGroundContact(0.2f, 0.3f);
    EXPECT_EQ(player->m_Feet, "");

    // Running alone is noted for the feet; a whole cycle of 100 units walked in steps of 10
    // crosses each mark once.
    player->m_lStatus = P::kStatusRunning;
    player->m_Feet.clear();
    walk->m_fAnimPrc = 0.0f;
    const float displacement[3] = {0, 0, 100};
    float mat[9];
    mreset(mat);
    for (int step = 0; step < 10; ++step) {
        const float pos[3] = {0, 0, -10.0f * step}, next[3] = {0, 0, -10.0f * (step + 1)};
        walk->CalcMovementAnimPrc(nullptr, displacement, mat, pos, mat, next);
    }
    EXPECT_EQ(player->m_Feet, "RL");
    EXPECT_TRUE(player->m_bRunning);
    EXPECT_NEAR(walk->m_fAnimPrc, 0.0f, 1e-5f);
    // A half-cycle step moves the cycle but raises no foot.
    player->m_Feet.clear();
    const float pos[3] = {0, 0, 0}, half[3] = {0, 0, -50};
    walk->m_fAnimPrc = 0.1f;
    walk->CalcMovementAnimPrc(nullptr, displacement, mat, pos, mat, half);
    EXPECT_EQ(player->m_Feet, "");
    EXPECT_NEAR(walk->m_fAnimPrc, 0.6f, 1e-5f);
}

// The walk keeps bidding for 102/1024 s after the last movement request.
TEST_F(MovementModes, WalkHoldsControlAfterTheLastRequest)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    W* walk = Walk(player);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {}, speed[3] = {};
    SetTicks(5000);
    EXPECT_FALSE(walk->WantControl(mat, pos, speed));
    player->m_lStatus = P::kStatusTurnPositive;
    EXPECT_TRUE(walk->WantControl(mat, pos, speed));
    player->m_lStatus = P::kStatusSneaking | P::kStatusBackwards;  // no movement bit
    SetTicks(5101);
    EXPECT_TRUE(walk->WantControl(mat, pos, speed));
    SetTicks(5102);
    EXPECT_FALSE(walk->WantControl(mat, pos, speed));
}

// An animation mode whose root-motion step is fixed and whose collision calls are counted.
class SStepAnimation : public ZMovementAnimation {
public:
    using ZMovementAnimation::ZMovementAnimation;
    void GetActiveAnimMovement(const float* mat, const float* pos, float* newMat, float* newPos) override
    {
        std::memcpy(newMat, mat, 9 * sizeof(float));
        for (int i = 0; i < 3; ++i)
            newPos[i] = pos[i] + m_vStep[i];
    }
    bool CheckCollision(const float*, const float*, float*, float*, float*) override
    {
        ++m_iCollisions;
        return true;
    }
    float m_vStep[3] = {5, -2, 1};
    int m_iCollisions = 0;
};

// With no frame time the speed is the step itself; otherwise per 1/60-s tick. Collision runs
// either way and its answer is kept.
TEST_F(MovementModes, AnimationModeSpeedAtZeroFrameTimeIsTheRawStep)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    SStepAnimation mode(player);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {10, 20, 30};
    float newMat[9], newPos[3], speed[3];
    m_pSys->m_fDeltaFrameTime = 0.0f;
    EXPECT_TRUE(mode.Move(mat, pos, newMat, newPos, speed));
    EXPECT_EQ(mode.m_iCollisions, 1);
    EXPECT_TRUE(mode.GetCollision());
    EXPECT_FLOAT_EQ(speed[0], 5.0f);
    EXPECT_FLOAT_EQ(speed[1], -2.0f);
    EXPECT_FLOAT_EQ(speed[2], 1.0f);
    m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    mode.Move(mat, pos, newMat, newPos, speed);
    EXPECT_EQ(mode.m_iCollisions, 2);
    EXPECT_FLOAT_EQ(speed[0], 2.5f);
    EXPECT_FALSE(mode.WantControl(mat, pos, speed));
    Animation::Header* header = reinterpret_cast<Animation::Header*>(1);
    int variant = 0;
    mode.GetActiveAnim(&header, mat, pos, newMat, newPos, variant);
    EXPECT_EQ(header, nullptr);
}

// Two variants behind one name: the choice holds while the cycle runs and is made anew each
// time it wraps, so over many cycles both show.
TEST_F(MovementModes, AnimationChoiceKeepsItsVariantForACycle)
{
    kvntest::SAnimEntry a, b;
    a.m_iFrames = 26;
    b.m_iFrames = 26;
    kvntest::SAnimDatabase db;
    db.Build({a, b});
    db.At(0)->m_vTravel[2] = 120.0f;
    db.At(1)->m_vTravel[2] = 60.0f;
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    // One list: variant 0 (weight 0.5), then the default variant 1.
    static const uint32_t variations[] = {1, 0x1, 0, 0, 1, 0, 1, 4};
    ASSERT_TRUE(player->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(variations),
                                                   sizeof variations));
    ZAnimVariationDefs defs;
    ZAnimVariationHandle handle;
    handle.m_iHandle = 0;
    defs.SetAnimHandle(player, handle);
    ASSERT_NE(defs.m_pHeader, nullptr);
    EXPECT_EQ(defs.m_iFrameSpan, 25);
    EXPECT_NEAR(defs.m_fSpeed, vlen(defs.m_pHeader->m_vTravel) / (25 * 2.4f), 1e-5f);

    m_pSys->SRand(77, nullptr, 0);
    m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;  // 30 frames a cycle
    std::set<Animation::Header*> seen;
    float prc = 0.0f;
    Animation::Header* current = defs.GetActiveAnimHeader(player, prc);
    int changes = 0;
    for (int frame = 0; frame < 30 * 40; ++frame) {
        const bool wraps = !(defs.GetFramePrc(prc) > prc);
        Animation::Header* header = defs.GetActiveAnimHeader(player, prc);
        if (header != current) {
            EXPECT_TRUE(wraps) << "frame " << frame;
            ++changes;
        }
        current = header;
        seen.insert(header);
        prc = defs.GetFramePrc(prc);
    }
    EXPECT_GT(changes, 0);
    EXPECT_EQ(seen.size(), 2u);

    // A handle that names no animation keeps whatever header it has.
    ZAnimVariationDefs none;
    EXPECT_TRUE(none.NoAnim());
    EXPECT_EQ(none.GetActiveAnimHeader(player, 0.5f), nullptr);
    EXPECT_EQ(none.GetFramePrc(0.5f), 0.0f);
}

// The standing mode shows the drag ambient while dragging, the sneak stand while sneaking
// outside a dialog, else the normal stand; its cycle runs by the system frame time.
TEST_F(MovementModes, StandPicksItsAnimationByState)
{
    kvntest::SAnimEntry normal, drag, sneak;
    normal.m_iFrames = drag.m_iFrames = sneak.m_iFrames = 11;
    kvntest::SAnimDatabase db;
    db.Build({normal, drag, sneak});
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::SAnimNames names;
    names.Install(player, {{"/Movement/Stand/Normal", 0}, {"/Drag/Ambient", 1}, {"/Movement/Sneak/Stand", 2}});
    player->CalcAnimRemapNames();
    auto* stand = static_cast<ZMovementStand*>(player->GetMovement(ZMovementBase::kStand));
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
    const struct {
        uint32_t status;
        bool dialog;
        int anim;
    } cases[] = {
        {0, false, 0},
        {P::kStatusDragging | P::kStatusSneaking, false, 1},
        {P::kStatusSneaking, false, 2},
        {P::kStatusSneaking, true, 0},
    };
    m_pSys->m_fDeltaFrameTime = 0.04f;  // one frame of ten
    for (const auto& c : cases) {
        player->m_lStatus = c.status;
        player->m_Mask1 = c.dialog ? ZLNKWHANDS::kMaskDialog : 0;
        stand->m_fAnimPrc = 0.0f;
        Animation::Header* header = nullptr;
        int variant = 0;
        const float prc = stand->GetActiveAnim(&header, mat, pos, mat, pos, variant);
        EXPECT_EQ(header, db.At(c.anim)) << std::hex << c.status;
        EXPECT_NEAR(prc, 0.1f, 1e-5f);
    }
}

}  // namespace movementmodestest
