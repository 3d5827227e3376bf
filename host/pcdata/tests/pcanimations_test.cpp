// The animation member check and copy, against members that Python builds from the file layout,
// valid and broken on purpose, with the expected message or counts of each.
#include "host/pcdata/pcanimations.h"
#include "host/pcdata/pcconverter.h"

#include "host/tests/hosttestsupport.h"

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

// One row of cases.tsv. m_Name also names the member file, m_Error is the exact text szError must
// hold, and m_Counts has just the keys the row lists, so a reader must treat an absent key as
// zero.
struct SCase {
    std::string m_Name;
    bool m_bOk;
    std::string m_Error;
    std::map<std::string, uint32_t> m_Counts;
};

class PcAnimations : public ::testing::Test {
protected:
    // This runs before each test of the fixture, so each one gets its own directory and its own
    // set of members. A failed ASSERT here makes gtest skip the test body, so the tests need not
    // check for a missing listing.
    void SetUp() override
    {
        kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcanm.py"), "check", m_Dir.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string listing;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "cases.tsv", &listing));
        std::istringstream lines(listing);
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            size_t start = 0;
            // Splitting at each tab keeps empty fields. A row with a name, 1, no message and
            // "state=2" still gives four fields, where reading with >> would drop the empty one
            // and shift the counts.
            for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
                fields.push_back(line.substr(start, tab - start));
            fields.push_back(line.substr(start));
            ASSERT_EQ(fields.size(), 4u) << line;
            SCase c{fields[0], fields[1] == "1", fields[2], {}};
            std::istringstream counts(fields[3]);
            for (std::string pair; counts >> pair;) {
                const size_t eq = pair.find('=');
                c.m_Counts[pair.substr(0, eq)] = uint32_t(std::stoul(pair.substr(eq + 1)));
            }
            m_Cases.push_back(c);
        }
        // A loop over an empty or cut listing would pass without checking anything, so a minimum
        // number of cases is required.
        ASSERT_GE(m_Cases.size(), 10u);
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read is recorded
    // by EXPECT_TRUE and the caller carries on with whatever was read.
    std::string Member(const std::string& name)
    {
        std::string data;
        EXPECT_TRUE(kvntest::ReadFile(m_Dir / (name + ".anm"), &data)) << name;
        return data;
    }
    kvntest::TempDir m_Dir;
    std::vector<SCase> m_Cases;
};

TEST_F(PcAnimations, CheckGivesEachCaseItsResult)
{
    for (const SCase& c : m_Cases) {
        const std::string data = Member(c.m_Name);
        SPcAnimationsReport report;
        // The fill makes a field that the check forgets to write show up as 0x55555555 instead of
        // passing by chance as zero.
        std::memset(&report, 0x55, sizeof report);
        EXPECT_EQ(PcCheckAnimations(Bytes(data), data.size(), &report), c.m_bOk) << c.m_Name << ": " << report.szError;
        EXPECT_EQ(std::string(report.szError), c.m_Error) << c.m_Name;
        if (!c.m_bOk)
            continue;
        auto count = [&](const char* key) {
            auto it = c.m_Counts.find(key);
            return it == c.m_Counts.end() ? 0u : it->second;
        };
        EXPECT_EQ(report.lAnimations, count("animations")) << c.m_Name;
        EXPECT_EQ(report.alStreams[kStreamState], count("state")) << c.m_Name;
        EXPECT_EQ(report.alStreams[kStreamQuaternion], count("quaternion")) << c.m_Name;
        EXPECT_EQ(report.alStreams[kStreamGround], count("ground")) << c.m_Name;
        EXPECT_EQ(report.alStreams[kStreamPose], count("pose")) << c.m_Name;
        EXPECT_EQ(report.lUncompressed, count("uncompressed")) << c.m_Name;
        EXPECT_EQ(report.lStateChannels, count("stateChannels")) << c.m_Name;
        EXPECT_EQ(report.lStateChannelsE, count("stateChannelsE")) << c.m_Name;
        EXPECT_EQ(report.lVariationBuffers, count("variationBuffers")) << c.m_Name;
        // The check takes no sound mapper, so its count stays zero. The convert test below, which
        // passes one, expects 2.
        EXPECT_EQ(report.lSounds, 0u) << c.m_Name;
    }
    // The report is optional: this call must fail without writing through the null pointer. The
    // length of 100 makes the null data the thing refused, not an empty size.
    EXPECT_FALSE(PcCheckAnimations(nullptr, 100, nullptr));
    SPcAnimationsReport report;
    EXPECT_FALSE(PcCheckAnimations(nullptr, 100, &report));
    EXPECT_STREQ(report.szError, "no data");
}

// Every prefix of a valid member fails cleanly (ASan watches each read), and no prefix passes.
TEST_F(PcAnimations, EveryTruncationFails)
{
    const std::string data = Member("good");
    for (size_t size = 0; size < data.size(); ++size) {
        // The copy ends exactly at the prefix. Reading past it in the original string would still
        // land in valid memory, and ASan would see nothing.
        std::vector<uint8_t> prefix(data.begin(), data.begin() + std::ptrdiff_t(size));
        SPcAnimationsReport report;
        EXPECT_FALSE(PcCheckAnimations(prefix.data(), prefix.size(), &report)) << size;
        EXPECT_NE(report.szError[0], '\0') << size;
    }
}

// The mapper logs each index it is asked for, in call order. It refuses 0x99 and adds 0x100 to the
// rest, so a mapped value differs from its source: 0x12 becomes 0x112.
bool MapSound(void* user, int sound, int* converted)
{
    auto* seen = static_cast<std::vector<int>*>(user);
    seen->push_back(sound);
    if (sound == 0x99)
        return false;
    *converted = sound + 0x100;
    return true;
}

std::string WithSounds(std::string data, const std::vector<uint32_t>& sounds)
{
    // The database is the root's first child; its records follow its 13 header words.
    for (size_t i = 0; i < sounds.size(); ++i) {
        // Records are 64 bytes apart and the index sits 56 bytes into each, so the first three
        // land at 132, 196 and 260. Nothing checks the bounds, so the member must hold at least as
        // many records as there are sounds.
        const size_t at = 16 + 8 + 52 + 64 * i + 56;
        for (int b = 0; b < 4; ++b)
            data[at + b] = char(sounds[i] >> (8 * b));
    }
    return data;
}

TEST_F(PcAnimations, ConvertCopiesAndMapsSounds)
{
    const std::string good = Member("good");
    uint8_t* out = nullptr;
    size_t size = 0;
    SPcAnimationsReport report;
    // Without a mapper the output must equal the input byte for byte. The caller owns the buffer
    // and releases it with std::free.
    ASSERT_TRUE(PcConvertAnimations(Bytes(good), good.size(), nullptr, nullptr, &out, &size, &report));
    ASSERT_EQ(size, good.size());
    EXPECT_EQ(std::memcmp(out, good.data(), size), 0);
    std::free(out);

    const std::string sounds = WithSounds(good, {0x12, 0, 0x34});
    std::vector<int> seen;
    ASSERT_TRUE(PcConvertAnimations(Bytes(sounds), sounds.size(), MapSound, &seen, &out, &size, &report));
    // Index 0 means no lookup: the second record's zero never reaches the mapper, stays zero in
    // the output and is not counted.
    EXPECT_EQ(seen, (std::vector<int>{0x12, 0x34}));
    EXPECT_EQ(report.lSounds, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size), WithSounds(good, {0x112, 0, 0x134}));
    std::free(out);

    const std::string refused = WithSounds(good, {0x12, 0x99, 0x34});
    // A non-null marker shows that the failed call itself clears out, since a pointer that was
    // already null would prove nothing.
    out = reinterpret_cast<uint8_t*>(1);
    EXPECT_FALSE(PcConvertAnimations(Bytes(refused), refused.size(), MapSound, &seen, &out, &size, &report));
    EXPECT_EQ(out, nullptr);
    EXPECT_STREQ(report.szError, "animation 1: sound index 0x99 has no converted Seq");

    // The hub's row: a member that fails the check is logged and declined.
    hosttest::LogCapture log;
    const std::string broken = Member("ground-57");
    EXPECT_FALSE(ConvertAnimations(Bytes(broken), broken.size(), nullptr, nullptr, &out, &size));
    EXPECT_TRUE(log.Has("pc data: animations rejected: animation 0: ground channel 0 has id 57")) << log.All();
    ASSERT_TRUE(ConvertAnimations(Bytes(good), good.size(), nullptr, nullptr, &out, &size));
    std::free(out);
}

}  // namespace
