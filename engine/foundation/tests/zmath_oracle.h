// Runs tests/fixtures/zmath_oracle.py (numpy) and returns its float32 records.
#pragma once

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace zmathtest {

// Records of `width` floats each, or an empty vector (with a test failure) when the oracle fails.
inline std::vector<float> Oracle(const std::string& mode, int seed, int count, size_t width)
{
    kvntest::TempDir dir;
    std::string path = dir / (mode + ".bin");
    auto r = kvntest::RunPython(
        {kvntest::FixturePath("zmath_oracle.py"), mode, std::to_string(seed), std::to_string(count), path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    if (r.exitCode != 0 || !kvntest::ReadFile(path, &bytes))
        return {};
    EXPECT_EQ(bytes.size(), size_t(count) * width * 4);
    if (bytes.size() != size_t(count) * width * 4)
        return {};
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// |a - b| within tol·max(1, |b|).
inline bool Near(float a, float b, float tol) { return std::fabs(a - b) <= tol * std::fmax(1.0f, std::fabs(b)); }

inline ::testing::AssertionResult NearN(const float* got, const float* want, int n, float tol)
{
    for (int i = 0; i < n; ++i)
        if (!Near(got[i], want[i], tol))
            return ::testing::AssertionFailure()
                   << "element " << i << ": got " << got[i] << ", want " << want[i];
    return ::testing::AssertionSuccess();
}

}  // namespace zmathtest
