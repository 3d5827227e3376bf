// Movie subtitle keys, the date caption's opacity ramp and the one-movie start gate.
#include "engine/sound/dvdsync.h"
#include "engine/sound/moviesubtitles.h"

#include <gtest/gtest.h>

namespace {

TEST(MovieSubtitles, KeysGiveTicksAtThirtyFramesASecond)
{
    struct SCase {
        const char* key;
        bool valid;
        int32_t start, end;
    } cases[] = {
        {"/FMVSubtitles/M01_Briefing/0120-0245", true, 4096, 8362},  // 4.0 s to 8.17 s
        {"0000-0030", true, 0, 1024},
        {"/Folder/0300-0150", false, 0, 0},                          // ends before it starts
        {"/Folder/01200245", false, 0, 0},                           // no '-'
        {"/Folder/0000000000000000000000000000000120-0245", false, 0, 0},  // longer than 32
        {"/Folder/000000000000000000000000000000000-1", false, 0, 0},      // '-' beyond 32
        {"/Folder/0030-0030", true, 1024, 1024},
    };
    for (const SCase& c : cases) {
        int32_t start = -1, end = -1;
        EXPECT_EQ(MovieSubtitleTimes(c.key, &start, &end), c.valid) << c.key;
        if (c.valid) {
            EXPECT_EQ(start, c.start) << c.key;
            EXPECT_EQ(end, c.end) << c.key;
        }
    }
}

TEST(MovieSubtitles, CaptionFadesInHoldsAndFadesOut)
{
    const struct {
        int32_t ticks;
        float opacity;
    } cases[] = {{0, 0}, {1023, 0}, {1024, 0}, {1536, 0.5f}, {2047, 1023.0f / 1024}, {2048, 1}, {6144, 1},
                 {6656, 0.5f}, {7168, 0}, {8192, -1}, {8193, 0}, {100000, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MovieCaptionOpacity(c.ticks), c.opacity) << c.ticks;
}

TEST(MovieGate, OneMovieAtATime)
{
    int first = 0, second = 0;
    ZDVDSync::Release();
    EXPECT_TRUE(ZDVDSync::Start(&first));
    EXPECT_FALSE(ZDVDSync::Start(&second));  // refused while the first waits
    EXPECT_FALSE(ZDVDSync::Ready(&second));
    EXPECT_TRUE(ZDVDSync::Ready(&first));    // no sound module: ready at once
    EXPECT_FALSE(ZDVDSync::Start(&second));  // nor while it plays
    EXPECT_TRUE(ZDVDSync::Start(&first));    // the same player may ask again
    ZDVDSync::Release();
    EXPECT_EQ(ZDVDSync::Player(), nullptr);
    EXPECT_TRUE(ZDVDSync::Start(&second));
    ZDVDSync::Reset(false);
    EXPECT_EQ(ZDVDSync::Player(), nullptr);
}

}  // namespace
