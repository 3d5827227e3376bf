// A draw scene whose desktop view draws on the GPU: the context and draw list open on a 512 x 448
// window for the suite, and each test gets its own desktop draw database with one view covering
// the window and a reset list.
#pragma once

#include "engine/render/tests/drawscenesupport.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace kvntest {

class OldViewGpuTest : public DrawSceneTest {
protected:
    static void SetUpTestSuite()
    {
        s_Saved = *Settings();
        SSettingsSDL* s = Settings();
        s->m_eWindowMode = 0;
        s->m_lWindowWidth = 512;
        s->m_lWindowHeight = 448;
        s->m_lResolutionScale = 1;
        s_bOpen = GpuOpen(&s_Gpu) && DrawListOpen(&s_DrawList, &s_Gpu);
    }
    static void TearDownTestSuite()
    {
        DrawListClose(&s_DrawList);
        GpuClose(&s_Gpu);
        *Settings() = s_Saved;
        s_bOpen = false;
    }
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        ASSERT_TRUE(s_bOpen) << SDL_GetError();
        m_pSdl = new ZOldDrawSDL();
        m_pSdl->Init();
        m_pSdl->Flush();
        m_pView = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 1));
        ASSERT_NE(m_pView, nullptr);
        m_pView->m_alViewport[2] = 512;
        m_pView->m_alViewport[3] = 448;
        DrawListReset(&s_DrawList);
    }
    void TearDown() override
    {
        CloseView();
        DrawSceneTest::TearDown();
    }
    // Lets the view go and ends the draw database (before the scene goes).
    void CloseView()
    {
        if (m_pSdl) {
            if (m_pView) {
                m_pView->SetMainCameraEntry(nullptr);
                m_pView->Flush();
            }
            m_pSdl->End();
            delete m_pSdl;
            m_pSdl = nullptr;
        }
    }
    static SPicture Frame() { return GpuFrame(); }

    static inline SSettingsSDL s_Saved{};
    static inline bool s_bOpen = false;
    ZOldDrawSDL* m_pSdl = nullptr;
    ZOldViewSDL* m_pView = nullptr;
};

}  // namespace kvntest
