// Zipped PC installations: the root inside the ZIP, the cache folder's name, lookups, listings
// and extraction into the cache.
#include "host/pcdata/pczip.h"

#include "host/mods/modpackagepath.h"
#include "host/tests/hosttestsupport.h"
#include "host/tests/hostzip.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kvntest::RunProcess;
using kvntest::RunPython;
using kvntest::SProcessOptions;
using kvntest::SProcessResult;

// Exercises zipped PC installations end to end, with ZIPs built by Python scripts or the zip tool.
// PcZipRoot opens a ZIP and gives the cache folder that stands for it, or an empty string; that
// folder is then passed to PcInstallFind, which extracts what it finds, and to PcZipList. Expected
// folder names come from the Python fixture, so the naming is checked against a second
// implementation. The open ZIP is state shared by these calls, so tests that open one hold an
// SClose, declared after the sandbox.
std::string Fixture()
{
    return kvntest::FixturePath("pczip.py");
}

// The cache folder the Python oracle names for this ZIP.
std::string ExpectedRoot(const hosttest::SettingsSandbox& sandbox, const std::string& zip)
{
    SProcessResult r = RunPython({Fixture(), "hash", zip, zip});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The output becomes a path component, so the newline Python prints has to go.
    while (!r.out.empty() && r.out.back() == '\n')
        r.out.pop_back();
    return sandbox.root() + "pc-zip-cache/" + r.out;
}

// A miss becomes "-", which no found path equals, so one comparison checks both the result and the
// path. The buffer is not read after a failure.
std::string Find(const std::string& folder, const char* pattern)
{
    char out[1024];
    return PcInstallFind(folder.c_str(), pattern, out, sizeof out) ? std::string(out) : std::string("-");
}

// Closes the ZIP at the end of the scope, also when an ASSERT returns early. Locals are destroyed
// in reverse order, so an SClose declared after the sandbox closes the ZIP while the sandbox still
// exists.
struct SClose {
    ~SClose() { PcZipClose(); }
};

TEST(PcDataZip, SourceNames)
{
    EXPECT_TRUE(PcZipSource("/games/Install.ZIP"));
    EXPECT_TRUE(PcZipSource("a.zip"));
    EXPECT_TRUE(PcZipSource("content://provider/doc"));
    EXPECT_FALSE(PcZipSource("/games/install"));
    EXPECT_FALSE(PcZipSource("zip"));
    EXPECT_FALSE(PcZipSource("/games/a.zip/"));
    EXPECT_FALSE(PcZipSource(nullptr));
}

TEST(PcDataZip, PackageNames)
{
    // A null second value means the path must be refused. Backslashes count as separators and runs
    // of them collapse, so a\\b//c becomes a/b/c; a space may stand inside a component but not at
    // its end.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.txt", "a/b/c.txt"},    {"a\\\\b//c", "a/b/c"},  {"/a/", "a"},
        {"..", nullptr},               {"a/../b", nullptr},     {"a/./b", nullptr},
        {"a /b", nullptr},             {"c:/x", nullptr},       {"a\x7f", nullptr},
        {"a\tb", nullptr},             {"", nullptr},           {"//", nullptr},
        {".hidden", ".hidden"},        {"a b/c", "a b/c"},
    };
    for (const auto& c : cases) {
        char out[64];
        const bool ok = ModPackageNormalizePath(c.first, out, sizeof out);
        EXPECT_EQ(ok, c.second != nullptr) << c.first;
        // After a refusal the buffer must hold an empty string, not its old contents or half a
        // path.
        EXPECT_STREQ(out, c.second ? c.second : "") << c.first;
    }
    // The size includes the terminator: "ab/cd" needs exactly 6 bytes, "ab/cde" needs 7 and must
    // fail rather than be cut short.
    char small[6];
    EXPECT_TRUE(ModPackageNormalizePath("ab/cd", small, sizeof small));
    EXPECT_FALSE(ModPackageNormalizePath("ab/cde", small, sizeof small));
}

// One table over the roots a ZIP can have: the cache folder is the one the oracle names, or none.
TEST(PcDataZip, FindsTheInstallationInside)
{
    hosttest::SettingsSandbox sandbox;
    SClose close;
    const kvntest::TempDir& dir = sandbox.dir();
    struct SCase {
        const char* m_pszName;
        std::vector<std::string> m_Members;
        bool m_bFound;
    };
    // The root may be the top or one folder down, not two. A console executable rules the ZIP out
    // only when it lies in the chosen root, so the one under Other/ does no harm. In shortest.zip
    // both the top and Game/ qualify; the top wins, its TESKER3.ELF rejects it, and Game/ is not
    // tried instead.
    const SCase cases[] = {
        {"top.zip", {"Scenes/TeskerAshenTally.zip", "Movies/a.bik"}, true},
        {"folder.zip", {"Game/readme.txt", "Game/scenes/teskerashentally.ZIP"}, true},
        {"backslash.zip", {"Game\\Scenes\\TeskerAshenTally.zip"}, true},
        {"deep.zip", {"a/b/Scenes/TeskerAshenTally.zip"}, false},
        {"console.zip", {"Game/Scenes/TeskerAshenTally.zip", "Game/tesker3.elf"}, false},
        {"consoletop.zip", {"TESKER3.ELF", "Scenes/TeskerAshenTally.zip"}, false},
        {"consoleelsewhere.zip", {"Game/Scenes/TeskerAshenTally.zip", "Other/TESKER3.ELF"}, true},
        {"shortest.zip", {"Game/Scenes/TeskerAshenTally.zip", "Scenes/TeskerAshenTally.zip", "TESKER3.ELF"}, false},
        {"nothing.zip", {"Scenes/Other.zip"}, false},
        {"unsafe.zip", {"../Scenes/TeskerAshenTally.zip"}, false},
    };
    hosttest::ZipSpecs specs;
    for (const SCase& c : cases)
        specs.push_back({dir / c.m_pszName, c.m_Members});
    ASSERT_TRUE(hosttest::MakeZips(specs));
    for (const SCase& c : cases) {
        const std::string path = dir / c.m_pszName;
        const std::string root = PcZipRoot(path.c_str());
        EXPECT_EQ(root, c.m_bFound ? ExpectedRoot(sandbox, path) : std::string()) << c.m_pszName;
        // Asking again for the same ZIP must give the same answer, for refused ZIPs as well as
        // accepted ones.
        EXPECT_EQ(std::string(PcZipRoot(path.c_str())), root) << c.m_pszName;
    }
    // An archive without members is still well formed, so this case fails for want of an
    // installation, while broken.zip fails as an archive.
    ASSERT_TRUE(RunPython({"-c", "import zipfile,sys; zipfile.ZipFile(sys.argv[1], 'w').close()", dir / "empty.zip"})
                    .exitCode == 0);
    ASSERT_TRUE(kvntest::WriteFile(dir / "broken.zip", "PK not really"));
    for (const char* name : {"empty.zip", "broken.zip", "missing.zip"})
        EXPECT_STREQ(PcZipRoot((dir / name).c_str()), "") << name;
    EXPECT_STREQ(PcZipRoot(""), "");
    EXPECT_STREQ(PcZipRoot(nullptr), "");
}

// Any failed open leaves nothing open, also when the path cannot even be resolved.
TEST(PcDataZip, FailedOpenClosesThePreviousOne)
{
    hosttest::SettingsSandbox sandbox;
    SClose close;
    const std::string zip = sandbox.dir() / "top.zip";
    ASSERT_TRUE(hosttest::MakeZips({{zip, {"Scenes/TeskerAshenTally.zip"}}}));
    // The cast gives both elements the type const char*; a bare nullptr would keep the list's type
    // from being deduced.
    for (const char* failing : {"", static_cast<const char*>(nullptr)}) {
        // Each round opens the ZIP anew, since the failing call of the round before has closed it.
        const std::string root = PcZipRoot(zip.c_str());
        ASSERT_EQ(root, ExpectedRoot(sandbox, zip));
        ASSERT_TRUE(PcZipIsRoot(root.c_str()));
        EXPECT_STREQ(PcZipRoot(failing), "");
        // The root is a copy of the earlier result, so it can still be asked about after the
        // close; it must no longer be recognised or listed.
        EXPECT_FALSE(PcZipIsRoot(root.c_str()));
        EXPECT_FALSE(PcZipList(root.c_str(), [](void*, const char*, bool) {}, nullptr));
    }
}

// Pins the limit from both sides: a count of 16000 opens, and one more refuses the whole ZIP
// instead of indexing the first part of it.
TEST(PcDataZip, EntryCountLimit)
{
    hosttest::SettingsSandbox sandbox;
    SClose close;
    const std::string fits = sandbox.dir() / "fits.zip";
    const std::string over = sandbox.dir() / "over.zip";
    ASSERT_EQ(RunPython({Fixture(), "count", fits, "16000"}).exitCode, 0);
    ASSERT_EQ(RunPython({Fixture(), "count", over, "16001"}).exitCode, 0);
    EXPECT_EQ(std::string(PcZipRoot(fits.c_str())), ExpectedRoot(sandbox, fits));
    EXPECT_STREQ(PcZipRoot(over.c_str()), "");
}

// Stored and encrypted entries made by the zip tool; lookups, listings and extraction.
TEST(PcDataZip, LooksUpListsAndExtracts)
{
    hosttest::SettingsSandbox sandbox;
    SClose close;
    const kvntest::TempDir& dir = sandbox.dir();
    const std::string tree = dir / "tree";
    ASSERT_EQ(RunPython({Fixture(), "make", dir / "seed.zip", "Game/Scenes/TeskerAshenTally.zip=@3000",
                         "Game/Scenes/b.zip=b", "Game/Scenes/A.zip=@70000", "Game/Scenes/c.ZIP=c",
                         "Game/Movies/intro.bik=@200", "Game/Movies/outro.bik=o", "Game/readme.txt=hello"})
                  .exitCode,
              0);
    // The unpacked tree serves twice: as input for the zip tool and as the reference that
    // extracted files are compared with.
    ASSERT_EQ(RunProcess({"unzip", "-q", dir / "seed.zip", "-d", tree}).exitCode, 0);
    const std::string zip = dir / "install.zip";
    SProcessOptions options;
    // zip records names relative to its working directory, so members start with "Game/" and not
    // with the sandbox's path.
    options.workDir = tree;
    ASSERT_EQ(RunProcess({"zip", "-q", "-r", "-0", zip, "Game"}, options).exitCode, 0);
    // Written after the first zip run and added by a second one, so this is the one encrypted
    // member among stored ones.
    ASSERT_TRUE(kvntest::WriteFile(tree + "/Game/secret.txt", "hidden"));
    ASSERT_EQ(RunProcess({"zip", "-q", "-e", "-P", "pw", zip, "Game/secret.txt"}, options).exitCode, 0);

    const std::string root = PcZipRoot(zip.c_str());
    ASSERT_EQ(root, ExpectedRoot(sandbox, zip));

    // Lookups one component at a time; "*.zip" takes the first in name order, any case.
    EXPECT_EQ(Find(root, "scenes"), root + "/Scenes");
    EXPECT_EQ(Find(root + "/Scenes", "*.zip"), root + "/Scenes/A.zip");
    EXPECT_EQ(Find(root + "/Scenes", "t*ZIP"), root + "/Scenes/TeskerAshenTally.zip");
    EXPECT_EQ(Find(root + "/Scenes", "*x*"), "-");
    EXPECT_EQ(Find(root, "secret.txt"), "-");   // encrypted: not in the index
    EXPECT_EQ(Find(root, "Game"), "-");         // the prefix is not a child of the root
    EXPECT_EQ(Find(root + "/Nowhere", "a"), "-");
    EXPECT_FALSE(kvntest::FileExists(root + "/Scenes/b.zip"));   // only what was asked for is extracted

    // Extracted files are the ZIP's bytes; a second lookup extracts nothing.
    const std::string movie = Find(root + "/Movies", "INTRO.BIK");
    ASSERT_EQ(movie, root + "/Movies/intro.bik");
    EXPECT_EQ(RunProcess({"cmp", movie, tree + "/Game/Movies/intro.bik"}).exitCode, 0);
    EXPECT_EQ(RunProcess({"cmp", Find(root + "/Scenes", "a.zip"), tree + "/Game/Scenes/A.zip"}).exitCode, 0);
    // intro.bik is 200 bytes long as well. With equal size but other contents, the file shows
    // whether a lookup wrote it again: the 'm' bytes must survive.
    std::string same(200, 'm');
    ASSERT_TRUE(kvntest::WriteFile(movie, same));
    EXPECT_EQ(Find(root + "/Movies", "intro.bik"), movie);
    std::string text;
    ASSERT_TRUE(kvntest::ReadFile(movie, &text));
    EXPECT_EQ(text, same);
    ASSERT_TRUE(kvntest::WriteFile(movie, "short"));   // another size: extracted again
    EXPECT_EQ(Find(root + "/Movies", "intro.bik"), movie);
    EXPECT_EQ(RunProcess({"cmp", movie, tree + "/Game/Movies/intro.bik"}).exitCode, 0);
    for (const std::string& name : kvntest::ListDir(root + "/Movies"))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;

    // Listings: each child once, folders marked.
    std::vector<std::pair<std::string, bool>> listed;
    // The lambda captures nothing, so it converts to a plain function pointer; the vector travels
    // through the user argument.
    auto collect = [](void* user, const char* name, bool isFolder) {
        static_cast<std::vector<std::pair<std::string, bool>>*>(user)->push_back({name, isFolder});
    };
    EXPECT_TRUE(PcZipList(root.c_str(), collect, &listed));
    // The order ignores case: by byte value "Scenes" would come before "readme.txt". The encrypted
    // secret.txt is missing here too.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, bool>>{{"Movies", true}, {"readme.txt", false}, {"Scenes", true}}));
    listed.clear();
    EXPECT_TRUE(PcZipList((root + "/movies").c_str(), collect, &listed));
    EXPECT_EQ(listed.size(), 2u);
    // Three refusals: a folder the ZIP lacks, a name that merely begins with the root's text, and
    // a host folder outside the cache.
    EXPECT_FALSE(PcZipList((root + "/none").c_str(), collect, &listed));
    EXPECT_FALSE(PcZipList((root + "x").c_str(), collect, &listed));
    EXPECT_FALSE(PcZipList(tree.c_str(), collect, &listed));

    // Plain host folders are globbed.
    EXPECT_EQ(Find(tree + "/Game", "README.*"), tree + "/Game/readme.txt");
    EXPECT_EQ(Find(tree + "/Game", "nothing"), "-");

    // Closed, the cache folder is an ordinary host folder: what was extracted stays.
    PcZipClose();
    EXPECT_EQ(Find(root + "/Movies", "intro.bik"), movie);
    // outro.bik was listed but never looked up, so it was not extracted, and with the ZIP closed
    // there is nothing to fetch it from.
    EXPECT_EQ(Find(root + "/Movies", "outro.bik"), "-");
    EXPECT_FALSE(PcZipList(root.c_str(), collect, &listed));
}

// A damaged entry leaves nothing behind in the cache, not even a partial file, and is named as the
// member of the user's ZIP.
TEST(PcDataZip, FailedExtractionLeavesNothing)
{
    hosttest::SettingsSandbox sandbox;
    SClose close;
    hosttest::LogCapture log;
    const std::string zip = sandbox.dir() / "bad.zip";
    // writestr stores without compression by default, so the 4000 bytes stand in the file as they
    // are and can be searched for. Changing one of them keeps the size but no longer matches the
    // recorded checksum.
    ASSERT_EQ(RunPython({"-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    z.writestr('Scenes/TeskerAshenTally.zip', 'x')\n"
                         "    z.writestr('data.bin', b'A' * 4000)\n"
                         "raw = bytearray(open(sys.argv[1], 'rb').read())\n"
                         "at = raw.index(b'A' * 4000)\n"
                         "raw[at + 100] = ord('B')\n"
                         "open(sys.argv[1], 'wb').write(raw)\n",
                         zip})
                  .exitCode,
              0);
    const std::string root = PcZipRoot(zip.c_str());
    // Opening succeeds despite the damage, which shows only once the member's data is read.
    ASSERT_NE(root, "");
    EXPECT_EQ(Find(root, "data.bin"), "-");
    EXPECT_TRUE(log.Has("pc zip: data.bin in " + zip + " is damaged (its data does not match its size or checksum)"))
        << log.All();
    EXPECT_EQ(kvntest::ListDir(root), std::vector<std::string>{});
}

// An unchanged ZIP is not indexed again; a touched one is.
TEST(PcDataZip, ReindexesWhenTouched)
{
    hosttest::SettingsSandbox sandbox;
    SClose close;
    const std::string zip = sandbox.dir() / "i.zip";
    // "one.txt" and "two.txt" are equally long, so the later replacement changes neither the
    // file's size nor any offset in it.
    ASSERT_EQ(RunPython({Fixture(), "make", zip, "Scenes/TeskerAshenTally.zip=a", "one.txt=1"}).exitCode, 0);
    const std::string first = PcZipRoot(zip.c_str());
    ASSERT_EQ(first, ExpectedRoot(sandbox, zip));
    // The same size and time: the open index stays, though the bytes changed.
    ASSERT_EQ(RunPython({"-c",
                         "import os, sys\n"
                         "st = os.stat(sys.argv[1])\n"
                         "data = open(sys.argv[1], 'rb').read().replace(b'one.txt', b'two.txt')\n"
                         "open(sys.argv[1], 'wb').write(data)\n"
                         "os.utime(sys.argv[1], ns=(st.st_atime_ns, st.st_mtime_ns))\n",
                         zip})
                  .exitCode,
              0);
    // Compared with the first root and not with ExpectedRoot, which would hash the changed bytes
    // and name another folder.
    EXPECT_EQ(std::string(PcZipRoot(zip.c_str())), first);
    EXPECT_EQ(Find(first, "one.txt"), first + "/one.txt");
    // A new time: indexed again, under the name the new contents give.
    ASSERT_EQ(RunProcess({"touch", "-d", "2001-01-01", zip}).exitCode, 0);
    const std::string second = PcZipRoot(zip.c_str());
    EXPECT_EQ(second, ExpectedRoot(sandbox, zip));
    EXPECT_NE(second, first);
    EXPECT_EQ(Find(second, "two.txt"), second + "/two.txt");
}

}  // namespace
