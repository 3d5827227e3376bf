// The desktop sound module at scene pop: the scene's sounds and sound data go with the scene.
#include "host/sound/dllsoundsdl.h"

#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundDesktopModule, PopSceneReleasesTheScenesSoundsAndData)
{
    kvntest::TestSysInterface system;
    ZDllSoundSDL sound;
    system.m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("first");
    const std::string block(4096, '\0');
    sound.InstallSounds(kvntest::CopyBlock(block), static_cast<unsigned>(block.size()));
    const uint32_t ref = sound.m_Pool.AllocateObject();
    ASSERT_NE(ref, 0u);
    sound.Pause(true, true);

    sound.PopScene();
    EXPECT_EQ(sound.m_Pool.Count(), 0);
    EXPECT_EQ(sound.SRefToPtr(ref), nullptr);
    EXPECT_EQ(sound.m_PackedData.Block(), nullptr);
    EXPECT_EQ(sound.m_PackedData.Size(), 0u);
    EXPECT_EQ(sound.m_PackedData.CheckSum().Count(), 0u);
    EXPECT_FALSE(sound.IsPaused());

    // The next scene starts from an empty pool.
    sound.PushScene("second");
    EXPECT_EQ(sound.m_Pool.Count(), 0);
    EXPECT_NE(sound.m_Pool.AllocateObject(), 0u);
    sound.PopScene();
    system.m_pSoundModule = nullptr;
}

}  // namespace
