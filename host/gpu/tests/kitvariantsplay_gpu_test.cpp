// The kit's scenes of console strip prims, played whole under Xvfb, show their objects: each
// variant's capture after 20 deterministic frames holds, inside the part of the picture where
// the default camera sees them, pixels other than the camera's background 0x404040
// (kitshows.py). The prims pass the strip decoder only with a level-of-detail mask, strip
// lengths and a drawn strip count, and the boned prims only with skinned sub-prims.
//
// Boned bodies are drawn in their bones: an animated one moves between the captures after 10
// and 20 frames (the swinging lamp, the body on its bone pass), and a still one stands where
// its bind pose puts it, its boxes at their bones' heights (none sinks to its body's origin).
// That takes the bodies' bind matrices and default bones that are their rest pose. A body whose
// dynamic group moves (the dancer on its ground track, the crowd's figures stepping apart) is
// drawn where the group goes.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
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
    const char* m_pszCheck = "";   // kitshows.py's form: "" something shows, "none", "moved"
    // Frames of the variant's load stepping through its objects: the captures do not number them,
    // so frames 10 and 20 of the run are captured under numbers that many lower.
    int m_iLoadSteps = 0;
};

std::string CaptureOf(const std::string& captures, int frame)
{
    char name[32];
    SDL_snprintf(name, sizeof name, "/frame%05d.png", frame);
    return captures + name;
}

std::vector<std::string> ShowsArgs(const SShows& c, const std::string& captures)
{
    std::vector<std::string> args{kvntest::FixturePath("kitshows.py")};
    const std::string check = c.m_pszCheck;
    if (!check.empty())
        args.push_back(check);
    if (check == "moved")
        args.push_back(CaptureOf(captures, 10 - c.m_iLoadSteps));
    args.push_back(CaptureOf(captures, 20 - c.m_iLoadSteps));
    if (check != "moved")
        args.push_back("404040");
    args.insert(args.end(), {c.m_aBox[0], c.m_aBox[1], c.m_aBox[2], c.m_aBox[3], c.m_pszPixels});
    return args;
}

TEST(KitVariantsPlay, EveryStripPrimScenesObjectsShowAndItsBonedBodiesStandAndMoveInTheirBones)
{
    const std::vector<SShows> cases = {
        {"crowd", "CrowdScene/CrowdScene", "the floor", {"0.4", "0.6", "0.9", "0.85"}, "1000", "", 2},
        {"crowd", "CrowdScene/CrowdScene", "the figures above the floor", {"0.55", "0.1", "1.0", "0.5"}, "200", "", 2},
        {"crowd", "CrowdScene/CrowdScene", "the figures stepping apart", {"0.55", "0.1", "1.0", "0.5"}, "1000", "moved",
         2},
        {"spawn", "SpawnScene/SpawnScene", "the floor", {"0.0", "0.6", "1.0", "0.85"}, "1000"},
        {"spawn", "SpawnScene/SpawnScene", "the spawned crates", {"0.4", "0.2", "0.6", "0.4"}, "200"},
        {"startanim", "StartAnimScene/StartAnimScene", "the dancer", {"0.3", "0.0", "0.8", "0.5"}, "500"},
        {"startanim", "StartAnimScene/StartAnimScene", "the dancer walking its ground track",
         {"0.3", "0.0", "0.8", "0.5"}, "200", "moved"},
        {"startanim", "StartAnimScene/StartAnimScene", "nothing of the dancer below the camera's height",
         {"0.0", "0.55", "1.0", "1.0"}, "20", "none"},
        {"bonepass", "BonePassScene/BonePassScene", "the body", {"0.2", "0.0", "0.8", "0.8"}, "1000"},
        {"bonepass", "BonePassScene/BonePassScene", "the body on its bone pass", {"0.2", "0.0", "0.8", "1.0"}, "1000",
         "moved"},
        {"swing", "SwingScene/SwingScene", "the lamp", {"0.4", "0.3", "0.6", "0.6"}, "50"},
        {"swing", "SwingScene/SwingScene", "the lamp's chain swinging", {"0.4", "0.3", "0.6", "0.6"}, "300", "moved"},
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
                 "--capture-every", "2"},
                play);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err.find("query failed or empty"), std::string::npos) << r.err;
        }
        kvntest::SProcessResult shows = kvntest::RunPython(ShowsArgs(c, captures));
        EXPECT_EQ(shows.exitCode, 0) << shows.out << shows.err;
    }
}

}  // namespace
