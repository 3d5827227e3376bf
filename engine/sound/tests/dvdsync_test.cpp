// The movie start gate: one player at a time, and a start is answered once per request.
#include "engine/sound/dvdsync.h"

#include <gtest/gtest.h>

namespace {

TEST(MovieGate, WithoutASoundModuleARequestIsAnsweredOnce)
{
    ZDVDSync::Release();
    int first = 0, second = 0;
    ASSERT_TRUE(ZDVDSync::Start(&first));
    EXPECT_FALSE(ZDVDSync::Start(&second));
    EXPECT_FALSE(ZDVDSync::Ready(&second));
    EXPECT_TRUE(ZDVDSync::Ready(&first));
    // The movie now plays: later frames must not start it again.
    EXPECT_FALSE(ZDVDSync::Ready(&first));
    EXPECT_FALSE(ZDVDSync::Ready(&first));
    EXPECT_EQ(ZDVDSync::Player(), &first);
    ZDVDSync::Release();
    EXPECT_EQ(ZDVDSync::Player(), nullptr);
    EXPECT_TRUE(ZDVDSync::Start(&second));
    EXPECT_TRUE(ZDVDSync::Ready(&second));
    ZDVDSync::Release();
}

}  // namespace
