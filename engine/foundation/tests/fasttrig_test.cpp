#include "engine/foundation/fasttrig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kSweep = 1000000;
constexpr double kPi = 3.14159265358979323846;

// Largest |f(x) - ref(x)| over kSweep evenly spread float arguments in [lo, hi].
template <typename F, typename R>
double MaxError(F f, R ref, double lo, double hi, float* worst = nullptr)
{
    double m = 0;
    for (int i = 0; i < kSweep; ++i) {
        float x = float(lo + (hi - lo) * (i + 0.5) / kSweep);
        double e = std::fabs(double(f(x)) - ref(double(x)));
        if (e > m) {
            m = e;
            if (worst)
                *worst = x;
        }
    }
    return m;
}

TEST(FoundationFastTrig, SineAndCosineWithinBoundAgainstLibm)
{
    // About 2e-6 for arguments within a couple of turns; beyond that the turn reduction in single
    // precision adds the rounding of |x|/2pi.
    float at = 0;
    EXPECT_LT(MaxError(fast_sin, [](double x) { return std::sin(x); }, -4 * kPi, 4 * kPi, &at), 2e-6) << at;
    EXPECT_LT(MaxError(fast_cos, [](double x) { return std::cos(x); }, -4 * kPi, 4 * kPi, &at), 2e-6) << at;
}

TEST(FoundationFastTrig, ArcTangentAndArcSineWithinBound)
{
    float at = 0;
    // 2.3e-7 for the polynomial plus the rounding of a result near pi/2 (one float step, 1.2e-7).
    EXPECT_LT(MaxError(fast_atanf, [](double x) { return std::atan(x); }, -50, 50, &at), 3.5e-7) << at;
    // Arguments spread by angle, so that large ones are covered too.
    double m = 0;
    for (int i = 0; i < kSweep; ++i) {
        float x = float(std::tan((-1.0 + 2.0 * (i + 0.5) / kSweep) * 1.5707))  ;
        m = std::fmax(m, std::fabs(fast_atanf(x) - std::atan(double(x))));
    }
    EXPECT_LT(m, 3.5e-7);
    // About 8e-4, largest just below |x| = 0.7071.
    double ea = MaxError(fast_asin, [](double x) { return std::asin(x); }, -1, 1, &at);
    EXPECT_LT(ea, 8.5e-4) << at;
    EXPECT_GT(ea, 7e-4);
    EXPECT_NEAR(std::fabs(at), 0.7071, 1e-3);
    EXPECT_LT(MaxError(fast_acos, [](double x) { return std::acos(x); }, -1, 1), 8.5e-4);
}

TEST(FoundationFastTrig, ExactValues)
{
    EXPECT_NEAR(fast_cos(0.0f), 1.0f, 2e-6f);
    EXPECT_NEAR(fast_sin(1.5707964f), 1.0f, 2e-6f);
    EXPECT_EQ(fast_asin(1.0f), 1.5707964f);
    EXPECT_EQ(fast_acos(-1.0f), 3.1415927f);
    float z = fast_asin(-0.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(std::signbit(z));
    EXPECT_EQ(fast_atanf(0.0f), fast_atanf(-0.0f));
    EXPECT_NEAR(fast_atanf(1.0f), 0.7853982f, 1e-7f);

    EXPECT_EQ(GetAngle(0.0f, 0.0f), 4.712388f);
    EXPECT_EQ(GetAngle(0.0f, -2.0f), 4.712388f);
    EXPECT_EQ(GetAngle(0.0f, 2.0f), 1.570796f);
    EXPECT_EQ(GetAngle(-1.0f, 0.0f), 3.141592f);
    EXPECT_NE(GetAngle(-1.0f, 0.0f), 3.1415927f);
    EXPECT_NEAR(GetAngle(1.0f, 0.0f), 0.0f, 1e-7f);
    EXPECT_NEAR(GetAngle(1.0f, -1.0f), 7 * kPi / 4, 1e-5);
    EXPECT_NEAR(GetAngle(-1.0f, -1.0f), 5 * kPi / 4, 1e-5);

    EXPECT_EQ(fast_mod(7.5f, 2.0f), 1.5f);
    EXPECT_EQ(fast_mod(-7.5f, 2.0f), -1.5f);
    EXPECT_EQ(fast_mod(7.5f, -2.0f), 1.5f);
}

TEST(FoundationFastTrig, SymmetryAndPeriod)
{
    for (int i = 0; i < 10000; ++i) {
        float x = -20.0f + 40.0f * float(i) / 10000.0f;
        ASSERT_NEAR(fast_sin(-x), -fast_sin(x), 4e-6f) << x;
        ASSERT_NEAR(fast_cos(-x), fast_cos(x), 0.0f) << x;
    }
    // Large arguments repeat every turn, up to the rounding of the argument and of the reduced
    // turn count (half a float step of k turns).
    for (float x : {0.3f, 1.0f, 2.5f}) {
        for (int k : {10, 100, 1000}) {
            double big = x + 2 * kPi * k;
            float fb = float(big);
            double shift = double(fb) - big;  // what the float argument really is
            double tol = 2e-6 + 4e-7 * k;
            EXPECT_NEAR(fast_sin(fb), std::sin(x + shift), tol) << k;
            EXPECT_NEAR(fast_cos(fb), std::cos(x + shift), tol) << k;
        }
    }
}

TEST(FoundationFastTrig, MultiLaneFormsAgreeWithSingleOnes)
{
    for (int i = 0; i < 20000; ++i) {
        float a = -30.0f + 60.0f * float(i) / 20000.0f;
        float b = a * 0.37f + 1.0f, c = -a * 1.3f, d = a + 0.25f;
        float o2[4], o4[8];
        CosSin2_Asm(o2, a, b);
        CosSin4_Asm(o4, a, b, c, d);
        const float want[8] = {fast_cos(a), fast_sin(a), fast_cos(b), fast_sin(b),
                               fast_cos(c), fast_sin(c), fast_cos(d), fast_sin(d)};
        for (int k = 0; k < 4; ++k)
            ASSERT_NEAR(o2[k], want[k], 5e-7f) << a;
        for (int k = 0; k < 8; ++k)
            ASSERT_NEAR(o4[k], want[k], 5e-7f) << a;
    }
}

TEST(FoundationFastTrig, AngleBetweenVectors)
{
    const float a[3] = {0.1f, 0.7f, 0.3f};
    const float a2[3] = {0.2f, 1.4f, 0.6f};  // parallel; the cosine may round above 1
    EXPECT_EQ(vangle(a, a2), 0.0f);
    const float na[3] = {-0.1f, -0.7f, -0.3f};
    EXPECT_NEAR(vangle(a, na), 3.1415927f, 1e-3f);
    const float x[3] = {1, 0, 0}, y[3] = {0, 3, 0};
    EXPECT_NEAR(vangle(x, y), kPi / 2, 1e-6);
    const float d[3] = {1, 1, 0};
    EXPECT_NEAR(vangle(x, d), kPi / 4, 8.5e-4);
}

}  // namespace
