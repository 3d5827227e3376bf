// The PC material scene log (KELVANE_TRACE_PCMATERIAL 3): the standard objects' prim chains are
// walked once per mesh generation and every PMFX record with a technique, a blend code, alpha
// fade or scrolling gets one line; plain materials and lower trace levels log nothing.
#include "engine/foundation/envswitch.h"
#include "engine/render/primhandles.h"
#include "engine/render/tests/drawscenesupport.h"
#include "host/disc.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/pcmaterialdraw.h"
#include "tests/support/testsupport.h"
#include "host/gpu/tests/gpuloglines.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pcmaterialscenelog_test {

using SceneLogLines = kvntest::GpuLogLines;

class PcMaterialSceneLogTest : public kvntest::DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        SDL_CreateDirectory((m_Install / "Scenes").c_str());
        if (SDL_IOStream* archive = SDL_IOFromFile((m_Install / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb"))
            SDL_CloseIO(archive);
        ASSERT_TRUE(DiscOpen(m_Install.path().c_str()));
        Level("3");
    }
    void TearDown() override
    {
        unsetenv("KELVANE_TRACE_PCMATERIAL");
        EnvSwitchForget();
        DiscClose();
        DrawSceneTest::TearDown();
    }
    static void Level(const char* level)
    {
        setenv("KELVANE_TRACE_PCMATERIAL", level, 1);
        EnvSwitchForget();
    }
    // A kind-0 prim record with its PMFX record behind it, in front of `next` in a chain.
    uint32_t PmfxPrim(uint8_t technique, uint8_t blend, uint32_t features, uint32_t next)
    {
        const uint32_t h = Prim(0, 72 + 320, next);
        unsigned char* pmfx = g_apPrimHandleToPointerTable[h] + 72;
        std::memcpy(pmfx, "PMFX", 4);
        std::memcpy(pmfx + 4, &features, 4);
        pmfx[142] = technique;
        pmfx[143] = blend;
        return h;
    }

    kvntest::TempDir m_Install;
};

TEST_F(PcMaterialSceneLogTest, UnusualMaterialsOfTheChainsAreLoggedOncePerGeneration)
{
    // One chain: glass, a plain normal-mapped material, a scrolling one; a second object with a
    // premultiplied blend and one with alpha fade.
    const uint32_t chain = PmfxPrim(2, 0, 0, PmfxPrim(0, 0, 0x1, PmfxPrim(0, 0, 0x2000, 0)));
    kvntest::STestGeom* window = Plain("Window", chain);
    const float at[3] = {10, 20, 30};
    window->m_pBaseGeom->SetPos(at);
    Plain("Pane", PmfxPrim(0, 1, 0, 0));
    Plain("Fade", PmfxPrim(0, 0, 0x1000, 0));
    Plain("Plain", PmfxPrim(0, 0, 0x3, 0));

    SceneLogLines log;
    PcMaterialSceneLog();
    PcMaterialSceneLog();
    EXPECT_EQ(log.Count("pc material scene: Window at 10 20 30: technique 2, blend 0, flags 0x0, type 0"), 1);
    EXPECT_EQ(log.Count("pc material scene: Window at 10 20 30: technique 0, blend 0, flags 0x2000, type 0"), 1);
    EXPECT_EQ(log.Count("pc material scene: Pane at 0 0 0: technique 0, blend 1, flags 0x0, type 0"), 1);
    EXPECT_EQ(log.Count("pc material scene: Fade at 0 0 0: technique 0, blend 0, flags 0x1000, type 0"), 1);
    EXPECT_EQ(log.Count("pc material scene:"), 4) << "plain materials are left out; once a generation";

    MeshCacheClear(nullptr);
    PcMaterialSceneLog();
    EXPECT_EQ(log.Count("pc material scene:"), 8) << "a new generation logs again";

    Level("2");
    MeshCacheClear(nullptr);
    PcMaterialSceneLog();
    EXPECT_EQ(log.Count("pc material scene:"), 8) << "level 2 has no scene log";
}

}  // namespace pcmaterialscenelog_test
