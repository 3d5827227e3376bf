/*
 * Checks that an environment switch keeps its first-read value until EnvSwitchForget, and how its
 * text becomes a flag or a number.
 */
#include "engine/foundation/envswitch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FoundationEnvSwitch, ReadOnceAndCached)
{
    EnvSwitchForget();
    setenv("KELVANE_TEST_SWITCH", "42", 1);
    EXPECT_EQ(EnvSwitchInt("KELVANE_TEST_SWITCH", -1), 42);
    setenv("KELVANE_TEST_SWITCH", "7", 1);
    EXPECT_EQ(EnvSwitchInt("KELVANE_TEST_SWITCH", -1), 42);  // cached
    EnvSwitchForget();
    EXPECT_EQ(EnvSwitchInt("KELVANE_TEST_SWITCH", -1), 7);

    // A number must fill the whole text: "12x" counts as on but gives the fallback -1.
    struct { const char* value; bool on; long n; } cases[] = {
        {"1", true, 1}, {"0", false, 0}, {"off", false, -1}, {"yes", true, -1}, {"", false, -1}, {"12x", true, -1},
    };
    for (const auto& c : cases) {
        EnvSwitchForget();
        setenv("KELVANE_TEST_SWITCH", c.value, 1);
        EXPECT_EQ(EnvSwitchOn("KELVANE_TEST_SWITCH"), c.on) << c.value;
        EXPECT_EQ(EnvSwitchInt("KELVANE_TEST_SWITCH", -1), c.n) << c.value;
    }
    // Without this, the cached "12x" would hide the removal.
    EnvSwitchForget();
    unsetenv("KELVANE_TEST_SWITCH");
    EXPECT_EQ(EnvSwitchValue("KELVANE_TEST_SWITCH"), nullptr);
    EnvSwitchForget();
}

}  // namespace
