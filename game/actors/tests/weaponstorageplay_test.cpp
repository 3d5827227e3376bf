// A whole-program run of the kit's WeaponStorageRoom (weaponstoragescene.py): the player's weapon storage
// loads with its level data, and at its start adds its context action to the cabinet.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WeaponStoragePlay, TheCabinetStartsWithItsContextAction)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult r =
        kvntest::PlayKitDumpingObjects(home, {"weaponstorageroom"}, "WeaponStorageRoom/WeaponStorageRoom", "30", false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("serializer:"), std::string::npos) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "object events at end: Cabinet ZTeskerWeaponStorage Action\n").size(), 1u)
        << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "objects at end: +Cabinet ZSTDOBJ [^\n]*world \\(200, 0, 100\\)").size(), 1u)
        << r.err;
}

}  // namespace
