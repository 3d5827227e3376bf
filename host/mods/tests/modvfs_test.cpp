// The mod file layer over fixture packages: lookup order across a folder and an archive mod,
// disabling and safe mode, ranged reads and their one-file cache, and the folder-test cache.
#include "host/mods/modvfs.h"

#include "host/mods/modmanagerstate.h"
#include "host/mods/tests/modtestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The text repeats every 23 characters, so a read at a wrong offset nearly always shows: with seed
// 'A', byte 1000 is 'L' (1000 % 23 = 11). Seeds 'A' and 'a' share no character, which tells the
// two binary files apart.
std::string Pattern(size_t size, char seed)
{
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i)
        out[i] = char(seed + i % 23);
    return out;
}

std::string ReadAll(const char* path)
{
    size_t size = 0;
    uint8_t* data = ModVfsReadFile(path, &size);
    if (!data)
        return "<none>";
    std::string out(reinterpret_cast<char*>(data), size);
    // The buffer holds one zero byte past the reported size, which size itself does not count.
    EXPECT_EQ(data[size], 0);
    SDL_free(data);
    return out;
}

// ModManagerToggle takes a position in the manager's list, so tests look it up by id at each use.
int Index(const char* id)
{
    for (int i = 0; i < ModManagerCount(); ++i) {
        if (SDL_strcmp(ModManagerGet(i)->m_szId, id) == 0)
            return i;
    }
    return -1;
}

class ModVfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made without Add, which would write to the user folder and enable the id. Shared.txt has
        // a different text in each package, so the text read names the mod that answered.
        ASSERT_TRUE(modtest::MakePackage(m_Mods.builtIn() / "core", "kelvane.core",
                                         {{"raw/Shared.txt", "built-in"}, {"raw/Core.txt", "core only"}}));
        ASSERT_TRUE(m_Mods.Add("a", "a", {{"raw/Shared.txt", "folder a"}, {"raw/Big.bin", Pattern(2500, 'A')}}));
        ASSERT_TRUE(m_Mods.Add("b.kvmod", "b", {{"raw/Shared.txt", "archive b"}, {"raw/Other.bin", Pattern(3000, 'a')}}));
        // Comes last: the packages must be on disk and their ids enabled before the manager
        // starts.
        m_Mods.Start();
    }

    // Declared before m_Mods, so it is destroyed after it and the manager shuts down while the
    // settings sandbox still exists.
    hosttest::SettingsSandbox m_Sandbox;
    modtest::ModSandbox m_Mods;
};

TEST_F(ModVfs, TheModLoadedLastWinsAndDisablingItShowsTheOther)
{
    struct {
        const char* path;
        const char* text;
    } const files[] = {{"raw/Shared.txt", "archive b"}, {"raw/Core.txt", "core only"}, {"raw/Missing.txt", "<none>"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(ReadAll(f.path), f.text);
        const bool present = SDL_strcmp(f.text, "<none>") != 0;
        EXPECT_EQ(ModVfsExists(f.path), present);
        // A marker value: a failed ModVfsSize must leave it as it was.
        uint32_t size = 77;
        EXPECT_EQ(ModVfsSize(f.path, &size), present);
        EXPECT_EQ(size, present ? SDL_strlen(f.text) : 77u);
    }
    char buffer[16] = {};
    EXPECT_EQ(ModVfsReadRange("raw/Shared.txt", 0, buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "archive b");

    ModManagerToggle(Index("b"));   // the cached copy goes with the activation change
    // "folder a" is one byte shorter than "archive b"; without clearing, the old last byte would
    // make it read "folder ab".
    SDL_zero(buffer);
    EXPECT_EQ(ModVfsReadRange("raw/Shared.txt", 0, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "folder a");
    EXPECT_EQ(ReadAll("raw/Shared.txt"), "folder a");
    EXPECT_FALSE(ModVfsExists("raw/Other.bin"));
    ModManagerToggle(Index("a"));
    EXPECT_EQ(ReadAll("raw/Shared.txt"), "built-in");

    for (const char* path : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(ModVfsExists(path));
        EXPECT_EQ(ModVfsReadRange(path, 0, buffer, 1), -1);
        EXPECT_EQ(ModVfsReadFile(path, nullptr), nullptr);
        EXPECT_FALSE(ModVfsHasPrefix(path));
    }
}

TEST_F(ModVfs, SafeModeAnswersNothingThoughBuiltInModsAreActive)
{
    m_Mods.Start(true);
    // The built-in mod still counts as active, so the refusals below cannot come from an empty
    // active list.
    ASSERT_EQ(ModManagerActiveOrderCount(), 1);
    EXPECT_FALSE(ModVfsExists("raw/Core.txt"));
    uint32_t size = 0;
    EXPECT_FALSE(ModVfsSize("raw/Core.txt", &size));
    EXPECT_EQ(ModVfsReadFile("raw/Core.txt", nullptr), nullptr);
    char byte;
    EXPECT_EQ(ModVfsReadRange("raw/Core.txt", 0, &byte, 1), -1);
    EXPECT_FALSE(ModVfsHasPrefix("raw/"));
}

TEST_F(ModVfs, RangedReadsCopyWhatIsLeftAndKeepOneFile)
{
    const std::string big = Pattern(2500, 'A');
    std::string out(4096, '#');
    struct {
        // Counts are what remains of 2500 bytes: from 1000 that is 1500, from 2499 it is 1. At or
        // past the end the answer is 0, while -1 is kept for a missing file.
        uint64_t offset, length;
        int64_t count;
    } const reads[] = {{1000, 4096, 1500}, {0, 10, 10}, {2499, 5, 1}, {2500, 4096, 0}, {9000, 1, 0}, {0, 0, 0}};
    const uint32_t fills = ModVfsRangeFillCount();
    for (const auto& r : reads) {
        SCOPED_TRACE(r.offset);
        // '#' does not occur in the pattern, so finding it right after the counted bytes shows the
        // read stopped there.
        out.assign(4096, '#');
        ASSERT_EQ(ModVfsReadRange("raw/Big.bin", r.offset, out.data(), r.length), r.count);
        // An offset of 9000 is replaced by 0 because substr throws when its start lies past the
        // end; the count is 0 there anyway.
        EXPECT_EQ(out.substr(0, size_t(r.count)), big.substr(size_t(r.offset < 2500 ? r.offset : 0), size_t(r.count)));
        EXPECT_EQ(out[size_t(r.count)], '#');
    }
    EXPECT_EQ(ModVfsReadRange("raw/Big.bin", 100, nullptr, 50), 50);   // counted, nothing copied
    EXPECT_EQ(ModVfsRangeFillCount(), fills + 1);
    EXPECT_EQ(ModVfsReadRange("raw/Missing.bin", 0, out.data(), 1), -1);
    EXPECT_EQ(ModVfsReadRange("raw/big.bin", 0, out.data(), 1), -1);   // the archive's names keep their case

    // Alternating between two files reads each whole again at every switch.
    const uint32_t before = ModVfsRangeFillCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ModVfsReadRange("raw/Big.bin", 2048, out.data(), 2048), 452);
        EXPECT_EQ(ModVfsReadRange("raw/Other.bin", 2048, out.data(), 2048), 952);
        EXPECT_EQ(out.substr(0, 952), Pattern(3000, 'a').substr(2048));
    }
    // Three rounds of two switches. The first Big.bin read counts too, so the failed reads above
    // did not leave that file cached.
    EXPECT_EQ(ModVfsRangeFillCount(), before + 6);
    m_Mods.Start();   // a rescan drops the cached file too
    EXPECT_EQ(ModVfsReadRange("raw/Other.bin", 0, out.data(), 1), 1);
    EXPECT_EQ(ModVfsRangeFillCount(), before + 7);
}

TEST_F(ModVfs, FolderTestsAreCachedByExactTextUpToEight)
{
    const SModManagerState* s = ModManagerState();
    EXPECT_TRUE(ModVfsHasPrefix("raw/"));
    EXPECT_TRUE(ModVfsHasPrefix("RAW/"));   // the archive compares names ignoring case
    // Two spellings of one folder take two entries.
    EXPECT_EQ(s->m_iFolderTestCount, 2);
    EXPECT_TRUE(ModVfsHasPrefix("raw/"));
    EXPECT_EQ(s->m_iFolderTestCount, 2);

    // A folder made on disk after its test keeps the cached answer; past eight entries the
    // answer is worked out each time.
    EXPECT_FALSE(ModVfsHasPrefix("assets/textures/"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(ModVfsHasPrefix(("none" + std::to_string(i) + "/").c_str()));
    // Two spellings of raw, assets/textures/ and five made-up names fill the eight entries, so
    // assets/sounds/ is not stored and later sees its new folder.
    ASSERT_EQ(s->m_iFolderTestCount, 8);
    EXPECT_FALSE(ModVfsHasPrefix("assets/sounds/"));
    EXPECT_EQ(s->m_iFolderTestCount, 8);
    ASSERT_TRUE(kvntest::MakeDirs(m_Mods.user() / "a/assets/textures"));
    ASSERT_TRUE(kvntest::MakeDirs(m_Mods.user() / "a/assets/sounds"));
    EXPECT_FALSE(ModVfsHasPrefix("assets/textures/"));
    EXPECT_TRUE(ModVfsHasPrefix("assets/sounds/"));
    ModManagerToggle(Index("b"));   // activation changes empty the cache
    EXPECT_EQ(s->m_iFolderTestCount, 0);
    EXPECT_TRUE(ModVfsHasPrefix("assets/textures/"));
    EXPECT_FALSE(ModVfsHasPrefix(std::string(70, 'x').c_str()));
    EXPECT_EQ(s->m_iFolderTestCount, 1);   // too long to keep
}

}  // namespace
