/*
 * Checks how the engine's file layer turns names into host files: name conversion, the lookup
 * through mods, archives and disc, and what it writes back as saves, cards and archives. The tests
 * share a fixture that lays out a sandboxed installation, and expected bytes come from the same
 * files read outside the layer or from text fixed in advance. Below the file layer, the sector
 * reader and the memory access layer are also driven directly. Two tests stand outside the fixture
 * because they need no disc. Archive registrations belong to each test's own file object, but the
 * global store is shared by the whole process and has to be cleared around its use.
 */
#include "engine/foundation/fszip.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/iofsaccess.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysfile.h"
#include "host/cdinterface.h"
#include "host/pcdata/pcdata.h"
#include "host/sysfilesdl.h"

#include "engine/foundation/tests/systestobject.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/disctestsupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// m_System is declared before m_Files, so it is constructed first and destroyed last. Keep that
// order: the file object then never outlives the system interface that carries the options.
class HostSysFile : public hosttest::DiscSandbox {
protected:
    void SetUp() override
    {
        DiscSandbox::SetUp();
        // The base set-up runs first. Each test starts with this option present; the option file
        // test removes it again to see it come from elsewhere.
        m_System.SetOption("ProjectPath", "host0:");
    }
    // Reads through GetSize and then Load, and turns both failures into text, so one string
    // comparison covers content and errors. A size of 0 asks for the whole file. An empty file
    // gives an empty string, which stays distinct from "<absent>".
    std::string LoadText(const char* name, int32_t size = 0, int32_t offset = 0, bool discOnly = false)
    {
        const int32_t length = m_Files.GetSize(name, discOnly);
        if (length < 0)
            return "<absent>";
        // With size 0 the buffer is exactly as long as GetSize said, so GetSize and Load must
        // resolve the name to the same copy. That is why both get the same discOnly. The '#'
        // filler shows up in the result if Load reports more bytes than it wrote.
        std::string data(static_cast<size_t>(size > 0 ? size : length), '#');
        const int32_t got = m_Files.Load(name, data.data(), size, offset, discOnly);
        if (got < 0)
            return "<failed>";
        // Load may deliver less than was asked for, so only the count it returned is kept.
        data.resize(static_cast<size_t>(got));
        return data;
    }
    kvntest::TestSysInterface m_System;
    ZSysFileSDL m_Files;
};

TEST_F(HostSysFile, DiscPaths)
{
    const char* longName = "host0:\\SCENES\\abcdefghijklmno.gms";  // 15 characters and an extension
    EXPECT_STREQ(DiscFileName(longName), "cdrom0:\\SCENES\\ABCDEFGHIJKLMNO.GMS;1");  // a PC installation
    // The device and the version are replaced, not kept: "host0:" becomes "cdrom0:" and ";7"
    // becomes ";1". Separators and letter case are normalised in the same pass.
    EXPECT_STREQ(DiscFileName("host0:/scenes/a.zip;7"), "cdrom0:\\SCENES\\A.ZIP;1");
    EXPECT_STREQ(DiscFileName("Loose.txt"), "cdrom0:\\LOOSE.TXT;1");
    DiscClose();  // a console disc keeps the short names
    // The cut to eight characters applies to each path component on its own and spares the
    // extension, so LongFolderName below becomes LONGFOLD while x.bin stays whole.
    EXPECT_STREQ(DiscFileName(longName), "cdrom0:\\SCENES\\ABCDEFGH.GMS;1");
    EXPECT_STREQ(DiscFileName("host0:\\LongFolderName\\x.bin"), "cdrom0:\\LONGFOLD\\X.BIN;1");
    EXPECT_STREQ(DiscFileName("devicename:\\a\\b"), "cdrom0:\\A\\B;1");

    // Without mangling only the last component survives, behind "host0:", and a name already in
    // disc form passes through unchanged. With mangling the folders are dropped as well, but the
    // rest takes the disc form.
    m_Files.SetFilenameMangling(false);
    EXPECT_STREQ(m_Files.ConvertFilename("Scenes\\Level\\a.gms"), "host0:a.gms");
    EXPECT_STREQ(m_Files.ConvertFilename("cdrom0:\\X;1"), "cdrom0:\\X;1");
    m_Files.SetFilenameMangling(true);
    EXPECT_STREQ(m_Files.ConvertFilename("Scenes\\a.gms"), "cdrom0:\\A.GMS;1");
}

// Mods first, then the registered archives, then the disc, whatever prefix and separators the
// engine used.
TEST_F(HostSysFile, LookupOrder)
{
    // Asked before any archive is registered, so this fixes the disc copy as the baseline that the
    // later steps hide.
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt"), "from the disc");
    ASSERT_NE(m_Files.AddBig("host0:\\Scenes\\TeskerAshenTally.gms", true), nullptr);
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt"), "from the scene archive");
    // The last argument is discOnly. It bypasses archives here and mods further down, so a member
    // without a loose copy counts as absent.
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt", 0, 0, true), "from the disc");
    EXPECT_EQ(LoadText("host0:\\Scenes\\OnlyInZip.txt"), "only in the archive");
    EXPECT_EQ(LoadText("host0:\\Scenes\\OnlyInZip.txt", 0, 0, true), "<absent>");
    EXPECT_EQ(LoadText("host0:\\Loose.txt"), "loose on the disc");

    const std::string mod = "from a mod";
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("files.kvmod", "files", {{"raw/Scenes/Shared.txt", mod}}));
    mods.Start();
    // The mod stores the file as raw/Scenes/Shared.txt. All four spellings must reduce to that one
    // key, including the upper-case disc form and the one with a version but no device.
    for (const char* name : {"host0:\\Scenes\\Shared.txt", "host0:Scenes/Shared.txt", "cdrom0:\\SCENES\\SHARED.TXT;1",
                             "Scenes\\Shared.txt;1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(m_Files.Exists(name, false));
        EXPECT_EQ(LoadText(name), mod);
    }
    // Size 4 at offset 5 of "from a mod": the first five bytes are "from ", so the read starts at
    // the "a" and gives "a mo".
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt", 4, 5), "a mo");
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt", 0, 0, true), "from the disc");
    char byte;
    EXPECT_EQ(m_Files.Load("host0:\\Scenes\\Shared.txt", &byte, 1, -1, false), -1);  // a mod file, no offset
    EXPECT_EQ(LoadText("host0:\\Scenes\\Missing.txt"), "<absent>");
    EXPECT_FALSE(m_Files.Exists("host0:\\Scenes\\Missing.txt", false));
    EXPECT_EQ(m_Files.Load("host0:\\Scenes\\Missing.txt", &byte, 1, 0, false), -1);
}

TEST_F(HostSysFile, ArchiveRegistration)
{
    FsZip_t* first = m_Files.AddBig("host0:\\Scenes\\TeskerAshenTally.gms", true);
    ASSERT_NE(first, nullptr);
    // The extension passed in is only a placeholder: .gms is swapped for .ZIP before the disc name
    // is built. The registered name uses forward slashes, unlike the result of DiscFileName.
    EXPECT_STREQ(first->GetName(), "cdrom0:/SCENES/TESKERASHENTALLY.ZIP;1");
    // Another extension, case and separator still lead to the same archive name, so this is a
    // duplicate and returns null. Null also stands for a missing archive and for a name without an
    // extension, and none of these calls adds to the count: five calls leave two archives.
    EXPECT_EQ(m_Files.AddBig("host0:/scenes/teskerashentally.bin", false), nullptr);  // registered once
    EXPECT_EQ(m_Files.AddBig("host0:\\Scenes\\Missing.gms", false), nullptr);
    EXPECT_EQ(m_Files.AddBig("host0:\\Scenes\\NoExtension", false), nullptr);
    FsZip_t* second = m_Files.AddBig("host0:\\Scenes\\Second.gms", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_Files.ArchiveCount(), 2);
    // The newest archive answers for the members both hold.
    EXPECT_EQ(m_Files.GetZipFile("Scenes/OnlyInZip.txt"), second);
    EXPECT_EQ(LoadText("host0:\\Scenes\\OnlyInZip.txt"), "second archive");
    EXPECT_TRUE(m_Files.ExistsInZip("host0:\\Scenes\\Shared.txt"));
    EXPECT_FALSE(m_Files.ExistsInZip("host0:\\Loose.txt"));

    // Every form of the name finds the archive AddBig registered.
    for (const char* name : {"cdrom0:/SCENES/TESKERASHENTALLY.ZIP;1", "cdrom0:\\SCENES\\TESKERASHENTALLY.ZIP;1",
                             "CDROM0:\\scenes\\teskerashentally.zip;1"})
        EXPECT_TRUE(m_Files.BigLoaded(name)) << name;
    // The list names extensions to disregard. This archive holds OnlyInZip.txt, so "prp,bin"
    // leaves a member over and gives true, while a list with txt gives false.
    EXPECT_TRUE(m_Files.CheckOtherZipExt("cdrom0:\\SCENES\\SECOND.ZIP;1", "prp,bin"));
    EXPECT_FALSE(m_Files.CheckOtherZipExt("cdrom0:\\SCENES\\SECOND.ZIP;1", "txt,tex"));
    // With a null list a registered archive answers true, and an unregistered name still answers
    // false.
    EXPECT_TRUE(m_Files.CheckOtherZipExt("cdrom0:/scenes/second.zip;1", nullptr));
    EXPECT_FALSE(m_Files.CheckOtherZipExt("cdrom0:\\SCENES\\NONE.ZIP;1", nullptr));

    // The table receives one entry per registered archive, with the size stored as the entry's
    // value.
    REFTAB sizes(8, 0);
    m_Files.CreateListOfBigFileSizes(&sizes);
    ASSERT_EQ(sizes.Count(), 2);
    EXPECT_GT(sizes.GetRefNr(0), 100u);

    EXPECT_TRUE(m_Files.RemoveBig("host0:\\Scenes\\Second.ZIP"));  // turned into its disc name
    EXPECT_FALSE(m_Files.RemoveBig("host0:\\Scenes\\Second.ZIP"));
    // The older copy stays hidden in the first archive (scene changes remove all archives).
    EXPECT_EQ(LoadText("host0:\\Scenes\\OnlyInZip.txt"), "<absent>");
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt"), "from the scene archive");
    EXPECT_TRUE(m_Files.RemoveBig("cdrom0:\\scenes\\teskerashentally.zip"));
    EXPECT_EQ(m_Files.ArchiveCount(), 0);
    // With the last archive removed the list head is null, so callers walking the list need no
    // separate count check.
    EXPECT_EQ(m_Files.Archives(), nullptr);
}

// Every member of a zip tool archive on the disc, read through the registered archive (the
// sector reader's overlaid path), equals its source.
TEST_F(HostSysFile, ArchivesReadThroughTheSectorReader)
{
    const std::string src = m_sandbox.root() + "src";
    ASSERT_TRUE(kvntest::ZipFixture({"sources", src}));
    // The zip tool runs inside the source folder and packs ".", so member names are relative to it
    // and match the names used in the loop.
    ASSERT_TRUE(kvntest::ZipTool(src, {"-r", m_install + "/Scenes/Tool.ZIP", "."}));
    FsZip_t* zip = m_Files.AddBig("host0:\\Scenes\\Tool.gms", false);
    ASSERT_NE(zip, nullptr);
    // The list includes an empty member: loading it must give an empty string and opening it must
    // still give a handle, not null.
    for (const char* name : {"Data/mixed.dat", "Data/five_thousand.bin", "Scenes/M00/level.buf", "one.txt",
                             "empty.bin", "Scenes/M00/Level.GMS"}) {
        SCOPED_TRACE(name);
        std::string source;
        ASSERT_TRUE(kvntest::ReadFile(src + "/" + name, &source));
        EXPECT_EQ(LoadText((std::string("host0:\\") + name).c_str()), source);
        IOFSHandle_t* handle = zip->open(name, IOFS_STREAM);
        ASSERT_NE(handle, nullptr);
        std::string streamed;
        // A piece of 1000 bytes does not divide a 2048-byte sector evenly, so longer members are
        // not handed out in sector-sized steps.
        char piece[1000];
        // Zero and negative results both end the loop, so a read error shows up as a short string
        // in the comparison below.
        for (int32_t n; (n = zip->read(handle, piece, sizeof piece)) > 0;)
            streamed.append(piece, static_cast<size_t>(n));
        zip->close(handle);
        EXPECT_EQ(streamed, source);
    }
}

TEST_F(HostSysFile, SectorReader)
{
    AsyncFd_PS2 reader;
    ASSERT_TRUE(reader.OpenHandle("cdrom0:\\DATA\\ODD.BIN;1"));
    std::string buffer(10000, '#');
    // Asking for more than the file holds is not an error; the count is clipped to the 5000 bytes
    // there are.
    EXPECT_EQ(reader.ReadTo(buffer.data(), 10000), 5000);
    EXPECT_EQ(buffer.substr(0, 5000), Source("Data/Odd.bin"));
    EXPECT_EQ(reader.m_lDiscReads, 1u);
    EXPECT_EQ(reader.m_aBuffers[0].m_lFirstSector, 0u);
    // 5000 bytes at 2048 per sector need 3 sectors, numbered 0 to 2, so 3 is the next one to
    // fetch. The whole file came in with a single disc read.
    EXPECT_EQ(reader.m_lNextSector, 3u);  // the first read covered 3 sectors
    EXPECT_EQ(reader.ReadTo(buffer.data(), 10), 0);

    AsyncFd_PS2 big;
    ASSERT_TRUE(big.OpenHandle("cdrom0:\\DATA\\BIG.BIN;1"));
    const std::string source = Source("Data/Big.bin");
    EXPECT_EQ(big.ReadTo(buffer.data(), 100), 100);
    // Taken after the small read so that the comparison below can show that the seek and second
    // read cost no further disc access.
    const uint32_t reads = big.m_lDiscReads;  // the first buffer and the read-ahead
    EXPECT_EQ(big.Seek(40000, 0), 40000);     // held by the read-ahead buffer
    EXPECT_EQ(big.ReadTo(buffer.data(), 100), 100);
    EXPECT_EQ(big.m_lDiscReads, reads);
    EXPECT_EQ(buffer.substr(0, 100), source.substr(40000, 100));
    // An origin of 2 counts from the end and 0 from the start, so seeking by 0 from the end
    // returns the file size.
    EXPECT_EQ(big.Seek(0, 2), 70000);
    EXPECT_EQ(big.Seek(69990, 0), 69990);
    const uint8_t* data = nullptr;
    // The caller passes no buffer; the reader sets the pointer to data it holds itself. Only 70000
    // - 69990 = 10 bytes remain, so the request for 100 is clipped.
    EXPECT_EQ(big.ReadOverlayed(data, 100), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 10), source.substr(69990));

    EXPECT_FALSE(reader.OpenHandle("cdrom0:\\DATA\\NONE.BIN;1"));
}

TEST_F(HostSysFile, OptionFileThroughTheWholeStack)
{
    PcDataStart(m_install.c_str());
    // The fixture set this option. Removing it first means that finding it at the end proves the
    // option file supplied it.
    m_System.RemoveOption("ProjectPath");
    // The "@" marks the rest as the name of a file to read options from, so the command line
    // parser goes through the file lookup as well.
    EXPECT_TRUE(m_System.ReadCmdLine("@host0:main.ini"));
    const char* value = nullptr;
    EXPECT_TRUE(m_System.GetOption("DefaultScene", &value));
    EXPECT_STREQ(value, "TeskerAshenTally.gms");
    EXPECT_TRUE(m_System.GetOption("PS2VideoConfigPAL", &value));
    EXPECT_STREQ(value, "1");
    EXPECT_TRUE(m_System.GetOption("ProjectPath", &value));
    EXPECT_STREQ(m_Files.RemoveSysPath("host0:\\Scenes"), "Scenes");
    EXPECT_STREQ(m_Files.RemoveSysPath("cdrom0:\\Scenes"), "cdrom0:\\Scenes");
}

TEST_F(HostSysFile, LoadFilter)
{
    // Entries are separated by semicolons. One starting with a dot matches the extension without
    // regard to case; one with asterisks matches anywhere in the name, as "Props" does in
    // "x/Props.prp".
    m_Files.SetLoadFilter(".tex;*Props*");
    EXPECT_TRUE(m_Files.IsLoadedByLoadfilter("a/b.TEX"));
    EXPECT_TRUE(m_Files.IsLoadedByLoadfilter("x/Props.prp"));
    EXPECT_FALSE(m_Files.IsLoadedByLoadfilter("x/other.prp"));
    EXPECT_FALSE(m_Files.IsLoadedByLoadfilter("noextension"));
    EXPECT_EQ(m_Files.RemoveSysPath("host0:\\Scenes\\Tex.TEX"), nullptr);
    // With a filter set, RemoveSysPath refuses a name without an extension, although
    // IsLoadedByLoadfilter says no for such a name. The null here therefore does not mean that the
    // filter matched.
    EXPECT_EQ(m_Files.RemoveSysPath("host0:\\Scenes\\noextension"), nullptr);
    EXPECT_STREQ(m_Files.RemoveSysPath("host0:\\Scenes\\Shared.txt"), "Scenes\\Shared.txt");
    ASSERT_NE(m_Files.AddBig("host0:\\Scenes\\TeskerAshenTally.gms", true), nullptr);
    // The archive does hold this member, as the check after RemoveLoadFilter shows; the filter
    // alone hides it.
    EXPECT_FALSE(m_Files.ExistsInZip("host0:\\Scenes\\Tex.tex"));   // filtered: not from the archive
    EXPECT_TRUE(m_Files.ExistsInZip("host0:\\Scenes\\Shared.txt"));
    m_Files.RemoveLoadFilter(".TEX");
    EXPECT_TRUE(m_Files.ExistsInZip("host0:\\Scenes\\Tex.tex"));
}

// Writing engine files, slot saves and card saves under the user directory.
TEST_F(HostSysFile, WrittenFilesAndSaves)
{
    m_Files.Save("host0:logs/run.txt", "one", 3, 0);
    m_Files.Append("host0:logs/run.txt", "two", 3);
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(m_sandbox.root() + "logs/run.txt", &data));
    EXPECT_EQ(data, "onetwo");
    ZSysFileHandle handle = m_Files.Open("host0:logs/run.txt");
    ASSERT_NE(handle, nullptr);
    char buffer[8] = {};
    // The arguments are the size and then the offset: 3 bytes at offset 3 of "onetwo" are "two".
    // The zeroed buffer provides the terminator for the string comparison.
    EXPECT_EQ(m_Files.ReadFrom(handle, buffer, 3, 3), 3);
    EXPECT_STREQ(buffer, "two");
    m_Files.Close(handle);
    // A name that climbs with ".." is refused with null by both Create and Open; the card save at
    // the end refuses one with -1.
    EXPECT_EQ(m_Files.Create("host0:../escape.txt"), nullptr);
    EXPECT_EQ(m_Files.Open("../logs/run.txt"), nullptr);
    EXPECT_EQ(m_Files.ReadFrom(nullptr, buffer, 1), -1);

    // On a PC installation slot files carry the "pc/" prefix.
    EXPECT_TRUE(m_Files.SaveGame("slot data", 9, 1, 0));
    EXPECT_TRUE(m_Files.SaveGame("second", 6, 1, 1));
    // The last two arguments of SaveGame form the file name: 1 and 0 give game1_0.sav.
    EXPECT_TRUE(kvntest::FileExists(m_sandbox.root() + "pc/save/game1_0.sav"));
    EXPECT_EQ(m_Files.GameSize(1, 0), 9);
    EXPECT_EQ(m_Files.GameSize(1, 5), -1);
    char slot[16] = {};
    // The file has 9 bytes and the buffer 8, so the load fails as a whole instead of delivering a
    // cut save.
    EXPECT_FALSE(m_Files.LoadGame(slot, 8, 1, 0));  // the buffer is too small for the file
    EXPECT_TRUE(m_Files.LoadGame(slot, sizeof slot, 1, 0));
    EXPECT_STREQ(slot, "slot data");
    // Only the first number is given, and both files saved under it, 1_0 and 1_1, are gone
    // afterwards.
    m_Files.RemoveSaveGame(1);
    EXPECT_EQ(m_Files.GameSize(1, 0), -1);
    EXPECT_EQ(m_Files.GameSize(1, 1), -1);

    EXPECT_EQ(m_Files.CreateSaveGame(0, 0, "GAME/data", "card", 4, nullptr), 4);
    EXPECT_TRUE(kvntest::FileExists(m_sandbox.root() + "pc/mc0/GAME/data"));
    int32_t size = 0;
    EXPECT_EQ(m_Files.SaveGameSize(0, 0, "GAME/data", &size), 4);
    char card[8] = {};
    EXPECT_EQ(m_Files.LoadSaveGame(0, 0, "GAME/data", card, 4), 4);
    // Asking for 5 bytes of a 4-byte card file fails with -1; unlike the disc reads, it is not
    // shortened to what is there.
    EXPECT_EQ(m_Files.LoadSaveGame(0, 0, "GAME/data", card, 5), -1);
    EXPECT_TRUE(m_Files.McFileExists(0, 0, "GAME"));
    EXPECT_TRUE(m_Files.DeleteSaveGame(0, 0, "GAME/data"));
    EXPECT_FALSE(m_Files.McFileExists(0, 0, "GAME/data"));
    EXPECT_EQ(m_Files.CreateSaveGame(0, 0, "../GAME", "card", 4, nullptr), -1);
}

// A card file is buffered, so a disk that cannot take its last bytes fails it only as it closes:
// the save reports that. A file-size limit short of the data does it for real (in a child, so
// the limit stays there).
TEST_F(HostSysFile, ACardFileThatFailsAsItClosesIsNotASave)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, the
        // write fails with an error instead, which is the case under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 3 bytes and the data 4, so the file comes up one byte short.
        const rlimit limit = {3, 3};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The result travels as the exit status, 0 for the expected failure. _exit skips
        // destructors and exit handlers, so the child neither tears down the sandbox it shares
        // with the parent nor reports test results of its own.
        _exit(m_Files.CreateSaveGame(0, 0, "GAME/full", "card", 4, nullptr) == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal must stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a short write at the close was reported as a save";
    // The parent has no such limit. The same name now saves, so the failed attempt leaves nothing
    // behind that blocks a later one.
    EXPECT_EQ(m_Files.CreateSaveGame(0, 0, "GAME/full", "card", 4, nullptr), 4);
}

// Writing archives is limited to their two end records, which read back as an empty archive.
TEST_F(HostSysFile, WrittenArchiveHoldsTheEndRecords)
{
    FsZip_t* zip = m_Files.CreateZipFile("host0:zips/made.zip");
    ASSERT_NE(zip, nullptr);
    EXPECT_TRUE(zip->IsOpen());
    m_Files.CloseZipFile(zip);
    std::string bytes;
    ASSERT_TRUE(kvntest::ReadFile(m_sandbox.root() + "zips/made.zip", &bytes));
    // A zip end record without a comment takes 22 bytes, so 44 is two records of that length and
    // the second one starts at offset 22.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x05\x06", 4));
    EXPECT_EQ(bytes.substr(22, 4), "enuR");  // 0x52756E65, little-endian
    kvntest::FileAccessLayer layer;
    FsZip_t back;
    // The access layer has to be in place before initFS, which reads the file through it.
    back.SetAccessLayer(&layer);
    ASSERT_TRUE(back.initFS((m_sandbox.root() + "zips/made.zip").c_str(), IOFS_PHYSICAL));
    // The wildcard would match any member, so false means the archive opened correctly but has
    // none.
    EXPECT_FALSE(back.Exists("*"));
}

TEST_F(HostSysFile, SyncCloseKeepsTheArchiveName)
{
    FsZip_t* zip = m_Files.AddBig("host0:\\Scenes\\TeskerAshenTally.gms", false);
    ASSERT_NE(zip, nullptr);
    // Closing releases the file but keeps the registration: the zip pointer stays usable, members
    // are not found, and the name still counts as loaded. SyncOpenBig reopens the same object, so
    // no new AddBig is needed.
    m_Files.SyncCloseBig("cdrom0:\\scenes\\teskerashentally.zip;1");
    EXPECT_FALSE(zip->IsOpen());
    EXPECT_FALSE(zip->Exists("Scenes/Shared.txt"));
    EXPECT_TRUE(m_Files.BigLoaded("cdrom0:/SCENES/TESKERASHENTALLY.ZIP;1"));
    m_Files.SyncOpenBig("cdrom0:/SCENES/TESKERASHENTALLY.ZIP;1");
    EXPECT_TRUE(zip->IsOpen());
    EXPECT_EQ(LoadText("host0:\\Scenes\\Shared.txt"), "from the scene archive");
}

// A path of three components: the second and third levels are made, never the first.
TEST(HostSysFileNested, MakeDirNested)
{
    // Replaces the virtual MakeDir to log the calls without touching the disk. The using line
    // keeps the base overloads visible, which the override would otherwise hide.
    struct Recorder : ZSysFileSDL {
        using ZSysFileSDL::MakeDir;
        bool MakeDir(const char* directory) override
        {
            m_Made.push_back(directory);
            return true;
        }
        std::vector<std::string> m_Made;
    } files;
    // Parents come before children, as creating real folders requires. Backslashes arrive as
    // slashes, and the trailing separator produces no extra entry.
    files.MakeDirNested("host0:\\a\\b/");
    EXPECT_EQ(files.m_Made, (std::vector<std::string>{"host0:/a", "host0:/a/b"}));
    files.m_Made.clear();
    files.MakeDirNested("one");
    EXPECT_EQ(files.m_Made, (std::vector<std::string>{"one"}));
}

// The save folder and name travel in the global store as blocks under 8-byte names (no
// terminator), so a lookup of the terminated name does not see them.
TEST(HostSysFileSaveGame, PathAndNameLiveInTheGlobalStore)
{
    // Entries left by an earlier test would make the lookups below pass or fail for the wrong
    // reason; the clear at the end does the same service for later tests.
    g_GlobalCom.Clear();
    {
        // This object is destroyed before the second one is created, so the restored path and name
        // can only have come from the store.
        ZSysFileSDL files;
        files.SetSaveGamePath("host0:\\Save");
        files.SetSaveGameName("slot7");
        for (const char* key : {"SavePath", "SaveName"}) {
            // The explicit length 8 covers the key's characters without the terminator, which is
            // how the entry was stored.
            const ComValueInfo* record = g_GlobalCom.GetpVal(key, 8);
            ASSERT_NE(record, nullptr) << key;
            EXPECT_EQ(record->m_pTypeCast->m_eType, eCOMTypeBlock) << key;
            EXPECT_EQ(g_GlobalCom.GetVal(key), nullptr) << key;
        }
    }
    ZSysFileSDL next;
    next.RestoreSaveGamePath();
    next.RestoreSaveGameName();
    EXPECT_STREQ(next.m_SaveGamePath, "host0:\\Save");
    EXPECT_STREQ(next.m_SaveGameName, "slot7");
    g_GlobalCom.Clear();
}

TEST_F(HostSysFile, ExclusiveFilesOfAllArchives)
{
    struct Sink : IChunkFileSink {
        void AddFile(const char* name, const void* data, int32_t size) override
        {
            // The data comes with a size, and nothing here promises a terminator, so the string is
            // built from both.
            m_Files.push_back(std::string(name) + "=" + std::string(static_cast<const char*>(data), size));
        }
        std::vector<std::string> m_Files;
    } sink;
    ASSERT_NE(m_Files.AddBig("host0:\\Scenes\\TeskerAshenTally.gms", false), nullptr);
    // The list names the extensions to leave out. The archive also holds Scenes/Tex.tex, which is
    // missing from the result, while both .txt members are passed on with backslashes in their
    // names.
    m_Files.AddExclusiveAllFiles(&sink, "sup,prp,tex");
    EXPECT_EQ(sink.m_Files, (std::vector<std::string>{"Scenes\\Shared.txt=from the scene archive",
                                                      "Scenes\\OnlyInZip.txt=only in the archive"}));
}

// Property streams of a PC installation go through one of eight wrappers; a ninth archive
// whose wrapper cannot be had is read directly.
TEST_F(HostSysFile, PropertyStreamWrappers)
{
    // Builds nine archives, P0 to P8, each with a single member whose text ends in its own number,
    // so a read from the wrong archive is noticed. DIR is defined by the line put in front of this
    // script.
    const std::string make = "import zipfile\n"
                             "for i in range(9):\n"
                             "    with zipfile.ZipFile('%s/Scenes/P%d.ZIP' % (DIR, i), 'w') as z:\n"
                             "        z.writestr('Scenes/P%d.prp' % i, b'props %d' % i)\n";
    ASSERT_EQ(kvntest::RunPython({"-c", "DIR = '" + m_install + "'\n" + make}).exitCode, 0);
    std::vector<FsZip_t*> zips;
    for (int i = 0; i < 9; ++i) {
        zips.push_back(m_Files.AddBig(("host0:\\Scenes\\P" + std::to_string(i) + ".gms").c_str(), false));
        ASSERT_NE(zips.back(), nullptr);
    }
    std::vector<IOFilesystem_t*> seen;
    // The order matters: wrappers are bound as lookups ask for them, so archives 0 to 7 take all
    // eight and the last lookup finds none free.
    for (int i = 0; i < 9; ++i) {
        IOFilesystem_t* found = m_Files.GetZipFile(("Scenes/P" + std::to_string(i) + ".prp").c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->GetName(), zips[i]->GetName());
        seen.push_back(found);
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(seen[i], zips[i]) << i;  // a wrapper
    EXPECT_EQ(seen[8], zips[8]);           // all eight wrappers are bound to registered archives
    EXPECT_EQ(m_Files.GetZipFile("Scenes/P3.prp"), seen[3]);  // the same wrapper again
    EXPECT_EQ(m_Files.GetZipFile("Scenes/OnlyInZip.txt"), nullptr);
    IOFSHandle_t* handle = seen[2]->open("Scenes/P2.prp", IOFS_STREAM);
    ASSERT_NE(handle, nullptr);
    char text[16] = {};
    // "props 2" is 7 bytes, so a request for 16 returns 7 and leaves the stream at its end.
    EXPECT_EQ(seen[2]->read(handle, text, sizeof text), 7);
    EXPECT_STREQ(text, "props 2");
    EXPECT_TRUE(seen[2]->eof(handle));
    seen[2]->close(handle);
    // A wrapper whose archive is gone serves the next archive that needs one.
    EXPECT_TRUE(m_Files.RemoveBig("cdrom0:\\SCENES\\P0.ZIP;1"));
    // P8 was read directly until now. With P0 removed its wrapper is free, so the same lookup
    // returns a wrapper that reports P8's name.
    IOFilesystem_t* rebound = m_Files.GetZipFile("Scenes/P8.prp");
    EXPECT_NE(rebound, zips[8]);
    EXPECT_STREQ(rebound->GetName(), zips[8]->GetName());
}

TEST_F(HostSysFile, MemoryAccessLayer)
{
    IOFSMemoryAccess_t layer;
    ImpNativeFd_t handle = layer.nativeOpen("cdrom0:\\DATA\\ODD.BIN;1", 1);
    ASSERT_TRUE(layer.nativeFdValid(handle));
    EXPECT_EQ(layer.nativeSeek(handle, 0, 2), 5000);
    EXPECT_TRUE(layer.nativeEof(handle));
    EXPECT_EQ(layer.nativeSeek(handle, -100, 0), 0);   // clamped to the file
    EXPECT_EQ(layer.nativeSeek(handle, 4990, 0), 4990);
    char buffer[32];
    // From 4990 to the end at 5000 there are 10 bytes, so the 32-byte request is cut to 10.
    EXPECT_EQ(layer.nativeReadTo(buffer, sizeof buffer, handle), 10);
    EXPECT_EQ(std::string(buffer, 10), Source("Data/Odd.bin").substr(4990));
    // This layer takes no writes, and it reports that as 0 bytes written, not as a negative error.
    EXPECT_EQ(layer.nativeWrite(buffer, 1, handle), 0);
    layer.nativeClose(handle);
}

TEST_F(HostSysFile, PackedFileTimes)
{
    SSystemTime t{};
    // Each byte holds two decimal digits, highest byte first: 07 year, 12 month, 31 day, 00, 23
    // hours, 59 minutes, 59 seconds, 00. Year 07 reads as 2006, so the count starts at 1999.
    EXPECT_TRUE(m_Files.FileTimeToSysTime(0x0712310023595900ull, &t));
    EXPECT_EQ(t.m_nYear, 2006);
    EXPECT_EQ(t.m_nMonth, 12);
    EXPECT_EQ(t.m_nDay, 31);
    EXPECT_EQ(t.m_nHour, 23);
    EXPECT_EQ(t.m_nMinute, 59);
    EXPECT_EQ(t.m_nSecond, 59);
    const uint64_t now = m_Files.GetCurrentFileTime();
    EXPECT_NE(now, 0u);
    EXPECT_EQ(now & 0x000000FF000000FFull, 0u);  // bytes 0 and 4 are zero
    EXPECT_TRUE(m_Files.FileTimeToSysTime(now, &t));
    // Relies on the host clock being set to 2024 or later.
    EXPECT_GE(t.m_nYear, 2024);
    EXPECT_LE(t.m_nMonth, 12);
}

}  // namespace
