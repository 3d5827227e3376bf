// A body's speech heard through the desktop sound module: the speech is a streamed wave of a
// PC stream container with lip blocks (tests/fixtures/pcstreams.py), the mixer starts its voice
// and leaves lip block 0 in a meta-data buffer, the next frame's replies start the body's lip
// pose, and when the pose's step is due the module reads lip block 1 into that buffer.
#include "engine/actors/lnkwhands.h"
#include "engine/actors/poseanim.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/sound/pcstream.h"
#include "host/sound/pcstreams.h"
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

class SpeechLipMixer : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        m_pBody = MakeSpeaker();
        ASSERT_NE(m_pBody, nullptr);
        m_pDesktop = soundtest::StartDesktopSound(m_pSys, "speech");
        ASSERT_NE(m_pDesktop, nullptr) << SDL_GetError();
        // The listener stands 2 m in front of the speaker (at the speaker's own point the
        // listener mode's distance scale would be 0 and the speech out of reach).
        m_pListener = Object(m_pRoot, "Listener");
        const float front[3] = {0.0f, 0.0f, 200.0f};
        m_pListener->SetPos(front);
        m_pDesktop->SetPlayerListener(*m_pListener);
        m_pDesktop->SetCameraListener(*m_pListener);
        ZMessageResolver::GetResolvers()->ResolveAll();
        Tick();
    }
    void TearDown() override
    {
        DeleteScene();
        soundtest::StopDesktopSound(m_pDesktop);
        m_pSys->m_pSoundModule = nullptr;
        PcStreamsShutdown();
        ZLNKWHANDS::StaticReset();
        IkBodyTest::TearDown();
    }
    std::string Run(const std::vector<std::string>& args)
    {
        const kvntest::SProcessResult r = kvntest::RunPython(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    // The container with one speech entry (2 s of 16-bit PCM at 22,050 Hz, lip blocks every two
    // audio chunks, three records, a step every 0.25 s), a wave-header table whose streamed
    // record names it, and a sound block with one sound of that wave; answers the sound.
    uint32_t InstallSpeech()
    {
        const std::string raw = m_Dir / "speech.raw", str = m_Dir / "pc_eng.str";
        EXPECT_TRUE(kvntest::WriteFile(raw, std::string(88200, '\x21')));
        EXPECT_TRUE(kvntest::WriteFile(m_Dir / "container.json",
                                       R"({"pc": 1, "entries": [{"name": "Speech/line.wav", "codec": 2, "data": ")" +
                                           raw + R"(", "rate": 22050, "lip": 2, "lip_count": 3, "lip_float": 0.25}]})"));
        std::istringstream entries(Run({kvntest::FixturePath("pcstreams.py"), "build", m_Dir / "container.json", str}));
        std::string name;
        uint32_t offset = 0;
        EXPECT_TRUE(entries >> name >> offset);
        // The scene's tables: one streamed 16-bit mono record at the entry's data offset.
        const char* tables = R"(
import os, struct, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import sndblock
head = struct.pack('<I', 16 + 64) + bytes(12)
record = struct.pack('<IIHHIIIIIII', 0, 0, 1, 0x80, 22050, 16, 0, 88200, 1, int(sys.argv[2]), 0) + bytes(24)
open(sys.argv[3], 'wb').write(head + record)
b = sndblock.Block()
w = b.record(4, struct.pack('<If', 16 | 1, 2.0))
s = b.record(1, sndblock.sound(w))
open(sys.argv[4], 'wb').write(b.finish())
print(s)
)";
        const std::string whd = m_Dir / "scene.whd", snd = m_Dir / "scene.snd";
        const std::string sound = Run({"-c", tables, kvntest::FixturePath("sndblock.py"), std::to_string(offset), whd, snd});
        EXPECT_TRUE(m_pDesktop->InstallWaveHeaders(int(kvntest::Slurp(whd).size()), whd.c_str()));
        EXPECT_TRUE(m_pDesktop->InstallStreamWaves(0, str.c_str()));
        EXPECT_TRUE(PcStreamsActive());
        const std::string data = kvntest::Slurp(snd);
        m_pDesktop->InstallSounds(kvntest::CopyBlock(data), static_cast<unsigned>(data.size()));
        m_pEntry = PcStreamsFind(offset, 1, 22050, nullptr);
        EXPECT_NE(m_pEntry, nullptr);
        return static_cast<uint32_t>(std::stoul(sound));
    }
    // One game frame of the sound module: the clocks move on, replies are read, the command
    // frame is built and played.
    void Tick(float seconds = 1.0f / 30.0f)
    {
        m_pSys->m_fDeltaFrameTime = seconds;
        const int32_t ticks = static_cast<int32_t>(seconds * 1024.0f + 0.5f);
        m_pSys->m_FrameTime.secs += ticks;
        m_pSys->m_SystemTime.secs += ticks;
        m_pDesktop->InitFrame();
        m_pDesktop->RenderFrame();
    }

    soundtest::HostPathFiles m_Files;
    hosttest::SettingsSandbox m_sandbox;
    kvntest::TempDir m_Dir;
    ZLNKWHANDS* m_pBody = nullptr;
    ZDllSoundSDL* m_pDesktop = nullptr;
    kvntest::STestGeom* m_pListener = nullptr;
    const SPcStreamEntry* m_pEntry = nullptr;
};

TEST_F(SpeechLipMixer, TheSpeechsLipBlocksStepTheBodysPose)
{
    const uint32_t sound = InstallSpeech();
    ASSERT_NE(m_pEntry, nullptr);
    const uint32_t ref = m_pBody->PlaySpeechResource(sound, 0);
    ZSoundObject* object = m_pDesktop->SRefToPtr(ref);
    ASSERT_NE(object, nullptr);

    // The frame that starts the voice leaves lip block 0 in a buffer; the next one reads the
    // reply that names it, and the body's pose begins on it.
    Tick();
    EXPECT_EQ(m_pBody->m_pPoseAnim, nullptr);
    Tick();
    ZPoseAnim* pose = m_pBody->m_pPoseAnim;
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->m_rSound, ref);
    const auto* slot = static_cast<const uint8_t*>(object->m_pSourceLink);
    ASSERT_NE(slot, nullptr);
    uint8_t block[kPcStreamChunk];
    ASSERT_TRUE(PcStreamReadLipBlock(*m_pEntry, 0, 0, block));
    EXPECT_EQ(std::memcmp(slot, block, kPcStreamChunk), 0);
    // Block 0's records (pose ids 0, 1, 2 with 1, 2, 3 keys) follow its 16-byte head.
    EXPECT_EQ(pose->m_cTrackCount, 3);
    EXPECT_EQ(pose->GetPoseName(0), 0);
    EXPECT_EQ(pose->GetPoseName(1), 1);
    EXPECT_EQ(pose->m_pTracks[1].m_pKeys, slot + 16 + 7 + 4);
    EXPECT_FLOAT_EQ(pose->m_fStepInterval, 0.25f);

    // Not yet due: no step. Due: the module reads block 1 into the buffer and the tracks are
    // read again from its first byte.
    Tick(0.1f);
    EXPECT_EQ(pose->m_cStepCount, 0);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    EXPECT_EQ(pose->m_cStepCount, 0);
    Tick(0.2f);
    EXPECT_TRUE(m_pBody->UpdatePoseAnimation());
    ASSERT_EQ(m_pBody->m_pPoseAnim, pose);
    EXPECT_EQ(pose->m_cStepCount, 1);
    ASSERT_TRUE(PcStreamReadLipBlock(*m_pEntry, 1, 3, block));
    EXPECT_EQ(std::memcmp(slot, block, kPcStreamChunk), 0);
    EXPECT_NE(std::memcmp(slot, "LIP ", 4), 0);
    EXPECT_EQ(pose->m_pTracks[1].m_pKeys, slot + 7 + 4);
    EXPECT_EQ(pose->GetPoseName(2), 2);

    // The speech ends: its stop reaches the body while the sound lives, and the pose goes.
    m_pBody->StopSpeech(false);
    EXPECT_EQ(m_pBody->m_pPoseAnim, nullptr);
}

}  // namespace
