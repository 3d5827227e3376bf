/*
 * Drives the card file calls, the sceMc calls, the two stream classes and the icon.sys writer
 * against a sandboxed save folder. Results are checked both through the calls themselves and by
 * looking at the files under mc0 and mc1 on disk. Both icon tests start from the same title
 * record: one has Python decode the written file, the other reads the record's bytes in memory.
 */
#include "host/iconsys.h"
#include "host/memcard.h"
#include "host/memcardstream.h"
#include "host/sysfilesdl.h"

#include "host/tests/disctestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class HostMemoryCard : public ::testing::Test {
protected:
    // Joined without a separator, so the sandbox root has to end in a slash.
    std::string CardFile(const std::string& name) const { return m_sandbox.root() + "mc0/" + name; }
    hosttest::SettingsSandbox m_sandbox;
};

TEST_F(HostMemoryCard, CardFilesLiveUnderTheSaveFolder)
{
    const int h = McOpen(0, "TESKER/deep/data.bin", true);  // folders are created
    ASSERT_GE(h, 0);
    EXPECT_EQ(McWrite(h, "0123456789", 10), 10);
    McClose(h);
    std::string data;
    // Reads the host file directly, so the check does not depend on McRead or McFileSize agreeing
    // with McWrite.
    ASSERT_TRUE(kvntest::ReadFile(CardFile("TESKER/deep/data.bin"), &data));
    EXPECT_EQ(data, "0123456789");
    EXPECT_EQ(McFileSize(0, "TESKER/deep/data.bin"), 10);
    // A folder has no file size and gives -1, while McExists accepts the same folder, even with a
    // trailing slash.
    EXPECT_EQ(McFileSize(0, "TESKER/deep"), -1);
    EXPECT_TRUE(McExists(0, "TESKER/deep/"));
    EXPECT_FALSE(McExists(1, "TESKER"));
    EXPECT_TRUE(McMakeDir(1, "OTHER"));
    EXPECT_TRUE(kvntest::FileExists(m_sandbox.root() + "mc1/OTHER"));
    EXPECT_EQ(McRead(8, nullptr, 1), -1);
    EXPECT_EQ(McWrite(-1, "x", 1), -1);

    std::vector<int> handles;
    // All nine opens use the same file, and none is closed until the results have been compared.
    for (int i = 0; i < 9; ++i)
        handles.push_back(McOpen(0, "TESKER/deep/data.bin", false));
    // Handles count up from 0, so the eighth is 7. This also needs the slot of h to be free again
    // after its McClose.
    EXPECT_EQ(handles[7], 7);
    EXPECT_EQ(handles[8], -1);  // eight handles at most
    for (int x : handles)
        McClose(x);

    // The create flag is set, so a refusal must come before anything is made on disk.
    // TESKER/../../escape.bin starts in a valid folder but climbs to the same place as
    // ../escape.bin.
    for (const char* bad : {"../escape.bin", "TESKER/../../escape.bin", "a/./b", "host0:x"})
        EXPECT_EQ(McOpen(0, bad, true), -1) << bad;
    EXPECT_FALSE(kvntest::FileExists(m_sandbox.root() + "escape.bin"));
}

TEST_F(HostMemoryCard, ConsoleCardCalls)
{
    const int h = McOpen(0, "SAVE/file.dat", true);
    ASSERT_GE(h, 0);
    McWrite(h, "abcdef", 6);
    McClose(h);
    unsigned char table[64];
    // A non-zero fill, so the size and the name's terminator can only match if the call wrote
    // them.
    std::memset(table, 0xEE, sizeof table);
    int command = 0;
    int result = 99;
    EXPECT_EQ(sceMcGetDir(0, 0, "SAVE", 0, 1, table), 0);  // a folder gives no entry
    // The call's own 0 only says it was accepted; sceMcSync delivers the outcome, here the number
    // of entries found.
    EXPECT_EQ(sceMcSync(0, &command, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sceMcGetDir(0, 0, "SAVE/file.dat", 0, 1, table), 0);
    sceMcSync(0, &command, &result);
    EXPECT_EQ(result, 1);
    int32_t size;
    std::memcpy(&size, table + 16, 4);
    EXPECT_EQ(size, 6);
    EXPECT_STREQ(reinterpret_cast<char*>(table + 32), "SAVE/file.dat");
    int type = 0, free = 0, format = 0;
    EXPECT_EQ(sceMcGetInfo(0, 0, &type, &free, &format), 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(free, 8000);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(sceMcDelete(0, 0, "SAVE/file.dat"), 0);
    sceMcSync(0, &command, &result);
    EXPECT_EQ(result, 0);
    // The file is already gone, so this second delete ends in -4 where the first gave 0.
    sceMcDelete(0, 0, "SAVE/file.dat");
    sceMcSync(0, &command, &result);
    EXPECT_EQ(result, -4);
}

TEST_F(HostMemoryCard, Streams)
{
    {
        // The inner block destroys the writer before the same file is opened for reading.
        ZMCOutputStream out(0, 0, "S/stream.bin");
        ASSERT_FALSE(out.Failed());
        out.Write(std::string(60, 'a').data(), 60);
        EXPECT_EQ(out.m_lWritten, 60);
    }
    EXPECT_EQ(ZMCOutputStream::m_lTotalWritten, 60);
    ZMCInputStream in(0, 0, "S/stream.bin");
    char buffer[100];
    EXPECT_EQ(in.Read(buffer, 50), 50);
    // A read is all or nothing: with 10 of 60 bytes left it returns 0, not 10. The failure then
    // sticks, so the one-byte read below also gives 0 and the total stays at 50.
    EXPECT_EQ(in.Read(buffer, 100), 0);  // only 10 left
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Read(buffer, 1), 0);
    EXPECT_EQ(ZMCInputStream::m_lTotalRead, 50);
    ZMCInputStream missing(0, 0, "S/none.bin");
    EXPECT_TRUE(missing.Failed());
    EXPECT_EQ(missing.Read(buffer, 1), 0);
    ZMCOutputStream refused(0, 0, "../x.bin");
    EXPECT_TRUE(refused.Failed());
}

STitleInfoPS2 Title(const char* title)
{
    // The braces zero whatever is not set below, including the copy icon's name.
    STitleInfoPS2 info{};
    info.m_pTitle = title;
    info.m_pFolder = "BESLES-TESKER";
    info.m_nLineBreak = 4;
    info.m_pViewIcon = "view.ico";
    info.m_afAmbient[0] = 0.25f;
    info.m_alBackground[3][3] = -7;
    info.m_lTransparency = 96;
    return info;
}

// icon.sys written for "Save 1" decodes with Python's struct to the header and Shift-JIS codes.
TEST_F(HostMemoryCard, IconSysForSave1)
{
    ZSysFileSDL files;
    STitleInfoPS2 info = Title("Save 1");
    const char icon[] = "icon bytes";
    const void* data[3] = {icon, icon, icon};
    // Ten bytes each, leaving out the terminator of "icon bytes".
    const int32_t sizes[3] = {10, 10, 10};
    EXPECT_TRUE(ZSysFilePS2::CreateIconFiles(0, 0, info, data, sizes));
    const std::string path = m_sandbox.root() + "mc0/BESLES-TESKER/icon.sys";
    ASSERT_TRUE(kvntest::FileExists(path));
    EXPECT_TRUE(kvntest::FileExists(m_sandbox.root() + "mc0/BESLES-TESKER/view.ico"));
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("zipfixtures.py"), "iconsys", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"size\": 964"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"magic\": \"PS2D\""), std::string::npos);
    EXPECT_NE(r.out.find("\"reserved\": [0, 0]"), std::string::npos);
    // The break is given in characters and stored in bytes: 4 characters of two bytes make 8.
    EXPECT_NE(r.out.find("\"line_break\": 8"), std::string::npos);
    EXPECT_NE(r.out.find("\"transparency\": 96"), std::string::npos);
    // Capitals and digits add 0x821F and small letters 0x8220: 'S' is 0x53, giving 0x8272, and 'a'
    // is 0x61, giving 0x8281.
    EXPECT_NE(r.out.find("\"codes\": [\"8272\", \"8281\", \"8296\", \"8285\", \"8140\", \"8250\", \"0000\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"names\": [\"view.ico\", \"view.ico\", \"view.ico\"]"), std::string::npos);
    EXPECT_NE(r.out.find("\"ambient\": [0.25, 0.0, 0.0, 0.0]"), std::string::npos);
    EXPECT_NE(r.out.find("0, -7]"), std::string::npos);
    EXPECT_NE(r.out.find("\"tail_zero\": true"), std::string::npos);
}

TEST(HostIconSys, TitleCodes)
{
    uint8_t record[kIconSysSize];
    STitleInfoPS2 info = Title("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");  // 40 characters
    info.m_pCopyIcon = "copy.ico";
    MakeIconSys(record, info);
    // Codes are stored high byte first. Index 33 is 'X', as ten digits come before 'A', and its
    // code fills bytes 258 and 259.
    EXPECT_EQ((record[192 + 2 * 33] << 8) | record[193 + 2 * 33], 'X' + 0x821F);  // the 34th
    EXPECT_STREQ(reinterpret_cast<char*>(record + 260), "view.ico");  // right after 34 codes
    EXPECT_STREQ(reinterpret_cast<char*>(record + 324), "copy.ico");
    // A missing third name falls back to the view icon, not to the copy icon set above.
    EXPECT_STREQ(reinterpret_cast<char*>(record + 388), "view.ico");
    // Characters without a code of their own, such as tab, 127 and 0xE9, become the space code
    // 0x8140.
    struct {
        unsigned char c;
        uint16_t code;
    } cases[] = {{'a', 0x8281}, {'z', 0x829A}, {'0', 0x824F}, {' ', 0x8140}, {'!', 0x8149}, {'~', 0x8150},
                 {'\\', 0x818F}, {'\t', 0x8140}, {0xE9, 0x8140}, {127, 0x8140}};
    for (const auto& c : cases)
        EXPECT_EQ(IconSysShiftJis(c.c), c.code) << int(c.c);
}

}  // namespace
