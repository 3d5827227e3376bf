// The whole program plays a kit scene with three script events for ten deterministic frames:
// with a module no build has, each event logs the attach's reason once and removes itself, and
// the scene runs on; with scripts disabled nothing is logged; with the test module the events
// keep running.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ScriptPlay, ScriptEventsOfAModuleNotBuiltRemoveThemselvesAndTheSceneRunsOn)
{
    struct SCase {
        const char* m_pModule;
        const char* m_pDisable;
        size_t m_lLines;
        size_t m_lEventsLeft;
    };
    const SCase cases[] = {{"M07", nullptr, 3, 0}, {"M07", "1", 0, 0}, {"KVTEST", nullptr, 0, 3}};
    for (const SCase& c : cases) {
        kvntest::TempDir dir;
        kvntest::SProcessResult made = kvntest::RunKitInstall({"scripts", dir / "pc", c.m_pModule});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_DUMP_OBJECTS", "1"}};
        std::vector<std::string> args = {"--deterministic", "--frames", "10"};
        if (c.m_pDisable)
            args.push_back(std::string("DisableScripts=") + c.m_pDisable);
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "ScriptPlay/ScriptPlay", args, play);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Count(r.err, "Scripts: M07 has no scripts in this build"), c.m_lLines) << c.m_pModule << r.err;
        EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("objects: ROOT"), std::string::npos) << r.err;
        size_t atEnd = 0;
        for (size_t at = r.err.find("object events at end: "); at != std::string::npos;
             at = r.err.find("object events at end: ", at + 1))
            atEnd += r.err.substr(at, r.err.find('\n', at) - at).find(" ScriptC") != std::string::npos ? 1 : 0;
        EXPECT_EQ(atEnd, c.m_lEventsLeft) << c.m_pModule << r.err;
    }
}

}  // namespace
