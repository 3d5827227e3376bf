// The localisation merge on console and PC string tables that Python writes from the table
// layout: each case's counts or first message, and the merged table compared by Python with the
// tree it must hold; plus text look-ups by path.
#include "host/pcdata/pcloc.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The pointer is into the string's own storage, so the string must outlive its use. The callers
// pass named strings that stay alive for the whole call.
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Splits a line at its tabs and keeps empty fields: "a\t\tb" gives "a", "" and "b". A case that
// expects no message therefore still yields its eight fields.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

class PcLoc : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test reads tables that the
    // script did not write. The script runs again for each test, into that test's own directory.
    void SetUp() override
    {
        kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcloc.py"), "cases", m_Dir.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string Table(const std::string& name)
    {
        std::string data;
        EXPECT_TRUE(kvntest::ReadFile(m_Dir / name, &data)) << name;
        return data;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(PcLoc, MergesAsTheCasesSay)
{
    std::istringstream lines(Table("cases.tsv"));
    int cases = 0;
    // The count is raised in the loop header, so a case that leaves the body through "continue" is
    // counted too.
    for (std::string line; std::getline(lines, line); ++cases) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 8u) << line;
        const std::string& name = f[0];
        const std::string console = Table(name + ".console.loc");
        const std::string pc = Table(name + ".pc.loc");
        // The result pointer and size start as non-null and non-zero, so the null check after a
        // refused merge shows that the merge itself cleared the pointer.
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        size_t size = 1;
        SPcLocReport report;
        // The report starts as garbage, so a count that the merge left unwritten would hold 0x55
        // bytes and fail its comparison. The message is compared on success as well, so the merge
        // must terminate it in both outcomes.
        std::memset(&report, 0x55, sizeof report);
        const bool ok = PcLocMerge(Bytes(console), console.size(), Bytes(pc), pc.size(), unsigned(std::stoul(f[1])),
                                   EPcLocTemplate(std::stoi(f[2])), &out, &size, &report);
        ASSERT_EQ(ok, f[3] == "1") << name << ": " << report.szError;
        EXPECT_EQ(std::string(report.szError), f[4]) << name;
        EXPECT_EQ(report.lTexts, std::stoul(f[5])) << name;
        EXPECT_EQ(report.lAdded, std::stoul(f[6])) << name;
        EXPECT_EQ(report.lMask, std::stoul(f[7])) << name;
        if (!ok) {
            EXPECT_EQ(out, nullptr) << name;
            continue;
        }
        // The merged table is allocated with malloc and belongs to the caller. It is copied and
        // freed before the next assertion, which could leave the test.
        const std::string merged(reinterpret_cast<const char*>(out), size);
        std::free(out);
        ASSERT_TRUE(kvntest::WriteFile(m_Dir / (name + ".merged.loc"), merged));
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("pcloc.py"), "verify", m_Dir.path(), name, m_Dir / (name + ".merged.loc")});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
    }
    // Without this count an empty case list would pass, because the loop would not run once.
    EXPECT_EQ(cases, 10);
}

TEST_F(PcLoc, LooksTextsUpByPath)
{
    const std::string table = Table("both.console.loc");
    const uint8_t* t = Bytes(table);
    EXPECT_STREQ(PcLocText(t, table.size(), "M00/Intro"), "Hello");
    EXPECT_STREQ(PcLocText(t, table.size(), "m00/intro"), nullptr);   // a found name must match exactly
    EXPECT_STREQ(PcLocText(t, table.size(), "AllLevels/Interface/Mouse/Speed"), "Speed (pad)");
    EXPECT_STREQ(PcLocText(t, table.size(), "AllLevels/Interface"), "");   // a folder: no text
    EXPECT_STREQ(PcLocText(t, table.size(), "Zed"), "z");
    EXPECT_EQ(PcLocText(t, table.size(), "AllLevels/Nothing"), nullptr);
    // "M00/Intro" is a text, so a path that goes on below it finds nothing.
    EXPECT_EQ(PcLocText(t, table.size(), "M00/Intro/Deeper"), nullptr);
    EXPECT_EQ(PcLocText(nullptr, 0, "M00"), nullptr);
    // Every truncation of the table answers without reading past it.
    for (size_t size = 0; size < table.size(); ++size) {
        // The prefix is copied into a buffer of exactly its own length, so a read past the cut
        // leaves the allocation, where a memory checker can see it, instead of landing in the rest
        // of the table.
        std::vector<uint8_t> prefix(t, t + size);
        PcLocText(prefix.data(), prefix.size(), "AllLevels/Interface/Mouse/Speed");
        PcLocText(prefix.data(), prefix.size(), "Zed");
        uint8_t* out = nullptr;
        size_t outSize = 0;
        SPcLocReport report;
        // Either outcome is accepted for a cut table. A success hands over a buffer that must be
        // freed, and a failure must give a message.
        if (PcLocMerge(prefix.data(), prefix.size(), t, table.size(), 3, kPcLocTemplatePc, &out, &outSize, &report))
            std::free(out);
        else
            EXPECT_NE(report.szError[0], '\0') << size;
    }
    EXPECT_STREQ(PcLocCorrectionKey(0), "NewsPaper/Texts/NewsPaperTextStats_Murder");
    EXPECT_STREQ(PcLocCorrectionKey(5), "FMVSubtitles/Outro/1018-1171");
    // The valid indices are 0 to 5, and null marks the end of the list.
    EXPECT_EQ(PcLocCorrectionKey(6), nullptr);
}

TEST(PcLocParse, ReportsTheFirstFault)
{
    struct SCase {
        std::string m_Table;
        const char* m_pszError;
    };
    // The lengths are given because the tables contain zero bytes. In the third table the offsets
    // 10 and 5 count from the end of the 9-byte header, so element 2 would start before element 1.
    // In the last, element 1 would start 64 bytes in while 5 bytes follow the offsets. Literals
    // such as "\x01" "abc" are split because a hex escape would otherwise swallow the letters
    // after it.
    const SCase cases[] = {
        {std::string(), "node at 0 out of range"},
        {std::string("\x02\x01\x00\x00", 4), "offset table at 0 runs past its node"},
        {std::string("\x03\x0a\x00\x00\x00\x05\x00\x00\x00" "a\0\x01x\0" "b\0\x01y\0" "c\0\x01z\0", 24),
         "node at 0: element 2 lies before element 1"},
        {std::string("\x01" "abc", 4), "element 0 of node 0 has no name"},
        {std::string("\x01" "a\0\x10", 4), "node at 0x4 out of range"},
        {std::string("\x02\x40\x00\x00\x00" "a\0\x01x\0", 10), "element 0 of node 0 out of range"},
    };
    // One zero byte is the smallest PC table the merge accepts: a node without elements.
    const std::string pc("\x00", 1);
    for (const SCase& c : cases) {
        SPcLocReport report;
        uint8_t* out = nullptr;
        size_t size = 0;
        EXPECT_FALSE(PcLocMerge(Bytes(c.m_Table), c.m_Table.size(), Bytes(pc), pc.size(), 3, kPcLocTemplatePc, &out,
                                &size, &report));
        EXPECT_STREQ(report.szError, c.m_pszError) << c.m_Table.size();
    }
    SPcLocReport report;
    // A null table has a message of its own, unlike the empty string above, which is reported as a
    // node out of range. The null result pointers are accepted on this path.
    EXPECT_FALSE(PcLocMerge(nullptr, 0, Bytes(pc), pc.size(), 3, kPcLocTemplatePc, nullptr, nullptr, &report));
    EXPECT_STREQ(report.szError, "no table");
}

}  // namespace

namespace {

// An element whose offset an earlier element has is that element's alias, even when an element
// with a larger offset lies between them; the table is written back as it was.
TEST(PcLocParse, AnAliasMayFollowALargerOffset)
{
    // The offsets are 5 and 0, counted from the end of the 9-byte header. Element 1 is "b" at 5,
    // and element 2 returns to 0, where "a" already lies. That match with an earlier offset is
    // what separates it from the refused table whose offsets are 10 and 5.
    const std::string table("\x03\x05\x00\x00\x00\x00\x00\x00\x00" "a\0\x01x\0" "b\0\x01y\0", 19);
    const std::string pc("\x00", 1);
    SPcLocReport report;
    uint8_t* out = nullptr;
    size_t size = 0;
    ASSERT_TRUE(PcLocMerge(Bytes(table), table.size(), Bytes(pc), pc.size(), 3, kPcLocTemplatePc, &out, &size,
                           &report))
        << report.szError;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size), table);
    std::free(out);
}

}  // namespace
