// The character-model hook in front of a console scene's prim member: when it acts, its one
// cache entry (failures included), its release, and the console characters the merge finds.
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcmodels.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include "engine/foundation/iofilesystem.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>
#include <cstring>
#include <map>
#include <string>

namespace {

// Names are compared exactly, including case and slash direction. When the hook recognises a
// differently spelled path as the same member, that is the hook's own doing.
class PrimArchive : public IOLegacyFilesystem_t {
public:
    std::map<std::string, std::string> m_Members;
    int32_t GetSize(const char* name) override
    {
        auto it = m_Members.find(name);
        return it == m_Members.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    bool Exists(const char* name) override { return m_Members.count(name) != 0; }
    // A length below the member's size copies that many leading bytes. A longer one is refused and
    // the buffer is left untouched.
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t) override
    {
        auto it = m_Members.find(name);
        if (it == m_Members.end() || length > static_cast<int32_t>(it->second.size()))
            return -1;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
        return length;
    }
};

// A console prim container: two kind-1 chains (one of two records), a record of another kind.
std::string ConsolePrims()
{
    // Sets the record's byte 1, its kind in the word at 2 and the handle of the next record in the
    // chain at 8, where 0 ends the chain. The rest stays zero.
    auto record = [](uint16_t kind, uint8_t b, uint32_t next, size_t size) {
        std::string r(size, '\0');
        r[1] = char(b);
        std::memcpy(&r[2], &kind, 2);
        std::memcpy(&r[8], &next, 4);
        return r;
    };
    // The blocks get the handles 1 to 5. Handle 1 links to 2, so these form one chain, and 3 is a
    // chain alone. Handle 4 has kind 0 and handle 5 has 6 in byte 1, and neither counts as a
    // character.
    const std::string blocks[] = {record(1, 7, 2, 144), record(1, 7, 0, 144), record(1, 7, 0, 144),
                                  record(0, 7, 0, 80), record(1, 6, 0, 144)};
    std::string body;
    std::string table(16, '\0');   // handle 0
    // Handle 0 covers the 16-byte header at offset 0, so real blocks start at handle 1.
    const uint32_t header[4] = {0, 16, 1, 0};
    std::memcpy(&table[0], header, 16);
    for (const std::string& b : blocks) {
        // The offset is taken before the block is appended, so it is the block's own start: 16 for
        // the first block and 16 + 144 = 160 for the second.
        const uint32_t entry[4] = {uint32_t(16 + body.size()), uint32_t(b.size()), 1, 0};
        table.append(reinterpret_cast<const char*>(entry), 16);
        body += b;
    }
    // The blocks take 4 x 144 + 80 = 656 bytes, so the handle table starts at 672. Its six entries
    // include handle 0.
    const uint32_t head[4] = {uint32_t(16 + body.size()), 6, uint32_t(16 + body.size()), 0};
    return std::string(reinterpret_cast<const char*>(head), 16) + body + table;
}

TEST(PcModels, FindsConsoleCharacters)
{
    const std::string console = ConsolePrims();
    const uint8_t materials[16] = {16, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0};   // no instances
    SPcModelsReport report;
    uint8_t* out = nullptr;
    size_t size = 0;
    EXPECT_FALSE(PcMergeCharacterModels(reinterpret_cast<const uint8_t*>(console.data()), console.size(),
                                        reinterpret_cast<const uint8_t*>(console.data()), console.size(), materials,
                                        sizeof materials, &out, &size, &report, nullptr, nullptr));
    // Handles 1 and 3 start chains. Handle 2 is reached through handle 1 and is not counted again.
    EXPECT_EQ(report.characters, 2u);
    EXPECT_EQ(report.handlesBefore, 6u);
    EXPECT_STREQ(report.message, "no character was merged");
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(PcMergeCharacterModels(reinterpret_cast<const uint8_t*>(console.data()), 20, nullptr, 0, nullptr, 0,
                                        &out, &size, &report, nullptr, nullptr));
    EXPECT_STREQ(report.message, "prim member too small");
    // The message of the material parser is passed on behind a prefix that names the member at
    // fault.
    EXPECT_FALSE(PcMergeCharacterModels(reinterpret_cast<const uint8_t*>(console.data()), console.size(),
                                        reinterpret_cast<const uint8_t*>(console.data()), console.size(), materials, 4,
                                        &out, &size, &report, nullptr, nullptr));
    EXPECT_STREQ(report.message, "materials: material member too small");
}

TEST(PcModels, HookCachesOneMember)
{
    hosttest::SettingsSandbox sandbox;
    const std::string scenes = sandbox.dir() / "install/Scenes/M01";
    ASSERT_TRUE(kvntest::MakeDirs(scenes));
    // The archive's entry says ".PRM" and uses forward slashes while the hook is asked for
    // backslashes and ".prm", so the entry must be found regardless of both. The contents are four
    // bytes, which makes the merge fail for a known reason.
    kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("pczip.py"), "make", scenes + "/M01_Main.zip", "SCENES/M01/M01_Main.PRM=tiny",
         "SCENES/M01/M01_Main.mat=x"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // This archive has no material member, which the hook needs beside the prim member.
    r = kvntest::RunPython({kvntest::FixturePath("pczip.py"), "make", scenes + "/M01_Half.zip",
                            "SCENES/M01/M01_Half.prm=tiny"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    PrimArchive archive;
    const char* main = "SCENES\\M01\\M01_Main.prm";
    archive.m_Members[main] = ConsolePrims();
    archive.m_Members["SCENES\\M01\\M01_Half.prm"] = ConsolePrims();
    hosttest::LogCapture log;
    size_t size = 0;
    Settings()->m_bPcModels = true;
    // No installation, another extension and a null archive are not errors: the hook answers null
    // and writes nothing to the log.
    EXPECT_EQ(PcModelsMember(&archive, main, &size), nullptr);   // no installation set
    SDL_strlcpy(Settings()->m_szPcInstall, (sandbox.dir() / "install").c_str(), sizeof Settings()->m_szPcInstall);
    EXPECT_EQ(PcModelsMember(&archive, "SCENES\\M01\\M01_Main.anm", &size), nullptr);
    EXPECT_EQ(PcModelsMember(nullptr, main, &size), nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.All();

    const std::string failed = std::string("pc models: ") + main + " stays the PS2's: prim member too small";
    EXPECT_EQ(PcModelsMember(&archive, main, &size), nullptr);
    EXPECT_EQ(PcModelsMember(&archive, "scenes/m01/M01_MAIN.PRM", &size), nullptr);   // the same key: cached
    // The second request spells the path differently but has the same key, so the remembered
    // failure answers it and no second line is logged.
    EXPECT_EQ(log.Count(failed), 1) << log.All();
    // Releasing forgets the failure too, so the next request tries again and logs a second time.
    PcModelsReleaseMember(&archive, main);
    EXPECT_EQ(PcModelsMember(&archive, main, &size), nullptr);
    EXPECT_EQ(log.Count(failed), 2) << log.All();
    PrimArchive other;
    other.m_Members[main] = ConsolePrims();
    // The path is the same, but the archive is part of the key, hence a third attempt.
    EXPECT_EQ(PcModelsMember(&other, main, &size), nullptr);   // another archive replaces the entry
    EXPECT_EQ(log.Count(failed), 3) << log.All();

    EXPECT_EQ(PcModelsMember(&archive, "SCENES\\M01\\M01_Half.prm", &size), nullptr);
    EXPECT_TRUE(log.Has("pc models: cannot read " + scenes + "/M01_Half.zip")) << log.All();
    EXPECT_EQ(PcModelsMember(&archive, "SCENES\\M01\\Gone.prm", &size), nullptr);
    // Either message is accepted, so the test does not fix whether the archive or the PC scene is
    // looked up first.
    EXPECT_TRUE(log.Has("pc models: cannot read SCENES\\M01\\Gone.prm") ||
                log.Has("pc models: no PC scene for SCENES\\M01\\Gone.prm"))
        << log.All();
    // With the setting off the hook does not try at all, so the count of failures stays at three.
    Settings()->m_bPcModels = false;
    EXPECT_EQ(PcModelsMember(&archive, main, &size), nullptr);
    EXPECT_EQ(log.Count(failed), 3) << log.All();
    PcModelsReleaseMember(&archive, main);
}

}  // namespace
