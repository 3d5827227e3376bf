// The visibility update in deterministic runs: countdowns behind walls, budgets, scan boxes,
// the direction tests and every message the seers get.
#include <gtest/gtest.h>

#include "engine/events/tests/checkvisiblesupport.h"
#include "engine/foundation/collide.h"
#include "host/mods/modcheats.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace kvntest;

namespace {
using CheckVisibleUpdate = VisibilityTest;
// A quarter second is whole in both units, 256/1024 and 15/60. A single tick would be 1024/60,
// about 17.07 units, and the countdowns checked below would suffer from rounding.
constexpr int32_t k15Ticks = 256;  // 15 ticks of 1/60 s in game time (1/1024 s)
}  // namespace

TEST_F(CheckVisibleUpdate, BlockedPairsWaitByDistanceAndThePlayerAQuarter)
{
    // The wall stands between the guard at x = 0 and all three things, so each line test ends
    // blocked until it is taken away.
    m_Walls.m_Walls = {100.0f};
    STestSeer* seer = Seer("guard", 0.0f, 0.0f, 1.0f, 0.0f);
    uint8_t near, far, player;
    // 999 and 1000 lie on either side of two limits: the cell border at x = 1000 and the distance
    // from which a blocked pair waits the full 60 ticks.
    Thing("near", 999.0f, 0.0f, ZCheckVisible::kActor, &near);
    Thing("far", 1000.0f, 10.0f, ZCheckVisible::kActor, &far);
    Thing("hero", 999.0f, -10.0f, ZCheckVisible::kPlayer, &player);
    Frame(k15Ticks);
    EXPECT_EQ(m_Walls.m_nLineTests, 3);
    EXPECT_EQ(State(seer, near), 29);
    EXPECT_EQ(State(seer, far), 60);
    // The player at nearly the same distance as the 29-tick pair waits a quarter of that: 29 / 4 =
    // 7 in whole ticks.
    EXPECT_EQ(State(seer, player), 7);
    EXPECT_TRUE(STestSeer::Log().empty());
    // 15 ticks later only the player (7) is due; 15 more and the 29-tick pair too.
    Frame(k15Ticks);
    EXPECT_EQ(m_Walls.m_nLineTests, 4);
    EXPECT_EQ(State(seer, near), 14);
    Frame(k15Ticks);
    EXPECT_EQ(m_Walls.m_nLineTests, 6);
    // Two steps took 30 of the far pair's 60 ticks. The two new line tests were for near, whose
    // remaining 14 ran out, and for the player, whose 7 ran out again.
    EXPECT_EQ(State(seer, far), 30);
    // The wall gone: seen, one message each, retested a second later.
    m_Walls.m_Walls.clear();
    Frame(k15Ticks * 4);
    // In scan order: cell (8, 7), then (8, 8), then (9, 8).
    EXPECT_EQ(STestSeer::Log(), (std::vector<SSeenMessage>{{"guard", 2056, Ref(m_pRoot->FindGeom("hero")), 0},
                                                           {"guard", 2056, Ref(m_pRoot->FindGeom("near")), 0},
                                                           {"guard", 2056, Ref(m_pRoot->FindGeom("far")), 0}}));
    // A seen pair waits 60 ticks whatever its distance: near now has 60, where it had 29 while
    // blocked.
    EXPECT_EQ(State(seer, near), 0x80 | 60);
    EXPECT_TRUE(m_pService->IsObjectVisibleToSeer(seer, m_pRoot->FindGeom("near")));
    ZGEOM* seen[4];
    EXPECT_EQ(m_pService->GetVisibleSeeables(seer, seen, 4, ZCheckVisible::kPlayer), 1u);
    EXPECT_EQ(seen[0], m_pRoot->FindGeom("hero"));
    EXPECT_EQ(m_pService->GetCurrentSpectators(m_pRoot->FindGeom("hero"), seen, 4), 1u);
    EXPECT_EQ(seen[0], seer);
    // The wall back: each loss reported once.
    STestSeer::Log().clear();
    m_Walls.m_Walls = {100.0f};
    // Four steps are 60 ticks, just enough for the seen pairs to fall due. After a shorter time
    // the returned wall would go unnoticed.
    Frame(k15Ticks * 4);
    EXPECT_EQ(STestSeer::Log().size(), 3u);
    for (const SSeenMessage& m : STestSeer::Log())
        EXPECT_EQ(m.id, 2057);
}

TEST_F(CheckVisibleUpdate, FiveLineTestsAFrameAndTheSameSeerGoesOnNextFrame)
{
    STestSeer* a = Seer("a", 0.0f, 0.0f, 1.0f, 0.0f);
    STestSeer* b = Seer("b", 0.0f, 100.0f, 1.0f, 0.0f);
    for (int i = 0; i < 6; ++i)
        Thing("t", 200.0f + 10.0f * float(i), 0.0f, ZCheckVisible::kItem);
    // With no walls each line test is a sighting, so the messages count the tests each seer was
    // given. Seer a has six pairs and the frame stops after five, leaving a as the current seer.
    Frame(k15Ticks);
    EXPECT_EQ(m_Walls.m_nLineTests, 5);
    EXPECT_EQ(m_pService->m_iCurrentSeer, 0u);
    size_t seenByA = 0;
    for (const SSeenMessage& m : STestSeer::Log())
        seenByA += m.seer == "a";
    EXPECT_EQ(seenByA, 5u);
    STestSeer::Log().clear();
    Frame(k15Ticks);
    ASSERT_FALSE(STestSeer::Log().empty());
    // The five pairs seen before still have 60 - 15 = 45 ticks to wait, so the first message of
    // this frame is for a's sixth item.
    EXPECT_EQ(STestSeer::Log()[0].seer, "a");
    EXPECT_EQ(State(a, 5), 0x80 | 60);
    // After a's last pair at most four line tests remain in this frame, too few to reach b's sixth
    // item, so its state is still the initial 0.
    EXPECT_EQ(State(b, 5), 0) << "b had no turn yet";
}

TEST_F(CheckVisibleUpdate, ABlindedSeerUsesNoTurnAndReportsItsLosses)
{
    STestSeer* blind = Seer("blind", 0.0f, 0.0f, 1.0f, 0.0f);
    uint8_t id;
    Thing("t", 500.0f, 0.0f, ZCheckVisible::kActor, &id);
    Frame(k15Ticks);
    ASSERT_EQ(STestSeer::Log().size(), 1u);
    // The loss is sent from within this call; no frame has to run. The state goes from 0x80 | 60
    // to 60.
    m_pService->SetSeerBlind(blind, true);
    ASSERT_EQ(STestSeer::Log().size(), 2u);
    EXPECT_EQ(STestSeer::Log()[1].id, 2057);
    EXPECT_EQ(State(blind, id), 60) << "the loss clears the seen bit only";
    // 25 more seers with nothing to see: the blind one is passed over without using one of the
    // 20 turns, so they reach seer 20 and the next frame begins at 21.
    m_pService->RemoveSeeable(id);
    for (int i = 0; i < 25; ++i)
        Seer("s", 0.0f, 0.0f, 1.0f, 0.0f);
    // Time moves on in the next frame, so a row's update time tells whether its seer had a turn:
    // it equals the new frame time if so and keeps its old value if not.
    const int32_t blindTime = m_pService->m_aSeers[0].m_lLastUpdateTime.secs;
    Frame(k15Ticks);
    // Rows 0 to 25 are in use. Row 0 is blind, so the 20 turns go to rows 1 to 20, and row 21 is
    // next.
    EXPECT_EQ(m_pService->m_iCurrentSeer, 21u);
    EXPECT_EQ(m_pService->m_aSeers[0].m_lLastUpdateTime.secs, blindTime);
    EXPECT_EQ(m_pService->m_aSeers[20].m_lLastUpdateTime.secs, g_pSysInterface->m_FrameTime.secs);
    EXPECT_NE(m_pService->m_aSeers[21].m_lLastUpdateTime.secs, g_pSysInterface->m_FrameTime.secs);
}

TEST_F(CheckVisibleUpdate, TheScanBoxFollowsTheViewAndTheCone)
{
    // Expected cells for a seer at (500, 500) with a range of 3000. A cell is (coordinate + 8000)
    // / 1000 rounded down: the seer is in 8, the far ends -2500 and 3500 fall in 5 and 11. The box
    // opens by the full range on each side whose axis the cone takes in and otherwise ends at the
    // seer's cell. Looking along the diagonal at 45 degrees, a 120-degree cone spans -15 to 105
    // degrees and opens all four sides; a 60-degree cone spans 15 to 75 and opens two.
    struct Case {
        float dx, dz, fov;
        int xLo, xHi, zLo, zHi;
    } cases[] = {
        {1.0f, 0.0f, 120.0f, 8, 11, 5, 11},
        {-1.0f, 0.0f, 120.0f, 5, 8, 5, 11},
        {0.0f, 1.0f, 120.0f, 5, 11, 8, 11},
        {0.70710678f, 0.70710678f, 120.0f, 5, 11, 5, 11},
        {0.70710678f, 0.70710678f, 60.0f, 8, 11, 8, 11},
        {-0.70710678f, -0.70710678f, 60.0f, 5, 8, 5, 8},
    };
    int n = 0;
    for (const Case& c : cases) {
        char name[8];
        std::snprintf(name, sizeof name, "s%d", n++);
        STestSeer* seer = Seer(name, 500.0f, 500.0f, c.dx, c.dz);
        m_pService->SetVisionRange(seer, 3000.0f);
        m_pService->SetFOV(seer, c.fov);
    }
    // One frame is enough, as six seers are fewer than the 20 turns it has.
    Frame(k15Ticks);
    for (int i = 0; i < n; ++i) {
        // Seers were added in the order of the cases to an empty table, so row i belongs to case
        // i.
        const ZCheckVisible::SSeer& s = m_pService->m_aSeers[i];
        EXPECT_EQ(s.m_ScanMin.x, cases[i].xLo) << i;
        EXPECT_EQ(s.m_ScanMax.x, cases[i].xHi) << i;
        EXPECT_EQ(s.m_ScanMin.z, cases[i].zLo) << i;
        EXPECT_EQ(s.m_ScanMax.z, cases[i].zHi) << i;
    }
}

TEST_F(CheckVisibleUpdate, RangesConesAndTheSixthSense)
{
    STestSeer* seer = Seer("guard", 500.0f, 500.0f, 1.0f, 0.0f);
    uint8_t item, behind, side;
    Thing("item", 3000.0f, 500.0f, ZCheckVisible::kItem, &item);
    Thing("behind", 450.0f, 500.0f, ZCheckVisible::kActor, &behind);
    Thing("side", 500.0f, 900.0f, ZCheckVisible::kActor, &side);
    // The seen bit is set by hand, so that a skip which cleared it or reported a loss would show.
    // The item is 2500 units from the seer.
    m_pService->m_aSeers[0].m_aState[item] = 0x80;
    Frame(k15Ticks);
    EXPECT_EQ(m_Walls.m_nLineTests, 0) << "the far item is skipped, the others fail the cone";
    EXPECT_EQ(State(seer, item), 0x80) << "a skipped pair keeps its state";
    EXPECT_TRUE(STestSeer::Log().empty());
    // The range of 100 takes in the actor 50 units behind the seer but not the one 400 units to
    // its side. Sixth sense stands in for the cone alone: the pair still needs its line test.
    m_pService->m_aSeers[0].fSixthSenseRange = 100.0f;
    Frame(k15Ticks);
    EXPECT_EQ(m_Walls.m_nLineTests, 1);
    ASSERT_EQ(STestSeer::Log().size(), 1u);
    EXPECT_EQ(STestSeer::Log()[0].first, Ref(m_pRoot->FindGeom("behind")));
    // A vertical cone: 90 degrees up and down lets nothing above 45 degrees through.
    STestSeer::Log().clear();
    m_pService->m_aSeers[0].fSixthSenseRange = 0.0f;
    m_pService->SetVerticalFOV(seer, 90.0f);
    // From an eye at height 0 the first point is 500 up over 300 across, about 59 degrees, and the
    // second 200 over 600, about 18 degrees. The 90-degree cone reaches 45 degrees each way, so
    // the second alone passes.
    const float high[3] = {800.0f, 500.0f, 500.0f}, low[3] = {1100.0f, 200.0f, 500.0f};
    uint8_t up = m_pService->AddSeeable(Object(m_pRoot, "up"), high, ZCheckVisible::kActor);
    uint8_t level = m_pService->AddSeeable(Object(m_pRoot, "level"), low, ZCheckVisible::kActor);
    Frame(k15Ticks);
    EXPECT_EQ(State(seer, up) & 0x80, 0);
    EXPECT_EQ(State(seer, level) & 0x80, 0x80);
}

TEST_F(CheckVisibleUpdate, InvisibilityVerificationAndForce)
{
    STestSeer* guard = Seer("guard", 0.0f, 0.0f, 1.0f, 0.0f);
    uint8_t hero, other;
    Thing("hero", 500.0f, 0.0f, ZCheckVisible::kPlayer, &hero);
    Thing("other", 600.0f, 0.0f, ZCheckVisible::kActor, &other);
    g_lInvisible = 1;
    Frame(k15Ticks);
    // Reset before the first ASSERT, which returns from the test when it fails and would leave the
    // global set for the tests after it.
    g_lInvisible = 0;
    ASSERT_EQ(STestSeer::Log().size(), 1u);
    EXPECT_EQ(STestSeer::Log()[0].first, Ref(m_pRoot->FindGeom("other")));
    EXPECT_EQ(State(guard, hero) & 0x80, 0);
    // An actor that does not accept the player yet: no message, not seen.
    guard->m_bAcceptPlayer = false;
    // Called directly with the seer's row, the seeable's id, the result and the force flag, so no
    // countdown or line test comes in between.
    m_pService->UpdateVisible(0, hero, true, false);
    EXPECT_EQ(STestSeer::Log().size(), 1u);
    EXPECT_EQ(State(guard, hero) & 0x80, 0);
    guard->m_bAcceptPlayer = true;
    m_pService->UpdateVisible(0, hero, true, false);
    // The first call sets the seen bit and sends the message; this one finds the bit set and stays
    // silent. Without that bit every retest would send a message.
    m_pService->UpdateVisible(0, hero, true, false);
    EXPECT_EQ(STestSeer::Log().size(), 2u);
    // Forcing sends the message again although the pair is already seen.
    m_pService->UpdateVisible(0, hero, true, true);
    EXPECT_EQ(STestSeer::Log().size(), 3u);
    EXPECT_EQ(STestSeer::Log()[2].id, 2056);
    // Seen, then invisible: reported lost once.
    g_lInvisible = 1;
    // The result passed in is still true; the invisible player turns it into a loss.
    m_pService->UpdateVisible(0, hero, true, false);
    g_lInvisible = 0;
    ASSERT_EQ(STestSeer::Log().size(), 4u);
    EXPECT_EQ(STestSeer::Log()[3].id, 2057);
}

TEST_F(CheckVisibleUpdate, DecalsAreReportedOnceAndAgeOnlyWithSeers)
{
    COLI hit;
    const float tri[9] = {300, 0, -100, 300, 100, 100, 300, -100, 100};
    std::memcpy(hit.m_Triangle, tri, sizeof tri);
    hit.m_vHit[0] = 300.0f;
    hit.m_vHit[1] = 0.0f;
    hit.m_vHit[2] = 0.0f;
    // The spacing is 50 and the second call hits the same point, at distance 0. The life of 1 s
    // gives 60 ticks.
    m_pService->AddSeeableDecalIfNecessary(hit, 1.0f, 7, 50.0f);
    m_pService->AddSeeableDecalIfNecessary(hit, 1.0f, 7, 50.0f);
    ASSERT_EQ(m_pService->m_nSeeables, 1u) << "a second decal within the spacing is not registered";
    // A reference into the table, so the checks below follow the row as it ages and is freed.
    const ZSeeable& d = m_pService->m_aSeeables[0];
    EXPECT_EQ(d.type, ZCheckVisible::kWallDecal);
    EXPECT_EQ(d.decal.wTime, 60);
    EXPECT_EQ(d.decal.wDecalType, 7);
    // The decal is placed 10 units off the plane x = 300. Either side is accepted here, and the
    // seer is placed to suit.
    EXPECT_NEAR(std::fabs(d.pos[0] - 300.0f), 10.0f, 1e-4f);
    // Without seers nothing ages.
    g_pSysInterface->m_fDeltaFrameTime = 0.5f;
    g_pSysInterface->m_lFrameCount = 10;
    Frame(k15Ticks);
    EXPECT_EQ(d.decal.wTime, 60);
    // A seer on the side the decal floats on: "decalvisible" once, with id, kind and position.
    const float side = d.pos[0] < 300.0f ? -1.0f : 1.0f;
    // If the decal lies at x = 290, side is -1 and the seer stands at x = 100 looking towards +x.
    // From the other side it would be at x = 500 looking back.
    Seer("guard", 300.0f + side * 200.0f, 0.0f, -side, 0.0f);
    // Not a multiple of ten, so the decal keeps its 60 ticks while the sighting is checked.
    g_pSysInterface->m_lFrameCount = 11;
    Frame(k15Ticks);
    // 150 ticks later the wait after the sighting is long over, yet there is still one message.
    Frame(k15Ticks * 10);
    ASSERT_EQ(STestSeer::Log().size(), 1u);
    EXPECT_EQ(STestSeer::Log()[0].id, 2061);
    EXPECT_EQ(STestSeer::Log()[0].first, 0u);
    EXPECT_EQ(STestSeer::Log()[0].second, 7u);
    // Ageing on every tenth frame by that frame's delta only: 30 ticks twice, then gone.
    g_pSysInterface->m_lFrameCount = 20;
    Frame(k15Ticks);
    // 0.5 s is 30 ticks, so 60 goes to 30 and then to 0. At 0 the decal still has its slot; the
    // next tenth frame frees it.
    EXPECT_EQ(d.decal.wTime, 30);
    g_pSysInterface->m_lFrameCount = 30;
    Frame(k15Ticks);
    EXPECT_EQ(d.decal.wTime, 0);
    g_pSysInterface->m_lFrameCount = 40;
    Frame(k15Ticks);
    EXPECT_TRUE(d.IsFree());
    EXPECT_EQ(STestSeer::Log().size(), 1u) << "no message reports a decal's loss";
}

TEST_F(CheckVisibleUpdate, ADecalOfKindZeroAndNoLifeKeepsItsSlotUntilItIsPruned)
{
    // A seer has to be present, since decals neither age nor get pruned without one.
    Seer("guard", -500.0f, 0.0f, 1.0f, 0.0f);
    COLI hit;
    const float tri[9] = {300, 0, -100, 300, 100, 100, 300, -100, 100};
    std::memcpy(hit.m_Triangle, tri, sizeof tri);
    hit.m_vHit[0] = 300.0f;
    hit.m_vHit[1] = 0.0f;
    hit.m_vHit[2] = 0.0f;
    // Kind and life are both 0, so a slot may not be judged free by these two values being empty.
    m_pService->AddSeeableDecalIfNecessary(hit, 0.0f, 0, -1.0f);
    const ZSeeable& d = m_pService->m_aSeeables[0];
    EXPECT_FALSE(d.IsFree());
    uint8_t next;
    Thing("next", 300.0f, 0.0f, ZCheckVisible::kActor, &next);
    EXPECT_EQ(next, 1) << "the decal's slot is not handed out again";
    EXPECT_EQ(m_pService->m_Space.Cell(8, 8).m_nCount, 2);
    g_pSysInterface->m_fDeltaFrameTime = 0.1f;
    g_pSysInterface->m_lFrameCount = 10;
    Frame(k15Ticks);
    EXPECT_TRUE(d.IsFree());
    EXPECT_EQ(m_pService->m_Space.Cell(8, 8).m_nCount, 1);
    EXPECT_EQ(m_pService->m_Space.Cell(8, 8).m_aIds[0], next);
    // Removing the decal from place 0 of the cell moves the actor there from place 1. Its locator
    // has to follow, or a later removal would look in the wrong place.
    EXPECT_EQ(m_pService->m_aSeeables[next].m_Locator.pos, 0);
}

TEST_F(CheckVisibleUpdate, AFarMoveOutOfTheBoxIsLostAtOnceANearOneIsNot)
{
    STestSeer* seer = Seer("guard", 500.0f, 500.0f, 1.0f, 0.0f);
    m_pService->SetVisionRange(seer, 2000.0f);  // box x 8..10, z 6..10
    uint8_t id;
    Thing("t", 1500.0f, 500.0f, ZCheckVisible::kActor, &id);
    Frame(k15Ticks);
    ASSERT_EQ(STestSeer::Log().size(), 1u);
    const float diagonal[3] = {2500.0f, 0.0f, 1500.0f};
    // The new point is about 2236 units away, beyond the range of 2000, but its cell (10, 9) is
    // inside the scan box. The pair stays seen for now.
    m_pService->UpdateSeeable(id, diagonal);
    EXPECT_EQ(STestSeer::Log().size(), 1u);
    EXPECT_EQ(m_pService->m_aSeeables[id].m_Locator.x, 10);
    const float away[3] = {4500.0f, 0.0f, 1500.0f};
    // x = 4500 is cell 12, outside the box. No scan would reach the pair there to report the loss,
    // so the move itself does, without a frame.
    m_pService->UpdateSeeable(id, away);
    ASSERT_EQ(STestSeer::Log().size(), 2u);
    EXPECT_EQ(STestSeer::Log()[1].id, 2057);
    EXPECT_EQ(State(seer, id) & 0x80, 0);
}

TEST_F(CheckVisibleUpdate, ADecalLifeBeyondTheTickCounterIsHeldAtItsLimit)
{
    Seer("guard", -500.0f, 0.0f, 1.0f, 0.0f);
    COLI hit;
    const float tri[9] = {300, 0, -100, 300, 100, 100, 300, -100, 100};
    std::memcpy(hit.m_Triangle, tri, sizeof tri);
    hit.m_vHit[0] = 300.0f;
    hit.m_vHit[1] = 0.0f;
    hit.m_vHit[2] = 0.0f;
    // 1000 s is 60 000 ticks: more than the 16-bit counter holds; a negative life is over at once.
    m_pService->AddSeeableDecalIfNecessary(hit, 1000.0f, 3, -1.0f);
    // Moved 50 units along the wall, so the second decal gets a row of its own.
    hit.m_vHit[2] = 50.0f;
    m_pService->AddSeeableDecalIfNecessary(hit, -1000.0f, 3, -1.0f);
    EXPECT_EQ(m_pService->m_aSeeables[0].decal.wTime, 32767);
    EXPECT_EQ(m_pService->m_aSeeables[1].decal.wTime, 0) << "a life already over";
    g_pSysInterface->m_fDeltaFrameTime = 0.1f;
    g_pSysInterface->m_lFrameCount = 10;
    Frame(k15Ticks);
    // 0.1 s is 6 ticks: 32767 - 6 = 32761. Wrapped into 16 signed bits, 60000 would be 60000 -
    // 65536 = -5536, a life already over.
    EXPECT_EQ(m_pService->m_aSeeables[0].decal.wTime, 32761) << "the long-lived decal ages, it is not dropped";
    EXPECT_TRUE(m_pService->m_aSeeables[1].IsFree());
}

TEST_F(CheckVisibleUpdate, UnderLoadSeersAreThinnedByTheRandomDrawsInOrder)
{
    // Nine seers that may be thinned and a tenth exempt by its control flag.
    for (int i = 0; i < 10; ++i) {
        STestSeer* seer = Seer("s", 0.0f, 0.0f, 1.0f, 0.0f);
        // The Seer helper sets this flag on each seer it makes, so it has to be cleared for those
        // that may be thinned.
        if (i < 9)
            seer->m_pBaseGeom->m_lControl &= ~uint32_t(ZBaseGeom::kControlInView);
    }
    g_pSysInterface->SRand(4321, __FILE__, __LINE__);
    bool skipped[9];
    int nSkipped = 0;
    // A rehearsal of the draws the update will make: below 0.7 the seer is skipped. The assignment
    // stores the result in the array and the same value is added to the count.
    for (bool& s : skipped)
        nSkipped += s = g_pSysInterface->FRand(__FILE__, __LINE__) < 0.7f;
    const uint32_t afterNine = g_pSysInterface->m_lRandSeed;
    // Some seers must be skipped and some not; with all alike, the comparison row by row would not
    // show that the draws are used in order.
    ASSERT_GT(nSkipped, 0);
    ASSERT_LT(nSkipped, 9);
    // The same seed again, so the update draws the nine numbers just rehearsed.
    g_pSysInterface->SRand(4321, __FILE__, __LINE__);

    // The last pass took longer than 614 ticks: one draw for each seer without the flag, in order.
    g_pSysInterface->m_FrameTime.secs += k15Ticks;
    const int32_t now = g_pSysInterface->m_FrameTime.secs;
    // The current pass starts now and has lasted 0, which leaves the length of the last pass as
    // the one sign of load.
    ZCheckVisible::s_PassStart.secs = now;
    ZCheckVisible::s_LastPassLength.secs = 615;
    Frame();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m_pService->m_aSeers[i].m_lLastUpdateTime.secs == now, !skipped[i]) << i;
    EXPECT_EQ(m_pService->m_aSeers[9].m_lLastUpdateTime.secs, now);
    // The seed matches the one after nine draws, so the exempt tenth seer used none. An extra draw
    // would shift the random sequence for whatever draws next.
    EXPECT_EQ(g_pSysInterface->m_lRandSeed, afterNine);

    // The current pass has lasted 614 ticks: no thinning, no draw; at 615 the draws begin.
    for (int32_t lasted : {614, 615}) {
        g_pSysInterface->m_FrameTime.secs += k15Ticks;
        m_pService->m_iCurrentSeer = 0;
        ZCheckVisible::s_PassStart.secs = g_pSysInterface->m_FrameTime.secs - lasted;
        // With the last pass at 0, the time since the current pass began decides alone. 614 is the
        // highest value that still counts as no load.
        ZCheckVisible::s_LastPassLength.secs = 0;
        const uint32_t seed = g_pSysInterface->m_lRandSeed;
        Frame();
        EXPECT_EQ(g_pSysInterface->m_lRandSeed != seed, lasted == 615) << lasted;
    }
}

TEST_F(CheckVisibleUpdate, ASeerThatLeavesOnSightLeavesTheNextSeerUntouched)
{
    STestSeer* leaving = Seer("leaving", 0.0f, 0.0f, 1.0f, 0.0f);
    // The seer removes itself from within the message call, while its own row is being scanned.
    // The update must not go on using that row for the old seer afterwards.
    leaving->m_bLeaveOnSight = true;
    Seer("next", 0.0f, 0.0f, 1.0f, 0.0f);
    uint8_t id;
    Thing("t", 500.0f, 0.0f, ZCheckVisible::kActor, &id);
    Frame(k15Ticks);
    // The leaving seer's row is taken by the next seer, which then has its own turn and sees t.
    ASSERT_EQ(m_pService->m_nSeers, 1u);
    // Both messages come from one frame. Stepping on to row 1 after the removal would pass over
    // the second seer, which now has row 0.
    EXPECT_EQ(STestSeer::Log(), (std::vector<SSeenMessage>{{"leaving", 2056, Ref(m_pRoot->FindGeom("t")), 0},
                                                           {"next", 2056, Ref(m_pRoot->FindGeom("t")), 0}}));
}

TEST_F(CheckVisibleUpdate, ASeerThatLeavesOnALossPassesNoLossToTheNextSeer)
{
    STestSeer* leaving = Seer("leaving", 500.0f, 500.0f, 1.0f, 0.0f);
    STestSeer* staying = Seer("staying", 500.0f, 500.0f, 1.0f, 0.0f);
    m_pService->SetVisionRange(leaving, 2000.0f);
    m_pService->SetVisionRange(staying, 2000.0f);
    uint8_t t1, t2;
    Thing("t1", 1500.0f, 500.0f, ZCheckVisible::kActor, &t1);
    Thing("t2", 1500.0f, 600.0f, ZCheckVisible::kActor, &t2);
    Frame(k15Ticks);
    // Two seers times two things are four line tests, within the five a frame allows, so all pairs
    // are seen in one frame.
    ASSERT_EQ(STestSeer::Log().size(), 4u);
    STestSeer::Log().clear();
    // Turned round, the leaving seer's scan no longer covers the cell it saw both in: the first
    // loss makes it leave, and the seer taking its row keeps what it sees.
    leaving->m_vDir[0] = -1.0f;
    leaving->m_bLeaveOnLoss = true;
    // Facing -x, the leaving seer's box reaches from its own cell 8 down to 6, while both things
    // are in cell 9. The staying seer's pairs have 45 ticks left and are not retested, so a change
    // to them could come from the other seer's losses alone.
    Frame(k15Ticks);
    ASSERT_EQ(m_pService->m_nSeers, 1u);
    EXPECT_EQ(STestSeer::Log(), (std::vector<SSeenMessage>{{"leaving", 2057, Ref(m_pRoot->FindGeom("t1")), 0}}));
    EXPECT_EQ(State(staying, t1) & 0x80, 0x80);
    EXPECT_EQ(State(staying, t2) & 0x80, 0x80);
}

TEST_F(CheckVisibleUpdate, LossesOnRemovalAndBlindingReachTheRightSeersWhenOneLeaves)
{
    STestSeer* leaving = Seer("leaving", 500.0f, 500.0f, 1.0f, 0.0f);
    STestSeer* staying = Seer("staying", 500.0f, 500.0f, 1.0f, 0.0f);
    uint8_t t1, t2;
    Thing("t1", 1500.0f, 500.0f, ZCheckVisible::kActor, &t1);
    Thing("t2", 1500.0f, 600.0f, ZCheckVisible::kActor, &t2);
    Frame(k15Ticks);
    ASSERT_EQ(STestSeer::Log().size(), 4u);
    STestSeer::Log().clear();
    // Removing t1: the leaving seer is told first and leaves; the staying seer is still told.
    leaving->m_bLeaveOnLoss = true;
    // When the first seer leaves during its message, the staying one drops from row 1 to row 0.
    // Row 0 must be visited again, or the second message would be missing.
    m_pService->RemoveSeeable(t1);
    EXPECT_EQ(STestSeer::Log(), (std::vector<SSeenMessage>{{"leaving", 2057, Ref(m_pRoot->FindGeom("t1")), 0},
                                                           {"staying", 2057, Ref(m_pRoot->FindGeom("t1")), 0}}));
    EXPECT_EQ(State(staying, t1) & 0x80, 0);
    // Blinding a seer that leaves on its first loss passes none of its losses on.
    uint8_t t3;
    Thing("t3", 1500.0f, 700.0f, ZCheckVisible::kActor, &t3);
    // Removed and added again after the leaving seer, so that the leaving one has row 0 and the
    // staying one moves into it when it goes.
    m_pService->RemoveSeer(staying);
    m_pService->AddSeer(leaving, 0xffff);
    m_pService->AddSeer(staying, 0xffff);
    // The seen bits are set by hand for both seers, so blinding has two losses to report without a
    // frame being run.
    for (unsigned i = 0; i < 2; ++i)
        m_pService->m_aSeers[i].m_aState[t2] = m_pService->m_aSeers[i].m_aState[t3] = 0x80;
    STestSeer::Log().clear();
    m_pService->SetSeerBlind(leaving, true);
    ASSERT_EQ(m_pService->m_nSeers, 1u);
    EXPECT_EQ(STestSeer::Log().size(), 1u);
    // After the first loss, row 0 belongs to the staying seer. Going on through the row would
    // clear its bits and send it losses it never had.
    EXPECT_EQ(State(staying, t2) & 0x80, 0x80);
    EXPECT_EQ(State(staying, t3) & 0x80, 0x80);
}
