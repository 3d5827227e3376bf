#include "engine/foundation/crcframe.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/zstream.h"

#include "engine/foundation/tests/streamtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using kvntest::StringInput;
using kvntest::StringOutput;

constexpr unsigned kBlock = ZCRCOutputStream::kBlock;

// Half random bytes, half repeated text, so that deflate has something to do.
std::string Content(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = (i / 1000) % 2 ? static_cast<char>(rng()) : "abcdefgh"[i % 8];
    }
    return s;
}

std::string Framed(const std::string& content)
{
    StringOutput target;
    {
        ZCRCOutputStream crc(target);
        crc.Write(content.data(), content.size());
    }
    return target.data;
}

std::string ReadAll(IInputStream& in, long* last = nullptr)
{
    std::string out;
    char chunk[5000];
    for (;;) {
        long got = in.Read(chunk, sizeof chunk);
        if (last) {
            *last = got;
        }
        if (got <= 0) {
            return out;
        }
        out.append(chunk, got);
    }
}

kvntest::SProcessResult Python(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{kvntest::FixturePath("crcframes.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    return kvntest::RunPython(argv);
}

// Every frame our writer makes checks under Python's zlib.crc32; frame counts and lengths at
// the block boundaries; content read back both by Python and by our reader.
TEST(FoundationCrcFrame, WriterFramesCheckInPython)
{
    kvntest::TempDir dir;
    struct { size_t size; const char* frames; } cases[] = {
        {0, "frames 1 lengths 0"},
        {1, "frames 1 lengths 1"},
        {kBlock, "frames 2 lengths 16384,0"},
        {kBlock + 1, "frames 2 lengths 16384,1"},
        {3 * kBlock + 77, "frames 4 lengths 16384,16384,16384,77"},
    };
    for (const auto& c : cases) {
        std::string content = Content(c.size, static_cast<unsigned>(c.size));
        std::string framed = Framed(content);
        EXPECT_EQ(framed.size() % (kBlock + 8), 0u);
        ASSERT_TRUE(kvntest::WriteFile(dir / "framed", framed));
        auto result = Python({"check", dir / "framed", dir / "content"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string(c.frames) + "\n");
        std::string back;
        ASSERT_TRUE(kvntest::ReadFile(dir / "content", &back));
        EXPECT_EQ(back, content) << c.size;

        StringInput source(framed, 1000);   // a source that delivers in pieces
        ZCRCInputStream in(source);
        EXPECT_EQ(ReadAll(in), content) << c.size;
    }
}

// Frames Python writes (with other padding) read back identically.
TEST(FoundationCrcFrame, ReaderTakesPythonFrames)
{
    kvntest::TempDir dir;
    for (size_t size : {size_t(0), size_t(kBlock), size_t(kBlock + 1), size_t(40000)}) {
        std::string content = Content(size, 99);
        ASSERT_TRUE(kvntest::WriteFile(dir / "content", content));
        auto result = Python({"frame", dir / "content", dir / "framed"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string framed;
        ASSERT_TRUE(kvntest::ReadFile(dir / "framed", &framed));
        StringInput source(framed);
        ZCRCInputStream in(source);
        EXPECT_EQ(ReadAll(in), content) << size;
    }
}

TEST(FoundationCrcFrame, ShortLastFrame)
{
    StringInput source(Framed(Content(10, 1)));
    ZCRCInputStream in(source);
    char buffer[100];
    EXPECT_EQ(in.Read(buffer, 100), 10);
    EXPECT_EQ(in.Read(buffer, 100), 0);
    EXPECT_EQ(in.Read(buffer, 100), 0);
}

// Damage anywhere in a frame, a cut-off stream, a missing last frame and a length above the
// block (with a CRC that matches it) all end the read with -1.
TEST(FoundationCrcFrame, DamageIsReported)
{
    std::string good = Framed(Content(kBlock + 100, 5));
    auto withByte = [&](size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    std::string forged = Framed(Content(30, 6));
    {
        // A frame stating 16,385 bytes with a CRC computed over that length.
        forged[4 + kBlock] = 0x01;
        forged[4 + kBlock + 1] = 0x40;
        std::string crcInput = forged.substr(4, kBlock + 4);
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(crcInput.data()), kBlock + 4);
        for (int i = 0; i < 4; ++i) {
            forged[i] = static_cast<char>(crc >> (8 * i));
        }
    }
    struct { const char* what; std::string bytes; } cases[] = {
        {"data byte", withByte(4 + 500, good[4 + 500] ^ 1)},
        {"second frame padding", withByte(kBlock + 8 + 4 + 5000, 1)},
        {"length field", withByte(kBlock + 8 + 4 + kBlock, 99)},
        {"crc field", withByte(1, good[1] ^ 0x10)},
        {"cut short", good.substr(0, good.size() - 3)},
        {"last frame missing", good.substr(0, kBlock + 8)},
        {"empty", std::string()},
        {"length above block", forged},
    };
    for (const auto& c : cases) {
        StringInput source(c.bytes);
        ZCRCInputStream in(source);
        long last = 0;
        ReadAll(in, &last);
        EXPECT_EQ(last, -1) << c.what;
        char byte;
        EXPECT_EQ(in.Read(&byte, 1), -1) << c.what;
    }
}

// The saved-game data stack: zlib stream into CRC frames. Python unframes and decompresses it;
// our reader takes it back, and takes Python's own zlib output too.
TEST(FoundationCrcFrame, CompressedFramesAgreeWithPython)
{
    kvntest::TempDir dir;
    for (size_t size : {size_t(0), size_t(5), size_t(100000)}) {
        std::string content = Content(size, 3);
        StringOutput target;
        {
            ZCRCOutputStream crc(target);
            ZCompressedOutputStream zip(crc);
            for (size_t at = 0; at < size; at += 777) {
                zip.Write(content.data() + at, std::min<size_t>(777, size - at));
            }
        }
        ASSERT_TRUE(kvntest::WriteFile(dir / "framed", target.data));
        auto result = Python({"check", dir / "framed", dir / "zlib"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        result = Python({"inflate", dir / "zlib", dir / "content"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "header 78da\n");   // level 9, window bits 15
        std::string back;
        ASSERT_TRUE(kvntest::ReadFile(dir / "content", &back));
        EXPECT_EQ(back, content);

        StringInput source(target.data);
        ZCRCInputStream crc(source);
        ZCompressedInputStream zip(crc);
        EXPECT_EQ(ReadAll(zip), content) << size;

        ASSERT_TRUE(kvntest::WriteFile(dir / "content", content));
        result = Python({"deflate", dir / "content", dir / "zlib"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string compressed;
        ASSERT_TRUE(kvntest::ReadFile(dir / "zlib", &compressed));
        StringInput pySource(compressed, 300);
        ZCompressedInputStream pyZip(pySource);
        EXPECT_EQ(ReadAll(pyZip), content) << size;
    }
}

TEST(FoundationCrcFrame, CompressedInputStopsAtCutsAndDamage)
{
    std::string content = Content(60000, 8);
    StringOutput target;
    {
        ZCompressedOutputStream zip(target);
        zip.Write(content.data(), content.size());
    }
    // Cut in the middle: the bytes produced so far, a prefix of the content.
    StringInput cut(target.data.substr(0, target.data.size() / 2));
    ZCompressedInputStream cutZip(cut);
    std::string part = ReadAll(cutZip);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), content.size());
    EXPECT_EQ(part, content.substr(0, part.size()));

    // Damaged data and a source that reports damage end the read instead of looping.
    std::string damaged = target.data;
    for (size_t i = 100; i < 200; ++i) {
        damaged[i] = static_cast<char>(0xFF);
    }
    StringInput bad(damaged);
    ZCompressedInputStream badZip(bad);
    std::string some = ReadAll(badZip);
    EXPECT_LT(some.size(), content.size());
    char byte;
    EXPECT_EQ(badZip.Read(&byte, 1), 0);

    StringInput failing(target.data.substr(0, 1000), ~0UL, -1);
    ZCompressedInputStream failingZip(failing);
    ReadAll(failingZip);
    EXPECT_EQ(failingZip.Read(&byte, 1), 0);
}

}  // namespace
