// The reverb: decay times measured on impulse responses, level limits, blending, idling, and the
// room-effect table read from a PC scene archive.
#include "host/settings.h"
#include "host/sound/reverb.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

SRoomEffectSDL Room(float decay)
{
    SRoomEffectSDL e = *ReverbDefaultIndoorRoom();
    e.m_iRoom = 0;
    e.m_iRoomHF = 0;
    e.m_fDecayTime = decay;
    e.m_fDecayHFRatio = 1.0f;
    e.m_iReflections = -10000;
    e.m_iReverb = 0;
    return e;
}

// Runs the reverb over silence (its level settles), then over one impulse; the response.
std::vector<int32_t> ImpulseResponse(float seconds)
{
    std::vector<float> wet(2 * 2880, 0.0f);
    std::vector<int32_t> block(2 * 2880);
    for (int i = 0; i < 40; ++i)
        ReverbProcess(wet.data(), block.data(), 2880);
    std::vector<int32_t> out;
    const int blocks = int(seconds * 48000 / 2880) + 1;
    for (int b = 0; b < blocks; ++b) {
        std::fill(block.begin(), block.end(), 0);
        std::fill(wet.begin(), wet.end(), 0.0f);
        if (b == 0)
            wet[0] = wet[1] = 400000.0f;
        ReverbProcess(wet.data(), block.data(), 2880);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(SoundReverb, DecayTimesMatchTheSchroederMeasure)
{
    kvntest::TempDir dir;
    for (float decay : {0.5f, 1.5f, 3.0f}) {
        ReverbReset();
        const SRoomEffectSDL room = Room(decay);
        ReverbSetTarget(&room, nullptr, 0.0f);
        ASSERT_FALSE(ReverbIsIdle());
        const std::vector<int32_t> response = ImpulseResponse(decay * 1.5f);
        int32_t peak = 0;
        for (int32_t v : response)
            peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 65536) << "the response clipped";
        ASSERT_TRUE(kvntest::WriteFile(dir / "ir.raw", std::string(reinterpret_cast<const char*>(response.data()),
                                                                   response.size() * 4)));
        kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("soundmix.py"), "rt60", dir / "ir.raw"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        double rt60 = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str(), "{\"rt60\": %lf", &rt60), 1) << r.out;
        EXPECT_NEAR(rt60, decay, decay * 0.15) << decay;
    }
    ReverbReset();
}

TEST(SoundReverb, LevelsBlendsNumbersAndIdling)
{
    // A room at -10,000 mB or below is silent: the reverb never starts.
    ReverbReset();
    SRoomEffectSDL muted = Room(1.0f);
    muted.m_iRoom = -10000;
    ReverbSetTarget(&muted, nullptr, 0.0f);
    EXPECT_TRUE(ReverbIsIdle());

    // Half way between two rooms every parameter is the average.
    const SRoomEffectSDL a = Room(0.7f), b = *ReverbDefaultIndoorRoom();
    SReverbParameters pa, pb;
    ReverbConvert(a, &pa);
    ReverbConvert(b, &pb);
    ReverbSetTarget(&a, &b, 0.5f);
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(ReverbTarget().m_af[i], pa.m_af[i] + (pb.m_af[i] - pa.m_af[i]) * 0.5f) << i;
    // One side missing: its room gain is 0, the rest is the other side's.
    ReverbSetTarget(nullptr, &b, 0.25f);
    EXPECT_FLOAT_EQ(ReverbTarget().m_af[0], pb.m_af[0] * 0.25f);
    EXPECT_FLOAT_EQ(ReverbTarget().m_af[8], pb.m_af[8]);

    // Not a number on the wet bus adds nothing to the samples it reaches.
    ReverbReset();
    ReverbSetTarget(&a, nullptr, 0.0f);
    std::vector<float> wet(2 * 2880, 100.0f);
    std::vector<int32_t> out(2 * 2880, 7);
    ReverbProcess(wet.data(), out.data(), 2880);
    wet[2 * 100] = NAN;
    std::fill(out.begin(), out.end(), 7);
    ReverbProcess(wet.data(), out.data(), 2880);
    EXPECT_NE(out[2 * 50], 7);  // the reverb of what came before
    // Where it comes out after the pre-delay, that sample adds nothing; the network then starts
    // afresh instead of carrying it round its loops for good, and the reverb is heard again.
    EXPECT_NE(std::find(out.begin() + 2 * 101, out.end(), 7), out.end());
    wet[2 * 100] = 100.0f;
    ReverbProcess(wet.data(), out.data(), 2880);
    std::fill(out.begin(), out.end(), 7);
    ReverbProcess(wet.data(), out.data(), 2880);
    EXPECT_GT(std::count_if(out.begin(), out.end(), [](int32_t v) { return v != 7; }), 2880);

    // A zero target fades the wet level out and goes idle.
    ReverbReset();
    ReverbSetTarget(&a, nullptr, 0.0f);
    std::fill(wet.begin(), wet.end(), 50.0f);
    ReverbProcess(wet.data(), out.data(), 2880);
    ReverbSetTarget(nullptr, nullptr, 0.0f);
    int blocks = 0;
    while (!ReverbIsIdle() && blocks < 400) {
        ReverbProcess(wet.data(), out.data(), 2880);
        ++blocks;
    }
    EXPECT_TRUE(ReverbIsIdle());
    EXPECT_GT(blocks, 10);
}

TEST(SoundReverb, RoomEffectsComeFromThePcScenesSndMember)
{
    hosttest::SettingsSandbox sandbox;
    const std::string install = sandbox.dir() / "install";
    ASSERT_TRUE(kvntest::MakeDirs(install + "/Scenes/M05"));
    const std::string spec = R"({"objects": [
      {"name": "lvl/a/b:Kitchen#roomeffect", "effect": [2, 7.5, 1.0, -1000, -454, 0, 0.8, 0.83, 1.0, -300, 0.012,
                                                        -380, 0.02, 0.25, 0, 0.25, 0, -5.0, 5000, 250, 0, 63]},
      {"name": "Kitchen", "effect": [0, 3, 0.5, -200, 0, 0, 2.5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]},
      {"name": "Hall:Big#RoomEffect", "effect": [0, 20, 0.5, -100, 0, 0, 4.5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0, 0]}]})";
    ASSERT_TRUE(kvntest::WriteFile(sandbox.dir() / "rooms.json", spec));
    ASSERT_EQ(kvntest::RunPython({kvntest::FixturePath("soundmix.py"), "roomsnd", sandbox.dir() / "rooms.json",
                                  sandbox.dir() / "Flat.snd"})
                  .exitCode,
              0);
    kvntest::SProcessResult zip = kvntest::RunPython(
        {"-c", "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
               "    z.write(sys.argv[2], 'Scenes/M05/Flat.snd')\n",
         install + "/Scenes/M05/Flat.zip", sandbox.dir() / "Flat.snd"});
    ASSERT_EQ(zip.exitCode, 0) << zip.err;
    SDL_strlcpy(Settings()->m_szPcInstall, install.c_str(), sizeof Settings()->m_szPcInstall);

    RoomEffectsSetScene("host0:/Scenes/M05/Flat.whd");
    ASSERT_EQ(RoomEffectsCount(), 3u);
    const char* name = nullptr;
    ASSERT_NE(RoomEffectsAt(0, &name), nullptr);
    EXPECT_STREQ(name, "Kitchen");
    ASSERT_NE(RoomEffectsAt(1, &name), nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(RoomEffectsIndexOf("BIG"), 2);
    ASSERT_NE(RoomEffectsFind("kitchen"), nullptr);
    EXPECT_EQ(std::memcmp(RoomEffectsFind("kitchen"), ReverbDefaultIndoorRoom(), sizeof(SRoomEffectSDL)), 0);
    EXPECT_FLOAT_EQ(RoomEffectsFind("big")->m_fDecayTime, 4.5f);
    EXPECT_EQ(RoomEffectsIndexOf(""), -1);

    // Malformed members leave no entries.
    std::string member;
    ASSERT_TRUE(kvntest::ReadFile(sandbox.dir() / "Flat.snd", &member));
    const auto* bytes = reinterpret_cast<const uint8_t*>(member.data());
    RoomEffectsParse(bytes, uint32_t(member.size()) - 1);  // the offset table passes the end
    EXPECT_EQ(RoomEffectsCount(), 0u);
    RoomEffectsParse(bytes, 100);
    EXPECT_EQ(RoomEffectsCount(), 0u);
    RoomEffectsSetScene("host0:/Scenes/M05/Other.whd");
    EXPECT_EQ(RoomEffectsCount(), 0u);
    RoomEffectsShutdown();
}

}  // namespace
