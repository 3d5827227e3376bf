// Finding a PC scene archive for a member name, and reading one member out of it.
#include "host/sound/pcscenezip.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>
#include <string>

namespace {

TEST(SoundPcSceneZip, FindsTheSceneArchiveAndReadsAMember)
{
    hosttest::SettingsSandbox sandbox;
    const std::string install = sandbox.dir() / "install";
    const std::string scenes = install + "/Scenes";
    ASSERT_TRUE(kvntest::MakeDirs(scenes + "/M01"));
    kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("pczip.py"), "make", scenes + "/M01/m01_main.ZIP", "SCENES/M01/M01_Main.ANM=@5000",
         "SCENES/M01/M01_Main.anm.bak=no"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(kvntest::WriteFile(scenes + "/Top.zip", "not a zip"));

    char out[1024];
    EXPECT_FALSE(PcSceneZipPath("cdrom0:\\SCENES\\M01\\M01_Main.anm", out, sizeof out));   // no installation yet
    SDL_strlcpy(Settings()->m_szPcInstall, install.c_str(), sizeof Settings()->m_szPcInstall);
    ASSERT_TRUE(PcSceneZipPath("cdrom0:\\SCENES\\M01\\M01_Main.anm", out, sizeof out));
    EXPECT_EQ(std::string(out), scenes + "/M01/m01_main.ZIP");
    EXPECT_TRUE(PcSceneZipPath("//scenes/top.anm", out, sizeof out));
    EXPECT_EQ(std::string(out), scenes + "/Top.zip");
    for (const char* name : {"SCENES\\M01\\Other.anm", "Data\\M01_Main.anm", "SCENES\\M01\\.anm", "SCENES\\M0*\\x.anm",
                             "SCENES\\M01\\M01_*.anm", "SCENES"})
        EXPECT_FALSE(PcSceneZipPath(name, out, sizeof out)) << name;
    EXPECT_FALSE(PcSceneZipPath("scenes/top.anm", out, 8));   // does not fit

    unsigned length = 0;
    uint8_t* data = PcSceneZipMember((scenes + "/M01/m01_main.ZIP").c_str(), ".anm", &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 5000u);
    SDL_free(data);
    EXPECT_EQ(PcSceneZipMember((scenes + "/M01/m01_main.ZIP").c_str(), ".prm", &length), nullptr);
    EXPECT_EQ(PcSceneZipMember((scenes + "/Top.zip").c_str(), ".anm", &length), nullptr);
    EXPECT_EQ(PcSceneZipMember((scenes + "/none.zip").c_str(), ".anm", &length), nullptr);
}

// An entry name longer than the name buffer is passed over, never read as text past its end.
TEST(SoundPcSceneZip, PassesOverOverlongNames)
{
    kvntest::TempDir dir;
    const std::string zip = dir / "long.zip";
    kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("pczip.py"), "make", zip, std::string(1500, 'a') + ".anm=long", "b.anm=@300"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    unsigned length = 0;
    uint8_t* data = PcSceneZipMember(zip.c_str(), ".anm", &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 300u);
    SDL_free(data);
}

}  // namespace
