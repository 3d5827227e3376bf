/*
 * Looks files up by console-style names on the emulated disc and checks the sector ranges, sizes
 * and bytes that come back, against dd or the installation's own files. The fixture unpacks and
 * opens a new installation for each test, and since sectors are handed out as files are looked up,
 * the expected numbers depend on the order of the lookups. Files held in memory and files of mods
 * go through the same lookup and read calls. The remaining tests cover which folders open, names
 * that try to leave the root, scene archives, folder listings, and the console file calls, which
 * work on the user directory instead of the disc.
 */
#include "host/cdinterface.h"
#include "host/consolesdk.h"
#include "host/disc.h"
#include "host/pcdata/pcdata.h"
#include "host/userdir.h"

#include "host/mods/tests/modtestsupport.h"
#include "host/tests/disctestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hosttest::DiscSandbox;

// `count` sectors of a file from `skip` on, as dd reads them (short at the end of the file).
std::string Dd(const std::string& file, uint32_t skip, uint32_t count, const std::string& out)
{
    // dd reads the file without any of the disc code, which makes it an independent reference. Its
    // block size is that of a disc sector, so skip and count are in sectors.
    kvntest::SProcessResult r = kvntest::RunProcess({"dd", "if=" + file, "of=" + out, "bs=2048",
                                                     "skip=" + std::to_string(skip), "count=" + std::to_string(count),
                                                     "status=none"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(out, &data));
    return data;
}

std::string Sectors(uint32_t first, uint32_t count)
{
    // The '#' filling makes bytes that the read left untouched show up in the comparison, also
    // where zeros are expected.
    std::string data(count * kDiscSectorSize, '#');
    EXPECT_EQ(ZCDReadSectors(first, count, data.data(), 0), static_cast<int32_t>(count));
    return data;
}

using HostDisc = DiscSandbox;

TEST_F(HostDisc, SectorRangesAndReadsMatchDd)
{
    SDiscFile four;
    ASSERT_TRUE(FindFile("cdrom0:\\DATA\\FOUR.BIN;1", &four));
    EXPECT_EQ(four.m_lFirstSector, 256u);  // the first file looked up
    EXPECT_EQ(four.m_lSize, 4096u);
    SDiscFile odd;
    ASSERT_TRUE(FindFile("host0:data/odd.bin", &odd));
    EXPECT_EQ(odd.m_lFirstSector, 259u);  // 4,096 bytes take 256-257 and the spare 258
    // Another prefix, slash style and letter case still name the same file, so the lookup returns
    // the first range and hands out no new sectors.
    SDiscFile again;
    ASSERT_TRUE(FindFile("host0:/Data/Four.bin", &again));
    EXPECT_EQ(again.m_lFirstSector, 256u);
    SDiscFile big;
    ASSERT_TRUE(FindFile("cdrom0:\\DATA\\BIG.BIN;1", &big));

    const std::string out = m_sandbox.root() + "dd.out";
    struct {
        const char* file;
        uint32_t first, skip, count;
    } reads[] = {
        {"Data/Four.bin", four.m_lFirstSector, 0, 2}, {"Data/Odd.bin", odd.m_lFirstSector, 0, 3},
        {"Data/Odd.bin", odd.m_lFirstSector, 2, 1},   {"Data/Big.bin", big.m_lFirstSector, 5, 20},
        {"Data/Big.bin", big.m_lFirstSector, 30, 5},
    };
    // The ranges reach the ragged ends of the files. Data/Big.bin has 70,000 bytes, so its sectors
    // 30 to 34 end with one that holds 70,000 - 34 * 2,048 = 368 bytes and is zero after that.
    for (const auto& r : reads) {
        SCOPED_TRACE(std::string(r.file) + " from " + std::to_string(r.skip));
        std::string expected = Dd(m_install + "/" + r.file, r.skip, r.count, out);
        expected.resize(r.count * kDiscSectorSize, '\0');  // past the end of the file: zeros
        EXPECT_EQ(Sectors(r.first + r.skip, r.count), expected);
    }
    EXPECT_EQ(Sectors(258, 1), std::string(kDiscSectorSize, '\0'));  // the spare sector
    std::string none(kDiscSectorSize, '#');
    EXPECT_EQ(ZCDReadSectors(100, 1, none.data(), 0), -1);  // below the first file

    // A read of part of a sector: offset 3,000 is byte 952 of the file's second sector.
    std::string part(100, '#');
    EXPECT_EQ(ZCDReadFile("cdrom0:\\DATA\\ODD.BIN;1", part.data(), 100, 3000), 100);
    EXPECT_EQ(part, Source("Data/Odd.bin").substr(3000, 100));
    std::string whole(5000, '#');
    // A size of 0 asks for the whole file, and the result is the number of bytes.
    EXPECT_EQ(ZCDReadFile("cdrom0:\\DATA\\ODD.BIN;1", whole.data(), 0, 0), 5000);
    EXPECT_EQ(whole, Source("Data/Odd.bin"));
    std::string beyond(6000, '#');  // asked past the end: the rest is zeros, never the next file
    EXPECT_EQ(ZCDReadFile("cdrom0:\\DATA\\FOUR.BIN;1", beyond.data(), 6000, 0), 6000);
    EXPECT_EQ(beyond.substr(0, 4096), Source("Data/Four.bin"));
    EXPECT_EQ(beyond.substr(4096), std::string(1904, '\0'));
    g_bPartialLoadEnabled = true;  // pieces of 64 sectors give the same bytes
    std::string pieces(70000, '#');
    // Size 0 means the file's full size even with an offset: 70,000 bytes are asked for from byte
    // 100 on, so the buffer must hold all of them, though only the first 69,900 come from the
    // file.
    EXPECT_EQ(ZCDReadFile("cdrom0:\\DATA\\BIG.BIN;1", pieces.data(), 0, 100), 70000);
    // The flag is global and would change the reads of later tests. The check above is an EXPECT,
    // which does not leave the test, so this line is reached even when it fails.
    g_bPartialLoadEnabled = false;
    EXPECT_EQ(pieces.substr(0, 69900), Source("Data/Big.bin").substr(100));
}

TEST_F(HostDisc, BuiltInOptionFileIsAMemoryFile)
{
    // Registers main.ini as a memory file, so it has to come before the lookups below.
    PcDataStart(m_install.c_str());
    EXPECT_TRUE(PcDataActive());
    EXPECT_STREQ(PcDataSaveFolder(), "pc/");
    uint32_t size = 0;
    ASSERT_TRUE(ZCDGetFileSize("host0:main.ini", &size));
    EXPECT_EQ(size, 102u);
    SDiscFile a;
    SDiscFile b;
    // Both name styles must lead to one entry with one sector range.
    ASSERT_TRUE(FindFile("host0:main.ini", &a));
    ASSERT_TRUE(FindFile("cdrom0:\\MAIN.INI;1", &b));
    EXPECT_EQ(a.m_lFirstSector, b.m_lFirstSector);
    std::string text(102, '#');
    EXPECT_EQ(ZCDReadFile("cdrom0:\\MAIN.INI;1", text.data(), 0, 0), 102);
    EXPECT_EQ(text.substr(0, 20), "ProjectPath host0:\r\n");
    EXPECT_FALSE(DiscAddMemoryFile("main.ini", "x", 1));  // one memory file per name
}

TEST_F(HostDisc, OnlyPcInstallationFoldersOpen)
{
    const std::string console = m_sandbox.root() + "console";
    ASSERT_TRUE(kvntest::MakeDirs(console + "/Scenes"));
    ASSERT_TRUE(kvntest::WriteFile(console + "/Scenes/TeskerAshenTally.ZIP", "zip"));
    ASSERT_TRUE(kvntest::WriteFile(console + "/Tesker3.elf", "elf"));
    EXPECT_FALSE(DiscOpen(console.c_str()));
    // SetUp had already opened the installation, so a refused folder also closes the disc that was
    // open before.
    EXPECT_FALSE(DiscIsOpen());
    const std::string empty = m_sandbox.root() + "empty";
    ASSERT_TRUE(kvntest::MakeDirs(empty));
    EXPECT_FALSE(DiscOpen(empty.c_str()));
    EXPECT_FALSE(DiscOpen((m_sandbox.root() + "missing").c_str()));
    EXPECT_FALSE(DiscOpen(""));
    // A trailing slash is accepted, and a disc can be opened again after the refusals.
    ASSERT_TRUE(DiscOpen((m_install + "/").c_str()));
    EXPECT_TRUE(DiscIsPcInstall());
    SDiscFile file;
    EXPECT_TRUE(FindFile("cdrom0:\\LOOSE.TXT;1", &file));
}

// Names from outside never reach files outside the disc's root.
TEST_F(HostDisc, NamesStayInsideTheRoot)
{
    // The file really exists one level above the installation, so a lookup that followed the dots
    // would find it; the refusals below cannot come from a missing file.
    ASSERT_TRUE(kvntest::WriteFile(m_sandbox.root() + "outside.txt", "secret"));
    SDiscFile file;
    for (const char* name : {"cdrom0:\\..\\OUTSIDE.TXT;1", "host0:../outside.txt", "host0:Data/../../outside.txt",
                             "cdrom0:\\DATA\\..\\LOOSE.TXT;1", "host0:./Loose.txt", "/outside.txt",
                             "host0:\\\\..\\outside.txt"}) {
        EXPECT_FALSE(FindFile(name, &file)) << name;
    }
    char path[kUserPathMax];
    EXPECT_FALSE(HostResolvePath("..", path));
    EXPECT_TRUE(FindFile("host0:\\\\Loose.txt", &file));  // leading separators are dropped
}

TEST_F(HostDisc, ModRawFilesAreOverlaySectors)
{
    const std::string text = "a mod's own file, longer than nothing";
    modtest::ModSandbox mods;
    // The second entry lies outside the package's raw folder. It is what ..\MOD.TXT would reach
    // from there, so the last check proves that the refusal holds for mods too.
    ASSERT_TRUE(mods.Add("files.kvmod", "files", {{"raw/Data/Mod.txt", text}, {"Mod.txt", text}}));
    mods.Start();
    SDiscFile file;
    ASSERT_TRUE(FindFile("cdrom0:\\DATA\\MOD.TXT;1", &file));
    // Files of mods get sectors from kOverlayFirstSector on, apart from the low numbers of the
    // installation's own files.
    EXPECT_GE(file.m_lFirstSector, kOverlayFirstSector);
    std::string got(text.size(), '#');
    EXPECT_EQ(ZCDReadFile("host0:data\\mod.txt", got.data(), 0, 0), static_cast<int32_t>(text.size()));
    EXPECT_EQ(got, text);
    std::string sector(kDiscSectorSize, '#');
    EXPECT_EQ(ZCDReadSectors(file.m_lFirstSector, 1, sector.data(), 0), 1);
    EXPECT_EQ(sector.substr(0, text.size()), text);
    // The rest of the last sector is zeros, as for the installation's files.
    EXPECT_EQ(sector.substr(text.size()), std::string(kDiscSectorSize - text.size(), '\0'));
    EXPECT_FALSE(FindFile("cdrom0:\\..\\MOD.TXT;1", &file));
}

TEST_F(HostDisc, SceneNameOfASceneArchive)
{
    char name[64];
    ASSERT_TRUE(DiscArchiveSceneName("cdrom0:\\SCENES\\TESKERASHENTALLY.ZIP;1", name, sizeof name));
    // The name comes back in mixed case although the lookup was in capitals, so it is not copied
    // from the argument.
    EXPECT_STREQ(name, "TeskerAshenTally");
    // Five bytes hold four characters and the terminator; a name cut this way still counts as
    // success.
    char small[5];
    ASSERT_TRUE(DiscArchiveSceneName("cdrom0:\\SCENES\\TESKERASHENTALLY.ZIP;1", small, sizeof small));
    EXPECT_STREQ(small, "Tesk");
    EXPECT_FALSE(DiscArchiveSceneName("cdrom0:\\SCENES\\SECOND.ZIP;1", name, sizeof name));  // no .SUP
    // A zip archive ends with a record of at least 22 bytes, so a smaller file cannot be one.
    EXPECT_FALSE(DiscArchiveSceneName("cdrom0:\\DATA\\TINY.TXT;1", name, sizeof name));      // under 22 bytes
    EXPECT_FALSE(DiscArchiveSceneName("cdrom0:\\DATA\\ODD.BIN;1", name, sizeof name));       // not an archive
}

TEST_F(HostDisc, ListsFolders)
{
    std::vector<std::string> entries;
    auto collect = [](void* user, const char* name, bool isFolder) {
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + (isFolder ? "/" : ""));
    };
    ASSERT_TRUE(DiscListDirectory("", collect, &entries));
    // Sorted first, so that the test does not depend on the order in which the folder is listed.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Data/", "Loose.txt", "Scenes/"}));
    entries.clear();
    EXPECT_TRUE(DiscListDirectory("cdrom0:\\scenes", collect, &entries));
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_FALSE(DiscListDirectory("nowhere", collect, &entries));
    EXPECT_FALSE(DiscListDirectory("", nullptr, nullptr));
}

TEST_F(HostDisc, ConsoleFileCallsUseTheUserDirectory)
{
    // Opening for writing creates the missing folders save/deep under the user directory.
    const int write = sceOpen("host0:save/deep/file.bin", kSceWrite | kSceRead);
    ASSERT_GE(write, 0);
    EXPECT_EQ(sceWrite(write, "hello", 5), 5);
    // The third argument is the origin: 0 counts from the start, 2 from the end. From offset 1 the
    // four bytes read are "ello", and seeking 0 from the end returns the size, 5.
    EXPECT_EQ(sceLseek(write, 1, 0), 1);
    char buffer[8] = {};
    EXPECT_EQ(sceRead(write, buffer, 4), 4);
    EXPECT_STREQ(buffer, "ello");
    EXPECT_EQ(sceLseek(write, 0, 2), 5);
    EXPECT_EQ(sceClose(write), 0);
    EXPECT_EQ(sceClose(write), -1);
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(m_sandbox.root() + "save/deep/file.bin", &data));
    EXPECT_EQ(data, "hello");
    EXPECT_EQ(sceOpen("host0:../escape.bin", kSceWrite), -1);
    EXPECT_EQ(sceOpen("save/../../escape.bin", kSceWrite), -1);
    // Opening only for reading does not create the file.
    EXPECT_EQ(sceOpen("missing.bin", kSceRead), -1);

    std::vector<int> handles;
    // The handle from above is closed by now, so all sixteen are free and only the seventeenth
    // open fails.
    for (int i = 0; i < 17; ++i)
        handles.push_back(sceOpen("host0:save/deep/file.bin", kSceRead));
    EXPECT_EQ(std::count(handles.begin(), handles.end(), -1), 1);  // sixteen handles
    for (int h : handles)
        sceClose(h);
    FnVCallback previous = sceGsSyncVCallback([](int) { return 1; });
    EXPECT_EQ(previous, nullptr);
    // Setting a callback returns the one before it, so this gets the lambda back and leaves none
    // installed for later tests.
    EXPECT_NE(sceGsSyncVCallback(nullptr), nullptr);
}

}  // namespace
