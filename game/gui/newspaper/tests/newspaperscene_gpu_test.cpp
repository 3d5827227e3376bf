// The whole program plays the kit's NewspaperScene under Xvfb (five deterministic frames after the
// load, at 640 x 480): the newspaper's event fills the page's articles from their statistics
// templates and zooms the page to the view it opens at. The same scene with the templates written
// out by hand as the texts they must expand to gives the same picture, pixel for pixel; the broken
// article is reported once and shown raw; the capture matches its golden picture.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "game/gui/toolkit/tests/kitcapturesupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace newspaperscenetest {

struct SNewsRun {
    std::string capture;
    std::string log;
};

SNewsRun PlayNewspaper(const kvntest::TempDir& dir, const char* variant)
{
    SNewsRun run;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/newspaperscene.py"), "build", dir / "pc", kvntest::FontFace(), variant});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    if (made.exitCode != 0)
        return run;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{
        {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 180};
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "NewspaperScene/NewspaperScene",
                              {"--deterministic", "--frames", "5", "--width", "640", "--height", "480", "--capture-dir",
                               captures, "--capture-every", "10"},
                              play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    EXPECT_EQ(files.size(), 2u);
    if (r.exitCode == 0 && files.size() == 2)
        run.capture = captures + "/" + files.back();
    run.log = r.out + r.err;
    return run;
}

TEST(NewspaperScenePlay, TheTemplatesShowAsTheTextsTheyExpandTo)
{
    kvntest::TempDir templated;
    kvntest::TempDir expanded;
    const SNewsRun news = PlayNewspaper(templated, "template");
    const SNewsRun written = PlayNewspaper(expanded, "expanded");
    ASSERT_FALSE(news.capture.empty());
    ASSERT_FALSE(written.capture.empty());

    const kvntest::SProcessResult same = kvntest::RunPython(
        {kvntest::FixturePath("pngcompare.py"), news.capture, written.capture, templated / "difference.png"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;

    // Only the broken article fails, in both runs, with the parser's error and its context.
    for (const SNewsRun* run : {&news, &written}) {
        const std::vector<std::string> errors = kvntest::LogLines(run->log, "gui: newspaper text of [^\n]*");
        ASSERT_EQ(errors.size(), 1u) << run->log;
        EXPECT_EQ(errors[0], "gui: newspaper text of Broken: Unknown variable name  \"ShotsFird\"");
    }
    kvntest::ExpectGuiGolden(templated, news.capture, "newspaperscene_640x480.png");
}

}  // namespace newspaperscenetest
