// The PNG writer against Python's zlib and pngcheck, and the capture decisions and file names.
#include "host/gpu/gpudevice.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

namespace {

// Prints IHDR fields and the inflated rows in hex, after checking the signature and every CRC.
const char* kPngReader = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
at = 8
chunks = []
while at < len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    crc, = struct.unpack('>I', data[at + 8 + length:at + 12 + length])
    assert crc == zlib.crc32(kind + body) & 0xffffffff, 'crc of %s' % kind
    chunks.append((kind, body))
    at += 12 + length
assert [k for k, _ in chunks] == [b'IHDR', b'IDAT', b'IEND'], [k for k, _ in chunks]
w, h, depth, colour, comp, filt, inter = struct.unpack('>IIBBBBB', chunks[0][1])
print(w, h, depth, colour, comp, filt, inter)
print(zlib.decompress(chunks[1][1]).hex())
)";

TEST(GpuPng, TheWriterProducesChunksPythonAndPngcheckAccept)
{
    kvntest::TempDir dir;
    const std::string one = dir / "one.png";
    const uint8_t pixel[4] = {10, 20, 30, 40};
    ASSERT_TRUE(GpuWritePNG(one.c_str(), pixel, 1, 1, false));
    kvntest::SProcessResult r = kvntest::RunPython({"-c", kPngReader, one});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1 1 8 6 0 0 0\n000a141eff\n");
    kvntest::SProcessResult check = kvntest::RunProcess({"pngcheck", one});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // Alpha kept on request; rows top to bottom, each behind a filter byte 0.
    const uint8_t six[3 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    const std::string two = dir / "two.png";
    ASSERT_TRUE(GpuWritePNG(two.c_str(), six, 3, 2, true));
    r = kvntest::RunPython({"-c", kPngReader, two});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3 2 8 6 0 0 0\n000102030405060708090a0b0c000d0e0f101112131415161718\n");
    check = kvntest::RunProcess({"pngcheck", two});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    EXPECT_FALSE(GpuWritePNG((dir / "missing/dir/x.png").c_str(), pixel, 1, 1, false));
    EXPECT_FALSE(GpuWritePNG(one.c_str(), nullptr, 1, 1, false));
    EXPECT_FALSE(GpuWritePNG(one.c_str(), pixel, 0, 1, false));
}

TEST(GpuPng, CapturesAreDueByEveryLimitRingAndBurst)
{
    char dirName[] = "captures";
    struct SCase {
        bool dir;
        uint32_t every, limit, ring, written, frame;
        int32_t burst;
        bool due;
        uint32_t steps = 0;        // the loading screen's steps through the objects ended before
        bool step = false;         // the frame under way is one of them
    };
    const SCase cases[] = {
        {false, 30, 20, 0, 0, 0, 5, false},  // no directory: never
        {true, 30, 20, 0, 0, 0, 0, true},
        {true, 30, 20, 0, 0, 29, 0, false},
        {true, 30, 20, 0, 19, 60, 0, true},
        {true, 30, 20, 0, 20, 60, 0, false},  // the limit is reached
        {true, 30, 20, 4, 500, 60, 0, true},  // a ring has no limit
        {true, 0, 20, 0, 0, 0, 0, false},     // every 0: bursts only
        {true, 0, 20, 0, 50, 7, 2, true},     // bursts ignore every and limit
        // Frames of steps through the scene's objects are not counted, nor taken.
        {true, 30, 20, 0, 0, 52, 0, true, 22},
        {true, 30, 20, 0, 0, 60, 0, false, 22},
        {true, 1, 20, 0, 0, 60, 3, false, 22, true},
    };
    for (const SCase& c : cases) {
        SGpuSDL gpu{};
        gpu.m_pCaptureDir = c.dir ? dirName : nullptr;
        gpu.m_lCaptureEvery = c.every;
        gpu.m_lCaptureLimit = c.limit;
        gpu.m_lCaptureRing = c.ring;
        gpu.m_lCaptureWritten = c.written;
        gpu.m_lFrameCounter = c.frame;
        gpu.m_lObjectStepFrames = c.steps;
        gpu.m_bObjectStepFrame = c.step;
        g_lCaptureBurst = c.burst;
        EXPECT_EQ(GpuCaptureDue(&gpu), c.due) << "frame " << c.frame << " written " << c.written;
    }
    g_lCaptureBurst = 0;
}

TEST(GpuPng, CaptureNamesMarkFlashesAndRings)
{
    char dirName[] = "out";
    SGpuSDL gpu{};
    gpu.m_pCaptureDir = dirName;
    gpu.m_lFrameCounter = 144;
    gpu.m_lObjectStepFrames = 21;   // left out of the number
    std::vector<uint8_t> pixels(4 * 4, 0);
    char name[1024];
    GpuCaptureName(&gpu, pixels.data(), 4, name, sizeof name);
    EXPECT_STREQ(name, "out/frame00123.png");
    gpu.m_lCaptureRing = 4;
    GpuCaptureName(&gpu, pixels.data(), 4, name, sizeof name);
    EXPECT_STREQ(name, "out/ring00003.png");
    // More than half of the pixels above 240 in red, green and blue: a flash.
    for (int i = 0; i < 3; ++i) {
        pixels[i * 4] = 241;
        pixels[i * 4 + 1] = 255;
        pixels[i * 4 + 2] = 250;
    }
    GpuCaptureName(&gpu, pixels.data(), 4, name, sizeof name);
    EXPECT_STREQ(name, "out/flash00123.png");
    pixels[2 * 4 + 2] = 240;   // only two of four now: not more than half
    GpuCaptureName(&gpu, pixels.data(), 4, name, sizeof name);
    EXPECT_STREQ(name, "out/ring00003.png");
    // The path is cut to the buffer.
    char small[12];
    GpuCaptureName(&gpu, pixels.data(), 4, small, sizeof small);
    EXPECT_STREQ(small, "out/ring000");
}

}  // namespace
