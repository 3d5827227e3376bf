// The member converters that need no geometry: menu XML, crowd static buffers and property
// streams, each against files and expectations written by Python from the formats.
#include "host/pcdata/pcconverter.h"
#include "host/pcdata/pcmenuxml.h"
#include "host/pcdata/pcproperties.h"

#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path)
{
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(path, &data)) << path;
    return data;
}

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Takes over a converter's buffer: the bytes are copied and the buffer freed, so out must not be
// used afterwards. The explicit size keeps zero bytes inside binary output.
std::string Take(uint8_t* out, size_t size)
{
    std::string s(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return s;
}

TEST(PcDataMenus, MatchGoldenFiles)
{
    struct SCase {
        const char* m_pszName;
        SPcMenusReport m_Report;
    };
    // Each row gives the counts in the order the report declares them. The hub test below logs
    // "nested", here {0, 1, 0}, as one entry removed.
    const SCase cases[] = {
        {"selfclosing", {0, 1, 0}}, {"nested", {0, 1, 0}},   {"quoted", {0, 1, 0}},
        {"plain", {0, 0, 0}},       {"colorset", {0, 0, 1}}, {"unclosed", {0, 0, 0}},
    };
    for (const SCase& c : cases) {
        const std::string folder = kvntest::FixturePath("pcmenus/");
        const std::string input = Read(folder + c.m_pszName + ".xml");
        const std::string expected = Read(folder + c.m_pszName + ".expected.xml");
        uint8_t* out = nullptr;
        size_t size = 0;
        // Starting at 9 shows that the converter sets the counts rather than adding to them:
        // "plain" must come back as three zeros.
        SPcMenusReport report{9, 9, 9};
        ASSERT_TRUE(PcConvertMenuXml(Bytes(input), input.size(), &out, &size, &report)) << c.m_pszName;
        EXPECT_EQ(Take(out, size), expected) << c.m_pszName;
        EXPECT_EQ(report.lToggles, c.m_Report.lToggles) << c.m_pszName;
        EXPECT_EQ(report.lRemoved, c.m_Report.lRemoved) << c.m_pszName;
        EXPECT_EQ(report.lRestored, c.m_Report.lRestored) << c.m_pszName;
    }
    // The marker in out makes the null check below meaningful, because the failed call has to
    // clear it. The null report shows that the counts are optional.
    uint8_t* out = reinterpret_cast<uint8_t*>(1);
    size_t size = 7;
    EXPECT_FALSE(PcConvertMenuXml(Bytes(""), 0, &out, &size, nullptr));
    EXPECT_EQ(out, nullptr);
    // A member that is only a removed element leaves nothing: no output.
    const std::string only = "<GuiElement Option=\"UseEAX\"/>";
    EXPECT_FALSE(PcConvertMenuXml(Bytes(only), only.size(), &out, &size, nullptr));
}

TEST(PcDataMenus, HubLogsCountsOnlyWhenSomethingChanged)
{
    // The capture has to exist before the conversions run, or their lines would be missed.
    hosttest::LogCapture log;
    const std::string folder = kvntest::FixturePath("pcmenus/");
    for (const char* name : {"plain", "nested"}) {
        const std::string input = Read(folder + name + ".xml");
        uint8_t* out = nullptr;
        size_t size = 0;
        ASSERT_TRUE(ConvertMenus(Bytes(input), input.size(), nullptr, nullptr, &out, &size));
        std::free(out);
    }
    // Two members are converted but one line is expected: "plain" changes nothing and must stay
    // silent, so the line comes from "nested".
    EXPECT_EQ(log.Count("pc data: menu XML"), 1) << log.All();
    EXPECT_TRUE(log.Has("pc data: menu XML: 0 check boxes made toggles, 1 PC-only entries removed, 0 entries restored"))
        << log.All();
}

TEST(PcDataStaticBuffer, MatchesGoldenFiles)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("pcbuffers.py"), "cases", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(Read(dir / "cases.txt"));
    std::string name;
    unsigned blocks = 0, rotations = 0, tables = 0, seen = 0;
    // Each row holds a name and three numbers. The loop stops at the first row that does not
    // parse, which is why the number of rows is checked after it.
    while (lines >> name >> blocks >> rotations >> tables) {
        ++seen;
        const std::string input = Read(dir / (name + ".buf"));
        // A new capture for each member keeps a line logged for an earlier one from satisfying
        // this check.
        hosttest::LogCapture log;
        uint8_t* out = nullptr;
        size_t size = 0;
        ASSERT_TRUE(ConvertStaticBuffer(Bytes(input), input.size(), nullptr, nullptr, &out, &size)) << name;
        EXPECT_EQ(Take(out, size), Read(dir / (name + ".expected"))) << name;
        const std::string line = "pc data: crowd static buffer: " + std::to_string(blocks) + " raw-bone blocks (" +
                                 std::to_string(rotations) + " quaternions), " + std::to_string(tables) +
                                 " flow light tables";
        // Silence is expected only when both blocks and tables are zero; either one alone is
        // enough for the line, which then reports all three numbers.
        if (blocks || tables)
            EXPECT_TRUE(log.Has(line)) << name << ": " << log.All();
        else
            EXPECT_EQ(log.Count("crowd static buffer"), 0) << name;
    }
    EXPECT_EQ(seen, 7u);
}

TEST(PcDataProperties, DecalSystemsAgainstPythonStreams)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("iopacked.py"), "cases", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(Read(dir / "cases.txt"));
    std::string line;
    unsigned seen = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // The second field is read as text because it is either the word "error" or the number of
        // decal systems. Only in the second case do two more numbers follow.
        std::string name, first;
        fields >> name >> first;
        ++seen;
        const std::string stream = Read(dir / (name + ".prp"));
        const std::string prm = Read(dir / (name + ".prm"));
        uint8_t* out = nullptr;
        size_t size = 0;
        SPcPropertiesReport report{};
        const bool ok = PcConvertProperties(Bytes(stream), stream.size(), Bytes(prm), prm.size(), &out, &size, &report);
        SPcDecalSystems systems;
        char error[160];
        // The search runs on the same stream as the conversion, and the two must agree on success
        // and, on failure, give the same message.
        const bool found = PcFindDecalSystems(Bytes(stream), stream.size(), &systems, error, sizeof error);
        EXPECT_EQ(ok, found) << name;
        if (first == "error") {
            // The message is kept in a file of its own, since reading it with >> from the row
            // would stop at its first space.
            const std::string expected = Read(dir / (name + ".error"));
            EXPECT_FALSE(ok) << name;
            EXPECT_EQ(out, nullptr) << name;
            EXPECT_EQ(std::string(error), expected) << name;
            EXPECT_EQ(std::string(report.szError), expected) << name;
            EXPECT_EQ(systems.lCount, 0u) << name;
            continue;
        }
        unsigned total = 0, handle = 0;
        fields >> total >> handle;
        ASSERT_TRUE(ok) << name << ": " << report.szError;
        EXPECT_EQ(Take(out, size), Read(dir / (name + ".expected"))) << name;
        EXPECT_EQ(report.lDecalSystems, static_cast<unsigned>(std::stoul(first))) << name;
        EXPECT_EQ(report.lDecalPrims, total) << name;
        EXPECT_EQ(report.lFirstDecalHandle, handle) << name;
        EXPECT_EQ(report.lStreamLength, stream.size()) << name;
        EXPECT_EQ(systems.lCount, report.lDecalSystems) << name;
        if (name == "four_and_two") {
            // The systems share one run of decals, each starting where the one before ends: the
            // first has 4, so the second starts at 4 and holds 2, six in all.
            EXPECT_EQ(systems.aSystems[0].lDecals, 4u);
            EXPECT_EQ(systems.aSystems[1].lFirstDecal, 4u);
            EXPECT_EQ(systems.aSystems[1].lDecals, 2u);
        }
        // Without a mesh member, or with a short one, nothing is converted.
        SPcPropertiesReport missing{};
        // The pointer is valid and only the length is too small, yet the message is the one for a
        // missing member.
        EXPECT_FALSE(PcConvertProperties(Bytes(stream), stream.size(), Bytes(prm), 15, &out, &size, &missing));
        EXPECT_STREQ(missing.szError, "the scene's .PRM is missing");
        EXPECT_FALSE(PcConvertProperties(Bytes(stream), stream.size(), nullptr, 0, &out, &size, nullptr));
    }
    // A listing that ends early would otherwise pass with fewer streams tested.
    EXPECT_EQ(seen, 21u);
    // The error text is cut to the buffer.
    char small[8];
    // The size includes the terminator: 8 bytes leave room for the seven characters of "not an ".
    // The null systems pointer shows that a caller may ask for the message alone.
    EXPECT_FALSE(PcFindDecalSystems(Bytes("IOPacked"), 8, nullptr, small, sizeof small));
    EXPECT_STREQ(small, "not an ");
    // With no error buffer and size 0 the search must still fail without writing anything.
    EXPECT_FALSE(PcFindDecalSystems(nullptr, 0, nullptr, nullptr, 0));
}

}  // namespace
