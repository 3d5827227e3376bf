/*
 * Checks the random direction and random integer range helpers against known draws. The helpers
 * take no generator argument, so each test first constructs an interface object in scope and seeds
 * or scripts it before calling them. The seeded cases replay a sequence and the scripted ones pin
 * exact values at the edges.
 */
#include "engine/foundation/zmathrand.h"

#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace {

using kvntest::TestSysInterface;

// Hands out a fixed list of values instead of the generator's.
class ScriptedRand : public TestSysInterface {
public:
    float FRand(const char*, int) override { return m_afValues[m_iNext++ % 3]; }
    float FRand1(const char*, int) override { return m_afValues[m_iNext++ % 3]; }
    float m_afValues[3] = {};
    // Counts the draws handed out as well as choosing the next value.
    int m_iNext = 0;
};

TEST(FoundationZmathRand, DirectionIsTheNormalisedDraw)
{
    TestSysInterface sys;
    for (unsigned seed : {1u, 77u, 123456u}) {
        sys.SRand(seed, __FILE__, __LINE__);
        float d[3];
        for (float& c : d)
            c = sys.FRand1(__FILE__, __LINE__);
        float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The same seed again makes vrand meet the three draws already recorded in d.
        sys.SRand(seed, __FILE__, __LINE__);
        float v[3];
        vrand(v);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], d[i] / l, 1e-6f) << seed;
    }
}

TEST(FoundationZmathRand, DirectionOfANearZeroDrawIsTheXAxis)
{
    ScriptedRand sys;
    // The squared length is only about 5e-9, too short to normalise meaningfully.
    sys.m_afValues[0] = 0.00005f;
    sys.m_afValues[2] = -0.00005f;
    // The sevens show that the fallback writes all three components.
    float v[3] = {7, 7, 7};
    vrand(v);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
    // Exactly three draws: the fallback does not draw again.
    EXPECT_EQ(sys.m_iNext, 3);
}

TEST(FoundationZmathRand, RangeCoversItsEndsAndTruncates)
{
    {
        TestSysInterface sys;
        sys.SRand(5, __FILE__, __LINE__);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            EXPECT_EQ(RandomRange(3, 3), 3);
            int r = RandomRange(0, 9);
            EXPECT_GE(r, 0);
            EXPECT_LE(r, 9);
            seen.insert(r);
        }
        // With 2000 draws over ten values, a missing one points to an end that cannot be reached.
        EXPECT_EQ(seen.size(), 10u);
    }

    // r·(hi − lo + 1) + lo in float, truncated toward zero.
    ScriptedRand s;
    s.m_afValues[0] = s.m_afValues[1] = s.m_afValues[2] = 0.5f;
    EXPECT_EQ(RandomRange(-3, 0), -1);  // 0.5·4 − 3 = −1
    s.m_afValues[0] = s.m_afValues[1] = s.m_afValues[2] = 0.1f;
    EXPECT_EQ(RandomRange(-3, 0), -2);  // −2.6 truncates to −2
    // Near the ends of int the float sum rounds past them; the answer stays an int.
    s.m_afValues[0] = s.m_afValues[1] = s.m_afValues[2] = 32767.0f / 32768.0f;
    // The sum is about 2147483647.9998, which a float rounds up to 2^31, one more than int can
    // hold.
    EXPECT_EQ(RandomRange(INT32_MAX - 5, INT32_MAX), INT32_MAX);
    // The width here is 2^32, too large for 32 bits; the expected result is near 2^32 − 131072 −
    // 2^31 = 2147352576.
    EXPECT_GT(RandomRange(INT32_MIN, INT32_MAX), 2147000000);
}

}  // namespace
