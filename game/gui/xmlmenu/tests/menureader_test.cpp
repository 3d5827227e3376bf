// The menu reader against the oracle of tests/fixtures/menuxml.py (edge cases of the format and
// generated files), its limits, and the attribute readers.
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "engine/foundation/globalcom.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/sysfilesdl.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Serves the files below a folder by their engine names.
class SFolderFiles : public ZSysFileSDL {
public:
    // The whole file is read just to learn its length, so GetSize and Load agree on what can be
    // opened. A file that can't be read gives -1, while an empty file that can be read gives 0.
    int32_t GetSize(const char* name, bool) override
    {
        std::string data;
        return kvntest::ReadFile(m_Root + "/" + name, &data) ? int32_t(data.size()) : -1;
    }
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool) override
    {
        std::string data;
        // Reads start at the beginning of a file: a non-zero offset is answered with -1, the same
        // as a file that can't be read.
        if (!kvntest::ReadFile(m_Root + "/" + name, &data) || offset != 0)
            return -1;
        // The copy is cut to the caller's buffer. A 100-byte file loaded with size 60 copies and
        // returns 60, and with size 200 it returns 100.
        const int32_t n = int32_t(data.size()) < size ? int32_t(data.size()) : size;
        std::memcpy(buffer, data.data(), size_t(n));
        return n;
    }
    std::string m_Root;
};

// One case as the script's "write" command lists it: the options to set before reading, and the
// files that go into a single ReadFiles call, in that order.
struct SCase {
    std::string m_Name;
    std::vector<std::pair<std::string, std::string>> m_Options;
    std::vector<std::string> m_Files;
};

// Empty pieces in the middle are kept, but one at the end is not: "a,,b" gives three pieces,
// "a,b," gives two, and an empty text gives none.
std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at))
        out.push_back(part);
    return out;
}

class MenuReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global definitions outlive a single test, so they are cleared on both sides of it
        // and again before every case in Read.
        g_GlobalCom.Clear();
        m_Files.m_Root = m_Dir.path();
    }
    void TearDown() override { g_GlobalCom.Clear(); }

    std::vector<SCase> WriteCases()
    {
        kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("menuxml.py"), "write", m_Dir.path()});
        // A function that returns a value can't use the ASSERT macros, so a failed script is
        // recorded here and the list may come back short or empty. Callers must check that they
        // got the cases they need.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<SCase> cases;
        for (const std::string& line : Split(r.out, '\n')) {
            std::vector<std::string> cols = Split(line, '\t');
            // The columns are "case", name, options and, if present, files. Other output lines are
            // skipped. An empty options column followed by files still counts as a column and
            // yields no options.
            if (cols.size() < 3 || cols[0] != "case")
                continue;
            SCase c;
            c.m_Name = cols[1];
            for (const std::string& kv : Split(cols[2], ',')) {
                const size_t eq = kv.find('=');
                // "A=1" becomes the pair A and 1. Without an equals sign the whole piece is the
                // name and the value is empty.
                c.m_Options.emplace_back(kv.substr(0, eq), eq == std::string::npos ? "" : kv.substr(eq + 1));
            }
            if (cols.size() > 3)
                c.m_Files = Split(cols[3], ',');
            cases.push_back(c);
        }
        return cases;
    }
    // Runs the script on the folder that WriteCases filled, so WriteCases has to come first. The
    // result maps a case name to its expected log lines.
    std::map<std::string, std::vector<std::string>> Oracle()
    {
        kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("menuxml.py"), "oracle", m_Dir.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::map<std::string, std::vector<std::string>> out;
        std::string current;
        for (const std::string& line : Split(r.out, '\n')) {
            // A "== name" line opens a case and creates its entry at once, so a case that should
            // log nothing is still found, with an empty list.
            if (line.rfind("== ", 0) == 0)
                out[current = line.substr(3)];
            else if (!line.empty())
                out[current].push_back(line);
        }
        return out;
    }
    // Reads the files of a case in one call with a recording factory; the log.
    std::vector<std::string> Read(const SCase& c, kvntest::SPlainMenuElements* keep = nullptr)
    {
        g_GlobalCom.Clear();
        for (const auto& [name, value] : c.m_Options)
            m_System.SetOption(name.c_str(), value.c_str());
        std::vector<std::string> log;
        kvntest::SRecordingMenuFactory factory(&log);
        // Declared after the log and the factory, so it is destroyed before them, while the
        // pointers its objects hold to the log are still good.
        kvntest::SPlainMenuElements own;
        kvntest::SPlainMenuElements& elements = keep ? *keep : own;
        elements.AddFactory(&factory);
        std::vector<const char*> names;
        for (const std::string& f : c.m_Files)
            names.push_back(f.c_str());
        // ReadFiles takes no count; the null pointer marks the end of the names. The strings
        // belong to the case, which stays unchanged during the call.
        names.push_back(nullptr);
        elements.ReadFiles(names.data());
        // The factory goes with this call; what it made stays with the definitions.
        return log;
    }

    kvntest::TestSysInterface m_System;
    SFolderFiles m_Files;
    kvntest::TempDir m_Dir;
};

TEST_F(MenuReader, EveryCaseMatchesTheOracle)
{
    const std::vector<SCase> cases = WriteCases();
    // Without this floor a script that wrote nothing would leave the loop below with no work and
    // the test would pass.
    ASSERT_GE(cases.size(), 25u);
    const auto expected = Oracle();
    int generated = 0;
    for (const SCase& c : cases) {
        const std::vector<std::string> got = Read(c);
        const auto it = expected.find(c.m_Name);
        ASSERT_NE(it, expected.end()) << c.m_Name;
        const std::vector<std::string>& want = it->second;
        for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
            const std::string g = i < got.size() ? got[i] : "<none>";
            const std::string w = i < want.size() ? want[i] : "<none>";
            ASSERT_EQ(g, w) << "case " << c.m_Name << ", line " << i + 1;
        }
        if (c.m_Name.rfind("generated", 0) == 0) {
            EXPECT_GT(got.size(), 10u) << c.m_Name;
            generated += int(c.m_Files.size());
        }
    }
    EXPECT_EQ(generated, 30);
}

// A byte-order mark, a declaration and CRLF line ends change nothing.
TEST_F(MenuReader, MarksDeclarationsAndLineEndsChangeNothing)
{
    std::map<std::string, std::vector<std::string>> logs;
    for (const SCase& c : WriteCases()) {
        if (c.m_Name.rfind("variant_", 0) == 0)
            logs[c.m_Name] = Read(c);
    }
    // Comes before the lookups by name, because the map's index operator would add a missing name
    // and change the count.
    ASSERT_EQ(logs.size(), 5u);
    ASSERT_EQ(logs["variant_plain"].size(), 5u);
    for (const auto& [name, log] : logs)
        EXPECT_EQ(log, logs["variant_plain"]) << name;
}

TEST_F(MenuReader, FullTableMakesUnfindableObjectsAndFreesThemOnce)
{
    for (const SCase& c : WriteCases()) {
        if (c.m_Name != "fulltable")
            continue;
        kvntest::SPlainMenuElements elements;
        const std::vector<std::string> log = Read(c, &elements);
        EXPECT_EQ(elements.Count(), ZMenuElements::kMaxEntries);
        EXPECT_NE(elements.GetColorSet("C1022"), nullptr);
        EXPECT_NE(elements.GetWindow("W1024"), nullptr);
        // The element was made, as its log line below shows, but with the table full it has no
        // entry to be found by.
        EXPECT_EQ(elements.GetGUIElement("o"), nullptr);
        EXPECT_EQ(elements.GetGUIElement(ZMenuElements::kMaxEntries), nullptr);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1], "new 2 element Overflow id=0 cs=- Type=Overflow Name=o");
        // The leak checker sees whether the unregistered element and group are released.
        elements.DeleteMenuElements();
        EXPECT_EQ(elements.Count(), 0);
        // Deleting the elements leaves the factories registered: the one a new object already has,
        // and the one Read added.
        EXPECT_EQ(elements.FactoryCount(), 2);
        return;
    }
    FAIL() << "no fulltable case";
}

TEST_F(MenuReader, SyntaxErrorLogsFileAndOffsetAndTheNextFileReadsWhole)
{
    kvntest::ScriptLogCapture capture;
    std::vector<std::string> log;
    for (const SCase& c : WriteCases()) {
        if (c.m_Name == "syntaxerror")
            log = Read(c);
    }
    std::vector<std::string> errors;
    for (const auto& [priority, text] : capture.m_Lines) {
        if (text.find("syntax error") != std::string::npos)
            errors.push_back(text);
    }
    // Both messages come from the one case, so reading went on to another file after the first
    // error.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "menu: Menu/broken.xml: syntax error at offset 47; the rest of the file is not read");
    EXPECT_NE(errors[1].find("Menu/text.xml: syntax error at offset 49"), std::string::npos) << errors[1];
    // The serials start at 3 because two objects were made before this window. The search wants
    // these three lines next to each other and in this order.
    const std::vector<std::string> whole = {"new 3 window Standard Name=Whole",
                                            "new 4 element InWhole id=3 cs=- Type=InWhole", "add 3 GuiElement #4"};
    EXPECT_NE(std::search(log.begin(), log.end(), whole.begin(), whole.end()), log.end());
}

TEST_F(MenuReader, OversizedFilesAreRefused)
{
    kvntest::ScriptLogCapture capture;
    ASSERT_TRUE(kvntest::MakeDirs(m_Dir / "Menu"));
    // One byte over the limit, the smallest size that must be refused.
    std::string big(size_t(ZMenuElements::kMaxFileSize) + 1, ' ');
    // The tag is exactly 20 characters long and replaces 20 spaces, so the size stays the same. It
    // is a complete window, so an empty log shows that nothing was parsed.
    big.replace(0, 20, "<Window Name=\"Big\"/>");
    ASSERT_TRUE(kvntest::WriteFile(m_Dir / "Menu/big.xml", big));
    std::vector<std::string> log = Read(SCase{"big", {}, {"big.xml"}});
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(capture.m_Lines.size(), 1u);
    EXPECT_NE(capture.m_Lines[0].second.find("Menu/big.xml holds 8388609 bytes"), std::string::npos);
}

TEST_F(MenuReader, AFifthFactoryIsRefused)
{
    kvntest::ScriptLogCapture capture;
    kvntest::SPlainMenuElements elements;
    std::vector<std::string> log;
    kvntest::SRecordingMenuFactory a(&log), b(&log), c(&log), d(&log);
    EXPECT_TRUE(elements.AddFactory(&a));
    EXPECT_TRUE(elements.AddFactory(&b));
    EXPECT_TRUE(elements.AddFactory(&c));
    EXPECT_FALSE(elements.AddFactory(&d));
    // Three were added here and one was there from the start, which is why the fourth AddFactory
    // call is the one refused.
    EXPECT_EQ(elements.FactoryCount(), 4);
    ASSERT_EQ(capture.m_Lines.size(), 1u);
    // The last added is asked first.
    ZGUIBase* made = elements.Create("GuiElement", "Any");
    ASSERT_NE(made, nullptr);
    // A factory raises its serial for every object it makes, so the counters tell who was asked: c
    // made the object, a and b made none.
    EXPECT_EQ(c.m_iSerial, 1);
    EXPECT_EQ(a.m_iSerial + b.m_iSerial, 0);
}

TEST(MenuAttributes, ReadersTakeExactKeywordsAndTheirDefaults)
{
    kvntest::TestSysInterface system;
    // Names and values alternate up to the null. "B" and "b" differ in case alone, to show which
    // readers tell them apart.
    const char* attrs[] = {"Red", "255,0,0,255", "Hex", "0x80ff0000", "Over", "300,0,0,1", "Oct", "010",
                           "B", "True", "b", "true", "Cancel", "ZW_CANCEL", "Triangle", "Triangle",
                           "Move", "Left", "Bad", "Sideways", "AlignH", "Left", nullptr};
    unsigned colour = 7;
    EXPECT_TRUE(ReadColor(colour, attrs, "Red"));
    // The text lists red, green, blue, alpha; the result holds alpha in the top byte, then red,
    // green and blue.
    EXPECT_EQ(colour, 0xFFFF0000u);
    EXPECT_TRUE(ReadColor(colour, attrs, "Hex"));
    EXPECT_EQ(colour, 0x80FF0000u);
    EXPECT_TRUE(ReadColor(colour, attrs, "Over"));
    // Components aren't clamped: 300 is 0x12C, and shifted by 16 it reaches into the alpha byte.
    // Alpha 1 sets that same bit, so the value is 0x012C0000.
    EXPECT_EQ(colour, 0x01000000u | (300u << 16));
    EXPECT_TRUE(ReadUIntHex(colour, attrs, "Oct"));
    // A leading zero means octal, so "010" reads as 8.
    EXPECT_EQ(colour, 8u);
    EXPECT_FALSE(ReadColor(colour, attrs, "Missing"));
    // A missing attribute leaves the caller's value alone, which lets callers set their default
    // beforehand.
    EXPECT_EQ(colour, 8u);

    bool flag = false;
    EXPECT_TRUE(ReadBool(flag, attrs, "B"));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(ReadBool(flag, attrs, "b"));
    // With the last argument true the search ignores case and stops at the first match, which is
    // "B" and not the later "b".
    EXPECT_STREQ(GetAttr(attrs, "b", true), "True");

    int button = 5;
    system.m_bGamepadActive = 0;
    // The same attribute is refused or accepted depending on whether a gamepad is active, and a
    // refusal keeps the old button.
    EXPECT_FALSE(ReadActivateButton(button, attrs, "Cancel"));
    EXPECT_EQ(button, 5);
    system.m_bGamepadActive = 1;
    EXPECT_TRUE(ReadActivateButton(button, attrs, "Cancel"));
    EXPECT_EQ(button, 129);
    EXPECT_TRUE(ReadActivateButton(button, attrs, "Triangle"));
    EXPECT_EQ(button, 129);
    EXPECT_TRUE(ReadMoveButton(button, attrs, "Move"));
    EXPECT_EQ(button, 125);
    EXPECT_FALSE(ReadMoveButton(button, attrs, "Bad"));
    EXPECT_EQ(button, 125);

    unsigned flags = 0x124;
    EXPECT_TRUE(ReadAlignment(flags, attrs));
    // From 0x124, Left replaces 0x04 with 0x01, and 0x100 goes because no AlignMode is given. The
    // Border case below ends with 0x100 set.
    EXPECT_EQ(flags, 0x21u);
    const char* border[] = {"AlignH", "Left", "AlignMode", "Border", nullptr};
    flags = 0x124;
    EXPECT_TRUE(ReadAlignment(flags, border));
    EXPECT_EQ(flags, 0x121u);
}

}  // namespace
