// Starting SDL's video: a start that failed is answered again with its error, without probing,
// until the driver hint or the display variables change.
#include "host/videostart.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostVideoStart, FailedStartAnsweredUntilTheDriverChoiceChanges)
{
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "no-such-driver"));
    ASSERT_FALSE(VideoStart());
    const std::string first = SDL_GetError();
    EXPECT_FALSE(first.empty());
    SDL_ClearError();
    EXPECT_FALSE(VideoStart());
    EXPECT_EQ(first, SDL_GetError());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));

    // Another driver choice is tried, and a start that works is not held back afterwards.
    ASSERT_TRUE(SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy"));
    ASSERT_TRUE(VideoStart()) << SDL_GetError();
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(VideoStart()) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
}

}  // namespace
