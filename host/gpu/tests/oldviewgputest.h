// A draw scene whose desktop view draws on the GPU: the context and draw list open on a 512 x 448
// window for the suite, and each test gets its own desktop draw database with one view covering
// the window, a reset list and blocks of its own in the prim handle table.
#pragma once

#include "engine/render/primhandles.h"
#include "engine/render/tests/drawscenesupport.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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
    // A block of `bytes` in the prim handle table (kept until the test ends); its handle.
    uint32_t Block(std::vector<uint8_t> bytes)
    {
        const uint32_t h = ++m_lNextHandle;
        m_Storage.emplace_back(new unsigned char[bytes.size() + 16]());
        std::memcpy(m_Storage.back().get(), bytes.data(), bytes.size());
        g_apPrimHandleToPointerTable[h] = m_Storage.back().get();
        g_alPrimHandleToSizeTable[h] = uint32_t(bytes.size());
        return h;
    }
    // A delta stream of `n` four-byte deltas behind its unpack word, padded to 16 bytes.
    static std::vector<uint8_t> Stream(const int8_t (*deltas)[4], int n)
    {
        std::vector<uint8_t> b(32 + 4 * n, 0);
        const uint32_t word = (0x6eu << 24) | (uint32_t(n) << 16) | 0x8000u | uint32_t(n + 3);
        std::memcpy(b.data() + 28, &word, 4);
        for (int i = 0; i < n; ++i)
            std::memcpy(b.data() + 32 + 4 * i, deltas[i], 4);
        b.resize((b.size() + 15) / 16 * 16, 0);
        return b;
    }

    static inline SSettingsSDL s_Saved{};
    static inline bool s_bOpen = false;
    ZOldDrawSDL* m_pSdl = nullptr;
    ZOldViewSDL* m_pView = nullptr;
    std::vector<std::unique_ptr<unsigned char[]>> m_Storage;
};

}  // namespace kvntest
