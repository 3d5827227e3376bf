// Room to pack or unpack the rifle case: ground under the player, then eight directions (his
// frame, then the world's) until one has a free stretch ahead with ground at its end; the turn
// to it (at once with the pickup flag, else guided, with the pack starting on arrival).
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "game/player/movement/tk3movementguided.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kvntest {

// A player that counts the pack starts the frame step makes.
class SUnpackHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008FD;  // a class number no other test uses
    bool StartActionPackUnpackSuitcase(ZTK3ItemContainer*, ZItem*, bool pack) override
    {
        m_Starts.push_back(pack);
        return true;
    }
    std::vector<bool> m_Starts;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SUnpackHero, kvntest::SUnpackHero::kClass, "ZTesker3")

namespace {

const bool s_bUnpackHeroRegistered = ZRegisterGeomClass<kvntest::SUnpackHero>();

// The world for the room test: level lines are blocked unless they run along one of the free
// world directions; the 20-unit ground line and the 50-unit line at a stretch's far end hit
// when their switch is on.
class SUnpackRoom : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask, bool,
                     bool) override
    {
        m_Masks.push_back(mask);
        hit.m_fFraction = 0.5f;
        if (dir[1] < 0.0f) {
            if (std::fabs(dir[1] + 20.0f) < 1e-3f) {
                m_GroundStarts.push_back(start[1]);
                return m_bGround;
            }
            return m_bEdge;
        }
        const float length = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
        m_Levels.push_back(length);
        for (const auto& f : m_Free)
            if ((dir[0] * f[0] + dir[2] * f[1]) / length > 0.999f)
                return 0;
        return 1;
    }
    bool m_bGround = true, m_bEdge = true;
    std::vector<std::array<float, 2>> m_Free;  // world (x, z) of the free directions
    std::vector<float> m_Levels;
    std::vector<float> m_GroundStarts;
    std::vector<unsigned> m_Masks;
};

class TeskerUnpack : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Room;
        m_pHero = Hero<kvntest::SUnpackHero>();
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->m_apAnims[ZTesker3::AnimSlot("/Turn/Right_90")] = &m_Right;
        m_pHero->m_apAnims[ZTesker3::AnimSlot("/Turn/Left_90")] = &m_Left;
        m_Right.m_sFrames = m_Left.m_sFrames = 26;
        m_Right.m_bActorFlags = m_Left.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
        m_pGuide = static_cast<ZTK3MovementGuideToMatPos*>(m_pHero->GetMovement(ZTesker3::kMoveGuideToMatPos));
        ASSERT_NE(m_pGuide, nullptr);
        Face(90.0f);
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        TeskerTest::TearDown();
    }
    // Stands him at (10, 0, 20) facing the world direction `degrees` from +z towards +x.
    void Face(float degrees)
    {
        const float a = degrees * 3.14159265f / 180.0f;
        // He faces along -z of his matrix; rows z, y, x with x = y × z.
        const float z[3] = {-std::sin(a), 0.0f, -std::cos(a)};
        const float m[9] = {z[0], z[1], z[2], 0, 1, 0, z[2], 0, -z[0]};
        const float at[3] = {10.0f, 0.0f, 20.0f};
        m_pHero->SetRootTM(m, at);
    }
    // His facing (-z of his matrix) and that of the guide's target.
    static std::array<float, 2> FacingOf(const float* m) { return {-m[0], -m[2]}; }
    std::array<float, 2> Facing()
    {
        float m[9], p[3];
        m_pHero->GetRootTM(m, p);
        return FacingOf(m);
    }
    SUnpackRoom m_Room;
    ZCollisionBase* m_pBefore = nullptr;
    kvntest::SUnpackHero* m_pHero = nullptr;
    ZTK3MovementGuideToMatPos* m_pGuide = nullptr;
    Animation::Header m_Right{}, m_Left{};
};

void ExpectDirection(const std::array<float, 2>& got, float x, float z, const char* what)
{
    EXPECT_NEAR(got[0], x, 1e-4f) << what;
    EXPECT_NEAR(got[1], z, 1e-4f) << what;
}

// Room ahead: no turn, both pack flags set, and the next frame starts the unpack. The stretch
// is 2 × 55 long for the small rifle, 2 × 60 otherwise; the ground line starts 10 above the root
// and every line is of collision class 33.
TEST_F(TeskerUnpack, RoomAheadStartsTheUnpackOnTheNextFrameWithoutATurn)
{
    for (bool small : {true, false}) {
        m_Room.m_Free = {{1.0f, 0.0f}};
        m_Room.m_Levels.clear();
        m_pGuide->m_bPosReached = true;
        ASSERT_TRUE(m_pHero->CanUnpackSniper(small, false));
        ExpectDirection(Facing(), 1.0f, 0.0f, "unturned");
        EXPECT_FALSE(m_pGuide->m_bGuideActive);
        EXPECT_FALSE(m_pGuide->m_bPosReached);
        EXPECT_TRUE(m_pHero->m_bPackRequest && m_pHero->m_bPackRequestArrived);
        EXPECT_EQ(m_Room.m_Levels, (std::vector<float>(3, small ? 110.0f : 120.0f)));
        m_pHero->UpdatePackUnpackSuitcase();
        EXPECT_EQ(m_pHero->m_Starts, std::vector<bool>{false});
        EXPECT_FALSE(m_pHero->m_bPackRequest || m_pHero->m_bPackRequestArrived);
        m_pHero->m_Starts.clear();
    }
    EXPECT_EQ(m_Room.m_GroundStarts.front(), 10.0f);
    for (unsigned mask : m_Room.m_Masks)
        EXPECT_EQ(mask, 33u);
}

// A wall ahead and room behind: the fifth direction, a guided "/Turn/Right_90" with the
// controls off; the pack starts once the turn arrives, the controls back. Room along his x row
// is the third direction, turned to by "/Turn/Left_90"; against it the seventh, to the right.
TEST_F(TeskerUnpack, AWallAheadTurnsHimByTheGuideAndThePackStartsOnArrival)
{
    const struct {
        float x, z;
        Animation::Header* anim;
    } cases[] = {{-1.0f, 0.0f, &m_Right}, {0.0f, 1.0f, &m_Left}, {0.0f, -1.0f, &m_Right}};
    for (const auto& c : cases) {
        Face(90.0f);
        m_Room.m_Free = {{c.x, c.z}};
        ASSERT_TRUE(m_pHero->CanUnpackSniper(false, false)) << c.x << " " << c.z;
        ExpectDirection(Facing(), 1.0f, 0.0f, "not turned yet");
        EXPECT_TRUE(m_pGuide->m_bGuideActive);
        EXPECT_EQ(m_pGuide->m_pGuideAnim, c.anim);
        ExpectDirection(FacingOf(m_pGuide->m_mTo), c.x, c.z, "the turn's target");
        EXPECT_FALSE(m_pHero->ControlsEnabled());
        EXPECT_TRUE(m_pHero->m_bActive);
        EXPECT_TRUE(m_pHero->m_bPackRequest);
        EXPECT_FALSE(m_pHero->m_bPackRequestArrived);
        // Not yet arrived: nothing starts.
        m_pHero->UpdatePackUnpackSuitcase();
        EXPECT_TRUE(m_pHero->m_Starts.empty());
        m_pGuide->RemoveControl();
        m_pHero->UpdatePackUnpackSuitcase();
        EXPECT_EQ(m_pHero->m_Starts, std::vector<bool>{false});
        EXPECT_TRUE(m_pHero->ControlsEnabled());
        EXPECT_FALSE(m_pHero->m_bPackRequest || m_pHero->m_bPackRequestArrived);
        m_pHero->m_Starts.clear();
    }
}

// With the pickup flag he is turned at once and nothing is scheduled.
TEST_F(TeskerUnpack, ThePickupFlagTurnsHimAtOnce)
{
    m_pHero->m_bPickupFlag = true;
    m_Room.m_Free = {{-1.0f, 0.0f}};
    ASSERT_TRUE(m_pHero->CanUnpackSniper(false, false));
    ExpectDirection(Facing(), -1.0f, 0.0f, "turned");
    EXPECT_FALSE(m_pGuide->m_bGuideActive);
    EXPECT_FALSE(m_pHero->m_bPackRequest || m_pHero->m_bPackRequestArrived);
    EXPECT_TRUE(m_pHero->ControlsEnabled());
    // Room ahead with the flag: nothing either.
    m_Room.m_Free = {{-1.0f, 0.0f}, {1.0f, 0.0f}};
    Face(90.0f);
    ASSERT_TRUE(m_pHero->CanUnpackSniper(false, false));
    EXPECT_FALSE(m_pHero->m_bPackRequest || m_pHero->m_bPackRequestArrived);
}

// Boxed in in his frame (turned 30°), the world's directions are tried once: room along a world
// diagonal is found there; boxed in everywhere fails after both rounds. No ground, no ground at the
// stretch's end, a lift, stairs or (desktop fixes on) water refuse.
TEST_F(TeskerUnpack, BoxedInRetriesInWorldAxesOnceAndEachPlaceRuleRefuses)
{
    Face(30.0f);
    const float s = std::sqrt(0.5f);
    m_Room.m_Free = {{-s, s}};  // the world's second direction, between his
    ASSERT_TRUE(m_pHero->CanUnpackSniper(false, false));
    EXPECT_EQ(m_Room.m_Levels.size(), 8u + 1u + 3u) << "his eight, then the world's first, then its second";
    EXPECT_TRUE(m_pGuide->m_bGuideActive);
    ExpectDirection(FacingOf(m_pGuide->m_mTo), -s, s, "the world direction");
    m_pGuide->RemoveControl();
    m_pHero->EnableControls();

    m_Room.m_Free.clear();
    m_Room.m_Levels.clear();
    m_pHero->m_bPackRequest = false;
    EXPECT_FALSE(m_pHero->CanUnpackSniper(false, false));
    EXPECT_EQ(m_Room.m_Levels.size(), 16u);
    EXPECT_FALSE(m_pHero->m_bPackRequest);

    m_Room.m_Free = {{0.5f, std::sqrt(0.75f)}};  // his facing at 30°
    m_Room.m_bEdge = false;
    EXPECT_FALSE(m_pHero->CanUnpackSniper(false, false)) << "no ground at the far end";
    m_Room.m_bEdge = true;
    m_Room.m_bGround = false;
    EXPECT_FALSE(m_pHero->CanUnpackSniper(false, false)) << "no ground";
    m_Room.m_bGround = true;
    ASSERT_TRUE(m_pHero->CanUnpackSniper(false, false));
    m_pHero->m_bPackRequest = m_pHero->m_bPackRequestArrived = false;

    SSettingsSDL* settings = Settings();
    ASSERT_NE(settings, nullptr);
    const bool fixes = settings->m_bPcFixes;
    m_pHero->m_bInWater = true;
    settings->m_bPcFixes = false;
    EXPECT_TRUE(m_pHero->CanUnpackSniper(false, false)) << "water without the fixes";
    settings->m_bPcFixes = true;
    EXPECT_FALSE(m_pHero->CanUnpackSniper(false, false)) << "water with the fixes";
    settings->m_bPcFixes = fixes;
    m_pHero->m_bInWater = false;
    m_pHero->m_bAboveElevator = true;
    EXPECT_FALSE(m_pHero->CanUnpackSniper(false, false)) << "above a lift";
    m_pHero->m_bAboveElevator = false;
    m_pHero->m_lStatus |= 0x10000000u;
    EXPECT_FALSE(m_pHero->CanUnpackSniper(false, false)) << "on stairs";
}

}  // namespace
