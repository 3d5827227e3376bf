// The whole program plays the kit's pre-mission scene (tests/fixtures/scenekit/premissionscene.py)
// under Xvfb, deterministic: the weapon list comes up with the header "Custom" and the five
// custom weapons; an input script packs the shotgun and the SMG, opens the SMG's detail view
// (the model fitted to the view, turning by itself), goes back, where the suitcase lists the two,
// moves right to "Upgrades" and opens the equipment upgrade screen (the carousel round the
// painkillers, the main button, the information panel with the turning model), after which the
// mission's briefing opens: the objectives upper-cased, the first target's page with its picture,
// who it is, its details and its description, and the buttons of the target, the protected person
// and the hint in their colours; a "down" then moves the focus to the protected person, whose page
// (her picture, who she is, her hair, her description) replaces the target's. Captures match
// golden pictures; the detail capture is also
// checked for the model inside its cleared view and the view inside the window's frame (both
// drawn at the window manager's UI scale in width). The run plays a fresh profile, so that the
// campaign stands at its first mission, whose texts the briefing shows.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(PremissionPlay, PackingTwoWeaponsTheirDetailsAndTheUpgradeScreen)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunKitInstall({"premissionkit", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "play.txt";
    // Keyboard mode: the input is not pad-style, so the detail buttons show.
    std::ofstream(script) << "0 1000 keyboard\n50 54 down\n70 74 cross\n90 94 down\n110 114 cross\n"
                             "130 134 right\n150 154 cross\n200 204 triangle\n230 234 right\n250 254 right\n"
                             "270 274 cross\n"
                             // The briefing opens 0.9 s of menu time after the upgrade screen
                             // (opened at tick 273); the script's ticks run about three to a
                             // menu frame, so it stands from about tick 440 on. A press that
                             // begins earlier lands on the upgrade screen, held or not.
                             "620 624 down\n";
    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                                  "KELVANE_HIDE_ENTRY", "KELVANE_INPUT_SCRIPT", "KELVANE_TRACE_PCMOUSE"},
                                 240};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitPremission/KitPremission",
        {"--deterministic", "--frames", "235", "--width", "480", "--height", "420", "--aa", "off", "--capture-dir",
         dir / "cap", "--capture-every", "2", "--capture-limit", "300", "--input-script", script, "--profile", "Kit",
         "--create-profile"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("menu: weapon details: no template"), std::string::npos) << r.err;

    // Python that reads a capture as an array a of rows of RGB pixels.
    const std::string readCapture =
        "import sys; sys.path.insert(0, sys.argv[1]); import pngfile, numpy as np\n"
        "w, h, px = pngfile.read(open(sys.argv[2], 'rb').read())\n"
        "a = np.frombuffer(px, np.uint8).reshape(h, w, -1).astype(int)[:, :, :3]\n";
    // The detail view: its cleared background (the menu camera's clear colour) holds the model
    // (the orange quad, darkened without lights), fitted inside it without touching its edges.
    const std::string code = readCapture +
        "view = (a[:, :, 0] > 240) & (a[:, :, 1] < 20) & (a[:, :, 2] > 240)\n"
        "vy, vx = np.where(view)\n"
        "box = np.zeros_like(view); box[vy.min():vy.max() + 1, vx.min():vx.max() + 1] = True\n"
        "model = box & (abs(a[:, :, 0] - 117) < 30) & (abs(a[:, :, 1] - 75) < 25) & (a[:, :, 2] < 30)\n"
        "my, mx = np.where(model)\n"
        "frame = (abs(a[:, :, 0] - 149) < 8) & (abs(a[:, :, 1] - 149) < 8) & (abs(a[:, :, 2] - 149) < 8)\n"
        "fy, fx = np.where(frame)\n"
        "print('view', view.sum(), vx.min(), vx.max(), 'frame', fx.min(), fx.max(), 'model', model.sum())\n"
        "ok = model.sum() > 5000 and view.sum() > 20000 and mx.min() > vx.min() and mx.max() < vx.max() \\\n"
        "    and my.min() > vy.min() and my.max() < vy.max() \\\n"
        "    and fx.min() < vx.min() and vx.max() < fx.max() and fy.min() < vy.min() and vy.max() < fy.max()\n"
        "sys.exit(0 if ok else 1)\n";
    const kvntest::SProcessResult seen =
        kvntest::RunPython({"-c", code, kvntest::SourceDir() + "/tests/fixtures", dir / "cap/frame00068.png"});
    EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;

    // The briefing's named colour sets: the protected person's label in red, the description in
    // yellow (the menus' default colour is a grey).
    const std::string colours = readCapture +
        "red = ((a[:, :, 0] > 180) & (a[:, :, 1] < 110) & (a[:, :, 2] < 110)).sum()\n"
        "yellow = ((a[:, :, 0] > 180) & (a[:, :, 1] > 160) & (a[:, :, 2] < 120)).sum()\n"
        "print('red', red, 'yellow', yellow)\n"
        "sys.exit(0 if red > 20 and yellow > 200 else 1)\n";
    const kvntest::SProcessResult briefing =
        kvntest::RunPython({"-c", colours, kvntest::SourceDir() + "/tests/fixtures", dir / "cap/frame00198.png"});
    EXPECT_EQ(briefing.exitCode, 0) << briefing.out << briefing.err;

    // The focus moved down: the protected person's picture (cyan) in place of the target's (orange).
    const std::string pages = readCapture +
        "cyan = ((a[:, :, 0] < 60) & (a[:, :, 1] > 130) & (a[:, :, 2] > 150)).sum()\n"
        "orange = ((a[:, :, 0] > 160) & (a[:, :, 1] > 90) & (a[:, :, 1] < 160) & (a[:, :, 2] < 60)).sum()\n"
        "print('cyan', cyan, 'orange', orange)\n"
        "sys.exit(0 if cyan > 5000 and orange < 50 else 1)\n";
    for (const auto& [frame, wanted] : {std::pair<const char*, int>{"frame00198.png", 1}, {"frame00228.png", 0}}) {
        const kvntest::SProcessResult page =
            kvntest::RunPython({"-c", pages, kvntest::SourceDir() + "/tests/fixtures", dir / "cap" + "/" + frame});
        EXPECT_EQ(page.exitCode, wanted) << frame << "\n" << page.out << page.err;
    }

    for (const auto& [frame, golden] : {std::pair<const char*, const char*>{"frame00068.png", "premission_details.png"},
                                        {"frame00088.png", "premission_suitcase.png"},
                                        {"frame00128.png", "premission_upgrades.png"},
                                        {"frame00198.png", "premission_briefing.png"},
                                        {"frame00228.png", "premission_briefing_pilot.png"}}) {
        const std::string capture = dir / "cap" + "/" + frame;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/menus/tests/data/" + golden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << capture << "\n" << same.out << same.err;
    }
}

}  // namespace
