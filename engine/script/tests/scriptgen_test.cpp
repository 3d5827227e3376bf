// The build step that makes the interface table refuses data that would break the modules' ABI:
// rows out of order, codes that do not follow the signature, a name twice, a failure value taken
// from an argument that cannot answer it, a gap in the ids, and
// payload layouts whose fields lie outside their records.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Swaps only the first occurrence and works on its own copy, so several cases can be cut from one
// loaded table. When the pattern is absent it records a test failure and hands the text back
// unchanged, so an edit that no longer matches the table is reported and not mistaken for a case
// that ran.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_NE(at, std::string::npos) << from;
    // Replacing at npos would throw std::out_of_range and hide the failure just recorded.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The unedited tables run first to show that the baseline passes, so a later refusal comes from
// the edit. "Swapped rows" exchanges only the leading numbers: Moveto becomes 1, then
// Setspeedmultiplier becomes 0, and the lines stay where they are. "Name twice" writes
// ZCAR__MOVETO beside Zcar__Moveto, so names that differ only in case must count as the same.
TEST(ScriptGen, RefusesDataThatBreaksTheTable)
{
    const std::string src = kvntest::SourceDir() + "/engine/script/";
    std::string rows, messages;
    ASSERT_TRUE(kvntest::ReadFile(src + "scriptinterfaces.tsv", &rows));
    ASSERT_TRUE(kvntest::ReadFile(src + "scriptmessages.tsv", &messages));
    struct {
        const char* what;
        // The error is a piece of text expected in the generator's error output; an empty one
        // marks a case that must succeed.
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
        // The closing "2" is the number of engine row files, numbered from 0, so scriptrows1.cpp
        // is the last of them.
        kvntest::SProcessResult r = kvntest::RunPython(
            {src + "scriptgen.py", dir / "rows.tsv", dir / "messages.tsv", dir / "out", "2"});
        if (c.error.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(kvntest::FileExists(dir / "out/scriptrows1.cpp"));
        } else {
            // The exit code alone would also accept a script that failed for some other reason;
            // the message ties the refusal to the edit made.
            EXPECT_NE(r.exitCode, 0);
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        }
    }
}

// A field reads as kind, script offset, engine offset. Moving actorhurt's 4:0:0 to 4:4:0 must be
// refused although offset 4 is below the record's 8 bytes: the whole field has to fit, not just
// its start.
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
        // The layouts are an optional last argument. The other two tables are passed as checked
        // in, so only the layouts differ between cases.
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

// The rows of the classes the game's list names compile with the game and no others: an engine
// row's file names no native of a game class, and a listed class without rows is refused.
TEST(ScriptGen, GivesTheGameClassesRowsToTheGame)
{
    // The "split" list opens with a # line, which must be skipped and not taken for a class name.
    const std::string src = kvntest::SourceDir() + "/engine/script/";
    struct {
        const char* what;
        std::string classes, error;
    } const cases[] = {
        {"split", "# classes\nZcar\nZtk3Boid\n", ""},
        {"no rows", "Zcar\nZnothing\n", "game class Znothing has no row"},
        {"twice", "Zcar\nZcar\n", "stands twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kvntest::TempDir dir;
        ASSERT_TRUE(kvntest::WriteFile(dir / "classes.txt", c.classes));
        // After --game come the class list and the number of game row files, 3 here; the usual
        // arguments follow.
        kvntest::SProcessResult r =
            kvntest::RunPython({src + "scriptgen.py", "--game", dir / "classes.txt", "3", src + "scriptinterfaces.tsv",
                                src + "scriptmessages.tsv", dir / "out", "2"});
        // A refused list is finished here, since the checks below read the files of a successful
        // run.
        if (!c.error.empty()) {
            EXPECT_NE(r.exitCode, 0);
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string engine, game, text;
        // The files are joined before searching, so the checks hold however the rows are spread
        // over them.
        for (const char* name : {"scriptrows0.cpp", "scriptrows1.cpp"}) {
            ASSERT_TRUE(kvntest::ReadFile(dir / (std::string("out/") + name), &text));
            engine += text;
        }
        for (const char* name : {"scriptgamerows0.cpp", "scriptgamerows1.cpp", "scriptgamerows2.cpp"}) {
            ASSERT_TRUE(kvntest::ReadFile(dir / (std::string("out/") + name), &text));
            game += text;
        }
        // The closing underscores end the class name, so a longer name that begins the same way
        // would not match.
        EXPECT_EQ(engine.find("ScriptThunk_Zcar__"), std::string::npos);
        EXPECT_EQ(engine.find("ScriptThunk_Ztk3Boid__"), std::string::npos);
        // A class outside the list must still be found here; without this, empty engine files
        // would pass the two checks above.
        EXPECT_NE(engine.find("ScriptThunk_Ztk3Actor__Setblinking("), std::string::npos);
        EXPECT_NE(game.find("ScriptThunkRun<0, ScriptRowShape{\"vwpw\", 0, -1, 0}, &Zcar__Moveto>"), std::string::npos);
        EXPECT_NE(game.find("ScriptThunk_Ztk3Boid__"), std::string::npos);
        EXPECT_EQ(game.find("ScriptThunk_Ztk3Actor__"), std::string::npos);
        // The table names every row in its place, whoever compiles it.
        ASSERT_TRUE(kvntest::ReadFile(dir / "out/scripttablegen.cpp", &text));
        EXPECT_NE(text.find("{\"Zcar__Moveto\", &ScriptThunk_Zcar__Moveto,"), std::string::npos);
        // Moveto is row 0 and Setspeedmultiplier row 1, so their entries must follow in that order
        // even though both are compiled with the game.
        EXPECT_LT(text.find("&ScriptThunk_Zcar__Moveto,"), text.find("&ScriptThunk_Zcar__Setspeedmultiplier,"));
        // The engine's rows take in the engine's natives only: their files include the engine's
        // adapters, whose natives header names no header of the game.
        EXPECT_EQ(engine.find("script/scriptgame"), std::string::npos);
        ASSERT_TRUE(kvntest::ReadFile(dir / "out/scriptnativesgen.h", &text));
        EXPECT_EQ(text.find("game/natives"), std::string::npos);
        EXPECT_NE(text.find("#include \"engine/script/natives/natives.h\""), std::string::npos);
        ASSERT_TRUE(kvntest::ReadFile(dir / "out/scriptadaptersgen.h", &text));
        EXPECT_EQ(text.find("game/natives"), std::string::npos);
        EXPECT_EQ(text.find("script/scriptgame"), std::string::npos);
    }
}

}  // namespace
