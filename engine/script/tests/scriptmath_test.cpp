// The vector rows of the script class Math through their adapters: 1,000 random cases a row
// against a double-precision numpy oracle, each also run with its output aliased to each input
// (the aliased result must equal the separate one bit for bit), and the cases the rows promise.
#include "script/scriptadaptersgen.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Calls a row with the inputs; alias 0 writes a separate vector, alias k writes over input
// vector k. Returns the written vector (if any) followed by the result (if any).
using Call = std::function<std::vector<float>(const float* in, int alias)>;

struct SMathRow {
    const char* m_pName;
    int m_iInputs;      // floats read from a case line
    int m_iAliases;     // input vectors the output may alias
    int m_iWide;        // the first inputs drawn in ±first spread, the rest in ±second
    float m_fSpread[2];
    float m_fTolerance; // relative to max(1, |reference|, Σ|ai·bi| of a dot product, |v| of a turn)
    Call m_Call;
};

// The buffer a row writes: a separate one, or input vector `alias` (copied to a buffer first).
float* Target(float (&v)[3][3], const float* in, int count, int alias)
{
    for (int k = 0; k < count; ++k)
        std::memcpy(v[k], in + 3 * k, sizeof v[k]);
    std::memset(v[2], 0, sizeof v[2]);
    return alias ? v[alias - 1] : v[2];
}

std::vector<float> Three(const float* p) { return {p[0], p[1], p[2]}; }

std::vector<SMathRow> Rows()
{
    return {
        {"Vset", 3, 0, 3, {10, 10}, 1e-5f, [](const float* in, int) {
             float v[3][3];
             float* out = Target(v, in, 0, 0);
             ScriptAdapter_Math__Vset(out, in[0], in[1], in[2]);
             return Three(out);
         }},
        {"Vcpy", 3, 1, 3, {10, 10}, 1e-5f, [](const float* in, int alias) {
             float v[3][3];
             float* out = Target(v, in, 1, alias);
             ScriptAdapter_Math__Vcpy(out, v[0]);
             return Three(out);
         }},
        {"Vscalar", 4, 1, 3, {10, 4}, 1e-5f, [](const float* in, int alias) {
             float v[3][3];
             float* out = Target(v, in, 1, alias);
             ScriptAdapter_Math__Vscalar(out, v[0], in[3]);
             return Three(out);
         }},
        {"Vaddscalar", 7, 2, 6, {10, 2}, 1e-5f, [](const float* in, int alias) {
             float v[3][3];
             float* out = Target(v, in, 2, alias);
             ScriptAdapter_Math__Vaddscalar(out, v[0], v[1], in[6]);
             return Three(out);
         }},
        {"Vdist", 6, 0, 6, {10, 10}, 1e-5f, [](const float* in, int) {
             return std::vector<float>{ScriptAdapter_Math__Vdist(in, in + 3)};
         }},
        {"Vsub", 6, 2, 6, {10, 10}, 1e-5f, [](const float* in, int alias) {
             float v[3][3];
             float* out = Target(v, in, 2, alias);
             ScriptAdapter_Math__Vsub(out, v[0], v[1]);
             return Three(out);
         }},
        {"Vadd", 6, 2, 6, {10, 10}, 1e-5f, [](const float* in, int alias) {
             float v[3][3];
             float* out = Target(v, in, 2, alias);
             ScriptAdapter_Math__Vadd(out, v[0], v[1]);
             return Three(out);
         }},
        {"Vneg", 3, 0, 3, {10, 10}, 1e-5f, [](const float* in, int) {
             float v[3][3];
             Target(v, in, 1, 1);
             ScriptAdapter_Math__Vneg(v[0]);
             return Three(v[0]);
         }},
        {"Vreset", 3, 0, 3, {10, 10}, 1e-5f, [](const float* in, int) {
             float v[3][3];
             Target(v, in, 1, 1);
             ScriptAdapter_Math__Vreset(v[0]);
             return Three(v[0]);
         }},
        {"Vdot", 6, 0, 6, {10, 10}, 1e-5f, [](const float* in, int) {
             return std::vector<float>{ScriptAdapter_Math__Vdot(in, in + 3)};
         }},
        {"Vlen", 3, 0, 3, {10, 10}, 1e-5f, [](const float* in, int) {
             return std::vector<float>{ScriptAdapter_Math__Vlen(in)};
         }},
        {"Vnorm", 3, 0, 3, {10, 10}, 1e-5f, [](const float* in, int) {
             float v[3][3];
             Target(v, in, 1, 1);
             const float length = ScriptAdapter_Math__Vnorm(v[0]);
             return std::vector<float>{v[0][0], v[0][1], v[0][2], length};
         }},
        {"Vpul", 7, 2, 6, {10, 2}, 1e-5f, [](const float* in, int alias) {
             float v[3][3];
             float* out = Target(v, in, 2, alias);
             ScriptAdapter_Math__Vpul(out, v[0], v[1], in[6]);
             return Three(out);
         }},
        {"Sqrt", 1, 0, 0, {1000, 1000}, 1e-5f, [](const float* in, int) {
             return std::vector<float>{ScriptAdapter_Math__Sqrt(in[0])};
         }},
        // The engine's polynomial sine: about 2e-6 a factor, two factors a turn, three turns.
        {"Vrot", 6, 0, 3, {10, 720}, 2e-5f, [](const float* in, int) {
             float v[3][3];
             Target(v, in, 2, 1);
             ScriptAdapter_Math__Vrot(v[0], v[1]);
             return Three(v[0]);
         }},
    };
}

TEST(ScriptMath, RowsMatchTheOracleAndTolerateAliasedOutputs)
{
    constexpr int kCases = 1000;
    std::mt19937 random(690);
    const std::vector<SMathRow> rows = Rows();
    std::vector<std::vector<float>> inputs;
    std::string lines;
    char number[32];
    for (const SMathRow& row : rows) {
        for (int c = 0; c < kCases; ++c) {
            std::vector<float> in(row.m_iInputs);
            for (int k = 0; k < row.m_iInputs; ++k) {
                const float spread = k < row.m_iWide ? row.m_fSpread[0] : row.m_fSpread[1];
                const float low = std::strcmp(row.m_pName, "Sqrt") == 0 ? -10.0f : -spread;
                in[k] = std::uniform_real_distribution<float>(low, spread)(random);
            }
            lines += row.m_pName;
            for (float v : in) {
                std::snprintf(number, sizeof number, " %.9g", static_cast<double>(v));
                lines += number;
            }
            lines += '\n';
            inputs.push_back(std::move(in));
        }
    }
    SProcessOptions options;
    options.input = lines;
    const SProcessResult oracle = RunPython({FixturePath("math_oracle.py")}, options);
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    std::istringstream out(oracle.out);

    size_t n = 0;
    for (const SMathRow& row : rows) {
        SCOPED_TRACE(row.m_pName);
        double worst = 0.0;
        for (int c = 0; c < kCases; ++c, ++n) {
            const std::vector<float>& in = inputs[n];
            const std::vector<float> got = row.m_Call(in.data(), 0);
            for (int alias = 1; alias <= row.m_iAliases; ++alias) {
                const std::vector<float> aliased = row.m_Call(in.data(), alias);
                ASSERT_EQ(std::memcmp(aliased.data(), got.data(), got.size() * sizeof(float)), 0)
                    << "case " << c << " written over input " << alias;
            }
            // The dot product's error follows its terms; a turned vector's follows its length.
            double dotScale = 0.0;
            if (std::strcmp(row.m_pName, "Vdot") == 0)
                for (int k = 0; k < 3; ++k)
                    dotScale += std::fabs(double(in[k]) * in[k + 3]);
            if (std::strcmp(row.m_pName, "Vrot") == 0)
                dotScale = std::sqrt(double(in[0]) * in[0] + double(in[1]) * in[1] + double(in[2]) * in[2]);
            for (size_t k = 0; k < got.size(); ++k) {
                std::string text;
                out >> text;
                ASSERT_FALSE(text.empty()) << "the oracle answered too few values";
                const double ref = std::strtod(text.c_str(), nullptr);
                if (std::isnan(ref)) {
                    EXPECT_TRUE(std::isnan(got[k])) << "case " << c;
                    continue;
                }
                const double scale = std::fmax(1.0, std::fmax(std::fabs(ref), dotScale));
                const double error = std::fabs(double(got[k]) - ref) / scale;
                worst = std::fmax(worst, error);
                ASSERT_LE(error, row.m_fTolerance) << "case " << c << " value " << k << ": " << got[k] << " against " << ref;
            }
        }
        RecordProperty(row.m_pName, std::to_string(worst));
    }
}

TEST(ScriptMath, PromisedCases)
{
    float v[3] = {3, 0, 4};
    EXPECT_EQ(ScriptAdapter_Math__Vnorm(v), 5.0f);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    float zero[3] = {0, 0, 0};
    EXPECT_EQ(ScriptAdapter_Math__Vnorm(zero), 0.0f);
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    EXPECT_EQ(zero[2], 0.0f);

    struct SRot {
        float v[3], angles[3], expect[3];
    };
    for (const SRot& r : {SRot{{1, 0, 0}, {0, 0, 90}, {0, 1, 0}}, SRot{{0, 1, 0}, {90, 0, 0}, {0, 0, 1}},
                          SRot{{1, 0, 0}, {0, 90, 0}, {0, 0, -1}}}) {
        float p[3] = {r.v[0], r.v[1], r.v[2]};
        ScriptAdapter_Math__Vrot(p, r.angles);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], r.expect[k], 1e-5f);
    }

    // Output equal to the first input: a − b, not 0.
    float a[3] = {5, 7, 9};
    const float b[3] = {1, 2, 3};
    ScriptAdapter_Math__Vsub(a, a, b);
    EXPECT_EQ(a[0], 4.0f);
    EXPECT_EQ(a[1], 5.0f);
    EXPECT_EQ(a[2], 6.0f);
    // t = 2 extrapolates to 2b − a.
    const float from[3] = {1, 1, 1};
    const float to[3] = {2, 3, -1};
    float pul[3];
    ScriptAdapter_Math__Vpul(pul, from, to, 2.0f);
    EXPECT_EQ(pul[0], 3.0f);
    EXPECT_EQ(pul[1], 5.0f);
    EXPECT_EQ(pul[2], -3.0f);
    EXPECT_TRUE(std::isnan(ScriptAdapter_Math__Sqrt(-1.0f)));
    // A null output is left alone.
    ScriptAdapter_Math__Vset(nullptr, 1, 2, 3);
    ScriptAdapter_Math__Vreset(nullptr);
    EXPECT_EQ(ScriptAdapter_Math__Vnorm(nullptr), 0.0f);
}

}  // namespace
}  // namespace kvntest
