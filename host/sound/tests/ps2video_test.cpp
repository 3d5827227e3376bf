// The movie player against movies ffmpeg makes: the file names it derives, the sources it
// tries (a replacement in "Movies/4K", a damaged one passed over for the PC movie, the console
// movie read through the engine's file object), pictures by the deterministic clock, and the
// switches that end a movie at once.
#include "host/frametiming.h"
#include "host/settings.h"
#include "host/sound/ps2video.h"
#include "host/sound/tests/mixertestsupport.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using soundtest::MixerTest;

class Ps2Video : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        hosttest::SetEnv("KELVANE_NO_MOVIES", nullptr);
        hosttest::SetEnv("KELVANE_DETERMINISTIC", "1");
        FrameTimingResetForTests();
        FrameRateSet(60);
    }
    void TearDown() override
    {
        hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
        FrameTimingResetForTests();
        MixerTest::TearDown();
    }
    void Tool(const std::vector<std::string>& argv)
    {
        kvntest::SProcessResult r = kvntest::RunProcess(argv);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // A 25 fps movie of `seconds` with a stereo tone, in the container the name's extension
    // asks for (".bik" files are made as MPEG-4 in Matroska: FFmpeg probes the content).
    void Movie(const std::string& path, const char* seconds)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const bool bik = path.size() > 4 && path.compare(path.size() - 4, 4, ".bik") == 0;
        Tool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=44100", "-t", seconds, "-c:v", bik ? "mpeg4" : "mpeg1video", "-c:a",
              bik ? "pcm_s16le" : "mp2", "-ac", "2", "-f", bik ? "matroska" : "mpeg", path});
    }
    // Steps one 60 fps frame of the virtual clock.
    void Step()
    {
        FrameDeltaCycles(&m_lStamp, m_lStamp);
    }
    uint64_t m_lStamp = 0;
};

TEST(MovieNames, FileNamesAndSourceNames)
{
    struct SCase {
        const char* name;
        const char* file;
    } cases[] = {
        {"Movies/Intro", "Movies/PAL/Intro.pss"},
        {"movies\\Briefing", "Movies/PAL/Briefing.pss"},
        {"Cutscene", "Cutscene.pss"},
        {"cdrom0:\\MOVIES\\\\Outro", "cdrom0:/Movies/PAL/Outro.pss"},
    };
    for (const SCase& c : cases) {
        ZPS2Video video;
        video.SetFileName(c.name);
        EXPECT_STREQ(video.FileName(), c.file) << c.name;
    }
    char out[32];
    EXPECT_TRUE(MovieSourceName("Movies/PAL/M01_Briefing.pss", out, sizeof out));
    EXPECT_STREQ(out, "M01_Briefing");
    EXPECT_FALSE(MovieSourceName("Movies/PAL/.pss", out, sizeof out));
    EXPECT_FALSE(MovieSourceName("Movies/PAL/a*b.pss", out, sizeof out));
    EXPECT_TRUE(MovieIsIntro("Movies/PAL/intro_bi.pss"));
    EXPECT_TRUE(MovieIsIntro("cdrom0:\\GFXLOGO.PSS"));
    EXPECT_FALSE(MovieIsIntro("Movies/PAL/Outro.pss"));
}

TEST_F(Ps2Video, ReplacementMoviePicturesFollowTheClock)
{
    Movie(m_sandbox.root() + "Movies/4K/Briefing.bik", "3");
    Settings()->m_bHighResolutionMovies = true;
    std::vector<uint32_t> runs[2];
    for (auto& pictures : runs) {
        hosttest::LogCapture log;
        ZPS2Video video;
        video.SetFileName("Movies\\Briefing");
        video.Init();
        ASSERT_FALSE(video.EndOfFile()) << log.All();
        EXPECT_EQ(log.Count("movie Movies/PAL/Briefing.pss: PC movie "), 1) << log.All();
        // F32 sound at the movie's rate, or SDL's reason when no device opens here (the suite
        // runs on SDL's dummy audio driver, which always opens).
        EXPECT_EQ(log.Count("movie audio: "), 1) << log.All();
        const char* driver = SDL_getenv("SDL_AUDIO_DRIVER");
        if (driver && SDL_strcmp(driver, "dummy") == 0) {
            EXPECT_EQ(log.Count("movie audio: 44100 Hz, 2 channels"), 1) << log.All();
            ASSERT_NE(video.m_pDecoder->m_pAudio, nullptr);
            SDL_AudioSpec in{};
            ASSERT_TRUE(SDL_GetAudioStreamFormat(video.m_pDecoder->m_pAudio, &in, nullptr));
            EXPECT_EQ(in.format, SDL_AUDIO_F32);
            EXPECT_EQ(in.channels, 2);
            EXPECT_EQ(in.freq, 44100);
        }
        for (int frame = 0; frame < 400 && !video.EndOfFile(); ++frame) {
            video.ShowNextFrame();
            pictures.push_back(video.m_pDecoder->m_lPictures);
            Step();
        }
        EXPECT_TRUE(video.EndOfFile());
        EXPECT_EQ(log.Count("movie: end of stream at "), 1);
    }
    EXPECT_EQ(runs[0], runs[1]);  // the same pictures on the same frames
    const std::vector<uint32_t>& p = runs[0];
    ASSERT_GT(p.size(), 150u);
    EXPECT_EQ(p.back(), 75u);
    // After the second picture: never more than one per frame, 25 per second (60 frames).
    size_t second = 0;
    while (second < p.size() && p[second] < 2)
        ++second;
    ASSERT_LT(second + 121, p.size());
    for (size_t i = second + 1; i < p.size(); ++i)
        EXPECT_LE(p[i] - p[i - 1], 1u) << i;
    EXPECT_NEAR(double(p[second + 120] - p[second]), 50.0, 1.0);
}

TEST_F(Ps2Video, SourcesFallThroughAndSwitchesEndAtOnce)
{
    // A damaged replacement is passed over for the PC movie of the installation.
    std::filesystem::create_directories(m_sandbox.root() + "Movies/4K");
    ASSERT_TRUE(kvntest::WriteFile(m_sandbox.root() + "Movies/4K/Outro.bik", std::string(5000, 'x')));
    Movie(m_dir / "install/Movies/Outro.bik", "0.3");
    Settings()->m_bHighResolutionMovies = true;
    SDL_strlcpy(Settings()->m_szPcInstall, (m_dir / "install").c_str(), sizeof Settings()->m_szPcInstall);
    {
        hosttest::LogCapture log;
        ZPS2Video video;
        video.SetFileName("Movies/Outro");
        video.Init();
        EXPECT_FALSE(video.EndOfFile());
        EXPECT_EQ(log.Count("cannot decode, trying the next source"), 1) << log.All();
        EXPECT_EQ(log.Count("movie Movies/PAL/Outro.pss: PC movie " + (m_dir / "install/Movies/Outro.bik")), 1)
            << log.All();
    }
    // No PC movie of that name: the console movie, read through the engine's file object.
    Tool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.4", "-c:v",
          "mpeg2video", "-f", "vob", m_dir / "v.mpg"});
    Sox("s.raw", {"-r", "48000", "-c", "2", "-b", "16", "-e", "signed-integer", "-t", "raw", "OUTPUT", "synth",
                  "5120s", "sine", "300", "sine", "500"});
    std::filesystem::create_directories(m_dir / "disc/Movies/PAL");
    Python({kvntest::FixturePath("pssmovie.py"), "build", m_dir / "v.mpg", m_dir / "s.raw", "2", "0", "512",
            m_dir / "disc/Movies/PAL/Intro.pss"});
    {
        hosttest::LogCapture log;
        ZPS2Video video;
        video.SetFileName((m_dir / "disc/Movies/Intro").c_str());
        video.Init();
        EXPECT_FALSE(video.EndOfFile()) << log.All();
        EXPECT_EQ(log.Count("no PC movie for \"Intro\" under "), 1) << log.All();
        int frames = 0;
        for (; frames < 200 && !video.EndOfFile(); ++frames) {
            video.ShowNextFrame();
            Step();
        }
        EXPECT_TRUE(video.EndOfFile());
        EXPECT_GE(video.m_pDecoder->m_lPictures, 10u);
        EXPECT_EQ(video.m_pDecoder->m_iSoundRate, 48000);  // the SShd says 0
    }
    // Intros end at once while intros are skipped; KELVANE_NO_MOVIES ends every movie.
    Settings()->m_bSkipIntros = true;
    {
        ZPS2Video video;
        video.SetFileName((m_dir / "disc/Movies/Intro_bi").c_str());
        video.Init();
        EXPECT_TRUE(video.EndOfFile());
        EXPECT_EQ(video.m_pDecoder, nullptr);
    }
    hosttest::SetEnv("KELVANE_NO_MOVIES", "1");
    {
        ZPS2Video video;
        video.SetFileName("Movies/Outro");
        video.Init();
        EXPECT_TRUE(video.EndOfFile());
    }
    hosttest::SetEnv("KELVANE_NO_MOVIES", nullptr);
}

}  // namespace
