// The number display's digits: places from the digit geoms' names, the digits of a number and
// their bands of the digit texture.
#include "game/player/cameras/tk3scopenumberdisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(ScopeNumberDisplay, PlacesComeFromTheNamesTail)
{
    struct SCase {
        const char* name;
        int place;
    };
    // The place is the number of zeros after the 1, so "Counter_1000" gives 3 even with a prefix
    // before it; nine zeros is the highest place accepted, and ten give -1.
    for (const SCase& c : {SCase{"Counter_1", 0}, SCase{"Counter_10", 1}, SCase{"Counter_100", 2},
                           SCase{"Distance_Counter_1000", 3}, SCase{"Counter_1000000000", 9},
                           SCase{"Counter_10000000000", -1}, SCase{"Counter_", -1}, SCase{"Digit_10", -1},
                           SCase{nullptr, -1}})
        EXPECT_EQ(ScopeNumberDigits::PlaceOfName(c.name), c.place) << (c.name ? c.name : "null");
}

TEST(ScopeNumberDisplay, TheFirstSpriteShowsTheTenthsAndTheRestTheIntegerDigits)
{
    ScopeNumberDigits display;
    // Added highest place first, yet read back by place: index 0 is "Counter_1", which came last.
    for (const char* name : {"Counter_100", "Counter_10", "Counter_1"})
        ASSERT_TRUE(display.AddDigit(ScopeNumberDigits::PlaceOfName(name)));
    EXPECT_FALSE(display.AddDigit(1)) << "one digit per place";
    // The tenths, 3, take place 0, which pushes the units, 2, to place 1 and the tens, 1, to place
    // 2; the hundredths are dropped.
    display.SetNumber(12.34f);
    EXPECT_EQ(display.Digit(0), 3);
    EXPECT_EQ(display.Digit(1), 2);
    EXPECT_EQ(display.Digit(2), 1);
    // A digit's band is a tenth of the texture wide, starting at digit / 10.
    EXPECT_FLOAT_EQ(display.U0(0), 0.3f);
    EXPECT_FLOAT_EQ(display.U1(0), 0.4f);
    // The hundreds would need place 3, which was not added.
    display.SetNumber(ScopeNumberDigits::kNothingSelected);
    EXPECT_EQ(display.Digit(0), 9);
    EXPECT_EQ(display.Digit(1), 9);
    EXPECT_EQ(display.Digit(2), 9) << "999.9 on three digits";
    EXPECT_FLOAT_EQ(display.U1(2), 1.0f);
    display.SetNumber(-4.0f);
    EXPECT_EQ(display.Digit(0), 0);
}

}  // namespace
