// A whole-program run of the kit's ExtrasRoom (extrasroomscene.py): single levels' extras load
// from level data with their classes and routines, and the video recorder offers its action.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExtrasRoomPlay, TheExtrasLoadWithTheirRoutinesAndTheRecorderOffersItsAction)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult r =
        kvntest::PlayKitDumpingObjects(home, {"extrasroom"}, "ExtrasRoom/ExtrasRoom", "30", false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("serializer:"), std::string::npos) << r.err;
    for (const char* line : {"object events at end: Recorder VCR Action\n",
                             "object events at end: Chair WheelChairLock\n",
                             "object events at end: Tub M02_JacuzziShooter\n",
                             "objects at end:     Poster ZWantedPoster \\(0, 100, 300\\)",
                             "objects at end:     Cigs ZCigs ", "objects at end:       Cig0 ZCigs ",
                             "objects at end:     Tub ZSTDOBJ \\(-200, 0, 0\\)"})
        EXPECT_EQ(kvntest::LogLines(r.err, line).size(), 1u) << line << "\n" << r.err;
}

}  // namespace
