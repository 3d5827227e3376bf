// The build step that makes the interface table refuses data that would break the modules' ABI:
// rows out of order, codes that do not follow the signature, a name twice, a failure value taken
// from an argument that cannot answer it, a gap in the ids, and
// payload layouts whose fields lie outside their records.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(ScriptGen, RefusesDataThatBreaksTheTable)
{
    const std::string src = kvntest::SourceDir() + "/engine/script/";
    std::string rows, messages;
    ASSERT_TRUE(kvntest::ReadFile(src + "scriptinterfaces.tsv", &rows));
    ASSERT_TRUE(kvntest::ReadFile(src + "scriptmessages.tsv", &messages));
    struct {
        const char* what;
        std::string rows, messages, error;
    } const cases[] = {
        {"as checked in", rows, messages, ""},
        {"swapped rows", Replace(Replace(rows, "0\tZcar__Moveto\t", "1\tZcar__Moveto\t"), "1\tZcar__Setspeedmultiplier\t",
                                 "0\tZcar__Setspeedmultiplier\t"),
         messages, "row 1 out of order"},
        {"codes", Replace(rows, "0\tZcar__Moveto\tvwpw\t0 3 0\t", "0\tZcar__Moveto\tvwpw\t0 0 0\t"), messages,
         "do not follow the signature"},
        {"name twice", Replace(rows, "\tZcar__Setspeedmultiplier\t", "\tZCAR__MOVETO\t"), messages, "twice"},
        {"failure argument", Replace(rows, "\tmwwwp\t3 0 0 0 3\t-\targ3\t", "\tmwwwp\t3 0 0 0 3\t-\targ2\t"), messages,
         "failure value arg2 names a w argument"},
        {"id gap", rows, Replace(messages, "2049\tgqcoffertask", "2050\tgqcoffertask"), "leaves a gap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kvntest::TempDir dir;
        ASSERT_TRUE(kvntest::WriteFile(dir / "rows.tsv", c.rows));
        ASSERT_TRUE(kvntest::WriteFile(dir / "messages.tsv", c.messages));
        kvntest::SProcessResult r = kvntest::RunPython(
            {src + "scriptgen.py", dir / "rows.tsv", dir / "messages.tsv", dir / "out", "2"});
        if (c.error.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(kvntest::FileExists(dir / "out/scriptrows1.cpp"));
        } else {
            EXPECT_NE(r.exitCode, 0);
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        }
    }
}

TEST(ScriptGen, RefusesLayoutFieldsOutsideTheirRecords)
{
    const std::string src = kvntest::SourceDir() + "/engine/script/";
    std::string layouts;
    ASSERT_TRUE(kvntest::ReadFile(src + "scriptlayouts.tsv", &layouts));
    struct {
        const char* what;
        std::string layouts, error;
    } const cases[] = {
        {"as checked in", layouts, ""},
        {"script side", Replace(layouts, "\tactorhurt\t2351\t8\t8\t4:0:0", "\tactorhurt\t2351\t8\t8\t4:4:0"),
         "field 4:4:0 lies outside"},
        {"engine side", Replace(layouts, "\tlightbroken\t2139\t4\t8\t3:0:0", "\tlightbroken\t2139\t4\t8\t3:0:4"),
         "field 3:0:4 lies outside"},
        {"kind", Replace(layouts, "\tdooropen\t0\t4\t8\t3:0:0", "\tdooropen\t0\t4\t8\t7:0:0"), "field kind 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kvntest::TempDir dir;
        ASSERT_TRUE(kvntest::WriteFile(dir / "layouts.tsv", c.layouts));
        kvntest::SProcessResult r =
            kvntest::RunPython({src + "scriptgen.py", src + "scriptinterfaces.tsv", src + "scriptmessages.tsv",
                                dir / "out", "2", dir / "layouts.tsv"});
        if (c.error.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(kvntest::FileExists(dir / "out/scriptlayoutsgen.cpp"));
        } else {
            EXPECT_NE(r.exitCode, 0);
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        }
    }
}

}  // namespace
