// A run's log searched for a pattern (tests/support/kitplay.h LogLines) gives what one search of
// the whole log gives, whether the pattern is searched line by line in the lines holding its
// required text or over the whole log: anchors, alternations, classes with or without the line's
// end, optional and repeated characters, escapes and matches that could span lines.
#include "tests/support/kitplay.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> WholeLog(const std::string& log, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), expression); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

TEST(LogLines, FindsWhatASearchOfTheWholeLogFinds)
{
    const std::string log =
        "script message: frame 12 Stage checkinsideenter 0 bytes\n"
        "script sf 1a SendScriptCommand 2b0a0b 77\n"
        "script sf 1a SendScriptCommand 2b0a0c 77 SendScriptCommand 3c0a0b 1\n"
        "save test: savetest.control 120 bytes\r\n"
        "save test: savetest2.control 120 bytes\n"
        "x]abc ]abc abbbc abc ac a.b{2} ab.c\n"
        "models test: one\n"
        "pcanim test: two\n"
        "main loop: engine run ended after 600 frames\n"
        "Stage\n"
        "Stage pathfinished\n";
    const char* const patterns[] = {
        "SendScriptCommand [0-9a-f]*0a0b ",
        "save test: savetest2?\\.control [0-9]+ bytes",
        "main loop: engine run ended after [0-9]+ frames",
        "(models|pcanim) test: [^\n]*",
        "Stage (pathfinished|checkinsideenter)",
        "frames\nStage",
        "Stage\\s+pathfinished",
        "bytes$",
        "^script sf",
        "abc|Stage",
        "a\\.b\\{2\\}",
        "ab+c",
        "ab?c",
        "[]x]abc",
        "[^]x]abc",
        "[^a]*Stage",
        "[^\\n]*Stage[^\n]*",
        "bytes.",
        "Sen(?=dScript)dScript",
        "x*",
    };
    for (const char* pattern : patterns)
        EXPECT_EQ(kvntest::LogLines(log, pattern), WholeLog(log, pattern)) << pattern;
}

}  // namespace
