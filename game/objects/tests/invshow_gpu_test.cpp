// The kit's InventoryScene (invscene.py) on screen under Xvfb: looked at from behind and above
// the crate, the capture after 30 deterministic frames shows on the black floor the crate's lid
// (the body container), the body-bag box behind it to the left and the key lying to its right
// for the taking, each in its own lit material colour inside the part of the picture where the
// camera sees it, and only the floor elsewhere (kitshows.py).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SShows {
    const char* m_pszWhat;
    const char* m_aBox[4];  // fractions of the picture: x0 y0 x1 y1
    const char* m_pszColour;  // "=RRGGBB": at least m_pszPixels of that colour; "000000": the floor only
    const char* m_pszPixels;
};

TEST(InventoryShow, TheContainerTheBodyBagBoxAndTheItemToTakeShowWhereTheCameraSeesThem)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"inventory", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{{{"KELVANE_CAMERA", "300,250,-450,300,0,100"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_HIDE_ENTRY"},
                                 120};
    kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "InventoryScene/InventoryScene",
                                                      {"--deterministic", "--frames", "30", "--width", "320",
                                                       "--height", "240", "--capture-dir", captures,
                                                       "--capture-every", "10"},
                                                      play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_FALSE(files.empty()) << r.err;
    const std::string frame = captures + "/" + files.back();
    const std::vector<SShows> cases = {
        {"the crate's lid", {"0.42", "0.42", "0.58", "0.60"}, "=5e2f10", "4000"},
        {"the body-bag box", {"0.29", "0.35", "0.39", "0.46"}, "=1f4d0f", "1000"},
        {"the key to take", {"0.69", "0.52", "0.75", "0.58"}, "=6d5d10", "150"},
        {"nothing between the crate and the key", {"0.60", "0.45", "0.68", "0.60"}, "000000", "0"},
        {"nothing in front of the crate", {"0.40", "0.65", "0.60", "0.95"}, "000000", "0"},
    };
    for (const SShows& c : cases) {
        std::vector<std::string> args{kvntest::FixturePath("kitshows.py")};
        if (c.m_pszColour[0] != '=')
            args.push_back("none");
        args.insert(args.end(), {frame, c.m_pszColour, c.m_aBox[0], c.m_aBox[1], c.m_aBox[2], c.m_aBox[3], c.m_pszPixels});
        kvntest::SProcessResult shows = kvntest::RunPython(args);
        EXPECT_EQ(shows.exitCode, 0) << c.m_pszWhat << ": " << shows.out << shows.err;
    }
}

}  // namespace
