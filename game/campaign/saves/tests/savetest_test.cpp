// The save self-test's frame number from the environment: in range or off, never wrapped.
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/savetest.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

// Sets each text in the environment, resets the self-test so that the text is read anew, then
// checks the target frame. A target of -1 means the test is off, and each refused text must leave
// exactly one log line.
TEST(SaveTestFrames, TheFrameNumberIsReadInRangeOrTurnsTheTestOff)
{
    hosttest::LogCapture log;
    // 4294967301 is 2^32 + 5, so a number narrowed to 32 bits before its range check would come
    // out as frame 5 instead of -1. 4294967296 would likewise pass for 0.
    const struct {
        const char* text;
        int32_t target;
    } rows[] = {{"5", 5},
                {"  +7", 7},
                {"0", 0},
                {"2147483646", 2147483646},
                {"2147483647", -1},
                {"4294967296", -1},
                {"4294967301", -1},
                {"-99999999999", -1},
                {"-3", -1}};
    for (const auto& row : rows) {
        SDL_setenv_unsafe("KELVANE_SAVE_TEST_FRAME", row.text, 1);
        SaveTestReset();
        log.Clear();
        EXPECT_EQ(SaveTestTarget(), row.target) << row.text;
        EXPECT_EQ(log.Count("save test: KELVANE_SAVE_TEST_FRAME"), row.target < 0 ? 1 : 0) << row.text << log.All();
    }
    // The frame after the last one allowed is counted without overflow: nothing acts.
    SDL_setenv_unsafe("KELVANE_SAVE_TEST_RESAVE", "1", 1);
    for (const char* text : {"2147483647", "2147483646"}) {
        SDL_setenv_unsafe("KELVANE_SAVE_TEST_FRAME", text, 1);
        SaveTestReset();
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_FALSE(SaveTestFrame()) << text;
    }
    // The environment belongs to the whole process, so both variables are removed before the final
    // check of the unset case.
    SDL_unsetenv_unsafe("KELVANE_SAVE_TEST_RESAVE");
    SDL_unsetenv_unsafe("KELVANE_SAVE_TEST_FRAME");
    SaveTestReset();
    EXPECT_EQ(SaveTestTarget(), -1);
}
