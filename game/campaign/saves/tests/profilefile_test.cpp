// Profile files against the fixture writer's profiles (tests/fixtures/campaign/profilefixtures.py,
// Python's json, zlib and base64): what each file reads as, the listing, file stems and name
// collisions, recovery from the backup, damaged files moved aside, newer schemas never written,
// the legacy slot migration, unknown members, and random records round-tripping byte for byte.
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilefile.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"
#include "host/userdir.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps the bytes as they are, so texts can be compared exactly. A missing file gives
// "" and not a failure, which the checks on a ".bak" that was not written rely on.
std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the code
// under test sees the whole text. Existing content is replaced.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string& path)
{
    // Passing null asks only whether the path exists; a folder counts as well as a file.
    return SDL_GetPathInfo(path.c_str(), nullptr);
}

// Walks a '/'-separated path down the tree: a part is an index below an array and a member name
// elsewhere. "saves/0/profile_crc" takes member "saves", its item 0, then that item's
// "profile_crc". A missing step makes the node null, which ends the loop and is returned.
const SModJson* At(const SModJson* node, const std::string& path)
{
    size_t from = 0;
    while (node && from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (node->m_uKind == MODJSON_ARRAY) {
            // Parts below an array must be decimal digits, because std::stoul throws on a part
            // that does not start with a number. An index past the end gives null.
            const uint32_t i = uint32_t(std::stoul(part));
            node = i < node->m_uCount ? node->m_ppItems[i] : nullptr;
        } else {
            node = ModJsonGet(node, part.c_str());
        }
        if (slash == std::string::npos)
            break;
        // For "saves/0" the slash is at 5, so the next part starts at 6 and, with no further
        // slash, runs to the end of the path.
        from = slash + 1;
    }
    return node;
}

// Turns a node into text without layout, so that whole subtrees can be compared as strings. The
// serializer's buffer belongs to the caller and is released with SDL_free; a null result becomes
// "".
std::string Compact(const SModJson* node)
{
    char* text = ModJsonSerialize(node, false);
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

// Owns one parsed document and frees it at the end of the scope, also when an ASSERT leaves the
// test early. Copying is deleted because two owners would free the same tree twice. Nodes found
// inside the tree are borrowed and must not outlive it.
struct SDoc {
    explicit SDoc(SModJson* p) : m_p(p) {}
    ~SDoc() { ModJsonFree(m_p); }
    SDoc(const SDoc&) = delete;
    SDoc& operator=(const SDoc&) = delete;
    SModJson* m_p;
};

// Builds a profile text in memory: an empty document, the header's fields set in it, then
// serialized. Nothing touches the disk, so a test can see what a header holds after a read without
// going through the file rules.
std::string Written(const sProfileHeader& header, bool pretty = true)
{
    SDoc doc(NewEmptyProfileDoc());
    EXPECT_TRUE(WriteProfileHeaderFields(doc.m_p, header));
    char* text = ModJsonSerialize(doc.m_p, pretty);
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

// Gives each test a settings sandbox of its own and the profile folder that belongs to it. The
// tests create the fixture files there on demand, and m_Header carries a header from a read to a
// later write.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sandbox has to exist before SaveRootDir is asked, since the folder follows from the
        // settings (the path length test moves it through m_szSaveDirectory).
        m_pSandbox = std::make_unique<hosttest::SettingsSandbox>();
        char folder[kProfilePathSize];
        SaveRootDir(folder);
        m_Folder = folder;
        // Slot state is held outside the fixture, so it is cleared to keep one test from seeing
        // another's.
        ClearProfileSlots();
    }
    void TearDown() override { m_pSandbox.reset(); }
    // The fixture writer's profiles in the profile folder; its manifest.
    SModJson* WriteFixtures()
    {
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("campaign/profilefixtures.py"), "write", m_Folder});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string manifest = ReadText(m_Folder + "manifest.json");
        return ModJsonParse(manifest.data(), manifest.size());
    }
    // Plain joining works because the folder text already ends with its '/'.
    std::string Path(const std::string& file) const { return m_Folder + file; }

    std::unique_ptr<hosttest::SettingsSandbox> m_pSandbox;
    std::string m_Folder;
    // Starts zeroed and is overwritten by reads. SaveProfileWriteHeader picks the target file from
    // profile_name, so tests set that member to a file's stem before writing.
    sProfileHeader m_Header{};
};

}  // namespace

TEST_F(ProfileFiles, EveryFixtureReadsAsItsWriterExpects)
{
    SDoc manifest(WriteFixtures());
    ASSERT_NE(manifest.m_p, nullptr);
    const SModJson* reads = ModJsonGet(manifest.m_p, "reads");
    ASSERT_NE(reads, nullptr);
    // A lower bound on the cases, so that an empty or shortened manifest cannot let the loop pass
    // without testing anything.
    ASSERT_GE(reads->m_uCount, 30u);
    for (uint32_t i = 0; i < reads->m_uCount; ++i) {
        const SModJson* c = reads->m_ppItems[i];
        const std::string file = ModJsonString(c, "file", "");
        SCOPED_TRACE(file);
        // Starts as true so that the check below only passes if the load itself clears it; a
        // damaged file still counts as present.
        bool bothMissing = true;
        SDoc doc(LoadProfileHeaderWithBackup(Path(file).c_str(), m_Header, &bothMissing));
        EXPECT_FALSE(bothMissing);
        // A file marked damaged must give no document at all, and then there is no header to
        // compare.
        if (ModJsonBool(c, "damaged", false)) {
            EXPECT_EQ(doc.m_p, nullptr);
            continue;
        }
        ASSERT_NE(doc.m_p, nullptr);
        // What was read, written back: the value rules and clamps are visible in it.
        const std::string text = Written(m_Header);
        SDoc back(ModJsonParse(text.data(), text.size()));
        const SModJson* expect = ModJsonGet(c, "expect");
        // Each expectation is a pair of path and value. A case without "expect" gives null and
        // skips the loop, so it only proves that the file loads.
        for (uint32_t k = 0; expect && k < expect->m_uCount; ++k) {
            const std::string path = ModJsonString(expect->m_ppItems[k]->m_ppItems[0], nullptr, "");
            const char* key = expect->m_ppItems[k]->m_ppItems[0]->m_pszText;
            // Comparing serialized text also compares the kind of value: the number 1 and the
            // string "1" differ.
            EXPECT_EQ(Compact(At(back.m_p, key)), Compact(expect->m_ppItems[k]->m_ppItems[1])) << key;
        }
    }
}

TEST_F(ProfileFiles, TheListIsSortedCappedAtThirtyTwoAndNamesDamagedFilesByFileName)
{
    SDoc manifest(WriteFixtures());
    ASSERT_NE(manifest.m_p, nullptr);
    // Forty places are more than the thirty-two the list may return, so the cap seen further down
    // comes from the listing and not from this array.
    static SKvnProfileSummary s_Summaries[40];
    const int n = SaveProfileList(s_Summaries, 40);
    const SModJson* expected = ModJsonGet(manifest.m_p, "list");
    ASSERT_EQ(uint32_t(n), expected->m_uCount);
    for (int i = 0; i < n; ++i) {
        EXPECT_STREQ(s_Summaries[i].m_szName, expected->m_ppItems[i]->m_pszText) << i;
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the file path begins with the profile folder.
        EXPECT_EQ(std::string(s_Summaries[i].m_szFile).rfind(m_Folder, 0), 0u);
    }
    // Looks a summary up by its exact name, case included, and gives null if it is not among the n
    // entries filled by the first call. It reads the shared array, so it must be used before the
    // array is filled again below.
    const auto find = [&](const char* name) -> const SKvnProfileSummary* {
        for (int i = 0; i < n; ++i)
            if (SDL_strcmp(s_Summaries[i].m_szName, name) == 0)
                return &s_Summaries[i];
        return nullptr;
    };
    ASSERT_NE(find("noname"), nullptr);
    EXPECT_TRUE(find("noname")->m_bDamaged);
    ASSERT_NE(find("Quick"), nullptr);
    EXPECT_TRUE(find("Quick")->m_bQuickSave);
    EXPECT_EQ(find("Legacy")->m_iUsedSlots, 1);
    EXPECT_EQ(find("Dseven")->m_iDifficulty, 3);
    EXPECT_TRUE(find("FromBackup")->m_bDamaged);
    EXPECT_TRUE(find("FromBackup")->m_bFromBackup) << "read from its backup";
    EXPECT_EQ(SaveProfileList(s_Summaries, 3), 3) << "the maximum bounds what is filled";
    EXPECT_EQ(SaveProfileList(nullptr, 40), 0);

    // Forty profile files in a folder list as thirty-two, sorted. Which thirty-two is the
    // directory's order (tmpfs and ext4 differ), so only that each is one of the forty.
    const std::string forty = m_Folder + "forty";
    // Moves the user root, so the next listing reads another folder. m_Folder keeps the earlier
    // one and no longer matches from here on.
    UserSetRoot(forty.c_str());
    ASSERT_EQ(SaveProfileList(s_Summaries, 40), 32);
    for (int i = 0; i < 32; ++i) {
        const std::string name = s_Summaries[i].m_szName;
        // The accepted names run from P00 to P39. The cast to uint8_t matters because std::isdigit
        // is undefined for negative char values.
        EXPECT_TRUE(name.size() == 3 && name[0] == 'P' && std::isdigit(uint8_t(name[1])) &&
                    std::isdigit(uint8_t(name[2])) && std::stoi(name.substr(1)) < 40)
            << name;
        // Strictly less, ignoring case: this proves the order and also that no name is listed
        // twice.
        if (i > 0)
            EXPECT_LT(SDL_strcasecmp(s_Summaries[i - 1].m_szName, s_Summaries[i].m_szName), 0) << name;
    }
}

TEST_F(ProfileFiles, StemsAndCollisionsFollowTheWritersRules)
{
    SDoc manifest(WriteFixtures());
    ASSERT_NE(manifest.m_p, nullptr);
    const SModJson* stems = ModJsonGet(manifest.m_p, "stems");
    // Each row is a pair of profile name and expected stem; the full path is the folder, that stem
    // and the suffix.
    for (uint32_t i = 0; i < stems->m_uCount; ++i) {
        const char* name = stems->m_ppItems[i]->m_ppItems[0]->m_pszText;
        char path[kProfilePathSize];
        SaveProfilePath(name, path);
        EXPECT_EQ(std::string(path), m_Folder + stems->m_ppItems[i]->m_ppItems[1]->m_pszText + kProfileSuffix) << name;
    }
    const SModJson* collide = ModJsonGet(manifest.m_p, "collide");
    // Each row holds two names and whether they must be taken as the same profile.
    for (uint32_t i = 0; i < collide->m_uCount; ++i) {
        const SModJson* row = collide->m_ppItems[i];
        EXPECT_EQ(ProfileNamesCollide(row->m_ppItems[0]->m_pszText, row->m_ppItems[1]->m_pszText), row->m_ppItems[2]->m_bValue)
            << row->m_ppItems[0]->m_pszText << " / " << row->m_ppItems[1]->m_pszText;
    }
    // A null name and a name of blanks count as the same name.
    EXPECT_TRUE(ProfileNamesCollide(nullptr, "   "));
    // A 70-byte name of two-byte characters is cut at 63 bytes, inside a character.
    std::string accents;
    // 35 characters of two bytes make 70 bytes. The 64-byte stem buffer holds 63 and the
    // terminator: 31 whole characters (62 bytes) and the first byte of the 32nd. The cut goes by
    // bytes, not by characters.
    for (int i = 0; i < 35; ++i)
        accents += "\xc3\xa9";
    char stem[64];
    SaveProfileStem(accents.c_str(), stem, sizeof stem);
    EXPECT_EQ(std::string(stem), accents.substr(0, 63));
}

TEST_F(ProfileFiles, BlocksOfTheFixtureInflateExactlyOrNotAtAll)
{
    SDoc manifest(WriteFixtures());
    ASSERT_NE(manifest.m_p, nullptr);
    const SModJson* blocks = ModJsonGet(manifest.m_p, "blocks");
    ASSERT_EQ(blocks->m_uCount, 1u);
    SDoc doc(LoadProfileDocFromFile(Path(ModJsonString(blocks->m_ppItems[0], "file", "")).c_str(), nullptr));
    const SModJson* quick = ModJsonGet(doc.m_p, "quicksave");
    ASSERT_TRUE(ProfileSlotUsable(quick));
    EXPECT_EQ(ProfileBlockSize(ModJsonGet(quick, "data_size")), 1024u) << "\"0x400\"";
    // Writes each byte as two lower-case digits, high half first, so 0x3f becomes "3f", the form
    // the manifest's data is compared in.
    const auto hex = [](const unsigned char* p, size_t n) {
        static const char* d = "0123456789abcdef";
        std::string s;
        for (size_t i = 0; i < n; ++i) {
            s += d[p[i] >> 4];
            s += d[p[i] & 15];
        }
        return s;
    };
    unsigned char* bytes = nullptr;
    ASSERT_TRUE(DecodeProfileBlock(ModJsonString(quick, "data_zlib_b64", ""), 1024, &bytes));
    EXPECT_EQ(hex(bytes, 1024), ModJsonString(blocks->m_ppItems[0], "data", ""));
    SDL_free(bytes);
    // The stated size must match exactly: one byte too few or too many fails although the stream
    // itself is good. The pointer still holds the freed address when these calls start, so the
    // null check after them shows that a failed decode resets it.
    EXPECT_FALSE(DecodeProfileBlock(ModJsonString(quick, "data_zlib_b64", ""), 1023, &bytes));
    EXPECT_FALSE(DecodeProfileBlock(ModJsonString(quick, "data_zlib_b64", ""), 1025, &bytes));
    EXPECT_EQ(bytes, nullptr);
    // Our encoding is Python's: base64 of a zlib stream at the default level.
    const std::string content = "kelvane save block kelvane save block";
    // Python undoes the encoding, which checks the format against an independent implementation.
    // The content is compared and not the compressed bytes. The returned text belongs to the
    // caller.
    char* text = CompressToBase64(content.data(), content.size());
    ASSERT_NE(text, nullptr);
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c", "import base64,sys,zlib; sys.stdout.write(zlib.decompress(base64.b64decode(sys.argv[1])).decode())", text});
    EXPECT_EQ(r.out, content) << r.err;
    // White space and padding are skipped; any other stray character fails.
    std::string spaced = std::string(" \t") + text + "\r\n==";
    ASSERT_TRUE(DecodeProfileBlock(spaced.c_str(), uint32_t(content.size()), &bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), content.size()), content);
    SDL_free(bytes);
    std::string stray = std::string(text) + "!";
    EXPECT_FALSE(DecodeProfileBlock(stray.c_str(), uint32_t(content.size()), &bytes));
    SDL_free(text);
    // Rows that must fail: an empty text, a single base64 digit (six bits, not a whole byte), a
    // requested size of 0, and well-formed base64 that is no zlib stream.
    const struct {
        const char* text;
        uint32_t size;
    } bad[] = {{"", 4}, {"A", 4}, {"AAAA", 0}, {"AAAA", 4}, {"////", 4}};
    for (const auto& row : bad)
        EXPECT_FALSE(DecodeProfileBlock(row.text, row.size, &bytes)) << row.text;
    // JSON text and the size it must give, where 0 means no usable size. Strings follow C
    // prefixes, so "0x400" is 1024 and "010" is octal 8. 8388608 is the largest size accepted and
    // one more gives 0. Fractions are cut, so 1.5 gives 1; negative numbers, booleans, null and
    // huge numbers give 0.
    const struct {
        const char* json;
        uint32_t size;
    } sizes[] = {{"1024", 1024}, {"\"0x400\"", 1024}, {"\"010\"", 8}, {"8388608", 8388608}, {"8388609", 0},
                 {"0", 0}, {"-1", 0}, {"1.5", 1}, {"true", 0}, {"null", 0}, {"\"-1\"", 0}, {"1e300", 0}};
    for (const auto& row : sizes) {
        SDoc v(ModJsonParse(row.json, SDL_strlen(row.json)));
        EXPECT_EQ(ProfileBlockSize(v.m_p), row.size) << row.json;
    }
}

TEST_F(ProfileFiles, DamagedFilesAreRecoveredFromTheBackupOrMovedAside)
{
    SDoc manifest(WriteFixtures());
    hosttest::LogCapture log;
    // A damaged file with a good backup: kept aside, rewritten from the backup's content, the
    // backup left alone.
    const std::string damaged = Path(std::string("withbackup") + kProfileSuffix);
    // Both texts are taken before the load, because loading for a write already moves or copies
    // the damaged file.
    const std::string backupBefore = ReadText(damaged + ".bak");
    const std::string damagedBefore = ReadText(damaged);
    bool fromBackup = false;
    SDoc doc(LoadOrCreateProfileDoc(damaged.c_str(), &fromBackup));
    ASSERT_NE(doc.m_p, nullptr);
    EXPECT_TRUE(fromBackup);
    EXPECT_TRUE(log.Has("save: " + damaged + " is damaged; kept as " + damaged + ".damaged and recovered from " +
                        damaged + ".bak"))
        << log.All();
    EXPECT_EQ(ReadText(damaged + ".damaged"), damagedBefore);
    // The last argument is false after a recovery. The check that follows shows that the good
    // backup then stays byte for byte as it was.
    EXPECT_TRUE(WriteJsonAtomic(damaged.c_str(), doc.m_p, !fromBackup));
    EXPECT_EQ(ReadText(damaged + ".bak"), backupBefore);
    ASSERT_TRUE(ReadProfileHeaderFields(doc.m_p, m_Header));
    // Reads from disk again, so the name checked below comes from the rewritten file and not from
    // the document still in memory.
    SDoc again(LoadProfileHeaderWithBackup(damaged.c_str(), m_Header, nullptr));
    EXPECT_STREQ(m_Header.profile_name, "FromBackup");

    // No usable backup, ".damaged" and ".damaged.1" taken: copied to ".damaged.2", the file left
    // for the write to replace.
    const std::string cut = Path(std::string("cut") + kProfileSuffix);
    // Occupies the first two names, so the copy has to go on to the next free number and must not
    // overwrite an older damaged file.
    WriteText(cut + ".damaged", "x");
    WriteText(cut + ".damaged.1", "y");
    const std::string cutText = ReadText(cut);
    SDoc fresh(LoadOrCreateProfileDoc(cut.c_str(), &fromBackup));
    ASSERT_NE(fresh.m_p, nullptr);
    EXPECT_FALSE(fromBackup);
    EXPECT_EQ(ReadText(cut + ".damaged.2"), cutText);
    EXPECT_EQ(ReadText(cut), cutText);
    EXPECT_TRUE(log.Has("save: " + cut + " is damaged; kept as " + cut + ".damaged.2 and starting a new profile"));
    // A new document holds three empty slots and an empty quicksave; the header members are added
    // only when a header is written into it.
    EXPECT_EQ(Compact(fresh.m_p), "{\"saves\":[null,null,null],\"quicksave\":null}");

    // A missing file starts a new document.
    SDoc none(LoadOrCreateProfileDoc(Path("nobody.kvnprofile.json").c_str(), &fromBackup));
    EXPECT_EQ(Compact(none.m_p), "{\"saves\":[null,null,null],\"quicksave\":null}");
}

TEST_F(ProfileFiles, ANewerSchemaLoadsButIsNeverWritten)
{
    SDoc manifest(WriteFixtures());
    hosttest::LogCapture log;
    const std::string newer = Path(std::string("schema2") + kProfileSuffix);
    const std::string before = ReadText(newer);
    SDoc doc(LoadProfileHeaderWithBackup(newer.c_str(), m_Header, nullptr));
    ASSERT_NE(doc.m_p, nullptr);
    EXPECT_TRUE(log.Has("save: profile \"Newer\" schema_version 2 is newer than supported version 1; loading known "
                        "fields read-only"))
        << log.All();
    // Loading to read gives a document, but loading to write gives null, which is how a refusal
    // reaches the caller.
    EXPECT_EQ(LoadOrCreateProfileDoc(newer.c_str(), nullptr), nullptr);
    EXPECT_TRUE(log.Has("save: refusing to overwrite " + newer +
                        " (schema_version 2 is newer than supported version 1)"));
    // The file's own profile name is "Newer" while its stem is "schema2". The write goes by name,
    // so the name is changed to aim it at this very file.
    SDL_strlcpy(m_Header.profile_name, "schema2", sizeof m_Header.profile_name);
    EXPECT_FALSE(SaveProfileWriteHeader(m_Header));
    EXPECT_EQ(ReadText(newer), before);
    // The same through a damaged file whose backup is newer.
    const std::string broken = Path("broken.kvnprofile.json");
    // An unclosed brace cannot be parsed, so the load turns to the backup, whose newer schema then
    // forbids the write. The broken file also stays in place.
    WriteText(broken, "{");
    WriteText(broken + ".bak", before);
    EXPECT_EQ(LoadOrCreateProfileDoc(broken.c_str(), nullptr), nullptr);
    EXPECT_TRUE(log.Has("save: refusing to overwrite " + broken + " from " + broken +
                        ".bak (schema_version 2 is newer than supported version 1)"));
    EXPECT_EQ(ReadText(broken), "{");

    // A newer file whose header this version cannot read (no "profile_name"), as the profile and
    // as the backup of a damaged one: refused, never moved aside or replaced.
    const std::string nameless = Path(std::string("t") + kProfileSuffix);
    const std::string future = "{\"schema_version\": 2, \"player\": {\"name\": \"t\"}}";
    SDL_strlcpy(m_Header.profile_name, "t", sizeof m_Header.profile_name);
    // The first pass puts the newer file in the profile's place, the second makes it the backup of
    // an unreadable one. This order matters: the first pass expects no ".bak", and the second
    // creates it.
    for (const bool asBackup : {false, true}) {
        WriteText(nameless, asBackup ? "{" : future);
        if (asBackup)
            WriteText(nameless + ".bak", future);
        EXPECT_FALSE(SaveProfileWriteHeader(m_Header)) << asBackup;
        EXPECT_EQ(ReadText(nameless), asBackup ? "{" : future) << asBackup;
        EXPECT_EQ(ReadText(nameless + ".bak"), asBackup ? future : "") << asBackup;
        EXPECT_FALSE(Exists(nameless + ".damaged")) << asBackup;
    }

    // One write attempt on a newer file (one with legacy slots too) logs the refusal alone.
    const std::string legacyNewer = Path(std::string("oldnew") + kProfileSuffix);
    // The slot has a CRC and a file time but no campaign key, as legacy slots do, so a migration
    // attempt before the schema check could show up as an extra log line.
    WriteText(legacyNewer, "{\"schema_version\": 2, \"profile_name\": \"oldnew\", \"saves\": [{\"profile_crc\": 5, "
                           "\"file_time\": 1}, null, null], \"quicksave\": null}");
    for (const char* name : {"schema2", "oldnew"}) {
        // Cleared for each name, so the count below covers one write attempt alone.
        log.Clear();
        SDL_strlcpy(m_Header.profile_name, name, sizeof m_Header.profile_name);
        EXPECT_FALSE(SaveProfileWriteHeader(m_Header)) << name;
        ASSERT_EQ(log.lines().size(), 1u) << log.All();
        EXPECT_EQ(log.lines()[0].rfind("save: refusing to overwrite ", 0), 0u) << log.All();
    }
}

TEST_F(ProfileFiles, APathThatDoesNotFitIsRefusedNeverCut)
{
    // A folder of 1,000 bytes with its '/': "alphabe" makes 1,023 bytes and fits with its
    // terminator, "alphabet" does not; cut, it would share "alphabe"'s file or lose the suffix.
    std::string folder = m_Folder;
    // Nests folders because file systems usually limit one name to 255 bytes. Room counts up to
    // 999 bytes, and the root adds the last '/'. A room of 201 is used up in one name: taking 200
    // and a '/' would leave nothing for the next. At 202 the 200 and the '/' leave one byte, which
    // still makes a name.
    for (;;) {
        const size_t room = 999 - folder.size();
        folder += std::string(room <= 201 ? room : 200, 'd');
        ASSERT_TRUE(SDL_CreateDirectory(folder.c_str())) << SDL_GetError();
        if (room <= 201)
            break;
        folder += '/';
    }
    ASSERT_LT(folder.size(), sizeof Settings()->m_szSaveDirectory);
    SDL_strlcpy(Settings()->m_szSaveDirectory, folder.c_str(), sizeof Settings()->m_szSaveDirectory);
    char root[kProfilePathSize];
    ASSERT_TRUE(SaveRootDir(root));
    ASSERT_EQ(SDL_strlen(root), 1000u) << root;
    hosttest::LogCapture log;
    char path[kProfilePathSize];
    // 1000 bytes of folder, 7 of name and 16 of suffix make 1023, and the terminator fills the
    // 1024th. One letter more needs 1025.
    EXPECT_TRUE(SaveProfilePath("alphabe", path));
    EXPECT_EQ(SDL_strlen(path), 1023u);
    EXPECT_FALSE(SaveProfilePath("alphabet", path));
    // A refused path is emptied, so a caller that overlooks the result holds no shortened name.
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(log.Has("save: the profile file of \"alphabet\" does not fit a path of 1024 bytes")) << log.All();
    // The file a cut path would name is never read as "alphabet"'s profile; nothing is written.
    const std::string cut = std::string(root) + "alphabet.kvnprofile.jso";
    WriteText(cut, "{\"profile_name\": \"alphabet\", \"difficulty\": 2}");
    EXPECT_FALSE(SaveProfileLoadByName("alphabet", m_Header));
    SDL_strlcpy(m_Header.profile_name, "alphabet", sizeof m_Header.profile_name);
    EXPECT_FALSE(SaveProfileWriteHeader(m_Header));
    EXPECT_EQ(ReadText(cut), "{\"profile_name\": \"alphabet\", \"difficulty\": 2}");
    static SKvnProfileSummary s_Summaries[4];
    EXPECT_EQ(SaveProfileList(s_Summaries, 4), 0);
}

TEST_F(ProfileFiles, LegacySlotsAreMigratedOnceAndUnknownMembersSurvive)
{
    SDoc manifest(WriteFixtures());
    const std::string legacy = Path(std::string("legacy") + kProfileSuffix);
    // Migration happens while loading and only in the document, so the legacy members can be
    // checked before anything has been written.
    SDoc doc(LoadProfileDocFromFile(legacy.c_str(), nullptr));
    ASSERT_NE(doc.m_p, nullptr);
    // The slot with the larger file time (9) is the candidate: its CRC 88.
    EXPECT_EQ(Compact(ModJsonGet(doc.m_p, "legacy_profile_crc")), "88");
    EXPECT_EQ(Compact(ModJsonGet(doc.m_p, "legacy_campaign_key")), "\"1/0/2/-1/75000/0\"");
    // Written back through the header write, then read again: not migrated a second time.
    SDoc read(LoadProfileHeaderWithBackup(legacy.c_str(), m_Header, nullptr));
    ASSERT_NE(read.m_p, nullptr);
    // Changes the header before the write; the stored campaign key must not follow the new values.
    m_Header.difficulties[1].money = 5;
    SDL_strlcpy(m_Header.profile_name, "legacy", sizeof m_Header.profile_name);
    ASSERT_TRUE(SaveProfileWriteHeader(m_Header));
    SDoc again(LoadProfileDocFromFile(legacy.c_str(), nullptr));
    EXPECT_EQ(Compact(ModJsonGet(again.m_p, "legacy_campaign_key")), "\"1/0/2/-1/75000/0\"") << "kept, not made anew";
    // Already migrated: unchanged.
    SDoc migrated(LoadProfileDocFromFile(Path(std::string("migrated") + kProfileSuffix).c_str(), nullptr));
    EXPECT_EQ(Compact(ModJsonGet(migrated.m_p, "legacy_campaign_key")), "\"0/0/0/0/0/0\"");
    EXPECT_EQ(Compact(ModJsonGet(migrated.m_p, "legacy_profile_crc")), "3");
    // Identity: the run values decide, the legacy pair stands in for a slot without a key.
    SSaveRunValues& run = SaveRunValues();
    const SSaveRunValues saved = run;
    // The run's key equals the migrated file's legacy key, while its CRC 1 differs from the legacy
    // CRC 3. The slot's CRC 9 therefore fits neither. Once it is 3, the slot is tied to the legacy
    // key and matches the run. Given a key of its own, it fails again although its CRC is still 3.
    SDL_strlcpy(run.m_szCampaignKey, "0/0/0/0/0/0", sizeof run.m_szCampaignKey);
    run.m_uProfileCRC = 1;
    SModJson* quick = ModJsonGetMut(migrated.m_p, "quicksave");
    EXPECT_FALSE(SlotMatchesCampaign(quick, migrated.m_p)) << "CRC 9 is neither the run's nor the legacy one";
    ModJsonObjectSet(quick, "profile_crc", ModJsonNewNumber(3));
    EXPECT_TRUE(SlotMatchesCampaign(quick, migrated.m_p));
    ModJsonObjectSet(quick, "campaign_key", ModJsonNewString("1/2/3/4/5/6"));
    EXPECT_FALSE(SlotMatchesCampaign(quick, migrated.m_p)) << "a key of its own decides alone";
    run = saved;

    // Unknown members survive a write and keep their places.
    const std::string unknown = Path(std::string("unknown") + kProfileSuffix);
    SDoc readUnknown(LoadProfileHeaderWithBackup(unknown.c_str(), m_Header, nullptr));
    ASSERT_NE(readUnknown.m_p, nullptr);
    // Changing a known member shows that the write took effect, so the surviving unknown members
    // are not just those of an untouched file.
    m_Header.difficulty = 3;
    SDL_strlcpy(m_Header.profile_name, "unknown", sizeof m_Header.profile_name);
    ASSERT_TRUE(SaveProfileWriteHeader(m_Header));
    // Python's json keeps members in file order, so the positions in the key list are those of the
    // written text. "zzz" must still come last, which shows that the write put nothing after it.
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import json,sys; d=json.load(open(sys.argv[1])); k=list(d); "
         "print(d['extra_member'], d['zzz'], d['difficulty'], k.index('extra_member') < k.index('zzz'), k[-1])",
         unknown});
    EXPECT_EQ(r.out, "{'a': [1, 2, {'b': None}]} last 3 True zzz\n") << r.err;
}

// Works in memory alone and so needs no sandbox: fill a record, write it as text, parse that, read
// it into a second record and compare the two.
TEST(ProfileRoundTrip, ANewFileListsItsSlotsFirstAndRandomRecordsRoundTripByteForByte)
{
    // The fixed seed makes a failing record repeatable. Adding or moving a draw changes the
    // records that follow.
    std::mt19937_64 rng(140);
    const auto u32 = [&] { return uint32_t(rng()); };
    // Both ends are included: range(0, 3) takes the remainder by 4 and gives 0 to 3.
    const auto range = [&](int lo, int hi) { return int32_t(lo + int64_t(rng() % uint64_t(hi - lo + 1))); };
    static sProfileHeader s_In;
    static sProfileHeader s_Out;
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        sProfileHeader& h = s_In;
        // Clears padding and unused text as well, since the final comparison covers all bytes of
        // the record, and leaves the strings terminated.
        SDL_memset(&h, 0, sizeof h);
        const int nameLength = range(1, 63);
        // Printable characters without the space, but with quotes and backslashes, so the JSON
        // escaping is exercised too.
        for (int i = 0; i < nameLength; ++i)
            h.profile_name[i] = char(range(0x21, 0x7e));
        h.difficulty = range(0, 3);
        h.training_completed = uint8_t(range(0, 1));
        h.next_scene_hideout = uint8_t(range(0, 1));
        const int latest = range(0, 127);
        for (int i = 0; i < latest; ++i)
            h.latest_savegame[i] = char(range(0x20, 0x7e));
        for (sDifficultyRecord& d : h.difficulties) {
            // Full 64-bit values: beyond 2 to the 53rd a double no longer holds each integer, so
            // the time must not pass through one.
            d.time = int64_t(rng());
            d.completed_levels_flags = u32();
            d.unlocked_levels_flags = u32();
            for (int8_t& b : d.bought_intels)
                b = int8_t(range(-128, 127));
            d.ingame_save = uint8_t(range(0, 1));
            d.enable_level_menu = uint8_t(range(0, 1));
            d.last_completed_level = range(-1, 12);
            d.current_level = range(0, 12);
            d.num_stats = range(0, 13);
            d.num_suitcase_items = range(0, 64);
            d.num_available_items = range(0, 64);
            d.money = int32_t(u32());
            d.notoriety = int32_t(u32());
            d.next_scene_name_type = range(0, 10);
            d.current_level_completed_before = uint8_t(range(0, 1));
            // Fills a stat record as 67 words of 32 bits, about a quarter of them zero. The words
            // with a limited range are then drawn again within it, so that reading back leaves
            // them unchanged. The result is copied in as bytes, which depends on the record's
            // layout: a change to sStatStruct has to be followed here.
            const auto stat = [&](sStatStruct& s) {
                uint32_t w[67];
                for (int i = 0; i < 67; ++i)
                    w[i] = rng() % 4 == 0 ? 0 : u32();
                w[1] = uint32_t(range(0, 6));
                w[2] = uint32_t(range(0, 6));
                w[3] = uint32_t(range(0, 19));
                w[6] = uint32_t(range(0, 12));
                w[31] = uint32_t(range(0, 320));
                for (int i = 42; i < 48; ++i)
                    w[i] = uint32_t(range(0, 320));
                if (rng() % 2 == 0)   // most levels of a real profile are not played yet
                    SDL_memset(w, 0, sizeof w);
                SDL_memcpy(&s, w, sizeof w);
            };
            for (sStatStruct& s : d.stats)
                stat(s);
            stat(d.last_completed_level_stats);
            // Only the first num_available_items entries are filled. The rest stay zero and must
            // read back as zero for the comparison to hold.
            for (int i = 0; i < d.num_available_items; ++i) {
                sSuitcaseItem& item = d.available_items[i];
                item.item_type = range(0, 320);
                item.num_ammo = int32_t(u32());
                item.upgrade_mask = rng();
                item.upgrades_available = rng();
                item.in_suitcase = uint8_t(range(0, 1));
            }
        }
        for (sProfileHeader::sButton& b : h.button_config)
            b = {int32_t(u32()), int32_t(u32())};
        for (int32_t& o : h.options)
            o = int32_t(u32());
        // The first record is written with layout and the others compact, so both forms are
        // parsed.
        const std::string text = Written(h, n == 0);
        SDoc doc(ModJsonParse(text.data(), text.size()));
        ASSERT_TRUE(ReadProfileHeaderFields(doc.m_p, s_Out));
        ASSERT_EQ(SDL_memcmp(&s_In, &s_Out, sizeof s_In), 0);
        // Writes the read record again for every eighth n (0, 8, up to 296) and expects the same
        // text.
        if (n % 8 == 0)
            ASSERT_EQ(Written(s_Out, n == 0), text) << "the written text is a fixed point";
        if (n == 0) {
            // The first quote in the text must open "saves". The header members come after
            // "quicksave" because they are added to a document that already holds the slots.
            EXPECT_EQ(text.find("\"saves\""), text.find('"', 1) - 0) << "saves first";
            EXPECT_LT(text.find("\"quicksave\""), text.find("\"schema_version\""));
        }
    }
}
