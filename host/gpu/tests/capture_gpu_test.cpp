// Captures of real frames: every 30th frame until 20 files, a ring of 4, flashes, bursts, and
// alpha always 255; every file passes pngcheck and Python reads its pixels; a folder that cannot be
// made.
#include "host/gpu/tests/gputestsupport.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CaptureGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Saved = *Settings();
        Settings()->m_lWindowWidth = 512;
        Settings()->m_lWindowHeight = 448;
        Settings()->m_lResolutionScale = 1;
        Settings()->m_eWindowMode = 0;
    }
    void TearDown() override
    {
        *Settings() = m_Saved;
        for (const char* name : {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAPTURE_LIMIT",
                                 "KELVANE_CAPTURE_RING"})
            unsetenv(name);
        g_lCaptureBurst = 0;
    }
    // Opens the context with these capture settings ("" leaves one unset) and runs `frames`
    // frames, each drawn by `draw`.
    void Run(const std::string& dir, const char* every, const char* limit, const char* ring, int frames,
             void (*draw)(SDrawListSDL*) = nullptr, bool hidden = false)
    {
        setenv("KELVANE_CAPTURE_DIR", dir.c_str(), 1);
        auto set = [](const char* name, const char* value) {
            if (*value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("KELVANE_CAPTURE_EVERY", every);
        set("KELVANE_CAPTURE_LIMIT", limit);
        set("KELVANE_CAPTURE_RING", ring);
        ASSERT_TRUE(GpuOpen(&s_Gpu));
        ASSERT_TRUE(DrawListOpen(&s_DrawList, &s_Gpu));
        // A hidden window is not presented to; its frames are still submitted and captured.
        if (hidden)
            SDL_HideWindow(s_Gpu.m_pWindow);
        for (int i = 0; i < frames; ++i) {
            DrawListReset(&s_DrawList);
            if (draw)
                draw(&s_DrawList);
            ASSERT_NE(GpuBeginFrame(&s_Gpu), nullptr);
            DrawListSubmit(&s_DrawList, s_Gpu.m_pFrame);
            GpuEndFrame(&s_Gpu);
        }
        m_lWritten = s_Gpu.m_lCaptureWritten;
        DrawListClose(&s_DrawList);
        GpuClose(&s_Gpu);
    }
    // pngcheck on every file; Python prints per file: name, size, smallest alpha, first pixel.
    static std::string Inspect(const std::string& dir)
    {
        std::vector<std::string> files = kvntest::ListDir(dir);
        for (const std::string& f : files) {
            kvntest::SProcessResult check = kvntest::RunProcess({"pngcheck", "-q", dir + "/" + f});
            EXPECT_EQ(check.exitCode, 0) << f << ": " << check.out << check.err;
        }
        const char* script = R"(
import os, struct, sys, zlib
d = sys.argv[1]
for name in sorted(os.listdir(d)):
    data = open(os.path.join(d, name), 'rb').read()
    w, h = struct.unpack('>II', data[16:24])
    at, idat = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT': idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    alphas = [raw[y * (w * 4 + 1) + 1 + x * 4 + 3] for y in range(h) for x in range(w)]
    print(name, w, h, min(alphas), raw[1:5].hex())
)";
        kvntest::SProcessResult r = kvntest::RunPython({"-c", script, dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    SSettingsSDL m_Saved;
    uint32_t m_lWritten = 0;
};

TEST_F(CaptureGpu, FramesRingsFlashesBurstsAndOpaqueAlpha)
{
    kvntest::TempDir tmp;
    // Only the directory: frames 0, 30, 60, ... until 20 files.
    Run(tmp / "every", "", "", "", 600, nullptr, true);
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        char name[32];
        SDL_snprintf(name, sizeof name, "frame%05d.png", i * 30);
        expected.push_back(name);
    }
    EXPECT_EQ(kvntest::ListDir(tmp / "every"), expected);
    EXPECT_EQ(m_lWritten, 20u);
    const std::string every = Inspect(tmp / "every");
    EXPECT_NE(every.find("frame00000.png 512 448 255 000000ff"), std::string::npos) << every;

    // A ring of 4, every frame: four names rewritten in turn, without limit.
    Run(tmp / "ring", "1", "2", "4", 10);
    EXPECT_EQ(kvntest::ListDir(tmp / "ring"),
              (std::vector<std::string>{"ring00000.png", "ring00001.png", "ring00002.png", "ring00003.png"}));
    EXPECT_EQ(m_lWritten, 10u);

    // White frames are flashes and count towards the limit; a translucent picture is written
    // opaque.
    Run(tmp / "flash", "1", "2", "", 5,
        [](SDrawListSDL* list) { DrawListFillRect(list, 0, 0, 512, 448, 0xFFFFFF, true, false, 10); });
    EXPECT_EQ(kvntest::ListDir(tmp / "flash"), (std::vector<std::string>{"flash00000.png", "flash00001.png"}));
    const std::string flash = Inspect(tmp / "flash");
    EXPECT_NE(flash.find("flash00000.png 512 448 255 ffffffff"), std::string::npos) << flash;

    // Bursts: every 0 captures nothing but the frames the test driver asks for.
    g_lCaptureBurst = 3;
    Run(tmp / "burst", "0", "", "", 6);
    EXPECT_EQ(kvntest::ListDir(tmp / "burst"),
              (std::vector<std::string>{"frame00000.png", "frame00001.png", "frame00002.png"}));
    EXPECT_EQ(g_lCaptureBurst, 0);
}

// A folder that cannot be made (its parent is a file) is said once with its path, and nothing is
// captured or tried frame by frame.
TEST_F(CaptureGpu, AFolderThatCannotBeMadeIsSaidOnceWithItsPath)
{
    kvntest::TempDir tmp;
    ASSERT_TRUE(kvntest::WriteFile(tmp / "file", "not a folder"));
    hosttest::LogCapture log;
    Run(tmp / "file/caps", "1", "", "", 5);
    EXPECT_EQ(m_lWritten, 0u);
    EXPECT_EQ(log.Count("captures: "), 1) << log.All();
    EXPECT_EQ(log.Count("captures: cannot make the folder " + (tmp / "file/caps") + " ("), 1) << log.All();
    EXPECT_EQ(log.Count("); no frames are captured"), 1) << log.All();
}

}  // namespace
