/*
 * Checks how option files, the command line that names them, the key binding file and the
 * configuration string turn into options that GetOption can find. Texts come from an in-memory
 * file object, are read through ReadCmdLine or LoadConfigFile, and the results are looked up by
 * name. The global option store and the ini-file buffers outlive a single test, so the fixtures
 * clear what they use before and after each one. A second ReadCmdLine needs ResetIniFiles first,
 * or it answers from the earlier read.
 */
#include "engine/foundation/configuration.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/inifile.h"
#include "host/sysfilesdl.h"

#include "engine/foundation/tests/systestobject.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// A file object that serves texts from memory and counts the reads.
class MemoryFiles : public ZSysFileSDL {
public:
    std::map<std::string, std::string> m_Files;
    int m_lLoads = 0;
    // Bytes that Load holds back from what GetSize reports, to stage a short read: with a 100-byte
    // text and 10 here, GetSize says 100 and Load returns 90.
    int32_t m_lShortBy = 0;
    int32_t GetSize(const char* name, bool) override
    {
        auto it = m_Files.find(name);
        return it == m_Files.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool) override
    {
        ++m_lLoads;
        auto it = m_Files.find(name);
        if (it == m_Files.end() || offset != 0)
            return -1;
        const int32_t n = static_cast<int32_t>(it->second.size()) - m_lShortBy;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(n < size ? n : size));
        return n < size ? n : size;
    }
};

class FoundationIniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_GlobalCom.Clear();
        ResetIniFiles();
    }
    void TearDown() override
    {
        g_GlobalCom.Clear();
        ResetIniFiles();
    }
    // The marker text keeps an option that is not there apart from one that is there with an empty
    // value, such as a flag without a value.
    std::string Option(const char* name)
    {
        const char* value = nullptr;
        return m_System.GetOption(name, &value) ? std::string(value) : std::string("<absent>");
    }
    kvntest::TestSysInterface m_System;
    MemoryFiles m_Files;
};

TEST_F(FoundationIniFile, OptionLines)
{
    ZIniFileParserSimple parser;
    const std::string text =
        "ProjectPath host0:\r\n"
        "DefaultScene=TeskerAshenTally.gms\r\n"
        "NoBlood\n"
        "\tSpaced  =  value with  inner spaces \t\n"
        "Twice==x\n"
        "// a comment\n"
        "x/ second character slash\n"
        "  //NotAComment word\n"
        "Later 1\n"
        "Later 2\n" +
        std::string("Long ") + std::string(600, 'v') + "\n"
        "Last";
    parser.ParseIniFile(text.c_str());
    EXPECT_EQ(Option("ProjectPath"), "host0:");
    EXPECT_EQ(Option("DefaultScene"), "TeskerAshenTally.gms");
    EXPECT_EQ(Option("NoBlood"), "");
    EXPECT_EQ(Option("Spaced"), "value with  inner spaces");
    // The first '=' separates name and value; a second one belongs to the value.
    EXPECT_EQ(Option("Twice"), "=x");
    // A slash as the second character is enough to drop the line, even behind an 'x'.
    EXPECT_EQ(Option("x/"), "<absent>");
    // The two blanks in front push the slashes away from the line's start, so this is read as an
    // ordinary option.
    EXPECT_EQ(Option("//NotAComment"), "word");
    EXPECT_EQ(Option("Later"), "2");
    // A 600-character value loses the whole option; it is not cut to fit.
    EXPECT_EQ(Option("Long"), "<absent>");
    EXPECT_EQ(Option("Last"), "");
}

TEST_F(FoundationIniFile, CommandLineNamesTheFile)
{
    ZIniFileParserSimple parser;
    char out[64];
    // A leading '@' and trailing blanks or line ends are removed, and an empty result falls back
    // to main.ini. The single blank survives, which matches RemoveTrailingSpaces keeping the first
    // character.
    struct {
        const char* line;
        const char* file;
    } cases[] = {
        {"@host0:main.ini", "host0:main.ini"}, {"@host0:main.ini \r\n", "host0:main.ini"},
        {"", "main.ini"},                       {"@", "main.ini"},
        {"other.ini", "other.ini"},             {" ", " "},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(parser.ProcessCmdLine(c.line, out, sizeof out), c.file) << "[" << c.line << "]";
    // A name too long for the buffer is cut: 32 bytes hold 31 characters and the NUL.
    char small[32];
    EXPECT_STREQ(parser.ProcessCmdLine(std::string(100, 'a').c_str(), small, sizeof small), std::string(31, 'a').c_str());
}

TEST_F(FoundationIniFile, ReadOncePerSession)
{
    m_Files.m_Files["host0:main.ini"] = "DefaultScene a.gms\n";
    EXPECT_TRUE(m_System.ReadCmdLine("@host0:main.ini"));
    EXPECT_EQ(Option("DefaultScene"), "a.gms");
    m_Files.m_Files["host0:main.ini"] = "DefaultScene b.gms\n";
    EXPECT_TRUE(m_System.ReadCmdLine("@host0:main.ini"));
    EXPECT_EQ(Option("DefaultScene"), "a.gms");  // not read again in the same session
    EXPECT_EQ(m_Files.m_lLoads, 1);
    ResetIniFiles();
    EXPECT_TRUE(m_System.ReadCmdLine("@host0:main.ini"));
    EXPECT_EQ(Option("DefaultScene"), "b.gms");
}

// The option file must exist, must not be empty, must fit the 4,096-byte text with its NUL and
// must be read whole; otherwise the run cannot start and one line says why.
TEST_F(FoundationIniFile, BadOptionFilesStopTheStart)
{
    struct {
        const char* label;
        int size;  // -1: missing
        int shortBy;
        bool ok;
        const char* message;
    } cases[] = {
        {"missing", -1, 0, false, "is missing or empty"},
        {"empty", 0, 0, false, "is missing or empty"},
        {"largest that fits", 4095, 0, true, nullptr},
        {"one byte too large", 4096, 0, false, "has 4096 bytes, more than the 4095 that fit"},
        {"read short", 100, 10, false, "was read short (90 of 100 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ResetIniFiles();
        g_GlobalCom.Clear();
        m_Files.m_Files.clear();
        m_Files.m_lShortBy = c.shortBy;
        if (c.size >= 0) {
            // Blanks pad the text to the wanted size behind one real option, and they are stripped
            // from the value, so Last is 1 even at 4,095 bytes.
            std::string text(static_cast<size_t>(c.size), ' ');
            if (c.size >= 6)
                text.replace(0, 6, "Last 1");
            m_Files.m_Files["main.ini"] = text;
        }
        hosttest::LogCapture log;
        EXPECT_EQ(m_System.ReadCmdLine(""), c.ok);
        // A size below 1 goes with a refused file, also when 90 bytes did arrive.
        EXPECT_EQ(g_lIniFileSize < 1, !c.ok);
        if (c.ok) {
            EXPECT_EQ(Option("Last"), "1");
            // 4,095 bytes fill indexes 0 to 4094 and leave the last one for the NUL.
            EXPECT_EQ(g_IniFile[4095], '\0');
        } else {
            EXPECT_EQ(log.Count(c.message), 1) << log.All();
            EXPECT_EQ(g_IniFile[0], '\0');
        }
    }
}

TEST_F(FoundationIniFile, KeyBindingFile)
{
    char* text = nullptr;
    EXPECT_EQ(LoadConfigFile("", &text), -1);
    EXPECT_EQ(LoadConfigFile("keys.cfg", &text), -1);  // missing: accepted quietly
    ResetIniFiles();
    m_Files.m_Files["keys.cfg"] = "bind a\n";
    EXPECT_EQ(LoadConfigFile("keys.cfg", &text), 7);
    EXPECT_STREQ(text, "bind a\n");
    ResetIniFiles();
    m_Files.m_Files["keys.cfg"] = std::string(5000, 'k');
    hosttest::LogCapture log;
    EXPECT_EQ(LoadConfigFile("keys.cfg", &text), -1);
    EXPECT_EQ(log.Count("key binding file keys.cfg has 5000 bytes"), 1);
}

TEST(FoundationRemoveTrailingSpaces, KeepsTheFirstCharacter)
{
    char a[] = "name \t\r\n";
    // The result is the length before trimming, 4 letters and 4 blanks, not the new length.
    EXPECT_EQ(RemoveTrailingSpaces(a), 8);
    EXPECT_STREQ(a, "name");
    char b[] = " ";
    RemoveTrailingSpaces(b);
    EXPECT_STREQ(b, " ");
}

class FoundationConfiguration : public ::testing::Test {
protected:
    void SetUp() override { g_GlobalCom.Clear(); }
    void TearDown() override { g_GlobalCom.Clear(); }
    std::string Option(const char* name)
    {
        const char* value = nullptr;
        return m_System.GetOption(name, &value) ? std::string(value) : std::string("<absent>");
    }
    kvntest::TestSysInterface m_System;
};

TEST_F(FoundationConfiguration, ConfigurationString)
{
    CConfiguration config;
    m_System.SetOption("b", "9");
    // strCC sets an option and strCr removes one; entries are split at ';'. The piece junk has
    // neither prefix, and strCCnoequals has no value, so it creates nothing.
    config.FromString("strCCa=1;strCrb;strCCc=x=7;junk;strCCnoequals;strCCd=12");
    EXPECT_STREQ(config.GetGenericOption("a"), "1");
    EXPECT_EQ(Option("a"), "1");
    EXPECT_EQ(Option("b"), "<absent>");
    EXPECT_STREQ(config.GetGenericOption("c"), "7");  // the value after the last '='
    EXPECT_STREQ(config.GetGenericOption("d"), "12");  // no closing ';'
    EXPECT_EQ(config.GetGenericOption("noequals"), nullptr);
    EXPECT_EQ(config.GetGenericInt("d", -1), 12);
    EXPECT_EQ(config.GetGenericInt("zz", -1), -1);
    EXPECT_TRUE(config.GetGenericBool("a", false));

    // A removal entry's name also ends at its first '='.
    m_System.SetOption("e", "4");
    config.SetGenericOption("e", "4");
    config.FromString("strCre=1");
    EXPECT_EQ(config.GetGenericOption("e"), nullptr);
    EXPECT_EQ(Option("e"), "<absent>");

    CConfiguration fresh;
    fresh.SetGenericOption("X", true);
    fresh.RemoveOption("Y");
    // ToString appends to the text it is given and writes removals before settings; true becomes
    // 1.
    MYSTR text("keep;");
    fresh.ToString(text);
    EXPECT_STREQ(text, "keep;strCrY;strCCX=1;");
    EXPECT_EQ(Option("X"), "1");
}

TEST_F(FoundationConfiguration, StoreRoundTripAndMouseSpeed)
{
    {
        // This object ends before the second one reads, so the values can only come back through
        // the stored strCC and strCr options.
        CConfiguration config;
        config.SetGenericOption("Volume", "3");
        config.RemoveOption("Gone");
        config.WriteIniSettings();
    }
    EXPECT_EQ(Option("strCCVolume"), "3");
    EXPECT_EQ(Option("strCrGone"), "1");
    m_System.SetOption("strCCFloaty", "0.5");
    CConfiguration config;
    config.ReadIniSettings();
    EXPECT_STREQ(config.GetGenericOption("Volume"), "3");
    // 0.5 comes back with six decimals, while the whole number 3 keeps its text.
    EXPECT_STREQ(config.GetGenericOption("Floaty"), "0.500000");
    MYSTR text;
    config.ToString(text);
    EXPECT_NE(std::string(text.GetText()).find("strCrGone;"), std::string::npos);

    // The speed is held between 0.1 and 2 and lands in a static field, so it stays at 1.5 after
    // the loop for the next check.
    for (auto [value, speed] : {std::pair{"5", 2.0f}, {"0", 0.1f}, {"0.05", 0.1f}, {"1.5", 1.5f}}) {
        m_System.SetOption("MouseSpeed", value);
        config.Load();
        EXPECT_FLOAT_EQ(CConfiguration::m_fMouseSpeed, speed) << value;
    }
    m_System.RemoveOption("MouseSpeed");
    config.SetMouseSpeed(CConfiguration::m_fMouseSpeed);
    EXPECT_EQ(Option("MouseSpeed"), "<absent>");  // same value: nothing written
    config.SetMouseSpeed(3.0f);
    EXPECT_EQ(Option("MouseSpeed"), "2.000000");
    m_System.SetOption("InvertVerticalPlayer2", "1");
    m_System.SetOption("ControlModePlayer1", "7");
    m_System.SetOption("EnableCheats", "");
    // The player number in the name is the array index, the control mode 7 ends up as 1, and
    // EnableCheats counts as on even with an empty value.
    config.Load();
    EXPECT_TRUE(CConfiguration::m_bInvertVertical[2]);
    EXPECT_EQ(CConfiguration::m_iControlMode[1], 1);
    EXPECT_TRUE(CConfiguration::m_bCheatsEnabled);
}

}  // namespace
