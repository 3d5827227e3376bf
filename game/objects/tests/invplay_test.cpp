// Whole-program runs of the kit's InventoryScene (invscene.py): the guard's inventory gives its
// start items, the crate's container starts, the cart's mover is sent off at 1 s and ends at its
// last waypoint, the 25 blood-trail points register, and two deterministic runs of 300 frames
// end with the same object dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(InventoryPlay, TheSceneRunsAlikeTwice)
{
    kvntest::TempDir homes[2];
    std::vector<std::string> dumps[2];
    std::string last;
    for (int run = 0; run < 2; ++run) {
        kvntest::SProcessResult r =
            kvntest::PlayKitDumpingObjects(homes[run], {"inventory"}, "InventoryScene/InventoryScene", "300", false);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dumps[run] = kvntest::EndDump(r.err);
        ASSERT_FALSE(dumps[run].empty()) << r.err;
        last = r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    // Every routine is there at the end, and so is every trail point.
    for (const char* routine : {"Inventory", "BodyContainer", "ObjectMover"})
        EXPECT_EQ(kvntest::LogLines(last, std::string("object events at end: [^\n]*") + routine + "[^\n]*").size(), 1u)
            << routine << "\n" << last;
    EXPECT_EQ(kvntest::LogLines(last, "objects at end: +Drop[0-9][0-9] ZBloodTrail[^\n]*").size(), 25u) << last;
    // The start items were made: the key and one ammunition item for both gifts.
    EXPECT_EQ(kvntest::LogLines(last, "objects at end: +Key ZTK3Item [^\n]*").size(), 1u) << last;
    EXPECT_EQ(kvntest::LogLines(last, "objects at end: +Ammo_Pistol_01 ZTK3ItemAmmo [^\n]*").size(), 1u) << last;
    // The cart went 300 along -x to WayA, then 300 along +z to WayB, and stopped there.
    const auto cart = kvntest::LogLines(last, "objects at end: +Cart ZSTDOBJ [^\n]*");
    ASSERT_EQ(cart.size(), 1u) << last;
    EXPECT_NE(cart[0].find("world (600, 0, 300)"), std::string::npos) << cart[0];
}

}  // namespace
