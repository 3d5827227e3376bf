// Room effects assigned to a scene's rooms (by name, by table order, the indoor default, dry),
// and the reverb target that follows the listener through a doorway.
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"
#include "host/settings.h"
#include "host/sound/reverb.h"
#include "host/sound/tests/mixertestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class SoundRoomReverb : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ReverbReset();
        RoomReverbClear();
    }
    void TearDown() override
    {
        ReverbReset();
        RoomReverbClear();
        RoomEffectsShutdown();
        GeomTest::TearDown();
    }
    // A room 1,000 units long on x, starting at x0.
    ZROOM* MakeRoom(const char* name, float x0, int graph, bool environment, bool outside = false)
    {
        ZROOM* room = Room(m_pRoot, name);
        const float cen[3] = {x0 + 500, 50, 0}, size[3] = {500, 50, 500};
        std::memcpy(room->m_pBaseGeom->m_Cen, cen, sizeof cen);
        std::memcpy(room->m_pBaseGeom->m_Size, size, sizeof size);
        room->m_iSoundGraphNode = graph;
        room->m_lAudioEnvironment = environment ? 1 : 0;
        room->m_eLocation = outside ? ZROOM::eOUTSIDE : ZROOM::eINSIDE;
        return room;
    }
    static void Portal(ZROOM* room, ZROOM* to, float x)
    {
        ZROOM::ZExit* exits = new ZROOM::ZExit[room->m_nExits + 1];
        if (room->m_pExits)
            std::memcpy(exits, room->m_pExits, sizeof(ZROOM::ZExit) * room->m_nExits);
        delete[] room->m_pExits;
        room->m_pExits = exits;
        ZROOM::ZExit& e = exits[room->m_nExits++];
        const float corners[4][3] = {{x, 0, -50}, {x, 100, -50}, {x, 100, 50}, {x, 0, 50}};
        std::memcpy(e.m_Corners, corners, sizeof corners);
        e.m_pNeighbor = to;
        e.m_nTwin = 0;
        e.m_nFlags = ZROOM::kExitToNeighbor | ZROOM::kExitsResolved;
        e.m_nGate = 0;
    }
    void Effects(const std::string& objects)
    {
        ASSERT_TRUE(kvntest::WriteFile(m_dir / "rooms.json", "{\"objects\": [" + objects + "]}"));
        ASSERT_EQ(kvntest::RunPython({kvntest::FixturePath("soundmix.py"), "roomsnd", m_dir / "rooms.json",
                                      m_dir / "rooms.snd"})
                      .exitCode,
                  0);
        std::string member;
        ASSERT_TRUE(kvntest::ReadFile(m_dir / "rooms.snd", &member));
        RoomEffectsShutdown();
        RoomEffectsParse(reinterpret_cast<const uint8_t*>(member.data()), uint32_t(member.size()));
    }
    static std::string Effect(const char* name, float decay)
    {
        return std::string("{\"name\": \"") + name + "\", \"effect\": [0, 7.5, 1, -500, 0, 0, " +
               std::to_string(decay) + ", 1, 1, -1000, 0.01, 0, 0.02, 0, 0, 0, 0, 0, 5000, 250, 0, 0]}";
    }
    kvntest::TempDir m_dir;
};

TEST_F(SoundRoomReverb, EffectsGoToRoomsByNameByOrderOrByDefault)
{
    ZROOM* a = MakeRoom("Alpha", 0, 3, true);
    ZROOM* b = MakeRoom("Beta", 1000, 2, true);
    ZROOM* c = MakeRoom("Gamma", 2000, 1, true);
    ZROOM* e = MakeRoom("Epsilon", 3000, 0, true);
    ZROOM* yard = MakeRoom("Yard", 4000, 5, true, true);
    ZROOM* hall = MakeRoom("Hall", 5000, 6, false);
    Portal(m_pRoot, a, 0);  // the walk starts at the root
    Portal(a, b, 1000);
    Portal(b, c, 2000);
    Portal(c, e, 3000);
    Portal(e, yard, 4000);
    // The ordered list (rooms with an environment, highest graph index first): Yard, Alpha,
    // Beta, Gamma, Epsilon. An outdoor room takes a PC effect too, but never the default.
    Effects(Effect("lvl:Yard#roomeffect", 1.1f) + "," + Effect("a/b:Alpha#roomeffect", 1.2f) + "," +
            Effect("x:Unnamed#roomeffect", 1.3f) + "," + Effect("Gamma#roomeffect", 1.4f));
    ASSERT_EQ(RoomEffectsCount(), 4u);
    ASSERT_NE(RoomReverb(a), nullptr);
    EXPECT_FLOAT_EQ(RoomReverb(yard)->m_fDecayTime, 1.1f);   // by name
    EXPECT_FLOAT_EQ(RoomReverb(a)->m_fDecayTime, 1.2f);      // by name
    EXPECT_FLOAT_EQ(RoomReverb(b)->m_fDecayTime, 1.3f);      // between two anchors, by order
    EXPECT_FLOAT_EQ(RoomReverb(c)->m_fDecayTime, 1.4f);      // by name
    EXPECT_EQ(RoomReverb(e), ReverbDefaultIndoorRoom());     // after the last anchor: no entry left
    EXPECT_EQ(RoomReverb(hall), nullptr);                    // no environment: dry
    EXPECT_EQ(RoomReverb(m_pRoot), nullptr);

    // No names match, and the table is as long as the rooms with an environment: table order
    // by descending graph index.
    RoomReverbClear();
    Effects(Effect("p#roomeffect", 2.1f) + "," + Effect("q#roomeffect", 2.2f) + "," + Effect("r#roomeffect", 2.3f) +
            "," + Effect("s#roomeffect", 2.4f) + "," + Effect("t#roomeffect", 2.5f));
    EXPECT_FLOAT_EQ(RoomReverb(yard)->m_fDecayTime, 2.1f);
    EXPECT_FLOAT_EQ(RoomReverb(a)->m_fDecayTime, 2.2f);
    EXPECT_FLOAT_EQ(RoomReverb(b)->m_fDecayTime, 2.3f);
    EXPECT_FLOAT_EQ(RoomReverb(c)->m_fDecayTime, 2.4f);
    EXPECT_FLOAT_EQ(RoomReverb(e)->m_fDecayTime, 2.5f);
}

TEST_F(SoundRoomReverb, TheTargetFollowsTheListenerThroughADoorway)
{
    ZROOM* a = MakeRoom("Alpha", 0, 2, true);
    ZROOM* b = MakeRoom("Beta", 1000, 1, true);
    ZROOM* d1 = MakeRoom("Dry1", 3000, 0, false);
    ZROOM* d2 = MakeRoom("Dry2", 4000, 0, false);
    Portal(a, b, 1000);
    Portal(b, a, 1000);
    Portal(d1, d2, 4000);
    Effects(Effect("Alpha#roomeffect", 0.8f) + "," + Effect("Beta#roomeffect", 2.5f));
    SReverbParameters pa, pb;
    ReverbConvert(*RoomReverb(a), &pa);
    ReverbConvert(*RoomReverb(b), &pb);

    // 300 units from the doorway: only the own room.
    const float far[3] = {700, 50, 0};
    ReverbChooseTarget(far);
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(ReverbTarget().m_af[i], pa.m_af[i]) << i;
    EXPECT_FALSE(ReverbIsIdle());

    // At the doorway's centre: half of each.
    const float door[3] = {999.99f, 50, 0};
    ReverbChooseTarget(door);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(ReverbTarget().m_af[i], (pa.m_af[i] + pb.m_af[i]) * 0.5f, 1e-3f * (1 + std::fabs(pa.m_af[i])))
            << i;

    // Two dry rooms: a zero target, and the reverb fades out and idles.
    const float dry[3] = {3500, 50, 0};
    ReverbChooseTarget(dry);
    EXPECT_EQ(ReverbTarget().m_af[0], 0.0f);
    std::vector<float> wet(2 * 2880, 10.0f);
    std::vector<int32_t> out(2 * 2880);
    for (int i = 0; i < 400 && !ReverbIsIdle(); ++i)
        ReverbProcess(wet.data(), out.data(), 2880);
    EXPECT_TRUE(ReverbIsIdle());

    // Nowhere: no room, no target.
    const float nowhere[3] = {-5000, 50, 0};
    ReverbChooseTarget(nowhere);
    EXPECT_EQ(ReverbTarget().m_af[0], 0.0f);
}

// With the reverb setting on and the listener in an indoor room, positional mono voices feed
// the reverb: after the voice has stopped, its tail goes on; a non-positional voice leaves none.
TEST_F(SoundRoomReverb, PositionalMonoVoicesFeedTheRoomsReverb)
{
    hosttest::SettingsSandbox sandbox;
    MakeRoom("Alpha", 0, 1, true);
    ASSERT_EQ(kvntest::RunProcess({"sox", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", m_dir / "t.wav", "synth",
                                   "0.2", "sine", "400", "vol", "0.5"})
                  .exitCode,
              0);
    ASSERT_TRUE(kvntest::WriteFile(m_dir / "spec.json", R"({"waves": [{"name": "t", "wav": "t.wav", "format": "pcm16"}]})"));
    ASSERT_EQ(kvntest::RunPython({kvntest::FixturePath("scenekit/wavetables.py"), "build", m_dir / "spec.json",
                                  m_dir.path()})
                  .exitCode,
              0);
    Settings()->m_lReverb = 1;
    for (uint32_t kind : {1u, 0u}) {
        SCOPED_TRACE(kind);
        soundtest::HostPathFiles files;
        const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 48000};
        SDL_AudioStream* stream = SDL_CreateAudioStream(&spec, &spec);
        ASSERT_NE(stream, nullptr);
        ZDllSoundSDL sound;
        MixerUseAudioStream(stream);
        std::string whd, bank;
        kvntest::ReadFile(m_dir / "scene.whd", &whd);
        kvntest::ReadFile(m_dir / "scene.wav", &bank);
        ASSERT_TRUE(sound.InstallWaveHeaders(int(whd.size()), (m_dir / "scene.whd").c_str()));
        ASSERT_TRUE(sound.InstallWaves(int(bank.size()), (m_dir / "scene.wav").c_str()));
        const float listener[3] = {500, 50, 0};
        std::memcpy(sound.m_vListener, listener, sizeof listener);
        soundtest::FrameWriter frame(sound);
        soundtest::FrameWriter::SStart start;
        start.wave = 16;
        start.kind = kind;
        ASSERT_TRUE(frame.Start(start).Send());
        std::vector<int16_t> block(2 * 2880);
        int64_t tail = 0;
        for (int i = 0; i < 12; ++i) {  // 0.2 s of tone, then the tail
            SDL_GetAudioStreamData(stream, block.data(), int(block.size() * 2));
            if (i >= 6)
                for (int16_t v : block)
                    tail += std::abs(v);
            ASSERT_TRUE(frame.Send());
        }
        EXPECT_FALSE(ReverbIsIdle());
        if (kind == 0)
            EXPECT_GT(tail, 1000);
        else
            EXPECT_EQ(tail, 0);
    }
}

}  // namespace
