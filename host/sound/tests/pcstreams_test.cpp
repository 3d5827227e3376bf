// The sound-stream container against files written by tests/fixtures/pcstreams.py from sox and
// ffmpeg sources: Vorbis, PCM with lip blocks and IMA ADPCM entries decode to what ffmpeg and sox
// give; damaged indexes and lip blocks are refused; the bridged mode finds PC entries by name.
#include "host/settings.h"
#include "host/sound/dllsoundsdl.h"
#include "host/sound/mixervoices.h"
#include "host/sound/pcstream.h"
#include "host/sound/pcstreams.h"
#include "host/sound/wavecache.h"
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using soundtest::MixerTest;

class PcStreams : public MixerTest {
protected:
    void TearDown() override
    {
        PcStreamsShutdown();
        MixerTest::TearDown();
    }
    void RunTool(const std::vector<std::string>& argv)
    {
        kvntest::SProcessResult r = kvntest::RunProcess(argv);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // Builds a container from a spec; the data offsets by entry name.
    std::map<std::string, uint32_t> Build(const std::string& spec, const std::string& out)
    {
        EXPECT_TRUE(kvntest::WriteFile(m_dir / "container.json", spec));
        std::istringstream lines(Python({kvntest::FixturePath("pcstreams.py"), "build", m_dir / "container.json", out}));
        std::map<std::string, uint32_t> offsets;
        std::string name;
        uint32_t offset = 0;
        while (lines >> name >> offset)
            offsets[name] = offset;
        return offsets;
    }
    std::vector<int16_t> Decode(const SPcStreamEntry* entry)
    {
        std::vector<int16_t> out;
        SPcStreamReader* reader = PcStreamOpen(entry);
        EXPECT_NE(reader, nullptr);
        if (!reader)
            return out;
        bool ended = false;
        std::vector<int16_t> block(size_t(1000) * entry->m_lChannels);
        while (!ended) {
            const uint32_t got = PcStreamRead(reader, block.data(), 1000, &ended);
            out.insert(out.end(), block.begin(), block.begin() + ptrdiff_t(got) * entry->m_lChannels);
            if (got == 0 && !ended)
                break;
        }
        PcStreamClose(reader);
        return out;
    }
    std::vector<int16_t> Raw(const std::string& path)
    {
        const std::string data = Slurp(path);
        std::vector<int16_t> out(data.size() / 2);
        std::memcpy(out.data(), data.data(), out.size() * 2);
        return out;
    }
};

TEST_F(PcStreams, EntriesDecodeAsFfmpegAndSoxDo)
{
    // Vorbis: stereo, decoded by ffmpeg to floats, converted by numpy.
    Sox("st.wav", {"-r", "44100", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.7", "sine", "440", "sine", "660",
                   "vol", "0.9"});
    RunTool({"ffmpeg", "-v", "error", "-y", "-i", m_dir / "st.wav", "-c:a", "libvorbis", "-q:a", "4", m_dir / "v.ogg"});
    RunTool({"ffmpeg", "-v", "error", "-y", "-i", m_dir / "v.ogg", "-f", "f32le", "-ac", "2", m_dir / "v.f32"});
    Python({kvntest::FixturePath("pcstreams.py"), "f32to16", m_dir / "v.f32", m_dir / "v.expect"});
    // PCM with lip blocks every two audio chunks: the sox source itself.
    Sox("m.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.6", "sine", "300", "vol", "0.7"});
    Python({kvntest::FixturePath("pcstreams.py"), "wavdata", m_dir / "m.wav", m_dir / "m.raw"});
    // IMA ADPCM in 1,024-byte blocks from ffmpeg, against sox's decode of the same blocks (ffmpeg's
    // own decoder rounds the steps differently from the standard one).
    RunTool({"ffmpeg", "-v", "error", "-y", "-i", m_dir / "m.wav", "-c:a", "adpcm_ima_wav", "-block_size", "1024",
         m_dir / "ima.wav"});
    Python({kvntest::FixturePath("pcstreams.py"), "wavdata", m_dir / "ima.wav", m_dir / "ima.raw"});
    RunTool({"sox", "-D", m_dir / "ima.wav", "-e", "signed-integer", "-b", "16", "-t", "raw", m_dir / "ima.expect"});

    const std::vector<int16_t> vorbis = Raw(m_dir / "v.expect"), pcm = Raw(m_dir / "m.raw"),
                               ima = Raw(m_dir / "ima.expect");
    ASSERT_GT(vorbis.size(), 50000u);
    const std::string path = m_dir / "pc_eng.str";
    std::ostringstream spec;
    spec << R"({"entries": [)"
         << R"({"name": "Speech/v.wav", "codec": 4, "data": ")" << (m_dir / "v.ogg") << R"(", "channels": 2,
               "rate": 44100, "samples": )" << vorbis.size() << "},"
         << R"({"name": "Speech/m.wav", "codec": 2, "data": ")" << (m_dir / "m.raw") << R"(", "rate": 22050,
               "lip": 2, "lip_count": 3},)"
         << R"({"name": "Speech/i.wav", "codec": 3, "data": ")" << (m_dir / "ima.raw") << R"(", "rate": 22050,
               "samples": )" << ima.size() << "}]}";
    auto offsets = Build(spec.str(), path);
    ASSERT_EQ(offsets.size(), 3u);
    ASSERT_TRUE(PcStreamsInstall(path.c_str()));
    EXPECT_TRUE(PcStreamsNative());
    EXPECT_TRUE(PcStreamsInstall(path.c_str()));  // the same path again

    const SPcStreamEntry* v = PcStreamsFind(offsets["Speech/v.wav"], 2, 44100, "SPEECH/V.WAV");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Decode(v), vorbis);
    // Found by its channels and rate when the name does not match.
    const SPcStreamEntry* m = PcStreamsFind(offsets["Speech/m.wav"], 1, 22050, "other.wav");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->m_szName, "Speech/m.wav");
    EXPECT_EQ(Decode(m), pcm);
    EXPECT_EQ(PcStreamsFind(offsets["Speech/m.wav"], 2, 22050, nullptr), nullptr);
    const SPcStreamEntry* i = PcStreamsFind(offsets["Speech/i.wav"], 1, 22050, "Speech/i.wav");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Decode(i), ima);

    // Lip blocks: block 0 carries the header; with spacing 2 the 0.6 s entry (7 audio chunks) has
    // blocks 1..3; an entry without lip blocks has none.
    uint8_t block[4096];
    EXPECT_TRUE(PcStreamReadLipBlock(*m, 0, 0, block));
    EXPECT_EQ(std::memcmp(block, "LIP ", 4), 0);
    EXPECT_TRUE(PcStreamReadLipBlock(*m, 3, 3, block));
    EXPECT_FALSE(PcStreamReadLipBlock(*m, 4, 0, block));
    EXPECT_FALSE(PcStreamReadLipBlock(*v, 0, 0, block));
}

TEST_F(PcStreams, DamagedIndexesAndLipBlocksAreRefused)
{
    const std::string data = m_dir / "d.raw";
    ASSERT_TRUE(kvntest::WriteFile(data, std::string(20000, '\x11')));
    const std::string entry = R"({"name": "a.wav", "codec": 2, "data": ")" + data + R"(", "rate": 22050)";
    struct SCase {
        const char* what;
        std::string spec;
    } cases[] = {
        {"count 0", R"({"count": 0, "entries": [)" + entry + "}]}"},
        {"count 65537", R"({"count": 65537, "entries": [)" + entry + "}]}"},
        {"name of 1025 bytes", R"({"entries": [)" + entry + R"(, "name_length": 1025}]})"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir / "bad.str";
        Build(c.spec, path);
        EXPECT_FALSE(PcStreamsInstall(path.c_str()));
        EXPECT_FALSE(PcStreamsActive());
        PcStreamsShutdown();
    }
    // A name of 1,024 bytes is read; a stereo IMA entry and a short format block are not playable;
    // lip headers with 256 records or a NaN float are refused, spacing 0 has block 0 only.
    const std::string path = m_dir / "ok.str";
    auto offsets = Build(R"({"entries": [)" + entry + R"(, "name": ")" + std::string(1020, 'n') + R"(.wav"},)" +
                             R"({"name": "ima2.wav", "codec": 3, "data": ")" + data +
                             R"(", "channels": 2, "rate": 22050, "samples": 4000},)" +
                             R"({"name": "short.wav", "codec": 2, "data": ")" + data +
                             R"(", "rate": 22050, "format_size": 19},)" +
                             R"({"name": "lip256.wav", "codec": 2, "data": ")" + data +
                             R"(", "rate": 22050, "lip": 1, "lip_count": 256},)" +
                             R"({"name": "lipnan.wav", "codec": 2, "data": ")" + data +
                             R"(", "rate": 22050, "lip": 1, "lip_float": "nan"},)" +
                             R"({"name": "lip0.wav", "codec": 2, "data": ")" + data +
                             R"(", "rate": 22050, "lip": 0, "lip_count": 5}]})",
                         path);
    ASSERT_TRUE(PcStreamsInstall(path.c_str()));
    const std::string longName = std::string(1020, 'n') + ".wav";
    EXPECT_NE(PcStreamsFind(offsets[longName], 1, 22050, longName.c_str()), nullptr);
    EXPECT_EQ(PcStreamsFind(offsets["ima2.wav"], 2, 22050, "ima2.wav"), nullptr);
    EXPECT_EQ(PcStreamsFind(offsets["short.wav"], 1, 22050, "short.wav"), nullptr);
    uint8_t block[4096];
    for (const char* name : {"lip256.wav", "lipnan.wav"}) {
        const SPcStreamEntry* e = PcStreamsFind(offsets[name], 1, 22050, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_FALSE(PcStreamReadLipBlock(*e, 0, 0, block)) << name;
    }
    const SPcStreamEntry* lip0 = PcStreamsFind(offsets["lip0.wav"], 1, 22050, "lip0.wav");
    ASSERT_NE(lip0, nullptr);
    EXPECT_TRUE(PcStreamReadLipBlock(*lip0, 0, 0, block));
    EXPECT_FALSE(PcStreamReadLipBlock(*lip0, 1, 0, block));
    // Records must end within the block: a count larger than the block holds fails the walk.
    EXPECT_TRUE(PcStreamCheckLipBlock(block, 0, 0));
    std::memset(block, 0xff, sizeof block);
    EXPECT_TRUE(PcStreamCheckLipBlock(block, 2, 0));
    EXPECT_FALSE(PcStreamCheckLipBlock(block, 2, 1));
    PcStreamsShutdown();
    // Data past the end of the file, or past 64-bit offsets, is never played.
    offsets = Build(R"({"entries": [)" + entry + R"(, "size_extra": 1000000},)" +
                        R"({"name": "far.wav", "codec": 2, "data": ")" + data +
                        R"(", "rate": 22050, "offset": 18446744073709551000},)" +
                        R"({"name": "fits.wav", "codec": 2, "data": ")" + data + R"(", "rate": 22050}]})",
                    path);
    ASSERT_TRUE(PcStreamsInstall(path.c_str()));
    EXPECT_EQ(PcStreamsFind(offsets["a.wav"], 1, 22050, "a.wav"), nullptr);
    EXPECT_NE(PcStreamsFind(offsets["fits.wav"], 1, 22050, "fits.wav"), nullptr);
}

TEST_F(PcStreams, BridgedLookupTakesTheLaterEntryWithLipBlocks)
{
    const std::string data = m_dir / "d.raw";
    ASSERT_TRUE(kvntest::WriteFile(data, std::string(9000, '\x22')));
    std::filesystem::create_directories(m_dir / "install");
    // The console container: two records at one offset, the second with lip blocks.
    const std::string console = m_dir / "STREAMS.STR";
    auto offsets = Build(R"({"pc": 0, "entries": [
        {"name": "plain.wav", "codec": 2, "data": ")" + data + R"(", "rate": 24000},
        {"name": "talk.wav", "codec": 2, "rate": 24000, "same_offset_as": 0, "lip": 0},
        {"name": "music.raw", "codec": 2, "rate": 24000, "same_offset_as": 0}]})",
                         console);
    Build(R"({"entries": [
        {"name": "PLAIN.WAV", "codec": 2, "data": ")" + data + R"(", "rate": 44100},
        {"name": "Talk.wav", "codec": 2, "data": ")" + data + R"(", "channels": 2, "rate": 48000, "lip": 1}]})",
          m_dir / "install/pc_eng.str");
    EXPECT_FALSE(PcStreamsInstall(console.c_str()));  // no installation, no pc_audio
    PcStreamsShutdown();
    SDL_strlcpy(Settings()->m_szPcInstall, (m_dir / "install").c_str(), sizeof Settings()->m_szPcInstall);
    Settings()->m_bPcAudio = true;
    ASSERT_TRUE(PcStreamsInstall(console.c_str()));
    EXPECT_TRUE(PcStreamsActive());
    EXPECT_FALSE(PcStreamsNative());
    const SPcStreamEntry* e = PcStreamsFind(offsets["plain.wav"], 1, 24000, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->m_szName, "Talk.wav");
    EXPECT_EQ(e->m_lRate, 48000u);
    EXPECT_EQ(PcStreamsFind(offsets["plain.wav"], 1, 22050, nullptr), nullptr);
    EXPECT_EQ(Decode(e).size(), 9000u / 2);
}

TEST_F(PcStreams, SpeechPoseReadsTheNextLipBlockIntoItsOwnersSlot)
{
    // 20,000 bytes of PCM are five audio chunks; with spacing 2 lip blocks 1 and 2 follow chunks
    // 2 and 4.
    const std::string data = m_dir / "s.raw";
    ASSERT_TRUE(kvntest::WriteFile(data, std::string(20000, '\x33')));
    const std::string path = m_dir / "pose.str";
    auto offsets = Build(R"({"entries": [{"name": "Speech/s.wav", "codec": 2, "data": ")" + data +
                             R"(", "rate": 22050, "lip": 2, "lip_count": 4}]})",
                         path);
    ASSERT_TRUE(PcStreamsInstall(path.c_str()));
    const SPcStreamEntry* lip = PcStreamsFind(offsets["Speech/s.wav"], 1, 22050, "Speech/s.wav");
    ASSERT_NE(lip, nullptr);
    uint8_t expect[kPcStreamChunk];
    ASSERT_TRUE(PcStreamReadLipBlock(*lip, 2, 4, expect));

    // A voice plays ref 0x455 with the lip entry; lip slot 2 belongs to it.
    const uint32_t ref = 0x455;
    SDecodedWave wave{};
    wave.m_pLipEntry = lip;
    SMixerVoice& voice = s_aVoices[0];
    voice = SMixerVoice{};
    voice.m_bState = 1;
    voice.m_lRef = ref;
    voice.m_pWave = &wave;
    ZDllSoundSDL::s_aPoseOwners[2] = ref;
    char* own = ZDllSoundSDL::s_SynthReplies + ZDllSoundSDL::kLipSlotSize * 3;
    char* other = ZDllSoundSDL::s_SynthReplies + ZDllSoundSDL::kLipSlotSize * 2;
    std::memset(own, 0, kPcStreamChunk);

    EXPECT_TRUE(SoundAdvanceSpeechPose(ref, 2, 4, own));
    EXPECT_EQ(std::memcmp(own, expect, kPcStreamChunk), 0);
    struct SCase {
        const char* what;
        uint32_t ref;
        uint32_t block;
        char* slot;
    } refused[] = {
        {"another ref", ref + 0x200, 1, own},
        {"a slot the ref does not own", ref, 1, other},
        {"a pointer inside the slot", ref, 1, own + 4},
        {"no slot", ref, 1, nullptr},
        {"a block past the entry", ref, 3, own},
    };
    for (const SCase& c : refused) {
        std::memset(own, 0x5a, kPcStreamChunk);
        EXPECT_FALSE(SoundAdvanceSpeechPose(c.ref, c.block, 0, c.slot)) << c.what;
        EXPECT_EQ(uint8_t(own[100]), 0x5a) << c.what << ": the slot is left as it was";
    }
    // A wave without lip blocks, and a stopping voice, give no pose.
    wave.m_pLipEntry = nullptr;
    EXPECT_FALSE(SoundAdvanceSpeechPose(ref, 1, 0, own));
    wave.m_pLipEntry = lip;
    voice.m_bStopping = 1;
    EXPECT_FALSE(SoundAdvanceSpeechPose(ref, 1, 0, own));
    voice = SMixerVoice{};
    ZDllSoundSDL::s_aPoseOwners[2] = 0;
}

}  // namespace
