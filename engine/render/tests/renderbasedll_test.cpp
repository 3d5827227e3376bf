// The render module base: the option record, the ragdoll container of a pushed scene and the
// pop-scene fade, and the texture buffer's data end.
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/globalcom.h"
#include "engine/render/render.h"
#include "engine/render/renderbasedll.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// ZRenderBaseDll is run against a test system interface to check how Init reads options, what
// pushing and popping a scene does, and where the texture data ends. SFadeRender takes the
// renderer's place and records its FadeScreen calls, so a test can count the fades a pop causes;
// the module reaches it through the interface's m_pRenderList. The modules are locals of the test
// bodies, so they are gone before TearDown deletes the interface.
class SFadeRender : public ZRender {
public:
    void FadeScreen(float time, unsigned colour) override { m_Fades.push_back({time, colour}); }
    void Flip() override {}
    void DrawMouse(int) override {}
    struct SFade {
        float time;
        unsigned colour;
    };
    std::vector<SFade> m_Fades;
};

class RenderModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSys = new kvntest::TestSysInterface();
        // A test must start with these options absent, or the default values could not be told
        // from values that were set.
        for (const char* name : kOptions)
            m_pSys->RemoveOption(name);
    }
    void TearDown() override
    {
        for (const char* name : kOptions)
            m_pSys->RemoveOption(name);
        // The renderer was a local of the test body and no longer exists here, so the pointer is
        // cleared before the interface is deleted.
        m_pSys->m_pRenderList = nullptr;
        delete m_pSys;
    }

    // An option set by a test has to be listed here, or it is not removed around the tests.
    static constexpr const char* kOptions[] = {"Anisotropy", "Antialias", "DisableHWTnL", "EnableVSync", "GammaValue",
                                               "PostFilterLOD", "DisableTrilinearFiltering", "DebugVideo", "StereoView"};
    kvntest::TestSysInterface* m_pSys = nullptr;
};

TEST_F(RenderModule, OptionsReadAsTabled)
{
    ZRenderBaseDll defaults;
    defaults.Init();
    EXPECT_EQ(defaults.m_Options.m_lAnisotropy, 0u);
    EXPECT_EQ(defaults.m_Options.m_bVSync, 1);
    EXPECT_EQ(defaults.m_Options.m_bTrilinearFiltering, 1);
    EXPECT_FLOAT_EQ(defaults.m_Options.m_fGamma, 1.0f);
    EXPECT_FLOAT_EQ(defaults.m_Options.m_fPostFilterLOD, 2.0f);
    EXPECT_EQ(defaults.m_Options.m_bDisableHWTnL, 0);

    // In these cases a nonzero anisotropy, "1" as well as "4", gives 2 and "0" gives 0. The
    // hardware flag is stored as 0 or 1, so "3" reads as 1.
    struct {
        const char* anisotropy;
        const char* hwtnl;
        uint32_t wantAnisotropy;
        uint8_t wantHwtnl;
    } cases[] = {{"0", "", 0, 1}, {"4", "0", 2, 0}, {"1", "3", 2, 1}};
    for (const auto& c : cases) {
        m_pSys->SetOption("Anisotropy", c.anisotropy);
        m_pSys->SetOption("DisableHWTnL", c.hwtnl);
        m_pSys->SetOption("Antialias", "4");
        m_pSys->SetOption("GammaValue", "1.25");
        // The fraction is lost: "0.9" reads as 0, which also differs from the default of 2.
        m_pSys->SetOption("PostFilterLOD", "0.9");
        m_pSys->SetOption("DisableTrilinearFiltering", "");
        m_pSys->SetOption("StereoView", "");
        ZRenderBaseDll module;
        module.Init();
        EXPECT_EQ(module.m_Options.m_lAnisotropy, c.wantAnisotropy) << c.anisotropy;
        EXPECT_EQ(module.m_Options.m_bDisableHWTnL, c.wantHwtnl) << c.hwtnl;
        EXPECT_EQ(module.m_Options.m_lAntialias, 4u);
        EXPECT_FLOAT_EQ(module.m_Options.m_fGamma, 1.25f);
        EXPECT_FLOAT_EQ(module.m_Options.m_fPostFilterLOD, 0.0f) << "read as an integer";
        EXPECT_EQ(module.m_Options.m_bTrilinearFiltering, 0);
        EXPECT_EQ(module.m_Options.m_bStereoView, 1);
        EXPECT_EQ(module.m_Options.m_bDebugVideo, 0);
    }
}

TEST_F(RenderModule, APushedSceneHasARagdollContainerAndThePopFadesOnceWhenArmed)
{
    SFadeRender render;
    // Starts at 4 so that the 1 found after the pop must come from the scene change. The renderer
    // is declared before the module and therefore outlives it.
    render.SetMaxFrameInterval(4);
    m_pSys->m_pRenderList = &render;
    ZRenderBaseDll module;
    EXPECT_EQ(module.GetRagdollContainer(), nullptr);
    module.PushScene("");
    EXPECT_NE(module.GetRagdollContainer(), nullptr);
    module.PopScene();
    EXPECT_EQ(module.GetRagdollContainer(), nullptr);
    EXPECT_TRUE(render.m_Fades.empty()) << "no fade armed";
    EXPECT_EQ(render.m_lMaxFrameInterval, 1u);

    module.SetPopSceneFade(0.0f, 0xFF0000FF);
    module.PushScene("");
    module.PopScene();
    EXPECT_TRUE(render.m_Fades.empty()) << "a fade of time 0 never fades";

    module.SetPopSceneFade(0.5f, 0xFF112233);
    module.PushScene("");
    module.PopScene();
    // The second pop has no new SetPopSceneFade before it; the first one used up the armed fade.
    module.PushScene("");
    module.PopScene();
    ASSERT_EQ(render.m_Fades.size(), 1u) << "once";
    EXPECT_FLOAT_EQ(render.m_Fades[0].time, 0.5f);
    EXPECT_EQ(render.m_Fades[0].colour, 0xFF112233u);

    // The caller owns the returned modifier and deletes it.
    ZBoneModifyBase* bones = module.CreateBoneModifier(12);
    EXPECT_EQ(bones->m_iBoneCount, 12);
    EXPECT_EQ(bones->m_bMode, 0);
    delete bones;
}

TEST_F(RenderModule, TheTextureDataEndComesFromTheBufferAndStaysInside)
{
    ZRenderBaseDll module;
    for (uint32_t word : {64u, 4096u}) {
        auto* block = new unsigned char[128]();
        // The word at byte 8 of the buffer gives the data end as an offset from the start. 64 is
        // taken as it is, while 4096 lies past the 128 bytes and is cut to the buffer's end.
        std::memcpy(block + 8, &word, 4);
        module.InstallTextureBuffer(block, 128);
        EXPECT_EQ(module.m_pTextureBuffer, block);
        EXPECT_EQ(module.m_pTextureBufferEnd, block + 128);
        EXPECT_EQ(module.m_pTextureDataEnd, block + (word < 128 ? word : 128));
    }
}

}  // namespace
