// The ZIP reader on awkward archives, compared with Python's zipfile and zlib: names held twice,
// a deflate stream that fails part-way, end records far from the end of the file, and the
// name cache of the writing modes.
#include "engine/foundation/fszip.h"
#include "engine/foundation/strreftab.h"

#include "engine/foundation/tests/archivetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kvntest::ZipDirectory;

using kvntest::FileAccessLayer;
using kvntest::TempDir;

// zipfile's answer for each entry in directory order: name and hex bytes (or "failed").
using Answers = std::vector<std::pair<std::string, std::string>>;

bool PythonAnswers(const std::string& archive, Answers* answers, int* exitCode = nullptr)
{
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("zipfixtures.py"), "answers", archive});
    if (exitCode)
        *exitCode = r.exitCode;
    if (r.exitCode != 0)
        return false;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t end = r.out.find('\n', at);
        std::string line = r.out.substr(at, end - at);
        at = end == std::string::npos ? r.out.size() : end + 1;
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            answers->emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return true;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The member through Load, as hex, or "failed".
std::string Loaded(FsZip_t& zip, const std::string& name)
{
    const int32_t size = zip.GetSize(name.c_str());
    if (size < 0)
        return "absent";
    std::string data(static_cast<size_t>(size), '\0');
    return zip.Load(name.c_str(), data.data(), 0, 0) == size ? Hex(data) : "failed";
}

// The member through a stream, as hex.
std::string Streamed(FsZip_t& zip, const std::string& name)
{
    IOFSHandle_t* handle = zip.open(name.c_str(), IOFS_STREAM);
    if (!handle)
        return "absent";
    std::string out;
    char piece[777];
    int32_t n;
    while ((n = zip.read(handle, piece, sizeof piece)) > 0)
        out.append(piece, static_cast<size_t>(n));
    zip.close(handle);
    return n < 0 ? "failed" : Hex(out);
}

std::vector<std::string> Names(const Answers& answers)
{
    std::vector<std::string> names;
    for (const auto& a : answers)
        names.push_back(a.first);
    return names;
}

class FoundationZipAnswers : public ::testing::Test {
protected:
    // Opens the archive through a file layer; false when the reader refuses it.
    bool Open(FsZip_t& zip, const std::string& path, IOFSAccess_t mode = IOFS_PHYSICAL)
    {
        zip.SetAccessLayer(&m_Layer);
        return zip.initFS(path.c_str(), mode) != 0;
    }
    FileAccessLayer m_Layer;
    TempDir m_dir;
};

// A name held twice answers with its later copy, as zipfile does; the name cache ignores case,
// so of two names differing only in case the later is found under either. The directory lists
// every copy, and each InvalidateFile hides one copy, the first one left.
TEST_F(FoundationZipAnswers, NamesHeldTwiceGiveTheLaterCopy)
{
    const std::string pyPath = m_dir / "pydupes.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"dupes", pyPath}));

    // The zip tool refuses a name twice; zipnote renames the third entry to the first's name.
    const std::string src = m_dir / "src";
    const std::string toolPath = m_dir / "tooldupes.zip";
    const std::pair<const char*, const char*> files[] = {{"Scenes/dup.txt", "first copy"},
                                                         {"one.txt", "x"},
                                                         {"Scenes/dupB.txt", "second copy, longer"},
                                                         {"Case.txt", "mixed case"},
                                                         {"CASE.TXT", "upper case"}};
    ASSERT_TRUE(kvntest::MakeDirs(src + "/Scenes"));
    std::vector<std::string> args{toolPath};
    for (const auto& f : files) {
        ASSERT_TRUE(kvntest::WriteFile(src + "/" + f.first, f.second));
        args.push_back(f.first);
    }
    ASSERT_TRUE(kvntest::ZipTool(src, args));
    kvntest::SProcessOptions rename;
    rename.input = "@ Scenes/dupB.txt\n@=Scenes/dup.txt\n";
    ASSERT_EQ(kvntest::RunProcess({"zipnote", "-w", toolPath}, rename).exitCode, 0);

    for (const std::string& path : {pyPath, toolPath}) {
        SCOPED_TRACE(path);
        Answers python;
        ASSERT_TRUE(PythonAnswers(path, &python));
        ASSERT_EQ(python.size(), 5u);
        FsZip_t zip;
        ASSERT_TRUE(Open(zip, path));
        EXPECT_EQ(ZipDirectory(zip), Names(python));
        for (const auto& entry : python) {
            // zipfile's answer for the last entry of this name in any case.
            std::string expected;
            for (const auto& other : python) {
                if (strcasecmp(other.first.c_str(), entry.first.c_str()) == 0)
                    expected = other.second;
            }
            EXPECT_EQ(Loaded(zip, entry.first), expected) << entry.first;
            EXPECT_EQ(Streamed(zip, entry.first), expected) << entry.first;
        }
        EXPECT_EQ(Loaded(zip, "case.txt"), Hex("upper case"));
        EXPECT_EQ(python[2].second, Hex("second copy, longer")) << "zipfile answers with the later copy";

        // Hiding: the directory scan meets the first copy; the name leaves the cache.
        EXPECT_TRUE(zip.InvalidateFile("Scenes/dup.txt"));
        EXPECT_FALSE(zip.Exists("Scenes/dup.txt"));
        EXPECT_EQ(ZipDirectory(zip), (std::vector<std::string>{"one.txt", "Scenes/dup.txt", "Case.txt", "CASE.TXT"}));
        EXPECT_EQ(Loaded(zip, "scenes/dup*"), Hex("second copy, longer"));
        EXPECT_TRUE(zip.InvalidateFile("Scenes\\DUP.txt"));
        EXPECT_FALSE(zip.Exists("Scenes/dup*"));
        EXPECT_FALSE(zip.InvalidateFile("Scenes/dup.txt"));
        EXPECT_EQ(ZipDirectory(zip).size(), 3u);
        EXPECT_EQ(Loaded(zip, "one.txt"), Hex("x"));
    }
}

// 64,000 good bytes, then a block of the reserved type: a stream delivers the good bytes and
// reports the failure at the next read; Load fails with the good bytes in the buffer. zlib fed
// one byte at a time gives the same bytes before it fails, and zipfile refuses the member.
TEST_F(FoundationZipAnswers, AFailingInflateDeliversTheBytesBeforeIt)
{
    const std::string path = m_dir / "bad.zip";
    const std::string goodPath = m_dir / "good.bin";
    ASSERT_TRUE(kvntest::ZipFixture({"badblock", path, goodPath}));
    std::string good;
    ASSERT_TRUE(kvntest::ReadFile(goodPath, &good));
    ASSERT_EQ(good.size(), 64000u);
    const std::string partialPath = m_dir / "partial.bin";
    kvntest::SProcessResult z =
        kvntest::RunPython({kvntest::FixturePath("zipfixtures.py"), "partial", path, "bad.bin", partialPath});
    ASSERT_EQ(z.exitCode, 0) << z.err;
    EXPECT_EQ(z.out, "failed\n");
    std::string partial;
    ASSERT_TRUE(kvntest::ReadFile(partialPath, &partial));
    EXPECT_EQ(partial, good);
    Answers python;
    ASSERT_TRUE(PythonAnswers(path, &python));
    ASSERT_EQ(python.size(), 3u);
    EXPECT_EQ(python[1], (std::pair<std::string, std::string>{"bad.bin", "failed"}));

    FsZip_t zip;
    ASSERT_TRUE(Open(zip, path));
    for (const auto& entry : python)
        EXPECT_EQ(Loaded(zip, entry.first), entry.second) << entry.first;
    const int32_t size = zip.GetSize("bad.bin");
    ASSERT_GT(size, 64000);
    std::string whole(static_cast<size_t>(size), '\0');
    EXPECT_EQ(zip.Load("bad.bin", whole.data(), 0, 0), -1);
    EXPECT_EQ(whole.substr(0, good.size()), good) << "the buffer holds what was produced";

    struct {
        int32_t piece;
        std::vector<int32_t> results;   // the first reads, before the failure
    } cases[] = {
        {100000, {64000}},
        {64000, {64000}},                // the output fills just before the bad block
        {40000, {40000, 24000}},
        {4096, {}},                      // many full reads, then a short one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        IOFSHandle_t* handle = zip.open("bad.bin", IOFS_STREAM);
        ASSERT_NE(handle, nullptr);
        std::string out;
        std::string piece(static_cast<size_t>(c.piece), '\0');
        std::vector<int32_t> results;
        int32_t n;
        while ((n = zip.read(handle, piece.data(), c.piece)) > 0) {
            out.append(piece.data(), static_cast<size_t>(n));
            results.push_back(n);
        }
        EXPECT_EQ(n, -1);
        EXPECT_EQ(zip.read(handle, piece.data(), c.piece), -1) << "the failure stays";
        EXPECT_FALSE(zip.eof(handle));
        if (!c.results.empty())
            EXPECT_EQ(results, c.results);
        EXPECT_EQ(out, good);
        zip.close(handle);
    }
}

// A member whose deflate stream stops after 64,000 good bytes, its compressed bytes all read
// and no end in sight, fails as zipfile's read does: a stream delivers the good bytes and then
// reports -1, never the 0 of a member that ended.
TEST_F(FoundationZipAnswers, AStreamCutShortFails)
{
    const std::string path = m_dir / "cut.zip";
    const std::string goodPath = m_dir / "good.bin";
    ASSERT_TRUE(kvntest::ZipFixture({"badblock", path, goodPath, "cut"}));
    std::string good;
    ASSERT_TRUE(kvntest::ReadFile(goodPath, &good));
    Answers python;
    ASSERT_TRUE(PythonAnswers(path, &python));
    ASSERT_EQ(python.size(), 3u);
    EXPECT_EQ(python[1], (std::pair<std::string, std::string>{"bad.bin", "failed"}));

    FsZip_t zip;
    ASSERT_TRUE(Open(zip, path));
    for (const auto& entry : python)
        EXPECT_EQ(Loaded(zip, entry.first), entry.second) << entry.first;
    for (int32_t piece : {100000, 64000, 4096}) {
        SCOPED_TRACE(piece);
        IOFSHandle_t* handle = zip.open("bad.bin", IOFS_STREAM);
        ASSERT_NE(handle, nullptr);
        std::string out;
        std::string buffer(static_cast<size_t>(piece), '\0');
        int32_t n;
        while ((n = zip.read(handle, buffer.data(), piece)) > 0)
            out.append(buffer.data(), static_cast<size_t>(n));
        EXPECT_EQ(n, -1);
        EXPECT_EQ(zip.read(handle, buffer.data(), piece), -1);
        EXPECT_FALSE(zip.eof(handle));
        EXPECT_EQ(out, good);
        zip.close(handle);
    }
}

// The end record is found however far back it lies (zipfile gives up after 64 KiB and a
// record's length); the members are zipfile's answers for the archive without the tail.
TEST_F(FoundationZipAnswers, EndRecordsFarFromTheEnd)
{
    ASSERT_TRUE(kvntest::ZipFixture({"sources", m_dir / "src"}));
    const std::string tool = m_dir / "tool.zip";
    const std::string python = m_dir / "python.zip";
    const std::string engine = m_dir / "engine.zip";
    ASSERT_TRUE(kvntest::ZipTool(m_dir / "src", {"-r", tool, "."}));
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", m_dir / "src", python, "deflated", "a comment"}));
    ASSERT_TRUE(kvntest::ZipFixture({"engine", python, engine, "real"}));
    for (const std::string& base : {tool, python, engine}) {
        Answers expected;
        ASSERT_TRUE(PythonAnswers(base, &expected));
        for (const char* tail : {"70000", "140000"}) {
            SCOPED_TRACE(base + " + " + tail);
            const std::string path = base + "." + tail;
            ASSERT_TRUE(kvntest::ZipFixture({"tail", base, path, tail}));
            Answers refused;
            int exitCode = 0;
            EXPECT_FALSE(PythonAnswers(path, &refused, &exitCode));
            EXPECT_EQ(exitCode, 3) << "zipfile refuses the archive";
            FsZip_t zip;
            ASSERT_TRUE(Open(zip, path));
            EXPECT_EQ(ZipDirectory(zip), Names(expected));
            for (const auto& entry : expected)
                EXPECT_EQ(Loaded(zip, entry.first), entry.second) << entry.first;
        }
    }
    // Nothing but filler: no record anywhere.
    ASSERT_TRUE(kvntest::WriteFile(m_dir / "filler", std::string(70000, '\x01')));
    FsZip_t zip;
    EXPECT_FALSE(Open(zip, m_dir / "filler"));
}

// Mode 4 fills the name cache like the reading modes; mode 1 fills none, so plain names are
// not found while patterns and the directory still scan. Both write the two end records when
// closed; a file that does not open as an archive gets nothing written.
TEST_F(FoundationZipAnswers, TheWritingModesAndTheNameCache)
{
    const std::string path = m_dir / "a.zip";
    ASSERT_TRUE(kvntest::ZipFixture({"sources", m_dir / "src"}));
    ASSERT_TRUE(kvntest::ZipFixture({"pyzip", m_dir / "src", path, "deflated"}));
    struct {
        IOFSAccess_t mode;
        bool plainFound;
    } cases[] = {{IOFS_PHYSICAL, true}, {IOFS_WRITE_APPEND, true}, {IOFS_WRITE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        FsZip_t zip;
        ASSERT_TRUE(Open(zip, path, c.mode));
        EXPECT_EQ(zip.Exists("one.txt"), c.plainFound);
        EXPECT_EQ(zip.Exists("Scenes\\M00\\level.gms"), c.plainFound);
        EXPECT_TRUE(zip.Exists("one.*"));
        EXPECT_EQ(Loaded(zip, "one.t*"), Hex("x"));
        EXPECT_EQ(ZipDirectory(zip).size(), 7u);
        m_Layer.m_lWrites = 0;
        zip.unloadFS();
        EXPECT_EQ(m_Layer.m_lWrites, c.mode == IOFS_PHYSICAL ? 0 : 2);
    }
    const std::string text = m_dir / "text";
    ASSERT_TRUE(kvntest::WriteFile(text, std::string(5000, 'z')));
    m_Layer.m_lWrites = 0;
    FsZip_t zip;
    EXPECT_FALSE(Open(zip, text, IOFS_WRITE_APPEND));
    zip.unloadFS();
    EXPECT_EQ(m_Layer.m_lWrites, 0);
}

}  // namespace
