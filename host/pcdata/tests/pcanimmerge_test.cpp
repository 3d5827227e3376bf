// The animation merge on console and PC members that Python builds from the file layout: the
// report's counts, the first message of a failed merge, and the merged member read back and
// judged by Python.
#include "host/pcdata/pcanimations.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Empty fields are kept, so a row without a message still splits into four.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

TEST(PcAnimationsMerge, MergesAndFailsAsTheCasesSay)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcanm.py"), "merge", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string listing;
    ASSERT_TRUE(kvntest::ReadFile(dir / "merge.tsv", &listing));
    std::istringstream lines(listing);
    int cases = 0;
    // The count is raised in the loop header so that cases which leave the body through continue
    // are counted too.
    for (std::string line; std::getline(lines, line); ++cases) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 4u) << line;
        const std::string& name = f[0];
        std::string console, pc;
        ASSERT_TRUE(kvntest::ReadFile(dir / (name + ".console.anm"), &console));
        ASSERT_TRUE(kvntest::ReadFile(dir / (name + ".pc.anm"), &pc));
        // Both outputs start non-zero so that the checks for null and 0 after a failed merge prove
        // they were written.
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        size_t size = 1;
        SPcAnimMergeReport report;
        std::memset(&report, 0x55, sizeof report);
        const bool ok = PcMergeAnimations(Bytes(console), console.size(), Bytes(pc), pc.size(), &out, &size, &report);
        // This has to be an ASSERT: if a merge failed where success was expected, the code below
        // would read a null output.
        ASSERT_EQ(ok, f[1] == "1") << name << ": " << report.szError;
        EXPECT_EQ(std::string(report.szError), f[2]) << name;
        if (!ok) {
            EXPECT_EQ(out, nullptr) << name;
            EXPECT_EQ(size, 0u) << name;
            continue;
        }
        std::map<std::string, uint32_t> expected;
        std::istringstream counts(f[3]);
        for (std::string pair; counts >> pair;)
            expected[pair.substr(0, pair.find('='))] = uint32_t(std::stoul(pair.substr(pair.find('=') + 1)));
        // The two maps must be equal key for key, so a successful row has to list all eleven
        // counts, zeros included. A key left out of the row is a mismatch, not a zero.
        const std::map<std::string, uint32_t> got = {
            {"console", report.lConsoleAnimations}, {"pc", report.lPcAnimations},
            {"matched", report.lMatched},           {"took", report.lTookPcState},
            {"kept", report.lKeptOwnState},         {"appended", report.lAppended},
            {"leftOut", report.lLeftOut},           {"templates", report.lTemplatesAdded},
            {"lists", report.lVariationListsAdded}, {"mapped", report.lSoundsMapped},
            {"dropped", report.lSoundsDropped}};
        EXPECT_EQ(got, expected) << name;
        SPcAnimationsReport check;
        EXPECT_TRUE(PcCheckAnimations(out, size, &check)) << name << ": " << check.szError;
        // Matched animations replace nothing in the total; only appended ones add to it. Four
        // console animations with two appended would give six.
        EXPECT_EQ(check.lAnimations, report.lConsoleAnimations + report.lAppended) << name;
        const std::string merged(reinterpret_cast<const char*>(out), size);
        // The bytes now live in merged, which is written to disk for Python and serves as the
        // console member of the second merge below, so the buffer can go.
        std::free(out);
        ASSERT_TRUE(kvntest::WriteFile(dir / (name + ".merged.anm"), merged));
        // The script judges the merged file independently of the C++ reader, and its exit code is
        // the verdict.
        r = kvntest::RunPython({kvntest::FixturePath("pcanmmerge.py"), "verify", name, dir / (name + ".merged.anm")});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;

        // Merging the merged member with the same PC member again matches everything it appended.
        if (name == "pc") {
            // The merged member takes the console side here. Everything appended the first time is
            // now found there, so nothing is appended again, while the one animation left out is
            // still left out.
            ASSERT_TRUE(PcMergeAnimations(Bytes(merged), merged.size(), Bytes(pc), pc.size(), &out, &size, &report));
            EXPECT_EQ(report.lMatched, 5u);
            EXPECT_EQ(report.lAppended, 0u);
            EXPECT_EQ(report.lLeftOut, 1u);
            std::free(out);
        }
    }
    // An empty or shortened merge.tsv would otherwise pass with few or no merges run.
    EXPECT_EQ(cases, 5);
    // Every pointer is null, the outputs and the report among them, so the call must refuse before
    // it writes to any of them.
    EXPECT_FALSE(PcMergeAnimations(nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr));
}

}  // namespace
