// Profile writes that a crash or a full disk interrupts, checked with Python's json: the profile
// and its ".bak" each hold the old or the new content, nothing is lost, and the next write
// succeeds. Memory-card files with a CRC word, checked with Python's zlib.
#include "game/campaign/saves/mccrcstream.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilefile.h"
#include "host/memcard.h"
#include "host/tests/hosttestsupport.h"
#include "host/userdir.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string, so a missing file and an empty one look
// alike to the comparisons that use this.
std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ProfileWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSandbox = std::make_unique<hosttest::SettingsSandbox>();
        SDL_memset(&m_Header, 0, sizeof m_Header);
        SDL_strlcpy(m_Header.profile_name, "Crash", sizeof m_Header.profile_name);
        char path[kProfilePathSize];
        SaveProfilePath("Crash", path);
        m_Path = path;
    }
    // Changes one number and writes the whole header, so the money found in a file tells which
    // write it came from. In a forked child the change to m_Header stays in the child.
    bool WriteMoney(int money)
    {
        m_Header.difficulties[1].money = money;
        return SaveProfileWriteHeader(m_Header);
    }
    // The money of difficulty 1 in the file as Python's json reads it; "missing" or "bad".
    static std::string MoneyIn(const std::string& path)
    {
        // Parsing in a Python process keeps the check independent of the program's own JSON code.
        // A file that does not parse, or that parses without the money field, prints "bad". Only
        // the first output line is returned, without its newline.
        kvntest::SProcessResult r = kvntest::RunPython(
            {"-c",
             "import json,os,sys\n"
             "p=sys.argv[1]\n"
             "if not os.path.exists(p): print('missing'); sys.exit()\n"
             "try: print(json.load(open(p))['difficulties'][1]['money'])\n"
             "except Exception: print('bad')",
             path});
        return r.out.substr(0, r.out.find('\n'));
    }
    int PartFiles() const
    {
        // Counts names with ".part" anywhere in them. The caller compares the count before and
        // after a write, so other such files do not disturb it.
        int n = 0;
        for (const std::string& name : kvntest::ListDir(m_pSandbox->root()))
            n += name.find(".part") != std::string::npos;
        return n;
    }

    std::unique_ptr<hosttest::SettingsSandbox> m_pSandbox;
    sProfileHeader m_Header;
    std::string m_Path;
};

}  // namespace

TEST_F(ProfileWrites, AChildKilledAfterEachStepLosesNothing)
{
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        // Both files go, so each round starts alike: the first write makes a profile, the second
        // turns it into the backup. Otherwise the leftovers of the previous step would decide the
        // values checked below.
        SDL_RemovePath(m_Path.c_str());
        SDL_RemovePath((m_Path + ".bak").c_str());
        ASSERT_TRUE(WriteMoney(1));
        ASSERT_TRUE(WriteMoney(2));   // now the profile holds 2, its backup 1
        EXPECT_TRUE(hosttest::WriteKilledAtStep(step, [this] { WriteMoney(3); }));
        const std::string profile = MoneyIn(m_Path);
        const std::string backup = MoneyIn(m_Path + ".bak");
        EXPECT_TRUE(profile == "2" || profile == "3") << profile;
        EXPECT_TRUE(backup == "1" || backup == "2") << backup;
        if (step == 6)
            EXPECT_EQ(profile, "3");
        // The backup is renewed before the profile: after step 5 it must hold 2 while the profile
        // may still be 2 or 3, and only step 6 requires the 3.
        if (step >= 5)
            EXPECT_EQ(backup, "2") << "the backup is the profile as it was";
        ASSERT_TRUE(WriteMoney(4)) << "the next write succeeds";
        EXPECT_EQ(MoneyIn(m_Path), "4");
        // The backup takes over the profile that the killed write left: 2 if the kill came before
        // the replacement, 3 if after.
        EXPECT_TRUE(MoneyIn(m_Path + ".bak") == "2" || MoneyIn(m_Path + ".bak") == "3");
    }
}

TEST_F(ProfileWrites, AFileSizeLimitFailsTheWriteAndLeavesBothFilesAsTheyWere)
{
    ASSERT_TRUE(WriteMoney(1));
    ASSERT_TRUE(WriteMoney(2));
    const std::string profile = ReadText(m_Path);
    const std::string backup = ReadText(m_Path + ".bak");
    const int before = PartFiles();
    // The limit goes into a child because it holds for the whole process, and the later
    // WriteMoney(3) in the parent has to run without it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Passing the size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write call returns an error instead, as it does on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // This only works while a profile is larger than 4096 bytes; a smaller one would be
        // written whole and the child would exit with 1.
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips destructors and exit handlers, so the child does not tear down the sandbox
        // that the parent still uses. The code is turned round: 0 means the write reported
        // failure.
        _exit(WriteMoney(3) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports its failure";
    EXPECT_EQ(ReadText(m_Path), profile);
    EXPECT_EQ(ReadText(m_Path + ".bak"), backup);
    EXPECT_EQ(PartFiles(), before) << "the part file is removed";
    EXPECT_EQ(MoneyIn(m_Path), "2");
    ASSERT_TRUE(WriteMoney(3));
    EXPECT_EQ(MoneyIn(m_Path), "3");
    EXPECT_EQ(MoneyIn(m_Path + ".bak"), "2");
}

TEST_F(ProfileWrites, AFailedWriteAfterADamagedProfileLeavesItAndItsBackup)
{
    ASSERT_TRUE(WriteMoney(1));
    ASSERT_TRUE(WriteMoney(2));   // the backup holds 1
    // The first 40 bytes leave the JSON object unclosed, so the profile exists but does not parse.
    const std::string cut = ReadText(m_Path).substr(0, 40);
    std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << cut;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(WriteMoney(3) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports its failure";
    EXPECT_EQ(ReadText(m_Path), cut) << "the damaged file stays until a write replaces it";
    // The damaged bytes are copied aside even though the write itself fails; at 40 bytes the copy
    // fits under the limit.
    EXPECT_EQ(ReadText(m_Path + ".damaged"), cut);
    EXPECT_EQ(MoneyIn(m_Path + ".bak"), "1");
    // The next write recovers from the backup and keeps it; the damaged bytes are kept once.
    ASSERT_TRUE(WriteMoney(3));
    EXPECT_EQ(MoneyIn(m_Path), "3");
    // An ordinary write would put the old profile into the backup. Here the old profile is
    // damaged, so the backup keeps its 1.
    EXPECT_EQ(MoneyIn(m_Path + ".bak"), "1");
    EXPECT_EQ(ReadText(m_Path + ".damaged"), cut);
    EXPECT_FALSE(SDL_GetPathInfo((m_Path + ".damaged.1").c_str(), nullptr));
    // A later damage is kept beside the first, never over it.
    std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << "{";
    ASSERT_TRUE(WriteMoney(4));
    EXPECT_EQ(MoneyIn(m_Path), "4");
    EXPECT_EQ(ReadText(m_Path + ".damaged"), cut);
    EXPECT_EQ(ReadText(m_Path + ".damaged.1"), "{");
}

TEST_F(ProfileWrites, CardFilesEndInTheCrcPythonComputes)
{
    char path[kUserPathMax];
    ASSERT_TRUE(McPath(0, "crc.bin", path));
    {
        ZMCOutputStreamPadCRC out(0, 0, "crc.bin");
        out.Write("0123456789", 10);
        // The size passed to Pad includes the CRC word: 10 bytes of text, 50 zeros and the 4-byte
        // word make 64.
        out.Pad(64);
        EXPECT_EQ(out.m_lWritten, 64);
    }
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import struct,sys,zlib\n"
         "d=open(sys.argv[1],'rb').read()\n"
         "print(len(d), struct.unpack('<I', d[-4:])[0] == zlib.crc32(d[:-4]), d[:10] == b'0123456789', d[10:60] == bytes(50))",
         path});
    EXPECT_EQ(r.out, "64 True True True\n") << r.err;
    {
        ZMCCheckFileCRC in(0, 0, "crc.bin");
        EXPECT_EQ(in.m_lFileSize, 64);
        // IsValid returns a code, not a truth value: 0 for a matching CRC, 1 for a damaged file, 2
        // for one that cannot be read.
        EXPECT_EQ(in.IsValid(), 0);
    }
    // Any byte of the first 60 changed: damaged.
    for (int at : {0, 9, 30, 59}) {
        std::string bytes = ReadText(path);
        // Flips a single bit, which a CRC-32 always detects. The positions are the first and last
        // text byte, one in the padding and the last before the word. The same XOR below restores
        // the byte, so each round starts from a valid file.
        bytes[size_t(at)] ^= 0x40;
        std::ofstream(path, std::ios::binary) << bytes;
        ZMCCheckFileCRC in(0, 0, "crc.bin");
        EXPECT_EQ(in.IsValid(), 1) << at;
        bytes[size_t(at)] ^= 0x40;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Filling to less than was written adds only the word.
    {
        ZMCOutputStreamPadCRC out(0, 0, "short.bin");
        out.Write("abcdefghij", 10);
        // Ten bytes are already past 8, so no zeros are added and nothing is cut: 10 + 4 = 14.
        out.Pad(8);
        EXPECT_EQ(out.m_lWritten, 14);
    }
    {
        ZMCCheckFileCRC in(0, 0, "short.bin");
        EXPECT_EQ(in.IsValid(), 0);
    }
    // Missing: unreadable. Empty, and 1 to 3 bytes (no room for the word): damaged.
    {
        ZMCCheckFileCRC in(0, 0, "none.bin");
        EXPECT_EQ(in.IsValid(), 2);
    }
    char small[kUserPathMax];
    for (int n = 0; n <= 3; ++n) {
        ASSERT_TRUE(McPath(0, "small.bin", small));
        std::ofstream(small, std::ios::binary) << std::string(size_t(n), 'x');
        ZMCCheckFileCRC in(0, 0, "small.bin");
        EXPECT_EQ(in.IsValid(), 1) << n;
    }
}
