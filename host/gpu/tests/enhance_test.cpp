// The occlusion pass's matrix inversion against products that must give the identity.
#include "host/gpu/enhance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace enhancetest {

void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    }
}

TEST(EnhanceInvert, InvertsProjectionsThatNeedPivotingAndRefusesSingularOnes)
{
    // A reversed-depth perspective (clip z constant, w = z): the plain elimination meets a zero
    // pivot in the third column and must swap rows.
    const float perspective[16] = {1.5f, 0, 0, 0, 0, -2.0f, 0, 0, 0.1f, 0.2f, 0, 1.0f, 0, 0, 4.0f, 0};
    const float affine[16] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -6, 7, 1};
    for (const float* m : {perspective, affine}) {
        float inverse[16], product[16];
        ASSERT_TRUE(EnhanceInvert4(m, inverse));
        Multiply(m, inverse, product);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    }

    float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    float out[16];
    for (float& v : out)
        v = 42.0f;
    EXPECT_FALSE(EnhanceInvert4(singular, out));
    EXPECT_EQ(out[0], 42.0f);
    const float tiny[16] = {1e-13f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(EnhanceInvert4(tiny, out));
}

}  // namespace enhancetest
