// The first mod of host/mods/README.md, copied out of the document as a user would, loads and
// runs in the kit scene: its line is logged and its setting's default is read.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text of the first fenced block of `language` after `from` in `text`.
std::string FencedBlock(const std::string& text, const std::string& language, size_t from)
{
    const std::string open = "```" + language + "\n";
    const size_t start = text.find(open, from);
    if (start == std::string::npos)
        return "";
    const size_t body = start + open.size();
    const size_t end = text.find("```", body);
    return end == std::string::npos ? "" : text.substr(body, end - body);
}

TEST(ModReadmePlay, TheDocumentsFirstModLoadsAndRuns)
{
    std::string readme;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/README.md", &readme));
    const size_t first = readme.find("## A first mod");
    ASSERT_NE(first, std::string::npos);
    const std::string manifest = FencedBlock(readme, "json", first);
    const std::string lua = FencedBlock(readme, "lua", first);
    ASSERT_FALSE(manifest.empty());
    ASSERT_FALSE(lua.empty());

    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"install", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::MakeDirs(dir / "mods/my_first_mod/scripts"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "mods/my_first_mod/mod.json", manifest));
    ASSERT_TRUE(kvntest::WriteFile(dir / "mods/my_first_mod/scripts/main.lua", lua));

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS"};
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "KitScene/KitScene",
                              {"--deterministic", "--frames", "3", "--mods-dir", dir / "mods", "--enable-mod", "my.first_mod"},
                              play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[mod:my.first_mod] hello from my first mod\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("mods: " + dir / "mods/my_first_mod"), std::string::npos) << r.err;
}

}  // namespace
