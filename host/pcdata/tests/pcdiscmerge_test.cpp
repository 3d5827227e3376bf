// The console disc's hand-overs to the PC edition's scene archive: a scene's animation member
// through the hub's disc row, and its string table through the scene loader's hook.
#include "host/pcdata/pcanimations.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcloc.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include "engine/foundation/iofilesystem.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Checks that each hand-over gives the same bytes as calling the merge function directly on the
// same two members. The console side is SceneArchive, a map in memory that PcDataMember reads
// from; the PC side is a zip built under the sandbox's install folder. PcLocSceneTable is handed
// the console table's bytes instead of an archive. All cases share one set of settings, one
// archive and one growing log, so their order matters: the refusals come before the install path
// is set, and the log counts cover everything since the capture began.
class SceneArchive : public IOLegacyFilesystem_t {
public:
    std::map<std::string, std::string> m_Members;
    int32_t GetSize(const char* name) override
    {
        auto it = m_Members.find(name);
        return it == m_Members.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    bool Exists(const char* name) override { return m_Members.count(name) != 0; }
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t) override
    {
        auto it = m_Members.find(name);
        // A length beyond the stored size is refused, so the copy cannot run past the member; a
        // shorter one gets the member's first bytes.
        if (it == m_Members.end() || length > static_cast<int32_t>(it->second.size()))
            return -1;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
        return length;
    }
};

// The pointer borrows the string's storage, so the string must outlive it unchanged.
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

// A function that returns a value cannot use ASSERT_TRUE, so a failed read is recorded here and
// the test goes on with whatever was read.
std::string Read(const std::string& path)
{
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(path, &data)) << path;
    return data;
}

TEST(PcDataDisc, MergesAnimationsAndTextsWithThePcScene)
{
    hosttest::SettingsSandbox sandbox;
    const std::string fixtures = sandbox.dir() / "fixtures";
    const std::string scenes = sandbox.dir() / "install/Scenes/M01";
    ASSERT_TRUE(kvntest::MakeDirs(scenes));
    for (const char* step : {"pcanm.py", "pcloc.py"}) {
        // strcmp gives 0 for a match, so pcanm.py is run with "merge" and pcloc.py with "cases".
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath(step), std::strcmp(step, "pcanm.py") ? "cases" : "merge", fixtures});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const std::string pcAnm = Read(fixtures + "/pc.pc.anm");
    const std::string pcLoc = Read(fixtures + "/both.pc.loc");
    ASSERT_TRUE(kvntest::WriteFile(fixtures + "/a", pcAnm));
    ASSERT_TRUE(kvntest::WriteFile(fixtures + "/l", pcLoc));
    // The entries have forward slashes and upper-case extensions, while the requests below use
    // backslashes and lower case. The merges succeed only if the lookup treats the two spellings
    // as the same entry.
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import sys, zipfile\n"
         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "    z.write(sys.argv[2], 'SCENES/M01/M01_Main.ANM')\n"
         "    z.write(sys.argv[3], 'SCENES/M01/M01_Main.LOC')\n",
         scenes + "/M01_Main.zip", fixtures + "/a", fixtures + "/l"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const std::string consoleAnm = Read(fixtures + "/pc.console.anm");
    const std::string consoleLoc = Read(fixtures + "/both.console.loc");
    SceneArchive archive;
    archive.m_Members["SCENES\\M01\\M01_Main.anm"] = consoleAnm;
    size_t size = 0;
    hosttest::LogCapture log;
    Settings()->m_bPcAnimations = true;
    EXPECT_EQ(PcDataMember(&archive, "SCENES\\M01\\M01_Main.anm", &size), nullptr);   // no installation set
    EXPECT_EQ(PcLocSceneTable("cdrom0:\\SCENES\\M01\\M01_Main.loc", Bytes(consoleLoc), consoleLoc.size(), &size),
              nullptr);
    // Only the path field is filled and PcDataStart is not called: the console disc stays the
    // source and the installation is just looked up beside it.
    SDL_strlcpy(Settings()->m_szPcInstall, (sandbox.dir() / "install").c_str(), sizeof Settings()->m_szPcInstall);

    uint8_t* expected = nullptr;
    size_t expectedSize = 0;
    // The expected bytes come from the same merge function, so the comparison below tests the
    // finding, unpacking and pairing of the two members, not the merge rules themselves.
    ASSERT_TRUE(PcMergeAnimations(Bytes(consoleAnm), consoleAnm.size(), Bytes(pcAnm), pcAnm.size(), &expected,
                                  &expectedSize, nullptr));
    const uint8_t* merged = PcDataMember(&archive, "SCENES\\M01\\M01_Main.anm", &size);
    ASSERT_NE(merged, nullptr) << log.All();
    // Strings built with an explicit size compare the length and all bytes, zero bytes included.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(merged), size),
              std::string(reinterpret_cast<const char*>(expected), expectedSize));
    // Only the direct merge's output is freed here. The merged member belongs to the hub and goes
    // with PcDataReleaseArchive.
    std::free(expected);
    EXPECT_TRUE(log.Has("pc animations: SCENES\\M01\\M01_Main.anm: 3 PS2 animations (3 with the PC state channels), "
                        "2 added, 1 left out; 1 templates and 1 variation lists added; appended sounds 1 mapped, "
                        "1 dropped"))
        << log.All();
    // Releasing comes before the switch is turned off, so the next request has to be decided
    // afresh and cannot be answered from the member still held.
    PcDataReleaseArchive(&archive);
    Settings()->m_bPcAnimations = false;
    EXPECT_EQ(PcDataMember(&archive, "SCENES\\M01\\M01_Main.anm", &size), nullptr);

    Settings()->m_bPcText = true;
    // Uses the PC template because the hook is first called before the test sets
    // KELVANE_PC_TEXT_TEMPLATE.
    ASSERT_TRUE(PcLocMerge(Bytes(consoleLoc), consoleLoc.size(), Bytes(pcLoc), pcLoc.size(), 3, kPcLocTemplatePc,
                           &expected, &expectedSize, nullptr));
    // Unlike a member from PcDataMember, the returned table is the caller's to free.
    uint8_t* table = PcLocSceneTable("cdrom0:\\SCENES\\M01\\M01_Main.loc", Bytes(consoleLoc), consoleLoc.size(), &size);
    ASSERT_NE(table, nullptr) << log.All();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table), size),
              std::string(reinterpret_cast<const char*>(expected), expectedSize));
    std::free(table);
    std::free(expected);
    // The sizes are taken from the actual tables, and the pattern stops at the bracket, so what
    // follows it is not checked.
    EXPECT_EQ(log.Count("pc text: cdrom0:\\SCENES\\M01\\M01_Main.loc: 1 strings take the PC text, 3 PC-only "
                        "strings added, " +
                        std::to_string(consoleLoc.size()) + " to " + std::to_string(expectedSize) + " bytes ("),
              1)
        << log.All();
    EXPECT_TRUE(log.Has("pc text:   NewsPaper/Texts/NewsPaperTextStats_Murder")) << log.All();
    // The three spaces pick out the indented lines that name single strings. One such line agrees
    // with the "1 strings take the PC text" in the summary, and the check above says which string
    // it is.
    EXPECT_EQ(log.Count("pc text:   "), 1) << log.All();
    // A broken console table stays the console's, with the reason logged.
    EXPECT_EQ(PcLocSceneTable("cdrom0:\\SCENES\\M01\\M01_Main.loc", Bytes(pcAnm), 3, &size), nullptr);
    EXPECT_EQ(log.Count("pc text: cdrom0:\\SCENES\\M01\\M01_Main.loc kept the disc's text: "), 1) << log.All();
    // A scene without a PC archive, and an archive without a string table.
    EXPECT_EQ(PcLocSceneTable("cdrom0:\\SCENES\\M02\\M02_Main.loc", Bytes(consoleLoc), consoleLoc.size(), &size),
              nullptr);
    EXPECT_TRUE(log.Has("pc text: no PC scene for cdrom0:\\SCENES\\M02\\M02_Main.loc")) << log.All();
    // This zip lies directly in Scenes, without a folder of its own, and the request below leaves
    // the folder out as well: the zip is found from the requested path, not from the names of the
    // entries inside it.
    ASSERT_EQ(kvntest::RunPython({"-c",
                                  "import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('SCENES/M03/M03_Main.ANM', b'x')\n",
                                  sandbox.dir() / "install/Scenes/M03_Main.zip"})
                  .exitCode,
              0);
    EXPECT_EQ(PcLocSceneTable("cdrom0:\\SCENES\\M03_Main.loc", Bytes(consoleLoc), consoleLoc.size(), &size), nullptr);
    // The first count shows that one archive in the whole run was reported this way; the second
    // ties that line to the full path of the M03 zip.
    EXPECT_EQ(log.Count(" has no .LOC"), 1) << log.All();
    EXPECT_EQ(log.Count("pc text: " + (sandbox.dir() / "install/Scenes/M03_Main.zip") + " has no .LOC"), 1)
        << log.All();

    // The template's name is taken in any case.
    ASSERT_TRUE(PcLocMerge(Bytes(consoleLoc), consoleLoc.size(), Bytes(pcLoc), pcLoc.size(), 3, kPcLocTemplateLogic,
                           &expected, &expectedSize, nullptr));
    const std::string logic(reinterpret_cast<const char*>(expected), expectedSize);
    std::free(expected);
    for (const char* value : {"logic", "LOGIC", "Logic"}) {
        // The hook has already run in this process without the override, so the test counts on the
        // variable being read at each call.
        hosttest::SetEnv("KELVANE_PC_TEXT_TEMPLATE", value);
        table = PcLocSceneTable("cdrom0:\\SCENES\\M01\\M01_Main.loc", Bytes(consoleLoc), consoleLoc.size(), &size);
        ASSERT_NE(table, nullptr) << log.All();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(table), size), logic) << value;
        std::free(table);
    }
    // Takes the override away, so that later tests in the same process do not get the Logic
    // template.
    hosttest::SetEnv("KELVANE_PC_TEXT_TEMPLATE", nullptr);
}

}  // namespace
