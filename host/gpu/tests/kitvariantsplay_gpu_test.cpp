// The kit's scenes of console strip prims, played whole under Xvfb, show their objects: each
// variant's capture after 20 deterministic frames holds, inside the part of the picture where
// the default camera sees them, pixels other than the camera's background 0x404040
// (kitshows.py). The prims pass the strip decoder only with a level-of-detail mask, strip
// lengths and a drawn strip count, and the boned prims only with skinned sub-prims.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SShows {
    const char* m_pszVariant;
    const char* m_pszScene;
    const char* m_pszWhat;
    const char* m_aBox[4];   // fractions of the picture: x0 y0 x1 y1
    const char* m_pszPixels;
};

TEST(KitVariantsPlay, EveryStripPrimScenesObjectsShowInItsCapture)
{
    const std::vector<SShows> cases = {
        {"crowd", "CrowdScene/CrowdScene", "the floor", {"0.4", "0.6", "0.9", "0.85"}, "1000"},
        {"crowd", "CrowdScene/CrowdScene", "the figures above the floor", {"0.55", "0.1", "1.0", "0.5"}, "200"},
        {"spawn", "SpawnScene/SpawnScene", "the floor", {"0.0", "0.6", "1.0", "0.85"}, "1000"},
        {"spawn", "SpawnScene/SpawnScene", "the spawned crates", {"0.4", "0.2", "0.6", "0.4"}, "200"},
        {"startanim", "StartAnimScene/StartAnimScene", "the dancer", {"0.3", "0.0", "0.8", "0.5"}, "500"},
        {"bonepass", "BonePassScene/BonePassScene", "the body", {"0.2", "0.0", "0.8", "0.8"}, "1000"},
        {"swing", "SwingScene/SwingScene", "the lamp", {"0.4", "0.3", "0.6", "0.6"}, "50"},
    };
    std::string played;
    kvntest::TempDir dir;
    for (const SShows& c : cases) {
        SCOPED_TRACE(std::string(c.m_pszVariant) + ": " + c.m_pszWhat);
        const std::string install = dir / c.m_pszVariant;
        const std::string captures = install + "-captures";
        if (played.find(std::string(" ") + c.m_pszVariant + " ") == std::string::npos) {
            played += std::string(" ") + c.m_pszVariant + " ";
            kvntest::SProcessResult made = kvntest::RunKitInstall({c.m_pszVariant, install});
            ASSERT_EQ(made.exitCode, 0) << made.err;
            const kvntest::SKitPlay play{{{"KELVANE_TRACE_DROPS", "2"}}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER",
                                              "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 120};
            kvntest::SProcessResult r = kvntest::PlayKitScene(
                dir, install, c.m_pszScene,
                {"--deterministic", "--frames", "20", "--width", "320", "--height", "240", "--capture-dir", captures,
                 "--capture-every", "20"},
                play);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err.find("query failed or empty"), std::string::npos) << r.err;
        }
        kvntest::SProcessResult shows = kvntest::RunPython({kvntest::FixturePath("kitshows.py"),
                                                            captures + "/frame00020.png", "404040", c.m_aBox[0],
                                                            c.m_aBox[1], c.m_aBox[2], c.m_aBox[3], c.m_pszPixels});
        EXPECT_EQ(shows.exitCode, 0) << shows.out << shows.err;
    }
}

}  // namespace
