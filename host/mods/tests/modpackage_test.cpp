// Mod packages: archives made by Python's zipfile (hostile names, refused members, claimed
// sizes) and by zip -r, and folder packages with large files and links.
#include "host/mods/modpackage.h"

#include "host/mods/modzip.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

using kvntest::RunPython;
using kvntest::TempDir;

// The archives of tests/fixtures/modpackages.py, written once per test run.
const std::string& Archives()
{
    static TempDir dir;
    static bool made = false;
    if (!made) {
        // EXPECT is used because ASSERT cannot return from a function with a result. made is set
        // even after a failure, so the script is not run again for each test.
        kvntest::SProcessResult r = RunPython({kvntest::FixturePath("modpackages.py"), dir.path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        made = true;
    }
    return dir.path();
}

// The first call creates the archives, so tests can run alone or in any order.
std::string Archive(const char* name)
{
    return Archives() + "/" + name;
}

// Owns the opened package and closes it at the end of the scope, also when an ASSERT leaves the
// test early. m_p is null for a package that did not open, and the close is still called then.
// Keep one object per package, since a copy would close the same pointer twice.
struct SPackage {
    explicit SPackage(const std::string& path) : m_p(ModPackageOpen(path.c_str())) {}
    ~SPackage() { ModPackageClose(m_p); }
    SModPackage* m_p;
};

// A failed read gives "<null>", which keeps it apart from an empty file, whose text is "". The
// optional ok reports the same difference to callers that compare with "".
std::string Read(const SModPackage* package, const char* path, bool* ok = nullptr)
{
    size_t size = 0;
    uint8_t* data = ModPackageReadFile(package, path, &size);
    if (ok)
        *ok = data != nullptr;
    if (!data)
        return "<null>";
    // The buffer holds one byte more than size, a terminating zero, so text files can be used as C
    // strings.
    EXPECT_EQ(data[size], 0);
    std::string text(reinterpret_cast<char*>(data), size);
    // The caller owns the returned buffer and frees it with SDL_free.
    SDL_free(data);
    return text;
}

TEST(ModPackage, ArchivesThatOpenOrNot)
{
    const std::pair<const char*, bool> cases[] = {
        {"comment.zip", true},     {"comment-short.zip", false}, {"comment-tail.zip", false},
        {"short.bin", false},      {"noend.bin", false},         {"count64.zip", false},
        {"size64.zip", false},     {"offset64.zip", false},      {"bigdir.zip", false},
        {"members.zip", true},     {"missing.zip", false},
    };
    for (const auto& c : cases) {
        SPackage package(Archive(c.first));
        EXPECT_EQ(package.m_p != nullptr, c.second) << c.first;
        if (package.m_p) {
            EXPECT_TRUE(ModPackageIsArchive(package.m_p));
            // The upper-case name shows that lookups ignore case.
            EXPECT_TRUE(ModPackageHasFile(package.m_p, "MOD.JSON")) << c.first;
        }
    }
    EXPECT_EQ(ModPackageOpen(""), nullptr);
    EXPECT_EQ(ModPackageOpen(nullptr), nullptr);
    // Queries accept a null package; the root path is then an empty string, not null.
    EXPECT_FALSE(ModPackageIsArchive(nullptr));
    EXPECT_STREQ(ModPackageRootPath(nullptr), "");
}

TEST(ModPackage, MembersAcceptedRefusedAndRead)
{
    // The capture must start before the package opens, because the warning is written while the
    // entries are read.
    hosttest::LogCapture log;
    SPackage package(Archive("members.zip"));
    ASSERT_NE(package.m_p, nullptr);
    // Refused entries are counted into a single line, not logged one by one. The number must
    // follow the fixture script when refused members are added or removed.
    const std::string warning = "mods: " + Archive("members.zip") + ": ignored 14 unsafe or unsupported zip entries";
    EXPECT_TRUE(log.Has(warning)) << log.All();
    EXPECT_EQ(log.Count("ignored"), 1);
    // Refused names and members are simply absent; a\b and a//b both became a/b, the first wins.
    for (const char* absent : {"x", "a/b.", "a", "enc.txt", "bz.txt", "xz.txt", "uneven.txt", "claim.txt", "zero"})
        EXPECT_FALSE(ModPackageHasFile(package.m_p, absent)) << absent;
    EXPECT_EQ(Read(package.m_p, "a/b"), "first");
    // The requested path is normalised like the member names: backslashes become slashes, and
    // leading and doubled slashes go, so all three spellings reach a/b.
    EXPECT_EQ(Read(package.m_p, "a\\b"), "first");
    EXPECT_EQ(Read(package.m_p, "//a//b"), "first");
    std::string fine;
    for (int i = 0; i < 1000; ++i)
        fine += "fine ";
    EXPECT_EQ(Read(package.m_p, "fine.txt"), fine);
    bool ok = false;
    // An empty member gives a buffer of size 0, not null.
    EXPECT_EQ(Read(package.m_p, "empty.txt", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Read(package.m_p, "empty0.txt", &ok), "");
    EXPECT_TRUE(ok);
    // A stream that yields one byte more, or one fewer, than declared fails to read.
    EXPECT_TRUE(ModPackageHasFile(package.m_p, "over.txt"));
    // Presence was judged from the directory alone; the mismatch shows only when the data is
    // unpacked.
    Read(package.m_p, "over.txt", &ok);
    EXPECT_FALSE(ok);
    Read(package.m_p, "short.txt", &ok);
    EXPECT_FALSE(ok);
    uint64_t size = 99;
    EXPECT_TRUE(ModPackageFileSize(package.m_p, "over.txt", &size));
    // This is the declared size, reported even though the member cannot be read.
    EXPECT_EQ(size, 10u);
    EXPECT_FALSE(ModPackageFileSize(package.m_p, "../x", &size));
    // A failed query leaves the output untouched, so the 10 from the call before remains.
    EXPECT_EQ(size, 10u);
}

TEST(ModPackage, ClaimedSizesAndSums)
{
    SPackage big(Archive("big.zip"));
    ASSERT_NE(big.m_p, nullptr);
    uint64_t size = 0;
    EXPECT_TRUE(ModPackageFileSize(big.m_p, "limit.bin", &size));
    // The limit itself is still accepted.
    EXPECT_EQ(size, kModPackageFileMax);
    EXPECT_FALSE(ModPackageHasFile(big.m_p, "over.bin"));

    // One call of ZipEntrySizesValid. The offset is that of the entry's local header, which takes
    // 30 bytes before the data, and archive is the length of the whole file. In the first row 0 +
    // 30 + 10 = 40 just fits; with offset 1 the end is 41 and the entry is refused.
    struct SCase {
        uint16_t flags, method;
        uint32_t compressed, uncompressed, offset;
        int64_t archive;
        bool valid;
    };
    // Method 0 is stored and 8 is deflate, whose output may be 1032 times its input: 10 bytes
    // allow 10320. INT64_MAX as the length keeps the end check from refusing the 0xFFFFFFFF rows.
    // In 32 bits 4200000 x 1032 would wrap to 39432704 and wrongly refuse 100000000. The last row
    // fits its archive and the ratio (300000 x 1032 = 309600000), so it is the size cap that
    // refuses it.
    const SCase cases[] = {
        {0, 0, 10, 10, 0, 40, true},
        {0, 0, 10, 10, 1, 40, false},                       // data passes the end
        {0, 0, 10, 11, 0, 100, false},                      // stored sizes differ
        {1, 0, 10, 10, 0, 100, false},                      // encrypted
        {0, 12, 10, 10, 0, 100, false},
        {0, 8, 10, 10320, 0, 100, true},
        {0, 8, 10, 10321, 0, 100, false},                   // expands more than 1032 times
        {0, 8, 0xFFFFFFFFu, 10, 0, INT64_MAX, false},
        {0, 8, 10, 0xFFFFFFFFu, 0, INT64_MAX, false},
        {0, 8, 10, 10, 0xFFFFFFFFu, INT64_MAX, false},
        {0, 8, 0x20, 10, 0xFFFFFFF0u, 1000, false},         // offset + size wraps in 32 bits
        {0, 8, 4200000, 100000000, 0, 5000000, true},       // size x 1032 wraps in 32 bits
        {0, 8, 300000, 268435457, 0, 400000, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ZipEntrySizesValid(c.flags, c.method, c.compressed, c.uncompressed, c.offset, c.archive), c.valid)
            << c.method << " " << c.compressed << " " << c.uncompressed << " " << c.offset;
}

TEST(ModPackage, InnerPrefixAndFolders)
{
    SPackage prefix(Archive("prefix.zip"));
    ASSERT_NE(prefix.m_p, nullptr);
    // Once the prefix is found, lookups are relative to it: "scripts/main.lua" below means
    // "pack/scripts/main.lua".
    EXPECT_STREQ(prefix.m_p->m_szInnerPrefix, "pack/");
    EXPECT_EQ(Read(prefix.m_p, "scripts/main.lua"), "print(\"hi\")");
    EXPECT_TRUE(ModPackageHasFile(prefix.m_p, "Mod.Json"));
    EXPECT_TRUE(ModPackageHasPrefix(prefix.m_p, "scripts"));
    SPackage deep(Archive("deep.zip"));
    ASSERT_NE(deep.m_p, nullptr);
    // An archive opens even when no mod.json is found; the prefix then stays empty.
    EXPECT_STREQ(deep.m_p->m_szInnerPrefix, "");
    EXPECT_FALSE(ModPackageHasFile(deep.m_p, "mod.json"));
    SPackage folderOnly(Archive("folderonly.zip"));
    SPackage sounds(Archive("sounds.zip"));
    ASSERT_TRUE(folderOnly.m_p && sounds.m_p);
    EXPECT_FALSE(ModPackageHasPrefix(folderOnly.m_p, "assets/sounds"));
    EXPECT_TRUE(ModPackageHasPrefix(sounds.m_p, "assets/sounds"));
    // Slashes of both kinds are trimmed from the ends before matching.
    EXPECT_TRUE(ModPackageHasPrefix(sounds.m_p, "/assets\\"));
    // A prefix must match whole folder names, so "assets/sound" does not match "assets/sounds".
    EXPECT_FALSE(ModPackageHasPrefix(sounds.m_p, "assets/sound"));
    // Nothing is left after trimming, and an empty prefix matches no package instead of every one.
    EXPECT_FALSE(ModPackageHasPrefix(sounds.m_p, "//"));
    // Lookups fold ASCII letters only: the member "assets/\u00c9t\u00e9.wav" is not "\u00e9t\u00e9.wav".
    EXPECT_TRUE(ModPackageHasFile(sounds.m_p, "ASSETS/\xc3\x89T\xc3\xa9.WAV"));
    EXPECT_FALSE(ModPackageHasFile(sounds.m_p, "assets/\xc3\xa9t\xc3\xa9.wav"));
    EXPECT_FALSE(ModPackageHasFile(sounds.m_p, "assets/\xc3\x89T\xc3\x89.wav"));
}

// An archive made by the zip tool from a folder holds the folder as its top entry.
TEST(ModPackage, ZipToolArchive)
{
    TempDir dir;
    ASSERT_TRUE(kvntest::MakeDirs(dir / "pack/scripts"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "pack/mod.json", "{\"id\": \"t\", \"name\": \"T\"}"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "pack/scripts/main.lua", std::string(20000, 'k')));
    kvntest::SProcessOptions options;
    // Running zip inside the directory keeps the temporary path out of the entry names, so they
    // start with "pack/".
    options.workDir = dir.path();
    kvntest::SProcessResult r = kvntest::RunProcess({"zip", "-q", "-r", "t.kvmod", "pack/"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SPackage package(dir / "t.kvmod");
    ASSERT_NE(package.m_p, nullptr);
    EXPECT_STREQ(package.m_p->m_szInnerPrefix, "pack/");
    EXPECT_EQ(Read(package.m_p, "scripts/main.lua"), std::string(20000, 'k'));
}

TEST(ModPackage, FolderFilesSizesAndLinks)
{
    TempDir dir;
    const std::string root = dir / "mod";
    ASSERT_TRUE(kvntest::MakeDirs(root + "/sub"));
    ASSERT_TRUE(kvntest::WriteFile(root + "/sub/file.txt", "inside"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "secret.txt", "outside"));
    ASSERT_EQ(symlink((dir / "secret.txt").c_str(), (root + "/out.txt").c_str()), 0);
    // A relative link is resolved from the folder that holds it, so this one stays inside the
    // package.
    ASSERT_EQ(symlink("sub/file.txt", (root + "/in.txt").c_str()), 0);
    // A linked folder leading out, so that a path can leave the package in its middle and not only
    // at its last name.
    ASSERT_EQ(symlink(dir.path().c_str(), (root + "/up").c_str()), 0);
    // Opening a FIFO without a writer blocks, so the package code has to look at the file type
    // first.
    ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0600), 0);
    ASSERT_TRUE(kvntest::WriteFile(root + "/limit.bin", ""));
    ASSERT_TRUE(kvntest::WriteFile(root + "/over.bin", ""));
    // truncate sets the length without writing the data, which keeps these huge files cheap.
    ASSERT_EQ(truncate((root + "/limit.bin").c_str(), off_t(kModPackageFileMax)), 0);
    ASSERT_EQ(truncate((root + "/over.bin").c_str(), off_t(kModPackageFileMax + 1)), 0);

    SPackage package(root);
    ASSERT_NE(package.m_p, nullptr);
    EXPECT_FALSE(ModPackageIsArchive(package.m_p));
    EXPECT_EQ(Read(package.m_p, "sub/file.txt"), "inside");
    // Links are followed as long as their target stays under the package root.
    EXPECT_EQ(Read(package.m_p, "in.txt"), "inside");
    EXPECT_EQ(Read(package.m_p, "out.txt"), "<null>");
    EXPECT_FALSE(ModPackageHasFile(package.m_p, "out.txt"));
    EXPECT_FALSE(ModPackageHasFile(package.m_p, "up/secret.txt"));
    EXPECT_FALSE(ModPackageHasPrefix(package.m_p, "up"));
    EXPECT_TRUE(ModPackageHasPrefix(package.m_p, "sub"));
    // A prefix has to be a folder, and a file lookup below refuses a folder in turn.
    EXPECT_FALSE(ModPackageHasPrefix(package.m_p, "sub/file.txt"));
    EXPECT_FALSE(ModPackageHasFile(package.m_p, "fifo"));
    EXPECT_FALSE(ModPackageHasFile(package.m_p, "sub"));
    EXPECT_FALSE(ModPackageHasFile(package.m_p, "../secret.txt"));
    uint64_t size = 0;
    EXPECT_TRUE(ModPackageFileSize(package.m_p, "limit.bin", &size));
    EXPECT_EQ(size, kModPackageFileMax);
    EXPECT_FALSE(ModPackageHasFile(package.m_p, "over.bin"));
    // Reading applies the size limit too, not only the lookup.
    EXPECT_EQ(Read(package.m_p, "over.bin"), "<null>");
}

}  // namespace
