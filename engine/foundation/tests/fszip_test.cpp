/*
 * Reads ZIP archives made by outside tools through FsZip_t and checks names, sizes and bytes
 * against the source files on disk. A test builds its archives in a temporary folder, gives the
 * reader a file layer, opens the archive with initFS, and then looks members up, loads them whole
 * or in part, or streams them. Further tests cover hidden members, the choice between two archives
 * by date, and archives that must not open. The last test unpacks single blobs with
 * ZPackedDataChunk, with no archive involved.
 */
#include "engine/foundation/fszip.h"
#include "engine/foundation/strreftab.h"

#include "engine/foundation/tests/archivetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kvntest::ZipDirectory;

using kvntest::FileAccessLayer;
using kvntest::TempDir;

// Asks for the size first, because Load with length 0 writes the whole member and the buffer must
// already hold it. A missing name gives -1, which is turned into an empty buffer instead of a huge
// size_t. The checks are EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string LoadAll(FsZip_t& zip, const std::string& name)
{
    const int32_t size = zip.GetSize(name.c_str());
    EXPECT_GE(size, 0) << name;
    std::string data(static_cast<size_t>(size < 0 ? 0 : size), '\0');
    EXPECT_EQ(zip.Load(name.c_str(), data.data(), 0, 0), size) << name;
    return data;
}

struct SArchive {
    std::string label;
    std::string path;
};

// Gives a test its own folder with a fresh source tree under src, and that tree's checksum
// listing, taken before the test makes an archive.
class FoundationZipReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kvntest::ZipFixture({"sources", m_dir / "src"}));
        m_sources = kvntest::Md5Tree(m_dir / "src");
        // Two empty listings would compare equal later, so an empty one has to stop the test here.
        ASSERT_FALSE(m_sources.empty());
    }
    std::string Src() const { return m_dir / "src"; }
    TempDir m_dir;
    std::string m_sources;
};

// Every member of archives made by the zip tool and by Python's zipfile, read through the
// reader, has the md5sum of its source file.
TEST_F(FoundationZipReader, MembersMatchTheirSources)
{
    std::vector<SArchive> archives = {
        {"zip -0 (stored)", m_dir / "stored.zip"},
        {"zip -9", m_dir / "best.zip"},
        {"zip with its default extra fields", m_dir / "default.zip"},
        {"zip with an archive comment", m_dir / "comment.zip"},
        {"zipfile stored", m_dir / "pystored.zip"},
        {"zipfile deflated with a comment", m_dir / "pydeflated.zip"},
    };
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-0", "-r", archives[0].path, "."}));
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-9", "-r", archives[1].path, "."}));
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-r", archives[2].path, "."}));
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-r", archives[3].path, "."}));
    // -z reads the new comment from standard input, which the third argument supplies. The comment
    // follows the fixed part of the end record, so that record no longer lies at a fixed distance
    // from the end of the file.
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-z", archives[3].path}, "an archive comment\nof two lines\n"));
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", Src(), archives[4].path, "stored"}));
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", Src(), archives[5].path, "deflated", "python comment"}));

    for (bool overlayed : {false, true}) {
        for (const SArchive& archive : archives) {
            SCOPED_TRACE(archive.label + (overlayed ? ", overlaid reads" : ""));
            FileAccessLayer layer(overlayed);
            FsZip_t zip;
            zip.SetAccessLayer(&layer);
            ASSERT_TRUE(zip.initFS(archive.path.c_str(), IOFS_PHYSICAL));
            // A separate folder for each pass, such as out-0-best.zip and out-1-best.zip. Files
            // left by an earlier pass could otherwise stand in for a member that this pass lost.
            const std::string out = m_dir / ("out-" + std::to_string(overlayed) + "-" +
                                             archive.path.substr(archive.path.rfind('/') + 1));
            int files = 0;
            for (const std::string& name : ZipDirectory(zip)) {
                if (name.back() == '/')
                    continue;  // folder entries of the zip tool
                // Keeps the folder part with its slash: Scenes/M00/Level.GMS gives Scenes/M00/. A
                // name without a slash gives npos + 1 = 0, an empty part, so just the output
                // folder is made.
                ASSERT_TRUE(kvntest::MakeDirs(out + "/" + name.substr(0, name.rfind('/') + 1)));
                ASSERT_TRUE(kvntest::WriteFile(out + "/" + name, LoadAll(zip, name)));
                ++files;
            }
            EXPECT_EQ(files, 7);
            EXPECT_EQ(kvntest::Md5Tree(out), m_sources);
        }
    }
}

TEST_F(FoundationZipReader, LookupIgnoresCaseAndSeparatorsAndLoadsParts)
{
    const std::string path = m_dir / "a.zip";
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-r", path, "."}));
    std::string gms;
    ASSERT_TRUE(kvntest::ReadFile(Src() + "/Scenes/M00/Level.GMS", &gms));
    std::string stored;
    ASSERT_TRUE(kvntest::ReadFile(Src() + "/Data/five_thousand.bin", &stored));  // random: zip stores it

    FileAccessLayer layer;
    FsZip_t zip;
    zip.SetAccessLayer(&layer);
    ASSERT_TRUE(zip.initFS(path.c_str(), IOFS_PHYSICAL));
    EXPECT_TRUE(zip.Exists("scenes\\m00\\level.gms"));
    EXPECT_TRUE(zip.Exists("SCENES/M00/LEVEL.GMS"));
    EXPECT_FALSE(zip.Exists("Scenes/M00/Level.GM"));
    EXPECT_EQ(zip.GetSize("scenes\\m00\\level.gms"), static_cast<int32_t>(gms.size()));
    EXPECT_EQ(zip.GetSize("missing"), -1);

    // Length 0 asks for the rest of the member from the offset on, so the third case expects the
    // source size less 4000 bytes.
    struct {
        const char* name;
        const std::string* source;
        int32_t length, offset;
    } cases[] = {
        {"Scenes/M00/Level.GMS", &gms, 100, 0},
        {"Scenes/M00/Level.GMS", &gms, 100, 3000},
        {"Scenes/M00/Level.GMS", &gms, 0, 4000},
        {"Data/five_thousand.bin", &stored, 10, 4990},
        {"Data/five_thousand.bin", &stored, 5000, 0},
        {"Data/five_thousand.bin", &stored, 9000, 0},  // more than the member: only its bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length) + "@" + std::to_string(c.offset));
        // The '#' filling makes untouched bytes visible. For length 9000 the smaller number, the
        // source's size, is wanted, and the rest must still be '#'. An offset in the table must
        // not exceed the source size, or the unsigned subtraction wraps.
        std::string buffer(c.length ? c.length : c.source->size(), '#');
        const size_t want = std::min(buffer.size(), c.source->size() - c.offset);
        EXPECT_EQ(zip.Load(c.name, buffer.data(), c.length, c.offset), static_cast<int32_t>(want));
        EXPECT_EQ(buffer.substr(0, want), c.source->substr(c.offset, want));
        EXPECT_EQ(buffer.find_first_not_of('#', want), std::string::npos);  // nothing written past
    }
    char byte;
    // The load is refused with -1, not reported as zero bytes.
    EXPECT_EQ(zip.Load("Data/five_thousand.bin", &byte, 1, 5001), -1);
    EXPECT_TRUE(zip.Compare("Data/five_thousand.bin", "data/FIVE_THOUSAND.bin"));
    EXPECT_FALSE(zip.Compare("Data/five_thousand.bin", "Scenes/M00/Level.GMS"));
}

TEST_F(FoundationZipReader, StreamsGiveTheWholeMember)
{
    const std::string path = m_dir / "a.zip";
    ASSERT_TRUE(kvntest::ZipTool(Src(), {"-r", path, "."}));
    FileAccessLayer layer;
    FsZip_t zip;
    zip.SetAccessLayer(&layer);
    ASSERT_TRUE(zip.initFS(path.c_str(), IOFS_PHYSICAL));
    for (const char* name : {"Data/mixed.dat", "Data/five_thousand.bin", "Scenes/M00/level.buf", "empty.bin"}) {
        SCOPED_TRACE(name);
        std::string source;
        ASSERT_TRUE(kvntest::ReadFile(Src() + "/" + name, &source));
        EXPECT_EQ(zip.open(name, IOFS_READ), nullptr);  // only the stream mode opens
        IOFSHandle_t* handle = zip.open(name, IOFS_STREAM);
        ASSERT_NE(handle, nullptr);
        std::string got;
        // At 777 bytes a piece, 5000 bytes need at least seven reads, so the handle has to keep
        // its place between calls.
        char piece[777];
        // The limit of 10000 reads, about 7.8 MB, makes a reader that keeps returning data fail
        // the checks below instead of hanging the test.
        for (int guard = 0; guard < 10000; ++guard) {
            const int32_t n = zip.read(handle, piece, sizeof piece);
            ASSERT_GE(n, 0);
            if (n == 0)
                break;
            got.append(piece, static_cast<size_t>(n));
        }
        // empty.bin gets here after a single read of 0 bytes, and the end must be reported for it
        // too.
        EXPECT_TRUE(zip.eof(handle));
        EXPECT_EQ(got, source);
        zip.close(handle);
    }
    EXPECT_EQ(zip.open("missing", IOFS_STREAM), nullptr);
}

TEST_F(FoundationZipReader, InvalidatedMembersAreHidden)
{
    const std::string path = m_dir / "a.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", Src(), path, "deflated"}));
    FileAccessLayer layer;
    FsZip_t zip;
    zip.SetAccessLayer(&layer);
    ASSERT_TRUE(zip.initFS(path.c_str(), IOFS_PHYSICAL));
    // The star crosses folder separators: the member it finds lies in Scenes/M00.
    EXPECT_TRUE(zip.Exists("Scenes/*.GMS"));
    EXPECT_TRUE(zip.InvalidateFile("scenes\\m00\\level.gms"));
    EXPECT_FALSE(zip.Exists("Scenes/M00/Level.GMS"));
    // Plain names are looked up in the name cache while patterns scan the directory, so hiding has
    // to take effect in both.
    EXPECT_FALSE(zip.Exists("*.gms"));
    EXPECT_EQ(zip.GetSize("Scenes/M00/Level.GMS"), -1);
    // A hidden member no longer counts as a match, so hiding it again reports false.
    EXPECT_FALSE(zip.InvalidateFile("Scenes/M00/Level.GMS"));
    std::vector<std::string> names = ZipDirectory(zip);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Scenes/M00/Level.GMS"), 0);
    EXPECT_EQ(names.size(), 6u);
}

// One call settles both archives: of a name they share, the losing copy is hidden on whichever
// side it lies, so one copy stays visible. Names held by one side are left alone.
TEST_F(FoundationZipReader, NewerArchiveHidesOlderCopies)
{
    const std::string oldPath = m_dir / "old.zip";
    const std::string newPath = m_dir / "new.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"dated", oldPath, newPath}));
    FileAccessLayer layer;
    FsZip_t older;
    FsZip_t newer;
    older.SetAccessLayer(&layer);
    newer.SetAccessLayer(&layer);
    ASSERT_TRUE(older.initFS(oldPath.c_str(), IOFS_PHYSICAL));
    ASSERT_TRUE(newer.initFS(newPath.c_str(), IOFS_PHYSICAL));
    // Registered in the order old, new: the earlier archive is asked against the newer one.
    older.invalidateRedundantFiles(newer);
    EXPECT_FALSE(older.Exists("Scenes/shared.txt"));   // the later date is in the newer archive
    EXPECT_TRUE(newer.Exists("Scenes/shared.txt"));
    EXPECT_TRUE(older.Exists("Scenes/same.txt"));      // equal dates: the earlier archive's copy stays
    EXPECT_FALSE(newer.Exists("Scenes/same.txt"));
    EXPECT_TRUE(older.Exists("Scenes/only_2001.txt"));
    EXPECT_TRUE(newer.Exists("Scenes/only_2003.txt"));

    // The other way round: the newer dates sit in the earlier archive.
    FsZip_t first;
    FsZip_t second;
    first.SetAccessLayer(&layer);
    second.SetAccessLayer(&layer);
    ASSERT_TRUE(first.initFS(newPath.c_str(), IOFS_PHYSICAL));
    ASSERT_TRUE(second.initFS(oldPath.c_str(), IOFS_PHYSICAL));
    // Uses new readers on the same files, because older and newer already have members hidden.
    // This time the losing copy of shared.txt is in the argument.
    first.invalidateRedundantFiles(second);
    EXPECT_TRUE(first.Exists("Scenes/shared.txt"));
    EXPECT_FALSE(second.Exists("Scenes/shared.txt"));
}

// Both rewritten variants must read like the plain archive. The count shows that the right
// directory was chosen; loading one.txt also tests the data offsets, which a good listing does not
// prove.
TEST_F(FoundationZipReader, EngineEndRecordChoosesTheDirectory)
{
    const std::string plain = m_dir / "plain.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", Src(), plain, "deflated"}));
    for (const char* kind : {"real", "zero"}) {
        SCOPED_TRACE(kind);
        const std::string path = m_dir / (std::string(kind) + ".zip");
        ASSERT_TRUE(kvntest::ZipFixture({"engine", plain, path, kind}));
        FileAccessLayer layer;
        FsZip_t zip;
        zip.SetAccessLayer(&layer);
        ASSERT_TRUE(zip.initFS(path.c_str(), IOFS_PHYSICAL));
        EXPECT_EQ(ZipDirectory(zip).size(), 7u);
        EXPECT_EQ(LoadAll(zip, "one.txt"), "x");
    }
}

TEST_F(FoundationZipReader, DamagedArchivesFailSoftly)
{
    const std::string plain = m_dir / "plain.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", Src(), plain, "deflated"}));
    const std::string damaged = m_dir / "damaged.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"damage", plain, damaged}));
    std::string bytes;
    ASSERT_TRUE(kvntest::ReadFile(plain, &bytes));
    const std::string notZip = m_dir / "text.zip";
    ASSERT_TRUE(kvntest::WriteFile(notZip, std::string(5000, 'z')));
    const std::string cut = m_dir / "cut.zip";
    // Halving the file removes its tail, where a ZIP keeps its end record.
    ASSERT_TRUE(kvntest::WriteFile(cut, bytes.substr(0, bytes.size() / 2)));

    FileAccessLayer layer;
    for (const std::string& path : {damaged, notZip, cut, m_dir / "missing.zip"}) {
        SCOPED_TRACE(path);
        FsZip_t zip;
        zip.SetAccessLayer(&layer);
        EXPECT_FALSE(zip.initFS(path.c_str(), IOFS_PHYSICAL));
        EXPECT_FALSE(zip.IsOpen());
        // After a failed initFS the queries must still answer, and in the same way as for a
        // missing member.
        EXPECT_FALSE(zip.Exists("one.txt"));
        char buffer[8];
        EXPECT_EQ(zip.Load("one.txt", buffer, 1, 0), -1);
    }
}

TEST(FoundationPackedDataChunk, UnpacksStoredAndDeflatedBlobs)
{
    TempDir dir;
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 40; ++i)
            t += "packed blob text ";
        return t;
    }();
    for (const char* kind : {"stored", "deflated"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(kvntest::ZipFixture({"packed", dir / kind, kind}));
        std::string blob;
        ASSERT_TRUE(kvntest::ReadFile(dir / kind, &blob));
        ZPackedDataChunk chunk;
        ASSERT_TRUE(chunk.Set(reinterpret_cast<const uint8_t*>(blob.data()), static_cast<uint32_t>(blob.size()), false));
        std::string out(text.size(), '\0');
        EXPECT_TRUE(chunk.unzip(out.data(), static_cast<uint32_t>(out.size())));
        EXPECT_EQ(out, text);
        std::string small(10, '#');  // the destination's length bounds the copy
        // A shorter destination is not an error: unzip fills the 10 bytes and returns true. As the
        // second call on this chunk, it also shows that unpacking starts again from the beginning.
        EXPECT_TRUE(chunk.unzip(small.data(), 10));
        EXPECT_EQ(small, text.substr(0, 10));
        ZPackedDataChunk cut;  // a blob whose data is shorter than its header says
        // Set compares the data it is given with the header's length, so the shortage is found
        // before unzip is called.
        EXPECT_FALSE(cut.Set(reinterpret_cast<const uint8_t*>(blob.data()), static_cast<uint32_t>(blob.size() - 5), false));
    }
}

}  // namespace
