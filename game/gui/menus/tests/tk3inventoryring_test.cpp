// The inventory menu's ring: which entries the carried items give and in which order, the coin
// folded and given back, queued turns and their spin, and where the entries stand, against a
// numpy oracle of the ring's angles.
#include "game/gui/menus/tk3inventoryring.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Ring = ZTK3InventoryRing;

// Items are only compared by address on the ring.
ZItem* RingFakeItem(int i)
{
    // Gives distinct, non-null addresses 64 bytes apart, for example 0x10040 for 1. There is no
    // object behind them, so they must not be dereferenced.
    return reinterpret_cast<ZItem*>(uintptr_t(0x10000 + 64 * i));
}

// Derives the address and the ref from the same number: item 1 has ref 101. SRingSource relies on
// this to get from a ref back to the item.
Ring::SItem RingItem(int i, int kind, Ring::ERule rule)
{
    Ring::SItem item;
    item.m_pItem = RingFakeItem(i);
    item.m_rItem = uint32_t(100 + i);
    item.m_eItemType = kind;
    item.m_eRule = rule;
    return item;
}

// Stands in for the game when the ring looks up a recorded coin and returns it to the pocket, and
// logs both kinds of call for the tests to check.
class SRingSource : public Ring::ISource {
public:
    ZItem* LiveCoin(uint32_t ref) override
    {
        // Logged before the deletion check, so a lookup that ends in null can be seen too.
        m_Asked.push_back(ref);
        for (uint32_t gone : m_Deleted)
            if (gone == ref)
                return nullptr;
        // Undoes the offset of 100 that RingItem adds to make the ref.
        return RingFakeItem(int(ref) - 100);
    }
    bool PutBack(ZItem* coin) override
    {
        m_Back.push_back(coin);
        return true;
    }
    std::vector<uint32_t> m_Asked;
    // Refs a test declares gone; LiveCoin answers null for them.
    std::vector<uint32_t> m_Deleted;
    std::vector<ZItem*> m_Back;
};

// (kind, entry kind) of every entry in ring order.
std::vector<std::pair<int, int>> RingOrder(const Ring& ring)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < ring.Count(); ++i)
        out.emplace_back(ring.Entry(i).m_eItemType, ring.Entry(i).m_eEntryKind);
    return out;
}

constexpr int kPistol = 2;
constexpr int kRifle = 20;
constexpr int kShotgun = 30;

// The pistol is both in hand and among the carried items but gets a single entry, at the front.
// The game items come out in reverse: the binoculars, carried last, stand before the fibre wire.
TEST(TK3InventoryRing, APistolInHandLeadsThenCancelWeaponsInOrderAndItemsReversed)
{
    Ring ring;
    const Ring::SItem held = RingItem(0, kPistol, Ring::kWeapon);
    const Ring::SItem items[] = {held, RingItem(1, kRifle, Ring::kWeapon), RingItem(2, Ring::kFiberWire, Ring::kGameItem),
                                 RingItem(3, Ring::kBinoculars, Ring::kGameItem)};
    ring.Build(&held, nullptr, items, 4, nullptr);
    const std::vector<std::pair<int, int>> want = {
        {kPistol, Ring::kHeld}, {0, Ring::kCancel}, {kRifle, Ring::kHold}, {Ring::kBinoculars, Ring::kUse},
        {Ring::kFiberWire, Ring::kHold}};
    EXPECT_EQ(RingOrder(ring), want);
    EXPECT_EQ(ring.m_iSelected, 0);
    EXPECT_EQ(ring.m_iRememberedKind, kPistol);
    EXPECT_EQ(ring.Entry(0).m_pItem, RingFakeItem(0));
    // The cancel entry has kind 0 and no item.
    EXPECT_EQ(ring.Entry(1).m_pItem, nullptr);

    // A held item without a kind is selected as the held entry, not as the first one held in
    // the inventory.
    Ring plain;
    // Kind 0 is also the kind of the cancel entry, so the kind alone can't tell the two apart;
    // hence the checks on the entry kind and the address.
    const Ring::SItem unknown = RingItem(4, 0, Ring::kGameItem);
    const Ring::SItem carried[] = {unknown, RingItem(1, kRifle, Ring::kWeapon)};
    plain.Build(&unknown, nullptr, carried, 2, nullptr);
    ASSERT_GE(plain.m_iSelected, 0);
    EXPECT_EQ(plain.Entry(plain.m_iSelected).m_eEntryKind, Ring::kHeld);
    EXPECT_EQ(plain.Entry(plain.m_iSelected).m_pItem, RingFakeItem(4));
}

TEST(TK3InventoryRing, EmptyHandsStartOnTheRememberedKindWithCancelAfterIt)
{
    Ring ring;
    ring.m_iRememberedKind = kRifle;
    const Ring::SItem suitcase = RingItem(9, 180, Ring::kContainer);
    const Ring::SItem items[] = {RingItem(1, Ring::kFiberWire, Ring::kGameItem), RingItem(2, kRifle, Ring::kWeapon),
                                 RingItem(3, kShotgun, Ring::kWeapon), RingItem(4, Ring::kCakeBox, Ring::kContainer),
                                 RingItem(5, 77, Ring::kContainer), RingItem(6, 5, Ring::kNoEntry)};
    // Six items give seven entries: the kNoEntry item is left out, while cancel and the suitcase
    // are added. The weapons keep their order, the containers and the wire follow in reverse, and
    // the suitcase comes last. Cancel goes right after the selected rifle, ahead of the shotgun.
    ring.Build(nullptr, &suitcase, items, 6, nullptr);
    const std::vector<std::pair<int, int>> want = {
        {kRifle, Ring::kHold},   {0, Ring::kCancel},          {kShotgun, Ring::kHold},
        {77, Ring::kUnpack},     {Ring::kCakeBox, Ring::kHold}, {Ring::kFiberWire, Ring::kHold},
        {180, Ring::kUnpack}};
    EXPECT_EQ(RingOrder(ring), want);
    EXPECT_EQ(ring.m_iSelected, 0);

    // A remembered kind no longer carried falls back to the fibre wire.
    ring.m_iRememberedKind = 55;
    ring.Build(nullptr, nullptr, items, 6, nullptr);
    // The fallback is written back to m_iRememberedKind, not just used for this selection.
    EXPECT_EQ(ring.m_iRememberedKind, Ring::kFiberWire);
    EXPECT_EQ(ring.Front()->m_eItemType, Ring::kFiberWire);
}

TEST(TK3InventoryRing, CoinsFoldAndOneComesBackAfterTheLastIsThrown)
{
    Ring ring;
    SRingSource source;
    const Ring::SItem coins[] = {RingItem(1, Ring::kCoin, Ring::kGameItem), RingItem(2, Ring::kCoin, Ring::kGameItem),
                                 RingItem(3, Ring::kFiberWire, Ring::kGameItem),
                                 RingItem(4, Ring::kCoin, Ring::kGameItem)};
    // Three coins share one entry, but the ref of each is recorded in carrying order (101, 102,
    // 104). With a coin still carried, nothing is asked back from the source.
    ring.Build(nullptr, nullptr, coins, 4, &source);
    EXPECT_EQ(ring.Count(), 3);  // one coin, the fibre wire, cancel
    EXPECT_EQ(ring.m_arCoins[0], 101u);
    EXPECT_EQ(ring.m_arCoins[1], 102u);
    EXPECT_EQ(ring.m_arCoins[2], 104u);
    EXPECT_TRUE(source.m_Back.empty());

    // Every coin thrown: reopening puts the first recorded one back on the ring and in the pocket.
    const Ring::SItem left[] = {RingItem(3, Ring::kFiberWire, Ring::kGameItem)};
    ring.Build(nullptr, nullptr, left, 1, &source);
    ASSERT_EQ(source.m_Back.size(), 1u);
    EXPECT_EQ(source.m_Back[0], RingFakeItem(1));
    int coinEntries = 0;
    for (int i = 0; i < ring.Count(); ++i)
        coinEntries += ring.Entry(i).m_eItemType == Ring::kCoin;
    EXPECT_EQ(coinEntries, 1);

    // A recorded coin deleted since is only looked up by its ref, never handed back.
    source.m_Deleted.push_back(102);
    // Coin 101 has already been given back, so the next record, 102, is the one looked up. It is
    // gone, which leaves only the fibre wire and cancel.
    ring.Build(nullptr, nullptr, left, 1, &source);
    EXPECT_EQ(source.m_Back.size(), 1u);
    EXPECT_EQ(source.m_Asked.back(), 102u);
    EXPECT_EQ(ring.Count(), 2);
}

TEST(TK3InventoryRing, StopsAt192Entries)
{
    Ring ring;
    std::vector<Ring::SItem> items;
    // The kinds all differ, so no items fold together: 250 items with the held one and cancel
    // would make 252 entries, well over the limit.
    for (int i = 0; i < 250; ++i)
        items.push_back(RingItem(i, 1000 + i, i % 2 ? Ring::kWeapon : Ring::kGameItem));
    const Ring::SItem held = RingItem(999, kPistol, Ring::kWeapon);
    ring.Build(&held, nullptr, items.data(), int(items.size()), nullptr);
    EXPECT_EQ(ring.Count(), Ring::kMaxEntries);
    // The radius grows with the number of entries, so it has to be worked out from the capped 192:
    // 17 * 192 + 10 = 3274.
    ring.Place();
    EXPECT_FLOAT_EQ(ring.Radius(), 17.0f * 192 + 10.0f);
}

TEST(TK3InventoryRing, OppositeTurnsAreRefusedSameWayTurnsQueueAndSpeedUp)
{
    Ring ring;
    EXPECT_FALSE(ring.TurnLeft(1));  // an empty ring
    std::vector<Ring::SItem> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(RingItem(i, 10 + i, Ring::kWeapon));
    ring.Build(nullptr, nullptr, items.data(), 6, nullptr);
    ring.Place();
    ASSERT_EQ(ring.m_iSelected, 0);

    // Frames of 1/30 s until the ring stands, counted.
    auto spin = [&ring](float* now) {
        // The first Frame isn't counted, as no time has passed since the last one. The loop waits
        // for both the spin and the queue to end, and the time is handed back through the pointer
        // so that the next spin goes on from there.
        int frames = 0;
        ring.Frame(*now);
        while (ring.m_bSpinning || ring.m_iPendingSteps != 0) {
            *now += 1.0f / 30.0f;
            ring.Frame(*now);
            ++frames;
        }
        return frames;
    };
    float now = 1.0f;
    // Without this the first frame would measure its step from an older time and could jump ahead,
    // which would upset the frame count.
    ring.m_fLastFrame = now;
    ASSERT_TRUE(ring.TurnRight(1));
    // The selection moves at once, before any frame is run; only the drawn ring follows later. A
    // refused turn must leave it untouched.
    EXPECT_EQ(ring.m_iSelected, 1);
    EXPECT_FALSE(ring.TurnLeft(1));
    EXPECT_EQ(ring.m_iSelected, 1);
    const int one = spin(&now);

    ASSERT_TRUE(ring.TurnLeft(1));
    ASSERT_TRUE(ring.TurnLeft(1));
    // Left turns count as positive steps. The selection goes from 1 to 0 and wraps to 5, the last
    // of the six entries.
    EXPECT_EQ(ring.m_iPendingSteps, 2);
    EXPECT_EQ(ring.m_iSelected, 5);
    EXPECT_FALSE(ring.TurnRight(1));
    const int two = spin(&now);
    EXPECT_GT(two, one);
    EXPECT_LT(two, 2 * one);  // the second step goes on from the first one's speed
    // The selected entry stands in front again.
    EXPECT_NEAR(ring.Front()->m_vPosition[0], 0.0f, 1e-3f);
    EXPECT_NEAR(ring.Front()->m_vPosition[2], 0.0f, 1e-3f);

    ASSERT_TRUE(ring.TurnRight(3));
    EXPECT_EQ(ring.m_iSelected, 2);
    // The selection moves three entries, 5 to 0, 1 and 2, but the call queues a single step; right
    // turns are negative.
    EXPECT_EQ(ring.m_iPendingSteps, -1);
}

TEST(TK3InventoryRing, PositionsMatchTheNumpyOracle)
{
    struct SCase {
        int count, selected, turnsLeft;
    };
    // The first three cases check a ring at rest. The last turns left twice, so its selection goes
    // from 0 through 5 to 4 and its places are compared after the spin.
    for (const SCase c : {SCase{1, 0, 0}, SCase{5, 2, 0}, SCase{7, 6, 0}, SCase{6, 0, 2}}) {
        Ring ring;
        std::vector<Ring::SItem> items;
        for (int i = 0; i < c.count; ++i)
            items.push_back(RingItem(i, 10 + i, Ring::kWeapon));
        ring.Build(nullptr, nullptr, items.data(), c.count, nullptr);
        // Overrides the choice made by Build, so it has to come before Place.
        ring.m_iSelected = c.selected;
        ring.Place();
        float now = 0.0f;
        for (int t = 0; t < c.turnsLeft; ++t)
            ring.TurnLeft(1);
        // The test on f gives the resting cases one frame as well. The limit of 300 frames, ten
        // seconds of ring time, ends the loop even if the ring never stops.
        for (int f = 0; f < 300 && (ring.m_bSpinning || ring.m_iPendingSteps != 0 || f == 0); ++f, now += 1.0f / 30.0f)
            ring.Frame(now);
        // The oracle gets the selection after the turns, not the one the case began with.
        const kvntest::SProcessResult r = kvntest::RunPython(
            {kvntest::FixturePath("inventoryringoracle.py"), std::to_string(c.count), std::to_string(ring.m_iSelected)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        int index = 0;
        float x = 0, y = 0, z = 0;
        int seen = 0;
        while (lines >> index >> x >> y >> z) {
            SCOPED_TRACE("count " + std::to_string(c.count) + " entry " + std::to_string(index));
            ASSERT_LT(index, ring.Count());
            // Scaled by the radius, because rounding errors in the positions grow with the size of
            // the ring.
            const float tolerance = 1e-3f * ring.Radius();
            EXPECT_NEAR(ring.Entry(index).m_vPosition[0], x, tolerance);
            EXPECT_NEAR(ring.Entry(index).m_vPosition[1], y, tolerance);
            EXPECT_NEAR(ring.Entry(index).m_vPosition[2], z, tolerance);
            ++seen;
        }
        // Without this count, empty or cut-off oracle output would end the loop early and the case
        // would pass with entries unchecked.
        EXPECT_EQ(seen, c.count);
    }
}

}  // namespace
